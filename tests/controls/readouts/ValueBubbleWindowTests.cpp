// The value bubble over a real window: it fades in under the desktop's animator, and a
// click through the window hides it.

#include "controls/ControlTestSupport.h"
#include "controls/readouts/ParamValueBubble.h"
#include "platform/Clock.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// A top-level component with its own peer, so showing, fading and mouse input take the same path
// as in a running program. The bubble is added hidden and appears only through setBubbleVisible.
class BubbleWindow : public juce::Component
{
public:
    BubbleWindow()
    {
        ParamValueBubbleProps props;
        props.bounds = {40, 30, 81, 48};
        props.value = {{0, 21, 81, 18}, juce::Font (18.0f), 18.0f, 0xFFFFFFFF, juce::Justification::centredTop};
        props.fade = true;
        props.fadeInMs = 150;
        props.alwaysOnTop = true;
        bubble = createParamValueBubble (props);
        addChildComponent (*bubble);
        setSize (240, 140);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~BubbleWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    std::unique_ptr<ParamValueBubble> bubble;
};

TEST (ValueBubbleWindow, FadesInUnderTheDesktopAnimator)
{
    // Declared before the window, so the manual clock is in place while the bubble is built and
    // used, and goes away only after the window.
    ManualClock clock (9000);
    ScopedClock scoped (clock);
    BubbleWindow window;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.isShowing(); }));

    auto& animator = juce::Desktop::getInstance().getAnimator();
    auto& bubble = *window.bubble;
    bubble.setValueText ("-3.5 dB");
    bubble.setBubbleVisible (true);

    EXPECT_TRUE (bubble.isShowing());
    // Showing and opacity are separate: the bubble counts as showing at once, while its alpha
    // still has to climb from 0.
    EXPECT_EQ (bubble.getAlpha(), 0.0f);
    EXPECT_TRUE (animator.isAnimating (&bubble));
    // The shown time comes from the manual clock, which stands at 9000 throughout. The animator
    // runs on real time, hence the message loop below.
    EXPECT_EQ (bubble.getTimeShown(), 9000u);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return !animator.isAnimating (&bubble); }));
    EXPECT_EQ (bubble.getAlpha(), 1.0f);
    EXPECT_EQ (bubble.getBounds(), juce::Rectangle<int> (40, 30, 81, 48)) << "faded in place";
    EXPECT_TRUE (bubble.isShowing());

    // A click through the window's peer hides it at once.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // Window coordinates inside the bubble, which covers x 40 to 121 and y 30 to 78.
    const juce::Point<float> at (60.0f, 50.0f);
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, now);
    // No button is held any more: this is the release that completes the click.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(), 0.0f, 0.0f,
                            now + 10);
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_EQ (bubble.getTimeShown(), 0u);
}
} // namespace
