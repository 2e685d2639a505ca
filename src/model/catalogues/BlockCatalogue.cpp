/*
 * Turns block ids into names, effect types and capabilities by searching constant tables. Most
 * questions go from block id to effect type through typeFromMap, then from the type to its record
 * or to the tempo table. Earlier models use the same search with a shorter shared range, a small
 * map of their own and a different shunt start. Nothing here keeps state, so calls may come in any
 * order.
 */
#include "BlockCatalogue.h"

#include "EffectCatalogue.h"

namespace
{
// clang-format off
// Ids 0 to 207, then the first shunt, then 4CM; the type map follows the same order.
const IdText blockNames[] = {
    { 0, "NULL" }, { 1, "Global" }, { 2, "Control" }, { 3, "Modifier 1" },
    { 4, "Modifier 2" }, { 5, "Modifier 3" }, { 6, "Modifier 4" }, { 7, "Modifier 5" },
    { 8, "Modifier 6" }, { 9, "Modifier 7" }, { 10, "Modifier 8" }, { 11, "Modifier 9" },
    { 12, "Modifier 10" }, { 13, "Modifier 11" }, { 14, "Modifier 12" }, { 15, "Modifier 13" },
    { 16, "Modifier 14" }, { 17, "Modifier 15" }, { 18, "Modifier 16" }, { 19, "Modifier 17" },
    { 20, "Modifier 18" }, { 21, "Modifier 19" }, { 22, "Modifier 20" }, { 23, "Modifier 21" },
    { 24, "Modifier 22" }, { 25, "Modifier 23" }, { 26, "Modifier 24" }, { 27, "Modifier 25" },
    { 28, "Modifier 26" }, { 29, "Modifier 27" }, { 30, "Modifier 28" }, { 31, "Modifier 29" },
    { 32, "Modifier 30" }, { 33, "Modifier 31" }, { 34, "Modifier 32" }, { 35, "Tuner" },
    { 36, "IR Capture" }, { 37, "Input 1" }, { 38, "Input 2" }, { 39, "Input 3" },
    { 40, "Input 4" }, { 41, "Input USB" }, { 42, "Output 1" }, { 43, "Output 2" },
    { 44, "Output 3" }, { 45, "Output 4" }, { 46, "Compressor 1" }, { 47, "Compressor 2" },
    { 48, "Compressor 3" }, { 49, "Compressor 4" }, { 50, "Graphic EQ 1" }, { 51, "Graphic EQ 2" },
    { 52, "Graphic EQ 3" }, { 53, "Graphic EQ 4" }, { 54, "Parametric EQ 1" }, { 55, "Parametric EQ 2" },
    { 56, "Parametric EQ 3" }, { 57, "Parametric EQ 4" }, { 58, "Amp 1" }, { 59, "Amp 2" },
    { 60, "Amp 3" }, { 61, "Amp 4" }, { 62, "Cab" }, { 63, "Cab 2" },
    { 64, "Cab 3" }, { 65, "Cab 4" }, { 66, "Reverb 1" }, { 67, "Reverb 2" },
    { 68, "Reverb 3" }, { 69, "Reverb 4" }, { 70, "Delay 1" }, { 71, "Delay 2" },
    { 72, "Delay 3" }, { 73, "Delay 4" }, { 74, "Multitap Delay 1" }, { 75, "Multitap Delay 2" },
    { 76, "Multitap Delay 3" }, { 77, "Multitap Delay 4" }, { 78, "Chorus 1" }, { 79, "Chorus 2" },
    { 80, "Chorus 3" }, { 81, "Chorus 4" }, { 82, "Flanger 1" }, { 83, "Flanger 2" },
    { 84, "Flanger 3" }, { 85, "Flanger 4" }, { 86, "Rotary 1" }, { 87, "Rotary 2" },
    { 88, "Rotary 3" }, { 89, "Rotary 4" }, { 90, "Phaser 1" }, { 91, "Phaser 2" },
    { 92, "Phaser 3" }, { 93, "Phaser 4" }, { 94, "Wahwah 1" }, { 95, "Wahwah 2" },
    { 96, "Wahwah 3" }, { 97, "Wahwah 4" }, { 98, "Formant 1" }, { 99, "Formant 2" },
    { 100, "Formant 3" }, { 101, "Formant 4" }, { 102, "Volume/Pan 1" }, { 103, "Volume/Pan 2" },
    { 104, "Volume/Pan 3" }, { 105, "Volume/Pan 4" }, { 106, "Tremolo/Panner 1" }, { 107, "Tremolo/Panner 2" },
    { 108, "Tremolo/Panner 3" }, { 109, "Tremolo/Panner 4" }, { 110, "Pitch 1" }, { 111, "Pitch 2" },
    { 112, "Pitch 3" }, { 113, "Pitch 4" }, { 114, "Filter 1" }, { 115, "Filter 2" },
    { 116, "Filter 3" }, { 117, "Filter 4" }, { 118, "Drive 1" }, { 119, "Drive 2" },
    { 120, "Drive 3" }, { 121, "Drive 4" }, { 122, "Enhancer 1" }, { 123, "Enhancer 2" },
    { 124, "Enhancer 3" }, { 125, "Enhancer 4" }, { 126, "Mixer 1" }, { 127, "Mixer 2" },
    { 128, "Mixer 3" }, { 129, "Mixer 4" }, { 130, "Synth 1" }, { 131, "Synth 2" },
    { 132, "Synth 3" }, { 133, "Synth 4" }, { 134, "Vocoder 1" }, { 135, "Vocoder 2" },
    { 136, "Vocoder 3" }, { 137, "Vocoder 4" }, { 138, "Megatap Delay 1" }, { 139, "Megatap Delay 2" },
    { 140, "Megatap Delay 3" }, { 141, "Megatap Delay 4" }, { 142, "Crossover 1" }, { 143, "Crossover 2" },
    { 144, "Crossover 3" }, { 145, "Crossover 4" }, { 146, "Gate/Expander 1" }, { 147, "Gate/Expander 2" },
    { 148, "Gate/Expander 3" }, { 149, "Gate/Expander 4" }, { 150, "Ring Modulator 1" }, { 151, "Ring Modulator 2" },
    { 152, "Ring Modulator 3" }, { 153, "Ring Modulator 4" }, { 154, "Multiband Comp. 1" }, { 155, "Multiband Comp. 2" },
    { 156, "Multiband Comp. 3" }, { 157, "Multiband Comp. 4" }, { 158, "Ten-Tap Delay 1" }, { 159, "Ten-Tap Delay 2" },
    { 160, "Ten-Tap Delay 3" }, { 161, "Ten-Tap Delay 4" }, { 162, "Resonator 1" }, { 163, "Resonator 2" },
    { 164, "Resonator 3" }, { 165, "Resonator 4" }, { 166, "Looper 1" }, { 167, "Looper 2" },
    { 168, "Looper 3" }, { 169, "Looper 4" }, { 170, "Timbrefit 1" }, { 171, "Timbrefit 2" },
    { 172, "Timbrefit 3" }, { 173, "Timbrefit 4" }, { 174, "Realtime Analyzer 1" }, { 175, "Realtime Analyzer 2" },
    { 176, "Realtime Analyzer 3" }, { 177, "Realtime Analyzer 4" }, { 178, "Plex Delay 1" }, { 179, "Plex Delay 2" },
    { 180, "Plex Delay 3" }, { 181, "Plex Delay 4" }, { 182, "Feedback Send 1" }, { 183, "Feedback Send 2" },
    { 184, "Feedback Send 3" }, { 185, "Feedback Send 4" }, { 186, "Feedback Return 1" }, { 187, "Feedback Return 2" },
    { 188, "Feedback Return 3" }, { 189, "Feedback Return 4" }, { 190, "MIDI Block" }, { 191, "Multiplexer 1" },
    { 192, "Multiplexer 2" }, { 193, "Multiplexer 3" }, { 194, "Multiplexer 4" }, { 195, "IR Player 1" },
    { 196, "IR Player 2" }, { 197, "IR Player 3" }, { 198, "IR Player 4" }, { 199, "Foot Controller" },
    { 200, "Preset TK" }, { 201, "Performance" }, { 202, "Dynamic Distortion 1" }, { 203, "Dynamic Distortion 2" },
    { 204, "Dynamic Distortion 3" }, { 205, "Dynamic Distortion 4" }, { 206, "Patch Control" }, { 207, "Ctrl" },
    { 210, "Shunt" }, { 208, "4CM" },
    { -1, nullptr }
};

// The effect type comes first in each pair, the block id second. The ids of one type must stay
// together and ascending, because isBlockAvailable measures the distance from the first of them.
// The 64 shunts share the single row for 210.
const BlockTypePair blockTypes[] = {
    { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 3, 4 }, { 3, 5 }, { 3, 6 }, { 3, 7 },
    { 3, 8 }, { 3, 9 }, { 3, 10 }, { 3, 11 }, { 3, 12 }, { 3, 13 }, { 3, 14 }, { 3, 15 },
    { 3, 16 }, { 3, 17 }, { 3, 18 }, { 3, 19 }, { 3, 20 }, { 3, 21 }, { 3, 22 }, { 3, 23 },
    { 3, 24 }, { 3, 25 }, { 3, 26 }, { 3, 27 }, { 3, 28 }, { 3, 29 }, { 3, 30 }, { 3, 31 },
    { 3, 32 }, { 3, 33 }, { 3, 34 }, { 4, 35 }, { 5, 36 }, { 41, 37 }, { 42, 38 }, { 43, 39 },
    { 44, 40 }, { 45, 41 }, { 46, 42 }, { 47, 43 }, { 48, 44 }, { 49, 45 }, { 7, 46 }, { 7, 47 },
    { 7, 48 }, { 7, 49 }, { 8, 50 }, { 8, 51 }, { 8, 52 }, { 8, 53 }, { 9, 54 }, { 9, 55 },
    { 9, 56 }, { 9, 57 }, { 10, 58 }, { 10, 59 }, { 10, 60 }, { 10, 61 }, { 11, 62 }, { 11, 63 },
    { 11, 64 }, { 11, 65 }, { 12, 66 }, { 12, 67 }, { 12, 68 }, { 12, 69 }, { 13, 70 }, { 13, 71 },
    { 13, 72 }, { 13, 73 }, { 14, 74 }, { 14, 75 }, { 14, 76 }, { 14, 77 }, { 16, 78 }, { 16, 79 },
    { 16, 80 }, { 16, 81 }, { 17, 82 }, { 17, 83 }, { 17, 84 }, { 17, 85 }, { 18, 86 }, { 18, 87 },
    { 18, 88 }, { 18, 89 }, { 19, 90 }, { 19, 91 }, { 19, 92 }, { 19, 93 }, { 20, 94 }, { 20, 95 },
    { 20, 96 }, { 20, 97 }, { 21, 98 }, { 21, 99 }, { 21, 100 }, { 21, 101 }, { 40, 102 }, { 40, 103 },
    { 40, 104 }, { 40, 105 }, { 22, 106 }, { 22, 107 }, { 22, 108 }, { 22, 109 }, { 23, 110 }, { 23, 111 },
    { 23, 112 }, { 23, 113 }, { 24, 114 }, { 24, 115 }, { 24, 116 }, { 24, 117 }, { 25, 118 }, { 25, 119 },
    { 25, 120 }, { 25, 121 }, { 26, 122 }, { 26, 123 }, { 26, 124 }, { 26, 125 }, { 28, 126 }, { 28, 127 },
    { 28, 128 }, { 28, 129 }, { 31, 130 }, { 31, 131 }, { 31, 132 }, { 31, 133 }, { 32, 134 }, { 32, 135 },
    { 32, 136 }, { 32, 137 }, { 33, 138 }, { 33, 139 }, { 33, 140 }, { 33, 141 }, { 34, 142 }, { 34, 143 },
    { 34, 144 }, { 34, 145 }, { 35, 146 }, { 35, 147 }, { 35, 148 }, { 35, 149 }, { 36, 150 }, { 36, 151 },
    { 36, 152 }, { 36, 153 }, { 37, 154 }, { 37, 155 }, { 37, 156 }, { 37, 157 }, { 38, 158 }, { 38, 159 },
    { 38, 160 }, { 38, 161 }, { 39, 162 }, { 39, 163 }, { 39, 164 }, { 39, 165 }, { 50, 166 }, { 50, 167 },
    { 50, 168 }, { 50, 169 }, { 51, 170 }, { 51, 171 }, { 51, 172 }, { 51, 173 }, { 52, 174 }, { 52, 175 },
    { 52, 176 }, { 52, 177 }, { 15, 178 }, { 15, 179 }, { 15, 180 }, { 15, 181 }, { 29, 182 }, { 29, 183 },
    { 29, 184 }, { 29, 185 }, { 30, 186 }, { 30, 187 }, { 30, 188 }, { 30, 189 }, { 53, 190 }, { 54, 191 },
    { 54, 192 }, { 54, 193 }, { 54, 194 }, { 55, 195 }, { 55, 196 }, { 55, 197 }, { 55, 198 }, { 56, 199 },
    { 57, 200 }, { 58, 201 }, { 59, 202 }, { 59, 203 }, { 59, 204 }, { 59, 205 }, { 60, 206 }, { 61, 207 },
    { 6, 210 }, { 62, 208 },
    { -1, -1 }
};

// Earlier models share the served map and names up to these ids; below, what differs.
constexpr int lastSharedOlderTypeId = 201;
// Higher than the type limit above because model 16 gives 202 to 205 the served names, although
// their types come from its own map. From 206 on the served names stop: 207 would read "Ctrl",
// while model 16 maps it to type 60.
constexpr int lastSharedV3NameId = 205;

// Model 16: types 59 and 60 at 202-209, shunts from 1024.
const BlockTypePair blockTypesV3Own[] = {
    { 59, 202 }, { 59, 203 }, { 59, 204 }, { 59, 205 }, { 60, 206 }, { 60, 207 }, { 60, 208 }, { 60, 209 },
    { 6, 1024 },
    { -1, -1 }
};

// Models 17 and 18 end at 201; shunts from 1024.
const BlockTypePair blockTypesYLOwn[] = {
    { 6, 1024 },
    { -1, -1 }
};

// Searched before the served names, so an entry here overrides one there: 62 reads "Cab 1" for
// model 16 and "Cab" for the served device.
const IdText blockNamesV3Own[] = {
    { 36, "Ircapture" }, { 62, "Cab 1" }, { 1024, "Shunt" },
    { -1, nullptr }
};
// clang-format on

constexpr int olderModelShuntStart = 1024;
// Bounds the name lookup alone, to ids 1024 to 1087; the type lookup has no upper end.
constexpr int olderModelShuntCount = 64;

// Open-ended like typeFromMap: ids above lastShuntBlockId count as well.
bool isShunt (juce::uint16 blockId) noexcept { return blockId >= firstShuntBlockId; }

// The search behind all block-to-type lookups. `typeLimit` is the first type number the model does
// not have; a type at or above it reads as 0, just like an id missing from the map.
juce::int32 typeFromMap (const BlockTypePair* map, juce::uint16 blockId, int shuntStart, int typeLimit) noexcept
{
    // Must come before the search: the served map lists only 210, so shunt 211 would otherwise end
    // as type 0.
    if (blockId >= shuntStart)
        return 6;

    for (auto* p = map; p->effectType != -1; ++p)
    {
        if (p->blockId == blockId)
            return p->effectType < typeLimit ? p->effectType : 0;
    }

    return 0;
}

// Exactly one map is searched, with no fallback to the other. For model 16, block 60 is read from
// the served map as type 10 and block 207 from its own map as type 60. Block 210 is below 1024 and
// in neither range's entries for that model, so it gives 0.
juce::int32 olderModelType (const BlockTypePair* own, juce::uint16 blockId, int typeLimit) noexcept
{
    return typeFromMap (blockId <= lastSharedOlderTypeId ? blockTypes : own, blockId, olderModelShuntStart, typeLimit);
}

// Turns away the null block and shunts, so that the parameter lookups answer -1 for them. Without
// the test they would get the records of types 0 and 6.
const EffectTypeRecord* recordForBlock (juce::uint16 blockId) noexcept
{
    if (blockId == ID_NULL || isShunt (blockId))
        return nullptr;

    return findEffectTypeRecord (effectTypeForBlock (blockId));
}
} // namespace

