#pragma once

#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SkinManager;

/** The skin record of a value readout. */
struct VekFxReadoutProps
{
    VekFxReadoutProps();

    /** Back to the record's own defaults. */
    void reset();

    juce::Rectangle<int> bounds;
    juce::uint32 backgroundColour = 0;
    float strokeWidth = 0.0f;
    juce::uint32 strokeColour = 0;
    juce::uint32 strokeColourFocus = 0;
    juce::Rectangle<int> textRect;
    juce::Font font;
    float fontSize = 0.0f;
    juce::uint32 fontColour = 0;
    int textJustify = 0;
    float minHorzScaling = 0.0f;
    juce::String toolTip;
    juce::String accessibilityLabel;
    bool useAlpha = false;
    float alpha = 1.0f;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    bool editable = true;
    /** Whether "input_restrictions_length" was read; 0 then sets no maximum. */
    bool hasInputLength = false;
    int inputLength = 0;
    /** Never read from the skin: the printable ASCII characters. */
    juce::String allowedCharacters;
};

/** Resets the record, then reads the element's attributes when both the skin and the
    element exist. */
void readVekFxReadoutProps (const SkinManager* skin, const juce::XmlElement* element, VekFxReadoutProps& props);

/** The value field: a painted box showing a value text with its unit. While editable, a
    click (or the owner) opens a text editor in a hidden label child; an accepted text is
    reported as ORBEvent::valueTyped (10), Escape as ORBEvent::textEntryClosed (0), and the
    click that opened it as ORBEvent::focus (1).

    The displayed text is the binding's name (ORBEffectParam::getName()); the component's
    name is the text given at construction. Message thread only. */
