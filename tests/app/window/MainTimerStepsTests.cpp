// The main window's tick decisions without a window: deferred actions, polling intervals,
// the pause gate, the firmware table, notification delivery and restored bounds.

#include "app/startup/ApplicationContext.h"
#include "app/startup/FirmwareCompatibility.h"
#include "app/window/DeferredActions.h"
#include "app/window/MainAppWindow.h"
#include "app/window/MainTimerSteps.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

#include <gtest/gtest.h>

namespace
{
//==============================================================================
TEST (DeferredActions, RunOneAtATimeOldestFirstWithoutDuplicates)
{
    // The numbers are action codes. 0 is no code but the answer for "none", from startNext as well
    // as from getCurrent.
    DeferredActions actions;
    EXPECT_TRUE (actions.queue (5));
    EXPECT_TRUE (actions.queue (1));
    EXPECT_FALSE (actions.queue (5)); // already queued
    EXPECT_EQ (actions.getQueue(), juce::Array<int> ({5, 1}));

    // Starting takes the oldest code out of the queue and makes it the current one; it stays
    // current until it is completed.
    EXPECT_EQ (actions.startNext(), 5);
    EXPECT_EQ (actions.getCurrent(), 5);
    EXPECT_EQ (actions.startNext(), 0) << "the current action blocks the queue";
    EXPECT_EQ (actions.getQueue(), juce::Array<int> ({1}));

    // The current code is no longer queued, so it may be queued again.
    EXPECT_TRUE (actions.queue (5));
    EXPECT_EQ (actions.getQueue(), juce::Array<int> ({1, 5}));

    actions.complete (3); // not the current one: nothing
    EXPECT_EQ (actions.getCurrent(), 5);
    actions.complete (5);
    EXPECT_EQ (actions.getCurrent(), 0);
    // Completing 5 frees the place but starts nothing by itself. The next startNext takes 1 from
    // the queue {1, 5} and leaves the 5 that was queued again.
    EXPECT_EQ (actions.startNext(), 1);
    EXPECT_EQ (actions.getQueue(), juce::Array<int> ({5}));
}

TEST (DeferredActions, EmptyQueueStartsNothing)
{
    DeferredActions actions;
    EXPECT_EQ (actions.startNext(), 0);
    EXPECT_EQ (actions.getCurrent(), 0);
}

TEST (DeferredActions, DefinitionsActionEndsWhenItsJobNoLongerRuns)
{
    // A cancelled definitions job never reports its end: the action must not stall the queue.
    DeferredActions actions;
    actions.queue (DeferredActions::readAllDefinitions);
    actions.queue (DeferredActions::checkSoftwareUpdate);
    // checkCompletion judges the current action, so the definitions action has to be started
    // before the checks below mean anything.
    ASSERT_EQ (actions.startNext(), DeferredActions::readAllDefinitions);

    // The three flags say whether the definitions job runs, whether the firmware tool was
    // launched, and whether it is still open. Only the first matters to this action.
    actions.checkCompletion (true, false, false);
    EXPECT_EQ (actions.getCurrent(), DeferredActions::readAllDefinitions) << "still reading";

    actions.checkCompletion (false, false, false);
    EXPECT_EQ (actions.getCurrent(), 0);
    EXPECT_EQ (actions.startNext(), DeferredActions::checkSoftwareUpdate);
}

TEST (DeferredActions, FirmwareActionEndsOnceTheToolItOpenedIsClosed)
{
    // Two flags are needed because a closed tool alone proves nothing: it is closed before it
    // opens as well as afterwards. Only "launched and no longer open" ends the action.
    const struct
    {
        bool launched, toolOpen;
        int expected;
    } cases[] = {
        {false, false, DeferredActions::checkFirmwareUpdate}, // the check itself ends it
        {true, true, DeferredActions::checkFirmwareUpdate},
        {true, false, 0},
    };
    for (const auto& c : cases)
    {
        DeferredActions actions;
        actions.queue (DeferredActions::checkFirmwareUpdate);
        actions.startNext();
        actions.checkCompletion (false, c.launched, c.toolOpen);
        EXPECT_EQ (actions.getCurrent(), c.expected) << c.launched << c.toolOpen;
    }
}

TEST (DeferredActions, ClearForgetsQueueAndCurrent)
{
    DeferredActions actions;
    actions.queue (1);
    actions.queue (2);
    // Now 1 is current and 2 is queued, so clear has something to remove in both places.
    actions.startNext();
    actions.clear();
    EXPECT_EQ (actions.getCurrent(), 0);
    EXPECT_TRUE (actions.getQueue().isEmpty());
    EXPECT_TRUE (actions.queue (1));
}

//==============================================================================
std::vector<int> intervals (const ZQ3GlobalConfiguration& c)
{
    // Gathers all intervals in one vector, so that a single comparison covers them and a failure
    // prints the whole list.
    std::vector<int> v;
    for (int i = 0; i < ZQ3GlobalConfiguration::numPollingIntervals; ++i)
        v.push_back (c.getPollingInterval (i));
    return v;
}

// The first two intervals are fixed at 400 and 500; the other six are multiplied by the refresh
// rate. At rate 3, for example, 33 becomes 99 and 600 becomes 1800. The last one is also 500 at
// rate 1 but does scale, to 1500. Any one of the three reasons to stop turns them all to 0,
// whatever the rate.
TEST (PollingIntervals, FollowTheRefreshRateAndStopWhilePausedSuspendedOrInTheTool)
{
    const std::vector<int> zero (8, 0);
    const struct
    {
        int rate;
        bool paused, toolOpen, suspended;
        std::vector<int> expected;
    } cases[] = {
        {1, false, false, false, {400, 500, 100, 33, 33, 600, 100, 500}},
        {2, false, false, false, {400, 500, 200, 66, 66, 1200, 200, 1000}},
        {3, false, false, false, {400, 500, 300, 99, 99, 1800, 300, 1500}},
        {3, true, false, false, zero},
        {3, false, true, false, zero},
        {3, false, false, true, zero},
    };
    for (const auto& c : cases)
    {
        ZQ3GlobalConfiguration configuration ("ZQ3", "ZQ3", "colours.dat");
        configuration.globalRefreshRate = c.rate;
        // Mind the argument: false suspends polling and true lets it go on again.
        if (c.suspended)
            configuration.suspendPolling (false);
        // Starting from cleared intervals, any value other than 0 can only have been written by
        // the call below.
        configuration.clearPollingIntervals();
        MainTimerSteps::writePollingIntervals (configuration, c.paused, c.toolOpen);
        EXPECT_EQ (intervals (configuration), c.expected)
            << "rate " << c.rate << " paused " << c.paused << " tool " << c.toolOpen << " suspended " << c.suspended;
    }
}

// The suspension is looked at in each write, so the first interval goes to 0 and is back at 400
// with the next write after the suspension has ended.
TEST (PollingIntervals, ComeBackWhenTheSuspensionEnds)
{
    ZQ3GlobalConfiguration configuration ("ZQ3", "ZQ3", "colours.dat");
    configuration.suspendPolling (false);
    MainTimerSteps::writePollingIntervals (configuration, false, false);
    EXPECT_EQ (configuration.getPollingInterval (0), 0);
    configuration.suspendPolling (true);
    MainTimerSteps::writePollingIntervals (configuration, false, false);
    // No refresh rate is set here, so the check uses an interval that does not depend on it.
    EXPECT_EQ (configuration.getPollingInterval (0), 400);
}

//==============================================================================
class Job final : public OrbStateMachine
{
public:
    // Adds one step for each code, in the order given. Job{5, 9, 0} has code 5 at index 0, code 9
    // at index 1 and code 0 at index 2.
    explicit Job (std::initializer_list<int> codes)
    {
        for (int c : codes)
            addStep (c, 0);
    }
};

// An open modal panel refuses the pause whether or not there is a job. Without one, only a running
// job can make the pause wait: index 1 has code 9 and waits, while index 2 has code 0 and lets the
// pause go ahead, as does index -1, before the first step. Index 3 is past the last step, but the
// job still counts as running, so the pause waits.
TEST (PauseGate, WaitsWhileTheHeadJobIsInTheMiddleOfAStep)
{
    using V = MainTimerSteps::PauseVerdict;
    const struct
    {
        const char* what;
        bool modal;
        bool withJob, running;
        int stepIndex;
        V expected;
    } cases[] = {
        {"no job", false, false, false, 0, V::proceed},
        {"job not running", false, true, false, 1, V::proceed},
        {"running on a step with a code", false, true, true, 1, V::wait},
        {"running on a step with code 0", false, true, true, 2, V::proceed},
        {"running before its first step", false, true, true, -1, V::proceed},
        {"running past its last step", false, true, true, 3, V::wait},
        {"a modal panel is open", true, true, true, 1, V::refuse},
        {"a modal panel without a job", true, false, false, 0, V::refuse},
    };
    for (const auto& c : cases)
    {
        // Each case gets a new job, so that neither the running state nor the index carries over
        // from the case before.
        Job job{5, 9, 0};
        if (c.running)
            job.start();
        // The index is set after start(), so that the gate judges the case's index and not
        // whatever start() leaves behind.
        job.stepIndex = c.stepIndex;
        EXPECT_EQ (MainTimerSteps::decidePause (c.modal, c.withJob ? &job : nullptr), c.expected) << c.what;
    }
}

//==============================================================================
FirmwareVersionInfo firmware (int model, int major, int minor)
{
    // Takes plain ints and converts them here, which keeps the tables below free of casts.
    FirmwareVersionInfo v;
    v.modelId = static_cast<juce::uint8> (model);
    v.major = static_cast<juce::uint32> (major);
    v.minor = static_cast<juce::uint32> (minor);
    return v;
}

TEST (FirmwareCheck, EditorVersionText)
{
    // The same text is part of the messages expected below, so a new version number means changing
    // those as well.
    EXPECT_EQ (FirmwareCompatibility::editorVersionText(), "ZQ3-Edit version 1.00.09");
}

// The major number decides first and the minor one only when the majors are equal. Against a
// minimum of 4.10, version 5.0 passes although 0 is less than 10, and 3.99 fails although 99 is
// more.
TEST (FirmwareCheck, TableOfVerdicts)
{
    // The row with model -1 marks the end: check receives a bare pointer and no length, so a table
    // has to finish with it. This table exists because minimumFirmware accepts model 21 even at
    // 0.00 and so cannot show the "too old" verdict.
    const FirmwareCompatibility::Minimum strict[] = {{21, 4, 10, 0}, {-1, 0, 0, 0}};
    const struct
    {
        const char* what;
        bool valid;
        FirmwareVersionInfo version;
        const FirmwareCompatibility::Minimum* table;
        bool compatible, missing;
        const char* title;
        const char* text; // start of the text; empty: none
    } cases[] = {
        {"model 21 at 0.00", true, firmware (21, 0, 0), FirmwareCompatibility::minimumFirmware, true, false, "", ""},
        {"model 21 at 9.99", true, firmware (21, 9, 99), FirmwareCompatibility::minimumFirmware, true, false, "", ""},
        {"version missing", false, firmware (21, 3, 4), FirmwareCompatibility::minimumFirmware, false, true,
         "Unknown device", "The version information could not be queried."},
        {"unknown model", true, firmware (7, 3, 4), FirmwareCompatibility::minimumFirmware, false, false,
         "Incompatible Firmware Version", "The connected device is not compatible with ZQ3-Edit version 1.00.09"},
        {"minimum exactly", true, firmware (21, 4, 10), strict, true, false, "", ""},
        {"higher major, lower minor", true, firmware (21, 5, 0), strict, true, false, "", ""},
        {"minor below", true, firmware (21, 4, 9), strict, false, false, "Incompatible Firmware Version",
         "ZQ3-Edit version 1.00.09 requires "},
        {"major below", true, firmware (21, 3, 99), strict, false, false, "Incompatible Firmware Version",
         "ZQ3-Edit version 1.00.09 requires "},
    };
    for (const auto& c : cases)
    {
        // When the version is not valid, its numbers do not count: the "version missing" case
        // passes 3.4 and still gets the message about the failed query.
        const auto v = FirmwareCompatibility::check (c.valid, c.version, c.table);
        EXPECT_EQ (v.compatible, c.compatible) << c.what;
        EXPECT_EQ (v.versionMissing, c.missing) << c.what;
        EXPECT_EQ (v.title, juce::String (c.title)) << c.what;
        // Any text starts with an empty string, so the cases without a message need a check of
        // their own.
        if (juce::String (c.text).isEmpty())
            EXPECT_TRUE (v.text.isEmpty()) << c.what;
        else
            EXPECT_TRUE (v.text.startsWith (c.text)) << c.what << ": " << v.text;
    }
}

TEST (FirmwareCheck, TooOldFirmwareNamesTheMinimumVersion)
{
    const FirmwareCompatibility::Minimum strict[] = {{21, 4, 10, 0}, {-1, 0, 0, 0}};
    const auto v = FirmwareCompatibility::check (true, firmware (21, 4, 9), strict);
    // The expected message takes its wording from the same formatter that turns a version into
    // text, applied to the minimum of 4.10. The connected device's 4.9 must not appear in its
    // place.
    auto minimum = firmware (21, 4, 10);
    juce::String model, version;
    minimum.getModelAndVersionText (model, version);
    EXPECT_EQ (v.text, "ZQ3-Edit version 1.00.09 requires " + model + " firmware version " + version +
                           " or later.\nPlease update the connected device.");
}

//==============================================================================
class CodeRecorder final : public juce::ChangeListener
{
public:
    // Registers itself, so codes are recorded for exactly as long as the recorder lives. The
    // manager has to outlive it.
    explicit CodeRecorder (ZQ3DeviceManager& m)
        : manager (m)
    {
        manager.addChangeListener (this);
    }
    // Without this the manager would keep a pointer to a listener that is gone.
    ~CodeRecorder() override { manager.removeChangeListener (this); }

