#pragma once

/** Commands whose receivers (panels, tool windows, handlers) are not built yet. They show
    greyed and do nothing; each receiver, once wired, takes its ids out of the one table in
    InterimCommands.cpp. */
namespace InterimCommands
{
bool isAwaitingReceiver (int commandId) noexcept;
} // namespace InterimCommands
