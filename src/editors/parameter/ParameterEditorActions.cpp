// The parameter editor's control actions: the value, step, typed-entry and focus actions,
// the context menu with "Set In Multiple Presets" and "Edit Modifier...", and the two lanes
// of a two-axis control (the FlexiCab microphone).

#include "editors/parameter/ParameterEditor.h"

#include "controls/picker/ZQ3ParamBatchSetter.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/EditorValueScaling.h"
#include "editors/parameter/behaviours/BlockBehaviour.h"
#include "editors/parameter/behaviours/CabinetBehaviour.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/texts/LocalisedTextStore.h"
#include "model/texts/LocalisedTextTables.h"
#include "platform/ModalGuard.h"
#include "platform/UiServices.h"

namespace
{
namespace actions
{
constexpr const char* appTitle = "ZQ3-Edit";
constexpr int bypassModifierText = 118;

constexpr int editModifierItem = 100;
constexpr int allChannelsItem = 101;

constexpr const char* unsavedEditsQuestion =
    "Warning: If you use Set in Multiple Presets your unsaved changes will be discarded.\n"
    "Do you wish to continue?\n\n"
    "The current preset has unsaved changes.If you continue these will be lost.";

juce::String builtInText (int id)
{
    for (const auto* entry = localisedTextDefaults; entry->id != -1; ++entry)
        if (entry->id == id)
            return entry->text;
    return {};
}
} // namespace actions
} // namespace

//==============================================================================
void ParameterEditor::sendControlValue (ORBEffectParam* control)
{
    using namespace actions;

    if (control == nullptr)
        return;

    const auto sent = control->valueForDevice();

    // The microphone pad streams both of its coordinates.
    if (sent.has_value() && sent->secondValue.has_value())
    {
        sendFlexiCabPosition (*control, false);
        return;
    }

    const auto block = resolveBlock (control->getBlockId());
    const auto p = static_cast<juce::uint16> (control->getParameterId());

    // A MIDI-CC control talks to the device's MIDI input, not to the parameter.
    if (juce::int16 controller = 0; control->getMidiCc (controller))
    {
        sendControlChange (controller, 0);
        return;
    }

    // The block's own editor-side buttons and labels.
    if (behaviourFor (effectTypeOf (block)).takeValue (*control, p))
        return;

    if (!sent.has_value())
        return;

    // Scene bypass states mean nothing while a modifier drives the bypass.
    if (static_cast<juce::int32> (p) == bypassParameterOf (block) && control->isModifierEnabled())
    {
        juce::String text;
        if (textStore == nullptr || !textStore->getLocalisedText (bypassModifierText, text))
            text = builtInText (bypassModifierText);
        UiServices::get().showMessageAsync (UiServices::Icon::info, appTitle, text, this);
        return;
    }

    setParameter ({static_cast<juce::int16> (block), p, sent->action, sent->value}, true, &undoManager);
}

juce::int32 ParameterEditor::bypassParameterOf (juce::uint16 forBlockId) const
{
    return bypassParamIdForBlock (resolveBlock (forBlockId));
}

void ParameterEditor::stepControlValue (ORBEffectParam* control, bool up, bool coarse)
{
    using namespace actions;

    if (control == nullptr)
        return;

    const auto block = resolveBlock (control->getBlockId());
    auto p = static_cast<juce::uint16> (control->getParameterId());

    const int type = effectTypeOf (block);

    if (behaviourFor (type).takeStep (*control, p))
        return;

    // A control past the type's parameters steps its secondary parameter.
    if (const auto* record = findEffectTypeRecord (type); record != nullptr && p >= record->parameterCount)
        p = static_cast<juce::uint16> (control->getSecondaryParameterId());

    if (p == noParameter)
        return;

    // The synth's pitch shifts have no coarse step.
    if (type == EffectType::synth && (p == 13 || p == 24 || p == 36))
        coarse = false;

    const auto action = up ? (coarse ? DeviceAction::incrementCoarse : DeviceAction::increment)
                           : (coarse ? DeviceAction::decrementCoarse : DeviceAction::decrement);
    setParameter ({static_cast<juce::int16> (block), p, action, 0.0f}, true, &undoManager);
}

