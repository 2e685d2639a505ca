/*
 * Holds what a control shows for one device parameter and tells subclasses and listeners about
 * changes. Setters that have a change hook compare with the stored state first and call the hook
 * only on a difference, after storing the new state. A device reply comes in through
 * applyDeviceValue, and a value for the device goes out through valueForDevice. For events, notify
 * stores a code and a value under the lock and then sends a change message, upon which receivers
 * read them back through the getters.
 */
#include "ORBEffectParam.h"

#include "model/catalogues/EffectCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct UnitRow
{
    // -1 ends the table, so new rows go before that one and no unit may use it as its code.
    juce::int32 code;
    const char* text;
};

// Searched from the start; the first row with the code wins.
constexpr UnitRow unitTable[] = {
    {0, ""},    {1, "dB"}, {2, "Hz"}, {3, "sec"}, {4, "ms"},       {5, "%"},
    {6, "deg"}, {7, "ct"}, {8, "pF"}, {10, "cm"}, {14, "SAMPLES"}, {-1, nullptr},
};
} // namespace

ORBEffectParam::ORBEffectParam() = default;

void ORBEffectParam::applyDeviceValue (const ParameterValueInfo& info)
{
    // Must come before the next line, which overwrites the value being kept.
    editHold.previousValue = editHold.currentValue;
    editHold.currentValue = info.intValue;
    ++editHold.replyCount;
    editHold.clear();
    setValueText (info.text);

    const auto unit = findUnitInText (info.text);
    if (unit != unitText)
    {
        setUnitText (unit);
        unitsChanged();
    }
}

ORBEffectParam::~ORBEffectParam() = default;

std::optional<SentValue> ORBEffectParam::valueForDevice()
{
    // An empty result is passed on as it is. A message code of -1 leaves the action as
    // shownValueForDevice chose it, and any other code overrides it.
    auto sent = shownValueForDevice();
    if (sent.has_value() && messageCode != -1)
        sent->action = messageCode;
    return sent;
}

std::optional<SentValue> ORBEffectParam::shownValueForDevice() { return SentValue::plain (getValue()); }

// A code without a row, such as 9, gives an empty string, the same as code 0.
juce::String ORBEffectParam::unitTextForCode (juce::int32 code)
{
    for (const auto* row = unitTable; row->code != -1; ++row)
        if (row->code == code)
            return row->text;

    return {};
}

//==============================================================================
juce::String ORBEffectParam::composeTooltip() const
{
    auto text = tooltipText.isNotEmpty() ? tooltipText : name;
    text = text.replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');

    if (valueText.isNotEmpty())
        text << ": " << valueText;

    if (modifierAttached)
        text << ", " << (modifierEnabled ? "Modifier Enabled" : "Modifier Disabled");

    return text;
}

void ORBEffectParam::updateTooltip()
{
    // The component is found through the derived object, so a parameter that is not also a
    // component is left without a title.
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->setTitle (composeTooltip());
}

// Asynchronous messages are merged: after several quick calls a listener may be called once and
// see only the last code and value. A synchronous message reaches the listeners before this
// returns and must be sent on the message thread.
void ORBEffectParam::notify (juce::int32 code, bool synchronous, juce::int32 value)
{
    {
        // The lock covers only the storing and is released before the message goes out, so
        // listeners do not run while it is held.
        const juce::ScopedLock sl (lock);
        eventCode = code;
        eventValue = value;
    }

    if (synchronous)
        sendSynchronousChangeMessage();
    else
        sendChangeMessage();
}

juce::int32 ORBEffectParam::getEventCode() const
{
    const juce::ScopedLock sl (lock);
    return eventCode;
}

juce::int32 ORBEffectParam::getEventValue() const
{
    const juce::ScopedLock sl (lock);
    return eventValue;
}

//==============================================================================
bool ORBEffectParam::getMidiCc (juce::int16& number) const noexcept
{
    // The caller's number is left alone when no controller is set.
    if (sendsMidiCc)
        number = midiCcNumber;

    return sendsMidiCc;
}

void ORBEffectParam::setMidiCc (juce::int16 number) noexcept
{
    // A flag of its own is needed because 0 is a valid controller number.
    sendsMidiCc = true;
    midiCcNumber = number;
}

void ORBEffectParam::setName (const juce::String& newName)
{
    if (newName == name)
        return;

    name = newName;
    updateTooltip();
    nameChanged();
}

void ORBEffectParam::setTooltipText (const juce::String& text)
{
    if (text == tooltipText)
        return;

    // An empty text makes the tooltip fall back to the name.
    tooltipText = text;
    updateTooltip();
}

void ORBEffectParam::setValueText (const juce::String& text)
{
    if (text == valueText)
        return;

    valueText = text;
    updateTooltip();
}

void ORBEffectParam::setUnits (juce::int32 code)
{
    // Stored even when the text stays the same: going from code 0 to code 9 changes the code, but
    // both texts are empty and the hook is not called.
    unitCode = code;
    const auto text = unitTextForCode (code);

    if (text != unitText)
    {
        unitText = text;
        unitsChanged();
    }
}

// Changes the text only; unitCode keeps the code last given to setUnits.
void ORBEffectParam::setUnitText (const juce::String& text)
{
    if (text == unitText)
        return;

    unitText = text;
    unitsChanged();
}

bool ORBEffectParam::setRange (float min, float max)
{
    bool changed = false;

    if (min != rangeMin)
    {
        rangeMin = min;
        changed = true;
    }

    if (max != rangeMax)
    {
        rangeMax = max;
        changed = true;
    }

    // Cleared on every call, even when both limits are unchanged. The hook comes last, so it sees
    // both new limits and the cleared flag.
    rangeFlag = false;

    if (changed)
        rangeChanged();

    return changed;
}

