#pragma once

#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ORBSliderButton;
class VekFxReadout;

/** The skinned fader of one device parameter: a background, a slot, a draggable thumb
    moving between travelMin and travelMax, an optional value readout, an optional indicator
    bar and the parameter name painted in its label area. It reports through its binding:
    1 focus or readout click, 3 modifier menu, 4 thumb moved (read getThumbProportion), 5 to
    8 steps, 9 double click, 10 typed value (read getFloatValue), 13 context menu. Values
    from the device never move the thumb under the user's hand. Message thread only. */
class ORBSliderComponent : public juce::Component,
                           public juce::ChangeListener,
                           public ORBEffectParam_Impl,
                           public ORBResizableComponent
{
public:
    /** The indicator bar's layouts. */
    enum IndicatorMode
    {
        indicatorVertical = 0,
        indicatorVerticalInverted = 1,
        indicatorHorizontal = 2,
        indicatorHorizontalInverted = 3,
        indicatorCentreOutHorizontal = 4,
        indicatorCentreOutVertical = 5
    };

    ORBSliderComponent();
    ORBSliderComponent (juce::Rectangle<int> bounds, const juce::String& tooltip, const juce::Image& backgroundImage,
                        const juce::Image& thumbImage, const juce::Image& thumbDownImage);
    ~ORBSliderComponent() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;

    void setBackgroundImage (const juce::Image& image, juce::Rectangle<int> bounds);
    void setSlotAndThumb (const juce::Drawable* slotDrawable, juce::Rectangle<int> slotBounds,
                          const juce::Drawable* thumbDrawable, juce::Rectangle<int> thumbBounds, bool vertical);
    void setTravel (int min, int max);
    juce::Range<int> getTravel() const noexcept { return {travelMin, travelMax}; }
    void createReadout (juce::Rectangle<int> bounds, const juce::Font& font, float fontHeight, juce::Colour textColour,
                        juce::Justification justification, juce::Rectangle<int> textRect, float minimumHorizontalScale);
    /** A zero width or height of `bounds` takes the control's; a null font the default. */
    void setLabelStyle (juce::Rectangle<int> bounds, juce::Justification justification, const juce::Font* font,
                        juce::Colour colour, float fontHeight);
    void setIndicator (int mode, juce::Rectangle<float> bounds, float cornerSize, juce::Colour colour,
                       float disabledAlpha, float centre);
    void setLabelBackground (juce::Colour colour);
    void setReadoutBackground (juce::Colour colour);
    void setReadoutTextColours (juce::Colour normal, juce::Colour hover);
    /** A colour filled behind everything (fully transparent: none); repaints on a change. */
    void setBackgroundColour (juce::Colour colour);
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    void createThumb();

    void setThumbProportion (float p);
    /** The thumb's place along its travel, not clamped; 0 without a thumb or travel. */
    float getThumbProportion() const;
    /** Moves the thumb's grab point to `position` (y when vertical, else x); false when the
        thumb did not move or text entry is disabled. */
    bool moveThumbTo (int position);
    void setValueAndText (float p, const juce::String& text);

    /** The indicator bar's rectangle for the current proportion; empty for an unknown mode. */
    juce::Rectangle<float> getIndicatorRect() const;
    int getIndicatorMode() const noexcept { return indicatorMode; }
    bool isVertical() const noexcept { return vertical; }
    ORBSliderButton* getThumb() const noexcept { return thumb.get(); }
    VekFxReadout* getReadout() const noexcept { return readout.get(); }
    juce::Rectangle<int> getLabelBounds() const noexcept { return labelBounds; }

    /** The thumb's press, drag and release: moves the thumb and sends 4 when it moved. */
    void moveThumbAndReport (const juce::MouseEvent& e);

    // ORBEffectParam
    void showTextEditor() override;
    bool isTextEditorOpen() override;
    void updateTooltip() override;
    void setValue (juce::int16 v) override;
    juce::int16 getValue() override;
    double getFloatValue() override { return value; }
    void updateFromDevice (int value, int position, const juce::String& text) override;
    bool hitTestLabel (const juce::MouseEvent& e) override;
    void modifierEnabledChanged() override { repaint(); }
    void unitsChanged() override;
    void rangeChanged() override;
    void modifierAttachedChanged() override { repaint(); }
    void textEntryEnabledChanged() override;
    void nameChanged() override { repaint(); }

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void rescale (bool apply) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

    /** The painting steps, in paint's order: the background colour and picture, the slot,
        the indicator bar, the label's field and the parameter's name. */
    void paintBackground (juce::Graphics& g);
    void paintSlot (juce::Graphics& g);
    void paintIndicator (juce::Graphics& g);
    void paintLabelBackground (juce::Graphics& g);
    void paintName (juce::Graphics& g);
    /** Shows `picture` in every state of the thumb; null gives the thumb its own pictures back. */
    void showThumbPicture (const juce::Drawable* picture);

private:
    bool vertical = true;
    int travelMin = 0, travelMax = 0;
    float proportion = 0.0f;
    float value = 0.0f;
    juce::String tooltip;
    juce::Rectangle<int> labelBounds;
    juce::Justification labelJustification{36};
    juce::Font labelFont;
    float labelFontHeight = 12.0f;
    juce::Colour labelColour{0xFFFFFFFF};
    juce::Colour labelBackground{0x00000000};
    juce::Colour backgroundColour{0x00000000};
    int indicatorMode = 0;
    juce::Rectangle<float> indicatorBounds;
    float indicatorCornerSize = 1.0f;
    juce::Colour indicatorColour{0xFF000000};
    float indicatorDisabledAlpha = 0.6f;
    float indicatorCentre = 0.5f;
    std::unique_ptr<ORBSliderButton> thumb;
    std::unique_ptr<VekFxReadout> readout;
    std::unique_ptr<juce::Drawable> background;
    juce::Rectangle<int> backgroundBounds;
    std::unique_ptr<juce::Drawable> slot;
    juce::Rectangle<int> slotBounds;
    std::unique_ptr<juce::Drawable> thumbImage, thumbDownImage;
    juce::Rectangle<int> thumbBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBSliderComponent)
};
