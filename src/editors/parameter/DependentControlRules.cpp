// Parameters that change how other controls of the page look or behave: after a device
// value has reached its controls, the rules of its block's effect type and parameter run.
#include "editors/parameter/DependentControlRules.h"

#include "controls/buttons/ORBPaintedButton.h"
#include "controls/cabinet/ZQ3CabNameLabel.h"
#include "controls/cabinet/ZQ3CabNumReadout.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "controls/sliders/ORBSliderComponent.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/layouts/EffectPage.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <cmath>

namespace dependentRules
{
namespace
{

// ARGB with a full alpha byte: cyan labels the output knob of the current scene, grey the knobs of
// the other scenes.
constexpr juce::uint32 currentSceneColour = 0xff00ffff;
constexpr juce::uint32 otherSceneColour = 0xff999999;
constexpr float dimmedAlpha = 0.5f;
constexpr float inactiveStepAlpha = 0.66f;

/** A cabinet slot's switch, curve and the controls it dims. */
struct CabinetSlot
{
    int switchParameter;
    int curve;
    std::initializer_list<int> dimmed;
};

// Indexed by the switch parameter minus 22, so the row order matters: 22 picks the first row and
// 23 the second. The two lists name the matching controls of either slot, and an id added to one
// normally needs its partner in the other.
const CabinetSlot cabinetSlots[] = {
    {22, 0, {14, 16, 20, 41, 18, 10, 12, 0xFF04, 53, 55, 59, 61, 57, 65, 67, 69, 71}},
    {23, 1, {15, 17, 21, 42, 19, 11, 13, 0xFF05, 54, 56, 60, 62, 58, 66, 68, 70, 72}},
};

// A null control, or one that is not a drop-down, fails the cast and is left alone, so callers may
// pass the result of a lookup unchecked.
void showOnFace (ORBEffectParam* control, const juce::String& text)
{
    if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (control))
        dropDown->setDisplayText (text);
}

// ORBEffectParam is not itself a component, so the cast goes across to the widget's other base.
// Null and non-visual bindings fall through, here and in the two helpers below.
void enableControl (ORBEffectParam* control, bool enabled)
{
    if (auto* component = dynamic_cast<juce::Component*> (control))
        component->setEnabled (enabled);
}

void showControl (ORBEffectParam* control, bool visible)
{
    if (auto* component = dynamic_cast<juce::Component*> (control))
        component->setVisible (visible);
}

void fadeControl (ORBEffectParam* control, float alpha)
{
    if (auto* component = dynamic_cast<juce::Component*> (control))
        component->setAlpha (alpha); // repaints only when the alpha changes
}

/** A list parameter whose entries the device renames: disabled while its text is empty. */
void followListText (ORBEffectParam* control, const juce::String& text)
{
    if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (control))
    {
        dropDown->setEnabled (text.isNotEmpty());
        dropDown->selectItemByText (text);
    }
}
} // namespace
} // namespace dependentRules

DependentControlRules::DependentControlRules (ParameterEditor& owner)
    : BlockBehaviour (owner)
{
}

// Fades every control found for each id, the watched ones included, where findControl would give
// only the first. An id that the page does not show simply yields an empty list.
void DependentControlRules::setOpacity (juce::uint16 forBlockId, std::initializer_list<int> parameterIds, float alpha)
{
    for (const int p : parameterIds)
    {
        // A fresh list for each id, because findControlsForParameter appends and never clears what
        // it is given.
        juce::Array<ORBEffectParam*> list;
        editor.findControlsForParameter (forBlockId, static_cast<juce::uint16> (p), list);

        for (auto* control : list)
            dependentRules::fadeControl (control, alpha);
    }
}

// Does nothing when the control is null or not a label, so the rules can call it whether or not
// the page shows parameter 10.
void DependentControlRules::updateModifierLabel (ORBEffectParam* label, juce::uint16 forBlockId)
{
    auto* component = dynamic_cast<ORBLabelComponent*> (label);

    auto* effectManager = getEffectManager();
    if (component == nullptr || effectManager == nullptr)
        return;

    juce::String text;
    effectManager->getModifierDescription (forBlockId, getLayouts(), text);
    component->setText (text, juce::dontSendNotification);
    // The width is fitted after the text is set, since it depends on the new text.
    component->fitWidthToText();
}

