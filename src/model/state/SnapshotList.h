#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace juce
{
class PopupMenu;
class ApplicationCommandManager;
} // namespace juce

/** The snapshots taken since the program started, newest first, and the "Load Snapshot"
    sub-menu built from them. Not stored. */
class SnapshotList
{
public:
    SnapshotList() = default;
    ~SnapshotList() { clear(); }

    void insertFirst (const juce::String& name, const juce::String& path);

    /** False, leaving `out` as it was, for an index outside the list. */
    bool getName (int index, juce::String& out) const;
    bool getPath (int index, juce::String& out) const;

    bool remove (int index);
    bool hasEntries() const noexcept { return !entries.empty(); }
    int size() const noexcept { return static_cast<int> (entries.size()); }
    void clear() { entries.clear(); }

    /** Adds the "Load Snapshot" sub-menu (also when empty); items are enabled when the
        command manager knows the command and does not mark it disabled. */
    void addLoadSnapshotMenu (juce::PopupMenu* parent, juce::ApplicationCommandManager* commands) const;

    /** The entry index of a load-snapshot command id, or -1 for another command. */
    static int entryIndexForCommand (int commandId) noexcept;

private:
    struct Entry
    {
        juce::String name;
        juce::String path;
    };

    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (SnapshotList)
};
