// The device manager's worker thread against the simulated device and a scripted link.

#include "data/LibraryBlock.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/workers/DeviceManagerThread.h"
#include "link/LinkFixture.h"
#include "link/messages/BlockDataMessages.h"
#include "link/transport/SysExTransaction.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "sim/SimDeviceState.h"

#include <atomic>
#include <functional>
#include <random>
#include <thread>

namespace
{
/** A worker whose task is the test's function. */
class ScriptedWorker : public DeviceManagerThread
{
public:
    using Body = std::function<void (ScriptedWorker&)>;
    using DeviceManagerThread::readChannelInfo;

    // An empty body is allowed: runTask() tests it before the call, since calling an empty
    // std::function throws. ListedParameters makes such a worker and never starts it.
    ScriptedWorker (ManagerLink* l, Body b)
        : DeviceManagerThread (l, makeDevice())
        , body (std::move (b))
    {
    }

    // Static, because the constructor calls it before the base class exists and one test builds a
    // plain DeviceManagerThread from it. The model id 21 set here is the filter the multi-message
    // test expects to see at the sender.
    static FirmwareVersionInfo makeDevice()
    {
        FirmwareVersionInfo info;
        info.modelId = 21;
        return info;
    }

protected:
    // Runs on the worker's own thread in place of the tasks the base class would run. Both
    // arguments are ignored, so the task numbers the tests pass to startTask() do not select
    // anything here; they matter just where a test reads them back.
    void runTask (juce::int32, juce::int32) override
    {
        if (body)
            body (*this);
    }

private:
    Body body;
};

// Waits up to ten seconds of real time, whatever the manual clock says, and gives false if the
// thread is still running then. It does not ask the thread to stop.
bool waitForEnd (juce::Thread& t) { return t.waitForThreadToExit (10000); }

class WorkerLinkTest : public LinkFixture
{
protected:
    WorkerLinkTest()
    {
        link->startProcessing (true, true);
        EXPECT_TRUE (connect());
    }

    /** Runs the body as a task and waits for the thread to end. */
    void runTask (const ScriptedWorker::Body& body)
    {
        // The worker is local and the body usually captures the caller's variables by reference,
        // so the thread has to end before this returns. A failed ASSERT leaves just this helper,
        // not the test that called it, which is why callers start their results from values that
        // would fail their checks.
        ScriptedWorker worker (&managerLink, body);
        ASSERT_TRUE (worker.startTask (3, 0));
        ASSERT_TRUE (waitForEnd (worker));
    }

    // Decodes the device's whole log at each call and passes over messages that are not device
    // commands, so the result can be smaller than the size of the log. Clearing the log restarts
    // the count.
    int countRequests (int action)
    {
        int n = 0;
        for (const auto& r : device->getRequestLog())
        {
            juce::MidiMessage m (r.bytes.data(), static_cast<int> (r.bytes.size()));
            CommandFields fields;
            if (decodeDeviceCommand (m, fields) && fields.action == action)
                ++n;
        }
        return n;
    }

    // Refers to the fixture's link without owning it. As a member of the derived class it is
    // destroyed before the members of LinkFixture.
    MidiProcessingLink managerLink{*link};
};
} // namespace

TEST_F (WorkerLinkTest, OperationsChangeAndReadTheDevice)
{
    bool selected = false, channelOk = false, named = false, reset = false, stateOk = false, modifierOk = false,
         missingBlockFails = true;
    juce::int32 channel = -1, modifier = 0, modifierAgain = -1;
    DeviceManagerThread::BlockStateRecord record{};
    // A fill that no expected value matches: the zero checked in record[1] can then come from
    // nothing but the read.
    record.fill (0xAA);

    runTask (
        [&] (ScriptedWorker& w)
        {
            // The order matters: channel 2 has to be read back before resetBlock(), and the block
            // state after it, to see both the change and its undoing.
            selected = w.selectChannel (58, 2);
            channelOk = w.readChannel (58, channel);
            named = w.writeSceneName (1, "Lead");
            reset = w.resetBlock (58);
            stateOk = w.readBlockState (58, record);
            // The two variables start at 0 and -1, so they cannot agree by chance if neither call
            // writes them. The second call is made only when the connection succeeded.
            modifierOk = w.connectModifier (58, 12, modifier) && w.getModifier (58, 12, modifierAgain);
            // A failed read must leave the caller's variable alone, so 77 has to survive it.
            juce::int32 untouched = 77;
            missingBlockFails = !w.readChannel (999, untouched) && untouched == 77;
        });

    EXPECT_TRUE (selected);
    ASSERT_TRUE (channelOk);
    EXPECT_TRUE (named);
    EXPECT_TRUE (reset);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().sceneNames[1]; }), "Lead");
    // The reset puts the block back on its first channel; the earlier read saw the change.
    EXPECT_EQ (channel, 2);
    ASSERT_TRUE (stateOk);
    EXPECT_EQ (record[0], 58);
    EXPECT_EQ (record[1], 0);
    ASSERT_TRUE (modifierOk);
    EXPECT_NE (modifier, 0);
    EXPECT_EQ (modifierAgain, modifier);
    EXPECT_TRUE (missingBlockFails);
}

