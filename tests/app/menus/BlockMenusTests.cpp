// The insert-block and block-library menus over a device that offers the blocks a test
// chooses, a library the test fills, and the command information of 2000, 2002 and 1203.

#include "app/commands/CommandTestSupport.h"
#include "app/menus/BlockMenus.h"
#include "app/menus/ZQ3MenuBarModel.h"
#include "data/BlockLibraryManager.h"
#include "support/fakes/MenuLines.h"

using namespace commandtest;

namespace
{
/** A device manager that offers exactly the blocks a test names. */
class OfferingManager final : public StateManager
{
public:
    using StateManager::StateManager;

    // Replaces the earlier offer, as the table is cleared first; an empty list therefore leaves no
    // block on offer. Each id is used directly as an index into the table, so it must lie within
    // its size.
    void offer (std::initializer_list<int> blockIds)
    {
        clearAvailableEffects();
        for (int id : blockIds)
            availableEffects[(size_t)id] = true;
    }
};

// Builds the line expected for an insert item: its text, its id and a mark when it is disabled.
// The id carries the block in the upper bits and command 2000 in the lower 16. Drive 1 with block
// 118 gives 118 * 65536 + 2000 = 7735248.
juce::String insertItem (const juce::String& text, int blockId, bool enabled = true)
{
    return text + "#" + juce::String ((blockId << 16) + 2000) + (enabled ? "" : "(grey)");
}

// The id of the first instance of each kind; further instances follow directly, so Drive 2 is 119.
constexpr int drive1 = 118, reverb1 = 66, amp1 = 58, cab1 = 62;

// Sets up a manager, a command target and a library without a window. The tests change the
// fixture's fields and then build the menus again to see the effect.
class BlockMenusTest : public ::testing::Test
{
protected:
    BlockMenusTest()
    {
        manager.setModelList();
        manager.setModel (21);
        target.setPanels (&panels);
        panels.gridSlot = -1; // the Input cell when selected: "No Effect" stays enabled
        // The menus look their commands up in this manager, and it learns of them only here; a
        // later test uses an empty manager to show the difference.
        commandManager.registerAllCommandsForTarget (&target);
        commandManager.setFirstCommandTarget (&target);
    }

    // The target is destroyed before the command manager, so the manager must forget it first.
    ~BlockMenusTest() override { commandManager.setFirstCommandTarget (nullptr); }

    // Builds the sources from the present fields on every call, so a test can change the library
    // switch or the selected block between two menus. The casts are needed because this method is
    // const while the sources take pointers that are not.
    BlockMenus menus() const
    {
        BlockMenus::Sources s;
        s.deviceManager = const_cast<OfferingManager*> (&manager);
        s.commandManager = const_cast<juce::ApplicationCommandManager*> (&commandManager);
        s.commandTarget = const_cast<TestTarget*> (&target);
        s.blockLibrary = withLibrary ? &library : nullptr;
        s.selectedBlockId = selectedBlock;
        return BlockMenus (s);
    }

    // Hands a new block over to the library and returns the id that the library gave it. The tests
    // need this id, as it forms the upper part of a recall item's id.
    juce::uint16 addToLibrary (const juce::String& name, int effectType, bool factory = false, bool channel = false)
    {
        auto block = std::make_unique<LibraryBlock>();
        block->name = name;
        block->effectType = effectType;
        block->readOnly = factory;
        block->channelOnly = channel;
        return library.addBlock (std::move (block), false, false);
    }

    // The order matters: the manager is built from the link and the configuration, and the target
    // receives the addresses of the manager, the configuration and the command manager.
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    devicetest::FakeManagerLink link;
    OfferingManager manager{link, config};
    juce::ApplicationCommandManager commandManager;
    FakePanels panels;
    TestTarget target{ZQ3CommandTarget::Sources{&manager, &config, nullptr, nullptr, &commandManager}};
    BlockLibraryManager library;
    bool withLibrary = true;
    int selectedBlock = 0;
};
} // namespace

