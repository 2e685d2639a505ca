/*
 * Runs DeviceJobScheduler against fakes for the link, the requests, the worker thread, the
 * progress display and the busy flag, with time moved by hand on a manual clock. A test queues a
 * job from DeviceJobList and then makes passes, each of which takes one pending notification,
 * ticks the scheduler and moves the clock on. Step actions set by the fixture post a fake request
 * or run a fake worker. Their outcome sits in shared atomics, so the test decides when a request
 * is answered or a thread ends. The checks then read the job's result, the delivered codes, the
 * polling suspend count and the counters in the fakes.
 */
#include "device/jobs/DeviceJobScheduler.h"
#include "device/jobs/DeviceJobs.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Starts as an open, unpaused link. Tests write the fields directly between ticks, and the getters
// hand back the current values, so a change is there for the next tick to read.
struct FakeLink : public JobLink
{
    bool arePortsOpen() const override { return portsOpen; }
    bool isPaused() const override { return paused; }
    double getSenderProgress() const override { return senderProgress; }

    bool portsOpen = true;
    bool paused = false;
    double senderProgress = 0.0;
};

// A request whose state the test moves, as the link thread would.
struct FakeRequest : public JobRequest
{
    // The state is shared, not owned: postRequest takes the request object away, while the test
    // keeps its own pointer and can set the answer later.
    explicit FakeRequest (std::shared_ptr<std::atomic<int>> s)
        : state (std::move (s))
    {
    }
    State getState() const override { return static_cast<State> (state->load()); }
    std::shared_ptr<std::atomic<int>> state;
};

// The counters live outside the workers, so they can still be read after a worker has been
// destroyed.
struct WorkerLog
{
    int created = 0;
    int started = 0;
    int stopRequests = 0;
    int deleted = 0;
    // Counts workers destroyed while their running flag was still set. The disconnect tests expect
    // 0, because a worker has to outlast its thread.
    int deletedWhileRunning = 0;
    juce::int32 lastTask = -1;
    juce::int32 lastArgument = -1;
};

// A worker whose "thread" runs until the test ends it.
struct FakeWorker : public JobWorker
{
    FakeWorker (WorkerLog& l, std::shared_ptr<std::atomic<bool>> r)
        : log (l)
        , running (std::move (r))
    {
        ++log.created;
    }
    ~FakeWorker() override
    {
        ++log.deleted;
        if (running->load())
            ++log.deletedWhileRunning;
    }

    bool startTask (juce::int32 task, juce::int32 argument) override
    {
        ++log.started;
        log.lastTask = task;
        log.lastArgument = argument;
        running->store (true);
        return true;
    }
    bool isThreadRunning() const override { return running->load(); }
    // A stop request is only counted and the worker goes on running, like a thread that is slow to
    // react. This lets a test see what becomes of a stopped worker before its thread has ended.
    void signalStop() override { ++log.stopRequests; }
    juce::String getProgressText() const override { return "Reading 2 of 5"; }

    WorkerLog& log;
    std::shared_ptr<std::atomic<bool>> running;
};

struct FakeDisplay : public JobProgressDisplay
{
    void setJobProgress (double f) override { progress = f; }
    void setJobStatusText (const juce::String& t) override { text = t; }
    void setJobProgressVisible (bool v) override { visible = v; }

    // A marker outside the progress values used in these tests. If it is still -5.0 at the end,
    // setJobProgress was not called.
    double progress = -5.0;
    juce::String text;
    bool visible = false;
};

struct FakeBusy : public BusyFlag
{
    void setBusy (bool b) override { busy = b; }
    bool busy = false;
};

// Replaces the scheduler's hooks with counters and switches. The workers it makes share one log
// and one running flag, so clearing workerRunning ends the thread of whichever worker is alive.
class TestScheduler : public DeviceJobScheduler
{
public:
    using DeviceJobScheduler::DeviceJobScheduler;

