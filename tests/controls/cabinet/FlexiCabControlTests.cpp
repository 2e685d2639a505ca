/*
 * Drives a pad whose round handle moves over a travel rectangle, by mouse or by device values. The
 * fixture reads the pad from XML into props, creates the control from them and records its events.
 * Device values enter through setAxisFromDevice and show up as a handle position. Drags enter
 * through mouseDrag and show up as a position, two axis fractions and a valueChanged event.
 * Pending events merge, so the tests empty the recorder before checking that nothing was sent.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/cabinet/FlexiCabControl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ControlTest;

namespace
{
// The travel rectangle runs from (8, 59) to (192, 115), so a fraction of 0.5 on both axes lands on
// whole pixels: 8 + 92 = 100 and 59 + 28 = 87.
const char* const padXml = R"(
<Widget name="flexiCabControl" bounds="0,0,200,130">
  <Widget name="imageSpeaker" image="svg/green.svg" imagePlacement="10,10,50,40"/>
  <Widget name="mic" travel_bounds="8,59,184,56" color="ffff0000" diameter_ring="12" diameter_center="7"
          topIsZero="true"/>
</Widget>)";

// Holds a pad with parameter 3 on the horizontal axis and 4 on the vertical one; getAxisValue
// (false) reads the horizontal fraction and getAxisValue (true) the vertical.
class MicPadTest : public ::testing::Test
{
protected:
    MicPadTest()
    {
        readFlexiCabControlProps (&skin.skin, widget (padXml).get(), props);
        pad = createFlexiCabControl (props);
        pad->setParameterId (3);
        pad->setSecondaryParameterId (4);
        pad->setVisible (true);
        events = std::make_unique<EventRecorder> (*pad);
    }

    juce::Point<int> centre() const { return pad->getHandle()->getBounds().getCentre(); }

    /** A drag of the handle to `p` (in the pad's coordinates). */
    void dragTo (juce::Point<float> p)
    {
        auto& handle = *pad->getHandle();
        // Mouse events carry positions relative to the handle, which moves as it is dragged, so
        // the offset is taken from its current position. With the handle centred on (8, 59) its
        // corner is at (1, 52), and a drag to (100, 87) becomes (99, 35).
        const auto local = p - handle.getPosition().toFloat();
        pad->mouseDrag (mouseAt (handle, local));
    }

    TestSkin skin;
    FlexiCabControlProps props;
    std::unique_ptr<FlexiCabControl> pad;
    // Declared after the pad it refers to, so it is destroyed before it.
    std::unique_ptr<EventRecorder> events;
};

TEST_F (MicPadTest, ReaderAndHandleShapes)
{
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 200, 130));
    EXPECT_EQ (props.imagePlacement, juce::Rectangle<int> (10, 10, 50, 40));
    ASSERT_NE (props.speaker, nullptr);
    EXPECT_EQ (props.travelBounds, juce::Rectangle<int> (8, 59, 184, 56));
    EXPECT_EQ (props.micColour, juce::Colour (0xFFFF0000));
    EXPECT_TRUE (props.topIsZero);

    auto* handle = pad->getHandle();
    ASSERT_NE (handle, nullptr);
    // Ring diameter 12 plus one pixel on either side.
    EXPECT_EQ (handle->getWidth(), 14);
    const auto& shapes = handle->getRecord (RectTextButton::normalRecord).shapes;
    ASSERT_EQ (shapes.size(), 2);
    EXPECT_EQ (shapes[0].type, RectTextButtonShape::ellipseFill);
    // The 7-pixel dot is centred in the 14-pixel handle: (14 - 7) / 2 = 3.5.
    EXPECT_EQ (shapes[0].bounds, juce::Rectangle<float> (3.5f, 3.5f, 7.0f, 7.0f));
    EXPECT_EQ (shapes[1].type, RectTextButtonShape::ellipseLine);
    EXPECT_EQ (shapes[1].bounds, juce::Rectangle<float> (1.0f, 1.0f, 12.0f, 12.0f));
    EXPECT_EQ (shapes[1].lineThickness, 1.0f);
    EXPECT_EQ (shapes[1].colour, 0xFFFF0000u);

    // Built at the travel rectangle's origin.
    EXPECT_EQ (centre(), juce::Point<int> (8, 59));

    // The speaker is stretched into its placement.
    const auto image = paintToImage (*pad);
    // The placement covers x 10 to 59 and y 10 to 49, so two samples fall just inside opposite
    // corners and the third just to its right, where the pad paints nothing.
    EXPECT_EQ (image.getPixelAt (12, 12), juce::Colour (0xFF00FF00));
    EXPECT_EQ (image.getPixelAt (58, 48), juce::Colour (0xFF00FF00));
    EXPECT_EQ (image.getPixelAt (62, 12).getAlpha(), 0);
}

