/*
 * Drives the editor's link code without its thread. run() sends a transaction's request through
 * the port manager, waits for the device, then offers each message received to the matcher and
 * sorts it into accepted or refused. Accepted ones are also stored in the transaction, so a test
 * can hand that to the editor's decoders afterwards.
 */
#include "SimLinkHost.h"

#include "link/transport/ReplyMatching.h"

SimLinkTest::SimLinkTest()
{
    ports.refreshPortLists();
    EXPECT_TRUE (ports.openOutputPortByName (SimulatedZQ3::defaultPortName, true));
    EXPECT_TRUE (ports.openInputPortByName (SimulatedZQ3::defaultPortName, true));
}

SimLinkTest::~SimLinkTest()
{
    ports.closeInputPort();
    ports.closeOutputPort();
    device.reset();
}

juce::MidiMessage SimLinkTest::toMessage (const Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), static_cast<int> (bytes.size()));
}

SimWire::Bytes SimLinkTest::toBytes (const juce::MidiMessage& message)
{
    return Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

SimLinkTest::Exchange SimLinkTest::run (SysExTransaction& transaction)
{
    Exchange result;
    // Comes before sending, so the time-out is counted from the clock reading at which the request
    // leaves.
    transaction.markSent();
    ports.sendMessage (transaction.request);
    EXPECT_TRUE (device->waitUntilIdle());

    juce::MidiBuffer received;
    ports.takeReceived (received);
    for (const auto event : received)
    {
        const auto message = event.getMessage();
        ++result.received;
        if (matchReply (&transaction, message, SimWire::modelZQ3))
        {
            result.accepted.push_back (toBytes (message));
            // addReply() stands first so that it runs for each accepted message. The other way
            // round, a finished transaction would no longer be given later ones.
            result.completed = transaction.addReply (message) || result.completed;
        }
        else
        {
            result.refused.push_back (toBytes (message));
        }
    }
    return result;
}

juce::MidiMessage SimLinkTest::command (const juce::MidiMessage& request)
{
    SysExTransaction t (request);
    const auto e = run (t);
    EXPECT_TRUE (e.completed);
    EXPECT_EQ (e.accepted.size(), 1u);
    EXPECT_TRUE (e.refused.empty());
    return e.accepted.empty() ? juce::MidiMessage() : toMessage (e.accepted.front());
}
