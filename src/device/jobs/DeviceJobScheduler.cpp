/*
 * Moves queued device jobs forward from a timer without blocking the message thread. startJob()
 * queues a job, and tick() passes the head job to executeStep(), where the action registered for
 * its step may post a request or run a worker. Later ticks pick up the outcome:
 * handleRequestReplies() marks a finished request as handled, and runWorkerStep() checks whether
 * the thread has ended. The current request and the worker belong to the step being run, so they
 * must be gone before another step or job uses them. When the link is down, tick() winds the queue
 * down through cancelJobs() instead.
 */
#include "device/jobs/DeviceJobScheduler.h"

#include "device/jobs/DeviceJobs.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "platform/UiServices.h"

#include <cstdlib>

namespace
{
constexpr int maxStepTimeouts = 3;
// An index for getPollingInterval(), not a time.
constexpr int stateCopyIntervalIndex = 2;
} // namespace

DeviceJobScheduler::DeviceJobScheduler (JobLink& l, ZQ3GlobalConfiguration& c)
    : link (l)
    , configuration (c)
{
    // A job rests on this step until it reaches the head of the queue, and tick() and
    // getActiveJob() take it as not yet begun. A start code of 0 announces nothing.
    setStepAction (stepBeginCommunications,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       if (job.startCode != 0)
                           postNotification (job.startCode);
                   });

    setStepAction (stepCompleteCommunications,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       if (job.endCode != 0)
                           postNotification (job.endCode);
                       // Ending the job here also keeps executeStep() from advancing past the last
                       // step, as it advances only running jobs.
                       job.finish (OrbStateMachine::resultCompleted);
                   });
}

DeviceJobScheduler::~DeviceJobScheduler()
{
    // Worker destructors wait for their threads; ask them all first so they end together.
    if (worker != nullptr)
        worker->signalStop();
    for (auto& w : retiredWorkers)
        w->signalStop();
}

// The queue stores a plain pointer, so the job must stay alive until it has been removed. Polling
// is paused from queueing on, not from the first step, and removeFinishedJob() gives that pause
// back.
void DeviceJobScheduler::startJob (DeviceMgrStateMachine& job)
{
    if (job.getPausesPolling())
        configuration.suspendPolling (false);
    job.start();
    jobQueue.add (&job);
}

// A second action for the same code replaces the first.
void DeviceJobScheduler::setStepAction (juce::int32 stepCode, StepAction action)
{
    stepActions[stepCode] = std::move (action);
}

// One request at a time: the step must not post another while one is outstanding. Clearing
// requestHandled makes the reply handler run for the new request.
void DeviceJobScheduler::postRequest (std::unique_ptr<JobRequest> request)
{
    jassert (currentRequest == nullptr);
    currentRequest = std::move (request);
    requestHandled = false;
}

// Only records the failure; tick() shows the text after executeStep() has returned.
void DeviceJobScheduler::failJob (DeviceMgrStateMachine& job, const juce::String& text)
{
    job.finish (OrbStateMachine::resultFailed);
    failureText = text;
}

