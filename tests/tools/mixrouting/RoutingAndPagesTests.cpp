// The Routing page follows PATCH_4CM; the pages, their stepping and the block the commands
// act on; the channel menu with its command items and the clipboard line.

#include "MixRoutingTestSupport.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "device/manager/DeviceManagerOperationTestSupport.h"
#include "model/catalogues/BlockCatalogue.h"
#include "support/fakes/MenuLines.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"

namespace
{
using namespace mixtest;

// The tests use this one id both to store the 4CM value and to check what the drop-downs are bound
// to, so the two sides cannot name different blocks.
constexpr int patchControl = ID_PATCHCTRL;

// The panel is made with null for both arguments of makePanel, so these tests run without a device
// manager. State reaches the panel in two ways: values stored in parts.effects, and the slot ids
// handed over by setPresetState.
class RoutingPage : public ::testing::Test
{
protected:
    // Deletes the panel while parts still exists. The declaration order below would do the same,
    // and the explicit reset keeps it true if members are reordered.
    ~RoutingPage() override { panel.reset(); }

    /** PATCH_4CM as the owner's value requests stored it, then an update with the slots. */
    void show (int fourCableMode, std::array<int, 4> ids)
    {
        ParameterValueInfo info;
        info.effectId = patchControl;
        info.parameterId = MixRoutingPanel::patch4cmParameterId;
        info.intValue = fourCableMode;
        info.floatValue = static_cast<float> (fourCableMode);
        // A failed ASSERT leaves only this helper, not the test that called it, so the calling
        // test would go on with a panel that was not updated.
        ASSERT_TRUE (parts.effects.setParameterValue (0, info));
        // The mode has to be stored before this call, because this update is what makes the page
        // show it.
        panel->setPresetState (true, stateWithSlots (ids));
    }

    // Slots count from 1 here: slot 3 is parameter 21 and shows the block at ids[2]. The result is
    // null when the panel has no control for that parameter or the control is of another class, so
    // a test that has not checked for null relies on the binding test below.
    ZQ3DropDownCtrl* routingDropDown (int slot)
    {
        return dynamic_cast<ZQ3DropDownCtrl*> (panel->findRoutingControl (18 + slot));
    }

