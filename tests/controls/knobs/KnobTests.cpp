/*
 * Drives a rotary knob with direct calls and hand-made mouse, wheel and key events, then checks
 * the angle or value it holds, the codes an EventRecorder collects and the pixels it paints. The
 * KnobTest fixture builds its knob the way a skin does: XML is read into a KnobProps record and
 * the factory turns that record into the control. Tests empty the recorder between actions, so
 * each expectation covers one action only. Arc tests strip the knob of its drawables and sample
 * pixels on a known circle. One table of value mappings is shared with the slider, and the last
 * tests look at the record itself, including the cases that yield no knob.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/knobs/KnobProps.h"
#include "controls/knobs/V3RotaryKnob.h"
#include "controls/readouts/VekFxReadout.h"
#include "controls/sliders/ORBSliderComponent.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ControlTest;

namespace
{
// Angles in the knob's interface are radians, measured clockwise from the top; this factor lets
// the tests write them in degrees.
constexpr float degrees = 3.1415927f / 180.0f;

/** Sets the modifier keys that the bindings compare for the life of the object. */
struct HeldKeys
{
    // currentModifiers is a single static of JUCE, so the keys count as held for everything until
    // the object goes. The destructor clears them and does not bring back an earlier state, so two
    // of these must not be nested.
    explicit HeldKeys (juce::ModifierKeys keys) { juce::ModifierKeys::currentModifiers = keys; }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = {}; }
};

/** A knob template: 100 x 100, pointer over the whole knob, arcs in (10, 10, 80, 80). */
juce::String knobTemplate (const juce::String& extra = {})
{
    // The extra text lands inside the opening tag, so it can add attributes but no child elements.
    // The template sets a value colour for the arc but no track colour.
    return R"(<Widget name="knob" bounds="0,0,100,100" knobBase="svg/white.svg" knobBaseRect="0,0,100,100"
        knobTop="svg/green.svg" knobTopRect="0,0,100,100" fieldRect="20,80,60,16" fieldFontSize="12"
        fieldFontColor="white" labelTextRect="0,0,100,12" labelFontSize="11" labelFontColor="white"
        arcBounds="10,10,80,80" arcWidth="6" arcValueColor="FFFF0000" globalmix_up="svg/green.svg"
        globalmix_down="svg/white.svg" globalmix_placement="80,0,20,20" )" +
           extra + "/>";
}

class KnobTest : public ::testing::Test
{
protected:
    KnobTest()
    {
        const auto e = widget (knobTemplate());
        readKnobProps (&skin.skin, e.get(), props);
        // The name becomes the label text, true asks for the global mix button, and 7 is the id of
        // the secondary parameter that button carries.
        knob = createV3RotaryKnob (props, "Gain", true, 7);
        // A travel of 300 degrees puts the pointer between -150 and +150, the figures the angle
        // and arc tests rely on.
        knob->setRotationRange (300.0f);
        knob->setVisible (true);
        events = std::make_unique<EventRecorder> (*knob);
    }

    // The recorder refers to the knob and so has to go first. The order of the members would give
    // the same result, but this keeps it true if they are rearranged.
    ~KnobTest() override { events.reset(); }

    /** The pixel colour on the arc circle at `angleDegrees` (0 at the top, clockwise). */
    juce::Colour arcPixel (const juce::Image& image, float angleDegrees) const
    {
        // The middle of the stroke: half of the 80 px arc box is 40, less half of the 6 px width.
        // At 90 degrees this samples (87, 50).
        const float r = 37.0f;
        const float a = angleDegrees * degrees;
        return image.getPixelAt (juce::roundToInt (50.0f + r * std::sin (a)),
                                 juce::roundToInt (50.0f - r * std::cos (a)));
    }

    /** The knob painted without its body and pointer, so only arcs and glyph show. */
    juce::Image paintArcsOnly()
    {
        // The change lasts beyond this call: the knob has no pointer rectangle afterwards, so a
        // test that wants to drag must set one again.
        knob->setDrawables (nullptr, {}, nullptr, {});
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        // paint is called directly, so the child components, which are the label, the value field
        // and the global mix button, stay out of the picture.
        knob->paint (g);
        return image;
    }

    TestSkin skin;
    KnobProps props;
    std::unique_ptr<V3RotaryKnob> knob;
    std::unique_ptr<EventRecorder> events;
};

TEST_F (KnobTest, DevicePositionsOutsideTheScaleCountAsTheEnd)
{
    knob->updateFromDevice (0, 0, "0.0");
    EXPECT_FLOAT_EQ (knob->getCurrentAngle(), knob->getStartAngle());

    // 127 is the top of the device's scale. A value above it counts as the end, and so does -1,
    // which does not go to the start. Returning to 0 before each position makes sure that the
    // angle really moved.
    for (int position : {200, -1, 127})
    {
        knob->updateFromDevice (0, 0, "0.0");
        knob->updateFromDevice (0, position, "10.0");
        EXPECT_FLOAT_EQ (knob->getCurrentAngle(), knob->getEndAngle()) << position;
        EXPECT_FLOAT_EQ (knob->getNormalisedValue(), 1.0f);
    }

    EXPECT_EQ (knob->getValueField()->getDisplayedText(), "10.0");
    EXPECT_EQ (knob->getValueText(), "10.0");
    EXPECT_EQ (knob->getTitle(), "Gain: 10.0");
    // An update from the device is silent; otherwise it would look like a change made by the user.
    EXPECT_TRUE (events->take().empty());

    // setValue takes a position on the device's scale, while getValue reports steps or up to
    // 65534, so the two are not each other's inverse.
    knob->setValue (200);
    EXPECT_FLOAT_EQ (knob->getNormalisedValue(), 1.0f);
    knob->setValue (0);
    EXPECT_FLOAT_EQ (knob->getNormalisedValue(), 0.0f);
}

