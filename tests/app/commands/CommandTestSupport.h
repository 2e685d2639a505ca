/*
 * Tests set plain fields on the fakes, ask the target for a command's flags or invoke the command,
 * and then read what the fakes recorded. The fixture wires one target to the panels, the window
 * and a manager built on a fake link. Notifications take the manager's own path: a code is posted,
 * taken as pending and then broadcast synchronously, so listeners have reacted before the helper
 * returns. The target is given pointers to other members of the fixture, which makes their
 * declaration order matter.
 */
#pragma once

// A command target over fake panels, a fake main window and a device manager whose polled
// state the test sets.

#include "app/commands/ZQ3CommandTarget.h"
#include "device/manager/DeviceManagerOperationTestSupport.h"
#include "model/state/SnapshotList.h"

#include <gtest/gtest.h>

namespace commandtest
{
struct FakePanels final : public CommandPanels
{
    juce::Component* getMainContent() override { return nullptr; }
    bool isModalPanelVisible() const override { return modal; }
    bool isManagerVisible() const override { return managerVisible; }
    // Writes the slot even when it returns false, so a caller that ignores the result still gets
    // gridSlot, 0 by default.
    bool getSelectedGridSlot (int& slot) const override
    {
        slot = gridSlot;
        return gridSelected;
    }
    bool hasEffectEditor() const override { return effectEditor; }
    int getShownBlockId() const override { return shownBlock; }
    // The block id is ignored. An index beyond channelNames gives an empty string, as
    // juce::StringArray does, so tests need to fill in only the names they use.
    juce::String getChannelName (int, int channel) const override { return channelNames[channel]; }
    bool hasLibrarySelection() const override { return librarySelection; }
    bool isLibraryEntryReadOnly() const override { return libraryReadOnly; }
    juce::UndoManager* findFocusedUndoManager() const override { return undo; }
    int getNumSelectedBrowserCells() const override { return selectedCells; }
    bool isShowingOnlyFavourites() const override { return onlyFavourites; }
    ControlUnitContent* getControlStrip() const override { return strip; }
    bool runParamImportScript (const juce::File& script) override
    {
        // Recorded before the answer is given, so a script shows up here even when runsScripts
        // makes the call fail.
        scripts.add (script);
        return runsScripts;
    }

    bool modal = false, managerVisible = false, gridSelected = false, effectEditor = true;
    int gridSlot = 0, shownBlock = 0, selectedCells = 0;
    bool librarySelection = false, libraryReadOnly = false, onlyFavourites = false;
    juce::StringArray channelNames;
    juce::UndoManager* undo = nullptr;
    ControlUnitContent* strip = nullptr;
    bool runsScripts = false;
    juce::Array<juce::File> scripts;
};

struct FakeWindow final : public CommandWindow
{
    void requestPauseToggle() override { ++pauseRequests; }
    void setCommSuspended (bool s) override { suspended = s; }
    void queueDeferredAction (int action) override { actions.add (action); }
    void fitToMonitorArea() override { sizes.add ("full"); }
    void restoreNormalSize() override { sizes.add ("normal"); }

    int pauseRequests = 0;
    bool suspended = false;
    juce::Array<int> actions;
    juce::StringArray sizes;
};

/** A device manager whose model and slot block states the test sets. */
class StateManager : public devicetest::OperationsManager
{
public:
    using devicetest::OperationsManager::OperationsManager;

    void setModel (juce::uint8 model) { versionInfo.modelId = model; }

    void setSlotBlock (int slot, int blockId, int channel, int channelCount)
    {
        // Held for the whole update, so code that takes the same lock cannot see a half-filled
        // slot.
        const juce::ScopedLock sl (blockStateLock);
        auto& b = blockStates[(size_t)slot];
        // Starting from a fresh state keeps values of an earlier call from leaking into this one.
        // The slot is not range-checked, so it must be a valid index.
        b = BlockState();
        b.setBlockId (static_cast<juce::int16> (blockId));
        b.setChannel (static_cast<juce::uint16> (channel));
        b.setChannelCount (static_cast<juce::uint16> (channelCount));
    }
};

/** The target with every receiver counted as built (so the rules show through) and the
    ids it performed recorded. */
class TestTarget final : public ZQ3CommandTarget
{
public:
    using ZQ3CommandTarget::ZQ3CommandTarget;

    bool perform (const InvocationInfo& info) override
    {
        // Recorded before the real perform runs, so the id is listed whatever that call then
        // returns.
        performed.add (info.commandID);
        return ZQ3CommandTarget::perform (info);
    }

    bool allReceivers = true;
    juce::Array<int> performed;

protected:
    bool hasReceiver (int commandId) const override
    {
        // A test that wants the real receiver rule sets allReceivers to false; while it is true
        // the base class is not asked.
        return allReceivers || ZQ3CommandTarget::hasReceiver (commandId);
    }
};

/** The command target over the fakes, with its own command manager. */
class CommandTargetTest : public ::testing::Test
{
protected:
    CommandTargetTest()
    {
        manager.setModelList();
        manager.setModel (21);
        manager.setEffectManager (&effects);
        target.setPanels (&panels);
        target.setMainWindow (&window);
    }

    // Members go in reverse order, the target before the command manager, so the manager's pointer
    // is cleared here while both still exist.
    ~CommandTargetTest() override { commandManager.setFirstCommandTarget (nullptr); }

    juce::ApplicationCommandInfo infoOf (int id)
    {
        juce::ApplicationCommandInfo info (id);
        target.getCommandInfo (id, info);
        return info;
    }

    bool isEnabled (int id) { return (infoOf (id).flags & juce::ApplicationCommandInfo::isDisabled) == 0; }
    bool isTicked (int id) { return (infoOf (id).flags & juce::ApplicationCommandInfo::isTicked) != 0; }

    /** Delivers a notification code as the main window's timer does. */
    void deliver (int code)
    {
        manager.postNotification (code);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE (manager.takePendingNotification());
        manager.sendSynchronousChangeMessage();
    }

    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    devicetest::FakeManagerLink link;
    ZQ3EffectManager effects;
    StateManager manager{link, config};
    SnapshotList snapshots;
    juce::ApplicationCommandManager commandManager;
    FakePanels panels;
    FakeWindow window;
    // Declared last: the members it points to are built before it and destroyed after it. The null
    // entry is the link.
    TestTarget target{ZQ3CommandTarget::Sources{&manager, &config, nullptr, &snapshots, &commandManager}};
};
} // namespace commandtest
