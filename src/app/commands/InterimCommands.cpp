#include "InterimCommands.h"

#include "model/catalogues/CommandIds.h"

#include <array>

namespace
{
struct IdRange
{
    int first, last;
};

// Inclusive ranges, grouped by the receiver they wait for; every command has its receiver now.
constexpr std::array<IdRange, 0> awaitingReceiver{};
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
