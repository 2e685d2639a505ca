#include "app/InterimCommands.h"

namespace
{
struct IdRange
{
    int first, last;
};

// Inclusive ranges, grouped by the receiver they wait for.
constexpr IdRange awaitingReceiver[] = {
    // Effect editors: page steps, editing a block, expert edit
    {1218, 1219},
    {2004, 2004},
    {2606, 2607},
    // Side panels and tool windows: setup, controllers, scene MIDI, mix and routing, quick
    // build
    {2403, 2405},
    {2602, 2604},
    {2608, 2608},
    // Preset and cabinet manager with its browser, backup and firmware tool
    {1300, 1300},
    {1302, 1303},
    {2200, 2224},
    {2230, 2231},
};
} // namespace

namespace InterimCommands
{
bool isAwaitingReceiver (int commandId) noexcept
{
    const int id = commandId & 0xFFFF;
    for (const auto& range : awaitingReceiver)
        if (id >= range.first && id <= range.last)
            return true;
    return false;
}
} // namespace InterimCommands
