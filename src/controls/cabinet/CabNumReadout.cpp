/*
 * Joins a text readout and a name label into one number field that reports user actions through
 * notify. The two children broadcast changes, which changeListenerCallback filters and passes on,
 * while right clicks, the wheel and arrow keys are turned into events directly. The numeric value
 * is not stored here: it is parsed from the shown text each time it is asked for. Either child may
 * be absent, so the methods check before using one.
 */
#include "CabNumReadout.h"

#include "controls/factory/ControlInput.h"
#include "controls/knobs/StepKeys.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

// Without keyboard focus, keyPressed would not receive the arrow and return keys.
CabNumReadout::CabNumReadout() { setWantsKeyboardFocus (true); }

CabNumReadout::~CabNumReadout()
{
    // The members are destroyed after this body has run, so the children are detached while they
    // still exist and can no longer call back into a half-destroyed field.
    if (readout != nullptr)
        readout->removeChangeListener (this);
    if (nameLabel != nullptr)
    {
        nameLabel->removeChangeListener (this);
        nameLabel->removeMouseListener (this);
    }
}

void CabNumReadout::setupLabel (const LabelProps& labelProps)
{
    // A second call replaces the label: the old one is detached and taken out of the parent before
    // it is deleted.
    if (nameLabel != nullptr)
    {
        nameLabel->removeChangeListener (this);
        nameLabel->removeMouseListener (this);
        removeChildComponent (nameLabel.get());
        nameLabel.reset();
    }

    nameLabel = std::make_unique<ORBLabelComponent>();
    nameLabel->applyProps (labelProps);
    // With true, events from components nested in the label arrive too, so a right click on the
    // name reaches mouseDown here.
    nameLabel->addMouseListener (this, true);
    nameLabel->addChangeListener (this);
    addAndMakeVisible (*nameLabel);
}

void CabNumReadout::setupReadout (const VekFxReadoutProps& readoutProps)
{
    if (readout != nullptr)
    {
        readout->removeChangeListener (this);
        removeChildComponent (readout.get());
        readout.reset();
    }

    readout = createVekFxReadout (readoutProps);
    if (readout == nullptr)
        return;

    // createCabNumReadout adds the label after the readout, which would put the label in front;
    // this flag keeps the number on top where they overlap.
    readout->setAlwaysOnTop (true);
    // At most four digits, with no sign or decimal point, so typed numbers run from 0 to 9999 and
    // fit the 16-bit result of getValue.
    readout->setInputRestrictions (4, "0123456789");
    readout->addChangeListener (this);
    addAndMakeVisible (*readout);
}

void CabNumReadout::setValueText (const juce::String& text)
{
    if (readout != nullptr)
        readout->setValueText (text);
}

//==============================================================================
bool CabNumReadout::isTextEditorOpen() { return readout != nullptr && readout->isTextEditorOpen(); }

juce::int16 CabNumReadout::getValue()
{
    if (readout == nullptr)
        return 0;
    // With an offset of 1, a shown "12" gives 11. Text without a leading number parses as 0, so
    // the result is then minus the offset.
    return static_cast<juce::int16> (readout->getDisplayedText().getIntValue() - numberOffset);
}

double CabNumReadout::getFloatValue()
{
    if (readout == nullptr)
        return 0.0;
    return readout->getDisplayedText().getDoubleValue() - numberOffset;
}

//==============================================================================
void CabNumReadout::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || !e.mods.isRightButtonDown())
        return;

    notify (getRightClickEvent(), false, 0);
}

void CabNumReadout::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The first display flag is the wheel switch, the second reverses its direction.
    if (isEnabled() && getFirstDisplayFlag())
    {
        // The comparison acts as an exclusive or: a positive deltaY steps up with the second flag
        // off and down with it on.
        const bool up = (wheel.deltaY > 0.0f) != getSecondDisplayFlag();
        notify (getStepEventCode (up), false, 0);
    }
    // The base class passes the wheel on to the parent, so an enclosing scroll area also gets it
    // after a step.
    juce::Component::mouseWheelMove (e, wheel);
}

bool CabNumReadout::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
    {
        if (readout != nullptr)
            readout->beginTextEntry();
        // Returning false lets the return key travel on to the parents even though text entry has
        // begun.
        return false;
    }
    // A step of 0 means the key is not an arrow key that steps, and it is left to the parents.
    if (const int step = arrowKeyStepEvent (key); step != 0)
    {
        notify (step, false, 0);
        return true;
    }
    return false;
}

void CabNumReadout::focusGained (FocusChangeType cause) { notifyFocusTaken (*this, cause); }

void CabNumReadout::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (readout != nullptr && source == static_cast<juce::ChangeBroadcaster*> (readout.get()))
    {
        // Of the readout's events, just focus and typed values are passed on; the rest end here.
        // The label's events below go on unfiltered.
        const int code = readout->getEventCode();
        if (code == ORBEvent::focus || code == ORBEvent::valueTyped)
            notify (code, false, 0);
        return;
    }
    if (nameLabel != nullptr && source == static_cast<juce::ChangeBroadcaster*> (nameLabel.get()))
        notify (nameLabel->getEventCode(), false, 0);
}

void CabNumReadout::rescale (bool apply)
{
    // Both children are given the field's own scale, so the three stay in proportion.
    applyScaleTo (*this, apply);
    if (nameLabel != nullptr)
        nameLabel->setScale (scale, apply);
    if (readout != nullptr)
        readout->setScale (scale, apply);
}

// A click on the number opens the page's cabinet picker; the number itself is never sent.
std::optional<SentValue> CabNumReadout::shownValueForDevice() { return std::nullopt; }

//==============================================================================
void readCabNumReadoutProps (const SkinManager* skin, const juce::XmlElement* element, CabNumReadoutProps& props)
{
    // Cleared before the null check, so a reused record holds defaults when there is nothing to
    // read.
    props = CabNumReadoutProps();
    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = readSkinRectangle (*element, "bounds", props.bounds);

    readNamedWidgets (
        *element,
        {
            {"label", [&] (const juce::XmlElement& w) { readLabelProps (skin, &w, props.label); }},
            {"readout", [&] (const juce::XmlElement& w) { readVekFxReadoutProps (skin, &w, props.readout); }},
        });
}

std::unique_ptr<CabNumReadout> createCabNumReadout (const CabNumReadoutProps& props)
{
    auto control = std::make_unique<CabNumReadout>();
    control->setBounds (props.bounds);
    control->setupReadout (props.readout);
    control->setupLabel (props.label);
    // A new field starts with an offset of 1. Clearing it makes the shown number the value itself:
    // "5" reads as 5, not 4.
    control->clearNumberOffset();
    return control;
}