// A request waiting behind another in the link's queue is cancelled at once by a stop.
TEST_F (WorkerLinkTest, AStopCancelsARequestStillQueued)
{
    // The unanswered request keeps the link occupied, which is what makes the worker's request
    // wait in the queue.
    device->injectFault (0x08, {SimulatedZQ3::Fault::Kind::drop, 0, -1});
    auto blocker = request (0x08);
    ASSERT_TRUE (link->postTransaction (blocker.get()));
    // The blocker must have reached the device before the worker starts; otherwise the worker's
    // request might not be the one left waiting.
    ASSERT_TRUE (waitFor ([&] { return !device->getRequestLog().empty(); }));

    // Atomic because the test polls while the worker runs. The result starts as true, so the false
    // expected later must have been returned by resetBlock().
    std::atomic<int> started{0};
    std::atomic<bool> result{true};
    ScriptedWorker worker (&managerLink,
                           [&] (ScriptedWorker& w)
                           {
                               started = 1;
                               result = w.resetBlock (58);
                           });
    ASSERT_TRUE (worker.startTask (3, 0));
    // The flag alone shows that the body has begun, not that its request was posted. The queue has
    // to be seen non-empty too, or the stop could come before there is anything to cancel.
    ASSERT_TRUE (waitFor ([&] { return started.load() == 1 && link->getNumQueuedTransactions() > 0; }));

    worker.signalStop();
    EXPECT_TRUE (waitForEnd (worker)); // no clock movement: the queued request was cancelled
    EXPECT_FALSE (result.load());
    EXPECT_EQ (countRequests (DeviceAction::resetEffect), 0);

    // The link was given a bare pointer to the blocker, so the clock is moved past its time-out
    // and the test waits for it to finish before its owner goes out of scope.
    advance (3100);
    EXPECT_TRUE (waitForState (*blocker));
}

// A request already sent runs on to its time-out; the worker ends only after the link has
// let go of it.
TEST_F (WorkerLinkTest, ASentRequestIsAwaitedBeforeTheWorkerEnds)
{
    // Storing a preset is a function-1 command, so this fault swallows it and leaves the worker
    // waiting for a reply.
    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop, 0, -1});
    std::atomic<bool> result{true};
    ScriptedWorker worker (&managerLink, [&] (ScriptedWorker& w) { result = w.storePreset (3); });
    ASSERT_TRUE (worker.startTask (3, 0));
    // Once the device has logged the request it is no longer in the queue, so the stop cannot
    // simply take it back.
    ASSERT_TRUE (waitFor ([&] { return countRequests (DeviceAction::storePatch) == 1; }));

    worker.signalStop();
    // These are 20 ms of real time. The manual clock stands still meanwhile, so the request cannot
    // time out and the worker must still be waiting for it.
    EXPECT_FALSE (worker.waitForThreadToExit (20));

    advance (3100);
    EXPECT_TRUE (waitForEnd (worker));
    EXPECT_FALSE (result.load());
}

