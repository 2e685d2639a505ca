#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A definition cache kept for this build of the runner, so that a test's editor takes the
    definitions from it instead of reading them all from the simulated device (about 16 s).
    Kept in a folder of `seedFolder` named for the runner's size and time, so a rebuilt
    device or editor seeds it anew. When it is missing, `readEveryDefinition` runs an editor
    until it has read every definition and hands the cache file that editor wrote to `keep`
    while the editor still lives (or adds a failure). Runners side by side take turns: one
    seeds while the others wait for its cache. Message thread. */
using KeepDefinitionCache = std::function<void (const juce::File& cache)>;
juce::File seededDefinitionCache (const juce::File& seedFolder,
                                  const std::function<void (const KeepDefinitionCache& keep)>& readEveryDefinition);
