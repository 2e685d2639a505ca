/*
 * Checks the bar slider with its label and text box. A widget element is read into SliderBarProps,
 * the factory builds the bar from them, and the tests then act from two sides: as the device,
 * through the value and text setters, which must stay silent, and as the user, through mouse,
 * wheel, keys and the text box, whose actions arrive as event codes. The recorder is emptied by
 * each take, so leftovers from one step would show up in the next. The look and feel is also
 * painted alone, to check where the bar starts and ends.
 */
#include "controls/ControlTestSupport.h"
#include "controls/sliders/ORBSliderBar.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ControlTest;

namespace
{
// The slider's text box is given with zero width on purpose for the fallback test, and no
// rectangle is given for the bar inside the slider.
const char* const sliderBarXml = R"(
<Widget name="sliderExpert" bounds="0,0,300,20">
  <Widget name="label" bounds="0,0,100,20" text="Drive"/>
  <Widget name="modifier" bounds="102,7,6,6" offColor="ff00ff00" offLineThickness="1"/>
  <Widget name="slider" bounds="110,0,180,20" boundsTextBox="0,0,0,20" trackColour="ffff0000"
          borderColour="ff0000ff" textColour="ffffffff" textJustify="centredLeft" fontSize="11"/>
</Widget>)";

class SliderBarTest : public ::testing::Test
{
protected:
    SliderBarTest()
    {
        // The parsed element lives only until the end of this statement, while the props are used
        // for as long as the fixture lives.
        EXPECT_EQ (readSliderBarProps (&skin.skin, widget (sliderBarXml).get(), props), "");
        bar = createSliderBar (props);
        bar->setVisible (true);
        events = std::make_unique<EventRecorder> (*bar);
    }

    ORBSlider& slider() { return *bar->getSlider(); }

    /** The text box's label (the slider's only child label). */
    juce::Label* textBox()
    {
        for (auto* c : slider().getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (c))
                return l;
        return nullptr;
    }

    TestSkin skin;
    SliderBarProps props;
    std::unique_ptr<ORBSliderBar> bar;
    std::unique_ptr<EventRecorder> events;
};

TEST_F (SliderBarTest, ReaderAppliesTheFallbacksAndTheFactoryBuildsTheBar)
{
    const auto& s = props.style;
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 300, 20));
    EXPECT_EQ (props.label.text, "Drive");
    EXPECT_EQ (s.bounds, juce::Rectangle<int> (110, 0, 180, 20));
    // Inner rectangles are relative to the slider. When one is missing or has no width, it becomes
    // the slider's whole area, 180 by 20 from the origin.
    EXPECT_EQ (s.sliderBounds, juce::Rectangle<int> (0, 0, 180, 20));  // absent
    EXPECT_EQ (s.textBoxBounds, juce::Rectangle<int> (0, 0, 180, 20)); // zero width
    EXPECT_EQ (s.trackColour, juce::Colour (0xFFFF0000));
    EXPECT_EQ (s.backgroundColour, juce::Colour (0u));
    EXPECT_EQ (s.borderLineThickness, 1.0f);
    EXPECT_EQ (s.justification, juce::Justification::centredLeft);
    EXPECT_EQ (s.fontSize, 11.0f);
    EXPECT_EQ (s.barMode, 0);

    EXPECT_EQ (slider().getBounds(), s.bounds);
    EXPECT_EQ (slider().getSliderStyle(), juce::Slider::LinearBar);
    EXPECT_EQ (&slider().getLookAndFeel(), &bar->getBarLookAndFeel());
    ASSERT_NE (bar->getLabel(), nullptr);
    // Both start as true, so reading false proves that the call has set them. A label that takes
    // no clicks leaves them to the bar beneath.
    bool self = true, children = true;
    bar->getLabel()->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    ASSERT_NE (textBox(), nullptr);
    EXPECT_EQ (textBox()->getBounds(), s.textBoxBounds);

    // Without a "slider" child the style keeps its defaults.
    SliderBarProps plain;
    readSliderBarProps (&skin.skin, widget ("<Widget bounds=\"1,2,3,4\"/>").get(), plain);
    // In juce's flags 36 is 32 for vertically centred plus 4 for horizontally centred.
    EXPECT_EQ (plain.style.justification, 36);
    EXPECT_EQ (plain.style.fontSize, 10.0f);
}

