/*
 * Drives a splitter bar directly, with hand-made mouse events and no window, and checks where it
 * ends up inside its limits. A position is a proportion of the travel, which is the length of the
 * limits along the moving axis less the bar's own thickness. The tests set bounds, limits and
 * default first, then move the bar by call or by mouse. Changes are announced asynchronously, so
 * tests that look at event codes dispatch the pending messages themselves. The last two tests
 * build the bar from an element.
 */
#include "TestSkin.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/widgets/SkinWidgetFactories.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

namespace
{
/** A vertical bar 6 wide in limits (100, 50, 406, 300): 400 pixels of travel. */
std::unique_ptr<ORBWindowSplitter> verticalSplitter()
{
    // The orientation is not set here; a newly constructed bar is already vertical.
    auto s = std::make_unique<ORBWindowSplitter>();
    s->setBounds (100, 50, 6, 300);
    s->setLimits ({100, 50, 406, 300});
    s->setDefaultPosition (0.25);
    return s;
}

// Both points are relative to the component. The event counts as dragged whenever they differ, and
// a click count of 2 makes it a double click.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt, int clicks = 1)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), downAt, juce::Time(), clicks, at != downAt);
}

// Notes the splitter's event code at the moment a change message is delivered, not when it was
// sent. Several changes before one dispatch are merged into a single callback, so only the latest
// code is seen. Declare it after the splitter, so that it is destroyed first and can still
// unregister.
struct CodeRecorder : juce::ChangeListener
{
    explicit CodeRecorder (ORBWindowSplitter& s)
        : splitter (s)
    {
        splitter.addChangeListener (this);
    }
    ~CodeRecorder() override { splitter.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (splitter.getEventCode()); }

    ORBWindowSplitter& splitter;
    std::vector<int> codes;
};
} // namespace

TEST (WindowSplitter, ProportionsOutsideTheRangeMeanTheDefault)
{
    // NaN is neither below 0 nor above 1, so a plain range comparison alone would miss it. The
    // default of 0.25 puts the bar at 100 + 0.25 * 400 = 200.
    for (const auto p : {1.5, -0.2, std::numeric_limits<double>::quiet_NaN()})
    {
        auto s = verticalSplitter();
        s->setPosition (p, false);
        EXPECT_EQ (s->getX(), 200) << p;
        EXPECT_EQ (s->getY(), 50);
    }
}

TEST (WindowSplitter, GetPositionReturnsWhatWasSetWithinAPixel)
{
    for (const bool vertical : {true, false})
        for (const auto p : {0.0, 0.1, 0.333, 0.5, 0.77, 1.0})
        {
            ORBWindowSplitter s;
            s.setVertical (vertical);
            s.setBounds (vertical ? juce::Rectangle<int> (10, 20, 5, 100) : juce::Rectangle<int> (10, 20, 100, 5));
            s.setLimits ({10, 20, 317, 290});
            s.setPosition (p, false);
            // The limits' length less the bar's 5 pixels: 317 - 5 = 312 across, 290 - 5 = 285
            // down. Positions are rounded to whole pixels, so one pixel's share of the travel is
            // the tolerance.
            const auto travel = vertical ? 312.0 : 285.0;
            EXPECT_NEAR (s.getPosition(), p, 1.0 / travel) << vertical << " " << p;
        }
}

TEST (WindowSplitter, NoTravelAnswersTheDefaultAndSitsAtTheStart)
{
    ORBWindowSplitter s;
    s.setBounds (40, 0, 10, 100);
    // The limits are as wide as the bar, so the travel is 0 and no proportion can be worked out
    // from the pixels.
    s.setLimits ({30, 5, 10, 100});
    s.setDefaultPosition (0.6);
    EXPECT_DOUBLE_EQ (s.getPosition(), 0.6);
    s.setPosition (0.9, false);
    EXPECT_EQ (s.getX(), 30);
    EXPECT_DOUBLE_EQ (s.getPosition(), 0.6);
}

TEST (WindowSplitter, DraggingStopsAtTheLimitsAndSnapsTheOtherAxis)
{
    auto s = verticalSplitter();
    CodeRecorder rec (*s);

    s->mouseDown (mouseAt (*s, {3.0f, 10.0f}, {3.0f, 10.0f}));
    // Aims far past the right edge and also 50 pixels down; the bar stops at the end of its travel
    // and keeps the top of the limits.
    s->mouseDrag (mouseAt (*s, {2000.0f, 60.0f}, {3.0f, 10.0f}));
    EXPECT_EQ (s->getX(), 100 + 406 - 6);
    EXPECT_EQ (s->getY(), 50);
    s->dispatchPendingMessages();
    EXPECT_EQ (rec.codes, std::vector<int>{1});

    s->mouseDrag (mouseAt (*s, {-3000.0f, 10.0f}, {3.0f, 10.0f}));
    EXPECT_EQ (s->getX(), 100);
    s->mouseUp (mouseAt (*s, {-3000.0f, 10.0f}, {3.0f, 10.0f}));
    EXPECT_FALSE (s->isDragging());
    // The drag back and the release are delivered together, so the recorder adds just the
    // release's 2 and no second 1.
    s->dispatchPendingMessages();
    EXPECT_EQ (rec.codes, (std::vector<int>{1, 2}));
}

