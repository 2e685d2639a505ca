#pragma once

#include "CurveRequests.h"
#include "ParameterValueInfo.h"
#include "PickerUser.h"
#include "SentValue.h"
#include "link/messages/DeviceCommand.h"
#include "model/state/TimedFlag.h"

#include <juce_events/juce_events.h>

namespace juce
{
class Component;
class MouseEvent;
} // namespace juce

class PickerWindow;

/** One entry of a control's value-label list. */
struct ValueLabel
{
    juce::int16 value = 0;
    juce::String label;
    void* data = nullptr;
};

/** The event codes of ORBEffectParam::notify: the vocabulary shared by all controls and
    the editors that own them. Code 12 is not used. */
namespace ORBEvent
{
enum Code : juce::int32
{
    textEntryClosed = 0,
    focus = 1,
    clickOrToggle = 2,
    modifierMenu = 3,
    valueChanged = 4,
    stepUpFine = 5,
    stepUpCoarse = 6,
    stepDownFine = 7,
    stepDownCoarse = 8,
    doubleClick = 9,
    valueTyped = 10,
    secondaryValue = 11,
    contextMenu = 13
};

/** The device action a step event asks for. */
constexpr juce::int32 stepAction (Code event) noexcept
{
    switch (event)
    {
        case stepUpCoarse:
            return DeviceAction::incrementCoarse;
        case stepDownFine:
            return DeviceAction::decrement;
        case stepDownCoarse:
            return DeviceAction::decrementCoarse;
        default:
            return DeviceAction::increment;
    }
}
} // namespace ORBEvent

/** The binding of one on-screen control to one device parameter. Controls report user
    actions through notify(); the owning editor listens on the change broadcaster and reads
    the event code. The editor pushes device values and layout data back through the
    virtual setters. */
class ORBEffectParam : public virtual juce::ChangeBroadcaster, public PickerUser
{
public:
    /** A combination of held modifier keys, compared exactly. */
    struct KeyCombo
    {
        bool shift = false;
        bool ctrl = false;
        bool alt = false;
    };

    ORBEffectParam();
    ~ORBEffectParam() override;

    /** The unit text of a unit code; empty for a code without a row. */
    static juce::String unitTextForCode (juce::int32 code);

    //==============================================================================
    // Virtual operations, in slot order.
    virtual juce::String getSelectedItemText() { return {}; }
    virtual void showTextEditor() {}
    virtual bool isTextEditorOpen() { return false; }
    virtual void updateTooltip();
    virtual void setValue (juce::int16 value) = 0;
    virtual juce::int16 getValue() = 0;
    virtual void setSecondaryValue (juce::int16 value) = 0;
    virtual juce::int16 getSecondaryValue() = 0;
    virtual juce::String getText() = 0;
    virtual double getFloatValue() = 0;
    virtual void updateFromDevice (int value, int position, const juce::String& text) = 0;
    virtual ORBEffectParam* getSecondaryParam() = 0;
    virtual juce::Component* getNameLabel() = 0;
    virtual bool hitTestLabel (const juce::MouseEvent& event) = 0;
    virtual void modifierEnabledChanged() = 0;
    virtual void unitsChanged() = 0;
    virtual void rangeChanged() = 0;
    virtual void modifierAttachedChanged() = 0;
    virtual void textEntryEnabledChanged() = 0;
    virtual void directionChanged() = 0;
    virtual void valueChanged() = 0;
    virtual void nameChanged() = 0;

    /** Stores the code and value under the lock, then sends a change message: synchronous
        when asked, otherwise asynchronous (coalescing, only when someone listens). */
    virtual void notify (juce::int32 code, bool synchronous, juce::int32 value);

    /** The one way a device value reaches a control: the reply is counted, the hold
        released and the value and unit texts taken here; each control class then shows
        the value its own way (and calls this first). */
    virtual void applyDeviceValue (const ParameterValueInfo& info);

    /** The one way a control's value leaves for the device: what its class sends for the
        value it shows, with the layout's action override (when set) in place of the action;
        none when the control sends nothing of its own. */
    std::optional<SentValue> valueForDevice();

    /** What the control sends to its secondary parameter when it reports a secondary value
        (a knob's Global Mix); none for a control without one. */
    virtual std::optional<SentValue> secondaryValueForDevice() { return std::nullopt; }

    //==============================================================================
    // What a control does beyond its value, asked by the page that holds it. Each does
    // nothing (or answers no) by default; the classes with the job override it.

    /** Whether the page's enabling and disabling reaches the control; a label keeps its own. */
    virtual bool followsPageEnabledState() const { return true; }

    /** Whether the control shows the parameter's value list and takes it anew when the
        device's list changes (a device drop-down). */
    virtual bool followsValueList() const { return false; }

