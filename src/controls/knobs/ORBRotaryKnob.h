#pragma once

#include "KnobFieldProps.h"
#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VekFxReadout;
class ORBLabelComponent;
class ORBDrawableButton;

/** The rotary control of one device parameter, with a name label, a value field in which a
    value can be typed and an optional Global Mix button for a second parameter. It turns by
    linear or circular drags, steps by wheel and arrow keys, and reports every action through
    its binding: 1 focus or label click, 3 modifier menu, 4 dragged, 5 to 8 steps, 9 double
    click, 10 typed value (read getFloatValue), 11 Global Mix (read getSecondaryValue), 13
    context menu. Values from the device never move the pointer under the user's hand.

    Angle 0 points up; the pointer travels between the start and end angles. Subclasses draw
    the knob. Message thread only. */
class ORBRotaryKnob : public juce::Component,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public juce::SettableTooltipClient,
                      public ORBEffectParam_Impl,
                      public ORBResizableComponent
{
public:
    ORBRotaryKnob();
    ~ORBRotaryKnob() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;
    /** The Global Mix state as a set of the secondary parameter; none without one. */
    std::optional<SentValue> secondaryValueForDevice() override;
    /** The readout's text, shown while pointed at when the readout shows only while a
        value is typed and nothing is typed now. */
    std::optional<ValueBubble> valueBubble() override;

    // The knob's own virtual operations.
    virtual void createValueField (const KnobFieldProps& props);
    virtual void createValueFieldFromValues (juce::Rectangle<int> bounds, const juce::Image& backgroundImage,
                                             const juce::Font& font, float fontHeight, juce::Colour textColour,
                                             juce::Justification justification, juce::Rectangle<int> textRect,
                                             float minHorizontalScale);
    /** The pointer turns through `degrees` (clamped to 0..360), centred on the top. */
    virtual void setRotationRange (float degrees);
    virtual void setPointerAngle (float radians);

    void setNormalisedValue (float f);
    float getNormalisedValue() const;
    void setValueAndText (float f, const juce::String& text);
    /** Applies the disable-marker rule, then shows the text in the value field. */
    void setValueText (const juce::String& text);
    void setDisableMarker (bool on, juce::juce_wchar marker);
    void setDisabledTooltip (const juce::String& text) { disabledTooltip = text; }
    /** 0 linear, 1 circular. */
    void setTrackingMode (int mode) noexcept { trackingMode = mode; }
    int getTrackingMode() const noexcept { return trackingMode; }
    void setLabelTextColour (juce::Colour colour);
    void setReadoutTooltip (const juce::String& text);
    bool beginTextEntry();
    void createLabel (juce::Rectangle<int> bounds, juce::Justification justification, const juce::Font& font,
                      juce::Colour textColour, float fontHeight);
    void createGlobalMixButton (const juce::Drawable* normal, const juce::Drawable* over, const juce::Drawable* down,
                                juce::Rectangle<int> bounds);
    ORBDrawableButton* getGlobalMixButton() const noexcept { return globalMixButton.get(); }
    VekFxReadout* getValueField() const noexcept { return valueField.get(); }
    ORBLabelComponent* getLabel() const noexcept { return label.get(); }
    void setDrawables (const juce::Drawable* body, juce::Rectangle<float> bodyRect, const juce::Drawable* pointer,
                       juce::Rectangle<float> pointerRect);
    void setBackgroundImage (const juce::Image& image, juce::Rectangle<float> rect);
    /** `transform`, then a turn by the current angle about the source's centre, then a
        scale from the source's size to the target's, then a move to the target's corner. */
    void getPointerTransform (juce::Rectangle<float> source, juce::Rectangle<float> target,
                              juce::AffineTransform& transform) const;

    float getCurrentAngle() const noexcept { return currentAngle; }
    float getStartAngle() const noexcept { return startAngle; }
    float getEndAngle() const noexcept { return endAngle; }
    bool isDragging() const noexcept { return dragging; }
    juce::Rectangle<float> getPointerRect() const noexcept { return pointerRect; }

    // ORBEffectParam
    void showTextEditor() override;
    bool isTextEditorOpen() override;
    void updateTooltip() override;
    void setValue (juce::int16 v) override;
    juce::int16 getValue() override;
    void setSecondaryValue (juce::int16 v) override;
    juce::int16 getSecondaryValue() override;
    double getFloatValue() override;
    void updateFromDevice (int value, int position, const juce::String& text) override;
    ORBEffectParam* getSecondaryParam() override;
    juce::Component* getNameLabel() override;
    void modifierEnabledChanged() override { repaint(); }
    void unitsChanged() override;
    void rangeChanged() override;
    void modifierAttachedChanged() override { repaint(); }
    void textEntryEnabledChanged() override;
    void nameChanged() override;

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void rescale (bool apply) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

    juce::Image backgroundImage;
    juce::Rectangle<float> backgroundRect;
    std::unique_ptr<juce::Drawable> bodyDrawable;
    juce::Rectangle<float> bodyRect;
    std::unique_ptr<juce::Drawable> pointerDrawable;
    juce::Rectangle<float> pointerRect;

private:
    bool markerEnabled = false;
    juce::juce_wchar markerCharacter = 0;
    juce::String disabledTooltip;
    juce::String savedTooltip;
    std::unique_ptr<VekFxReadout> valueField;
    std::unique_ptr<ORBLabelComponent> label;
    std::unique_ptr<ORBDrawableButton> globalMixButton;
    int lastMouseX = 0, lastMouseY = 0;
    float currentAngle = 0.0f;
    float lastStepAngle = 0.0f;
    float startAngle = -2.3561945f;
    float endAngle = 2.3561945f;
    int trackingMode = 0;
    bool dragging = false;
    juce::int64 lastWheelTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBRotaryKnob)
};