TEST_F (BlockMenusTest, InsertGroupsKindsWithSeveralInstancesAndListsSingleOnesDirectly)
{
    // 30 lies below the insertable ids: never listed.
    manager.offer ({30, amp1, cab1, reverb1, drive1, drive1 + 1, drive1 + 2, drive1 + 3});
    // The preset holds block 119, which is Drive 2, so that one instance is already used up.
    manager.setPresetState (3, false, {drive1 + 1, 0, 0, 0});
    panels.gridSelected = true; // 2000 is enabled with a selected cell

    const auto menu = menus().createInsertBlockMenu();
    // The kinds are listed by name and not by id: Drive, from 118, comes before Reverb with 66.
    EXPECT_EQ (menuLines (*menu),
               (juce::StringArray{"No Effect#1203", "---", insertItem ("Amp", amp1), insertItem ("Cab", cab1), "Drive>",
                                  insertItem ("Reverb", reverb1)}));
    const auto* drive = subMenuNamed (*menu, "Drive");
    ASSERT_NE (drive, nullptr);
    // Drive 2 is in the preset already.
    EXPECT_EQ (menuLines (*drive),
               (juce::StringArray{insertItem ("Drive 1", drive1), insertItem ("Drive 2", drive1 + 1, false),
                                  insertItem ("Drive 3", drive1 + 2), insertItem ("Drive 4", drive1 + 3)}));

    // Nothing offered: "No Effect" only.
    manager.offer ({});
    // The menu is built anew after the change; the separator stays even with no block below it.
    EXPECT_EQ (menuLines (*menus().createInsertBlockMenu()), (juce::StringArray{"No Effect#1203", "---"}));
}

TEST_F (BlockMenusTest, InsertItemsFollowCommand2000AndNoEffectFollows1203)
{
    // Only one Drive is offered here, yet it still gets a submenu: the grouping follows the kind,
    // not the number on offer.
    manager.offer ({reverb1, drive1});

    // No cell selected: 2000 is disabled, 1203 (no block shown) is not.
    panels.gridSelected = false;
    auto menu = menus().createInsertBlockMenu();
    EXPECT_EQ (menuLines (*menu),
               (juce::StringArray{"No Effect#1203", "---", "Drive>", insertItem ("Reverb", reverb1, false)}));
    EXPECT_EQ (menuLines (*subMenuNamed (*menu, "Drive")), (juce::StringArray{insertItem ("Drive 1", drive1, false)}));

    // The Input block shown: 1203 is disabled as well.
    panels.shownBlock = 37;
    menu = menus().createInsertBlockMenu();
    // Only the first line matters, as the insert items were already disabled before.
    EXPECT_EQ (menuLines (*menu)[0], "No Effect#1203(grey)");

    // 2000 not registered: every insert item is off.
    panels.gridSelected = true;
    // This manager knows no commands at all. The "No Effect" item and its separator disappear,
    // while the blocks stay listed but disabled, even with a cell selected.
    juce::ApplicationCommandManager empty;
    BlockMenus::Sources s;
    s.deviceManager = &manager;
    s.commandManager = &empty;
    s.commandTarget = &target;
    menu = BlockMenus (s).createInsertBlockMenu();
    EXPECT_EQ (menuLines (*menu), (juce::StringArray{"Drive>", insertItem ("Reverb", reverb1, false)}));
}

