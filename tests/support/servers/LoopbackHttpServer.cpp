/*
 * Serves scripted HTTP replies on the loopback interface from a thread of its own and records the
 * requests it gets. A test registers fixed routes or handlers by path; a request is recorded,
 * matched and, if a handler is found, turned into a route by it, and the route then decides
 * status, delays and how the body is delivered. Test and server threads share the tables, the
 * record and the stop and release state under one mutex. One condition variable announces new
 * requests, released waits and shutdown.
 */
#include "support/servers/LoopbackHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

// Holds the httplib server and the shared state, which keeps httplib out of the class's own
// declaration. The outer methods lock `mutex` themselves before touching the tables or the record.
class LoopbackHttpServer::Impl
{
public:
    explicit Impl (size_t maxRequestsToServe)
        : maxRequests (maxRequestsToServe)
    {
        server.set_read_timeout (5, 0);
        server.set_write_timeout (5, 0);
        const auto handler = [this] (const httplib::Request& req, httplib::Response& res) { handle (req, res); };
        // Both patterns match any path, so the lookup, and the 404 for an unknown path, happen in
        // handle().
        server.Get (".*", handler);
        server.Post (".*", handler);

        // Binding before the thread starts fixes the port for good, so it can be read without the
        // lock. On failure no thread is started, and the destructor then has nothing to stop.
        port = server.bind_to_any_port ("127.0.0.1");
        if (port <= 0)
            return;
        thread = std::thread ([this] { server.listen_after_bind(); });

        // stop() does nothing until the server runs, so the server is not handed out before.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    ~Impl()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            // Set under the lock and announced before the join, so replies sitting in pause() end
            // early. Otherwise the join could last as long as their waits.
            stopping = true;
        }
        changed.notify_all();
        if (thread.joinable())
        {
            server.stop();
            thread.join();
        }
    }

    /** Waits up to `ms` (at most maxWaitMs); false when the server stops or waits are released. */
    bool pause (int ms)
    {
        // Remembers the generation at the start, so a release ends the waits already under way and
        // not later ones: a wait begun at 0 ends when the count becomes 1, while one begun at 1
        // runs its full time. The lock is given up while waiting, so other requests can proceed.
        std::unique_lock<std::mutex> lock (mutex);
        const auto generation = releaseGeneration;
        const auto wait = std::chrono::milliseconds (std::clamp (ms, 0, maxWaitMs));
        return !changed.wait_for (lock, wait, [&] { return stopping || releaseGeneration != generation; });
    }

    // Runs on httplib's threads, possibly several at once. Whatever it needs from the shared
    // tables is copied out under the lock, and the reply is built without it.
    void handle (const httplib::Request& req, httplib::Response& res)
    {
        Request record;
        record.method = req.method;
        record.target = req.target;
        record.body = req.body;
        for (const auto& [name, value] : req.headers)
        {
            // Header names are case-insensitive in HTTP; storing them in lower case lets a test
            // look up "content-type" however the client wrote it.
            auto lower = name;
            std::transform (lower.begin(), lower.end(), lower.begin(),
                            [] (unsigned char c) { return std::tolower (c); });
            record.headers.emplace (lower, value);
        }

        Route route;
        Handler handler;
        bool found = false, over = false;
        {
            std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (record);
            // Checked after recording, so a refused request is still in the record: with a limit
            // of 2, the third gets 503 and the count reads 3.
            over = requests.size() > maxRequests;
            // The query is left out of the lookup, so "/a?x=1" matches "/a", while the record
            // keeps the full target.
            const auto path = req.target.substr (0, req.target.find ('?'));
            if (auto it = handlers.find (path); it != handlers.end())
            {
                // A handler takes precedence over a fixed route for the same path.
                handler = it->second;
                found = true;
            }
            else if (auto fixed = routes.find (path); fixed != routes.end())
            {
                route = fixed->second;
                found = true;
            }
        }
        // Counted before a handler that may hold its reply runs.
        changed.notify_all();
        // Called without the lock, so a handler may block or call back into the server, for
        // example to set another route, without a deadlock.
        if (handler)
            route = handler (record);

        if (over || !found)
        {
            res.status = over ? 503 : 404;
            res.set_content (over ? "too many requests" : "not found", "text/plain");
            return;
        }
        // A wait cut short by a release or by shutdown answers 503 in place of the route.
        if (route.delayMs > 0 && !pause (route.delayMs))
        {
            res.status = 503;
            return;
        }

        res.status = route.status;
        for (const auto& [name, value] : route.headers)
            res.set_header (name, value);
        if (!route.redirectTo.empty())
        {
            // A redirect needs a 3xx status: 200 becomes 302, while 307 is kept.
            if (res.status / 100 != 3)
                res.status = 302;
            res.set_header ("Location", route.redirectTo);
        }

        // The content providers below run after this method has returned, when `route` is gone, so
        // they share ownership of a copy of the body.
        const auto body = std::make_shared<std::string> (route.body);
        // At least one byte, since an empty piece would not move the offset forward.
        const size_t piece = std::max<size_t> (1, route.pieceBytes);
        // A negative length means the body's real size. A larger one promises the client more
        // bytes than exist, which the cut short and stalled deliveries use.
        const size_t declared = route.declaredLength >= 0 ? static_cast<size_t> (route.declaredLength) : body->size();

        switch (route.delivery)
        {
            case Delivery::whole:
                res.set_content (*body, route.contentType);
                break;

            case Delivery::chunked:
                res.set_chunked_content_provider (
                    route.contentType,
                    [this, body, piece, interval = route.pieceIntervalMs] (size_t offset, httplib::DataSink& sink)
                    {
                        // The first piece goes out at once and the pause comes before each later
                        // call. A 10-byte body in pieces of 4 is sent as 4, 4 and 2, then done()
                        // at offset 10 ends it. Returning false drops the connection unfinished.
                        if (offset > 0 && interval > 0 && !pause (interval))
                            return false;
                        if (offset < body->size())
                            sink.write (body->data() + offset, std::min (piece, body->size() - offset));
                        else
                            sink.done();
                        return true;
                    });
                break;

            // With 100 bytes declared and 40 to send, the client gets 40 and then a closed
            // connection.
            case Delivery::cutShort:
                res.set_content_provider (declared, route.contentType,
                                          [body, send = route.sendBytes] (size_t, size_t, httplib::DataSink& sink)
                                          {
                                              sink.write (body->data(), std::min (send, body->size()));
                                              return false; // closes the connection
                                          });
                break;

            // Paced like the chunked delivery but with the length announced up front, so httplib
            // stops asking once that many bytes are written and no done() is needed.
            case Delivery::drip:
                res.set_content_provider (body->size(), route.contentType,
                                          [this, body, piece, interval = route.pieceIntervalMs] (
                                              size_t offset, size_t length, httplib::DataSink& sink)
                                          {
                                              if (offset > 0 && !pause (interval))
                                                  return false;
                                              sink.write (body->data() + offset, std::min (piece, length));
                                              return true;
                                          });
                break;

            // Sends the first bytes, then holds the connection open in silence until a release,
            // shutdown or the longest allowed wait, and drops it. The silence needs a declared
            // length above the bytes sent; otherwise the reply is already complete.
            case Delivery::stall:
                res.set_content_provider (declared, route.contentType,
                                          [this, body, send = std::min (route.sendBytes, body->size())] (
                                              size_t offset, size_t, httplib::DataSink& sink)
                                          {
                                              if (offset < send)
                                              {
                                                  sink.write (body->data() + offset, send - offset);
                                                  return true;
                                              }
                                              pause (maxWaitMs);
                                              return false;
                                          });
                break;
        }
    }

    httplib::Server server;
    std::thread thread;
    int port = -1;
    const size_t maxRequests;

    mutable std::mutex mutex;
    // Shared by waiters with different conditions, hence notify_all(): waking a single one might
    // pick a waiter whose condition still fails.
    mutable std::condition_variable changed;
    bool stopping = false;
    int releaseGeneration = 0;
    std::map<std::string, Route> routes;
    std::map<std::string, Handler> handlers;
    std::vector<Request> requests;
};

