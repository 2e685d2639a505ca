// The value rules of the per-channel parameter translation (part of Gen3BlockMapping).

#include "data/presets/Gen3BlockMapping.h"

#include "data/presets/Gen3FormatWords.h"

#include <algorithm>

namespace
{
bool isOlderGen3 (int model) noexcept { return model == 16 || model == 17 || model == 18; }

// True when a preset crosses the format change at word 324 (325 on model 18) upwards. Model 16 at
// 323 to model 18 at 325 qualifies; model 16 at 324 to the same target doesn't, and neither does a
// downward translation.
bool isOldToNew (int sourceModel, int targetModel, int sourceFormatWord, int targetFormatWord) noexcept
{
    const bool oldSource = ((sourceModel == 16 || sourceModel == 17) && sourceFormatWord <= 323) ||
                           (sourceModel == 18 && sourceFormatWord <= 324);
    const bool newTarget = ((targetModel == 16 || targetModel == 17) && targetFormatWord >= 324) ||
                           (targetModel == 18 && targetFormatWord >= 325);
    return oldSource && newTarget;
}

// Stored in place of a block or source number in words where 0 would be read as a real entry.
constexpr juce::uint16 unassigned = 0xFFFE;
} // namespace

// Corrects values in place after they have been put at their target positions. Most rules name a
// parameter by its source index and find it through `at`; those that index `target` directly use
// target positions. A rule whose parameter has no place in the target layout does nothing. Tables
// that turn out to be absent are reported through the missing flag, not by a return value, so the
// caller must test it afterwards.
void Gen3BlockMapping::applyValueRules (int type, int targetModel, int sourceModel, int targetFormatWord,
                                        int sourceFormatWord, int sourceCount, juce::uint16* target, int targetCount,
                                        const std::vector<juce::uint16>* presentBlocks)
{
    // The target word holding source parameter p, or -1.
    const auto at = [&] (int p)
    {
        // The bound check matters because a mapped index may still lie beyond this channel's
        // words.
        const int j = mapParameterIndex (targetModel, sourceModel, targetFormatWord, sourceFormatWord, type, p);
        return j >= 0 && j < targetCount ? j : -1;
    };
    const auto throughTable = [&] (int p, const char* table, bool twoColumns)
    {
        if (const int j = at (p); j >= 0)
        {
            int v = target[j];
            // The result is ignored and `v` is written back either way, so a value without a row
            // is stored as whatever the lookup leaves, 0 by its contract. applyModifierRules
            // instead treats the same failure as a reason to clear the modifier.
            lookUpValue (table, type, twoColumns, sourceModel, targetModel, v);
            target[j] = static_cast<juce::uint16> (v);
        }
    };
    const auto rescale = [&] (int p, int from, int to)
    {
        if (const int j = at (p); j >= 0)
            target[j] = rescaleDecades (target[j], from, to);
    };
    // Also true when source and target are the same model, so a translation between two format
    // words of one model gets these rules too.
    const bool betweenOlder = isOlderGen3 (sourceModel) && isOlderGen3 (targetModel);
    const bool oldToNew = betweenOlder && isOldToNew (sourceModel, targetModel, sourceFormatWord, targetFormatWord);
    const bool toModel20 = isOlderGen3 (sourceModel) && (targetModel == 20 || targetModel == 21);
    const bool fromModel20 = (sourceModel == 20 || sourceModel == 21) && isOlderGen3 (targetModel);

    switch (type)
    {
        case 2:
            // The parameter's index depends on the source layout: 158 on model 16, 110 on models
            // 17 and 18. Sources 20 and 21 keep their value.
            if (sourceModel == 16)
                throughTable (158, "2", false);
            else if (sourceModel == 17 || sourceModel == 18)
                throughTable (110, "2", false);
            break;
        case 3:
            applyModifierRules (targetModel, sourceModel, targetFormatWord, sourceFormatWord, target, targetCount,
                                presentBlocks);
            break;
        case 7:
            if (isOlderGen3 (sourceModel))
                throughTable (10, "7.10", false);
            // Needed when either side is model 17 below word 318, whatever the other model is.
            if ((targetModel == 17 && targetFormatWord < 318) || (sourceModel == 17 && sourceFormatWord < 318))
                throughTable (5, "7.5", false);
            break;
        case 10:
        {
            const int word = targetModel == 16   ? 139
                             : targetModel == 17 ? 141
                             : targetModel == 18 ? 144
                             : targetModel == 21 ? 145
                                                 : -1;
            // The position is in the target layout, so it isn't passed through `at`. Model 20 has
            // none and is left alone.
            if (word >= 0 && word < targetCount && target[word] == 0)
                target[word] = unassigned;
            if (oldToNew)
            {
                const int u = targetModel == 16 ? 0 : targetModel == 17 ? 6 : 10;
                const int v = targetModel == 16 ? 68 : targetModel == 17 ? 70 : 74;
                const int ju = at (u), jv = at (v);
                if (ju >= 0 && jv >= 0 && target[ju] == 50)
                    target[jv] = 25;
            }
            break;
        }
        case 11:
            applyCabinetRules (targetModel, sourceModel, targetFormatWord, sourceFormatWord, target, targetCount);
            break;
        case 12:
            // Tests sourceCount so that the word is cleared only when the source channel is long
            // enough to have a word 43.
            if (targetModel == 17 && sourceCount > 43 && 43 < targetCount)
                target[43] = 0;
            break;
        case 13:
            // Model 17 up to word 265 holds these two parameters at twice the scale, so values are
            // doubled on the way in and halved on the way out.
            if ((sourceModel == 16 || sourceModel == 18) && targetModel == 17 && targetFormatWord <= 265)
            {
                for (int p : {sourceModel == 16 ? 2 : 12, sourceModel == 16 ? 26 : 30})
                    if (const int j = at (p); j >= 0)
                    {
                        // Reading the word as signed makes values from 32768 up negative, and
                        // those saturate: 20000 becomes 40000, while 40000 becomes 65535. Without
                        // this the doubled value would wrap.
                        const auto v = static_cast<juce::int16> (target[j]);
                        target[j] = static_cast<juce::uint16> (v < 0 ? -1 : juce::jmin (2 * v, 0xFFFF));
                    }
            }
            else if (sourceModel == 17 && sourceFormatWord <= 265 &&
                     ((targetModel == 16 && targetFormatWord >= 281) || targetModel == 18))
            {
                // The inverse of the doubling, rounding down: 40000 becomes 20000 and 65535
                // becomes 32767.
                for (int p : {8, 26})
                    if (const int j = at (p); j >= 0)
                        target[j] = static_cast<juce::uint16> (target[j] >> 1);
            }
            break;
        case 14:
            // The two-column tables bridge models 16 to 18 and 20/21. The same parameter has a
            // different source index in each direction, 114 or 118.
            if (toModel20)
                throughTable (114, "14", true);
            else if (fromModel20)
                throughTable (118, "14", true);
            break;
        case 23:
            if (toModel20)
                throughTable (0, "23", true);
            else if (fromModel20)
                throughTable (10, "23", true);
            else if (betweenOlder && sourceFormatWord <= 322 && targetFormatWord >= 323)
                rescale (57, 1, 2);
            break;
        case 25:
            // The drive models are laid out in two words with a secondary table between these
            // generations; without that table the block cannot be carried over.
            if (toModel20 || fromModel20)
                markMissing (targetModel, type, "drive model tables");
            break;
        case 35:
            // The table lookup runs for every pair of models; only the rescaling below depends on
            // crossing the format change.
            throughTable (5, "35", false);
            if (oldToNew)
                rescale (1, 3, 4);
            break;
        case 41:
        case 42:
        case 43:
        case 44:
        case 45:
            if (oldToNew)
                rescale (3, 2, 3);
            break;
        case 54:
            throughTable (0, "54", false);
            break;
        case 57:
            applyFootControllerRules (targetModel, sourceModel, targetFormatWord, sourceFormatWord, target,
                                      targetCount);
            break;
        case 58:
            // Ten slots, each spread over three words: slot 0 uses words 0, 10 and 20, slot 3 uses
            // 3, 13 and 23. The second word is a block id and the third a parameter index within
            // that block, so the index has to follow the named block's own layout change.
            for (int k = 0; k < 10 && k + 20 < targetCount; ++k)
            {
                // An empty slot is skipped with its other two words left as they are.
                if (target[k] == 0)
                    continue;
                const int block = target[k + 10];
                // The type comes from the source model because the block id and index were written
                // there; compatibility is asked of the target.
                const int blockType = effectTypeOfBlock (sourceModel, block);
                const int mapped = isBlockCompatibleWith (targetModel, block)
                                       ? mapParameterIndex (targetModel, sourceModel, targetFormatWord,
                                                            sourceFormatWord, blockType, target[k + 20])
                                       : -1;
                if (mapped >= 0)
                    target[k + 20] = static_cast<juce::uint16> (mapped);
                else
                    target[k] = target[k + 10] = target[k + 20] = 0;
            }
            break;
        default:
            break;
    }
}