// Quitting while a long task runs, after the link has already stopped (the order of a
// shutdown): the task's next request ends at once, so deleting the worker returns.
TEST_F (WorkerLinkTest, AQuitDuringALongTaskWithTheLinkStoppedDoesNotHang)
{
    // The context holds a bare pointer to this, so it is declared before the worker and outlives
    // it.
    ZQ3EffectManager effects;
    WorkerContext context;
    context.effects = &effects;
    // The fifth request stays unanswered, so the task is surely still running at the stop.
    auto seen = std::make_shared<int> (0);
    // The predicate counts the function-1 messages and matches at the fifth alone: one to four are
    // answered, five is dropped. The counter is shared, so copies of the predicate go on counting
    // from the same number.
    device->injectFault (
        0x01, {SimulatedZQ3::Fault::Kind::drop, 0, 1, [seen] (const SimWire::Bytes&) { return ++*seen == 5; }});

    // A plain worker rather than a scripted one, so that the real task runs with its own sequence
    // of requests.
    auto worker = std::make_unique<DeviceManagerThread> (&managerLink, ScriptedWorker::makeDevice());
    worker->setContext (context);
    ASSERT_TRUE (worker->startTask (WorkerTask::readAllDefinitions, 0));
    ASSERT_TRUE (waitFor ([&] { return device->getRequestLog().size() >= 5; }));
    ASSERT_TRUE (device->waitUntilIdle());

    link->stopProcessing();

    std::atomic<bool> deleted{false};
    // The deletion runs on a thread of its own, so a hang shows as a failed wait instead of
    // blocking the test itself.
    std::thread quit (
        [&]
        {
            worker.reset();
            deleted = true;
        });
    const bool returned = waitFor ([&] { return deleted.load(); });
    EXPECT_TRUE (returned);
    if (!returned)
        link->startProcessing (true, true); // lets a hung worker go, so the test can end
    // Destroying a thread that has not been joined ends the whole program. The checks since its
    // start are therefore EXPECTs, as a failed ASSERT would return before this line.
    quit.join();
}

// Block states are read twice at most; an error status is a failure of the operation.
TEST_F (WorkerLinkTest, BlockStateIsRetriedOnceAndStatusErrorsFail)
{
    // The last number is how many requests the fault hits. With 1, the first read gets the error
    // and the second is answered, which makes two gets and a success; with -1, further down, both
    // attempts fail.
    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::errorStatus, 5, 1});
    DeviceManagerThread::BlockStateRecord record{};
    bool ok = false;
    runTask ([&] (ScriptedWorker& w) { ok = w.readBlockState (58, record); });
    EXPECT_TRUE (ok);
    EXPECT_EQ (countRequests (DeviceAction::get), 2);

    // Without this the two gets of the first half would be added to the next count, giving 4
    // instead of 2.
    device->clearRequestLog();
    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::errorStatus, 5, -1});
    // Starts as true so that the failure must come from storePreset(). Its command has another
    // action and does not enter the count of gets.
    bool stored = true;
    runTask (
        [&] (ScriptedWorker& w)
        {
            ok = w.readBlockState (58, record);
            stored = w.storePreset (2);
        });
    EXPECT_FALSE (ok);
    EXPECT_FALSE (stored);
    EXPECT_EQ (countRequests (DeviceAction::get), 2);
}

// Tasks loop over the counts a block state reports: counts beyond any block of the
// catalogue come from a damaged reply and are refused, not looped over.
TEST_F (WorkerLinkTest, BlockStatesWithImplausibleCountsAreRefused)
{
    // A count of -1 leaves the device reporting the block's own number. The limits are tested from
    // both sides: the catalogue's maximum is accepted and one more is refused, up to 65535, the
    // largest 16-bit value.
    const struct
    {
        const char* name;
        int channels, parameters;
        bool accepted;
    } cases[] = {
        {"as the block has", -1, -1, true},
        {"the catalogue's most channels", BlockState::getMaxChannelCount(), -1, true},
        {"one channel more", BlockState::getMaxChannelCount() + 1, -1, false},
        {"the catalogue's most parameters", -1, BlockState::getMaxParameterCount(), true},
        {"one parameter more", -1, BlockState::getMaxParameterCount() + 1, false},
        {"65535 channels", 0xFFFF, -1, false},
        {"65535 parameters", -1, 0xFFFF, false},
    };
    // Conditions of the table: were the limit below 4 channels, the block's own four would be
    // refused and the first case would fail for a reason its name does not tell.
    ASSERT_GE (BlockState::getMaxChannelCount(), 4);
    ASSERT_GE (BlockState::getMaxParameterCount(), 152);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                // The device lives through all the cases, so the previous case's overrides are
                // removed first. Otherwise a refused channel count would still be reported in the
                // parameter cases.
                s.reportedChannelCounts.erase (58);
                s.reportedParameterCounts.erase (58);
                if (c.channels >= 0)
                    s.reportedChannelCounts[58] = c.channels;
                if (c.parameters >= 0)
                    s.reportedParameterCounts[58] = c.parameters;
            });

        DeviceManagerThread::BlockStateRecord record{};
        // Starts as the opposite of what is expected, so a task that never wrote it fails the
        // case.
        bool ok = !c.accepted;
        juce::int32 channel = -1;
        // Stays at -1 when the state is refused. The worker calls readChannelInfo() even after
        // readBlockState() failed, to show that this second path refuses the same counts.
        int count = -1;
        runTask (
            [&] (ScriptedWorker& w)
            {
                ok = w.readBlockState (58, record);
                w.readChannelInfo (58, channel, count);
            });
        EXPECT_EQ (ok, c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ (record[0], 58);
            // Where the channels are not overridden, as in the case with the most parameters, the
            // block's own 4 must come through.
            EXPECT_EQ (count, c.channels >= 0 ? c.channels : 4);
        }
        else
        {
            // Nothing of a refused reply may reach the caller: the record still equals a zeroed
            // one.
            EXPECT_EQ (record, DeviceManagerThread::BlockStateRecord{});
            EXPECT_EQ (count, -1); // nothing to loop over
        }
    }
}

