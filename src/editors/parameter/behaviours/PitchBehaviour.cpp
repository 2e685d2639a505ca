/*
 * Turns controls that exist only on the pitch page into ordinary parameter sends. A value change
 * or a focus on an id from 141 up leads to setAllPitchScale, which copies one readout's value to
 * the shifts of a scale. A number typed into ids 14 to 17 leads to sendMatchingLabelIndex, which
 * sends the index of a value label in place of the number. The take methods return true once they
 * have claimed an event and false to leave it to the caller.
 */
#include "PitchBehaviour.h"

#include "CabinetBehaviour.h"
#include "editors/pages/EditorValueScaling.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/definitions/ParameterDefinition.h"

#include <cmath>
#include <limits>

namespace
{
constexpr juce::uint16 firstHarmony = 14;
constexpr juce::uint16 lastHarmony = 17;
} // namespace

PitchBehaviour::PitchBehaviour (ParameterEditor& owner)
    : BlockBehaviour (owner)
{
}

bool PitchBehaviour::takeValue (ORBEffectParam& control, juce::uint16 parameterId)
{
    if (parameterId < firstPageControl)
        return false;

    setAllPitchScale (control);
    return true;
}

bool PitchBehaviour::takeTypedEntry (ORBEffectParam& control, juce::uint16 parameterId, float&)
{
    if (parameterId < firstHarmony || parameterId > lastHarmony)
        return false;

    // The typed reference is left alone: the number is read from the control itself, which must
    // already hold it.
    sendMatchingLabelIndex (control);
    return true;
}

bool PitchBehaviour::takeFocus (ORBEffectParam& control, juce::uint16 parameterId)
{
    // A cabinet name label on the page is the cabinet picker's.
    if (parameterId < firstPageControl || CabinetBehaviour::isNameLabel (parameterId))
        return false;

    setAllPitchScale (control);
    return true;
}

void PitchBehaviour::setAllPitchScale (ORBEffectParam& control)
{
    const auto p = static_cast<juce::uint16> (control.getParameterId());
    juce::uint16 valueParameter = 0;
    int first = 0;

    // Each button id is paired with the readout next to it and a run of twelve shifts: 0xFFF0
    // reads 0xFFF1 and fills 115 to 126, 0xFFF2 reads 0xFFF3 and fills 127 to 138. Other ids send
    // nothing, though the callers still claim them.
    if (p == 0xFFF0)
    {
        valueParameter = 0xFFF1;
        first = 115;
    }
    else if (p == 0xFFF2)
    {
        valueParameter = 0xFFF3;
        first = 127;
    }
    else
    {
        return;
    }

    const auto block = control.getBlockId();
    // The readout is looked up under the control's own block id, while the sends use the resolved
    // one. If the readout is not on the page, the shifts are set to 0.
    auto* source = editor.findControl (block, valueParameter);
    const auto value = source != nullptr ? static_cast<float> (source->getFloatValue()) : 0.0f;
    const auto sendBlock = static_cast<juce::int16> (resolveBlock (block));

    // Only the custom shifts shown on the page.
    for (auto* target : editor.getControls())
    {
        const int q = target->getParameterId();
        if (q >= first && q < first + 12)
            send ({sendBlock, static_cast<juce::uint16> (q), DeviceAction::set, value}, false);
    }
}

int PitchBehaviour::leadingInteger (const juce::String& label) noexcept
{
    // Reads from the very first character, so "-7 semi" gives -7 and "+12" gives 12, but a label
    // that opens with a space or a letter gives 0.
    auto text = label.getCharPointer();
    bool negative = false;

    if (*text == '-' || *text == '+')
        negative = text.getAndAdvance() == '-';

    juce::int64 value = 0;
    // One above the int maximum, so that a negative run can still reach the int minimum. Capping
    // at every digit also keeps the multiplication far from the 64-bit limit; a positive run at
    // the cap is brought down to the maximum at the end.
    constexpr juce::int64 limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;

    for (; juce::CharacterFunctions::isDigit (*text); ++text)
        value = juce::jmin (limit, value * 10 + (*text - '0'));

    const auto signedValue = negative ? -value : value;
    return static_cast<int> (
        juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), signedValue));
}

void PitchBehaviour::sendMatchingLabelIndex (ORBEffectParam& control)
{
    const auto p = static_cast<juce::uint16> (control.getParameterId());
    const auto blockId = editor.getBlockId();
    auto* effectManager = getEffectManager();

    // Held to the int range before truncation: a huge typed number is a huge label number.
    const auto typed = control.getFloatValue();
    // The cast drops the fraction, so 7.9 looks for label 7. NaN and infinity count as 0, because
    // casting them to int is undefined.
    const int v = std::isfinite (typed)
                      ? static_cast<int> (juce::jlimit (static_cast<double> (std::numeric_limits<int>::min()),
                                                        static_cast<double> (std::numeric_limits<int>::max()), typed))
                      : 0;

    // Index 0 is sent when there is no definition, no label, or no match at or below the last
    // label's number.
    int index = 0;
    EffectManager::DefinitionHandle definition;
    if (effectManager != nullptr)
        definition =
            effectManager->findParameterDefinition (static_cast<juce::int16> (blockId), static_cast<juce::int16> (p));

    if (definition != nullptr)
    {
        const int count = definition->getNumValueStrings();
        const auto labelNumber = [&definition] (int i)
        {
            juce::String label;
            definition->getValueString (i, label);
            return leadingInteger (label);
        };

        // The first match wins when several labels start with the same number. With labels "0",
        // "3" and "7", typing 3 sends index 1, typing 9 sends the last index, 2, and typing 5
        // sends 0. The check against the last label takes it to be the highest.
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i)
            if (labelNumber (i) == v)
                found = i;

        if (found >= 0)
            index = found;
        else if (count > 0 && v > labelNumber (count - 1))
            index = count - 1;
    }

    send ({static_cast<juce::int16> (blockId), p, DeviceAction::set, static_cast<float> (index)}, true);
}
