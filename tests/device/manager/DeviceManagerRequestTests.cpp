// The manager's own requests: posting, one handled per tick in posting order, and what
// the reply of each function puts into the model.

#include "DeviceManagerTestSupport.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "link/DumpFixtures.h"
#include "link/LinkTestHelpers.h"
#include "link/messages/CabinetDumpMessages.h"
#include "platform/Clock.h"
#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace linktest;
using namespace devicetest;

namespace
{
// Builds a command message as the device would send it. The data is copied into the fixed field
// buffer without a length check, so it must fit there. An encoding failure is reported by the
// expectation, but the message is still returned.
juce::MidiMessage commandReply (int effectId, int parameterId, int action, int status, const Bytes& data)
{
    DeviceCommand command;
    CommandFields fields;
    fields.effectId = effectId;
    fields.parameterId = parameterId;
    fields.action = action;
    fields.status = status;
    fields.dataLength = static_cast<int> (data.size());
    std::copy (data.begin(), data.end(), fields.data.begin());
    juce::MidiMessage m;
    EXPECT_TRUE (encodeDeviceCommand (command, m, fields));
    return m;
}

// A 40-byte record, zero except for the parameter number 154 in byte 0 and the float in bytes 4 to
// 7. The float is copied in the host's byte order, so 1.0f on a little-endian machine gives 00 00
// 80 3F.
Bytes valueRecord (float value)
{
    Bytes b (40, 0);
    b[0] = 154;
    std::memcpy (b.data() + 4, &value, 4);
    return b;
}

juce::MidiMessage editorRefreshQuery()
{
    DeviceCommand command;
    CommandFields fields;
    fields.effectId = 1;
    fields.parameterId = 154;
    fields.action = DeviceAction::get;
    juce::MidiMessage m;
    EXPECT_TRUE (encodeDeviceCommand (command, m, fields));
    return m;
}

juce::MidiMessage query (int function, juce::uint8 model = 21)
{
    return toMessage (frame (model, (juce::uint8)function));
}

// The fixture base comes first and holds the link, the configuration and the effects, so these
// exist before the manager is built and outlive it.
class RequestTest : public ::testing::Test, protected ManagerFixtureBase
{
protected:
    RequestTest() { manager.setEffectManager (&effects); }

    /** Leaves the version step as the job's only step that talks to the device. */
    void keepOnlyVersionStep()
    {
        for (auto code : {stepDeviceLock, stepQueryDeviceModel, stepQuerySysInfo, stepQueryEditorRefresh})
            manager.setStepAction (code, {});
    }

    /** Posts a request, finishes it with the replies and lets the manager read them. */
    SysExTransaction* answer (const juce::MidiMessage& request, const std::vector<juce::MidiMessage>& replies)
    {
        auto* t = manager.postRequest (request, 3000);
        EXPECT_NE (t, nullptr);
        if (t == nullptr)
            return nullptr;
        // The request is completed before the manager looks at its queue. One pass handles only
        // the front request, so the queue must be empty when this helper is called; an older
        // unfinished request would block this one.
        FakeManagerLink::complete (*t, replies);
        manager.handleRequestReplies();
        return t;
    }

    bool editorRefresh() const { return manager.isEditorRefreshPending(); }

    // Declared ahead of the manager so that the manual clock is in place during the manager's
    // construction and is removed only after its destruction.
    ManualClock clock;
    ScopedClock scopedClock{clock};
    ZQ3DeviceManager manager{link, config};
};
} // namespace

TEST_F (RequestTest, ProbeRecordsTheAnsweringModelOnlyOnSuccess)
{
    // A 0x64 reply carries the function it answers and then a status. Here 0x00, 0x01 is a probe
    // with a non-zero status, so model 21 from the same reply must not be recorded.
    answer (query (0x00, 0x7F), {toMessage (frame (21, 0x64, {0x00, 0x01}))});
    EXPECT_FALSE (manager.isModelKnown());

    answer (query (0x00, 0x7F), {toMessage (frame (16, 0x64, {0x00, 0x00}))});
    EXPECT_TRUE (manager.isModelKnown());
    // The model comes from the reply's header: the probe was addressed to 0x7F, yet 16 is stored.
    EXPECT_EQ (manager.getAnsweredModel(), 16);
}

