#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/** An HTTP server for the tests on 127.0.0.1, on a free port, serving from its own threads.
    Routes are set by path (as sent, before any '?') and answer with a status, headers and a
    body, delivered whole, chunked, cut short, dripped slowly or stalled; a route may wait
    before answering. Every request is recorded. Everything is bounded: the server answers
    at most `maxRequests` requests (then 503), and a route's waits end at the latest after
    `maxWaitMs`, or at once when the server stops. Paths without a route answer 404. */
class LoopbackHttpServer
{
public:
    enum class Delivery
    {
        whole,    // Content-Length and the whole body
        chunked,  // chunked transfer coding, in pieces of `pieceBytes`, `pieceIntervalMs` apart
        cutShort, // declares the whole length, sends `sendBytes`, then closes the connection
        drip,     // the whole body in pieces of `pieceBytes`, `pieceIntervalMs` apart
        stall     // declares `declaredLength` (or the body's), sends `sendBytes`, then goes silent
    };

    struct Route
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string contentType = "application/octet-stream";
        /** Sets Location; the status becomes 302 unless it is already a 3xx. */
        std::string redirectTo;
        /** Silence before the status line. */
        int delayMs = 0;
        Delivery delivery = Delivery::whole;
        size_t sendBytes = 0;
        size_t pieceBytes = 4096;
        int pieceIntervalMs = 0;
        long long declaredLength = -1;
    };

    struct Request
    {
        std::string method;
        /** The request target exactly as sent (path and query, still escaped). */
        std::string target;
        std::string body;
        /** Header names in lower case. */
        std::multimap<std::string, std::string> headers;

        bool hasHeader (const std::string& lowerCaseName) const { return headers.count (lowerCaseName) > 0; }
    };

    static constexpr size_t defaultMaxRequests = 2000;
    static constexpr int maxWaitMs = 30000;

    explicit LoopbackHttpServer (size_t maxRequests = defaultMaxRequests);
    ~LoopbackHttpServer();

    /** False when the server could not start (no free port). */
    bool isRunning() const;
    int getPort() const;

    /** "http://127.0.0.1:PORT" + path (path starts with '/'). */
    juce::String address (const std::string& path = "/") const;

    void setRoute (const std::string& path, const Route& route);
    /** A route made per request by `handler`, called on a server thread (it must be
        thread-safe and quick); it replaces a fixed route of the same path. */
    using Handler = std::function<Route (const Request&)>;
    void setHandler (const std::string& path, Handler handler);
    /** A route answering `body` with status 200. */
    void setBody (const std::string& path, const std::string& body, const std::string& contentType = "text/plain");

    std::vector<Request> getRequests() const;
    size_t getRequestCount() const;
    void clearRequests();

    /** Waits (real time) until `count` requests have arrived. */
    bool waitForRequests (size_t count, std::chrono::milliseconds timeout = std::chrono::milliseconds (10000)) const;

    /** Ends every route's waiting early (the server keeps serving). */
    void releaseWaits();

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
