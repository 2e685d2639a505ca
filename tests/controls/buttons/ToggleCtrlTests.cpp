/*
 * Builds the composite toggle control the way a skin does, from a widget element read into props
 * and then turned into a control with an inner button, a label and a modifier glyph. The tests
 * then check what the reader took, what the control paints itself, how device values and names
 * shape its accessibility title, and which event code each click or key gives. Codes from the
 * control's own mouse handler are read at once, but a click on the inner button needs a wait
 * before its code is read.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/V3ToggleCtrl.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
class ToggleCtrlTest : public ::testing::Test
{
protected:
    ToggleCtrlTest()
    {
        // The label text "x" is a placeholder that the effect name replaces. The glyph is a filled
        // yellow shape when on and a cyan outline, 2 thick, when off. The last child has a name
        // the reader must pass over.
        const auto e = widget (R"(<Widget name="toggle" bounds="0,0,60,60">
            <Widget name="svgButton" bounds="10,10,40,30" upImage="svg/green.svg" downImage="svg/white.svg"/>
            <Widget name="label" bounds="0,44,60,14" text="x" fontSize="11" fontColor="white"/>
            <Widget name="modifier" bounds="48,2,10,10" onFill="true" onColor="FFFFFF00"
                    offColor="FF00FFFF" offLineThickness="2"/>
            <Widget name="ignored" bounds="1,1,1,1"/></Widget>)");
        readV3ToggleCtrlProps (&skin.skin, e.get(), props);
        toggle = createV3ToggleCtrl (props);
        toggle->ORBEffectParam::setName ("Bypass");
        toggle->setVisible (true);
        // The recorder is attached last, so nothing reported during the set-up above reaches the
        // tests.
        events = std::make_unique<EventRecorder> (*toggle);
    }

    // The recorder refers to the control, so it has to go first.
    ~ToggleCtrlTest() override { events.reset(); }

    // Calls the control's own paint and not that of its children, so any ink found belongs to the
    // glyph and not to the button or label. The image matches the 60 x 60 bounds.
    juce::Image paintOwn()
    {
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (image);
        toggle->paint (g);
        return image;
    }

    TestSkin skin;
    V3ToggleCtrlProps props;
    std::unique_ptr<V3ToggleCtrl> toggle;
    std::unique_ptr<EventRecorder> events;
};

TEST_F (ToggleCtrlTest, TheReaderTakesNamedChildren)
{
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 60, 60));
    EXPECT_EQ (props.svgButton.bounds, juce::Rectangle<int> (10, 10, 40, 30));
    EXPECT_EQ (props.modifier.bounds, juce::Rectangle<float> (48, 2, 10, 10));
    ASSERT_NE (toggle->getSvgButton(), nullptr);
    ASSERT_NE (toggle->getLabel(), nullptr);
    EXPECT_EQ (toggle->getLabel()->getText(), "Bypass");
    // The inner button takes neither other mouse buttons nor the keyboard focus, which leaves
    // right clicks and keys to the control.
    EXPECT_FALSE (toggle->getSvgButton()->getAnyMouseButtonClicks());
    EXPECT_FALSE (toggle->getSvgButton()->getWantsKeyboardFocus());
    EXPECT_EQ (toggle->createAccessibilityHandler()->getRole(), juce::AccessibilityRole::toggleButton);

    // A missing element resets the props: the bounds set beforehand must come back empty and not
    // survive as stale values.
    V3ToggleCtrlProps empty;
    empty.bounds = {1, 2, 3, 4};
    readV3ToggleCtrlProps (&skin.skin, nullptr, empty);
    EXPECT_TRUE (empty.bounds.isEmpty());
}

TEST_F (ToggleCtrlTest, TheGlyphPaintsOnlyWithAModifierInItsLook)
{
    EXPECT_EQ (inkBounds (paintOwn()), juce::Rectangle<int>());

    toggle->setHasModifier (true);
    auto image = paintOwn();
    EXPECT_TRUE (containsColour (image, juce::Colours::cyan, 0));
    // The glyph starts at (48, 2) and is 10 x 10, so (53, 7) is its centre: transparent inside the
    // outline, yellow once filled.
    EXPECT_EQ (image.getPixelAt (53, 7).getAlpha(), 0); // a ring: empty inside

    toggle->setModifierEnabled (true);
    image = paintOwn();
    EXPECT_EQ (image.getPixelAt (53, 7), juce::Colours::yellow);
    EXPECT_FALSE (containsColour (image, juce::Colours::cyan, 0));
}

TEST_F (ToggleCtrlTest, DeviceValuesSwitchWithoutEvents)
{
    toggle->updateFromDevice (5, 127, "On");
    EXPECT_TRUE (toggle->getToggleState());
    toggle->updateFromDevice (0, 0, "Off");
    EXPECT_FALSE (toggle->getToggleState());
    // Any value other than zero means on, negative ones included. The state was off before this
    // call, so the check is not met by chance.
    toggle->updateFromDevice (-1, 0, {});
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_TRUE (events->take().empty());
}

TEST_F (ToggleCtrlTest, TheTitleTellsStateAndModifier)
{
    toggle->ORBEffectParam::setName ("Name");
    toggle->setToggleState (true);
    EXPECT_EQ (toggle->getTitle(), "Name: On");

    toggle->setHasModifier (true);
    toggle->setModifierEnabled (true);
    // After the modifier changes, the title is refreshed by an explicit call. Further down, the
    // device update alone brings in both the new state and the disabled modifier.
    toggle->updateAccessibilityTitle();
    EXPECT_EQ (toggle->getTitle(), "Name: On, Modifier Enabled");

    toggle->setModifierEnabled (false);
    toggle->updateFromDevice (0, 0, {});
    EXPECT_EQ (toggle->getTitle(), "Name: Off, Modifier Disabled");

    // Each line-break character becomes one space, so "\r\n" leaves two between the words.
    toggle->ORBEffectParam::setName ("Two\r\nLines");
    EXPECT_EQ (toggle->getTitle(), "Two  Lines: Off, Modifier Disabled");
}

TEST_F (ToggleCtrlTest, ClicksAndKeysReportTheirCodes)
{
    auto& button = *toggle->getSvgButton();
    click (button, {20.0f, 15.0f});
    EXPECT_TRUE (toggle->getToggleState());
    // The inner button's click is reported to the control's listeners after a delay, so the test
    // must wait before it reads the codes.
    ASSERT_TRUE (events->waitForEvent());
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});
    EXPECT_EQ (toggle->getTitle(), "Bypass: On");

    // Only the left button works the switch; a right click on it reaches the control, which
    // listens to the button's mouse, and asks for a menu.
    click (button, {20.0f, 15.0f}, rightButton);
    EXPECT_TRUE (toggle->getToggleState());
    toggle->mouseDown (mouseAt (button, {20.0f, 15.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::contextMenu});
    toggle->setHasModifier (true);
    toggle->mouseDown (mouseAt (*toggle, {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    // The modifier itself stays; only the right click goes back to the context menu. The M key
    // further down still asks for the modifier menu.
    toggle->clearRightClickModifierMenu();
    toggle->mouseDown (mouseAt (*toggle, {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::contextMenu});

    auto& label = *toggle->getLabel();
    toggle->mouseDown (mouseAt (label, {5.0f, 5.0f}));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::focus});
    // The double click gives its own code alone, with no second focus code.
    toggle->mouseDown (mouseAt (label, {5.0f, 5.0f}, leftButton, 2));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::doubleClick});

    EXPECT_FALSE (toggle->keyPressed (key ('M', juce::ModifierKeys::ctrlModifier, 'm')));
    EXPECT_TRUE (events->take().empty());
    EXPECT_TRUE (toggle->keyPressed (key ('M', {}, 'm')));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});

    // Return clicks the switch but leaves the key to others.
    EXPECT_FALSE (toggle->keyPressed (key (juce::KeyPress::returnKey)));
    ASSERT_TRUE (events->waitForEvent());
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});
    EXPECT_FALSE (toggle->getToggleState());

    // Without text entry the control ignores the mouse.
    toggle->setTextEntryEnabled (false);
    // The setting is passed down to the inner button, which would otherwise still take clicks of
    // its own.
    EXPECT_FALSE (button.isTextEntryEnabled());
    toggle->mouseDown (mouseAt (label, {5.0f, 5.0f}));
    toggle->mouseDown (mouseAt (*toggle, {5.0f, 5.0f}, rightButton));
    EXPECT_TRUE (events->take().empty());

    // Disabled, the control no longer consumes the M key it accepted above, and it is drawn at 0.6
    // opacity.
    toggle->setEnabled (false);
    EXPECT_FALSE (toggle->keyPressed (key ('M', {}, 'm')));
    EXPECT_NEAR (toggle->getAlpha(), 0.6f, 0.01f);
}

TEST_F (ToggleCtrlTest, ZoomReachesButtonAndLabel)
{
    toggle->setScale (2.0, true);
    EXPECT_DOUBLE_EQ (toggle->getSvgButton()->getScale(), 2.0);
    EXPECT_DOUBLE_EQ (toggle->getLabel()->getScale(), 2.0);
}
} // namespace