    PanelParts parts;
    // The initialiser calls into parts, so parts must stay declared before the panel.
    std::unique_ptr<MixRoutingPanel> panel = parts.makePanel (nullptr, nullptr);
};

TEST_F (RoutingPage, TheRoutingDropDownsAreBoundToPatchControlParameters20To22)
{
    for (int slot = 2; slot <= 4; ++slot)
    {
        auto* dropDown = routingDropDown (slot);
        ASSERT_NE (dropDown, nullptr) << slot;
        EXPECT_EQ (dropDown->getBlockId(), patchControl);
        EXPECT_EQ (dropDown->getParameterId(), 18 + slot);
        EXPECT_EQ (dropDown->getParentComponent(), panel->getRoutingPage());
    }
    // The bindings end at 22, so the next parameter must give null rather than some other control.
    EXPECT_EQ (panel->findRoutingControl (23), nullptr);
    EXPECT_EQ (panel->findRoutingControl (1), nullptr) << "a mix widget is not a routing control";
}

TEST_F (RoutingPage, TheSlotHoldingTheFirstPostEffectShowsItsNoteInsteadOfItsDropDown)
{
    ASSERT_TRUE (panel->showPage (1));
    // With mode 3 the note takes the place of the drop-down of slot 3 (parameter 21, block 70).
    // Slots 2 and 4 keep theirs.
    show (3, {58, 66, 70, 78});
    EXPECT_FALSE (routingDropDown (3)->isVisible());
    EXPECT_TRUE (panel->getPostNote (3)->isVisible());
    EXPECT_TRUE (panel->getPostNote (3)->isEnabled());
    for (int slot : {2, 4})
    {
        EXPECT_TRUE (routingDropDown (slot)->isVisible()) << slot;
        EXPECT_TRUE (routingDropDown (slot)->isEnabled()) << slot;
        EXPECT_FALSE (panel->getPostNote (slot)->isVisible()) << slot;
    }
    EXPECT_EQ (panel->getPostNote (3)->getText(), "The first POST effect is always SERIES");
    EXPECT_TRUE (panel->getFx1Note()->isVisible());

    // 0: no slot holds it; every drop-down shows, an empty slot's disabled.
    show (0, {58, 66, 0, 78});
    for (int slot = 2; slot <= 4; ++slot)
    {
        EXPECT_TRUE (routingDropDown (slot)->isVisible()) << slot;
        // Slot 3 is the one whose id is 0 (ids[2]). Being empty disables its drop-down but does
        // not hide it, and no note replaces it.
        EXPECT_EQ (routingDropDown (slot)->isEnabled(), slot != 3) << slot;
        EXPECT_FALSE (panel->getPostNote (slot)->isVisible()) << slot;
    }
}

//==============================================================================
class Pages : public RoutingPage
{
};

TEST_F (Pages, ShowPageSelectsByNumberAndIsRefusedWhileAModalPanelShows)
{
    // Numbers outside 0 and 1 are not reduced by modulo: one past the end lands on the first page
    // and a negative one on the last. So 7 gives page 0, although 7 % 2 is 1, and -5 gives page 1.
    const struct
    {
        int asked, shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {7, 0}, {-1, 1}, {-5, 1}};
    for (const auto& c : cases)
    {
        // The result says whether the change was allowed, not whether the number was in range: 7
        // and -5 return true as well.
        ASSERT_TRUE (panel->showPage (c.asked));
        EXPECT_EQ (panel->getCurrentPage(), c.shown) << c.asked;
        EXPECT_EQ (panel->getMixPage()->isVisible(), c.shown == 0) << c.asked;
        EXPECT_EQ (panel->getRoutingPage()->isVisible(), c.shown == 1) << c.asked;
        EXPECT_EQ (panel->getPageButton (0)->getToggleState(), c.shown == 0) << c.asked;
        EXPECT_EQ (panel->getPageButton (1)->getToggleState(), c.shown == 1) << c.asked;
    }

    // The last case left page 1 showing. Going back to 0 first makes the refused change to page 1
    // detectable.
    ASSERT_TRUE (panel->showPage (0));
    parts.modalPanelShowing = true; // the tuner or the picker
    EXPECT_FALSE (panel->showPage (1));
    EXPECT_EQ (panel->getCurrentPage(), 0);
    EXPECT_TRUE (panel->getMixPage()->isVisible());
}

TEST_F (Pages, SteppingWrapsBothWaysAndAHiddenPanelHasNoPage)
{
    // Three steps cover the wrap forward from the last page (1 to 0), the wrap back from the first
    // (0 to 1) and a plain step back (1 to 0).
    ASSERT_TRUE (panel->showPage (1));
    panel->stepPage (true);
    EXPECT_EQ (panel->getCurrentPage(), 0);
    panel->stepPage (false);
    EXPECT_EQ (panel->getCurrentPage(), 1);
    panel->stepPage (false);
    EXPECT_EQ (panel->getCurrentPage(), 0);

    panel->setVisible (false);
    // -1 stands for no page, so a caller must check for it before using the result as a page
    // number.
    EXPECT_EQ (panel->getCurrentPage(), -1);
}

TEST_F (Pages, ThePageButtonsShowTheirPages)
{
    EXPECT_EQ (panel->getPageButton (0)->getText(), "Mix Overview");
    EXPECT_EQ (panel->getPageButton (1)->getText(), "Routing");
    // The buttons are stacked without a gap: the second starts where the first ends.
    EXPECT_EQ (panel->getPageButton (1)->getY(), panel->getPageButton (0)->getBottom());
    // Calling buttonClicked directly runs the handler at once, so the page can be checked without
    // running the message loop, which triggerClick would need.
    panel->buttonClicked (panel->getPageButton (1));
    EXPECT_EQ (panel->getCurrentPage(), 1);
    panel->buttonClicked (panel->getPageButton (0));
    EXPECT_EQ (panel->getCurrentPage(), 0);
}

//==============================================================================
/** Registers every command of a menu table, named as the command information names them. */
class ChannelCommands final : public juce::ApplicationCommandTarget
{
public:
    // Only the pointer is kept, so the table must outlive this target.
    explicit ChannelCommands (const MenuItemDefinition* tableToUse)
        : table (tableToUse)
    {
    }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    // registerAllCommandsForTarget calls this first and then asks getCommandInfo about each id, so
    // an id left out here would have no registered command.
    void getAllCommands (juce::Array<juce::CommandID>& ids) override
    {
        juce::Array<int> all;
        collectMenuCommandIds (table, all);
        for (auto id : all)
            ids.add (id);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        juce::String name, description, category;
        getMenuItemTexts (table, id, name, description, category);
        // The four channel ids get their letter by offset, replacing the name from the table: 2410
        // gives 'A' + 2, hence "Channel C".
        if (id >= 2408 && id <= 2411)
            name = "Channel " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + id - 2408));
        // Flags of 0 mean neither disabled nor ticked, so the commands appear as ordinary rows.
        info.setInfo (name, description, category, 0);
    }
    // Reports a command as handled without doing anything, so choosing a row changes neither the
    // device nor the panel.
    bool perform (const InvocationInfo&) override { return true; }

