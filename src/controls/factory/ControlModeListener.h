#pragma once

#include <juce_core/juce_core.h>

class ORBEffectParam;

/** Applies the knob-tracking or mouse-wheel mode to a panel's controls (the preferences
    dialog does). */
class ControlModeTarget
{
public:
    virtual ~ControlModeTarget() = default;
    virtual void applyKnobTracking (juce::Array<ORBEffectParam*> controls) = 0;
    virtual void applyMouseScrolling (juce::Array<ORBEffectParam*> controls) = 0;
};

/** A panel of controls that hears the knob or mouse-wheel mode change, and answers by
    handing its controls to the sender. */
class ControlModeListener
{
public:
    virtual ~ControlModeListener() = default;
    virtual void knobTrackingChanged (ControlModeTarget* dialog) = 0;
    virtual void mouseScrollingChanged (ControlModeTarget* dialog) = 0;
};
