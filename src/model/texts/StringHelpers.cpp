/*
 * Free functions for names and labels, plus one that writes a block of bytes to disk. Title casing
 * is the largest piece: toTitleCase() cuts a text into runs of one character class and passes each
 * run with its neighbours to titleCaseToken(), which decides the spelling. The others do not build
 * on each other and keep no state between calls; some replace their output argument, while the
 * list builders append to it.
 */
#include "StringHelpers.h"

#include "model/catalogues/BlockCatalogue.h"

namespace
{
// isAcronym() compares with case, so mixed-case entries such as dBu and pF match only when already
// spelled that way. The closing nullptr stops its scan.
const char* const titleCaseAcronyms[] = {
    "AA",   "AB",  "AC",  "ACB", "ADSR", "AES", "AFS", "AQ",    "AT",  "AX",   "BAT", "BB",  "BBD",   "BE",
    "BF",   "BG",  "BS",  "BQ",  "CA",   "CC",  "CCV", "CE",    "CJ",  "CS",   "dB",  "dBu", "dBV",   "DC",
    "EC",   "ECC", "EF",  "EL",  "EJ",   "EV",  "EQ",  "ORB",   "FB",  "TK",   "FF",  "FET", "FO",    "FR",
    "FRFR", "FT",  "FW",  "FX",  "GB",   "HBE", "HRM", "HV",    "II",  "IIC",  "III", "IV",  "JFET",  "JJ",
    "JM",   "JP",  "JS",  "JVM", "KSM",  "KT",  "LB",  "LED",   "LD",  "LFO",  "LV",  "MA",  "ML",    "NR",
    "OD",   "ODS", "OH",  "PAB", "PC",   "pF",  "PI",  "PR",    "PVH", "RCA",  "RCB", "RI",  "RMS",   "RNR",
    "RV",   "RW",  "SDD", "SE",  "SF",   "SLP", "SM",  "SPDIF", "SS",  "SSB",  "SV",  "TAF", "TB",    "TV",
    "TX",   "UK",  "UR",  "US",  "USA",  "USB", "VCA", "VI",    "VII", "VIII", "IX",  "XTC", nullptr,
};

enum class CharClass
{
    letter,
    digit,
    space,
    punctuation
};

CharClass classOf (juce::juce_wchar c) noexcept
{
    if (juce::CharacterFunctions::isLetter (c))
        return CharClass::letter;
    if (juce::CharacterFunctions::isDigit (c))
        return CharClass::digit;
    if (juce::CharacterFunctions::isWhitespace (c))
        return CharClass::space;
    return CharClass::punctuation;
}

// Cuts wherever the class changes and drops nothing, so the joined tokens give the text back:
// "4X12 CAB" becomes "4", "X", "12", " " and "CAB".
juce::StringArray splitByCharClass (const juce::String& text)
{
    juce::StringArray tokens;
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        const auto start = p;
        const auto cls = classOf (*p);
        while (!p.isEmpty() && classOf (*p) == cls)
            ++p;
        tokens.add (juce::String (start, p));
    }
    return tokens;
}

bool isAcronym (const juce::String& token) noexcept
{
    for (auto* a = titleCaseAcronyms; *a != nullptr; ++a)
    {
        if (token == *a)
            return true;
    }
    return false;
}

bool isDigitsOnly (const juce::String& token) { return token.isNotEmpty() && token.containsOnly ("0123456789"); }

