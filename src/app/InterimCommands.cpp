#include "app/InterimCommands.h"

namespace
{
struct IdRange
{
    int first, last;
};

// Inclusive ranges, grouped by the receiver they wait for.
constexpr IdRange awaitingReceiver[] = {
    // Preset, scene, amp-only and cab-only, library refresh and undo handlers
    {1000, 1000},
    {1002, 1002},
    {1004, 1004},
    {1102, 1102},
    {1105, 1105},
    {1109, 1112},
    {1118, 1118},
    {1123, 1124},
    {1603, 1606},
    {1705, 1705},
    {2480, 2489},
    {2542, 2543},
    {2609, 2610},
    {2613, 2617},
    {2619, 2621},
    {2623, 2625},
    {2627, 2629},
    {2631, 2653},
    {2655, 2657},
    {2659, 2661},
    {2663, 2665},
    {2667, 2687},
    {2689, 2689},
    // Ports, tooltips, update checks and About
    {1406, 1408},
    {2300, 2301},
    {2303, 2303},
    // The preset list window (the picker)
    {1117, 1117},
    {1119, 1119},
    {2691, 2691},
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
    // Side panels and tool windows: tuner, preferences, scene manager, setup, controllers, scene MIDI,
    // mix and routing, quick build, leveling
    {1301, 1301},
    {1400, 1400},
    {2403, 2405},
    {2407, 2407},
    {2515, 2515},
    {2602, 2604},
    {2608, 2608},
    // Preset and cabinet manager with its browser, backup and firmware tool
    {1300, 1300},
    {1302, 1303},
    {2200, 2234},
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
