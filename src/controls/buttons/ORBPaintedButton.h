#pragma once

#include "model/definitions/ORBEffectParam_Impl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** The skin record of a painted button. Images point at the skin's own drawables; the
    button copies them. */
struct PaintedButtonProps
{
    bool valid = false;
    juce::Rectangle<int> bounds;
    bool toggleMode = false;
    bool hasOverColours = false;
    bool useFocusRect = false;
    juce::String toolTip;
    juce::String accessibilityLabel;
    float cornerSize = 0.0f;
    float borderThickness = 0.0f;
    juce::uint32 borderNormal = 0xFF00674C, borderOver = 0xFF00674C, borderDown = 0xFF00674C;
    bool gradientNormal = false, gradientOver = false, gradientDown = false;
    juce::uint32 fillNormal1 = 0xFF113A2F, fillNormal2 = 0xFF113A2F;
    juce::uint32 fillOver1 = 0xFF113A2F, fillOver2 = 0xFF113A2F;
    juce::uint32 fillDown1 = 0xFF113A2F, fillDown2 = 0xFF113A2F;
    juce::uint32 labelNormal = 0xFFF5F5F5, labelOver = 0xFFF5F5F5, labelDown = 0xFFF5F5F5;
    juce::String labelText;
    juce::Justification labelJustification{36};
    juce::Font labelFont;
    float labelFontSize = 0.0f;
    juce::int32 labelLineCount = 1;
    juce::Rectangle<int> labelRectangle;
    const juce::Drawable* imageNormal = nullptr;
    const juce::Drawable* imageOver = nullptr;
    const juce::Drawable* imageDown = nullptr;
    juce::Rectangle<float> imageRectangle;
    bool useOpacity = false;
    float opacityNormal = 1.0f, opacityDown = 1.0f, opacityOver = 1.0f;
    bool useAlpha = false;
    float alphaEnabled = 0.0f, alphaDisabled = 0.0f;
    bool mouseOverChangesLabelOnly = false;
};

/** A button drawn from colours: border and fill with curved corners, an optional image and
    the binding's name as its label, each with a normal, over and down look. In toggle mode
    a click only asks for the other state; the state follows from the device. */
class ORBPaintedButton : public juce::Button, public ORBEffectParam_Impl
{
public:
    ORBPaintedButton (int x, int y, int width, int height);
    ~ORBPaintedButton() override;

    void setCornerSize (float size);
    void setBorderThickness (float thickness);
    void setBorderColours (juce::uint32 normal, juce::uint32 down);
    /** Turns the normal and down gradients off. */
    void setFillColours (juce::uint32 normal, juce::uint32 down);
    void setNormalFillGradient (juce::uint32 colour1, juce::uint32 colour2);
    void setOverFillGradient (juce::uint32 colour1, juce::uint32 colour2);
    void setDownFillGradient (juce::uint32 colour1, juce::uint32 colour2);
    /** Turns the over gradient off and the over colours on. */
    void setOverColours (juce::uint32 border, juce::uint32 fill, juce::uint32 label);
    void setLabelColours (juce::uint32 normal, juce::uint32 down);
    /** A null font means the default font of height 14. */
    void setLabelFont (const juce::Font* font, float size, juce::Justification justification);
    void setPrimaryLabelFont (const juce::Font* font);
    void setSecondaryLabelFont (const juce::Font* font);
    /** 0 the primary, 1 the secondary font; size and justification stay. */
    void selectLabelFont (int index);
    const juce::Font& getLabelFont() const noexcept { return labelFont; }
    void setLabelBounds (juce::Rectangle<int> bounds);
    void setLabelLineCount (int count);
    void setImages (const juce::Drawable* normal, const juce::Drawable* down, const juce::Drawable* over,
                    juce::Rectangle<float> rectangle);
    void setOpacity (bool use, float normal, float down, float over);
    using juce::Component::setAlpha;
    /** No repaint: the alphas take effect on the next enablement change. */
    void setAlpha (bool use, float enabled, float disabled);
    void setUseFocusRect (bool use);
    void setMouseOverChangesLabelOnly (bool only);

    void applyProps (const PaintedButtonProps& props);

    juce::uint8 getClickValue() const noexcept { return clickValue; }
    bool getHasOverColours() const noexcept { return hasOverColours; }
    bool getUseAlpha() const noexcept { return useAlpha; }
    bool isToggling() const { return isToggleable() || getClickingTogglesState(); }

    /** The look paintButton chooses; exposed for tests. */
    struct Look
    {
        juce::uint32 border = 0;
        juce::uint32 fill1 = 0, fill2 = 0;
        bool gradient = false;
        juce::uint32 label = 0;
        float opacity = 1.0f;
    };
    Look chooseLook (bool highlighted, bool down) const;
    /** The label as paintButton lays it out in its area: fitted to the line count, the end
        cut with "..." where it does not fit. */
    void layOutLabel (juce::GlyphArrangement& glyphs) const;
    /** The characters the label shows, as laid out (an ellipsis where it is cut). */
    juce::String getShownLabelText() const;

    // ORBEffectParam
    void updateTooltip() override;
    juce::int16 getValue() override { return clickValue != 0 ? 1 : 0; }
    double getFloatValue() override { return clickValue != 0 ? 1.0 : 0.0; }
    void updateFromDevice (int value, int position, const juce::String& text) override;
    void modifierEnabledChanged() override { repaint(); }
    void modifierAttachedChanged() override { repaint(); }
    void nameChanged() override;

    // juce::Button
    void clicked() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void enablementChanged() override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Rectangle<float> innerArea() const;

    float cornerSize = 6.0f;
    float borderThickness = 2.0f;
    juce::uint32 borderNormal = 0xFF00674C, borderOver = 0xFF00674C, borderDown = 0xFF00674C;
    juce::uint32 fillNormal1 = 0xFF113A2F, fillNormal2 = 0xFF113A2F;
    juce::uint32 fillOver1 = 0xFF113A2F, fillOver2 = 0xFF113A2F;
    juce::uint32 fillDown1 = 0xFF113A2F, fillDown2 = 0xFF113A2F;
    bool gradientNormal = false, gradientOver = false, gradientDown = false;
    juce::uint32 labelNormal = 0xFFF5F5F5, labelOver = 0xFFF5F5F5, labelDown = 0xFFF5F5F5;
    bool hasOverColours = false;
    juce::Justification labelJustification{36};
    float labelFontSize = 12.0f;
    int labelLineCount = 1;
    juce::Font labelFont{14.0f};
    juce::Font labelFonts[2]{juce::Font (14.0f), juce::Font (14.0f)};
    juce::Rectangle<int> labelRectangle;
    bool useOpacity = false;
    float opacityNormal = 1.0f, opacityDown = 1.0f, opacityOver = 1.0f;
    bool useAlpha = false;
    float alphaEnabled = 1.0f, alphaDisabled = 1.0f;
    bool useFocusRect = false;
    bool mouseOverChangesLabelOnly = false;
    juce::uint8 clickValue = 0;
    std::unique_ptr<juce::Drawable> imageNormal, imageOver, imageDown;
    juce::Rectangle<float> imageRectangle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBPaintedButton)
};

/** Resets the record, then reads a painted-button widget; nothing more without an element
    or a skin. */
void readPaintedButtonProps (const SkinManager* skin, const juce::XmlElement* element, PaintedButtonProps& props);

/** Null for a record that is not valid. */
std::unique_ptr<ORBPaintedButton> createPaintedButton (const PaintedButtonProps& props);
