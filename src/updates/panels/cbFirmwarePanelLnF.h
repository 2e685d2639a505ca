#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The firmware panel's toggle: a framework tick box with the text beside it in the
    look's own font. Draws nothing else. */
class cbFirmwarePanelLnF : public juce::LookAndFeel_V2
{
public:
    cbFirmwarePanelLnF();

    void setToggleFont (const juce::Font& font) { toggleFont = font; }
    const juce::Font& getToggleFont() const noexcept { return toggleFont; }

    /** The tick box's side for a button of this height. */
    static float tickSize (int buttonHeight) noexcept;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

private:
    juce::Font toggleFont;
};
