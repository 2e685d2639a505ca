/*
 * Checks the slider components by driving them directly. In the fixture a widget element is read
 * into SliderProps and the factory turns those into a fader; mouse, key and device calls then go
 * in, and thumb positions, readout text and recorded event codes come out. Taking the codes
 * empties the recorder, so a check sees only what happened since the last take. Other tests build
 * the bare slider to check its travel, the indicator's rectangle and its painting, or check the
 * reader alone for its defaults.
 */
#include "controls/ControlTestSupport.h"
#include "controls/readouts/VekFxReadout.h"
#include "controls/sliders/ORBSliderButton.h"
#include "controls/sliders/SliderProps.h"
#include "controls/sliders/V3SliderComponent.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
/** A vertical fader 40 x 140: background (0, 0, 40, 140), thumb 20 high travelling with its
    top edge between 10 and 110, readout at the bottom. */
juce::String faderTemplate (const juce::String& extra = {})
{
    // The thumb's rectangle starts at y 110, the bottom end of its travel, so a new fader stands
    // at its lowest position.
    return R"(<Widget name="slider" bounds="0,0,40,140" background="img/blue.png" backgroundRect="0,0,40,140"
        imageSlot="svg/white.svg" slotRect="18,10,4,120" imageFader="svg/green.svg" faderRect="10,110,20,20"
        faderTravelMin="10" faderTravelMax="110" vertical="true" fieldRect="0,130,40,10" fieldFontSize="9"
        fieldFontColor="white" labelTextRect="0,0,40,10" )" +
           extra + "/>";
}

class FaderTest : public ::testing::Test
{
protected:
    FaderTest()
    {
        const auto e = widget (faderTemplate());
        // The order matters: the factory needs filled props, and the recorder needs a finished
        // fader to attach to.
        readSliderProps (&skin.skin, e.get(), props);
        fader = createV3SliderComponent (props, "Level");
        fader->setVisible (true);
        events = std::make_unique<EventRecorder> (*fader);
    }

    // The recorder was built on the fader, so it is dropped while the fader still exists, whatever
    // order the members are declared in.
    ~FaderTest() override { events.reset(); }

    ORBSliderButton& thumb() { return *fader->getThumb(); }

    TestSkin skin;
    SliderProps props;
    std::unique_ptr<V3SliderComponent> fader;
    std::unique_ptr<EventRecorder> events;
};