//==============================================================================
namespace
{
/** The link as a worker sees it, with a multi-message sender the test drives. */
struct ScriptedSenderLink : public ManagerLink
{
    bool arePortsOpen() const override { return true; }
    bool isPaused() const override { return false; }
    double getSenderProgress() const override { return 0.0; }
    // No single request is accepted, so tests on this link reach the worker's multi-message path
    // and its state, not its device commands.
    bool postTransaction (SysExTransaction*) override { return false; }
    void cancelTransactions (const juce::Array<SysExTransaction*>&) override {}

    int getSenderState() const override { return state.load(); }
    // Records the size of the blob, or -1 if a transfer was in state 1 when the worker called,
    // then goes to state 1 itself. It stays there until the test sets a final state, so the test
    // decides when and how a transfer ends.
    bool startSender (const juce::MemoryBlock& blob, int modelFilter, juce::uint32) override
    {
        started.store (state.load() == 1 ? -1 : static_cast<int> (blob.getSize()));
        filter = modelFilter;
        state = 1;
        return true;
    }

    // Atomic because the worker's thread and the test's thread both read and write these while the
    // worker runs.
    std::atomic<int> state{0};
    std::atomic<int> started{0};
    std::atomic<int> filter{0};
};
} // namespace

// Takes the worker through a whole send for each final state: wait while the sender is busy, load
// the blob once it is idle, then wait for the outcome. State 4 alone counts as success.
TEST (DeviceManagerThread, MultiMessageSendWaitsForTheSenderAndReportsItsOutcome)
{
    struct Case
    {
        int finalState;
        bool expected;
    };
    // 8: the model filter let nothing of the blob through, so nothing was sent.
    for (const auto& c :
         {Case{4, true}, Case{3, false}, Case{5, false}, Case{6, false}, Case{7, false}, Case{8, false}})
    {
        ScriptedSenderLink link;
        link.state = 2; // an earlier transfer still running
        std::atomic<int> result{-1};
        juce::MemoryBlock blob ("\xF0\x01\xF7", 3);
        ScriptedWorker worker (&link, [&] (ScriptedWorker& w) { result = w.sendMultiMessage (blob) ? 1 : 0; });
        ASSERT_TRUE (worker.startTask (3, 0));

        // The worker must be waiting for the busy sender here. Had it given up or loaded the blob
        // at once, it would have ended or changed the recorded size.
        EXPECT_FALSE (worker.waitForThreadToExit (10));
        EXPECT_EQ (link.started.load(), 0); // nothing loaded while the sender is busy
        link.state = 0;
        ASSERT_TRUE (waitUntil ([&] { return link.started.load() != 0; }));
        // The size of the blob, three bytes. A start during a running transfer would have left -1.
        EXPECT_EQ (link.started.load(), 3);
        EXPECT_EQ (link.filter.load(), 21);

        link.state = c.finalState;
        ASSERT_TRUE (waitForEnd (worker));
        EXPECT_EQ (result.load(), c.expected ? 1 : 0) << c.finalState;
    }
}

TEST (DeviceManagerThread, AStopEndsAMultiMessageWait)
{
    ScriptedSenderLink link;
    // The sender is busy in state 1 and nothing here changes that, so the stop alone can end the
    // wait. The blob is empty, but a wrong start would still show, since startSender() records -1
    // in this state and not the size 0.
    link.state = 1;
    std::atomic<int> result{-1};
    ScriptedWorker worker (&link, [&] (ScriptedWorker& w) { result = w.sendMultiMessage ({}) ? 1 : 0; });
    ASSERT_TRUE (worker.startTask (3, 0));
    worker.signalStop();
    ASSERT_TRUE (waitForEnd (worker));
    EXPECT_EQ (result.load(), 0);
    EXPECT_EQ (link.started.load(), 0);
}

