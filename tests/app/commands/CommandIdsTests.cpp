// The command names against the command tables: every registered id has a name, every name
// is a registered id, and no two names share an id.

#include "app/commands/CommandTables.h"
#include "model/catalogues/CommandIds.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

// Checks the list of command names against the registered ids, and the default key table against
// the names. Registered ids go into a set, so an id repeated by several tables counts once. Names
// go into a map keyed by id, so a second name for the same id fails on insertion and the message
// can quote the first.
TEST (CommandIds, EveryRegisteredIdHasANameAndEveryNameIsRegistered)
{
    juce::Array<int> registered;
    CommandTables::appendAllCommandIds (registered);
    const std::set<int> registeredIds (registered.begin(), registered.end());

    std::map<int, std::string> named;
    for (const auto& entry : CommandIds::all)
    {
        const auto [it, inserted] = named.emplace (static_cast<int> (entry.id), entry.name);
        EXPECT_TRUE (inserted) << entry.name << " shares id " << entry.id << " with " << it->second;
        EXPECT_EQ (registeredIds.count (entry.id), 1u) << entry.name << " (" << entry.id << ") is in no table";
    }

    for (const int id : registeredIds)
        EXPECT_EQ (named.count (id), 1u) << "command " << id << " has no name";

    EXPECT_EQ (named.size(), registeredIds.size());
}

TEST (CommandIds, EveryDefaultKeyNamesACommand)
{
    std::set<int> named;
    for (const auto& entry : CommandIds::all)
        named.insert (entry.id);

    // The key table has no size; a row with id 0 ends it.
    for (const auto* key = CommandTables::getCommandKeyTable(); key->commandId != 0; ++key)
        EXPECT_EQ (named.count (key->commandId), 1u) << "key for command " << key->commandId;
}

TEST (CommandIds, NamesAreListedInIdOrder)
{
    // Starting at 1 keeps i - 1 in range, and the strict comparison also rejects equal neighbours.
    for (std::size_t i = 1; i < CommandIds::all.size(); ++i)
        EXPECT_LT (CommandIds::all[i - 1].id, CommandIds::all[i].id) << CommandIds::all[i].name;
}