TEST (WindowSplitter, HorizontalBarDragsUpAndDown)
{
    ORBWindowSplitter s;
    s.setVertical (false);
    s.setBounds (0, 100, 300, 4);
    s.setLimits ({5, 50, 300, 200});
    s.mouseDown (mouseAt (s, {10.0f, 2.0f}, {10.0f, 2.0f}));
    s.mouseDrag (mouseAt (s, {500.0f, 500.0f}, {10.0f, 2.0f}));
    EXPECT_EQ (s.getPosition(), 1.0);
    // The travel is 200 - 4 = 196, so the bar ends at 50 + 196 = 246. Its x also moves from 0 to
    // the limits' 5.
    EXPECT_EQ (s.getBounds(), juce::Rectangle<int> (5, 246, 300, 4));
}

TEST (WindowSplitter, DoubleClickRestoresTheDefault)
{
    auto s = verticalSplitter();
    s->setPosition (0.9, false);
    CodeRecorder rec (*s);
    s->mouseDown (mouseAt (*s, {3.0f, 10.0f}, {3.0f, 10.0f}, 2));
    EXPECT_EQ (s->getX(), 200);
    EXPECT_FALSE (s->isDragging());
    s->dispatchPendingMessages();
    // Restoring the default reports the same code as the end of a drag.
    EXPECT_EQ (rec.codes, std::vector<int>{2});

    // Disabling stops the mouse only: a call to setPosition still moves the bar, and the double
    // click after it must not.
    s->setEnabled (false);
    s->setPosition (0.9, true);
    s->mouseDown (mouseAt (*s, {3.0f, 10.0f}, {3.0f, 10.0f}, 2));
    EXPECT_NEAR (s->getPosition(), 0.9, 0.01);
}

TEST (WindowSplitter, AStripeAsThickAsTheBarIsNotDrawn)
{
    // Counts nearly white pixels. Only the stripe is white and the dot has no size, so the count
    // is the stripe's area: 2 wide times the bar's height of 40.
    const auto stripePixels = [] (int stripe)
    {
        ORBWindowSplitter s;
        s.setBounds (0, 0, 6, 40);
        s.setColours (0xFF000000, 0xFFFFFFFF, 0xFF000000);
        s.setDotSize (0, 0);
        s.setStripeSize (stripe);
        return PaintHelpers::countPixels (PaintHelpers::paintToImage (s),
                                          [] (juce::Colour c) { return c.getBrightness() > 0.9f; });
    };
    EXPECT_EQ (stripePixels (2), 2 * 40);
    EXPECT_EQ (stripePixels (6), 0);
    EXPECT_EQ (stripePixels (9), 0);
}

TEST (WindowSplitter, FactoryReadsTheElement)
{
    EXPECT_EQ (createWindowSplitterFromSkin (nullptr), nullptr);

    const auto e = widget ({{"windowBounds", "20,30,500,200"},
                            {"width", "8"},
                            {"height", "200"},
                            {"centerStripeWidth", "2"},
                            {"centerDotWidth", "4"},
                            {"centerDotHeight", "6"},
                            {"vertical", "true"},
                            {"defaultPosition", "0.4"},
                            {"clrBackground", "FF112233"},
                            {"clrCenterStripe", "FF445566"}});
    std::unique_ptr<ORBWindowSplitter> s (createWindowSplitterFromSkin (e.get()));
    ASSERT_NE (s, nullptr);
    // The top left comes from windowBounds, the size from width and height; windowBounds as a
    // whole becomes the limits.
    EXPECT_EQ (s->getBounds(), juce::Rectangle<int> (20, 30, 8, 200));
    EXPECT_EQ (s->getLimits(), juce::Rectangle<int> (20, 30, 500, 200));
    EXPECT_TRUE (s->isVertical());
    EXPECT_EQ (s->getStripeSize(), 2);
    EXPECT_EQ (s->getDotWidth(), 4);
    EXPECT_EQ (s->getDotHeight(), 6);
    EXPECT_DOUBLE_EQ (s->getDefaultPosition(), 0.4);
    EXPECT_EQ (s->getBackgroundColour(), 0xFF112233u);
    EXPECT_EQ (s->getStripeColour(), 0xFF445566u);
    // With no dot colour in the element the value is 0, which is fully transparent.
    EXPECT_EQ (s->getDotColour(), 0u);
}

TEST (WindowSplitter, FactoryClampsTheDefaultPosition)
{
    for (const auto& [text, expected] : {std::pair<const char*, double>{"1.7", 1.0}, {"-0.2", 0.0}, {"abc", 0.0}})
    {
        const auto e = widget ({{"defaultPosition", text}});
        std::unique_ptr<ORBWindowSplitter> s (createWindowSplitterFromSkin (e.get()));
        ASSERT_NE (s, nullptr);
        EXPECT_DOUBLE_EQ (s->getDefaultPosition(), expected) << text;
        // Without the attribute the factory makes a horizontal bar, whereas a directly constructed
        // one is vertical.
        EXPECT_FALSE (s->isVertical());
        EXPECT_EQ (s->getBounds(), juce::Rectangle<int>());
    }
}