struct MappingCase
{
    // 1 selects stepped values and 0 a continuous one.
    int kind;
    float min, max, f;
    // Stepped values are min + f * (max - min), rounded: 0 to 3 at 0.5 is 1.5 and gives 2, and 5
    // to 6 at 0.2 is 5.2 and gives 5. A continuous value ignores the range, so 0.5 gives 32767.
    // With an empty range a stepped parameter is treated as continuous as well, since there are no
    // steps to land on.
    int expected;
};

// Stepped parameters land on the closest value of their range; others span 0..65534.
const MappingCase mappingCases[] = {
    {1, 0.0f, 3.0f, 1.0f, 3},    {1, 0.0f, 3.0f, 0.0f, 0},     {1, 0.0f, 3.0f, 0.5f, 2},
    {1, -12.0f, 12.0f, 0.5f, 0}, {1, -12.0f, 12.0f, 1.0f, 12}, {1, -12.0f, 12.0f, 0.0f, -12},
    {1, 0.0f, 10.0f, 1.0f, 10},  {1, 5.0f, 6.0f, 0.2f, 5},     {0, 0.0f, 3.0f, 1.0f, 65534},
    {0, -12.0f, 12.0f, 0.0f, 0}, {1, 0.0f, 0.0f, 1.0f, 65534}, {0, 0.0f, 0.0f, 0.5f, 32767},
};

TEST_F (KnobTest, ValueMappingLandsOnTheRange)
{
    for (const auto& c : mappingCases)
    {
        knob->setDisplayType (c.kind);
        knob->setRange (c.min, c.max);
        knob->setNormalisedValue (c.f);
        // Large results are read through uint16, so 65534 matches even if it comes back as -2 in a
        // signed 16-bit value. The others keep their sign, or -12 would turn into 65524.
        EXPECT_EQ (c.expected > 32767 ? (int)(juce::uint16)knob->getValue() : (int)knob->getValue(), c.expected)
            << c.kind << " " << c.min << ".." << c.max << " at " << c.f;
    }
}

TEST (SliderMapping, ValueMappingLandsOnTheRange)
{
    // Only the thumb has a picture, and the travel of 100 is set by hand. The slider must agree
    // with the knob on the whole table, so a change to the rounding of one has to be made in the
    // other too.
    ORBSliderComponent slider ({0, 0, 40, 140}, {}, {}, juce::Image (juce::Image::ARGB, 20, 20, true), {});
    slider.setTravel (0, 100);
    for (const auto& c : mappingCases)
    {
        slider.setDisplayType (c.kind);
        slider.setRange (c.min, c.max);
        slider.setThumbProportion (c.f);
        EXPECT_EQ (c.expected > 32767 ? (int)(juce::uint16)slider.getValue() : (int)slider.getValue(), c.expected)
            << c.kind << " " << c.min << ".." << c.max << " at " << c.f;
    }
}

