// Editing and taking it back: undoing and redoing knob and typed edits with the keys and the
// Block menu, the tempo box and tap tempo, and a new modifier's first values.

#include "journeys/JourneyFixture.h"

#include "app/menus/MenuBarHost.h"
#include "sim/SimContent.h"
#include "sim/SimWire.h"

#include <map>

namespace journey
{
namespace
{
constexpr int ampBlock = 58, bassParameter = 12;
constexpr int tempoBlock = 2, tempoParameter = 28;

class EditingJourney : public Journey
{
protected:
    /** Opens a menu of the menu bar with the mouse, reads which of `items` the user can
        choose (a greyed item cannot be), and closes the menu with Escape. */
    ::testing::AssertionResult readMenu (const juce::String& menu, const juce::StringArray& items,
                                         std::map<juce::String, bool>& choosable)
    {
        juce::Point<int> title;
        if (auto found = findMenuTitle (menu, title); !found)
            return found;

        // The open menu's items lie outside the main window, whose menu bar names the same texts.
        const auto itemOf = [] (const juce::String& text)
        {
            return findShowingItem (text, [] (juce::Component& top)
                                    { return dynamic_cast<MainAppWindow*> (&top) == nullptr; });
        };
        if (auto clicked = input.click (title); !clicked)
            return clicked;
        if (!runMessageLoopUntil ([&] { return itemOf (items[0]) != nullptr; }))
            return ::testing::AssertionFailure() << "the menu \"" << menu << "\" shows no \"" << items[0] << "\"";

        choosable.clear();
        for (const auto& item : items)
        {
            auto* shown = itemOf (item);
            if (shown == nullptr)
                return ::testing::AssertionFailure() << "the menu \"" << menu << "\" shows no \"" << item << "\"";
            // A greyed item is no menu item a user can trigger.
            choosable[item] = shown->getAccessibilityHandler()->getRole() != juce::AccessibilityRole::ignored;
        }

        if (auto closed = pressKeys ("Escape"); !closed)
            return closed;
        if (!runMessageLoopUntil ([&] { return itemOf (items[0]) == nullptr; }))
            return ::testing::AssertionFailure() << "the menu \"" << menu << "\" stayed open after Escape";
        return ::testing::AssertionSuccess();
    }

    /** What the Block menu offers of Undo and Redo, as "Undo Redo", "Undo -", "- Redo" or "- -". */
    juce::String undoAndRedoOffered()
    {
        std::map<juce::String, bool> choosable;
        if (auto read = readMenu ("Block", {"Undo", "Redo"}, choosable); !read)
            return "(" + juce::String (read.message()) + ")";
        return juce::String (choosable["Undo"] ? "Undo" : "-") + " " + (choosable["Redo"] ? "Redo" : "-");
    }

    juce::String deviceBass() const
    {
        return SimContent::displayText (*SimContent::findParameter (ampBlock, bassParameter),
                                        deviceValue (ampBlock, bassParameter));
    }

