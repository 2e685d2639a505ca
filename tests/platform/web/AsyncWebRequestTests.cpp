/*
 * Sends requests to a local HTTP server and checks how their answers come back. The work runs on a
 * worker thread, and its result is handed to a callback on the message thread, which is the test's
 * own, so tests must run the message loop for anything to arrive. Cancelling, starting another
 * request or destroying the owner drops the pending answer at once, while the worker ends and is
 * joined later. That is why tests also watch the process-wide count of unjoined workers.
 */
#include "platform/web/AsyncWebRequest.h"
#include "support/processes/WaitUntil.h"
#include "support/servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
using Route = LoopbackHttpServer::Route;
using Delivery = LoopbackHttpServer::Delivery;
using Reply = AsyncWebRequest::Reply;
using Failure = WebRequest::Failure;

// Stays well below the time a stalled route can hold its reply, so a cancel that waited for the
// server would exceed it.
const auto cancelBound = std::chrono::milliseconds (1000);
const auto longWait = std::chrono::milliseconds (10000 * ZQ3_TEST_TIME_FACTOR);

/** Runs the message loop until the condition holds or the real-time deadline passes. */
bool dispatchUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout = longWait)
{
    // The loop runs for 5 ms before each look at the condition. Waiting without it would block the
    // very thread the callbacks need.
    return waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            return condition();
        },
        timeout);
}

/** Lets every posted answer arrive; what was dropped stays dropped. */
void dispatchFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** A route that holds its reply until the server releases it (bounded by the server). */
Route stalledRoute()
{
    Route route;
    route.delayMs = LoopbackHttpServer::maxWaitMs;
    // If a cancelled request were still answered, this text would turn up among the collected
    // replies.
    route.body = "late";
    return route;
}

// The collector keeps a pointer to this object, so it must stay alive as long as the message loop
// runs with a request still pending.
struct Replies
{
    std::vector<std::string> bodies;
    std::vector<bool> onMessageThread;

    std::function<void (Reply&)> collector()
    {
        return [this] (Reply& r)
        {
            // A failure is stored as text too, so an unexpected one shows its reason when the
            // lists are compared.
            bodies.push_back (r.ok ? r.body.toString().toStdString() : "failed: " + r.failureReason.toStdString());
            onMessageThread.push_back (juce::MessageManager::existsAndIsCurrentThread());
        };
    }
};

class AsyncWebRequestTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Released first, so that no worker is left waiting on a stalled route. The count is
        // shared by the process, so it has to be back at zero before the next test relies on it.
        server.releaseWaits();
        // Every worker ends and is joined, through the keeper's own timer.
        EXPECT_TRUE (dispatchUntil ([] { return AsyncWebRequest::getNumUnjoinedWorkers() == 0; }));
    }

    LoopbackHttpServer server;
};

TEST_F (AsyncWebRequestTest, TheAnswerArrivesOnTheMessageThreadWhileTheCallerGoesOn)
{
    server.setBody ("/ok", "hello");
    server.setBody ("/form", "posted");
    AsyncWebRequest web;
    Replies replies;

    web.get (server.address ("/ok"), replies.collector());
    // Nothing is handed over inside the call: the caller returns first.
    EXPECT_TRUE (replies.bodies.empty());
    // The request stays busy until its answer has been delivered, which cannot happen before the
    // loop runs.
    EXPECT_TRUE (web.isBusy());
    ASSERT_TRUE (dispatchUntil ([&] { return replies.bodies.size() == 1; }));
    EXPECT_FALSE (web.isBusy());

    web.postForm (server.address ("/form"), "a=1", replies.collector());
    ASSERT_TRUE (dispatchUntil ([&] { return replies.bodies.size() == 2; }));

    EXPECT_EQ (replies.bodies, (std::vector<std::string>{"hello", "posted"}));
    EXPECT_EQ (replies.onMessageThread, (std::vector<bool>{true, true}));
    const auto requests = server.getRequests();
    // The form was sent only after the first answer had arrived, so its request is surely the
    // second.
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[1].method, "POST");
    EXPECT_EQ (requests[1].body, "a=1");
}