TEST_F (KnobTest, DragsTurnThePointerLinearlyOrAroundTheCentre)
{
    knob->setNormalisedValue (0.0f);

    // Linear: right and up increase, 1.5/180 rad per pixel.
    knob->mouseDown (mouseAt (*knob, {50.0f, 50.0f}));
    // Ten pixels to the right turn the pointer by 10 * 1.5 / 180, about 0.083 radians, and are
    // reported once.
    knob->mouseDrag (mouseAt (*knob, {60.0f, 50.0f}));
    EXPECT_NEAR (knob->getCurrentAngle(), knob->getStartAngle() + 10.0f * 1.5f / 180.0f, 1e-5f);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
    {
        // With Ctrl held the same ten pixels, now upwards, add only 1/180 radian, a fifteenth of
        // the normal speed. Movement is counted from the last mouse position, so pressing the key
        // in the middle of a drag causes no jump.
        HeldKeys fine (juce::ModifierKeys::ctrlModifier);
        knob->mouseDrag (mouseAt (*knob, {60.0f, 40.0f}));
    }
    EXPECT_NEAR (knob->getCurrentAngle(), knob->getStartAngle() + (15.0f + 1.0f) / 180.0f, 1e-5f);
    knob->mouseUp (mouseAt (*knob, {60.0f, 40.0f}));
    events->take();

    // Circular: within 5 px of the centre the pointer goes to the middle of its travel.
    knob->setTrackingMode (1);
    knob->setNormalisedValue (0.0f);
    knob->mouseDown (mouseAt (*knob, {50.0f, 10.0f}));
    knob->mouseDrag (mouseAt (*knob, {52.0f, 51.0f}));
    // (52, 51) is about 2.2 px from the centre, where a direction would be erratic, so the pointer
    // is put at half travel.
    EXPECT_FLOAT_EQ (knob->getNormalisedValue(), 0.5f);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
    knob->mouseDrag (mouseAt (*knob, {51.0f, 52.0f}));
    // Still within the 5 px, so the value is the same and no second event is sent.
    EXPECT_TRUE (events->take().empty());

    // Pointing right is +90 degrees; Alt swaps back to linear.
    knob->mouseDrag (mouseAt (*knob, {90.0f, 50.0f}));
    // Circular tracking follows the direction from the centre to the mouse, not the distance
    // moved: (90, 50) lies straight to the right of (50, 50).
    EXPECT_NEAR (knob->getCurrentAngle(), 90.0f * degrees, 1e-5f);
    {
        HeldKeys swap (juce::ModifierKeys::altModifier);
        // The linear step continues from the angle and mouse position that the circular drag left,
        // so one pixel adds 1.5/180 radian to the 90 degrees.
        knob->mouseDrag (mouseAt (*knob, {91.0f, 50.0f}));
    }
    EXPECT_NEAR (knob->getCurrentAngle(), 90.0f * degrees + 1.5f / 180.0f, 1e-5f);
    knob->mouseUp (mouseAt (*knob, {91.0f, 50.0f}));

    // A press outside the pointer rectangle starts no drag.
    knob->setDrawables (nullptr, {}, nullptr, {0, 0, 10, 10});
    knob->mouseDown (mouseAt (*knob, {50.0f, 50.0f}));
    knob->mouseDrag (mouseAt (*knob, {90.0f, 90.0f}));
    EXPECT_FALSE (knob->isDragging());
    events->take();

    // Without text entry the knob does not turn.
    knob->setTextEntryEnabled (false);
    // (5, 5) is inside the small pointer rectangle set above, so it is the text entry switch alone
    // that stops this drag.
    knob->mouseDown (mouseAt (*knob, {5.0f, 5.0f}));
    knob->mouseDrag (mouseAt (*knob, {50.0f, 90.0f}));
    EXPECT_TRUE (events->take().empty());
}

TEST_F (KnobTest, DeviceValuesDuringADragMoveOnlyTheText)
{
    knob->setNormalisedValue (0.25f);
    knob->mouseDown (mouseAt (*knob, {50.0f, 50.0f}));
    // Position 127 would send the pointer to its end. During a drag the mouse owns the pointer,
    // and following the device as well would make it jump under the user's hand.
    knob->updateFromDevice (0, 127, "9.9");
    EXPECT_FLOAT_EQ (knob->getNormalisedValue(), 0.25f);
    EXPECT_EQ (knob->getValueField()->getDisplayedText(), "9.9");

    // An enabled modifier drives the value, so the pointer follows the device then.
    knob->setModifierEnabled (true);
    knob->updateFromDevice (0, 127, "9.9");
    EXPECT_FLOAT_EQ (knob->getNormalisedValue(), 1.0f);

    knob->mouseUp (mouseAt (*knob, {50.0f, 50.0f}));
    knob->setModifierEnabled (false);
    // With the button released and the modifier off, the device moves the pointer again, so the
    // hold ends with the drag.
    knob->updateFromDevice (0, 0, "0");
    EXPECT_FLOAT_EQ (knob->getNormalisedValue(), 0.0f);
}

TEST_F (KnobTest, TheDisableMarkerSwapsTheTooltipOnlyAtTheStart)
{
    // A value text that begins with this character marks the parameter as not adjustable at the
    // moment.
    knob->setDisableMarker (true, '(');
    knob->setDisabledTooltip ("Set Tempo to 'NONE' to adjust this setting.");
    // The knob's own tooltip is kept apart from the disabled one, so it can come back when the
    // marker disappears from the text.
    knob->setTooltip ("Turn me");

    knob->setValueText ("(1/4)");
    EXPECT_FALSE (knob->isEnabled());
    EXPECT_EQ (knob->getTooltip(), "Set Tempo to 'NONE' to adjust this setting.");
    // The tolerance allows for juce::Component keeping its alpha in eight bits.
    EXPECT_NEAR (knob->getAlpha(), 0.6f, 0.01f);
    EXPECT_EQ (knob->getValueField()->getDisplayedText(), "(1/4)");
    // The field has to be locked as well, or a value could still be typed into a disabled knob.
    EXPECT_FALSE (knob->getValueField()->isEditable());

    knob->setValueText ("120");
    EXPECT_TRUE (knob->isEnabled());
    EXPECT_EQ (knob->getTooltip(), "Turn me");
    EXPECT_FLOAT_EQ (knob->getAlpha(), 1.0f);

    // The character occurs here too, but not in first place, so the text counts as an ordinary
    // value.
    knob->setValueText ("12 (sync)");
    EXPECT_TRUE (knob->isEnabled());
    EXPECT_EQ (knob->getTooltip(), "Turn me");
}