// Translates a modifier's source (parameter 0), the block it controls (8) and the parameter within
// that block (9). These depend on one another, so a failure in one clears the three together. The
// block word is read here as a source block id, and its parameter number is converted by the
// mapping of that block's type rather than by the modifier's.
void Gen3BlockMapping::applyModifierRules (int targetModel, int sourceModel, int targetFormatWord, int sourceFormatWord,
                                           juce::uint16* target, int targetCount,
                                           const std::vector<juce::uint16>* presentBlocks)
{
    constexpr int type = 3;
    const auto at = [&] (int p)
    {
        const int j = mapParameterIndex (targetModel, sourceModel, targetFormatWord, sourceFormatWord, type, p);
        return j >= 0 && j < targetCount ? j : -1;
    };
    const int j0 = at (0), j8 = at (8), j9 = at (9);
    bool clear = false;
    if (j0 >= 0)
    {
        int v = target[j0];
        // A source without a table row can't be carried over, so the modifier is dropped instead
        // of being left attached to source 0.
        clear = !lookUpValue ("3", type, false, sourceModel, targetModel, v);
        target[j0] = static_cast<juce::uint16> (v);
    }
    const int named = j8 >= 0 ? target[j8] : 0;
    if (!clear && named != 0)
    {
        const int namedType = effectTypeOfBlock (sourceModel, named);
        // The source is tested after translation, so one that the table turns into 0 also drops
        // the modifier.
        if (j0 >= 0 && target[j0] == 0)
            clear = true;
        else if (namedType >= 7 && namedType <= 55 && presentBlocks != nullptr &&
                 std::find (presentBlocks->begin(), presentBlocks->end(), named) == presentBlocks->end())
            clear = true;
        else if (j9 >= 0)
        {
            int parameter = target[j9];
            // For these three types the parameter number is mapped to the target layout; for
            // others it is kept as it is and only checked against the target's size below.
            if (namedType == 10 || namedType == 12 || namedType == 13)
            {
                parameter = mapParameterIndex (targetModel, sourceModel, targetFormatWord, sourceFormatWord, namedType,
                                               parameter);
                if (parameter >= 0)
                    target[j9] = static_cast<juce::uint16> (parameter);
            }
            // Catches both a failed mapping (-1) and a number past the end: with 142 parameters,
            // 141 is kept and 142 clears the modifier.
            if (parameter < 0 || parameter >= blockParameterCount (targetModel, named))
                clear = true;
        }
    }
    if (clear)
        for (int j : {j0, j8, j9})
            if (j >= 0)
                target[j] = 0;
    // Testing the higher index covers both words.
    if (targetModel == 16 && sourceModel != 16 && 22 < targetCount)
        target[21] = target[22] = unassigned;
}