const IdText* getBlockNameTable() noexcept { return blockNames; }

const BlockTypePair* getBlockTypeTable() noexcept { return blockTypes; }

bool blockNameForId (juce::uint16 blockId, juce::String& name, bool dropInstanceNumber)
{
    // The table names only the first shunt, so the whole range is answered here, before the
    // search.
    if (blockId >= firstShuntBlockId && blockId <= lastShuntBlockId)
    {
        name = "Shunt";
        return true;
    }

    // The test below relies on `name` being empty after a miss, whatever the caller passed in.
    textForId (name, blockNames, blockId);
    if (name.isEmpty())
        return false;

    if (dropInstanceNumber)
    {
        auto* record = findEffectTypeRecord (effectTypeForBlock (blockId));
        // The digit test protects names that carry no number, such as "Cab" or "4CM". One
        // character goes, and trim takes the space left before it. With two or more instances the
        // number stays, since it tells the blocks apart.
        if (record != nullptr && record->instances == 1 && juce::CharacterFunctions::isDigit (name.getLastCharacter()))
            name = name.dropLastCharacters (1).trim();
    }

    return true;
}

// The limit 63 admits types 0 to 62, and 62 is the highest in the map (block 208).
juce::int32 effectTypeForBlock (juce::uint16 blockId)
{
    return typeFromMap (blockTypes, blockId, firstShuntBlockId, 63);
}

