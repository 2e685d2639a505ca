#pragma once

#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One of a toggle button's four text labels; drawn only when its text is not empty. */
struct ToggleButtonLabel
{
    juce::Rectangle<int> rectangle;
    juce::Justification justification{36};
    juce::Font font{14.0f};
    juce::uint32 colour = 0xFF000000;
    float fontSize = 12.0f;
    juce::String text;
    juce::uint8 useStateColours = 0;
    juce::uint32 colourOff = 0xFF000000, colourOver = 0xFF000000, colourPressed = 0xFF000000, colourOn = 0xFF000000;
};

/** A two-state button of an off and an on image with up to four labels. Not a
    juce::Button: the state flips on the press (or a key) and is reported as event 2. */
class ORBToggleButton : public juce::Component,
                        public juce::SettableTooltipClient,
                        public ORBEffectParam_Impl,
                        public ORBResizableComponent
{
public:
    /** A bounds width or height that is not positive takes the off image's size at 0, 0. */
    ORBToggleButton (juce::Rectangle<int> bounds, int imageX, int imageY, const juce::Image& offImage,
                     const juce::Image& onImage);
    ~ORBToggleButton() override;

    /** Label 1; a rectangle width or height of 0 means the button's. A null font keeps the
        label's. */
    void setLabel (juce::Rectangle<int> rectangle, juce::Justification justification, const juce::Font* font,
                   juce::Colour colour, float fontSize, const juce::String& labelText);
    /** Into labels 1 and 2, with state colours on. */
    void setLabelStateColours (juce::Colour off, juce::Colour over, juce::Colour pressed, juce::Colour on);
    void setLabelColour (juce::Colour colour);
    juce::Colour getCurrentLabelColour() const;

    void setToggleState (bool on);
    bool getToggleState() const noexcept { return isOn; }

    /** Return and the arrow keys work, the space key does not. */
    void setDialogKeys();
    void setKeys (bool arrows, bool space, bool returnKey) noexcept;

    void setActive (bool active);
    bool isActive() const noexcept { return active; }
    void setInverted (bool inverted) noexcept { invertedValue = inverted; }
    void setMouseButtonModes (bool leftButtonMode, bool anyButton) noexcept;
    void setModifierImages (juce::Rectangle<int> rectangle, const juce::Image& enabledImage,
                            const juce::Image& disabledImage);
    void setBackground (bool draw, juce::Colour colour);

    ToggleButtonLabel labels[4];
    juce::Rectangle<int> getImageRectangle() const noexcept { return imageRectangle; }

    // ORBEffectParam
    juce::int16 getValue() override;
    double getFloatValue() override { return getValue() != 0 ? 1.0 : 0.0; }
    void updateFromDevice (int value, int position, const juce::String& valueText) override;
    bool hitTestLabel (const juce::MouseEvent& e) override;
    void modifierEnabledChanged() override { repaint(); }
    void modifierAttachedChanged() override { repaint(); }
    void nameChanged() override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void rescale (bool apply) override;

private:
    bool accepts (const juce::MouseEvent& e) const;
    bool usesStateColours() const;
    juce::Colour labelColour (const ToggleButtonLabel& label) const;

    bool mouseOver = false, pressed = false, isOn = false;
    juce::Rectangle<int> imageRectangle;
    juce::Image offImage, onImage;
    bool active = true;
    bool leftButtonMode = true, anyButtonFlag = true;
    juce::Rectangle<int> modifierImageRectangle;
    juce::Image modifierEnabledImage, modifierDisabledImage;
    bool invertedValue = false;
    bool arrowKeys = true, spaceKey = true, returnKeyOn = true;
    bool drawBackground = false;
    juce::Colour backgroundColour{0xFFFFFFFF};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBToggleButton)
};
