/*
 * Puts the tool's real window on a real screen and drives it mostly with synthetic X key and
 * pointer events, so focus, modality and stacking order take part in the result. Each test
 * identifies the tool through the shared fixture, then hands the dialog to a ToolWindowOnScreen,
 * whose result turning from -1 to 0 shows that the tool has closed. Keys, clicks and modal
 * callbacks arrive through the message loop, so a test runs that loop until a condition holds
 * before it looks at the outcome.
 */
#include "ToolDialogTestSupport.h"

#include "support/processes/LaunchedProgram.h"
#include "support/processes/TempFolder.h"
#include "support/windows/WindowTestSupport.h"
#include "updates/tool/window/CorvaneBotWindow.h"

using namespace tooldialog;

namespace
{
/** The tool's window on the screen, modal, with its end recorded. */
class ToolWindowOnScreen
{
public:
    // The dialog is held by reference and must outlive this object. A test's local window goes out
    // of scope before TearDown resets the fixture's dialog.
    explicit ToolWindowOnScreen (CorvaneBotDialog& dialog)
        : window (dialog)
    {
        window.centreWithSize (window.getWidth(), window.getHeight());
        focused = showFocusedTestWindow (window);
        // The last argument keeps the modal manager from deleting the window, which is a member
        // here. The callback runs later from the message loop, so tests wait for the result
        // instead of reading it at once.
        window.enterModalState (true, juce::ModalCallbackFunction::create ([this] (int r) { result = r; }), false);
    }

    ~ToolWindowOnScreen()
    {
        if (window.isCurrentlyModal())
            window.exitModalState (0);
    }

    CorvaneBotWindow window;
    bool focused = false;
    // Stays -1 until the modal state has ended; closing the tool is expected to give 0.
    int result = -1;
};
} // namespace

class ToolDialogWindowTest : public Fixture
{
};

// The drop fault and the standing manual clock keep the transfer busy for as long as the test
// needs. Only tickPastTimeoutsUntilIdle moves the clock, and with it the transfer's timeouts.
TEST_F (ToolDialogWindowTest, EscapeIsRefusedWhileBusyAndClosesTheToolWhenIdle)
{
    identify();
    sim->injectFault (0x79, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    press ("btnBegin");
    tick();
    ASSERT_TRUE (dialog->isBusy());

    ToolWindowOnScreen shown (*dialog);
    ASSERT_TRUE (shown.focused);
    ASSERT_TRUE (runXdotool ({"key", "Escape"}));
    // A timeout here shows up in the next comparison, which prints the messages that did arrive.
    runMessageLoopUntil ([&] { return messages().size() == 1; });
    EXPECT_EQ (messages(), juce::StringArray (CorvaneBotDialog::busyClosingText));
    EXPECT_TRUE (shown.window.isCurrentlyModal());
    EXPECT_EQ (shown.result, -1);

    // The close button is refused the same way.
    shown.window.closeButtonPressed();
    EXPECT_TRUE (shown.window.isCurrentlyModal());
    EXPECT_EQ (messages().size(), 2);

    // Once the transfer has ended the same key closes the tool.
    ASSERT_TRUE (tickPastTimeoutsUntilIdle());
    // A synthetic key goes to the window that has the focus, so the second Escape waits until the
    // tool has it again.
    shown.window.toFront (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return shown.window.getPeer()->isFocused(); }));
    ASSERT_TRUE (runXdotool ({"key", "Escape"}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return shown.result == 0; }));
    EXPECT_FALSE (shown.window.isCurrentlyModal());
}

TEST_F (ToolDialogWindowTest, TwoFilesDroppedOnTheShownToolAreRefused)
{
    identify();
    ToolWindowOnScreen shown (*dialog);
    const auto a = writeFile ("a.syx", namedPresetFile (1));
    const auto b = writeFile ("b.syx", namedPresetFile (1));

    // What the window system asks of the drop target under the pointer.
    auto* target = dynamic_cast<juce::FileDragAndDropTarget*> (shown.window.getContentComponent());
    ASSERT_NE (target, nullptr);
    const juce::StringArray both (a.getFullPathName(), b.getFullPathName());
    EXPECT_FALSE (target->isInterestedInFileDrag (both));
    // The drop is delivered although interest was refused, so the drop handler itself has to leave
    // the loaded data empty.
    target->filesDropped (both, 300, 200);
    EXPECT_EQ (dialog->getLoadedData().getSize(), 0u);

    const juce::StringArray one (a.getFullPathName());
    ASSERT_TRUE (target->isInterestedInFileDrag (one));
    target->filesDropped (one, 300, 200);
    EXPECT_EQ (dialog->getLoadedName(), "a.syx");
}

