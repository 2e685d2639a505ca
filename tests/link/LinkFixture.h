#pragma once

#include "link/transport/MidiProcessing.h"
#include "platform/Clock.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimTransfers.h"
#include "sim/SimWire.h"
#include "sim/SimulatedZQ3.h"
#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>

/** The real link on a virtual back end with the simulated ZQ3 attached, on a manual clock. */
class LinkFixture : public ::testing::Test
{
protected:
    ~LinkFixture() override { link.reset(); }

    /** Waits until the condition holds; false after the deadline. */
    static bool waitFor (const std::function<bool()>& condition) { return waitUntil (condition); }

    static bool waitForState (const SysExTransaction& t)
    {
        return waitFor ([&] { return t.getState() != 0; });
    }

    bool connect()
    {
        return link->openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true);
    }

    std::unique_ptr<SysExTransaction> request (juce::uint8 function, juce::uint32 timeoutMs = 3000, int expected = 1)
    {
        auto t = std::make_unique<SysExTransaction> (timeoutMs);
        t->request = SimWire::toMessage (SimWire::frame (function, {}));
        t->setExpectedReplyCount (expected);
        return t;
    }

    /** Moves the clock and, while the link thread runs, waits until it has made a whole
        pass at the new time (however slowly the machine schedules it). */
    void advance (juce::uint32 ms)
    {
        const auto before = link->getCompletedPasses();
        clock.advance (ms);
        if (link->isProcessing())
            waitFor ([&] { return link->getCompletedPasses() >= before + 2 || !link->isProcessing(); });
    }

    ManualClock clock;
    ScopedClock scopedClock{clock};
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> device = std::make_unique<SimulatedZQ3> (backend);
    std::unique_ptr<MidiProcessing> link = std::make_unique<MidiProcessing> (backend);
};
