/*
 * Keeps snapshot names and paths newest first and builds a menu whose item ids carry the list
 * position. entryIndexForCommand recovers that position from a chosen id, and getPath turns it
 * into a path. An insertion at the front or a removal shifts positions, so an id matches its entry
 * only while the list is unchanged.
 */
#include "SnapshotList.h"

#include "model/catalogues/CommandIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

void SnapshotList::insertFirst (const juce::String& name, const juce::String& path)
{
    entries.insert (entries.begin(), Entry{name, path});
}

bool SnapshotList::getName (int index, juce::String& out) const
{
    if (!juce::isPositiveAndBelow (index, size()))
        return false;

    out = entries[static_cast<size_t> (index)].name;
    return true;
}

bool SnapshotList::getPath (int index, juce::String& out) const
{
    if (!juce::isPositiveAndBelow (index, size()))
        return false;

    out = entries[static_cast<size_t> (index)].path;
    return true;
}

bool SnapshotList::remove (int index)
{
    if (!juce::isPositiveAndBelow (index, size()))
        return false;

    entries.erase (entries.begin() + index);

    // Give back room once less than half of it is used, keeping at least four places.
    if (entries.size() * 2 < entries.capacity() && entries.capacity() > 4)
    {
        // With capacity 16 and 7 entries left, 14 is below 16, so the entries move to a vector
        // with room reserved for 7; with 2 left, 4 places are reserved.
        std::vector<Entry> smaller;
        smaller.reserve (std::max<size_t> (4, entries.size()));
        smaller.insert (smaller.end(), entries.begin(), entries.end());
        entries.swap (smaller);
    }

    return true;
}

void SnapshotList::addLoadSnapshotMenu (juce::PopupMenu* parent, juce::ApplicationCommandManager* commands) const
{
    if (parent == nullptr)
        return;

    // Stays false without a command manager or when it does not know the command, so the items
    // appear greyed out.
    bool enabled = false;

    if (commands != nullptr)
        if (const auto* info = commands->getCommandForID (CommandIds::loadSnapshot))
            enabled = (info->flags & juce::ApplicationCommandInfo::isDisabled) == 0;

    juce::PopupMenu sub;
    const auto n = size();

    // The upper 16 bits of an id hold the index and the lower ones the command. Labels count down:
    // of three entries, index 0 reads "3: ", so adding a snapshot leaves the older numbers as they
    // were.
    for (int i = 0; i < n; ++i)
        sub.addItem ((i << 16) + CommandIds::loadSnapshot,
                     juce::String (n - i) + ": " + entries[static_cast<size_t> (i)].name, enabled);

    parent->addSubMenu ("Load Snapshot", sub);
}

int SnapshotList::entryIndexForCommand (int commandId) noexcept
{
    if ((commandId & 0xFFFF) != CommandIds::loadSnapshot)
        return -1;

    // An id of 0x20000 + loadSnapshot gives 2. The index is not checked against the list here;
    // getName and getPath do that.
    return static_cast<int> ((static_cast<juce::uint32> (commandId) >> 16) & 0xFFFF);
}