TEST_F (BlockMenusTest, RecallListsTheLibraryByTypeWithTheFreeInstanceRule)
{
    manager.offer ({reverb1, drive1, drive1 + 1});
    manager.setPresetState (3, false, {reverb1, 0, 0, 0}); // the only Reverb is in use
    panels.gridSelected = true;                            // 2002 is enabled with a selected cell

    // The expected menus show how the type numbers are grouped: 12 under Reverb, 25 under Drive
    // and 13 under Delay.
    const auto room = addToLibrary ("Room", 12);
    const auto hall = addToLibrary ("Hall", 12, true);
    // The two Drive names differ in case and in the length of their number, to test the sorting:
    // "Fuzz 9" must come before "fuzz 10", which a plain text comparison would not give.
    const auto fuzz = addToLibrary ("fuzz 10", 25);
    const auto fuzz9 = addToLibrary ("Fuzz 9", 25, false, true);
    const auto tape = addToLibrary ("Tape", 13);
    addToLibrary ("Pedals", 2); // a fixed type: never recalled

    // Uses the same scheme as the insert items, with the library id in the upper bits and command
    // 2002 below. A library id of 1 would give 65536 + 2002 = 67538.
    auto recallItem = [] (const juce::String& text, int id, bool enabled)
    { return text + "#" + juce::String ((id << 16) + 2002) + (enabled ? "" : "(grey)"); };

    auto menu = menus().createLibraryRecallMenu();
    ASSERT_NE (menu, nullptr);
    const auto lines = menuLines (*menu);
    ASSERT_GE (lines.size(), 2);
    // Recall must be the last entry; the other lines are left open except for the refresh command.
    EXPECT_EQ (lines[lines.size() - 1], "Recall>");
    EXPECT_TRUE (lines.contains ("Refresh Library#1705")) << lines.joinIntoString ("|");

    const auto* recall = subMenuNamed (*menu, "Recall");
    ASSERT_NE (recall, nullptr);
    // The submenus are sorted by name, and the block of type 2 adds none of its own.
    EXPECT_EQ (menuLines (*recall), (juce::StringArray{"Delay>", "Drive>", "Reverb>"}));
    // Delay: the device offers none. Drive: a free instance. Reverb: all in use.
    EXPECT_EQ (menuLines (*subMenuNamed (*recall, "Delay")), (juce::StringArray{recallItem ("Tape", tape, false)}));
    EXPECT_EQ (menuLines (*subMenuNamed (*recall, "Drive")),
               (juce::StringArray{recallItem ("Fuzz 9", fuzz9, true), recallItem ("fuzz 10", fuzz, true)}));
    // A factory block has its origin added to its text, while the channel-only flag of "Fuzz 9"
    // above leaves no mark.
    EXPECT_EQ (menuLines (*subMenuNamed (*recall, "Reverb")),
               (juce::StringArray{recallItem ("Hall (Factory)", hall, false), recallItem ("Room", room, false)}));

    // The selected block's own type stays available without a free instance.
    selectedBlock = reverb1;
    // The only Reverb is still in the preset, so these items are enabled solely because the
    // selected block is of their type.
    menu = menus().createLibraryRecallMenu();
    EXPECT_EQ (menuLines (*subMenuNamed (*subMenuNamed (*menu, "Recall"), "Reverb")),
               (juce::StringArray{recallItem ("Hall (Factory)", hall, true), recallItem ("Room", room, true)}));

    // 2002 disabled: every recall item is off.
    panels.gridSelected = false;
    // Drive is checked because a free instance had enabled it before, so the change can come only
    // from the command.
    menu = menus().createLibraryRecallMenu();
    EXPECT_EQ (menuLines (*subMenuNamed (*subMenuNamed (*menu, "Recall"), "Drive")),
               (juce::StringArray{recallItem ("Fuzz 9", fuzz9, false), recallItem ("fuzz 10", fuzz, false)}));
}

TEST_F (BlockMenusTest, AnEmptyLibraryGivesAnEmptyRecallAndNoLibraryNoMenu)
{
    // An empty library still gives the menu with a Recall submenu that has no items; only a
    // missing library gives a null pointer, which callers must expect.
    auto menu = menus().createLibraryRecallMenu();
    ASSERT_NE (menu, nullptr);
    const auto* recall = subMenuNamed (*menu, "Recall");
    ASSERT_NE (recall, nullptr);
    EXPECT_EQ (recall->getNumItems(), 0);

    withLibrary = false;
    EXPECT_EQ (menus().createLibraryRecallMenu(), nullptr);
}

TEST_F (BlockMenusTest, TheBlockMenuShowsInsertAndLibrary)
{
    manager.offer ({reverb1});
    ZQ3MenuBarModel::Sources sources;
    sources.commandManager = &commandManager;
    sources.deviceManager = &manager;
    sources.commandTarget = &target;
    // The menu bar receives functions and not finished menus, so each one is built from the
    // fixture's state at the time of the call.
    sources.createInsertBlockMenu = [this] { return menus().createInsertBlockMenu(); };
    sources.createLibraryRecallMenu = [this] { return menus().createLibraryRecallMenu(); };
    ZQ3MenuBarModel bar (sources);

    const auto block = bar.getMenuForIndex (1, "Block");
    const auto lines = menuLines (block);
    ASSERT_GE (lines.size(), 4);
    // Keeps only the end of the list, from the last separator before Insert onwards. The items
    // before it may vary, but nothing may follow Library.
    EXPECT_EQ (lines.joinIntoString ("|").fromLastOccurrenceOf ("|---|Insert>", true, false),
               "|---|Insert>|---|Library>");
    ASSERT_NE (subMenuNamed (block, "Insert"), nullptr);
    // This test selects no grid cell, so the Reverb item is present but disabled.
    EXPECT_TRUE (menuLines (*subMenuNamed (block, "Insert")).contains (insertItem ("Reverb", reverb1, false)));
    ASSERT_NE (subMenuNamed (block, "Library"), nullptr);
    EXPECT_NE (subMenuNamed (*subMenuNamed (block, "Library"), "Recall"), nullptr);

    // Without a running editor application the context's sources give neither.
    ZQ3MenuBarModel plain (ZQ3MenuBarModel::Sources::fromContext (nullptr));
    const auto plainBlock = plain.getMenuForIndex (1, "Block");
    EXPECT_EQ (subMenuNamed (plainBlock, "Insert"), nullptr);
    EXPECT_EQ (subMenuNamed (plainBlock, "Library"), nullptr);
}
