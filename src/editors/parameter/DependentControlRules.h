#pragma once

#include "editors/parameter/behaviours/BlockBehaviour.h"

#include <initializer_list>

/** The rules by which a device value changes how other controls of the page look or
    behave (shown, enabled, faded, relabelled), by its block's effect type and parameter. */
class DependentControlRules : public BlockBehaviour
{
public:
    explicit DependentControlRules (ParameterEditor& owner);

    /** After a device value has reached `control` (null for none): its rules run. */
    void apply (ORBEffectParam* control, const ParameterValueInfo& info);

private:
    void applyCabinetRules (ORBEffectParam* control, const ParameterValueInfo& info);
    void setOpacity (juce::uint16 forBlockId, std::initializer_list<int> parameterIds, float alpha);
    void updateModifierLabel (ORBEffectParam* label, juce::uint16 forBlockId);
};
