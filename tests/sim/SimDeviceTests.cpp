// The simulated ZQ3 seen from the wire: its ports, the small info messages, the log,
// latency, scripted front-panel edits and unplugging.

#include "SimHost.h"

namespace
{
// Takes the bytes from 0xF0 to the end of the payload and appends the checksum and 0xF7. For the
// probe F0 00 5E 21 7F 00 the running XOR ends at 0xF0, so 0x70 and 0xF7 are added. It does
// without SimWire::frame, so the device is checked against framing worked out separately.
SimWire::Bytes literal (std::initializer_list<std::uint8_t> headerAndPayload)
{
    // Hand-framed: checksum is the XOR of everything so far, bit 7 cleared.
    SimWire::Bytes m (headerAndPayload);
    std::uint8_t sum = 0;
    for (auto b : m)
        sum ^= b;
    m.push_back (sum & 0x7F);
    m.push_back (0xF7);
    return m;
}

class SimDeviceTest : public SimHostTest
{
};
} // namespace

TEST_F (SimDeviceTest, PortPairIsListedUnderItsNameBesideDecoys)
{
    backend->addDecoyPair ("Some Synth");
    juce::StringArray inputs, outputs;
    for (auto& info : backend->getInputs())
        inputs.add (info.name);
    for (auto& info : backend->getOutputs())
        outputs.add (info.name);
    EXPECT_TRUE (inputs.contains ("ZQ3 Simulator"));
    EXPECT_TRUE (outputs.contains ("ZQ3 Simulator"));
    EXPECT_TRUE (inputs.contains ("Some Synth"));
}

TEST_F (SimDeviceTest, ProbeIsAnsweredWithAStatusReplyOfModel21)
{
    const auto replies = exchange (literal ({0xF0, 0x00, 0x5E, 0x21, 0x7F, 0x00}));
    ASSERT_EQ (replies.size(), 1u);
    // The probe has 0x7F where other requests carry the model, and the answer puts 21 there.
    // Behind 0x64 come the function being answered, 0x00, and its result code, 0.
    EXPECT_EQ (replies[0], literal ({0xF0, 0x00, 0x5E, 0x21, 21, 0x64, 0x00, 0x00}));
}

TEST_F (SimDeviceTest, VersionReplyCarriesNumbersAndText)
{
    const auto replies = exchange (literal ({0xF0, 0x00, 0x5E, 0x21, 21, 0x08}));
    ASSERT_EQ (replies.size(), 1u);
    const auto& m = replies[0];
    ASSERT_EQ (m.size(), 47u); // 7 numbers, 32 text bytes
    EXPECT_TRUE (SimWire::isValidMakerMessage (m));
    EXPECT_EQ (m[4], 21);
    EXPECT_EQ (m[6], SimResponder::firmwareMajor);
    EXPECT_EQ (m[7], SimResponder::firmwareMinor);
    // The text starts behind six header bytes and seven numbers, 6 + 7 = 13, and ends just before
    // the checksum and 0xF7: 13 + 32 + 2 = 47.
    EXPECT_EQ (SimWire::getText (m, 13, 32), "ZQ3 Simulator 3.04");
}

TEST_F (SimDeviceTest, SystemInformationReportsTheNumberOfPresets)
{
    const auto replies = exchange (literal ({0xF0, 0x00, 0x5E, 0x21, 21, 0x47}));
    ASSERT_EQ (replies.size(), 1u);
    ASSERT_EQ (replies[0].size(), 18u);
    EXPECT_EQ (replies[0][5], 0x47);
    // Bytes 14 and 15 are the last two of the payload; the checksum and 0xF7 take 16 and 17.
    EXPECT_EQ (SimWire::getSeptets (replies[0], 14, 2), 104u);
}