// Table order decides, so type 10 gives 58. An unlisted type gives -1, and so does asking for -1
// itself, because the loop ends before that row is compared.
juce::int32 firstBlockIdOfType (juce::int32 effectType)
{
    for (auto* p = blockTypes; p->effectType != -1; ++p)
    {
        if (p->effectType == effectType)
            return p->blockId;
    }

    return -1;
}

// Adds to what the array already holds, so a caller wanting only this type passes an empty one.
// Type 6 adds just 210, the one shunt in the table.
void getBlockIdsOfType (juce::int32 effectType, juce::Array<juce::int16>& blockIds)
{
    for (auto* p = blockTypes; p->effectType != -1; ++p)
    {
        if (p->effectType == effectType)
            blockIds.add (static_cast<juce::int16> (p->blockId));
    }
}

bool isBlockAvailable (juce::uint16 blockId)
{
    auto* record = findEffectTypeRecord (effectTypeForBlock (blockId));
    if (record == nullptr || record->instances <= 0)
        return false;

    // The distance from the type's first id is the zero-based instance number. Block 60 has type
    // 10, whose first id is 58, so its distance is 2 and it is available only with three or more
    // instances.
    const auto first = firstBlockIdOfType (record->type);
    return first >= 0 && static_cast<int> (blockId) - first < record->instances;
}

