/*
 * Turns a focus on a label into opening the modifier dialog, using the ids stored in the label's
 * block.
 */
#include "ModifiersPageBehaviour.h"

#include "editors/parameter/ParameterEditor.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
constexpr int modCtrlId = 10;
constexpr int modEffectId = 18;
constexpr int modParam = 19;
} // namespace

ModifiersPageBehaviour::ModifiersPageBehaviour (ParameterEditor& owner)
    : BlockBehaviour (owner)
{
}

bool ModifiersPageBehaviour::takePageFocus (ORBEffectParam& control)
{
    // Every focus of the page is taken: only a modifier's line on the Modifiers page acts.
    const int modifiersPage = editor.findPageButtonByName ("Modifiers");
    // The name lookup gives a negative index when there is no such page button; the focus is still
    // taken then.
    if (modifiersPage < 0 || editor.getLastPageIndexForType (editor.getEffectType()) != modifiersPage)
        return true;

    auto* effects = getEffectManager();
    if (dynamic_cast<ORBLabelComponent*> (&control) == nullptr || effects == nullptr)
        return true;

    // The focused label's own block holds the modifier's data, read on channel 0.
    const auto b = static_cast<juce::int16> (control.getBlockId());
    ParameterValueInfo ctrl, modulated, parameter;

    // All three values must be known, and a controller or effect id of 0 opens nothing. Parameter
    // 0 is accepted; only noParameter is refused.
    if (effects->getParameterValue (b, modCtrlId, 0, ctrl) && ctrl.intValue != 0 &&
        effects->getParameterValue (b, modEffectId, 0, modulated) && modulated.intValue != 0 &&
        effects->getParameterValue (b, modParam, 0, parameter) &&
        static_cast<juce::uint16> (parameter.intValue) != ParameterEditor::noParameter)
        editor.openModifierEditor (static_cast<juce::uint16> (modulated.intValue),
                                   static_cast<juce::uint16> (parameter.intValue), {});
    return true;
}
