// "Manage Presets" and "Manage Cabs" through the command target, which owns the manager
// window: the edited-preset question, the tabs, and the names re-read before it opens again.

#include "app/commands/CommandTestSupport.h"
#include "librarian/VekManageDialog.h"
#include "model/texts/LocalisedTextTables.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/ShippedEditorSkin.h"

using namespace commandtest;

namespace
{
/** The state manager with a ZQ3's preset count. */
class DeviceState : public StateManager
{
public:
    using StateManager::StateManager;

    // Fills the system information in place, as though a version query had succeeded, so the tests
    // need no device to supply a count. The count is narrowed to 16 bits.
    void setPresetCount (int count)
    {
        versionValid = true;
        systemInfoValid = true;
        systemInfo.presetCount = static_cast<juce::uint16> (count);
    }
};

/** The main screen as the command target reads it: a manager window and the modal close. */
struct ManagerPanels final : public CommandPanels
{
    VekManageDialog* getManager() const override { return manager; }
    bool isManagerVisible() const override { return manager != nullptr && manager->isVisible(); }
    // The answer tells the command whether it may go on: true when no manager is showing,
    // otherwise whatever closeManager says. A false answer, from a Cancel on the manager's
    // question, stops the command.
    bool closeModalPanels() override
    {
        // Counts the attempts, including those with nothing to close and those the user cancels.
        ++closes;
        return manager == nullptr || !manager->isVisible() || manager->closeManager();
    }

    // Not owned: the fixture's unique_ptr holds the window.
    VekManageDialog* manager = nullptr;
    int closes = 0;
};

// The member order matters. The target is declared last because it is built from pointers to the
// members above it, and it is therefore destroyed first.
class ManagerCommandsTest : public ::testing::Test
{
protected:
    ManagerCommandsTest()
    {
        manager.setModelList();
        manager.setModel (21);
        manager.setEffectManager (&effects);
        // Eight is the full list for these tests: with 8 names the window opens complete, with 5
        // the names are read again.
        manager.setPresetCount (8);
        parts.skin = &shippedEditorSkin();
        parts.deviceManager = &manager;
        parts.settings = &config;
        parts.ownTextStore.setTextTables (localisedTextKeys, localisedTextDefaults);
        texts.setTextTables (localisedTextKeys, localisedTextDefaults);
        // The question about an edited preset still comes with this off, as the first test shows.
        config.promptManagerLoad = false;
        // Built after the parts are filled in, because parts.get() is handed over here.
        window = std::make_unique<VekManageDialog> (parts.get(), host);
        panels.manager = window.get();
        target.setPanels (&panels);
    }

    ~ManagerCommandsTest() override
    {
        target.setPanels (nullptr);
        // The command manager outlives the target, so it must not be left with a pointer to it.
        commandManager.setFirstCommandTarget (nullptr);
    }

    // Appends to the names already there, so a test that replaces a list has to clear the old one
    // first.
    void addPresetNames (int count)
    {
        for (int i = 0; i < count; ++i)
            effects.addValueString (1, EffectManager::presetNamesParameterId, "Preset " + juce::String (i));
    }

    // Goes straight to the target, without commandManager and without a key press or a source
    // component.
    void perform (int id) { target.perform (juce::ApplicationCommandTarget::InvocationInfo (id)); }

    // Stands in for the main window's delivery: the code is queued, taken as the pending
    // notification and then broadcast at once to the listeners. A failed ASSERT leaves this helper
    // but not the calling test.
    void deliver (int code)
    {
        manager.postNotification (code);
        ASSERT_TRUE (manager.takePendingNotification());
        manager.sendSynchronousChangeMessage();
    }

    int shownPresets() const { return window->getGrid()->getNumFilledCells(); }

