#pragma once

// A message-dialog skin record built in memory: 48-pixel icons, a logo, a Close button.

#include "controls/dialogs/GenericDialogProps.h"

inline juce::Image filledImage (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}

inline GenericDialogProps dialogBodyProps()
{
    GenericDialogProps p;
    p.loaded = true;
    p.textFontSize = 16.0f;
    p.textFont = juce::Font (16.0f);
    p.textColour = juce::Colour (0xFFE6E6E6);
    p.backgroundColour = juce::Colour (0xFF2B2E33);
    p.imageOffsetY = 12;
    p.logo = filledImage (juce::Colours::white, 120, 30);
    p.logoBounds = {0, 0, 120, 30};
    p.iconWarning = filledImage (juce::Colours::orange, 48, 48);
    p.iconWarningSmall = filledImage (juce::Colours::orange, 24, 24);
    p.iconStop = filledImage (juce::Colours::red, 48, 300);
    p.okButton.imageUp = filledImage (juce::Colours::grey, 80, 24);
    p.okButton.imageDown = filledImage (juce::Colours::darkgrey, 80, 24);
    p.okButton.bounds = {0, 0, 80, 24};
    p.okButton.labelFontSize = 14.0f;
    p.okButton.labelJustify = 36;
    p.okButton.labelColour = juce::Colours::white;
    return p;
}

/** A message of `count` lines, the first `widthInPixels` wide in `font` (within a pixel). */
inline juce::String lineOfWidth (const juce::Font& font, int widthInPixels)
{
    juce::String s;
    while (std::ceil (font.getStringWidthFloat (s + "i")) <= static_cast<float> (widthInPixels))
        s << "i";
    return s;
}
