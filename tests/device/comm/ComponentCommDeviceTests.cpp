// The road of one edit, end to end: a panel's requests through the real link to the simulated
// ZQ3 and its answers back to the panel's hooks.

#include "ComponentCommTestSupport.h"

#include "device/comm/MidiProcessingLink.h"
#include "link/LinkFixture.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/EffectTestSupport.h"
#include "sim/SimContent.h"

namespace
{
constexpr juce::int16 amp = ID_DISTORT1;
constexpr int knob = 12; // a 0..10 knob of the simulated amp

class ComponentCommOnDevice : public LinkFixture
{
protected:
    // Destroyed before the fixture's link goes.
    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    std::unique_ptr<RecordingComm> comm =
        std::make_unique<RecordingComm> (ComponentCommServices{&panelLink, &effects, &configuration, nullptr});

    void SetUp() override { ASSERT_TRUE (connect()); }

    void TearDown() override
    {
        comm.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    /** Polls the panel until nothing is pending and the lanes are empty. */
    bool pollUntilIdle()
    {
        return waitFor (
            [&]
            {
                comm->poll();
                return comm->getNumPendingRequests() == 0 && comm->getLane (0).held.effectId == 0 &&
                       comm->getLane (1).held.effectId == 0;
            });
    }

    /** The function-1 requests the device received, decoded. */
    std::vector<SimWire::Command> receivedCommands()
    {
        std::vector<SimWire::Command> out;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (r.bytes, c))
                out.push_back (c);
        }
        return out;
    }

    float deviceValue (int block, int parameter)
    {
        return device->inspect ([&] (SimDeviceState& s) { return s.getValue (block, parameter); });
    }

    /** One change-counter round: queries, answers, and the changed flag of the amp. */
    bool counterRoundSeesChange()
    {
        comm->pollChangeCounters();
        EXPECT_TRUE (pollUntilIdle());
        const bool changed = comm->getChangeCounters().hasChanged (amp);
        comm->getChangeCounters().commitAll();
        return changed;
    }
};

TEST_F (ComponentCommOnDevice, ASetReachesTheDeviceAndItsAnswerReachesTheHook)
{
    comm->setParameterValue (amp, knob, 2, 0.25f); // normalised
    ASSERT_TRUE (pollUntilIdle());

    EXPECT_FLOAT_EQ (deviceValue (amp, knob), 0.25f);
    ASSERT_EQ (comm->log.size(), 1);
    EXPECT_TRUE (comm->log[0].startsWith ("value 58/12 f=0.25")) << comm->log[0];

    comm->log.clear();
    comm->requestParameterValue (amp, knob);
    ASSERT_TRUE (pollUntilIdle());
    ASSERT_EQ (comm->log.size(), 1);
    EXPECT_TRUE (comm->log[0].startsWith ("value 58/12 f=0.25")) << comm->log[0];
}

TEST_F (ComponentCommOnDevice, AFrontPanelEditIsSeenThroughTheChangeCounter)
{
    comm->getChangeCounters().addId (amp);
    EXPECT_TRUE (counterRoundSeesChange()) << "a fresh record always reads";
    clock.advance (10);
    EXPECT_FALSE (counterRoundSeesChange());

    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (amp, knob, 0.9f); });
    EXPECT_TRUE (counterRoundSeesChange());

    // The panel re-reads the effect and gets the new value.
    comm->log.clear();
    comm->requestParameterValue (amp, knob);
    ASSERT_TRUE (pollUntilIdle());
    ASSERT_EQ (comm->log.size(), 1);
    EXPECT_TRUE (comm->log[0].startsWith ("value 58/12 f=0.9")) << comm->log[0];

    EXPECT_FALSE (counterRoundSeesChange());
}

TEST_F (ComponentCommOnDevice, ALostCounterQueryIsAskedAgainAfter3000Ms)
{
    comm->getChangeCounters().addId (amp);
    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop, 0, 1});

    comm->pollChangeCounters();
    ASSERT_TRUE (waitFor ([this] { return device->getRequestLog().size() == 1; }));
    clock.advance (3001); // the link times the dropped query out
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_EQ (receivedCommands().size(), 1u);

    comm->pollChangeCounters(); // the hold has run out as well: asked again
    ASSERT_TRUE (pollUntilIdle());
    const auto received = receivedCommands();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[1].parameterId, PseudoParameter::changeCounter);
    EXPECT_TRUE (comm->log.contains ("counter 58 1")) << comm->log.joinIntoString ("|");
}

