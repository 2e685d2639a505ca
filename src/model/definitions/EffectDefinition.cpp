/*
 * Searches linearly and appends without checking for an existing id, so a caller that wants unique
 * ids looks up first, as EffectManager::findOrAddParameter does.
 */
#include "EffectDefinition.h"

ParameterDefinition* EffectDefinition::findParameterDefinition (juce::int16 parameterId) const
{
    for (auto* p : parameters)
    {
        if (p->parameterId == parameterId)
            return p;
    }
    return nullptr;
}

ParameterDefinition* EffectDefinition::addParameterDefinition (juce::int16 parameterId)
{
    auto* p = parameters.add (new ParameterDefinition());
    p->parameterId = parameterId;
    p->setModified (true);
    return p;
}
