/*
 * Exercises the port manager on virtual ports: listing, opening by index, name or identifier,
 * closing, sending and receiving. The manager works through a wrapper that counts output handles,
 * while the tests plug and unplug ports directly on the virtual back end beneath it. What a device
 * sends lands in the manager's buffer until it is drained, or goes straight to a receiver if one
 * is set. The threaded tests keep traffic running on a second thread while ports are opened and
 * closed or the receiver is removed. They wait for counters to move instead of sleeping for a
 * fixed time.
 */
#include "link/transport/MidiPortManager.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// The marker sits at index 5 of the message, which is where the tests read it back. As a SysEx
// data byte it must stay below 0x80.
juce::MidiMessage sysEx (juce::uint8 marker)
{
    const juce::uint8 bytes[] = {0xF0, 0x00, 0x5E, 0x21, 0x15, marker, 0xF7};
    return juce::MidiMessage (bytes, (int)sizeof (bytes));
}

// Counts how often outputs are opened and how many are alive, on top of virtual ports.
class CountingBackend final : public MidiBackend
{
public:
    explicit CountingBackend (std::shared_ptr<MidiBackend> inner)
        : wrapped (std::move (inner))
    {
    }

    juce::Array<juce::MidiDeviceInfo> getInputs() override { return wrapped->getInputs(); }
    juce::Array<juce::MidiDeviceInfo> getOutputs() override { return wrapped->getOutputs(); }
    std::unique_ptr<Input> openInput (const juce::String& id, juce::MidiInputCallback& cb) override
    {
        return wrapped->openInput (id, cb);
    }
    std::unique_ptr<Output> openOutput (const juce::String& id) override
    {
        auto inner = wrapped->openOutput (id);
        // A failed open is passed on as null and changes neither counter, so opened counts only
        // handles that were really made.
        if (inner == nullptr)
            return nullptr;
        ++opened;
        return std::make_unique<Counted> (std::move (inner), alive);
    }

    // opened only ever grows, while alive follows the handles that exist now. Reopening a port
    // should therefore raise the first and leave the second at 1.
    std::atomic<int> opened{0}, alive{0};

private:
    struct Counted final : Output
    {
        Counted (std::unique_ptr<Output> o, std::atomic<int>& a)
            : inner (std::move (o))
            , aliveCount (a)
        {
            ++aliveCount;
        }
        // The count drops before inner is destroyed, because members are destroyed after the
        // destructor's body has run.
        ~Counted() override { --aliveCount; }
        bool send (const juce::MidiMessage& m) override { return inner->send (m); }
        std::unique_ptr<Output> inner;
        // Refers to the back end's own counter, so a handle must not outlive the CountingBackend
        // that made it.
        std::atomic<int>& aliveCount;
    };
    std::shared_ptr<MidiBackend> wrapped;
};

class MidiPortManagerTest : public ::testing::Test
{
protected:
    struct Device
    {
        std::unique_ptr<VirtualMidiBackend::DevicePort> port;
        // Shared with the port's callback. Devices live in a vector and move when it grows, so a
        // callback that pointed into the Device itself would be left dangling.
        std::shared_ptr<std::vector<juce::MidiMessage>> received = std::make_shared<std::vector<juce::MidiMessage>>();
    };

    // The returned reference is good only until the next plug, which may reallocate the vector.
    // Tests that plug several devices keep the last reference or index into devices.
    Device& plug (const juce::String& name)
    {
        auto& d = devices.emplace_back();
        // The callback appends without a lock, so this suits tests that send from one thread. The
        // test that sends from a second thread adds its own port with an atomic counter.
        auto sink = d.received;
        d.port = virtualPorts->addPortPair (name, [sink] (const juce::MidiMessage& m) { sink->push_back (m); });
        return d;
    }

    void TearDown() override
    {
        // The manager goes first, so that its open handles are released before the device ports
        // they lead to disappear.
        manager.reset();
        devices.clear();
    }

    std::shared_ptr<VirtualMidiBackend> virtualPorts = std::make_shared<VirtualMidiBackend>();
    std::shared_ptr<CountingBackend> backend = std::make_shared<CountingBackend> (virtualPorts);
    std::vector<Device> devices;
    std::unique_ptr<MidiPortManager> manager = std::make_unique<MidiPortManager> (backend);
};
} // namespace

