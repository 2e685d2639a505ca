#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A speech bubble with a short text, shown for a time: a mouse click anywhere removes it at
    once, and when its time is up it fades out. The owner sets its colours and shows it again
    for every message. Message thread only. */
class V3BubbleMessage : public juce::BubbleComponent, public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 77;

    V3BubbleMessage();
    ~V3BubbleMessage() override;

    /** Lays `text` out, points the bubble at `position` and shows it for `ms`. */
    void showAt (juce::Rectangle<int> position, const juce::AttributedString& text, int ms);

    /** Lays the text out at most `maxTextWidth` wide. */
    void createLayout (const juce::AttributedString& text);
    /** Lays the text out with lines of even length, within the given maximum width. */
    void createBalancedLayout (const juce::AttributedString& text, float maxWidth);

    void setMaxTextWidth (float width) noexcept { maxTextWidth = width; }
    float getMaxTextWidth() const noexcept { return maxTextWidth; }

    /** Shows the bubble; `ms` of 0 or less keeps it until a click removes it. */
    void showFor (int ms);

    /** Hides it, with `fade` through a short fade-out while it is showing. */
    void dismiss (bool fade);

    const juce::TextLayout& getTextLayout() const noexcept { return textLayout; }
    /** The text of the last layout. */
    const juce::String& getText() const noexcept { return text; }
    bool hasExpiry() const noexcept { return expiryTime != 0; }
    juce::uint32 getExpiryTime() const noexcept { return expiryTime; }

    void timerCallback() override;

protected:
    // juce::BubbleComponent
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

    /** The desktop's count of mouse clicks; tests replace it. */
    virtual int currentClickCount() const;

private:
    juce::TextLayout textLayout;
    juce::String text;
    float maxTextWidth = 256.0f;
    int fadeOutMs = 150;
    juce::uint32 expiryTime = 0;
    int mouseClickCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (V3BubbleMessage)
};