// Dispatches on the effect type of the value's own block, which need not be the block the page
// shows. The type has to come first because the same parameter number means different things in
// different types: 10 is a modifier label in one and a cabinet bank in another.
void DependentControlRules::apply (ORBEffectParam* control, const ParameterValueInfo& info)
{
    auto* effectManager = getEffectManager();
    const auto blockId = editor.getBlockId();
    auto* page = editor.getPage();
    const auto block = static_cast<juce::uint16> (info.effectId);
    // Undoes sign extension, so that ids above 0x7FFF compare as written in the rules: 0xFF04 held
    // as a signed 16-bit number is -252, and the mask brings back 0xFF04.
    const int p = info.parameterId & 0xFFFF;
    const int value = info.intValue;
    const int type = effectTypeOf (block);
    // Gives the first match in the value's block, or null when the page has none. Results must be
    // tested or passed to a helper that accepts null.
    const auto controlOf = [this, block] (int parameterId)
    { return editor.findControl (block, static_cast<juce::uint16> (parameterId)); };

    switch (type)
    {
        case EffectType::global:
            if (p == 48)
            {
                // Touches only bindings that name 48 as their controlling parameter; all others
                // keep their visibility.
                const auto follow = [value] (ORBEffectParam* binding)
                {
                    if (binding->hasControllingParameter() && binding->getControllingParameterId() == 48)
                        dependentRules::showControl (
                            binding, binding->matchesControllingValue (static_cast<juce::int16> (value)));
                };
                // A control with block id 0 stands for the page's own block, so it reacts only
                // when the value came from that block.
                for (auto* c : editor.getControls())
                    if (c->getBlockId() == block || (c->getBlockId() == 0 && block == blockId))
                        follow (c);
                for (auto* c : editor.getWatchedBindings())
                    if (c->getBlockId() == block || (c->getBlockId() == 0 && block == blockId))
                        follow (c);
            }
            else if (p == 157)
            {
                // The value of 156 decides here, not the one that has just arrived: when it is 0,
                // the list is disabled and its face shows the text of 156.
                ParameterValueInfo source;
                if (effectManager != nullptr &&
                    effectManager->getParameterValue (info.effectId, 156, getCurrentChannel (block), source) &&
                    control != nullptr && control->followsValueList())
                {
                    dependentRules::enableControl (control, source.intValue != 0);
                    if (source.intValue == 0)
                        dependentRules::showOnFace (control, source.text);
                }
            }
            break;

        case EffectType::controllers:
            // The first `value` of the 32 sliders are fully opaque. A value of 5 keeps 34 to 38 at
            // full alpha and fades 39 to 65.
            if (p == 32)
                for (int i = 0; i < 32; ++i)
                    if (auto* slider = dynamic_cast<ORBSliderComponent*> (controlOf (34 + i)))
                        slider->setAlpha (i < value ? 1.0f : dependentRules::inactiveStepAlpha);
            break;

        case EffectType::modifier:
            if (p == 10)
            {
                // The description is written at once from what is cached. When a value for 18 or
                // 19 arrives, the branch below writes it again, so the label catches up with the
                // newer data.
                if (value != 0)
                {
                    editor.requestParameter (block, 18);
                    editor.requestParameter (block, 19);
                }
                updateModifierLabel (control, block);
            }
            else if (p == 18 || p == 19)
            {
                updateModifierLabel (controlOf (10), block);
            }
            break;

        case EffectType::amp:
            if (p == 30)
            {
                // Shows exactly one of the controls 30 and 140, chosen by parameter 31 of the
                // page's block: non-zero shows 30, zero shows 140. If the page number is 0, a
                // control is missing or 31 cannot be read, both stay as they are.
                ParameterValueInfo mode;
                auto* first = controlOf (30);
                auto* second = controlOf (140);
                if (page != nullptr && page->pageNum != 0 && first != nullptr && second != nullptr &&
                    effectManager != nullptr &&
                    effectManager->getParameterValue (static_cast<juce::int16> (blockId), 31,
                                                      getCurrentChannel (blockId), mode))
                {
                    dependentRules::showControl (first, mode.floatValue != 0.0f);
                    dependentRules::showControl (second, mode.floatValue == 0.0f);
                }
            }
            else if (p == 35)
            {
                dependentRules::enableControl (controlOf (0), info.floatValue == 0.0f);
            }
            else if (p == 127)
            {
                if (control != nullptr)
                {
                    // The meter gets the reciprocal of the square root: a value of 4 shows 0.5 and
                    // 0.25 shows 2. Negative input is treated like 0, which keeps it out of the
                    // square root.
                    const float v = info.floatValue;
                    // The device may report 0: the meter shows 0, never infinity or NaN.
                    const float shown = (std::isfinite (v) && v > 0.0f) ? 1.0f / std::sqrt (v) : 0.0f;
                    control->applyLevel (std::isfinite (shown) ? shown : 0.0f);
                }
            }
            else if (p == 133)
            {
                setOpacity (block, {62, 63, 64, 65, 66, 67, 68, 69, 99, ParameterEditor::meterParameter},
                            value != 0 ? 1.0f : dependentRules::dimmedAlpha);
            }
            else if (p == 135)
            {
                juce::int32 cached = 0;
                if (getCachedInt (blockId, 146, cached) && value != 0 && controlOf (135) != nullptr)
                    dependentRules::showOnFace (control, info.text);
            }
            else if (p == 146)
            {
                dependentRules::enableControl (controlOf (135), value == 0);
            }
            break;

        case EffectType::cabinet:
            applyCabinetRules (control, info);
            break;

        case EffectType::multitapDelay:
            if (p == 63 || p == 64)
                dependentRules::followListText (control, info.text);
            break;

        case EffectType::pitchShifter:
            if ((p >= 68 && p <= 74) || p == 111)
                dependentRules::followListText (control, info.text);
            break;

        case EffectType::patch:
            // Sixteen switches, each governing two controls at fixed distances: 70 is the seventh,
            // so it enables or disables 86 and 102.
            if (p >= 64 && p <= 79)
            {
                dependentRules::enableControl (controlOf (80 + p - 64), value != 0);
                dependentRules::enableControl (controlOf (96 + p - 64), value != 0);
            }
            else if (p >= 80 && p <= 95)
            {
                // Only the "--" text is put on the face; for other texts this rule leaves the
                // control's display alone.
                if (info.text == "--")
                    dependentRules::showOnFace (control, info.text);
            }
            else if (p >= 96 && p <= 111)
            {
                dependentRules::showOnFace (control, info.text);
            }
            break;

        default:
            // Four output types share this rule, tested as a range, which relies on their
            // enumerators being consecutive.
            if (type >= EffectType::output1 && type <= EffectType::output4 && p >= 24 && p <= 27)
            {
                // Parameter 24 belongs to scene 0 and 27 to scene 3, so in scene 2 the label of 26
                // turns cyan. Only the knob of the arriving parameter is coloured here; the other
                // three wait for values of their own.
                const int scene = getCurrentScene();
                if (auto* knob = dynamic_cast<ORBRotaryKnob*> (controlOf (p)))
                    knob->setLabelTextColour (juce::Colour (p == 24 + scene ? dependentRules::currentSceneColour
                                                                            : dependentRules::otherSceneColour));
            }
            break;
    }
}