TEST_F (KnobTest, TheSameWheelEventStepsOnce)
{
    // The braces set the remaining members to zero; MouseWheelDetails has no defaults of its own,
    // so its flags would otherwise be undefined.
    juce::MouseWheelDetails up{};
    up.deltaY = 0.25f;
    const auto e = mouseAt (*knob, {50.0f, 50.0f});
    const auto at = [&] (int ms)
    {
        // The members of a MouseEvent are const, so a later event has to be built anew. It differs
        // from e in its time alone, which is enough for the knob to treat it as a new one.
        return juce::MouseEvent (e.source, e.position, e.mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, knob.get(), knob.get(),
                                 e.eventTime + juce::RelativeTime::milliseconds (ms), e.position, e.eventTime, 1,
                                 false);
    };

    knob->mouseWheelMove (e, up);
    // Passing the identical event again must not step twice; its unchanged time gives it away.
    knob->mouseWheelMove (e, up);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepUpFine});

    // A later event steps again; reversed and coarse as the binding says.
    knob->setSecondDisplayFlag (true);
    knob->setStepMode (2);
    // Flag and mode together turn the same upward movement into a coarse step down.
    knob->mouseWheelMove (at (5), up);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepDownCoarse});

    // With this flag off the wheel does nothing, although the event at 9 ms is new.
    knob->setFirstDisplayFlag (false);
    knob->mouseWheelMove (at (9), up);
    EXPECT_TRUE (events->take().empty());
}

TEST_F (KnobTest, ClicksKeysAndTheLabelReportTheirCodes)
{
    // Change messages coalesce, so each action is read before the next.
    knob->setHasModifier (true);
    knob->mouseDown (mouseAt (*knob, {50.0f, 50.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    // This takes only the right click away from the modifier menu. The M key below still opens it.
    knob->clearRightClickModifierMenu();
    knob->mouseDown (mouseAt (*knob, {50.0f, 50.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::contextMenu});

    EXPECT_TRUE (knob->keyPressed (key ('M', {}, 'm')));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    // With Ctrl held the key is not consumed; false lets JUCE offer it to other components, as it
    // does for any key the knob has no use for.
    EXPECT_FALSE (knob->keyPressed (key ('M', juce::ModifierKeys::ctrlModifier, 'm')));
    EXPECT_FALSE (knob->keyPressed (key ('x', {}, 'x')));
    EXPECT_TRUE (events->take().empty());
    EXPECT_TRUE (knob->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepUpFine});
    EXPECT_TRUE (knob->keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepDownFine});
    knob->setHasModifier (false);
    EXPECT_FALSE (knob->keyPressed (key ('M', {}, 'm')));

    auto& label = *knob->getLabel();
    EXPECT_EQ (label.getText(), "Gain");
    // The event belongs to the label but is handed to the knob, which tells its label's clicks
    // from its own by the event's component: one click asks for focus, a double click for a reset.
    knob->mouseDown (mouseAt (label, {5.0f, 5.0f}));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::focus});
    knob->mouseDown (mouseAt (label, {5.0f, 5.0f}, leftButton, 2));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::doubleClick});

    // A double click on the knob resets with no key held, and opens the value field otherwise.
    knob->mouseDown (mouseAt (*knob, {50.0f, 50.0f}, leftButton, 2));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::doubleClick});
    {
        HeldKeys shift (juce::ModifierKeys::shiftModifier);
        knob->mouseDown (mouseAt (*knob, {50.0f, 50.0f}, leftButton, 2));
    }
    EXPECT_TRUE (knob->isTextEditorOpen());
    // Here the call closes the open editor, whatever its name suggests; beginTextEntry is the one
    // that opens it.
    knob->showTextEditor(); // the binding's hide slot
    EXPECT_FALSE (knob->isTextEditorOpen());
    EXPECT_TRUE (knob->keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_TRUE (knob->isTextEditorOpen());
    knob->showTextEditor();

    // A disabled knob neither consumes keys nor reports clicks, the right button included.
    knob->setEnabled (false);
    EXPECT_FALSE (knob->keyPressed (key (juce::KeyPress::upKey)));
    knob->mouseDown (mouseAt (*knob, {50.0f, 50.0f}, rightButton));
    EXPECT_TRUE (events->take().empty());
}