TEST_F (FaderTest, TheFactoryBuildsThumbReadoutAndTravel)
{
    ASSERT_NE (fader->getThumb(), nullptr);
    ASSERT_NE (fader->getReadout(), nullptr);
    EXPECT_EQ (thumb().getBounds(), juce::Rectangle<int> (10, 110, 20, 20));
    EXPECT_EQ (fader->getTravel(), juce::Range<int> (10, 110));
    EXPECT_TRUE (fader->isVertical());
    EXPECT_EQ (fader->juce::Component::getName(), "Slider");
    EXPECT_EQ (thumb().juce::Component::getName(), "GridSlider");
    EXPECT_EQ (fader->createAccessibilityHandler()->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ (fader->getIndicatorMode(), ORBSliderComponent::indicatorHorizontal);
}

TEST_F (FaderTest, ProportionAndThumbFollowEachOther)
{
    // Vertical travel is inverted, with the full value at the top: 110 - 0.5 * 100 = 60.
    fader->setThumbProportion (0.5f);
    EXPECT_EQ (thumb().getY(), 60);
    EXPECT_FLOAT_EQ (fader->getThumbProportion(), 0.5f);

    // setValue: 0..127, anything else the top.
    for (int v : {200, -1, 127})
    {
        // Going back to 0 first makes the thumb really move for each value, since they all end at
        // the same place.
        fader->setValue (0);
        EXPECT_EQ (thumb().getY(), 110);
        fader->setValue (static_cast<juce::int16> (v));
        EXPECT_EQ (thumb().getY(), 10) << v;
    }

    // The grab point (half the thumb) follows the mouse.
    EXPECT_TRUE (fader->moveThumbTo (70));
    // The thumb is 20 high, so a mouse at 70 puts its top edge at 70 - 10 = 60. The result tells
    // whether the thumb moved, which is why repeating the call gives false. Positions beyond the
    // travel are held at 10 and 110.
    EXPECT_EQ (thumb().getY(), 60);
    EXPECT_FALSE (fader->moveThumbTo (70));
    EXPECT_TRUE (fader->moveThumbTo (-50));
    EXPECT_EQ (thumb().getY(), 10);
    EXPECT_TRUE (fader->moveThumbTo (500));
    EXPECT_EQ (thumb().getY(), 110);

    // Equal travel ends: proportion 0 and a single place for the thumb.
    fader->setTravel (40, 40);
    // With no distance to travel there is nothing to divide by, so the proportion reads 0 whatever
    // was set, and mouse moves leave the thumb at 40.
    fader->setThumbProportion (0.7f);
    EXPECT_EQ (thumb().getY(), 40);
    EXPECT_FLOAT_EQ (fader->getThumbProportion(), 0.0f);
    fader->moveThumbTo (130);
    EXPECT_EQ (thumb().getY(), 40);
}

TEST (FaderHorizontal, TravelRunsLeftToRight)
{
    ORBSliderComponent slider ({0, 0, 140, 30}, "tip", juce::Image (juce::Image::ARGB, 140, 30, true),
                               juce::Image (juce::Image::ARGB, 20, 30, true), {});
    slider.setSlotAndThumb (nullptr, {}, nullptr, {}, false);
    slider.setTravel (0, 100);
    slider.setValue (-1);
    EXPECT_EQ (slider.getThumb()->getX(), 100);
    EXPECT_EQ (slider.getThumb()->getTooltip(), "tip");
    // Horizontal travel is not inverted: 35 - 10 = 25, counted from the left end of a travel of
    // 100, gives 0.25.
    EXPECT_TRUE (slider.moveThumbTo (35)); // grab offset 10
    EXPECT_EQ (slider.getThumb()->getX(), 25);
    EXPECT_FLOAT_EQ (slider.getThumbProportion(), 0.25f);
}

TEST_F (FaderTest, MouseMovesTheThumbInsideBackgroundOrThumbOnly)
{
    fader->mouseDown (mouseAt (*fader, {20.0f, 70.0f}));
    EXPECT_EQ (thumb().getY(), 60);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});

    // Outside the background and the thumb: nothing.
    fader->setBackgroundImage (juce::Image (juce::Image::ARGB, 10, 10, true), {0, 0, 40, 50});
    // The background now ends at y 50 and the thumb covers 60 to 80, so a press at y 100 hits
    // neither.
    fader->mouseDown (mouseAt (*fader, {20.0f, 100.0f}));
    EXPECT_EQ (thumb().getY(), 60);
    EXPECT_TRUE (events->take().empty());

    // A drag of the thumb moves it; release moves it once more.
    thumb().mouseDrag (mouseAt (thumb(), {10.0f, -10.0f}));
    EXPECT_TRUE (thumb().isDragging());
    // The mouse position is in the thumb's own coordinates: -10 with the thumb at 60 is y 50 in
    // the fader, and taking off half the thumb gives 40.
    EXPECT_EQ (thumb().getY(), 40);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});

    // The device moves only the text while the thumb is held.
    fader->updateFromDevice (0, 0, "-20.0");
    // The device's position is held back so that it cannot pull the thumb from under the mouse.
    // Its text still supplies the readout, the numeric value and the title.
    EXPECT_EQ (thumb().getY(), 40);
    EXPECT_EQ (fader->getReadout()->getDisplayedText(), "-20.0");
    EXPECT_DOUBLE_EQ (fader->getFloatValue(), -20.0);
    EXPECT_EQ (fader->getTitle(), "Level: -20.0");

    // The thumb is at 40, so 30 inside it is y 70 in the fader and the top edge lands on 60.
    thumb().mouseUp (mouseAt (thumb(), {10.0f, 30.0f}));
    EXPECT_FALSE (thumb().isDragging());
    EXPECT_EQ (thumb().getY(), 60);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});

    fader->updateFromDevice (0, 0, "-60.0");
    EXPECT_EQ (thumb().getY(), 110);
}