private:
    const MenuItemDefinition* table;
};

class ChannelMenu : public ::testing::Test
{
protected:
    // Order matters: JUCE adds a command item to a menu only if its id is already registered, and
    // the command manager must be in parts before the panel is made from them.
    ChannelMenu()
    {
        commands.registerAllCommandsForTarget (&target);
        commands.setFirstCommandTarget (&target);
        parts.commandManager = &commands;
        device.setModelList();
        panel = parts.makePanel (&device, nullptr);
        // Slots count from 0 in the menu tests: column 1 holds block 66 and column 2 is empty.
        panel->setPresetState (true, stateWithSlots ({58, 66, 0, 70}));
    }

    // The panel goes first, while the device, parts and command manager it was given still exist.
    // The target is then unhooked because it is destroyed before commands, which would otherwise
    // keep a dangling pointer to it.
    ~ChannelMenu() override
    {
        panel.reset();
        commands.setFirstCommandTarget (nullptr);
    }

    ScriptedUiServices ui;
    juce::ApplicationCommandManager commands;
    ChannelCommands target{CommandTables::get (CommandTables::Table::blockChannelPopup)};
    ZQ3GlobalConfiguration deviceSettings{"in", "out", "colours.dat"};
    devicetest::FakeManagerLink deviceLink;
    devicetest::OperationsManager device{deviceLink, deviceSettings};
    PanelParts parts;
    std::unique_ptr<MixRoutingPanel> panel;
};

TEST_F (ChannelMenu, TheArrowOpensTheChannelMenuOfItsSlotWithTheClipboardLineLast)
{
    auto* arrow = panel->getColumn (1).arrowButton.get();
    panel->buttonClicked (arrow);
    EXPECT_EQ (panel->getMenuSlot(), 1);
    EXPECT_EQ (ui.lastMenuTarget, arrow);

    const auto lines = menuLines (ui.lastMenu);
    // Guards the fixed indexes and the size() - 2 below. In these lines "#" precedes the item id,
    // "---" is a separator and a trailing ">" marks a submenu.
    ASSERT_GE (lines.size(), 12);
    EXPECT_EQ (lines[0], "Channel A#2408");
    EXPECT_EQ (lines[3], "Channel D#2411");
    EXPECT_EQ (lines[4], "---");
    EXPECT_EQ (lines[5], "All Scenes>");
    EXPECT_TRUE (lines.contains ("Copy Current Channel to Clipboard#2509"));
    EXPECT_TRUE (lines.contains ("Paste Clipboard to Current Channel#2510"));
    EXPECT_EQ (lines[lines.size() - 2], "---");
    EXPECT_EQ (lines[lines.size() - 1], "[Clipboard empty]#0") << lines.joinIntoString ("|");

    // The rows are command items: a choice reaches the command target.
    for (juce::PopupMenu::MenuItemIterator it (ui.lastMenu); it.next();)
    {
        if (it.getItem().itemID == 2408)
        {
            // JUCE sends a chosen item to the command manager it carries. The loop cannot pass for
            // want of a 2408 row, since lines[0] was checked above.
            EXPECT_EQ (it.getItem().commandManager, &commands);
        }
    }
    const auto* copy = subMenuNamed (ui.lastMenu, "Copy Channel to Channel");
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (subMenuNamed (*copy, "D to"), nullptr);

    // With a channel on the clipboard the line names it.
    device.channelClipboard.effectType = 12;
    device.channelClipboard.sourceEffectId = 66;
    device.channelClipboard.channel = 2;
    juce::String described;
    // The expected text comes from the device manager itself, so the check covers how the menu
    // frames it, not its wording.
    device.describeChannelClipboard (described);
    panel->showChannelMenu (3, panel->getColumn (3).arrowButton.get());
    const auto withClipboard = menuLines (ui.lastMenu);
    EXPECT_EQ (withClipboard[withClipboard.size() - 1], "[Clipboard: " + described + "]#0");
    EXPECT_EQ (panel->getMenuSlot(), 3);
}

