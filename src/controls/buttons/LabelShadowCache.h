#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A button label's text with its drop shadow, drawn as juce::DropShadowEffect draws it, but
    blurred only when what the label shows changes: a blur on every paint made each repaint
    of the main screen (a panel closing, the device going) cost tens of milliseconds. */
class LabelShadowCache
{
public:
    /** Draws the text image (`width` x `height` physical pixels, made by `drawText` when
        `key` differs from the last one) and its shadow at the context's origin, with the
        shadow's radius and offset scaled as the effect scales them. */
    void paint (juce::Graphics& g, const juce::String& key, int width, int height,
                const std::function<void (juce::Graphics&)>& drawText, const juce::DropShadow& shadow, float scale,
                float alpha);

    /** How many times the text was drawn and blurred since construction. */
    int getRenders() const noexcept { return renders; }

private:
    juce::String lastKey;
    juce::Image text, blurred;
    int renders = 0;
};
