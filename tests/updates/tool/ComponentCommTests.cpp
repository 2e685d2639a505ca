/*
 * Runs the tool's request queue against a simulated ZQ3 on a virtual MIDI backend. A send method
 * posts a request through the panel link adapter to the link, which finishes it on its own;
 * processReplies then takes finished requests from the head of the queue and calls the reply
 * handlers, which RecordingQueue turns into strings. Time stands still until a test advances the
 * manual clock, so a dropped request stays pending for as long as the test needs. Requests still
 * held by the link when their queue is destroyed go to a retired list shared by all queues.
 */
#include "updates/tool/window/ComponentComm.h"

#include "device/comm/MidiProcessingLink.h"
#include "link/transport/MidiProcessing.h"
#include "platform/Clock.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimWire.h"
#include "sim/SimulatedZQ3.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
/** Records what the queue hands back, in order. */
class RecordingQueue : public ComponentComm
{
public:
    using ComponentComm::ComponentComm;

    void onVersionReply (const FirmwareVersionInfo& info, const bool& ok) override
    {
        // The model id is recorded with the result, so a reply that could not be parsed shows the
        // 0 left in the info.
        calls.add (juce::String ("version ") + (ok ? "ok " : "bad ") + juce::String (info.modelId));
    }
    void onSystemInfoReply (const DeviceSystemInfo& info, const bool& ok) override
    {
        calls.add (juce::String ("system ") + (ok ? "ok " : "bad ") + juce::String (info.presetCount));
    }
    void onReply (SysExTransaction& request) override { calls.add ("reply " + juce::String (request.getFunctionId())); }

    juce::StringArray calls;
};

class ComponentCommTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tool sets the model byte when it selects the device.
        previousModel = currentModelId.exchange (21);
        ASSERT_TRUE (link->openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true));
    }

    ~ComponentCommTest() override
    {
        // The link goes first, because a retired request can be freed only once the link has let
        // go of it. The model byte is global and is put back for the tests that follow.
        link.reset();
        ComponentComm::purgeRetiredRequests();
        currentModelId.store (previousModel);
    }

    /** A request the device drops, posted straight to the link so that it is outstanding
        while the queue's own requests wait behind it. */
    std::unique_ptr<SysExTransaction> outstandingDropped (int function)
    {
        // The fields are the kind, the status number for an error reply, how many requests are
        // hit, and which message bytes to match; empty matches on the function alone.
        device->injectFault (function, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
        auto t = std::make_unique<SysExTransaction> (3000u);
        t->request = SimWire::toMessage (SimWire::frame (function, {}));
        // The link works on the raw pointer, so the caller must keep the request alive until it
        // has finished.
        link->postTransaction (t.get());
        EXPECT_TRUE (waitUntil ([&] { return device->getRequestLog().size() == log0 + 1; }));
        return t;
    }

    void advance (juce::uint32 ms)
    {
        const auto before = link->getCompletedPasses();
        clock.advance (ms);
        // Two passes are needed: one may have been under way when the clock moved and have read
        // the old time, but the next began after it.
        waitUntil ([&] { return link->getCompletedPasses() >= before + 2; });
    }

    // Complete, timed out and cancelled all count as finished.
    static bool finished (const SysExTransaction* t) { return t->getState() != SysExTransaction::pending; }

    ManualClock clock;
    // Installed before the link is made and removed after it is gone, so the link never runs on
    // another clock.
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> device = std::make_unique<SimulatedZQ3> (backend);
    std::unique_ptr<MidiProcessing> link = std::make_unique<MidiProcessing> (backend);
    /** The panels' link adapter on that link, as the tool's queue is given it. */
    MidiProcessingLink panelLink{*link};
    ComponentCommServices services{&panelLink, nullptr, nullptr, nullptr};
    size_t log0 = 0;
    juce::uint8 previousModel = 0;
};
} // namespace

TEST_F (ComponentCommTest, APendingHeadHoldsBackFinishedRequestsThenOneCallHandlesAllInOrder)
{
    device->injectFault (0x08, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    RecordingQueue queue (services);
    auto* head = queue.sendVersionQuery();
    ASSERT_NE (head, nullptr);
    // Setting the flag after posting is in time, since the head cannot time out until the clock is
    // advanced.
    head->flags |= SysExTransaction::reportTimeout;
    auto* second = queue.sendSystemInfoQuery();
    auto* third = queue.sendVersionQuery();
    // Only the head has reached the device; the other two wait behind it in the link.
    ASSERT_TRUE (waitUntil ([&] { return device->getRequestLog().size() == 1; }));

    queue.processReplies();
    EXPECT_TRUE (queue.calls.isEmpty());
    EXPECT_EQ (queue.getNumPendingRequests(), 3);

    // One millisecond past 3000 ends the head, after which the two waiting requests are sent and
    // answered.
    advance (3001);
    ASSERT_TRUE (waitUntil ([&] { return finished (head) && finished (second) && finished (third); }));
    queue.processReplies();
    // The timed-out head calls no handler. The box names its function in decimal, 0x08 as 8.
    EXPECT_EQ (queue.calls, juce::StringArray ({"system ok 104", "version ok 21"}));
    EXPECT_EQ (queue.getNumPendingRequests(), 0);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, "ComponentComm: Message timed out for opCode: 8. Recvd 0, expected 1");
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::info);
}