    juce::String deviceTempo() const
    {
        return SimContent::displayText (*SimContent::findParameter (tempoBlock, tempoParameter),
                                        deviceValue (tempoBlock, tempoParameter));
    }
};
} // namespace

TEST_F (EditingJourney, AKnobAndATypedEditAreUndoneAndRedoneWithTheKeysAndTheBlockMenu)
{
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the amp's page shows Bass at 5.00"));
    const auto original = deviceValue (ampBlock, bassParameter);
    EXPECT_EQ (undoAndRedoOffered(), "- -") << "nothing done yet";

    // Turned up: Undo is offered; Ctrl+Z gives the device its Bass back. One move, so the
    // drag is one undo step however slowly a loaded machine delivers it.
    ASSERT_TRUE (dragBy ("Bass", {0, -40}, 1));
    ASSERT_TRUE (waitFor ([&] { return deviceValue (ampBlock, bassParameter) > original; }, "the device's Bass rises"));
    ASSERT_TRUE (waitUntilIdle());
    const auto turned = deviceValue (ampBlock, bassParameter);
    EXPECT_EQ (undoAndRedoOffered(), "Undo -");

    ASSERT_TRUE (pressKeys ("ctrl+z"));
    EXPECT_TRUE (waitFor ([&] { return deviceValue (ampBlock, bassParameter) == original; },
                          "the device's Bass is back where it was"));
    EXPECT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the knob shows 5.00 again"));
    EXPECT_EQ (undoAndRedoOffered(), "- Redo");

    // The Block menu redoes and undoes it too, and offers what is left to do after each.
    ASSERT_TRUE (chooseFromMenuBar ("Block", "Redo"));
    EXPECT_TRUE (
        waitFor ([&] { return deviceValue (ampBlock, bassParameter) == turned; }, "the device's Bass is turned again"));
    EXPECT_EQ (undoAndRedoOffered(), "Undo -");
    ASSERT_TRUE (chooseFromMenuBar ("Block", "Undo"));
    EXPECT_TRUE (waitFor ([&] { return deviceValue (ampBlock, bassParameter) == original; },
                          "the device's Bass is back once more"));
    EXPECT_EQ (undoAndRedoOffered(), "- Redo");

    // A value typed into the readout is undone the same way.
    auto* bass = find ("Bass");
    ASSERT_NE (bass, nullptr);
    auto* readout = screen::readoutIn (*bass);
    ASSERT_NE (readout, nullptr);
    ASSERT_TRUE (click (*readout));
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("7"));
    ASSERT_TRUE (pressKeys ("Return"));
    EXPECT_TRUE (waitFor ([&] { return deviceBass() == "7.00"; }, "the device's Bass is 7.00"));
    EXPECT_TRUE (waitFor ([&] { return shownText ("Bass") == "7.00"; }, "the knob shows 7.00"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (undoAndRedoOffered(), "Undo -");
    ASSERT_TRUE (pressKeys ("ctrl+z"));
    EXPECT_TRUE (waitFor ([&] { return deviceValue (ampBlock, bassParameter) == original; },
                          "the typed value is taken back on the device"));
    EXPECT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the knob shows 5.00"));
}

TEST_F (EditingJourney, TheTempoBoxShowsAndTakesBeatsPerMinuteAndTapSetsThem)
{
    auto* box = find (deviceTempo());
    ASSERT_NE (box, nullptr) << "the tempo box shows the device's tempo, " << deviceTempo();
    EXPECT_EQ (shownText (*box), "120");

    ASSERT_TRUE (click (*box));
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("96"));
    ASSERT_TRUE (pressKeys ("Return"));
    EXPECT_TRUE (waitFor ([&] { return deviceTempo() == "96"; }, "the device's tempo is 96 BPM"));
    EXPECT_TRUE (waitFor ([&] { return shownText (*box) == "96"; }, "the box shows 96"));

    // Two taps set a tempo from the time between them (taps more than two seconds apart,
    // on a very slow machine, start the count again: the user taps once more).
    const auto mark = requestMark();
    for (int tap = 0; tap < 6 && deviceTempo() == "96"; ++tap)
    {
        ASSERT_TRUE (click ("TAP"));
        if (tap % 2 == 1)
            waitFor ([&] { return deviceTempo() != "96"; }, "the taps set a new tempo", windowTimeoutMs / 4);
    }
    ASSERT_NE (deviceTempo(), "96") << "the taps set no tempo";
    const int tapped = deviceTempo().getIntValue();
    EXPECT_GE (tapped, 24);
    EXPECT_LE (tapped, 250);
    EXPECT_EQ (deviceTempo(), juce::String (tapped)) << "a number of beats per minute";
    EXPECT_TRUE (waitFor ([&] { return shownText (*box) == deviceTempo(); }, "the box shows the tapped tempo"));
    int tempoSets = 0;
    for (const auto& request : requestsSince (mark))
    {
        SimWire::Command c;
        if (SimWire::decodeCommand (request.bytes, c) && c.effectId == tempoBlock && c.parameterId == tempoParameter &&
            c.action == 1)
            ++tempoSets;
    }
    EXPECT_GE (tempoSets, 1) << "the taps reached the device as a tempo";
}

TEST_F (EditingJourney, ANewModifierStartsFromTheDefaultsOfItsDefinitions)
{
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the amp's page shows Bass at 5.00"));
    ASSERT_TRUE (rightClick ("Bass"));
    ASSERT_TRUE (waitFor ([&] { return find ("EXPERT") != nullptr && find ("Source") != nullptr; },
                          "the modifier dialog opens"));

    ui.pickNextMenuItem ("Pedal 1");
    ASSERT_TRUE (click ("Source"));
    ASSERT_TRUE (waitFor (
        [&] { return onDevice ([] (SimDeviceState& d) { return d.getModifier (ampBlock, bassParameter); }) != 0; },
        "the device makes a modifier for Bass"));
    const int modifier = onDevice ([] (SimDeviceState& d) { return d.getModifier (ampBlock, bassParameter); });
    ASSERT_TRUE (click ("EXPERT"));

    // Each value shows what the device shows for its definition's default.
    const std::pair<const char*, int> shownValues[] = {
        {"Min", 11},         {"Max", 12},       {"Start", 13}, {"Mid", 14},    {"End", 15},
        {"Auto Engage", 20}, {"Off Value", 22}, {"Scale", 23}, {"Offset", 24}, {"Update Rate", 26}};
    for (const auto& [name, parameter] : shownValues)
    {
        const auto* definition = SimContent::findParameter (modifier, parameter);
        ASSERT_NE (definition, nullptr) << name;
        const auto expected = SimContent::displayText (*definition, definition->defaultValue);
        EXPECT_TRUE (waitFor ([&] { return shownText (name) == expected; }, juce::String (name) + " shows " + expected))
            << name << " shows " << shownText (name);
        EXPECT_EQ (deviceValue (modifier, parameter), definition->defaultValue) << name;
    }
    EXPECT_NE (shownText ("Min"), shownText ("Max")) << "the new modifier spans a range";
    EXPECT_EQ (shownText ("Auto Engage"), "Off");

    // Its curve on the device rises from the minimum to the maximum: no flat line.
    const auto points = onDevice ([modifier] (SimDeviceState& d) { return d.curvePointsRecord (modifier, 0); });
    ASSERT_GE (points.size(), 8u);
    EXPECT_LT (SimWire::getFloat (points, 0), SimWire::getFloat (points, points.size() - 4));
    ASSERT_TRUE (pressKeys ("Escape"));
}
} // namespace journey