// The first rule that fits wins, so the order matters, with acronyms ahead of the rest. previous
// is the token before in its converted form, next is still unconverted, and each is empty at its
// end of the text.
juce::String titleCaseToken (const juce::String& token, const juce::String& previous, const juce::String& next)
{
    if (isAcronym (token))
        return token;
    // next is a whole punctuation run, so the W of "W/" qualifies but that of "W/(" does not.
    if (token == "W" && next == "/")
        return "w";
    // "AMP'S" arrives as "AMP", "'" and "S", and ends as "Amp's".
    if ((token == "S" || token == "s") && previous == "'")
        return "s";
    if ((token == "X" || token == "x") && isDigitsOnly (previous) && isDigitsOnly (next))
        return "x";
    // "1ST" arrives as "1" and "ST" and ends as "1st". With a space between them previous is " ",
    // and the rule does not apply.
    if (isDigitsOnly (previous))
    {
        for (auto* ordinal : {"st", "nd", "rd", "th", "us"})
        {
            if (token.equalsIgnoreCase (ordinal))
                return ordinal;
        }
    }
    // The acronym test above misses this one because the table holds only the spelling "dB".
    if (token == "DB")
        return "dB";
    // A zero typed for the letter: "STERE0" splits into "STERE" and "0" and ends as "Stereo".
    if (token == "0" && previous.equalsIgnoreCase ("stere"))
        return "o";
    if (token.equalsIgnoreCase ("eigth"))
        return "Eighth";
    if (token.equalsIgnoreCase ("lumora"))
        return "Lumora";
    if (token.equalsIgnoreCase ("jmpre"))
        return "JMPre";

    juce::String result;
    // The general case: "DRIVE" becomes "Drive". Runs of digits, blanks or punctuation hold no
    // letter and come out unchanged.
    bool seenLetter = false;
    for (auto p = token.getCharPointer(); !p.isEmpty(); ++p)
    {
        auto c = *p;
        if (juce::CharacterFunctions::isLetter (c))
        {
            c = seenLetter ? juce::CharacterFunctions::toLowerCase (c) : juce::CharacterFunctions::toUpperCase (c);
            seenLetter = true;
        }
        result << juce::String::charToString (c);
    }
    return result;
}
} // namespace

// out is emptied first, so a null table or an unlisted id leaves an empty text, not the old one.
// The table must end with id -1.
void textForId (juce::String& out, const IdText* table, juce::int32 id)
{
    out.clear();
    if (table == nullptr)
        return;

    for (auto* e = table; e->id != -1; ++e)
    {
        if (e->id == id)
        {
            out = juce::String (juce::CharPointer_UTF8 (e->text));
            return;
        }
    }
}

const char* const* getTitleCaseAcronyms() noexcept { return titleCaseAcronyms; }

void toTitleCase (juce::String& text)
{
    const auto tokens = splitByCharClass (text);
    juce::String result;
    juce::String previous;

    for (int i = 0; i < tokens.size(); ++i)
    {
        const auto next = i + 1 < tokens.size() ? tokens[i + 1] : juce::String();
        // The converted token serves as the next one's previous; a run such as "12" or "'"
        // converts to itself, so the rules that look back still recognise it.
        previous = titleCaseToken (tokens[i], previous, next);
        result << previous;
    }

    text = result;
}

bool isNumericText (const juce::String& text, bool allowSign, bool allowDecimalPoint)
{
    if (text.isEmpty())
        return false;

    bool seenPoint = false;
    int index = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p, ++index)
    {
        const auto c = *p;
        if (juce::CharacterFunctions::isDigit (c))
            continue;
        // index restricts the sign to the front: "-12" can pass, "1-2" cannot.
        if (index == 0 && allowSign && (c == '+' || c == '-'))
            continue;
        // A second point falls through to the failure below: "1.5" can pass, "1.5.2" cannot.
        if (c == '.' && allowDecimalPoint && !seenPoint)
        {
            seenPoint = true;
            continue;
        }
        return false;
    }
    return true;
}

bool toPaddedName32 (const juce::String& text, juce::uint8* field)
{
    if (field == nullptr)
        return false;

    constexpr int fieldSize = 32;
    // Blanking the whole field first means a short name needs no padding later. The caller must
    // provide room for 32 bytes.
    std::fill (field, field + fieldSize, static_cast<juce::uint8> (' '));

    int i = 0;
    const auto trimmed = text.trimEnd();
    // Longer names are cut at 32 characters and no terminator is written. The mask keeps the low
    // seven bits, so U+00E9 is stored as 0x69, the letter "i".
    for (auto p = trimmed.getCharPointer(); !p.isEmpty() && i < fieldSize; ++p, ++i)
        field[i] = static_cast<juce::uint8> (static_cast<juce::uint32> (*p) & 0x7F);

    return true;
}

