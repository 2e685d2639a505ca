#pragma once

#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/LabelProps.h"

/** The program's one text label: the framework label with colours per interaction state,
    a background colour, image, drawable or rounded field, a drop shadow, group lines,
    reduced alpha while disabled, a two-tone character mask, a placeholder for an empty
    text, a parameter binding and the zoom mix-in. Message thread only.

    Events, through the binding (add a change listener, then read getEventCode()):
    ORBEvent::focus (1) on mouse-down and ORBEvent::valueTyped (10) after an in-place edit,
    both with value 0, sent only after enableEvents().

    Both bases have a name: the component's is juce::Component::getName(), the binding's
    ORBEffectParam::getName(); callers say which they mean. */
class ORBLabelComponent : public juce::Label, public ORBResizableComponent, public ORBEffectParam_Impl
{
public:
    /** Lines drawn at mid-height beside the text, with a tick at each outer end. */
    struct GroupLines
    {
        enum Style
        {
            down = 0, // ticks from the bottom (also every unknown style)
            up = 1,   // ticks from the top
            none = 2  // no ticks
        };

        bool enabled = false;
        int style = none;
        juce::uint32 colour = 0;
        float width = 0.0f;
    };

    ORBLabelComponent();
    ORBLabelComponent (int x, int y, int width, int height, const juce::String& labelName, const juce::String& text,
                       const juce::Font& textFont, float fontHeight, juce::uint32 textColour, int justificationFlags);
    ~ORBLabelComponent() override;

    /** The label's text (the binding's getText() is reached as ORBEffectParam::getText()). */
    using juce::Label::getText;

    /** Configures the label from a skin record; nothing while the record is not valid. */
    void applyProps (const LabelProps& props);

    /** Width becomes the text's width followed by three blanks, rounded up. */
    void fitWidthToText();

    void setStateColours (juce::uint32 normalText, juce::uint32 normalBackground, juce::uint32 selectedText,
                          juce::uint32 selectedBackground, juce::uint32 mouseOverText,
                          juce::uint32 mouseOverBackground);
    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    bool isMouseOverState() const noexcept { return mouseOver; }
    bool areStateColoursEnabled() const noexcept { return stateColoursEnabled; }

    /** Sets the normal text colour (and the label's) when it differs. */
    void setTextColour (juce::uint32 colour);
    void setFontKeepingHeight (const juce::Font& newFont);
    /** Grows the label when the height exceeds it; never shrinks it. */
    void setFontHeight (float height);

    void setBackgroundImage (const juce::Image& image, juce::Rectangle<int> placement);
    /** Keeps a private copy of `drawable` (which may be null). */
    void setBackgroundDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement);
    void setBackgroundVisible (bool shouldBeVisible);
    const juce::Drawable* getBackgroundDrawable() const noexcept { return backgroundDrawable.get(); }
    juce::Rectangle<int> getBackgroundPlacement() const noexcept { return backgroundPlacement; }
    void setBackgroundField (juce::Rectangle<int> bounds, float radius);
    bool isBackgroundFieldEnabled() const noexcept { return backgroundFieldEnabled; }

    void setGroupLines (const GroupLines& lines);
    const GroupLines& getGroupLines() const noexcept { return groupLines; }
    void setMaxLineCount (int count);
    int getMaxLineCount() const noexcept { return maxLineCount; }
    void setEmptyText (const juce::String& text, float alpha);
    const juce::String& getEmptyText() const noexcept { return emptyText; }
    float getEmptyTextAlpha() const noexcept { return emptyTextAlpha; }
    void setCharMask (bool on, int index, float alpha);
    void setDisabledAlpha (float alpha);
    void setUseDisabledAlpha (bool shouldUse);
    float getDisabledAlpha() const noexcept { return disabledAlpha; }
    bool usesDisabledAlpha() const noexcept { return useDisabledAlpha; }

    /** Restricts the next in-place editors to 4 characters out of `allowed`. */
    void setInputRestrictions (const juce::String& allowed);

    /** Reports mouse-downs and edits, asynchronously. */
    void enableEvents()
    {
        sendEvents = true;
        sendSynchronously = false;
    }

    /** The shadow (installed only while a record switched it on and the label is no larger
        than `maxShadowedSide` each way: the toolkit paints a shadowed label through an image
        of the label's size, and a skin's size may be far beyond any screen). */
    const juce::DropShadow& getDropShadow() const noexcept { return dropShadow; }
    static constexpr int maxShadowedSide = 4096;
    bool isDropShadowInstalled() const noexcept { return getComponentEffect() == &dropShadowEffect; }

    void updateStateColours();
    void updateMouseOverState (bool isOver, bool buttonDown);
    void updateMouseOverState();

    // ORBResizableComponent
    void rescale (bool apply) override;

    // The binding's name changes need nothing from the label.
    void nameChanged() override {}
    bool followsPageEnabledState() const override { return false; }

    bool sendEvents = false;
    bool sendSynchronously = false;

protected:
    std::optional<SentValue> shownValueForDevice() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;
    void textWasChanged() override;

private:
    void paintGroupLines (juce::Graphics& g);
    void updateDropShadowEffect();
    void paintText (juce::Graphics& g);

    int maxLineCount = -1;
    bool restrictInput = false;
    int maxInputLength = 0;
    juce::String allowedCharacters;
    juce::DropShadow dropShadow{juce::Colour (0x90000000), 4, {}};
    juce::DropShadowEffect dropShadowEffect;
    bool wantsDropShadow = false;
    bool mouseOver = false;
    bool selected = false;
    bool useDisabledAlpha = true;
    float disabledAlpha = 0.5f;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    juce::uint32 normalTextColour = 0xFF000000, normalBackgroundColour = 0;
    bool stateColoursEnabled = false;
    juce::uint32 selectedTextColour = 0xFF000000, selectedBackgroundColour = 0;
    juce::uint32 mouseOverTextColour = 0xFF000000, mouseOverBackgroundColour = 0;
    GroupLines groupLines;
    std::unique_ptr<juce::Drawable> backgroundDrawable;
    juce::Rectangle<int> backgroundPlacement;
    bool backgroundFieldEnabled = false;
    juce::Rectangle<int> backgroundFieldBounds;
    float backgroundFieldRadius = 0.0f;
    float emptyTextAlpha = 1.0f;
    juce::String emptyText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBLabelComponent)
};

/** A new label configured from `props`; the caller owns it. */
std::unique_ptr<ORBLabelComponent> createLabel (const LabelProps& props);

/** `colour` with its alpha multiplied by `factor`, rounded to the closest (halves to even)
    and limited to 0..255: how labels fade text, outlines and fields. */
juce::Colour withAlphaFactor (juce::Colour colour, float factor);