TEST_F (RequestTest, VersionReplySetsTheVersionAndABadOneKeepsIt)
{
    FirmwareVersionInfo info;
    EXPECT_FALSE (manager.getVersionInfo (info, false));

    answer (query (0x08), {toMessage (frame (21, 0x08, {0x42, 5, 0, 0, 0, 0, 0}))});
    ASSERT_TRUE (manager.getVersionInfo (info, false));
    EXPECT_EQ (info.major, 0x42u);
    EXPECT_EQ (info.minor, 5u);
    EXPECT_EQ (info.modelId, 21);
    // With true, bit 0x40 is cleared in the returned copy: 0x42 becomes 2. The call with false
    // above shows that the stored major still carries the bit.
    ASSERT_TRUE (manager.getVersionInfo (info, true));
    EXPECT_EQ (info.major, 2u); // beta mark removed from the copy only

    // This reply names function 0x08 with status 1 and carries no version, so the version read
    // earlier has to survive.
    answer (query (0x08), {toMessage (frame (21, 0x64, {0x08, 0x01}))});
    EXPECT_TRUE (manager.getVersionInfo (info, false));
    EXPECT_EQ (info.minor, 5u);
}

TEST_F (RequestTest, SystemInformationIsSetClearedByAStatusReplyAndKeptOnTimeOut)
{
    DeviceSystemInfo info;
    answer (query (0x47), {toMessage (frame (21, 0x47, {0x7F, 0x03, 1, 0, 2, 0, 3, 0, 0x00, 0x04}))});
    ASSERT_TRUE (manager.getSystemInfo (info));
    const auto presetCount = info.presetCount;
    // The count must be non-zero here, otherwise the check for 0 at the end could not tell a
    // cleared model from an untouched one.
    EXPECT_NE (presetCount, 0);

    // Posted by hand because answer() can only complete a request, while this one has to end as
    // timed out with no reply.
    auto* t = manager.postRequest (query (0x47), 3000);
    FakeManagerLink::finish (*t, SysExTransaction::timedOut);
    manager.handleRequestReplies();
    ASSERT_TRUE (manager.getSystemInfo (info));
    EXPECT_EQ (info.presetCount, presetCount);

    answer (query (0x47), {toMessage (frame (21, 0x64, {0x47, 0x05}))});
    EXPECT_FALSE (manager.getSystemInfo (info));
    // The variable still held the earlier non-zero count, so the 0 shows that the getter
    // overwrites its output even when it returns false.
    EXPECT_EQ (info.presetCount, 0);
}

TEST_F (RequestTest, EditorRefreshFollowsTheValueOfAGetReplyOnly)
{
    struct Case
    {
        const char* name;
        juce::MidiMessage reply;
        bool before, after;
    };
    // The cases that must change nothing start from true and carry 0.0. If such a reply were
    // wrongly accepted, the flag would drop to false and the case would fail.
    const Case cases[] = {
        {"value 1.0 sets", commandReply (1, 154, DeviceAction::get, 0, valueRecord (1.0f)), false, true},
        {"value 0.0 clears", commandReply (1, 154, DeviceAction::get, 0, valueRecord (0.0f)), true, false},
        {"no value record counts as 0", commandReply (1, 154, DeviceAction::get, 0, {}), true, false},
        {"a set reply changes nothing", commandReply (1, 154, DeviceAction::set, 0, valueRecord (0.0f)), true, true},
        {"a non-zero status changes nothing", commandReply (1, 154, DeviceAction::get, 3, valueRecord (0.0f)), true,
         true},
        {"another parameter changes nothing", commandReply (1, 155, DeviceAction::get, 0, valueRecord (0.0f)), true,
         true},
        {"another block changes nothing", commandReply (2, 154, DeviceAction::get, 0, valueRecord (0.0f)), true, true},
    };

    for (const auto& c : cases)
    {
        // Bring the flag to the state the case starts from.
        answer (editorRefreshQuery(),
                {commandReply (1, 154, DeviceAction::get, 0, valueRecord (c.before ? 1.0f : 0.0f))});
        // Stops the test if the starting state was not reached, since an unchanged flag would then
        // prove nothing.
        ASSERT_EQ (editorRefresh(), c.before) << c.name;

        // The request is the same in every case, so the outcome depends on the reply's own block,
        // parameter, action and status.
        answer (editorRefreshQuery(), {c.reply});
        EXPECT_EQ (editorRefresh(), c.after) << c.name;
    }
}