    /** The screen's picker, where the control opens long lists; the screen lends it. */
    void setPicker (PickerWindow*) override {}

    /** Closes a list or popup the control has open. */
    virtual void closePopup() {}

    /** Shows a value the editor keeps itself (never the device's), without an event. */
    virtual void showStoredValue (juce::int32) {}

    /** The page's value bubble over the control while pointed at: whether it shows now, and
        with which text. */
    struct ValueBubble
    {
        bool showNow = false;
        juce::String text;
    };
    /** None for a class without a bubble; a knob whose readout shows only while a value is
        typed shows it while nothing is typed. */
    virtual std::optional<ValueBubble> valueBubble() { return std::nullopt; }

    /** Whether the control asks the device for its level at the meters' interval (a meter). */
    virtual bool pollsLevel() const { return false; }
    /** A level the device reported for the control's meter. */
    virtual void applyLevel (float) {}

    /** What the control asks at the meters' interval for the curves it draws (their states
        and the values their markers follow), pacing its own asks. */
    virtual void pollCurves (CurveRequests&) {}
    /** A curve's status: a changed one asks for the curve's points (once for linked curves). */
    virtual void applyCurveStatus (int, juce::int32, CurveRequests&) {}
    /** A curve's points; true when the control draws that curve and took them. */
    virtual bool applyCurveData (int, const float*, int) { return false; }
    /** A device value that a curve's marker may follow. */
    virtual void applyMarkerValue (const ParameterValueInfo&) {}

    //==============================================================================
    juce::int32 getEventCode() const;
    juce::int32 getEventValue() const;

    juce::uint16 getBlockId() const noexcept { return blockId; }
    void setBlockId (juce::uint16 id) noexcept { blockId = id; }
    juce::int16 getParameterId() const noexcept { return parameterId; }
    void setParameterId (juce::int16 id) noexcept { parameterId = id; }
    juce::int32 getDisplayType() const noexcept { return displayType; }
    void setDisplayType (juce::int32 type) noexcept { displayType = type; }
    juce::int16 getSecondaryParameterId() const noexcept { return secondaryParameterId; }
    void setSecondaryParameterId (juce::int16 id) noexcept { secondaryParameterId = id; }
    juce::int16 getModifierParameterId() const noexcept { return modifierParameterId; }
    void setModifierParameterId (juce::int16 id) noexcept { modifierParameterId = id; }

