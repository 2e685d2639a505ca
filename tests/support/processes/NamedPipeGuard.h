#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

/** A named pipe for tests of readers that must never open one, and a guard against a reader
    that does: a blocked open waits for a writer for ever, so after the deadline the guard opens
    the write end now and then until it is destroyed, letting the reader go on (it reads an
    empty file) and the test fail instead of hang. */
class NamedPipeGuard
{
public:
    NamedPipeGuard (const juce::File& pipeToMake, std::chrono::milliseconds deadline = std::chrono::seconds (5))
        : pipe (pipeToMake)
    {
        made = ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) == 0;
        releaser = std::thread (
            [this, deadline]
            {
                std::unique_lock<std::mutex> lock (mutex);
                if (wake.wait_for (lock, deadline, [this] { return done; }))
                    return;
                released = true;
                while (!wake.wait_for (lock, std::chrono::milliseconds (50), [this] { return done; }))
                {
                    const auto fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close (fd);
                }
            });
    }

    ~NamedPipeGuard()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        wake.notify_all();
        releaser.join();
    }

    NamedPipeGuard (const NamedPipeGuard&) = delete;
    NamedPipeGuard& operator= (const NamedPipeGuard&) = delete;

    bool isMade() const noexcept { return made; }

    /** True once the deadline passed with the guard still alive: something waited on the pipe. */
    bool hadToRelease() const noexcept { return released.load(); }

private:
    juce::File pipe;
    bool made = false;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> released{false};
    std::thread releaser;
};