    // A change callback carries no value, so the code has to be fetched from the manager while it
    // is being delivered; afterwards the next code may have taken its place.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.add (manager.getNotificationCode()); }

    ZQ3DeviceManager& manager;
    juce::Array<int> codes;
};

TEST (NotificationDelivery, EveryCodePostedBetweenTwoTicksArrivesInOrder)
{
    auto context = ApplicationContext::createStandalone();
    ASSERT_NE (context->deviceManager, nullptr);
    auto& manager = *context->deviceManager;
    // Declared after the context and therefore destroyed before it, so the recorder can still sign
    // off from a living manager.
    CodeRecorder recorder (manager);

    manager.postNotification (notifyQueryVersionEnded);
    manager.postNotification (notifyAllDefinitionsEnded);
    // No message loop runs in this test, so both callbacks must have happened by the time the call
    // returns. JUCE's asynchronous change messages would not do: they merge several changes into
    // one callback. The result is the number of codes delivered.
    EXPECT_EQ (MainTimerSteps::deliverNotifications (manager, manager), 2);
    EXPECT_EQ (recorder.codes, juce::Array<int> ({notifyQueryVersionEnded, notifyAllDefinitionsEnded}));

    // Nothing new: nothing delivered.
    EXPECT_EQ (MainTimerSteps::deliverNotifications (manager, manager), 0);
    EXPECT_EQ (recorder.codes.size(), 2);
}

TEST (NotificationDelivery, ACodePostedWhileOneIsDeliveredFollowsIt)
{
    auto context = ApplicationContext::createStandalone();
    auto& manager = *context->deviceManager;

    struct Poster final : public juce::ChangeListener
    {
        ZQ3DeviceManager& m;
        juce::Array<int> codes;
        explicit Poster (ZQ3DeviceManager& d)
            : m (d)
        {
        }
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            codes.add (m.getNotificationCode());
            // Answers the first code only. Posting at every code would give the delivery new work
            // without end.
            if (m.getNotificationCode() == notifyQueryVersionEnded)
                m.postNotification (notifyInitializationStarted);
        }
    } poster (manager);
    manager.addChangeListener (&poster);

