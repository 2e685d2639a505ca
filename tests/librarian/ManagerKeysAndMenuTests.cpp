// The manager's keys, its context menu with the key texts and its enable rules, and Load,
// on the window hosted headless against the simulated device.

#include "ManagerOnDeviceFixture.h"
#include "controls/readouts/VekFxReadout.h"

namespace
{
using namespace managertest;

class ManagerKeysAndMenu : public ManagerOnDeviceTest
{
protected:
    void holdData (std::initializer_list<int> indices)
    {
        for (auto i : indices)
            slots().setSlotData (i, juce::MemoryBlock (64, true), false);
    }

    juce::Array<int> enabledCommands()
    {
        juce::Array<int> enabled;
        for (const auto* row = ManagerMenuTables::getContextMenu (window->getCurrentTab());
             row->commandId != menuTableEndId; ++row)
            if (!isMenuSentinelId (row->commandId) && window->isCommandEnabled (row->commandId))
                enabled.add (row->commandId);
        enabled.sort();
        return enabled;
    }

    static juce::KeyPress ctrl (char letter, bool shift = false)
    {
        return juce::KeyPress (
            letter, juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0), 0);
    }
};

TEST_F (ManagerKeysAndMenu, EachKeyActsOnlyWhenItsConditionHolds)
{
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        std::function<void()> setUp;
        bool consumed;
        std::function<bool()> happened;
    };
    const Case cases[] = {
        {"Delete clears the selection", juce::KeyPress (juce::KeyPress::deleteKey), [this] { select ({3}); }, true,
         [this] { return flagsOf (3) == SLOT_EMPTY; }},
        {"Delete without a selection", juce::KeyPress (juce::KeyPress::deleteKey), [this] { select ({}); }, false,
         [this] { return slots().firstChangedSlot() == -1; }},
        {"Backspace clears the selection", juce::KeyPress (juce::KeyPress::backspaceKey), [this] { select ({4}); },
         true, [this] { return flagsOf (4) == SLOT_EMPTY; }},
        {"Ctrl+C copies", ctrl ('c'),
         [this]
         {
             holdData ({5});
             select ({5});
         },
         true, [this] { return window->getCurrentMemory().clipboard.size() == 1 && flagsOf (5) == 0; }},
        {"Ctrl+C without a selection", ctrl ('C'), [this] { select ({}); }, false,
         [this] { return window->getCurrentMemory().clipboard.isEmpty(); }},
        {"Ctrl+X cuts", ctrl ('X'),
         [this]
         {
             holdData ({5});
             select ({5});
         },
         true, [this] { return window->getCurrentMemory().clipboard.size() == 1 && flagsOf (5) == SLOT_EMPTY; }},
        {"Ctrl+V pastes the clipboard", ctrl ('V'),
         [this]
         {
             holdData ({5});
             select ({5});
             window->copyOrCut (false);
             select ({9});
         },
         true, [this] { return flagsOf (9) == SLOT_MODIFIED && cellName (9) == cellName (5); }},
        {"Ctrl+V with the clipboard empty", ctrl ('V'), [this] { select ({9}); }, false,
         [this] { return flagsOf (9) == 0; }},
        {"Ctrl+I imports into one slot", ctrl ('I'), [this] { select ({9}); }, true,
         [this] { return !ui.getCalls().empty() && ui.getCalls().back().kind == "open"; }},
        {"Ctrl+I with two selected", ctrl ('I'),
         [this] {
             select ({9, 10});
         },
         false, [this] { return ui.getCalls().empty(); }},
        {"Ctrl+E exports", ctrl ('E'),
         [this]
         {
             slots().setSlotName (40, "Changed", true);
             select ({9});
         },
         true, [this] { return !ui.getCalls().empty() && ui.getCalls().back().text.startsWith ("There are unsaved"); }},
        {"Ctrl+E without a selection", ctrl ('E'), [this] { select ({}); }, false,
         [this] { return ui.getCalls().empty(); }},
        {"Ctrl+S saves", ctrl ('S'), [this] { select ({}); }, true,
         [this] { return !ui.getCalls().empty() && ui.getCalls().back().text == "Nothing to save."; }},
        {"Ctrl+Z reverts the selected slots", ctrl ('Z'),
         [this]
         {
             slots().setSlotName (9, "Changed", true);
             slots().setSlotName (10, "Changed", true);
             select ({9});
         },
         true, [this] { return flagsOf (9) == 0 && flagsOf (10) == SLOT_NAME_CHANGED && ui.getCalls().empty(); }},
        {"Shift+Ctrl+Z asks before reverting every slot", ctrl ('Z', true),
         [this]
         {
             slots().setSlotName (9, "Changed", true);
             select ({});
         },
         true,
         [this]
         {
             return flagsOf (9) == SLOT_NAME_CHANGED && ui.getCalls().size() == 1 &&
                    ui.getCalls()[0].text == "Are you sure you want to undo all unsaved changes?";
         }},
        {"F2 begins the rename", juce::KeyPress (juce::KeyPress::F2Key), [this] { select ({9}); }, true,
         [this] { return grid().getCell (9)->isRenaming(); }},
        {"F2 with two selected", juce::KeyPress (juce::KeyPress::F2Key),
         [this] {
             select ({9, 10});
         },
         false, [this] { return !grid().getCell (9)->isRenaming(); }},
        {"F3 moves the text entry to the search field", juce::KeyPress (juce::KeyPress::F3Key),
         [this] { window->getSearchClearButton()->setVisible (true); }, true,
         [this] { return !window->getSearchClearButton()->isVisible(); }},
        {"Shift+F3 takes it from the search field",
         juce::KeyPress (juce::KeyPress::F3Key, juce::ModifierKeys::shiftModifier, 0),
         [this] { window->getSearchClearButton()->setVisible (true); }, true,
         [this] { return window->getSearchClearButton()->isVisible(); }},
        {"Ctrl+F3 does nothing", juce::KeyPress (juce::KeyPress::F3Key, juce::ModifierKeys::commandModifier, 0),
         [this] { window->getSearchClearButton()->setVisible (true); }, false,
         [this] { return window->getSearchClearButton()->isVisible(); }},
        {"Escape closes the window", juce::KeyPress (juce::KeyPress::escapeKey), [] {}, true,
         [this] { return !window->isVisible(); }},
        {"another key", juce::KeyPress ('q'), [] {}, false, [this] { return window->isVisible(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open();
        c.setUp();
        ui.clear();
        EXPECT_EQ (window->keyPressed (c.key), c.consumed);
        EXPECT_TRUE (c.happened());
        EXPECT_EQ (window->getWorker(), nullptr);
        window.reset();
    }
    EXPECT_EQ (requestCount(), 0u);
}

TEST_F (ManagerKeysAndMenu, TheMenuOffersItsCommandsByTheSelectionOnBothTabs)
{
    struct Case
    {
        const char* what;
        int tab;
        std::function<void()> setUp;
        juce::Array<int> enabled;
    };
    const Case cases[] = {
        {"presets, nothing selected", VekManageDialog::presetsTab, [this] { select ({}); }, {managerSelectAll}},
        {"presets, one",
         VekManageDialog::presetsTab,
         [this] { select ({3}); },
         {managerSelectAll, managerRename, managerClear, managerCopy, managerCut, managerLoad, managerImport,
          managerExport, managerRevertSelected, managerSaveAllBlocks}},
        {"presets, one pasted into",
         VekManageDialog::presetsTab,
         [this]
         {
             slots().copySlotFrom (3, slots().getSlot (4));
             select ({3});
         },
         {managerSelectAll, managerRename, managerClear, managerCopy, managerCut, managerImport, managerExport,
          managerRevertSelected, managerSaveAllBlocks}},
        {"presets, two in a run, the clipboard filled",
         VekManageDialog::presetsTab,
         [this]
         {
             window->getCurrentMemory().clipboard.add (new SlotRecord());
             select ({3, 4});
         },
         {managerSelectAll, managerClear, managerCopy, managerPaste, managerCut, managerExport, managerRevertSelected,
          managerSaveAllBlocks, managerAlphabetize}},
        {"presets, two apart",
         VekManageDialog::presetsTab,
         [this] {
             select ({3, 6});
         },
         {managerSelectAll, managerClear, managerCopy, managerCut, managerExport, managerRevertSelected,
          managerSaveAllBlocks}},
        {"presets, one not queryable",
         VekManageDialog::presetsTab,
         [this]
         {
             window->getCurrentMemory().displayItems[6]->flag = false;
             select ({3, 6});
         },
         {managerSelectAll, managerClear, managerRevertSelected}},
        {"cabinets, one",
         VekManageDialog::cabinetsTab,
         [this] { select ({2}); },
         {managerSelectAll, managerRename, managerClear, managerCopy, managerCut, managerImport, managerExport,
          managerRevertSelected}},
        {"cabinets, one empty",
         VekManageDialog::cabinetsTab,
         [this] { select ({40}); },
         {managerSelectAll, managerCopy, managerCut, managerImport, managerExport, managerRevertSelected}},
        {"cabinets, two in a run, one empty",
         VekManageDialog::cabinetsTab,
         [this] {
             select ({11, 12});
         },
         {managerSelectAll, managerClear, managerCopy, managerCut, managerExport, managerRevertSelected,
          managerAlphabetize}},
        {"cabinets, two apart, both empty",
         VekManageDialog::cabinetsTab,
         [this] {
             select ({40, 50});
         },
         {managerSelectAll, managerCopy, managerCut, managerExport, managerRevertSelected}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (c.tab);
        c.setUp();
        auto expected = c.enabled;
        expected.sort();
        EXPECT_EQ (enabledCommands(), expected);
        window.reset();
    }
}

TEST_F (ManagerKeysAndMenu, TheContextMenuShowsTheTabsRowsWithTheirKeysAndRunsTheChoice)
{
    open();
    select ({3});
    ui.answerMenu (managerClear);
    EXPECT_TRUE (window->showContextMenu());
    EXPECT_EQ (flagsOf (3), (juce::uint32)SLOT_EMPTY);

    juce::StringArray rows;
    for (juce::PopupMenu::MenuItemIterator it (ui.lastMenu); it.next();)
    {
        const auto& item = it.getItem();
        rows.add (item.isSeparator
                      ? juce::String ("-")
                      : item.text + (item.shortcutKeyDescription.isEmpty() ? juce::String()
                                                                           : " [" + item.shortcutKeyDescription + "]"));
    }
    const auto key = [] (int command) { return " [" + ManagerMenuTables::getKeyText (command) + "]"; };
    const juce::StringArray expected{"Cut" + key (managerCut),
                                     "Copy" + key (managerCopy),
                                     "Paste" + key (managerPaste),
                                     "-",
                                     "Clear" + key (managerClear),
                                     "Rename" + key (managerRename),
                                     "Alphabetize selected",
                                     "-",
                                     "Import..." + key (managerImport),
                                     "Export..." + key (managerExport),
                                     "-",
                                     "Load" + key (managerLoad),
                                     "-",
                                     "Save All Blocks to Library",
                                     "-",
                                     "Select All" + key (managerSelectAll),
                                     "-",
                                     "Revert Selected to Saved" + key (managerRevertSelected)};
    EXPECT_EQ (rows, expected);
    EXPECT_EQ (ManagerMenuTables::getKeyText (managerCut),
               juce::KeyPress ('X', juce::ModifierKeys::commandModifier, 0).getTextDescription());
    EXPECT_EQ (ManagerMenuTables::getKeyText (managerRename),
               juce::KeyPress (juce::KeyPress::F2Key).getTextDescription());

    // A refused rename reports no change; dismissing reports none either.
    open (VekManageDialog::cabinetsTab);
    select ({40});
    ui.answerMenu (managerRename);
    EXPECT_FALSE (window->showContextMenu());
    EXPECT_FALSE (window->showContextMenu());
}

TEST_F (ManagerKeysAndMenu, RevertingEverySlotAsksOnlyWhenSomethingChangedAndBringsBackTheDevicesNames)
{
    open (VekManageDialog::cabinetsTab);
    const auto shown = cellName (3);
    const bool italic = grid().getCell (3)->getItem().italic;
    ui.clear();
    EXPECT_TRUE (window->keyPressed (ctrl ('Z', true)));
    EXPECT_TRUE (ui.getCalls().empty());

    select ({3, 4});
    window->clearSelected();
    ASSERT_EQ (cellName (3), "<EMPTY>");
    ui.answerBool (true);
    EXPECT_TRUE (window->keyPressed (ctrl ('Z', true)));
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, "Are you sure you want to undo all unsaved changes?");
    EXPECT_EQ (slots().firstChangedSlot(), -1);
    EXPECT_EQ (cellName (3), shown);
    EXPECT_EQ (cellName (4), cabName (4));
    EXPECT_EQ (grid().getCell (3)->getItem().italic, italic);
    EXPECT_EQ (cellNumberColour (3), normalNumberColour);
    EXPECT_FALSE (grid().getCell (3)->getItem().favorite);
}

TEST_F (ManagerKeysAndMenu, LoadChangesTheDevicesPresetOnlyForAnUnchangedSlot)
{
    open();
    slots().copySlotFrom (7, slots().getSlot (2));
    select ({7});
    window->loadSelected();
    EXPECT_FALSE (manager.getJob (DeviceJob::changePreset).isRunning());
    EXPECT_EQ (requestCount(), 0u);

    select ({6});
    window->loadSelected();
    ASSERT_TRUE (manager.getJob (DeviceJob::changePreset).isRunning());
    bool disabledMeanwhile = false;
    ASSERT_TRUE (waitUntil (
        [&]
        {
            // As the main window's timer does: notifications first, then the jobs.
            while (manager.takePendingNotification())
                manager.sendSynchronousChangeMessage();
            manager.tick (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            disabledMeanwhile = disabledMeanwhile || !window->areControlsEnabled();
            return !manager.getJob (DeviceJob::changePreset).isRunning() && window->areControlsEnabled();
        },
        std::chrono::seconds (30)));
    EXPECT_TRUE (disabledMeanwhile);
    EXPECT_EQ (currentPreset(), 6);
    EXPECT_EQ (grid().getCellIndex (grid().getFirstSelectedCell()), 6);
}
} // namespace