void DeviceJobScheduler::tick (bool disconnected)
{
    // A snapshot from before the step runs, so codes posted during this tick hold back the next
    // tick and not this one.
    bool pendingAtStart;
    {
        const juce::ScopedLock sl (notifyLock);
        pendingAtStart = !queuedNotifications.empty();
    }
    const bool paused = link.isPaused();

    deleteEndedWorkers();
    tickStarted (disconnected);
    // Kept for executeStep(), which reports closed ports only when the disconnect was not already
    // known.
    tickDisconnected = disconnected;

    if (disconnected)
    {
        cancelJobs();
        handleRequestReplies();
        return;
    }

    if (!jobQueue.isEmpty())
    {
        auto& head = *jobQueue.getFirst();
        const bool begun = head.getCurrentStepCode() != stepBeginCommunications;
        // While the link is paused, a begun job may go on but a new one may not start. Otherwise
        // the head waits until the codes queued earlier have been taken, so listeners hear of one
        // job's end before the next job moves.
        const bool mayStep = paused ? begun : !pendingAtStart;

        if (mayStep)
        {
            // Replies that came in since the last tick are read first, so that an answered
            // step moves on in this tick rather than the next.
            if (currentRequest != nullptr)
                handleRequestReplies();
            executeStep (head);

            if (!head.isRunning())
            {
                // The queue does not own the job, so head can still be read for the messages
                // below.
                removeFinishedJob (head);

                if (head.getResult() == OrbStateMachine::resultTimedOut && head.reportsTimeout)
                {
                    UiServices::get().showMessageAsync (UiServices::Icon::warning, "ZQ3-Edit", makeTimeoutText (head));
                    postNotification (notifyJobStopped);
                }
                else if (head.getResult() == OrbStateMachine::resultPortsNotOpen && portsClosedUnreported)
                {
                    // The ports went away under a running job before anyone said the link was
                    // down: say what was left undone. (A known disconnect is reported elsewhere.)
                    portsClosedUnreported = false;
                    UiServices::get().showMessageAsync (UiServices::Icon::warning, "ZQ3-Edit",
                                                        makePortsClosedText (head));
                }
                else if (head.getResult() == OrbStateMachine::resultFailed)
                {
                    // Cleared once taken, so that the next failing job does not show this text.
                    const auto text = failureText.isEmpty() ? makeFailureText (head) : failureText;
                    failureText.clear();
                    UiServices::get().showMessageAsync (UiServices::Icon::warning, "ZQ3-Edit", text);
                    postNotification (notifyJobStopped);
                }
            }
        }
    }

    const auto interval = configuration.getPollingInterval (stateCopyIntervalIndex);
    // An interval of 0 turns the copying off.
    if (hasPollingThread() && interval != 0 && std::abs (Clock::elapsedSince (lastStateCopy)) > interval)
    {
        lastStateCopy = Clock::nowMs();
        copyPolledState();
    }

    handleRequestReplies();
}

// An action runs only while no request is outstanding, and runs again on later ticks if the step
// has not moved on. A posted request keeps the step where it is until its replies have been
// handled.
void DeviceJobScheduler::executeStep (DeviceMgrStateMachine& job)
{
    if (!job.isRunning())
        return;

    // Jobs that end within progressDelay never show the bar.
    if (job.showsProgress && std::abs (Clock::elapsedSince (job.startTime)) > job.progressDelay)
    {
        setProgress (job.fixedProgress ? 1.0 : link.getSenderProgress());
        setProgressText (job.getBusyText());
        setProgressVisible (true);
    }

    if (job.showsWaitCursor)
        setWaitCursor (true);

    // With the ports closed no action is started. A request that is still pending keeps the job
    // alive until it finishes and has been handled.
    if (!link.arePortsOpen())
    {
        dropFinishedRequest();
        if (currentRequest == nullptr)
        {
            job.finish (OrbStateMachine::resultPortsNotOpen);
            portsClosedUnreported = !tickDisconnected;
        }
    }
    else
    {
        if (currentRequest == nullptr)
        {
            const auto action = stepActions.find (job.getCurrentStepCode());
            if (action != stepActions.end() && action->second)
                action->second (job);
        }

        // Tested again because the action above may just have posted a request. The action may
        // also have ended the job, hence the check before advancing.
        if (currentRequest == nullptr)
        {
            if (job.isRunning())
                job.advance();
        }
        else if (requestHandled)
        {
            const auto state = currentRequest->getState();

            if (state == JobRequest::complete || state == JobRequest::cancelled)
            {
                currentRequest.reset();
                job.advance();
                // The next step starts in the same tick: one tick per answered step.
                if (job.isRunning())
                    executeStep (job);
            }
            else if (state == JobRequest::refused)
            {
                currentRequest.reset();
                failJob (job);
            }
            else if (state == JobRequest::timedOut)
            {
                currentRequest.reset();
                // With the request gone, the next tick runs the action again, which is the retry.
                // The first and second time-outs retry; the third ends the job if the step is
                // required and skips the step if it is not.
                if (++job.stepTimeouts >= maxStepTimeouts)
                {
                    if (job.isCurrentStepRequired())
                        job.finish (OrbStateMachine::resultTimedOut);
                    else
                        job.advance();
                }
            }
        }
    }

    if (!job.isRunning())
    {
        // A worker left behind must not hand its results to the next job's step.
        retireWorker();
        if (job.showsProgress)
            setProgressVisible (false);
        if (job.showsWaitCursor)
            setWaitCursor (false);
    }
}

