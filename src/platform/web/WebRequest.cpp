/*
 * Runs one blocking GET or form POST at a time: `run` checks the address, then loops over connect,
 * redirect and read until a body is complete or `fail` records a reason. A `Watchdog` thread lives
 * as long as each `run` past its first checks and shares `currentStream` and `deadlinePassed` with
 * it. `streamLock` guards the pointer through which `cancel` and the watchdog break into a blocked
 * stream, while `resultLock` guards what the getters read. A cancel sticks until `reset` is
 * called, so it also stops a request that has not started.
 */
#include "WebRequest.h"

#include "WebAddressRule.h"
#include "platform/Clock.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <cstring>
#include <thread>

namespace
{
// Size of one read, so also the largest piece `onBody` receives at once and the usual step between
// two `onProgress` calls.
constexpr int readChunkBytes = 65536;

// Other 3xx replies, such as 300 or 304, are not followed: they reach the test for status 200 in
// `run` and fail as httpStatus.
bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Integer division rounds down: 1048576 bytes gives "1 MB", 1536 gives "1 KB" and 1000 gives "1000
// bytes".
juce::String sizeText (juce::int64 bytes)
{
    if (bytes >= 1024 * 1024)
        return juce::String (bytes / (1024 * 1024)) + " MB";
    if (bytes >= 1024)
        return juce::String (bytes / 1024) + " KB";
    return juce::String (bytes) + " bytes";
}

// Works on UTF-8 bytes, not characters, so "é" (C3 A9) becomes "%C3%A9". `keep` lists the ASCII
// punctuation that stays as it is. For "a b/c" the form variant gives "a+b%2Fc" and the path
// variant "a%20b%2Fc".
juce::String escapeBytes (const juce::String& value, const char* keep, bool spaceAsPlus)
{
    static const char* const hex = "0123456789ABCDEF";
    juce::String out;
    const char* utf8 = value.toRawUTF8();
    for (auto* p = reinterpret_cast<const unsigned char*> (utf8); *p != 0; ++p)
    {
        const unsigned char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c < 0x80 && std::strchr (keep, c) != nullptr))
            out << static_cast<char> (c);
        else if (c == ' ' && spaceAsPlus)
            out << '+';
        else
            out << '%' << hex[c >> 4] << hex[c & 15];
    }
    return out;
}
} // namespace

//==============================================================================
/** Ends the request when its total deadline on the program's clock has passed, even while
    curl is blocked inside a read. Polls, so that a test's manual clock is seen too. */
class WebRequest::Watchdog
{
public:
    // The clock is read before the thread starts, so the deadline counts from construction. The
    // thread starts in the body, when the other members it uses are already built.
    explicit Watchdog (WebRequest& r)
        : owner (r)
        , startMs (Clock::nowMs())
    {
        thread = std::thread ([this] { watch(); });
    }

    // Setting `done` under the mutex means `watch` cannot miss it between its test and its wait.
    // The join guarantees that the thread no longer uses `owner` once `run` returns.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        wake.notify_all();
        thread.join();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock (mutex);
        while (!done)
        {
            if (Clock::elapsedSince (startMs) >= owner.options.totalDeadlineMs)
            {
                // The flag is set before `streamLock` is taken. Either `openStream` has already
                // registered its stream, which is then cancelled here, or it gets the lock later
                // and sees the flag, so no stream slips past the deadline.
                owner.deadlinePassed.store (true);
                std::lock_guard<std::mutex> guard (owner.streamLock);
                if (owner.currentStream != nullptr)
                    owner.currentStream->cancel();
                return;
            }
            // Releases the mutex while waiting, so the destructor can get in and end the wait at
            // once. An early wake-up does no harm, because the loop tests both conditions again.
            wake.wait_for (lock, std::chrono::milliseconds (50));
        }
    }

    WebRequest& owner;
    const juce::uint32 startMs;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread thread;
};

//==============================================================================
WebRequest::WebRequest()
    : WebRequest (Options())
{
}

WebRequest::WebRequest (const Options& o)
    : options (o)
{
}

WebRequest::~WebRequest() = default;

// The null post body is what makes `run` send a GET.
bool WebRequest::get (const juce::String& address, juce::MemoryBlock& body) { return run (address, nullptr, body); }

bool WebRequest::postForm (const juce::String& address, const juce::String& formBody, juce::MemoryBlock& body)
{
    // The length leaves out the terminating null. The block can live on this stack frame because
    // `run` does not return before the request is over.
    juce::MemoryBlock data (formBody.toRawUTF8(), formBody.getNumBytesAsUTF8());
    return run (address, &data, body);
}

// The flag goes up before the lock is taken, for the same reason as in the watchdog: a stream
// being opened at this moment is either cancelled here or refused by `openStream`.
void WebRequest::cancel()
{
    cancelled.store (true);
    std::lock_guard<std::mutex> lock (streamLock);
    if (currentStream != nullptr)
        currentStream->cancel();
}

