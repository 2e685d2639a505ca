#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class EditorControl;
class ORBEffectParam;
class PageLayout;

/** Where a parameter editor gets its controls and the value lists of list parameters. A
    returned binding (the control, a component too) is handed to the caller. Message thread
    only. */
class ParameterControlFactory
{
public:
    virtual ~ParameterControlFactory() = default;

    /** A placed control bound to its block and parameter, or null for an entry that makes
        no control. */
    virtual std::unique_ptr<ORBEffectParam> createControl (juce::int16 blockId, EditorControl* control,
                                                           PageLayout* pageLayout, bool mixerRow) = 0;

    /** The labels and values of a list parameter; false when it has none. */
    virtual bool getParameterValueList (juce::int16 blockId, juce::int16 parameterId, juce::StringArray& prefixes,
                                        juce::StringArray& labels, juce::Array<juce::int16>& values) const = 0;
};