    std::unique_ptr<JobWorker> createWorkerThread() override
    {
        // A null worker stands for a thread that could not be made; the scheduler must then pass
        // the step without taking results.
        if (!workersAvailable)
            return nullptr;
        return std::make_unique<FakeWorker> (workerLog, workerRunning);
    }
    // Counts requests that have ended in whatever way. The time-out cases compare it with the
    // number posted, so timed-out and cancelled requests have to arrive here too.
    void handleFinishedRequest (JobRequest&) override { ++handledRequests; }
    void copyPolledState() override { ++stateCopies; }
    bool hasPollingThread() const override { return pollingThreadExists; }

    WorkerLog workerLog;
    std::shared_ptr<std::atomic<bool>> workerRunning = std::make_shared<std::atomic<bool>> (false);
    bool workersAvailable = true;
    int handledRequests = 0;
    int stateCopies = 0;
    bool pollingThreadExists = false;
};

class SchedulerTest : public ::testing::Test
{
protected:
    SchedulerTest()
    {
        scheduler.setProgressBar (&display);
        scheduler.setBusyFlag (&busy);
    }

    // One main-window timer pass: deliver the pending notification, then tick.
    void pass (bool disconnected = false)
    {
        // Delivery comes before the tick, so a code posted by a tick is seen in the following pass
        // at the earliest, and at most one code is delivered in each pass. Tests that need a code
        // to stay undelivered call tick directly.
        if (scheduler.takePendingNotification())
            delivered.add (scheduler.getNotificationCode());
        scheduler.tick (disconnected);
        clock.advance (33);
    }

    void passes (int n)
    {
        for (int i = 0; i < n; ++i)
            pass();
    }

    // Makes `code` post a request on each run; the test moves its state.
    void stepPostsRequest (juce::int32 code)
    {
        scheduler.setStepAction (code,
                                 [this] (DeviceMgrStateMachine&)
                                 {
                                     // A fresh state for each run, so a retry starts as pending
                                     // and does not see the answer given to the request before it.
                                     // requestState then refers to the newest request.
                                     requestState = std::make_shared<std::atomic<int>> (JobRequest::pending);
                                     ++requestsPosted;
                                     scheduler.postRequest (std::make_unique<FakeRequest> (requestState));
                                 });
    }

    void stepRunsWorker (juce::int32 code)
    {
        // Task 9 and argument 0x10002 are what the worker log should show afterwards. The callback
        // takes the results once the thread has ended, and takenFrom stays empty until it has run.
        scheduler.setStepAction (
            code, [this] (DeviceMgrStateMachine& job)
            { scheduler.runWorkerStep (job, 9, 0x10002, [this] (JobWorker& w) { takenFrom = w.getProgressText(); }); });
    }

    // The clock and its scope are declared ahead of the scheduler, so they are set up before it is
    // constructed and destroyed after it. The link and the configuration come first for the same
    // reason, as the scheduler is constructed with them.
    ManualClock clock{10000};
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    FakeLink link;
    ZQ3GlobalConfiguration configuration{"ZQ3", "ZQ3", "color-assignments_iii.dat"};
    TestScheduler scheduler{link, configuration};
    FakeDisplay display;
    FakeBusy busy;
    DeviceJobList jobs;
    juce::Array<juce::int32> delivered;
    std::shared_ptr<std::atomic<int>> requestState;
    int requestsPosted = 0;
    juce::String takenFrom;
};