TEST_F (RequestTest, PresetAndCabinetDumpsKeepTheRawRepliesOfASoundDumpOnly)
{
    const auto presetMessages = makePresetDump ({1, 2, 3, 0xBEEF}, 21);
    std::vector<juce::MidiMessage> presetReplies;
    for (const auto& m : presetMessages)
        presetReplies.push_back (toMessage (m));

    auto presetRequest = std::make_unique<SysExTransaction> (3000u);
    ASSERT_TRUE (buildPresetRequest (*presetRequest, {}, 21));
    // Ownership moves to the manager here. The returned raw pointer is used only to finish the
    // request in the link's place.
    auto* t = manager.postTransaction (std::move (presetRequest));
    ASSERT_NE (t, nullptr);
    FakeManagerLink::complete (*t, presetReplies);
    manager.handleRequestReplies();

    juce::MemoryBlock dump;
    ASSERT_TRUE (manager.getPresetDump (dump));
    // Compares against all the messages joined in order, so the stored dump is the raw traffic and
    // not the decoded words.
    EXPECT_EQ (toBytes (dump), joined (presetMessages));

    // A damaged dump (a word changed after the footer was made) leaves the last one.
    auto damaged = presetMessages;
    damaged[1] = toBytes (presetReplies[1]);
    // Flipping the lowest bit changes the content but not the length or the number of messages,
    // and a data byte below 0x80 stays below it, as SysEx requires.
    damaged[1][8] ^= 0x01;
    std::vector<juce::MidiMessage> damagedReplies;
    for (const auto& m : damaged)
        damagedReplies.push_back (toMessage (m));
    // The earlier pointer was emptied by the move, so a new request has to be built.
    presetRequest = std::make_unique<SysExTransaction> (3000u);
    ASSERT_TRUE (buildPresetRequest (*presetRequest, {}, 21));
    t = manager.postTransaction (std::move (presetRequest));
    FakeManagerLink::complete (*t, damagedReplies);
    manager.handleRequestReplies();
    ASSERT_TRUE (manager.getPresetDump (dump));
    EXPECT_EQ (toBytes (dump), joined (presetMessages));

    const auto cabMessages = makeCabDump ({10, 20, 30}, 5, 21);
    std::vector<juce::MidiMessage> cabReplies;
    for (const auto& m : cabMessages)
        cabReplies.push_back (toMessage (m));
    auto cabRequest = std::make_unique<SysExTransaction> (3000u);
    // Slot 5 and model 21 match the values the dump was made with.
    ASSERT_TRUE (buildCabRequest (*cabRequest, 5, 21));
    t = manager.postTransaction (std::move (cabRequest));
    FakeManagerLink::complete (*t, cabReplies);
    manager.handleRequestReplies();
    ASSERT_TRUE (manager.getCabDump (dump));
    EXPECT_EQ (toBytes (dump), joined (cabMessages));
}

TEST_F (RequestTest, RequestsAreHandledInPostingOrderOnePerPass)
{
    auto* first = manager.postRequest (query (0x08), 3000);
    auto* second = manager.postRequest (query (0x47), 3000);
    // Both requests reach the link at once; only the handling of their replies is serialised.
    ASSERT_EQ (link.posted.size(), 2u);
    EXPECT_EQ (first->flags, SysExTransaction::ownedElsewhere);

    // The second request finishes first, to show that completion order does not decide which is
    // handled.
    FakeManagerLink::complete (*second, {toMessage (frame (21, 0x47, {0x7F, 0x03, 1, 0, 2, 0, 3, 0, 0x00, 0x04}))});
    manager.handleRequestReplies();
    EXPECT_EQ (manager.getNumQueuedRequests(), 2); // the first blocks the second
    DeviceSystemInfo info;
    EXPECT_FALSE (manager.getSystemInfo (info));

    FakeManagerLink::complete (*first, {toMessage (frame (21, 0x08, {2, 5, 0, 0, 0, 0, 0}))});
    manager.handleRequestReplies();
    // The second request was already complete, yet this pass took only the first: the queue goes
    // from 2 to 1, and the system information is still missing.
    EXPECT_EQ (manager.getNumQueuedRequests(), 1);
    FirmwareVersionInfo version;
    EXPECT_TRUE (manager.getVersionInfo (version, false));
    EXPECT_FALSE (manager.getSystemInfo (info));

    manager.handleRequestReplies();
    EXPECT_EQ (manager.getNumQueuedRequests(), 0);
    EXPECT_TRUE (manager.getSystemInfo (info));
}

TEST_F (RequestTest, ARequestTheLinkRefusesIsNotQueued)
{
    // The fake link now returns false before it marks or records the request, so the manager has
    // to drop it and return null.
    link.accepts = false;
    EXPECT_EQ (manager.postRequest (query (0x08), 3000), nullptr);
    EXPECT_EQ (manager.getNumQueuedRequests(), 0);
}

