// The preset-sharing window: opened from the Tools menu against a loopback catalogue, a
// page turned, a preset auditioned on the device, then saved into a slot picked in the list.

#include "journeys/JourneyFixture.h"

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

    std::unique_ptr<sharingtest::SharingCatalogue> catalogue;
};
} // namespace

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
    ASSERT_TRUE (click (pane ("btnAudition")));
    ASSERT_TRUE (
        waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().name; }) == "Shared Tone"; },
                 "the device plays the shared preset"));
    ASSERT_TRUE (waitFor ([&] { return browser().areControlsEnabled(); }, "the browser takes clicks again"));
    EXPECT_EQ (onDevice ([] (SimDeviceState& d) { return d.presetImage (b2); }), stored);
    EXPECT_EQ (catalogue->fileRequests(), std::vector<std::string> ({"/presets/preset-19.syx"}));

    // Save to device: B2, picked in the list.
    ASSERT_TRUE (click (pane ("btnSaveToDevice")));
    auto& picker = *static_cast<ZQ3VekChangeDlg&> (browser()).getPicker();
    ASSERT_TRUE (waitFor ([&] { return picker.isShowing(); }, "the slot list opens"));
    ScrollableListCell* cell = nullptr;
    for (int i = 0; i < picker.getList()->getNumCells(); ++i)
        if (auto* c = picker.getList()->getCell (i); c->isFilled() && c->getId() == b2)
            cell = c;
    ASSERT_NE (cell, nullptr);
    ASSERT_TRUE (aMomentPasses (PickerWindow::openingGuardMs + 50));
    ASSERT_TRUE (click (*cell));
    ASSERT_TRUE (waitFor ([&] { return picker.getSaveButton()->isEnabled(); }, "Save lights"));
    // The audition left the edit buffer changed: the editor asks before changing presets.
    ui.answerNextQuestion (Answer::ok);
    ASSERT_TRUE (click (*picker.getSaveButton()));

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
    EXPECT_FALSE (picker.isShowing());
    EXPECT_EQ (ui.lastQuestion().text,
               "Do you want to discard unsaved changes?\nIf you continue, unsaved changes will be lost.");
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

    ASSERT_TRUE (click (pane ("btnAudition")));
    ASSERT_TRUE (
        waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().name; }) == "Shared Tone"; },
                 "the device plays the shared preset"));
    ASSERT_TRUE (waitFor ([&] { return browser().areControlsEnabled(); }, "the browser takes clicks again"));
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (aMomentPasses (1500)); // the strip takes a few passes of the device's state
    EXPECT_EQ (presetNamesNotOnTheDevice (false).joinIntoString ("; "), "") << "after the audition";
    EXPECT_EQ (presetNamesNotOnTheDevice (true).joinIntoString ("; "), "") << "after the audition";

    ASSERT_TRUE (click (pane ("btnSaveToDevice")));
    auto& picker = *static_cast<ZQ3VekChangeDlg&> (browser()).getPicker();
    ASSERT_TRUE (waitFor ([&] { return picker.isShowing(); }, "the slot list opens"));
    ScrollableListCell* cell = nullptr;
    for (int i = 0; i < picker.getList()->getNumCells(); ++i)
        if (auto* c = picker.getList()->getCell (i); c->isFilled() && c->getId() == c2)
            cell = c;
    ASSERT_NE (cell, nullptr);
    ASSERT_TRUE (aMomentPasses (PickerWindow::openingGuardMs + 50));
    ASSERT_TRUE (click (*cell));
    ASSERT_TRUE (waitFor ([&] { return picker.getSaveButton()->isEnabled(); }, "Save lights"));
    ui.answerNextQuestion (Answer::ok);
    ASSERT_TRUE (click (*picker.getSaveButton()));
    ASSERT_TRUE (
        waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getPresetName (c2); }) == "Shared Tone"; },
                 "C2 holds the shared preset"));
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (aMomentPasses (1500));
    EXPECT_EQ (presetNamesNotOnTheDevice (false).joinIntoString ("; "), "") << "after the save";
    EXPECT_EQ (presetNamesNotOnTheDevice (true).joinIntoString ("; "), "") << "after the save";
}
} // namespace journey
