/*
 * Plays both sides of an in-memory MIDI port pair: the test opens inputs and outputs as the host
 * would, and holds the device end that came with the pair. What the host sends goes to the
 * receiver set on the device end, and what the device sends goes to the callback of an opened
 * input, but only once that input is started. Ports are opened by identifier, so tests first look
 * one up by name in the current lists. Unplugging a pair or destroying its device end cuts off
 * ports already open. The closing tests cover the process-wide back end and the JUCE one.
 */
#include "platform/midi/JuceMidiBackend.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Frames the body with 0xF0 and 0xF7, so n body bytes make n + 2 raw bytes and the body starts at
// raw index 1: {9} becomes F0 09 F7.
juce::MidiMessage sysEx (std::initializer_list<juce::uint8> body)
{
    std::vector<juce::uint8> bytes{0xF0};
    bytes.insert (bytes.end(), body);
    bytes.push_back (0xF7);
    return juce::MidiMessage (bytes.data(), (int)bytes.size());
}

// The barrier test counts on its own thread while another thread sends, so appending and counting
// share one lock. Tests that read received directly do so when no other thread is sending.
struct Collector final : juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
    {
        const std::lock_guard<std::mutex> g (lock);
        received.push_back (m);
    }
    size_t count()
    {
        const std::lock_guard<std::mutex> g (lock);
        return received.size();
    }
    std::mutex lock;
    std::vector<juce::MidiMessage> received;
};

juce::StringArray names (const juce::Array<juce::MidiDeviceInfo>& list)
{
    juce::StringArray out;
    for (auto& info : list)
        out.add (info.name);
    return out;
}

// Takes the first match, so of two ports called "Dev" the one listed earlier wins. A name that is
// not listed gives an empty string.
juce::String idOf (const juce::Array<juce::MidiDeviceInfo>& list, const juce::String& name)
{
    for (auto& info : list)
        if (info.name == name)
            return info.identifier;
    return {};
}

class VirtualMidiBackendTest : public ::testing::Test
{
protected:
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    // Declared before the device end whose callback appends to it: members are destroyed in
    // reverse order, so the callback goes first.
    std::vector<juce::MidiMessage> deviceReceived;
    std::unique_ptr<VirtualMidiBackend::DevicePort> device =
        backend->addPortPair ("Dev", [this] (const juce::MidiMessage& m) { deviceReceived.push_back (m); });
};
} // namespace

TEST_F (VirtualMidiBackendTest, PairsAreListedInOrderWithDistinctIdentifiers)
{
    // The returned device end has to be kept, because destroying it would take the pair off the
    // lists. The decoy pair stays listed without one.
    auto second = backend->addPortPair ("Dev");
    backend->addDecoyPair ("Decoy");

    EXPECT_EQ (names (backend->getInputs()), juce::StringArray ({"Dev", "Dev", "Decoy"}));
    EXPECT_EQ (names (backend->getOutputs()), juce::StringArray ({"Dev", "Dev", "Decoy"}));

    juce::StringArray ids;
    for (auto& info : backend->getInputs())
        ids.add (info.identifier);
    for (auto& info : backend->getOutputs())
        ids.add (info.identifier);
    // Three inputs and three outputs give six identifiers. Six left after removing duplicates
    // (case counts) means none is shared, not even between the two halves of one pair.
    auto unique = ids;
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), 6);
}

TEST_F (VirtualMidiBackendTest, MessagesTravelBothWaysOnlyWhileStarted)
{
    Collector host;
    auto in = backend->openInput (idOf (backend->getInputs(), "Dev"), host);
    auto out = backend->openOutput (idOf (backend->getOutputs(), "Dev"));
    ASSERT_NE (in, nullptr);
    ASSERT_NE (out, nullptr);

    // An output needs no start. Delivery is complete when send() returns, so the size can be
    // checked at once: three body bytes plus the frame make five.
    EXPECT_TRUE (out->send (sysEx ({1, 2, 3})));
    ASSERT_EQ (deviceReceived.size(), 1u);
    EXPECT_EQ (deviceReceived[0].getRawDataSize(), 5);

    EXPECT_FALSE (device->sendToHost (sysEx ({9}))); // not started yet
    in->start();
    EXPECT_TRUE (device->sendToHost (sysEx ({9})));
    in->stop();
    EXPECT_FALSE (device->sendToHost (sysEx ({8})));
    // Only the message sent between start() and stop() arrived. The refused ones were dropped, not
    // queued for the next start.
    ASSERT_EQ (host.count(), 1u);
    EXPECT_EQ (host.received[0].getRawData()[1], 9);
}

