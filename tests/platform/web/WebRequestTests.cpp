/*
 * Exercises the blocking HTTP client against a loopback server whose routes can stall, drip, cut
 * off or redirect a reply. A test sets up its routes, runs the request away from the message
 * thread, and then compares the failure kind, status and body with what the server was told to do.
 * The server's request record shows what was really sent, which is how unfollowed redirects are
 * proved. Tests that must act during a request run it on a thread of their own and join it before
 * reading the result.
 */
#include "platform/Clock.h"
#include "platform/web/WebRequest.h"
#include "support/processes/WaitUntil.h"
#include "support/servers/LoopbackHttpServer.h"
#include "support/servers/OffMessageThread.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Route = LoopbackHttpServer::Route;
using Delivery = LoopbackHttpServer::Delivery;
using Failure = WebRequest::Failure;

// Scaled by the build's time factor: 5 seconds at a factor of 1, 10 seconds at 2.
constexpr int shortTimeoutMs = 5000 * ZQ3_TEST_TIME_FACTOR;

// Makes a body whose letters step by 7 through the alphabet: a, h, o, v, c and so on, repeating
// after 26 bytes because 7 and 26 share no divisor. A lost, doubled or swapped piece changes the
// text unless it shifts it by a multiple of 26, which a body of one repeated letter would never
// show.
std::string pattern (size_t size)
{
    std::string s (size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char> ('a' + (i * 7) % 26);
    return s;
}

// What one request left behind, copied out so that it can be examined after the request object is
// gone.
struct Outcome
{
    bool ok = false;
    Failure failure = Failure::none;
    int status = 0;
    std::string body;
    juce::String reason;
};

// Runs one GET with a fresh request object, so no cancelled state or counter carries over between
// calls.
Outcome fetch (const juce::String& address, juce::int64 maxBytes = 1 << 20, int timeoutMs = shortTimeoutMs)
{
    WebRequest::Options options;
    options.maxBytes = maxBytes;
    options.timeoutMs = timeoutMs;
    WebRequest request (options);
    juce::MemoryBlock body;
    Outcome o;
    // The request refuses to run on the message thread, which is the thread the tests run on. The
    // lambda writes to locals by reference, and they are read right below, so the helper has to
    // return only after the call has ended.
    offMessageThread ([&] { o.ok = request.get (address, body); });
    o.failure = request.getFailure();
    o.status = request.getStatusCode();
    o.body = body.toString().toStdString();
    o.reason = request.getFailureReason();
    return o;
}

// Lays out a row of redirects ending in a body. With prefix "five" and 5 redirects, /five0 to
// /five4 each point to the next and /five5 answers "end of five".
void chain (LoopbackHttpServer& server, const std::string& prefix, int redirects)
{
    for (int i = 0; i < redirects; ++i)
    {
        Route hop;
        hop.redirectTo = "/" + prefix + std::to_string (i + 1);
        server.setRoute ("/" + prefix + std::to_string (i), hop);
    }
    server.setBody ("/" + prefix + std::to_string (redirects), "end of " + prefix);
}

TEST (WebRequest, OnlyStatus200WithTheWholeBodySucceeds)
{
    LoopbackHttpServer server;
    ASSERT_TRUE (server.isRunning());
    // Used both as the request's limit and to size the bodies below, so the cases stay exactly at
    // the limit and one byte over it.
    constexpr juce::int64 cap = 64 * 1024;

    server.setBody ("/ok", "hello");
    Route notFound;
    notFound.status = 404;
    notFound.body = "<html>not here</html>";
    server.setRoute ("/404", notFound);
    Route serverError;
    serverError.status = 500;
    serverError.body = "{\"results\":[]}";
    server.setRoute ("/500", serverError);
    chain (server, "five", 5);
    chain (server, "six", 6);
    // One byte arrives and then the server stalls, so only the declared length can give tooLarge
    // here; waiting for the rest would end as a timeout.
    Route declaredTooLong;
    declaredTooLong.delivery = Delivery::stall;
    declaredTooLong.body = "x";
    declaredTooLong.sendBytes = 1;
    declaredTooLong.declaredLength = cap + 1;
    server.setRoute ("/declared-too-long", declaredTooLong);
    // A chunked reply declares no length, so the excess of one byte can be noticed only by
    // counting what arrives.
    Route chunkedTooLong;
    chunkedTooLong.delivery = Delivery::chunked;
    chunkedTooLong.body = pattern (cap + 1);
    server.setRoute ("/chunked-too-long", chunkedTooLong);
    // The limit is inclusive: a body of exactly that size is accepted.
    Route exactlyCap;
    exactlyCap.delivery = Delivery::chunked;
    exactlyCap.body = pattern (cap);
    server.setRoute ("/exactly-cap", exactlyCap);
    // Only 100 of the 1000 bytes are sent before the connection ends, so the 200 status alone must
    // not count as success.
    Route cut;
    cut.delivery = Delivery::cutShort;
    cut.body = pattern (1000);
    cut.sendBytes = 100;
    server.setRoute ("/cut", cut);
    // 50000 bytes in pieces of 3000 make 16 full pieces and one of 2000, so the body has to be
    // joined correctly across uneven chunks.
    Route chunked;
    chunked.delivery = Delivery::chunked;
    chunked.body = pattern (50000);
    chunked.pieceBytes = 3000;
    server.setRoute ("/chunked", chunked);
    // "ok" is relative to /dir/relative and so means /dir/ok. The two ok routes have different
    // bodies, so resolving against the root would show up as "hello".
    Route relative;
    relative.redirectTo = "ok";
    server.setRoute ("/dir/relative", relative);
    server.setBody ("/dir/ok", "relative ok");
    // A redirect status without a target cannot be followed and is reported as an ordinary HTTP
    // status failure.
    Route noLocation;
    noLocation.status = 302;
    server.setRoute ("/no-location", noLocation);

    struct Case
    {
        const char* path;
        bool ok;
        Failure failure;
        int status;
        std::string body;
    };
    // The expected status is that of the last reply received, so a body that is too large or cut
    // short still shows 200, and the chain of six stops at a 302. A failed row expects an empty
    // body even where the server sent one, as for /404 and /500.
    const Case cases[] = {
        {"/ok", true, Failure::none, 200, "hello"},
        {"/404", false, Failure::httpStatus, 404, ""},
        {"/500", false, Failure::httpStatus, 500, ""},
        {"/missing", false, Failure::httpStatus, 404, ""},
        {"/five0", true, Failure::none, 200, "end of five"},
        {"/six0", false, Failure::tooManyRedirects, 302, ""},
        {"/dir/relative", true, Failure::none, 200, "relative ok"},
        {"/no-location", false, Failure::httpStatus, 302, ""},
        {"/declared-too-long", false, Failure::tooLarge, 200, ""},
        {"/chunked-too-long", false, Failure::tooLarge, 200, ""},
        {"/exactly-cap", true, Failure::none, 200, pattern (cap)},
        {"/cut", false, Failure::cutShort, 200, ""},
        {"/chunked", true, Failure::none, 200, pattern (50000)},
    };

    for (const auto& c : cases)
    {
        const auto o = fetch (server.address (c.path), cap);
        EXPECT_EQ (o.ok, c.ok) << c.path << ": " << o.reason;
        EXPECT_EQ (o.failure, c.failure) << c.path;
        EXPECT_EQ (o.status, c.status) << c.path;
        EXPECT_EQ (o.body, c.body) << c.path;
        // A reason is present exactly when the request failed.
        EXPECT_EQ (o.reason.isEmpty(), c.ok) << c.path;
    }

    // The sixth redirect was never followed.
    for (const auto& r : server.getRequests())
        EXPECT_NE (r.target, "/six6");
}

TEST (WebRequest, ALargerContentLengthIsRefusedUnread)
{
    LoopbackHttpServer server;
    Route route;
    route.delivery = Delivery::stall;
    route.body = pattern (100);
    route.sendBytes = 100;
    route.declaredLength = 10 * 1024 * 1024;
    server.setRoute ("/big", route);

    // Built by hand rather than through fetch, because the byte counters are read from the request
    // object and Outcome does not carry them.
    WebRequest::Options options;
    options.maxBytes = 1024 * 1024;
    options.timeoutMs = shortTimeoutMs;
    WebRequest request (options);
    juce::MemoryBlock body;
    // Starts as true, so the expected false has to come from the request itself.
    bool ok = true;
    offMessageThread ([&] { ok = request.get (server.address ("/big"), body); });
    EXPECT_FALSE (ok);
    EXPECT_EQ (request.getFailure(), Failure::tooLarge);
    // The server did send 100 bytes, but the declared 10 MB exceeds the limit of 1 MB, so the body
    // was turned down before any of it was counted.
    EXPECT_EQ (request.getBytesReceived(), 0);
    EXPECT_EQ (request.getExpectedBytes(), 10 * 1024 * 1024);
    EXPECT_TRUE (request.getFailureReason().contains ("1 MB")) << request.getFailureReason();
}

TEST (WebRequest, RedirectsAreCheckedHopByHop)
{
    LoopbackHttpServer server;
    // These cover other schemes, user info, plain http to another computer, and a target that is
    // no valid reference at all.
    const char* refusedTargets[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "http://user:pw@127.0.0.1/x",
                                    "http://example.com/x", "a b"};
    int n = 0;
    for (auto* target : refusedTargets)
    {
        Route hop;
        hop.redirectTo = target;
        const auto path = "/refused" + std::to_string (n++);
        server.setRoute (path, hop);
        // Empties the record so that the count below covers this target alone. It must be 1: the
        // first request was sent, the redirect was not followed.
        server.clearRequests();
        const auto o = fetch (server.address (path));
        EXPECT_FALSE (o.ok) << target;
        EXPECT_EQ (o.failure, Failure::refusedAddress) << target;
        EXPECT_EQ (server.getRequestCount(), 1u) << target;
    }
}

TEST (WebRequest, RefusedAddressesSendNothing)
{
    // The empty address is refused in the same way as a wrong scheme, so a caller needs no
    // separate check for it.
    for (auto* address : {"file:///etc/passwd", "ftp://127.0.0.1/", "http://example.com/", "", "http://u@127.0.0.1/"})
    {
        const auto o = fetch (address);
        EXPECT_FALSE (o.ok) << address;
        EXPECT_EQ (o.failure, Failure::refusedAddress) << address;
        EXPECT_TRUE (o.reason.isNotEmpty());
    }
}

TEST (WebRequest, FormPostSendsTheBodyAndNoOtherHeader)
{
    LoopbackHttpServer server;
    server.setBody ("/post", "{}", "application/json");
    Route seeOther;
    seeOther.status = 303;
    seeOther.redirectTo = "/post";
    server.setRoute ("/see-other", seeOther);

    WebRequest request;
    juce::MemoryBlock reply;
    // Only the value is escaped; the name and its equals sign must stay plain, or the server would
    // see no pair. The text mixes characters with a meaning in forms (&, +, %), a space and a
    // two-byte letter.
    const juce::String form = "a=" + WebRequest::formEscape (juce::String::fromUTF8 ("rock&roll 50%+\xc3\xa9"));
    bool posted = false;
    offMessageThread ([&] { posted = request.postForm (server.address ("/post"), form, reply); });
    ASSERT_TRUE (posted) << request.getFailureReason();
    EXPECT_EQ (reply.toString(), "{}");
    offMessageThread ([&] { posted = request.postForm (server.address ("/see-other"), form, reply); });
    EXPECT_TRUE (posted) << request.getFailureReason();

    const auto requests = server.getRequests();
    // Two calls make three requests: /post, then /see-other, then /post again for the redirect.
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].body, "a=rock%26roll+50%25%2B%C3%A9");
    EXPECT_EQ (requests[0].headers.find ("content-type")->second, "application/x-www-form-urlencoded");
    // The request made by following the redirect is checked too, not just the ones asked for
    // directly.
    for (const auto& r : requests)
    {
        EXPECT_FALSE (r.hasHeader ("authorization"));
        EXPECT_FALSE (r.hasHeader ("cookie"));
    }
    // A 303 continues with a GET.
    EXPECT_EQ (requests[2].method, "GET");
    EXPECT_EQ (requests[2].target, "/post");
}

