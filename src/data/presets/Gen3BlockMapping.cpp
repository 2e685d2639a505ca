/*
 * Carries the parameters of an effect block from one device model's layout to another's, and
 * answers which blocks a model has and how large they are. A block id is first turned into an
 * effect type; the type then selects a catalogue row for sizes or a correspondence table for
 * parameter indices. Model 21 takes its sizes and availability from the built-in catalogues, the
 * other models from the translation data. Gaps in that data do not stop the work: they are noted
 * in a shared flag and text, and the query returns a neutral result.
 */
#include "data/presets/Gen3BlockMapping.h"

#include "data/presets/Gen3FormatWords.h"
#include "link/messages/DeviceModels.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"

#include <cmath>
#include <map>

namespace
{
bool isOlderGen3 (int model) noexcept { return model == 16 || model == 17 || model == 18; }

/** Effect types whose parameter layouts differ between models. */
bool hasCorrespondenceTable (int type) noexcept
{
    return type == 2 || type == 3 || type == 10 || type == 12 || type == 13 || (type >= 40 && type <= 49) ||
           (type >= 7 && type <= 9) || (type >= 14 && type <= 26) || type == 31 || (type >= 33 && type <= 37) ||
           type == 39;
}

// The column of a correspondence table that describes this model's layout. Types 2 and 3 have four
// columns, types 10, 12 and 13 have six, and the rest have two: models 16 to 18 against the
// others.
int layoutColumn (int type, int model, int formatWord) noexcept
{
    if (type == 2 || type == 3)
        return model == 16 ? 0 : model == 17 ? 1 : model == 18 ? 2 : 3;
    if (type == 10 || type == 12 || type == 13)
    {
        switch (model)
        {
            case 16:
                return 0;
            case 17:
                return 1;
            case 18:
                // The format word matters only here: 297 gives column 2 and 298 gives column 3, so
                // even a translation from model 18 to model 18 may have to move parameters.
                return formatWord <= 297 ? 2 : 3;
            case 20:
                return 4;
            default:
                return 5;
        }
    }
    return isOlderGen3 (model) ? 0 : 1;
}
} // namespace

// A null argument falls back to the shipped data, as the methods below use the pointer without
// testing it.
Gen3BlockMapping::Gen3BlockMapping (std::shared_ptr<const Gen3TranslationData> d)
    : data (d != nullptr ? std::move (d) : Gen3TranslationData::shipped())
{
}

int Gen3BlockMapping::effectTypeOnModel (int model, int blockId)
{
    const auto id = static_cast<juce::uint16> (blockId);
    switch (model)
    {
        case 16:
            return effectTypeForBlockV3 (id);
        case 17:
            return effectTypeForBlockYL5 (id);
        case 18:
            return effectTypeForBlockYL6 (id);
        case 20:
            return effectTypeForBlockWN7 (id);
        case 21:
            return effectTypeForBlock (id);
        default:
            return 0;
    }
}

// Models 17 and 18 are looked up in the table of model 16 here, unlike in effectTypeOnModel, which
// uses each model's own table.
int Gen3BlockMapping::effectTypeOfBlock (int model, int blockId)
{
    return isOlderGen3 (model) ? effectTypeOnModel (16, blockId) : effectTypeOnModel (model, blockId);
}

juce::String Gen3BlockMapping::modelName (int model)
{
    if (const auto* name = findDeviceModelName (model))
        return name;
    return "model " + juce::String (model);
}

void Gen3BlockMapping::markMissing (int model, int effectType, const juce::String& what)
{
    // The first gap is the one reported; later ones must not overwrite its text.
    if (missing)
        return;
    missing = true;
    missingText = "Missing translation data for " + modelName (model) + " effect type " + juce::String (effectType) +
                  " (" + what + ").";
}

// A null result has already been recorded as missing data, so even a plain size or compatibility
// query can set the flag.
const Gen3TranslationData::CatalogueRow* Gen3BlockMapping::row (int model, int effectType)
{
    const auto* r = data->catalogueRow (model, effectType);
    if (r == nullptr)
        markMissing (model, effectType, "catalogue");
    return r;
}

int Gen3BlockMapping::firstIdOfType (int model, int effectType, int limit) const
{
    // The block tables never change: the first id of every type is found once per model.
    constexpr int highestId = 1100;
    using FirstIds = std::map<int, int>;
    static const auto firstIds = []
    {
        std::map<int, FirstIds> all;
        // Ids are walked downwards, so the last one written for a type is its lowest. The map is
        // built on the first call and only read after that.
        for (int m : {16, 17, 18, 20})
            for (int id = highestId; id >= 1; --id)
                if (const int t = effectTypeOnModel (m, id); t > 0)
                    all[m][t] = id;
        return all;
    }();
    const auto perModel = firstIds.find (model);
    if (perModel == firstIds.end())
        return limit;
    const auto first = perModel->second.find (effectType);
    return first == perModel->second.end() ? limit : first->second;
}

bool Gen3BlockMapping::isBlockCompatibleWith (int model, int blockId)
{
    // The range is checked before the cast to 16 bits, which would otherwise turn 65537 into block
    // 1.
    if (model == 21)
        return blockId > 0 && blockId <= 0xFFFF && isBlockAvailable (static_cast<juce::uint16> (blockId));
    const int type = effectTypeOnModel (model, blockId);
    if (type <= 0)
        return false;
    const auto* r = row (model, type);
    // The instances of a type are taken to have consecutive ids: with a first id of 58 and two
    // instances, 58 and 59 pass and 60 does not. If no first id is known, blockId itself stands in
    // for it and any positive instance count passes.
    return r != nullptr && r->instances > 0 && blockId < firstIdOfType (model, type, blockId) + r->instances;
}

