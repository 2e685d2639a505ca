#include "SingleInstanceChannel.h"

namespace
{
constexpr int retryPauseMs = 20;

/** A refused start's end: it only writes. */
class Sender final : public juce::InterprocessConnection
{
public:
    Sender()
        : juce::InterprocessConnection (false, SingleInstanceChannel::messageMagic)
    {
    }
    ~Sender() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock&) override {}
};
} // namespace

/** The running instance's end of the pipe. Messages arrive on the message thread. */
class SingleInstanceChannel::Listener final : public juce::InterprocessConnection
{
public:
    Listener (const juce::String& prefixToAccept, Handler handlerToCall)
        : juce::InterprocessConnection (true, SingleInstanceChannel::messageMagic)
        , prefix (prefixToAccept)
        , handler (std::move (handlerToCall))
    {
    }

    ~Listener() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}

    void messageReceived (const juce::MemoryBlock& message) override
    {
        if (message.getSize() > static_cast<size_t> (maxMessageBytes))
            return;
        const auto text =
            juce::String::fromUTF8 (static_cast<const char*> (message.getData()), static_cast<int> (message.getSize()));
        if (!text.startsWith (prefix))
            return;
        if (handler != nullptr)
            handler (text.substring (prefix.length()));
    }

private:
    juce::String prefix;
    Handler handler;
};

SingleInstanceChannel::SingleInstanceChannel (const juce::String& appName, const juce::File& homeFolder)
    : applicationName (appName)
    , channelName (makeChannelName (appName, homeFolder))
{
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    listener.reset();
    if (lock != nullptr)
        lock->exit();
}

juce::String SingleInstanceChannel::makeChannelName (const juce::String& appName, const juce::File& homeFolder)
{
    const auto hash = static_cast<juce::uint64> (homeFolder.getFullPathName().hashCode64());
    return juce::File::createLegalFileName (appName) + "_" +
           juce::String::toHexString (static_cast<juce::int64> (hash));
}

bool SingleInstanceChannel::claim (Handler handler)
{
    lock = std::make_unique<juce::InterProcessLock> (channelName + ".lock");
    if (!lock->enter (0))
    {
        lock.reset();
        return false;
    }

    // Without the pipe this instance still runs alone; it only cannot hear a second start.
    if (!listen (std::move (handler)))
        juce::Logger::writeToLog ("Single instance: the pipe " + channelName + " could not be made.");
    return true;
}

bool SingleInstanceChannel::listen (Handler handler)
{
    auto created = std::make_unique<Listener> (applicationName + "/", std::move (handler));
    // A pipe left behind by a process that crashed is taken over.
    if (!created->createPipe (channelName, -1, false))
        return false;
    listener = std::move (created);
    return true;
}

bool SingleInstanceChannel::sendToRunningInstance (const juce::String& commandLine, int timeoutMs)
{
    const juce::String text = applicationName + "/" + commandLine;
    const juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (bytes.getSize() > static_cast<size_t> (maxMessageBytes))
        return false;

    const auto start = juce::Time::getMillisecondCounter();
    const auto elapsed = [start] { return static_cast<int> (juce::Time::getMillisecondCounter() - start); };

    // The other instance may hold the lock but not have made its pipe yet.
    do
    {
        Sender sender;
        if (sender.connectToPipe (channelName, 1000) && sender.sendMessage (bytes))
            return true;
        juce::Thread::sleep (retryPauseMs);
    } while (elapsed() < timeoutMs);
    return false;
}
