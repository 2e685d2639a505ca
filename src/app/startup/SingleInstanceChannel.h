#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** One instance per user of the program: an inter-process lock and a named pipe, both named
    from the application name and a hash of the user's home folder, so that other users and
    other home folders never refuse each other. The first process holds the lock and listens
    on the pipe; a refused one sends its command line there and ends. */
class SingleInstanceChannel
{
public:
    /** Called on the message thread with the other process's command line. */
    using Handler = std::function<void (const juce::String& commandLine)>;

    /** The header word of this channel's messages, so that a writer of another kind is
        not read as one of ours. */
    static constexpr juce::uint32 messageMagic = 0x5a513345; // "ZQ3E"

    /** Messages longer than this are dropped by the listener. */
    static constexpr int maxMessageBytes = 4000;

    SingleInstanceChannel (const juce::String& applicationName, const juce::File& homeFolder);
    ~SingleInstanceChannel();

    /** The name of the lock and of the pipe for this application and home folder. */
    static juce::String makeChannelName (const juce::String& applicationName, const juce::File& homeFolder);

    /** Takes the lock. True when no other instance holds it: this process then listens for
        other starts and hands each command line to `handler`. */
    bool claim (Handler handler);

    /** Starts listening without the lock (claim does both). False when the pipe cannot be
        made. */
    bool listen (Handler handler);

    /** Sends applicationName + "/" + the command line to the instance that holds the lock,
        trying up to `timeoutMs` of real time while it sets up its pipe. True when sent. */
    bool sendToRunningInstance (const juce::String& commandLine, int timeoutMs);

    bool isListening() const noexcept { return listener != nullptr; }
    const juce::String& getChannelName() const noexcept { return channelName; }

private:
    class Listener;

    juce::String applicationName;
    juce::String channelName;
    std::unique_ptr<juce::InterProcessLock> lock;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceChannel)
};
