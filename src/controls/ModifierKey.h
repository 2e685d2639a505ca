#pragma once

#include "model/ORBEffectParam.h"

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
