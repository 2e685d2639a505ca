#pragma once

#include "link/transport/ReleaseNoticeRelay.h"
#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExBlobReader.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <vector>

class MidiProcessing;

/** Sends a blob of SysEx messages to the device one at a time through the link, each as its
    own request, the next only after the previous completed. A status reply that reports an
    error for the message's function stops the transfer. Ticks on the message thread: as the
    link lets go of a message (its release notice), and on the timer, which paces a transfer
    with a pause between messages and otherwise only backs the notices up. */
class SysExMultiMsgTimer : public juce::Timer
{
public:
    enum State
    {
        idle = 0,
        running = 1,
        paused = 2,
        cancelled = 3,
        done = 4,
        errorStatus = 5,
        outputClosed = 6,
        timedOut = 7,
        nothingAccepted = 8 // the blob held data but no message the model filter let through
    };

    SysExMultiMsgTimer() = default;
    ~SysExMultiMsgTimer() override;

    void setOwner (MidiProcessing* link) { owner = link; }

    bool setData (const void* data, size_t size, int modelFilter);
    void setPreambleMessage (const juce::MidiMessage* message, bool expectsReply, juce::uint32 intervalMs);
    void setNoReplyMode (bool mode);
    int findTimeoutEntry (int functionId) const;
    void addTimeoutEntry (int functionId, juce::uint32 timeoutMs);
    void clearTimeoutEntries();
    void setDefaultTimeout (juce::uint32 ms);

    bool start (juce::uint32 intervalMs);

    /** setData and start as one step: false, changing nothing, while a transfer is
        running or paused, so two users never load over each other. */
    bool loadAndStart (const void* data, size_t size, int modelFilter, juce::uint32 intervalMs);

    /** True while a transfer is running or paused. */
    static bool isBusy (int state) noexcept { return state == running || state == paused; }
    bool cancel();
    bool setPaused (bool shouldPause);
    bool setInterval (juce::uint32 ms);
    int getState() const;
    void resetState();
    juce::uint32 getErrorResult() const;
    double getProgress() const { return progress.load(); }
    /** Messages of the blob posted since the start (the preamble not counted). */
    int getMessagesSent() const { return messagesSent.load(); }

    void timerCallback() override;

    /** Messages the link still held when the sender let go of them; freed as the link ends them. */
    int getNumRetired() const;

    /** Frees retired messages the link has let go of. */
    void freeRetired();

protected:
    /** The link let go of a message: the transfer goes on at once, unless a pause between
        messages (an interval above 1 ms, or the preamble's) is the timer's to keep. */
    virtual void handleReleaseNotice();

private:
    /** One step of the transfer, from the timer or a release notice. */
    void tick();
    /** Posts a message of this transfer, with its release notice. */
    void post (SysExTransaction& message);
    bool waitsForPause() const;
    void setState (int s);
    /** Ends a running transfer in a final state; false when it no longer runs. */
    bool finish (int finalState);
    void disposeCurrent();
    juce::uint32 timeoutFor (int functionId) const;
    bool findErrorReply (const SysExTransaction& message, int functionId);

    std::atomic<double> progress{0.0};
    std::atomic<int> messagesSent{0};
    MidiProcessing* owner = nullptr;
    SysExBlobReader reader;
    juce::uint32 messageCount = 0;

    mutable juce::CriticalSection stateLock;
    int state = idle;

    std::unique_ptr<juce::MidiMessage> preamble;
    bool preambleExpectsReply = true;
    juce::uint32 preambleInterval = 0;
    bool preambleOutstanding = false;
    bool sentAny = false; // a message of the blob went out since the start

    std::atomic<juce::uint32> interval{0};
    std::atomic<juce::uint32> errorResult{0};

    // Held by the tick, the start, cancel and pause, taken before stateLock: a state written
    // by one is never overwritten by a tick that read the state before it.
    juce::CriticalSection mainLock;
    std::unique_ptr<SysExTransaction> current;
    mutable juce::CriticalSection retiredLock;
    std::vector<std::unique_ptr<SysExTransaction>> retired;

    juce::Array<int> acceptedResults;

    mutable juce::CriticalSection noReplyLock;
    bool noReplyMode = false;

    struct TimeoutEntry
    {
        juce::uint8 functionId;
        juce::uint32 timeoutMs;
    };
    mutable juce::CriticalSection timeoutLock;
    juce::Array<TimeoutEntry> timeouts;
    juce::uint32 defaultTimeout = 3000;

    // Last: detached first as the sender goes.
    ReleaseNoticeRelay releaseRelay{[this] { handleReleaseNotice(); }};

    JUCE_DECLARE_NON_COPYABLE (SysExMultiMsgTimer)
};