class VekFxReadout : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::Label::Listener,
                     public juce::TextEditor::Listener,
                     public ORBResizableComponent,
                     public ORBEffectParam_Impl
{
public:
    /** A null `font` means the default typeface; a text rectangle with zero width or height
        takes the readout's. */
    VekFxReadout (int x, int y, int width, int height, const juce::String& readoutName,
                  const juce::Image& backgroundImage, const juce::Font* font, float fontHeight, juce::Colour textColour,
                  juce::Justification justification, juce::Rectangle<int> textRectangle);
    ~VekFxReadout() override;

    /** Shows a value text: ignored while the editor is open; the unit is appended (or, for
        SAMPLES, removed). */
    void setValueText (const juce::String& text);
    const juce::String& getDisplayedText() const noexcept { return ORBEffectParam::getName(); }

    void beginTextEntry();
    /** Closes an open editor discarding its text; sends nothing. */
    void cancelTextEntry();

    void setInputRestrictions (int maximumLength, const juce::String& allowedCharacters);
    void setNumericRange (bool clamp, float minimum, float maximum);
    /** Which of a decimal point and a leading sign a ranged number may have (both after
        setNumericRange). */
    void setNumericRangeAllows (bool decimalPoint, bool sign) noexcept
    {
        rangeAllowsPoint = decimalPoint;
        rangeAllowsSign = sign;
    }
    bool hasNumericRange() const noexcept { return rangeConfigured; }
    void setNumericMode (bool numeric) noexcept { numericMode = numeric; }
    bool isNumericMode() const noexcept { return numericMode; }
    void setEditable (bool shouldBeEditable) noexcept { editable = shouldBeEditable; }
    bool isEditable() const noexcept { return editable; }
    void setWheelEnabled (bool enabled) noexcept { readoutWheelEnabled = enabled; }
    void setShownOnlyWhileEditing (bool b) noexcept { shownOnlyWhileEditing = b; }
    bool isShownOnlyWhileEditing() const noexcept { return shownOnlyWhileEditing; }

    /** Sets the binding's unit from a unit text: a text of the unit table sets its code and
        text, any other text becomes the unit text as it is. */
    void setUnitsFromText (const juce::String& text);

    void setEnteredText (const juce::String& text) { enteredText = text; }
    juce::Rectangle<int> getTextRect() const noexcept { return textRect; }
    void setLabelBounds (juce::Rectangle<int> r);
    juce::Label* getLabel() const noexcept { return label.get(); }

    void setBackgroundColour (juce::Colour colour);
    void setTextColours (juce::Colour normal, juce::Colour hover);
    void setStroke (float width, juce::Colour colour, juce::Colour hoverColour);
    void setUseAlpha (bool use);
    void setAlpha (float newAlpha);
    void setMinimumHorizontalScale (float scale);
    float getMinimumHorizontalScale() const noexcept { return minHorizontalScale; }
    void setCharMask (bool enabled, int splitIndex, float maskAlpha);
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    /** An image drawn over the background image, stretched to `bounds`. */
    void setOverlayImage (const juce::Image& image, juce::Rectangle<int> bounds);
    const juce::Image& getOverlayImage() const noexcept { return overlayImage; }
    juce::Rectangle<int> getOverlayBounds() const noexcept { return overlayBounds; }

    /** In numeric mode the characters of "0123456789.-" (the text itself when none remain);
        otherwise the text. */
    juce::String numericPart (const juce::String& text) const;

    /** Without a configured range true; otherwise whether the text is a number that fits a
        float (sign and point as allowed); with clamping the text becomes the clamped value. */
    bool normaliseEnteredText (juce::String& text) const;

    bool isHovered() const noexcept { return hover; }

    // ORBEffectParam
    void showTextEditor() override { cancelTextEntry(); }
    bool isTextEditorOpen() override;
    void updateTooltip() override;
    juce::String getText() override { return enteredText; }
    double getFloatValue() override;
    void updateFromDevice (int value, int position, const juce::String& text) override;
    void unitsChanged() override;
    void nameChanged() override { repaint(); }

    // juce::Component
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override { repaint(); }
    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // juce::Label::Listener
    void labelTextChanged (juce::Label* labelThatChanged) override;
    void editorShown (juce::Label* labelShowingEditor, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* labelHidingEditor, juce::TextEditor& editor) override;

    // juce::TextEditor::Listener
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { escapePressed = true; }
    void textEditorTextChanged (juce::TextEditor& editor) override;

    /** Called with the editor's text at each keystroke while it is open (before it is
        accepted); owners that follow typing (a search field) set it. */
    std::function<void (const juce::String&)> onTyping;

    void rescale (bool apply) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

private:
    /** The value of a number text as a float; false when it is not finite in a float. */
    static bool toFiniteFloat (const juce::String& text, float& out);
    juce::Colour currentTextColour() const;

    juce::String enteredText;
    juce::Font font{14.0f};
    juce::Colour textColour, hoverTextColour;
    juce::Image backgroundImage;
    juce::Rectangle<int> backgroundBounds;
    juce::Image overlayImage;
    juce::Rectangle<int> overlayBounds;
    juce::Colour backgroundColour{0x00000000};
    float strokeWidth = 0.0f;
    juce::Colour strokeColour{0x00000000}, hoverStrokeColour{0x00000000};
    bool useAlpha = false;
    float alpha = 0.5f;
    int maxInputLength = 0;
    juce::String allowedInput;
    bool charMaskEnabled = false;
    int charMaskSplit = 0;
    float charMaskAlpha = 1.0f;
    std::unique_ptr<juce::Label> label;
    juce::String textAtOpening;
    bool escapePressed = false;
    bool cancelling = false;
    bool editable = true;
    juce::Justification justification;
    juce::Rectangle<int> textRect;
    juce::Rectangle<int> labelRect;
    bool numericMode = false;
    bool rangeConfigured = false;
    bool rangeAllowsPoint = true;
    bool rangeAllowsSign = false;
    bool rangeClamps = false;
    float rangeMinimum = 0.0f, rangeMaximum = 0.0f;
    bool readoutWheelEnabled = false;
    bool shownOnlyWhileEditing = false;
    float minHorizontalScale = 1.0f;
    bool hover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekFxReadout)
};

/** A readout configured from its skin record. */
std::unique_ptr<VekFxReadout> createVekFxReadout (const VekFxReadoutProps& props);