TEST_F (AsyncWebRequestTest, AFailureArrivesWithItsReason)
{
    Route missing;
    missing.status = 404;
    server.setRoute ("/missing", missing);
    AsyncWebRequest web;
    // Empty until the callback has run, which tells "no answer yet" apart from a reply that
    // failed.
    std::optional<Reply> got;
    web.get (server.address ("/missing"), [&] (Reply& r) { got = std::move (r); });
    ASSERT_TRUE (dispatchUntil ([&] { return got.has_value(); }));
    EXPECT_FALSE (got->ok);
    EXPECT_EQ (got->failure, Failure::httpStatus);
    EXPECT_EQ (got->statusCode, 404);
    EXPECT_TRUE (got->failureReason.contains ("404")) << got->failureReason;
}

TEST_F (AsyncWebRequestTest, ANewRequestSupersedesTheOneRunning)
{
    server.setRoute ("/stall", stalledRoute());
    server.setBody ("/fast", "fresh");
    AsyncWebRequest web;
    Replies replies;

    web.get (server.address ("/stall"), replies.collector());
    // Waits until the server has the first request, so that the second one replaces a request in
    // progress and not one still unsent.
    ASSERT_TRUE (server.waitForRequests (1));
    web.get (server.address ("/fast"), replies.collector());
    ASSERT_TRUE (dispatchUntil ([&] { return !replies.bodies.empty(); }));
    EXPECT_EQ (replies.bodies, (std::vector<std::string>{"fresh"}));

    // The first was cancelled: its worker ends without the server letting go.
    EXPECT_TRUE (dispatchUntil ([] { return AsyncWebRequest::getNumUnjoinedWorkers() == 0; }));
    server.releaseWaits();
    // With the server released, a late answer gets 200 ms to show up; the list must still hold
    // only the newer one.
    dispatchFor (200);
    EXPECT_EQ (replies.bodies, (std::vector<std::string>{"fresh"}));
}

TEST_F (AsyncWebRequestTest, TheOwnersEndCancelsAtOnceAndDropsTheAnswer)
{
    server.setRoute ("/stall", stalledRoute());
    Replies replies;
    auto web = std::make_unique<AsyncWebRequest>();
    web->get (server.address ("/stall"), replies.collector());
    ASSERT_TRUE (server.waitForRequests (1));

    const auto started = std::chrono::steady_clock::now();
    // Only the destructor is timed: it has to cancel the request and return without waiting for
    // the worker to finish.
    web.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - started, cancelBound);

    // The worker ends while the server still stalls, and its answer goes nowhere.
    EXPECT_TRUE (dispatchUntil ([] { return AsyncWebRequest::getNumUnjoinedWorkers() == 0; }));
    server.releaseWaits();
    dispatchFor (200);
    EXPECT_TRUE (replies.bodies.empty());
}

TEST_F (AsyncWebRequestTest, CancelUnderAStallingServerReturnsAtOnce)
{
    server.setRoute ("/stall", stalledRoute());
    Replies replies;
    AsyncWebRequest web;
    web.get (server.address ("/stall"), replies.collector());
    ASSERT_TRUE (server.waitForRequests (1));

    const auto started = std::chrono::steady_clock::now();
    web.cancel();
    EXPECT_LT (std::chrono::steady_clock::now() - started, cancelBound);
    // The object is idle as soon as cancel() returns, even if the old worker has not been joined
    // yet.
    EXPECT_FALSE (web.isBusy());

    EXPECT_TRUE (dispatchUntil ([] { return AsyncWebRequest::getNumUnjoinedWorkers() == 0; }));
    server.releaseWaits();
    dispatchFor (200);
    EXPECT_TRUE (replies.bodies.empty());

    // The object serves the next request as before.
    server.setBody ("/ok", "again");
    web.get (server.address ("/ok"), replies.collector());
    ASSERT_TRUE (dispatchUntil ([&] { return !replies.bodies.empty(); }));
    EXPECT_EQ (replies.bodies, (std::vector<std::string>{"again"}));
}