TEST (DeviceManagerThread, StartingAndProgress)
{
    // Without a link the task never runs and no progress is published.
    std::atomic<bool> ran{false};
    {
        // startTask() still succeeds without a link: the thread starts and ends without reaching
        // the body.
        ScriptedWorker worker (nullptr, [&] (ScriptedWorker&) { ran = true; });
        ASSERT_TRUE (worker.startTask (3, 7));
        ASSERT_TRUE (waitForEnd (worker));
        EXPECT_FALSE (ran.load());
        EXPECT_TRUE (worker.getProgressText().isEmpty());
    }

    ScriptedSenderLink link;
    juce::WaitableEvent release;
    // Holds the task open so that the second start meets a running worker. The limit of five
    // seconds lets the thread end even if the test never signals.
    ScriptedWorker worker (&link, [&] (ScriptedWorker&) { release.wait (5000); });
    ASSERT_TRUE (worker.startTask (3, 7));
    // The refused start must not overwrite the task and argument of the one that is running, so
    // they stay 3 and 7 rather than 4 and 8.
    EXPECT_FALSE (worker.startTask (4, 8)); // already running
    EXPECT_EQ (worker.getTask(), 3);
    EXPECT_EQ (worker.getArgument(), 7);
    EXPECT_TRUE (waitUntil ([&] { return worker.getProgressText() == "Initializing..."; }));
    release.signal();
    ASSERT_TRUE (waitForEnd (worker));
    // Taking the text also clears it, so the second call finds it empty. getProgressText() leaves
    // it in place, which is why the polling above did not use it up.
    EXPECT_EQ (worker.takeProgressText(), "Initializing...");
    EXPECT_TRUE (worker.takeProgressText().isEmpty());
}

TEST (DeviceManagerThread, ListedParameters)
{
    ScriptedSenderLink link;
    // The thread is never started: isListedParameter() can be asked of an idle worker.
    ScriptedWorker worker (&link, {});
    int listedGlobals = 0;
    for (int id = 0; id < 400; ++id)
        listedGlobals += worker.isListedParameter (1, id) ? 1 : 0;
    EXPECT_EQ (listedGlobals, 97);
    EXPECT_TRUE (worker.isListedParameter (1, 13));
    EXPECT_FALSE (worker.isListedParameter (1, 12));
    EXPECT_FALSE (worker.isListedParameter (1, 173));
    EXPECT_TRUE (worker.isListedParameter (58, 500));
}

//==============================================================================
TEST (DeviceManagerThread, BlockDataBlobsRoundTripAndRetarget)
{
    // The fixed seed gives the same values on each run, so a failure can be repeated. The
    // generator runs on from one size to the next.
    std::mt19937 random (1234);
    // An empty list, a single value and the sizes on both sides of 256 are all included.
    for (int n : {0, 1, 255, 256, 257, 600})
    {
        juce::Array<juce::int32> values;
        for (int i = 0; i < n; ++i)
            values.add (static_cast<juce::int32> (random() & 0xFFFF));

        juce::MemoryBlock blob;
        ASSERT_TRUE (DeviceManagerThread::buildBlockDataBlob (70, values, blob, 21));

        BlockData parsed;
        ASSERT_TRUE (parseBlockDataBlob (blob, parsed)) << n;
        EXPECT_EQ (parsed.blockId, 70);
        EXPECT_EQ (parsed.values, values) << n;

        // Retargeting works on the blob in place: the block id goes from 70 to 74, while the
        // length and the values stay as they were.
        const auto sizeBefore = blob.getSize();
        ASSERT_TRUE (DeviceManagerThread::retargetBlockDataBlob (74, blob));
        EXPECT_EQ (blob.getSize(), sizeBefore);
        BlockData moved;
        ASSERT_TRUE (parseBlockDataBlob (blob, moved));
        EXPECT_EQ (moved.blockId, 74);
        EXPECT_EQ (moved.values, values);
    }

    for (const char* bad :
         {"", "\xF0\x00\x5E\x21\x15", "\xF0\x00\x5E\x21\x15\x75\x00\xF7", "\xF0\x00\x5E\x21\x15\x74\x00"})
    {
        juce::MemoryBlock blob (bad, std::strlen (bad));
        // A refused blob must be left byte for byte as it was, so it is compared with a copy taken
        // before the call.
        const auto copy = blob;
        EXPECT_FALSE (DeviceManagerThread::retargetBlockDataBlob (74, blob));
        EXPECT_EQ (blob, copy);
    }
}

