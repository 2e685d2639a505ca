// The main content in a real window against the simulated device: the device finder, the
// pause panel and the help overlay (run under Xvfb).

#include "MainContentTestSupport.h"
#include "app/startup/DeviceEnumerator.h"
#include "app/startup/ZQ3DeviceEnumerator.h"
#include "app/window/PausedCommContent.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "model/catalogues/CommandIds.h"
#include "platform/Clock.h"
#include "skin/ORBProgressBar.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"

using namespace maincontent;

namespace
{
/** Records what the pause command receives. */
class PauseCommandTarget : public juce::ApplicationCommandTarget
{
public:
    // Null ends the chain, so a command that this target does not list is passed on to no other.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.add (CommandIds::pauseCommunications); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Pause Communications", {}, "Settings", 0);
        info.commandID = id;
    }
    // Counts only the pause command but reports every command as handled. The tests read the count
    // to see how often the panel asked for a pause or its end.
    bool perform (const InvocationInfo& info) override
    {
        if (info.commandID == CommandIds::pauseCommunications)
            ++invocations;
        return true;
    }
    int invocations = 0;
};

/** The content in a window of its own, on the manual clock. */
class MainContentWindow : public ::testing::Test
{
protected:
    // Commands are registered before the content exists, and the host becomes a real desktop
    // window only after its children are in place. The tests need that window because keyboard
    // focus and isShowing depend on it.
    MainContentWindow()
    {
        rig.context->commandManager->registerAllCommandsForTarget (&commands);
        rig.context->commandManager->setFirstCommandTarget (&commands);
        content = &rig.makeContent();
        host.addAndMakeVisible (*content);
        host.addAndMakeVisible (focusable);
        // A component takes the keyboard focus only if it wants it; this one stands for whatever
        // had the focus before an overlay opened.
        focusable.setWantsKeyboardFocus (true);
        focusable.setBounds (0, 0, 10, 10);
        host.setSize (1538, 922);
        host.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        host.setVisible (true);
        host.toFront (true);
    }

    ~MainContentWindow() override
    {
        // The command target is destroyed before the rig with its command manager, so the manager
        // must let go of it first.
        rig.context->commandManager->setFirstCommandTarget (nullptr);
        host.removeFromDesktop();
        // The host does not own its children: the content belongs to the rig and the other is a
        // member of this fixture. Here they are only detached.
        host.removeAllChildren();
    }

    DeviceEnumerator& finder() { return *content->getDeviceFinder(); }

    /** Lets the finder's search run to its end: the clock moves on only once the device has
        answered, so that only silent pairs time out. */
    bool runSearchToEnd()
    {
        // The search counts as ended when both the scan and the finder's timer have stopped. On
        // each turn the device is first left to finish its answers and only then does the clock
        // move by 50, so a slow test machine cannot make an answering pair time out.
        return runMessageLoopUntil ([&] { return !finder().isSearching() && !finder().isTimerRunning(); }, 10000,
                                    [&]
                                    {
                                        rig.device.waitUntilIdle (10000);
                                        clock.advance (50);
                                    });
    }

    // Builds a single press at 5, 5 without modifiers, to be handed straight to mouseDown. The
    // component is both the event's target and its origin, which lets a handler tell its own
    // presses from those of a child.
    juce::MouseEvent pressOn (juce::Component& c)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, now, {5.0f, 5.0f}, now, 1, false);
    }

    // The clock is installed before the rig is built and removed after the rig is gone, so that
    // the rig's whole life runs on manual time. The fake UI services outlive the rig in the same
    // way.
    ManualClock clock{100000};
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    Rig rig{shippedArchive()};
    PauseCommandTarget commands;
    juce::Component host;
    juce::Component focusable;
    MainContentComponent* content = nullptr;
};

