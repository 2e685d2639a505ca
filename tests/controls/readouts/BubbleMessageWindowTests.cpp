// The message bubble in a real window: showing time, dismissal by click or expiry, layout.

#include "controls/readouts/V3BubbleMessage.h"
#include "platform/Clock.h"
#include "support/windows/XServerControl.h"

#include <gtest/gtest.h>

namespace
{
// Set during static initialisation, before a test body runs, so the X display is prepared by the
// time a BubbleHost opens its window. The comma operator drops the call's result and gives the
// constant a value to hold.
const bool displayPrepared = (prepareBareXDisplay(), true);

// Pumps the message loop in 5 ms slices, since window events arrive only while it runs. The
// condition is asked once more at the end, so one met during the last slice still counts.
template <typename Condition>
bool runUntil (Condition done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (!done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

// Counts the test's clicks instead of the desktop's.
class CountedBubble : public V3BubbleMessage
{
public:
    int clicks = 0;
    using V3BubbleMessage::getContentSize;

protected:
    int currentClickCount() const override { return clicks; }
};

class BubbleHost : public juce::Component
{
public:
    BubbleHost()
    {
        // Added without being made visible, so the bubble stays hidden until a test shows it.
        addChildComponent (bubble);
        setSize (1538, 300);
        addToDesktop (0);
        setVisible (true);
    }
    // Closes the window while the host is still whole, before its bubble member is destroyed.
    ~BubbleHost() override { removeFromDesktop(); }

    juce::AttributedString text (const juce::String& s) const
    {
        juce::AttributedString a;
        a.append (s, juce::Font (17.0f), juce::Colours::black);
        return a;
    }

    CountedBubble bubble;
};

class BubbleMessage : public ::testing::Test
{
protected:
    // The order of these members matters: the manual clock is in place before the host builds its
    // bubble, and is destroyed after it.
    ManualClock clock{5000};
    ScopedClock scoped{clock};
    BubbleHost host;
};

TEST_F (BubbleMessage, ExpiresAfterItsTimeAndFadesOut)
{
    ASSERT_TRUE (runUntil ([&] { return host.isShowing(); }));
    host.bubble.showAt ({700, 0, 1, 1}, host.text ("Hello"), 3000);
    EXPECT_TRUE (host.bubble.isVisible());
    EXPECT_TRUE (host.bubble.isTimerRunning());
    EXPECT_EQ (host.bubble.getTimerInterval(), 77);
    // 5000 on the clock plus 3000 ms of showing.
    EXPECT_EQ (host.bubble.getExpiryTime(), 8000u);
    EXPECT_EQ (host.bubble.getAlpha(), 1.0f);

    // The clock now reads 8000, exactly the expiry time, and the bubble stays. It goes only once
    // the time is past, at 8001.
    clock.advance (3000);
    host.bubble.timerCallback();
    EXPECT_TRUE (host.bubble.isVisible()) << "not yet past its time";

    clock.advance (1);
    host.bubble.timerCallback();
    EXPECT_FALSE (host.bubble.isVisible());
    EXPECT_FALSE (host.bubble.isTimerRunning());
}

TEST_F (BubbleMessage, ZeroOrNegativeTimeStaysUntilClicked)
{
    ASSERT_TRUE (runUntil ([&] { return host.isShowing(); }));
    // The second pass starts with one click already counted, so it also needs each show to take a
    // new starting count.
    for (const int ms : {0, -1})
    {
        host.bubble.showAt ({700, 0, 1, 1}, host.text ("Stays"), ms);
        EXPECT_FALSE (host.bubble.hasExpiry()) << ms;
        clock.advance (1000000);
        host.bubble.timerCallback();
        EXPECT_TRUE (host.bubble.isVisible()) << ms;

        ++host.bubble.clicks;
        host.bubble.timerCallback();
        EXPECT_FALSE (host.bubble.isVisible()) << ms;
    }
}

TEST_F (BubbleMessage, ClicksWhileHiddenDoNotCount)
{
    ASSERT_TRUE (runUntil ([&] { return host.isShowing(); }));
    // Showing takes 7 as the starting count. The first callback finds 7 again and keeps the
    // bubble; 8 differs, so the second hides it.
    host.bubble.clicks = 7; // clicked before it was shown
    host.bubble.showFor (0);
    host.bubble.timerCallback();
    EXPECT_TRUE (host.bubble.isVisible());

    host.bubble.clicks = 8;
    host.bubble.timerCallback();
    EXPECT_FALSE (host.bubble.isVisible());
}

TEST_F (BubbleMessage, ABubbleOffScreenIgnoresClicks)
{
    CountedBubble loose; // no parent: nothing on screen to click
    loose.showFor (0);
    loose.clicks = 1000;
    loose.timerCallback();
    EXPECT_TRUE (loose.isVisible());
}

TEST_F (BubbleMessage, SizeFollowsTheLayoutAndLongTextWraps)
{
    host.bubble.createLayout (host.text ("Short"));
    const auto& layout = host.bubble.getTextLayout();
    int w = 0, h = 0;
    host.bubble.getContentSize (w, h);
    // The content is the layout plus 20 across and 14 down, truncated to whole pixels after the
    // addition.
    EXPECT_EQ (w, static_cast<int> (layout.getWidth() + 20.0f));
    EXPECT_EQ (h, static_cast<int> (layout.getHeight() + 14.0f));
    EXPECT_EQ (layout.getNumLines(), 1);

    // The class default is 256; the main screen uses 769.
    EXPECT_EQ (host.bubble.getMaxTextWidth(), 256.0f);
    host.bubble.setMaxTextWidth (769.0f);
    const auto longText = juce::String::repeatedString ("word ", 60);
    host.bubble.createLayout (host.text (longText));
    EXPECT_GT (host.bubble.getTextLayout().getNumLines(), 1);
    EXPECT_LE (host.bubble.getTextLayout().getWidth(), 769.0f);
    // Each line's own extent is checked as well as the width the layout reports.
    for (int i = 0; i < host.bubble.getTextLayout().getNumLines(); ++i)
        EXPECT_LE (host.bubble.getTextLayout().getLine (i).getLineBoundsX().getLength(), 769.0f);
}
} // namespace
