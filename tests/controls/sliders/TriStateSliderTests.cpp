// The three-position fader without a display: built from a fader template with its stops'
// labels, a click on a label reporting that label's value as a typed value, the modifier's
// thumb pictures, and a paint of only the background and the name.

#include "controls/ControlTestSupport.h"
#include "controls/sliders/ORBSliderButton.h"
#include "controls/sliders/SliderProps.h"
#include "controls/sliders/TriStateSlider.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
/** A vertical fader 40 x 140 (as FaderTests' template): a white slot, a green thumb 20 high
    whose top runs 10..110, a red indicator bar and a blue label field that this control
    does not paint, a yellow modifier mark on and a cyan one off. */
juce::String faderTemplate (bool vertical)
{
    // This template has no indicator and no modifier child. Its vertical flag is written as 0,
    // where the other template writes true, so reading it also covers the second spelling:
    // isVertical() has to come out false.
    if (!vertical)
        return R"(<Widget name="hslider" bounds="0,0,140,40" imageSlot="svg/white.svg" slotRect="10,18,120,4"
            imageFader="svg/green.svg" faderRect="10,10,20,20" faderTravelMin="10" faderTravelMax="110" vertical="0"
            labelTextRect="0,0,140,10" labelFont="Fonts/Roboto-Regular.ttf" labelFontSize="10"
            labelFontColor="FFFFFFFF"/>)";
    // faderRect starts at y 110, which is also faderTravelMax, so the thumb begins on the bottom
    // stop. The slot begins at y 10, right below the ten rows of the name, and this keeps the two
    // apart when pixels are checked.
    return R"(<Widget name="slider" bounds="0,0,40,140" imageSlot="svg/white.svg" slotRect="18,10,4,120"
        imageFader="svg/green.svg" faderRect="10,110,20,20" faderTravelMin="10" faderTravelMax="110" vertical="true"
        indicatorType="vertical" indicatorRect="0,0,40,140" indicatorColor="FFFF0000"
        labelTextRect="0,0,40,10" labelFont="Fonts/Roboto-Regular.ttf" labelFontSize="10" labelFontColor="FFFFFFFF">
        <Widget name="modifier" bounds="30,0,8,8" onFill="true" onColor="FFFFFF00" offColor="FF00FFFF"/></Widget>)";
}

// Index 0 is the bottom stop of a vertical fader and the left one of a horizontal fader. Three
// stops over a travel of 10 to 110 put the thumb's near edge at 10, 60 or 110.
const std::array<TriStatePosition, 3> positions{{{"Off", 0}, {"Half", 5}, {"Full", 10}}};

// Builds the control the way a skin does: template text to element, element to SliderProps, props
// to the factory. The factory may return null, and thumb() and label() dereference without a
// check, so each test first asserts that slider is there.
class TriStateTest : public ::testing::Test
{
protected:
    explicit TriStateTest (bool vertical = true)
    {
        const auto e = widget (faderTemplate (vertical));
        readSliderProps (&skin.skin, e.get(), props);
        slider = createTriStateSlider (props, "Boost", positions);
        if (slider != nullptr)
        {
            // A JUCE component starts out invisible, and no window is opened here that would show
            // it.
            slider->setVisible (true);
            events = std::make_unique<EventRecorder> (*slider);
        }
    }

    // The recorder was built on the slider, so it has to go first. The explicit reset keeps that
    // order even if the members are rearranged.
    ~TriStateTest() override { events.reset(); }

    ORBSliderButton& thumb() { return *slider->getThumb(); }
    ORBLabelComponent& label (int i) { return *slider->getPositionLabel (i); }

    // Declared first and so destroyed last: the props were read with a pointer to this skin, and
    // the slider was made from those props.
    TestSkin skin;
    SliderProps props;
    std::unique_ptr<TriStateSlider> slider;
    std::unique_ptr<EventRecorder> events;
};