//==============================================================================
LoopbackHttpServer::LoopbackHttpServer (size_t maxRequests)
    : impl (std::make_unique<Impl> (maxRequests))
{
}

// Defined here because destroying the unique_ptr needs the complete Impl.
LoopbackHttpServer::~LoopbackHttpServer() = default;

bool LoopbackHttpServer::isRunning() const { return impl->port > 0 && impl->server.is_running(); }

int LoopbackHttpServer::getPort() const { return impl->port; }

juce::String LoopbackHttpServer::address (const std::string& path) const
{
    return "http://127.0.0.1:" + juce::String (impl->port) + juce::String (path);
}

void LoopbackHttpServer::setRoute (const std::string& path, const Route& route)
{
    std::lock_guard<std::mutex> lock (impl->mutex);
    impl->routes[path] = route;
    // Without this an earlier handler for the path would go on winning the lookup and hide the new
    // route.
    impl->handlers.erase (path);
}

void LoopbackHttpServer::setHandler (const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock (impl->mutex);
    impl->handlers[path] = std::move (handler);
}

void LoopbackHttpServer::setBody (const std::string& path, const std::string& body, const std::string& contentType)
{
    // Starts from a default route, so earlier delays, headers or delivery settings for the path
    // are dropped, as is its handler.
    Route route;
    route.body = body;
    route.contentType = contentType;
    setRoute (path, route);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    std::lock_guard<std::mutex> lock (impl->mutex);
    // Returns a copy, since server threads may append as soon as the lock is released.
    return impl->requests;
}

size_t LoopbackHttpServer::getRequestCount() const
{
    std::lock_guard<std::mutex> lock (impl->mutex);
    return impl->requests.size();
}

void LoopbackHttpServer::clearRequests()
{
    std::lock_guard<std::mutex> lock (impl->mutex);
    // Also restarts the count that the request limit and waitForRequests() go by.
    impl->requests.clear();
}

bool LoopbackHttpServer::waitForRequests (size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock (impl->mutex);
    // `count` is the total on record, not the number still to come: with 2 recorded, waiting for 3
    // ends at the next request. False means the timeout passed first.
    return impl->changed.wait_for (lock, timeout, [&] { return impl->requests.size() >= count; });
}

void LoopbackHttpServer::releaseWaits()
{
    {
        std::lock_guard<std::mutex> lock (impl->mutex);
        ++impl->releaseGeneration;
    }
    impl->changed.notify_all();
}