// Works by exclusion: on models 20 and 21 an id not turned away here counts as supported, so a new
// block without scene bypass must be added to the list.
bool supportsSceneBypass (juce::uint16 blockId, int modelId)
{
    if (blockId == ID_NULL || (blockId >= firstShuntBlockId && blockId <= lastShuntBlockId))
        return false;
    if (modelId != 20 && modelId != 21)
        return false;
    // Besides the control block, these are the mixers (126 to 129), the feedback sends (182 to
    // 185) and the MIDI block (190).
    if (blockId == ID_CONTROL || (blockId >= 126 && blockId <= 129) || (blockId >= 182 && blockId <= 185) ||
        blockId == 190)
        return false;
    return true;
}

// Works by inclusion, the reverse of supportsSceneBypass: a new block has no channels until its id
// is listed.
bool blockHasChannels (juce::uint16 blockId, int modelId)
{
    if (modelId != 20 && modelId != 21)
        return false;

    // Both ends count. The gaps matter: 134 to 137 (vocoders), 166 to 177 (loopers to analyzers)
    // and 182 to 190 (feedback blocks and MIDI) have no channels, nor do 199 to 201 and 206.
    const auto in = [blockId] (int lo, int hi) { return blockId >= lo && blockId <= hi; };
    return in (46, 133) || in (138, 165) || in (178, 181) || in (191, 198) || in (202, 205) || blockId == 207 ||
           blockId == 208;
}

