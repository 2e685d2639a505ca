#pragma once

#include "ORBEffectParam.h"

/** The binding with a stored value and the default behaviour of every slot; the base of
    every value control. */
class ORBEffectParam_Impl : public ORBEffectParam
{
public:
    ORBEffectParam_Impl() = default;

    void setValue (juce::int16 value) override { storedValue = value; }
    juce::int16 getValue() override { return storedValue; }
    void setSecondaryValue (juce::int16 value) override { storedSecondaryValue = value; }
    juce::int16 getSecondaryValue() override { return storedSecondaryValue; }
    juce::String getText() override { return {}; }
    double getFloatValue() override { return 0.0; }
    void updateFromDevice (int, int, const juce::String&) override {}
    ORBEffectParam* getSecondaryParam() override { return nullptr; }
    juce::Component* getNameLabel() override { return nullptr; }

    /** True when the event's component is the name label; without a label, when it is
        the control itself. */
    bool hitTestLabel (const juce::MouseEvent& event) override;

    void modifierEnabledChanged() override { updateTooltip(); }
    void unitsChanged() override {}
    void rangeChanged() override {}
    void modifierAttachedChanged() override { updateTooltip(); }
    void textEntryEnabledChanged() override {}
    void directionChanged() override {}
    void valueChanged() override { updateTooltip(); }

private:
    juce::int16 storedValue = 0;
    juce::int16 storedSecondaryValue = 0;
};
