#include "LinkFixture.h"

#include "link/messages/DeviceInfoMessages.h"

#include <mutex>
#include <thread>

using Fault = SimulatedZQ3::Fault;

namespace
{
// A device whose answers the test sends by hand; records what reaches it and from which thread.
class ScriptedDevice
{
public:
    static constexpr const char* name = "Scripted Device";

    explicit ScriptedDevice (VirtualMidiBackend& backend)
        : port (backend.addPortPair (name,
                                     [this] (const juce::MidiMessage&)
                                     {
                                         const std::lock_guard<std::mutex> g (lock);
                                         senders.push_back (std::this_thread::get_id());
                                     }))
    {
    }

    size_t count() const
    {
        const std::lock_guard<std::mutex> g (lock);
        return senders.size();
    }

    std::thread::id senderOf (size_t index) const
    {
        const std::lock_guard<std::mutex> g (lock);
        return senders.at (index);
    }

    bool answer (juce::uint8 function)
    {
        return port->sendToHost (SimWire::toMessage (SimWire::frame (function, {0x01})));
    }

private:
    mutable std::mutex lock;
    std::vector<std::thread::id> senders;
    std::unique_ptr<VirtualMidiBackend::DevicePort> port; // last: gone before what it records into
};
} // namespace

TEST_F (LinkFixture, VersionRoundTripCompletesWithTheDevicesReply)
{
    ASSERT_TRUE (connect());
    EXPECT_TRUE (link->arePortsOpen());
    auto t = request (0x08);
    ASSERT_TRUE (link->postTransaction (t.get()));
    ASSERT_TRUE (waitForState (*t));
    ASSERT_EQ (t->getState(), SysExTransaction::complete);
    juce::MidiMessage reply;
    ASSERT_TRUE (t->getReply (0, reply));
    FirmwareVersionInfo info;
    EXPECT_TRUE (parseVersionReply (reply, info));
    EXPECT_EQ (info.modelId, 21);
}

TEST_F (LinkFixture, BackToBackRequestsGoOutOneAfterTheOther)
{
    ASSERT_TRUE (connect());
    auto a = request (0x08);
    auto b = request (0x47);
    link->postTransaction (a.get());
    link->postTransaction (b.get());
    ASSERT_TRUE (waitForState (*a) && waitForState (*b));
    EXPECT_EQ (a->getState(), SysExTransaction::complete);
    EXPECT_EQ (b->getState(), SysExTransaction::complete);
    const auto log = device->getRequestLog();
    ASSERT_EQ (log.size(), 2u);
    EXPECT_EQ (log[0].bytes[5], 0x08);
    EXPECT_EQ (log[1].bytes[5], 0x47);
}

TEST_F (LinkFixture, DroppedReplyTimesOutAndTheQueuedOneWaitsWithoutTimingOut)
{
    ASSERT_TRUE (connect());
    device->injectFault (0x08, {Fault::Kind::drop, 0, 1});
    auto a = request (0x08);
    auto b = request (0x47);
    link->postTransaction (a.get());
    link->postTransaction (b.get());
    ASSERT_TRUE (waitFor ([&] { return device->getRequestLog().size() == 1; }));

    advance (2000);
    advance (1000);
    EXPECT_EQ (a->getState(), SysExTransaction::pending); // exactly the limit is not past it
    EXPECT_EQ (b->getState(), SysExTransaction::pending);
    EXPECT_EQ (link->getNumQueuedTransactions(), 1);

    advance (1);
    ASSERT_TRUE (waitForState (*a));
    EXPECT_EQ (a->getState(), SysExTransaction::timedOut);
    ASSERT_TRUE (waitForState (*b));
    EXPECT_EQ (b->getState(), SysExTransaction::complete); // waited 3001 ms in the queue, yet not timed out
}

