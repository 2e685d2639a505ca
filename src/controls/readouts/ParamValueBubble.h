#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** One text area of the value bubble. */
struct BubbleTextStyle
{
    juce::Rectangle<int> bounds;
    juce::Font font{14.0f};
    float fontHeight = 0.0f;
    juce::uint32 colour = 0;
    int justification = 0;
};

/** The skin record of the value bubble. */
struct ParamValueBubbleProps
{
    juce::Rectangle<int> bounds;
    BubbleTextStyle parameter;
    BubbleTextStyle value;
    bool fade = false;
    int fadeInMs = 0;
    bool alwaysOnTop = false;
    juce::Drawable* background = nullptr; // the skin manager's
};

/** Resets the record, then reads the bubble's skin element; nothing more without a skin or
    an element. */
void readParamValueBubbleProps (const SkinManager* skin, const juce::XmlElement* element, ParamValueBubbleProps& props);

/** The fly-out an effect editor shows over a knob while it is turned: a background with
    the parameter's name and its value text. It fades in when shown, hides at a click, and
    can change its visibility after a short delay. Message thread only. */
class ParamValueBubble : public juce::Component, public juce::Timer
{
public:
    static constexpr int scheduleDelayMs = 250;

    ParamValueBubble();
    ~ParamValueBubble() override;

    void setParameterText (const juce::String& text);
    void setValueText (const juce::String& text);
    const juce::String& getParameterText() const noexcept { return parameterText; }
    const juce::String& getValueText() const noexcept { return valueText; }

    void setParameterStyle (juce::Rectangle<int> bounds, const juce::Font& font, float fontHeight, juce::Colour colour,
                            juce::Justification justification);
    void setValueStyle (juce::Rectangle<int> bounds, const juce::Font& font, float fontHeight, juce::Colour colour,
                        juce::Justification justification);
    const BubbleTextStyle& getParameterStyle() const noexcept { return parameterStyle; }
    const BubbleTextStyle& getValueStyle() const noexcept { return valueStyle; }

    void setFade (bool shouldFade, int fadeInMilliseconds);
    bool isFading() const noexcept { return fade; }
    int getFadeInMs() const noexcept { return fadeInMs; }

    /** Keeps a copy of the drawable (none for null). */
    void setBackground (const juce::Drawable* drawable);
    const juce::Drawable* getBackground() const noexcept { return background.get(); }

    /** Shows (fading in when asked to) or hides the bubble; a change already in effect does
        nothing. Cancels a scheduled change. */
    void setBubbleVisible (bool show);
    /** Replaces any scheduled change by this one, applied after 250 ms. */
    void scheduleVisibility (bool show);
    bool isVisibilityPending() const noexcept { return pending; }

    /** The clock's milliseconds when the bubble last appeared; 0 while hidden. */
    juce::uint32 getTimeShown() const noexcept { return timeShown; }

    /** The block and parameter shown, kept for the host to match incoming values. */
    juce::uint16 shownBlockId = 0;
    juce::int16 shownParameterId = -1;

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Applies the scheduled change, if any. */
    void timerCallback() override;

private:
    void cancelPendingVisibility();
    static void setStyle (BubbleTextStyle& style, juce::Rectangle<int> bounds, const juce::Font& font, float fontHeight,
                          juce::Colour colour, juce::Justification justification);

    std::unique_ptr<juce::Drawable> background;
    bool fade = false;
    int fadeInMs = 250;
    BubbleTextStyle parameterStyle, valueStyle;
    juce::String parameterText, valueText;
    juce::uint32 timeShown = 0;
    bool pending = false;
    bool pendingVisible = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamValueBubble)
};

/** A new bubble built from the record, hidden; the caller owns it. */
std::unique_ptr<ParamValueBubble> createParamValueBubble (const ParamValueBubbleProps& props);
