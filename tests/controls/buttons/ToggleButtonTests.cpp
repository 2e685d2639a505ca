/*
 * Drives the toggle button directly with synthetic mouse, key, focus and device calls, then checks
 * three results: the toggle state, the event codes queued in a recorder, and the pixels or label
 * colour shown. Reading the recorder empties it, so each check covers what happened since the
 * previous read, and an empty read proves that the calls before it stayed silent. State carries
 * over from step to step within a test, so the order of calls matters. The fixture serves the
 * behaviour tests, while the later tests build their own buttons to control size, labels and
 * missing images.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/ORBToggleButton.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// A single opaque colour per image lets one pixel or a colour search tell which image was painted.
juce::Image filled (juce::Colour c, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), c);
    return image;
}

// A 60 x 20 button whose off (red) and on (green) images sit at (10, 2), 16 x 16.
class ToggleButtonTest : public ::testing::Test
{
protected:
    ToggleButtonTest() { button.setVisible (true); }

    // The image covers x from 10 up to 26 and y from 2 up to 18, so (15, 8) hits it. With x = 50
    // the other point misses the image but is still within the 60-wide button.
    const juce::Point<float> inside{15.0f, 8.0f};
    const juce::Point<float> outside{50.0f, 8.0f};
    ORBToggleButton button{
        {0, 0, 60, 20}, 10, 2, filled (juce::Colours::red, 16, 16), filled (juce::Colours::lime, 16, 16)};
    // Declared after the button because it is constructed from it, and therefore destroyed before
    // it.
    EventRecorder events{button};
};

TEST_F (ToggleButtonTest, PressInsideTheImageFlipsAndReports)
{
    button.mouseDown (mouseAt (button, inside));
    button.mouseUp (mouseAt (button, inside));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});
    EXPECT_EQ (paintToImage (button).getPixelAt (15, 8).getARGB(), juce::Colours::lime.getARGB());

    // Outside both image rectangles a press only shows the pressed look.
    button.mouseDown (mouseAt (button, outside));
    button.mouseUp (mouseAt (button, outside));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (events.take().empty());

    // The modifier image counts as inside.
    button.setModifierImages ({40, 0, 20, 20}, {}, {});
    // The rectangle at x = 40, 20 wide, now covers x = 50, so the point that missed before is a
    // hit. No mouseUp follows: the press alone flips the state and reports.
    button.mouseDown (mouseAt (button, outside));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});
}

TEST_F (ToggleButtonTest, InvertedBothWays)
{
    // Inversion swaps state and value in both directions: on reads as 0, a device value of 1
    // switches off and 0 switches on.
    button.setInverted (true);
    button.setToggleState (true);
    EXPECT_EQ (button.getValue(), 0);
    EXPECT_DOUBLE_EQ (button.getFloatValue(), 0.0);

    button.updateFromDevice (1, 127, {});
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (button.getValue(), 1);
    button.updateFromDevice (0, 0, {});
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (events.take().empty());

    // The button is still on from the inverted update, so the same device value of 0 now has to
    // switch it off.
    button.setInverted (false);
    button.updateFromDevice (0, 0, {});
    EXPECT_FALSE (button.getToggleState());
}

TEST_F (ToggleButtonTest, RightPressDoubleClickAndGating)
{
    button.mouseDown (mouseAt (button, inside, rightButton));
    EXPECT_TRUE (events.take().empty());
    EXPECT_FALSE (button.getToggleState());

    button.setHasModifier (true);
    button.mouseDown (mouseAt (button, inside, rightButton));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::modifierMenu});

    // A press with a click count of 2 reports only the double click. The state must stay off, or a
    // double click would also flip the switch.
    button.mouseDown (mouseAt (button, inside, leftButton, 2));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::doubleClick});
    EXPECT_FALSE (button.getToggleState());

    // Left-button mode off: only the right button passes, and only with the any-button flag.
    button.setMouseButtonModes (false, true);
    button.mouseDown (mouseAt (button, inside));
    EXPECT_TRUE (events.take().empty());
    button.setMouseButtonModes (true, false);
    // The modifier set earlier is still there, so this right press would ask for the modifier menu
    // if the cleared any-button flag did not stop it first.
    button.mouseDown (mouseAt (button, inside, rightButton));
    EXPECT_TRUE (events.take().empty());

    // Without text entry the mouse is ignored, the keys are not.
    button.setMouseButtonModes (true, true);
    button.setTextEntryEnabled (false);
    button.mouseDown (mouseAt (button, inside));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (button.keyPressed (key (juce::KeyPress::spaceKey, {}, ' ')));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});
}

TEST_F (ToggleButtonTest, ArrowKeys)
{
    // Down means off and the button is off already, so the key is not consumed and can go on to
    // others. Up and down set a state rather than flip it.
    EXPECT_FALSE (button.keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_TRUE (button.keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});

    EXPECT_FALSE (button.keyPressed (key (juce::KeyPress::upKey))); // already on
    EXPECT_TRUE (events.take().empty());

    EXPECT_TRUE (button.keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});
}

TEST_F (ToggleButtonTest, DialogKeysAndTheModifierKey)
{
    // With dialog keys, space no longer works the button and is passed on, while return flips it.
    button.setDialogKeys();
    EXPECT_FALSE (button.keyPressed (key (juce::KeyPress::spaceKey, {}, ' ')));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (button.keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});

    // The M key counts only once there is a modifier. Ctrl+M is still left to others, but Shift+M
    // is accepted.
    EXPECT_FALSE (button.keyPressed (key ('M', {}, 'm')));
    button.setHasModifier (true);
    EXPECT_FALSE (button.keyPressed (key ('M', juce::ModifierKeys::ctrlModifier, 'm')));
    EXPECT_TRUE (button.keyPressed (key ('M', juce::ModifierKeys::shiftModifier, 'M')));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::modifierMenu});

    // An inactive button changes nothing and consumes nothing; a disabled one neither.
    button.setActive (false);
    EXPECT_FALSE (button.keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_TRUE (button.getToggleState());
    button.setActive (true);
    button.setEnabled (false);
    EXPECT_FALSE (button.keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_TRUE (events.take().empty());
}

TEST_F (ToggleButtonTest, FocusByClickOrTab)
{
    // Two focus gains give a single focus code, so one of the two causes is silent. The recorder
    // is read once, after both.
    button.focusGained (juce::Component::focusChangedByMouseClick);
    button.focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::focus});
}

TEST (ToggleButton, ZeroSizeTakesTheOffImage)
{
    // A zero size takes the off image's 12 x 7, and the requested position (5, 5) is dropped for
    // (0, 0).
    ORBToggleButton button ({5, 5, 0, 0}, 0, 0, filled (juce::Colours::red, 12, 7), {});
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 12, 7));
    EXPECT_EQ (button.getImageRectangle(), juce::Rectangle<int> (0, 0, 12, 7));

    // A negative width with no image to measure gives empty bounds, while the image rectangle
    // keeps its offset (1, 2) with no size. Painting must cope with both images missing.
    ORBToggleButton noImages ({0, 0, -3, 10}, 1, 2, {}, {});
    EXPECT_EQ (noImages.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (noImages.getImageRectangle(), juce::Rectangle<int> (1, 2, 0, 0));
    paintToImage (noImages);
}

TEST (ToggleButton, LabelsAndStateColours)
{
    ORBToggleButton button ({0, 0, 80, 20}, 0, 0, filled (juce::Colours::red, 10, 10), {});
    const juce::Font font (14.0f);
    // A label rectangle without a size takes the button's full 80 x 20 and keeps its own x of 20,
    // so it reaches past the right edge.
    button.setLabel ({20, 0, 0, 0}, juce::Justification::centredLeft, &font, juce::Colours::white, 14.0f, "Mute");
    EXPECT_EQ (button.labels[0].rectangle, juce::Rectangle<int> (20, 0, 80, 20));
    EXPECT_EQ (button.getCurrentLabelColour(), juce::Colours::white);
    EXPECT_TRUE (containsColour (paintToImage (button), juce::Colours::white, 40));

    button.ORBEffectParam::setName ("Solo");
    EXPECT_EQ (button.labels[0].text, "Solo");
    EXPECT_TRUE (button.hitTestLabel (mouseAt (button, {30.0f, 10.0f})));
    EXPECT_FALSE (button.hitTestLabel (mouseAt (button, {5.0f, 10.0f})));

    // The four colours differ only in their last digit, so an equality check names exactly one
    // state. The steps below show the precedence: pressed wins over hover, hover over on.
    const juce::Colour off (0xFF000001), over (0xFF000002), pressed (0xFF000003), on (0xFF000004);
    button.setLabelStateColours (off, over, pressed, on);
    EXPECT_EQ (button.getCurrentLabelColour(), off);
    button.setToggleState (true);
    EXPECT_EQ (button.getCurrentLabelColour(), on);
    button.setVisible (true);
    button.mouseEnter (mouseAt (button, {1.0f, 1.0f}, {}));
    EXPECT_EQ (button.getCurrentLabelColour(), over);
    // The press at x = 60 misses the 10 x 10 image, so it shows the pressed colour without
    // flipping the state. That is why the on colour returns after the mouse leaves.
    button.mouseDown (mouseAt (button, {60.0f, 10.0f}));
    EXPECT_EQ (button.getCurrentLabelColour(), pressed);
    button.mouseUp (mouseAt (button, {60.0f, 10.0f}));
    button.mouseExit (mouseAt (button, {1.0f, 1.0f}, {}));
    EXPECT_EQ (button.getCurrentLabelColour(), on);
}

TEST (ToggleButton, InactiveDrawsNoImagesAndModifierImageByState)
{
    ORBToggleButton button ({0, 0, 40, 20}, 0, 0, filled (juce::Colours::red, 10, 10), {});
    // The first image (yellow) is for an enabled modifier and the second (blue) for a disabled
    // one. Without a modifier neither is drawn.
    button.setModifierImages ({20, 0, 10, 10}, filled (juce::Colours::yellow, 4, 4),
                              filled (juce::Colours::blue, 4, 4));
    EXPECT_FALSE (containsColour (paintToImage (button), juce::Colours::blue));

    button.setHasModifier (true);
    EXPECT_TRUE (containsColour (paintToImage (button), juce::Colours::blue));
    button.setModifierEnabled (true);
    EXPECT_TRUE (containsColour (paintToImage (button), juce::Colours::yellow));

    // The modifier is still enabled here, so yellow would be drawn if the inactive state did not
    // suppress the images.
    button.setActive (false);
    const auto image = paintToImage (button);
    EXPECT_FALSE (containsColour (image, juce::Colours::red));
    EXPECT_FALSE (containsColour (image, juce::Colours::yellow));
}
} // namespace
