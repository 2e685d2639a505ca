#include "app/InterimCommands.h"

namespace
{
struct IdRange
{
    int first, last;
};

// Inclusive ranges, grouped by the receiver they wait for.
constexpr IdRange awaitingReceiver[] = {
    // Control strip: preset and scene rename, preset number entry
    {1108, 1108},
    {1122, 1122},
    {2401, 2401},
    // Block grid and effect editors: block, channel, bypass, routing, page and library commands
    {1200, 1203},
    {1206, 1209},
    {1214, 1215},
    {1218, 1219},
    {1700, 1704},
    {2000, 2000},
    {2002, 2002},
    {2004, 2004},
    {2408, 2411},
    {2414, 2467},
    {2490, 2496},
    {2509, 2510},
    {2600, 2601},
    {2606, 2607},
    {2611, 2612},
    {2688, 2688},
    {2690, 2690},
    // Side panels and tool windows: tuner, scene manager, setup, controllers, scene MIDI, mix and
    // routing, quick build
    {1301, 1301},
    {2403, 2405},
    {2407, 2407},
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
