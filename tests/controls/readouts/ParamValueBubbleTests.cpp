// The value bubble: its skin record, showing and hiding (direct, scheduled, by a click),
// what it paints and when it asks to be painted.

#include "controls/ControlTestSupport.h"
#include "controls/readouts/ParamValueBubble.h"
#include "platform/Clock.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
/** The skin's bubble element, with `extra` attributes set over it. */
std::unique_ptr<juce::XmlElement> bubbleElement (const juce::String& extra = {})
{
    auto e = widget (R"(<ParamValueBubble bounds="0,0,81,48" background="svg/green.svg" fade="True"
        fadeInTime="150" paramFont="Fonts/Roboto-Regular.ttf" paramFontSize="18" paramFontColor="ff888888"
        paramJustify="centredLeft" valueFont="Fonts/Roboto-Regular.ttf" valueBounds="0,21,81,18"
        valueFontSize="18" valueFontColor="ffffffff" valueJustify="centredTop"/>)");
    // The extra attributes are parsed as part of a throwaway element and then copied over. One
    // that exists already is replaced, so fade="false" overrides the "True" above, and a new one
    // such as paramBounds is added.
    auto more = widget ("<x " + extra + "/>");
    for (int i = 0; i < more->getNumAttributes(); ++i)
        e->setAttribute (more->getAttributeName (i), more->getAttributeValue (i));
    return e;
}

class ValueBubbleTest : public ::testing::Test
{
protected:
    // Runs the same path as the skin: element to props, props to bubble. The props stay in the
    // fixture so that a test can compare them with the bubble; another call overwrites them. The
    // caller owns the bubble.
    std::unique_ptr<ParamValueBubble> build (const juce::String& extra = {})
    {
        readParamValueBubbleProps (&skin.skin, bubbleElement (extra).get(), props);
        return std::unique_ptr<ParamValueBubble> (createParamValueBubble (props));
    }

    // The clock stands still at 7000 unless a test advances it, so the times a bubble records can
    // be compared exactly.
    ManualClock clock{7000};
    ScopedClock scoped{clock};
    TestSkin skin;
    ParamValueBubbleProps props;
};

TEST_F (ValueBubbleTest, ReaderAndFactoryWithTheSkinsValues)
{
    auto bubble = build();
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 81, 48));
    EXPECT_TRUE (props.fade);
    EXPECT_EQ (props.fadeInMs, 150);
    EXPECT_TRUE (props.alwaysOnTop) << "on top unless the skin says otherwise";
    // The props hold the very drawable the skin hands out, not a copy, hence the comparison of
    // pointers.
    EXPECT_EQ (props.background, skin.skin.getDrawable ("svg/green.svg", false));
    // The element has no paramBounds, so the parameter text gets an empty area.
    EXPECT_TRUE (props.parameter.bounds.isEmpty());
    EXPECT_EQ (props.parameter.colour, 0xFF888888u);
    EXPECT_EQ (props.parameter.justification, juce::Justification::centredLeft);
    EXPECT_EQ (props.parameter.fontHeight, 18.0f);
    EXPECT_EQ (props.value.bounds, juce::Rectangle<int> (0, 21, 81, 18));
    EXPECT_EQ (props.value.justification, juce::Justification::centredTop);
    EXPECT_EQ (props.value.colour, 0xFFFFFFFFu);

    EXPECT_EQ (bubble->getBounds(), props.bounds);
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_TRUE (bubble->isAlwaysOnTop());
    EXPECT_TRUE (bubble->isFading());
    EXPECT_EQ (bubble->getFadeInMs(), 150);
    ASSERT_NE (bubble->getBackground(), nullptr);
    EXPECT_NE (bubble->getBackground(), props.background) << "the bubble keeps its own copy";
    EXPECT_EQ (bubble->getValueStyle().font.getHeight(), 18.0f);
    EXPECT_EQ (bubble->getValueStyle().bounds, props.value.bounds);
    EXPECT_EQ (bubble->shownParameterId, -1);

    struct Case
    {
        const char* extra;
        bool fade, onTop;
    };
    // "yes" does not count as true, while "TRUE" does, so case is ignored. The second case names
    // no alwaysOnTop and must get true again, although the first case left false in the same
    // props.
    for (const auto& c : {Case{R"(fade="yes" alwaysOnTop="0")", false, false}, Case{R"(fade="TRUE")", true, true}})
    {
        SCOPED_TRACE (c.extra);
        readParamValueBubbleProps (&skin.skin, bubbleElement (c.extra).get(), props);
        EXPECT_EQ (props.fade, c.fade);
        EXPECT_EQ (props.alwaysOnTop, c.onTop);
    }

    // Without a skin the element is not read, and the values left by the earlier reads must be
    // cleared instead of kept.
    readParamValueBubbleProps (nullptr, bubbleElement().get(), props);
    EXPECT_TRUE (props.bounds.isEmpty());
    EXPECT_FALSE (props.fade);
    EXPECT_EQ (props.background, nullptr);
}