// Requires requestHandled, so that replies are read before the request is deleted.
void DeviceJobScheduler::dropFinishedRequest()
{
    if (currentRequest != nullptr && requestHandled && currentRequest->getState() != JobRequest::pending)
        currentRequest.reset();
}

// Jobs that have not begun are cancelled outright. A begun job is treated by what it waits for: a
// worker is retired, while a pending request is left to finish first.
void DeviceJobScheduler::cancelJobs()
{
    bool cancelledOne = false;

    // Runs backwards because cancelJob() removes entries. The waiting jobs therefore go before the
    // head.
    for (int i = jobQueue.size(); --i >= 0;)
    {
        auto* job = jobQueue[i];
        if (job == nullptr || !job->isRunning())
            continue;

        if (job->getCurrentStepCode() == stepBeginCommunications)
        {
            cancelJob (*job, cancelledOne);
        }
        else if (worker != nullptr)
        {
            retireWorker();
            // With the ports still open another pass of the step would only start a new
            // worker, on every tick the link stays down: the job ends here instead.
            if (cancelledOne || link.arePortsOpen())
                cancelJob (*job, cancelledOne);
            else
                executeStep (*job);
        }
        else if (currentRequest != nullptr)
        {
            cancelledOne = false;
            // If this ends the job, it stays queued without running, and a later connected tick
            // removes it.
            executeStep (*job);
        }
        else
        {
            cancelJob (*job, cancelledOne);
        }
    }
}

// Does the clean-up that executeStep() would do at the end of a job, since a cancelled job does
// not pass through there. No message box is shown, only the stop code is posted.
void DeviceJobScheduler::cancelJob (DeviceMgrStateMachine& job, bool& cancelledOne)
{
    job.finish (OrbStateMachine::resultCancelled);
    removeFinishedJob (job);

    if (job.showsProgress)
        setProgressVisible (false);
    if (job.showsWaitCursor)
        setWaitCursor (false);

    postNotification (notifyJobStopped);
    cancelledOne = true;
}

// Must run once per started job: a second call would give back a polling pause that startJob() did
// not take.
void DeviceJobScheduler::removeFinishedJob (DeviceMgrStateMachine& job)
{
    jobQueue.removeFirstMatchingValue (&job);
    if (job.getPausesPolling())
        configuration.suspendPolling (true);
}

// The step action calls this on each tick, and the existence of the worker tells the first call
// from the later ones.
void DeviceJobScheduler::runWorkerStep (DeviceMgrStateMachine& job, juce::int32 task, juce::int32 argument,
                                        const WorkerFunction& takeResults, const WorkerFunction& configure)
{
    if (worker == nullptr)
    {
        worker = createWorkerThread();
        if (worker == nullptr)
        {
            // Without a worker the step passes as if it had nothing to do.
            job.holdStep = false;
            return;
        }
        if (configure)
            configure (*worker);
        worker->startTask (task, argument);
    }

    // Holding the step makes the action run again on the next tick, which is how the thread is
    // watched without waiting for it.
    if (worker->isThreadRunning())
    {
        job.setBusyText (worker->getProgressText());
        job.holdStep = true;
        return;
    }

    // The results are taken even from a failed task, and both they and the failure flag must be
    // read before the worker is deleted.
    if (takeResults)
        takeResults (*worker);
    job.holdStep = false;
    const bool failed = worker->taskFailed();
    worker.reset();

    // A task the device did not carry out must not end its job as done.
    if (failed)
        failJob (job);
}

// The message thread never waits for a worker: one that still runs is kept until a
// later tick finds its thread ended.
void DeviceJobScheduler::retireWorker()
{
    if (worker == nullptr)
        return;

    worker->signalStop();
    // Deleting a worker waits for its thread, so one that still runs is moved aside and only an
    // ended one is deleted here.
    if (worker->isThreadRunning())
        retiredWorkers.push_back (std::move (worker));
    else
        worker.reset();
}

