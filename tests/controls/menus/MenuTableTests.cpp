/*
 * Checks how flat tables of menu rows become nested popup menus, and how the same rows and the
 * default key rows are searched by command id. A table is read in order up to its end row, with
 * special ids marking separators and the start and end of submenus. The menu tests build a real
 * menu and flatten it to one string, so a single comparison covers order, nesting, names, ids and
 * state. The lookup tests share one table and also check what a failed search leaves behind.
 */
#include "controls/menus/MenuItemDefinition.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::int32 sep = menuSeparatorId;
constexpr juce::int32 sub = menuSubmenuStartId;
constexpr juce::int32 endSub = menuSubmenuEndId;
constexpr juce::int32 end = menuTableEndId;

// One line per item: "text#id", "text#id(grey)", "text#id(tick)", "---", "text>[...]".
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        // Separators and submenus are tested first because they print no id or state. A submenu's
        // own greyed or ticked state is therefore invisible in the string, and an empty submenu
        // shows as "text>[]".
        const auto& item = it.getItem();
        if (item.isSeparator)
            parts.add ("---");
        else if (item.subMenu != nullptr)
            parts.add (item.text + ">[" + describe (*item.subMenu) + "]");
        else
            parts.add (item.text + "#" + juce::String (item.itemID) + (item.isEnabled ? "" : "(grey)") +
                       (item.isTicked ? "(tick)" : ""));
    }
    return parts.joinIntoString (", ");
}

// Without a manager the rows' own flags decide whether an item is greyed or ticked.
juce::String build (const MenuItemDefinition* table, juce::ApplicationCommandManager* manager = nullptr)
{
    juce::PopupMenu menu;
    buildPopupMenu (menu, table, manager);
    return describe (menu);
}

TEST (MenuBuilder, OnlyAnEndRowGivesAnEmptyMenu)
{
    const MenuItemDefinition table[] = {{end, "", "", "", 0, 0}};
    EXPECT_EQ (build (table), "");
    // A null table gives no menu at all, while a table with just an end row gives a menu without
    // items.
    EXPECT_EQ (createPopupMenuFromTable (nullptr, nullptr), nullptr);
    ASSERT_NE (createPopupMenuFromTable (table, nullptr), nullptr);
    EXPECT_EQ (describe (*createPopupMenuFromTable (table, nullptr)), "");
}

TEST (MenuBuilder, SeparatorsNeverLeadOrDouble)
{
    // A separator survives only behind an item that is not one: the first row has nothing before
    // it, and the fourth directly follows another separator, so one of three remains.
    const MenuItemDefinition table[] = {
        {sep, "", "", "", 0, 0}, {1900, "Show Folder", "", "Snapshots", 1, 0},         {sep, "", "", "", 0, 0},
        {sep, "", "", "", 0, 0}, {1901, "Clear Snapshot List", "", "Snapshots", 1, 0}, {end, "", "", "", 0, 0}};
    EXPECT_EQ (build (table), "Show Folder#1900, ---, Clear Snapshot List#1901");
}

TEST (MenuBuilder, ItemsAlreadyInTheMenuStayInFront)
{
    const MenuItemDefinition table[] = {{1000, "Next", "", "", 1, 0}, {end, "", "", "", 0, 0}};
    juce::PopupMenu menu;
    menu.addItem (7, "First");
    buildPopupMenu (menu, table, nullptr);
    // A null table leaves the menu as it is, so both earlier items must still be there.
    buildPopupMenu (menu, nullptr, nullptr);
    EXPECT_EQ (describe (menu), "First#7, Next#1000");
}

TEST (MenuBuilder, SubmenusKeepTheirPlaceAndNesting)
{
    // "Empty" is closed at once and still appears. Then three submenus open inside each other; the
    // first end row closes "A to", so 2010 lands beside it in "Copy Channel to Channel". Two more
    // end rows lead back to the root before 1001.
    const MenuItemDefinition table[] = {{1000, "Before", "", "", 1, 0},
                                        {sub, "Empty", "", "", 0, 0},
                                        {endSub, "", "", "", 0, 0},
                                        {sub, "Amp and Cab", "", "", 0, 0},
                                        {sub, "Copy Channel to Channel", "", "", 0, 0},
                                        {sub, "A to", "", "", 0, 0},
                                        {2001, "B", "", "Channel", 1, 0},
                                        {2002, "C", "", "Channel", 1, 0},
                                        {endSub, "", "", "", 0, 0},
                                        {2010, "Reset", "", "Channel", 1, 0},
                                        {endSub, "", "", "", 0, 0},
                                        {endSub, "", "", "", 0, 0},
                                        {1001, "After", "", "", 1, 0},
                                        {end, "", "", "", 0, 0}};
    EXPECT_EQ (build (table), "Before#1000, Empty>[], Amp and Cab>[Copy Channel to Channel>[A to>[B#2001, C#2002], "
                              "Reset#2010]], After#1001");
}

