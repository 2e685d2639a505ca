/*
 * Decodes bytes as UTF-8 and checks that whatever cannot be decoded becomes U+FFFD, leaving valid
 * text. The file reader is held to the same result, and must turn down anything that is not a
 * regular file within the size cap.
 */
#include "platform/parsing/TextDecoding.h"
#include "support/processes/NamedPipeGuard.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <random>
#include <string>

namespace
{
juce::String decode (const std::string& bytes) { return TextDecoding::fromUtf8Lossy (bytes.data(), bytes.size()); }

const juce::String fffd = juce::String::charToString (0xFFFD);

struct DecodeCase
{
    const char* name;
    std::string bytes;
    juce::String expected;
};

TEST (TextDecoding, ValidTextIsKeptAndBrokenSequencesAreReplaced)
{
    // The number of marks matters. C0 can never begin a sequence, so C0 AF gives two, one per
    // byte; E0 80 AF has the shape of a three-byte sequence and gives one. The cut-off E2 82 also
    // gives one. The string with a NUL needs its explicit length, or it would end after "a".
    const DecodeCase cases[] = {
        {"ascii", "Plain text", "Plain text"},
        {"two-byte", "caf\xC3\xA9", juce::String ("caf") + juce::String::charToString (0xE9)},
        {"four-byte", "\xF0\x9F\x8E\xB8", juce::String::charToString (0x1F3B8)},
        {"bom dropped", "\xEF\xBB\xBFok", "ok"},
        {"lone continuation", "10,\x89 20", "10," + fffd + " 20"},
        {"truncated at end", "ab\xE2\x82", "ab" + fffd},
        {"overlong slash", "\xC0\xAF", fffd + fffd},
        {"overlong three-byte", "\xE0\x80\xAF!", fffd + "!"},
        {"surrogate", "\xED\xA0\x80x", fffd + "x"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", fffd},
        {"embedded NUL", std::string ("a\0b", 3), "a" + fffd + "b"},
        {"empty", "", ""},
    };

    for (const auto& c : cases)
        EXPECT_EQ (decode (c.bytes), c.expected) << c.name;
}

TEST (TextDecoding, RandomBytesAlwaysGiveValidText)
{
    // The fixed seed makes every run try the same 2000 inputs, so a failure can be repeated.
    // Lengths run from 0 to 39.
    std::mt19937 rng (1234);
    for (int round = 0; round < 2000; ++round)
    {
        std::string bytes (static_cast<size_t> (rng() % 40), '\0');
        for (auto& b : bytes)
            b = static_cast<char> (rng());
        const auto text = decode (bytes);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int)text.getNumBytesAsUTF8()));
        // Tokenising used to read out of bounds on broken text.
        juce::StringArray tokens;
        tokens.addTokens (text, ",; ", "");
        // Text from n bytes holds at most n separators, which split it into at most n + 1 tokens.
        EXPECT_LE (tokens.size(), static_cast<int> (bytes.size()) + 1);
    }
}

TEST (TextDecoding, ReadsFilesAndReportsMissingOnes)
{
    auto file = juce::File::createTempFile (".txt");
    ASSERT_TRUE (file.replaceWithData ("x\xFFy", 3));
    juce::String text;
    EXPECT_TRUE (TextDecoding::readTextFile (file, text));
    EXPECT_EQ (text, "x" + fffd + "y");
    file.deleteFile();
    EXPECT_FALSE (TextDecoding::readTextFile (file, text));
}

TEST (TextDecoding, ReadsOnlyRegularFilesUpToTheCap)
{
    TempFolder temp;
    // Opening a pipe for reading normally blocks until a writer comes. The guard tells whether it
    // had to free a stuck reader, so the test can fail without hanging.
    NamedPipeGuard pipe (temp.file ("script.xml"));
    ASSERT_TRUE (pipe.isMade());
    juce::String text;
    EXPECT_FALSE (TextDecoding::readTextFile (temp.file ("script.xml"), text));
    EXPECT_FALSE (pipe.hadToRelease()) << "the reader waited on a named pipe";
    // This device never reaches an end, so reading it to the end would not finish.
    EXPECT_FALSE (TextDecoding::readTextFile (juce::File ("/dev/zero"), text));

    const auto big = temp.file ("big.xml");
    ASSERT_TRUE (big.replaceWithText ("<a/>"));
    // Grows the file to one byte over the cap without writing all that content from the test.
    std::filesystem::resize_file (big.getFullPathName().toStdString(), TextDecoding::maxTextFileBytes + 1);
    EXPECT_FALSE (TextDecoding::readTextFile (big, text));
}
} // namespace
