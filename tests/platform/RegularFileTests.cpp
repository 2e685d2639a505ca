// Files named from outside are opened only when regular, without blocking, and capped.
#include "platform/RegularFile.h"
#include "support/processes/NamedPipeGuard.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using Result = RegularFile::ReadResult;

// Lets a failed comparison print words instead of enum values. The final return covers a value
// outside the named ones.
const char* nameOf (Result r)
{
    switch (r)
    {
        case Result::ok:
            return "ok";
        case Result::missing:
            return "missing";
        case Result::notRegular:
            return "notRegular";
        case Result::tooLarge:
            return "tooLarge";
        case Result::unreadable:
            return "unreadable";
    }
    return "?";
}
} // namespace

TEST (RegularFile, OnlyRegularFilesWithinTheCapAreRead)
{
    TempFolder temp;
    // Opening a pipe to read normally blocks until a writer comes. The guard's hadToRelease,
    // checked at the end, tells whether a reader got stuck that way.
    NamedPipeGuard pipe (temp.file ("evil.syx"));
    ASSERT_TRUE (pipe.isMade());
    ASSERT_TRUE (temp.file ("ten.syx").replaceWithText ("0123456789"));
    ASSERT_TRUE (temp.file ("empty.syx").create());
    ASSERT_TRUE (temp.file ("folder.syx").createDirectory());
    // Links are followed and judged by their target: this one reads as the ten byte file, while
    // the link to the pipe is refused.
    std::filesystem::create_symlink (temp.file ("ten.syx").getFullPathName().toStdString(),
                                     temp.file ("link.syx").getFullPathName().toStdString());
    std::filesystem::create_symlink (temp.file ("evil.syx").getFullPathName().toStdString(),
                                     temp.file ("pipe-link.syx").getFullPathName().toStdString());

    struct Case
    {
        juce::File file;
        juce::int64 cap;
        Result expected;
        const char* content;
    };
    // The cap is inclusive: ten bytes pass with a cap of 10 and are too large for 9. An empty file
    // is a valid read, and an empty File counts as missing.
    const Case cases[] = {
        {temp.file ("ten.syx"), 10, Result::ok, "0123456789"},
        {temp.file ("ten.syx"), 9, Result::tooLarge, ""},
        {temp.file ("empty.syx"), 10, Result::ok, ""},
        {temp.file ("link.syx"), 10, Result::ok, "0123456789"},
        {temp.file ("gone.syx"), 10, Result::missing, ""},
        {temp.file ("folder.syx"), 10, Result::notRegular, ""},
        {temp.file ("evil.syx"), 10, Result::notRegular, ""},
        {temp.file ("pipe-link.syx"), 10, Result::notRegular, ""},
        // A device would be read for ever.
        {juce::File ("/dev/zero"), 10, Result::notRegular, ""},
        {juce::File(), 10, Result::missing, ""},
    };
    for (const auto& c : cases)
    {
        // The old bytes show that read replaces the block's contents, and leaves it empty when it
        // refuses a file.
        juce::MemoryBlock data ("stale", 5);
        const auto result = RegularFile::read (c.file, data, c.cap);
        EXPECT_STREQ (nameOf (result), nameOf (c.expected)) << c.file.getFullPathName() << " cap " << c.cap;
        EXPECT_EQ (data.toString(), juce::String (c.content)) << c.file.getFullPathName();
        // isRegular takes no cap, so a file too large to read still counts as regular.
        EXPECT_EQ (RegularFile::isRegular (c.file), c.expected == Result::ok || c.expected == Result::tooLarge)
            << c.file.getFullPathName();
    }
    EXPECT_FALSE (pipe.hadToRelease()) << "a reader waited on the named pipe";
}

TEST (RegularFile, StreamsOpenOnlyRegularFiles)
{
    TempFolder temp;
    NamedPipeGuard pipe (temp.file ("evil.wav"));
    ASSERT_TRUE (pipe.isMade());
    ASSERT_TRUE (temp.file ("a.wav").replaceWithText ("abcdef"));

    auto stream = RegularFile::openStream (temp.file ("a.wav"), 100);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (stream->getTotalLength(), 6);
    // From position 2 of "abcdef" four bytes remain, so asking for 8 returns 4. The zeroed buffer
    // supplies the terminator that the string comparison needs.
    EXPECT_TRUE (stream->setPosition (2));
    char buffer[8] = {};
    EXPECT_EQ (stream->read (buffer, 8), 4);
    EXPECT_STREQ (buffer, "cdef");
    EXPECT_TRUE (stream->isExhausted());

    // Refusals come back as a null stream: six bytes exceed a cap of 5, and the pipe and the
    // folder are not regular files whatever the cap.
    EXPECT_EQ (RegularFile::openStream (temp.file ("a.wav"), 5), nullptr);
    EXPECT_EQ (RegularFile::openStream (temp.file ("evil.wav"), 100), nullptr);
    EXPECT_EQ (RegularFile::openStream (temp.get(), 100), nullptr);
    EXPECT_FALSE (pipe.hadToRelease()) << "a reader waited on the named pipe";
}