struct PictureCase
{
    const char* speaker; // the imageSpeaker child, or empty for none
    bool hasPicture;
    int micRing;
};

TEST_F (MicPadTest, ReaderPictureKindsAndMissingMic)
{
    const PictureCase cases[] = {
        {R"(<Widget name="imageSpeaker" image="img/blue.png"/>)", true, 12},
        {R"(<Widget name="imageSpeaker" image="img/photo.jpg" imagePlacement="1,2,3,4"/>)", false, 12},
        {"", false, 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.speaker);
        FlexiCabControlProps p;
        readFlexiCabControlProps (&skin.skin, widget (juce::String ("<Widget>") + c.speaker + "</Widget>").get(), p);
        EXPECT_EQ (p.speaker != nullptr, c.hasPicture);
        // Without a "mic" child the mic defaults hold.
        EXPECT_EQ (p.ringDiameter, c.micRing);
        EXPECT_EQ (p.centreDiameter, 7);
        EXPECT_TRUE (p.topIsZero);
        EXPECT_TRUE (p.travelBounds.isEmpty());
    }

    FlexiCabControlProps png;
    readFlexiCabControlProps (
        &skin.skin, widget (R"(<Widget><Widget name="imageSpeaker" image="img/blue.png"/></Widget>)").get(), png);
    ASSERT_NE (png.speaker, nullptr);
    EXPECT_EQ (png.speaker->getDrawableBounds(), juce::Rectangle<float> (0, 0, 8, 6));

    // A "mic" child without attributes reads zeros and false.
    FlexiCabControlProps bare;
    readFlexiCabControlProps (&skin.skin, widget (R"(<Widget><Widget name="mic"/></Widget>)").get(), bare);
    // The 12 and true of the cases above are gone: the defaults survive only when the child is
    // missing altogether.
    EXPECT_EQ (bare.ringDiameter, 0);
    EXPECT_FALSE (bare.topIsZero);
    EXPECT_EQ (bare.micColour, juce::Colour (0u));
}

struct PositionCase
{
    bool topIsZero;
    float fx, fy;
    juce::Point<int> centre;
};

TEST_F (MicPadTest, DeviceValuesPlaceTheHandleWithinTheTravel)
{
    // Expected centres are the travel origin plus fraction times size, after limiting the fraction
    // to 0..1. With topIsZero false the vertical fraction is turned over: 0.25 gives 59 + 0.75 x
    // 56 = 101, and -1 is limited to 0 first and so lands on the bottom, 115. NaN counts as 0,
    // giving x = 8.
    const PositionCase cases[] = {
        {true, 0.5f, 0.5f, {100, 87}}, {false, 0.5f, 0.25f, {100, 101}}, {true, 0.0f, 1.0f, {8, 115}},
        {true, -3.0f, 7.0f, {8, 115}}, {false, 2.0f, -1.0f, {192, 115}}, {true, std::nanf (""), 0.25f, {8, 73}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fx) + ", " + juce::String (c.fy));
        pad->setupMic (juce::Colours::red, 12, 7, {8, 59, 184, 56}, c.topIsZero);
        pad->setAxisFromDevice (3, c.fx);
        pad->setAxisFromDevice (4, c.fy);
        EXPECT_EQ (centre(), c.centre);
    }

    // Another parameter's value moves nothing.
    pad->setAxisFromDevice (5, 1.0f);
    // (8, 73) is where the last case left the handle.
    EXPECT_EQ (centre(), juce::Point<int> (8, 73));
    // Covers the loop above as well: values from the device are not reported back as events.
    EXPECT_TRUE (events->take().empty());
}