TEST_F (FaderTest, WithoutTextEntryOnlyTheMouseMovesNothing)
{
    // Turning text entry off also stops presses and drags from moving the thumb, while double
    // clicks, menus, keys and the wheel go on reporting.
    fader->setTextEntryEnabled (false);
    fader->mouseDown (mouseAt (*fader, {20.0f, 70.0f}));
    thumb().mouseDrag (mouseAt (thumb(), {10.0f, -20.0f}));
    thumb().mouseUp (mouseAt (thumb(), {10.0f, -20.0f}));
    EXPECT_EQ (thumb().getY(), 110);
    EXPECT_TRUE (events->take().empty());

    fader->mouseDown (mouseAt (*fader, {20.0f, 70.0f}, leftButton, 2));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::doubleClick});
    fader->mouseDown (mouseAt (*fader, {20.0f, 70.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::contextMenu});
    // Once the fader has a modifier, the right button asks for the modifier menu in place of the
    // context menu.
    fader->setHasModifier (true);
    fader->mouseDown (mouseAt (*fader, {20.0f, 70.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    EXPECT_TRUE (fader->keyPressed (key ('m', {}, 'm')));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    EXPECT_TRUE (fader->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepUpFine});
    // Step mode 2 makes the steps of both the arrow keys and the wheel coarse.
    fader->setStepMode (2);
    EXPECT_TRUE (fader->keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepDownCoarse});

    juce::MouseWheelDetails down{};
    down.deltaY = -0.3f;
    fader->mouseWheelMove (mouseAt (*fader, {20.0f, 70.0f}), down);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepDownCoarse});

    EXPECT_TRUE (fader->keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_TRUE (fader->isTextEditorOpen());
    // The call works as a toggle: Return has already opened the editor, so it closes it again.
    fader->showTextEditor();
    EXPECT_FALSE (fader->isTextEditorOpen());

    // A disabled fader returns false for keys, leaving them to others, and dims itself. The margin
    // allows for alpha being stored in 8 bits.
    fader->setEnabled (false);
    EXPECT_FALSE (fader->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_NEAR (fader->getAlpha(), 0.6f, 0.01f);
}

TEST_F (FaderTest, TheWheelStepsAndStillReachesTheParent)
{
    struct Parent : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;
    parent.addAndMakeVisible (*fader);

    juce::MouseWheelDetails up{};
    up.deltaY = 0.3f;
    fader->mouseWheelMove (mouseAt (*fader, {20.0f, 70.0f}), up);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepUpFine});
    EXPECT_EQ (parent.wheels, 1);

    // With the flag off the fader takes no step itself but still passes the event on, so the
    // parent's count goes to 2.
    fader->setFirstDisplayFlag (false);
    fader->mouseWheelMove (mouseAt (*fader, {20.0f, 70.0f}), up);
    EXPECT_TRUE (events->take().empty());
    EXPECT_EQ (parent.wheels, 2);
    // The fixture owns the fader and outlives this local parent, so the fader is detached before
    // the parent goes.
    parent.removeChildComponent (fader.get());
}