TEST_F (ChannelMenu, TheContextBlockIsNoneHiddenThe4cmBlockOnRoutingAndTheMenuSlotsBlockOnMix)
{
    EXPECT_EQ (panel->getContextBlockId(), 0) << "no menu opened yet";
    panel->showChannelMenu (1, nullptr);
    // A menu opened without an anchor component still sets the slot: index 1 gives block 66.
    EXPECT_EQ (panel->getContextBlockId(), 66);
    panel->showChannelMenu (2, nullptr);
    EXPECT_EQ (panel->getContextBlockId(), 0) << "an empty slot";

    ASSERT_TRUE (panel->showPage (1));
    // On the Routing page the menu slot plays no part. It is still 2, an empty slot, yet a block
    // is named.
    EXPECT_EQ (panel->getContextBlockId(), 208);

    ASSERT_TRUE (panel->showPage (0));
    panel->showChannelMenu (0, nullptr);
    EXPECT_EQ (panel->getContextBlockId(), 58);
    // The ids are the same as before; only the valid flag changes, and that alone takes the block
    // away.
    panel->setPresetState (false, stateWithSlots ({58, 66, 0, 70}));
    EXPECT_EQ (panel->getContextBlockId(), 0) << "an invalid state names no block";

    panel->setVisible (false);
    EXPECT_EQ (panel->getContextBlockId(), 0);
}
} // namespace

// The main window's tick goes on inside the menu's modal loop and may rebuild the panel (its
// arrow buttons with it) or delete it. A command chosen from a menu opened on a column that
// has since been rebuilt finds no block; a deleted panel is not touched after the menu.
TEST_F (ChannelMenu, ARebuildWhileTheMenuIsOpenLeavesTheMenuNoBlockToActOn)
{
    auto* arrow = panel->getColumn (1).arrowButton.get();
    ASSERT_NE (arrow, nullptr);
    bool rebuilt = false;
    // Runs while the menu counts as open, which is where the real modal loop would let the rebuild
    // happen.
    ui.whileMenuShows = [&]
    {
        EXPECT_EQ (panel->getContextBlockId(), 66) << "the slot's block while the menu is open";
        panel->layoutFromSkin();
        // The old pointer is only compared here. After layoutFromSkin it may point to a deleted
        // button and must not be dereferenced.
        rebuilt = panel->getColumn (1).arrowButton.get() != arrow;
    };
    // The answer is scripted before the click, since the menu is answered within the same call
    // that opens it.
    ui.answerMenu (2509);

    // triggerClick only posts a message, so the loop has to run until the menu has been recorded.
    arrow->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !ui.getCalls().empty(); }));
    ASSERT_TRUE (rebuilt) << "the anchor was replaced under the open menu";
    // The rebuild clears the slot, so the chosen command finds block 0 instead of acting on 66.
    EXPECT_EQ (panel->getMenuSlot(), -1);
    EXPECT_EQ (panel->getContextBlockId(), 0);

    // Without a rebuild the menu keeps its slot.
    ui.whileMenuShows = nullptr;
    // The arrow is fetched again because the rebuild replaced it. The wait below counts 2 because
    // the recorded calls add up over the test.
    panel->getColumn (1).arrowButton->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ui.getCalls().size() == 2; }));
    EXPECT_EQ (panel->getContextBlockId(), 66);
}

TEST_F (ChannelMenu, APanelDeletedWhileTheMenuIsOpenIsNotTouchedAfterIt)
{
    // Deletes the panel, and with it the arrow that was clicked, inside the panel's own menu call.
    // The code after the menu must notice this before it uses a member.
    ui.whileMenuShows = [&] { panel.reset(); };
    ui.answerMenu (2509);

    panel->getColumn (3).arrowButton->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !ui.getCalls().empty(); }));
    EXPECT_EQ (panel, nullptr);
    // One recorded call means that nothing more was asked of the user interface after the menu
    // closed.
    EXPECT_EQ (ui.getCalls().size(), 1u);
}