//==============================================================================
TEST_F (MainContentWindow, FinderScansAtOnceAndListsTheDevice)
{
    // A window appears on the screen some time after it was asked for, so each test that uses it
    // first runs the message loop until it shows.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing(); }));
    auto& f = finder();
    f.showForPorts ("ZQ3", "ZQ3");

    EXPECT_TRUE (f.isVisible());
    // The result stays at resultShown while the dialog waits for the user; it changes only with
    // Connect or Escape.
    EXPECT_EQ (f.getResult(), DeviceEnumerator::resultShown);
    EXPECT_TRUE (f.isSearching()) << "the scan starts at once";
    // The progress bar and the test button take turns: the bar is visible during a scan, the
    // button after it.
    EXPECT_TRUE (f.getProgressBar()->isVisible());
    EXPECT_FALSE (f.getTestButton()->isVisible());
    EXPECT_FALSE (rig.context->midiProcessing->arePortsOpen()) << "the link stopped for the search";

    // Return meanwhile starts nothing new: the running scan carries on.
    EXPECT_TRUE (f.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // A key may act through a posted message, so the loop runs briefly to let any such effect
    // arrive before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (f.isVisible());

    ASSERT_TRUE (runSearchToEnd());
    ASSERT_EQ (f.getRows().size(), 1u) << "the silent pair does not answer";
    const auto text = f.getRows()[0].getDisplayText();
    EXPECT_TRUE (text.startsWith ("ZQ3 (")) << text;
    // Only the fixed parts of the row are compared; what stands between the round brackets is left
    // open.
    EXPECT_TRUE (text.contains ("Ports[ ZQ3 Simulator, ZQ3 Simulator ]")) << text;
    // The first row is selected without the user's help, and this is why an untouched Connect has
    // a device to take.
    EXPECT_EQ (f.getListBox()->getSelectedRow(), 0);
    EXPECT_FALSE (f.getProgressBar()->isVisible());
    EXPECT_TRUE (f.getTestButton()->isVisible());

    // A second scan empties the list before its results arrive.
    f.getScanButton()->triggerClick();
    // triggerClick posts its click, so nothing has happened yet when it returns. The loop runs
    // until the new scan shows itself.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.isSearching() || f.getRows().empty(); }));
    EXPECT_TRUE (f.getRows().empty());
    ASSERT_TRUE (runSearchToEnd());
    EXPECT_EQ (f.getRows().size(), 1u);
}

TEST_F (MainContentWindow, ConnectUntouchedTakesRowZero)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing(); }));
    auto& f = finder();
    int changes = 0;
    // Counts the finder's change messages. These are delivered by the message loop, so the count
    // grows only while the loop runs.
    struct Counter : juce::ChangeListener
    {
        int& n;
        explicit Counter (int& c)
            : n (c)
        {
        }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
    } counter (changes);
    f.addChangeListener (&counter);

    f.showForPorts ("ZQ3", "ZQ3");
    ASSERT_TRUE (runSearchToEnd());
    // The choice is completed by the message loop, not within this call, hence the wait for the
    // result.
    f.triggerConnect();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.getResult() == DeviceEnumerator::resultConnect; }));
    EXPECT_FALSE (f.isVisible());

    juce::String in, out;
    // Both start at -2, below any valid index, so a call that left them untouched would fail the
    // checks below.
    int inIndex = -2, outIndex = -2;
    f.getChosenPorts (in, inIndex, out, outIndex);
    EXPECT_EQ (in, "ZQ3 Simulator");
    EXPECT_EQ (out, "ZQ3 Simulator");
    EXPECT_EQ (inIndex, f.getRows()[0].inputPortIndex);
    EXPECT_GE (inIndex, 0);
    EXPECT_GE (outIndex, 0);
    // At least two messages are asked for and not an exact number, since a change broadcaster can
    // merge calls made before it delivers.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return changes >= 2; }));
    // The finder outlives this local listener, so it must be taken off before the test ends.
    f.removeChangeListener (&counter);
}

// A scan left running would close the link's ports again when it ends, under the editor
// that has them back: Escape mid-scan ends the scan with the dialog.
TEST_F (MainContentWindow, EscapeMidScanCancelsAndEndsTheScan)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing(); }));
    auto& f = finder();
    f.showForPorts ("ZQ3", "ZQ3");
    ASSERT_TRUE (f.isSearching());

    EXPECT_TRUE (f.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The cancelled result also arrives through the message loop.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.getResult() == DeviceEnumerator::resultCancelled; }));
    EXPECT_FALSE (f.isVisible());
    EXPECT_FALSE (f.isSearching());
    // With both the search and the timer stopped, nothing is left that could act on the ports
    // later.
    EXPECT_FALSE (f.isTimerRunning());
    EXPECT_FALSE (f.getProgressBar()->isVisible());
    EXPECT_FALSE (rig.context->midiProcessing->arePortsOpen()) << "the scan left the link stopped";

    // Shown again, the finder scans afresh.
    f.showForPorts ("ZQ3", "ZQ3");
    // A full scan after the cancelled one shows that the early end left no state behind that
    // blocks a new search.
    ASSERT_TRUE (runSearchToEnd());
    EXPECT_EQ (f.getRows().size(), 1u);
}

