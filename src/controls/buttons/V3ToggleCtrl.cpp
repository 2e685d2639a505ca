/*
 * Implements an on/off control made of a drawable button, a name label and a modifier glyph. A
 * skin element is read into a props record, from which createV3ToggleCtrl sets up the parts. The
 * inner button holds the only copy of the on/off state. Device values are written to it silently,
 * while user clicks come back through buttonClicked and go out with notify. Both children may be
 * null, so the methods check them before use.
 */
#include "V3ToggleCtrl.h"
#include "controls/ChildSlots.h"
#include "controls/factory/ControlInput.h"

#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

void readV3ToggleCtrlProps (const SkinManager* skin, const juce::XmlElement* element, V3ToggleCtrlProps& props)
{
    // Resetting before the null check means a reused record keeps nothing from an earlier
    // template, even without an element.
    props = V3ToggleCtrlProps();
    if (element == nullptr)
        return;

    props.bounds = readSkinRectangle (*element, "bounds", props.bounds);

    readNamedWidgets (
        *element,
        {
            {"svgButton", [&] (const juce::XmlElement& w) { readDrawableButtonProps (skin, &w, props.svgButton); }},
            {"label", [&] (const juce::XmlElement& w) { readLabelProps (skin, &w, props.label); }},
            {"modifier", [&] (const juce::XmlElement& w) { readModifierGlyph (&w, props.modifier); }},
        });
}

std::unique_ptr<V3ToggleCtrl> createV3ToggleCtrl (const V3ToggleCtrlProps& props)
{
    auto toggle = std::make_unique<V3ToggleCtrl>();
    toggle->setBounds (props.bounds);
    toggle->setupSvgButton (props.svgButton);
    toggle->setupLabel (props.label);
    toggle->setModifierGlyph (props.modifier);
    return toggle;
}

//==============================================================================
V3ToggleCtrl::V3ToggleCtrl() { setWantsKeyboardFocus (true); }

// Both children were given this object as a mouse listener, and the button also as a click
// listener, so they are unhooked while they still exist.
V3ToggleCtrl::~V3ToggleCtrl()
{
    if (svgButton != nullptr)
        unhookChild (*this, *svgButton);
    if (label != nullptr)
        unhookChild (*this, *label);
}

void V3ToggleCtrl::setupSvgButton (const DrawableButtonProps& props)
{
    // Removes any earlier button first, so this can be called again with new props.
    dropChild (*this, svgButton);

    svgButton = createDrawableButton (props);
    // No button may result from the props; the control then reports off and ignores switching.
    if (svgButton == nullptr)
        return;

    svgButton->setAnyMouseButtonClicks (false);
    svgButton->setClickingTogglesState (true);
    // Keyboard focus belongs to the outer control, whose keyPressed forwards Return to the button.
    svgButton->setWantsKeyboardFocus (false);
    svgButton->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    svgButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    // The button listener reports switching; the mouse listener brings presses on the button to
    // mouseDown, which needs them for right clicks.
    svgButton->addListener (this);
    svgButton->addMouseListener (this, false);
    addAndMakeVisible (*svgButton);
    updateAccessibilityTitle();
}

void V3ToggleCtrl::setupLabel (const LabelProps& props)
{
    dropChild (*this, label);

    label = std::make_unique<ORBLabelComponent>();
    label->applyProps (props);
    // The parameter's name is set after the props, so it is the text shown.
    label->setText (ORBEffectParam::getName(), juce::dontSendNotification);
    label->addMouseListener (this, true);
    addAndMakeVisible (*label);
}

void V3ToggleCtrl::setModifierGlyph (const ModifierGlyph& glyph)
{
    modifierGlyph = glyph;
    repaint();
}

bool V3ToggleCtrl::getToggleState() const { return svgButton != nullptr && svgButton->getToggleState(); }

