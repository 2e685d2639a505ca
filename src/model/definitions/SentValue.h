#pragma once

#include "link/messages/DeviceCommand.h"

#include <juce_core/juce_core.h>

#include <optional>

/** What a control sends to the device for the value it shows: an action of the device's
    message table and the value that goes with it. */
struct SentValue
{
    /** The actions a control's own value goes out with. */
    enum Action : juce::int32
    {
        set = DeviceAction::set,         // the parameter's value
        setNorm = DeviceAction::setNorm, // a position 0..1
        toggle = DeviceAction::toggle    // the device flips the value; 0 goes with it
    };

    juce::int32 action = set;
    float value = 0.0f;
    /** The position of a second axis (the microphone pad's vertical one), sent to the
        control's secondary parameter. */
    std::optional<float> secondValue;

    bool operator== (const SentValue&) const = default;

    static SentValue position (float p) { return {setNorm, p, {}}; }
    static SentValue plain (juce::int16 v) { return {set, static_cast<float> (v), {}}; }
    /** A button that toggles asks the device to flip the value (its shown state follows the
        reply); any other button sets its value. */
    static SentValue ofButton (bool toggles, juce::int16 v)
    {
        return toggles ? SentValue{toggle, 0.0f, {}} : plain (v);
    }
};
