#pragma once

#include "skin/ORBProgressBar.h"

/** The tool window's progress bar: it draws the value its owner wrote at once, not the
    framework bar's slowly following one, so a backup that runs fast still shows where it is. */
class ToolProgressBar : public ORBProgressBar
{
public:
    ToolProgressBar() = default;

    /** The value (0 to 1) with or without its percentage; repaints when either changed. */
    void show (double value, bool withPercentage);
    bool showsPercentage() const noexcept { return percentage; }
    /** The text drawn on the bar. */
    juce::String getShownText() const;

protected:
    void paint (juce::Graphics& g) override;

private:
    bool percentage = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolProgressBar)
};
