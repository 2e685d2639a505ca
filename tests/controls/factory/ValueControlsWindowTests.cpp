/*
 * Drives a knob, a fader, a switch and a typed readout in a real window and checks the events they
 * send for Tab focus, mouse drags and typing. ControlsWindow builds the controls from small inline
 * skin widgets, so the positions used by the tests follow from the bounds written there. The
 * fixture waits until the window has focus before a test begins. Input then goes through the
 * window's peer, and the tests run the message loop until the control has reacted before they read
 * the recorded events.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/V3ToggleCtrl.h"
#include "controls/knobs/KnobProps.h"
#include "controls/knobs/V3RotaryKnob.h"
#include "controls/readouts/VekFxReadout.h"
#include "controls/sliders/ORBSliderButton.h"
#include "controls/sliders/SliderProps.h"
#include "controls/sliders/V3SliderComponent.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// A real top-level window with, left to right: a focusable start box, a knob, a fader, a
// switch and a readout.
class ControlsWindow : public juce::Component
{
public:
    ControlsWindow()
    {
        start.setWantsKeyboardFocus (true);
        start.setBounds (0, 0, 20, 20);
        addAndMakeVisible (start);

        // The bounds are in window coordinates and the inner rectangles are relative to the
        // widget. The knob covers x 30 to 130 and y 10 to 110, which is where the drag test
        // presses.
        const auto knobElement = widget (R"(<Widget bounds="30,10,100,100" knobBase="svg/white.svg"
            knobBaseRect="0,0,100,100" knobTop="svg/green.svg" knobTopRect="0,0,100,100" fieldRect="20,84,60,14"
            fieldFontSize="11" labelTextRect="0,0,100,12"/>)");
        KnobProps knobProps;
        readKnobProps (&skin.skin, knobElement.get(), knobProps);
        knob = createV3RotaryKnob (knobProps, "Drive", false, -1);
        knob->setRotationRange (300.0f);
        addAndMakeVisible (*knob);

        // The thumb is 20 px high and starts at the lower end of its travel, 110, with the upper
        // end at 10. The full travel is therefore 100 px.
        const auto faderElement = widget (R"(<Widget bounds="140,0,40,140" background="img/blue.png"
            backgroundRect="0,0,40,140" imageFader="svg/green.svg" faderRect="10,110,20,20" faderTravelMin="10"
            faderTravelMax="110" vertical="true" fieldRect="0,130,40,10"/>)");
        SliderProps sliderProps;
        readSliderProps (&skin.skin, faderElement.get(), sliderProps);
        fader = createV3SliderComponent (sliderProps, "Level");
        addAndMakeVisible (*fader);

        const auto toggleElement = widget (R"(<Widget bounds="190,10,60,60">
            <Widget name="svgButton" bounds="10,10,40,30" upImage="svg/green.svg"/>
            <Widget name="label" bounds="0,44,60,14"/></Widget>)");
        V3ToggleCtrlProps toggleProps;
        readV3ToggleCtrlProps (&skin.skin, toggleElement.get(), toggleProps);
        toggle = createV3ToggleCtrl (toggleProps);
        addAndMakeVisible (*toggle);

        readout = std::make_unique<VekFxReadout> (260, 10, 80, 24, "entry", juce::Image(), nullptr, 14.0f,
                                                  juce::Colours::white, juce::Justification::centredLeft,
                                                  juce::Rectangle<int>());
        addAndMakeVisible (*readout);

        // Tab order is otherwise top to bottom first.
        start.setExplicitFocusOrder (1);
        knob->setExplicitFocusOrder (2);
        fader->setExplicitFocusOrder (3);
        toggle->setExplicitFocusOrder (4);

        setSize (360, 150);
        // This creates the native peer that drag and the fixture's focus check use.
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        toFront (true);
    }

    // Runs before the members are destroyed, so the native window is gone before the controls in
    // it.
    ~ControlsWindow() override { removeFromDesktop(); }

    /** A press, moves with the button held, and a release, through the window's peer. */
    void drag (juce::Point<float> from, juce::Point<float> to, int steps)
    {
        // The peer must exist already, as it is used without a check. At least one step is needed
        // for any movement; with 0 there is only the press and the release.
        auto* peer = getPeer();
        const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
        auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, from, held, 0.0f, 0.0f, time);
        for (int i = 1; i <= steps; ++i)
        {
            // The moves are evenly spaced and the last one lands on the target. From (60, 60) to
            // (100, 40) in 6 steps, the third is at (80, 50).
            const auto p = from + (to - from) * (static_cast<float> (i) / static_cast<float> (steps));
            // Each event is stamped 1 ms after the one before, which keeps the times in order
            // however fast the loop runs.
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, held, 0.0f, 0.0f, ++time);
        }
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, to, juce::ModifierKeys(), 0.0f, 0.0f,
                                ++time);
    }

    // Declared before the controls built from it, so it is destroyed after them.
    TestSkin skin;
    juce::Component start;
    std::unique_ptr<V3RotaryKnob> knob;
    std::unique_ptr<V3SliderComponent> fader;
    std::unique_ptr<V3ToggleCtrl> toggle;
    std::unique_ptr<VekFxReadout> readout;
};

class ValueControlsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // window that has no focus.
        ASSERT_TRUE (
            runMessageLoopUntil ([&] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); }));
    }

    ControlsWindow window;
};

