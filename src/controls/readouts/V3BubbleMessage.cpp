/*
 * Lays out a message, places and shows the bubble, then polls on a timer to learn when it must go.
 * showFor stores a deadline and the desktop's click count, and timerCallback compares both with
 * the present. The layout has to exist before the bubble is positioned, because its size comes
 * from getContentSize.
 */
#include "V3BubbleMessage.h"

#include "platform/Clock.h"

V3BubbleMessage::V3BubbleMessage() = default;

V3BubbleMessage::~V3BubbleMessage() { stopTimer(); }

void V3BubbleMessage::showAt (juce::Rectangle<int> position, const juce::AttributedString& newText, int ms)
{
    createLayout (newText);
    setPosition (position);
    showFor (ms);
}

void V3BubbleMessage::createLayout (const juce::AttributedString& newText)
{
    text = newText.getText();
    textLayout.createLayout (newText, maxTextWidth, 10000000.0f);
}

void V3BubbleMessage::createBalancedLayout (const juce::AttributedString& newText, float maxWidth)
{
    text = newText.getText();
    textLayout.createLayoutWithBalancedLineLengths (newText, maxWidth, 10000000.0f);
}

void V3BubbleMessage::showFor (int ms)
{
    setAlpha (1.0f);
    setVisible (true);

    expiryTime = 0;
    if (ms >= 1)
    {
        expiryTime = Clock::nowMs() + static_cast<juce::uint32> (ms);
        if (expiryTime == 0) // 0 means "no expiry"
            expiryTime = 1;
    }

    // A bubble that is not on screen cannot be clicked away.
    mouseClickCounter = currentClickCount() + (isShowing() ? 0 : 0xFFFFF);
    startTimer (timerIntervalMs);
    repaint();
}

void V3BubbleMessage::dismiss (bool fade)
{
    stopTimer();
    // The animator fades a proxy image, so the bubble itself can be hidden at once below.
    if (fade && isShowing() && fadeOutMs > 0)
        juce::Desktop::getInstance().getAnimator().animateComponent (this, getBounds(), 0.0f, fadeOutMs, true, 1.0,
                                                                     1.0);
    setVisible (false);
}

void V3BubbleMessage::timerCallback()
{
    // The counter covers the whole desktop, so a click outside the bubble counts too. This way out
    // skips the fade.
    if (currentClickCount() > mouseClickCounter)
    {
        stopTimer();
        setVisible (false);
        return;
    }

    if (expiryTime != 0 && Clock::elapsed (expiryTime, Clock::nowMs()) > 0)
        dismiss (true);
}

void V3BubbleMessage::getContentSize (int& width, int& height)
{
    // The 20 and 14 are twice the 10 and 7 pixel offsets in paintContent: a text of 100 by 16 asks
    // for 120 by 30. Change them together.
    width = static_cast<int> (textLayout.getWidth() + 20.0f);
    height = static_cast<int> (textLayout.getHeight() + 14.0f);
}

void V3BubbleMessage::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    textLayout.draw (
        g, juce::Rectangle<float> (10.0f, 7.0f, static_cast<float> (width - 20), static_cast<float> (height - 14)));
}

int V3BubbleMessage::currentClickCount() const { return juce::Desktop::getInstance().getMouseButtonClickCounter(); }
