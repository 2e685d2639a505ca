#pragma once

#include <juce_core/juce_core.h>

class SysExTransaction;

/** One value a user set on a control, as a panel hands it to the request mix-in. */
struct ParameterMessage
{
    juce::int16 effectId = 0; // block id
    juce::uint16 parameterId = 0;
    juce::int32 action = 0;
    float value = 0.0f;

    /** Same parameter and action: a newer value of this message replaces it. */
    bool sameTarget (const ParameterMessage& other) const noexcept
    {
        return effectId == other.effectId && parameterId == other.parameterId && action == other.action;
    }
};

/** One coalescing lane of a panel: at most one set request in flight, and the newest value
    waiting behind it. */
struct ParameterLane
{
    static constexpr juce::uint16 emptyParameterId = 0xFFFF;

    /** This lane raised the polling-suspend counter and must lower it again. */
    bool pollingPaused = false;
    /** Effect id 0 means nothing is held. */
    ParameterMessage held{0, emptyParameterId, 0, 0.0f};
    /** Owned by the panel's pending list; only compared, never dereferenced after release. */
    SysExTransaction* inFlight = nullptr;
    ParameterMessage inFlightMessage;
};
