/*
 * Moves whole dumps in both directions between the link and the simulated device. Reading goes
 * through a posted transaction whose replies are parsed or kept as raw messages. For sending, such
 * replies get a new header that aims them at another slot, are flattened into one block and handed
 * to the link's sender, which the test steps by hand. The outcome is then read from the device's
 * own state and its request log. That log also holds the requests made while preparing a dump, so
 * it has to be cleared, or those requests counted, before its size means anything.
 */
#include "LinkFixture.h"

#include "link/messages/BlockDataMessages.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/PresetDumpMessages.h"

namespace
{
constexpr int zq3 = 21;

SimWire::Bytes bytesOf (const juce::MidiMessage& m) { return SimWire::toBytes (m); }
} // namespace

/** Dumps read from the simulated device through the link, and dumps sent to it by the
    multi-message sender. */
class LinkTransferTest : public LinkFixture
{
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on an
    // unconnected link.
    void SetUp() override { ASSERT_TRUE (connect()); }

    /** Posts and waits; the request must complete. */
    void exchange (SysExTransaction& t)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE (link->postTransaction (&t));
        ASSERT_TRUE (waitForState (t));
        ASSERT_EQ (t.getState(), SysExTransaction::complete);
    }

    std::vector<SimWire::Bytes> repliesOf (const SysExTransaction& t)
    {
        std::vector<SimWire::Bytes> out;
        for (int i = 0; i < t.getNumReplies(); ++i)
        {
            juce::MidiMessage m;
            t.getReply (i, m);
            out.push_back (bytesOf (m));
        }
        return out;
    }

    /** The dump of one preset, aimed at another slot. */
    std::vector<SimWire::Bytes> presetDumpFor (int from, int to)
    {
        SysExTransaction t (3000u);
        EXPECT_TRUE (buildPresetRequest (t, {0, from, 0}, zq3));
        exchange (t);
        auto dump = repliesOf (t);
        // The header's payload is rebuilt as bank 0, the new slot, and the old word count. That
        // count is read at offset 8, after six bytes of prefix, model and function and two of bank
        // and slot. The data and footer messages are kept, since the words themselves do not
        // change. The slot goes out as a single data byte, so it must be below 128.
        SimWire::Bytes header{0, static_cast<std::uint8_t> (to)};
        SimWire::putSeptets (header, SimWire::getSeptets (dump[0], 8, 3), 3);
        dump[0] = SimWire::frame (0x77, header);
        return dump;
    }

    int send (const std::vector<SimWire::Bytes>& messages)
    {
        SimWire::Bytes blob;
        for (const auto& m : messages)
            blob.insert (blob.end(), m.begin(), m.end());
        auto& sender = link->getSender();
        EXPECT_TRUE (sender.setData (blob.data(), blob.size(), zq3));
        EXPECT_TRUE (sender.start (1));
        double lastProgress = 0.0;
        EXPECT_TRUE (waitFor (
            [&]
            {
                // Each poll of the wait steps the sender once, so the transfer advances on the
                // test's own thread. The state is looked at before the progress, so progress is
                // compared only while the transfer is running.
                sender.timerCallback();
                if (sender.getState() != SysExMultiMsgTimer::running)
                    return true;
                EXPECT_GE (sender.getProgress(), lastProgress); // the end reads 0.999
                lastProgress = sender.getProgress();
                return false;
            }))
            << "the transfer never ended";
        // The end state is returned rather than checked, because one test expects a refusal
        // instead of done.
        return sender.getState();
    }

    juce::String presetName (int n)
    {
        return device->inspect ([n] (SimDeviceState& s) { return s.getPresetName (n); });
    }
};

TEST_F (LinkTransferTest, PresetCabinetAndBlockDataArriveCompleteAndIntact)
{
    SysExTransaction preset (3000u);
    ASSERT_TRUE (buildPresetRequest (preset, {0, 5, 0}, zq3));
    exchange (preset);
    // One preset dump is six messages; the bank test relies on the same number with 4 x 6 = 24.
    EXPECT_EQ (preset.getNumReplies(), 6);
    PresetDumpData presetData;
    EXPECT_TRUE (readPresetDumpReplies (preset, presetData));

    SysExTransaction cab (3000u);
    ASSERT_TRUE (buildCabRequest (cab, 1, zq3));
    exchange (cab);
    CabDumpData cabData;
    ASSERT_TRUE (readCabDumpReplies (cab, cabData));
    const auto expected = device->inspect ([] (SimDeviceState& s) { return s.getCabinet (1); });
    // The sizes must agree before memcmp runs, as it reads that many bytes from both sides.
    ASSERT_EQ (cabData.words.getSize(), expected.size() * 4);
    EXPECT_EQ (std::memcmp (cabData.words.getData(), expected.data(), cabData.words.getSize()), 0);

    SysExTransaction block (3000u);
    BlockData request;
    request.blockId = 58;
    ASSERT_TRUE (buildBlockDataRequest (block, request, zq3));
    exchange (block);
    BlockData blockData;
    ASSERT_TRUE (readBlockDataReplies (block, blockData));
    EXPECT_EQ (blockData.blockId, 58);
    EXPECT_EQ (blockData.values.size(), 608);
}

