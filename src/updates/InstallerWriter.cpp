/*
 * Takes an installer from arriving pieces to a finished file by way of a temporary one. open
 * creates it, append writes and hashes, unwrap may swap it for a second file without the wrapping,
 * and commit flushes, closes and renames it. The descriptor and the temporary path belong
 * together, and discard gives up both; open and the destructor run it too. The hash covers the
 * bytes as appended, so unwrapping does not change it.
 */
#include "updates/InstallerWriter.h"

#include "updates/InstallerFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr size_t copyChunkBytes = 65536;
// The wrapping's header and the largest head unwrapInstaller accepts.
constexpr size_t wrappedPrefixBytes = 12 + 64 * 1024;

bool writeAll (int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        // write may take only part of the data; the loop then goes on with the rest. A call
        // interrupted by a signal is simply repeated.
        const auto n = ::write (fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, since repeating it could loop for ever.
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t> (n);
    }
    return true;
}

/** The last system call's error, read before anything else can change it. */
juce::String systemError()
{
    const int error = errno;
    const juce::String text (std::strerror (error));
    // Building the text may change errno, and commit still tests it after calling this.
    errno = error;
    return text;
}

/** Reads up to `size` bytes at `offset`; the count read, -1 on an error. */
ssize_t readAt (int fd, void* data, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size)
    {
        // pread leaves the descriptor's own position alone, so reading does not disturb where the
        // next write goes.
        const auto n = ::pread (fd, static_cast<char*> (data) + done, size - done, offset + static_cast<off_t> (done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // End of file. A count below `size` therefore means that the file has no more bytes.
        if (n == 0)
            break;
        done += static_cast<size_t> (n);
    }
    return static_cast<ssize_t> (done);
}

/** Renames without ever replacing `to`; errno EEXIST when it is taken. */
bool renameNoReplace (const juce::String& from, const juce::String& to)
{
    if (::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;
    // Only a missing feature leads to the fallback; a taken name or a refused permission is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link fails on a taken name too.
    if (::link (from.toRawUTF8(), to.toRawUTF8()) != 0)
        return false;
    ::unlink (from.toRawUTF8());
    return true;
}
} // namespace

InstallerWriter::InstallerWriter (const juce::File& f, const juce::String& n)
    : folder (f)
    , name (n)
{
}

InstallerWriter::~InstallerWriter() { discard(); }

juce::File InstallerWriter::freeFileIn (const juce::File& dir, const juce::String& fileName)
{
    auto file = dir.getChildFile (fileName);
    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();
    // exists() follows links and reports a dangling one as absent, so links are asked for
    // separately.
    for (int n = 2; file.exists() || file.isSymbolicLink(); ++n)
        file = dir.getChildFile (stem + " (" + juce::String (n) + ")" + extension);
    return file;
}

bool InstallerWriter::fail (const juce::String& reason)
{
    // The first reason is kept, as later failures often just follow from it. The false result lets
    // callers write `return fail (...)`.
    if (failureReason.isEmpty())
        failureReason = reason;
    return false;
}

int InstallerWriter::createTemporary (juce::String& path)
{
    // mkostemp writes the chosen letters over the X's, so it needs a changeable buffer. The file
    // lies in the target folder, which lets commit rename it without copying.
    auto pattern = folder.getChildFile (".zq3-download-XXXXXX").getFullPathName().toStdString();
    // Created exclusively and readable by the user only: never an existing file or link.
    const int created = ::mkostemp (pattern.data(), O_CLOEXEC);
    if (created >= 0)
        path = juce::String::fromUTF8 (pattern.c_str());
    return created;
}

bool InstallerWriter::open (juce::String& reason)
{
    // Without this a second open would overwrite the descriptor and path of an earlier file and
    // leave that file behind.
    discard();
    fd = createTemporary (tempPath);
    if (fd < 0)
    {
        const auto error = systemError();
        reason = "The installer could not be written to " + folder.getFullPathName() + ": " + error;
        return fail (reason);
    }
    return true;
}

bool InstallerWriter::append (const void* data, size_t size)
{
    if (fd < 0)
        return fail ("The installer's file is not open.");
    hash.add (data, size);
    if (!writeAll (fd, data, size))
        return fail ("The installer could not be written: " + systemError());
    return true;
}

juce::String InstallerWriter::finishHash() { return hash.finishToHex(); }

bool InstallerWriter::unwrap (const juce::String& key)
{
    if (fd < 0)
        return false;
    // Large enough for the header and the longest accepted head, so one read is enough whatever
    // length the head claims.
    juce::MemoryBlock prefix (wrappedPrefixBytes);
    const auto got = readAt (fd, prefix.getData(), prefix.getSize(), 0);
    if (got < 0)
        return false;
    prefix.setSize (static_cast<size_t> (got));
    if (!unwrapInstaller (key, prefix))
        return false;

    // The result goes into a second file, so a failed copy leaves the wrapped one as it was.
    juce::String unwrappedPath;
    const int unwrapped = createTemporary (unwrappedPath);
    if (unwrapped < 0)
        return fail ("The installer could not be written: " + systemError());

    bool copied = writeAll (unwrapped, prefix.getData(), prefix.getSize());
    juce::HeapBlock<char> buffer (copyChunkBytes);
    // The prefix already holds the plain bytes read after the head, so copying resumes at `got`,
    // not at the head's end. In a 1,000,000-byte file that is offset 65548.
    for (off_t offset = static_cast<off_t> (got); copied;)
    {
        const auto n = readAt (fd, buffer.get(), copyChunkBytes, offset);
        if (n <= 0)
        {
            copied = n == 0;
            break;
        }
        copied = writeAll (unwrapped, buffer.get(), static_cast<size_t> (n));
        offset += n;
    }
    if (!copied)
    {
        // Read before close and unlink, which may change errno.
        const auto error = systemError();
        ::close (unwrapped);
        ::unlink (unwrappedPath.toRawUTF8());
        return fail ("The installer could not be written: " + error);
    }
    // The wrapped file must go before the members take the new one, or discard would delete the
    // new file.
    discard();
    fd = unwrapped;
    tempPath = unwrappedPath;
    return true;
}

bool InstallerWriter::commit()
{
    if (fd < 0)
        return fail ("The installer's file is not open.");
    // Flushed before the rename, so the final name appears only once the data has been handed to
    // the disk.
    if (::fsync (fd) != 0)
        return fail ("The installer could not be written: " + systemError());
    ::close (fd);
    // Marks the descriptor as closed, so discard cannot close a number that has since been reused.
    fd = -1;

    // A name taken between the check and the rename is passed over, never replaced.
    juce::String error;
    for (int tries = 0; tries < maxNameTries; ++tries)
    {
        const auto target = freeFileIn (folder, name);
        if (renameNoReplace (tempPath, target.getFullPathName()))
        {
            // With the path cleared, the destructor has nothing left to unlink.
            tempPath.clear();
            written = target;
            return true;
        }
        error = systemError();
        // Only a name taken in the meantime is worth another try; freeFileIn then finds the next
        // one.
        if (errno != EEXIST)
            break;
    }
    // fail returns false, so `reason` is this method's result and not a text.
    const auto reason = fail ("The installer could not be saved in " + folder.getFullPathName() + ": " + error);
    discard();
    return reason;
}

void InstallerWriter::discard()
{
    if (fd >= 0)
        ::close (fd);
    fd = -1;
    if (tempPath.isNotEmpty())
        ::unlink (tempPath.toRawUTF8());
    tempPath.clear();
}
