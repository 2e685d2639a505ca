// The pipe between a refused start and the running instance, in one process.

#include "app/startup/SingleInstanceChannel.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
constexpr int deadlineMs = 10000;

/** Runs the message loop until the condition holds or the deadline passes. */
bool dispatchUntil (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (deadlineMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Writes one raw message of the channel's kind to the pipe. */
class RawWriter final : public juce::InterprocessConnection
{
public:
    RawWriter()
        : juce::InterprocessConnection (false, SingleInstanceChannel::messageMagic)
    {
    }
    ~RawWriter() override { disconnect(); }
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock&) override {}
};

bool writeRaw (const juce::String& channelName, const juce::MemoryBlock& bytes)
{
    RawWriter writer;
    return writer.connectToPipe (channelName, 1000) && writer.sendMessage (bytes);
}

juce::MemoryBlock utf8 (const juce::String& s) { return {s.toRawUTF8(), s.getNumBytesAsUTF8()}; }

class ChannelTest : public ::testing::Test
{
protected:
    TempFolder home;
    juce::StringArray received;
    SingleInstanceChannel::Handler record = [this] (const juce::String& commandLine) { received.add (commandLine); };
};
} // namespace

TEST_F (ChannelTest, NamesFollowTheApplicationAndTheHomeFolder)
{
    TempFolder otherHome;
    const auto name = SingleInstanceChannel::makeChannelName ("ZQ3-Edit", home.get());
    EXPECT_TRUE (name.startsWith ("ZQ3-Edit_"));
    EXPECT_EQ (name, SingleInstanceChannel::makeChannelName ("ZQ3-Edit", home.get()));
    EXPECT_NE (name, SingleInstanceChannel::makeChannelName ("ZQ3-Edit", otherHome.get()));
    EXPECT_NE (name, SingleInstanceChannel::makeChannelName ("ZQ3-Other", home.get()));
    EXPECT_FALSE (name.containsAnyOf ("/\\ "));
}

TEST_F (ChannelTest, ARefusedStartHandsItsCommandLineToTheRunningOne)
{
    SingleInstanceChannel running ("ZQ3-Edit", home.get());
    ASSERT_TRUE (running.claim (record));
    ASSERT_TRUE (running.isListening());

    SingleInstanceChannel refused ("ZQ3-Edit", home.get());
    ASSERT_TRUE (refused.sendToRunningInstance ("--simulate \"my preset.syx\"", deadlineMs));
    ASSERT_TRUE (dispatchUntil ([this] { return received.size() == 1; }));
    EXPECT_EQ (received[0], "--simulate \"my preset.syx\"");

    // The pipe stays open for the next start.
    SingleInstanceChannel another ("ZQ3-Edit", home.get());
    ASSERT_TRUE (another.sendToRunningInstance ({}, deadlineMs));
    ASSERT_TRUE (dispatchUntil ([this] { return received.size() == 2; }));
    EXPECT_EQ (received[1], juce::String());
}

TEST_F (ChannelTest, ForeignAndOversizedMessagesAreDropped)
{
    SingleInstanceChannel running ("ZQ3-Edit", home.get());
    ASSERT_TRUE (running.listen (record));
    const auto name = running.getChannelName();

    ASSERT_TRUE (writeRaw (name, utf8 ("Other-App/--open x")));
    ASSERT_TRUE (writeRaw (name, utf8 ("ZQ3-Edit")));
    juce::MemoryBlock big (static_cast<size_t> (SingleInstanceChannel::maxMessageBytes) + 1, false);
    big.fillWith ('a');
    std::memcpy (big.getData(), "ZQ3-Edit/", 9);
    ASSERT_TRUE (writeRaw (name, big));
    ASSERT_TRUE (writeRaw (name, utf8 ("ZQ3-Edit/last")));

    // Messages arrive in order: once the last is in, the ones before it were dropped.
    ASSERT_TRUE (dispatchUntil ([this] { return received.size() >= 1; }));
    EXPECT_EQ (received, juce::StringArray ("last"));

    SingleInstanceChannel refused ("ZQ3-Edit", home.get());
    EXPECT_FALSE (refused.sendToRunningInstance (juce::String::repeatedString ("x", 5000), deadlineMs));
}

TEST_F (ChannelTest, NobodyListeningMeansNotSent)
{
    SingleInstanceChannel refused ("ZQ3-Edit", home.get());
    EXPECT_FALSE (refused.sendToRunningInstance ("--x", 300));
}
