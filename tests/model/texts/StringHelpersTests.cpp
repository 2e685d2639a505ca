/*
 * Checks the text, naming and file writing helpers with GoogleTest, comparing exact results and
 * running the file tests inside a temporary folder of their own. bytes builds a repeatable pattern
 * from a size and a seed, so a written file can be compared with a second call. filesIn then shows
 * whether a write left anything beside its target. ScopedFileSizeLimit makes a write fail by
 * changing a setting of the whole process, so it must be held only around the call under test.
 */
#include "model/catalogues/BlockCatalogue.h"
#include "model/texts/StringHelpers.h"
#include "model/texts/TextWidth.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
struct TitleCase
{
    const char* input;
    const char* expected;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside TitleCase. A
// failing row then shows its quoted input.
void PrintTo (const TitleCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class TitleCaseTest : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P (TitleCaseTest, TurnsDeviceLabelsIntoTitleCase)
{
    // toTitleCase rewrites its argument in place, so the input is copied into a local string
    // first.
    juce::String text (GetParam().input);
    toTitleCase (text);
    EXPECT_EQ (text, GetParam().expected);
}

// The rows come in contrasting pairs. The X is lowered in "4X12", between digits, but kept in
// "1.5X"; the W is lowered only before a slash. "STERE0" is spelt with a zero, which becomes the
// letter o.
INSTANTIATE_TEST_SUITE_P (
    Table, TitleCaseTest,
    ::testing::Values (TitleCase{"PLEXI 100W HIGH", "Plexi 100W High"}, TitleCase{"4X12 CAB", "4x12 Cab"},
                       TitleCase{"2x12", "2x12"}, TitleCase{"1.5X", "1.5X"}, // no digits after the X
                       TitleCase{"1ST GEN", "1st Gen"}, TitleCase{"2ND 3RD 4TH", "2nd 3rd 4th"},
                       TitleCase{"500US", "500US"}, // an acronym first
                       TitleCase{"500us", "500us"}, TitleCase{"PLAYER'S", "Player's"}, TitleCase{"W/ FX", "w/ FX"},
                       TitleCase{"W FX", "W FX"}, TitleCase{"STERE0", "Stereo"}, TitleCase{"BOOST 6DB", "Boost 6dB"},
                       TitleCase{"EIGTH NOTE", "Eighth Note"}, TitleCase{"JMPRE-1", "JMPre-1"},
                       TitleCase{"lumora", "Lumora"}, TitleCase{"USA CLEAN", "USA Clean"},
                       TitleCase{"JVM OD1", "JVM OD1"}, TitleCase{"Usa", "Usa"}, // acronyms match exactly
                       TitleCase{"hello  WORLD", "Hello  World"}, TitleCase{"", ""}));

TEST (NumericText, SignAndPointAreOptions)
{
    struct Case
    {
        const char* text;
        bool sign, point, expected;
    };
    // The check looks at characters and their places, not at whether a number can be read: a lone
    // "+" passes when signs are allowed. "1-2" fails because a sign may only lead, and "1.2.3"
    // because of its second point.
    const Case cases[] = {
        {"-1.5", true, true, true},   {"-1.5", false, true, false}, {"-1.5", true, false, false},
        {"1.2.3", true, true, false}, {"+", true, false, true},     {"+", false, false, false},
        {"", true, true, false},      {"0123", false, false, true}, {"1-2", true, false, false},
        {".5", false, true, true},    {" 1", true, true, false},    {"1e3", true, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (isNumericText (c.text, c.sign, c.point), c.expected) << '"' << c.text << '"' << c.sign << c.point;
}

TEST (PaddedName, FillsTheFieldWithSevenBitCharacters)
{
    // The field is 32 bytes long; the rest of the array holds the 0xEE fill, so a write past the
    // end shows.
    std::array<juce::uint8, 40> field;

    field.fill (0xEE);
    // The input has 40 characters, so it is cut after the 32nd: ten digits and the letters a to v,
    // with no terminator.
    ASSERT_TRUE (toPaddedName32 ("0123456789abcdefghijklmnopqrstuvwxyzABCD", field.data()));
    EXPECT_EQ (std::string (field.begin(), field.begin() + 32), "0123456789abcdefghijklmnopqrstuv");
    EXPECT_EQ (field[32], 0xEE); // nothing past the field

    field.fill (0xEE);
    // Only the low seven bits are kept: 0xE9 & 0x7F is 0x69, the letter i. Spaces fill the other
    // 31 bytes.
    ASSERT_TRUE (toPaddedName32 (juce::String::charToString (0xE9), field.data()));
    EXPECT_EQ (field[0], 0x69);
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ (field[(size_t)i], ' ') << i;

    field.fill (0xEE);
    // Leading spaces belong to the name, while the tab and newline at the end come out as plain
    // padding.
    ASSERT_TRUE (toPaddedName32 ("  Lead\t \n", field.data()));
    EXPECT_EQ (std::string (field.begin(), field.begin() + 32), "  Lead                          ");

    EXPECT_FALSE (toPaddedName32 ("x", nullptr));
}

TEST (NumberedNames, PadToTheDigitsOfTheCount)
{
    juce::StringArray names;
    // 128 has three digits, so each number is padded to three. Numbering starts at 1, which puts
    // P001 at index 0.
    makeNumberedNames (128, "P", ".syx", names);
    ASSERT_EQ (names.size(), 128);
    EXPECT_EQ (names[0], "P001.syx");
    EXPECT_EQ (names[127], "P128.syx");

    names.clear();
    makeNumberedNames (9, {}, {}, names);
    EXPECT_EQ (names, (juce::StringArray{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));

    names.clear();
    // One more name than the case above moves the count to two digits, so the first becomes "01".
    makeNumberedNames (10, {}, {}, names);
    EXPECT_EQ (names[0], "01");
    EXPECT_EQ (names[9], "10");

    // A count of zero or less adds nothing and leaves earlier entries alone.
    names = juce::StringArray{"kept"};
    makeNumberedNames (0, "a", "b", names);
    makeNumberedNames (-3, "a", "b", names);
    EXPECT_EQ (names, juce::StringArray{"kept"});
}

TEST (UniqueFileName, CountsUpFromTwoWhenTaken)
{
    TempFolder temp;
    const auto folder = temp.get().getFullPathName();

    juce::String path;
    // The slash is dropped, not taken as a folder separator, so "a/b" becomes "ab" directly in the
    // folder.
    ASSERT_TRUE (makeUniqueFileName (folder, "a/b", ".syx", false, path));
    EXPECT_EQ (path, temp.file ("ab.syx").getFullPathName());

    temp.file ("ab.syx").create();
    ASSERT_TRUE (makeUniqueFileName (folder, "a/b", ".syx", false, path));
    EXPECT_EQ (path, temp.file ("ab(2).syx").getFullPathName());

    temp.file ("ab(2).syx").create();
    // "ab" and the cleaned "a/b" compete for the same name. With the plain name and (2) both
    // taken, the next is (3).
    ASSERT_TRUE (makeUniqueFileName (folder, "ab", ".syx", false, path));
    EXPECT_EQ (path, temp.file ("ab(3).syx").getFullPathName());

    ASSERT_TRUE (makeUniqueFileName (folder, "x\"#@,;:<>*^|?\\/y", ".blk", false, path));
    EXPECT_EQ (path, temp.file ("xy.blk").getFullPathName());
}

TEST (UniqueFileName, TimeStampAndRefusal)
{
    TempFolder temp;
    juce::String path;
    ASSERT_TRUE (makeUniqueFileName (temp.get().getFullPathName(), "Lead", ".syx", true, path));
    const auto name = juce::File (path).getFileName();
    // "_YYYYmmdd_HHMMSS" between the base and the suffix.
    ASSERT_EQ (name.length(), juce::String ("Lead_20260101_120000.syx").length()) << name;
    EXPECT_TRUE (name.startsWith ("Lead_"));
    EXPECT_TRUE (name.endsWith (".syx"));
    // "Lead_" takes indices 0 to 4, so the date fills 5 to 12, the second underscore is at 13 and
    // the time fills 14 to 19. The end index of substring is exclusive.
    EXPECT_TRUE (name.substring (5, 13).containsOnly ("0123456789")) << name;
    EXPECT_EQ (name[13], '_');
    EXPECT_TRUE (name.substring (14, 20).containsOnly ("0123456789")) << name;

    path = "unchanged";
    // A time stamp alone does not make a name: an empty base and suffix are refused, and the
    // output path is not touched.
    EXPECT_FALSE (makeUniqueFileName (temp.get().getFullPathName(), {}, {}, true, path));
    EXPECT_EQ (path, "unchanged");
}

TEST (SortedBlockNames, NaturalOrderAfterWhatWasThere)
{
    juce::StringArray names{"first"};
    getSortedBlockNames (names);
    // The entry already present plus 210 block names; a change to the catalogue's names may change
    // this number.
    ASSERT_EQ (names.size(), 211);
    EXPECT_EQ (names[0], "first");
    // Natural order compares runs of digits as numbers. Plain text order would put "Modifier 10"
    // before "Modifier 2".
    EXPECT_LT (names.indexOf ("Modifier 2"), names.indexOf ("Modifier 10"));
    EXPECT_LT (names.indexOf ("Modifier 9"), names.indexOf ("Modifier 10"));
    // Starting at 2 makes names[1] and names[2] the first pair, since "first" takes no part in the
    // sorting.
    for (int i = 2; i < names.size(); ++i)
        EXPECT_LE (names[i - 1].compareNatural (names[i]), 0) << names[i - 1] << " / " << names[i];
    EXPECT_TRUE (names.contains ("Shunt"));
    EXPECT_TRUE (names.contains ("4CM"));
}

TEST (TextForId, FirstMatchOrEmpty)
{
    // Id 5 appears twice to show that the earlier row wins. The calls pass no length, so the last
    // row marks the end.
    const IdText table[] = {{5, "five"}, {7, "seven"}, {5, "again"}, {-1, nullptr}};
    // The old text shows that a lookup without a match empties the string instead of leaving it.
    juce::String s = "stale";
    textForId (s, table, 5);
    EXPECT_EQ (s, "five");
    textForId (s, table, 6);
    EXPECT_EQ (s, "");
    s = "stale";
    textForId (s, nullptr, 5);
    EXPECT_EQ (s, "");
}

TEST (TextWidth, OneLineWidthInTheFont)
{
    const juce::Font font (14.0f);
    EXPECT_EQ (getTextWidth (font, {}), 0.0f);

    const auto single = getTextWidth (font, "Amp Gain");
    EXPECT_GT (single, 0.0f);
    // A line break counts as a space, so the text is measured as one line.
    EXPECT_FLOAT_EQ (getTextWidth (font, "Amp\nGain"), single);
    EXPECT_FLOAT_EQ (getTextWidth (font, "Amp\rGain"), single);
    EXPECT_GT (getTextWidth (font, "Amp Gain Amp Gain"), single);
    EXPECT_GT (getTextWidth (juce::Font (28.0f), "Amp Gain"), single);
}

// Files written by the helper: the target, and nothing else in the folder.
juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f :
         folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
        names.add (f.getFileName());
    // The first pass skips hidden entries, so this one adds files whose names begin with a dot. A
    // leftover temporary file is listed either way.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*"))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

juce::MemoryBlock bytes (size_t n, juce::uint8 seed)
{
    juce::MemoryBlock b (n);
    // Byte i is seed + 7i modulo 256, so seed 1 gives 1, 8, 15. Different seeds give different
    // data from the first byte.
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<char> (seed + i * 7);
    return b;
}

TEST (WriteMemoryBlock, CreatesFoldersAndReplacesTheFile)
{
    TempFolder temp;
    const auto target = temp.file ("deep/er/data.bin");
    juce::String error = "stale";

    ASSERT_TRUE (writeMemoryBlockToFile (error, target.getFullPathName(), bytes (100000, 1)));
    EXPECT_TRUE (error.isEmpty());
    juce::MemoryBlock read;
    ASSERT_TRUE (target.loadFileAsData (read));
    EXPECT_EQ (read, bytes (100000, 1));

    // A shorter block replaces a longer file completely.
    ASSERT_TRUE (writeMemoryBlockToFile (error, target.getFullPathName(), bytes (10, 9)));
    read.reset(); // loading appends
    ASSERT_TRUE (target.loadFileAsData (read));
    EXPECT_EQ (read, bytes (10, 9));

    ASSERT_TRUE (writeMemoryBlockToFile (error, target.getFullPathName(), {}));
    // getSize is also 0 for a missing file; the folder listing below proves that the empty file
    // exists.
    EXPECT_EQ (target.getSize(), 0);
    EXPECT_EQ (filesIn (target.getParentDirectory()), juce::StringArray{"data.bin"});
}

TEST (WriteMemoryBlock, RefusesFoldersAndEmptyPaths)
{
    TempFolder temp;
    temp.file ("folder").createDirectory();
    temp.file ("folder/inside").create();
    juce::String error;

    EXPECT_FALSE (writeMemoryBlockToFile (error, temp.file ("folder").getFullPathName(), bytes (10, 1)));
    EXPECT_TRUE (error.isNotEmpty());
    // The refused write must not clear the folder away to make room for a file.
    EXPECT_TRUE (temp.file ("folder/inside").existsAsFile());

    error.clear();
    EXPECT_FALSE (writeMemoryBlockToFile (error, {}, bytes (10, 1)));
    EXPECT_TRUE (error.isNotEmpty());

    // A parent that is a file cannot become a folder.
    error.clear();
    temp.file ("plain").replaceWithText ("x");
    EXPECT_FALSE (writeMemoryBlockToFile (error, temp.file ("plain/data.bin").getFullPathName(), bytes (10, 1)));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (temp.file ("plain").loadFileAsString(), "x");
}

// Lowers the process's file size limit for one test, so that writes fail even for root.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        // The signal must be ignored before the limit drops, because its default action ends the
        // process. Once ignored, a write past the limit returns an error instead.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        active = setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        // The limit goes back before the handler, so no write meets the low limit with the
        // signal's default action in force.
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }

    // False when the limit could not be set; a test must check it, or the write it expects to fail
    // could succeed.
    bool active = false;

private:
    rlimit saved{};
    void (*previousHandler) (int) = nullptr;
};

TEST (WriteMemoryBlock, FailedWriteKeepsTheOldFileAndReportsIt)
{
    TempFolder temp;
    const auto target = temp.file ("preset.syx");
    ASSERT_TRUE (target.replaceWithText ("old contents"));

    // Both sizes exceed the 4096 byte limit. The smaller stays in the buffer until it is flushed,
    // so its error comes late; the larger reaches the file during the write itself.
    for (const size_t size : {size_t (5000), size_t (40000)}) // inside and beyond the stream's buffer
    {
        juce::String error;
        bool ok = true;
        {
            // The inner scope lifts the limit before the results are checked, even if the
            // assertion below returns early.
            ScopedFileSizeLimit limit (4096);
            ASSERT_TRUE (limit.active);
            ok = writeMemoryBlockToFile (error, target.getFullPathName(), bytes (size, 3));
        }
        EXPECT_FALSE (ok) << size;
        EXPECT_TRUE (error.isNotEmpty()) << size;
        EXPECT_EQ (target.loadFileAsString(), "old contents") << size;
        EXPECT_EQ (filesIn (temp.get()), juce::StringArray{"preset.syx"}) << size;
    }
}
} // namespace
