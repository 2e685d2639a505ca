#pragma once

#include "model/definitions/ORBEffectParam_Impl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class RectTextButton;
class SkinManager;

/** The skin record of a mic-position pad. The defaults of the mic apply to a template
    without a "mic" child. */
struct FlexiCabControlProps
{
    FlexiCabControlProps() = default;
    FlexiCabControlProps (FlexiCabControlProps&&) = default;
    FlexiCabControlProps& operator= (FlexiCabControlProps&&) = default;

    juce::Rectangle<int> bounds;
    juce::Rectangle<int> imagePlacement;
    std::unique_ptr<juce::Drawable> speaker;
    juce::Rectangle<int> travelBounds;
    juce::Colour micColour{0xFF000000};
    int ringDiameter = 12;
    int centreDiameter = 7;
    bool topIsZero = true;
};

/** A speaker seen from the side with a round handle the user drags inside a travel
    rectangle: the handle's horizontal position is the binding's parameter, its vertical
    position the secondary parameter, both normalised 0..1. While the user holds the
    handle, values from the device do not move it. */
class FlexiCabControl : public juce::Component, public ORBEffectParam_Impl
{
public:
    FlexiCabControl();
    ~FlexiCabControl() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;

    /** Keeps a copy of the drawable (none for null). */
    void setSpeakerImage (const juce::Drawable* drawable, juce::Rectangle<int> placement);
    void setupMic (juce::Colour colour, int ring, int centre, juce::Rectangle<int> travel, bool topIsZeroFlag);

    /** Axis 0 horizontal, 1 vertical; the fraction is limited to 0..1 (not finite: 0). */
    void setHandlePosition (int axis, float fraction);
    float getAxisValue (bool vertical) const noexcept { return vertical ? verticalFraction : horizontalFraction; }

    /** A device value of either parameter; ignored while the handle is held. */
    void setAxisFromDevice (int id, float normalisedValue);

    bool isHandleHeld() const noexcept { return held; }
    RectTextButton* getHandle() const noexcept { return handle.get(); }
    juce::Rectangle<int> getTravelBounds() const noexcept { return travelBounds; }
    bool isTopZero() const noexcept { return topIsZero; }
    const juce::Drawable* getSpeakerImage() const noexcept { return speaker.get(); }

    // ORBEffectParam
    ORBEffectParam* getSecondaryParam() override { return this; }
    void nameChanged() override {}

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

private:
    bool isFromHandle (const juce::MouseEvent& e) const noexcept;
    /** (clamp(v, start, start + length) - start) / length; 0 for an empty length. */
    static float fractionAlong (float v, int start, int length);

    juce::Rectangle<int> travelBounds;
    bool topIsZero = true;
    bool held = false;
    float horizontalFraction = 0.0f;
    float verticalFraction = 0.0f;
    std::unique_ptr<juce::Drawable> speaker;
    juce::Rectangle<int> speakerPlacement;
    std::unique_ptr<RectTextButton> handle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlexiCabControl)
};

/** Resets the record, then reads a mic-position pad widget; nothing more without a skin or an
    element. */
void readFlexiCabControlProps (const SkinManager* skin, const juce::XmlElement* element, FlexiCabControlProps& props);

/** A new control built from the record; the caller owns it. */
std::unique_ptr<FlexiCabControl> createFlexiCabControl (const FlexiCabControlProps& props);
