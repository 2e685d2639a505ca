// 4 MB fetched through WebRequest from the tests' loopback server, against a bare read of the
// same address through juce::URL in the same run.

#if ZQ3_HAVE_LOOPBACK_SERVER

#include "platform/web/WebRequest.h"

#include "support/servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

// Runs the two readers in turn on one address and reports the ratio of their total times as a
// counter, which depends less on the machine than either time alone.
static void BM_WebFetchLoopback (benchmark::State& state)
{
    constexpr size_t size = 4 * 1024 * 1024;
    LoopbackHttpServer server;
    LoopbackHttpServer::Route route;
    route.body.resize (size);
    // The pattern starts 7, 38, 69 and repeats every 256 bytes. The readers check only the length
    // that arrives, not these values.
    for (size_t i = 0; i < size; ++i)
        route.body[i] = static_cast<char> (i * 31 + 7);
    server.setRoute ("/file", route);
    const auto address = server.address ("/file");

    WebRequest::Options options;
    // Four times the body's size, so the limit does not cut the fetch short.
    options.maxBytes = 16 * 1024 * 1024;
    const auto fetch = [&]
    {
        // The request and the block are new for each call, so no iteration appends to an earlier
        // body.
        WebRequest request (options);
        juce::MemoryBlock body;
        return request.get (address, body) && body.getSize() == size;
    };
    const auto plainRead = [&]
    {
        // The parameters stay in the address, which makes this a plain GET. The stream is null
        // when it cannot be opened, hence the test before reading.
        auto stream = juce::URL (address).createInputStream (
            juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withConnectionTimeoutMs (30000));
        juce::MemoryBlock body;
        return stream != nullptr && stream->readIntoMemoryBlock (body) == static_cast<size_t> (size);
    };

    double fetchSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state)
    {
        // Alternating, so that both see the same load.
        auto start = std::chrono::steady_clock::now();
        const bool fetched = fetch();
        fetchSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        const bool read = plainRead();
        plainSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        // A short or failed read ends the run, so that it cannot pass for a fast one.
        if (!fetched || !read)
        {
            state.SkipWithError ("a fetch failed");
            break;
        }
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (size));
    if (plainSeconds > 0.0)
        state.counters["vs_plain_read"] = fetchSeconds / plainSeconds;
}
// Bounded: each iteration is two requests to the server.
BENCHMARK (BM_WebFetchLoopback)->Unit (benchmark::kMillisecond)->Iterations (12);

#endif
