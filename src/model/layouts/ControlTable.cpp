/*
 * Checks a value against the values listed for a controlling parameter; the method passes its
 * table's own fields to the shared free function.
 */
#include "ControlTable.h"

#include <algorithm>

bool matchesControllingValue (juce::int16 parameterId, const std::vector<juce::int16>& values, int value)
{
    if (parameterId == -1)
        return false;
    if (values.empty())
        return true;
    return std::find (values.begin(), values.end(), static_cast<juce::int16> (value)) != values.end();
}

bool ControlTable::matchesControllingValue (int value) const
{
    return ::matchesControllingValue (parameterId, values, value);
}
