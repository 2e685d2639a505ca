#pragma once

#include <functional>
#include <thread>

/** Runs blocking work (a web request) on a thread of its own and waits for it: a web request
    refuses the message thread, which is every test's main thread. */
inline void offMessageThread (const std::function<void()>& work)
{
    std::thread worker (work);
    worker.join();
}
