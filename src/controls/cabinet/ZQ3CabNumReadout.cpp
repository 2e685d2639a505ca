/*
 * Turns device values into the field's text and lets the bank and slot decide whether its label
 * shows the indicator. Bank and slot arrive separately; each is stored and followed by a fresh
 * question to the device manager about the kind of cabinet there. Setting the manager alone
 * refreshes nothing, so it comes before them or is followed by updateText().
 */
#include "ZQ3CabNumReadout.h"

#include "device/manager/ZQ3DeviceManager.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
constexpr juce::int32 lumoraKind = 1;

juce::String lumoraTooltip() { return juce::String (juce::CharPointer_UTF8 ("Lumora\xe2\x84\xa2 IR")); }
} // namespace

std::unique_ptr<ZQ3CabNumReadout> createZQ3CabNumReadout (const CabNumReadoutProps& props)
{
    auto control = std::make_unique<ZQ3CabNumReadout>();
    control->setBounds (props.bounds);
    control->setupReadout (props.readout);
    control->setupLabel (props.label);
    control->clearNumberOffset();
    return control;
}

//==============================================================================
ZQ3CabNumReadout::ZQ3CabNumReadout() = default;

ZQ3CabNumReadout::~ZQ3CabNumReadout() = default;

void ZQ3CabNumReadout::setBank (int newBank)
{
    bank = newBank;
    updateText();
}

void ZQ3CabNumReadout::setSlot (int newSlot)
{
    slot = newSlot;
    updateText();
}

void ZQ3CabNumReadout::updateText()
{
    if (deviceManager == nullptr)
        return;

    juce::String cabName;
    juce::int32 kind = 255;
    // An unknown bank leaves the indicator as it was. Of the two answers only the kind is used
    // here.
    if (!deviceManager->getCabinetName (bank, slot, cabName, kind))
        return;

    auto* label = getLabel();
    if (label == nullptr)
        return;

    const bool lumora = kind == lumoraKind;
    label->setTooltip (lumora ? lumoraTooltip() : juce::String());
    label->setBackgroundVisible (lumora);
}

//==============================================================================
void ZQ3CabNumReadout::mouseDown (const juce::MouseEvent& e)
{
    // Any button, anywhere but on the number field itself.
    auto* field = getReadout();
    const bool onField = field != nullptr && (e.eventComponent == field || field->isParentOf (e.eventComponent));
    if (!onField)
        notify (ORBEvent::clickOrToggle, false, 0);
}

bool ZQ3CabNumReadout::keyPressed (const juce::KeyPress& key)
{
    // Return without Shift goes on to the plain number field.
    if (key.getKeyCode() == juce::KeyPress::returnKey && key.getModifiers().isShiftDown())
    {
        notify (ORBEvent::clickOrToggle, false, 0);
        return true;
    }
    return CabNumReadout::keyPressed (key);
}

//==============================================================================
void ZQ3CabNumReadout::applyDeviceValue (const ParameterValueInfo& info)
{
    // The text is set after the base call so that it is the one that stays. An intValue of 0 shows
    // "1"; widening to 64 bits before the addition keeps the largest 32-bit value from
    // overflowing.
    ORBEffectParam::applyDeviceValue (info);
    // The device counts cabinets from 0, the readout from 1.
    setValueText (juce::String (static_cast<juce::int64> (info.intValue) + 1));
}