TEST_F (MainContentWindow, ConnectWithAnEmptyListAsksForADevice)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing(); }));
    auto& f = finder();
    // No port bears this name, so the search ends with no rows and Connect has nothing to take.
    f.showForPorts ("No such device", "No such device");
    ASSERT_TRUE (runSearchToEnd());
    EXPECT_TRUE (f.getRows().empty());

    f.triggerConnect();
    // The fake UI services record the message instead of showing it, so the test waits for the
    // first recorded call and reads its parts.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !ui.getCalls().empty(); }));
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (ui.getCalls()[0].text, "Please select a device.");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    // The dialog stays open and its result does not change, so the user can still scan again or
    // cancel.
    EXPECT_TRUE (f.isVisible());
    EXPECT_EQ (f.getResult(), DeviceEnumerator::resultShown);
}

TEST_F (MainContentWindow, TestButtonStaysHiddenWhenDisallowed)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing(); }));
    auto& f = finder();
    // Set before showing. The button is then checked during the scan and again after it, because
    // the end of a scan is the moment when it would normally appear.
    f.disallowTestButton();
    f.showForPorts ("ZQ3", "ZQ3");
    EXPECT_FALSE (f.getTestButton()->isVisible());
    ASSERT_TRUE (runSearchToEnd());
    EXPECT_FALSE (f.getTestButton()->isVisible());
}

TEST_F (MainContentWindow, DestroyingTheFinderMidScanEndsItsThreadFirst)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing(); }));
    // The finder is fetched anew each time and no reference is kept, because it is destroyed with
    // the content below.
    finder().showForPorts ("ZQ3", "ZQ3");
    ASSERT_TRUE (finder().isSearching());
    // The content is detached first, as the host only shows it and the rig owns it.
    host.removeChildComponent (content);
    rig.content.reset(); // asks the thread to stop, waits for it, then deletes it
    // The fixture's pointer would otherwise refer to the deleted content.
    content = nullptr;

    // The link is whole and usable afterwards.
    ASSERT_TRUE (rig.context->midiProcessing->openPortsByName ("ZQ3 Simulator", "ZQ3 Simulator", true));
    EXPECT_TRUE (rig.context->midiProcessing->arePortsOpen());
}

//==============================================================================
TEST_F (MainContentWindow, PausePanelShowsItsTextsAndAClickOrSpaceResumes)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing(); }));
    auto& panel = *content->getPausedPanel();
    EXPECT_EQ (panel.getLargeFontSize(), 50.0f);
    EXPECT_EQ (panel.getSmallFontSize(), 18.0f);
    // Centred on the 1538 by 922 screen: (1538 - 744) / 2 = 397 and (922 - 260) / 2 = 331.
    EXPECT_EQ (panel.getDialogBounds(), juce::Rectangle<int> (397, 331, 744, 260)) << "centred";

    panel.showPanel (true);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.hasKeyboardFocus (false));

    // The panel is drawn: dimmed outside the dialog, its dialog colour inside.
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), false, 1.0f);
    // The snapshot keeps transparency, so an alpha of 0x7F at 5, 5 is the half-transparent
    // dimming. The second point, 420, 340, lies just inside the dialog, which begins at 397, 331.
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0x7F);
    EXPECT_NE (image.getPixelAt (420, 340), image.getPixelAt (5, 5));

    panel.mouseDown (pressOn (panel));
    // The panel's command arrives through the message loop, so the count is waited for and not
    // read at once.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return commands.invocations == 1; }));
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return commands.invocations == 2; }));

    // Other keys and a press on a child do nothing.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    juce::Component child;
    panel.addAndMakeVisible (child);
    child.setBounds (0, 0, 20, 20);
    // The event is converted to the panel's coordinates but still names the child as its origin;
    // by this the panel can tell that the press was not its own.
    panel.mouseDown (pressOn (child).getEventRelativeTo (&panel));
    // Gives a command sent by mistake the time to arrive before the count is compared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (commands.invocations, 2);
    // The child is a local object, so it is taken off the panel before it goes out of scope.
    panel.removeChildComponent (&child);

    panel.showPanel (false);
    EXPECT_FALSE (panel.isVisible());
    // A hidden panel gives up its wish for the focus, so that keys are not drawn to it.
    EXPECT_FALSE (panel.getWantsKeyboardFocus());
}

TEST_F (MainContentWindow, LosingTheConnectionEndsThePause)
{
    auto& panel = *content->getPausedPanel();
    // Only the loss of a connection while the panel is visible sends the command. The test goes
    // through the other cases first: lost while hidden, then connected while shown.
    panel.connectionChanged (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (commands.invocations, 0) << "hidden: nothing to end";

    panel.showPanel (true);
    panel.connectionChanged (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (commands.invocations, 0);
    panel.connectionChanged (false);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return commands.invocations == 1; }));
}