TEST_F (SchedulerTest, JobRunsToTheEndWithOneNotificationPerPass)
{
    auto& job = jobs.get (DeviceJob::queryDeviceVersion);
    scheduler.startJob (job);
    // Polling is suspended as soon as the job is queued, before its first step. The count has to
    // be back at 0 when the job has left the queue.
    EXPECT_EQ (configuration.getPollingSuspendCount(), 1);
    EXPECT_FALSE (scheduler.isJobActive()); // not begun

    passes (12);

    EXPECT_EQ (delivered, juce::Array<juce::int32> ({3, 4}));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (job.getStoppedAtStep(), stepCompleteCommunications);
    EXPECT_EQ (scheduler.getNumQueuedJobs(), 0);
    EXPECT_EQ (configuration.getPollingSuspendCount(), 0);
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (SchedulerTest, APendingNotificationHoldsTheNextStep)
{
    auto& job = jobs.get (DeviceJob::changeScene);
    scheduler.startJob (job);
    // Ticks directly, because pass() would take the start code before its own tick and the next
    // step would no longer be held.
    scheduler.tick (false); // step 0 posts the start code
    EXPECT_TRUE (scheduler.isNotificationPending());
    const auto index = job.stepIndex;
    scheduler.tick (false); // not delivered yet: no step
    EXPECT_EQ (job.stepIndex, index);
    EXPECT_TRUE (scheduler.isJobActive());
}

TEST_F (SchedulerTest, UndeliveredNotificationsAreQueuedInOrder)
{
    scheduler.postNotification (notifyChangePresetStarted);
    scheduler.postNotification (notifyChangePresetEnded);
    scheduler.postNotification (notifyJobStopped);
    scheduler.postNotification (notifyJobStopped); // a second stop right behind says nothing new
    EXPECT_EQ (scheduler.getNumPendingNotifications(), 3);

    juce::Array<juce::int32> taken;
    // The call that finds the queue empty returns false and leaves the last code in place, which
    // the final check relies on.
    while (scheduler.takePendingNotification())
        taken.add (scheduler.getNotificationCode());
    EXPECT_EQ (taken, juce::Array<juce::int32> ({23, 24, 1}));
    EXPECT_FALSE (scheduler.isNotificationPending());
    EXPECT_EQ (scheduler.getNotificationCode(), 1); // the last one taken stays readable
}

// While communication is paused a begun job steps with a code undelivered: its end code
// used to replace its start code, so the listeners never saw the start.
TEST_F (SchedulerTest, AJobEndingBeforeItsStartWasDeliveredLosesNeitherCode)
{
    auto& job = jobs.get (DeviceJob::changeScene);
    scheduler.startJob (job);
    scheduler.tick (false); // step 0 queues the start code
    link.paused = true;
    // No code is taken in this loop, so both the start and the end code are waiting when the job
    // completes. The passes after it take them one by one, although the link is still paused.
    for (int i = 0; i < 6 && job.isRunning(); ++i)
        scheduler.tick (false);
    ASSERT_EQ (job.getResult(), OrbStateMachine::resultCompleted);

    passes (3);
    EXPECT_EQ (delivered, juce::Array<juce::int32> ({notifyChangeSceneStarted, notifyChangeSceneEnded}));
}

// Runs the job, answering each request of `code` with the next state in `answers`.
struct TimeoutCase
{
    const char* what;
    DeviceJob job;
    juce::int32 code;
    // One answer for each request, in the order they are posted. A request beyond the end of the
    // list stays pending, and the loop in the test then runs into its limit of 40 passes.
    std::vector<int> answers;
    int expectedResult;
    bool expectMessage;
    juce::int32 expectedRequests;
};

// GoogleTest finds this overload through the type's namespace and uses it to show the case by name
// instead of as raw bytes.
void PrintTo (const TimeoutCase& c, std::ostream* os) { *os << c.what; }

class SchedulerTimeouts : public SchedulerTest, public ::testing::WithParamInterface<TimeoutCase>
{
};

TEST_P (SchedulerTimeouts, RetryTwiceThenEndOrSkip)
{
    const auto& c = GetParam();
    stepPostsRequest (c.code);
    auto& job = jobs.get (c.job);
    scheduler.startJob (job);

    size_t answered = 0;
    for (int i = 0; i < 40 && scheduler.getNumQueuedJobs() > 0; ++i)
    {
        // Only a pending request is answered, so no answer is spent twice on the same one. With
        // two time-outs and a completion, the step posts three requests and answered ends at 3.
        // The pointer is null until the step has run for the first time.
        if (requestState != nullptr && requestState->load() == JobRequest::pending && answered < c.answers.size())
            requestState->store (c.answers[answered++]);
        pass();
    }
    // The loop stops as soon as the queue is empty, when the last codes may still be undelivered;
    // these passes bring them into the delivered list.
    passes (2);

    EXPECT_EQ (job.getResult(), c.expectedResult);
    EXPECT_EQ (requestsPosted, c.expectedRequests);
    EXPECT_EQ (scheduler.handledRequests, c.expectedRequests);
    EXPECT_EQ (scheduler.getNumQueuedJobs(), 0);
    EXPECT_FALSE (scheduler.hasCurrentRequest());
    EXPECT_EQ (ui.getCalls().size(), c.expectMessage ? 1u : 0u);
    if (c.expectMessage)
    {
        EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
        EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
        EXPECT_EQ (delivered.getLast(), 1);
    }
}

// A step gets three attempts, the first and two retries. A third time-out ends the job with a
// message if the step is required, and is passed over silently if it is optional. A cancelled
// request is not repeated: one request, and the job goes on to complete.
INSTANTIATE_TEST_SUITE_P (
    Cases, SchedulerTimeouts,
    ::testing::Values (TimeoutCase{"two time-outs then an answer",
                                   DeviceJob::savePreset,
                                   stepPatchSave,
                                   {JobRequest::timedOut, JobRequest::timedOut, JobRequest::complete},
                                   OrbStateMachine::resultCompleted,
                                   false,
                                   3},
                       TimeoutCase{"three time-outs of a required step",
                                   DeviceJob::savePreset,
                                   stepPatchSave,
                                   {JobRequest::timedOut, JobRequest::timedOut, JobRequest::timedOut},
                                   OrbStateMachine::resultTimedOut,
                                   true,
                                   3},
                       TimeoutCase{"three time-outs of the optional model query",
                                   DeviceJob::queryDeviceVersion,
                                   stepQueryDeviceModel,
                                   {JobRequest::timedOut, JobRequest::timedOut, JobRequest::timedOut},
                                   OrbStateMachine::resultCompleted,
                                   false,
                                   3},
                       TimeoutCase{"a cancelled request passes its step",
                                   DeviceJob::savePreset,
                                   stepPatchSave,
                                   {JobRequest::cancelled},
                                   OrbStateMachine::resultCompleted,
                                   false,
                                   1}));

TEST_F (SchedulerTest, TimeoutMessageText)
{
    auto& job = jobs.get (DeviceJob::savePreset);
    // start() puts the job on step 0 and advance() on the save step, so the message names the step
    // the job was on when it finished.
    job.start();
    job.advance();
    job.finish (OrbStateMachine::resultTimedOut);
    EXPECT_EQ (DeviceJobScheduler::makeTimeoutText (job),
               "Communication time-out:\n\nUnable to complete the following communication request: Save Preset : "
               "patch_save\n\nPlease check the selected ports in the Settings / Preferences dialog and try again.");

    // A job without a name and a step code without a text both get placeholders, and the code
    // itself, 13, is still shown.
    DeviceMgrStateMachine unnamed;
    unnamed.addStep (13, 1);
    unnamed.start();
    unnamed.finish (OrbStateMachine::resultTimedOut);
    EXPECT_TRUE (DeviceJobScheduler::makeTimeoutText (unnamed).contains (
        "request: <no user-readable name> : 13 <no user-readable text>\n\n"));
}

TEST_F (SchedulerTest, PausedCommunicationHoldsOnlyJobsThatHaveNotBegun)
{
    stepPostsRequest (stepPatchSave);
    auto& running = jobs.get (DeviceJob::savePreset);
    scheduler.startJob (running);
    // The first pass runs step 0, which posts the start code. The second delivers that code and
    // goes on to the save step, which posts the request.
    passes (2); // begun, request posted
    ASSERT_EQ (running.getCurrentStepCode(), stepPatchSave);

    auto& waiting = jobs.get (DeviceJob::changeScene);
    scheduler.startJob (waiting);
    link.paused = true;
    requestState->store (JobRequest::complete);
    passes (6);
    EXPECT_EQ (running.getResult(), OrbStateMachine::resultCompleted);
    // A queued job already counts as running, so its step code is what shows that it has not moved
    // past its first step.
    EXPECT_TRUE (waiting.isRunning());
    EXPECT_EQ (waiting.getCurrentStepCode(), stepBeginCommunications);

    link.paused = false;
    passes (6);
    EXPECT_EQ (waiting.getResult(), OrbStateMachine::resultCompleted);
}

TEST_F (SchedulerTest, ProgressAndWaitCursorAfterTheDelay)
{
    stepPostsRequest (stepPatchSave);
    auto& job = jobs.get (DeviceJob::savePreset);
    scheduler.startJob (job);
    scheduler.tick (false);
    // Takes the start code so that the next tick can go on to the save step. Otherwise the job
    // would stay on step 0, and requestState would still be null when the answer is stored below.
    scheduler.takePendingNotification();
    EXPECT_FALSE (display.visible);
    EXPECT_TRUE (busy.busy);

    // The clock is moved by hand because the 33 ms of a pass would jump over the limit, from 99 to
    // 132. At exactly 125 ms the display stays hidden, and at 126 ms it appears.
    clock.advance (125);
    scheduler.tick (false);
    EXPECT_FALSE (display.visible); // not more than the delay yet

    clock.advance (1);
    job.setBusyText ("Saving");
    scheduler.tick (false);
    EXPECT_TRUE (display.visible);
    EXPECT_EQ (display.progress, 1.0);
    EXPECT_EQ (display.text, "Saving");

    // Without fixed progress the bar follows the link's sender progress, so it drops from 1.0 to
    // 0.25.
    job.fixedProgress = false;
    link.senderProgress = 0.25;
    scheduler.tick (false);
    EXPECT_EQ (display.progress, 0.25);

    requestState->store (JobRequest::complete);
    passes (4);
    EXPECT_FALSE (job.isRunning());
    EXPECT_FALSE (display.visible);
    EXPECT_FALSE (busy.busy);
}

TEST_F (SchedulerTest, QuietJobsLeaveTheDisplayAlone)
{
    auto& job = jobs.get (DeviceJob::bypassBlock);
    scheduler.startJob (job);
    // Well past the 125 ms after which the save job shows its progress, so the display is left
    // alone because of the kind of job and not because it ended early.
    clock.advance (1000);
    passes (6);
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (display.progress, -5.0);
    EXPECT_FALSE (busy.busy);
}

TEST_F (SchedulerTest, WorkerStepHoldsWhileTheThreadRunsThenTakesItsResults)
{
    stepRunsWorker (stepGetPatchNames);
    auto& job = jobs.get (DeviceJob::refreshPresetNames);
    scheduler.startJob (job);
    // Enough passes to begin the job and then leave it held on the worker step. The start count
    // has to stay at 1 however many ticks go by there.
    passes (5);

    EXPECT_EQ (scheduler.workerLog.started, 1);
    EXPECT_EQ (scheduler.workerLog.lastTask, 9);
    EXPECT_EQ (scheduler.workerLog.lastArgument, 0x10002);
    EXPECT_EQ (job.getCurrentStepCode(), stepGetPatchNames);
    EXPECT_TRUE (job.holdStep);
    EXPECT_EQ (job.getBusyText(), "Reading 2 of 5");

    // Clearing the flag stands for the thread's end. The results are taken and the worker is
    // deleted after that, so deletedWhileRunning stays 0.
    scheduler.workerRunning->store (false);
    passes (4);
    EXPECT_EQ (takenFrom, "Reading 2 of 5");
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_FALSE (scheduler.hasWorker());
    EXPECT_EQ (scheduler.workerLog.deleted, 1);
    EXPECT_EQ (scheduler.workerLog.deletedWhileRunning, 0);
}

TEST_F (SchedulerTest, AWorkerThatCannotBeMadePassesItsStep)
{
    // The job must complete instead of waiting for a thread that does not exist, and the empty
    // takenFrom shows that the result callback was not called.
    scheduler.workersAvailable = false;
    stepRunsWorker (stepGetPatchNames);
    auto& job = jobs.get (DeviceJob::refreshPresetNames);
    scheduler.startJob (job);
    passes (6);
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_TRUE (takenFrom.isEmpty());
}

TEST_F (SchedulerTest, DisconnectStopsTheWorkerAndEndsTheOnlyJob)
{
    stepRunsWorker (stepGetPatchNames);
    auto& running = jobs.get (DeviceJob::refreshPresetNames);
    scheduler.startJob (running);
    passes (3);
    ASSERT_TRUE (scheduler.hasWorker());

    link.portsOpen = false;
    // The only job in the queue ends with resultPortsNotOpen. Its worker is asked to stop and set
    // aside as retired, since its thread has not ended.
    pass (true);

    EXPECT_EQ (running.getResult(), OrbStateMachine::resultPortsNotOpen);
    EXPECT_EQ (scheduler.workerLog.stopRequests, 1);
    EXPECT_EQ (scheduler.getNumRetiredWorkers(), 1); // still running: kept
    EXPECT_EQ (scheduler.workerLog.deleted, 0);
    EXPECT_EQ (scheduler.getNumQueuedJobs(), 1); // the ended job waits for the link
    EXPECT_FALSE (busy.busy);

    // Another pass with the flag still set must not delete the retired worker; it goes in the
    // first pass after the flag is cleared, while the link is still down.
    pass (true);
    EXPECT_EQ (scheduler.workerLog.deleted, 0);
    scheduler.workerRunning->store (false);
    pass (true);
    EXPECT_EQ (scheduler.workerLog.deleted, 1);
    EXPECT_EQ (scheduler.workerLog.deletedWhileRunning, 0);

    // One connected pass is enough to take the ended job off the queue and give back its polling
    // suspension.
    link.portsOpen = true;
    pass();
    EXPECT_EQ (scheduler.getNumQueuedJobs(), 0);
    EXPECT_EQ (configuration.getPollingSuspendCount(), 0);
    EXPECT_TRUE (ui.getCalls().empty()); // result 3 shows nothing
}

TEST_F (SchedulerTest, DisconnectCancelsQueuedJobsAndWithThemTheRunningOne)
{
    stepRunsWorker (stepGetPatchNames);
    auto& running = jobs.get (DeviceJob::refreshPresetNames);
    auto& queued = jobs.get (DeviceJob::changeScene);
    scheduler.startJob (running);
    passes (3);
    // Each queued job holds its own polling suspension, hence the count of 2, and cancelling both
    // has to bring it back to 0.
    scheduler.startJob (queued);
    EXPECT_EQ (configuration.getPollingSuspendCount(), 2);

    link.portsOpen = false;
    pass (true);

    // The newer job is cancelled first, so the running one is cancelled too.
    EXPECT_EQ (queued.getResult(), OrbStateMachine::resultCancelled);
    EXPECT_EQ (running.getResult(), OrbStateMachine::resultCancelled);
    EXPECT_EQ (scheduler.workerLog.stopRequests, 1);
    EXPECT_EQ (scheduler.getNumQueuedJobs(), 0);
    EXPECT_EQ (configuration.getPollingSuspendCount(), 0);
    // Taken directly, without another pass, so the checks describe the state right after the
    // single disconnected tick.
    EXPECT_TRUE (scheduler.takePendingNotification());
    EXPECT_EQ (scheduler.getNotificationCode(), 1);
    EXPECT_FALSE (display.visible);
    EXPECT_FALSE (busy.busy);
    EXPECT_EQ (scheduler.workerLog.deletedWhileRunning, 0);
}

// "Disconnected" can be ticked while the ports still read open (the device stopped
// answering): the running worker step must end, not start a new worker on every tick.
TEST_F (SchedulerTest, DisconnectWithThePortsStillOpenStartsNoNewWorker)
{
    stepRunsWorker (stepGetPatchNames);
    auto& running = jobs.get (DeviceJob::refreshPresetNames);
    scheduler.startJob (running);
    passes (3);
    ASSERT_TRUE (scheduler.hasWorker());
    ASSERT_EQ (scheduler.workerLog.started, 1);

    for (int i = 0; i < 5; ++i)
        pass (true);

    EXPECT_EQ (scheduler.workerLog.started, 1);
    EXPECT_EQ (scheduler.workerLog.created, 1);
    // The scheduler has let go of the worker as its current one although the thread still runs.
    // With the ports open the job ends as cancelled, not with resultPortsNotOpen, and leaves the
    // queue without waiting for a reconnect.
    EXPECT_FALSE (scheduler.hasWorker());
    EXPECT_EQ (running.getResult(), OrbStateMachine::resultCancelled);
    EXPECT_EQ (scheduler.getNumQueuedJobs(), 0);
    EXPECT_EQ (configuration.getPollingSuspendCount(), 0);
    EXPECT_EQ (delivered.getLast(), notifyJobStopped);
    EXPECT_EQ (scheduler.workerLog.deletedWhileRunning, 0);

    scheduler.workerRunning->store (false);
    // The queue is empty by now, yet the tick must still clear away the retired worker once its
    // thread has ended.
    pass (true);
    EXPECT_EQ (scheduler.workerLog.deleted, 1);
}

TEST_F (SchedulerTest, DisconnectFollowsUpAnOutstandingRequest)
{
    stepPostsRequest (stepPatchSave);
    auto& job = jobs.get (DeviceJob::savePreset);
    scheduler.startJob (job);
    passes (3);
    ASSERT_TRUE (scheduler.hasCurrentRequest());

    link.portsOpen = false;
    pass (true);
    EXPECT_TRUE (job.isRunning()); // the request is still out

    // The request times out while the ports are closed, and the job ends with resultPortsNotOpen,
    // not resultTimedOut.
    requestState->store (JobRequest::timedOut);
    pass (true); // handled at the end of this pass
    pass (true);
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultPortsNotOpen);
    EXPECT_FALSE (scheduler.hasCurrentRequest());
}

TEST_F (SchedulerTest, EmptyQueueStillCopiesStateAndHandlesReplies)
{
    configuration.setPollingIntervals();
    const auto interval = configuration.getPollingInterval (2);
    ASSERT_GT (interval, 0);

    scheduler.tick (false);
    EXPECT_EQ (scheduler.stateCopies, 0); // no polling thread

    scheduler.pollingThreadExists = true;
    // The first tick with a polling thread copies at once. After that the time since the last copy
    // has to exceed the interval: exactly the interval gives no copy, one millisecond more does.
    scheduler.tick (false);
    EXPECT_EQ (scheduler.stateCopies, 1);
    clock.advance (static_cast<juce::uint32> (interval));
    scheduler.tick (false);
    EXPECT_EQ (scheduler.stateCopies, 1); // not more than the interval
    clock.advance (1);
    scheduler.tick (false);
    EXPECT_EQ (scheduler.stateCopies, 2);

    // With the intervals cleared no copy is made, even after 10 seconds and with the polling
    // thread still there.
    configuration.clearPollingIntervals();
    clock.advance (10000);
    scheduler.tick (false);
    EXPECT_EQ (scheduler.stateCopies, 2);
}
} // namespace
