#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** Carries the release notices of requests (SysExTransaction::setReleaseNotice) to the
    message thread: a notice from any thread runs `onRelease` there soon after, once for
    notices that arrive together. Owned by a message-thread object and deleted on that
    thread; from its deletion (or detach) on, notices of requests the link still holds go
    nowhere. */
class ReleaseNoticeRelay : private juce::AsyncUpdater
{
public:
    explicit ReleaseNoticeRelay (std::function<void()> onRelease);
    ~ReleaseNoticeRelay() override;

    /** The notice to give a request before posting it. Safe to call from any thread, and
        after the relay has gone. */
    std::function<void()> makeNotice() const;

    /** Runs `onRelease` soon, as a notice does. Any thread. */
    void trigger();

    /** Stops delivering: later notices do nothing. Message thread. */
    void detach();

private:
    struct Target
    {
        juce::CriticalSection lock;
        ReleaseNoticeRelay* relay = nullptr;
    };

    void handleAsyncUpdate() override;

    std::function<void()> onRelease;
    std::shared_ptr<Target> target;

    JUCE_DECLARE_NON_COPYABLE (ReleaseNoticeRelay)
};
