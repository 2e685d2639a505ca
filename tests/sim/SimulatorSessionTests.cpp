#include "link/transport/MidiPortManager.h"
#include "link/transport/MidiProcessing.h"
#include "platform/Clock.h"
#include "platform/midi/JuceMidiBackend.h"
#include "sim/SimulatorSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (SimulatorSession, MakesTheSimulatorThePortsTheLinkFindsAndLeavesNoTrace)
{
    ManualClock clock;
    ScopedClock scopedClock (clock);
    {
        SimulatorSession session;
        MidiPortManager ports; // takes the process's back end, as the link does
        ports.refreshPortLists();
        EXPECT_TRUE (ports.isInputPortListed ("ZQ3 Simulator"));
        EXPECT_TRUE (ports.isOutputPortListed ("ZQ3 Simulator"));
        ASSERT_TRUE (ports.openOutputPortByName ("ZQ3", false));
        ASSERT_TRUE (ports.openInputPortByName ("ZQ3", false));

        const juce::uint8 probe[] = {0xF0, 0x00, 0x5E, 0x21, 0x7F, 0x00, (0xF0 ^ 0x5E ^ 0x21 ^ 0x7F) & 0x7F, 0xF7};
        ports.sendMessage (juce::MidiMessage (probe, (int)sizeof (probe)));

        // The session models a USB device's few milliseconds of latency.
        juce::MidiBuffer received;
        ASSERT_TRUE (session.getDevice().waitUntilIdle());
        ports.takeReceived (received);
        EXPECT_TRUE (received.isEmpty());
        clock.advance (2);
        ASSERT_TRUE (session.getDevice().waitUntilIdle());
        ports.takeReceived (received);
        ASSERT_EQ (received.getNumEvents(), 1);
        const auto reply = (*received.begin()).getMessage();
        EXPECT_EQ (reply.getRawData()[5], 0x64);
        EXPECT_EQ (session.getDevice().getRequestLog().size(), 1u);
    }
    EXPECT_NE (dynamic_cast<JuceMidiBackend*> (&MidiBackend::get()), nullptr);
}

// The shutdown order of --simulate: the session goes before the link. The link keeps the
// back end it took, so closing its ports and its list refresh touch nothing freed, and its
// ports simply count as vanished.
TEST (SimulatorSession, EndingBeforeTheLinkLeavesTheLinkWorkingAndItsDeletionReturns)
{
    ManualClock clock;
    ScopedClock scopedClock (clock);
    auto session = std::make_unique<SimulatorSession>();
    auto link = std::make_unique<MidiProcessing>();
    ASSERT_TRUE (link->openPortsByName ("ZQ3 Simulator", "ZQ3 Simulator", true));
    ASSERT_TRUE (link->arePortsOpen());

    session.reset();
    EXPECT_NE (dynamic_cast<JuceMidiBackend*> (&MidiBackend::get()), nullptr);

    link->refreshPortLists();
    EXPECT_FALSE (link->getPortManager().isInputPortListed ("ZQ3 Simulator"));
    EXPECT_FALSE (link->getPortManager().isCurrentOutputListed());

    std::atomic<bool> deleted{false};
    std::thread quit (
        [&]
        {
            link.reset();
            deleted = true;
        });
    const auto until = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (!deleted.load() && juce::Time::getMillisecondCounterHiRes() < until)
        juce::Thread::sleep (1);
    EXPECT_TRUE (deleted.load());
    quit.join();
}
