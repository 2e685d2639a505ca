/*
 * Checks how a device button is built from skin markup, how it looks and reacts, and how the small
 * modifier glyph is read and drawn. The tests write their markup as strings; the read helpers turn
 * it into props or a glyph, and a factory makes a button from the props. What comes out is
 * compared as shape records, painted pixels or recorded events. The two halves meet in the last
 * test, where a modifier child of the widget gives the button a glyph that shows only after
 * setHasModifier.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/ModifierGlyph.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
using R = RectTextButton;

// Wraps the attributes in a "btn" child of an outer widget, where extraChildren become its
// siblings; that is where the glyph test puts its modifier. The parsed element lives only for this
// call, while the props go back by value.
ZQ3RectTextBtnProps read (const SkinManager& skin, const juce::String& btnAttributes,
                          const juce::String& extraChildren = {})
{
    auto e = widget ("<Widget name=\"t\"><Widget name=\"btn\" " + btnAttributes + "/>" + extraChildren + "</Widget>");
    ZQ3RectTextBtnProps props;
    readZQ3RectTextBtnProps (&skin, e.get(), props);
    return props;
}

TEST (DeviceButtonProps, DefaultsAndReading)
{
    TestSkin test;
    ZQ3RectTextBtnProps props;
    // A null element resets the props to their defaults, so the old text must be gone.
    // readModifierGlyph differs here and leaves its glyph alone.
    props.text = "stale";
    readZQ3RectTextBtnProps (&test.skin, nullptr, props);
    EXPECT_TRUE (props.text.isEmpty());

    props = read (test.skin, R"(bounds="12,8,94,30" text="Settings" radius_outside="4" radius_middle="1.5"
        toggleType="conspicuous" fontColor="FFbebebe" fontColorOver="white" fontColorDown="black"
        fontColorDownOver="black" clrBtnMiddleDown="black" clrBtnFaceDown="orbAqua" clrBtnMiddleDownOver="orbAqua"
        clrBtnFaceDownOver="orbAqua" clrBtnFace="FF123456" topHighlightOpacity="bright")");
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (12, 8, 94, 30));
    EXPECT_EQ (props.text, "Settings");
    EXPECT_FLOAT_EQ (props.fontSize, 17.0f); // no "fontSize"
    EXPECT_EQ (props.toggleType, ZQ3RectTextBtnProps::toggleConspicuous);
    EXPECT_EQ (props.fontColourOver, 0xFFFFFFFFu);
    EXPECT_EQ (props.fontColourDown, 0xFF000000u);
    EXPECT_EQ (props.clrBtnFaceDown, 0xFF00FFFFu);
    EXPECT_EQ (props.clrBtnFace, 0xFF123456u);
    EXPECT_EQ (props.clrBtnFaceOver, 0xFF123456u);     // the face colour also sets the over face
    EXPECT_FLOAT_EQ (props.topHighlightOpacity, 0.0f); // present but not a number
    // Absent keeps the default, while the unreadable "bright" above became 0.
    EXPECT_FLOAT_EQ (props.btmShadowOpacity, 0.16f);
    EXPECT_FLOAT_EQ (props.radiusOutside, 4.0f);
    EXPECT_FLOAT_EQ (props.radiusMiddle, 1.5f);
    // Without "boundsBtn" the body is the whole button in its own coordinates, so the 12 and 8 of
    // the position drop out.
    EXPECT_EQ (props.body(), juce::Rectangle<float> (0, 0, 94, 30));
}

TEST (DeviceButtonProps, ToggleTypeWords)
{
    TestSkin test;
    struct Case
    {
        const char* attributes;
        int expected;
    };
    // The words are searched for within toggleType, and basic or none wins over conspicuous
    // standing beside it. An unknown word such as sticky falls back on isToggle, whose mere
    // presence means basic, even when empty.
    const Case cases[] = {{"", ZQ3RectTextBtnProps::toggleNone},
                          {R"(isToggle="")", ZQ3RectTextBtnProps::toggleBasic},
                          {R"(toggleType="basic")", ZQ3RectTextBtnProps::toggleBasic},
                          {R"(toggleType="conspicuous basic")", ZQ3RectTextBtnProps::toggleBasic},
                          {R"(toggleType="conspicuous or none")", ZQ3RectTextBtnProps::toggleNone},
                          {R"(isToggle="true" toggleType="sticky")", ZQ3RectTextBtnProps::toggleBasic},
                          {R"(isToggle="true" toggleType="none")", ZQ3RectTextBtnProps::toggleNone}};
    for (const auto& c : cases)
        EXPECT_EQ (read (test.skin, c.attributes).toggleType, c.expected) << c.attributes;
}

TEST (DeviceButton, ThirtyPixelsHighGivesFaceAndBands)
{
    TestSkin test;
    std::unique_ptr<ZQ3RectTextBtn> button (
        ZQ3RectTextBtn::createFromProps (read (test.skin, R"(bounds="0,0,100,30" text="Go")")));
    const auto& shapes = button->getRecord (R::normalRecord).shapes;
    ASSERT_EQ (shapes.size(), 5);
    EXPECT_EQ (shapes[0].bounds, juce::Rectangle<float> (0, 0, 100, 30)); // no "boundsBtn": the whole button
    EXPECT_EQ (shapes[0].colour, 0xFF000000u);
    // The face is inset by 3 on each side, 100 by 30 giving 94 by 24. The highlight takes its
    // first 3 rows and the shadow its last, from 24 to 27; the outline runs half a pixel outside
    // the face.
    EXPECT_EQ (shapes[1].bounds, juce::Rectangle<float> (3, 3, 94, 24));
    EXPECT_EQ (shapes[1].colour, 0xFF444444u);
    EXPECT_EQ (shapes[2].bounds, juce::Rectangle<float> (3, 3, 94, 3));
    EXPECT_FLOAT_EQ (shapes[2].opacity, 0.06f);
    EXPECT_EQ (shapes[3].bounds, juce::Rectangle<float> (3, 24, 94, 3));
    EXPECT_FLOAT_EQ (shapes[3].opacity, 0.16f);
    EXPECT_EQ (shapes[4].type, RectTextButtonShape::rectLine);
    EXPECT_EQ (shapes[4].bounds, juce::Rectangle<float> (2.5f, 2.5f, 95, 25));
    EXPECT_EQ (button->getRecord (R::overRecord).shapes.size(), 5);

    const auto& label = button->getRecord (R::normalRecord).label;
    EXPECT_EQ (label.text, "Go");
    EXPECT_FLOAT_EQ (label.font.getHeight(), 17.0f);
    EXPECT_EQ (label.rectangle, juce::Rectangle<float> (3, 3, 94, 24));
    EXPECT_EQ (label.useDropShadow, 1);
    EXPECT_EQ (label.dropShadowRadius, 5);
    EXPECT_EQ (button->getRecord (R::normalOnRecord).label.colour, 0xFFFFFFFFu);
    EXPECT_EQ (button->juce::Component::getName(), "Go");
    EXPECT_FALSE (button->getClickingTogglesState());

    // A button without size and with a negative body draws nothing and does not fail.
    std::unique_ptr<ZQ3RectTextBtn> empty (
        ZQ3RectTextBtn::createFromProps (read (test.skin, R"(bounds="0,0,-4,-9" boundsBtn="0,0,-3,2")")));
    EXPECT_EQ (empty->getRecord (R::normalRecord).shapes[1].bounds.getWidth(), 0.0f);
    paintToImage (*empty);
}

TEST (DeviceButton, PressedLooksByToggleType)
{
    TestSkin test;
    const juce::String colours = R"(bounds="0,0,60,30" clrBtnMiddleDown="FF000001" clrBtnFaceDown="FF000002"
        clrBtnMiddleDownOver="FF000003" clrBtnFaceDownOver="FF000004")";

    std::unique_ptr<ZQ3RectTextBtn> basic (
        ZQ3RectTextBtn::createFromProps (read (test.skin, colours + R"( toggleType="basic")")));
    EXPECT_TRUE (basic->getClickingTogglesState());
    // A basic toggle looks the same pressed and pressed on: the two DownOver colours are given but
    // do not show here.
    for (auto record : {R::downRecord, R::downOnRecord})
    {
        const auto& shapes = basic->getRecord (record).shapes;
        ASSERT_EQ (shapes.size(), 2);
        EXPECT_EQ (shapes[0].colour, 0xFF000001u);
        EXPECT_EQ (shapes[1].colour, 0xFF000002u);
        // The pressed face is inset by 2.5 where the normal one has 3: 60 by 30 gives 55 by 25.
        EXPECT_EQ (shapes[1].bounds, juce::Rectangle<float> (2.5f, 2.5f, 55, 25));
    }

    std::unique_ptr<ZQ3RectTextBtn> conspicuous (
        ZQ3RectTextBtn::createFromProps (read (test.skin, colours + R"( toggleType="conspicuous")")));
    EXPECT_EQ (conspicuous->getRecord (R::downRecord).shapes[0].colour, 0xFF000001u);
    // Here the on state takes the DownOver colours, which is what sets conspicuous apart from
    // basic.
    EXPECT_EQ (conspicuous->getRecord (R::downOnRecord).shapes[0].colour, 0xFF000003u);
    EXPECT_EQ (conspicuous->getRecord (R::downOnRecord).shapes[1].colour, 0xFF000004u);

    // On and under the pointer, the conspicuous button shows its own pressed-on face.
    conspicuous->setToggleState (true, juce::dontSendNotification);
    conspicuous->setState (juce::Button::buttonOver);
    EXPECT_EQ (paintToImage (*conspicuous).getPixelAt (30, 15).getARGB(), 0xFF000004u);
}

TEST (DeviceButton, ClicksKeysAndFocus)
{
    TestSkin test;
    std::unique_ptr<ZQ3RectTextBtn> button (
        createZQ3RectTextBtn (read (test.skin, R"(bounds="0,0,60,30" text="Tap")"), true));
    EXPECT_TRUE (button->getWantsKeyboardFocus());
    EventRecorder events (*button);

    // JUCE turns the return key into a posted click, so the event comes later and must be waited
    // for.
    EXPECT_TRUE (button->keyPressed (key (juce::KeyPress::returnKey)));
    ASSERT_TRUE (events.waitForEvent());
    // takeCodes empties the recorder, so each comparison sees only what came since the last one.
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});

    click (*button, {5.0f, 5.0f});
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});

    click (*button, {5.0f, 5.0f}, rightButton);
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::contextMenu});
    // With a modifier attached a right click asks for the modifier menu;
    // clearRightClickModifierMenu brings back the plain context menu.
    button->setHasModifier (true);
    click (*button, {5.0f, 5.0f}, rightButton);
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    button->clearRightClickModifierMenu();
    click (*button, {5.0f, 5.0f}, rightButton);
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::contextMenu});

    // The M key still asks for the modifier menu after the right click was set back, so it does
    // not depend on that setting.
    EXPECT_TRUE (button->keyPressed (key ('M', {}, 'm')));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    EXPECT_FALSE (button->keyPressed (key ('M', juce::ModifierKeys::ctrlModifier, 'm')));
    EXPECT_FALSE (button->keyPressed (key ('X', {}, 'x')));

    button->focusGained (juce::Component::focusChangedByTabKey);
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::focus});

    // Inside a disabled parent, clicks and keys are ignored.
    juce::Component parent;
    parent.addAndMakeVisible (*button);
    parent.setEnabled (false);
    EXPECT_FALSE (button->keyPressed (key (juce::KeyPress::returnKey)));
    // Called past JUCE's own checks, so the button has to ask for itself whether it is enabled; a
    // disabled parent counts as well.
    button->clicked (juce::ModifierKeys());
    EXPECT_TRUE (events.take().empty());
    parent.removeChildComponent (button.get());
}

// Bounds start as 1, 1, 1, 1, so a reader that leaves them alone can be told from one that clears
// them.
ModifierGlyph readGlyph (const juce::String& attributes)
{
    ModifierGlyph glyph;
    glyph.bounds = {1, 1, 1, 1};
    auto e = widget ("<Widget name=\"modifier\" " + attributes + "/>");
    readModifierGlyph (e.get(), glyph);
    return glyph;
}

TEST (ModifierGlyph, Reading)
{
    auto glyph = readGlyph (R"(bounds="2,3,8,8" onFill="true" onColor="orbYellow" offColor="orbYellowDim"
        offLineThickness="1.5")");
    EXPECT_EQ (glyph.bounds, juce::Rectangle<float> (2, 3, 8, 8));
    EXPECT_TRUE (glyph.onFill);
    EXPECT_EQ (glyph.onColour.getARGB(), 0xFFFFBC00u);
    EXPECT_EQ (glyph.offColour.getARGB(), 0xFFA47C16u);
    EXPECT_FLOAT_EQ (glyph.offLineThickness, 1.5f);
    EXPECT_FALSE (glyph.offFill);

    EXPECT_EQ (readGlyph ("").bounds, juce::Rectangle<float> (1, 1, 1, 1)); // empty bounds: unchanged
    // A negative thickness is held at 0.
    EXPECT_FLOAT_EQ (readGlyph (R"(onLineThickness="-5")").onLineThickness, 0.0f);

    ModifierGlyph untouched;
    untouched.onFill = true;
    readModifierGlyph (nullptr, untouched);
    EXPECT_TRUE (untouched.onFill);
}

TEST (ModifierGlyph, PaintsADotWhenOnAndARingWhenOff)
{
    auto glyph = readGlyph (R"(bounds="2,2,16,16" onFill="true" onColor="FFFF0000" offColor="FF0000FF"
        offLineThickness="2")");
    const auto paint = [&glyph] (bool on)
    {
        // The image starts out cleared, so an alpha of 0 later means that nothing was painted
        // there.
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        paintModifierGlyph (g, glyph, on);
        return image;
    };

    const auto on = paint (true);
    EXPECT_EQ (on.getPixelAt (10, 10).getARGB(), 0xFFFF0000u);
    const auto off = paint (false);
    // offFill is not given, so the middle of the ring stays open; at (10, 2) the next sample hits
    // its top edge.
    EXPECT_EQ (off.getPixelAt (10, 10).getAlpha(), 0);
    EXPECT_EQ (off.getPixelAt (10, 2).getBlue(), 255);
    // The filled dot covers the ring's outer area.
    EXPECT_EQ (inkBounds (on), inkBounds (off));

    // The device button paints it only while a modifier is attached.
    TestSkin test;
    // Face, middle, highlight and shadow are all blanked out, so green found in the image can only
    // come from the glyph.
    std::unique_ptr<ZQ3RectTextBtn> button (createZQ3RectTextBtn (
        read (test.skin, R"(bounds="0,0,40,30" clrBtnFace="00000000" topHighlightClr="0" btmShadowClr="0"
            clrBtnMiddle="0")",
              R"(<Widget name="modifier" bounds="30,20,8,8" offFill="true" offColor="FF00FF00"/>)"),
        false));
    EXPECT_FALSE (containsColour (paintToImage (*button), juce::Colour (0xFF00FF00)));
    button->setHasModifier (true);
    EXPECT_TRUE (containsColour (paintToImage (*button), juce::Colour (0xFF00FF00)));
}
} // namespace
