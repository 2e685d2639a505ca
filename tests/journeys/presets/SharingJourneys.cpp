// The preset-sharing window: opened from the Tools menu against a loopback catalogue, a
// page turned, a preset auditioned on the device, then saved into a slot picked in the list.

#include "journeys/JourneyFixture.h"
#include "journeys/JourneyRealDialogs.h"

#include "controls/buttons/ORBPaginationComponent.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/picker/PickerWindow.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/DumpFixtures.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "sharing/SharingCatalogue.h"
#include "sharing/VekChangeDetailsComponent.h"
#include "sharing/VekChangeTableListBox.h"
#include "sharing/VekChangeWindow.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"

namespace journey
{
namespace
{
constexpr int b2 = 5;

class SharingJourney : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        // The served preset: preset 20 under a name no slot holds.
        const auto oldName = onDevice ([] (SimDeviceState& d) { return d.getPresetName (20); });
        device().frontPanelEdit ([] (SimDeviceState& d) { d.renamePreset (20, "Shared Tone"); });
        const auto words = onDevice ([] (SimDeviceState& d) { return d.presetImage (20); });
        device().frontPanelEdit ([&] (SimDeviceState& d) { d.renamePreset (20, oldName); });
        const auto dump = linktest::joined (linktest::makePresetDump (words, 21, 0, 0));
        catalogue = std::make_unique<sharingtest::SharingCatalogue> (40, 0, std::string (dump.begin(), dump.end()));
        if (auto* file = context().configuration->getUserSettings())
            catalogue->configure (*file);
    }

    VekChangeWindow& sharing() const { return *mainScreen().getSharingWindow(); }
    VekChange& browser() const { return sharing().getBrowser(); }
    VekChangeTableListBox& table() const { return *browser().getTable (VekChange::tabPresets); }
    juce::Component& pane (const char* name) const { return *browser().getDetails()->findChildWithID (name); }

    ::testing::AssertionResult aMomentPasses (juce::uint32 ms)
    {
        const auto start = juce::Time::getMillisecondCounter();
        return waitFor ([&] { return juce::Time::getMillisecondCounter() > start + ms; }, "a moment passes");
    }