TEST_F (TriStateTest, TheFactoryPutsALabelBesideEachStopAndWidensTheControl)
{
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (thumb().getBounds(), juce::Rectangle<int> (10, 110, 20, 20));
    EXPECT_EQ (slider->getTravel(), juce::Range<int> (10, 110));
    EXPECT_EQ (slider->ORBEffectParam::getName(), "Boost");

    for (int i = 0; i < 3; ++i)
    {
        // Asserted before label (i) is used, because label() dereferences this same pointer.
        ASSERT_NE (slider->getPositionLabel (i), nullptr) << i;
        EXPECT_EQ (label (i).getText(), positions[static_cast<size_t> (i)].text);
        EXPECT_EQ (slider->getPositionValue (i), positions[static_cast<size_t> (i)].value);
        EXPECT_EQ (label (i).getParentComponent(), slider.get());
        EXPECT_GE (label (i).getX(), thumb().getRight()) << "right of the thumb";
    }
    // Bottom to top, each level with its stop's thumb.
    EXPECT_EQ (label (0).getBounds().getCentreY(), 120);
    // The middle stop has the thumb's top at (10 + 110) / 2 = 60, and half of its height of 20
    // brings the centre to 70.
    EXPECT_EQ (label (1).getBounds().getCentreY(), 70);
    EXPECT_EQ (label (2).getBounds().getCentreY(), 20);
    EXPECT_GE (slider->getWidth(), label (0).getRight());
    EXPECT_EQ (slider->getHeight(), 140);
    // An index one past the last stop gives null, not a neighbouring label.
    EXPECT_EQ (slider->getPositionLabel (3), nullptr);

    // Props that no template filled give no control, which is the case the fixture's constructor
    // guards against.
    EXPECT_EQ (createTriStateSlider (SliderProps(), "x", positions), nullptr);
}

TEST_F (TriStateTest, ItPaintsOnlyTheBackgroundAndTheName)
{
    ASSERT_NE (slider, nullptr);
    // The blue field and the half-way thumb give a label field and an indicator bar something to
    // show. Without them, the checks for missing colours could pass for lack of anything to paint.
    slider->setLabelBackground (juce::Colours::blue);
    slider->setThumbProportion (0.5f);
    // Labels and thumb aside, the control's own paint.
    juce::Image own (juce::Image::ARGB, slider->getWidth(), slider->getHeight(), true);
    {
        // The Graphics object is destroyed before the pixels are read, so its drawing is complete
        // by then.
        juce::Graphics g (own);
        // Calling paint() directly leaves out the child components, which JUCE draws only when it
        // paints the whole component tree.
        slider->paint (g);
    }
    // The point lies inside the slot, which covers x 18 to 21 and y 10 to 129, and well below the
    // name.
    EXPECT_EQ (own.getPixelAt (20, 60), juce::Colours::white) << "the slot is the background";
    EXPECT_FALSE (containsColour (own, juce::Colours::red, 40)) << "no indicator bar";
    EXPECT_FALSE (containsColour (own, juce::Colours::blue, 40)) << "no label field";
    // The slot starts at y 10, so ink in the top ten rows comes from the name.
    EXPECT_GT (inkBounds (own.getClippedImage ({0, 0, 40, 10})).getWidth(), 0) << "the name";
}

