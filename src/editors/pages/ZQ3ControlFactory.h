#pragma once

#include "ParameterControlFactory.h"

class ZQ3ControlManager;

/** The program's factory: the skinned widgets of the control manager. */
class ZQ3ControlFactory final : public ParameterControlFactory
{
public:
    /** The manager must outlive the factory. */
    explicit ZQ3ControlFactory (ZQ3ControlManager& controlManager) noexcept
        : manager (controlManager)
    {
    }

    std::unique_ptr<ORBEffectParam> createControl (juce::int16 blockId, EditorControl* control, PageLayout* pageLayout,
                                                   bool mixerRow) override;
    bool getParameterValueList (juce::int16 blockId, juce::int16 parameterId, juce::StringArray& prefixes,
                                juce::StringArray& labels, juce::Array<juce::int16>& values) const override;

private:
    ZQ3ControlManager& manager;
};