    /** AUDITION: the device plays the shared preset, the browser takes clicks again and the
        editor shows the preset edited (what SAVE TO DEVICE asks about). */
    ::testing::AssertionResult auditionTheSharedPreset()
    {
        if (auto clicked = click (pane ("btnAudition")); !clicked)
            return clicked;
        if (auto played = waitFor (
                [&] { return onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().name; }) == "Shared Tone"; },
                "the device plays the shared preset");
            !played)
            return played;
        if (auto usable = waitFor ([&] { return browser().areControlsEnabled(); }, "the browser takes clicks again");
            !usable)
            return usable;
        return waitFor ([&] { return find ("EDITED") != nullptr; }, "the editor shows the preset edited");
    }

    /** The slots the open slot list names otherwise than the device stores them ("i: listed
        (device: stored)"); empty when every name shown is the device's. */
    juce::StringArray slotListNamesNotOnTheDevice (PickerWindow& picker) const
    {
        juce::StringArray differ;
        for (int i = 0; i < picker.getList()->getNumCells(); ++i)
            if (auto* c = picker.getList()->getCell (i); c->isFilled())
            {
                const int slot = c->getId();
                auto held = onDevice ([slot] (SimDeviceState& d) { return d.getStoredPresetName (slot); }).trim();
                if (held.isEmpty())
                    held = "<EMPTY>";
                if (c->getItem().nameText.trim() != held)
                    differ.add (juce::String (slot) + ": " + c->getItem().nameText + " (device: " + held + ")");
            }
        return differ;
    }

    /** SAVE TO DEVICE into `slot`, picked in the slot list; OK to the question about the
        edit buffer's unsaved changes, which an audition leaves. With `misnamed`, the slots
        the list named otherwise than the device when it opened. */
    ::testing::AssertionResult saveToDeviceSlot (int slot, juce::StringArray* misnamed = nullptr)
    {
        ui.answerNextQuestion (Answer::ok);
        if (auto clicked = click (pane ("btnSaveToDevice")); !clicked)
            return clicked;
        auto& picker = *static_cast<ZQ3VekChangeDlg&> (browser()).getPicker();
        if (auto opened = waitFor ([&] { return picker.isShowing(); }, "the slot list opens"); !opened)
            return opened;
        if (misnamed != nullptr)
            *misnamed = slotListNamesNotOnTheDevice (picker);
        ScrollableListCell* cell = nullptr;
        for (int i = 0; i < picker.getList()->getNumCells(); ++i)
            if (auto* c = picker.getList()->getCell (i); c->isFilled() && c->getId() == slot)
                cell = c;
        if (cell == nullptr)
            return ::testing::AssertionFailure() << "the slot list shows no slot " << slot;
        if (auto waited = aMomentPasses (PickerWindow::openingGuardMs + 50); !waited)
            return waited;
        if (auto picked = click (*cell); !picked)
            return picked;
        if (auto lit = waitFor ([&] { return picker.getSaveButton()->isEnabled(); }, "Save lights"); !lit)
            return lit;
        return click (*picker.getSaveButton());
    }

    /** Whether a window of the program other than the main window and `w` shows (an alert, a
        menu). */
    bool anotherWindowShowsBesides (juce::Component& w) const
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c != &w && c != &window() && c->isShowing() &&
                                                    dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
                return true;
        return false;
    }

    /** Windows of the program on the screen (the main window, the sharing window, menus). */
    static int windowsShowing()
    {
        int n = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing())
                ++n;
        return n;
    }

    /** Measures how long the editor's message thread goes without handling anything: a
        message waiting behind a blocked thread (a click, a key, a tick) waits that long. */
    class Heartbeat : private juce::Timer
    {
    public:
        Heartbeat() { startTimer (20); }
        ~Heartbeat() override { stopTimer(); }
        /** The longest gap so far, in ms, and starts measuring anew. */
        juce::uint32 takeLongestGap() { return std::exchange (longest, 0u); }

    private:
        void timerCallback() override
        {
            const auto now = juce::Time::getMillisecondCounter();
            longest = juce::jmax (longest, now - last);
            last = now;
        }
        juce::uint32 last = juce::Time::getMillisecondCounter(), longest = 0;
    };

    /** What the user did reached the editor within a second: the message thread never went
        longer without answering. */
    static ::testing::AssertionResult answeredWithinASecond (Heartbeat& heartbeat, const char* what)
    {
        const auto gap = heartbeat.takeLongestGap();
        if (gap <= 1000u * ZQ3_TEST_TIME_FACTOR)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "while " << what << " the editor did not answer for " << (int)gap << " ms";
    }

    void TearDown() override
    {
        // Held replies answer, so that no server thread outlives the journey.
        if (catalogue != nullptr)
            catalogue->stallSearches (false);
        Journey::TearDown();
    }

    std::unique_ptr<sharingtest::SharingCatalogue> catalogue;
};
} // namespace

TEST_F (SharingJourney, WhileTheServiceStallsTheEditorAnswersAndANewSearchReplacesTheWaitingOne)
{
    catalogue->stallSearches (true);
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (waitFor ([&] { return sharing().isShowing() && browser().getPositionText() == "Searching..."; },
                          "the window opens and says it is searching"));
    ASSERT_TRUE (catalogue->server.waitForRequests (1));

    // The user moves the window aside by its title bar, so the strip shows beside it.
    const auto titleBar = sharing().localPointToGlobal (sharing().getTitleBarArea().getCentre().withX (60));
    ASSERT_TRUE (input.drag (titleBar, titleBar + juce::Point<int> (0, 300), 4));

    // A menu of the main window opens.
    Heartbeat heartbeat;
    juce::Point<int> help;
    ASSERT_TRUE (findMenuTitle ("Help", help));
    const int before = windowsShowing();
    ASSERT_TRUE (input.click (help));
    ASSERT_TRUE (waitFor ([&] { return windowsShowing() > before; }, "the Help menu opens"));
    EXPECT_TRUE (answeredWithinASecond (heartbeat, "opening the Help menu"));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (waitFor ([&] { return windowsShowing() == before; }, "the menu closes"));

    // The strip's next-preset button changes the device's preset.
    heartbeat.takeLongestGap();
    ASSERT_TRUE (click (">"));
    ASSERT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); }) == 1; },
                          "the device changes to A2"));
    EXPECT_TRUE (answeredWithinASecond (heartbeat, "changing the preset from the strip"));

    // Keys typed into the search field show there; Return searches anew.
    auto& terms = *browser().findWidget ("labelSearchText");
    auto& field = *dynamic_cast<juce::TextEditor*> (browser().findWidget ("editSearchTerms"));
    // The sharing window becomes the active one again, as a window manager makes it on the
    // click (the test display has none).
    sharing().toFront (true);
    ASSERT_TRUE (waitFor ([&] { return sharing().isActiveWindow(); }, "the sharing window is active"));
    heartbeat.takeLongestGap();
    ASSERT_TRUE (click (terms));
    ASSERT_TRUE (waitFor ([&] { return field.hasKeyboardFocus (false); }, "the search field takes the keys"));
    ASSERT_TRUE (typeText ("Preset 3"));
    EXPECT_TRUE (answeredWithinASecond (heartbeat, "typing into the search field"));
    const auto searchesBefore = catalogue->searches().size();
    ASSERT_TRUE (pressKeys ("Return"));
    ASSERT_TRUE (catalogue->server.waitForRequests (searchesBefore + 1));
    EXPECT_EQ (browser().getPositionText(), "Searching...");

    // The service answers: only the new search shows ("Preset 3", "Preset 30" to "39").
    catalogue->stallSearches (false);
    ASSERT_TRUE (waitFor ([&] { return browser().getPositionText() == "1 of 11"; }, "the new search's results"));
    EXPECT_EQ (browser().getTotal (VekChange::tabPresets), 11);
    const auto all = catalogue->searches();
    for (size_t i = searchesBefore; i < all.size(); ++i)
        EXPECT_EQ (sharingtest::formValue (all[i], "terms"), "Preset 3");
}