// Covers a show on a hidden bubble, a repeated show, a hide and a show without fading, in that
// order. The time shown tells them apart: it is stamped when the bubble appears, kept by a
// repeated show and set to 0 by a hide.
TEST_F (ValueBubbleTest, ShowingAVisibleBubbleDoesNotRestartIt)
{
    auto bubble = build();
    bubble->setBubbleVisible (true);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->getTimeShown(), 7000u);
    EXPECT_EQ (bubble->getAlpha(), 0.0f) << "fading in from nothing";
    EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (bubble.get()));

    // Half-way through the fade, a second show changes nothing.
    bubble->setAlpha (0.5f);
    // Read back instead of compared with 0.5, because a JUCE component stores its alpha in 8 bits
    // and may return a slightly different number.
    const auto halfWay = bubble->getAlpha();
    // The clock moves to 7040, so a restarted show would be visible in the time as well as in the
    // alpha.
    clock.advance (40);
    bubble->setBubbleVisible (true);
    EXPECT_EQ (bubble->getAlpha(), halfWay);
    EXPECT_EQ (bubble->getTimeShown(), 7000u);

    // Hiding also has to stop the fade, or the animator would go on working on a hidden bubble.
    bubble->setBubbleVisible (false);
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_EQ (bubble->getTimeShown(), 0u);
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (bubble.get()));

    // Without fading it appears at once, fully opaque.
    bubble->setFade (false, 150);
    // The alpha was lowered by hand above, so it is put back to full before the show that must
    // leave it there.
    bubble->setAlpha (1.0f);
    bubble->setBubbleVisible (true);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->getAlpha(), 1.0f);
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (bubble.get()));
    // This is a new showing, so it takes the current time: 7000 plus the 40 advanced above.
    EXPECT_EQ (bubble->getTimeShown(), 7040u);
}

// Scheduling only notes the wanted state and starts the timer; the callback applies it and stops
// the timer. The test calls the callback itself, so no step waits for real time. Fading is off,
// which leaves visibility as the only thing that changes.
TEST_F (ValueBubbleTest, ScheduledChangesAndWhatCancelsThem)
{
    auto bubble = build (R"(fade="false")");
    bubble->scheduleVisibility (true);
    EXPECT_TRUE (bubble->isVisibilityPending());
    EXPECT_TRUE (bubble->isTimerRunning());
    EXPECT_EQ (bubble->getTimerInterval(), ParamValueBubble::scheduleDelayMs);
    EXPECT_FALSE (bubble->isVisible());
    bubble->timerCallback();
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_FALSE (bubble->isVisibilityPending());
    EXPECT_FALSE (bubble->isTimerRunning());

    // A later schedule replaces an earlier one.
    bubble->scheduleVisibility (true);
    // The bubble is showing at this point, so a single callback can hide it only if the second
    // request has replaced the first.
    bubble->scheduleVisibility (false);
    bubble->timerCallback();
    EXPECT_FALSE (bubble->isVisible());

    // A pending hide is cancelled by a direct show, also of a bubble already showing.
    bubble->setBubbleVisible (true);
    bubble->scheduleVisibility (false);
    bubble->setBubbleVisible (true);
    EXPECT_FALSE (bubble->isVisibilityPending());
    EXPECT_FALSE (bubble->isTimerRunning());
    // A callback that comes after the cancelling must find nothing to apply; a hide still pending
    // would take the bubble away here.
    bubble->timerCallback();
    EXPECT_TRUE (bubble->isVisible());

    // A click hides it at once and drops a pending change.
    bubble->scheduleVisibility (true);
    bubble->mouseDown (mouseAt (*bubble, {10.0f, 10.0f}));
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_EQ (bubble->getTimeShown(), 0u);
    EXPECT_FALSE (bubble->isVisibilityPending());
    bubble->timerCallback();
    EXPECT_FALSE (bubble->isVisible());
}

TEST_F (ValueBubbleTest, TheSkinsEmptyParameterAreaShowsOnlyTheValue)
{
    const juce::Colour grey (0xFF888888), white (0xFFFFFFFF);
    for (const bool parameterArea : {false, true})
    {
        SCOPED_TRACE (parameterArea ? "with a parameter area" : "the skin's");
        // Both passes set the same two texts; only the parameter area differs, so it alone decides
        // whether grey appears.
        auto bubble = build (parameterArea ? R"(paramBounds="0,0,81,21")" : "");
        bubble->setParameterText ("Drive");
        bubble->setValueText ("5.0");
        const auto image = paintToImage (*bubble);
        EXPECT_EQ (containsColour (image, grey, 2), parameterArea);
        EXPECT_TRUE (containsColour (image, white, 2));
        // The value area ends at y = 21 + 18 = 39, so at y = 45 only the background can have
        // painted.
        EXPECT_EQ (image.getPixelAt (40, 45), juce::Colour (0xFF00FF00)) << "the background, stretched";
    }
}

TEST_F (ValueBubbleTest, TheSameTextDoesNotRepaint)
{
    auto bubble = build();
    auto& counter = PaintHelpers::RepaintCounter::install (*bubble);

    bubble->setValueText ("1.0");
    // Later counts are compared with this one and not with a fixed number, as one change of text
    // may ask for more than one repaint.
    const int afterFirst = counter.count;
    EXPECT_GT (afterFirst, 0);
    bubble->setValueText ("1.0");
    // The parameter text was never set and is still empty, so setting it to empty is no change
    // either.
    bubble->setParameterText ({});
    EXPECT_EQ (counter.count, afterFirst);
    bubble->setValueText ("1.5");
    EXPECT_GT (counter.count, afterFirst);
}
} // namespace