TEST_F (LinkTransferTest, PresetAndBankSentAreAppliedOnTheDevice)
{
    // Each source preset gets its own name, so a dump that lands in the wrong slot or comes from
    // the wrong source shows up in the name checks.
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            for (int n = 1; n <= 5; ++n)
                s.renamePreset (n, "Source " + juce::String (n));
        });

    EXPECT_EQ (send (presetDumpFor (5, 7)), SysExMultiMsgTimer::done);
    EXPECT_EQ (presetName (7), "Source 5");
    EXPECT_DOUBLE_EQ (link->getSender().getProgress(), 0.999);

    std::vector<SimWire::Bytes> bank;
    for (int n = 1; n <= 4; ++n)
        for (auto& m : presetDumpFor (n, 10 + n))
            bank.push_back (m);
    // Collecting the bank sent four preset requests to the device. Without this they would be
    // counted along with the 24 messages of the bank.
    device->clearRequestLog();
    EXPECT_EQ (send (bank), SysExMultiMsgTimer::done);
    EXPECT_EQ (device->getRequestLog().size(), 24u);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ (presetName (10 + n), "Source " + juce::String (n));
}

TEST_F (LinkTransferTest, LargeCabinetSentIsApplied)
{
    // The largest cabinet the dump's 14-bit word count allows.
    const auto image = SimDeviceState::makeCabinet ("Big Cab", 16000, 7);
    device->frontPanelEdit ([&] (SimDeviceState& s) { s.setCabinet (3, image); });
    SysExTransaction cab (3000u);
    ASSERT_TRUE (buildCabRequest (cab, 3, zq3));
    exchange (cab);
    auto dump = repliesOf (cab);
    SimWire::Bytes header;
    // The new header is the target number 60 followed by the old word count, two septets each. Two
    // septets hold up to 16383, so the 16000 words fit.
    SimWire::putSeptets (header, 60, 2);
    SimWire::putSeptets (header, SimWire::getSeptets (dump[0], 8, 2), 2);
    dump[0] = SimWire::frame (0x7A, header);

    EXPECT_EQ (send (dump), SysExMultiMsgTimer::done);
    // The extra one is the cabinet request that fetched the dump, as the log was not cleared in
    // between.
    EXPECT_EQ (device->getRequestLog().size(), 1u + dump.size());
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getCabinet (60); }), image);
}

// The largest transfer the sender makes: a 65536-word cabinet image in 258 messages
// (header, 256 data messages of 256 words, footer), built with the editor's own builders.
TEST_F (LinkTransferTest, CabinetImageOf258MessagesIsApplied)
{
    const auto image = SimDeviceState::makeCabinet ("Image Cab", 65536, 11);
    ASSERT_EQ (image.size(), 65536u);

    std::vector<SimWire::Bytes> messages;
    juce::MidiMessage m;
    CabImageHeader header;
    header.bank = 0;
    header.slot = 42;
    header.wordCount = static_cast<juce::uint32> (image.size());
    ASSERT_TRUE (buildCabImageHeader (m, header, zq3));
    messages.push_back (bytesOf (m));
    juce::uint32 check = 0;
    // Every pass reads a full 256 words, which stays inside the image only because its size,
    // checked above, is a multiple of 256: 65536 / 256 = 256 data messages.
    for (size_t start = 0; start < image.size(); start += 256)
    {
        ASSERT_TRUE (buildCabImageData (m, image.data() + start, 256 * sizeof (juce::uint32), zq3));
        messages.push_back (bytesOf (m));
    }
    for (auto w : image)
        check ^= w;
    ASSERT_TRUE (buildCabImageFooter (m, check, zq3));
    messages.push_back (bytesOf (m));
    ASSERT_EQ (messages.size(), 258u);

    EXPECT_EQ (send (messages), SysExMultiMsgTimer::done);
    EXPECT_EQ (device->getRequestLog().size(), 258u);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getCabinet (42); }), image);
}

TEST_F (LinkTransferTest, DeviceRefusingMessageKStopsWithItsStatus)
{
    auto dump = presetDumpFor (5, 7);
    // The fault must be set after the dump has been fetched and before it is sent. Its status 3 is
    // what the sender has to report as its error result.
    device->injectFault (0x79, {SimulatedZQ3::Fault::Kind::errorStatus, 3, 1});
    device->clearRequestLog();
    EXPECT_EQ (send (dump), SysExMultiMsgTimer::errorStatus);
    EXPECT_EQ (link->getSender().getErrorResult(), 3u);
    // Six entries are the whole dump: the refused message is logged too, and nothing is sent again
    // after it.
    EXPECT_EQ (device->getRequestLog().size(), 6u);
}
