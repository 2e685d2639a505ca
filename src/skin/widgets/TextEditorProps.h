#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The skin's description of a text field. Colours stay text until the editor is made;
    an empty colour leaves the look and feel's colour. */
struct TextEditorProps
{
    juce::Rectangle<int> bounds;
    juce::String colourBackground;
    juce::String colourText;
    juce::String colourHighlight;
    juce::String colourHighlightText;
    juce::String colourBoxOutline;
    juce::String colourFocusOutline;
    juce::String colourBoxShadow;
    juce::Font font;
    float fontSize = 0.0f;
    int justification = juce::Justification::topLeft;
    juce::String toolTip;
    juce::String emptyText;
    juce::String emptyTextColour;
    bool multiline = false;
    bool caretVisible = false;
    bool readOnly = false;
    bool selectAllWhenFocused = false;
};

/** Fills `out` from the element; "fontSize" (0 when missing) always becomes the font's
    height. Does nothing without a skin manager or an element. */
void readTextEditorProps (const SkinManager* skin, const juce::XmlElement* element, TextEditorProps& out);

/** A new framework text editor set up from the record; the caller owns it. Tab, Escape and
    Return reach the parents; a single-line editor centres its line vertically. */
std::unique_ptr<juce::TextEditor> createTextEditor (const TextEditorProps& props);