// Call this only after the cancelled request has returned. `run` reads the flag again after
// connecting and after the last read, and would overlook a cancel withdrawn in between.
void WebRequest::reset() { cancelled.store (false); }

WebRequest::Failure WebRequest::getFailure() const
{
    std::lock_guard<std::mutex> lock (resultLock);
    return failure;
}

juce::String WebRequest::getFailureReason() const
{
    std::lock_guard<std::mutex> lock (resultLock);
    return failureReason;
}

int WebRequest::getStatusCode() const
{
    std::lock_guard<std::mutex> lock (resultLock);
    return statusCode;
}

juce::String WebRequest::getFinalAddress() const
{
    std::lock_guard<std::mutex> lock (resultLock);
    return finalAddress;
}

juce::String WebRequest::formEscape (const juce::String& value) { return escapeBytes (value, "-_.*", true); }

juce::String WebRequest::pathSegmentEscape (const juce::String& value) { return escapeBytes (value, "-_.~", false); }

// Always returns false, so that callers can write `return fail (...)`. The status code stays as it
// was and remains readable after an httpStatus failure.
bool WebRequest::fail (Failure f, const juce::String& reason)
{
    std::lock_guard<std::mutex> lock (resultLock);
    failure = f;
    failureReason = reason;
    return false;
}

// Makes the stream reachable for `cancel` and the watchdog. It must run before `connect`, which
// can block too. On false nothing is registered, and the caller just lets the stream go.
bool WebRequest::openStream (std::unique_ptr<juce::WebInputStream>& stream)
{
    std::lock_guard<std::mutex> lock (streamLock);
    if (cancelled.load() || deadlinePassed.load())
        return false;
    currentStream = stream.get();
    return true;
}

// The pointer is cleared under the lock before the stream is destroyed, so another thread never
// cancels a dead stream. Destruction happens outside the lock and does not hold up `cancel`.
void WebRequest::closeStream (std::unique_ptr<juce::WebInputStream>& stream)
{
    {
        std::lock_guard<std::mutex> lock (streamLock);
        currentStream = nullptr;
    }
    stream.reset();
}

