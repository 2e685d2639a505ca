// What the backup tool asks of the simulated ZQ3, through the editor's own builders and
// reply matcher: the system data transfer and its restore, the tool's preset addressing,
// firmware transfers acknowledged and kept, a blank start and the snapshot.

#include "SimLinkHost.h"

#include "link/messages/DeviceInfoMessages.h"
#include "link/messages/PresetDumpMessages.h"

#include <cstring>

namespace
{
// Sends the messages a backup tool would use to the simulated device and compares the replies with
// the state read directly from it. Transfers follow one shape: a start message, data messages and
// an end. Each message sent to the device gets its own status reply, and data without a start is
// refused. The device's state persists within a test, so the order in which a test sends, edits
// and takes snapshots decides what later checks see.
constexpr int zq3 = SimWire::modelZQ3;

class SimBackupAnswers : public SimLinkTest
{
protected:
    /** Sends one message as a request of its own; the result its status reply carries. */
    int acknowledge (const Bytes& message)
    {
        // Gives -1 when no readable status came back, which cannot be mistaken for the 0 of
        // success. The message must be at least six bytes long, since byte 5, the function number,
        // is compared with the one the status names.
        SysExTransaction t (toMessage (message));
        const auto e = run (t);
        EXPECT_TRUE (e.completed);
        EXPECT_EQ (e.accepted.size(), 1u);
        SysExStatus status;
        if (e.accepted.empty() || !parseStatusReply (toMessage (e.accepted.front()), status))
            return -1;
        EXPECT_EQ (status.functionId, message[5]);
        return status.resultCode;
    }

    std::vector<Bytes> systemTransfer()
    {
        juce::MidiMessage request;
        EXPECT_TRUE (buildSystemDataRequest (request, zq3));
        SysExTransaction t (request);
        const auto e = run (t);
        EXPECT_TRUE (e.completed);
        EXPECT_TRUE (e.refused.empty());
        EXPECT_EQ (t.getNumReplies(), t.getExpectedReplyCount());
        return e.accepted;
    }

    static Bytes systemStart (size_t length)
    {
        Bytes payload;
        SimWire::putSeptets (payload, static_cast<std::uint32_t> (length), 3);
        return SimWire::frame (0x51, payload);
    }

    Bytes heldSystemData()
    {
        return inspect ([] (SimDeviceState& s) { return s.systemData; });
    }
};
} // namespace

TEST_F (SimBackupAnswers, SystemRequestIsAStartThreeDataMessagesAndAnEndThatTheMatcherCounts)
{
    const auto replies = systemTransfer();
    ASSERT_EQ (replies.size(), 5u); // ceil(2600 / 1024) + 2
    EXPECT_EQ (replies.front()[5], 0x51);
    // The length follows the function number as three seven-bit groups, because SysEx data bytes
    // stop at 127: 2600 is 20 x 128 + 40.
    EXPECT_EQ (SimWire::getSeptets (replies.front(), 6, 3), (std::uint32_t)SimDeviceState::systemDataSize);
    Bytes data;
    // The first and last replies only frame the transfer. In those between, the six leading and
    // two trailing bytes belong to the message, not to the data.
    for (size_t i = 1; i + 1 < replies.size(); ++i)
    {
        EXPECT_EQ (replies[i][5], 0x52);
        data.insert (data.end(), replies[i].begin() + 6, replies[i].end() - 2);
    }
    EXPECT_EQ (replies.back()[5], 0x53);
    EXPECT_EQ (data, heldSystemData());
}

