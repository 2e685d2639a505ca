#pragma once

#include <juce_graphics/juce_graphics.h>

/** The width of `text` laid out on one line in `font`; line breaks count as blanks.
    Kept apart from the other text helpers so that only its users need the graphics module. */
float getTextWidth (const juce::Font& font, const juce::String& text);