bool WebRequest::run (const juce::String& address, const juce::MemoryBlock* postBody, juce::MemoryBlock& body)
{
    body.reset();
    {
        std::lock_guard<std::mutex> lock (resultLock);
        failure = Failure::none;
        failureReason.clear();
        statusCode = 0;
        finalAddress.clear();
    }
    bytesReceived.store (0);
    expectedBytes.store (-1);
    // `cancelled` is deliberately not cleared along with the rest: a cancel made before the
    // request starts must still refuse it.
    deadlinePassed.store (false);

    const auto cancelledText = "The request was cancelled.";
    const auto deadlineText = "The service took too long: the request was given up after " +
                              juce::String (options.totalDeadlineMs / 1000) + " seconds.";
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        const juce::String reason = "A web request was started on the message thread, where waiting for the "
                                    "service would stop the window: the caller must run it on a worker.";
        juce::Logger::writeToLog ("WebRequest refused: " + reason);
        return fail (Failure::onMessageThread, reason);
    }
    if (cancelled.load())
        return fail (Failure::cancelled, cancelledText);
    if (auto reason = WebAddressRule::check (address); reason.isNotEmpty())
        return fail (Failure::refusedAddress, reason);

    const int timeoutMs = options.timeoutMs > 0 ? options.timeoutMs : defaultTimeoutMs;
    // Call this only when one of the two flags is set, since without a cancel it reports the
    // deadline. If both are set, the cancel wins.
    const auto endedEarly = [&]() -> bool
    {
        if (cancelled.load())
            return fail (Failure::cancelled, cancelledText);
        return fail (Failure::timedOut, deadlineText);
    };

    // Created once, outside the loop, so one deadline covers all redirects together rather than
    // starting afresh at each hop.
    Watchdog watchdog (*this);
    juce::String current = address;
    bool post = postBody != nullptr;

    for (int hop = 0;; ++hop)
    {
        // Keeps the address as written, with its query still part of it, also when a POST body is
        // added.
        auto url = juce::URL::createWithoutParsing (current);
        if (post)
            url = url.withPOSTData (*postBody);

        auto stream = std::make_unique<juce::WebInputStream> (url, false);
        // JUCE must follow no redirect itself, or the next address would be contacted before
        // WebAddressRule has seen it.
        stream->withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (0);
        if (!openStream (stream))
            return endedEarly();

        const auto hopStartMs = Clock::nowMs();
        const bool connected = stream->connect (nullptr);
        const int status = connected ? stream->getStatusCode() : 0;
        {
            std::lock_guard<std::mutex> lock (resultLock);
            statusCode = juce::jmax (0, status);
        }

        // Tested before the status, because a cancelled connect also looks like an unreachable
        // service and would give the wrong reason.
        if (cancelled.load() || deadlinePassed.load())
        {
            closeStream (stream);
            return endedEarly();
        }
        if (status <= 0)
        {
            closeStream (stream);
            // A failed connect does not say why, so the time spent decides: with a time-out of
            // 30000 ms, failing after 27000 ms or more counts as timed out, and sooner as
            // unreachable.
            if (Clock::elapsedSince (hopStartMs) >= timeoutMs * 9 / 10)
                return fail (Failure::timedOut, "The service did not answer in time.");
            return fail (Failure::cannotConnect,
                         "The service could not be reached. Check the network connection and the service address.");
        }

        if (isRedirect (status))
        {
            // Copied before `closeStream`, which destroys the stream that holds the headers.
            const auto location = stream->getResponseHeaders()["Location"].trim();
            closeStream (stream);
            if (location.isEmpty())
                return fail (Failure::httpStatus, "The service answered with a redirect (status " +
                                                      juce::String (status) + ") that names no address.");
            // `hop` starts at 0, so redirects at hops 0 to 4 are followed and a sixth one, at hop
            // 5, fails.
            if (hop >= maxRedirects)
                return fail (Failure::tooManyRedirects,
                             "The service redirected the request more than " + juce::String (maxRedirects) + " times.");

            // Both calls use the address that sent this reply, not the first one: a relative
            // Location belongs to it, and the rule for named addresses depends on it.
            const auto next = WebAddressRule::resolve (current, location);
            const auto reason = next.isEmpty()
                                    ? juce::String ("The service redirected the request to an invalid address.")
                                    : WebAddressRule::checkNamedBy (next, current);
            if (reason.isNotEmpty())
                return fail (Failure::refusedAddress, reason);

            // As browsers do: a 303, and a 301 or 302 after a POST, continue with a GET.
            if (status == 303 || (post && (status == 301 || status == 302)))
                post = false;
            // After a 307 or 308 `post` is unchanged, so a form is sent again, with the same body,
            // to the new address.
            current = next;
            continue;
        }

        if (status != 200)
        {
            closeStream (stream);
            return fail (Failure::httpStatus,
                         "The service answered with an error (status " + juce::String (status) + ").");
        }

        const auto length = stream->getTotalLength();
        expectedBytes.store (length);
        const auto tooLargeText =
            "The reply is larger than the " + sizeText (options.maxBytes) + " this request accepts.";
        // An unknown length is negative and passes here; the count in the read loop then enforces
        // the cap.
        if (length > options.maxBytes)
        {
            closeStream (stream);
            return fail (Failure::tooLarge, tooLargeText);
        }

        juce::HeapBlock<char> buffer (readChunkBytes);
        auto lastByteMs = Clock::nowMs();
        juce::int64 received = 0;
        for (;;)
        {
            // Asks for at most one byte beyond the cap, enough to tell a full reply from one too
            // large. With a cap of 1048576, sixteen full reads leave room for 1: a read of 0 ends
            // the reply at exactly the cap, a read of 1 makes it too large.
            const auto room = options.maxBytes + 1 - received;
            const int wanted = static_cast<int> (juce::jmin<juce::int64> (readChunkBytes, room));
            const int got = stream->read (buffer.get(), wanted);
            if (got > 0)
            {
                received += got;
                if (received > options.maxBytes)
                {
                    closeStream (stream);
                    body.reset();
                    return fail (Failure::tooLarge, tooLargeText);
                }
                if (onBody)
                {
                    // Pieces are handed over before the reply is known to be whole, so what the
                    // callback stored counts only once the request has returned true.
                    if (!onBody (buffer.get(), static_cast<size_t> (got)))
                    {
                        closeStream (stream);
                        return fail (Failure::notStored, "The reply could not be stored.");
                    }
                }
                else
                {
                    body.append (buffer.get(), static_cast<size_t> (got));
                }
                bytesReceived.store (received);
                lastByteMs = Clock::nowMs();
                if (onProgress)
                    onProgress (received, length);
            }
            // A read returns less than asked only at the end of the reply or on an error.
            if (got < wanted)
                break;
        }

        // A stream can end without an error and still be short, so the count is compared with the
        // announced length when there is one.
        const bool broken = stream->isError() || (length >= 0 && received != length);
        closeStream (stream);
        // Comes before the test of `broken`, since breaking off a read usually leaves a short body
        // as well.
        if (cancelled.load() || deadlinePassed.load())
        {
            body.reset();
            return endedEarly();
        }
        if (broken)
        {
            body.reset();
            if (Clock::elapsedSince (lastByteMs) >= timeoutMs * 9 / 10)
                return fail (Failure::timedOut, "The service stopped sending its reply.");
            return fail (Failure::cutShort, "The reply was cut short.");
        }

        std::lock_guard<std::mutex> lock (resultLock);
        // Set on success alone; after a failure it stays empty.
        finalAddress = current;
        return true;
    }
}