TEST_F (SimDeviceTest, MessagesItCannotTakeAreLoggedButNotAnswered)
{
    // The first entry bypasses literal() because its checksum has to be wrong: the right one for
    // these bytes is 0x12, not 0x00.
    const std::vector<SimWire::Bytes> ignored = {
        {0xF0, 0x00, 0x5E, 0x21, 21, 0x08, 0x00, 0xF7},        // wrong checksum
        literal ({0xF0, 0x00, 0x5E, 0x21, 20, 0x08}),          // another model
        literal ({0xF0, 0x7E, 0x7F, 0x06, 0x01}),              // another maker
        {0x90, 0x40, 0x7F},                                    // a note
        literal ({0xF0, 0x00, 0x5E, 0x21, 21, 0x01, 1, 2, 3}), // a command cut short
        literal ({0xF0, 0x00, 0x5E, 0x21, 21, 0x6E}),          // a function it does not know
    };
    for (auto& m : ignored)
        EXPECT_TRUE (exchange (m).empty());

    const auto log = device->getRequestLog();
    // The sizes must agree before the loop runs, as it uses one index for both lists.
    ASSERT_EQ (log.size(), ignored.size());
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ (log[i].bytes, ignored[i]);
    device->clearRequestLog();
    EXPECT_TRUE (device->getRequestLog().empty());
}

TEST_F (SimDeviceTest, LatencyHoldsAnswersUntilTheClockHasMoved)
{
    device->setLatencyMs (5);
    const auto query = literal ({0xF0, 0x00, 0x5E, 0x21, 21, 0x08});
    EXPECT_TRUE (exchange (query).empty());
    // The log holds the time of arrival, not of the answer. exchange() does not move the clock, so
    // the present reading is still that time.
    EXPECT_EQ (device->getRequestLog().at (0).timeMs, clock.getMillisecondCounter());

    clock.advance (4);
    // Idle means that nothing is due at the present reading: with 4 of the 5 ms gone the answer is
    // still held, yet the wait succeeds.
    EXPECT_TRUE (device->waitUntilIdle());
    EXPECT_TRUE (takeReceived().empty());

    clock.advance (1);
    ASSERT_TRUE (device->waitUntilIdle());
    EXPECT_EQ (takeReceived().size(), 1u);
}

TEST_F (SimDeviceTest, ScriptedFrontPanelEditLandsBetweenTwoRequests)
{
    // The 2 puts the edit ahead of the second request, so the first still reads the starting value
    // 0.5 and the second reads 0.9.
    device->scriptFrontPanelEdit (2, [] (SimDeviceState& s) { s.setValue (58, 12, 0.9f); });

    const auto first = command (58, 12, 13);
    const auto second = command (58, 12, 13);
    ASSERT_EQ (first.status, 0);
    ASSERT_EQ (second.status, 0);
    EXPECT_FLOAT_EQ (SimWire::getFloat (first.data, 4), 0.5f);
    EXPECT_FLOAT_EQ (SimWire::getFloat (second.data, 4), 0.9f);
}

TEST_F (SimDeviceTest, UnplugTakesThePortsAwayAndReplugNeedsThemOpenedAgain)
{
    const auto query = literal ({0xF0, 0x00, 0x5E, 0x21, 21, 0x08});
    device->unplug();
    for (auto& info : backend->getOutputs())
        EXPECT_NE (info.name, "ZQ3 Simulator");
    EXPECT_TRUE (exchange (query).empty());
    EXPECT_TRUE (device->getRequestLog().empty()); // nothing reached the device

    // Replugging does not revive hostIn and hostOut. They are still non-null, so send() passes its
    // check, but the exchange stays empty until openPorts() replaces both.
    device->replug();
    EXPECT_TRUE (exchange (query).empty()); // the old handles stay dead
    ASSERT_TRUE (openPorts());
    EXPECT_EQ (exchange (query).size(), 1u);
}

TEST_F (SimDeviceTest, TwoSimulatorsCanRunSideBySide)
{
    SimulatedZQ3 second (backend, "ZQ3 Simulator 2");
    int listed = 0;
    // The prefix matches both names. The fixture opened its ports by the exact default name, so
    // the query below reaches the first device only.
    for (auto& info : backend->getInputs())
        listed += info.name.startsWith ("ZQ3 Simulator") ? 1 : 0;
    EXPECT_EQ (listed, 2);
    EXPECT_EQ (exchange (literal ({0xF0, 0x00, 0x5E, 0x21, 21, 0x08})).size(), 1u);
    EXPECT_TRUE (second.getRequestLog().empty());
}