TEST_F (KnobTest, TheValueFieldForwardsOnlyClicksAndTypedValues)
{
    knob->setUnits (1); // dB
    knob->setRange (-60.0f, 12.0f);
    knob->updateFromDevice (0, 64, "-3.0");
    // The unit is added for display only. The editor below opens with the bare number, so the user
    // does not have to delete it.
    EXPECT_EQ (knob->getValueField()->getDisplayedText(), "-3.0 dB");

    auto& field = *knob->getValueField();
    ASSERT_TRUE (knob->beginTextEntry());
    auto* editor = field.getLabel()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "-3.0");
    editor->setText ("99", false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The editor does not close at once, so the message loop is run until it has. The limit of ten
    // seconds keeps a failure from hanging the test.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (field.isTextEditorOpen() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    ASSERT_FALSE (field.isTextEditorOpen());
    // Delivers what the field still has waiting, so an empty recorder means that nothing was sent
    // and not that it is yet to come. Escape has to discard the 99.
    field.dispatchPendingMessages();
    EXPECT_TRUE (events->take().empty());

    // The range reaches the field: letters are refused, numbers pass.
    click (field, {5.0f, 5.0f});
    // The click does two things: it reports focus and opens the editor that the next line uses.
    field.dispatchPendingMessages();
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::focus});
    field.getLabel()->getCurrentTextEditor()->setText ("3x", false);
    field.getLabel()->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    const auto deadline1 = juce::Time::getMillisecondCounter() + 10000;
    while (field.isTextEditorOpen() && juce::Time::getMillisecondCounter() < deadline1)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    field.dispatchPendingMessages();
    // The refused text closes the editor without an event, just like Escape.
    EXPECT_TRUE (events->take().empty());

    click (field, {5.0f, 5.0f});
    field.dispatchPendingMessages();
    // Drops the focus event of the second click, which would otherwise stand before the typed
    // value.
    events->take();
    field.getLabel()->getCurrentTextEditor()->setText ("30", false);
    field.getLabel()->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    const auto deadline2 = juce::Time::getMillisecondCounter() + 10000;
    while (field.isTextEditorOpen() && juce::Time::getMillisecondCounter() < deadline2)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    field.dispatchPendingMessages();
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    // 30 is above the upper limit of 12 and is passed on as typed. The field checks that it is a
    // number but does not hold it to the range, so whoever handles valueTyped has to expect values
    // outside it.
    EXPECT_DOUBLE_EQ (knob->getFloatValue(), 30.0);
    EXPECT_EQ (field.getDisplayedText(), "30 dB");
}

TEST_F (KnobTest, GlobalMixButtonCarriesTheSecondaryValue)
{
    auto* button = knob->getGlobalMixButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (80, 0, 20, 20));
    EXPECT_EQ (knob->getSecondaryParameterId(), 7);
    // The button is itself the secondary parameter, seen through its ORBEffectParam base; the cast
    // makes both sides the same pointer type.
    EXPECT_EQ (knob->getSecondaryParam(), static_cast<ORBEffectParam*> (button));

    // Setting the value from code is silent; only the user's action below is reported.
    knob->setSecondaryValue (1);
    EXPECT_EQ (knob->getSecondaryValue(), 1);
    EXPECT_EQ (knob->secondaryValueForDevice(), SentValue::plain (1));
    EXPECT_TRUE (events->take().empty());

    EXPECT_TRUE (knob->keyPressed (key ('G', {}, 'g')));
    // The toggle from 1 to 0 is reported through the message queue, so the test waits for the
    // event before it reads the codes.
    ASSERT_TRUE (events->waitForEvent());
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::secondaryValue});
    EXPECT_EQ (knob->getSecondaryValue(), 0);
    EXPECT_EQ (knob->secondaryValueForDevice(), SentValue::plain (0));

    // Without a secondary parameter there is nothing to send.
    knob->setSecondaryParameterId (-1);
    // An empty optional is different from a plain 0: the first sends nothing, the second sends
    // off.
    EXPECT_EQ (knob->secondaryValueForDevice(), std::nullopt);
    knob->setSecondaryParameterId (7);

    // Without the flag there is no button, even though an id is given. G is then left for others,
    // and the value reads as 0 instead of failing on a missing button.
    std::unique_ptr<V3RotaryKnob> plain (createV3RotaryKnob (props, "Mix", false, 7));
    EXPECT_EQ (plain->getGlobalMixButton(), nullptr);
    EXPECT_FALSE (plain->keyPressed (key ('G', {}, 'g')));
    EXPECT_EQ (plain->getSecondaryValue(), 0);
}

TEST_F (KnobTest, ZoomReachesEveryChildAndTheRoleIsSlider)
{
    // The knob itself is enlarged by its transform, so its unscaled bounds stay at 100 x 100. The
    // children are told the factor too, each keeping its own copy.
    knob->setScale (2.0, true);
    EXPECT_EQ (knob->getTransform(), juce::AffineTransform::scale (2.0f));
    EXPECT_DOUBLE_EQ (knob->getValueField()->getScale(), 2.0);
    EXPECT_DOUBLE_EQ (knob->getLabel()->getScale(), 2.0);
    EXPECT_DOUBLE_EQ (knob->getGlobalMixButton()->getScale(), 2.0);
    EXPECT_EQ (knob->getUnscaledBounds(), juce::Rectangle<int> (0, 0, 100, 100));

    EXPECT_EQ (knob->createAccessibilityHandler()->getRole(), juce::AccessibilityRole::slider);
}

//==============================================================================
struct RangeCase
{
    // The whole travel from end to end, of which each side gets half.
    float degreesIn;
    float pointerEnd, arcEnd;
};

