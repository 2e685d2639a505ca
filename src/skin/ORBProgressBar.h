#pragma once

#include "device/jobs/JobInterfaces.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Holds the bar's value so that it exists before the framework bar, which reads it
    while being constructed. */
struct ORBProgressValue
{
    /** 0..1 a fraction, negative the indeterminate animation; written by the owner. */
    double progress = 0.0;
};

/** The framework progress bar on a value of its own, zoomable, with a status text that
    replaces the percentage; device jobs show their progress on it. Message thread only. */
class ORBProgressBar : public ORBProgressValue,
                       public juce::ProgressBar,
                       public ORBResizableComponent,
                       public JobProgressDisplay
{
public:
    ORBProgressBar();
    ~ORBProgressBar() override;

    using ORBProgressValue::progress;

    /** Shows `text` instead of the percentage; an empty text shows nothing. */
    void setStatusText (const juce::String& text);
    const juce::String& getStatusText() const noexcept { return statusText; }

    /** Takes bounds (also as the unscaled bounds), "foregroundColor" and
        "backgroundColor" from a skin widget; missing attributes keep what is set. */
    void applySkinWidget (const juce::XmlElement& widget);

    void rescale (bool apply) override;

    // JobProgressDisplay
    void setJobProgress (double fraction) override { progress = fraction; }
    void setJobStatusText (const juce::String& text) override { setStatusText (text); }
    void setJobProgressVisible (bool shouldBeVisible) override { setVisible (shouldBeVisible); }

private:
    juce::String statusText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBProgressBar)
};
