#pragma once

#include "device/jobs/JobInterfaces.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>

class DeviceMgrStateMachine;
class ZQ3GlobalConfiguration;

/** Runs the device manager's jobs from the main timer: one step of the head job per
    tick, following the request or the worker that the step started, retrying timed-out
    requests, reporting time-outs, announcing starts and ends through a queue of
    notification codes, and showing progress and the wait cursor. Message thread only, apart
    from the notifications, which are read under their lock. */
class DeviceJobScheduler
{
public:
    /** What a step code does; registered per code. A code without an action passes. */
    using StepAction = std::function<void (DeviceMgrStateMachine&)>;

    DeviceJobScheduler (JobLink& link, ZQ3GlobalConfiguration& configuration);
    virtual ~DeviceJobScheduler();

    /** Starts the job and queues it; callers refuse jobs that already run. */
    void startJob (DeviceMgrStateMachine& job);

    /** One pass of the main timer; `disconnected` when the link is down. */
    void tick (bool disconnected);

    /** Queues a code for the listeners; codes are delivered one per take, oldest first, so
        several jobs ending in one tick lose none. A stop code right behind another one
        is not queued twice. */
    void postNotification (juce::int32 code);
    /** Makes the oldest queued code the current one; false when none was queued. */
    bool takePendingNotification();
    bool isNotificationPending() const;
    int getNumPendingNotifications() const;
    /** The code taken last: what listeners read while they are told. */
    juce::int32 getNotificationCode() const;

    /** The head job when it runs and has begun, else nullptr. */
    DeviceMgrStateMachine* getActiveJob() const noexcept;
    bool isJobActive() const noexcept { return getActiveJob() != nullptr; }
    /** The first queued job, running or not, or nullptr. */
    DeviceMgrStateMachine* getHeadJob() const noexcept { return jobQueue.getFirst(); }
    int getNumQueuedJobs() const noexcept { return jobQueue.size(); }

    void setStepAction (juce::int32 stepCode, StepAction action);

    /** For step actions: the request the running step waits for. */
    void postRequest (std::unique_ptr<JobRequest> request);
    /** For step actions: ends the job as failed; the tick then shows one message, `text`
        or, when empty, one naming the job and the step the device did not carry out. */
    void failJob (DeviceMgrStateMachine& job, const juce::String& text = {});
    bool hasCurrentRequest() const noexcept { return currentRequest != nullptr; }

    /** For worker step actions: the first time, makes a worker, hands it to `configure`
        and starts it with `task`; holds the step while its thread runs (showing its
        progress text), then hands the ended worker to `takeResults`, deletes it and lets
        the step pass. Either function may be empty. */
    using WorkerFunction = std::function<void (JobWorker&)>;
    void runWorkerStep (DeviceMgrStateMachine& job, juce::int32 task, juce::int32 argument,
                        const WorkerFunction& takeResults, const WorkerFunction& configure = {});
    bool hasWorker() const noexcept { return worker != nullptr; }
    /** Workers asked to stop that have not ended yet. */
    int getNumRetiredWorkers() const noexcept { return static_cast<int> (retiredWorkers.size()); }

    void setProgressBar (JobProgressDisplay* display) noexcept { progressBar = display; }
    JobProgressDisplay* getProgressBar() const noexcept { return progressBar; }
    void setProgressText (const juce::String& text);
    void setProgress (double fraction);
    void setProgressFull() { setProgress (1.0); }
    void setProgressVisible (bool shouldBeVisible);

    void setBusyFlag (BusyFlag* flag) noexcept { busyFlag = flag; }
    void setWaitCursor (bool on);

    /** The text of the time-out message for a job that ended with a time-out. */
    static juce::String makeTimeoutText (const DeviceMgrStateMachine& job);
    /** The text for a begun job that ended because the ports closed. */
    static juce::String makePortsClosedText (const DeviceMgrStateMachine& job);
    /** The text for a job whose step the device did not carry out. */
    static juce::String makeFailureText (const DeviceMgrStateMachine& job);

protected:
    /** A new worker for a step; nullptr when none can be made. */
    virtual std::unique_ptr<JobWorker> createWorkerThread() { return nullptr; }

    /** Reads the replies of a request that has finished; called once per request. */
    virtual void handleFinishedRequest (JobRequest&) {}

    /** The first thing of every tick, before any step runs. */
    virtual void tickStarted (bool /*disconnected*/) {}

    /** Copies what the polling thread has published. */
    virtual void copyPolledState() {}

    /** True while a polling thread runs, so that its results are copied. */
    virtual bool hasPollingThread() const { return false; }

    /** The last thing of every tick: hands the request the step waits for, once finished,
        to `handleFinishedRequest`. An owner with its own request queue reads its replies
        first and lets the request look pending until then. */
    virtual void handleRequestReplies();

    /** Deletes the request the step waits for; for an owner going away. */
    void discardCurrentRequest() { currentRequest.reset(); }

private:
    void executeStep (DeviceMgrStateMachine& job);
    void cancelJobs();
    void cancelJob (DeviceMgrStateMachine& job, bool& cancelledOne);
    void removeFinishedJob (DeviceMgrStateMachine& job);
    void retireWorker();
    void deleteEndedWorkers();
    void dropFinishedRequest();

    JobLink& link;
    ZQ3GlobalConfiguration& configuration;
    juce::Array<DeviceMgrStateMachine*> jobQueue;
    std::unique_ptr<JobRequest> currentRequest;
    bool requestHandled = false;
    std::unique_ptr<JobWorker> worker;
    std::vector<std::unique_ptr<JobWorker>> retiredWorkers;
    std::map<juce::int32, StepAction> stepActions;

    juce::String failureText;
    bool tickDisconnected = false;
    bool portsClosedUnreported = false;

    static constexpr size_t maxQueuedNotifications = 256;
    juce::int32 notificationCode = 0;
    std::deque<juce::int32> queuedNotifications;
    juce::CriticalSection notifyLock;

    JobProgressDisplay* progressBar = nullptr;
    BusyFlag* busyFlag = nullptr;
    juce::uint32 lastStateCopy = 0;

    JUCE_DECLARE_NON_COPYABLE (DeviceJobScheduler)
};