TEST_F (FaderTest, TheReadoutReportsTypedValues)
{
    auto& readout = *fader->getReadout();
    readout.beginTextEntry();
    auto* editor = readout.getLabel()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("-4.5", false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor closes through a posted message, not inside keyPressed, so the message loop runs
    // in short slices until it has closed. The deadline of 10 seconds keeps a failure from hanging
    // the run.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (readout.isTextEditorOpen() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    // Delivers what the readout still has queued, so that its report has reached the recorder
    // before the codes are taken.
    readout.dispatchPendingMessages();
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    EXPECT_DOUBLE_EQ (fader->getFloatValue(), -4.5);
}

struct IndicatorCase
{
    int mode;
    juce::Rectangle<float> expected;
};

TEST (FaderIndicator, RectanglesPerMode)
{
    ORBSliderComponent slider;
    slider.setIndicator (0, {10.0f, 20.0f, 100.0f, 50.0f}, 1.0f, juce::Colours::red, 0.6f, 0.5f);
    slider.setThumbProportion (0.8f);

    // Traced for proportion 0.8 and centre 0.5. Mode 0 is 0.8 * 50 = 40 high and mode 1 takes the
    // remaining 10; mode 2 is 80 wide and mode 3 takes the remaining 20. Mode 4 starts at the
    // centre, x 60, and runs 0.3 * 100 = 30 to the right. Mode 5 runs from y 20 + 0.2 * 50 = 30
    // down to the centre at 45. Unknown modes give an empty rectangle.
    const IndicatorCase cases[] = {
        {0, {10.0f, 20.0f, 100.0f, 40.0f}},
        {1, {10.0f, 20.0f, 100.0f, 10.0f}},
        {2, {10.0f, 20.0f, 80.0f, 50.0f}},
        {3, {10.0f, 20.0f, 20.0f, 50.0f}},
        {4, {60.0f, 20.0f, 30.0f, 50.0f}},
        {5, {10.0f, 30.0f, 100.0f, 15.0f}},
        {6, {}},
        {-1, {}},
    };
    for (const auto& c : cases)
    {
        slider.setIndicator (c.mode, {10.0f, 20.0f, 100.0f, 50.0f}, 1.0f, juce::Colours::red, 0.6f, 0.5f);
        const auto r = slider.getIndicatorRect();
        // Compared with a margin because 0.8 and its remainder have no exact float form.
        EXPECT_NEAR (r.getX(), c.expected.getX(), 1e-4f) << c.mode;
        EXPECT_NEAR (r.getY(), c.expected.getY(), 1e-4f) << c.mode;
        EXPECT_NEAR (r.getWidth(), c.expected.getWidth(), 1e-4f) << c.mode;
        EXPECT_NEAR (r.getHeight(), c.expected.getHeight(), 1e-4f) << c.mode;
    }

    // Below the centre the centre-out bars grow the other way.
    slider.setThumbProportion (0.2f);
    // At 0.2, mode 4 runs from x 30 up to the centre at 60, and mode 5 from the centre at y 45
    // down to 60.
    slider.setIndicator (4, {10.0f, 20.0f, 100.0f, 50.0f}, 1.0f, juce::Colours::red, 0.6f, 0.5f);
    auto r = slider.getIndicatorRect();
    EXPECT_NEAR (r.getX(), 30.0f, 1e-4f);
    EXPECT_NEAR (r.getWidth(), 30.0f, 1e-4f);
    slider.setIndicator (5, {10.0f, 20.0f, 100.0f, 50.0f}, 1.0f, juce::Colours::red, 0.6f, 0.5f);
    r = slider.getIndicatorRect();
    EXPECT_NEAR (r.getY(), 45.0f, 1e-4f);
    EXPECT_NEAR (r.getHeight(), 15.0f, 1e-4f);
}

TEST (FaderIndicator, PaintsOpaqueWhileEnabledAndFadedWhileDisabled)
{
    ORBSliderComponent slider ({0, 0, 40, 40}, {}, {}, {}, {});
    // The colour's own alpha of 0x20 must not show: the enabled bar is expected in full red.
    slider.setIndicator (2, {0.0f, 0.0f, 40.0f, 40.0f}, 0.0f, juce::Colour (0x20FF0000), 0.5f, 0.5f);
    slider.setThumbProportion (1.0f);

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        slider.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::red);

    slider.setEnabled (false);
    // Without this the faded bar would blend over the opaque red of the first painting and the
    // alpha would stay at 255.
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        slider.paint (g);
    }
    // Half of 255 is 127.5, so rounding either way passes.
    EXPECT_NEAR (image.getPixelAt (20, 20).getAlpha(), 128, 1);
}

TEST (FaderIndicator, ABarBeyondAnyScreenDrawsNothing)
{
    ORBSliderComponent slider ({0, 0, 40, 40}, {}, {}, {}, {});
    slider.setThumbProportion (1.0f);
    // Size, corner and position are each pushed out of range in turn. The numbers are all finite,
    // so a test for infinity or NaN alone would let them through.
    for (const auto& [bounds, corner] : {std::pair{juce::Rectangle<float> (0, 0, 1.0e30f, 1.0e30f), 1.0e29f},
                                         std::pair{juce::Rectangle<float> (0, 0, 40, 40), 1.0e30f},
                                         std::pair{juce::Rectangle<float> (-1.0e9f, 0, 40, 40), 2.0f}})
    {
        slider.setIndicator (2, bounds, corner, juce::Colours::red, 0.6f, 0.5f);
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        slider.paint (g);
        EXPECT_FALSE (containsColour (image, juce::Colours::red, 40)) << bounds.toString();
    }
}