TEST_F (MidiPortManagerTest, ListsMirrorTheBackEndWithTheNameRepeated)
{
    plug ("One");
    plug ("Two");
    manager->refreshPortLists();

    juce::Array<MidiPortInfo> inputs;
    // An entry placed in the array beforehand shows that the call replaces the contents: two
    // entries are expected afterwards, not three.
    inputs.add ({"stale", "stale", "x", 0});
    manager->getInputPorts (inputs);
    ASSERT_EQ (inputs.size(), 2);
    EXPECT_EQ (inputs[1].name, "Two");
    EXPECT_EQ (inputs[1].alternateName, "Two");
    EXPECT_EQ (inputs[1].identifier, devices[1].port->getInputIdentifier());
    EXPECT_EQ (inputs[1].type, 0);
    EXPECT_TRUE (manager->isOutputPortListed ("One"));
    // "On" is only the beginning of a listed name, and the listing check wants the whole name.
    EXPECT_FALSE (manager->isOutputPortListed ("On"));
}

TEST_F (MidiPortManagerTest, ReopeningTheSameOutputIndexClosesAndReopens)
{
    auto& dev = plug ("Dev");
    manager->refreshPortLists();

    ASSERT_TRUE (manager->openOutputPort (0));
    ASSERT_TRUE (manager->openOutputPort (0));
    // Two opens with one handle alive prove that the second call did not simply keep the first
    // handle, and that the first was released.
    EXPECT_EQ (backend->opened.load(), 2);
    EXPECT_EQ (backend->alive.load(), 1);

    manager->sendMessage (sysEx (7));
    ASSERT_EQ (dev.received->size(), 1u);
    EXPECT_TRUE (manager->takeMessageSent());
    // Taking the flag also clears it, so a single send is reported once.
    EXPECT_FALSE (manager->takeMessageSent());
}

TEST_F (MidiPortManagerTest, OpeningByNameFollowsListOrderAndExactness)
{
    struct Case
    {
        std::vector<juce::String> listed;
        juce::String name;
        bool exact;
        juce::String expectOpen; // empty: nothing opens
    };
    // Without exact, list order decides: "A" opens "AB" when that is listed first, even though a
    // full match follows. An empty name then matches the first entry, but with exact it matches
    // nothing.
    const Case cases[] = {
        {{"A", "AB"}, "A", false, "A"},
        {{"A", "AB"}, "AB", true, "AB"},
        {{"AB", "A"}, "A", false, "AB"},
        {{"AB", "A"}, "A", true, "A"},
        {{"x1", "x2"}, "", false, "x1"},
        {{"x1", "x2"}, "", true, ""},
        {{"Alpha"}, "alpha", false, ""}, // case-sensitive
        {{}, "A", false, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::StringArray (c.listed.data(), (int)c.listed.size()).joinIntoString ("/") + " name '" +
                      c.name + "' exact " + juce::String ((int)c.exact));
        // Every case starts with a new manager and no devices, so neither a port left open nor an
        // old list can affect the next one.
        manager.reset();
        devices.clear();
        manager = std::make_unique<MidiPortManager> (backend);
        for (auto& n : c.listed)
            plug (n);
        manager->refreshPortLists();

        const bool opened = manager->openInputPortByName (c.name, c.exact);
        EXPECT_EQ (opened, c.expectOpen.isNotEmpty());
        juce::String current;
        // When nothing opened, the call returns false and current stays empty, which is also what
        // expectOpen holds in those cases.
        EXPECT_EQ (manager->getCurrentInputName (true, current), opened);
        EXPECT_EQ (current, c.expectOpen);
    }
}

TEST_F (MidiPortManagerTest, EntriesThatFailToOpenArePassedOver)
{
    auto& real = plug ("Port B");
    juce::Array<MidiPortInfo> outputs;
    outputs.add ({"Port A", "Port A", "gone-id", 0});
    outputs.add ({"Port C", "Port C", "serial", 1}); // a comm port is never opened
    outputs.add ({"Port B", "Port B", real.port->getOutputIdentifier(), 0});
    manager->setOutputPorts (outputs);

    // All three entries match "Port". The first has an identifier that no port answers to and the
    // second is a comm port, so the search must go on to the third instead of giving up at the
    // first failure.
    ASSERT_TRUE (manager->openOutputPortByName ("Port", false));
    juce::String name;
    ASSERT_TRUE (manager->getCurrentOutputName (true, name));
    EXPECT_EQ (name, "Port B");
    EXPECT_FALSE (manager->openOutputPort (1));
    // The list has three entries, so 3 is one past the end.
    EXPECT_FALSE (manager->openOutputPort (3));
    EXPECT_FALSE (manager->openOutputPort (-1));
}