// The poster of a request wakes when the link lets go of it, not on a poll.
TEST (DeviceManagerThread, APosterWakesWhenTheLinkLetsGo)
{
    // A transaction that was never queued counts as released, so the wait returns true without
    // blocking.
    SysExTransaction t (3000);
    EXPECT_TRUE (t.waitUntilReleased (0));

    t.setQueued (true);
    EXPECT_FALSE (t.waitUntilReleased (0));

    std::thread linkThread (
        [&]
        {
            // The state is set before the release, because the release is what wakes the waiting
            // side and it reads the state next. In the other order it could wake to an unfinished
            // transaction.
            t.setState (SysExTransaction::complete);
            t.setQueued (false);
        });
    EXPECT_TRUE (t.waitUntilReleased (60000));
    linkThread.join();
    EXPECT_EQ (t.getState(), SysExTransaction::complete);
}

//==============================================================================
namespace
{
/** A device answering function-1 requests at once, as the handler says, with a sender
    that finishes every transfer. */
struct ScriptedDeviceLink : public ScriptedSenderLink
{
    using Handler = std::function<CommandFields (const CommandFields&)>;

    // Answers within the call, on the worker's thread, so the transaction is finished before the
    // worker begins to wait for it. A message that does not decode as a device command is refused
    // and not recorded.
    bool postTransaction (SysExTransaction* t) override
    {
        CommandFields request;
        if (!decodeDeviceCommand (t->request, request))
            return false;
        requests.push_back (request);

        DeviceCommand c;
        juce::MidiMessage reply;
        EXPECT_TRUE (encodeDeviceCommand (c, reply, handler (request)));
        // The same order as a real reply needs: the data first, then the state, then the release,
        // so whoever wakes finds the reply in place.
        t->addReply (reply);
        t->setState (SysExTransaction::complete);
        t->setQueued (false);
        return true;
    }

    // Keeps a copy of the blob and goes straight to state 4, the one that counts as success, so
    // sendMultiMessage() need not wait for the test.
    bool startSender (const juce::MemoryBlock& blob, int, juce::uint32) override
    {
        blobs.push_back (blob);
        state = 4;
        return true;
    }

    // Called on the worker's thread. Tests set it before startTask(), and whatever it captures by
    // reference has to outlive the worker.
    Handler handler;
    std::vector<CommandFields> requests; // the worker's thread only, read after it ended
    std::vector<juce::MemoryBlock> blobs;
};

// The values are 100, 101 and so on, so each one tells its own position: index 17 holds 117. The
// block id 3 is a placeholder that restoring has to replace with the modifier's id.
juce::MemoryBlock modifierData (int count)
{
    juce::Array<juce::int32> values;
    for (int i = 0; i < count; ++i)
        values.add (100 + i);
    juce::MemoryBlock blob;
    EXPECT_TRUE (DeviceManagerThread::buildBlockDataBlob (3, values, blob, 21));
    return blob;
}
} // namespace