// Sends no notification, so a value from the device does not return to it as a click through
// buttonClicked.
void V3ToggleCtrl::setToggleState (bool on)
{
    if (svgButton != nullptr)
        svgButton->setToggleState (on, juce::dontSendNotification);
    updateAccessibilityTitle();
}

// Line breaks in the name become spaces. A name of "Low" and "Cut" on two lines, switched off with
// an enabled modifier, gives "Low Cut: Off, Modifier Enabled".
void V3ToggleCtrl::updateAccessibilityTitle()
{
    juce::String title = ORBEffectParam::getName().replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');
    title << ": " << (getToggleState() ? "On" : "Off");
    if (hasModifier())
        title << ", " << (isModifierEnabled() ? "Modifier Enabled" : "Modifier Disabled");
    setTitle (title);
}

//==============================================================================
void V3ToggleCtrl::updateFromDevice (int value, int, const juce::String&) { setToggleState (value != 0); }

juce::Component* V3ToggleCtrl::getNameLabel() { return label.get(); }

void V3ToggleCtrl::textEntryEnabledChanged()
{
    if (svgButton != nullptr && svgButton->isTextEntryEnabled() != isTextEntryEnabled())
        svgButton->setTextEntryEnabled (isTextEntryEnabled());
}

void V3ToggleCtrl::nameChanged()
{
    if (label != nullptr)
        label->setText (ORBEffectParam::getName(), juce::dontSendNotification);
    updateAccessibilityTitle();
}

//==============================================================================
void V3ToggleCtrl::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || !isTextEntryEnabled())
        return;

    // Applies to the whole control, since presses on the children arrive here too.
    if (e.mods.isRightButtonDown())
    {
        notify (getRightClickEvent(), false, 0);
        return;
    }

    // Left presses count only on the label itself; those on the button are reported by
    // buttonClicked.
    if (label != nullptr && e.eventComponent == label.get())
        notify (clickEvent (e), false, 0);
}

void V3ToggleCtrl::enablementChanged() { setAlpha (isEnabled() ? getFirstDisplayFactor() : getSecondDisplayFactor()); }

void V3ToggleCtrl::paint (juce::Graphics& g)
{
    if (hasModifier())
        paintModifierGlyph (g, modifierGlyph, isModifierEnabled());
}

bool V3ToggleCtrl::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    // triggerClick takes the button's normal click route, so it toggles and reports as with the
    // mouse. Returning false lets the key travel on to the parents.
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        if (svgButton != nullptr)
            svgButton->triggerClick();
        return false;
    }

    if (isModifierMenuKey (key) && hasModifier())
    {
        notify (ORBEvent::modifierMenu, false, 0);
        return true;
    }

    return false;
}

void V3ToggleCtrl::focusGained (FocusChangeType cause) { notifyFocusTaken (*this, cause); }

std::unique_ptr<juce::AccessibilityHandler> V3ToggleCtrl::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::toggleButton);
}

void V3ToggleCtrl::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == svgButton.get())
    {
        // The juce button has already toggled when this is called, so the title and whoever
        // receives the event see the new state.
        updateAccessibilityTitle();
        notify (ORBEvent::clickOrToggle, false, 0);
    }
}

void V3ToggleCtrl::rescale (bool apply)
{
    applyScaleTo (*this, apply);

    if (svgButton != nullptr)
        svgButton->setScale (scale, apply);
    if (label != nullptr)
        label->setScale (scale, apply);
}

//==============================================================================
void V3ToggleCtrl::applyDeviceValue (const ParameterValueInfo& info)
{
    // The base class takes the value first, then the switch follows: 0 is off and any other
    // number, such as 3, is on.
    ORBEffectParam::applyDeviceValue (info);
    updateFromDevice (info.intValue, 0, info.text);
}

std::optional<SentValue> V3ToggleCtrl::shownValueForDevice()
{
    // Gives 1 for on and 0 for off, and also 0 when there is no button.
    return SentValue::position (getToggleState() ? 1.0f : 0.0f);
}