TEST_F (SimBackupAnswers, SystemRestoreIsAcknowledgedPerMessageAndAppliedOnlyWhenWhole)
{
    auto replies = systemTransfer();
    const auto before = heldSystemData();
    // The same transfer with other values, sent back message by message.
    for (size_t i = 1; i + 1 < replies.size(); ++i)
    {
        Bytes payload (replies[i].begin() + 6, replies[i].end() - 2);
        // Adding 3 and keeping seven bits changes every byte and stays legal in SysEx; 0x7E, for
        // example, becomes 0x01.
        for (auto& b : payload)
            b = static_cast<std::uint8_t> ((b + 3) & 0x7F);
        // Framed anew rather than patched in place, so the closing bytes belong to the new
        // payload.
        replies[i] = SimWire::frame (0x52, payload);
    }

    // Cut short: every message acknowledged, nothing applied.
    EXPECT_EQ (acknowledge (replies[0]), 0);
    EXPECT_EQ (acknowledge (replies[1]), 0);
    // The end comes after one of three data messages, so it is refused and the old data stays.
    EXPECT_NE (acknowledge (replies.back()), 0);
    EXPECT_EQ (heldSystemData(), before);

    Bytes expected;
    for (const auto& m : replies)
    {
        EXPECT_EQ (acknowledge (m), 0);
        if (m[5] == 0x52)
            expected.insert (expected.end(), m.begin() + 6, m.end() - 2);
    }
    EXPECT_EQ (heldSystemData(), expected);
    EXPECT_NE (expected, before);

    // Data without its start is refused.
    EXPECT_NE (acknowledge (replies[1]), 0);
}

TEST_F (SimBackupAnswers, ToolFormPresetRequestCountsFourPresetsToABank)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (9, "Tool Nine"); });
    struct Case
    {
        int bank, slot, third, number;
    };
    // With third set to 1 the number is bank x 4 + slot: 2 x 4 + 1 is 9 and 25 x 4 + 3 is 103.
    // With 0 a bank counts 128, so bank 0, slot 9 also gives 9. Bank 0x7F is matched with image
    // -1.
    for (const auto& c : {Case{2, 1, 1, 9}, Case{25, 3, 1, 103}, Case{0, 9, 0, 9}, Case{0x7F, 0, 1, -1}})
    {
        SCOPED_TRACE (juce::String (c.bank) + "/" + juce::String (c.slot) + "/" + juce::String (c.third));
        SysExTransaction t (3000);
        ASSERT_TRUE (buildPresetRequest (t, {c.bank, c.slot, c.third}, zq3));
        const auto e = run (t);
        ASSERT_TRUE (e.completed);
        PresetDumpData dump;
        ASSERT_TRUE (readPresetDumpReplies (t, dump));
        const auto held = inspect ([&] (SimDeviceState& s) { return s.presetImage (c.number); });
        // The dump's size is in bytes and the image is in 16-bit words; equal sizes also keep the
        // memcmp within both.
        ASSERT_EQ (dump.words.getSize(), held.size() * 2);
        EXPECT_EQ (std::memcmp (dump.words.getData(), held.data(), dump.words.getSize()), 0);
        // The header names the location as the device keeps it.
        EXPECT_EQ (dump.bank, c.number < 0 ? 0x7F : c.number / 128);
        EXPECT_EQ (dump.slot, c.number < 0 ? 0 : c.number % 128);
    }

    // A slot past the fourth of a tool-form bank is no preset.
    SysExTransaction t (3000);
    ASSERT_TRUE (buildPresetRequest (t, {1, 4, 1}, zq3));
    const auto e = run (t);
    // Bank 1, slot 4 would work out as 4 + 4 = 8, a real preset, so the slot has to be checked by
    // itself and not only the sum.
    ASSERT_EQ (e.accepted.size(), 1u);
    EXPECT_EQ (e.accepted.front()[5], 0x64);
}