TEST_F (ValueControlsWindow, FocusByTabSendsOneForKnobFaderAndSwitch)
{
    EventRecorder knobEvents (*window.knob);
    EventRecorder faderEvents (*window.fader);
    EventRecorder toggleEvents (*window.toggle);

    // Starts outside the controls under test, so that the knob too is reached by a Tab step and
    // not by a direct grab.
    window.start.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.start.hasKeyboardFocus (false); }));

    window.start.moveKeyboardFocusToSibling (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.knob->hasKeyboardFocus (false); }));
    EXPECT_EQ (knobEvents.takeCodes(), std::vector<int>{ORBEvent::focus});

    window.knob->moveKeyboardFocusToSibling (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.fader->hasKeyboardFocus (false); }));
    EXPECT_EQ (faderEvents.takeCodes(), std::vector<int>{ORBEvent::focus});

    window.fader->moveKeyboardFocusToSibling (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.toggle->hasKeyboardFocus (false); }));
    EXPECT_EQ (toggleEvents.takeCodes(), std::vector<int>{ORBEvent::focus});

    // Focus given directly by the program is no selection.
    window.knob->grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.knob->hasKeyboardFocus (false); }));
    // The recorder was emptied after the Tab step, so anything found here would come from the
    // direct grab.
    EXPECT_TRUE (knobEvents.take().empty());
}

TEST_F (ValueControlsWindow, AMouseDragTurnsTheKnob)
{
    EventRecorder events (*window.knob);
    // Puts the knob at its start angle, from which the expected angle below is measured.
    window.knob->setNormalisedValue (0.0f);

    // Up and to the right, in the knob's linear tracking.
    window.drag ({60.0f, 60.0f}, {100.0f, 40.0f}, 6);
    // Waits for the release as well as the change; otherwise the events could be read in the
    // middle of the drag.
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return window.knob->getNormalisedValue() > 0.0f && !window.knob->isDragging(); }));
    const auto codes = events.takeCodes();
    ASSERT_FALSE (codes.empty());
    // Only the last event is pinned, since the press and the single moves may send others before
    // it.
    EXPECT_EQ (codes.back(), ORBEvent::valueChanged);
    // The drag goes 40 px right and 20 px up, which together count as 60. The angle therefore
    // grows by 60 * 1.5 / 180 = 0.5.
    EXPECT_NEAR (window.knob->getCurrentAngle(), window.knob->getStartAngle() + 60.0f * 1.5f / 180.0f, 1e-4f);
    EXPECT_TRUE (window.knob->hasKeyboardFocus (true));
}

TEST_F (ValueControlsWindow, AMouseDragMovesTheFaderThumb)
{
    EventRecorder events (*window.fader);
    // The thumb's position is relative to the fader. Its middle is at (160, 120) in the window:
    // 140 + 10 + 10 across and 110 + 10 down.
    auto& thumb = *window.fader->getThumb();
    ASSERT_EQ (thumb.getY(), 110);

    // From the middle of the thumb to 50 px higher: the thumb's top follows to 60.
    window.drag ({160.0f, 120.0f}, {160.0f, 70.0f}, 5);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return thumb.getY() == 60 && !thumb.isDragging(); }));
    // A top of 60 is halfway between the travel ends 10 and 110.
    EXPECT_FLOAT_EQ (window.fader->getThumbProportion(), 0.5f);
    const auto codes = events.takeCodes();
    ASSERT_FALSE (codes.empty());
    EXPECT_EQ (codes.back(), ORBEvent::valueChanged);

    // Dragging on the track away from the thumb moves nothing.
    window.drag ({150.0f, 20.0f}, {150.0f, 5.0f}, 3);
    runMessageLoopUntil ([&] { return !thumb.isDragging(); });
    // The press at 20 less half of the thumb's 20 px gives 10.
    EXPECT_EQ (thumb.getY(), 10); // the press on the track moved it once, the drag did not
}

TEST_F (ValueControlsWindow, TypingIntoTheReadout)
{
    EventRecorder events (*window.readout);
    window.readout->setNumericRange (false, 0.0f, 100.0f);
    // The old text makes replacing and adding distinguishable: typing 42.5 behind it would read
    // "542.5".
    window.readout->setValueText ("5");

    auto* peer = window.getPeer();
    const juce::Point<float> at (280.0f, 20.0f);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                            juce::Time::currentTimeMillis());
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(), 0.0f, 0.0f,
                            juce::Time::currentTimeMillis());
    // The editor may not exist or have focus right after the click, and keys sent too early would
    // not reach it.
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            auto* editor = window.readout->getLabel()->getCurrentTextEditor();
            return editor != nullptr && editor->hasKeyboardFocus (false);
        }));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::focus});

    // The opened text is selected: typing replaces it.
    for (auto c : juce::String ("42.5"))
        peer->handleKeyPress (juce::KeyPress (c, {}, c));
    // Read before Return, while the editor is still open; the pointer is valid only until it
    // closes.
    EXPECT_EQ (window.readout->getLabel()->getCurrentTextEditor()->getText(), "42.5");
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return !window.readout->isTextEditorOpen(); }));
    // The editor closing and the event arriving are awaited separately, as the first does not show
    // that the second has been delivered.
    ASSERT_TRUE (events.waitForEvent());
    // One event for the whole entry: the four typed characters send none of their own.
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    EXPECT_EQ (window.readout->getDisplayedText(), "42.5");
    // 42.5 has an exact binary form, so the comparison is not upset by rounding through float.
    EXPECT_DOUBLE_EQ (window.readout->getFloatValue(), 42.5);
}
} // namespace
