#include "link/transport/DeviceLock.h"

#include "platform/UiServices.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace
{
// fcntl locks belong to the process: a second handle on the same file would succeed and
// its close would drop the first one's lock. One lock per name, shared by the holders.
std::mutex registryLock;
struct Entry
{
    std::weak_ptr<juce::InterProcessLock> lock;
    pid_t process = 0; // a forked child holds none of its parent's locks
};
std::map<juce::String, Entry> registry;

juce::String safePart (const juce::String& portName)
{
    juce::String result;
    for (auto c : portName.trim().replaceCharacter (' ', '-'))
    {
        if (c < 0x20 || c == 0x7F)
            continue;
        result += (c == '/' || c == '\\') ? juce::juce_wchar ('_') : c;
    }
    return result;
}

juce::File lockFolder()
{
    juce::File folder ("/var/tmp");
    return folder.isDirectory() ? folder : juce::File ("/tmp");
}

/** The lock's file name: the name, and the ZQ3_DEVICE_LOCK_SCOPE environment variable when set
    (test runners set it so that runs side by side do not share one machine-wide lock). */
juce::String lockFileName (const juce::String& name)
{
    const auto scope = safePart (juce::SystemStats::getEnvironmentVariable ("ZQ3_DEVICE_LOCK_SCOPE", {}))
                           .retainCharacters ("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_")
                           .substring (0, 40);
    return scope.isEmpty() ? name : name + "." + scope;
}

// The framework reports a lock file it could not open as a lock held.
bool canOpenLockFile (const juce::String& name)
{
    const auto path = lockFolder().getChildFile (name).getFullPathName();
    const int fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT, 0666);
    if (fd < 0)
        return false;
    ::close (fd);
    return true;
}
} // namespace

juce::File getDeviceLockFile (const juce::String& lockName)
{
    return lockFolder().getChildFile (lockFileName (lockName));
}

juce::String makeDeviceLockName (juce::uint16 modelId, const juce::String& inputName, const juce::String& outputName)
{
    auto name = "ORB." + juce::String::toHexString (static_cast<int> (modelId)).toUpperCase() + "." +
                safePart (inputName) + "." + safePart (outputName);
    while (name.contains (".."))
        name = name.replace ("..", "._");

    // A file name has at most 255 bytes: shorten long names, keeping them distinct.
    constexpr size_t maxBytes = 200;
    if (name.getNumBytesAsUTF8() > maxBytes)
    {
        const auto tag = "~" + juce::String::toHexString (name.hashCode64());
        auto shortened = name;
        while (shortened.getNumBytesAsUTF8() + tag.getNumBytesAsUTF8() > maxBytes)
            shortened = shortened.dropLastCharacters (1);
        name = shortened + tag;
    }
    return name;
}

bool acquireDeviceLock (DeviceLockHolder& holder, juce::uint16 modelId, const juce::String& inputName,
                        const juce::String& outputName, bool showMessage)
{
    releaseDeviceLock (holder);
    const auto name = makeDeviceLockName (modelId, inputName, outputName);

    bool acquired = false;
    {
        const std::lock_guard<std::mutex> g (registryLock);
        const auto& entry = registry[name];
        auto existing = entry.process == ::getpid() ? entry.lock.lock() : nullptr;
        if (existing != nullptr)
        {
            holder.lock = existing;
            holder.name = name;
            acquired = true;
        }
        else if (canOpenLockFile (lockFileName (name)))
        {
            std::shared_ptr<juce::InterProcessLock> lock (new juce::InterProcessLock (lockFileName (name)),
                                                          [] (juce::InterProcessLock* l)
                                                          {
                                                              l->exit();
                                                              delete l;
                                                          });
            if (lock->enter (0))
            {
                registry[name] = {lock, ::getpid()};
                holder.lock = std::move (lock);
                holder.name = name;
                acquired = true;
            }
        }
        if (!acquired)
            registry.erase (name);
    }

    if (!acquired && showMessage)
        UiServices::get().showMessageAsync (
            UiServices::Icon::info, "ZQ3-Edit",
            juce::String ("The device you selected is in use by another Corvane Audio application.\n\n") +
                "Please quit that application before continuing with " + "ZQ3-Edit" + ".");
    return acquired;
}

void releaseDeviceLock (DeviceLockHolder& holder)
{
    // Under the registry lock, so that the last release closes its file before anyone reopens it.
    const std::lock_guard<std::mutex> g (registryLock);
    holder.lock.reset();
    if (holder.name.isNotEmpty())
    {
        const auto it = registry.find (holder.name);
        if (it != registry.end() && it->second.lock.expired())
            registry.erase (it);
    }
    holder.name.clear();
}

void destroyDeviceLockHolder (std::unique_ptr<DeviceLockHolder>& holder)
{
    if (holder != nullptr)
        releaseDeviceLock (*holder);
    holder.reset();
}

bool isDeviceLockHeld (const DeviceLockHolder& holder) { return holder.lock != nullptr; }
