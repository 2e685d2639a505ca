#pragma once

// What the keys and presses on a control report to the editor that listens to it.

#include "model/definitions/ORBEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The key that opens a control's modifier menu: M (either case, by character or key code)
    without Ctrl. */
inline bool isModifierMenuKey (const juce::KeyPress& key)
{
    const auto isM = [] (juce::juce_wchar c) { return juce::CharacterFunctions::toUpperCase (c) == 'M'; };
    return (isM (key.getTextCharacter()) || isM (static_cast<juce::juce_wchar> (key.getKeyCode()))) &&
           !key.getModifiers().isCtrlDown();
}

/** The modifier-menu key pressed on a control: asks for the menu when a modifier is attached
    and answers true; false (the key goes on) otherwise. */
inline bool requestModifierMenu (ORBEffectParam& control)
{
    if (!control.hasModifier())
        return false;
    control.notify (ORBEvent::modifierMenu, false, 0);
    return true;
}

/** A control that took the focus by a click or the Tab key tells its listeners. */
inline void notifyFocusTaken (ORBEffectParam& control, juce::Component::FocusChangeType cause)
{
    if (cause == juce::Component::focusChangedByMouseClick || cause == juce::Component::focusChangedByTabKey)
        control.notify (ORBEvent::focus, false, 0);
}

/** Keys of a button that is a control: Return clicks it, the modifier-menu key asks for the
    menu; false for a disabled button or any other key. */
inline bool handleButtonControlKey (juce::Button& button, ORBEffectParam& control, const juce::KeyPress& key)
{
    if (!button.isEnabled())
        return false;

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        button.triggerClick();
        return true;
    }

    return isModifierMenuKey (key) && requestModifierMenu (control);
}

/** The event a single or double click on a control's label or body reports. */
inline int clickEvent (const juce::MouseEvent& e)
{
    return e.getNumberOfClicks() >= 2 ? ORBEvent::doubleClick : ORBEvent::focus;
}

/** A press anywhere on an enabled control: the right button asks for its menu, a left
    click reports the focus, a double click its own event. */
inline void notifyPress (ORBEffectParam& control, const juce::MouseEvent& e)
{
    control.notify (e.mods.isRightButtonDown() ? control.getRightClickEvent() : clickEvent (e), false, 0);
}
