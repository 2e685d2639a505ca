/*
 * Finds a folder that is the current user's alone and writes new files into it. forRunTime()
 * passes the environment's folder and the temporary folder to choose(), which takes a candidate
 * only when ensure() returns an empty text. writeNewFile() does not check the folder, so callers
 * should pass an accepted one. On Windows only the creation is checked, not owner or mode.
 */
#include "platform/PrivateFolder.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PrivateFolder
{
#if !JUCE_WINDOWS
juce::String ensure (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (path.isEmpty() || !juce::File::isAbsolutePath (path))
        return "No folder is named.";
    // A path that already exists is no error yet; the checks below decide whether it is fit.
    if (::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return "The folder " + path + " could not be made: " + juce::String (std::strerror (errno));

    struct stat info
    {
    };
    // lstat() looks at the entry itself, so a link to a folder fails the next test instead of
    // being followed.
    if (::lstat (path.toRawUTF8(), &info) != 0)
        return "The folder " + path + " cannot be read.";
    if (!S_ISDIR (info.st_mode))
        return path + " is not a folder.";
    if (info.st_uid != ::geteuid())
        return "The folder " + path + " belongs to another user.";
    // 077 covers all group and other bits: 0700 passes, while 0750 leaves 050 and is refused. The
    // mode of an existing folder is not corrected.
    if ((info.st_mode & 077) != 0)
        return "Other users may enter the folder " + path + ".";
    return {};
}

juce::File choose (const juce::String& runtimeDirectory, const juce::File& fallbackParent, const juce::String& name,
                   juce::String& reason)
{
    const auto legal = juce::File::createLegalFileName (name);
    reason.clear();
    if (runtimeDirectory.isNotEmpty() && juce::File::isAbsolutePath (runtimeDirectory))
    {
        const juce::File runtime (runtimeDirectory);
        if (const auto why = ensure (runtime); why.isNotEmpty())
            reason = why;
        else if (const auto whyNot = ensure (runtime.getChildFile (legal)); whyNot.isNotEmpty())
            reason = whyNot;
        else
            return runtime.getChildFile (legal);
    }

    // The user id keeps users apart in a shared parent: "app" and id 1000 give "app-1000".
    const auto fallback =
        fallbackParent.getChildFile (legal + "-" + juce::String (static_cast<juce::int64> (::geteuid())));
    if (const auto why = ensure (fallback); why.isNotEmpty())
    {
        reason = reason.isEmpty() ? why : reason + " " + why;
        return {};
    }
    // reason may still say why the runtime folder was refused, so success shows in the returned
    // File, not in an empty reason.
    return fallback;
}

juce::File writeNewFile (const juce::File& folder, const juce::String& prefix, const juce::String& suffix,
                         const juce::MemoryBlock& data)
{
    // The first name has no number, then come -2 to -100. Only a taken name moves on to the next;
    // other open errors end the search.
    for (int n = 1; n <= 100; ++n)
    {
        const auto file = folder.getChildFile (prefix + (n > 1 ? "-" + juce::String (n) : juce::String()) + suffix);
        const int fd =
            ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return {};
        }

        bool written = true;
        // write() may take only part of the data, so each round continues at done. Empty data
        // skips the loop and leaves an empty file.
        for (size_t done = 0; done < data.getSize();)
        {
            const auto got = ::write (fd, static_cast<const char*> (data.getData()) + done, data.getSize() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                written = false;
                break;
            }
            done += static_cast<size_t> (got);
        }
        // close() can report a delayed write error, so it counts as a failure and the file is
        // deleted.
        if (::close (fd) != 0)
            written = false;
        if (written)
            return file;
        file.deleteFile();
        return {};
    }
    return {};
}
#else
juce::String ensure (const juce::File& folder)
{
    return folder.createDirectory() ? juce::String() : "The folder " + folder.getFullPathName() + " could not be made.";
}

juce::File choose (const juce::String&, const juce::File& fallbackParent, const juce::String& name,
                   juce::String& reason)
{
    const auto folder = fallbackParent.getChildFile (juce::File::createLegalFileName (name));
    reason = ensure (folder);
    return reason.isEmpty() ? folder : juce::File();
}

juce::File writeNewFile (const juce::File& folder, const juce::String& prefix, const juce::String& suffix,
                         const juce::MemoryBlock& data)
{
    const auto file = folder.getNonexistentChildFile (prefix, suffix, false);
    return file.replaceWithData (data.getData(), data.getSize()) ? file : juce::File();
}
#endif

juce::File forRunTime (const juce::String& name, juce::String& reason)
{
    return choose (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}),
                   juce::File::getSpecialLocation (juce::File::tempDirectory), name, reason);
}
} // namespace PrivateFolder