TEST (DeviceManagerThread, RestoreModifiersConnectsAndWritesEachChunk)
{
    const int amp = 58, reverb = 66;
    // The second chunk is expected to stay on its own block because its type differs from the
    // amp's, so the test means nothing if the two types are equal.
    ASSERT_NE (effectTypeForBlock (amp), effectTypeForBlock (reverb));

    ScriptedDeviceLink link;
    link.handler = [&] (const CommandFields& r)
    {
        CommandFields reply;
        reply.effectId = r.effectId;
        reply.parameterId = r.parameterId;
        reply.action = r.action;
        // The amp's knob has modifier 5; the reverb's parameter gets 9 when connected.
        const int id = r.effectId == amp ? 5 : (r.action == DeviceAction::connectModifier ? 9 : 0);
        setCommandInt (reply, id);
        return reply;
    };

    LibraryBlock block;
    block.addTaggedChunk (0, 12, modifierData (20));          // for the block being restored
    block.addTaggedChunk (reverb, 4, modifierData (24));      // another type: stays on its own block
    block.addTaggedChunk (0, 13, modifierData (10));          // too short to name a target
    block.addTaggedChunk (0, 14, juce::MemoryBlock ("x", 1)); // not block data

    std::atomic<int> result{-1};
    ScriptedWorker worker (&link, [&] (ScriptedWorker& w) { result = w.restoreModifiers (block, amp) ? 1 : 0; });
    ASSERT_TRUE (worker.startTask (13, 0));
    ASSERT_TRUE (waitForEnd (worker));
    // A false result does not mean that nothing was written: the two good chunks still went out,
    // as the blobs below show.
    EXPECT_EQ (result.load(), 0); // two chunks could not be restored

    ASSERT_EQ (link.blobs.size(), 2u);
    const struct
    {
        int modifier;
        int target;
        int count;
    } expected[] = {{5, amp, 20}, {9, reverb, 24}};
    for (size_t i = 0; i < 2; ++i)
    {
        BlockData data;
        ASSERT_TRUE (parseBlockDataBlob (link.blobs[i], data));
        EXPECT_EQ (data.blockId, expected[i].modifier);
        ASSERT_EQ (data.values.size(), expected[i].count);
        // Index 18 names the block the modifier belongs to. It held 118 in the stored data and was
        // rewritten to 58 or 66, while its neighbour at 17 kept 117. A chunk therefore needs at
        // least 19 values, and the one with 10 cannot be restored.
        EXPECT_EQ (data.values[18], expected[i].target);
        EXPECT_EQ (data.values[17], 117);
    }

    // The reverb's parameter had no modifier: asked, then connected.
    ASSERT_GE (link.requests.size(), 3u);
    // The amp's knob was answered with modifier 5 at once and needed no connection, so its chunk
    // took one request and the reverb's begins at index 1.
    EXPECT_EQ (link.requests[1].effectId, reverb);
    EXPECT_EQ (link.requests[1].action, DeviceAction::getModifier);
    EXPECT_EQ (link.requests[2].effectId, reverb);
    EXPECT_EQ (link.requests[2].action, DeviceAction::connectModifier);
}

namespace
{
// Builds a reply to a get: the float's bytes at 4 to 7 and the text from byte 8. With a length of
// 40 that leaves 32 bytes for the text, which is copied without its terminator.
CommandFields valueRecordReply (const CommandFields& r, float value, const char* text)
{
    CommandFields reply;
    reply.effectId = r.effectId;
    reply.parameterId = r.parameterId;
    reply.action = r.action;
    reply.dataLength = 40;
    std::memcpy (reply.data.data() + 4, &value, 4);
    std::memcpy (reply.data.data() + 8, text, std::strlen (text));
    return reply;
}
} // namespace