// The program's own alert, closed with the mouse; nothing but the user's click brings the
// window back (the test display has no window manager to do it).
TEST_F (SharingJourney, AfterAnAlertIsDismissedTheFirstClickInTheSearchFieldTakesTheKeys)
{
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (waitFor ([&] { return sharing().isShowing() && browser().getPositionText() == "1 of 40"; },
                          "the window shows the first results"));

    RealDialogs real (ui, {"message"});
    MouseOnModalButton ok ("OK");
    ASSERT_TRUE (click (*browser().findWidget ("helpSearch")));
    ASSERT_TRUE (waitFor ([&] { return real.realShown.size() == 1 && !anotherWindowShowsBesides (sharing()); },
                          "the alert closes"));
    ASSERT_TRUE (ok.clicked);
    EXPECT_EQ (real.realShown.joinIntoString ("|"), "message: Determining Your Setup");

    auto& field = *dynamic_cast<juce::TextEditor*> (browser().findWidget ("editSearchTerms"));
    ASSERT_TRUE (click (*browser().findWidget ("labelSearchText")));
    ASSERT_TRUE (waitFor ([&] { return field.hasKeyboardFocus (false); }, "the search field takes the keys"));
    ASSERT_TRUE (typeText ("Preset 3"));
    EXPECT_EQ (field.getText(), "Preset 3");
    ASSERT_TRUE (pressKeys ("Return"));
    EXPECT_TRUE (waitFor ([&] { return browser().getPositionText() == "1 of 11"; }, "the search's results"));
}

TEST_F (SharingJourney, ClosingTheWindowWhileASearchStallsEndsItAtOnce)
{
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (waitFor ([&] { return sharing().isShowing() && browser().getPositionText() == "1 of 40"; },
                          "the window shows the first results"));

    catalogue->stallSearches (true);
    const auto searchesBefore = catalogue->searches().size();
    ASSERT_TRUE (click (*browser().findWidget ("btnSearch")));
    ASSERT_TRUE (waitFor ([&] { return catalogue->searches().size() > searchesBefore; }, "the search is sent"));
    ASSERT_TRUE (waitFor ([&] { return browser().getPositionText() == "Searching..."; }, "the window says so"));

    Heartbeat heartbeat;
    ASSERT_TRUE (click (*sharing().getCloseButton()));
    ASSERT_TRUE (waitFor ([&] { return !sharing().isShowing(); }, "the window closes"));
    EXPECT_TRUE (answeredWithinASecond (heartbeat, "closing the window"));
    EXPECT_FALSE (browser().isWaitingForService());

    // The main window answers as before.
    ASSERT_TRUE (click (">"));
    EXPECT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); }) == 1; },
                          "the device changes to A2"));
}