void ParameterEditor::handleTypedEntry (ORBEffectParam* control)
{
    using namespace actions;

    if (control == nullptr)
        return;

    const auto block = resolveBlock (control->getBlockId());
    const auto p = static_cast<juce::uint16> (control->getParameterId());
    auto x = static_cast<float> (control->getFloatValue());
    const int type = effectTypeOf (block);

    if (behaviourFor (type).takeTypedEntry (*control, p, x))
        return;

    sendTypedValue (block, p, x);
}

void ParameterEditor::handleControlFocus (ORBEffectParam* control)
{
    using namespace actions;

    if (control == nullptr)
        return;

    // The page of the editor's own block first, then the control's block, then a cabinet
    // name label of any page.
    if (behaviourFor (effectTypeOf (blockId)).takePageFocus (*control))
        return;

    const auto p = static_cast<juce::uint16> (control->getParameterId());

    if (!behaviourFor (effectTypeOf (control->getBlockId())).takeFocus (*control, p))
        cabinet->takeLabelFocus (*control, p);
}

//==============================================================================
int ParameterEditor::channelCountOf (juce::uint16 forBlockId) const
{
    BlockState state;
    if (deviceManager == nullptr || !deviceManager->getBlockState (resolveBlock (forBlockId), state))
        return 0;
    return state.getChannelCount();
}

void ParameterEditor::showControlMenu (ORBEffectParam* control)
{
    using namespace actions;

    if (control == nullptr)
        return;

    const bool hasModifier = control->hasModifier();

    if (!juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        if (hasModifier)
            showControlInfo (control);
        return;
    }

    // Never more channel items than a block can have, whatever the record says.
    const int channels = juce::jmin (channelCountOf (control->getBlockId()), BlockValueSet::numChannels);

    juce::PopupMenu menu;

    if (channels < 2)
    {
        menu.addItem (allChannelsItem, "Set In Multiple Presets...");
    }
    else
    {
        juce::PopupMenu channelMenu;
        for (int i = 1; i <= channels; ++i)
            channelMenu.addItem (i, juce::String::formatted ("Channel %c...", static_cast<char> ('A' + i - 1)));
        channelMenu.addSeparator();
        channelMenu.addItem (allChannelsItem, "All Channels...");
        menu.addSubMenu ("Set In Multiple Presets", channelMenu);
    }

    if (hasModifier)
    {
        menu.addSeparator();
        juce::PopupMenu::Item item ("Edit Modifier...");
        item.itemID = editModifierItem;
        item.shortcutKeyDescription = "M";
        menu.addItem (std::move (item));
    }

    // The menu runs a modal loop in which the page, or the editor, may go.
    const juce::ChangeBroadcaster* binding = control;
    const ModalGuard guard (*this, [this, binding] { return findKnownBinding (binding) != nullptr; });
    const int choice = UiServices::get().showPopupMenu (menu, dynamic_cast<juce::Component*> (control));

    if (!guard.survived())
        return;

    if (choice == editModifierItem)
    {
        control->setTextEntryEnabled (true);
        showControlInfo (control);
    }
    else if (choice == allChannelsItem)
    {
        setInMultiplePresets (control, -1);
    }
    else if (choice >= 1 && choice <= channels)
    {
        setInMultiplePresets (control, choice - 1);
    }
}

