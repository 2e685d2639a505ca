#pragma once

#include "ParameterDefinition.h"

/** The parameter definitions of one effect type. */
class EffectDefinition
{
public:
    EffectDefinition() = default;
    explicit EffectDefinition (juce::int32 type)
        : effectType (type)
    {
    }

    /** The first parameter with this id, or nullptr. */
    ParameterDefinition* findParameterDefinition (juce::int16 parameterId) const;

    /** Appends a new definition for the id, marked as modified. */
    ParameterDefinition* addParameterDefinition (juce::int16 parameterId);

    void clear() { parameters.clear(); }

    juce::int32 effectType = 0;
    juce::OwnedArray<ParameterDefinition> parameters;

private:
    JUCE_DECLARE_NON_COPYABLE (EffectDefinition)
};