TEST_F (ComponentCommTest, ATimeOutWithoutTheBoxFlagShowsNothing)
{
    // Function 0x47 is the system info query. Without reportTimeout its time-out is silent, yet
    // the request still leaves the queue.
    device->injectFault (0x47, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    RecordingQueue queue (services);
    auto* request = queue.sendSystemInfoQuery();
    ASSERT_TRUE (waitUntil ([&] { return device->getRequestLog().size() == 1; }));
    advance (3001);
    ASSERT_TRUE (waitUntil ([&] { return finished (request); }));
    queue.processReplies();
    EXPECT_TRUE (queue.calls.isEmpty());
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_EQ (queue.getNumPendingRequests(), 0);
}

TEST_F (ComponentCommTest, AnUnparsableVersionReplyGivesOkFalse)
{
    // The device answers with a status reply in place of its version.
    device->injectFault (0x08, {SimulatedZQ3::Fault::Kind::errorStatus, 5, 1, {}});
    RecordingQueue queue (services);
    auto* request = queue.sendVersionQuery();
    ASSERT_TRUE (waitUntil ([&] { return finished (request); }));
    // For the link any answer completes the request; that it holds no version is found only when
    // the queue parses it.
    ASSERT_EQ (request->getState(), SysExTransaction::complete);
    queue.processReplies();
    EXPECT_EQ (queue.calls, juce::StringArray ("version bad 0"));
}

TEST_F (ComponentCommTest, ACancelledRequestNoLongerBlocks)
{
    // Keeps the link busy, so that the request cancelled below has not been sent yet.
    auto blocker = outstandingDropped (0x1F);
    RecordingQueue queue (services);
    auto* cancelled = queue.sendSystemInfoQuery();
    auto* behind = queue.sendVersionQuery();
    // The cancel goes straight to the link. The queue learns of it from the request's state and
    // drops the request without calling a handler.
    link->cancelTransactions ({cancelled});
    advance (3001);
    ASSERT_TRUE (waitUntil ([&] { return finished (cancelled) && finished (behind); }));
    EXPECT_EQ (cancelled->getState(), SysExTransaction::cancelled);

    queue.processReplies();
    EXPECT_EQ (queue.calls, juce::StringArray ("version ok 21"));
    EXPECT_EQ (queue.getNumPendingRequests(), 0);
    // The blocker is freed at the end of this scope, so the link must be done with it by then.
    ASSERT_TRUE (waitUntil ([&] { return finished (blocker.get()); }));
}

TEST_F (ComponentCommTest, TheQueueDestroyedWithRequestsPendingFreesThemOnceTheLinkLetsGo)
{
    // The retired list is shared, so leftovers of earlier tests are purged before the count is
    // taken as a base.
    ComponentComm::purgeRetiredRequests();
    const int before = ComponentComm::getNumRetiredRequests();
    device->injectFault (0x08, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    {
        RecordingQueue queue (services);
        queue.sendVersionQuery();    // sent, waiting for a reply
        queue.sendSystemInfoQuery(); // queued behind it: cancelled
        ASSERT_TRUE (waitUntil ([&] { return device->getRequestLog().size() == 1; }));
    }
    // The sent one is still the link's; the queued one was let go when cancelled.
    EXPECT_GE (ComponentComm::getNumRetiredRequests(), before + 1);
    advance (3001);
    // Purging is repeated because the link lets go of the request in its own time after the
    // time-out.
    ASSERT_TRUE (waitUntil (
        [&]
        {
            ComponentComm::purgeRetiredRequests();
            return ComponentComm::getNumRetiredRequests() == before;
        }));
    // Nothing else went out for the destroyed queue.
    EXPECT_TRUE (device->waitUntilIdle());
    EXPECT_EQ (device->getRequestLog().size(), 1u);
}

TEST (ComponentCommWithoutLink, PostsNothing)
{
    ComponentComm queue (ComponentCommServices{});
    // With no link a send returns null and queues nothing, so callers must check the result.
    EXPECT_EQ (queue.sendVersionQuery(), nullptr);
    EXPECT_EQ (queue.getNumPendingRequests(), 0);
    queue.processReplies();
}
