/*
 * Configures a progress bar from a skin widget and records its unscaled bounds alongside the
 * actual ones.
 */
#include "skin/ORBProgressBar.h"

#include "skin/SkinParsers.h"

// The base class keeps a reference to progress and polls it, so writing that value is enough to
// move the bar.
ORBProgressBar::ORBProgressBar()
    : juce::ProgressBar (progress)
{
}

ORBProgressBar::~ORBProgressBar() = default;

void ORBProgressBar::setStatusText (const juce::String& text)
{
    statusText = text;
    setTextToDisplay (text);
    repaint();
}

void ORBProgressBar::applySkinWidget (const juce::XmlElement& widget)
{
    const auto bounds = readSkinBounds (widget);
    // A widget with empty bounds leaves position and size as they were.
    if (!bounds.isEmpty())
    {
        setBounds (bounds);
        setUnscaledBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    }

    // A colour the skin does not give falls back to the bar's current one.
    setColour (foregroundColourId, readSkinColour (widget, "foregroundColor", findColour (foregroundColourId)));
    setColour (backgroundColourId, readSkinColour (widget, "backgroundColor", findColour (backgroundColourId)));
}

void ORBProgressBar::rescale (bool apply) { applyScaleTo (*this, apply); }
