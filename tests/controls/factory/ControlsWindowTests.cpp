/*
 * Checks, on real desktop windows, that a device button reports one focus event when reached by
 * Tab or by a click, and that a table-driven popup menu returns the id of the picked entry.
 * ButtonWindow supplies the native peer, and the mouse input is fed straight into that peer. State
 * changes are awaited by running the message loop. Taking events from a recorder empties it, so a
 * later check sees only what happened since the one before.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/menus/MenuItemDefinition.h"
#include "platform/UiServices.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// A real top-level window holding two device buttons.
class ButtonWindow : public juce::Component
{
public:
    ButtonWindow()
    {
        ZQ3RectTextBtnProps props;
        props.bounds = {10, 10, 80, 30};
        props.text = "First";
        first = createZQ3RectTextBtn (props, true);
        props.bounds = {100, 10, 80, 30};
        props.text = "Second";
        second = createZQ3RectTextBtn (props, true);
        addAndMakeVisible (*first);
        addAndMakeVisible (*second);
        setSize (200, 60);
        setWantsKeyboardFocus (false);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        toFront (true);
    }

    ~ButtonWindow() override { removeFromDesktop(); }

    std::unique_ptr<ZQ3RectTextBtn> first, second;
};

TEST (ControlsWindow, FocusByTabOrClickSendsOne)
{
    ButtonWindow window;
    // A child can hold real keyboard focus only once the native window has it, and the desktop
    // grants that asynchronously.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); }));

    EventRecorder firstEvents (*window.first);
    EventRecorder secondEvents (*window.second);

    window.first->grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.first->hasKeyboardFocus (false); }));
    EXPECT_TRUE (firstEvents.take().empty()); // focus given directly is not a selection

    window.first->moveKeyboardFocusToSibling (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.second->hasKeyboardFocus (false); }));
    EXPECT_EQ (secondEvents.takeCodes(), std::vector<int>{ORBEvent::focus});

    // A press on the first button through the window's peer: focus by the click, then its click.
    auto* peer = window.getPeer();
    // In window coordinates this falls inside the first button, which covers x 10 to 90 and y 10
    // to 40.
    const juce::Point<float> at (30.0f, 20.0f);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                            juce::Time::currentTimeMillis());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.first->hasKeyboardFocus (false); }));
    EXPECT_EQ (firstEvents.takeCodes(), std::vector<int>{ORBEvent::focus});

    // The empty modifiers mean that no button is held any more, which is what turns this event
    // into the release.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(), 0.0f, 0.0f,
                            juce::Time::currentTimeMillis());
    EXPECT_EQ (firstEvents.takeCodes(), std::vector<int>{ORBEvent::clickOrToggle});
}

TEST (ControlsWindow, TablePopupOpensThroughUiServicesAndReturnsTheChoice)
{
    JuceUiServices services;
    UiServices::install (&services);

    ButtonWindow window;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer() != nullptr; }));

    const MenuItemDefinition table[] = {{1900, "Show Folder", "", "Snapshots", 1, 0},
                                        {menuSeparatorId, "", "", "", 0, 0},
                                        {1901, "Clear Snapshot List", "", "Snapshots", 1, 0},
                                        {menuTableEndId, "", "", "", 0, 0}};
    PopupMenuPicker picker;
    // The call returns the chosen id directly, so the picker has to exist beforehand to answer the
    // menu while the call runs.
    const int chosen = showPopupMenuFromTable (table, nullptr, window.first.get());
    UiServices::install (nullptr);

    EXPECT_TRUE (picker.picked);
    EXPECT_EQ (chosen, 1901);
    // The services are uninstalled by now, so a null table has to give 0 without them.
    EXPECT_EQ (showPopupMenuFromTable (nullptr, nullptr, window.first.get()), 0);
}
} // namespace
