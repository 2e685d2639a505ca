// The device-value half of the editor at its smallest: a value reaches the change record
// and the text of its controls. The polling cycle, the per-class writing of values, the
// dependent controls and the event hub replace these bodies.

#include "editors/ParameterEditor.h"

void ParameterEditor::updateFromDevice() { poll(); }

void ParameterEditor::applyValueToControls (ORBEffectParam* control, const ParameterValueInfo& info)
{
    juce::Array<ORBEffectParam*> targets;
    if (control != nullptr)
        targets.add (control);
    else
        findControlsForParameter (static_cast<juce::uint16> (info.effectId),
                                  static_cast<juce::uint16> (info.parameterId), targets);

    for (auto* target : targets)
    {
        auto& record = target->editHold;
        record.previousValue = record.currentValue;
        record.currentValue = info.intValue;
        ++record.replyCount;
        record.clear();
        target->setValueText (info.text);
        updateDependentControls (target, info);
    }
}

void ParameterEditor::updateDependentControls (ORBEffectParam*, const ParameterValueInfo&) {}

void ParameterEditor::showControlInfo (ORBEffectParam*) {}

void ParameterEditor::handleControlEvent (ORBEffectParam&) {}

void ParameterEditor::handleServiceChange (juce::ChangeBroadcaster*) {}
