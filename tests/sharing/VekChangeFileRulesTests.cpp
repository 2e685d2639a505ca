/*
 * Checks the rules a downloaded preset file passes on its way to the device or to disk. The device
 * check takes raw bytes and the connected model and answers with a string, empty for accepted. The
 * save rules turn a name from the server into a local file and add the extension. Dumps are built
 * by the link fixtures and folders are temporary, so no hardware is needed.
 */
#include "link/DumpFixtures.h"
#include "sharing/VekChangeFileRules.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock blockOf (const linktest::Bytes& b) { return juce::MemoryBlock (b.data(), b.size()); }

linktest::Bytes presetDump (int model)
{
    std::vector<juce::uint16> words (40);
    // The mask keeps each word within 15 bits. With 40 words the largest value is 39 * 37 = 1443,
    // so it changes nothing until the dump grows.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<juce::uint16> ((i * 37) & 0x7FFF);
    return linktest::joined (linktest::makePresetDump (words, model, 1, 2));
}

TEST (VekChangeFileRules, OnlyOnePresetOfTheConnectedModelMayReachTheDevice)
{
    EXPECT_EQ (VekChangeFileRules::checkPresetForDevice (blockOf (presetDump (21)), 21), "");

    const juce::String html = "<html><body>Not found</body></html>";
    const auto cab = linktest::joined (linktest::makeCabDump (std::vector<juce::uint32> (8, 0x11), 1, 21));
    // Either half would pass alone for model 21, so the refusal can only come from there being
    // two.
    auto bank = presetDump (21);
    const auto second = presetDump (21);
    bank.insert (bank.end(), second.begin(), second.end());

    struct Refused
    {
        const char* what;
        juce::MemoryBlock data;
    };
    const Refused refused[] = {
        {"an HTML page", juce::MemoryBlock (html.toRawUTF8(), html.getNumBytesAsUTF8())},
        {"a model-20 preset", blockOf (presetDump (20))},
        {"a cabinet", blockOf (cab)},
        {"two presets", blockOf (bank)},
        {"nothing", {}},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE (r.what);
        // Only the presence of a message is required, so its wording can change freely.
        EXPECT_NE (VekChangeFileRules::checkPresetForDevice (r.data, 21), "");
    }
}

TEST (VekChangeFileRules, TheProposedNameIsTheServedNamesLastSegmentInTheRecentFolder)
{
    TempFolder temp;
    const auto folder = temp.get().getFullPathName();

    struct Case
    {
        const char* served;
        const char* expected;
    };
    // A backslash separates segments just like a slash. When nothing usable is left, as after
    // "dir/" or for "..", the name becomes preset.syx; characters such as ? : * are dropped, not
    // replaced.
    const Case cases[] = {
        {"clean.syx", "clean.syx"}, {"../evil.syx", "evil.syx"}, {"a\\b\\c.syx", "c.syx"},    {"dir/", "preset.syx"},
        {"..", "preset.syx"},       {"", "preset.syx"},          {"what?:*.syx", "what.syx"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.served);
        const auto proposed = VekChangeFileRules::proposedSaveFile (folder, c.served);
        EXPECT_EQ (proposed.getParentDirectory(), temp.get());
        EXPECT_EQ (proposed.getFileName(), c.expected);
    }
}

TEST (VekChangeFileRules, AMissingRecentFolderFallsBackToDocuments)
{
    TempFolder temp;
    // The folder "gone" is named but not created.
    const auto proposed = VekChangeFileRules::proposedSaveFile (temp.file ("gone").getFullPathName(), "x.syx");
    EXPECT_NE (proposed.getParentDirectory(), temp.file ("gone"));
    EXPECT_EQ (proposed.getFileName(), "x.syx");
}

TEST (VekChangeFileRules, SyxIsAppendedOnlyWhenMissing)
{
    TempFolder temp;
    // The comparison ignores case and looks at the final extension only, so x.SYX stays as it is
    // while x.syx.txt gains a second .syx.
    EXPECT_EQ (VekChangeFileRules::withSyxExtension (temp.file ("mine")).getFileName(), "mine.syx");
    EXPECT_EQ (VekChangeFileRules::withSyxExtension (temp.file ("x.SYX")).getFileName(), "x.SYX");
    EXPECT_EQ (VekChangeFileRules::withSyxExtension (temp.file ("x.syx.txt")).getFileName(), "x.syx.txt.syx");
}
} // namespace