TEST_F (MicPadTest, DraggingReportsFractionsClampedToTheEdges)
{
    pad->mouseDown (mouseAt (*pad->getHandle(), {7.0f, 7.0f}));
    dragTo ({100.0f, 87.0f});
    EXPECT_FLOAT_EQ (pad->getAxisValue (false), 0.5f);
    EXPECT_FLOAT_EQ (pad->getAxisValue (true), 0.5f);
    EXPECT_EQ (centre(), juce::Point<int> (100, 87));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});

    // Far outside on both axes: x stops at 192 and y at 59, so the fractions are exactly 1 and 0.
    dragTo ({500.0f, -40.0f});
    EXPECT_EQ (pad->getAxisValue (false), 1.0f);
    EXPECT_EQ (pad->getAxisValue (true), 0.0f);
    EXPECT_EQ (centre(), juce::Point<int> (192, 59));

    dragTo ({-20.0f, 400.0f});
    EXPECT_EQ (pad->getAxisValue (false), 0.0f);
    EXPECT_EQ (pad->getAxisValue (true), 1.0f);
    EXPECT_EQ (centre(), juce::Point<int> (8, 115));
    // Two drags since the last take give one event, because pending events of the same code merge.
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
    pad->mouseUp (mouseAt (*pad->getHandle(), {7.0f, 7.0f}));

    // With the bottom as zero the vertical fraction is turned over.
    pad->setupMic (juce::Colours::red, 12, 7, {8, 59, 184, 56}, false);
    dragTo ({100.0f, 73.0f});
    // (73 - 59) / 56 = 0.25 from the top, which is 0.75 from the bottom; the handle itself still
    // sits at y = 73.
    EXPECT_FLOAT_EQ (pad->getAxisValue (true), 0.75f);
    EXPECT_EQ (centre(), juce::Point<int> (100, 73));

    // Drags that do not come from the handle, or while disabled, do nothing.
    events->take();
    pad->mouseDrag (mouseAt (*pad, {30.0f, 80.0f}));
    pad->setEnabled (false);
    dragTo ({30.0f, 80.0f});
    EXPECT_EQ (centre(), juce::Point<int> (100, 73));
    EXPECT_TRUE (events->take().empty());
}

TEST_F (MicPadTest, ValuesArrivingWhileHeldAreDropped)
{
    pad->setAxisFromDevice (3, 0.5f);
    pad->setAxisFromDevice (4, 0.5f);
    pad->mouseDown (mouseAt (*pad->getHandle(), {7.0f, 7.0f}));
    EXPECT_TRUE (pad->isHandleHeld());

    pad->setAxisFromDevice (3, 1.0f);
    pad->setAxisFromDevice (4, 0.0f);
    EXPECT_EQ (centre(), juce::Point<int> (100, 87));

    pad->mouseUp (mouseAt (*pad->getHandle(), {7.0f, 7.0f}));
    EXPECT_FALSE (pad->isHandleHeld());
    EXPECT_EQ (centre(), juce::Point<int> (100, 87)); // not applied later either

    pad->setAxisFromDevice (3, 1.0f);
    // Only x changes, since the vertical 0.5 from before the press still holds.
    EXPECT_EQ (centre(), juce::Point<int> (192, 87));
}

TEST_F (MicPadTest, DoubleClickSendsNineOncePerPress)
{
    auto& handle = *pad->getHandle();
    pad->mouseDown (mouseAt (handle, {7.0f, 7.0f}));
    EXPECT_TRUE (events->take().empty());
    pad->mouseUp (mouseAt (handle, {7.0f, 7.0f}));

    // A third click in quick succession counts as another double click, and the event goes out on
    // the press, not on the release.
    for (int clicks : {2, 3})
    {
        pad->mouseDown (mouseAt (handle, {7.0f, 7.0f}, leftButton, clicks));
        EXPECT_EQ (events->take(), (std::vector<EventRecorder::Event>{{ORBEvent::doubleClick, 0}}));
        pad->mouseUp (mouseAt (handle, {7.0f, 7.0f}, leftButton, clicks));
        EXPECT_TRUE (events->take().empty());
    }

    // A press on the pad itself is not the handle's.
    pad->mouseDown (mouseAt (*pad, {150.0f, 20.0f}, leftButton, 2));
    EXPECT_FALSE (pad->isHandleHeld());
    EXPECT_TRUE (events->take().empty());
}

TEST_F (MicPadTest, ZeroTravelGivesFractionZero)
{
    // A travel of zero width and height would make the drag's fraction a division by zero; it has
    // to come out as 0 instead of NaN or infinity.
    pad->setupMic (juce::Colours::red, 12, 7, {20, 30, 0, 0}, true);
    pad->setAxisFromDevice (3, 0.7f);
    pad->setAxisFromDevice (4, 0.7f);
    EXPECT_EQ (centre(), juce::Point<int> (20, 30));

    dragTo ({80.0f, 90.0f});
    EXPECT_EQ (pad->getAxisValue (false), 0.0f);
    EXPECT_EQ (pad->getAxisValue (true), 0.0f);
    EXPECT_EQ (centre(), juce::Point<int> (20, 30));
    // The drag is reported even though the handle had nowhere to move.
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});

    // The secondary parameter's values reach the pad through its own binding.
    EXPECT_EQ (pad->getSecondaryParam(), pad.get());
}
} // namespace
