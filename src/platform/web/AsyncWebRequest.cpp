#include "platform/web/AsyncWebRequest.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

//==============================================================================
/** One request on its worker thread. The keeper holds every job until its thread has been
    joined, so a job is never destroyed with its thread still running. */
class AsyncWebRequest::Job
{
public:
    Job (const WebRequest::Options& options, std::function<void (WebRequest&)> w, AsyncWebRequest& o)
        : request (options)
        , work (std::move (w))
        , owner (&o)
    {
    }

    ~Job() { jassert (!thread.joinable()); }

    WebRequest request;
    std::function<void (WebRequest&)> work;     // touched by the worker only, once started
    juce::WeakReference<AsyncWebRequest> owner; // read on the message thread only
    std::atomic<bool> ended{false};
    bool dropped = false; // message thread only
    std::thread thread;
};

//==============================================================================
/** Keeps the workers of every owner until their threads have ended, joining the ended ones
    on a timer so that the message thread never waits for one; JUCE's shutdown deletes it,
    which cancels and joins whatever still runs. Message thread only. */
class AsyncWebRequest::Keeper : private juce::DeletedAtShutdown, private juce::Timer
{
public:
    static Keeper& get()
    {
        if (instance == nullptr)
            instance = new Keeper();
        return *instance;
    }

    static Keeper* find() noexcept { return instance; }

    ~Keeper() override
    {
        stopTimer();
        joinAll();
        instance = nullptr;
    }

    void add (std::shared_ptr<Job> job)
    {
        jobs.push_back (std::move (job));
        if (!isTimerRunning())
            startTimer (reapIntervalMs);
    }

    void reap()
    {
        jobs.erase (std::remove_if (jobs.begin(), jobs.end(),
                                    [] (const std::shared_ptr<Job>& job)
                                    {
                                        if (!job->ended.load())
                                            return false;
                                        // Its last statement has run: the join is immediate.
                                        job->thread.join();
                                        return true;
                                    }),
                    jobs.end());
        if (jobs.empty())
            stopTimer();
    }

    void joinAll()
    {
        // Cancelled together, so that they end together; whatever they post is dropped.
        for (auto& job : jobs)
        {
            job->dropped = true;
            job->request.cancel();
        }
        for (auto& job : jobs)
            if (job->thread.joinable())
                job->thread.join();
        jobs.clear();
        stopTimer();
    }

    int size() const noexcept { return static_cast<int> (jobs.size()); }

private:
    static constexpr int reapIntervalMs = 100;

    Keeper() = default;

    void timerCallback() override { reap(); }

    std::vector<std::shared_ptr<Job>> jobs;
    static inline Keeper* instance = nullptr;
};

//==============================================================================
AsyncWebRequest::AsyncWebRequest (const WebRequest::Options& o)
    : options (o)
{
}

AsyncWebRequest::~AsyncWebRequest() { cancel(); }

namespace
{
/** The request's outcome beside the body it read. */
void takeRequestOutcome (WebRequest& request, AsyncWebRequest::Reply& reply)
{
    reply.failure = request.getFailure();
    reply.failureReason = request.getFailureReason();
    reply.statusCode = request.getStatusCode();
    reply.finalAddress = request.getFinalAddress();
}
} // namespace

void AsyncWebRequest::get (const juce::String& address, std::function<void (Reply&)> onReply)
{
    run<Reply> (
        [address] (WebRequest& request)
        {
            Reply reply;
            reply.ok = request.get (address, reply.body);
            takeRequestOutcome (request, reply);
            return reply;
        },
        std::move (onReply));
}

void AsyncWebRequest::postForm (const juce::String& address, const juce::String& formBody,
                                std::function<void (Reply&)> onReply)
{
    run<Reply> (
        [address, formBody] (WebRequest& request)
        {
            Reply reply;
            reply.ok = request.postForm (address, formBody, reply.body);
            takeRequestOutcome (request, reply);
            return reply;
        },
        std::move (onReply));
}

void AsyncWebRequest::start (std::function<void (WebRequest&)> work, std::function<void()> deliver)
{
    JUCE_ASSERT_MESSAGE_THREAD
    cancel();

    auto job = std::make_shared<Job> (options, std::move (work), *this);
    Keeper::get().add (job);
    current = job;
    deliverCurrent = std::move (deliver);

    // The worker reaches its job through the keeper's hold, which lasts until the join.
    job->thread = std::thread (
        [raw = job.get(), weak = std::weak_ptr<Job> (job)]
        {
            raw->work (raw->request);
            raw->work = nullptr;
            if (auto self = weak.lock())
                juce::MessageManager::callAsync (
                    [self]
                    {
                        if (auto* owner = self->owner.get())
                            owner->finished (self);
                    });
            raw->ended.store (true);
        });
}

void AsyncWebRequest::finished (const std::shared_ptr<Job>& job)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // A superseded or cancelled request's answer is dropped.
    if (job != current)
        return;
    current.reset();
    if (job->dropped)
    {
        deliverCurrent = nullptr;
        return;
    }
    const auto deliver = std::move (deliverCurrent);
    deliverCurrent = nullptr;
    if (auto* keeper = Keeper::find())
        keeper->reap();
    // The answer may close the owner: nothing of it is touched afterwards.
    if (deliver)
        deliver();
}

void AsyncWebRequest::cancel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (current != nullptr)
        current->request.cancel();
    current.reset();
    deliverCurrent = nullptr;
}

juce::int64 AsyncWebRequest::getBytesReceived() const noexcept
{
    return current != nullptr ? current->request.getBytesReceived() : 0;
}

juce::int64 AsyncWebRequest::getExpectedBytes() const noexcept
{
    return current != nullptr ? current->request.getExpectedBytes() : -1;
}

int AsyncWebRequest::getNumUnjoinedWorkers()
{
    auto* keeper = Keeper::find();
    return keeper != nullptr ? keeper->size() : 0;
}

void AsyncWebRequest::joinAllWorkers()
{
    if (auto* keeper = Keeper::find())
        keeper->joinAll();
}
