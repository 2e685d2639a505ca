#pragma once

#include "EditorControl.h"

#include <memory>

/** Shared rule of pages and tables: shown for some values of a controlling parameter. */
bool matchesControllingValue (juce::int16 parameterId, const std::vector<juce::int16>& values, int value);

/** A column of controls placed one under the other, optionally shown only for some values
    of a controlling parameter. */
class ControlTable : public VersionControl
{
public:
    /** False without a controlling parameter; true when no values are listed; otherwise
        whether the values hold v (16-bit compare). */
    bool matchesControllingValue (int value) const;

    std::vector<std::unique_ptr<EditorControl>> controls; // file order
    juce::int16 blockId = 0;
    juce::int16 parameterId = -1;    // the controlling parameter
    std::vector<juce::int16> values; // distinct
};