TEST (WebRequest, ReportsProgressUpToTheWholeBody)
{
    LoopbackHttpServer server;
    const auto body = pattern (300000);
    server.setBody ("/p", body);

    WebRequest request;
    std::vector<std::pair<juce::int64, juce::int64>> steps;
    // The callback fills the list while the request runs, and the list is read only after that has
    // finished, so it needs no lock.
    request.onProgress = [&] (juce::int64 received, juce::int64 expected) { steps.emplace_back (received, expected); };
    juce::MemoryBlock reply;
    bool ok = false;
    offMessageThread ([&] { ok = request.get (server.address ("/p"), reply); });
    ASSERT_TRUE (ok) << request.getFailureReason();
    ASSERT_GE (steps.size(), 2u);
    // Each report must exceed the one before it, so a repeated count fails as well as a falling
    // one.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT (steps[i].first, steps[i - 1].first);
    EXPECT_EQ (steps.back().first, static_cast<juce::int64> (body.size()));
    // The expected size comes from the reply's declared length, 300000 here, and must match what
    // was received.
    EXPECT_EQ (steps.back().second, static_cast<juce::int64> (body.size()));
    EXPECT_EQ (request.getBytesReceived(), static_cast<juce::int64> (body.size()));
    // Without a redirect the final address is the one that was asked for.
    EXPECT_EQ (request.getFinalAddress(), server.address ("/p"));
}