// Each operation's request as the device receives it, and what it makes of the reply.
TEST (DeviceManagerThread, OperationsSendTheirCommandsAndReadTheirReplies)
{
    // The numbers and data are the request the device must receive, and the last string is what
    // the operation must have read. Empty data or an empty string means that the case does not
    // check that part.
    struct Case
    {
        const char* name;
        std::function<bool (ScriptedWorker&, juce::String&)> operation; // writes what it read
        int action, block, parameter;
        std::vector<juce::uint8> data;
        juce::String expectedRead;
    };

    const float three = 3.0f;
    // Chosen to show how the value is turned into an integer: readGlobalValue() and readBypass()
    // must give 99, where rounding would give 100.
    const float ninetyNine = 99.9f;
    auto floatBytes = [] (float f)
    {
        std::vector<juce::uint8> b (4);
        std::memcpy (b.data(), &f, 4);
        return b;
    };

    // The name starts at byte 4, after four zero bytes, and zeros fill the rest: "Ab" leaves 30 of
    // the 32 name bytes empty.
    std::vector<juce::uint8> sceneNameData (36, 0);
    sceneNameData[4] = 'A';
    sceneNameData[5] = 'b';

    // Multi-byte numbers are chosen so that a wrong byte order shows. Preset 258 is 1 * 256 + 2
    // and must go out as 2, 1, 0, 0; 0x01020304 must go out as 4, 3, 2, 1, the low byte first.
    const std::vector<Case> cases = {
        {"selectPreset",
         [] (ScriptedWorker& w, juce::String&) { return w.selectPreset (3); },
         1,
         206,
         10,
         floatBytes (three),
         {}},
        {"storePreset",
         [] (ScriptedWorker& w, juce::String&) { return w.storePreset (258); },
         27,
         0,
         0,
         {2, 1, 0, 0},
         {}},
        {"readGlobalValue",
         [] (ScriptedWorker& w, juce::String& out)
         {
             juce::int32 v = 0;
             const bool ok = w.readGlobalValue (2, v);
             out = juce::String (v);
             return ok;
         },
         13,
         206,
         21,
         {},
         "99"},
        {"readBypass",
         [] (ScriptedWorker& w, juce::String& out)
         {
             juce::int32 v = 0;
             const bool ok = w.readBypass (66, v);
             out = juce::String (v);
             return ok;
         },
         13,
         66,
         3,
         {},
         "99"},
        {"readOutputValue",
         [] (ScriptedWorker& w, juce::String& out)
         {
             juce::uint32 bits = 0;
             juce::String text;
             const bool ok = w.readOutputValue (7, bits, text);
             // The operation hands over the float's bit pattern, so it is copied back into a float
             // rather than converted. Ten times 99.9, rounded, gives 999, which avoids comparing
             // the printed form of a float.
             float value = 0.0f;
             std::memcpy (&value, &bits, 4);
             out = text + "|" + juce::String (juce::roundToInt (value * 10.0f));
             return ok;
         },
         13,
         42,
         7,
         {},
         "Lo d|999"},
        {"readGlobalParam",
         [] (ScriptedWorker& w, juce::String& out)
         {
             juce::int32 v = 0;
             const bool ok = w.readGlobalParam (40, v);
             out = juce::String (v);
             return ok;
         },
         14,
         206,
         40,
         {},
         "1234"},
        {"sendParameter",
         [] (ScriptedWorker& w, juce::String&) { return w.sendParameter (58, 12, 1, 0x01020304u); },
         1,
         58,
         12,
         {4, 3, 2, 1},
         {}},
        {"readSceneRecord",
         [] (ScriptedWorker& w, juce::String& out)
         {
             DeviceManagerThread::SceneRecord record{};
             const bool ok = w.readSceneRecord (2, record);
             out = juce::String (record[0]);
             return ok;
         },
         56,
         0,
         0,
         {2, 0, 0, 0},
         "7"},
        {"writeSceneName",
         [] (ScriptedWorker& w, juce::String&) { return w.writeSceneName (3, "Ab"); },
         12,
         206,
         58,
         sceneNameData,
         {}},
    };

    for (const auto& c : cases)
    {
        ScriptedDeviceLink link;
        link.handler = [&] (const CommandFields& r)
        {
            // The byte 0x80 is not ASCII and must be missing from the text read, leaving "Lo d".
            // The literal is split because a hex escape takes in all the hex digits that follow,
            // and "d" is one of them.
            if (r.action == DeviceAction::get)
                return valueRecordReply (r, ninetyNine,
                                         "Lo\x80"
                                         "d");
            CommandFields reply;
            reply.effectId = r.effectId;
            reply.parameterId = r.parameterId;
            reply.action = r.action;
            if (r.action == DeviceAction::getParam)
                setCommandInt (reply, 1234);
            // The reply is as long as a scene record, and its first byte, 7, is what the case
            // finds in record[0].
            if (r.action == DeviceAction::action56)
            {
                reply.dataLength = DeviceManagerThread::sceneRecordSize;
                reply.data[0] = 7;
            }
            return reply;
        };

        std::atomic<bool> ok{false};
        // A plain string written on the worker's thread, so it may be read only after waitForEnd()
        // has succeeded.
        juce::String read;
        ScriptedWorker worker (&link, [&] (ScriptedWorker& w) { ok = c.operation (w, read); });
        ASSERT_TRUE (worker.startTask (3, 0));
        ASSERT_TRUE (waitForEnd (worker));

        SCOPED_TRACE (c.name);
        EXPECT_TRUE (ok.load());
        // One operation makes exactly one request: a successful reply leads to no retry and no
        // second read.
        ASSERT_EQ (link.requests.size(), 1u);
        const auto& r = link.requests[0];
        EXPECT_EQ (r.action, c.action);
        EXPECT_EQ (r.effectId, c.block);
        EXPECT_EQ (r.parameterId, c.parameter);
        if (!c.data.empty())
        {
            // The lengths are compared first, so the byte comparison below covers the whole of the
            // data that was sent.
            ASSERT_EQ (r.dataLength, static_cast<int> (c.data.size()));
            EXPECT_TRUE (std::equal (c.data.begin(), c.data.end(), r.data.begin()));
        }
        if (c.expectedRead.isNotEmpty())
        {
            EXPECT_EQ (read, c.expectedRead);
        }
    }
}