TEST_F (ComponentCommOnDevice, ADragSendsTheFirstAndTheLastValueOnly)
{
    for (int v = 1; v <= 1000; ++v)
        comm->setParameter ({amp, static_cast<juce::uint16> (knob), 2, static_cast<float> (v) / 1000.0f}, true,
                            nullptr);
    EXPECT_EQ (configuration.getPollingSuspendCount(), 1);

    ASSERT_TRUE (pollUntilIdle());
    const auto received = receivedCommands();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_FLOAT_EQ (SimWire::getFloat (received[0].data, 0), 0.001f);
    EXPECT_FLOAT_EQ (SimWire::getFloat (received[1].data, 0), 1.0f);
    EXPECT_FLOAT_EQ (deviceValue (amp, knob), 1.0f);
    EXPECT_EQ (configuration.getPollingSuspendCount(), 0);
}

TEST_F (ComponentCommOnDevice, APanelClosedMidDragLeavesPollingRunning)
{
    comm->setParameter ({amp, static_cast<juce::uint16> (knob), 2, 0.1f}, true, nullptr);
    comm->setParameter ({amp, static_cast<juce::uint16> (knob), 2, 0.2f}, true, nullptr);
    comm->requestParameterValue (amp, 3);
    comm->requestParameterValue (amp, 4);
    ASSERT_EQ (configuration.getPollingSuspendCount(), 1);

    comm.reset();
    EXPECT_EQ (configuration.getPollingSuspendCount(), 0);

    // The link lets go of everything; then nothing of the panel is left.
    EXPECT_TRUE (waitFor (
        []
        {
            ZQ3ComponentComm::purgeRetiredRequests();
            return ZQ3ComponentComm::getNumRetiredRequests() == 0;
        }));
    EXPECT_LE (receivedCommands().size(), 3u) << "the held value was never sent";
}

TEST_F (ComponentCommOnDevice, UndoAndRedoOfASetOnTheDevice)
{
    effects.setParameterValue (0, valueInfo (amp, static_cast<juce::int16> (knob), 0, {}, 0.5f));
    juce::UndoManager undo;

    comm->setParameter ({amp, static_cast<juce::uint16> (knob), 2, 0.8f}, false, &undo);
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_FLOAT_EQ (deviceValue (amp, knob), 0.8f);

    ASSERT_TRUE (undo.undo());
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_FLOAT_EQ (deviceValue (amp, knob), 0.5f);

    ASSERT_TRUE (undo.redo());
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_FLOAT_EQ (deviceValue (amp, knob), 0.8f);
}

TEST_F (ComponentCommOnDevice, UpdateUiAndResetCompleteWithoutHooks)
{
    // The values that follow the first answer of UPDATE_UI answer neither it nor the reset.
    comm->requestAllParameters (amp);
    comm->sendResetEffect (ID_CAB1);
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_TRUE (comm->log.isEmpty()) << comm->log.joinIntoString ("|");
    ASSERT_TRUE (device->waitUntilIdle());
    EXPECT_EQ (receivedCommands().size(), 2u);
}

TEST_F (ComponentCommOnDevice, ARequestRightAfterAllValuesGetsItsOwnAnswer)
{
    // The device answers a request for all of a block's values one value at a time, the first
    // completing the request; here the rest come 10 ms apart, so the next request of the same
    // block is outstanding while they arrive, and its own answer comes after them.
    const auto* block = SimContent::findBlock (amp);
    ASSERT_NE (block, nullptr);
    ASSERT_GT (block->parameterCount, knob + 1);
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (amp, knob, 0.9f); });
    comm->getChangeCounters().addId (amp);

    struct Case
    {
        const char* name;
        std::function<void (RecordingComm&)> request;
        std::function<juce::String()> expected; // the one hook call, read from the device afterwards
    };
    const std::vector<Case> cases = {
        {"get", [] (RecordingComm& c) { c.requestParameterValue (amp, knob); }, [] { return "value 58/12 f=0.9"; }},
        {"set", [] (RecordingComm& c) { c.setParameterValue (amp, knob, 2, 0.75f); },
         [] { return "value 58/12 f=0.75"; }},
        {"change counter", [] (RecordingComm& c) { c.requestChangeCounter (amp); },
         [this]
         {
             return "counter 58 " +
                    juce::String (device->inspect ([] (SimDeviceState& s) { return s.getChangeCounter (amp); }));
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        comm->log.clear();
        device->clearRequestLog();
        device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::spread, 10, 1,
                                    SimulatedZQ3::commandMatching (amp, PseudoParameter::allValues, 23)});

        comm->requestAllParameters (amp);
        c.request (*comm);
        // The first value has completed the request for all of them; the next one is out.
        ASSERT_TRUE (waitFor ([this] { return device->getRequestLog().size() == 2; }));

        clock.advance (static_cast<juce::uint32> (10 * block->parameterCount));
        ASSERT_TRUE (pollUntilIdle());
        ASSERT_TRUE (device->waitUntilIdle());
        ASSERT_EQ (comm->log.size(), 1) << comm->log.joinIntoString ("|");
        EXPECT_TRUE (comm->log[0].startsWith (c.expected())) << comm->log[0];
    }
}
} // namespace