TEST_F (KnobTest, RotationRangeSetsPointerTravelAndArcsSixDegreesBeyond)
{
    // The travel is held to 0 to 360 degrees: -10 gives no travel at all, and 400 ends at 180.
    const RangeCase cases[] = {{-10.0f, 0.0f, 6.0f}, {300.0f, 150.0f, 156.0f}, {400.0f, 180.0f, 186.0f}};
    for (const auto& c : cases)
    {
        knob->setRotationRange (c.degreesIn);
        EXPECT_NEAR (knob->getEndAngle(), c.pointerEnd * degrees, 1e-5f) << c.degreesIn;
        EXPECT_NEAR (knob->getStartAngle(), -c.pointerEnd * degrees, 1e-5f);
        EXPECT_NEAR (knob->getArcEnd(), c.arcEnd * degrees, 1e-5f);
        EXPECT_NEAR (knob->getArcStart(), -c.arcEnd * degrees, 1e-5f);
    }

    // Without travel each value has the same angle. The position reads as 0, not as the NaN that
    // dividing by the travel would give.
    knob->setRotationRange (0.0f);
    knob->setNormalisedValue (1.0f);
    EXPECT_FLOAT_EQ (knob->getNormalisedValue(), 0.0f);
}

TEST_F (KnobTest, ForwardArcRunsFromTheLeftEndToThePointer)
{
    knob->setArcDirection (KnobProps::forward);
    knob->setNormalisedValue (0.0f);
    // Even at zero the arc is not empty: it starts at the arc's end, six degrees before the
    // pointer's, which leaves a short stub. The sample at -153 lies in its middle.
    EXPECT_NEAR (knob->getValueArcFrom(), -156.0f * degrees, 1e-5f);
    EXPECT_NEAR (knob->getValueArcTo(), -150.0f * degrees, 1e-5f);
    auto image = paintArcsOnly();
    EXPECT_EQ (arcPixel (image, -153.0f), juce::Colours::red);
    EXPECT_EQ (arcPixel (image, 0.0f).getAlpha(), 0);

    knob->setNormalisedValue (1.0f);
    EXPECT_NEAR (knob->getValueArcTo(), 150.0f * degrees, 1e-5f);
    image = paintArcsOnly();
    for (float a : {-153.0f, -90.0f, 0.0f, 90.0f, 147.0f})
        EXPECT_EQ (arcPixel (image, a), juce::Colours::red) << a;
    // At full value the arc stops at the pointer's 150 degrees, so the last six degrees up to 156
    // stay clear.
    EXPECT_EQ (arcPixel (image, 153.0f).getAlpha(), 0);

    // The reverse direction starts from the other end; the value itself has not changed.
    knob->setArcDirection (KnobProps::reverse);
    EXPECT_NEAR (knob->getValueArcFrom(), 156.0f * degrees, 1e-5f);
}

TEST_F (KnobTest, BipolarArcGrowsFromTheTop)
{
    knob->setArcDirection (KnobProps::bipolar);
    knob->setNormalisedValue (0.5f);
    EXPECT_FLOAT_EQ (knob->getValueArcFrom(), 0.0f);
    // At half travel both ends of the arc meet at the top, so nothing is painted. The angle is
    // computed from the value, hence the small tolerance.
    EXPECT_NEAR (knob->getValueArcTo(), 0.0f, 1e-6f);
    EXPECT_FALSE (containsColour (paintArcsOnly(), juce::Colours::red, 0));

    knob->setNormalisedValue (1.0f);
    auto image = paintArcsOnly();
    // Three degrees from the top is already red, so the arc grows from the top itself and has no
    // stub as the forward one does.
    EXPECT_EQ (arcPixel (image, 3.0f), juce::Colours::red);
    EXPECT_EQ (arcPixel (image, 90.0f), juce::Colours::red);
    EXPECT_EQ (arcPixel (image, -90.0f).getAlpha(), 0);

    knob->setNormalisedValue (0.0f);
    image = paintArcsOnly();
    EXPECT_EQ (arcPixel (image, -90.0f), juce::Colours::red);
    EXPECT_EQ (arcPixel (image, 90.0f).getAlpha(), 0);
}

TEST_F (KnobTest, ArcsNeedAPositiveSizeAndRadius)
{
    // Full value gives the longest arc, which would surely show if it were painted.
    knob->setNormalisedValue (1.0f);
    // Zero width, zero height, and a box smaller than its stroke: 8 / 2 - 10 / 2 is a radius of
    // -1.
    for (const auto& bounds : {juce::Rectangle<float> (10, 10, 0, 80), juce::Rectangle<float> (10, 10, 80, 0),
                               juce::Rectangle<float> (46, 46, 8, 8)})
    {
        // (46, 46, 8, 8) with a 10 px stroke leaves a negative radius.
        knob->setArc (bounds, juce::Colours::red, juce::Colours::blue, 10.0f, KnobProps::forward);
        const auto image = paintArcsOnly();
        EXPECT_FALSE (containsColour (image, juce::Colours::red, 40)) << bounds.toString();
        EXPECT_FALSE (containsColour (image, juce::Colours::blue, 40)) << bounds.toString();
    }

    // The body and pointer are still drawn without arcs.
    const auto e = widget (knobTemplate());
    readKnobProps (&skin.skin, e.get(), props);
    // Only the arcs lose their place; the rest of the record stays as the template gave it.
    props.arcBounds = {};
    std::unique_ptr<V3RotaryKnob> noArcs (createV3RotaryKnob (props, "x", false, -1));
    EXPECT_TRUE (containsColour (paintToImage (*noArcs), juce::Colours::lime, 0));
}

