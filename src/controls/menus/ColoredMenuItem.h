#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct ColourMenuEntry;

/** A row of a colour-filter popup: its text on its colour, with a dashed outline while
    the mouse is over it. */
class ColoredMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    ColoredMenuItem (const juce::String& itemText, juce::Colour colour);
    ~ColoredMenuItem() override;

    /** The row of a depot entry, at the menu's common row size. */
    static std::unique_ptr<ColoredMenuItem> fromEntry (const ColourMenuEntry& entry, int width, int height);

    void setFont (const juce::Font& font, float height, juce::Colour textColour);
    void setIdealSize (int width, int height) noexcept;

    const juce::String& getText() const noexcept { return text; }
    juce::Colour getColour() const noexcept { return colour; }
    bool isHovered() const noexcept { return hovered; }

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

private:
    juce::String text;
    juce::Colour colour;
    juce::Font font{14.0f};
    juce::Colour textColour{0xFF000000};
    int idealWidth = 100, idealHeight = 20;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColoredMenuItem)
};
