#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** One request to the device and the replies that answer it. The poster owns it; the link
    borrows it from posting until it clears the queued flag. Every field both sides touch
    has its own lock, held for one read or write. */
class SysExTransaction
{
public:
    enum State
    {
        pending = 0,
        complete = 1,
        timedOut = 2,
        cancelled = 3
    };

    /** Flag bits that belong to the poster; the link never reads them. */
    enum Flags
    {
        ownedElsewhere = 1,
        handled = 2,
        reportTimeout = 4
    };

    explicit SysExTransaction (juce::uint32 timeoutMs);
    explicit SysExTransaction (const juce::MidiMessage& framedRequest);
    ~SysExTransaction();

    /** 0 while queued, else the state. */
    int getState() const;

    /** The state field whatever the queued flag says: the link's own view. */
    int getRawState() const;
    void setState (int newState);

    bool isQueued() const;
    /** Clearing the flag wakes a poster blocked in waitUntilReleased. */
    void setQueued (bool shouldBeQueued);

    /** Blocks the poster until the link lets go of the request or the time passes; true
        when it has let go. */
    bool waitUntilReleased (int timeoutMs) const;

    /** Called each time the link lets go of the request, on the thread that lets go and
        before the poster can see it released, so a poster on the message thread can go on at
        once instead of at its next tick. Keep it short (post a message). Clear it before the
        receiver goes: once set to nothing, no call is running and none will come. */
    void setReleaseNotice (std::function<void()> notice);

    int getExpectedReplyCount() const;
    void setExpectedReplyCount (int count);

    int getNumReplies() const;
    bool getReply (int index, juce::MidiMessage& out) const;
    void appendRepliesTo (juce::MemoryBlock& block) const;
    void clearReplies();

    /** Stores an accepted reply. True when it completes the transaction: the reply count
        has reached (or, after the expected count was lowered, passed) the expected count.
        Refused once complete. */
    bool addReply (const juce::MidiMessage& message);

    /** True when this call timed the transaction out: sent, and silent for longer than the
        time-out since the last activity. */
    bool checkTimeout();

    void markSent();
    void touch();
    void markCompleted();
    void setTimeout (juce::uint32 ms);
    juce::uint32 getTimeout() const;

    juce::uint32 getSentTime() const;
    juce::uint32 getCompletedTime() const;
    juce::uint32 getLastActivityTime() const;

    /** Sets cancel-requested, only when cancel-on-pause allows it. */
    void requestCancel();
    bool isCancelRequested() const;
    void setCancelOnPause (bool shouldCancel);
    bool getCancelOnPause() const;

    /** Byte 5 of a SysEx request longer than 5 bytes, else 0. */
    int getFunctionId() const;

    /** Makes the object reusable; only for a transaction the link does not hold. */
    void reset (juce::uint32 timeoutMs);

    /** The request to send; written by the poster before posting. */
    juce::MidiMessage request;

    /** Poster-owned bits (see Flags). */
    int flags = 0;

private:
    mutable juce::CriticalSection replyLock;
    std::vector<juce::MidiMessage> replies;

    mutable juce::CriticalSection timeLock;
    juce::uint32 sentTime = 0;
    juce::uint32 completedTime = 0;
    juce::uint32 lastActivityTime = 0;
    juce::uint32 timeout = 3000;

    mutable juce::CriticalSection stateLock;
    int state = pending;

    mutable juce::CriticalSection queuedLock;
    bool queued = false;
    std::function<void()> releaseNotice; // under queuedLock
    mutable juce::WaitableEvent releasedEvent;

    mutable juce::CriticalSection countLock;
    int expectedReplyCount = 1;

    mutable juce::CriticalSection cancelLock;
    bool cancelOnPause = true;
    bool cancelRequested = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SysExTransaction)
};

/** Requests whose owner is gone while the link still holds them: kept here until the link
    lets go, then freed. Any thread. */
namespace RetiredTransactions
{
/** Frees the request now, or keeps it until the link lets go of it. */
void release (SysExTransaction* request);
/** Frees the kept requests the link has let go of. */
void purge();
/** How many are kept. */
int count();
} // namespace RetiredTransactions