struct MarkerCase
{
    const char* text;
    bool enabled;
    const char* tooltip;
};

TEST_F (SliderBarTest, DisabledValueRuleSwapsEnablementAndTooltip)
{
    bar->setTooltip ("Drive amount");
    // A text that begins with this character disables the bar and brings up the second tooltip.
    bar->setDisabledValueRule ('*');
    bar->setDisabledTooltip ("Not used in this mode");

    // The order of the rows matters. Two disabled texts in a row check that the normal tooltip is
    // not lost when the rule applies twice, and the number after them checks that it comes back.
    // The marker in "1*2" is not at the start and so has no effect.
    const MarkerCase cases[] = {
        {"12.0", true, "Drive amount"},
        {"*off", false, "Not used in this mode"},
        {"*still off", false, "Not used in this mode"},
        {"3.5", true, "Drive amount"},
        {"1*2", true, "Drive amount"},
        {"", true, "Drive amount"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        bar->setValueText (c.text);
        EXPECT_EQ (bar->isEnabled(), c.enabled);
        EXPECT_EQ (bar->getTooltip(), c.tooltip);
        EXPECT_EQ (slider().getTooltip(), c.tooltip);
        EXPECT_EQ (textBox()->getText(), c.text); // the device's text whatever the rule does
    }

    // Without the rule a marker is only text.
    std::unique_ptr<ORBSliderBar> plain (createSliderBar (props));
    // This second bar comes from the same props, which shows that the rule belongs to the bar it
    // was set on.
    plain->setValueText ("*off");
    EXPECT_TRUE (plain->isEnabled());
}

TEST_F (SliderBarTest, TypedNumberKeepsTheBarAndReportsTen)
{
    bar->setValueAndText (0.25f, "2.5");
    ASSERT_FLOAT_EQ (bar->getProportion(), 0.25f);

    slider().showTextBox();
    auto* editor = textBox()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("7.75", false);
    // Passing false keeps what was typed, so closing the box enters it.
    slider().hideTextBox (false);

    // A typed number is only a request: it is stored and reported, but the bar and the text stay
    // as the device last set them, until the device sends something new.
    EXPECT_FLOAT_EQ (bar->getProportion(), 0.25f);
    EXPECT_DOUBLE_EQ (bar->getFloatValue(), 7.75);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    EXPECT_EQ (textBox()->getText(), "2.5");
}

TEST_F (SliderBarTest, DeviceUpdateDuringADragReplacesOnlyTheText)
{
    bar->setValueAndText (0.5f, "5");
    // Clears the recorder so that the next check sees the drag alone.
    events->take();

    // Press, then drag 60 pixels to the left (a bar moves by the distance dragged).
    const juce::Point<float> from (90.0f, 10.0f), at (30.0f, 10.0f);
    slider().mouseDown (mouseAt (slider(), from));
    const auto now = juce::Time::getCurrentTime();
    // Built by hand because a drag needs the position of the press as well as the current one, and
    // the final true marks the mouse as having moved.
    slider().mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, leftButton, 0.0f, 0.0f,
                                          0.0f, 0.0f, 0.0f, &slider(), &slider(), now, from, now, 1, true));
    const float dragged = bar->getProportion();
    // Only the direction is checked, since the exact distance depends on how juce maps pixels to
    // the value.
    EXPECT_LT (dragged, 0.5f);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});

    bar->setValueAndText (0.9f, "9");
    // While the user holds the bar the device's 0.9 is dropped and not kept for later, so the same
    // call is needed again after the release.
    EXPECT_FLOAT_EQ (bar->getProportion(), dragged);
    EXPECT_EQ (textBox()->getText(), "9");
    EXPECT_TRUE (events->take().empty());

    slider().mouseUp (mouseAt (slider(), at));
    bar->setValueAndText (0.9f, "9");
    EXPECT_FLOAT_EQ (bar->getProportion(), 0.9f);

    // Out of range and not finite.
    bar->setValueAndText (std::nanf (""), "x");
    // A value that is not a number becomes 0, and one above the range is held at 1.
    EXPECT_EQ (bar->getProportion(), 0.0f);
    bar->setValueAndText (3.0f, "x");
    EXPECT_EQ (bar->getProportion(), 1.0f);
    EXPECT_TRUE (events->take().empty()); // the device's moves report nothing

    bar->setProportion (0.5f);
    // The proportion is scaled by 65534, so a half is exactly 32767.
    EXPECT_EQ (bar->getValue(), 32767);
    bar->setProportion (1.0f);
    // Compared as unsigned, because 65534 in a signed 16-bit number would read as -2.
    EXPECT_EQ (static_cast<juce::uint16> (bar->getValue()), 65534);
}

