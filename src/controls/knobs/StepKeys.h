#pragma once

#include "model/definitions/ORBEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The step event of an arrow key: up or right steps up, down or left steps down, coarse
    with Ctrl; 0 for any other key. */
inline int arrowKeyStepEvent (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool ctrl = key.getModifiers().isCtrlDown();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return ctrl ? ORBEvent::stepUpCoarse : ORBEvent::stepUpFine;
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return ctrl ? ORBEvent::stepDownCoarse : ORBEvent::stepDownFine;
    return 0;
}
