/*
 * Both calls go straight to the control manager held by reference, with their arguments unchanged,
 * so the factory keeps no state of its own and the caller's arrays are filled, or left alone,
 * entirely by the manager.
 */
#include "ZQ3ControlFactory.h"

#include "controls/factory/ZQ3ControlManager.h"
#include "model/definitions/ORBEffectParam.h"

std::unique_ptr<ORBEffectParam> ZQ3ControlFactory::createControl (juce::int16 blockId, EditorControl* control,
                                                                  PageLayout* pageLayout, bool mixerRow)
{
    return manager.createControl (blockId, control, pageLayout, mixerRow);
}

bool ZQ3ControlFactory::getParameterValueList (juce::int16 blockId, juce::int16 parameterId,
                                               juce::StringArray& prefixes, juce::StringArray& labels,
                                               juce::Array<juce::int16>& values) const
{
    return manager.getParameterValueList (blockId, parameterId, prefixes, labels, values);
}