TEST_F (SimBackupAnswers, FirmwareTransfersAreAcknowledgedAndKept)
{
    // Each kind of transfer uses three function numbers in a row: 0x7D starts, 0x7E carries data
    // and 0x7F ends, and likewise from 0x60, 0x71 and 0x5D.
    for (const int start : {0x7D, 0x60, 0x71, 0x5D})
    {
        SCOPED_TRACE (start);
        const Bytes messages[] = {SimWire::frame ((std::uint8_t)start, {1, 2, 3}),
                                  SimWire::frame ((std::uint8_t) (start + 1), Bytes (100, 0x55)),
                                  SimWire::frame ((std::uint8_t) (start + 1), Bytes (40, 0x2A)),
                                  SimWire::frame ((std::uint8_t) (start + 2), {})};
        Bytes all;
        for (const auto& m : messages)
        {
            EXPECT_EQ (acknowledge (m), 0);
            all.insert (all.end(), m.begin(), m.end());
        }
        const auto kept = inspect ([] (SimDeviceState& s) { return s.receivedTransfers.back(); });
        EXPECT_EQ (kept.startFunction, start);
        EXPECT_TRUE (kept.ended);
        // Whole messages are kept, framing included, in the order they came.
        EXPECT_EQ (kept.bytes, all);
    }
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.receivedTransfers.size(); }), 4u);

    // A data message without its start is refused.
    EXPECT_NE (acknowledge (SimWire::frame (0x7E, {1})), 0);
}

TEST_F (SimBackupAnswers, ErrorStatusThirtyAnswersAFirmwareStartAndRecordsNothing)
{
    device->injectFault (0x7D, {SimulatedZQ3::Fault::Kind::errorStatus, 30, 1});
    EXPECT_EQ (acknowledge (SimWire::frame (0x7D, {1, 2, 3})), 30);
    EXPECT_TRUE (inspect ([] (SimDeviceState& s) { return s.receivedTransfers.empty(); }));
}

TEST_F (SimBackupAnswers, BlankStartHoldsNothingAndDiffersFromAFactoryDevice)
{
    const auto factory = device->snapshot();
    SimulatedZQ3 blank (backend, "ZQ3 Blank", SimulatedZQ3::Start::blank);
    const auto empty = blank.snapshot();

    ASSERT_EQ (empty.presets.size(), 104u);
    ASSERT_EQ (empty.userCabinets.size(), 256u);
    EXPECT_EQ (empty.systemData, Bytes ((size_t)SimDeviceState::systemDataSize, 0));
    for (const auto& cab : empty.userCabinets)
        EXPECT_TRUE (cab.empty());
    EXPECT_EQ (blank.inspect ([] (SimDeviceState& s) { return s.getPresetName (7); }), "");
    EXPECT_NE (empty, factory);
    EXPECT_FALSE (factory.userCabinets[0].empty());

    // Every part of the snapshot tells a change.
    auto edited = factory;
    EXPECT_EQ (edited, factory);
    // Flipping the same bit again in the next edit restores the system data, so there the cabinet
    // makes the difference; the last edit empties that cabinet again before it renames a preset.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.systemData[100] ^= 1; });
    EXPECT_NE (device->snapshot(), factory);
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.systemData[100] ^= 1;
            s.setCabinet (255, SimDeviceState::makeCabinet ("Late", 20, 5));
        });
    EXPECT_NE (device->snapshot(), factory);
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.setCabinet (255, {});
            s.renamePreset (50, "Renamed");
        });
    EXPECT_NE (device->snapshot(), factory);
}

TEST_F (SimBackupAnswers, AnsweredRequestsAreTimedToTheirLastReply)
{
    device->setLatencyMs (2);
    juce::MidiMessage request;
    ASSERT_TRUE (buildSystemDataRequest (request, zq3));
    SysExTransaction t (request);
    t.markSent();
    // Sent by hand instead of through run, so the test itself decides when the clock moves.
    ports.sendMessage (t.request);
    // Nothing goes out before the latency has passed on the device's clock.
    ASSERT_TRUE (device->waitUntilIdle());
    EXPECT_EQ (device->getAnsweredRequests(), 0);
    clock.advance (2);
    ASSERT_TRUE (device->waitUntilIdle());
    EXPECT_EQ (device->getAnsweredRequests(), 1);
    EXPECT_GE (device->getAnswerTimeMs(), 2.0);
}