TEST (WebRequest, ASilentServerTimesOut)
{
    LoopbackHttpServer server;
    Route silent;
    silent.delayMs = LoopbackHttpServer::maxWaitMs;
    server.setRoute ("/silent", silent);

    const auto started = std::chrono::steady_clock::now();
    // The request may take 1 second, while the check allows 10 times the factor. The wide gap
    // tolerates a slow machine yet still catches a request that hangs.
    const auto o = fetch (server.address ("/silent"), 1024, 1000);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE (o.ok);
    EXPECT_EQ (o.failure, Failure::timedOut) << o.reason;
    EXPECT_LT (took, std::chrono::seconds (10 * ZQ3_TEST_TIME_FACTOR));
    // The server is still holding its reply; releasing it spares the shutdown the rest of the
    // delay.
    server.releaseWaits();
}

TEST (WebRequest, CancelFromAnotherThreadEndsABlockedRead)
{
    LoopbackHttpServer server;
    Route stalled;
    stalled.delivery = Delivery::stall;
    stalled.body = pattern (10);
    stalled.sendBytes = 10;
    stalled.declaredLength = 100000;
    server.setRoute ("/stalled", stalled);

    WebRequest::Options options;
    // Far longer than the 5 seconds waited below at a factor of 1, so a prompt end is due to the
    // cancel and not to the timeout.
    options.timeoutMs = 30000;
    WebRequest request (options);
    // Atomic because this thread polls it while the reader runs. The plain ok is read only after
    // the join, which makes the reader's write visible.
    std::atomic<bool> finished{false};
    bool ok = true;
    std::thread reader (
        [&]
        {
            juce::MemoryBlock body;
            ok = request.get (server.address ("/stalled"), body);
            finished.store (true);
        });

    // Cancelling before the request has reached the server would test a refused start, not a
    // blocked read.
    ASSERT_TRUE (server.waitForRequests (1));
    EXPECT_FALSE (finished.load());
    const auto cancelledAt = std::chrono::steady_clock::now();
    request.cancel();
    const bool ended =
        waitUntil ([&] { return finished.load(); }, std::chrono::milliseconds (5000 * ZQ3_TEST_TIME_FACTOR));
    const auto took = std::chrono::steady_clock::now() - cancelledAt;
    // If cancelling did not work, the reader is still blocked, and the join below would hang until
    // the server lets go.
    if (!ended)
        server.releaseWaits();
    reader.join();
    EXPECT_TRUE (ended);
    EXPECT_LE (took, std::chrono::milliseconds (1000 * ZQ3_TEST_TIME_FACTOR + 250));
    EXPECT_FALSE (ok);
    EXPECT_EQ (request.getFailure(), Failure::cancelled);

    // A cancelled request refuses the next one until reset.
    juce::MemoryBlock body;
    server.setBody ("/ok", "fine");
    offMessageThread ([&] { ok = request.get (server.address ("/ok"), body); });
    EXPECT_FALSE (ok);
    EXPECT_EQ (request.getFailure(), Failure::cancelled);
    // The route is the same as for the refused call just above, so the reset is the only thing
    // that can make the difference.
    request.reset();
    offMessageThread ([&] { ok = request.get (server.address ("/ok"), body); });
    EXPECT_TRUE (ok) << request.getFailureReason();
    server.releaseWaits();
}