TEST_F (MidiPortManagerTest, AlternateNameIsMatchedAndReported)
{
    auto& dev = plug ("Device");
    juce::Array<MidiPortInfo> inputs;
    // Only the identifier ties this entry to the plugged port. Neither of its names equals
    // "Device", so the open below can succeed only through the alternate name.
    inputs.add ({"Shown", "Device Alt", dev.port->getInputIdentifier(), 0});
    manager->setInputPorts (inputs);

    ASSERT_TRUE (manager->openInputPortByName ("Device Alt", true));
    juce::String primary, alternate, identifier;
    int type = -1;
    ASSERT_TRUE (manager->getCurrentInputName (true, primary));
    // The flag selects which name is returned: true for the primary, false for the alternate. In
    // getCurrentPortIdentifier below, true selects the input instead.
    ASSERT_TRUE (manager->getCurrentInputName (false, alternate));
    ASSERT_TRUE (manager->getCurrentPortIdentifier (true, identifier));
    ASSERT_TRUE (manager->getCurrentInputType (type));
    EXPECT_EQ (primary, "Shown");
    EXPECT_EQ (alternate, "Device Alt");
    EXPECT_EQ (identifier, dev.port->getInputIdentifier());
    EXPECT_EQ (type, 0);
}

TEST_F (MidiPortManagerTest, OpeningByIdentifierPicksThatPort)
{
    plug ("Same");
    auto& second = plug ("Same");
    manager->refreshPortLists();

    // Both ports carry the same name, so only the identifier can tell them apart. The first
    // argument is true for an input and false for an output.
    ASSERT_TRUE (manager->openPortByIdentifier (false, second.port->getOutputIdentifier()));
    manager->sendMessage (sysEx (1));
    EXPECT_EQ (second.received->size(), 1u);
    EXPECT_TRUE (devices[0].received->empty());
    // An output's identifier must not open anything when an input is asked for.
    EXPECT_FALSE (manager->openPortByIdentifier (true, second.port->getOutputIdentifier()));
}

TEST_F (MidiPortManagerTest, UnpluggedOutputIsUnlistedOnlyAfterTheNextRefresh)
{
    plug ("Dev");
    manager->refreshPortLists();
    ASSERT_TRUE (manager->openOutputPort (0));
    ASSERT_TRUE (manager->openInputPort (0));
    EXPECT_TRUE (manager->isCurrentOutputListed());

    virtualPorts->unplug ("Dev");
    // The list is a snapshot: pulling the device changes nothing until refreshPortLists reads the
    // back end again.
    EXPECT_TRUE (manager->isCurrentOutputListed());
    manager->refreshPortLists();
    EXPECT_FALSE (manager->isCurrentOutputListed());
    EXPECT_FALSE (manager->isCurrentInputListed());

    virtualPorts->replug ("Dev");
    manager->refreshPortLists();
    // No port was opened again in between. The manager kept its current entry while the device was
    // gone, and that entry matches the list once more.
    EXPECT_TRUE (manager->isCurrentOutputListed());
}

TEST_F (MidiPortManagerTest, NothingOpenMeansNothingListedOrNamed)
{
    plug ("Dev");
    manager->refreshPortLists();
    EXPECT_FALSE (manager->isCurrentInputListed());
    // Preset text shows that a getter which returns false leaves the caller's string as it was.
    juce::String untouched = "keep";
    EXPECT_FALSE (manager->getCurrentOutputName (true, untouched));
    EXPECT_FALSE (manager->getCurrentPortIdentifier (false, untouched));
    EXPECT_EQ (untouched, "keep");
}

TEST_F (MidiPortManagerTest, ClosingWhenNothingIsOpenLeavesTheCurrentEntry)
{
    // This sets the current entry without opening a port. Closing then has nothing to close,
    // returns false and must keep the entry, whereas closing a port that is really open empties
    // it.
    manager->setCurrentOutput ({"Remembered", "Remembered", "id", 0});
    EXPECT_FALSE (manager->closeOutputPort());
    juce::String name;
    ASSERT_TRUE (manager->getCurrentOutputName (true, name));
    EXPECT_EQ (name, "Remembered");
}

