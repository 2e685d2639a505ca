#include "SingleInstanceChannel.h"

#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int retryPauseMs = 20;

void log (const juce::String& text) { juce::Logger::writeToLog ("Single instance: " + text); }

/** True when nothing is at `path`, or this user's own named pipe (one left by a process that
    crashed is taken over); anything else is never opened as ours. */
bool isFreeOrOwnPipe (const juce::File& path)
{
    struct stat info
    {
    };
    if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT;
    return S_ISFIFO (info.st_mode) && info.st_uid == ::geteuid();
}

/** Takes a write lock on the whole file without waiting; a lock of the open file itself, so
    two channels of one process refuse each other as two processes do. */
int tryLock (int fd)
{
    struct flock fl
    {
    };
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    const int command = F_OFD_SETLK;
#else
    const int command = F_SETLK;
#endif
    int result = 0;
    while ((result = ::fcntl (fd, command, &fl)) != 0 && errno == EINTR)
    {
    }
    return result == 0 ? 0 : errno;
}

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
    , folder (PrivateFolder::forRunTime (appName, folderProblem))
{
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    listener.reset();
    if (lockDescriptor >= 0)
        ::close (lockDescriptor); // lets go of the lock
}

juce::File SingleInstanceChannel::getLockFile() const
{
    return folder == juce::File() ? juce::File() : folder.getChildFile (channelName + ".lock");
}

juce::File SingleInstanceChannel::getPipeFile() const
{
    return folder == juce::File() ? juce::File() : folder.getChildFile (channelName);
}

juce::String SingleInstanceChannel::makeChannelName (const juce::String& appName, const juce::File& homeFolder)
{
    const auto hash = static_cast<juce::uint64> (homeFolder.getFullPathName().hashCode64());
    return juce::File::createLegalFileName (appName) + "_" +
           juce::String::toHexString (static_cast<juce::int64> (hash));
}

bool SingleInstanceChannel::claim (Handler handler)
{
    if (folder == juce::File())
    {
        log ("no private folder for the lock (" + folderProblem + "): more than one instance may run.");
        return true;
    }

    const auto lockPath = getLockFile().getFullPathName();
    const int fd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        const int error = errno;
        log ("the lock " + lockPath + " could not be opened (" + juce::String (std::strerror (error)) +
             "): more than one instance may run.");
        return true;
    }
    if (const int error = tryLock (fd); error != 0)
    {
        ::close (fd);
        if (error == EAGAIN || error == EACCES)
            return false; // another instance holds it
        log ("the lock " + lockPath + " could not be taken (" + juce::String (std::strerror (error)) +
             "): more than one instance may run.");
        return true;
    }
    lockDescriptor = fd;

    // Without the pipe this instance still runs alone; it only cannot hear a second start.
    if (!listen (std::move (handler)))
        log ("the pipe " + getPipeFile().getFullPathName() + " could not be made.");
    return true;
}

bool SingleInstanceChannel::listen (Handler handler)
{
    const auto pipe = getPipeFile();
    if (pipe == juce::File())
        return false;
    const auto path = pipe.getFullPathName();
    if (!isFreeOrOwnPipe (juce::File (path + "_in")) || !isFreeOrOwnPipe (juce::File (path + "_out")))
    {
        log ("something other than this user's pipe is at " + path + ": not listening.");
        return false;
    }
    auto created = std::make_unique<Listener> (applicationName + "/", std::move (handler));
    // An absolute path: the pipes are made there, not in the shared temporary folder.
    if (!created->createPipe (path, -1, false))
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

    const auto pipe = getPipeFile();
    if (pipe == juce::File())
        return false;

    const auto start = juce::Time::getMillisecondCounter();
    const auto elapsed = [start] { return static_cast<int> (juce::Time::getMillisecondCounter() - start); };

    // The other instance may hold the lock but not have made its pipe yet.
    do
    {
        Sender sender;
        if (sender.connectToPipe (pipe.getFullPathName(), 1000) && sender.sendMessage (bytes))
            return true;
        juce::Thread::sleep (retryPauseMs);
    } while (elapsed() < timeoutMs);
    return false;
}