void ParameterEditor::setInMultiplePresets (ORBEffectParam* control, int channel)
{
    using namespace actions;

    if (control == nullptr)
        return;

    // The edited flag of the preset state, as the device manager holds it now.
    bool edited = presetStateValid && (presetState[4] | presetState[5] | presetState[6] | presetState[7]) != 0;
    if (PresetState state; deviceManager != nullptr && deviceManager->getPresetState (state))
        edited = state.getEdited() != 0;

    if (edited)
    {
        // The question runs a modal loop in which the page, or the editor, may go.
        const juce::ChangeBroadcaster* binding = control;
        const ModalGuard guard (*this, [this, binding] { return findKnownBinding (binding) != nullptr; });

        if (!UiServices::get().askOkCancel (UiServices::Icon::info, appTitle, unsavedEditsQuestion, {}, {}, this))
            return;
        if (!guard.survived())
            return;
    }

    const auto block = resolveBlock (control->getBlockId());
    const auto p = static_cast<juce::uint16> (control->getParameterId());

    // Without a cached value there is nothing true to hand on: ask the device for it, so
    // that the next try sends the device's value rather than 0 into every chosen preset.
    ParameterValueInfo info;
    if (effectManager == nullptr ||
        !effectManager->getParameterValue (static_cast<juce::int16> (block), static_cast<juce::int16> (p),
                                           getCurrentChannel (block), info))
    {
        requestParameterValue (block, p);
        return;
    }

    ZQ3ParamBatchSetter::Target target;
    target.effectId = block;
    target.parameterId = p;
    juce::uint32 value = 0;

    // What the control sends as a position goes on as the cached position, anything else as
    // the cached value itself.
    if (const auto sent = control->valueForDevice(); sent.has_value() && sent->action == SentValue::setNorm)
    {
        target.valueKind = ZQ3ParamBatchSetter::valueKindFloat;
        value = ZQ3ParamBatchSetter::floatBits (info.floatValue);
    }
    else
    {
        value = static_cast<juce::uint32> (info.intValue);
    }

    if (batchSetter == nullptr)
    {
        batchSetter = std::make_unique<ZQ3ParamBatchSetter> (nullptr, deviceManager, configuration);
        screen.lendPicker (*batchSetter);
    }

    batchSetter->start (target, value, channel);
}

void ParameterEditor::sendFlexiCabPosition (ORBEffectParam& control, bool reset)
{
    const auto sent = control.valueForDevice();
    if (!sent.has_value() || !sent->secondValue.has_value())
        return;

    const auto block = static_cast<juce::int16> (resolveBlock (control.getBlockId()));
    const juce::uint16 parameters[] = {static_cast<juce::uint16> (control.getParameterId()),
                                       static_cast<juce::uint16> (control.getSecondaryParameterId())};
    const float positions[] = {sent->value, *sent->secondValue};

    for (int lane = 0; lane < numLanes; ++lane)
    {
        if (parameters[lane] == noParameter)
            continue;

        if (reset)
            setParameterOnLane ({block, parameters[lane], DeviceAction::setDefault, 0.0f}, lane);
        else
            setParameterOnLane ({block, parameters[lane], DeviceAction::setNorm, positions[lane]}, lane);
    }
}

//==============================================================================
void ParameterEditor::sendTypedValue (juce::uint16 forBlockId, juce::uint16 parameterId, float typed)
{
    EffectManager::DefinitionHandle definition;

    if (effectManager != nullptr)
        definition = effectManager->findParameterDefinition (static_cast<juce::int16> (forBlockId),
                                                             static_cast<juce::int16> (parameterId));

    setParameter (EditorValueScaling::typedValueMessage (forBlockId, parameterId, typed, definition.get()), false,
                  &undoManager);
}

void ParameterEditor::openModifierEditor (juce::uint16 forBlockId, juce::uint16 parameterId, const juce::String& name)
{
    juce::String title ("Edit Modifier");
    juce::String blockName;

    if (blockNameForId (forBlockId, blockName, false) && blockName.isNotEmpty())
        title << ": " << blockName;

    auto parameterName = name;

    if (parameterName.isEmpty() && effectManager != nullptr)
        effectManager->getParameterName (static_cast<juce::int16> (forBlockId), static_cast<juce::int16> (parameterId),
                                         layoutManager, parameterName);

    if (parameterName.isNotEmpty())
        title << " - " << parameterName;

    screen.showModifierDialog (modelByte, forBlockId, parameterId, title);
}
