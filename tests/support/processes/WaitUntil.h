#pragma once

#include <chrono>
#include <functional>
#include <thread>

/** Waits on work done by other threads: checks the condition until it holds or the deadline
    (real time, not the test clock) has passed, and answers whether it holds. The condition may
    also drive the work before it answers (tick a manager, move the manual clock, dispatch
    messages). Loaded machines schedule threads late and sanitized builds run slower, so the
    deadline is generous; a passing test waits only as long as the work takes. */
inline bool waitUntil (const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds (10000 * ZQ3_TEST_TIME_FACTOR))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        // Leaves the processor to the threads being waited on; not a timing.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
}
