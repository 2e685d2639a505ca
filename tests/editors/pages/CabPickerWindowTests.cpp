// The cabinet picker over a page in a real window: a choice changes the cabinet on the page
// it was opened from, and closing it gives the keyboard focus back to the cabinet control.

#include "editors/frame/FollowTestSupport.h"

#include "controls/picker/PickerTestSupport.h"
#include "support/windows/WindowTestSupport.h"

using namespace editortest;

namespace
{
// Opens the cabinet picker over an editor page in a desktop window and checks what choosing and
// cancelling leave behind. The constructor fills the depot and the cabinet names before it shows
// the block, then puts two plain controls on the page and brings up the window. Both tests wait
// for the window, open the picker through the cabinet behaviour, move the fixture's clock past the
// opening guard, act on the picker and call deliver(), so that pending messages have arrived
// before the checks.
class CabPickerWindow : public ::testing::Test
{
protected:
    CabPickerWindow()
    {
        PickerTest::fillColourEntries (depot, shippedEditorSkin());
        f.followHost.picker =
            std::make_unique<PickerWindow> (1538, 922, "PickerWindow", &f.config, &shippedEditorSkin(), &depot);
        for (int i = 0; i < 4; ++i)
        {
            // The names run from "Cab 0" to "Cab 3", which the picker lists as ids 0 to 3.
            f.comm.effects.addValueString ((juce::int16)cab1, EffectManager::cabinetNamesParameterId,
                                           "Cab " + juce::String (i));
            f.comm.effects.addCabListCode (0);
        }

        editor.showBlock (cab1);
        cabinetControl = &editor.adopt (std::make_unique<PlainControl>(), cab1, 0xFF04);
        other = &editor.adopt (std::make_unique<PlainControl>(), cab1, 14);
        cabinetControl->setBounds (10, 10, 100, 30);
        other->setBounds (10, 60, 100, 30);

        window.setSize (1538, 922);
        editor.setBounds (0, 0, 1538, 922);
        window.addAndMakeVisible (editor);
        window.addChildComponent (picker());
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~CabPickerWindow() override
    {
        // Detaches the editor and the picker without deleting them: the window does not own its
        // children.
        window.removeAllChildren();
        window.removeFromDesktop();
    }

    PickerWindow& picker() { return *f.followHost.picker; }

    void deliver()
    {
        // The list goes first, so that anything it passes on to the picker is still handled by the
        // second call.
        picker().getList()->dispatchPendingMessages();
        picker().dispatchPendingMessages();
    }

    FollowFixture f;
    // Must stay below f, since members are initialised in the order they are declared.
    FollowEditor& editor = f.makeFollowEditor();
    ZQ3ImageDepot depot;
    juce::Component window;
    PlainControl* cabinetControl = nullptr;
    PlainControl* other = nullptr;
};
} // namespace

TEST_F (CabPickerWindow, ClosingWithoutAChoiceGivesTheFocusBackToTheCabinetControl)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.isShowing(); }));
    // The focus starts on the other control, so cabinetControl can hold it at the end only if
    // something moved it there.
    other->grabKeyboardFocus();
    editor.setCabPickerFocus (cab1, 0xFF04);
    editor.getCabinetBehaviour().openPicker ((juce::int16)cab1, (juce::int16)0xFF04);
    ASSERT_TRUE (picker().isShowing());

    f.clock.advance (PickerWindow::openingGuardMs + 1);
    picker().cancel();
    deliver();

    EXPECT_FALSE (picker().isVisible());
    EXPECT_TRUE (cabinetControl->hasKeyboardFocus (false));
    EXPECT_EQ (editor.getCabPicker().focusParameter, -1) << "the focus pair is reset";
}

TEST_F (CabPickerWindow, AChoiceInTheShownPickerSendsTheCabinet)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.isShowing(); }));
    editor.getCabinetBehaviour().openPicker ((juce::int16)cab1, (juce::int16)0xFF05);
    ASSERT_TRUE (picker().isShowing());
    EXPECT_EQ (PickerTest::visibleIds (picker()), (std::vector<int>{0, 1, 2, 3}));

    f.clock.advance (PickerWindow::openingGuardMs + 1);
    // Taken just before the choice, so that requests sent while opening stay out of the counts.
    const auto sent = f.comm.link.sent.size();
    PickerTest::selectIds (picker(), {2});
    picker().commitSelection (PickerWindow::commitClick);
    deliver();

    // The second cabinet: bank parameter 11, number parameter 13.
    EXPECT_EQ (f.countRequests (sent, cab1, 11, 1), 1);
    EXPECT_EQ (f.countRequests (sent, cab1, 13, 1), 1);
    EXPECT_FALSE (picker().isVisible());
}
