// The tuner in a real window: keyboard focus, Escape, clicks inside and outside the dialog,
// and what it paints (run under Xvfb).

#include "controls/buttons/ZQ3RectTextBtn.h"
#include "model/catalogues/BlockCatalogue.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/windows/PaintHelpers.h"
#include "support/windows/WindowTestSupport.h"
#include "tools/tuner/TunerContent.h"

#include <gtest/gtest.h>

namespace tunerwindow
{
// Builds a single left press to hand straight to mouseDown(). The point is relative to the
// component, and press and current position are equal, so it does not count as a drag.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<int> p)
{
    const auto now = juce::Time::getCurrentTime();
    const auto pf = p.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pf,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pf, now, 1, false);
}

ParameterValueInfo centsReading (float cents)
{
    ParameterValueInfo info;
    info.effectId = ID_TUNER;
    info.parameterId = 3;
    info.floatValue = cents;
    return info;
}

/** Whether a pixel is closer to `a` than to `b`. */
bool closerTo (juce::Colour pixel, juce::uint32 a, juce::uint32 b)
{
    // Adds up the differences of red, green and blue and ignores alpha. A pixel of red 200 is 55
    // from red 255 and 100 from red 100, so it counts as the former; a tie gives false. This way
    // blended pixels need not match a skin colour exactly.
    const auto distance = [&pixel] (juce::Colour c)
    {
        return std::abs (c.getRed() - pixel.getRed()) + std::abs (c.getGreen() - pixel.getGreen()) +
               std::abs (c.getBlue() - pixel.getBlue());
    };
    return distance (juce::Colour (a)) < distance (juce::Colour (b));
}

// The mean of a triangle's three corners always lies inside it, away from the softened edges.
juce::Point<int> centreOf (const TunerContent::Arrow& arrow)
{
    juce::Point<float> sum;
    for (const auto& p : arrow.points)
        sum += p;
    return (sum / 3.0f).roundToInt();
}

class TunerWindow : public ::testing::Test
{
protected:
    TunerWindow()
    {
        panels.skin = &shippedEditorSkin();
        tuner = std::make_unique<TunerContent> (panels.get(), screen);
        host.setSize (TunerContent::contentWidth, TunerContent::contentHeight);
        // A second component that accepts the focus sits beside the tuner, so the tuner is not the
        // only candidate. The tuner itself is added hidden.
        host.addAndMakeVisible (other);
        other.setWantsKeyboardFocus (true);
        other.setBounds (0, 0, 10, 10);
        host.addChildComponent (*tuner);
    }

    ~TunerWindow() override
    {
        // Takes the window down and detaches the children while all the components still exist.
        host.removeFromDesktop();
        host.removeAllChildren();
    }

    juce::Component host, other;
    TestPanelContext panels;
    TestScreenHost screen;
    std::unique_ptr<TunerContent> tuner;
};

TEST_F (TunerWindow, OpensWithTheFocusAndEscapeClosesIt)
{
    ASSERT_TRUE (windowTestDisplayPrepared);
    ASSERT_TRUE (showFocusedTestWindow (host));
    tuner->showTuner();
    // Focus changes arrive through the message loop, so it has to run before the focus can be
    // seen.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return tuner->hasKeyboardFocus (false); }));

    // A key the tuner has no use for is reported as unhandled and leaves it open.
    EXPECT_FALSE (tuner->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (tuner->isVisible());
    EXPECT_TRUE (tuner->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (tuner->isVisible());
    EXPECT_FALSE (tuner->getWantsKeyboardFocus());
}

TEST_F (TunerWindow, AClickInsideTheDialogKeepsItOpenOutsideClosesIt)
{
    ASSERT_TRUE (showFocusedTestWindow (host));
    tuner->showTuner();

    // Inside the dialog, away from every widget, and on its last row and column.
    for (auto p : {juce::Point<int> (405, 740), juce::Point<int> (397, 161), juce::Point<int> (1140, 760)})
    {
        tuner->mouseDown (pressAt (*tuner, p));
        EXPECT_TRUE (tuner->isVisible()) << p.toString();
    }
    // Each point lies one pixel beyond one side: the dialog covers columns 397 to 1140 and rows
    // 161 to 760, both ends included.
    for (auto p : {juce::Point<int> (396, 400), juce::Point<int> (700, 160), juce::Point<int> (1141, 400),
                   juce::Point<int> (700, 761)})
    {
        // The previous click closed the tuner, so it is opened again for every point.
        tuner->showTuner();
        tuner->mouseDown (pressAt (*tuner, p));
        EXPECT_FALSE (tuner->isVisible()) << p.toString();
    }
}

TEST_F (TunerWindow, PaintsTheArrowsAndTheIndicatorForTheCents)
{
    // Painting goes to an image, so the component only has to be visible; no window is opened.
    tuner->setVisible (true);
    const auto& flat = tuner->getFlatArrow();
    const auto& sharp = tuner->getSharpArrow();
    const auto& field = tuner->getTunerField().bounds;
    const int indicatorY = juce::roundToInt (field.getCentreY());

    struct Case
    {
        float cents;
        bool flatOn, sharpOn;
    };
    for (const auto& c : {Case{-3.0f, true, false}, Case{3.0f, false, true}, Case{2.9f, true, true}})
    {
        tuner->onParameterValue (centsReading (c.cents));
        const auto image = PaintHelpers::paintToImage (*tuner);
        EXPECT_EQ (closerTo (image.getPixelAt (centreOf (flat).x, centreOf (flat).y), flat.colourOn, flat.colourOff),
                   c.flatOn)
            << c.cents;
        EXPECT_EQ (
            closerTo (image.getPixelAt (centreOf (sharp).x, centreOf (sharp).y), sharp.colourOn, sharp.colourOff),
            c.sharpOn)
            << c.cents;
    }

    tuner->onParameterValue (centsReading (-25.0f));
    const auto image = PaintHelpers::paintToImage (*tuner);
    const int x = juce::roundToInt (tuner->getIndicatorCentreX());
    // -25 cents is a quarter of the width left of the centre, which is the same place as a quarter
    // of the width from the left edge.
    EXPECT_EQ (x, juce::roundToInt (field.getX() + field.getWidth() / 4.0f));
    const auto lit = image.getPixelAt (x, indicatorY);
    // The second pixel is 20 to the right on the same row. Only a difference is required, so the
    // test assumes no particular indicator colour.
    const auto away = image.getPixelAt (x + 20, indicatorY);
    EXPECT_NE (lit.getARGB(), away.getARGB());
}
} // namespace tunerwindow
