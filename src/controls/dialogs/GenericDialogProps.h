#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The skin record of a message dialog's Close button. */
struct DialogButtonProps
{
    juce::Image imageUp;
    juce::Image imageDown;
    juce::Rectangle<int> bounds;
    juce::Font labelFont;
    float labelFontSize = 0.0f;
    juce::Rectangle<int> labelRect;
    int labelJustify = 0;
    juce::Colour labelColour{0x00000000};
    juce::Colour labelColourOver{0x00000000};
    juce::Colour labelColourDown{0x00000000};
    juce::Colour labelColourActive{0x00000000};
};

/** The skin values of the message dialogs, read once from the "GenericDialog" section;
    every dialog body takes a copy. */
struct GenericDialogProps
{
    bool loaded = false;
    juce::Image logo;
    juce::Rectangle<int> logoBounds;
    juce::Image iconQuestion, iconQuestionSmall;
    juce::Image iconWarning, iconWarningSmall;
    juce::Image iconStop, iconStopSmall;
    juce::Font textFont;
    float textFontSize = 0.0f;
    juce::Colour textColour{0x00000000};
    juce::Colour backgroundColour{0x00000000};
    int imageOffsetY = 0;
    DialogButtonProps okButton;
};

/** Fills `props` from the "GenericDialog" section when the skin is loaded and has one;
    sets `loaded` last. Nothing changes otherwise. */
void loadGenericDialogProps (const SkinManager& skin, GenericDialogProps& props);