    /** True when the control sends a MIDI controller change; `number` is written only then. */
    bool getMidiCc (juce::int16& number) const noexcept;
    void setMidiCc (juce::int16 number) noexcept;

    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName);
    const juce::String& getTooltipText() const noexcept { return tooltipText; }
    void setTooltipText (const juce::String& text);
    const juce::String& getValueText() const noexcept { return valueText; }
    void setValueText (const juce::String& text);
    const juce::String& getDisabledText() const noexcept { return disabledText; }
    void setDisabledText (const juce::String& text) { disabledText = text; }

    void setUnits (juce::int32 code);
    juce::int32 getUnitCode() const noexcept { return unitCode; }
    void setUnitText (const juce::String& text);
    const juce::String& getUnitText() const noexcept { return unitText; }

    /** Stores the bounds that differ; true (after rangeChanged) when either changed. */
    bool setRange (float min, float max);
    float getRangeMin() const noexcept { return rangeMin; }
    float getRangeMax() const noexcept { return rangeMax; }
    bool isRangeFlagSet() const noexcept { return rangeFlag; }
    void setRangeFlag (bool b) noexcept { rangeFlag = b; }

    bool hasModifier() const noexcept { return modifierAttached; }
    void setHasModifier (bool b);
    bool isModifierEnabled() const noexcept { return modifierEnabled; }
    void setModifierEnabled (bool b);
    bool isTextEntryEnabled() const noexcept { return textEntryEnabled; }
    void setTextEntryEnabled (bool b);

    bool getFirstDisplayFlag() const noexcept { return displayFlagA; }
    bool getSecondDisplayFlag() const noexcept { return displayFlagB; }
    void setFirstDisplayFlag (bool b);
    void setSecondDisplayFlag (bool b);
    void setDisplayFactors (float a, float b) noexcept;
    float getFirstDisplayFactor() const noexcept { return displayFactorA; }
    float getSecondDisplayFactor() const noexcept { return displayFactorB; }

    juce::int32 getMessageCode() const noexcept { return messageCode; }
    void setMessageCode (juce::int32 code) noexcept { messageCode = code; }
    bool showsDynamicInfo() const noexcept { return dynamicInfo; }
    void setShowsDynamicInfo (bool b) noexcept { dynamicInfo = b; }
    bool hasDynamicParameter() const noexcept { return dynamicParameter; }
    juce::int16 getDynamicParameterId() const noexcept { return dynamicParameterId; }
    void setDynamicParameterId (juce::int16 id) noexcept;
    juce::int32 getStepMode() const noexcept { return stepMode; }
    void setStepMode (juce::int32 mode) noexcept { stepMode = mode; }
    bool opensModifierMenuOnRightClick() const noexcept { return rightClickOpensModifierMenu; }
    /** The event a right click reports: the modifier menu when right clicks open it and a
        modifier is attached, else the context menu. */
    int getRightClickEvent() const noexcept
    {
        return opensModifierMenuOnRightClick() && hasModifier() ? ORBEvent::modifierMenu : ORBEvent::contextMenu;
    }
    void clearRightClickModifierMenu() noexcept { rightClickOpensModifierMenu = false; }

    bool hasLockParameter (juce::int16 id) const;
    void addLockParameter (juce::int16 id);
    const juce::Array<juce::int16>& getLockParameterIds() const noexcept { return lockParameterIds; }

    /** The controlling rule: the control is shown for these values of another parameter. */
    void setControllingParameter (juce::int16 id, const juce::Array<juce::int16>& values,
                                  const juce::StringArray& strings, bool invert);
    bool hasControllingParameter() const noexcept { return controlled; }
    juce::int16 getControllingParameterId() const noexcept { return controllingParameterId; }
    const juce::StringArray& getControllingStrings() const noexcept { return controllingStrings; }
    bool matchesControllingValue (juce::int16 value) const;

    /** Key combinations: the first defaults to Alt alone, the second to Ctrl alone, the
        third to no modifier key. Held means the Shift, Ctrl and Alt states match exactly. */
    void setKeyCombos (KeyCombo first, KeyCombo second, KeyCombo third) noexcept;
    bool isFirstKeyComboHeld() const;
    bool isSecondKeyComboHeld() const;
    bool isThirdKeyComboHeld() const;

    /** 5 to 8: the step event for the effective step mode (the second key combination
        swaps fine and coarse). */
    juce::int32 getStepEventCode (bool up) const;

    void setValueLabels (const juce::StringArray& labels, const juce::Array<juce::int16>& values);
    void setValueLabelList (const juce::Array<ValueLabel>& list);
    void getValueLabelList (juce::Array<ValueLabel>& out) const;
    void getValueLabelValues (juce::Array<juce::int16>& out) const;
    int getValueLabelCount() const noexcept { return valueLabels.size(); }
    int indexOfValueLabel (juce::int16 value) const;
    juce::String getLabelForValue (juce::int16 value) const;

    /** The hover text as updateTooltip composes it. */
    juce::String composeTooltip() const;

    //==============================================================================
    /** The refresh hold of the control, read by change tracking. */
    TimedFlag editHold;
    /** Two further holds for the concrete controls. */
    TimedFlag secondHold;
    TimedFlag thirdHold;

protected:
    /** What each control class sends for the value it shows; by default its 16-bit value
        as a set. */
    virtual std::optional<SentValue> shownValueForDevice();

private:
    bool controlled = false;
    juce::int16 controllingParameterId = 0;
    juce::StringArray controllingStrings;
    juce::Array<juce::int16> controllingValues;
    bool controllingNot = false;

    KeyCombo firstCombo{false, false, true};
    KeyCombo secondCombo{false, true, false};
    KeyCombo thirdCombo{false, false, false};

    juce::int32 eventCode = 0;
    juce::int32 eventValue = 0;
    juce::CriticalSection lock;

    juce::uint16 blockId = 0;
    juce::int16 parameterId = -1;
    juce::int32 displayType = 0;
    juce::int16 secondaryParameterId = -1;
    juce::int16 modifierParameterId = -1;
    bool modifierAttached = false;
    bool modifierEnabled = false;
    bool sendsMidiCc = false;
    juce::int16 midiCcNumber = 0;

    juce::int32 unitCode = 0;
    juce::String unitText;
    bool rangeFlag = false;
    float rangeMin = 0.0f;
    float rangeMax = 0.0f;

    bool dynamicInfo = false;
    bool dynamicParameter = false;
    juce::int16 dynamicParameterId = 0;
    juce::Array<juce::int16> lockParameterIds;
    float displayFactorA = 1.0f;
    float displayFactorB = 0.6f;
    bool displayFlagA = true;
    bool displayFlagB = false;
    bool textEntryEnabled = true;
    juce::int32 stepMode = 1;
    juce::int32 messageCode = -1;
    juce::String name;
    juce::String disabledText;
    juce::Array<ValueLabel> valueLabels;
    bool rightClickOpensModifierMenu = true;
    juce::String tooltipText;
    juce::String valueText;

    static bool isComboHeld (const KeyCombo& combo);

    JUCE_DECLARE_NON_COPYABLE (ORBEffectParam)
};