TEST_F (LinkFixture, ForeignStrayAndChannelMessagesAreDropped)
{
    ASSERT_TRUE (connect());
    device->injectFault (0x08, {Fault::Kind::foreign, 0, -1});
    device->injectFault (0x47, {Fault::Kind::stray, 0, -1});
    for (juce::uint8 f : {0x08, 0x47})
    {
        auto t = request (f);
        link->postTransaction (t.get());
        ASSERT_TRUE (waitForState (*t));
        EXPECT_EQ (t->getState(), SysExTransaction::complete);
        ASSERT_EQ (t->getNumReplies(), 1);
        juce::MidiMessage reply;
        t->getReply (0, reply);
        EXPECT_EQ (reply.getRawData()[5], f);
    }
}

TEST_F (LinkFixture, ReplyAfterItsTimeOutDoesNotCompleteTheNextRequest)
{
    ASSERT_TRUE (link->startProcessing (false, false));
    auto a = request (0x08);
    link->postTransaction (a.get());
    ASSERT_TRUE (waitFor ([&] { return link->getNumQueuedTransactions() == 0; }));
    advance (3001);
    ASSERT_TRUE (waitForState (*a));
    EXPECT_EQ (a->getState(), SysExTransaction::timedOut);

    auto b = request (0x47);
    link->postTransaction (b.get());
    ASSERT_TRUE (waitFor ([&] { return link->getNumQueuedTransactions() == 0; }));
    const auto passes = link->getCompletedPasses();
    link->addInternalIncoming (SimWire::toMessage (SimWire::frame (0x08, SimWire::Bytes (39, 0))));
    ASSERT_TRUE (waitFor ([&] { return link->getCompletedPasses() >= passes + 2; })); // the late reply is read
    EXPECT_EQ (b->getState(), SysExTransaction::pending);
    EXPECT_EQ (b->getNumReplies(), 0);

    link->addInternalIncoming (SimWire::toMessage (SimTransfers::status (0x47, 0)));
    link->addInternalIncoming (SimWire::toMessage (SimWire::frame (0x47, SimWire::Bytes (12, 0))));
    ASSERT_TRUE (waitForState (*b));
}

TEST_F (LinkFixture, InternalBufferModeSendsIntoTheOutgoingBuffer)
{
    ASSERT_TRUE (link->startProcessing (false, false));
    EXPECT_TRUE (link->arePortsOpen());
    auto t = request (0x08, 3000, 0);
    link->postTransaction (t.get());
    ASSERT_TRUE (waitForState (*t));
    EXPECT_EQ (t->getState(), SysExTransaction::complete);
    juce::MidiBuffer sent;
    ASSERT_TRUE (link->takeInternalOutgoing (sent));
    EXPECT_EQ (sent.getNumEvents(), 1);
    EXPECT_TRUE (device->getRequestLog().empty());
}

TEST_F (LinkFixture, HalfOpenPortsStartButDoNotCountAsConnected)
{
    ASSERT_TRUE (link->openOutputPortByName (SimulatedZQ3::defaultPortName));
    ASSERT_TRUE (link->startProcessing (true, true));
    EXPECT_TRUE (link->isOutputOpen());
    EXPECT_FALSE (link->isInputOpen());
    EXPECT_FALSE (link->arePortsOpen());
    EXPECT_FALSE (link->startProcessing (true, false)); // the requested input is not open
}

TEST_F (LinkFixture, OutputNotOpenTimesRequestsOutAtOnce)
{
    ASSERT_TRUE (link->openInputPortByName (SimulatedZQ3::defaultPortName));
    ASSERT_TRUE (link->startProcessing (true, false));
    auto t = request (0x08);
    link->postTransaction (t.get());
    ASSERT_TRUE (waitForState (*t));
    EXPECT_EQ (t->getState(), SysExTransaction::timedOut);
}

