/*
 * Draws the firmware panel's tick box and caption, with the box sized from the button's height.
 */
#include "updates/panels/cbFirmwarePanelLnF.h"

cbFirmwarePanelLnF::cbFirmwarePanelLnF()
    : toggleFont (14.0f)
{
}

float cbFirmwarePanelLnF::tickSize (int buttonHeight) noexcept
{
    // A height of 16 gives min(15, 12) * 1.1 = 13.2; from 20 upwards the side stays at 16.5.
    return juce::jmin (15.0f, static_cast<float> (buttonHeight) * 0.75f) * 1.1f;
}

void cbFirmwarePanelLnF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, button.getWidth(), button.getHeight());
    }

    const float size = tickSize (button.getHeight());
    const bool enabled =
        button.isEnabled() && (button.getParentComponent() == nullptr || button.getParentComponent()->isEnabled());
    drawTickBox (g, button, 4.0f, (static_cast<float> (button.getHeight()) - size) * 0.5f, size, size,
                 button.getToggleState(), enabled, highlighted, down);

    // The caption fades only when the button itself is disabled; the tick box also counts a
    // disabled parent.
    g.setColour (
        button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (toggleFont);
    // For a side of 13.2 the box ends at 17.2 and the text starts at 18.
    const int textX = juce::roundToInt (size) + 5;
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                      juce::Justification::centredLeft, 10);
}