    ScriptedUiServices ui;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    devicetest::FakeManagerLink link;
    ZQ3EffectManager effects;
    DeviceState manager{link, config};
    LocalisedTextStore texts{juce::Array<juce::File>()};
    juce::ApplicationCommandManager commandManager;
    TestPanelContext parts;
    TestScreenHost host;
    ManagerPanels panels;
    std::unique_ptr<VekManageDialog> window;
    TestTarget target{ZQ3CommandTarget::Sources{&manager, &config, nullptr, nullptr, &commandManager, &texts}};
};

TEST_F (ManagerCommandsTest, ManagePresetsOnAnEditedPresetAsksAndOkRevertsBeforeOpening)
{
    addPresetNames (8);
    manager.setPresetState (5, true);

    perform (CommandIds::managePresets); // Cancel: the scripted default
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
    EXPECT_EQ (ui.getCalls()[0].title, "Manage Presets");
    EXPECT_EQ (ui.getCalls()[0].text, "Warning: if you launch Manage Presets your unsaved changes will be "
                                      "discarded.\n\nDo you wish to continue?");
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (manager.getJob (DeviceJob::revertPreset).isRunning());
    // The question comes before any panel is closed, so Cancel leaves the screen as it was.
    EXPECT_EQ (panels.closes, 0);

    ui.answerBool (true);
    perform (CommandIds::managePresets);
    // The revert has been started, not finished: the window opens without waiting for it.
    EXPECT_TRUE (manager.getJob (DeviceJob::revertPreset).isRunning());
    EXPECT_EQ (panels.closes, 1);
    ASSERT_TRUE (window->isVisible());
    EXPECT_EQ (window->getCurrentTab(), VekManageDialog::presetsTab);
    EXPECT_EQ (shownPresets(), 8);
}

TEST_F (ManagerCommandsTest, ManagePresetsOnAnUneditedPresetOpensWithoutAsking)
{
    addPresetNames (8);
    manager.setPresetState (2, false);
    perform (CommandIds::managePresets);
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_TRUE (window->isVisible());
    // The window opens with the device's current preset, 2, selected.
    EXPECT_EQ (window->getGrid()->getFirstSelectedCell()->getId(), 2);
}

TEST_F (ManagerCommandsTest, ManageCabsOpensTheCabinetTab)
{
    for (auto* name : {"Room", "", "Stack"})
        effects.addValueString (62, EffectManager::cabinetNamesParameterId, name);
    perform (CommandIds::manageCabs);
    ASSERT_TRUE (window->isVisible());
    EXPECT_EQ (window->getCurrentTab(), VekManageDialog::cabinetsTab);
    EXPECT_EQ (window->getTitle(), "Manage Cabs");
    // The empty name in the middle still fills a cell, so the cells keep matching the cabinet
    // numbers.
    EXPECT_EQ (shownPresets(), 3);
    EXPECT_EQ (window->getGrid()->getNumSelectedCells(), 0);
}

// A short name list: the owner re-reads the names and, when that job ends, opens the window
// again with all of them.
TEST_F (ManagerCommandsTest, AShortNameListIsReadAgainAndTheWindowReopensAtItsEnd)
{
    addPresetNames (5);
    manager.setConnected (true);
    perform (CommandIds::managePresets);
    // Until the names are complete the window must not be worked in, so its controls are off.
    EXPECT_FALSE (window->areControlsEnabled());
    EXPECT_TRUE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
    // A note other than 0 marks a refresh that is still awaited; its end will reopen the window.
    EXPECT_NE (target.getManagerRefreshNote(), 0);

    // Plays the part of the names job by hand: the 5 old names go, 8 new ones come, and then its
    // end is announced.
    manager.clearPresetNames();
    addPresetNames (8);
    deliver (notifyPresetNamesEnded);
    EXPECT_EQ (target.getManagerRefreshNote(), 0);
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->areControlsEnabled());
    EXPECT_EQ (shownPresets(), 8);
}

TEST_F (ManagerCommandsTest, ClosingTheManagerForgetsThePendingRefresh)
{
    addPresetNames (5);
    manager.setConnected (true);
    perform (CommandIds::managePresets);
    ASSERT_NE (target.getManagerRefreshNote(), 0);
    ASSERT_TRUE (window->closeManager());
    // Closing has to reset the note, otherwise the late end of the job would bring back a window
    // the user has closed.
    EXPECT_EQ (target.getManagerRefreshNote(), 0);

    // The names' end no longer opens it.
    deliver (notifyPresetNamesEnded);
    EXPECT_FALSE (window->isVisible());
}

// A manager the user keeps open (Cancel on its question) stops the command.
TEST_F (ManagerCommandsTest, ACommandOverAnOpenManagerWithChangesAsksAndCancelKeepsIt)
{
    addPresetNames (8);
    perform (CommandIds::managePresets);
    ASSERT_TRUE (window->isVisible());
    // Slot 3 now counts as changed, which is what makes closeManager ask.
    window->getCurrentMemory().slots.setSlotName (3, "Changed", true);
    // Drops earlier calls so that the count below covers the second command alone.
    ui.clear();

    perform (CommandIds::manageCabs);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, "Warning: your unsaved changes will be discarded.\n\nDo you want to close?");
    // With no answer scripted the question is cancelled, closeModalPanels returns false, and the
    // command ends before it switches to the cabinets. The changed name is kept too.
    EXPECT_EQ (window->getCurrentTab(), VekManageDialog::presetsTab);
    EXPECT_EQ (window->getCurrentMemory().slots.firstChangedSlot(), 3);
}
} // namespace
