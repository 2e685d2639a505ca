// The real main window in process against the simulated device (run under Xvfb): connecting,
// the firmware check, unplugging and replugging, pausing and resuming, a lost version reply
// and closing.

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/dialogs/GenericDialogContent.h"
#include "platform/Clock.h"
#include "support/fakes/RecordingShell.h"
#include "support/processes/WaitUntil.h"
#include "support/windows/MainWindowOnSimulator.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace apptest;

namespace
{
// Each test opens the window on the test's own thread, changes the simulated device or the window,
// then pumps the message loop until the state it waits for appears. What follows a successful wait
// is mostly checked without pumping again, so those values must change no later than the awaited
// one. Tests about a lost version reply swap in a manual clock and move time in steps of 100 ms.
// Skin, configuration and link live in the shared context, so a test that needs a special setting
// makes it before open().
constexpr int versionFunction = 0x08;

/** Records the device manager's codes in the order its listeners are told. */
class CodeLog final : public juce::ChangeListener
{
public:
    // Listening starts here, so codes announced before the log exists are not in it; where a test
    // creates it decides what it can see.
    explicit CodeLog (ZQ3DeviceManager& m)
        : manager (m)
    {
        manager.addChangeListener (this);
    }
    // The manager must outlive the log, which holds a reference to it and takes itself off the
    // listener list here.
    ~CodeLog() override { manager.removeChangeListener (this); }
    // The callback carries no code, so it is read from the manager at this moment; an entry is
    // right only while the manager still holds the code being announced.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.add (manager.getNotificationCode()); }

    ZQ3DeviceManager& manager;
    juce::Array<int> codes;
};

/** Another process holding the device lock of a port pair until it is released. */
class LockingChild
{
public:
    // Forks so that the lock belongs to a different process. The `ready` pipe brings back the
    // child's result and the `release` pipe tells it to finish. The constructor returns once the
    // child has answered or ended, so `holding` is final from then on.
    LockingChild (const juce::String& in, const juce::String& out)
    {
        int ready[2], release[2];
        // With no pipes there is no child: pid stays -1, `holding` stays false and the destructor
        // has nothing to do.
        if (::pipe (ready) != 0 || ::pipe (release) != 0)
            return;
        // A failed fork gives -1 and takes the parent's path: with its own write end closed, the
        // read below meets the end of the pipe and `holding` stays false.
        pid = ::fork();
        if (pid == 0)
        {
            // The holder stays in scope until the child exits, so the lock is not given up while
            // the child waits.
            DeviceLockHolder h;
            const char ok = acquireDeviceLock (h, 21, in, out, false) ? 1 : 0;
            [[maybe_unused]] auto w = ::write (ready[1], &ok, 1);
            char c = 0;
            // Blocks until the destructor writes its byte. The child then leaves by _exit, which
            // runs none of the exit handlers and static destructors copied from the test process.
            [[maybe_unused]] auto r = ::read (release[0], &c, 1);
            ::_exit (0);
        }
        ::close (ready[1]);
        ::close (release[0]);
        releaseFd = release[1];
        char ok = 0;
        // The parent's copy of the write end is closed by now, so a child that died without
        // answering gives a read of 0 instead of a hang. Both a byte and the value 1 are needed.
        holding = ::read (ready[0], &ok, 1) == 1 && ok == 1;
        ::close (ready[0]);
    }

    // Wakes the child and waits for its end, so that once this returns the process is gone and
    // leaves no zombie behind.
    ~LockingChild()
    {
        if (pid <= 0)
            return;
        const char c = 1;
        [[maybe_unused]] auto w = ::write (releaseFd, &c, 1);
        ::close (releaseFd);
        int status = 0;
        ::waitpid (pid, &status, 0);
    }

