#include "LinkFixture.h"

#include "link/transport/DeviceEnumeratorThread.h"

/** Ports with decoys, the simulated ZQ3 (model 21) and a small second unit of model 20. */
class FinderTest : public LinkFixture
{
protected:
    FinderTest()
    {
        backend->addDecoyPair ("Silent Synth");
        older = backend->addPortPair ("Older Unit", [this] (const juce::MidiMessage& m) { answerAsModel20 (m); });
        backend->addDecoyPair ("Another ZQ3 Decoy");
        link->refreshPortLists();
    }

    ~FinderTest() override
    {
        finder.reset();
        link.reset();
        older.reset();
    }

    void answerAsModel20 (const juce::MidiMessage& m)
    {
        const auto* b = m.getRawData();
        if (m.getRawDataSize() < 7 || b[0] != 0xF0)
            return;
        if (b[5] == 0x00)
            older->sendToHost (SimWire::toMessage (SimWire::frame (0x64, {0x00, 0x00}, 20)));
        else if (b[5] == 0x08 && b[4] == 20)
        {
            SimWire::Bytes payload{3, 5, 0, 1, 2, 3, 4};
            SimWire::putText (payload, "Older", 32, 0);
            older->sendToHost (SimWire::toMessage (SimWire::frame (0x08, payload, 20)));
        }
    }

    /** Moves the clock while the finder runs, so silent pairs time out. */
    bool runToEnd()
    {
        // Time moves on only once the device has answered what it was sent, so a request
        // it answers never times out however slowly its thread is scheduled.
        return waitUntil (
            [&]
            {
                if (!finder->isThreadRunning())
                    return true;
                device->waitUntilIdle (10000);
                advance (20);
                return !finder->isThreadRunning();
            },
            std::chrono::seconds (60));
    }

    std::unique_ptr<VirtualMidiBackend::DevicePort> older;
    std::unique_ptr<DeviceEnumeratorThread> finder = std::make_unique<DeviceEnumeratorThread> (link.get());
};

TEST_F (FinderTest, ScanFindsEachAnsweringPairAndNothingElse)
{
    ASSERT_TRUE (finder->startSearch (DeviceEnumeratorThread::scan, "", ""));
    EXPECT_FALSE (finder->startSearch (DeviceEnumeratorThread::ping, "", "")); // refused while running
    ASSERT_TRUE (runToEnd());

    std::vector<FoundDevice> found;
    ASSERT_TRUE (finder->copyFoundDevices (found));
    ASSERT_EQ (found.size(), 2u);

    juce::Array<MidiPortInfo> inputs;
    link->getInputPorts (inputs);
    struct Expected
    {
        const char* port;
        int model;
    };
    const Expected expected[] = {{SimulatedZQ3::defaultPortName, 21}, {"Older Unit", 20}};
    for (size_t k = 0; k < 2; ++k)
    {
        const auto& d = found[k];
        EXPECT_EQ (d.inputPortName, expected[k].port);
        EXPECT_EQ (d.outputPortName, expected[k].port);
        EXPECT_EQ (inputs[d.inputPortIndex].name, expected[k].port);
        EXPECT_EQ (d.version.modelId, expected[k].model);
        juce::String model, firmware;
        d.version.getModelAndVersionText (model, firmware);
        EXPECT_EQ (d.getDisplayText(),
                   model + " (" + firmware + ") Ports[ " + expected[k].port + ", " + expected[k].port + " ]");
    }
    EXPECT_EQ (getCurrentModelId(), 20); // the last version query's model stays
    EXPECT_FALSE (link->arePortsOpen());
    EXPECT_EQ (finder->getMode(), DeviceEnumeratorThread::scan);
}

TEST_F (FinderTest, FiltersAreCaseSensitiveSubstrings)
{
    ASSERT_TRUE (finder->startSearch (DeviceEnumeratorThread::scan, "Older", "Unit"));
    ASSERT_TRUE (runToEnd());
    std::vector<FoundDevice> found;
    finder->copyFoundDevices (found);
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].version.modelId, 20);

    ASSERT_TRUE (finder->startSearch (DeviceEnumeratorThread::scan, "older", ""));
    ASSERT_TRUE (runToEnd());
    found.clear();
    finder->copyFoundDevices (found);
    EXPECT_TRUE (found.empty());
}

TEST_F (FinderTest, StopRequestEndsTheScanPromptlyAndClosesThePorts)
{
    device->injectFault (0x00, {SimulatedZQ3::Fault::Kind::drop, 0, -1});
    ASSERT_TRUE (finder->startSearch (DeviceEnumeratorThread::scan, "", ""));
    ASSERT_TRUE (waitFor ([&] { return device->getRequestLog().size() == 1; }));
    finder->signalThreadShouldExit();
    finder->notify();
    ASSERT_TRUE (waitFor ([&] { return !finder->isThreadRunning(); })); // no clock movement needed
    EXPECT_FALSE (link->arePortsOpen());
    juce::String name;
    EXPECT_FALSE (link->getPortManager().getCurrentInputName (true, name));
}

TEST_F (FinderTest, PingSendsThreeProbesHalfASecondApart)
{
    ASSERT_TRUE (finder->startSearch (DeviceEnumeratorThread::ping, SimulatedZQ3::defaultPortName,
                                      SimulatedZQ3::defaultPortName));
    ASSERT_TRUE (runToEnd());
    const auto log = device->getRequestLog();
    ASSERT_EQ (log.size(), 3u);
    EXPECT_GT (Clock::elapsed (log[0].timeMs, log[1].timeMs), 500);
    std::vector<FoundDevice> found;
    finder->copyFoundDevices (found);
    EXPECT_TRUE (found.empty());
}

TEST (FoundDeviceText, NameGoesFirstAndUnknownModelsHaveEmptyTexts)
{
    FoundDevice d;
    d.version.modelId = 0x55;
    d.inputPortName = "A";
    d.outputPortName = "B";
    EXPECT_EQ (d.getDisplayText(), " () Ports[ A, B ]");
    d.name = "Unit";
    EXPECT_EQ (d.getDisplayText(), "Unit -  () Ports[ A, B ]");
    d.clearPorts();
    EXPECT_EQ (d.inputPortIndex, -1);
    EXPECT_TRUE (d.outputPortName.isEmpty());
}

// The lists may be refreshed, and reordered, while the scan runs: the pairs it walks are
// opened by their identifiers, never by positions taken from its copy of the lists.
TEST_F (FinderTest, APairIsOpenedByIdentifierWhenARefreshMovedIt)
{
    older.reset();
    auto goneSoon = backend->addPortPair ("Gone Soon");
    older = backend->addPortPair ("Older Unit", [this] (const juce::MidiMessage& m) { answerAsModel20 (m); });
    link->refreshPortLists();

    ASSERT_TRUE (finder->startSearch (DeviceEnumeratorThread::scan, "Older", ""));
    // The first pair probed (Older Unit's input, the simulator's output) goes unanswered.
    ASSERT_TRUE (waitFor ([&] { return device->getRequestLog().size() == 1; }));
    goneSoon.reset();
    link->refreshPortLists(); // every pair after the removed one moves up a place

    ASSERT_TRUE (runToEnd());
    std::vector<FoundDevice> found;
    ASSERT_TRUE (finder->copyFoundDevices (found));
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].inputPortName, "Older Unit");
    EXPECT_EQ (found[0].outputPortName, "Older Unit");
    EXPECT_EQ (found[0].version.modelId, 20);
}
