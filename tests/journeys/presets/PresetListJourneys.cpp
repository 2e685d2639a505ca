// The preset list window: saving a copy to a chosen slot, choosing a preset while the current
// one is edited, and colouring presets. A user's click on a list entry is often a tap: the
// press and the release come together, before the editor has handled either; `tap` clicks so.

#include "journeys/JourneyFixture.h"
#include "journeys/JourneyRealDialogs.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/picker/PickerWindow.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace journey
{
namespace
{
constexpr int ampBlock = 58, bassParameter = 12;
constexpr int a1 = 0, b2 = 5, b4 = 7, c3 = 10, d3 = 14;
constexpr juce::uint32 red = 0xFFF29CC1, green = 0xFFA6D5A7, purple = 0xFF9E87BF;
const juce::String discardQuestion = "Do you want to discard unsaved changes?\n"
                                     "If you continue, unsaved changes will be lost.";

/** Counts the presses and releases the editor handles, wherever they land. */
class ButtonCounter : private juce::MouseListener
{
public:
    ButtonCounter() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~ButtonCounter() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

    int downs = 0, ups = 0;

private:
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
};

class PresetListJourney : public Journey
{
protected:
    PickerWindow& presetList() const { return *mainScreen().getPicker(); }

    /** The list's entry for a preset, when the list shows it. */
    ScrollableListCell* entry (int preset) const
    {
        auto* list = presetList().getList();
        for (int i = 0; list != nullptr && i < list->getNumCells(); ++i)
            if (auto* cell = list->getCell (i); cell->isFilled() && cell->getId() == preset && cell->isShowing())
                return cell;
        return nullptr;
    }

    int selectedEntry() const
    {
        auto* cell = presetList().getList()->getFirstSelectedCell();
        return cell != nullptr ? cell->getId() : -1;
    }

    juce::uint32 tagOf (int preset) const
    {
        auto* cell = entry (preset);
        return cell != nullptr && cell->getItem().hasBackground ? cell->getItem().backgroundColour : 0u;
    }

    /** A click as quick as a tap: press and release in one go, at the middle of `c`; waits
        until the editor has handled both. */
    ::testing::AssertionResult tap (juce::Component& c, int button = 1)
    {
        juce::String why;
        if (!isSeenByUser (c, &why))
            return ::testing::AssertionFailure() << "\"" << screen::visibleNameOf (c) << "\" cannot be tapped: " << why;
        const auto p = screen::centreOf (c);
        const int before = counter.ups;
        if (!runXdotool ({"mousemove", juce::String (p.x), juce::String (p.y)}) ||
            !runXdotool ({"click", juce::String (button)}))
            return ::testing::AssertionFailure() << "xdotool could not tap at " << p.toString();
        if (!waitFor ([&] { return counter.ups > before; }, "the editor handles the tap"))
            return ::testing::AssertionFailure() << "the editor never saw the tap at " << p.toString();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult tapEntry (int preset, int button = 1)
    {
        auto* cell = entry (preset);
        if (cell == nullptr)
            return ::testing::AssertionFailure() << "the list shows no entry for preset " << preset;
        return tap (*cell, button);
    }

    /** Says the answer to the question a tap on the preset's entry brings, taps it and waits
        until the editor has asked. */
    ::testing::AssertionResult tapEntryAnswering (int preset, Answer answer)
    {
        ui.answerNextQuestion (answer);
        if (auto r = tapEntry (preset); !r)
            return r;
        return waitForQuestion();
    }

    ::testing::AssertionResult waitForQuestion()
    {
        return waitFor ([&] { return ui.lastQuestion().kind.isNotEmpty(); }, "the editor asks");
    }

    /** Waits until the next click cannot be taken for a double click with the last. */
    ::testing::AssertionResult waitPastDoubleClickTime()
    {
        const auto clicked = juce::Time::getMillisecondCounter();
        return waitFor (
            [&] {
                return juce::Time::getMillisecondCounter() >
                       clicked + (juce::uint32)juce::MouseEvent::getDoubleClickTimeout();
            },
            "a moment passes");
    }

    /** Assign Color > `colour` from the preset's entry's menu, then waits until it wears `argb`. */
    ::testing::AssertionResult assignColour (int preset, const juce::String& colour, juce::uint32 argb)
    {
        ui.pickNextMenuItem ("Assign Color/" + colour);
        if (auto r = tapEntry (preset, 3); !r)
            return r;
        return waitFor ([&] { return tagOf (preset) == argb; },
                        "preset " + juce::String (preset) + " turns " + colour.toLowerCase());
    }

    /** Picks `colour` from the colour filter's menu, then waits until `shows`. */
    ::testing::AssertionResult filterByColour (const juce::String& colour, const std::function<bool()>& shows,
                                               const juce::String& what)
    {
        ui.pickNextMenuItem (colour);
        if (auto r = click (*presetList().getFilterColourButton()); !r)
            return r;
        return waitFor (shows, what);
    }

    /** Clicks into the search field and types `text`. */
    ::testing::AssertionResult typeSearch (const juce::String& text)
    {
        auto* field = presetList().getSearchField();
        if (field == nullptr)
            return ::testing::AssertionFailure() << "the list has no search field";
        if (auto r = click (*field); !r)
            return r;
        // A user types once the caret shows: keys sent before the window took the focus from
        // the click would go to the list.
        if (auto r = waitFor ([field] { return field->hasKeyboardFocus (true); }, "the search field has the keys"); !r)
            return r;
        return typeText (text);
    }

    /** Opens the list with keys and waits until it shows every preset and takes clicks. */
    ::testing::AssertionResult openWith (const juce::String& keys)
    {
        if (auto pressed = pressKeys (keys); !pressed)
            return pressed;
        if (auto shown = waitFor ([&] { return presetList().isShowing() && entry (d3) != nullptr; },
                                  "the preset list shows the device's presets");
            !shown)
            return shown;
        // The list takes no click in its first moments (a double click's second click would pick).
        const auto opened = juce::Time::getMillisecondCounter();
        return waitFor ([&] { return juce::Time::getMillisecondCounter() > opened + PickerWindow::openingGuardMs; },
                        "the list takes clicks");
    }

    /** Turns the amp's Bass up: the preset is edited, and the user sees it so. */
    ::testing::AssertionResult editThePreset()
    {
        if (auto r = clickGridCell (1); !r)
            return r;
        if (auto r = waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the amp's page shows Bass at 5.00"); !r)
            return r;
        const auto before = deviceValue (ampBlock, bassParameter);
        // One move: the device gets one value, so what it holds once it rose is the edit.
        if (auto r = dragBy ("Bass", {0, -40}, 1); !r)
            return r;
        if (auto r =
                waitFor ([&] { return deviceValue (ampBlock, bassParameter) > before; }, "the device's Bass rises");
            !r)
            return r;
        if (auto r = waitUntilIdle(); !r)
            return r;
        return waitFor ([&] { return find ("EDITED") != nullptr && deviceEdited(); }, "the preset is edited");
    }

    int devicePreset() const
    {
        return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); });
    }
    bool deviceEdited() const
    {
        return onDevice ([] (SimDeviceState& d) { return d.isEdited(); });
    }
    std::vector<std::uint16_t> stored (int preset) const
    {
        return onDevice ([preset] (SimDeviceState& d) { return d.presetImage (preset); });
    }

    ButtonCounter counter;
};
} // namespace