TEST (PausePanel, SizesFromTheDialogWhenTheSkinGivesNone)
{
    SkinManager skin;
    // The large font size is empty and the small one is absent, so both must be derived. The
    // dialog does not start at 0, 0, which keeps it where the skin puts it.
    ASSERT_EQ (loadSkin (skin, archiveWith ("<PauseCommunicationMode backgroudBounds=\"0,0,1538,922\" "
                                            "dlgBounds=\"10,20,744,260\" fontSizeLarge=\"\"/>")),
               "");
    PausedCommContent panel (&skin, "large", "small");
    EXPECT_EQ (panel.getDialogBounds(), juce::Rectangle<int> (10, 20, 744, 260)) << "not at 0,0: not centred";
    // Both follow from the dialog's height of 260: 260 / 5 = 52 for the large text and 260 / 15 =
    // 17.33 for the small one.
    EXPECT_FLOAT_EQ (panel.getLargeFontSize(), 52.0f);
    EXPECT_NEAR (panel.getSmallFontSize(), 17.33f, 0.01f);
    panel.invokeCommand(); // no command manager: nothing happens
}

//==============================================================================
TEST_F (MainContentWindow, HelpOverlayDimsShowsItsBoxAndClosesOnEscapeReturningTheFocus)
{
    // Being visible is not enough here: a component gets the keyboard focus only when its window
    // has the focus too.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing() && host.getPeer()->isFocused(); }));
    focusable.grabKeyboardFocus();
    ASSERT_TRUE (focusable.hasKeyboardFocus (false));

    FieldBoxProps box;
    box.bounds = {100.0f, 100.0f, 200.0f, 100.0f};
    box.fillColour = 0xFF00FF00;
    // The box is given without balloons, so the count of balloons below is 0.
    content->showHelpOverlay (box, {});
    auto& overlay = *content->getHelpOverlay();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    EXPECT_TRUE (overlay.hasKeyboardFocus (false));
    EXPECT_EQ (overlay.getNumBalloons(), 0);
    // The open overlay takes part in the modal-panel query like the content's other panels.
    EXPECT_EQ (content->findVisibleModalPanel(), &overlay);

    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0x7F) << "dimmed";
    // The box spans 100 to 300 across and 100 to 200 down, so 200, 150 is its centre, where the
    // opaque green fill must show at full strength.
    EXPECT_EQ (image.getPixelAt (200, 150).getGreen(), 0xFF) << "the box";

    // False tells the caller that the key was not used, so it can go on to other handlers.
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('x'))) << "other keys pass";
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.isAlwaysOnTop());
    // The overlay noted who had the focus when it opened and gives it back on closing.
    EXPECT_TRUE (focusable.hasKeyboardFocus (false));
}

TEST_F (MainContentWindow, AClickClosesTheOverlayAndShowingAgainReplacesItsContent)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing() && host.getPeer()->isFocused(); }));
    focusable.grabKeyboardFocus();

    OverlayBalloon balloon;
    balloon.balloonText.append ("(Click or ESC to close)", juce::Font (15.0f), juce::Colours::white);
    balloon.balloonArea = {50.0f, 50.0f, 300.0f, 60.0f};
    content->showHelpOverlay ({}, {balloon, balloon});
    auto& overlay = *content->getHelpOverlay();
    EXPECT_EQ (overlay.getNumBalloons(), 2);

    // Shown again while open: the content is replaced and the overlay itself is what had
    // the focus.
    content->showHelpOverlay ({}, {balloon});
    EXPECT_EQ (overlay.getNumBalloons(), 1);
    // This is the edge case of a second opening: the overlay already held the focus, so it noted
    // itself and the earlier component is no longer remembered.
    EXPECT_EQ (overlay.getFocusToRestore(), &overlay);

    overlay.mouseDown (pressOn (overlay));
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (MainContentWindow, TheOverlayForgetsAFocusedComponentThatIsDeleted)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing() && host.getPeer()->isFocused(); }));
    // Held by a unique pointer so that the test can delete it while the overlay is still open.
    auto doomed = std::make_unique<juce::Component>();
    doomed->setWantsKeyboardFocus (true);
    doomed->setBounds (20, 0, 10, 10);
    host.addAndMakeVisible (*doomed);
    doomed->grabKeyboardFocus();

    content->showHelpOverlay ({}, {});
    auto& overlay = *content->getHelpOverlay();
    EXPECT_EQ (overlay.getFocusToRestore(), doomed.get());
    doomed.reset();
    // The overlay's reference turns null when the component dies and does not dangle, so the
    // Escape below has no focus to return but still closes the overlay.
    EXPECT_EQ (overlay.getFocusToRestore(), nullptr);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
}
} // namespace
