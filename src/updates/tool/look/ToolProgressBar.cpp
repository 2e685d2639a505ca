/*
 * Keeps a progress value and its percentage flag, repaints when either changes and paints the bar
 * from them.
 */
#include "updates/tool/look/ToolProgressBar.h"

void ToolProgressBar::show (double value, bool withPercentage)
{
    if (progress == value && percentage == withPercentage)
        return;
    progress = value;
    percentage = withPercentage;
    setPercentageDisplay (withPercentage);
    repaint();
}

juce::String ToolProgressBar::getShownText() const
{
    // A value outside 0 to 1 gets no text; 0.256 gives 26%.
    if (!percentage || progress < 0.0 || progress > 1.0)
        return {};
    return juce::String (juce::roundToInt (progress * 100.0)) + "%";
}

void ToolProgressBar::paint (juce::Graphics& g)
{
    getLookAndFeel().drawProgressBar (g, *this, getWidth(), getHeight(), progress, getShownText());
}