TEST (WebRequest, TheTotalDeadlineOnTheProgramsClockEndsASlowReply)
{
    LoopbackHttpServer server;
    // 40 bytes at one per 500 ms take about 20 seconds, longer than the 5 second wait at a factor
    // of 1. Bytes keep coming, so the reply neither completes nor falls silent, and only the total
    // deadline can end it in time.
    Route drip;
    drip.delivery = Delivery::drip;
    drip.body = pattern (40);
    drip.pieceBytes = 1;
    drip.pieceIntervalMs = 500;
    server.setRoute ("/drip", drip);

    // Installed before the request starts, so that the deadline is measured on this clock. It
    // moves only when the test advances it.
    ManualClock clock;
    ScopedClock scoped (clock);
    WebRequest request;
    std::atomic<bool> finished{false};
    bool ok = true;
    std::thread reader (
        [&]
        {
            juce::MemoryBlock body;
            ok = request.get (server.address ("/drip"), body);
            finished.store (true);
        });

    ASSERT_TRUE (server.waitForRequests (1));
    // Must follow the wait for the request. If the clock jumped before the request noted its
    // start, the deadline would count from the later time and never pass.
    clock.advance (WebRequest::defaultTotalDeadlineMs + 1);
    const bool ended =
        waitUntil ([&] { return finished.load(); }, std::chrono::milliseconds (5000 * ZQ3_TEST_TIME_FACTOR));
    if (!ended)
        server.releaseWaits();
    reader.join();
    EXPECT_TRUE (ended);
    EXPECT_FALSE (ok);
    EXPECT_EQ (request.getFailure(), Failure::timedOut);
    // The reason has to name the total deadline and not the timeout for a silent server.
    EXPECT_TRUE (request.getFailureReason().contains ("60 seconds")) << request.getFailureReason();
    server.releaseWaits();
}

