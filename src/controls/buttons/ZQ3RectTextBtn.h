#pragma once

#include "RectTextButton.h"
#include "controls/dropdowns/ModifierGlyph.h"

class SkinManager;

/** The compact description of a layered device button: frame, face with highlight and
    shadow, middle outline and pressed colours. */
struct ZQ3RectTextBtnProps
{
    enum ToggleType
    {
        toggleNone = 0,
        toggleBasic = 1,
        toggleConspicuous = 2
    };

    juce::Rectangle<int> bounds;
    juce::Rectangle<float> boundsBtn;
    juce::Rectangle<float> boundsLabel;
    juce::String text;
    juce::String toolTip;
    int toggleType = toggleNone;
    juce::Font font;
    float fontSize = 17.0f;
    juce::uint32 fontColour = 0xFFBEBEBE;
    juce::uint32 fontColourOver = 0xFFFFFFFF;
    juce::uint32 fontColourDown = 0xFF00FFFF;
    juce::uint32 fontColourDownOver = 0xFFFFFFFF;
    /** Not read from the skin. */
    juce::uint32 fontColourNormalOn = 0xFFFFFFFF;
    juce::uint32 clrBtnFace = 0xFF444444;
    juce::uint32 clrBtnFaceOver = 0xFF444444;
    juce::uint32 clrBtnFaceDown = 0xFF000000;
    juce::uint32 clrBtnFaceDownOver = 0xFF000000;
    juce::uint32 clrBtnMiddle = 0xFF000000;
    juce::uint32 clrBtnMiddleOver = 0xFF000000;
    juce::uint32 clrBtnMiddleDown = 0xFF00FFFF;
    juce::uint32 clrBtnMiddleDownOver = 0xFF00FFFF;
    juce::uint32 topHighlightClr = 0xFFFFFFFF;
    float topHighlightOpacity = 0.06f;
    juce::uint32 btmShadowClr = 0xFF000000;
    float btmShadowOpacity = 0.16f;
    const juce::Drawable* imageNormal = nullptr;
    const juce::Drawable* imageOver = nullptr;
    const juce::Drawable* imageDown = nullptr;
    juce::Rectangle<float> imageBounds;
    float opacityNormal = 1.0f, opacityOver = 1.0f, opacityDown = 1.0f;
    float radiusOutside = 0.0f, radiusMiddle = 0.0f, radiusFace = 0.0f;
    ModifierGlyph modifierGlyph;

    /** The body B: boundsBtn, or the whole component when it is not positive. */
    juce::Rectangle<float> body() const;
    /** The face F = B inset by 3 on each side, sizes not below 0. */
    juce::Rectangle<float> face() const;
    /** The middle outline M = B inset by 2.5 on each side, sizes not below 0. */
    juce::Rectangle<float> middle() const;
    /** boundsLabel, or F when it is not positive. */
    juce::Rectangle<float> labelArea() const;
};

/** The device's standard push and toggle button, generated from ZQ3RectTextBtnProps, with
    the binding's events and the modifier glyph. */
class ZQ3RectTextBtn : public RectTextButton
{
public:
    explicit ZQ3RectTextBtn (const juce::String& buttonName);
    ~ZQ3RectTextBtn() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;
    /** On for any value but 0. */
    void showStoredValue (juce::int32 value) override;

    static std::unique_ptr<ZQ3RectTextBtn> createFromProps (const ZQ3RectTextBtnProps& props);

    void setModifierGlyph (const ModifierGlyph& glyph);
    const ModifierGlyph& getModifierGlyph() const noexcept { return modifierGlyph; }

    /** A copy the factory leaves default-constructed. */
    ZQ3RectTextBtnProps props;

    void modifierEnabledChanged() override { repaint(); }
    void modifierAttachedChanged() override { repaint(); }

    void clicked (const juce::ModifierKeys& modifiers) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    ModifierGlyph modifierGlyph;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3RectTextBtn)
};

/** Resets the record, then reads the element's "btn" and "modifier" children. */
void readZQ3RectTextBtnProps (const SkinManager* skin, const juce::XmlElement* element, ZQ3RectTextBtnProps& props);

/** createFromProps, then the record's glyph, focus as asked. */
std::unique_ptr<ZQ3RectTextBtn> createZQ3RectTextBtn (const ZQ3RectTextBtnProps& props, bool wantsKeyboardFocus);
