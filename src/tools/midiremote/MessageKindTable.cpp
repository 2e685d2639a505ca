/*
 * Gives bounds-checked access to the action table, whose length is counted up to the end row with
 * code -1.
 */
#include "MessageKindTable.h"

int MessageKindTable::getNumRows() noexcept
{
    int rows = 0;

    while (deviceActionTable[rows].code != -1)
        ++rows;

    return rows;
}

MessageKindTable::Row MessageKindTable::getRow (int index) noexcept
{
    if (!juce::isPositiveAndBelow (index, getNumRows()))
        return {};

    const auto& entry = deviceActionTable[index];
    return {entry.code, static_cast<juce::uint16> (entry.replyKind), entry.name};
}

// The end mark -1 is refused before the search, so it is never reported as a row.
int MessageKindTable::find (int code) noexcept { return code == -1 ? -1 : findDeviceAction (code); }
