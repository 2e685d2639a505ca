/*
 * Reads files only when they are regular and within a size limit, so that a pipe, device or folder
 * is refused. Outside Windows, read() and openStream() both go through openChecked(), which hands
 * over an open descriptor and the size seen then; a DescriptorStream takes ownership and serves
 * the bytes. On Windows the same functions rely on juce::File's own tests.
 */
#include "platform/RegularFile.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <limits>
#include <utility>

namespace RegularFile
{
#if !JUCE_WINDOWS
namespace
{
/** An open file descriptor, closed on every path out. */
class Descriptor
{
public:
    explicit Descriptor (int fdToOwn) noexcept
        : fd (fdToOwn)
    {
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    // A copy would close the same descriptor twice.
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int get() const noexcept { return fd; }
    // Leaves -1 behind, so the destructor closes nothing and the caller has to.
    int release() noexcept { return std::exchange (fd, -1); }

private:
    int fd = -1;
};

/** Opens for reading without blocking (a FIFO with no writer would wait for one) and checks
    what was opened. */
ReadResult openChecked (const juce::File& file, juce::int64 maxBytes, int& fdOut, juce::int64& sizeOut)
{
    // Stays -1 on failure; sizeOut is written only on success.
    fdOut = -1;
    const auto path = file.getFullPathName();
    struct stat info
    {
    };
    // Checked before the open too, so that a device node is never opened at all.
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return errno == EACCES ? ReadResult::unreadable : ReadResult::missing;
    if (!S_ISREG (info.st_mode))
        return ReadResult::notRegular;

    // O_CLOEXEC keeps the descriptor out of programs started later, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    Descriptor fd (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return errno == ENOENT ? ReadResult::missing : ReadResult::unreadable;
    // The path may have come to name something else since stat(), so type and size are taken again
    // from the opened file itself.
    if (::fstat (fd.get(), &info) != 0)
        return ReadResult::unreadable;
    if (!S_ISREG (info.st_mode))
        return ReadResult::notRegular;
    // A file of exactly maxBytes still passes.
    if (static_cast<juce::int64> (info.st_size) > maxBytes)
        return ReadResult::tooLarge;

    sizeOut = static_cast<juce::int64> (info.st_size);
    // Released only on success; the returns above leave the closing to Descriptor.
    fdOut = fd.release();
    return ReadResult::ok;
}

// An input stream that owns its descriptor and is fixed to the length given at construction. It
// tracks its own position and reads with pread(), so the descriptor's file offset plays no part.
class DescriptorStream final : public juce::InputStream
{
public:
    DescriptorStream (int fdToOwn, juce::int64 size)
        : fd (fdToOwn)
        , length (size)
    {
    }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        // Never past the length seen at the open: a file that grows is read as it was.
        const auto wanted = juce::jmin<juce::int64> (maxBytesToRead, length - position);
        if (wanted <= 0)
            return 0;
        ssize_t got = 0;
        while ((got = ::pread (fd.get(), destBuffer, static_cast<size_t> (wanted), static_cast<off_t> (position))) <
                   0 &&
               errno == EINTR)
        {
        }
        // An error and an early end of file look alike to the caller: 0 bytes.
        if (got <= 0)
            return 0;
        position += got;
        return static_cast<int> (got);
    }

    bool setPosition (juce::int64 newPosition) override
    {
        // Clamped, not refused: with a length of 100, a request for 150 lands on 100 and still
        // returns true.
        position = juce::jlimit<juce::int64> (0, length, newPosition);
        return true;
    }

private:
    Descriptor fd;
    juce::int64 length = 0;
    juce::int64 position = 0;
};
} // namespace

bool isRegular (const juce::File& file)
{
    struct stat info
    {
    };
    const auto path = file.getFullPathName();
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

ReadResult read (const juce::File& file, juce::MemoryBlock& data, juce::int64 maxBytes)
{
    data.reset();
    int fd = -1;
    juce::int64 size = 0;
    // The limit is also capped at the largest int, because the stream takes an int count; this
    // keeps the cast of size - done in range.
    const auto result =
        openChecked (file, juce::jmin<juce::int64> (maxBytes, std::numeric_limits<int>::max()), fd, size);
    if (result != ReadResult::ok)
        return result;

    // Takes over the descriptor and closes it on each return below.
    DescriptorStream stream (fd, size);
    data.setSize (static_cast<size_t> (size));
    for (juce::int64 done = 0; done < size;)
    {
        // One read may deliver less than asked for, so the loop continues at done. An empty file
        // skips it and gives ok with an empty block.
        const auto got = stream.read (static_cast<char*> (data.getData()) + done, static_cast<int> (size - done));
        if (got <= 0)
        {
            // Shorter than at the open: it was cut while being read.
            data.reset();
            return ReadResult::unreadable;
        }
        done += got;
    }
    return ReadResult::ok;
}

std::unique_ptr<juce::InputStream> openStream (const juce::File& file, juce::int64 maxBytes)
{
    int fd = -1;
    juce::int64 size = 0;
    // A null result does not say why the file was refused; read() does.
    if (openChecked (file, juce::jmin<juce::int64> (maxBytes, std::numeric_limits<int>::max()), fd, size) !=
        ReadResult::ok)
        return nullptr;
    return std::make_unique<DescriptorStream> (fd, size);
}
#else
bool isRegular (const juce::File& file) { return file.existsAsFile(); }

ReadResult read (const juce::File& file, juce::MemoryBlock& data, juce::int64 maxBytes)
{
    data.reset();
    if (!file.exists())
        return ReadResult::missing;
    // Something exists here but is not a file, such as a folder.
    if (!file.existsAsFile())
        return ReadResult::notRegular;
    if (file.getSize() > maxBytes)
        return ReadResult::tooLarge;
    return file.loadFileAsData (data) ? ReadResult::ok : ReadResult::unreadable;
}

std::unique_ptr<juce::InputStream> openStream (const juce::File& file, juce::int64 maxBytes)
{
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return nullptr;
    auto stream = std::make_unique<juce::FileInputStream> (file);
    // A file can pass the tests above and still fail to open.
    return stream->openedOk() ? std::move (stream) : nullptr;
}
#endif
} // namespace RegularFile