TEST_F (SliderBarTest, EditorOpensOnTheBareNumberWhenAUnitIsShown)
{
    bar->setUnits (4); // ms
    bar->setValueText ("12.5 ms");
    slider().showTextBox();
    auto* editor = textBox()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "12.5");
    // The number is selected as a whole, so the first key typed replaces it.
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 4));
    // Passing true throws the editor's content away, so the device's text stays for the next step.
    slider().hideTextBox (true);

    // With no unit to strip, the editor opens on the full text.
    bar->setUnitText ({});
    slider().showTextBox();
    editor = textBox()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "12.5 ms");

    // Typing is limited to eight characters of a number.
    editor->setText ({}, false);
    // Inserted at the caret so that it passes the input filter as typing does. The x is dropped
    // and the rest is cut after eight characters, sign and point included.
    editor->insertTextAtCaret ("-1x2.3456789");
    EXPECT_EQ (editor->getText(), "-12.3456");
    slider().hideTextBox (true);
}

TEST_F (SliderBarTest, WheelIsIgnoredAfterDisableScrollWheel)
{
    // The slider drops a wheel event with the time of the previous one, so each has its own.
    const auto wheelAt = [this] (int secondsLater)
    {
        // With equal times the second event would be dropped by juce, and the last check would
        // pass even with the wheel still working.
        const auto t = juce::Time::getCurrentTime() + juce::RelativeTime::seconds (secondsLater);
        const juce::Point<float> p (50.0f, 10.0f);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &slider(), &slider(), t, p, t, 0, false);
    };
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;

    bar->setValueAndText (0.5f, "5");
    slider().mouseWheelMove (wheelAt (0), wheel);
    // Proves that this wheel event does move the bar, without which the unchanged value below
    // would mean nothing.
    EXPECT_NE (bar->getProportion(), 0.5f);

    bar->setValueAndText (0.5f, "5");
    bar->disableScrollWheel();
    slider().mouseWheelMove (wheelAt (10), wheel);
    EXPECT_EQ (bar->getProportion(), 0.5f);
}