TEST_F (LinkFixture, PauseCancelsTheQueuedRequestsThatAllowItAndSendsTheOthers)
{
    ASSERT_TRUE (link->startProcessing (false, false));
    auto first = request (0x08);
    link->postTransaction (first.get());
    ASSERT_TRUE (waitFor ([&] { return link->getNumQueuedTransactions() == 0; }));

    std::vector<std::unique_ptr<SysExTransaction>> queued;
    for (int i = 0; i < 6; ++i)
    {
        queued.push_back (request (0x47, 3000, 0));
        queued.back()->setCancelOnPause (i != 3);
        link->postTransaction (queued.back().get());
    }
    link->setPaused (true);
    EXPECT_TRUE (link->isPaused());

    // The outstanding request is never affected by the pause.
    link->addInternalIncoming (SimWire::toMessage (SimWire::frame (0x08, SimWire::Bytes (39, 0))));
    for (auto& t : queued)
        ASSERT_TRUE (waitForState (*t));
    EXPECT_EQ (first->getState(), SysExTransaction::complete);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (queued[(size_t)i]->getState(), i == 3 ? SysExTransaction::complete : SysExTransaction::cancelled)
            << i;

    juce::MidiBuffer sent;
    link->takeInternalOutgoing (sent);
    EXPECT_EQ (sent.getNumEvents(), 2); // the first and the one that may not be cancelled
}

TEST_F (LinkFixture, PurgeEndsCancelledRequestsWhileAnotherIsOutstanding)
{
    ASSERT_TRUE (link->startProcessing (false, false));
    auto first = request (0x08);
    link->postTransaction (first.get());
    ASSERT_TRUE (waitFor ([&] { return link->getNumQueuedTransactions() == 0; }));
    auto a = request (0x47), b = request (0x47);
    link->postTransaction (a.get());
    link->postTransaction (b.get());
    link->cancelTransactions ({a.get(), first.get()});
    link->requestPurge();
    ASSERT_TRUE (waitForState (*a));
    EXPECT_EQ (a->getState(), SysExTransaction::cancelled);
    EXPECT_EQ (b->getState(), SysExTransaction::pending);
    EXPECT_EQ (first->getState(), SysExTransaction::pending);
    link.reset(); // ends the requests it still holds before they go
    EXPECT_EQ (first->getState(), SysExTransaction::cancelled);
}

TEST_F (LinkFixture, StoppingEndsTheOutstandingRequestSoAWaitingWorkerReturns)
{
    ASSERT_TRUE (connect());
    device->injectFault (0x08, {Fault::Kind::drop, 0, -1});
    auto t = request (0x08);
    auto queuedKept = request (0x47);
    queuedKept->setCancelOnPause (false);
    std::atomic<int> seen{-1};
    juce::Thread::launch (
        [&]
        {
            link->postTransaction (t.get());
            while (t->getState() == SysExTransaction::pending)
                juce::Thread::sleep (1);
            seen = t->getState();
        });
    ASSERT_TRUE (waitFor ([&] { return device->getRequestLog().size() == 1; }));
    link->postTransaction (queuedKept.get());
    link->stopProcessing();
    ASSERT_TRUE (waitFor ([&] { return seen.load() >= 0; }));
    EXPECT_EQ (seen.load(), SysExTransaction::cancelled);
    // A queued request that may not be cancelled waits for the next start, and the link's
    // destruction ends it.
    EXPECT_EQ (queuedKept->getState(), SysExTransaction::pending);
    link.reset();
    EXPECT_EQ (queuedKept->getState(), SysExTransaction::cancelled);
}

TEST_F (LinkFixture, UnpluggedPortFallsAndIsReopenedByNameWhenItComesBack)
{
    ASSERT_TRUE (connect());
    device->unplug();
    advance (2001);
    link->timerCallback(); // the list refresh no longer lists the ports
    advance (1001);
    ASSERT_TRUE (waitFor ([&] { return !link->arePortsOpen(); }));

    device->replug();
    advance (2001);
    link->timerCallback();
    advance (1001); // this check reopens by name
    advance (1001); // and this one sees the ports open again
    ASSERT_TRUE (waitFor ([&] { return link->arePortsOpen(); }));

    auto t = request (0x08);
    link->postTransaction (t.get());
    ASSERT_TRUE (waitForState (*t));
    EXPECT_EQ (t->getState(), SysExTransaction::complete);
}