TEST_F (SharingJourney, BrowsingPagingAuditioningAndSavingASharedPresetToASlot)
{
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (waitFor ([&] { return sharing().isShowing() && browser().getPositionText() == "1 of 40"; },
                          "the window shows the first results"));

    // The second page, from the page bar.
    ASSERT_TRUE (click (*browser().getPageBar()->getButton ("btn2")));
    ASSERT_TRUE (waitFor ([&] { return browser().getPositionText() == "16 of 40"; }, "page 2 shows"));

    // A result on it: "Preset 19".
    auto* row = table().getComponentForRowNumber (3);
    ASSERT_NE (row, nullptr);
    ASSERT_TRUE (click (*row));
    ASSERT_TRUE (waitFor ([&] { return browser().getPositionText() == "19 of 40"; }, "the 19th is selected"));

    // Audition: the device's edit buffer holds it, no slot changes.
    const auto stored = onDevice ([] (SimDeviceState& d) { return d.presetImage (b2); });
    ASSERT_TRUE (auditionTheSharedPreset());
    EXPECT_EQ (onDevice ([] (SimDeviceState& d) { return d.presetImage (b2); }), stored);
    EXPECT_EQ (catalogue->fileRequests(), std::vector<std::string> ({"/presets/preset-19.syx"}));

    // Save to device: B2, picked in the list. The audition left the edit buffer changed: the
    // editor asks before anything is fetched.
    ASSERT_TRUE (saveToDeviceSlot (b2));

    ASSERT_TRUE (
        waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getPresetName (b2); }) == "Shared Tone"; },
                 "B2 holds the shared preset"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); }), b2);
    ASSERT_TRUE (waitFor (
        [&]
        {
            juce::StringArray names;
            deviceManager().getPresetNames (names, false);
            return names.size() > b2 && names[b2] == "Shared Tone";
        },
        "the editor's names show it"));
    EXPECT_FALSE (static_cast<ZQ3VekChangeDlg&> (browser()).getPicker()->isShowing());
    EXPECT_EQ (ui.lastQuestion().text,
               "Do you want to discard unsaved changes?\nIf you continue, unsaved changes will be lost.");
}
} // namespace journey

namespace journey
{
namespace
{
juce::String detailsName (VekChange& browser)
{
    auto* l = dynamic_cast<juce::Label*> (browser.getDetails()->findChildWithID ("labelName"));
    return l != nullptr ? l->getText() : juce::String ("<no label>");
}
} // namespace

TEST_F (SharingJourney, TheDetailsFollowTheSelectedRowWhenASearchBringsAnotherResultThere)
{
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (waitFor ([&] { return sharing().isShowing() && browser().getPositionText() == "1 of 40"; },
                          "the window shows the first results"));
    ASSERT_TRUE (waitFor ([&] { return detailsName (browser()) == "Preset 1"; }, "the details show Preset 1"));

    // A search whose first result is another one, while the first row stays selected.
    auto& field = *dynamic_cast<juce::TextEditor*> (browser().findWidget ("editSearchTerms"));
    ASSERT_TRUE (click (*browser().findWidget ("labelSearchText")));
    ASSERT_TRUE (waitFor ([&] { return field.hasKeyboardFocus (false); }, "the search field takes the keys"));
    ASSERT_TRUE (typeText ("Preset 3"));
    ASSERT_TRUE (pressKeys ("Return"));
    ASSERT_TRUE (waitFor ([&] { return browser().getPositionText() == "1 of 11"; }, "the search's results"));
    EXPECT_EQ (table().getSelectedRow(), 0);
    EXPECT_TRUE (waitFor ([&] { return detailsName (browser()) == "Preset 3"; }, "the details show Preset 3"))
        << detailsName (browser());

    // A search that finds nothing leaves the pane empty.
    ASSERT_TRUE (click (*browser().findWidget ("labelSearchText")));
    ASSERT_TRUE (waitFor ([&] { return field.hasKeyboardFocus (false); }, "the search field takes the keys"));
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("no such tone"));
    ASSERT_TRUE (pressKeys ("Return"));
    ASSERT_TRUE (waitFor ([&] { return browser().getPositionText() == "0 of 0"; }, "no results"));
    EXPECT_TRUE (waitFor ([&] { return detailsName (browser()).isEmpty(); }, "an empty pane"))
        << detailsName (browser());
}

TEST_F (SharingJourney, ThePageBarShowsOnlyPagesThatExistBesideTheTabLabel)
{
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (waitFor ([&] { return sharing().isShowing() && browser().getPositionText() == "1 of 40"; },
                          "the window shows the first results"));
    auto& bar = *browser().getPageBar();
    // 40 results at 15 a page: pages 1 to 3.
    for (auto* name : {"btn1", "btn2", "btn3"})
        EXPECT_TRUE (isSeenByUser (*bar.getButton (name))) << name;
    for (auto* name : {"btn4", "btn5"})
        EXPECT_FALSE (isSeenByUser (*bar.getButton (name))) << name;

    const auto screenOf = [] (juce::Component& c) { return c.getScreenBounds(); };
    auto& tabCount = *browser().findWidget ("labelTabNumPresets");
    EXPECT_FALSE (screenOf (bar).intersects (screenOf (tabCount)))
        << screenOf (bar).toString() << " over " << screenOf (tabCount).toString();
    juce::String why;
    EXPECT_TRUE (isSeenByUser (*bar.getButton ("btnFirst"), &why)) << why;
    EXPECT_TRUE (screenOf (browser()).contains (screenOf (*bar.getButton ("btnFirst"))));
}