TEST_F (SliderBarTest, MouseAndKeysReportTheirCodes)
{
    // The event belongs to the inner slider but is handed to the bar, which also answers for
    // presses on its slider.
    bar->mouseDown (mouseAt (slider(), {5.0f, 5.0f}));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::focus});
    bar->mouseDown (mouseAt (slider(), {5.0f, 5.0f}, leftButton, 2));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::doubleClick});
    bar->mouseDown (mouseAt (*bar, {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::contextMenu});
    // From here on the right button and the M key lead to the modifier menu.
    bar->setHasModifier (true);
    bar->mouseDown (mouseAt (*bar, {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});

    const std::pair<int, int> steps[] = {{juce::KeyPress::upKey, ORBEvent::stepUpFine},
                                         {juce::KeyPress::rightKey, ORBEvent::stepUpFine},
                                         {juce::KeyPress::downKey, ORBEvent::stepDownFine},
                                         {juce::KeyPress::leftKey, ORBEvent::stepDownFine}};
    for (const auto& [k, code] : steps)
    {
        EXPECT_TRUE (bar->keyPressed (key (k)));
        EXPECT_EQ (events->takeCodes(), std::vector<int>{code});
    }
    bar->setStepMode (2);
    EXPECT_TRUE (bar->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepUpCoarse});

    EXPECT_TRUE (bar->keyPressed (key ('M', {}, 'm')));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    // With Ctrl held the key is refused, so a shortcut on it can still be handled elsewhere.
    EXPECT_FALSE (bar->keyPressed (key ('M', juce::ModifierKeys::ctrlModifier, 'm')));
    // Return opens the editor and still answers false, so the result alone does not tell that the
    // key had an effect.
    EXPECT_FALSE (bar->keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_NE (textBox()->getCurrentTextEditor(), nullptr);
    slider().hideTextBox (true);

    // Neither keys nor presses may report anything while the bar is disabled.
    bar->setEnabled (false);
    EXPECT_FALSE (bar->keyPressed (key (juce::KeyPress::upKey)));
    bar->mouseDown (mouseAt (*bar, {5.0f, 5.0f}));
    EXPECT_TRUE (events->take().empty());
}

//==============================================================================
// Paints the bar alone: red track on nothing, no border.
juce::Image drawBar (int mode, int width, float position)
{
    ORBSliderBar::LnF lnf;
    lnf.style.trackColour = juce::Colour (0xFFFF0000);
    lnf.style.barMode = mode;
    // Only fills the parameter; the style comes from the look and feel and the position from the
    // argument.
    juce::Slider dummy;
    // The image stays 100 wide whatever width is drawn, and starts out transparent, so its ink is
    // the bar's and a width of 0 can be tried as well.
    juce::Image image (juce::Image::ARGB, 100, 10, true);
    juce::Graphics g (image);
    lnf.drawLinearSlider (g, 0, 0, width, 10, position, 0.0f, 0.0f, juce::Slider::LinearBar, dummy);
    return image;
}

TEST (SliderBarLook, BarModesFillFromTheirOrigin)
{
    // The position is in pixels. Mode 0 fills from the left edge to 30, mode 1 from 30 to the
    // right edge, and mode 2 between the centre at 50 and the position, on either side.
    EXPECT_EQ (inkBounds (drawBar (0, 100, 30.0f)), juce::Rectangle<int> (0, 0, 30, 10));
    EXPECT_EQ (inkBounds (drawBar (1, 100, 30.0f)), juce::Rectangle<int> (30, 0, 70, 10));
    EXPECT_EQ (inkBounds (drawBar (2, 100, 80.0f)), juce::Rectangle<int> (50, 0, 30, 10));
    EXPECT_EQ (inkBounds (drawBar (2, 100, 20.0f)), juce::Rectangle<int> (20, 0, 30, 10));

    // At the middle: a line one pixel wide at the centre.
    EXPECT_EQ (inkBounds (drawBar (2, 100, 50.0f)), juce::Rectangle<int> (50, 0, 1, 10));

    // A centred bar on no width has nothing to measure from.
    EXPECT_TRUE (inkBounds (drawBar (2, 0, 0.0f)).isEmpty());
}

TEST (SliderBarLook, ShadowColourContrastsByPerceivedBrightness)
{
    // A colour above half brightness gets black as its contrast, and one below it gets white.
    EXPECT_EQ (ORBSliderBar::LnF::contrastingColour (juce::Colours::white), juce::Colours::black);
    EXPECT_EQ (ORBSliderBar::LnF::contrastingColour (juce::Colour (0xFFFF0000)), juce::Colours::black);
    // Pure green weighs only 0.241: sqrt of it is just under 0.5.
    EXPECT_EQ (ORBSliderBar::LnF::contrastingColour (juce::Colour (0xFF00FF00)), juce::Colours::white);
    EXPECT_EQ (ORBSliderBar::LnF::contrastingColour (juce::Colours::black), juce::Colours::white);
}
} // namespace