void makeNumberedNames (juce::int32 count, const juce::String& prefix, const juce::String& suffix,
                        juce::StringArray& names)
{
    if (count < 1)
        return;

    // The largest number sets the width: a count of 12 gives 01 to 12, a count of 9 gives 1 to 9.
    const auto width = juce::String (count).length();
    for (juce::int32 i = 1; i <= count; ++i)
        names.add (prefix + juce::String (i).paddedLeft ('0', width) + suffix);
}

bool makeUniqueFileName (const juce::String& folder, const juce::String& baseName, const juce::String& suffix,
                         bool addTimeStamp, juce::String& path)
{
    if (baseName.isEmpty() && suffix.isEmpty())
        return false;

    // Only the base name is made legal; the suffix is used as given.
    auto name = juce::File::createLegalFileName (baseName);
    if (addTimeStamp)
        name << juce::Time::getCurrentTime().formatted ("_%Y%m%d_%H%M%S");

    const auto dir = juce::File::isAbsolutePath (folder)
                         ? juce::File (folder)
                         : juce::File::getCurrentWorkingDirectory().getChildFile (folder);
    auto candidate = dir.getChildFile (name + suffix);
    // The first taken name leads to "(2)", not "(1)". This only tests names and creates no file.
    for (int n = 2; candidate.exists(); ++n)
        candidate = dir.getChildFile (name + "(" + juce::String (n) + ")" + suffix);

    path = candidate.getFullPathName();
    return true;
}

void getSortedBlockNames (juce::StringArray& names)
{
    // Sorted in a list of its own, so that names the caller already had stay in front in their old
    // order.
    juce::StringArray sorted;
    for (auto* e = getBlockNameTable(); e->id != -1; ++e)
        sorted.add (e->text);

    sorted.sortNatural();
    names.addArray (sorted);
}

bool writeMemoryBlockToFile (juce::String& error, const juce::String& filePath, const juce::MemoryBlock& block)
{
    error.clear();
    if (filePath.isEmpty())
    {
        error = "No file name was given";
        return false;
    }

    const auto file = juce::File::isAbsolutePath (filePath)
                          ? juce::File (filePath)
                          : juce::File::getCurrentWorkingDirectory().getChildFile (filePath);
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        folder.createDirectory(); // a failure shows when the file is opened

    if (file.isDirectory())
    {
        error = "\"" + file.getFullPathName() + "\" is a folder";
        return false;
    }

    // Its destructor deletes the temporary file on the early returns below, so the target is not
    // touched before the final replacement.
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope closes this stream before the size is checked and the file is moved.
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (!out.openedOk())
        {
            error = out.getStatus().getErrorMessage();
            return false;
        }

        const bool written = out.write (block.getData(), block.getSize());
        // Empties the stream's buffer now, so that a late write error shows in the status tested
        // next.
        out.flush();
        if (out.getStatus().failed())
        {
            error = out.getStatus().getErrorMessage();
            return false;
        }
        if (!written)
        {
            error = "Unable to write " + file.getFullPathName();
            return false;
        }
    }

    // A short write does not always set the stream's status.
    if (temp.getFile().getSize() != static_cast<juce::int64> (block.getSize()))
    {
        error = "Unable to write " + file.getFullPathName();
        return false;
    }

    if (!temp.overwriteTargetFileWithTemporary())
    {
        error = "Unable to replace " + file.getFullPathName();
        return false;
    }

    return true;
}

juce::String printableAscii()
{
    juce::String chars;
    // Both ends are included, which makes 95 characters, 0x20 to 0x7E.
    for (juce::juce_wchar c = ' '; c <= '~'; ++c)
        chars += juce::String::charToString (c);
    return chars;
}