// Runs in a fixed order: value table, scaling between model 16 and models 17/18, then number
// remaps by format word. The remaps stay within models 16 to 18 and build on each other, so their
// order matters.
void Gen3BlockMapping::applyCabinetRules (int targetModel, int sourceModel, int targetFormatWord, int sourceFormatWord,
                                          juce::uint16* target, int targetCount)
{
    constexpr int type = 11;
    const auto at = [&] (int p)
    {
        const int j = mapParameterIndex (targetModel, sourceModel, targetFormatWord, sourceFormatWord, type, p);
        return j >= 0 && j < targetCount ? j : -1;
    };
    const auto set = [&] (int p, int value)
    {
        if (const int j = at (p); j >= 0)
            target[j] = static_cast<juce::uint16> (value);
    };
    // These are the first four words of the target itself, not mapped source parameters.
    for (int w = 0; w < 4 && w < targetCount; ++w)
    {
        int v = target[w];
        lookUpValue ("11", type, false, sourceModel, targetModel, v);
        target[w] = static_cast<juce::uint16> (v);
    }
    if (sourceModel == 16 && (targetModel == 17 || targetModel == 18))
    {
        set (70, 0);
        set (71, 0);
        if (sourceFormatWord >= 295)
            for (int p : {16, 17})
                if (const int j = at (p); j >= 0)
                    target[j] = static_cast<juce::uint16> (juce::jmin<int> (target[j], 6553) * 10);
    }
    else if ((sourceModel == 17 || sourceModel == 18) && targetModel == 16)
    {
        set (70, 0);
        set (71, 0);
        for (int w : {26, 27})
            if (w < targetCount)
                target[w] = 1;
        if (targetFormatWord >= 295)
            for (int p : {16, 17})
                if (const int j = at (p); j >= 0)
                    target[j] = static_cast<juce::uint16> (target[j] / 10);
    }
    if (!isOlderGen3 (sourceModel) || !isOlderGen3 (targetModel))
        return;
    // Values at or above the limit pass unchanged and need no table. The table is required only
    // once a lower value turns up, so a preset without one isn't refused for lacking it. The size
    // test keeps the index below within the table.
    const auto remapBelow = [&] (const char* name, int limit)
    {
        const auto* table = data->remap (name);
        for (int p = 85; p <= 88; ++p)
        {
            const int j = at (p);
            if (j < 0 || target[j] >= limit)
                continue;
            if (table == nullptr || static_cast<int> (table->size()) < limit)
            {
                markMissing (targetModel, type, juce::String ("remap ") + name);
                return;
            }
            target[j] = static_cast<juce::uint16> ((*table)[target[j]]);
        }
    };
    if (sourceFormatWord < 315 && targetFormatWord > 314)
        remapBelow ("11.315", 39);
    // Runs on the result of the previous remap when both boundaries are crossed, as from word 310
    // to 326, so the two calls can't be swapped.
    if (sourceFormatWord < 320 && targetFormatWord > 319)
        remapBelow ("11.320", 43);
    if (targetModel == 17 && targetFormatWord >= 318 && targetFormatWord <= 321 &&
        (sourceModel == 16 || sourceModel == 18) && sourceFormatWord == 319)
    {
        // Number 13 has no counterpart on this target and becomes 0; higher numbers close the gap,
        // so 14 becomes 13, while 12 stays.
        for (int p = 85; p <= 88; ++p)
            if (const int j = at (p); j >= 0)
            {
                if (target[j] == 13)
                    target[j] = 0;
                else if (target[j] > 13)
                    --target[j];
            }
    }
}