TEST_F (TriStateTest, AClickOnALabelReportsItsValueAsTypedValue)
{
    ASSERT_NE (slider, nullptr);
    // In this order each click picks another stop than the click before it, so a value left over
    // from the previous round would fail.
    for (int i : {2, 0, 1})
    {
        click (label (i), {5.0f, 5.0f});
        // No message loop runs during the test, so what the label has pending is dispatched by
        // hand before the recorder is read.
        label (i).dispatchPendingMessages();
        EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueTyped}) << i;
        EXPECT_EQ (slider->getSelectedValue(), positions[static_cast<size_t> (i)].value);
        EXPECT_DOUBLE_EQ (slider->getFloatValue(), positions[static_cast<size_t> (i)].value);
    }
    // The last click chose stop 1, whose thumb top would be 60, yet the thumb is still on stop 0:
    // the value changes at once, the picture only with updateFromDevice().
    EXPECT_EQ (thumb().getY(), 110) << "the thumb waits for the device";

    // The device reports the top stop.
    slider->updateFromDevice (10, 127, "10");
    EXPECT_EQ (thumb().getY(), 10);

    // Disabled, a click reports nothing.
    slider->setEnabled (false);
    click (label (2), {5.0f, 5.0f});
    label (2).dispatchPendingMessages();
    // The recorder was last emptied before updateFromDevice(), so this also shows that a device
    // update sends no event.
    EXPECT_TRUE (events->take().empty());
}

TEST_F (TriStateTest, WhileAModifierIsAttachedTheThumbShowsItsEnabledOrDisabledPicture)
{
    ASSERT_NE (slider, nullptr);
    // Paints anew on each call, so every check sees the state set just before it.
    const auto thumbPicture = [this] { return paintToImage (thumb()); };
    EXPECT_FALSE (containsColour (thumbPicture(), juce::Colours::cyan, 40));
    EXPECT_FALSE (containsColour (thumbPicture(), juce::Colours::yellow, 40));

    slider->setHasModifier (true);
    EXPECT_TRUE (containsColour (thumbPicture(), juce::Colours::cyan, 40)) << "disabled";
    slider->setModifierEnabled (true);
    EXPECT_TRUE (containsColour (thumbPicture(), juce::Colours::yellow, 40)) << "enabled";
    EXPECT_FALSE (containsColour (thumbPicture(), juce::Colours::cyan, 40));
    // In JUCE, Colours::lime is full green, ff00ff00, while Colours::green is a darker shade.
    EXPECT_TRUE (containsColour (thumbPicture(), juce::Colours::lime, 40)) << "the thumb inside the ring";

    slider->setHasModifier (false);
    EXPECT_FALSE (containsColour (thumbPicture(), juce::Colours::yellow, 40)) << "its own picture again";
    EXPECT_TRUE (containsColour (thumbPicture(), juce::Colours::lime, 0));
}

TEST_F (TriStateTest, ZoomReachesTheLabels)
{
    ASSERT_NE (slider, nullptr);
    slider->setScale (2.0, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (label (i).getScale(), 2.0) << i;
    // The thumb and the labels each keep a scale of their own, so the slider has to pass the new
    // one on to both.
    EXPECT_EQ (thumb().getScale(), 2.0);
}

// Runs the same fixture on the horizontal template. Only the constructor argument differs.
class TriStateHorizontalTest : public TriStateTest
{
protected:
    TriStateHorizontalTest()
        : TriStateTest (false)
    {
    }
};

TEST_F (TriStateHorizontalTest, LabelsGoUnderTheStopsAndTheControlGrowsDown)
{
    ASSERT_NE (slider, nullptr);
    EXPECT_FALSE (slider->isVertical());
    for (int i = 0; i < 3; ++i)
        EXPECT_GE (label (i).getY(), thumb().getBottom()) << i;
    // Label 2 is centred on 120 and ends at 144, so it is 48 wide. A label of that width centred
    // on stop 0, at x 20, would start at -4, so it is moved to 0 and is the one label not centred
    // on its stop.
    EXPECT_EQ (label (0).getX(), 0) << "held inside the control";
    EXPECT_EQ (label (1).getBounds().getCentreX(), 70);
    EXPECT_EQ (label (2).getBounds().getCentreX(), 120);
    // The height now follows the labels' lower edge, where the vertical control keeps its height
    // and grows in width.
    EXPECT_EQ (slider->getHeight(), label (0).getBottom());
    EXPECT_EQ (slider->getWidth(), 144) << "the last label reaches past the template";
}
} // namespace