void DeviceJobScheduler::deleteEndedWorkers()
{
    retiredWorkers.erase (std::remove_if (retiredWorkers.begin(), retiredWorkers.end(),
                                          [] (const auto& w) { return !w->isThreadRunning(); }),
                          retiredWorkers.end());
}

// The flag makes the handler run once per request, and executeStep() does not act on a finished
// request until it is set.
void DeviceJobScheduler::handleRequestReplies()
{
    if (currentRequest != nullptr && !requestHandled && currentRequest->getState() != JobRequest::pending)
    {
        handleFinishedRequest (*currentRequest);
        requestHandled = true;
    }
}

// Only the newest entry is compared: stop, stop queues one code, but stop, another code, stop
// queues three. At 256 entries the oldest is dropped to make room.
void DeviceJobScheduler::postNotification (juce::int32 code)
{
    const juce::ScopedLock sl (notifyLock);
    // Several jobs cancelled in one pass say so once.
    if (code == notifyJobStopped && !queuedNotifications.empty() && queuedNotifications.back() == code)
        return;
    // An owner that never takes its codes must not grow the queue for ever.
    if (queuedNotifications.size() >= maxQueuedNotifications)
        queuedNotifications.pop_front();
    queuedNotifications.push_back (code);
}

bool DeviceJobScheduler::takePendingNotification()
{
    const juce::ScopedLock sl (notifyLock);
    if (queuedNotifications.empty())
        return false;
    // Stored under the same lock that getNotificationCode() takes, and kept until the next
    // successful take.
    notificationCode = queuedNotifications.front();
    queuedNotifications.pop_front();
    return true;
}

bool DeviceJobScheduler::isNotificationPending() const
{
    const juce::ScopedLock sl (notifyLock);
    return !queuedNotifications.empty();
}

int DeviceJobScheduler::getNumPendingNotifications() const
{
    const juce::ScopedLock sl (notifyLock);
    return static_cast<int> (queuedNotifications.size());
}

juce::int32 DeviceJobScheduler::getNotificationCode() const
{
    const juce::ScopedLock sl (notifyLock);
    return notificationCode;
}

DeviceMgrStateMachine* DeviceJobScheduler::getActiveJob() const noexcept
{
    auto* head = jobQueue.getFirst();
    if (head != nullptr && head->isRunning() && head->getCurrentStepCode() != stepBeginCommunications)
        return head;
    return nullptr;
}

void DeviceJobScheduler::setProgressText (const juce::String& text)
{
    if (progressBar != nullptr)
        progressBar->setJobStatusText (text);
}

void DeviceJobScheduler::setProgress (double fraction)
{
    if (progressBar != nullptr)
        progressBar->setJobProgress (fraction);
}

void DeviceJobScheduler::setProgressVisible (bool shouldBeVisible)
{
    if (progressBar != nullptr)
        progressBar->setJobProgressVisible (shouldBeVisible);
}

void DeviceJobScheduler::setWaitCursor (bool on)
{
    if (busyFlag != nullptr)
        busyFlag->setBusy (on);
}

namespace
{
// Called for jobs that have already finished, so it names the step the job stopped at and not its
// current one.
juce::String describeStoppedRequest (const DeviceMgrStateMachine& job)
{
    const auto label = job.label.isEmpty() ? juce::String ("<no user-readable name>") : job.label;
    return "Unable to complete the following communication request: " + label + " : " +
           describeDeviceStep (job.getStoppedAtStep()) +
           "\n\nPlease check the selected ports in the Settings / Preferences dialog and try again.";
}
} // namespace

juce::String DeviceJobScheduler::makeTimeoutText (const DeviceMgrStateMachine& job)
{
    return "Communication time-out:\n\n" + describeStoppedRequest (job);
}

juce::String DeviceJobScheduler::makePortsClosedText (const DeviceMgrStateMachine& job)
{
    return "Communication lost:\n\n" + describeStoppedRequest (job);
}

juce::String DeviceJobScheduler::makeFailureText (const DeviceMgrStateMachine& job)
{
    const auto label = job.label.isEmpty() ? juce::String ("<no user-readable name>") : job.label;
    return "Device error:\n\nThe device did not carry out the following communication request: " + label + " : " +
           describeDeviceStep (job.getStoppedAtStep()) + ".";
}