// Translates parameter numbers by position: a number is found in the source model's table, and the
// entry at the same position in the target's table replaces it. Both tables must therefore list
// the same parameters in the same order.
void Gen3BlockMapping::applyFootControllerRules (int targetModel, int sourceModel, int targetFormatWord,
                                                 int sourceFormatWord, juce::uint16* target, int targetCount)
{
    constexpr int type = 57;
    const auto tableNumber = [] (int model, int formatWord, int companion)
    {
        // The choice depends on firmware, so the format word is turned back into a version first.
        // Model 16 at word 297 is 17.2, earlier than 20.0, which gives table 2 or 3; at 298 it is
        // 20.0 and gives 0 or 1. Model 18 switches the other way, after 8.1.
        const auto revision = firmwareRevisionOf (model, formatWord);
        const bool variant = (model == 16 && revision < (20 << 8)) || (model == 18 && revision > ((8 << 8) | 1));
        return (companion != 0 ? 1 : 0) + (variant ? 2 : 0);
    };
    for (int bank = 0; bank < 2; ++bank)
    {
        for (int i = 0; i < 25; ++i)
        {
            // A bank spans 216 words. In bank 1, entry 2 has its kind at 218, its companion at 242
            // and its parameter at 300.
            const int kind = 216 * bank + i;
            const int parameter = 216 * bank + 72 + 6 * i;
            const int companion = 216 * bank + 24 + i;
            // The parameter has the highest of the three positions, so this one bound covers them.
            // It must be tested before `target[kind]` is read. Kinds other than 4 carry no
            // parameter number to translate here.
            if (parameter >= targetCount || target[kind] != 4)
                continue;
            const auto* from =
                data->footControllerTable (sourceModel, tableNumber (sourceModel, sourceFormatWord, target[companion]));
            const auto* to =
                data->footControllerTable (targetModel, tableNumber (targetModel, targetFormatWord, target[companion]));
            if (from == nullptr || to == nullptr)
            {
                // Returning leaves later entries untranslated, which is acceptable because the
                // flag makes the caller refuse the whole result.
                markMissing (targetModel, type, "foot-controller parameters");
                return;
            }
            const auto found = std::find (from->begin(), from->end(), static_cast<int> (target[parameter]));
            const auto index = static_cast<size_t> (found - from->begin());
            // A number not listed, a shorter target table or a negative entry means the target has
            // no equivalent; clearing the kind disables the entry, and its parameter word is left
            // as it was.
            if (found == from->end() || index >= to->size() || (*to)[index] < 0)
                target[kind] = 0;
            else
                target[parameter] = static_cast<juce::uint16> ((*to)[index]);
        }
    }
}
