// The cell-snapping grid slider without a display: cells, the drag with its highlighted cell,
// the 100 ms glide to the chosen cell's centre on the program's clock, the listeners, and the
// slider built from a fader template.

#include "controls/ControlTestSupport.h"
#include "controls/sliders/GridSliderButton.h"
#include "controls/sliders/GridSliderComponent.h"
#include "controls/sliders/SliderProps.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
struct Chosen : GridSliderComponent::Listener
{
    void gridSliderIndexChosen (GridSliderComponent&, int index) override { indices.push_back (index); }
    std::vector<int> indices;
};

/** Four cells of 50 across 200 x 30, a thumb 20 wide: its left edge runs 0..180. */
class GridSliderTest : public ::testing::Test
{
protected:
    GridSliderTest()
    {
        slider.setSize (200, 30);
        // One picture is refilled between the calls and dies with the constructor. The painting
        // test still expects a blue background, so the slider must not depend on this object
        // afterwards.
        juce::DrawableRectangle picture;
        picture.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
        picture.setFill (juce::Colours::blue);
        slider.setBackground (&picture);
        picture.setFill (juce::Colours::lime);
        slider.setThumbPictures (&picture, nullptr, {20, 30});
        slider.setHighlightColour (juce::Colours::red);
        slider.addListener (&chosen);
        slider.setVisible (true);
    }

    // The listener is declared after the slider and so destroyed before it; it has to be
    // unregistered while both exist.
    ~GridSliderTest() override { slider.removeListener (&chosen); }

    GridSliderButton& thumb() { return *slider.getThumb(); }

    /** Presses the thumb at its centre and drags it so that its centre lands at `x`. */
    void dragCentreTo (int x)
    {
        // Mouse positions are in the thumb's own coordinates. For x 130 with the thumb at 15 the
        // drag goes to 115, which is 105 from the press at 10, so the left edge lands on 120 and
        // the centre on 130.
        thumb().mouseDown (mouseAt (thumb(), {10.0f, 15.0f}));
        thumb().mouseDrag (mouseAt (thumb(), {static_cast<float> (x - thumb().getX()), 15.0f}));
    }

    // Both clock members come before the slider, so the manual time is in force from the slider's
    // construction to its destruction.
    ManualClock clock{10000};
    ScopedClock scopedClock{clock};
    GridSliderComponent slider{4, false};
    Chosen chosen;
};

TEST_F (GridSliderTest, CellsShareTheAxisAndTheThumbStartsOnTheFirstCentre)
{
    EXPECT_EQ (slider.getNumCells(), 4);
    EXPECT_EQ (slider.getCellBounds (0), juce::Rectangle<int> (0, 0, 50, 30));
    EXPECT_EQ (slider.getCellBounds (3), juce::Rectangle<int> (150, 0, 50, 30));
    // Positions outside the slider count for the nearest end cell, and a border such as 50 belongs
    // to the cell that starts there.
    EXPECT_EQ (slider.cellAt (-5), 0);
    EXPECT_EQ (slider.cellAt (49), 0);
    EXPECT_EQ (slider.cellAt (50), 1);
    EXPECT_EQ (slider.cellAt (500), 3);

    EXPECT_EQ (slider.getIndex(), 0);
    // The first cell's centre is 25, less half the thumb's width gives 15. Cell 2 works out the
    // same way as 125 - 10 = 115.
    EXPECT_EQ (thumb().getBounds(), juce::Rectangle<int> (15, 0, 20, 30));
    slider.setIndex (2);
    EXPECT_EQ (thumb().getX(), 115);
    // An index past the end is held at the last cell.
    slider.setIndex (9);
    EXPECT_EQ (slider.getIndex(), 3);
    EXPECT_EQ (thumb().getX(), 165);
    EXPECT_TRUE (chosen.indices.empty()) << "setting the index reports nothing";
    EXPECT_EQ (thumb().juce::Component::getName(), "GridSliderButton");

    // A count of 0 is raised to 1, so the thumb has a cell to stand on.
    GridSliderComponent none (0, true);
    EXPECT_EQ (none.getNumCells(), 1);
}

TEST_F (GridSliderTest, TheDraggedThumbHighlightsTheCellUnderItsCentre)
{
    EXPECT_EQ (slider.getHighlightedCell(), -1);
    EXPECT_FALSE (containsColour (paintToImage (slider), juce::Colours::red, 0));

    dragCentreTo (130);
    EXPECT_TRUE (thumb().isDragging());
    EXPECT_EQ (thumb().getX(), 120) << "moved along the axis only";
    EXPECT_EQ (thumb().getY(), 0);
    EXPECT_EQ (slider.getHighlightedCell(), 2);
    const auto image = paintToImage (slider);
    // Cell 2 covers 100 to 150 and the thumb starts at 120, so x 105 shows the cell itself.
    EXPECT_EQ (image.getPixelAt (105, 5), juce::Colours::red) << "the cell beside the thumb";
    EXPECT_EQ (image.getPixelAt (60, 5), juce::Colours::blue) << "another cell";

    // Dragged beyond the end, the thumb stays inside and the last cell lights.
    thumb().mouseDrag (mouseAt (thumb(), {400.0f, 15.0f}));
    // The left edge stops at 200 - 20 = 180, which puts the thumb's centre at 190 in the last
    // cell.
    EXPECT_EQ (thumb().getX(), 180);
    EXPECT_EQ (slider.getHighlightedCell(), 3);
    EXPECT_TRUE (chosen.indices.empty()) << "nothing is chosen before the release";
}