TEST_F (ToolDialogWindowTest, EscapeClosesTheIdleToolAfterAClickOnTheFileNameBox)
{
    identify();
    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    ToolWindowOnScreen shown (*dialog);
    ASSERT_TRUE (shown.focused);

    // The box only shows the file's name: a click on it leaves Escape to the window.
    auto* box = dialog->findWidget ("editorDirectory");
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (runXdotool (pointerTo (box->getScreenBounds().getCentre())));
    ASSERT_TRUE (runXdotool ({"click", "1"}));
    runMessageLoopUntil ([&] { return !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); });
    ASSERT_TRUE (runXdotool ({"key", "Escape"}));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shown.result == 0; }));
}

TEST_F (ToolDialogWindowTest, ABoxOverTheToolStaysOverItAfterAClickOnTheEditorBehind)
{
    // The editor's window behind the tool.
    juce::DocumentWindow editor ("Editor", juce::Colours::darkslategrey, 0, true);
    // Without a native title bar the bounds cover the whole window, so the point clicked later,
    // (60, 900), lies inside its 1500 by 950 area.
    editor.setUsingNativeTitleBar (false);
    editor.setBounds (0, 0, 1500, 950);
    editor.setVisible (true);

    identify();
    ToolWindowOnScreen shown (*dialog);
    ASSERT_TRUE (shown.focused);
    // The fixture stopped this timer to tick by hand. Here it must run for real, because the box
    // is raised again on a tick.
    dialog->startTimer (CorvaneBotDialog::tickMs);

    // A box of the tool (as its own boxes are: modal, associated with it).
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, CorvaneBotDialog::messageTitle,
                                            "A box over the tool.", {}, dialog.get());
    juce::Component* box = nullptr;
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            // Index 0 is the foremost modal component. Until the box is up that is the tool window
            // itself, which the condition therefore rules out.
            box = juce::ModalComponentManager::getInstance()->getModalComponent (0);
            return box != nullptr && box != &shown.window && box->isShowing();
        }));
    const auto boxColour = box->findColour (juce::AlertWindow::backgroundColourId);
    // Eight pixels in from the top right corner: a box whose right edge is 900 and whose top is
    // 300 is probed at (892, 308).
    const auto probe = box->getScreenBounds().getTopRight().translated (-8, 8);

    TempFolder shots;
    // Only a picture of the whole screen tells which window is really on top. The old shot is
    // deleted first, so a failed capture cannot pass for a fresh one. The probe serves directly as
    // a pixel index, which needs a display scale of 1.
    const auto shownAtProbe = [&]
    {
        const auto shot = shots.file ("screen.png");
        shot.deleteFile();
        LaunchedProgram::runAndRead ({"import", "-window", "root", shot.getFullPathName()});
        const auto image = juce::ImageFileFormat::loadFrom (shot);
        return image.isValid() ? image.getPixelAt (probe.x, probe.y) : juce::Colour();
    };
    const auto isBoxColour = [&] (juce::Colour c)
    {
        // Each channel may differ by up to 7; a difference of 8 is another colour.
        return std::abs (c.getRed() - boxColour.getRed()) < 8 && std::abs (c.getGreen() - boxColour.getGreen()) < 8 &&
               std::abs (c.getBlue() - boxColour.getBlue()) < 8;
    };
    ASSERT_TRUE (runMessageLoopUntil ([&] { return isBoxColour (shownAtProbe()); }));

    // A click on the editor behind: the box is on top again within a tick or two.
    ASSERT_TRUE (runXdotool (pointerTo ({60, 900})));
    ASSERT_TRUE (runXdotool ({"click", "1"}));
    runMessageLoopUntil ([] { return !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return isBoxColour (shownAtProbe()); }));
    EXPECT_TRUE (box->isCurrentlyModal());

    // The box ends first because isCurrentlyModal looks at the foremost modal component only. With
    // the box still in front, the window's destructor would not end its own modal state.
    box->exitModalState (0);
    dialog->stopTimer();
}
