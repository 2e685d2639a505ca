#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>

/** One checked web request: a GET or a form POST through JUCE's URL streams (curl), with no
    header of its own. Every address, the first and each redirect, passes WebAddressRule
    before anything connects; redirects are followed here, at most five. Only status 200
    with the whole body, no larger than the call's cap, counts as success; anything else
    leaves a reason fit for a message box. A request blocks its caller: it ends at the
    latest when the connection or the reply stalls for the time-out, or when the total
    deadline (on the program's Clock) has passed, or when another thread cancels it.
    Because it blocks, it refuses to run on the message thread (in every build type): it
    sends nothing, logs the caller's mistake and fails with `onMessageThread`. Windows use
    AsyncWebRequest.

    One object serves one request at a time; cancel and the progress getters may be called
    from any thread. */
class WebRequest
{
public:
    /** Connecting and a silent reply each give up after this long (whole seconds in curl). */
    static constexpr int defaultTimeoutMs = 30000;
    static constexpr int defaultTotalDeadlineMs = 60000;
    static constexpr int maxRedirects = 5;

    enum class Failure
    {
        none,
        refusedAddress,
        cannotConnect,
        httpStatus,
        tooLarge,
        cutShort,
        timedOut,
        tooManyRedirects,
        cancelled,
        notStored,
        onMessageThread
    };

    struct Options
    {
        /** Largest body accepted, in bytes; a larger Content-Length is refused unread. */
        juce::int64 maxBytes = 1 << 20;
        /** Connect and stall time-out; 0 or less means the default (JUCE's curl back end
            would otherwise set none, and a silent server would block forever). */
        int timeoutMs = defaultTimeoutMs;
        /** The whole request, redirects included, ends after this long. */
        int totalDeadlineMs = defaultTotalDeadlineMs;
    };

    WebRequest();
    explicit WebRequest (const Options& options);
    ~WebRequest();

    /** Reads the body of `address` into `body`; true on success. */
    bool get (const juce::String& address, juce::MemoryBlock& body);

    /** Posts `formBody` (already form-escaped, sent as UTF-8) and reads the reply. */
    bool postForm (const juce::String& address, const juce::String& formBody, juce::MemoryBlock& body);

    /** The body cap of the next requests, for a caller whose requests in turn accept
        different sizes; called between requests, on the requesting thread. */
    void setMaxBytes (juce::int64 maxBytes) noexcept { options.maxBytes = maxBytes; }

    /** Ends the request in flight (and refuses the next one) from any thread; a read
        blocked in curl returns within about a second. */
    void cancel();

    /** Makes the object usable again after a cancel. */
    void reset();

    Failure getFailure() const;
    juce::String getFailureReason() const;
    /** The status of the last reply, 0 when none arrived. */
    int getStatusCode() const;
    /** The address the body came from, after redirects. */
    juce::String getFinalAddress() const;

    /** Progress, readable from any thread: bytes of the body so far, and the expected total
        (-1 until known). */
    juce::int64 getBytesReceived() const noexcept { return bytesReceived.load(); }
    juce::int64 getExpectedBytes() const noexcept { return expectedBytes.load(); }

    /** Called on the requesting thread after each piece of the body. */
    std::function<void (juce::int64 received, juce::int64 expected)> onProgress;

    /** When set, the body's pieces go here as they arrive (on the requesting thread) instead
        of into the body block, which stays empty; the cap still counts every byte. A false
        answer ends the request with notStored. */
    std::function<bool (const void* data, size_t size)> onBody;

    /** Escapes a value for a form body: letters, digits and "-_.*" stay, a space becomes
        "+", everything else its UTF-8 bytes as %XX. */
    static juce::String formEscape (const juce::String& value);

    /** Escapes text as one path segment of an address: unreserved characters stay,
        everything else (a "/" too) becomes %XX. */
    static juce::String pathSegmentEscape (const juce::String& value);

private:
    class Watchdog;

    bool run (const juce::String& address, const juce::MemoryBlock* postBody, juce::MemoryBlock& body);
    bool fail (Failure failure, const juce::String& reason);
    bool openStream (std::unique_ptr<juce::WebInputStream>& stream);
    void closeStream (std::unique_ptr<juce::WebInputStream>& stream);

    Options options;

    std::atomic<bool> cancelled{false};
    std::atomic<bool> deadlinePassed{false};
    std::mutex streamLock;
    juce::WebInputStream* currentStream = nullptr;

    mutable std::mutex resultLock;
    Failure failure = Failure::none;
    juce::String failureReason;
    int statusCode = 0;
    juce::String finalAddress;

    std::atomic<juce::int64> bytesReceived{0};
    std::atomic<juce::int64> expectedBytes{-1};

    JUCE_DECLARE_NON_COPYABLE (WebRequest)
};