// A step's request: the step moves on only on the tick after the handler stored the reply.
TEST_F (RequestTest, AStepSeesWhatTheHandlerStoredAndItsRequestIsDeleted)
{
    ScriptedUiServices ui;

    auto& job = manager.getJob (DeviceJob::queryDeviceVersion);
    // Must run before the actions below are set, because it also empties the system information
    // step, which this test then replaces with its own check.
    keepOnlyVersionStep();
    int versionPosts = 0;
    bool versionSeenBySysInfoStep = false;
    manager.setStepAction (stepQueryDeviceVersion,
                           [&] (DeviceMgrStateMachine&)
                           {
                               ++versionPosts;
                               manager.postStepRequest (query (0x08), 3000);
                           });
    // Runs after the version step, so what it reads shows whether the reply was already stored
    // when the job moved on.
    manager.setStepAction (stepQuerySysInfo,
                           [&] (DeviceMgrStateMachine&)
                           {
                               FirmwareVersionInfo info;
                               versionSeenBySysInfoStep = manager.getVersionInfo (info, false);
                           });

    ASSERT_TRUE (manager.queryDeviceVersion());
    EXPECT_FALSE (manager.queryDeviceVersion()); // refused while it runs

    // Ticks until the step has posted its request. The limit of 10 turns a job that never posts
    // into a failed assertion instead of an endless loop.
    for (int i = 0; i < 10 && link.posted.empty(); ++i)
    {
        manager.takePendingNotification();
        manager.tick (false);
    }
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (job.getCurrentStepCode(), stepQueryDeviceVersion);

    FakeManagerLink::complete (*link.posted[0], {toMessage (frame (21, 0x08, {2, 5, 0, 0, 0, 0, 0}))});
    for (int i = 0; i < 20 && job.isRunning(); ++i)
    {
        manager.takePendingNotification();
        manager.tick (false);
        clock.advance (33);
    }

    EXPECT_FALSE (job.isRunning());
    // One post means the step waited for its reply without being entered again.
    EXPECT_EQ (versionPosts, 1);
    EXPECT_TRUE (versionSeenBySysInfoStep);
    EXPECT_EQ (manager.getNumQueuedRequests(), 0);
}

// A timed-out step request is taken off the queue and deleted before the retry is posted.
TEST_F (RequestTest, TimedOutStepRequestsAreRetriedAndNoneIsLeftBehind)
{
    ScriptedUiServices ui;
    auto& job = manager.getJob (DeviceJob::queryDeviceVersion);
    keepOnlyVersionStep();
    manager.setStepAction (stepQueryDeviceVersion,
                           [&] (DeviceMgrStateMachine&) { manager.postStepRequest (query (0x08), 3000); });
    ASSERT_TRUE (manager.queryDeviceVersion());

    // Index of the first posted request not yet finished. It persists across ticks, so each
    // request is finished once and earlier entries, which may already be deleted, are never
    // dereferenced.
    size_t finished = 0;
    for (int i = 0; i < 40 && job.isRunning(); ++i)
    {
        manager.takePendingNotification();
        manager.tick (false);
        // Finishing after the tick means the manager first sees the time-out on the next tick.
        for (; finished < link.posted.size(); ++finished)
            FakeManagerLink::finish (*link.posted[finished], SysExTransaction::timedOut);
        EXPECT_LE (manager.getNumQueuedRequests(), 1);
    }

    EXPECT_FALSE (job.isRunning());
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultTimedOut);
    // The first attempt and two retries. Only the size is read, as the stored pointers may no
    // longer be valid.
    EXPECT_EQ (link.posted.size(), 3u);
    EXPECT_EQ (manager.getNumQueuedRequests(), 0);
}

// Requests the link still holds when the manager goes are cancelled with the link, and
// one already sent is not deleted under the link's thread.
TEST (DeviceManagerRequests, DestructionCancelsQueuedRequests)
{
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    // The link and the pointer below live outside the inner scope, so both can be inspected after
    // the manager is destroyed.
    FakeManagerLink link;
    SysExTransaction* sent = nullptr;
    {
        ZQ3DeviceManager manager (link, config);
        manager.postRequest (query (0x08), 3000);
        sent = manager.postRequest (query (0x47), 3000);
        // Marks the second request as one the link cannot release: the fake counts its
        // cancellation but leaves it queued, while the first is set to cancelled and unqueued.
        link.sentOnes.add (sent);
    }
    EXPECT_EQ (link.cancelled, 2);
    ASSERT_TRUE (sent->isQueued()); // still readable: left to the link
    FakeManagerLink::finish (*sent, SysExTransaction::timedOut);
    delete sent; // the test stands in for the link's thread letting go
}