TEST_F (VirtualMidiBackendTest, UnknownIdentifiersDoNotOpen)
{
    Collector host;
    EXPECT_EQ (backend->openInput ("nope", host), nullptr);
    EXPECT_EQ (backend->openOutput ("nope"), nullptr);
    // An input identifier is not an output identifier.
    EXPECT_EQ (backend->openOutput (idOf (backend->getInputs(), "Dev")), nullptr);
}

TEST_F (VirtualMidiBackendTest, UnplugKillsOpenPortsAndReplugListsAgain)
{
    Collector host;
    const auto inId = idOf (backend->getInputs(), "Dev");
    const auto outId = idOf (backend->getOutputs(), "Dev");
    auto in = backend->openInput (inId, host);
    auto out = backend->openOutput (outId);
    in->start();

    ASSERT_TRUE (backend->unplug ("Dev"));
    // The pair is already unplugged, so a second call has nothing to do and reports false.
    EXPECT_FALSE (backend->unplug ("Dev"));
    EXPECT_TRUE (backend->getInputs().isEmpty());
    EXPECT_TRUE (backend->getOutputs().isEmpty());
    EXPECT_FALSE (out->send (sysEx ({1})));
    EXPECT_FALSE (device->sendToHost (sysEx ({1})));
    // The identifier is remembered from before the unplug, yet it opens nothing while the pair is
    // unlisted.
    EXPECT_EQ (backend->openOutput (outId), nullptr);

    ASSERT_TRUE (backend->replug ("Dev"));
    EXPECT_EQ (names (backend->getInputs()), juce::StringArray ({"Dev"}));
    // Handles from before the unplug stay dead; fresh ones work.
    EXPECT_FALSE (out->send (sysEx ({2})));
    // The device end itself survives the unplug, but the only input opened so far is a dead one,
    // so there is nobody to deliver to.
    EXPECT_FALSE (device->sendToHost (sysEx ({2})));
    // Replugging without the second argument keeps the identifiers, so the old strings open new
    // ports.
    auto in2 = backend->openInput (inId, host);
    auto out2 = backend->openOutput (outId);
    ASSERT_NE (out2, nullptr);
    in2->start();
    EXPECT_TRUE (out2->send (sysEx ({3})));
    EXPECT_TRUE (device->sendToHost (sysEx ({3})));
    // One message each way: the {1} and {2} refused earlier were not kept and delivered after the
    // replug.
    EXPECT_EQ (deviceReceived.size(), 1u);
    EXPECT_EQ (host.count(), 1u);
}

TEST_F (VirtualMidiBackendTest, DecoyPortsSwallowEverythingAndNeverAnswer)
{
    backend->addDecoyPair ("Decoy");
    Collector host;
    auto in = backend->openInput (idOf (backend->getInputs(), "Decoy"), host);
    auto out = backend->openOutput (idOf (backend->getOutputs(), "Decoy"));
    ASSERT_NE (in, nullptr);
    ASSERT_NE (out, nullptr);
    in->start();
    // A decoy output reports success although nothing receives the message. The empty lists below
    // also show that it does not leak into the "Dev" pair.
    EXPECT_TRUE (out->send (sysEx ({0, 0x5E, 0x21, 0x7F, 0})));
    EXPECT_EQ (host.count(), 0u);
    EXPECT_TRUE (deviceReceived.empty());
}

TEST_F (VirtualMidiBackendTest, RemovingTheDeviceEndTakesThePairAway)
{
    auto extra = backend->addPortPair ("Extra");
    auto out = backend->openOutput (idOf (backend->getOutputs(), "Extra"));
    // Destroying the device end acts like a lasting unplug: the pair leaves the list and the
    // output opened before turns dead.
    extra.reset();
    EXPECT_EQ (names (backend->getOutputs()), juce::StringArray ({"Dev"}));
    EXPECT_FALSE (out->send (sysEx ({1})));
}

TEST_F (VirtualMidiBackendTest, ReceiverIsNotCalledAfterItWasReplaced)
{
    auto out = backend->openOutput (idOf (backend->getOutputs(), "Dev"));
    int replaced = 0;
    device->setReceiver ([&replaced] (const juce::MidiMessage&) { ++replaced; });
    out->send (sysEx ({1}));
    // An empty receiver is allowed and the next message is simply dropped. It also frees the
    // fixture's device end from its reference to the local counter.
    device->setReceiver ({});
    out->send (sysEx ({2}));
    EXPECT_EQ (replaced, 1);
    EXPECT_TRUE (deviceReceived.empty());
}

