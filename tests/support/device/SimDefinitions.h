#pragma once

// The simulated ZQ3's parameter definitions put into an effect manager as a definition read
// from the device leaves them.

#include "model/definitions/EffectManager.h"
#include "sim/SimContent.h"

namespace simdefinitions
{
/** One parameter's definition, with its value strings when asked; false when the device
    has no such parameter. */
inline bool define (EffectManager& effects, int blockId, int parameterId, bool withValueStrings = true)
{
    const auto* definition = SimContent::findParameter (blockId, parameterId);
    if (definition == nullptr)
        return false;
    const auto record = SimContent::definitionRecord (parameterId, *definition);
    effects.setDefinitionFromReply (static_cast<juce::int16> (blockId), static_cast<juce::int16> (parameterId),
                                    record.data(), static_cast<int> (record.size()));
    if (withValueStrings)
        for (const auto& s : definition->valueStrings)
            effects.addValueString (static_cast<juce::int16> (blockId), static_cast<juce::int16> (parameterId), s);
    return true;
}

/** Every parameter of a block the device offers; false for a block it does not offer. */
inline bool defineBlock (EffectManager& effects, int blockId, bool withValueStrings = true)
{
    const auto* block = SimContent::findBlock (blockId);
    if (block == nullptr)
        return false;
    for (int p = 0; p < block->parameterCount; ++p)
        define (effects, blockId, p, withValueStrings);
    return true;
}
} // namespace simdefinitions