TEST (WebRequest, ABodyHandedOnPieceByPieceIsNotKeptAndStillCapped)
{
    LoopbackHttpServer server;
    const auto body = pattern (300000);
    server.setBody ("/big", body);

    WebRequest::Options options;
    options.timeoutMs = shortTimeoutMs;
    // The body has 300000 bytes, so the first limit (1048576) lets it through and the second
    // (100000) does not. In the third row the limit is generous and the sink itself stops the
    // transfer after 1000 bytes.
    const struct
    {
        const char* name;
        juce::int64 maxBytes;
        size_t refuseAfter; // the sink says no once it holds more than this
        bool ok;
        Failure failure;
    } cases[] = {
        {"whole", 1 << 20, body.size(), true, Failure::none},
        {"over the cap", 100000, body.size(), false, Failure::tooLarge},
        {"sink refuses", 1 << 20, 1000, false, Failure::notStored},
    };
    for (const auto& c : cases)
    {
        options.maxBytes = c.maxBytes;
        WebRequest request (options);
        std::string received;
        // Returning false stops the transfer. The piece is appended before the check, so the piece
        // that goes over the mark is still in the received text.
        request.onBody = [&] (const void* data, size_t size)
        {
            received.append (static_cast<const char*> (data), size);
            return received.size() <= c.refuseAfter;
        };
        juce::MemoryBlock kept;
        bool ok = false;
        offMessageThread ([&] { ok = request.get (server.address ("/big"), kept); });
        EXPECT_EQ (ok, c.ok) << c.name << ": " << request.getFailureReason();
        EXPECT_EQ (request.getFailure(), c.failure) << c.name;
        // With a sink in place the caller's block stays empty, even on success.
        EXPECT_EQ (kept.getSize(), 0u) << c.name;
        if (c.ok)
        {
            EXPECT_EQ (received, body) << c.name;
        }
        else
        {
            // How much arrives before the stop depends on the piece sizes, so only a total below
            // the full body can be required.
            EXPECT_LT (received.size(), body.size()) << c.name;
        }
    }
}