TEST_F (PresetListJourney, SaveACopyClickSelectsTheChosenSlotAndADoubleClickSavesThereAfterNamingIt)
{
    ASSERT_TRUE (editThePreset());
    const auto edited = stored (SimDeviceState::editBuffer);
    const auto a1Before = stored (a1);
    ASSERT_NE (stored (b4), edited);

    ASSERT_TRUE (openWith ("ctrl+shift+s"));
    EXPECT_EQ (presetList().getTitleLabel()->getText(), "Save a Copy To");
    EXPECT_TRUE (isSeenByUser (*presetList().getTitleLabel()));
    auto& save = *presetList().getSaveButton();
    EXPECT_TRUE (isSeenByUser (save));
    EXPECT_FALSE (save.isEnabled()) << "Save waits for a choice";

    ASSERT_TRUE (tapEntry (b4));
    EXPECT_TRUE (waitFor ([&] { return selectedEntry() == b4 && save.isEnabled(); }, "B4 is selected, Save lights"))
        << "selected " << selectedEntry();
    EXPECT_TRUE (ui.getShown().empty()) << "a single click only selects";

    // A moment later, so the double click is not taken for the second and third of three.
    ASSERT_TRUE (waitPastDoubleClickTime());
    ui.answerNextQuestion (Answer::ok); // "Yes"
    ASSERT_TRUE (doubleClick (*entry (b4)));
    ASSERT_TRUE (waitForQuestion());
    EXPECT_EQ (ui.lastQuestion().title, "Confirm Save To");
    EXPECT_EQ (ui.lastQuestion().text,
               "Are you sure you want to replace preset (B4) \"Preset B4\" with \"Preset A1\"?");

    EXPECT_TRUE (waitFor ([&] { return stored (b4) == edited; }, "B4 holds the edited preset"));
    EXPECT_EQ (stored (a1), a1Before) << "A1 is untouched";
    EXPECT_TRUE (waitFor ([&] { return !presetList().isShowing(); }, "the list closes"));
    EXPECT_TRUE (waitUntilIdle());
    EXPECT_EQ (onDevice ([] (SimDeviceState& d) { return d.getPresetName (b4); }).trim(), "Preset A1");
    EXPECT_EQ (onDevice ([] (SimDeviceState& d) { return d.getPresetName (a1); }).trim(), "Preset A1");
}