    // False stands for a failed pipe, a failed fork and a refused lock alike, so a test has to
    // assert it before relying on the lock.
    bool holding = false;

private:
    pid_t pid = -1;
    // Open only while pid is above 0; the destructor writes to it and closes it.
    int releaseFd = -1;
};

class MainWindowTest : public MainWindowOnSimulator
{
protected:
    MainWindowTest()
        : MainWindowOnSimulator ("ZQ3 Simulator")
    {
    }

    /** How long reading every block definition from the simulated device may take (about
        16 s in a release build). */
    static constexpr std::chrono::milliseconds readingDefinitions{3 * windowTimeoutMs};

    /** Runs the message loop until the condition holds; `step` runs on every pass. */
    bool runUntil (const std::function<bool()>& condition, const std::function<void()>& step = {},
                   std::chrono::milliseconds timeout = std::chrono::milliseconds (windowTimeoutMs))
    {
        // A pass pumps messages, then runs the step, then asks the condition, so the condition
        // already sees what this step changed. False means the time ran out; the caller has to
        // check it wherever the outcome matters.
        return waitUntil (
            [&]
            {
                // The test occupies the message thread, so the window's timers and posted messages
                // run only while the loop is pumped here, for about 5 ms a pass.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
                if (step)
                    step();
                return condition();
            },
            timeout);
    }

