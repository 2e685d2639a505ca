// 32 MB from the tests' loopback server through the installer download thread (4096-byte
// reads, the size check and the atomic write), against a plain juce::WebInputStream read
// and juce::FileOutputStream write of the same address, alternating in the same run.

#if ZQ3_HAVE_LOOPBACK_SERVER

#include "updates/ORBAutoUpdateDownloadThread.h"

#include "support/servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

static void BM_InstallerDownload (benchmark::State& state)
{
    constexpr size_t size = 32 * 1024 * 1024;
    LoopbackHttpServer server;
    LoopbackHttpServer::Route route;
    route.body.resize (size);
    for (size_t i = 0; i < size; ++i)
        route.body[i] = static_cast<char> (i * 31 + 7);
    server.setRoute ("/zq3-edit.tar.gz", route);
    const auto address = server.address ("/zq3-edit.tar.gz");

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("zq3-installer-bench", {}, false);
    folder.createDirectory();
    const auto target = folder.getChildFile ("zq3-edit.tar.gz");
    const auto plainTarget = folder.getChildFile ("plain.tar.gz");

    const auto download = [&]
    {
        std::atomic<double> progress{0.0};
        ORBAutoUpdateDownloadThread thread (juce::URL (address), target.getFullPathName(), &progress, false, {});
        thread.startThread();
        // Deadline only; the thread ends on its own once the file is written.
        thread.waitForThreadToExit (60000);
        return thread.getResult() == 1 && target.getSize() == static_cast<juce::int64> (size);
    };
    const auto plain = [&]
    {
        juce::WebInputStream in (juce::URL (address), false);
        if (!in.connect (nullptr))
            return false;
        juce::MemoryBlock body;
        in.readIntoMemoryBlock (body);
        plainTarget.deleteFile();
        juce::FileOutputStream out (plainTarget, 16384);
        return out.openedOk() && out.write (body.getData(), body.getSize()) && body.getSize() == size;
    };

    double downloadSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        const bool downloaded = download();
        downloadSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        const bool read = plain();
        plainSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        if (!downloaded || !read)
        {
            state.SkipWithError ("a download failed");
            break;
        }
    }
    folder.deleteRecursively();
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (size));
    if (plainSeconds > 0.0)
        state.counters["vs_plain"] = downloadSeconds / plainSeconds;
}
// Bounded: each iteration is two requests to the server.
BENCHMARK (BM_InstallerDownload)->Unit (benchmark::kMillisecond)->Iterations (6);

#endif
