// The MIDI/remote panel in a real window, placed as the standard editor places it: a click on
// a tab tells the listeners once, and a listener that deletes the panel during the calls
// stops them (run under Xvfb; also with the address sanitizer).

#include "MidiRemoteTestSupport.h"
#include "support/windows/WindowTestSupport.h"

using namespace midiremote;

namespace
{
/** Counts its calls; may delete the panel when called. */
struct TabListener : public MidiRemotePanel::Listener
{
    void midiRemoteTabChanged() override
    {
        ++calls;
        if (panelToDelete != nullptr)
            panelToDelete->reset();
    }

    int calls = 0;
    std::unique_ptr<MidiRemotePanel>* panelToDelete = nullptr;
};

/** A top-level window that holds the panel at (750, 8), as the standard editor does. */
class HostWindow : public juce::Component
{
public:
    HostWindow()
    {
        setSize (1200, 400);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~HostWindow() override { removeFromDesktop(); }

    void host (MidiRemotePanel& panel)
    {
        panel.setTopLeftPosition (750, 8);
        addAndMakeVisible (panel);
    }

    /** A click (press and release) through the window's peer. */
    void click (juce::Point<int> at)
    {
        const auto where = at.toFloat();
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                                     juce::Time::currentTimeMillis());
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(), 0.0f,
                                     0.0f, juce::Time::currentTimeMillis());
    }

    /** The centre of a tab's button, in the window. */
    juce::Point<int> tabCentre (MidiRemotePanel& panel, int tab)
    {
        auto* button = panel.getTabbedButtonBar().getTabButton (tab);
        return getLocalArea (button, button->getLocalBounds()).getCentre();
    }
};

class MidiRemotePanelWindowTest : public MidiRemoteTest
{
protected:
    ~MidiRemotePanelWindowTest() override { panel.reset(); }

    HostWindow window;
};
} // namespace

TEST_F (MidiRemotePanelWindowTest, AClickOnATabTellsTheListenerOnce)
{
    useFirmware (2, 1);
    auto& p = makePanel();
    TabListener listener;
    p.addListener (&listener);
    window.host (p);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return p.isShowing(); }));
    ASSERT_EQ (p.getCurrentTabIndex(), 0);

    window.click (window.tabCentre (p, 2));
    EXPECT_EQ (p.getCurrentTabIndex(), 2);
    EXPECT_EQ (p.getCurrentTabName(), "Control");
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (p.getTabPage (2)->viewport->isShowing());
    EXPECT_NE (p.findControlOnCurrentTab (1, 70), nullptr);

    // The shown tab again: no change, no call.
    window.click (window.tabCentre (p, 2));
    EXPECT_EQ (listener.calls, 1);

    window.click (window.tabCentre (p, 4));
    EXPECT_EQ (p.getCurrentTabName(), "External");
    EXPECT_EQ (listener.calls, 2);

    // Removed: not called any more.
    p.removeListener (&listener);
    window.click (window.tabCentre (p, 0));
    EXPECT_EQ (p.getCurrentTabIndex(), 0);
    EXPECT_EQ (listener.calls, 2);
}

// The deleting listener sits between two counting ones, so whichever way the list runs, the
// calls stop right after it: one counter has been called, the other not.
TEST_F (MidiRemotePanelWindowTest, AListenerThatDeletesThePanelStopsTheCalls)
{
    useFirmware (2, 0);
    auto& p = makePanel();
    TabListener first, deleting, last;
    deleting.panelToDelete = &panel;
    p.addListener (&first);
    p.addListener (&deleting);
    p.addListener (&last);
    window.host (p);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return p.isShowing(); }));

    juce::Component::SafePointer<MidiRemotePanel> watched (&p);
    window.click (window.tabCentre (p, 3));

    EXPECT_EQ (watched.getComponent(), nullptr);
    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (deleting.calls, 1);
    EXPECT_EQ (first.calls + last.calls, 1);
    EXPECT_EQ (window.getNumChildComponents(), 0);

    // The window carries on.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (window.isShowing());
}
