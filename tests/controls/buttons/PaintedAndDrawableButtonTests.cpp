/*
 * Checks painted buttons, drawable buttons, layered drawables and check boxes, from skin XML to
 * painted pixels. Reader functions fill a props record from an XML element, and factory functions
 * build the control from that record; other tests construct controls directly. Input is simulated
 * by calling mouse, key and device methods, and EventRecorder collects the events that result.
 * Taking the events empties the recorder, so a test drains it between steps to tie an event to its
 * cause.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"

#include <gtest/gtest.h>

using namespace ControlTest;
using Event = EventRecorder::Event;

namespace
{
// Runs the reader and then the factory, as separate steps of the same path. The XML element and
// the record end with this call while the button lives on. The result is null if the reader left
// the record invalid.
std::unique_ptr<ORBPaintedButton> paintedFromSkin (const SkinManager& skin, const juce::String& xml)
{
    auto e = widget (xml);
    PaintedButtonProps props;
    readPaintedButtonProps (&skin, e.get(), props);
    return std::unique_ptr<ORBPaintedButton> (createPaintedButton (props));
}

TEST (PaintedButton, ToggleModeAsksForTheOtherState)
{
    TestSkin test;
    auto button = paintedFromSkin (test.skin, R"(<Widget bounds="0,0,40,20" toggleMode="true" labelText="Lock"/>)");
    ASSERT_NE (button, nullptr);
    EventRecorder events (*button);
    EXPECT_TRUE (button->isToggleable());
    // With this JUCE option on, a click would flip the state by itself. Here a click just asks for
    // the other state, and the device's answer changes it.
    EXPECT_FALSE (button->getClickingTogglesState());
    EXPECT_EQ (button->getTitle(), "Lock: Off");

    click (*button, {5.0f, 5.0f});
    EXPECT_EQ (events.take(), (std::vector<Event>{{ORBEvent::clickOrToggle, 1}}));
    EXPECT_FALSE (button->getToggleState());
    // The value holds what was asked for and the toggle state what the device last confirmed, so
    // after this click they differ: 1 against off.
    EXPECT_EQ (button->getValue(), 1);
    EXPECT_DOUBLE_EQ (button->getFloatValue(), 1.0);

    // A device update changes the state and the spoken title without raising an event, so the
    // value is not echoed back to its sender.
    button->updateFromDevice (1, 127, {});
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (button->getTitle(), "Lock: On");
    EXPECT_TRUE (events.take().empty());

    click (*button, {5.0f, 5.0f});
    // The state is now on, so the same click asks for 0.
    EXPECT_EQ (events.take(), (std::vector<Event>{{ORBEvent::clickOrToggle, 0}}));
    EXPECT_EQ (button->getValue(), 0);
}

TEST (PaintedButton, ReaderRecordAndInvalidRecord)
{
    PaintedButtonProps props;
    // Without a skin and an element the record stays invalid, and the factory answers with null
    // instead of a default button.
    readPaintedButtonProps (nullptr, nullptr, props);
    EXPECT_FALSE (props.valid);
    EXPECT_EQ (createPaintedButton (props), nullptr);

    ORBPaintedButton button (0, 0, 10, 10);
    EXPECT_EQ (button.ORBEffectParam::getName(), "<No Label>");
    button.applyProps (props); // an invalid record changes nothing
    EXPECT_EQ (button.ORBEffectParam::getName(), "<No Label>");

    TestSkin test;
    auto e = widget (R"(<Widget positionX="3" positionY="4" width="50" height="20" radius="-1" buttonCornerSize="9"
        borderNormalColor="FF010101" borderDownColor="FF020202" labelOverColor="FF030303" labelLineCount="2"
        labelBounds="1,2,30,10" imageNormal="svg/green.svg" imageBounds="0,0,5,5" accessibilityLabel="Spoken"/>)");
    // Reuses the record that was invalid above, so the reader has to set the valid flag again.
    readPaintedButtonProps (&test.skin, e.get(), props);
    EXPECT_TRUE (props.valid);
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (3, 4, 50, 20));
    EXPECT_FLOAT_EQ (props.cornerSize, -1.0f); // "radius" first
    EXPECT_EQ (props.borderNormal, 0xFF010101u);
    // No over colour is given for the border, so it takes the normal one, while the down colour
    // keeps its own value. The label's over colour alone is enough to set hasOverColours.
    EXPECT_EQ (props.borderOver, 0xFF010101u);
    EXPECT_EQ (props.borderDown, 0xFF020202u);
    EXPECT_TRUE (props.hasOverColours);
    EXPECT_EQ (props.labelLineCount, 2);
    EXPECT_FLOAT_EQ (props.labelFontSize, 0.0f);
    // The record refers to the very drawable the skin hands out, not to a copy; an image the XML
    // does not name stays null.
    EXPECT_EQ (props.imageNormal, test.skin.getDrawable ("svg/green.svg", false));
    EXPECT_EQ (props.imageOver, nullptr);

    std::unique_ptr<ORBPaintedButton> built (createPaintedButton (props));
    EXPECT_EQ (built->getBounds(), juce::Rectangle<int> (3, 4, 50, 20));
    EXPECT_EQ (built->getTitle(), "Spoken");
}

TEST (PaintedButton, NegativeCornerSizeDrawsSquareBorderAndFill)
{
    ORBPaintedButton button (0, 0, 40, 20);
    button.setBorderColours (0xFFFF0000, 0xFFFF0000);
    button.setFillColours (0xFF0000FF, 0xFF0000FF);
    // An empty name keeps label text out of the image; the default name could otherwise colour the
    // sampled centre pixel.
    button.ORBEffectParam::setName ("");

    // A negative size means square corners, so the border reaches pixel (0, 0). With a radius of 6
    // that pixel lies outside the rounded shape and stays transparent.
    button.setCornerSize (-1.0f);
    auto image = paintToImage (button);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xFF0000FFu);

    button.setCornerSize (6.0f);
    image = paintToImage (button);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), 0xFF0000FFu);
}

TEST (PaintedButton, GradientFlagsFromTheSkin)
{
    TestSkin test;
    // The down state has no gradient attribute of its own and so follows the normal one; the next
    // button shows that an explicit false overrides this.
    auto all = paintedFromSkin (test.skin, R"(<Widget bounds="0,0,40,20" fillNormalGradient="true"/>)");
    EXPECT_TRUE (all->chooseLook (false, false).gradient);
    EXPECT_TRUE (all->chooseLook (false, true).gradient);

    auto flatDown =
        paintedFromSkin (test.skin, R"(<Widget bounds="0,0,40,20" fillNormalGradient="true" fillDownGradient="false"
            fillDownColor1="FF0000FF" fillNormalColor1="FFFF0000" fillNormalColor2="FF00FF00"/>)");
    EXPECT_TRUE (flatDown->chooseLook (false, false).gradient);
    const auto down = flatDown->chooseLook (false, true);
    EXPECT_FALSE (down.gradient);
    EXPECT_EQ (down.fill1, 0xFF0000FFu);

    // Painted: the normal fill runs from colour 1 at the top to colour 2 at the bottom.
    flatDown->setBorderThickness (0.0f);
    flatDown->setCornerSize (-1.0f);
    const auto image = paintToImage (*flatDown);
    EXPECT_GT (image.getPixelAt (20, 0).getRed(), 200);
    EXPECT_GT (image.getPixelAt (20, 19).getGreen(), 200);
}

TEST (PaintedButton, HighlightWithoutOverColoursKeepsTheNormalLook)
{
    ORBPaintedButton button (0, 0, 40, 20);
    button.setBorderColours (0xFF111111, 0xFF222222);
    // The first argument of chooseLook is the highlight and the second the press. Until over
    // colours are set, a highlight must look just like the normal state.
    const auto normal = button.chooseLook (false, false);
    const auto highlighted = button.chooseLook (true, false);
    EXPECT_EQ (highlighted.border, normal.border);
    EXPECT_EQ (highlighted.fill1, normal.fill1);
    EXPECT_EQ (highlighted.label, normal.label);

    button.setOverColours (0xFF333333, 0xFF444444, 0xFF555555);
    EXPECT_EQ (button.chooseLook (true, false).border, 0xFF333333u);
    EXPECT_EQ (button.chooseLook (true, false).label, 0xFF555555u);
    EXPECT_EQ (button.chooseLook (true, true).border, 0xFF222222u); // pressed wins

    // The border falls back to its normal colour under the mouse while the label keeps its over
    // colour.
    button.setMouseOverChangesLabelOnly (true);
    EXPECT_EQ (button.chooseLook (true, false).border, 0xFF111111u);
    EXPECT_EQ (button.chooseLook (true, false).label, 0xFF555555u);

    // The three values are for normal, pressed and highlighted, in that order. A press outranks
    // the highlight here too, so both together give 0.9.
    button.setOpacity (true, 0.2f, 0.9f, 0.5f);
    EXPECT_FLOAT_EQ (button.chooseLook (true, false).opacity, 0.5f);
    EXPECT_FLOAT_EQ (button.chooseLook (true, true).opacity, 0.9f);
    EXPECT_FLOAT_EQ (button.chooseLook (false, false).opacity, 0.2f);
}

TEST (PaintedButton, MouseKeysFocusAndAlpha)
{
    ORBPaintedButton button (0, 0, 40, 20);
    button.setVisible (true);
    EventRecorder events (button);

    // The menu event comes with the press, before the button is released.
    button.mouseDown (mouseAt (button, {5, 5}, rightButton));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::contextMenu});
    // Calling through juce::Component uses its public declaration of mouseUp and still runs the
    // button's override. The events of the release are then discarded, so they cannot mix with the
    // next check.
    static_cast<juce::Component&> (button).mouseUp (mouseAt (button, {5, 5}, rightButton));
    events.take();

    // The same right press now reports the modifier menu instead of the context menu.
    button.setHasModifier (true);
    button.mouseDown (mouseAt (button, {5, 5}, rightButton));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    static_cast<juce::Component&> (button).mouseUp (mouseAt (button, {5, 5}, rightButton));
    events.take();

    EXPECT_TRUE (button.keyPressed (key ('M', {}, 'm')));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    // The key counts only without Ctrl. Returning false leaves an unused key to other handlers,
    // and no event may be raised for it.
    EXPECT_FALSE (button.keyPressed (key ('M', juce::ModifierKeys::ctrlModifier, 'm')));
    EXPECT_FALSE (button.keyPressed (key ('X', {}, 'x')));
    EXPECT_TRUE (events.take().empty());

    EXPECT_TRUE (button.keyPressed (key (juce::KeyPress::returnKey)));
    // The click from the Return key may arrive through the message loop after keyPressed has
    // returned, so the test waits for it. The value is 0 because this button does not toggle.
    ASSERT_TRUE (events.waitForEvent());
    EXPECT_EQ (events.take(), (std::vector<Event>{{ORBEvent::clickOrToggle, 0}}));

    // Focus is reported when it arrives by the Tab key but not when it is set directly.
    button.focusGained (juce::Component::focusChangedByTabKey);
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::focus});
    button.focusGained (juce::Component::focusChangedDirectly);
    EXPECT_TRUE (events.take().empty());

    // The first alpha applies while enabled and the second while disabled. JUCE stores a
    // component's alpha in eight bits, so 0.3 does not come back exactly and a tolerance is
    // needed.
    button.setAlpha (true, 0.9f, 0.3f);
    button.setEnabled (false);
    EXPECT_NEAR (button.getAlpha(), 0.3f, 0.01f);
    EXPECT_FALSE (button.keyPressed (key (juce::KeyPress::returnKey)));
    button.setEnabled (true);
    EXPECT_NEAR (button.getAlpha(), 0.9f, 0.01f);
}

// Gives each test a visible 20 by 20 button with a normal and a down image. JUCE's drawable button
// keeps its own copies of the images, so the two local rectangles may end with the constructor.
class DrawableButtonTest : public ::testing::Test
{
protected:
    DrawableButtonTest()
    {
        button.setBounds (0, 0, 20, 20);
        button.setVisible (true);
        juce::DrawableRectangle up, down;
        button.setImages (&up, nullptr, &down);
    }

    ORBDrawableButton button{"b", juce::DrawableButton::ImageStretched};
};

TEST_F (DrawableButtonTest, TextEntryClearIgnoresEveryPress)
{
    EventRecorder events (button);
    // Click notification is on from the start, so the empty list below is due to the cleared text
    // entry flag and not to silent clicks.
    button.setNotifyOnClick (true);
    button.setTextEntryEnabled (false);
    button.mouseDown (mouseAt (button, {5, 5}));
    // Tests for not being down rather than for normal, because a button under the mouse may also
    // be in the over state.
    EXPECT_NE (button.getState(), juce::Button::buttonDown);
    button.mouseUp (mouseAt (button, {5, 5}));
    EXPECT_TRUE (events.take().empty());

    button.setTextEntryEnabled (true);
    button.mouseDown (mouseAt (button, {5, 5}));
    EXPECT_EQ (button.getState(), juce::Button::buttonDown);
    // The value is already 1 while the button is held; the click event is checked after the
    // release.
    EXPECT_EQ (button.getValue(), 1);
    button.mouseUp (mouseAt (button, {5, 5}));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});
}

TEST_F (DrawableButtonTest, RightButtonOnlyWhileAnyButtonClicks)
{
    button.setAnyMouseButtonClicks (false);
    button.mouseDown (mouseAt (button, {5, 5}, rightButton));
    EXPECT_NE (button.getState(), juce::Button::buttonDown);
    // The ignored press is still released, so the second half starts from a complete gesture.
    button.mouseUp (mouseAt (button, {5, 5}, rightButton));

    button.setAnyMouseButtonClicks (true);
    button.mouseDown (mouseAt (button, {5, 5}, rightButton));
    EXPECT_EQ (button.getState(), juce::Button::buttonDown);
    button.mouseUp (mouseAt (button, {5, 5}, rightButton));
}

TEST_F (DrawableButtonTest, DeviceValueAndName)
{
    // A nonzero device value shows the button as pressed without a mouse, and zero lets it go
    // again.
    button.updateFromDevice (1, 127, {});
    EXPECT_EQ (button.getState(), juce::Button::buttonDown);
    button.updateFromDevice (0, 0, {});
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
    EXPECT_EQ (button.getValue(), 0);

    // The name is set before a label exists, and the new label must pick it up; a later change of
    // name must reach the label too.
    button.ORBEffectParam::setName ("Before label");
    button.setLabel ({}, juce::Justification::centred, nullptr, juce::Colours::white, 0.0f);
    ASSERT_NE (button.getLabel(), nullptr);
    EXPECT_EQ (button.getLabel()->getText(), "Before label");
    // JUCE does not allow a font height below 0.1, so the requested 0 is raised to that.
    EXPECT_FLOAT_EQ (button.getLabel()->getFont().getHeight(), 0.1f);
    button.ORBEffectParam::setName ("Tap");
    EXPECT_EQ (button.getLabel()->getText(), "Tap");
    EXPECT_EQ (button.getLabel()->getBounds(), button.getLocalBounds());

    juce::Component other;
    // Works on a plain component. The third argument decides whether alpha is touched: the first
    // call sets the disabled alpha 0.4, and the second enables the component but leaves 0.4 in
    // place instead of going to 1.0.
    ORBDrawableButton::setEnabledWithAlpha (other, false, true, 0.4f, 1.0f);
    EXPECT_FALSE (other.isEnabled());
    EXPECT_NEAR (other.getAlpha(), 0.4f, 0.01f);
    ORBDrawableButton::setEnabledWithAlpha (other, true, false, 0.4f, 1.0f);
    EXPECT_TRUE (other.isEnabled());
    EXPECT_NEAR (other.getAlpha(), 0.4f, 0.01f);
}

TEST (LayeredDrawable, PiecesInListOrder)
{
    TestSkin test;
    std::shared_ptr<juce::Drawable> out;
    // The space after the semicolon must not become part of the second name.
    loadLayeredDrawable (&test.skin, "svg/green.svg; img/blue.png", out);
    auto* composite = dynamic_cast<juce::DrawableComposite*> (out.get());
    ASSERT_NE (composite, nullptr);
    ASSERT_EQ (composite->getNumChildComponents(), 2);
    // Child order is drawing order, so the first name lies at the back. The SVG arrives as a
    // composite and the PNG as an image, which lets the types prove the order.
    EXPECT_NE (dynamic_cast<juce::DrawableComposite*> (composite->getChildComponent (0)), nullptr);
    EXPECT_NE (dynamic_cast<juce::DrawableImage*> (composite->getChildComponent (1)), nullptr);
    EXPECT_EQ (composite->getDrawableBounds(), juce::Rectangle<float> (0, 0, 10, 10));

    // The blue image lies in front of the green drawable where they overlap.
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    out->draw (g, 1.0f);
    // Pixel (2, 2) is covered by both pieces and shows the front one; (8, 8) lies outside the blue
    // image and shows the green behind it.
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xFF0000FFu);
    EXPECT_EQ (image.getPixelAt (8, 8).getARGB(), 0xFF00FF00u);
}

TEST (LayeredDrawable, NamesTheSkinDoesNotHold)
{
    TestSkin test;
    std::shared_ptr<juce::Drawable> out;
    // A name that yields no piece still produces a drawable, an empty one, rather than null.
    loadLayeredDrawable (&test.skin, "img/photo.jpg", out);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->getNumChildComponents(), 0);

    // Names are skin entries, never files; unknown ones add nothing.
    loadLayeredDrawable (&test.skin, "/etc/hostname.png,svg/unknown.svg,svg/white.svg", out);
    EXPECT_EQ (out->getNumChildComponents(), 1);

    // Lists are capped.
    juce::StringArray many;
    for (int i = 0; i < 100; ++i)
        many.add ("svg/green.svg");
    loadLayeredDrawable (&test.skin, many.joinIntoString (";"), out);
    EXPECT_EQ (out->getNumChildComponents(), ORBDrawableButton::maxLayeredNames);

    // Nothing at all for a missing skin or an empty list: the out drawable stays.
    auto kept = out;
    // The copy shares its object with out, so the comparison below tests for the same drawable and
    // not for equal content.
    loadLayeredDrawable (nullptr, "svg/green.svg", out);
    loadLayeredDrawable (&test.skin, "", out);
    EXPECT_EQ (out, kept);
}

TEST (DrawableButtonProps, ReaderAndFactory)
{
    TestSkin test;
    auto e = widget (R"(<Widget positionX="4" positionY="5" imageNormal="svg/white.svg" imageDownOn="svg/green.svg"
        style="ImageFitted" toolTip="Tip" accessibilityLabel="Spoken" useOpacity="true" opacityDown="0.5"/>)");
    DrawableButtonProps props;
    readDrawableButtonProps (&test.skin, e.get(), props);
    // The XML gives a position but neither width nor height, so the 12 by 8 size is worked out by
    // the reader.
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (4, 5, 12, 8));
    EXPECT_EQ (props.buttonStyle, juce::DrawableButton::ImageFitted);
    EXPECT_NE (props.downOn, nullptr);
    EXPECT_EQ (props.over, nullptr);
    EXPECT_FLOAT_EQ (props.opacityDown, 0.5f);
    // With no attribute for it, the normal opacity is 1, meaning fully opaque.
    EXPECT_FLOAT_EQ (props.opacityNormal, 1.0f);

    // The style must be spelled in full. The unknown "Fitted" becomes ImageRaw and does not leave
    // the ImageFitted of the earlier read in the reused record.
    e->setAttribute ("style", "Fitted");
    readDrawableButtonProps (&test.skin, e.get(), props);
    EXPECT_EQ (props.buttonStyle, juce::DrawableButton::ImageRaw);

    std::unique_ptr<ORBDrawableButton> button (createDrawableButton (props));
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (4, 5, 12, 8));
    EXPECT_EQ (button->getTooltip(), "Tip");
    EXPECT_EQ (button->getTitle(), "Spoken");
    EXPECT_TRUE (button->getUseOpacity());
    EXPECT_FLOAT_EQ (button->getOpacityDown(), 0.5f);
}

TEST (CheckBox, SizeAndTickPlacement)
{
    TestSkin test;
    // The width of 0 asks the box to size itself from its tick and text, while the height of 20 is
    // kept.
    auto e = widget (R"(<Widget bounds="0,0,0,20" text="Loop" fontSize="10"/>)");
    CheckBoxProps props;
    readCheckBoxProps (&test.skin, e.get(), props);
    // Without a tick colour in the XML, the tick takes the colour of the text.
    EXPECT_EQ (props.tickColour, props.textColour);
    std::unique_ptr<ORBCheckBox> box (createCheckBox (props));
    EXPECT_TRUE (box->getWantsKeyboardFocus());

    juce::Rectangle<float> tick;
    juce::Rectangle<int> text;
    box->getTickAndTextAreas (tick, text);
    EXPECT_EQ (box->getWidth(), juce::roundToInt (tick.getWidth()) + text.getWidth());
    EXPECT_GT (text.getWidth(), 0);
    EXPECT_FLOAT_EQ (tick.getX(), 4.0f);
    // At font size 10 this tick is 11 wide, and the text starts 5 pixels after that width, at 16.
    EXPECT_FLOAT_EQ (tick.getWidth(), 11.0f);
    EXPECT_EQ (text.getX(), 11 + 5);

    // The record is reused with the tick on the right and a fixed width. The square tick is 10
    // wide, as large as the font size, and ends 2 pixels before the edge at 100; the text then
    // starts at 0.
    props.leftTickBox = false;
    props.squareTickBox = true;
    props.bounds = {0, 0, 100, 20};
    ORBCheckBox right ("r", props);
    right.getTickAndTextAreas (tick, text);
    EXPECT_FLOAT_EQ (tick.getRight(), 98.0f);
    EXPECT_FLOAT_EQ (tick.getWidth(), 10.0f);
    EXPECT_EQ (text.getX(), 0);
}

TEST (CheckBox, SquareTickIsPaintedInTheTickColour)
{
    CheckBoxProps props;
    props.bounds = {0, 0, 60, 20};
    props.fontSize = 18;
    props.squareTickBox = true;
    props.buttonColour = 0xFFFFFFFF;
    props.tickColour = 0xFFFF0000;
    props.tickDisabledColour = 0xFF00FF00;
    ORBCheckBox box ("b", props);
    // Finding no red before the box is ticked shows that the red found later comes from the tick
    // alone.
    EXPECT_FALSE (containsColour (paintToImage (box), juce::Colours::red, 30));

    box.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (containsColour (paintToImage (box), juce::Colours::red, 30));
    // The box stays ticked, but a disabled one takes its tick from the separate disabled colour.
    box.setEnabled (false);
    EXPECT_TRUE (containsColour (paintToImage (box), juce::Colour (0xFF00FF00), 30));
}
} // namespace
