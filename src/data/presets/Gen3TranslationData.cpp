/*
 * Looks up device facts in nested maps and keeps the data set that the process currently uses.
 * Each lookup returns a pointer into the data set, or null when the row or table is absent, so a
 * caller can tell a missing fact from a zero. The installed set is shared state behind a mutex:
 * ScopedInstall swaps it in and out, and current() falls back to the shipped set when none is
 * installed.
 */
#include "data/presets/Gen3TranslationData.h"

#include <atomic>
#include <mutex>

namespace
{
std::mutex installedLock;
std::shared_ptr<const Gen3TranslationData> installed;

// The pointer refers into the map itself, so it is valid only while the data set that owns the map
// is alive.
template <typename Map, typename Key>
auto* findIn (const Map& map, const Key& key)
{
    const auto it = map.find (key);
    return it == map.end() ? nullptr : &it->second;
}
} // namespace

const Gen3TranslationData::CatalogueRow* Gen3TranslationData::catalogueRow (int model, int effectType) const
{
    const auto* rows = findIn (catalogues, model);
    return rows == nullptr ? nullptr : findIn (*rows, effectType);
}

const Gen3TranslationData::Table* Gen3TranslationData::correspondenceTable (int effectType) const
{
    return findIn (correspondence, effectType);
}

const Gen3TranslationData::Table* Gen3TranslationData::valueTable (const std::string& name) const
{
    return findIn (valueTables, name);
}

const std::vector<int>* Gen3TranslationData::remap (const std::string& name) const { return findIn (remaps, name); }

const std::vector<int>* Gen3TranslationData::footControllerTable (int model, int table) const
{
    const auto* tables = findIn (footControllerTables, model);
    return tables == nullptr ? nullptr : findIn (*tables, table);
}

std::shared_ptr<const Gen3TranslationData> Gen3TranslationData::shipped()
{
    // Built once on first use; later calls share the same object.
    static const auto data = []
    {
        auto d = std::make_shared<Gen3TranslationData>();
        // Model 16: controllers, modifiers and amplifiers are all that is known for certain.
        d->catalogues[16][2] = {1, 4, 178};
        d->catalogues[16][3] = {32, 1, 25};
        d->catalogues[16][10] = {2, 4, 142};
        return std::shared_ptr<const Gen3TranslationData> (std::move (d));
    }();
    return data;
}

std::shared_ptr<const Gen3TranslationData> Gen3TranslationData::current()
{
    // The returned shared pointer keeps the set alive for its holder even if a ScopedInstall ends
    // meanwhile.
    const std::lock_guard<std::mutex> lock (installedLock);
    return installed != nullptr ? installed : shipped();
}

// Scopes must end in reverse order of creation, since each restores the set it found. Installing
// null brings back the shipped set.
Gen3TranslationData::ScopedInstall::ScopedInstall (std::shared_ptr<const Gen3TranslationData> data)
{
    const std::lock_guard<std::mutex> lock (installedLock);
    previous = std::move (installed);
    installed = std::move (data);
}

Gen3TranslationData::ScopedInstall::~ScopedInstall()
{
    const std::lock_guard<std::mutex> lock (installedLock);
    installed = std::move (previous);
}
