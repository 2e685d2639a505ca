// The device finder never waits for its search thread on the message thread: a thread still
// running when the finder closes is retired, and the close's result (on which the window takes
// the link back) and any new search wait until it has ended.

#include "app/startup/DeviceEnumerator.h"
#include "link/transport/MidiProcessing.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
/** What the test sees of its finder threads, shared with them. */
struct FinderThreadLog
{
    juce::WaitableEvent release{true};
    std::atomic<int> created{0}, started{0}, running{0}, deleted{0};
    // How many threads had gone when the latest one started: the release is manual-reset, so a
    // later thread may end and go before the test looks.
    std::atomic<int> deletedWhenLastStarted{-1};
};

/** A search that goes on until the test releases it, stop request or not, as a search blocked
    in a port call would; the release deadline only keeps a broken finder from hanging the
    test. */
class HeldFinderThread : public DeviceEnumeratorThread
{
public:
    explicit HeldFinderThread (FinderThreadLog& l)
        : log (l)
    {
        ++log.created;
    }

    ~HeldFinderThread() override
    {
        stopThread (windowTimeoutMs);
        ++log.deleted;
    }

    void run() override
    {
        log.deletedWhenLastStarted = log.deleted.load();
        ++log.started;
        ++log.running;
        log.release.wait (windowTimeoutMs);
        --log.running;
    }

private:
    FinderThreadLog& log;
};

class RetiringFinder : public DeviceEnumerator
{
public:
    RetiringFinder (FinderThreadLog& l, MidiProcessing& device)
        : DeviceEnumerator (nullptr, &device)
        , log (l)
    {
    }

protected:
    std::unique_ptr<DeviceEnumeratorThread> createEnumeratorThread() override
    {
        return std::make_unique<HeldFinderThread> (log);
    }

private:
    FinderThreadLog& log;
};

class FinderRetirement : public ::testing::Test
{
protected:
    FinderRetirement()
    {
        finder.showForPorts ("ZQ3", "ZQ3");
        EXPECT_TRUE (runMessageLoopUntil ([&] { return log.running == 1; }));
    }

    ~FinderRetirement() override { log.release.signal(); }

    FinderThreadLog log;
    MidiProcessing link;
    RetiringFinder finder{log, link};
};
} // namespace

TEST_F (FinderRetirement, CancelDuringASearchReturnsAtOnceAndReportsOnceTheThreadHasEnded)
{
    ASSERT_TRUE (finder.isSearching());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder.getResult() == DeviceEnumerator::resultShown; }));

    finder.closeWithResult (true);

    EXPECT_EQ (log.running, 1) << "the close waited for the search thread";
    EXPECT_FALSE (finder.isVisible());
    EXPECT_FALSE (finder.isSearching());
    EXPECT_EQ (finder.getNumRetiredThreads(), 1);
    EXPECT_EQ (finder.getResult(), DeviceEnumerator::resultShown)
        << "the window may take the link back only once no search thread can touch it";

    log.release.signal();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder.getResult() == DeviceEnumerator::resultCancelled; }));
    EXPECT_EQ (finder.getNumRetiredThreads(), 0);
    EXPECT_EQ (log.deleted, 1);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !finder.isTimerRunning(); }));
}

// Opened again before the retired search ended: the new search starts after it, so the two
// never drive the link together, and the earlier close's result never arrives.
TEST_F (FinderRetirement, ASearchAskedForWhileARetiredOneRunsStartsAfterIt)
{
    finder.closeWithResult (false);
    ASSERT_EQ (log.running, 1);

    finder.showForPorts ("ZQ3", "ZQ3");
    EXPECT_TRUE (finder.isSearching()) << "held, not refused";
    EXPECT_EQ (log.started, 1);
    EXPECT_EQ (log.created, 2);

    log.release.signal();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return log.started == 2; }));
    EXPECT_EQ (log.deletedWhenLastStarted, 1) << "the retired thread had ended and gone before the new one started";
    EXPECT_EQ (finder.getResult(), DeviceEnumerator::resultShown);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !finder.isSearching() && !finder.isTimerRunning(); }));
    EXPECT_EQ (finder.getResult(), DeviceEnumerator::resultShown) << "the superseded connect never reported";
}

// Closed, opened and closed again while the first search still runs: the second close still
// reports, once that search has ended.
TEST_F (FinderRetirement, ASecondCloseWhileTheFirstSearchRunsReportsOnceItHasEnded)
{
    finder.closeWithResult (false);
    finder.showForPorts ("ZQ3", "ZQ3");
    finder.closeWithResult (true);
    ASSERT_EQ (log.running, 1);
    EXPECT_EQ (finder.getResult(), DeviceEnumerator::resultShown);

    log.release.signal();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder.getResult() == DeviceEnumerator::resultCancelled; }));
    EXPECT_EQ (log.started, 1) << "the held search was dropped with the close";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !finder.isTimerRunning() && finder.getNumRetiredThreads() == 0; }));
}