bool isTempoControlledParameter (juce::uint16 blockId, juce::uint16 parameterId)
{
    if (blockId == ID_NULL || isShunt (blockId))
        return false;

    // The tempo table is keyed by effect type, so all instances agree: blocks 70 to 73 are type 13
    // and get the same answer for the same parameter.
    const auto type = effectTypeForBlock (blockId);
    for (auto* p = getTempoParameterTable(); p->effectType != -1; ++p)
    {
        if (p->effectType == type && p->parameterId == parameterId)
            return true;
    }

    return false;
}

// An answer of -1 covers both a block without a record and a record that has no such parameter.
juce::int32 typeParameterIdForBlock (juce::uint16 blockId)
{
    auto* record = recordForBlock (blockId);
    return record != nullptr ? record->typeParameterId : -1;
}

juce::int32 bypassParamIdForBlock (juce::uint16 blockId)
{
    auto* record = recordForBlock (blockId);
    return record != nullptr ? record->bypassParameterId : -1;
}

bool blockNameForIdV3 (juce::uint16 blockId, juce::String& name)
{
    if (blockId >= olderModelShuntStart && blockId < olderModelShuntStart + olderModelShuntCount)
    {
        name = "Shunt";
        return true;
    }

    // The own names come first, and the served table is asked only if they gave nothing. Swapping
    // the two would lose the overrides for 36 and 62.
    textForId (name, blockNamesV3Own, blockId);
    if (name.isEmpty() && blockId <= lastSharedV3NameId)
        textForId (name, blockNames, blockId);
    return name.isNotEmpty();
}

// The limit 61 admits types up to 60, the highest in model 16's own map.
juce::int32 effectTypeForBlockV3 (juce::uint16 blockId) { return olderModelType (blockTypesV3Own, blockId, 61); }

// The limit 59 admits types up to 58, which is block 201, the last id shared with the served map.
// From 202 up to 1023 the answer is 0.
juce::int32 effectTypeForBlockYL5 (juce::uint16 blockId) { return olderModelType (blockTypesYLOwn, blockId, 59); }

juce::int32 effectTypeForBlockYL6 (juce::uint16 blockId) { return olderModelType (blockTypesYLOwn, blockId, 59); }

// Same map, shunt start and limit as effectTypeForBlock, so shunts begin at 210 here, not at 1024
// as for the older models.
juce::int32 effectTypeForBlockWN7 (juce::uint16 blockId)
{
    return typeFromMap (blockTypes, blockId, firstShuntBlockId, 63);
}
