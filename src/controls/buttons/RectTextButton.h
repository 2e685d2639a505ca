#pragma once

#include "LabelShadowCache.h"
#include "model/definitions/ORBEffectParam_Impl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** One vector shape of a RectTextButton look. */
struct RectTextButtonShape
{
    enum Type
    {
        rectFill = 0,
        rectLine = 1,
        rectPath = 2,
        ellipseFill = 3,
        ellipseLine = 4,
        downArrow = 5,
        strokedPath = 6
    };

    juce::Rectangle<float> bounds;
    juce::int32 type = rectFill;
    /** 0 is not drawn. */
    juce::uint32 colour = 0;
    float opacity = 1.0f;
    /** Puts a normal or down shape into the normal-on or down-on look instead. */
    juce::uint8 mouseOver = 0;
    float lineThickness = 0.0f;
    float cornerRadius = 0.0f;
    juce::uint8 gradient = 0;
    juce::Point<float> gradientPoint1, gradientPoint2;
    juce::uint32 gradientColour1 = 0, gradientColour2 = 0;
    juce::uint8 gradientRadial = 0;
    float cornerWidth = 0.0f, cornerHeight = 0.0f;
    juce::uint8 curveTopLeft = 0, curveTopRight = 0, curveBottomLeft = 0, curveBottomRight = 0;
    juce::Path path;
};

/** A text label of a RectTextButton look, optionally with a drop shadow. */
struct RectTextButtonLabel
{
    /** The largest drop-shadow radius drawn; the blur's cost grows with it. */
    static constexpr juce::int32 maxDropShadowRadius = 64;

    juce::String text;
    juce::uint32 colour = 0xFF000000;
    juce::Justification justification{36};
    juce::Font font;
    float fontSize = 12.0f;
    juce::Rectangle<float> rectangle;
    juce::uint8 mouseOver = 0;
    juce::uint8 useDropShadow = 0;
    juce::uint32 dropShadowColour = 0xFF000000;
    juce::Point<int> dropShadowOffset;
    juce::int32 dropShadowRadius = 4;
};

/** One image of a RectTextButton look: an owned copy of a drawable. */
struct RectTextButtonImage
{
    std::unique_ptr<juce::Drawable> drawable;
    juce::Rectangle<float> rectangle;
    float opacity = 1.0f;
};

/** Everything drawn for one look of the button. */
struct RectTextButtonState
{
    juce::Array<RectTextButtonShape> shapes;
    RectTextButtonLabel label;
    LabelShadowCache dropShadow;
    juce::OwnedArray<RectTextButtonImage> images;
};

/** The general skinned push or toggle button: per look a list of shapes, a list of images
    and a label, drawn in that order, then a button label over them. A click can be
    reported through the binding (enableClickEvent). */
class RectTextButton : public juce::Button, public ORBEffectParam_Impl
{
public:
    /** The five looks; normal-on and down-on are a toggling button's looks while it is
        under the pointer or pressed, off and on respectively. Without them an off button
        takes the over look, an on button keeps its down look. */
    enum Record
    {
        normalRecord = 0,
        normalOnRecord,
        overRecord,
        downRecord,
        downOnRecord,
        numRecords
    };

    /** Button states as the setters take them. */
    enum ButtonStateIndex
    {
        stateNormal = 0,
        stateOver = 1,
        stateDown = 2
    };

    RectTextButton();
    explicit RectTextButton (const juce::String& buttonName);
    ~RectTextButton() override;

    /** Appends a copy; for normal and down a shape with its mouse-over flag set goes to
        normal-on or down-on. */
    void addStateShape (int stateIndex, const RectTextButtonShape& shape);

    /** Appends a copy of the drawable; `onRecord` picks normal-on or down-on for normal and
        down. Nothing for a null drawable or a state outside 0..2. */
    void addStateImage (int stateIndex, const juce::Drawable* drawable, juce::Rectangle<float> rectangle, float opacity,
                        bool onRecord);

    /** Replaces the look's label (the label's mouse-over flag picks the -on look for normal
        and down); the font height becomes the label's font size. */
    void setStateLabel (int stateIndex, const RectTextButtonLabel& label);
    void setStateLabelText (int stateIndex, const juce::String& newText, bool onRecord);
    void setLabelTextForAllStates (const juce::String& newText);

    /** The normal look's label text. */
    juce::String getText() override;

    const RectTextButtonLabel& getButtonLabel() const noexcept { return buttonLabel; }
    void setButtonLabel (const RectTextButtonLabel& label);
    juce::String getLabelText() const { return buttonLabel.text; }

    /** Sets the button label's text; repaints when it changed. */
    void setText (const juce::String& newText);

    /** False when the plain look of that state has no shape `index`. */
    bool setStateShapeColour (int stateIndex, int index, juce::uint32 colour);
    void clearStateImages (int stateIndex);

    /** Every click then sends ORBEvent::focus through the binding. */
    void enableClickEvent();
    juce::int32 getClickEventCode() const noexcept { return clickEventCode; }
    void setClickEventCode (juce::int32 code) noexcept { clickEventCode = code; }

    const RectTextButtonState& getRecord (Record record) const noexcept { return records[record]; }

    /** The look whose content of each kind paintButton uses for the given state. */
    enum class Content
    {
        shapes,
        images,
        label
    };
    Record chooseRecord (Content kind, bool highlighted, bool down) const;

    /** The area the text of a label rectangle is fitted into, and its line count. */
    static juce::Rectangle<int> labelTextArea (juce::Rectangle<float> rectangle);
    static int labelLineCount (juce::Rectangle<int> textArea, float fontHeight);

    // ORBEffectParam
    void nameChanged() override {}

protected:
    std::optional<SentValue> shownValueForDevice() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void enablementChanged() override;

    /** Paints one label with the cache of its shadow. */
    void paintLabel (juce::Graphics& g, const RectTextButtonLabel& label, LabelShadowCache& shadowCache);

    RectTextButtonState records[numRecords];
    RectTextButtonLabel buttonLabel;
    LabelShadowCache buttonLabelShadow;

private:
    static Record recordFor (int stateIndex, bool onRecord) noexcept;
    bool hasContent (Record record, Content kind) const;
    bool isToggling() const;
    void paintShape (juce::Graphics& g, const RectTextButtonShape& shape);
    void labelTextsChanged();

    juce::int32 clickEventCode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RectTextButton)
};

/** The small menu arrow: 25 x 20, a down arrow grey when normal and white when over or
    down, kept on top of its siblings. */
std::unique_ptr<RectTextButton> createDropDownArrowButton();
