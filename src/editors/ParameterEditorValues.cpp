// What a page does with a control's event and its modifier action.

#include "editors/ParameterEditor.h"

#include "controls/ORBRotaryKnob.h"

namespace
{
constexpr juce::int32 setNormalisedAction = 2; // the value is a 0..1 fraction of the range
} // namespace

void ParameterEditor::showControlInfo (ORBEffectParam*) {}

void ParameterEditor::handleControlEvent (ORBEffectParam& source)
{
    // A turned knob sends its position as a fraction of its range, undoably; consecutive
    // values of one drag replace each other while they wait.
    const auto code = source.getEventCode();
    if (code != ORBEvent::valueChanged && code != ORBEvent::clickOrToggle)
        return;

    auto* knob = dynamic_cast<ORBRotaryKnob*> (&source);
    if (knob == nullptr || static_cast<juce::uint16> (knob->getParameterId()) == noParameter)
        return;

    ParameterMessage message;
    message.effectId = static_cast<juce::int16> (resolveBlock (knob->getBlockId()));
    message.parameterId = static_cast<juce::uint16> (knob->getParameterId());
    message.action = knob->getMessageCode() != -1 ? knob->getMessageCode() : setNormalisedAction;
    message.value = juce::jlimit (0.0f, 1.0f, knob->getNormalisedValue());
    setParameter (message, true, &undoManager);
}