TEST_F (LinkFixture, ListRefreshRunsOnlyAfterTwoSeconds)
{
    auto extra = backend->addPortPair ("Late Port");
    link->timerCallback();
    EXPECT_FALSE (link->getPortManager().isInputPortListed ("Late Port"));
    advance (2001);
    link->timerCallback();
    EXPECT_TRUE (link->getPortManager().isInputPortListed ("Late Port"));
}

// Nothing serves the queue of a stopped link: a request posted there, or cancelled while
// it waits there, ends at once instead of keeping its poster waiting for good.
TEST_F (LinkFixture, AStoppedLinkEndsRequestsAtOnce)
{
    auto beforeStart = request (0x08);
    ASSERT_TRUE (link->postTransaction (beforeStart.get()));
    EXPECT_EQ (beforeStart->getState(), SysExTransaction::cancelled);
    EXPECT_FALSE (beforeStart->isQueued());
    EXPECT_EQ (link->getNumQueuedTransactions(), 0);

    ASSERT_TRUE (connect());
    link->stopProcessing();
    auto afterStop = request (0x08);
    ASSERT_TRUE (link->postTransaction (afterStop.get()));
    EXPECT_EQ (afterStop->getState(), SysExTransaction::cancelled);
    EXPECT_EQ (link->getNumQueuedTransactions(), 0);

    // Started again, the link serves requests as before.
    ASSERT_TRUE (link->startProcessing (true, true));
    auto again = request (0x08);
    ASSERT_TRUE (link->postTransaction (again.get()));
    ASSERT_TRUE (waitForState (*again));
    EXPECT_EQ (again->getState(), SysExTransaction::complete);
}

TEST_F (LinkFixture, CancellingOnAStoppedLinkEndsAQueuedRequestAtOnce)
{
    ASSERT_TRUE (connect());
    // A request that a stop leaves queued for the next start...
    auto kept = request (0x47);
    kept->setCancelOnPause (false);
    device->injectFault (0x08, {Fault::Kind::drop, 0, 1});
    auto blocker = request (0x08);
    link->postTransaction (blocker.get());
    ASSERT_TRUE (waitFor ([&] { return device->getRequestLog().size() == 1; }));
    link->postTransaction (kept.get());
    link->stopProcessing();
    ASSERT_EQ (kept->getState(), SysExTransaction::pending);

    // ...is ended by a cancel once it may be cancelled, with no thread to purge it.
    kept->setCancelOnPause (true);
    link->cancelTransactions ({kept.get()});
    EXPECT_EQ (kept->getState(), SysExTransaction::cancelled);
    EXPECT_FALSE (kept->isQueued());
    EXPECT_EQ (link->getNumQueuedTransactions(), 0);
}

// Unplugged and plugged in again between two list refreshes, the device is listed under
// its name throughout; the ports the link holds are dead all the same and must be reopened.
TEST_F (LinkFixture, AFailedSendCountsAsTheOutputClosedAndTheCheckReopensTheDevice)
{
    ASSERT_TRUE (connect());
    device->unplug();
    device->replug(); // the same identifiers: only a send can tell

    auto lost = request (0x08);
    link->postTransaction (lost.get());
    ASSERT_TRUE (waitForState (*lost)); // at once, not after its time-out
    EXPECT_EQ (lost->getState(), SysExTransaction::timedOut);
    EXPECT_FALSE (link->arePortsOpen());

    advance (1001); // this check reopens both ports by name
    advance (1001); // and this one sees them open
    ASSERT_TRUE (waitFor ([&] { return link->arePortsOpen(); }));
    auto t = request (0x08);
    link->postTransaction (t.get());
    ASSERT_TRUE (waitForState (*t));
    EXPECT_EQ (t->getState(), SysExTransaction::complete);
}