TEST_F (GridSliderTest, OnReleaseTheThumbGlidesToTheCellsCentreIn100MsAndTheIndexIsReported)
{
    dragCentreTo (130); // thumb at 120, cell 2 whose centre puts the thumb at 115
    thumb().mouseUp (mouseAt (thumb(), {10.0f, 15.0f}));
    EXPECT_FALSE (thumb().isDragging());
    EXPECT_EQ (slider.getIndex(), 2);
    // The index is settled and reported at the release; the glide that follows only moves the
    // picture.
    EXPECT_EQ (chosen.indices, std::vector<int>{2});
    EXPECT_EQ (slider.getHighlightedCell(), -1);
    EXPECT_TRUE (slider.isGliding());
    EXPECT_TRUE (slider.isTimerRunning());
    EXPECT_EQ (thumb().getX(), 120) << "no jump";

    clock.advance (40);
    // No message loop runs here, so the callback is called by hand after the clock has moved.
    slider.timerCallback();
    // From 120 to 115 in 100 ms: after 40 ms it is 120 - 5 * 0.4 = 118.
    EXPECT_EQ (thumb().getX(), 118) << "two fifths of the way";
    // At 99 ms the glide must still be on, and one more millisecond ends it exactly at 100.
    clock.advance (59);
    slider.timerCallback();
    EXPECT_TRUE (slider.isGliding());
    clock.advance (1);
    slider.timerCallback();
    EXPECT_EQ (thumb().getX(), 115);
    EXPECT_FALSE (slider.isGliding());
    EXPECT_FALSE (slider.isTimerRunning());

    // A long drag back to the first cell.
    dragCentreTo (12);
    thumb().mouseUp (mouseAt (thumb(), {10.0f, 15.0f}));
    EXPECT_EQ (chosen.indices, (std::vector<int>{2, 0}));
    EXPECT_EQ (thumb().getX(), 2);
    clock.advance (100);
    slider.timerCallback();
    EXPECT_EQ (thumb().getX(), 15);
}

TEST_F (GridSliderTest, APressCatchesAGlidingThumbWhereItIs)
{
    dragCentreTo (190);
    thumb().mouseUp (mouseAt (thumb(), {10.0f, 15.0f}));
    ASSERT_TRUE (slider.isGliding());
    clock.advance (40);
    slider.timerCallback();
    // The release was at 180 and the glide heads for 165, so after 40 ms the thumb is on its way
    // between them.
    const auto caught = thumb().getX();
    thumb().mouseDown (mouseAt (thumb(), {10.0f, 15.0f}));
    EXPECT_FALSE (slider.isGliding());
    clock.advance (100);
    slider.timerCallback();
    // The time of the old glide has run out, yet the press cancelled it, so this callback must not
    // move the thumb.
    EXPECT_EQ (thumb().getX(), caught);
    EXPECT_EQ (slider.getHighlightedCell(), 3);
}

TEST_F (GridSliderTest, AListenerMayDeleteTheSlider)
{
    // Destroys the slider from inside its own notification, while the thumb's mouseUp is still on
    // the call stack.
    struct Deleter : GridSliderComponent::Listener
    {
        void gridSliderIndexChosen (GridSliderComponent&, int) override { owned.reset(); }
        std::unique_ptr<GridSliderComponent> owned;
    } deleter;
    deleter.owned = std::make_unique<GridSliderComponent> (3, true);
    auto& s = *deleter.owned;
    s.setSize (20, 90);
    juce::DrawableRectangle picture;
    picture.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
    s.setThumbPictures (&picture, nullptr, {20, 10});
    // Listeners are called last added first: the deleter goes first.
    s.addListener (&chosen);
    s.addListener (&deleter);
    auto& t = *s.getThumb();
    // Three cells of 30 in a height of 90: the first centre is 15, less half the thumb's height
    // gives 10.
    EXPECT_EQ (t.getY(), 10) << "vertical: cell 0 at the top";
    t.mouseDown (mouseAt (t, {5.0f, 5.0f}));
    t.mouseDrag (mouseAt (t, {5.0f, 50.0f}));
    t.mouseUp (mouseAt (t, {5.0f, 50.0f}));
    // The references to the slider and its thumb are dangling from here on, so only the owner and
    // the other listener are looked at.
    EXPECT_EQ (deleter.owned, nullptr);
    EXPECT_TRUE (chosen.indices.empty()) << "no listener is called on a deleted slider";
}

TEST (GridSliderFromTemplate, TheSlotIsTheBackgroundAndTheFaderHeadTheThumb)
{
    TestSkin skin;
    const auto e =
        widget (R"(<Widget name="hslider" bounds="0,0,210,44" imageSlot="svg/white.svg" slotRect="16,26,178,8"
        imageFader="svg/green.svg" faderRect="8,22,16,16" faderTravelMin="8" faderTravelMax="186" vertical="0"
        indicatorColor="FFFF0000"/>)");
    SliderProps props;
    readSliderProps (&skin.skin, e.get(), props);
    std::unique_ptr<GridSliderComponent> slider (createGridSliderComponent (props, 5));
    ASSERT_NE (slider, nullptr);
    EXPECT_FALSE (slider->isVertical());
    EXPECT_EQ (slider->getNumCells(), 5);
    // The slider takes the slot's width of 178 and the thumb's height of 16, since the slot itself
    // is only 8 high.
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (0, 0, 178, 16));
    ASSERT_NE (slider->getThumb(), nullptr);
    // Five cells across 178 put the first centre near 17.8; less half the thumb, rounded down,
    // that is 9.
    EXPECT_EQ (slider->getThumb()->getBounds(), juce::Rectangle<int> (9, 0, 16, 16));
    const auto image = paintToImage (*slider);
    EXPECT_EQ (image.getPixelAt (100, 8), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (16, 8), juce::Colours::lime);

    // Props that were never read from an element build no slider.
    EXPECT_EQ (createGridSliderComponent (SliderProps(), 3), nullptr);
}
} // namespace
