#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** One instance per user of the program: a lock file and a named pipe, both named from the
    application name and a hash of the user's home folder, in a folder only the user can enter
    ($XDG_RUNTIME_DIR, else a 0700 folder of the user's own under the temporary folder), so
    that another user can neither hold the lock nor make or take over the pipe. The first
    process holds the lock and listens on the pipe; a refused one sends its command line there
    and ends. Without a private folder or a lock that can be taken, the check is off and the
    log says why: the program still starts. */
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

    /** The folder is chosen here (PrivateFolder::forRunTime with the application name). */
    SingleInstanceChannel (const juce::String& applicationName, const juce::File& homeFolder);
    ~SingleInstanceChannel();

    /** The name of the lock and of the pipe for this application and home folder. */
    static juce::String makeChannelName (const juce::String& applicationName, const juce::File& homeFolder);

    /** Takes the lock. True when no other instance holds it (or when the check is off, said in
        the log): this process then listens for other starts and hands each command line to
        `handler`. */
    bool claim (Handler handler);

    /** Starts listening without the lock (claim does both). False when the pipe cannot be
        made, or when something other than this user's own named pipe is in its place. */
    bool listen (Handler handler);

    /** Sends applicationName + "/" + the command line to the instance that holds the lock,
        trying up to `timeoutMs` of real time while it sets up its pipe. True when sent. */
    bool sendToRunningInstance (const juce::String& commandLine, int timeoutMs);

    bool isListening() const noexcept { return listener != nullptr; }
    const juce::String& getChannelName() const noexcept { return channelName; }
    /** The private folder of the lock and the pipes; invalid when none could be had. */
    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getLockFile() const;
    /** The pipe's path (the pipes themselves add "_in" and "_out"). */
    juce::File getPipeFile() const;

private:
    class Listener;

    juce::String applicationName;
    juce::String channelName;
    juce::String folderProblem; // before the folder: the folder's choice fills it
    juce::File folder;
    int lockDescriptor = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceChannel)
};