// Stopping is a barrier: once stop() has returned nothing more arrives, however busy the
// device is, and the input can then be destroyed while the device goes on sending.
TEST_F (VirtualMidiBackendTest, StoppingWhileTheDeviceSendsIsABarrier)
{
    Collector host;
    const auto inId = idOf (backend->getInputs(), "Dev");
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender (
        [&]
        {
            while (!stop.load())
            {
                device->sendToHost (sysEx ({5}));
                ++sent;
            }
        });
    // Waits for three more completed sends. The first may have begun before the count was read,
    // but the later ones began after it, so the device has surely tried to deliver since stop()
    // returned.
    const auto deviceSendsMore = [&]
    {
        const int from = sent.load();
        return waitUntil ([&] { return sent.load() >= from + 3; });
    };

    for (int i = 0; i < 100; ++i)
    {
        auto in = backend->openInput (inId, host);
        ASSERT_NE (in, nullptr);
        // The collector is shared by all the rounds and keeps growing, so each round compares with
        // its own starting count.
        const auto beforeStart = host.count();
        in->start();
        // Makes sure messages are really flowing, so that stop() is called in the middle of live
        // traffic and not before the first delivery.
        ASSERT_TRUE (waitUntil ([&] { return host.count() > beforeStart; })) << "nothing arrived while started";
        in->stop();
        const auto atStop = host.count();
        ASSERT_TRUE (deviceSendsMore());
        ASSERT_EQ (host.count(), atStop) << "a message arrived after stop() had returned";
    }
    stop = true;
    sender.join();
}

// Open ports and device ends share the back end's state: either may outlive the back end
// object, and ports left open on a back end that is gone are dead, not dangling.
TEST (VirtualMidiBackendLifetime, PortsAndDeviceEndsOutliveTheBackEnd)
{
    auto backend = std::make_shared<VirtualMidiBackend>();
    auto device = backend->addPortPair ("Dev");
    backend->addDecoyPair ("Decoy");
    Collector host;
    auto in = backend->openInput (idOf (backend->getInputs(), "Dev"), host);
    auto out = backend->openOutput (idOf (backend->getOutputs(), "Dev"));
    ASSERT_NE (in, nullptr);
    ASSERT_NE (out, nullptr);
    in->start();

    backend.reset();
    EXPECT_FALSE (out->send (sysEx ({1})));
    EXPECT_FALSE (device->sendToHost (sysEx ({2})));
    EXPECT_EQ (host.count(), 0u);
    // The input is still started here. Stopping and destroying it, then the other two ends, has to
    // work with the back end object already gone.
    in->stop();
    in.reset();
    out.reset();
    device.reset();
}

// A pair plugged in again may come back under new identifiers, its name unchanged.
TEST_F (VirtualMidiBackendTest, ReplugUnderNewIdentifiersKeepsTheName)
{
    const auto inId = idOf (backend->getInputs(), "Dev");
    const auto outId = idOf (backend->getOutputs(), "Dev");
    ASSERT_TRUE (backend->unplug ("Dev"));
    // The true asks for new identifiers. The device end kept from before the unplug must report
    // the new one, and the old output identifier must no longer open.
    ASSERT_TRUE (backend->replug ("Dev", true));
    const auto newIn = idOf (backend->getInputs(), "Dev");
    const auto newOut = idOf (backend->getOutputs(), "Dev");
    EXPECT_NE (newIn, inId);
    EXPECT_NE (newOut, outId);
    EXPECT_EQ (device->getInputIdentifier(), newIn);
    EXPECT_EQ (backend->openOutput (outId), nullptr);
    EXPECT_NE (backend->openOutput (newOut), nullptr);
}

TEST (MidiBackendInstall, ScopedInstallReplacesAndRestoresTheProcessBackEnd)
{
    auto* original = &MidiBackend::get();
    EXPECT_NE (dynamic_cast<JuceMidiBackend*> (original), nullptr);
    {
        // Locals are destroyed in reverse order, so the scope puts the original back before the
        // test lets go of the virtual back end.
        auto virtualPorts = std::make_shared<VirtualMidiBackend>();
        ScopedMidiBackend scope (virtualPorts);
        EXPECT_EQ (&MidiBackend::get(), virtualPorts.get());
        EXPECT_EQ (MidiBackend::getShared(), virtualPorts);
    }
    EXPECT_EQ (&MidiBackend::get(), original);
}

TEST (JuceMidiBackend, UnknownDevicesDoNotOpen)
{
    // Machines without sound hardware list nothing; opening a made-up id must fail cleanly.
    JuceMidiBackend backend;
    Collector host;
    EXPECT_EQ (backend.openInput ("no-such-device", host), nullptr);
    EXPECT_EQ (backend.openOutput ("no-such-device"), nullptr);
    // Where no inputs exist this loop checks nothing; otherwise each listed port needs an
    // identifier it can be opened by.
    for (auto& info : backend.getInputs())
        EXPECT_FALSE (info.identifier.isEmpty());
}
