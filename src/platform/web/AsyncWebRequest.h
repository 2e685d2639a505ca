#pragma once

#include "platform/web/WebRequest.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>

/** Web requests for one owner (a window, a view) run on a worker thread, each answer handed
    back on the message thread. One request at a time: starting another supersedes the one
    running (it is cancelled and its answer dropped). Destroying the object, or cancel(),
    cancels the request and returns at once, however long the server stalls: the worker is
    kept by a process-wide keeper until its thread has ended (it ends within about a second
    of the cancel), and every worker still running is cancelled and joined before JUCE
    shuts down. An answer whose owner is gone is dropped.

    Message thread only, except the progress getters. */
class AsyncWebRequest
{
public:
    /** What a plain get or post ended with. */
    struct Reply
    {
        bool ok = false;
        WebRequest::Failure failure = WebRequest::Failure::none;
        juce::String failureReason;
        int statusCode = 0;
        juce::String finalAddress;
        juce::MemoryBlock body;
    };

    explicit AsyncWebRequest (const WebRequest::Options& options = {});
    ~AsyncWebRequest();

    /** Reads `address` on a worker; `onReply` gets the outcome on the message thread. */
    void get (const juce::String& address, std::function<void (Reply&)> onReply);

    /** Posts `formBody` (already form-escaped) on a worker, as WebRequest::postForm. */
    void postForm (const juce::String& address, const juce::String& formBody, std::function<void (Reply&)> onReply);

    /** The general form: `work` runs on the worker with a request made with this object's
        options; it may send several requests in turn (they share the cancel) and parse what
        came back. Its result goes to `onDone` on the message thread. `work` runs and is
        destroyed on the worker, so it captures values only, never a window. */
    template <typename Result>
    void run (std::function<Result (WebRequest&)> work, std::function<void (Result&)> onDone)
    {
        auto slot = std::make_shared<std::optional<Result>>();
        start ([work = std::move (work), slot] (WebRequest& request) { slot->emplace (work (request)); },
               [onDone = std::move (onDone), slot]
               {
                   if (slot->has_value())
                       onDone (**slot);
               });
    }

    /** Cancels the request running; its answer is dropped. Never waits. */
    void cancel();

    /** True from a start until its answer is handed over, superseded or cancelled. */
    bool isBusy() const noexcept { return current != nullptr; }

    /** Progress of the request running, for download bars: bytes of the body so far and the
        expected total (-1 until known, or when nothing runs). */
    juce::int64 getBytesReceived() const noexcept;
    juce::int64 getExpectedBytes() const noexcept;

    /** Worker threads, of every owner, whose thread has not yet been joined. */
    static int getNumUnjoinedWorkers();

    /** Cancels and joins every worker of every owner; JUCE's shutdown calls it too. */
    static void joinAllWorkers();

private:
    class Job;
    class Keeper;

    void start (std::function<void (WebRequest&)> work, std::function<void()> deliver);
    void finished (const std::shared_ptr<Job>& job);

    const WebRequest::Options options;
    std::shared_ptr<Job> current;
    std::function<void()> deliverCurrent;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AsyncWebRequest)
    JUCE_DECLARE_NON_COPYABLE (AsyncWebRequest)
};
