// The snapshot list and its "Load Snapshot" sub-menu.

#include "model/catalogues/CommandIds.h"
#include "model/state/SnapshotList.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Holds copies of the menu fields, so the checks can run after the iterators are gone.
struct Item
{
    int id;
    juce::String text;
    bool enabled;
};

/** The items of the "Load Snapshot" sub-menu of a parent menu. */
std::vector<Item> loadSnapshotItems (const juce::PopupMenu& parent, bool& found)
{
    std::vector<Item> items;
    // Reported apart from the vector, because a missing sub-menu and an empty one both return no
    // items.
    found = false;
    for (juce::PopupMenu::MenuItemIterator it (parent); it.next();)
    {
        auto& item = it.getItem();
        // A plain item with the same text doesn't count; it must carry a sub-menu.
        if (item.text != "Load Snapshot" || item.subMenu == nullptr)
            continue;

        found = true;
        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
            items.push_back ({sub.getItem().itemID, sub.getItem().text, sub.getItem().isEnabled});
    }
    return items;
}

// Minimal command target that offers the load command alone. Its active flag decides whether the
// command is reported as enabled, and the null next target ends the chain.
class SnapshotTarget : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& c) override { c.add (CommandIds::loadSnapshot); }
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Load Snapshot", {}, "File", 0);
        info.setActive (active);
    }
    bool perform (const InvocationInfo&) override { return true; }
    bool active = true;
};
} // namespace

TEST (SnapshotList, NewestFirstWithBoundsCheckedAccess)
{
    SnapshotList list;
    // Each insertion goes to the front, so after three of them C is at index 0, B at 1 and A at 2.
    list.insertFirst ("A", "/s/A.syx");
    list.insertFirst ("B", "/s/B.syx");
    list.insertFirst ("C", "/s/C.syx");

    juce::String out = "unchanged";
    EXPECT_TRUE (list.getName (0, out));
    EXPECT_EQ (out, "C");
    EXPECT_TRUE (list.getPath (2, out));
    EXPECT_EQ (out, "/s/A.syx");

    // Index 3 is one past the end. A failed lookup returns false and must leave the caller's
    // string as it was.
    out = "unchanged";
    EXPECT_FALSE (list.getPath (3, out));
    EXPECT_FALSE (list.getName (-1, out));
    EXPECT_EQ (out, "unchanged");
    EXPECT_FALSE (list.remove (3));

    // Removing B closes the gap, so A moves from index 2 to 1.
    EXPECT_TRUE (list.remove (1));
    EXPECT_TRUE (list.getName (1, out));
    EXPECT_EQ (out, "A");
}

TEST (SnapshotList, MenuNumbersTheNewestHighestWithIndexInTheUpperBits)
{
    SnapshotList list;
    for (auto* name : {"A", "B", "C"})
        list.insertFirst (name, juce::String ("/s/") + name);

    juce::ApplicationCommandManager commands;
    SnapshotTarget target;
    commands.registerAllCommandsForTarget (&target);

    juce::PopupMenu menu;
    list.addLoadSnapshotMenu (&menu, &commands);
    bool found = false;
    const auto items = loadSnapshotItems (menu, found);
    ASSERT_TRUE (found);
    ASSERT_EQ (items.size(), 3u);
    // The number shown is the list size minus the index: C at index 0 gives 3 - 0 = 3, A at index
    // 2 gives 3 - 2 = 1.
    EXPECT_EQ (items[0].text, "3: C");
    EXPECT_EQ (items[1].text, "2: B");
    EXPECT_EQ (items[2].text, "1: A");
    // An id is 2003 plus the index times 65536, which keeps 2003 in the low 16 bits. Index 2 gives
    // 133075, and shifting that right by 16 gives 2 again.
    EXPECT_EQ (items[0].id, 2003);
    EXPECT_EQ (items[1].id, 2003 + 65536);
    EXPECT_EQ (items[2].id, 2003 + 2 * 65536);
    for (const auto& item : items)
        EXPECT_TRUE (item.enabled);

    EXPECT_EQ (SnapshotList::entryIndexForCommand (items[2].id), 2);
    // The low bits don't match 2003, so the answer is -1; index 0 would be mistaken for the newest
    // entry.
    EXPECT_EQ (SnapshotList::entryIndexForCommand (2004), -1);
}

TEST (SnapshotList, ItemsAreDisabledWithoutAnEnabledCommand)
{
    SnapshotList list;
    list.insertFirst ("A", "/s/A");

    juce::ApplicationCommandManager commands;
    SnapshotTarget target;
    // Set before registration, which queries the command info.
    target.active = false;
    commands.registerAllCommandsForTarget (&target);

    // Covers both no manager at all and a manager whose command is inactive. Either way the entry
    // is still listed, but disabled.
    for (auto* manager : {static_cast<juce::ApplicationCommandManager*> (nullptr), &commands})
    {
        juce::PopupMenu menu;
        list.addLoadSnapshotMenu (&menu, manager);
        bool found = false;
        const auto items = loadSnapshotItems (menu, found);
        ASSERT_EQ (items.size(), 1u);
        EXPECT_FALSE (items[0].enabled);
    }

    list.addLoadSnapshotMenu (nullptr, &commands); // nothing to add to
}

TEST (SnapshotList, EmptyListStillGivesTheSubMenu)
{
    SnapshotList list;
    // Adding and removing an entry reaches the empty state through remove(), not just through a
    // fresh list.
    list.insertFirst ("only", "/s/only");
    EXPECT_TRUE (list.remove (0));
    EXPECT_FALSE (list.hasEntries());

    juce::PopupMenu menu;
    list.addLoadSnapshotMenu (&menu, nullptr);
    bool found = false;
    EXPECT_TRUE (loadSnapshotItems (menu, found).empty());
    EXPECT_TRUE (found);
}
