#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Runs the message loop until the condition holds or a real-time deadline has passed, and
    answers whether it holds. For the sharing views' change and click messages, which need
    no display. */
inline bool runDispatchUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