/** Keeps what is logged while it is installed. */
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    // Leaves no logger installed rather than restoring an earlier one, so two of these must not be
    // nested.
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

TEST (WebRequest, RefusesTheMessageThreadSendsNothingAndSaysWhy)
{
    // The refusal is tested by calling directly from this thread, which means something only if it
    // is the message thread.
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
    LoopbackHttpServer server;
    server.setBody ("/ok", "hello");

    CapturingLogger log;
    WebRequest request;
    juce::MemoryBlock body;
    EXPECT_FALSE (request.get (server.address ("/ok"), body));
    EXPECT_EQ (request.getFailure(), Failure::onMessageThread);
    EXPECT_TRUE (request.getFailureReason().contains ("message thread")) << request.getFailureReason();
    EXPECT_FALSE (request.postForm (server.address ("/ok"), "a=1", body));
    EXPECT_EQ (request.getFailure(), Failure::onMessageThread);
    EXPECT_EQ (body.getSize(), 0u);
    // One line for each refused call, the GET and the form post.
    ASSERT_EQ (log.lines.size(), 2);
    EXPECT_TRUE (log.lines[0].contains ("message thread")) << log.lines[0];

    // The same object works from a worker, so the server is up and would have seen them.
    bool ok = false;
    offMessageThread ([&] { ok = request.get (server.address ("/ok"), body); });
    EXPECT_TRUE (ok) << request.getFailureReason();
    // The two refused calls went to the same server, so a count of 1 proves that neither of them
    // sent anything.
    EXPECT_EQ (server.getRequestCount(), 1u);
}

TEST (WebRequest, EscapesFormValuesAndPathSegments)
{
    EXPECT_EQ (WebRequest::formEscape ("a b&c=d+e%f/g"), "a+b%26c%3Dd%2Be%25f%2Fg");
    // The form rule escapes the tilde and keeps the asterisk, whereas the path rule below keeps
    // the tilde.
    EXPECT_EQ (WebRequest::formEscape ("Az09-_.*~"), "Az09-_.*%7E");
    EXPECT_EQ (WebRequest::formEscape (juce::String::fromUTF8 ("\xc3\xa9")), "%C3%A9");
    // A space becomes %20 here and not a plus, since a plus in a path is a literal plus. The slash
    // is escaped too, so a name cannot split into two segments.
    EXPECT_EQ (WebRequest::pathSegmentEscape ("a b/c?d#e%"), "a%20b%2Fc%3Fd%23e%25");
    EXPECT_EQ (WebRequest::pathSegmentEscape ("Preset-1_v2.~syx"), "Preset-1_v2.~syx");
}
} // namespace
