#pragma once

#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** The skin record of a drawable button; the drawables are its own. */
struct DrawableButtonProps
{
    juce::Rectangle<int> bounds;
    std::shared_ptr<juce::Drawable> normal, over, down, normalOn, overOn, downOn;
    /** juce::DrawableButton::ButtonStyle. */
    int buttonStyle = juce::DrawableButton::ImageRaw;
    juce::String toolTip;
    juce::String accessibilityLabel;
    bool useOpacity = false;
    float opacityNormal = 1.0f, opacityDown = 1.0f, opacityOver = 1.0f;
};

/** A framework drawable button on skin images, with an optional text label on top,
    per-state image opacities, mouse-button gating and a parameter binding. */
class ORBDrawableButton : public juce::DrawableButton,
                          public juce::Timer,
                          public ORBResizableComponent,
                          public ORBEffectParam_Impl
{
public:
    /** The most names a layered image list may give; further names are ignored. */
    static constexpr int maxLayeredNames = 16;

    ORBDrawableButton (const juce::String& buttonName, juce::DrawableButton::ButtonStyle buttonStyle);
    ~ORBDrawableButton() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;

    /** Creates the child label "label" once and places it (a width or height of 0 means
        the button's); all three label colours become `colour`. */
    void setLabel (juce::Rectangle<int> rectangle, juce::Justification justification, const juce::Font* font,
                   juce::Colour colour, float fontHeight);
    juce::Label* getLabel() const noexcept { return label.get(); }
    void setLabelColours (juce::Colour normal, juce::Colour over, juce::Colour down);
    void setOpacities (bool use, float normal, float down, float over);
    void setNotifyOnClick (bool shouldNotify) noexcept { notifyOnClick = shouldNotify; }
    /** True: any mouse button operates the button; false: only the left one. */
    void setAnyMouseButtonClicks (bool any) noexcept { anyMouseButtonClicks = any; }
    bool getAnyMouseButtonClicks() const noexcept { return anyMouseButtonClicks; }
    bool getUseOpacity() const noexcept { return useOpacity; }
    float getOpacityNormal() const noexcept { return opacityNormal; }
    float getOpacityDown() const noexcept { return opacityDown; }
    float getOpacityOver() const noexcept { return opacityOver; }

    /** With `useAlpha`, sets the alpha for the new state; then enables or disables. */
    static void setEnabledWithAlpha (juce::Component& component, bool enabled, bool useAlpha, float disabledAlpha,
                                     float enabledAlpha);

    // ORBEffectParam
    juce::int16 getValue() override;
    void updateFromDevice (int value, int position, const juce::String& valueText) override;
    void nameChanged() override;

    // Components
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void focusGained (FocusChangeType cause) override;
    void buttonStateChanged() override;
    void clicked() override;
    void timerCallback() override;
    void rescale (bool apply) override;
    void resized() override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

private:
    bool passes (const juce::MouseEvent& e) const;
    void setLabelColour (juce::Colour colour);
    void placeLabel();

    std::unique_ptr<juce::Label> label;
    juce::Rectangle<int> labelRectangle;
    float labelFontSize = 10.0f;
    juce::Colour labelNormal{0xFF000000}, labelOver{0xFF000000}, labelDown{0xFF000000};
    bool notifyOnClick = false;
    bool anyMouseButtonClicks = true;
    bool useOpacity = false;
    float opacityNormal = 0.0f, opacityDown = 0.0f, opacityOver = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBDrawableButton)
};

/** Layers the skin pieces named in `names` (split at "," and ";") into a new composite,
    the first at the back: names with ".svg" are the skin's drawables, names with ".png"
    its images. Names are looked up in the loaded skin only, never as files; at most
    maxLayeredNames are used. Nothing for a missing skin or an empty list. */
void loadLayeredDrawable (const SkinManager* skin, const juce::String& names, std::shared_ptr<juce::Drawable>& out);

void readDrawableButtonProps (const SkinManager* skin, const juce::XmlElement* element, DrawableButtonProps& props);
std::unique_ptr<ORBDrawableButton> createDrawableButton (const DrawableButtonProps& props);
