#pragma once

#include "model/catalogues/IdText.h"

#include <juce_core/juce_core.h>

/** Block ids that several parts of the program address directly. */
inline constexpr int ID_NULL = 0;
inline constexpr int ID_GLOBAL = 1;
inline constexpr int ID_CONTROL = 2;
inline constexpr int ID_MODIFIER1 = 3;
inline constexpr int ID_MODIFIER16 = 18;
inline constexpr int ID_TUNER = 35;
inline constexpr int ID_INPUT1 = 37;
inline constexpr int ID_OUTPUT1 = 42;
inline constexpr int ID_DISTORT1 = 58;
inline constexpr int ID_CAB1 = 62;
inline constexpr int ID_PERFORM = 201;
inline constexpr int ID_PATCHCTRL = 206;
inline constexpr int ID_4CM = 208; // the routing block, the last placeable id

/** The shunt blocks of the served device: 64 ids from here on, all of effect type 6. */
inline constexpr int firstShuntBlockId = 210;
inline constexpr int lastShuntBlockId = 273;

/** One pair of a block-id to effect-type map. */
struct BlockTypePair
{
    juce::int32 effectType;
    juce::int32 blockId;
};

/** The served device's block names (ended by id -1). */
const IdText* getBlockNameTable() noexcept;

/** The served device's block-to-type map (ended by type -1). */
const BlockTypePair* getBlockTypeTable() noexcept;

/** The name of a block id. With `dropInstanceNumber`, the trailing instance digit is
    removed for types the device offers only once ("Amp 1" reads "Amp"). False, with an
    empty name, for an id without a name. */
bool blockNameForId (juce::uint16 blockId, juce::String& name, bool dropInstanceNumber);

/** The effect type of a block id: 6 for shunts, 0 for an unknown id. */
juce::int32 effectTypeForBlock (juce::uint16 blockId);

/** The first block id of an effect type in table order, or -1. */
juce::int32 firstBlockIdOfType (juce::int32 effectType);

/** Appends every block id of an effect type, in table order. */
void getBlockIdsOfType (juce::int32 effectType, juce::Array<juce::int16>& blockIds);

/** True when the served device offers this block (only its first `instances` ids). */
bool isBlockAvailable (juce::uint16 blockId);

/** Scene bypass and channels exist only on models 20 and 21. */
bool supportsSceneBypass (juce::uint16 blockId, int modelId);
bool blockHasChannels (juce::uint16 blockId, int modelId);

/** True when the parameter follows the tempo (its control is then locked to "NONE"). */
bool isTempoControlledParameter (juce::uint16 blockId, juce::uint16 parameterId);

/** The parameter that selects the block's model, or the bypass parameter; -1 for none. */
juce::int32 typeParameterIdForBlock (juce::uint16 blockId);
juce::int32 bypassParamIdForBlock (juce::uint16 blockId);

/** The same lookups for earlier models, used when translating their presets: 16 (V3),
    17 (YL5), 18 (YL6) and 20 (WN7). They share the served map up to block 201 (model
    16's names up to 205); model 20 uses the served map whole. */
bool blockNameForIdV3 (juce::uint16 blockId, juce::String& name);
juce::int32 effectTypeForBlockV3 (juce::uint16 blockId);
juce::int32 effectTypeForBlockYL5 (juce::uint16 blockId);
juce::int32 effectTypeForBlockYL6 (juce::uint16 blockId);
juce::int32 effectTypeForBlockWN7 (juce::uint16 blockId);
