#include "InterimCommands.h"

#include "model/catalogues/CommandIds.h"

namespace
{
struct IdRange
{
    int first, last;
};

// Inclusive ranges, grouped by the receiver they wait for.
constexpr IdRange awaitingReceiver[] = {
    // The backup and firmware tool
    {CommandIds::corvaneBot, CommandIds::corvaneBot},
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