// Most of these parameters come in pairs, the lower number for the first cabinet slot and the next
// one for the second: 10, 12 and 22 act on the first, 11, 13 and 23 on the second.
void DependentControlRules::applyCabinetRules (ORBEffectParam* control, const ParameterValueInfo& info)
{
    const auto block = static_cast<juce::uint16> (info.effectId);
    const int p = info.parameterId & 0xFFFF;
    const int value = info.intValue;
    const auto controlOf = [this, block] (int parameterId)
    { return editor.findControl (block, static_cast<juce::uint16> (parameterId)); };
    const auto labelOf = [&controlOf] (int parameterId)
    { return dynamic_cast<ZQ3CabNameLabel*> (controlOf (parameterId)); };

    switch (p)
    {
        case 10:
        case 11:
            if (auto* label = labelOf (p == 10 ? 0xFF04 : 0xFF05))
            {
                // The bank must be stored before the name is updated, or the label would still
                // look up the name in the old bank.
                label->setBank (value);
                label->updateCabName();
            }
            break;

        case 12:
        case 13:
        {
            if (auto* readout = dynamic_cast<ZQ3CabNumReadout*> (control))
            {
                // The number is shown at once with the bank the readout already has. If the bank
                // is cached, it is then set and the text made again; if not, the first text
                // stands.
                readout->setSlot (value);
                readout->updateText();
                juce::int32 bank = 0;
                if (getCachedInt (block, static_cast<juce::uint16> (p == 12 ? 10 : 11), bank))
                {
                    readout->setBank (bank);
                    readout->updateText();
                }
            }
            // The name label is looked up separately from the readout, so it follows the slot
            // number even when `control` is null or some other widget.
            if (auto* label = labelOf (p == 12 ? 0xFF04 : 0xFF05))
            {
                label->setSlot (value);
                label->updateCabName();
            }
            break;
        }

        case 22:
        case 23:
        {
            const auto& slot = dependentRules::cabinetSlots[p - 22];
            // Exactly 1 means off; any other value leaves the slot on, with its curve visible and
            // its controls at full alpha.
            const bool off = value == 1;

            if (auto* button = dynamic_cast<ORBPaintedButton*> (controlOf (p)))
                button->setToggleState (off, juce::dontSendNotification);

            // Graphs are found by type rather than by parameter id, so all controls are searched.
            // A graph whose curve index is not enabled is left alone.
            for (auto* c : editor.getControls())
                if (auto* graph = dynamic_cast<V3GraphCtrl*> (c);
                    graph != nullptr && graph->isIndexEnabled (slot.curve))
                    graph->setCurveVisible (slot.curve, !off);

            setOpacity (block, slot.dimmed, off ? dependentRules::dimmedAlpha : 1.0f);
            break;
        }

        // Swaps two controls so that one is visible at a time: 0 shows 0xFF0D, anything else shows
        // 0xFF0E and presses the button.
        case 33:
            dependentRules::showControl (controlOf (0xFF0D), value == 0);
            dependentRules::showControl (controlOf (0xFF0E), value != 0);
            if (auto* button = dynamic_cast<ORBPaintedButton*> (control))
                button->setToggleState (value != 0, juce::dontSendNotification);
            break;

        default:
            break;
    }
}