TEST_F (MidiPortManagerTest, ClosingEmptiesTheCurrentEntryAndStopsTraffic)
{
    auto& dev = plug ("Dev");
    manager->refreshPortLists();
    ASSERT_TRUE (manager->openOutputPort (0));
    ASSERT_TRUE (manager->openInputPort (0));
    EXPECT_TRUE (manager->closeOutputPort());
    EXPECT_TRUE (manager->closeInputPort());

    juce::String name;
    EXPECT_FALSE (manager->getCurrentOutputName (true, name));
    EXPECT_FALSE (manager->getCurrentInputName (true, name));
    manager->sendMessage (sysEx (1));
    EXPECT_TRUE (dev.received->empty());
    EXPECT_TRUE (manager->takeMessageSent()); // set even with nothing open
    // With the manager's input closed nobody takes the message, and the device side learns this
    // from the false result.
    EXPECT_FALSE (dev.port->sendToHost (sysEx (2)));
}

TEST_F (MidiPortManagerTest, ReceivedMessagesWaitInOrderUntilDrained)
{
    auto& dev = plug ("Dev");
    manager->refreshPortLists();
    ASSERT_TRUE (manager->openInputPort (0));

    // Nobody drains for a while: everything stays, in arrival order.
    for (juce::uint8 i = 1; i <= 3; ++i)
        ASSERT_TRUE (dev.port->sendToHost (sysEx (i)));
    EXPECT_TRUE (manager->takeDataArrived());
    // The flag says that something arrived, not how much: three messages raise it once, and taking
    // it clears it.
    EXPECT_FALSE (manager->takeDataArrived());
    dev.port->sendToHost (sysEx (4));

    juce::MidiBuffer drained;
    drained.addEvent (sysEx (0), 0); // what the caller held stays in front
    ASSERT_TRUE (manager->takeReceived (drained));
    std::vector<int> markers;
    for (const auto m : drained)
    {
        // All events share position 0. A MidiBuffer keeps events of equal position in the order
        // they were added, so arrival order survives.
        EXPECT_EQ (m.samplePosition, 0);
        markers.push_back (m.data[5]);
    }
    EXPECT_EQ (markers, (std::vector<int>{0, 1, 2, 3, 4}));

    juce::MidiBuffer again;
    again.addEvent (sysEx (9), 0);
    // Draining succeeds even when nothing new has arrived. The one event counted afterwards is the
    // caller's own.
    ASSERT_TRUE (manager->takeReceived (again));
    EXPECT_EQ (again.getNumEvents(), 1);
}

// Reopening and closing while another thread sends: every send goes through the handle in
// place at the time, and once the port is closed nothing more reaches the device.
TEST_F (MidiPortManagerTest, SendingWhileAnotherThreadReopensNeverTouchesAFreedHandle)
{
    std::atomic<int> arrived{0};
    auto port = virtualPorts->addPortPair ("Dev", [&arrived] (const juce::MidiMessage&) { ++arrived; });
    manager->refreshPortLists();

    std::atomic<bool> stop{false};
    std::atomic<int> attempts{0};
    std::thread sender (
        [&]
        {
            while (!stop.load())
            {
                manager->sendMessage (sysEx (3));
                // Counted after the send has returned, so each step stands for a finished call.
                ++attempts;
            }
        });
    // Takes the current count first and then waits for a higher one, so messages from before the
    // call cannot satisfy it.
    const auto arrivesAgain = [&]
    {
        const int from = arrived.load();
        return waitUntil ([&] { return arrived.load() > from; });
    };

    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE (manager->openOutputPort (0));
        ASSERT_TRUE (arrivesAgain()) << "nothing sent through the open port";
        ASSERT_TRUE (manager->openOutputPort (0)); // reopened under the sender's feet
        ASSERT_TRUE (arrivesAgain()) << "nothing sent through the reopened port";
        EXPECT_LE (backend->alive.load(), 1);
        manager->closeOutputPort();
        const int atClose = arrived.load();
        const int tried = attempts.load();
        // The first further attempt may belong to a send that was already under way. If tried is
        // 10, attempt 11 may be that one, while 12 and 13 began after the close, so at least two
        // whole sends have met the closed port.
        ASSERT_TRUE (waitUntil ([&] { return attempts.load() >= tried + 3; }));
        ASSERT_EQ (arrived.load(), atClose) << "a message went out after the port was closed";
    }
    stop = true;
    sender.join();
    EXPECT_EQ (backend->alive.load(), 0);
    port.reset();
}

