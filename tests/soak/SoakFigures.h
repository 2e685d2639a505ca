#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace soak
{
/** The time limits of the invariants. A sanitized build runs several times slower, so they
    stretch by the same factor as every deadline of the tests. */
constexpr double longestTickAllowedMs = 500.0 * ZQ3_TEST_TIME_FACTOR;
constexpr double reconnectAllowedMs = 5000.0 * ZQ3_TEST_TIME_FACTOR;

/** What a soak run counts and prints at its end. */
struct Figures
{
    int actions = 0, actionsRefused = 0;
    std::map<juce::String, int> actionsByName;
    int faultsInjected = 0;
    std::map<juce::String, int> faultsByKind;
    int replugs = 0;
    std::vector<double> reconnectMs;
    double longestTickMs = 0;
    juce::String longestTickDuring;
    juce::int64 memoryAtOneMinute = 0, memoryAtEnd = 0;
    int messagesShown = 0;
    std::map<juce::String, int> messagesByText;
};

/** The memory this process holds in bytes: its resident size (Linux /proc), or under a
    sanitizer the bytes its allocator has live. */
juce::int64 residentBytes();
} // namespace soak