TEST_F (PresetListJourney, AClickInTheListWhileThePresetIsEditedAsksToDiscardAndFollowsTheAnswer)
{
    ASSERT_TRUE (editThePreset());
    const auto editedBass = deviceValue (ampBlock, bassParameter);

    // Cancel: the edit stays, the list closes.
    ASSERT_TRUE (openWith ("p"));
    ASSERT_TRUE (tapEntryAnswering (c3, Answer::cancel));
    EXPECT_EQ (ui.lastQuestion().text, discardQuestion);
    EXPECT_TRUE (waitFor ([&] { return !presetList().isShowing(); }, "the list closes"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (devicePreset(), a1);
    EXPECT_TRUE (deviceEdited());
    EXPECT_EQ (deviceValue (ampBlock, bassParameter), editedBass);
    EXPECT_NE (find ("EDITED"), nullptr);

    // Cancel on a pinned list: it stays open and still marks the edited preset as current,
    // as it does while the question shows.
    ui.forgetShown();
    ASSERT_TRUE (openWith ("p"));
    ASSERT_TRUE (click (*presetList().getPushpinButton()));
    ASSERT_TRUE (waitFor ([&] { return presetList().isPinned(); }, "the list is pinned"));
    juce::StringArray marksWhileAsked;
    ui.whileShown = [&] (const JourneyUi::Shown&)
    {
        marksWhileAsked.add (juce::String (entry (a1) != nullptr && entry (a1)->isCurrent() ? "A1 current" : "A1 not") +
                             (entry (c3) != nullptr && entry (c3)->isCurrent() ? ", C3 current" : ", C3 not"));
    };
    ASSERT_TRUE (tapEntryAnswering (c3, Answer::cancel));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (devicePreset(), a1);
    EXPECT_TRUE (presetList().isShowing());
    EXPECT_TRUE (waitFor (
        [&]
        {
            auto* current = entry (a1);
            return current != nullptr && current->isCurrent() && selectedEntry() == a1 && !entry (c3)->isCurrent();
        },
        "the list marks A1 as current again"));

    // OK on the pinned list: the preset changes, the list stays open.
    ui.forgetShown();
    ASSERT_TRUE (presetList().isPinned());
    // A moment later, so this click is not taken for a double click with the last.
    ASSERT_TRUE (waitPastDoubleClickTime());
    ui.answerNextQuestion (Answer::ok);
    ASSERT_TRUE (tapEntry (c3));
    ASSERT_TRUE (waitFor ([&] { return devicePreset() == c3; }, "the device changes to C3"));
    ui.whileShown = nullptr;
    EXPECT_EQ (ui.lastQuestion().text, discardQuestion);
    EXPECT_FALSE (deviceEdited());
    EXPECT_TRUE (presetList().isShowing()) << "a pinned list stays open";
    EXPECT_TRUE (waitFor ([&] { return find ("C3:") != nullptr; }, "the strip shows C3:"));
    EXPECT_TRUE (waitFor ([&] { return entry (c3) != nullptr && entry (c3)->isCurrent() && !entry (a1)->isCurrent(); },
                          "the list marks C3 as current once the change goes ahead"));
    // Both times the question showed, the list marked the edited preset, not the one clicked.
    EXPECT_EQ (marksWhileAsked.joinIntoString ("|"), "A1 current, C3 not|A1 current, C3 not");
}

TEST_F (PresetListJourney, TheDiscardQuestionShowsOverTheListMarkingTheEditedPresetAndLeavesAtOnceOnOk)
{
    ASSERT_TRUE (editThePreset());
    ASSERT_TRUE (openWith ("p"));

    // The program's own question this time, answered with the mouse.
    PaintProbe probe (mainScreen());
    RealDialogs real (ui, {"okCancel"});
    bool boxGoneOnReturn = false, drawnAgainOnReturn = false;
    juce::String painted;
    real.afterReal = [&] (const juce::String&)
    {
        boxGoneOnReturn = !anotherWindowShows (window());
        drawnAgainOnReturn = probe.drewAgainWhereTheLastWindowWas();
        painted = probe.describe();
    };
    juce::String marksWhileAsked, questionTitle;
    MouseOnModalButton ok ("OK",
                           [&] (juce::Component& box)
                           {
                               questionTitle = box.getName();
                               marksWhileAsked =
                                   juce::String (entry (a1) != nullptr && entry (a1)->isCurrent() ? "A1 current"
                                                                                                  : "A1 not") +
                                   (entry (c3) != nullptr && entry (c3)->isCurrent() ? ", C3 current" : ", C3 not");
                           });
    ASSERT_TRUE (tapEntry (c3));
    ASSERT_TRUE (waitFor ([&] { return devicePreset() == c3; }, "OK changes the device to C3"));
    ASSERT_TRUE (ok.clicked);

    EXPECT_EQ (real.realShown.joinIntoString ("|"), "okCancel: ZQ3-Edit");
    EXPECT_EQ (questionTitle, "ZQ3-Edit");
    EXPECT_EQ (marksWhileAsked, "A1 current, C3 not") << "the list marked the clicked preset before the answer";
    // As the question returns its window is gone and the editor is drawn again where it stood.
    EXPECT_TRUE (boxGoneOnReturn);
    EXPECT_TRUE (drawnAgainOnReturn) << "the question's area was not drawn again when it returned: " << painted;
    EXPECT_TRUE (waitFor ([&] { return !presetList().isShowing() && find ("C3:") != nullptr; },
                          "the list closes and the strip shows C3:"));
    EXPECT_FALSE (deviceEdited());
}

TEST_F (PresetListJourney, ColoursGoToTheClickedPresetsAndStayInSightWhenTheFilterIsCleared)
{
    ASSERT_TRUE (openWith ("p"));
    ASSERT_EQ (selectedEntry(), a1);

    ASSERT_TRUE (assignColour (b2, "Red", red)) << "A1 " << tagOf (a1);
    EXPECT_EQ (tagOf (a1), 0u) << "the current preset keeps no colour";

    ASSERT_TRUE (assignColour (d3, "Red", red));
    ASSERT_TRUE (assignColour (d3, "Purple", purple));

    ASSERT_TRUE (assignColour (a1, "Green", green));
    EXPECT_TRUE (ui.getSurprises().isEmpty()) << ui.getSurprises().joinIntoString ("; ");

    ASSERT_TRUE (filterByColour (
        "Red", [&] { return entry (d3) == nullptr && entry (b2) != nullptr; }, "only red presets show"));
    ASSERT_TRUE (filterByColour (
        "None", [&] { return entry (d3) != nullptr; }, "every preset shows again"));

    EXPECT_EQ (tagOf (b2), red);
    EXPECT_EQ (tagOf (d3), purple);
    EXPECT_EQ (tagOf (a1), green);
    // The current preset is selected again; its colour stays in sight beside its name.
    auto* current = entry (a1);
    ASSERT_NE (current, nullptr);
    EXPECT_TRUE (current->isSelected());
    const auto picture = current->createComponentSnapshot (current->getLocalBounds(), true, 1.0f);
    const auto numberColumn = current->getNumberRect();
    EXPECT_EQ (picture.getPixelAt (numberColumn.getX() + 2, 2).getARGB(), green);

    // The colours are the presets': Save a Copy shows them too.
    ASSERT_TRUE (click (*presetList().getCloseButton()));
    ASSERT_TRUE (waitFor ([&] { return !presetList().isShowing(); }, "the list closes"));
    ASSERT_TRUE (openWith ("ctrl+shift+s"));
    EXPECT_EQ (tagOf (b2), red);
    EXPECT_EQ (tagOf (d3), purple);
    EXPECT_EQ (tagOf (a1), green);
    EXPECT_EQ (tagOf (c3), 0u);
}

TEST_F (PresetListJourney, TheListNarrowsAsTheSearchIsTypedAndReturnTakesTheFirstMatch)
{
    ASSERT_TRUE (openWith ("p"));
    ASSERT_EQ (selectedEntry(), a1);
    ASSERT_TRUE (typeSearch ("c3"));

    // No Return yet: the list already shows only the matches.
    ASSERT_TRUE (
        waitFor ([&] { return entry (a1) == nullptr && entry (d3) == nullptr; }, "the list narrows while typing"));
    EXPECT_NE (entry (c3), nullptr);

    // Return keeps the matches and, the current preset being none of them, chooses the first.
    ASSERT_TRUE (pressKeys ("Return"));
    ASSERT_TRUE (waitFor ([&] { return selectedEntry() >= 0; }, "Return chooses a match"));
    EXPECT_EQ (entry (a1), nullptr) << "the filter stays after Return";
    EXPECT_EQ (selectedEntry(), c3) << "the first match is chosen";
    EXPECT_TRUE (presetList().isShowing());
}

TEST_F (PresetListJourney, EscapeInTheSearchFieldPutsBackTheWholeList)
{
    ASSERT_TRUE (openWith ("p"));
    ASSERT_TRUE (typeSearch ("c3"));
    ASSERT_TRUE (waitFor ([&] { return entry (a1) == nullptr; }, "the list narrows while typing"));

    // The typed text is dropped, and with it the narrowing it made.
    ASSERT_TRUE (pressKeys ("Escape"));
    ASSERT_TRUE (
        waitFor ([&] { return entry (a1) != nullptr && entry (d3) != nullptr; }, "the list shows every preset again"));
    EXPECT_EQ (presetList().getSearchText(), "");
}
} // namespace journey