TEST_F (LinkFixture, ARequestOutstandingOnAPortThatWentEndsAtTheNextCheck)
{
    ASSERT_TRUE (connect());
    device->injectFault (0x08, {Fault::Kind::drop, 0, 1});
    auto t = request (0x08, 30000);
    link->postTransaction (t.get());
    ASSERT_TRUE (waitFor ([&] { return device->getRequestLog().size() == 1; }));

    device->unplug();
    advance (2001);
    link->timerCallback();           // the refreshed port lists no longer hold the device
    advance (1001);                  // and the port check finds it gone: no answer can come
    ASSERT_TRUE (waitForState (*t)); // long before its 30 s time-out
    EXPECT_EQ (t->getState(), SysExTransaction::timedOut);
    EXPECT_FALSE (t->isQueued());
    EXPECT_FALSE (link->arePortsOpen());
}

TEST_F (LinkFixture, APortBackUnderANewIdentifierIsReopened)
{
    ASSERT_TRUE (connect());
    device->unplug();
    device->replug (true);
    advance (2001);
    link->timerCallback(); // the refresh lists the same name under new identifiers
    advance (1001);
    advance (1001);
    ASSERT_TRUE (waitFor ([&] { return link->arePortsOpen(); }));

    juce::String id;
    ASSERT_TRUE (link->getCurrentPortIdentifier (false, id));
    EXPECT_EQ (id, device->getOutputIdentifier());
    auto t = request (0x08);
    link->postTransaction (t.get());
    ASSERT_TRUE (waitForState (*t));
    EXPECT_EQ (t->getState(), SysExTransaction::complete);
}

// A worker posting to an idle link finds its request handed to the port when the post
// returns, and the reply lets go of the request on the thread that delivers it: the link
// thread stands between neither the poster and the device nor the device and the poster.
TEST_F (LinkFixture, AWorkerSendsToAnIdleLinkItselfAndTheReplyReleasesTheRequestOnDelivery)
{
    ScriptedDevice scripted (*backend);
    link->refreshPortLists();
    ASSERT_TRUE (link->openPortsByName (ScriptedDevice::name, ScriptedDevice::name, true));
    auto t = request (0x08);
    size_t sentWhenPosted = 0;
    std::thread worker (
        [&]
        {
            link->postTransaction (t.get());
            sentWhenPosted = scripted.count();
        });
    worker.join();
    EXPECT_EQ (sentWhenPosted, 1u);
    EXPECT_EQ (t->getState(), SysExTransaction::pending);

    ASSERT_TRUE (scripted.answer (0x47)); // answers something else: still pending
    EXPECT_EQ (t->getState(), SysExTransaction::pending);
    ASSERT_TRUE (scripted.answer (0x08));
    EXPECT_EQ (t->getState(), SysExTransaction::complete);
    EXPECT_EQ (t->getNumReplies(), 1);
}

// The message thread never waits on a port: what it posts is sent by the link thread.
TEST_F (LinkFixture, ARequestPostedOnTheMessageThreadIsSentByTheLinkThread)
{
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
    ScriptedDevice scripted (*backend);
    link->refreshPortLists();
    ASSERT_TRUE (link->openPortsByName (ScriptedDevice::name, ScriptedDevice::name, true));
    auto t = request (0x08);
    ASSERT_TRUE (link->postTransaction (t.get()));
    ASSERT_TRUE (waitFor ([&] { return scripted.count() == 1; }));
    EXPECT_NE (scripted.senderOf (0), std::this_thread::get_id());

    ASSERT_TRUE (scripted.answer (0x08));
    EXPECT_EQ (t->getState(), SysExTransaction::complete);
}