TEST (FaderProps, IndicatorWordsAndDefaults)
{
    // Words are trimmed before they are compared, and an unknown one falls back to mode 2.
    const std::pair<const char*, int> words[] = {
        {"vertical", 0},       {"vertical_inv", 1}, {"horizontal", 2}, {"horizontal_inv", 3},
        {" h_center_out ", 4}, {"v_center_out", 5}, {"diagonal", 2},   {"", 2},
    };
    for (const auto& w : words)
        EXPECT_EQ (indicatorModeFromText (w.first), w.second) << w.first;

    TestSkin skin;
    SliderProps props;
    // A null element leaves the props invalid, and the factory answers invalid props with null.
    readSliderProps (&skin.skin, nullptr, props);
    EXPECT_FALSE (props.valid);
    EXPECT_EQ (createV3SliderComponent (props, "x"), nullptr);

    const auto e = widget (R"(<Widget controlWidth="30" controlHeight="90" indicatorType="v_center_out"
        indicatorRect="1,2,3,4.5" indicatorCenter="0.25"><Widget name="modifier" bounds="1,1,6,6"/></Widget>)");
    props.fieldMinHorzScaling = 0.9f; // kept: the element does not give it
    // Without a bounds attribute the control's width and height are used from the origin. The
    // indicator's rectangle keeps its fraction, and its colour falls back to opaque black.
    readSliderProps (&skin.skin, e.get(), props);
    EXPECT_TRUE (props.valid);
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 30, 90));
    EXPECT_EQ (props.indicatorType, 5);
    EXPECT_EQ (props.indicatorRect, juce::Rectangle<float> (1.0f, 2.0f, 3.0f, 4.5f));
    EXPECT_FLOAT_EQ (props.indicatorCenter, 0.25f);
    EXPECT_EQ (props.indicatorColour, juce::Colour (0xFF000000));
    EXPECT_FLOAT_EQ (props.fieldMinHorzScaling, 0.9f);
    EXPECT_EQ (props.modifier.bounds, juce::Rectangle<float> (1, 1, 6, 6));
}

TEST_F (FaderTest, TheGlyphAndTheNamePaintOverTheFader)
{
    ModifierGlyph glyph;
    glyph.bounds = {2, 12, 10, 10};
    glyph.onFill = true;
    glyph.offFill = true;
    glyph.onColour = juce::Colours::yellow;
    glyph.offColour = juce::Colours::magenta;
    fader->setModifierGlyph (glyph);
    fader->setLabelStyle ({0, 0, 40, 10}, juce::Justification::centred, nullptr, juce::Colours::red, 10.0f);

    auto image = paintToImage (*fader);
    EXPECT_TRUE (containsColour (image, juce::Colours::red, 60)); // the name
    // This is the glyph's centre, left of the slot at x 18 and below the name strip that ends at y
    // 10. Until the fader has a modifier the glyph stays unpainted and the background shows here.
    EXPECT_EQ (image.getPixelAt (7, 17), juce::Colours::blue);

    fader->setHasModifier (true);
    EXPECT_EQ (paintToImage (*fader).getPixelAt (7, 17), juce::Colours::magenta);
    fader->setModifierEnabled (true);
    EXPECT_EQ (paintToImage (*fader).getPixelAt (7, 17), juce::Colours::yellow);
}

TEST_F (FaderTest, ZoomReachesThumbAndReadout)
{
    fader->setScale (1.5, true);
    // The factor becomes the fader's own transform and is also handed to the thumb and the
    // readout, which report it as their scale.
    EXPECT_EQ (fader->getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_DOUBLE_EQ (thumb().getScale(), 1.5);
    EXPECT_DOUBLE_EQ (fader->getReadout()->getScale(), 1.5);
}
} // namespace
