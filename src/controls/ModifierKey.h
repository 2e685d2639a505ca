#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The key that opens a control's modifier menu: M (either case, by character or key code)
    without Ctrl. */
inline bool isModifierMenuKey (const juce::KeyPress& key)
{
    const auto isM = [] (juce::juce_wchar c) { return juce::CharacterFunctions::toUpperCase (c) == 'M'; };
    return (isM (key.getTextCharacter()) || isM (static_cast<juce::juce_wchar> (key.getKeyCode()))) &&
           !key.getModifiers().isCtrlDown();
}