    ::testing::AssertionResult connected()
    {
        // Both the text and the flag must agree. On a timeout the message lists the link's state
        // and the alerts shown, which tells a port that never opened from a device that never
        // answered.
        if (runUntil ([&] { return window->getStatusText().startsWith ("Connected! ") && window->isConnected(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "not connected: \"" << window->getStatusText() << "\", link open " << link().isInputOpen()
               << link().isOutputOpen() << ", processing " << link().isProcessing()
               << ", alerts: " << ui.getTexts().joinIntoString (" | ");
    }

    SimulatedZQ3& device() { return sim->getDevice(); }
    MidiProcessing& link() { return *context->getLink(); }
    ZQ3DeviceManager& manager() { return *context->deviceManager; }

    std::vector<int> pollingIntervals() const
    {
        std::vector<int> v;
        for (int i = 0; i < ZQ3GlobalConfiguration::numPollingIntervals; ++i)
            v.push_back (context->configuration->getPollingInterval (i));
        return v;
    }

    // ASSERT macros leave only the function they stand in, so a failure here does not stop the
    // calling test. triggerClick() posts the click, so callers must pump the loop before they see
    // its effect.
    void clickPause()
    {
        auto* button = context->lookAndFeel.pauseButton.get();
        ASSERT_NE (button, nullptr);
        // The button belongs to the look-and-feel, not to the window, so it might exist without
        // being on this window.
        ASSERT_EQ (button->getParentComponent(), window.get());
        button->triggerClick();
    }
};

TEST_F (MainWindowTest, HasTheDesignSizeAndTheSkinnedTitleBar)
{
    open();
    EXPECT_EQ (window->getDefaultWidth(), 1540);
    EXPECT_EQ (window->getDefaultHeight(), 950);
    EXPECT_EQ (window->getWidth(), 1540);
    EXPECT_EQ (window->getHeight(), 950);
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getTitleBarHeight(), 26);
    EXPECT_EQ (window->getStatusText(), "Disconnected!");

    // The title-bar buttons keep their offsets from the right end.
    auto* pause = context->lookAndFeel.pauseButton.get();
    ASSERT_NE (pause, nullptr);
    // 1540 - 2 - 150 = 1388; at half the width the same offsets give 618.
    EXPECT_EQ (pause->getX(), 1540 - 2 - 150);
    // At 475 pixels high, 475 - 26 - 2 = 447 are left for the screen, and 447 / 922 * 1538 / 1540
    // is about 0.484. The tolerance of 0.002 keeps that apart from the 0.5 that the width alone
    // would allow.
    window->setSize (770, 475);
    EXPECT_EQ (pause->getX(), 770 - 2 - 150);
    // Half the window is less than half the screen (the title bar keeps its height): the
    // screen fits the height left, so nothing of it is cut off.
    EXPECT_NEAR (window->getContentScale(), (475.0 - 26 - 2) / 922 * 1538 / 1540, 0.002);
}

// The title bar keeps its height while the screen zooms: the window's corner keeps the
// screen's proportions, so none of it is cut off at the bottom or left over.
TEST_F (MainWindowTest, ResizingByTheCornerKeepsTheWholeScreenInTheWindow)
{
    open();
    auto& content = *window->getContent();
    for (const double scale : {0.75, 0.5, 0.9})
    {
        // At 0.5 this asks for 770 x 475, the plain half of the design size. As the title bar does
        // not shrink, that height does not suit the screen's proportions, and the constrainer has
        // to correct it.
        const auto target = window->getBounds().withSize (juce::roundToInt (window->getDefaultWidth() * scale),
                                                          juce::roundToInt (window->getDefaultHeight() * scale));
        // The four flags are top, left, bottom and right: the last two being true makes this a
        // drag of the bottom right corner.
        window->getConstrainer()->setBoundsForComponent (window.get(), target, false, false, true, true);
        // The width is taken as asked; only the height gives way.
        EXPECT_EQ (window->getWidth(), target.getWidth()) << scale;
        const double zoomedHeight = MainContentComponent::designHeight * content.getZoom();
        EXPECT_NEAR (content.getHeight(), zoomedHeight, 1.0) << scale;
        // One row of pixels remains below the content for the border.
        EXPECT_EQ (content.getBottom(), window->getHeight() - 1) << scale;
    }
}

TEST_F (MainWindowTest, ALampWithoutArtIsLeftOutAndTheOtherOneStays)
{
    auto* widget = SkinManager::findWidget (context->skinManager->getSection ("TitlebarSkin"), "svgConnected");
    ASSERT_NE (widget, nullptr);
    // Removed before open(), so that the window is built from the altered skin.
    widget->removeAttribute ("image");
    open();
    EXPECT_TRUE (window->isDisconnectedLampShown());
    ASSERT_TRUE (connected());
    EXPECT_FALSE (window->isConnectedLampShown());
    EXPECT_TRUE (window->isDisconnectedLampShown()) << "the lamps switch only as a pair";
}

// The status text follows the connection whatever lamps the skin draws.
TEST_F (MainWindowTest, AfterAnUnplugTheStatusSaysDisconnectedAlsoWithoutALampsArt)
{
    // These names have to match the skin's widgets letter for letter; a name it lacks stops the
    // test at the ASSERT_NE below.
    for (const char* lamp : {"svgConnected", "svgDisonnected"})
    {
        SCOPED_TRACE (lamp);
        auto* widget = SkinManager::findWidget (context->skinManager->getSection ("TitlebarSkin"), lamp);
        ASSERT_NE (widget, nullptr);
        // Kept so that it can be put back: both passes use the same skin, and without it the
        // second pass would run with both lamps missing.
        const auto art = widget->getStringAttribute ("image");
        widget->removeAttribute ("image");
        open();
        ASSERT_TRUE (connected());
        EXPECT_TRUE (window->isDeviceVersionKnown());

        device().unplug();
        // The wait ends on the flag alone; the text and the version are then checked without
        // another pass.
        ASSERT_TRUE (runUntil ([&] { return !window->isConnected(); })) << window->getStatusText();
        EXPECT_EQ (window->getStatusText(), "Disconnected!");
        EXPECT_FALSE (window->isDeviceVersionKnown()) << "the version belongs to the device that went";

        // The window goes before the art and the device come back, so the next pass starts with a
        // fresh window, one lamp altered and the device plugged in.
        window.reset();
        widget->setAttribute ("image", art);
        device().replug();
    }
}

TEST_F (MainWindowTest, ConnectsQueriesTheVersionInitialisesAndPolls)
{
    // Registered before open(), or the codes of the version query could be missed.
    CodeLog log (manager());
    open();
    EXPECT_TRUE (window->isDisconnectedLampShown());
    ASSERT_TRUE (connected()) << window->getStatusText();

    EXPECT_TRUE (window->isConnectedLampShown());
    EXPECT_FALSE (window->isDisconnectedLampShown());
    EXPECT_TRUE (window->isDeviceVersionKnown());
    EXPECT_GE (countRequests (versionFunction), 1);
    EXPECT_TRUE (window->getStatusText().contains (" FW: ")) << window->getStatusText();
    EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString ("\n");

    // "Query device version" ended, then "Initialization" started, in that order.
    const auto codes = [&]
    {
        // Used only in failure messages, to show the whole order that was seen.
        juce::StringArray list;
        for (int c : log.codes)
            list.add (juce::String (c));
        return list.joinIntoString (",");
    };
    ASSERT_TRUE (runUntil ([&] { return log.codes.contains (notifyInitializationStarted); })) << codes();
    // indexOf() gives the first position, or -1 for a missing code. The check for 0 or more comes
    // first because a missing end would otherwise let the comparison below pass: 0 is greater than
    // -1.
    const int ended = log.codes.indexOf (notifyQueryVersionEnded);
    ASSERT_GE (ended, 0) << codes();
    EXPECT_GT (log.codes.indexOf (notifyInitializationStarted), ended);
    EXPECT_GE (log.codes.indexOf (notifyQueryVersionStarted), 0);
    EXPECT_LT (log.codes.indexOf (notifyQueryVersionStarted), ended);

    // The polling thread reads the device once initialisation has ended.
    ASSERT_TRUE (runUntil ([&] { return log.codes.contains (notifyInitializationEnded); })) << codes();
    // Jobs that read the device hold polling back while they run.
    const std::vector<int> rateOne{400, 500, 100, 33, 33, 600, 100, 500};
    // The empty braces pass no step and serve only to reach the longer timeout. The list is
    // compared as a whole, so one interval still held at 0 keeps the wait going.
    EXPECT_TRUE (runUntil ([&] { return pollingIntervals() == rateOne; }, {}, readingDefinitions)) << codes();
    // Intervals alone would only show a setting; a growing request log shows that the device is
    // really being read.
    const auto before = device().getRequestLog().size();
    EXPECT_TRUE (runUntil ([&] { return device().getRequestLog().size() > before; }));
}

TEST_F (MainWindowTest, UnplugDisconnectsAndReplugReconnects)
{
    open();
    ASSERT_TRUE (connected());

    device().unplug();
    // The status text and the lamps are checked straight after this wait, so they must have
    // switched by the time the flag does.
    ASSERT_TRUE (runUntil ([&] { return !window->isConnected(); })) << window->getStatusText();
    EXPECT_EQ (window->getStatusText(), "Disconnected!");
    EXPECT_TRUE (window->isDisconnectedLampShown());
    EXPECT_FALSE (window->isConnectedLampShown());
    EXPECT_FALSE (manager().isConnected()) << "the polling thread is asked to stop with it";
    // Given its own wait, since a running job may need some more passes to end after the window
    // has disconnected.
    EXPECT_TRUE (runUntil ([&] { return manager().getActiveJob() == nullptr; })) << "jobs are cancelled";
    EXPECT_TRUE (window->getDeferredActions().getQueue().isEmpty());

    device().replug();
    ASSERT_TRUE (connected()) << window->getStatusText();
    EXPECT_TRUE (window->isConnectedLampShown());
}

TEST_F (MainWindowTest, PauseReleasesTheLockAndResumeTakesItAgain)
{
    open();
    ASSERT_TRUE (connected());
    // connected() says nothing about the lock, so it is awaited separately; otherwise its absence
    // after the pause would prove nothing.
    ASSERT_TRUE (runUntil ([&] { return isDeviceLockHeld (context->getDeviceLockHolder()); }));
    EXPECT_EQ (window->getNotificationCode(), 0);

    clickPause();
    ASSERT_TRUE (runUntil ([&] { return link().isPaused(); }));
    // By the time the link counts as paused, the toggle must be finished and the lock given back,
    // as no pass lies between.
    EXPECT_FALSE (window->isPauseTogglePending());
    EXPECT_FALSE (isDeviceLockHeld (context->getDeviceLockHolder()));
    EXPECT_TRUE (context->lookAndFeel.pauseButton->getToggleState());
    EXPECT_EQ (window->getNotificationCode(), 1);
    // The parentheses matter: this makes eight zeros, while braces would make a list of 8 and 0.
    EXPECT_TRUE (runUntil ([&] { return pollingIntervals() == std::vector<int> (8, 0); }));
    EXPECT_TRUE (window->isConnected()) << "a paused link stays connected";

    clickPause();
    ASSERT_TRUE (runUntil ([&] { return !link().isPaused(); }));
    // The lock must be held again as soon as the link runs, not some passes later.
    EXPECT_TRUE (isDeviceLockHeld (context->getDeviceLockHolder()));
    EXPECT_FALSE (context->lookAndFeel.pauseButton->getToggleState());
    // The resumed link reads the block definitions again before polling comes back.
    EXPECT_TRUE (runUntil ([&] { return pollingIntervals()[0] == 400; }, {}, readingDefinitions));
}

TEST_F (MainWindowTest, ResumeStaysPausedWhileAnotherProcessHoldsTheLock)
{
    open();
    ASSERT_TRUE (connected());
    clickPause();
    // The first toggle has to be over, so that the request further down starts a new one.
    ASSERT_TRUE (runUntil ([&] { return link().isPaused() && !window->isPauseTogglePending(); }));

    // The names come from the link itself: the lock belongs to a port pair, so the child must lock
    // the same two names to get in the way.
    juce::String in, out;
    link().getInputPortName (true, in);
    link().getOutputPortName (true, out);
    // Created only after the pause has released the lock; before that the child would be refused.
    LockingChild other (in, out);
    ASSERT_TRUE (other.holding);

    // Emptied so that the single call counted at the end can come only from the refused resume.
    ui.clear();
    window->requestPauseToggle();
    // Waits for the end of the toggle and not for a change of isPaused(), which a refused resume
    // leaves as it was.
    ASSERT_TRUE (runUntil ([&] { return !window->isPauseTogglePending(); }));
    EXPECT_TRUE (link().isPaused());
    EXPECT_FALSE (isDeviceLockHeld (context->getDeviceLockHolder()));
    EXPECT_TRUE (context->lookAndFeel.pauseButton->getToggleState());
    EXPECT_EQ (ui.getCalls().size(), 1u) << "the in-use message";
}

TEST_F (MainWindowTest, ALostVersionReplyClosesThePortsKeepsTheNamesAndDoesNotRetry)
{
    // The manual clock is in place before open(), so timeouts elapse only as far as the test moves
    // it, however slow the machine is.
    ManualClock clock;
    ScopedClock scopedClock (clock);
    device().injectFault (versionFunction, {});

    // The alert is modal: the timer fires inside it and must not handle anything again.
    int alertsWhileShowing = 0;
    ui.whileShowing = [&]
    {
        ++alertsWhileShowing;
        for (int i = 0; i < 3; ++i)
        {
            // The tick is called directly and the loop is pumped as well, so both a direct and a
            // queued one meet the open box. If either handled the failure again, unknown() would
            // exceed 1.
            window->timerCallback();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
    };

    open();
    const auto unknown = [&]
    {
        int n = 0;
        for (const auto& c : ui.getCalls())
            n += c.title == "Unknown device" ? 1 : 0;
        return n;
    };
    // Time moves on only while the device has nothing left to answer, so only the dropped
    // request times out.
    const auto advance = [&]
    {
        // The argument 0 makes this a look at the current state rather than a wait, so the loop
        // keeps pumping while answers are under way.
        if (device().waitUntilIdle (0))
            clock.advance (100);
    };
    // The alert is counted while its box may still be open, so the wait also asks for the stop of
    // reopening.
    ASSERT_TRUE (runUntil ([&] { return unknown() > 0 && window->isPortReopeningStopped(); }, advance))
        << ui.getTexts().joinIntoString ("\n");

    EXPECT_EQ (unknown(), 1);
    EXPECT_TRUE (ui.getTexts().contains ("The version information could not be queried."));
    EXPECT_FALSE (link().isProcessing());
    EXPECT_FALSE (link().isInputOpen());
    EXPECT_FALSE (link().isOutputOpen());
    // The ports are closed but the configured names stay, unlike for a device in use, where they
    // are cleared.
    EXPECT_EQ (context->configuration->midiIn, portName);
    EXPECT_EQ (context->configuration->midiOut, portName);
    EXPECT_EQ (window->getStatusText(), "Disconnected!");

    // Several reopening periods later the ports are still closed and nothing was sent.
    const auto sent = device().getRequestLog().size();
    const auto until = clock.getMillisecondCounter() + 5000;
    // 5000 ms in steps of 100 takes about 50 passes. Time moves here whatever the device does,
    // since nothing should be sent at all.
    runUntil ([&] { return clock.getMillisecondCounter() >= until; }, [&] { clock.advance (100); });
    EXPECT_EQ (device().getRequestLog().size(), sent);
    EXPECT_FALSE (link().isProcessing());
    EXPECT_EQ (unknown(), 1);

    // Choosing the ports again (the preferences) reconnects.
    device().clearFaults();
    // Dropped before reconnecting, so that a later alert would not run the nested ticks.
    ui.whileShowing = nullptr;
    window->reopenInputPort();
    window->reopenOutputPort();
    // Checked without pumping: the reopening calls themselves must lift the stop.
    EXPECT_FALSE (window->isPortReopeningStopped());
    EXPECT_TRUE (runUntil ([&] { return window->getStatusText().startsWith ("Connected! "); }, advance))
        << window->getStatusText();
}

TEST_F (MainWindowTest, AfterALostVersionReplyPluggingTheCableInAgainReconnects)
{
    ManualClock clock;
    ScopedClock scopedClock (clock);
    device().injectFault (versionFunction, {});
    open();
    const auto advance = [&]
    {
        if (device().waitUntilIdle (0))
            clock.advance (100);
    };
    // Only the stop is awaited; it is the state that the rest of the test tries to keep and then
    // to lift.
    ASSERT_TRUE (runUntil ([&] { return window->isPortReopeningStopped(); }, advance));
    device().clearFaults();

    // Still listed: the same cable, nothing tried again.
    const auto sent = device().getRequestLog().size();
    // 3000 ms are 30 steps of 100, during which the port stays listed and the stop must hold.
    auto until = clock.getMillisecondCounter() + 3000;
    runUntil ([&] { return clock.getMillisecondCounter() >= until; }, [&] { clock.advance (100); });
    EXPECT_TRUE (window->isPortReopeningStopped());
    EXPECT_EQ (device().getRequestLog().size(), sent);

    device().unplug();
    until = clock.getMillisecondCounter() + 3000;
    runUntil ([&] { return clock.getMillisecondCounter() >= until; }, [&] { clock.advance (100); });
    // The port's disappearance does not lift the stop by itself; its return does.
    EXPECT_TRUE (window->isPortReopeningStopped());

    device().replug();
    EXPECT_TRUE (runUntil ([&] { return window->getStatusText().startsWith ("Connected! "); }, advance))
        << window->getStatusText();
    EXPECT_FALSE (window->isPortReopeningStopped());
}

TEST_F (MainWindowTest, AVersionReplyLostOnReconnectingUnderTheDefaultNameStillReconnectsAfterAReplug)
{
    // The settings' default name opens the device by part of its port name, as on a first start.
    context->configuration->midiIn = "ZQ3";
    // Set before open(), so that even the first connection goes through the partial name.
    context->configuration->midiOut = "ZQ3";
    // Guards the premise: "ZQ3" must be only the beginning of the port's name, or an exact match
    // would hide what is tested.
    ASSERT_TRUE (portName.startsWith ("ZQ3 "));

    ManualClock clock;
    ScopedClock scopedClock (clock);
    const auto advance = [&]
    {
        if (device().waitUntilIdle (0))
            clock.advance (100);
    };
    // Unlike `advance`, this moves time on every pass, even when the device is not idle; 3000
    // gives 30 steps.
    const auto wait = [&] (juce::uint32 ms)
    {
        const auto until = clock.getMillisecondCounter() + ms;
        runUntil ([&] { return clock.getMillisecondCounter() >= until; }, [&] { clock.advance (100); });
    };
    open();
    ASSERT_TRUE (runUntil ([&] { return window->getStatusText().startsWith ("Connected! "); }, advance))
        << window->getStatusText();

    // The cable is pulled; on its return the version reply is lost.
    device().unplug();
    ASSERT_TRUE (runUntil ([&] { return !window->isConnected(); }, [&] { clock.advance (100); }));
    // Injected between unplug and replug, so the first connection got its version reply and only
    // the second one loses it.
    device().injectFault (versionFunction, {});
    device().replug();
    ASSERT_TRUE (runUntil ([&] { return window->isPortReopeningStopped(); }, advance))
        << window->getStatusText() << "; alerts: " << ui.getTexts().joinIntoString (" | ");
    EXPECT_TRUE (ui.getTexts().contains ("The version information could not be queried."));
    device().clearFaults();

    // Pulled and plugged in again: the device answers, so the editor connects and talks to it.
    device().unplug();
    // Gives the window time to notice that the port is gone; a replug at once might look like the
    // same cable still in place.
    wait (3000);
    // Taken while the device is unplugged, so any growth afterwards comes from the new connection.
    const auto sent = device().getRequestLog().size();
    device().replug();
    EXPECT_TRUE (
        runUntil ([&] { return window->getStatusText().startsWith ("Connected! ") && window->isConnected(); }, advance))
        << window->getStatusText() << ", reopening stopped " << window->isPortReopeningStopped();
    EXPECT_GT (device().getRequestLog().size(), sent);
}

TEST_F (MainWindowTest, ATickInsideAModalBoxDoesNothingSoCodesStayInOrder)
{
    open();
    // Created after open(), so the log is not filled by what the opening announces.
    CodeLog log (manager());
    juce::Array<juce::Array<int>> seenInside;
    ui.whileShowing = [&]
    {
        for (int i = 0; i < 3; ++i)
            window->timerCallback();
        // Stores a copy of the codes for each box shown, so the outer array also counts the boxes.
        seenInside.add (log.codes);
    };

    // "In use" shows a modal message while the definitions' end waits behind it.
    manager().postNotification (notifyPortsInUse);
    manager().postNotification (notifyAllDefinitionsEnded);
    // Both codes are queued before this one tick, which has to deal with them in turn.
    window->timerCallback();

    // One box, and only the first code known while it was open. Had a nested tick gone on with the
    // queue, the inner list would hold both codes.
    EXPECT_EQ (seenInside, juce::Array<juce::Array<int>> ({juce::Array<int> ({notifyPortsInUse})}));
    EXPECT_EQ (log.codes, juce::Array<int> ({notifyPortsInUse, notifyAllDefinitionsEnded}));
    EXPECT_TRUE (ui.getTexts().contains ("The device you selected is in use by another Corvane Audio application.\n\n"
                                         "Please quit that application before continuing with ZQ3-Edit."))
        << ui.getTexts().joinIntoString ("\n");
    EXPECT_TRUE (context->configuration->midiIn.isEmpty()) << "a device in use makes the editor forget its ports";
    EXPECT_TRUE (context->configuration->midiOut.isEmpty());
}

TEST_F (MainWindowTest, CanCloseStoresTheStateAndPausesTheLink)
{
    open();
    ASSERT_TRUE (connected());
    manager().loadRecentPresets ("3,7");
    juce::String expectedMru;
    // The manager writes the expected text itself, so the test does not depend on how the list is
    // formatted.
    manager().saveRecentPresets (expectedMru);
    // Half the screen's size (the title bar and the border do not zoom).
    window->setBounds (40, 50, 770, 488);

    // More than a question: the call itself pauses the link, sets the polling intervals to 0 and
    // stores the state. The checks follow without pumping, so all this must be done when it
    // returns.
    EXPECT_TRUE (window->canClose());
    EXPECT_TRUE (link().isPaused());
    EXPECT_EQ (pollingIntervals(), std::vector<int> (8, 0));
    EXPECT_EQ (context->configuration->mainWindowState, window->getWindowStateAsString());
    EXPECT_TRUE (context->configuration->mainWindowState.isNotEmpty());
    EXPECT_EQ (context->configuration->presetMru, expectedMru);
    // The button outlives the window, so it is taken off before the window goes.
    EXPECT_EQ (context->lookAndFeel.pauseButton->getParentComponent(), nullptr);

    // The next window opens where this one was.
    const auto state = context->configuration->mainWindowState;
    // The old window must be gone first; the new one gets its position from the configuration they
    // share.
    window.reset();
    open();
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (40, 50, 770, 488));
}

TEST_F (MainWindowTest, AboutBoxIsModalAndItsLinkOpensThroughTheShell)
{
    RecordingShell shell;
    open();
    juce::String title;
    bool hadLink = false;
    // Posted beforehand because showAboutBox() does not return while the dialog is open: the
    // lambda runs inside its modal loop, when the locals it refers to still exist.
    juce::MessageManager::callAsync (
        [&]
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            auto* dialog = dynamic_cast<juce::DialogWindow*> (modal);
            auto* body =
                dialog != nullptr ? dynamic_cast<GenericDialogContent*> (dialog->getContentComponent()) : nullptr;
            if (body == nullptr)
            {
                // Some other modal box is ended here, so that the checks below fail instead of the
                // test hanging.
                if (modal != nullptr)
                    modal->exitModalState (0);
                return;
            }
            title = dialog->getName();
            if (auto* link = body->getLinkButton(); link != nullptr && link->isVisible())
            {
                hadLink = true;
                link->triggerClick();
            }
            // The link's click is itself a posted message, so closing is posted behind it; closing
            // at once could remove the dialog before the click is handled.
            juce::MessageManager::callAsync ([body] { body->closeDialog(); });
        });
    window->showAboutBox(); // returns once the dialog has closed

    // Still empty if the lambda did not find the expected dialog.
    EXPECT_EQ (title, "About ZQ3-Edit");
    EXPECT_TRUE (hadLink);
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].kind, "url");
    EXPECT_TRUE (shell.calls[0].target.startsWith ("https://")) << shell.calls[0].target;
}

TEST_F (MainWindowTest, StateOutsideEveryDisplayOrUnreadableIsNotUsed)
{
    const struct
    {
        // The first state can be read but lies off every display, so the window is moved to the
        // centre of the main one. The second cannot be read, so the design width of 1540 applies.
        const char* state;
        bool centred; // else the design size, centred as at a first start
    } cases[] = {{"9000 9000 770 488", true}, {"not a window state", false}};
    for (const auto& c : cases)
    {
        context->configuration->mainWindowState = c.state;
        open();
        const auto main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        EXPECT_TRUE (main.intersects (window->getBounds())) << c.state;
        if (c.centred)
            EXPECT_EQ (window->getBounds().getCentre(), main.getCentre()) << c.state;
        else
            EXPECT_EQ (window->getBounds().getWidth(), 1540) << c.state;
        // Destroyed on each pass, so that the next state is read by a new window.
        window.reset();
    }
}
} // namespace