// Fault tolerance: the walk stops at the end row even with submenus open, and attaches
// them where they began; a submenu end at the root level ends the build.
TEST (MenuBuilder, NeverReadsPastTheEndRow)
{
    // Two submenus are still open at the end row. If the walk went on looking for their end rows,
    // "Never" would show up inside "Inner".
    const MenuItemDefinition open[] = {{1000, "Top", "", "", 1, 0}, {sub, "Outer", "", "", 0, 0},
                                       {2000, "In", "", "", 1, 0},  {sub, "Inner", "", "", 0, 0},
                                       {end, "", "", "", 0, 0},     {3000, "Never", "", "", 1, 0}};
    EXPECT_EQ (build (open), "Top#1000, Outer>[In#2000, Inner>[]]");

    const MenuItemDefinition strayEnd[] = {{1000, "Kept", "", "", 1, 0},
                                           {endSub, "", "", "", 0, 0},
                                           {1001, "Dropped", "", "", 1, 0},
                                           {end, "", "", "", 0, 0}};
    EXPECT_EQ (build (strayEnd), "Kept#1000");
}

TEST (MenuBuilder, RowFlagsWithoutACommandManager)
{
    // The last two numbers of a row are its enabled and ticked flags: 0, 0 greys the item, 1, 1
    // ticks it and 1, 0 leaves it plain.
    const MenuItemDefinition table[] = {{1000, "Greyed", "", "", 0, 0},
                                        {1001, "Ticked", "", "", 1, 1},
                                        {1002, "Plain", "", "", 1, 0},
                                        {end, "", "", "", 0, 0}};
    EXPECT_EQ (build (table), "Greyed#1000(grey), Ticked#1001(tick), Plain#1002");
}

// A command target whose commands say themselves whether they are enabled and ticked.
class Commands : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    // Registration asks for this list, so 4242 in the test below stays unknown to the manager.
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.addArray ({1000, 1001, 1002}); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        // setInfo overwrites the flags with 0, so the active and ticked states must be set after
        // it. The result is 1000 enabled and ticked, 1001 greyed and unticked, 1002 enabled and
        // unticked.
        info.setInfo ("Command " + juce::String (id), "", "Test", 0);
        info.setActive (id != 1001);
        info.setTicked (id == 1000);
    }
    bool perform (const InvocationInfo&) override { return true; }
};

TEST (MenuBuilder, WithACommandManagerTheCommandsOwnStateRules)
{
    // Declared before the manager so that the target outlives the manager that refers to it.
    Commands commands;
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&commands);
    manager.setFirstCommandTarget (&commands);

    // Row 1000 says greyed and unticked, row 1001 enabled and ticked: the commands say otherwise.
    // An empty short name takes the command's own; an unknown command adds nothing.
    const MenuItemDefinition table[] = {{1000, "Greyed", "", "", 0, 0},
                                        {1001, "Ticked", "", "", 1, 1},
                                        {1002, "", "", "", 1, 0},
                                        {4242, "Unknown", "", "", 1, 0},
                                        {end, "", "", "", 0, 0}};
    EXPECT_EQ (build (table, &manager), "Greyed#1000(tick), Ticked#1001(grey), Command 1002#1002");
}

// Id 1900 occurs twice with different texts, the second time inside a submenu, and 1950 stands
// behind the end row. The lookups must take the first match, look into submenus and stop at the
// end.
const MenuItemDefinition lookupTable[] = {{1900, "Show Folder", "Opens the folder", "Snapshots", 1, 0},
                                          {sep, "", "", "", 0, 0},
                                          {sub, "More", "", "", 0, 0},
                                          {1901, "Clear", "", "Snapshots", 1, 0},
                                          {1900, "Show Folder Again", "", "Other", 1, 0},
                                          {endSub, "", "", "", 0, 0},
                                          {end, "", "", "", 0, 0},
                                          {1950, "After End", "", "", 1, 0}};