    manager.postNotification (notifyQueryVersionEnded);
    // One code was posted before the call, yet two are delivered: the one posted inside the
    // callback is picked up in the same call and need not wait for the next tick.
    EXPECT_EQ (MainTimerSteps::deliverNotifications (manager, manager), 2);
    EXPECT_EQ (poster.codes, juce::Array<int> ({notifyQueryVersionEnded, notifyInitializationStarted}));
    // Unlike CodeRecorder, this listener does not sign off by itself, and it is destroyed before
    // the context that holds the manager.
    manager.removeChangeListener (&poster);
}

//==============================================================================
TEST (RestoredBounds, KeptOnADisplayElseCentredOnTheMainOne)
{
    const juce::Rectangle<int> main (0, 0, 1600, 1000);
    const juce::Rectangle<int> second (1600, 0, 1280, 1024);
    const juce::Array<juce::Rectangle<int>> displays{main, second};
    // Bounds that touch a display are kept exactly, even with a part outside it, as at x = -200.
    // Otherwise the window is centred on the main display: (1600 - 770) / 2 = 415, and (1000 -
    // 475) / 2 = 262.5, which comes out as 263. A size larger than the main display is first cut
    // down to it, so 3080 x 1900 becomes the full 1600 x 1000.
    const struct
    {
        const char* what;
        juce::Rectangle<int> restored, expected;
    } cases[] = {
        {"on the main display", {30, 40, 1540, 950}, {30, 40, 1540, 950}},
        {"partly on the main display", {-200, 100, 770, 475}, {-200, 100, 770, 475}},
        {"on the second display", {1700, 10, 770, 475}, {1700, 10, 770, 475}},
        {"on a display that is gone", {5000, 3000, 770, 475}, {415, 263, 770, 475}},
        {"far off and larger than the main display", {-9000, -9000, 3080, 1900}, {0, 0, 1600, 1000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (MainAppWindow::placeRestoredBounds (c.restored, displays, main), c.expected) << c.what;
}
// Full Screen and Normal Size measure against the monitor that shows most of the window;
// a window that none shows takes the main monitor.
TEST (MonitorUserArea, OfTheMonitorShowingMostOfTheWindowElseTheMainOne)
{
    // Each pair holds the whole monitor first and then its usable part. The main monitor loses 30
    // rows at the top and the second one 24 at the bottom, so the result shows which monitor was
    // chosen and that the usable part was returned.
    const MainAppWindow::MonitorArea main{{0, 0, 1600, 1000}, {0, 30, 1600, 970}};
    const MainAppWindow::MonitorArea second{{1600, 0, 1280, 1024}, {1600, 0, 1280, 1000}};
    const juce::Array<MainAppWindow::MonitorArea> monitors{main, second};
    // The windows are 770 wide and the monitors meet at x = 1600. From 1400 a window has 200
    // columns on the main monitor and 570 on the second, so the second wins; from 1000 it is 600
    // against 170, so the main one does.
    const struct
    {
        const char* what;
        juce::Rectangle<int> window, expected;
    } cases[] = {
        {"on the main monitor", {30, 40, 770, 475}, main.userArea},
        {"mostly on the second monitor", {1400, 40, 770, 475}, second.userArea},
        {"mostly on the main monitor", {1000, 40, 770, 475}, main.userArea},
        {"on no monitor", {9000, 9000, 770, 475}, main.userArea},
    };
    for (const auto& c : cases)
        EXPECT_EQ (MainAppWindow::findMonitorUserArea (c.window, monitors, main.userArea), c.expected) << c.what;

    // No monitors known at all: the main area given.
    EXPECT_EQ (MainAppWindow::findMonitorUserArea ({10, 10, 50, 50}, {}, main.userArea), main.userArea);
}
} // namespace
