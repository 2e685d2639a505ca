#include "app/InterimCommands.h"

namespace
{
struct IdRange
{
    int first, last;
};

// Inclusive ranges, grouped by the receiver they wait for.
constexpr IdRange awaitingReceiver[] = {
    // Preset and cabinet manager with its browser, backup and firmware tool
    {1300, 1300},
    {1302, 1303},
    {2200, 2224},
    {2230, 2231},
    // Editor and firmware update checks: their deferred actions end at once until the update
    // checks are built
    {2300, 2300},
    {2303, 2303},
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
