#pragma once

#include "ORBSlider.h"
#include "controls/dropdowns/ModifierGlyph.h"
#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/widgets/LabelProps.h"

#include <memory>

class ORBLabelComponent;
class SkinManager;

/** The look of a slider bar's inner slider. */
struct SliderBarStyle
{
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> sliderBounds;
    juce::Rectangle<int> textBoxBounds;
    juce::Colour backgroundColour{0u};
    juce::Colour trackColour{0u};
    juce::Colour borderColour{0u};
    float borderLineThickness = 1.0f;
    juce::Colour textBackgroundColour{0u};
    juce::Colour textColour{0u};
    juce::Colour textOutlineColour{0u};
    juce::Colour textEditBackgroundColour{0u};
    juce::Colour textEditColour{0u};
    juce::Colour textEditHighlightColour{0u};
    juce::Colour textEditHighlightedTextColour{0u};
    juce::Colour textEditOutlineColour{0u};
    int justification = 36;
    juce::Font font;
    float fontSize = 10.0f;
    /** 0 fills from the start, 1 from the end, 2 from the centre. */
    int barMode = 0;
};

/** The skin record of a slider bar. */
struct SliderBarProps
{
    juce::Rectangle<int> bounds;
    LabelProps label;
    ModifierGlyph modifier;
    SliderBarStyle style;
};

/** The one-line bar slider of the expert pages: a name label, the modifier glyph and a bar
    slider whose text box shows the device's value text and takes typed numbers. Reports
    user actions as event codes; device values come in through setValueAndText. */
class ORBSliderBar : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::Slider::Listener,
                     public ORBSlider::BarListener,
                     public ORBEffectParam_Impl
{
public:
    /** Draws the bar and its text box from a SliderBarStyle. */
    class LnF : public juce::LookAndFeel_V4, public juce::Label::Listener
    {
    public:
        LnF();

        SliderBarStyle style;
        juce::String unitText;

        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle sliderStyle,
                               juce::Slider& slider) override;
        juce::Label* createSliderTextBox (juce::Slider& slider) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
        void drawLabel (juce::Graphics& g, juce::Label& label) override;

        void labelTextChanged (juce::Label*) override {}
        void editorShown (juce::Label* label, juce::TextEditor& editor) override;

        /** Black for a colour of perceived brightness 0.5 or more, white otherwise. */
        static juce::Colour contrastingColour (juce::Colour colour);
    };

    ORBSliderBar();
    ~ORBSliderBar() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;

    void createSlider (const SliderBarStyle& style);
    ORBSlider* getSlider() const noexcept { return slider.get(); }
    LnF& getBarLookAndFeel() noexcept { return lookAndFeel; }
    const SliderBarProps& getProps() const noexcept { return props; }

    void setLabelProps (const LabelProps& labelProps);
    ORBLabelComponent* getLabel() const noexcept { return nameLabel.get(); }
    void setModifierGlyph (const ModifierGlyph& glyph);
    void setBarMode (int mode);
    void setBarColours (juce::Colour border, juce::Colour track);

    /** A value text starting with `marker` disables the bar (and shows the disabled tooltip). */
    void setDisabledValueRule (juce::juce_wchar marker);
    void setDisabledTooltip (const juce::String& text) { disabledTooltip = text; }
    void disableScrollWheel();

    /** The device's value: moves the bar (unless the user drags it) without notification,
        then shows the text. */
    void setValueAndText (float proportion, const juce::String& text);
    void setValueText (const juce::String& text);
    float getProportion() const;
    void setProportion (float p);

    /** The slider's tooltip goes with the control's. */
    void setTooltip (const juce::String& text) override;

    // ORBEffectParam
    juce::int16 getValue() override;
    double getFloatValue() override { return slider != nullptr ? slider->typedValue : 0.0; }
    void modifierEnabledChanged() override { repaint(); }
    void unitsChanged() override { lookAndFeel.unitText = getUnitText(); }
    void modifierAttachedChanged() override { repaint(); }
    void nameChanged() override;

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // juce::Slider::Listener
    void sliderValueChanged (juce::Slider* s) override;
    void sliderDragStarted (juce::Slider*) override { dragging = true; }
    void sliderDragEnded (juce::Slider*) override { dragging = false; }

    // ORBSlider::BarListener
    void textValueEntered (ORBSlider* s) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

private:
    void setProportionSilently (float p);

    SliderBarProps props;
    LnF lookAndFeel;
    std::unique_ptr<ORBLabelComponent> nameLabel;
    std::unique_ptr<ORBSlider> slider;
    float proportion = 0.0f;
    bool dragging = false;

    bool disabledRule = false;
    juce::juce_wchar marker = 0;
    juce::String disabledTooltip;
    juce::String savedTooltip;
    bool disabledByRule = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBSliderBar)
};

/** Resets the record, then reads a slider-bar widget; returns an error text (empty). */
juce::String readSliderBarProps (const SkinManager* skin, const juce::XmlElement* element, SliderBarProps& props);

/** A new slider bar built from the record; the caller owns it. */
std::unique_ptr<ORBSliderBar> createSliderBar (const SliderBarProps& props);