void ORBEffectParam::setHasModifier (bool b)
{
    if (b == modifierAttached)
        return;

    modifierAttached = b;
    modifierAttachedChanged();
}

void ORBEffectParam::setModifierEnabled (bool b)
{
    if (b == modifierEnabled)
        return;

    modifierEnabled = b;
    modifierEnabledChanged();
}

void ORBEffectParam::setTextEntryEnabled (bool b)
{
    if (b == textEntryEnabled)
        return;

    textEntryEnabled = b;
    textEntryEnabledChanged();
}

// Both display flags report through the same hook, which is not told which of them changed.
void ORBEffectParam::setFirstDisplayFlag (bool b)
{
    if (b == displayFlagA)
        return;

    displayFlagA = b;
    directionChanged();
}

void ORBEffectParam::setSecondDisplayFlag (bool b)
{
    if (b == displayFlagB)
        return;

    displayFlagB = b;
    directionChanged();
}

// Calls no hook, so a caller that needs a redraw has to ask for it.
void ORBEffectParam::setDisplayFactors (float a, float b) noexcept
{
    displayFactorA = a;
    displayFactorB = b;
}

void ORBEffectParam::setDynamicParameterId (juce::int16 id) noexcept
{
    dynamicParameter = true;
    dynamicParameterId = id;
}

bool ORBEffectParam::hasLockParameter (juce::int16 id) const { return lockParameterIds.contains (id); }

void ORBEffectParam::addLockParameter (juce::int16 id) { lockParameterIds.addIfNotAlreadyThere (id); }

void ORBEffectParam::setControllingParameter (juce::int16 id, const juce::Array<juce::int16>& values,
                                              const juce::StringArray& strings, bool invert)
{
    controlled = true;
    controllingParameterId = id;
    controllingValues = values;
    controllingStrings = strings;
    controllingNot = invert;
}

bool ORBEffectParam::matchesControllingValue (juce::int16 value) const
{
    // With the values 1 and 3, a value of 3 matches and 2 does not; inverted, it is the other way
    // round. An inverted empty list matches everything. The controlling strings play no part here.
    const bool result = controlled && controllingValues.contains (value);
    return controllingNot ? !result : result;
}

//==============================================================================
void ORBEffectParam::setKeyCombos (KeyCombo first, KeyCombo second, KeyCombo third) noexcept
{
    firstCombo = first;
    secondCombo = second;
    thirdCombo = third;
}

bool ORBEffectParam::isComboHeld (const KeyCombo& combo)
{
    // All three keys must agree exactly: shift with ctrl does not satisfy a combo of shift alone,
    // and a combo without keys counts as held while none of the three is down.
    const auto mods = juce::ModifierKeys::currentModifiers;
    return mods.isShiftDown() == combo.shift && mods.isCtrlDown() == combo.ctrl && mods.isAltDown() == combo.alt;
}

bool ORBEffectParam::isFirstKeyComboHeld() const { return isComboHeld (firstCombo); }

bool ORBEffectParam::isSecondKeyComboHeld() const { return isComboHeld (secondCombo); }

bool ORBEffectParam::isThirdKeyComboHeld() const { return isComboHeld (thirdCombo); }

juce::int32 ORBEffectParam::getStepEventCode (bool up) const
{
    auto mode = stepMode;

    // Holding the second combo swaps modes 1 and 2, so an upward step in mode 1 becomes
    // stepUpCoarse. Any other mode is not swapped and always steps coarsely.
    if (isSecondKeyComboHeld())
    {
        if (mode == 1)
            mode = 2;
        else if (mode == 2)
            mode = 1;
    }

    if (up)
        return mode == 1 ? ORBEvent::stepUpFine : ORBEvent::stepUpCoarse;

    return mode == 1 ? ORBEvent::stepDownFine : ORBEvent::stepDownCoarse;
}

//==============================================================================
void ORBEffectParam::setValueLabels (const juce::StringArray& labels, const juce::Array<juce::int16>& values)
{
    valueLabels.clearQuick();

    // The labels decide the length: three labels with the values 4 and 7 get 4, 7 and 0, and
    // surplus values are dropped.
    for (int i = 0; i < labels.size(); ++i)
        valueLabels.add ({i < values.size() ? values.getUnchecked (i) : juce::int16 (0), labels[i], nullptr});
}

void ORBEffectParam::setValueLabelList (const juce::Array<ValueLabel>& list) { valueLabels = list; }

void ORBEffectParam::getValueLabelList (juce::Array<ValueLabel>& out) const
{
    out.clearQuick();
    out.addArray (valueLabels);
}

// Keeps the order of the labels, so a position in the result is also the index of its label.
void ORBEffectParam::getValueLabelValues (juce::Array<juce::int16>& out) const
{
    out.clearQuick();

    for (const auto& v : valueLabels)
        out.add (v.value);
}

// The first match wins when several labels share a value, as those filled up with 0 may do.
int ORBEffectParam::indexOfValueLabel (juce::int16 value) const
{
    for (int i = 0; i < valueLabels.size(); ++i)
        if (valueLabels.getReference (i).value == value)
            return i;

    return -1;
}

juce::String ORBEffectParam::getLabelForValue (juce::int16 value) const
{
    const auto index = indexOfValueLabel (value);
    // An unknown value and a label that is itself empty give the same result; indexOfValueLabel
    // tells them apart.
    return index >= 0 ? valueLabels.getReference (index).label : juce::String();
}