int Gen3BlockMapping::blockChannelCount (int model, int blockId)
{
    const int type = effectTypeOnModel (model, blockId);
    if (model == 21)
    {
        const auto* record = findEffectTypeRecord (type);
        return record != nullptr ? record->channels : 0;
    }
    const auto* r = type > 0 ? row (model, type) : nullptr;
    return r != nullptr ? r->channels : 0;
}

int Gen3BlockMapping::blockParameterCount (int model, int blockId)
{
    const int type = effectTypeOnModel (model, blockId);
    if (model == 21)
    {
        const auto* record = findEffectTypeRecord (type);
        return record != nullptr ? record->parameterCount : 0;
    }
    const auto* r = type > 0 ? row (model, type) : nullptr;
    return r != nullptr ? r->parameters : 0;
}

int Gen3BlockMapping::blockSize (int model, int blockId)
{
    // An unknown type or a missing catalogue row makes both factors 0, so a size of 0 means that
    // the block has no known layout.
    return blockChannelCount (model, blockId) * blockParameterCount (model, blockId);
}

// Finds where a source parameter lives in the target layout. The index comes back unchanged when
// the type has no table or both sides share a column; -1 means that it has no counterpart or that
// the table is missing.
int Gen3BlockMapping::mapParameterIndex (int targetModel, int sourceModel, int targetFormatWord, int sourceFormatWord,
                                         int effectType, int sourceIndex)
{
    if (!hasCorrespondenceTable (effectType))
        return sourceIndex;
    const int from = layoutColumn (effectType, sourceModel, sourceFormatWord);
    const int to = layoutColumn (effectType, targetModel, targetFormatWord);
    if (from == to)
        return sourceIndex;
    const auto* table = data->correspondenceTable (effectType);
    if (table == nullptr || table->empty())
    {
        markMissing (targetModel, effectType, "parameter correspondence");
        return -1;
    }
    for (const auto& r : *table)
        if (static_cast<int> (r.size()) > juce::jmax (from, to) && r[(size_t)from] == sourceIndex)
            return r[(size_t)to];
    return -1;
}

juce::uint16 Gen3BlockMapping::rescaleDecades (int value, int from, int to) noexcept
{
    // The value is a position on a logarithmic scale spanning `from` decades. Multiplying by 10
    // moves it up one decade before it is expressed on a scale of `to` decades. For value 32767,
    // from 3 and to 4: 1.5 decades become 2.5, 2.5 / 4 is 0.625, and the result rounds to 40959.
    const double decades = from * static_cast<double> (value) / 65534.0;
    const double scaled = std::log10 (std::pow (10.0, decades) * 10.0) / to;
    return static_cast<juce::uint16> (juce::jlimit (0.0, 65535.0, std::floor (scaled * 65534.0 + 0.5)));
}

// Replaces `value` with its counterpart on the target model. On failure it becomes 0, so a caller
// that wants to keep the old value must save it first. Only an absent or empty table counts as
// missing data; a value that is not listed just returns false.
bool Gen3BlockMapping::lookUpValue (const char* tableName, int effectType, bool twoColumns, int sourceModel,
                                    int targetModel, int& value)
{
    const auto* table = data->valueTable (tableName);
    if (table == nullptr || table->empty())
    {
        markMissing (targetModel, effectType, juce::String ("value table ") + tableName);
        value = 0;
        return false;
    }
    const auto column = [twoColumns] (int model)
    {
        if (twoColumns)
            return isOlderGen3 (model) ? 0 : 1;
        return model == 16 ? 0 : model == 17 ? 1 : model == 18 ? 2 : 3;
    };
    const auto from = static_cast<size_t> (column (sourceModel));
    const auto to = static_cast<size_t> (column (targetModel));
    // There is no shortcut for equal columns: a value not in the table becomes 0 even between
    // models that share one.
    for (const auto& r : *table)
    {
        if (r.size() > juce::jmax (from, to) && r[from] == value)
        {
            value = r[to];
            return true;
        }
    }
    value = 0;
    return false;
}

void Gen3BlockMapping::translateBlockParameters (int targetModel, int sourceModel, int targetFormatWord,
                                                 int sourceFormatWord, int blockId, int sourceCount,
                                                 const juce::uint16* source, juce::uint16* target, int targetCount,
                                                 const std::vector<juce::uint16>* presentBlocks)
{
    // The type comes from the source model, since blockId belongs to the source's numbering.
    const int type = effectTypeOfBlock (sourceModel, blockId);
    for (int i = 0; i < sourceCount; ++i)
    {
        const int j = mapParameterIndex (targetModel, sourceModel, targetFormatWord, sourceFormatWord, type, i);
        // Entries of target that no source index reaches keep what the caller put there, and if
        // two indices map to one place the later wins. The arrays should not overlap, because a
        // moved parameter could overwrite one not yet read.
        if (j >= 0 && j < targetCount)
            target[j] = source[i];
    }
    // The value rules work on target, so they have to run after the copy, when the values already
    // sit at their new indices.
    applyValueRules (type, targetModel, sourceModel, targetFormatWord, sourceFormatWord, sourceCount, target,
                     targetCount, presentBlocks);
}