TEST_F (KnobTest, ATranslucentValueColourPaintsOpaqueAndTheTrackKeepsItsAlpha)
{
    knob->setArc ({10, 10, 80, 80}, juce::Colour (0x80FF0000), juce::Colour (0x800000FF), 6.0f, KnobProps::forward);
    // Half travel puts the pointer at the top, so the left side shows the value colour and the
    // right side the bare track.
    knob->setNormalisedValue (0.5f);
    const auto image = paintArcsOnly();
    EXPECT_EQ (arcPixel (image, -90.0f), juce::Colours::red);
    const auto track = arcPixel (image, 90.0f);
    // The image stores colours multiplied by their alpha, and reading them back rounds, so the
    // track is compared with some tolerance.
    EXPECT_NEAR (track.getAlpha(), 128, 2);
    EXPECT_GT (track.getBlue(), 245);
    EXPECT_LT (track.getRed(), 10);
}

TEST_F (KnobTest, ThePointerTurnsAboutItsCentre)
{
    // A 20 x 20 pointer picture with a red bar at the top, fitted over the whole knob.
    auto svgXml = juce::parseXML (R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
        <rect x="0" y="0" width="20" height="20" fill="none"/>
        <rect x="8" y="0" width="4" height="6" fill="#ff0000"/></svg>)");
    ASSERT_NE (svgXml, nullptr);
    const auto pointer = juce::Drawable::createFromSVG (*svgXml);
    // Without arcs any colour in the picture comes from the pointer.
    knob->setArc ({}, juce::Colours::blue, juce::Colours::blue, 0.0f, 0);

    const auto paintPointer = [&]
    {
        knob->setDrawables (nullptr, {}, pointer.get(), {0.0f, 0.0f, 100.0f, 100.0f});
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        knob->paint (g);
        return image;
    };

    knob->setNormalisedValue (0.5f); // straight up
    auto image = paintPointer();
    // The 20 px picture is enlarged five times, so the bar covers x 40 to 60 and y 0 to 30 while
    // the pointer is upright.
    EXPECT_EQ (image.getPixelAt (50, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (90, 50).getAlpha(), 0);

    // 0.8 of 300 degrees is 240, and counted from -150 this is +90.
    knob->setNormalisedValue (0.8f); // +90 degrees: pointing right
    image = paintPointer();
    EXPECT_EQ (image.getPixelAt (90, 50), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0);

    juce::AffineTransform t;
    // The transform first fits the source into the target and then turns it about the target's
    // centre (30, 30), using the angle of the current value. The top centre (10, 0) goes to (30,
    // 10) when upright, and a quarter turn clockwise takes it to (50, 30).
    knob->getPointerTransform ({0.0f, 0.0f, 20.0f, 20.0f}, {10.0f, 10.0f, 40.0f, 40.0f}, t);
    float x = 10.0f, y = 0.0f; // the top centre of the source turns to the right centre
    t.transformPoint (x, y);
    EXPECT_NEAR (x, 50.0f, 1e-3f);
    EXPECT_NEAR (y, 30.0f, 1e-3f);
}

TEST_F (KnobTest, TheGlyphShowsOnlyWithAModifier)
{
    ModifierGlyph glyph;
    glyph.bounds = {2, 2, 12, 12};
    glyph.onFill = true;
    glyph.onColour = juce::Colours::yellow;
    glyph.offColour = juce::Colours::cyan;
    glyph.offLineThickness = 2.0f;
    knob->setModifierGlyph (glyph);

    EXPECT_FALSE (containsColour (paintArcsOnly(), juce::Colours::yellow, 0));
    knob->setHasModifier (true);
    // A modifier that exists but is not enabled is shown as a cyan outline, without the fill.
    EXPECT_FALSE (containsColour (paintArcsOnly(), juce::Colours::yellow, 0));
    EXPECT_TRUE (containsColour (paintArcsOnly(), juce::Colours::cyan, 0));
    knob->setModifierEnabled (true);
    // (8, 8) is the middle of the glyph's box, which only the filled form reaches.
    EXPECT_EQ (paintArcsOnly().getPixelAt (8, 8), juce::Colours::yellow);
}

// Skin values far beyond any screen once kept the painter flattening curves for minutes.
TEST_F (KnobTest, ShapesBeyondAnyScreenDrawNothing)
{
    // The centre moves the pointer and the arcs along with it, so both end up far outside while
    // their sizes stay ordinary.
    const auto e = widget (knobTemplate (R"(knobCenter="1e30,1e30")"));
    readKnobProps (&skin.skin, e.get(), props);
    std::unique_ptr<V3RotaryKnob> far (createV3RotaryKnob (props, "far", false, -1));
    far->setRotationRange (300.0f);
    far->setNormalisedValue (1.0f);
    const auto image = paintToImage (*far);
    EXPECT_FALSE (containsColour (image, juce::Colours::lime, 40)); // no pointer
    EXPECT_FALSE (containsColour (image, juce::Colours::red, 40));  // no arc

    ModifierGlyph glyph;
    glyph.bounds = {0.0f, 0.0f, 1.0e15f, 1.0e15f};
    glyph.onFill = true;
    glyph.onColour = juce::Colours::yellow;
    glyph.offLineThickness = 2.0f;
    far->setModifierGlyph (glyph);
    far->setHasModifier (true);
    // Enabled draws a fill and disabled an outline, two separate ways of painting that both have
    // to respect the limit.
    for (bool enabled : {true, false})
    {
        far->setModifierEnabled (enabled);
        EXPECT_FALSE (containsColour (paintToImage (*far), juce::Colours::yellow, 40));
    }

    // The edge of this circle passes through the visible knob, so it is ruled out by its size and
    // not by lying elsewhere.
    knob->setArc ({-1.0e9f, 0.0f, 2.0e9f, 2.0e9f}, juce::Colours::red, juce::Colours::blue, 4.0f, 0);
    EXPECT_FALSE (containsColour (paintArcsOnly(), juce::Colours::red, 40));
}

//==============================================================================
TEST (KnobPropsReading, TheCentrePlacesBodyPointerAndArcs)
{
    TestSkin skin;
    const auto e = widget (R"(<Widget controlWidth="90" controlHeight="110" knobBaseRect="0,0,64.2,64.2"
        knobTopRect="1,1,30,40" arcBounds="0,0,70,70" backgroundRect="3,4,0,0" knobCenter="51,75"
        arcDirection="bipolar" fieldHide="true" fieldMinHorzScaling="0.7" fieldTextJustify="centred">
        <Widget name="modifier" bounds="1,1,4,4" onColor="FF00FF00"/>
        <Widget name="other" bounds="9,9,9,9"/>
        <Widget name="modifier" bounds="2,3,6,6" onColor="orbYellow"/></Widget>)");

    KnobProps props;
    readKnobProps (&skin.skin, e.get(), props);
    EXPECT_TRUE (props.valid);
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 90, 110));
    // knobCenter replaces the offsets given in the rectangles and keeps their sizes: 51 - 64.2 / 2
    // is 18.9 and 75 - 64.2 / 2 is 42.9. In the same way the pointer's corner (1, 1) becomes (36,
    // 55), and the arcs start at (16, 40).
    EXPECT_NEAR (props.knobBaseRect.getX(), 18.9f, 1e-4f);
    EXPECT_NEAR (props.knobBaseRect.getY(), 42.9f, 1e-4f);
    EXPECT_NEAR (props.knobBaseRect.getWidth(), 64.2f, 1e-4f);
    EXPECT_EQ (props.knobTopRect, juce::Rectangle<float> (36, 55, 30, 40));
    EXPECT_EQ (props.arcBounds, juce::Rectangle<float> (16, 40, 70, 70));
    // The background keeps its own position and is not centred.
    EXPECT_EQ (props.backgroundRect, juce::Rectangle<float> (3, 4, 0, 0));
    EXPECT_EQ (props.arcDirection, KnobProps::bipolar);
    EXPECT_TRUE (props.field.hide);
    EXPECT_FLOAT_EQ (props.field.minHorizontalScale, 0.7f);
    EXPECT_EQ (props.field.justification, juce::Justification::centred);
    // Of the two modifier children the later one counts, and the child with another name is
    // skipped.
    EXPECT_EQ (props.modifier.bounds, juce::Rectangle<float> (2, 3, 6, 6));
    EXPECT_EQ (props.modifier.onColour, juce::Colour (0xFFFFBC00));

    const auto unknown = widget (R"(<Widget arcDirection="sideways"/>)");
    // The record is reused, so this also shows that reading starts from the defaults: the
    // direction does not stay bipolar and the text scale returns from 0.7 to 1.
    readKnobProps (&skin.skin, unknown.get(), props);
    EXPECT_EQ (props.arcDirection, KnobProps::forward);
    EXPECT_FLOAT_EQ (props.field.minHorizontalScale, 1.0f);

    // A hidden field exists but shows only while typing.
    readKnobProps (&skin.skin, e.get(), props);
    std::unique_ptr<V3RotaryKnob> knob (createV3RotaryKnob (props, "Depth", false, -1));
    ASSERT_NE (knob->getValueField(), nullptr);
    EXPECT_FALSE (knob->getValueField()->isVisible());
    EXPECT_FLOAT_EQ (knob->getValueArcFrom(), 0.0f);
    knob->beginTextEntry();
    // The field is made visible for the typing and hidden again when the editor closes, so it
    // never needs to be shown by the caller.
    EXPECT_TRUE (knob->getValueField()->isVisible());
    knob->showTextEditor();
    EXPECT_FALSE (knob->getValueField()->isVisible());
}

TEST (KnobPropsReading, NoTemplateBuildsNoKnob)
{
    TestSkin skin;
    KnobProps props;
    readKnobProps (&skin.skin, nullptr, props);
    EXPECT_FALSE (props.valid);
    // The factory answers an invalid record with null, so callers have to check the result before
    // they use the knob.
    EXPECT_EQ (createV3RotaryKnob (props, "x", false, -1), nullptr);

    const auto e = widget (knobTemplate());
    // A complete template does not help without a skin: the record is marked invalid, and asking
    // for a global mix button makes no difference.
    readKnobProps (nullptr, e.get(), props);
    EXPECT_FALSE (props.valid);
    EXPECT_EQ (createV3RotaryKnob (props, "x", true, 3), nullptr);
}
} // namespace
