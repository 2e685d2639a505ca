#include "link/transport/ReleaseNoticeRelay.h"

ReleaseNoticeRelay::ReleaseNoticeRelay (std::function<void()> callback)
    : onRelease (std::move (callback))
    , target (std::make_shared<Target>())
{
    target->relay = this;
}

ReleaseNoticeRelay::~ReleaseNoticeRelay() { detach(); }

std::function<void()> ReleaseNoticeRelay::makeNotice() const
{
    // The notice holds the target, never the relay: a request may outlive its poster.
    return [t = target]
    {
        const juce::ScopedLock sl (t->lock);
        if (t->relay != nullptr)
            t->relay->triggerAsyncUpdate();
    };
}

void ReleaseNoticeRelay::trigger()
{
    const juce::ScopedLock sl (target->lock);
    if (target->relay != nullptr)
        triggerAsyncUpdate();
}

void ReleaseNoticeRelay::detach()
{
    {
        // Waits for a notice in flight: none reaches the relay after this.
        const juce::ScopedLock sl (target->lock);
        target->relay = nullptr;
    }
    cancelPendingUpdate();
}

void ReleaseNoticeRelay::handleAsyncUpdate()
{
    if (onRelease)
        onRelease();
}
