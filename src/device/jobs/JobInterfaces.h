#pragma once

#include <juce_core/juce_core.h>

/** What the job scheduler needs of the device link. */
class JobLink
{
public:
    virtual ~JobLink() = default;

    virtual bool arePortsOpen() const = 0;
    virtual bool isPaused() const = 0;
    /** The multi-message sender's progress, 0 to 1. */
    virtual double getSenderProgress() const = 0;
};

/** A request a job step has posted to the link, followed through its state. Deleting
    it must be safe in every state: an implementation whose request the link still
    holds cancels it and lets the link release it first. */
class JobRequest
{
public:
    enum State
    {
        pending = 0,
        complete = 1,
        timedOut = 2,
        cancelled = 3,
        refused = 4 // answered, but the device did not carry it out
    };

    virtual ~JobRequest() = default;
    virtual State getState() const = 0;
};

/** A worker thread running one task of a job step. Its destructor stops the thread
    and waits for it; the scheduler deletes it only once the thread has ended, except
    when the scheduler itself goes. */
class JobWorker
{
public:
    virtual ~JobWorker() = default;

    /** Starts `task` with `argument`; false when the thread runs already or failed. */
    virtual bool startTask (juce::int32 task, juce::int32 argument) = 0;
    virtual bool isThreadRunning() const = 0;
    /** Asks the thread to stop soon; returns at once. */
    virtual void signalStop() = 0;
    /** The task's progress text; any thread. */
    virtual juce::String getProgressText() const = 0;
    /** After the thread ended: the task could not do what it was asked (a stop is not a
        failure). */
    virtual bool taskFailed() const { return false; }
};

/** The progress display that jobs show while they run. Message thread only. */
class JobProgressDisplay
{
public:
    virtual ~JobProgressDisplay() = default;

    virtual void setJobProgress (double fraction) = 0;
    virtual void setJobStatusText (const juce::String& text) = 0;
    virtual void setJobProgressVisible (bool shouldBeVisible) = 0;
};

/** The look and feel's busy flag: while set, every component shows the wait cursor. */
class BusyFlag
{
public:
    virtual ~BusyFlag() = default;
    virtual void setBusy (bool isBusy) = 0;
};