// Closing the input while the device sends: once closed, nothing more is received.
TEST_F (MidiPortManagerTest, InputCanBeClosedWhileTheDeviceKeepsSending)
{
    auto& dev = plug ("Dev");
    manager->refreshPortLists();
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread device (
        [&]
        {
            while (!stop.load())
            {
                dev.port->sendToHost (sysEx (5));
                ++sent;
            }
        });
    // Empties the manager's buffer and returns how many messages it held. It is also called just
    // for the emptying.
    const auto receivedNow = [&]
    {
        juce::MidiBuffer drained;
        manager->takeReceived (drained);
        return drained.getNumEvents();
    };

    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE (manager->openInputPort (0));
        ASSERT_TRUE (waitUntil ([&] { return receivedNow() > 0; })) << "nothing received while open";
        manager->closeInputPort();
        receivedNow(); // what came before the close
        const int from = sent.load();
        // Waits for three more sends, so that the device has certainly tried again since the close
        // before the buffer is expected to be empty.
        ASSERT_TRUE (waitUntil ([&] { return sent.load() >= from + 3; }));
        ASSERT_EQ (receivedNow(), 0) << "received after the port was closed";
    }
    stop = true;
    device.join();
}

namespace
{
struct CollectingReceiver final : MidiPortManager::Receiver
{
    void messageReceived (const juce::MidiMessage& m) override
    {
        // The flag is up for the whole call, and the yields stretch that time. Removing the
        // receiver in mid-call is thus likely to happen, and would be seen if the removal did not
        // wait.
        inside = true;
        for (int i = 0; i < 20; ++i)
            std::this_thread::yield();
        markers.push_back (m.getRawData()[5]);
        calls.fetch_add (1);
        inside = false;
    }

    std::vector<int> markers; // only while the test's own thread delivers
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
};
} // namespace

TEST_F (MidiPortManagerTest, AReceiverTakesMessagesOnDeliveryInPlaceOfTheBuffer)
{
    auto& dev = plug ("Dev");
    manager->refreshPortLists();
    ASSERT_TRUE (manager->openInputPort (0));
    CollectingReceiver receiver;
    manager->setReceiver (&receiver);

    ASSERT_TRUE (dev.port->sendToHost (sysEx (1)));
    // Delivery happens on the sending thread inside sendToHost, so the marker is there without any
    // waiting.
    EXPECT_EQ (receiver.markers, (std::vector<int>{1})); // before the send returned
    // The arrival flag is raised even though the message bypasses the buffer.
    EXPECT_TRUE (manager->takeDataArrived());
    juce::MidiBuffer buffered;
    manager->takeReceived (buffered);
    EXPECT_TRUE (buffered.isEmpty());

    manager->setReceiver (nullptr);
    // With the receiver gone, messages go to the buffer again, and the receiver's list must not
    // grow.
    ASSERT_TRUE (dev.port->sendToHost (sysEx (2)));
    EXPECT_EQ (receiver.markers.size(), 1u);
    manager->takeReceived (buffered);
    ASSERT_EQ (buffered.getNumEvents(), 1);
    EXPECT_EQ ((*buffered.begin()).data[5], 2);
}

// The owner of a receiver may destroy it as soon as it has been taken away, while the
// device keeps sending from a thread of its own.
TEST_F (MidiPortManagerTest, NoCallToAReceiverIsUnderWayOnceItIsTakenAway)
{
    auto& dev = plug ("Dev");
    manager->refreshPortLists();
    ASSERT_TRUE (manager->openInputPort (0));
    auto receiver = std::make_unique<CollectingReceiver>();
    manager->setReceiver (receiver.get());

    std::atomic<bool> stop{false};
    std::thread device (
        [&]
        {
            while (!stop)
                dev.port->sendToHost (sysEx (7));
        });
    // At least ten calls show that deliveries are in full flow before the receiver is taken away.
    const bool reached = waitUntil ([&] { return receiver->calls.load() >= 10; });
    manager->setReceiver (nullptr);
    // Read straight after setReceiver returns: if a call could still be running at that point, the
    // flag might be seen raised.
    const bool wasInside = receiver->inside.load();
    const int callsThen = receiver->calls.load();
    juce::MidiBuffer buffered;
    const bool deviceKeptSending = waitUntil (
        [&]
        {
            // Draining adds to what the buffer already holds, so the count builds up over the
            // polls. Three messages here prove that the device was still sending after the
            // removal.
            manager->takeReceived (buffered);
            return buffered.getNumEvents() >= 3;
        });
    const int callsAfter = receiver->calls.load();
    // Destroyed on purpose while the device thread is still sending, which is exactly what an
    // owner is allowed to do.
    receiver.reset();
    stop = true;
    device.join();

    // The results are checked only after the join. An ASSERT that returned earlier would destroy a
    // thread still joinable, and that ends the whole program.
    ASSERT_TRUE (reached);
    EXPECT_FALSE (wasInside);
    EXPECT_TRUE (deviceKeptSending);
    EXPECT_EQ (callsAfter, callsThen);
}