TEST_F (SharingJourney, AReplyTooLargeToReadSaysSoWithoutOfferingFewerResultsAtTheFewest)
{
    const std::string nineMegabytes = "{\"totalResults\": 1, \"pad\": \"" + std::string (9 * 1024 * 1024, 'x') + "\"}";
    catalogue->server.setHandler (sharingtest::SharingCatalogue::searchPath,
                                  [nineMegabytes] (const LoopbackHttpServer::Request&)
                                  {
                                      LoopbackHttpServer::Route route;
                                      route.body = nineMegabytes;
                                      route.contentType = "application/json";
                                      return route;
                                  });
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (waitFor ([&] { return sharing().isShowing() && !browser().isWaitingForService(); },
                          "the window opens and its searches end"));
    ASSERT_TRUE (waitFor ([&] { return ui.last ("message").title == "Vek-Change"; }, "a warning"));
    const auto text = ui.last ("message").text;
    EXPECT_TRUE (text.contains ("too large to read")) << text;
    EXPECT_FALSE (text.contains ("fewer")) << text; // 15 a page is the fewest
}

TEST_F (SharingJourney, SaveToDeviceAsksAboutUnsavedEditsBeforeAnythingIsFetched)
{
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (waitFor ([&] { return sharing().isShowing() && browser().getPositionText() == "1 of 40"; },
                          "the window shows the first results"));
    // An audition leaves the edit buffer changed.
    ASSERT_TRUE (auditionTheSharedPreset());
    ASSERT_TRUE (waitUntilIdle());
    const auto files = catalogue->fileRequests().size();
    const auto counts = catalogue->counts().size();

    ui.answerNextQuestion (Answer::cancel);
    ASSERT_TRUE (click (pane ("btnSaveToDevice")));
    ASSERT_TRUE (waitFor ([&] { return ui.lastQuestion().text.startsWith ("Do you want to discard"); },
                          "the question about unsaved changes"));
    ASSERT_TRUE (aMomentPasses (300));
    EXPECT_FALSE (browser().isWaitingForService());
    EXPECT_EQ (catalogue->fileRequests().size(), files);
    EXPECT_EQ (catalogue->counts().size(), counts);
    EXPECT_FALSE (static_cast<ZQ3VekChangeDlg&> (browser()).getPicker()->isShowing());
}
} // namespace journey

namespace journey
{
// Auditioning loads the edit buffer and stores nothing; saving into a slot changes that slot
// only. The editor's names (its list and the strip's) follow the device throughout.
TEST_F (SharingJourney, AnAuditionRenamesNoSlotAndASaveRenamesOnlyItsOwn)
{
    constexpr int c2 = 9;
    ASSERT_TRUE (waitFor ([&] { return presetNamesNotOnTheDevice (false).isEmpty(); }, "the names are read"));
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (waitFor ([&] { return sharing().isShowing() && browser().getPositionText() == "1 of 40"; },
                          "the window shows the first results"));
    auto* row = table().getComponentForRowNumber (3);
    ASSERT_NE (row, nullptr);
    ASSERT_TRUE (click (*row));
    ASSERT_TRUE (waitFor ([&] { return browser().getPositionText() == "4 of 40"; }, "the 4th is selected"));

    ASSERT_TRUE (auditionTheSharedPreset());
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (aMomentPasses (1500)); // the strip takes a few passes of the device's state
    EXPECT_EQ (presetNamesNotOnTheDevice (false).joinIntoString ("; "), "") << "after the audition";
    EXPECT_EQ (presetNamesNotOnTheDevice (true).joinIntoString ("; "), "") << "after the audition";

    // The slot list names each slot as the device stores it: the current one too, though the
    // auditioned preset, which the user has just agreed to discard, is still in the edit buffer.
    juce::StringArray misnamed;
    ASSERT_TRUE (saveToDeviceSlot (c2, &misnamed));
    EXPECT_EQ (misnamed.joinIntoString ("; "), "") << "in the slot list";
    ASSERT_TRUE (
        waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getPresetName (c2); }) == "Shared Tone"; },
                 "C2 holds the shared preset"));
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (aMomentPasses (1500));
    EXPECT_EQ (presetNamesNotOnTheDevice (false).joinIntoString ("; "), "") << "after the save";
    EXPECT_EQ (presetNamesNotOnTheDevice (true).joinIntoString ("; "), "") << "after the save";
}
} // namespace journey