// A reply completes its request on the delivering thread, so while one is outstanding the
// link thread has only its time-out to watch: it sleeps until then, not a millisecond at a
// time. On a clock moved by hand it looks every millisecond, as the time may jump.
TEST_F (LinkFixture, WhileARequestIsOutstandingTheThreadSleepsUntilItsTimeOut)
{
    ScriptedDevice scripted (*backend);
    link->refreshPortLists();
    ASSERT_TRUE (link->openPortsByName (ScriptedDevice::name, ScriptedDevice::name, true));
    ASSERT_TRUE (waitFor ([&] { return link->millisecondsToSleep() == MidiProcessing::idleWaitMs; }));

    auto t = request (0x08, 3000);
    ASSERT_TRUE (link->postTransaction (t.get()));
    ASSERT_TRUE (waitFor ([&] { return scripted.count() == 1; }));
    EXPECT_EQ (link->millisecondsToSleep(), 1) << "the manual clock may jump";
    {
        SystemClock system;
        ScopedClock realTime (system);
        t->markSent(); // its time-out now runs on the real clock
        EXPECT_EQ (link->millisecondsToSleep(), MidiProcessing::idleWaitMs);
        t->setTimeout (20);
        const auto left = link->millisecondsToSleep();
        EXPECT_GE (left, 1);
        EXPECT_LE (left, 21) << "until the time-out is past";
        ASSERT_TRUE (waitForState (*t));
    }
    EXPECT_EQ (t->getState(), SysExTransaction::timedOut);
}

// Workers posting at once, each sending itself or leaving it to the link thread: every
// request goes out once and ends complete with one reply.
TEST_F (LinkFixture, WorkersPostingAtOnceAllCompleteWithOneReplyEach)
{
    ASSERT_TRUE (connect());
    constexpr int workers = 4, perWorker = 25;
    std::vector<std::thread> threads;
    std::atomic<int> completed{0};
    for (int w = 0; w < workers; ++w)
        threads.emplace_back (
            [&]
            {
                for (int i = 0; i < perWorker; ++i)
                {
                    auto t = request (0x08);
                    link->postTransaction (t.get());
                    if (t->waitUntilReleased (10000) && t->getState() == SysExTransaction::complete &&
                        t->getNumReplies() == 1)
                        ++completed;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (completed.load(), workers * perWorker);
    EXPECT_EQ (device->getRequestLog().size(), static_cast<size_t> (workers * perWorker));
}

// Every way the link lets go of a request tells its release notice once, after its final
// state is set: a reply, a time-out, and a post to a link that serves nothing.
TEST_F (LinkFixture, ReleaseNoticeComesOnceWithTheFinalStateSet)
{
    struct Seen
    {
        std::mutex lock;
        std::vector<int> states;
    };
    auto seen = std::make_shared<Seen>();
    const auto watch = [&seen] (SysExTransaction& t)
    {
        t.setReleaseNotice (
            [s = seen, &t]
            {
                const std::lock_guard<std::mutex> g (s->lock);
                s->states.push_back (t.getRawState());
            });
    };
    const auto noticesSoFar = [&seen]
    {
        const std::lock_guard<std::mutex> g (seen->lock);
        return seen->states;
    };

    auto idle = request (0x08);
    watch (*idle);
    link->postTransaction (idle.get()); // not started: ends at once
    EXPECT_EQ (noticesSoFar(), (std::vector<int>{SysExTransaction::cancelled}));

    ASSERT_TRUE (connect());
    auto answered = request (0x08);
    watch (*answered);
    link->postTransaction (answered.get());
    ASSERT_TRUE (waitForState (*answered));
    device->injectFault (0x47, {SimulatedZQ3::Fault::Kind::drop, 0, -1});
    auto dropped = request (0x47);
    watch (*dropped);
    link->postTransaction (dropped.get());
    ASSERT_TRUE (waitFor ([&] { return device->getRequestLog().size() == 2; }));
    advance (3001);
    ASSERT_TRUE (waitForState (*dropped));
    EXPECT_EQ (noticesSoFar(),
               (std::vector<int>{SysExTransaction::cancelled, SysExTransaction::complete, SysExTransaction::timedOut}));
}