TEST (MenuLookups, TextsOfTheFirstRowBeforeTheEnd)
{
    juce::String name = "untouched", description = "untouched", category = "untouched";
    ASSERT_TRUE (getMenuItemTexts (lookupTable, 1900, name, description, category));
    EXPECT_EQ (name, "Show Folder");
    EXPECT_EQ (description, "Opens the folder");
    EXPECT_EQ (category, "Snapshots");

    // The marker text shows that a failed lookup leaves all three outputs alone.
    name = description = category = "untouched";
    EXPECT_FALSE (getMenuItemTexts (lookupTable, 1950, name, description, category));
    EXPECT_FALSE (getMenuItemTexts (nullptr, 1900, name, description, category));
    EXPECT_EQ (name + description + category, "untoucheduntoucheduntouched");
}

TEST (MenuLookups, CommandIdsOnceInTableOrderWithoutSentinels)
{
    // The 5 already in the array must stay in front, since ids are appended. The repeated 1900 is
    // added once, and 1901 is found although it sits in a submenu.
    juce::Array<int> ids{5};
    ASSERT_TRUE (collectMenuCommandIds (lookupTable, ids));
    EXPECT_EQ (ids, (juce::Array<int>{5, 1900, 1901}));

    EXPECT_FALSE (collectMenuCommandIds (nullptr, ids));
    EXPECT_FALSE (collectMenuCommandIds (lookupTable, nullptr));
    EXPECT_EQ (ids.size(), 3);
}

// A text field that fills its whole size without a terminating NUL is read up to its size.
TEST (MenuLookups, FullTextFieldsAreReadOnlyToTheirSize)
{
    // Zeroed rows have both flags at 0, which is why the built item ends up greyed. Filling each
    // field to its full size leaves no terminator, so an unbounded read of the short name would
    // run on into the description.
    MenuItemDefinition table[2]{};
    table[0].commandId = 1000;
    std::memset (table[0].shortName, 'A', sizeof (table[0].shortName));
    std::memset (table[0].description, 'B', sizeof (table[0].description));
    std::memset (table[0].category, 'C', sizeof (table[0].category));
    table[1].commandId = end;

    juce::String name, description, category;
    ASSERT_TRUE (getMenuItemTexts (table, 1000, name, description, category));
    EXPECT_EQ (name, juce::String::repeatedString ("A", 64));
    EXPECT_EQ (description, juce::String::repeatedString ("B", 256));
    EXPECT_EQ (category, juce::String::repeatedString ("C", 64));
    EXPECT_EQ (build (table), juce::String::repeatedString ("A", 64) + "#1000(grey)");
}

TEST (MenuLookups, DefaultKeyPresses)
{
    // Rows hold command, key and modifiers, and the all-zero row ends the table. Command 1000
    // appears twice; the first row wins, giving X with ctrl and not Y.
    const DefaultKeyDefinition keys[] = {{1000, 'X', 2}, {1001, juce::KeyPress::F5Key, 0}, {1000, 'Y', 0}, {0, 0, 0}};

    juce::KeyPress press;
    ASSERT_TRUE (findDefaultKeyPress (keys, 1000, press));
    EXPECT_EQ (press, juce::KeyPress ('X', juce::ModifierKeys::ctrlModifier, 0));
    // Needs its own check, because KeyPress comparison accepts differing text characters when
    // either one is 0.
    EXPECT_EQ (press.getTextCharacter(), 0);
    ASSERT_TRUE (findDefaultKeyPress (keys, 1001, press));
    EXPECT_EQ (press, juce::KeyPress (juce::KeyPress::F5Key));

    EXPECT_FALSE (findDefaultKeyPress (keys, 1002, press));
    EXPECT_FALSE (findDefaultKeyPress (nullptr, 1000, press));
    const DefaultKeyDefinition empty[] = {{0, 0, 0}};
    EXPECT_FALSE (findDefaultKeyPress (empty, 1000, press));
}

TEST (MenuCommandIds, MakeAndSplit)
{
    // The index goes in the upper 16 bits and the command in the lower: 3 * 65536 + 2545 = 199153.
    const int id = makeMenuCommandId (2545, 3);
    EXPECT_EQ (id & 0xFFFF, 2545);
    EXPECT_EQ ((id >> 16) & 0xFFFF, 3);

    juce::uint16 command = 0, index = 0;
    splitMenuCommandId (id, command, index);
    EXPECT_EQ (command, 2545);
    EXPECT_EQ (index, 3);

    // The upper bits of an index above 65535 are lost, and the top half splits logically.
    splitMenuCommandId (makeMenuCommandId (2003, 65536 + 7), command, index);
    EXPECT_EQ (command, 2003);
    EXPECT_EQ (index, 7);
    // Index 0xFFFF sets the sign bit, so the packed int is negative, yet the index must come back
    // as 65535.
    splitMenuCommandId (makeMenuCommandId (2003, 0xFFFF), command, index);
    EXPECT_EQ (index, 0xFFFF);
}
} // namespace