TEST_F (AsyncWebRequestTest, JoiningEveryWorkerEndsStalledRequests)
{
    server.setRoute ("/stall", stalledRoute());
    Replies replies;
    // Two owners are needed to have two requests stalled at once, since a second request on one
    // owner would cancel its first.
    AsyncWebRequest first, second;
    first.get (server.address ("/stall"), replies.collector());
    second.get (server.address ("/stall"), replies.collector());
    ASSERT_TRUE (server.waitForRequests (2));

    const auto started = std::chrono::steady_clock::now();
    AsyncWebRequest::joinAllWorkers();
    // Not held until the server's own bound (30 s): the requests were cancelled first.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (3000 * ZQ3_TEST_TIME_FACTOR));
    // The message loop has not run since the call, so the joining was done inside joinAllWorkers()
    // and not by the keeper's timer.
    EXPECT_EQ (AsyncWebRequest::getNumUnjoinedWorkers(), 0);
    dispatchFor (200);
    EXPECT_TRUE (replies.bodies.empty());
}

TEST_F (AsyncWebRequestTest, ProgressOfTheRequestRunningIsReadable)
{
    // More than one read's worth arrives, then the server goes silent.
    Route partial;
    // The server sends 100000 of 1000000 bytes and then stalls, which holds the request at a known
    // point while its progress is read.
    partial.delivery = Delivery::stall;
    partial.body = std::string (1000000, 'x');
    partial.sendBytes = 100000;
    server.setRoute ("/partial", partial);

    AsyncWebRequest web;
    // -1 means that no size is known, as before the first request.
    EXPECT_EQ (web.getExpectedBytes(), -1);
    Replies replies;
    web.get (server.address ("/partial"), replies.collector());
    // Both values are awaited together, since the first bytes need not have arrived when the total
    // becomes known.
    EXPECT_TRUE (dispatchUntil ([&] { return web.getBytesReceived() > 0 && web.getExpectedBytes() == 1000000; }))
        << web.getBytesReceived() << " of " << web.getExpectedBytes();
    EXPECT_LE (web.getBytesReceived(), 100000);
    web.cancel();
    // Cancelling also clears the progress, so no old byte count is left for an idle object.
    EXPECT_EQ (web.getBytesReceived(), 0);
}

TEST_F (AsyncWebRequestTest, RunHandsTheWorksResultOverAndTheWorkCanSendSeveralRequests)
{
    server.setBody ("/a", "one");
    server.setBody ("/b", "two");
    AsyncWebRequest web;
    std::optional<std::string> joined;
    std::optional<bool> workOnMessageThread;
    // The addresses are made here and copied into the work, so the worker thread uses none of the
    // test's locals.
    const auto a = server.address ("/a"), b = server.address ("/b");
    // The template argument is the type the work returns and the callback receives by reference.
    web.run<std::pair<std::string, bool>> (
        [a, b] (WebRequest& request)
        {
            juce::MemoryBlock first, second;
            // Stops at the first request that fails, so the failure reason read below belongs to
            // that one.
            const bool ok = request.get (a, first) && request.get (b, second);
            return std::make_pair (ok ? first.toString().toStdString() + "+" + second.toString().toStdString()
                                      : request.getFailureReason().toStdString(),
                                   juce::MessageManager::existsAndIsCurrentThread());
        },
        [&] (std::pair<std::string, bool>& result)
        {
            // These locals can be written without a lock, because the callback runs on this
            // thread, inside the dispatch loop below.
            joined = result.first;
            workOnMessageThread = result.second;
        });
    ASSERT_TRUE (dispatchUntil ([&] { return joined.has_value(); }));
    EXPECT_EQ (*joined, "one+two");
    // The flag was taken inside the work, so false shows that the requests ran off the message
    // thread.
    EXPECT_FALSE (*workOnMessageThread);
}
} // namespace
