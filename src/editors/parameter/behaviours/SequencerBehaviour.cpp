/*
 * Serves the "Set All" and "Grid Highlight" controls of the sequencer and scene pages. A typed
 * "Set All" number is stored on the editor side as a fraction of 100; pressing the button later
 * makes setAllSteps read it back and send it to the 32 steps from parameter 34 on. The grid's
 * drop-down reaches applyGridHighlight by value change, step or double click, and that path
 * changes only the stored editor value and the slider backgrounds.
 */
#include "SequencerBehaviour.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/sliders/ORBSliderComponent.h"
#include "editors/pages/EditorValueScaling.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"

namespace
{
constexpr int firstStep = 34;
constexpr int stepCount = 32;
constexpr juce::uint32 highlightColour = 0xFF393939;
} // namespace

SequencerBehaviour::SequencerBehaviour (ParameterEditor& owner)
    : BlockBehaviour (owner)
{
}

bool SequencerBehaviour::takeValue (ORBEffectParam& control, juce::uint16 parameterId)
{
    if (parameterId == setAllParameter)
        setAllSteps();
    else if (parameterId == ParameterEditor::modifierSelectParameter)
        applyGridHighlight (control, false);

    // Claims each id from 100 up, so the pages' labels go no further even though nothing happens
    // for them here.
    return parameterId >= firstPageLabel;
}

bool SequencerBehaviour::takeStep (ORBEffectParam& control, juce::uint16 parameterId)
{
    if (parameterId != ParameterEditor::modifierSelectParameter)
        return false;

    applyGridHighlight (control, false);
    return true;
}

bool SequencerBehaviour::takeDoubleClick (ORBEffectParam& control, juce::uint16 parameterId)
{
    if (parameterId != ParameterEditor::modifierSelectParameter)
        return false;

    applyGridHighlight (control, true);
    return true;
}

bool SequencerBehaviour::takeTypedEntry (ORBEffectParam& control, juce::uint16 parameterId, float& typed)
{
    // 0xFFF8 lies between the two accepted groups: it is the "Set All" button and takes no typed
    // number.
    if ((parameterId < firstSceneValueAll || parameterId > lastSceneValueAll) && parameterId != valueAllParameter)
        return false;

    // Kept in the editor for the page's "Set All"; the device has no such parameter.
    const auto block = resolveBlock (control.getBlockId());
    // Typing 75 stores 0.75. The id is cast to a signed 16-bit value here and in setAllSteps
    // alike, so the two must keep the same form to name the same entry.
    ParameterValueInfo info;
    info.effectId = static_cast<juce::int16> (block);
    info.parameterId = static_cast<juce::int16> (parameterId);
    info.floatValue = typed / 100.0f;
    storeEditorSideValue (block, parameterId, getCurrentChannel (block), info);
    return true;
}

void SequencerBehaviour::setAllSteps()
{
    const auto blockId = editor.getBlockId();
    auto* effects = getEffectManager();

    // Without an effect manager info keeps its initial value, and the steps are still sent from
    // it.
    ParameterValueInfo info;
    if (effects != nullptr)
        effects->getParameterValue (static_cast<juce::int16> (blockId), static_cast<juce::int16> (valueAllParameter),
                                    getCurrentChannel (blockId), info);

    // The value is kept as the typed number / 100. Each step takes the number as if it had
    // been typed into its own readout, so its scaling is the step's definition; without one,
    // the kept value goes as it is.
    for (int i = 0; i < stepCount; ++i)
    {
        const auto step = static_cast<juce::uint16> (firstStep + i);
        EffectManager::DefinitionHandle definition;
        if (effects != nullptr)
            definition =
                effects->findParameterDefinition (static_cast<juce::int16> (blockId), static_cast<juce::int16> (step));

        auto message =
            definition != nullptr
                ? EditorValueScaling::typedValueMessage (blockId, step, info.floatValue * 100.0f, definition.get())
                : ParameterMessage{static_cast<juce::int16> (blockId), step, DeviceAction::set, info.floatValue};
        send (message, true);
    }
}

void SequencerBehaviour::applyGridHighlight (ORBEffectParam& control, bool reset)
{
    auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (&control);
    if (dropDown == nullptr)
        return;

    // A double click stands for 0, meaning no grid. The value is written back to the drop-down so
    // that it shows what the sliders do.
    const juce::int16 g = reset ? 0 : dropDown->getPendingValue();
    dropDown->setValue (g);

    ParameterValueInfo info;
    info.intValue = g;
    info.floatValue = static_cast<float> (g);
    storeEditorSideValue (ID_CONTROL, ParameterEditor::modifierSelectParameter, 0, info);

    for (int i = 0; i < stepCount; ++i)
    {
        auto* slider = dynamic_cast<ORBSliderComponent*> (
            editor.findControl (editor.getBlockId(), static_cast<juce::uint16> (firstStep + i)));

        // Grid 4 colours steps 0, 4, 8 and so on up to 28. Testing g > 0 first prevents a division
        // by zero, and the transparent colour on the other steps removes the marks of an earlier
        // grid.
        if (slider != nullptr)
            slider->setBackgroundColour (juce::Colour (g > 0 && i % g == 0 ? highlightColour : 0u));
    }
}
