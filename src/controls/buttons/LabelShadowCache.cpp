/*
 * Paints a label's text over its tinted shadow, keeping the text image and the blurred coverage
 * until the key, the size or the scaled radius changes; colour, alpha and offset are applied on
 * each paint and need no new blur.
 */
#include "LabelShadowCache.h"

void LabelShadowCache::paint (juce::Graphics& g, const juce::String& key, int width, int height,
                              const std::function<void (juce::Graphics&)>& drawText, const juce::DropShadow& shadow,
                              float scale, float alpha)
{
    const int radius = juce::roundToInt (static_cast<float> (shadow.radius) * scale);
    const juce::Point<int> offset (juce::roundToInt (static_cast<float> (shadow.offset.x) * scale),
                                   juce::roundToInt (static_cast<float> (shadow.offset.y) * scale));
    const auto fullKey = key + "|" + juce::String (width) + "x" + juce::String (height) + "|" + juce::String (radius);
    if (fullKey != lastKey || !text.isValid())
    {
        // JUCE images need a positive size, so an empty label still gets one pixel each way.
        text = juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
        {
            // The scope ends this drawing context before the blur below reads the text image.
            juce::Graphics ig (text);
            drawText (ig);
        }
        // The blurred coverage alone: drawn in an opaque colour onto nothing it is the
        // coverage itself, tinted with the shadow's colour at each paint.
        blurred = juce::Image (juce::Image::SingleChannel, text.getWidth(), text.getHeight(), true);
        if (radius > 0)
        {
            juce::Graphics bg (blurred);
            juce::DropShadow (juce::Colours::black, radius, {}).drawForImage (bg, text);
        }
        lastKey = fullKey;
        ++renders;
    }

    if (radius > 0)
    {
        g.setColour (shadow.colour.withMultipliedAlpha (alpha));
        g.drawImageAt (blurred, offset.x, offset.y, true);
    }
    // The shadow's colour left its own alpha in the context, so the text's opacity is set afresh.
    g.setOpacity (alpha);
    g.drawImageAt (text, 0, 0);
}
