#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The look of one kind of block cell: the border of each state, the font and texts of an
    empty cell and the two pictures its host sets. Plain data. */
struct BlockComponentStyle
{
    juce::int32 borderWidth = 0;
    juce::Colour borderColor;
    juce::int32 borderWidthOver = 0;
    juce::Colour borderColorOver;
    juce::int32 borderWidthDown = 0;
    juce::Colour borderColorDown;
    juce::int32 borderWidthBypassed = 0;
    juce::Colour borderColorBypassed;
    // Read and kept; the painting does not use them.
    float borderRadius = 0.0f;
    juce::Colour fillColor;

    // Set by the host, not read from the skin.
    juce::Image bypassIcon;
    juce::Image emptyImage;

    bool hasFont = false;
    juce::Font font;
    juce::int32 fontSize = 0;
    juce::Colour textColor;
    juce::Colour textColorOver;

    // Set by the host: the empty cell's text, normal and with the mouse over it.
    juce::String emptyText;
    juce::String emptyTextOver;

    juce::int32 justification = juce::Justification::centred;
};

/** Fills the style from a skin element's attributes (see the table of the struct's
    fields); does nothing without the element or the skin. Attributes that are absent
    leave borders at 0 and keep the fill colour, font and text colours. */
void readBlockComponentStyle (const SkinManager* skin, const juce::XmlElement* element, BlockComponentStyle& style);
