/*
 * Checks how effect definitions are written to and read from a versioned binary cache file, first
 * in memory and then on disk. The format tests either build an image by hand with Bytes or let
 * DefinitionCacheFile::write produce one, then pass it through readBytes and compare the result
 * with expectSameDefinitions. A read that is refused must leave the caller's header and
 * definitions as they were, so many tests put recognisable values there first. The fixture tests
 * use save and load in a temporary folder, where file names depend on model and firmware. The last
 * tests cover the value lists of ParameterDefinition, including use from two threads.
 */
#include "EffectTestSupport.h"
#include "model/definitions/DefinitionCacheFile.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"
#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using Definitions = juce::OwnedArray<EffectDefinition>;
using Header = DefinitionCacheFile::Header;

// Little-endian bytes of a hand-made cache file.
class Bytes
{
public:
    // Copies the value as it lies in memory, so the image matches the file format on a
    // little-endian host. Each appender returns the object, which lets a record be written as one
    // chain in file order.
    Bytes& i32 (juce::int32 v) { return raw (&v, 4); }
    Bytes& u16 (juce::uint16 v) { return raw (&v, 2); }
    Bytes& f32 (float v) { return raw (&v, 4); }
    // A text is stored as a 32-bit length and then its characters without a terminator: "HALL"
    // takes 4 + 4 = 8 bytes.
    Bytes& text (const char* s)
    {
        i32 ((juce::int32)strlen (s));
        return raw (s, strlen (s));
    }
    Bytes& zeros (size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            data.append ("", 1);
        return *this;
    }
    Bytes& raw (const void* p, size_t n)
    {
        data.append (p, n);
        return *this;
    }
    // The fixed part of a parameter record: id, type word, minimum, maximum, scale, extra value.
    Bytes& parameterHead (juce::int16 id, juce::uint32 typeWord, float lo, float hi, float scale, juce::uint32 extra)
    {
        u16 ((juce::uint16)id);
        i32 ((juce::int32)typeWord);
        f32 (lo).f32 (hi).f32 (scale);
        return i32 ((juce::int32)extra);
    }

    juce::MemoryBlock data;
};

bool readBytes (const juce::MemoryBlock& data, Header& header, Definitions& defs)
{
    // The stream refers to the block without copying it, so the block has to outlive the read;
    // here both last for the whole call.
    juce::MemoryInputStream in (data, false);
    return DefinitionCacheFile::read (in, header, defs);
}

// The size checks are assertions because the loops index both lists with one counter. A failed
// assertion leaves only this helper, and the calling test carries on. Floats are compared exactly,
// since the cache must give back the same bits.
void expectSameDefinitions (const Definitions& a, const Definitions& b)
{
    ASSERT_EQ (a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i]->effectType, b[i]->effectType);
        ASSERT_EQ (a[i]->parameters.size(), b[i]->parameters.size());
        for (int k = 0; k < a[i]->parameters.size(); ++k)
        {
            const auto& p = *a[i]->parameters[k];
            const auto& q = *b[i]->parameters[k];
            EXPECT_EQ (p.parameterId, q.parameterId);
            EXPECT_EQ (p.typeWord, q.typeWord);
            EXPECT_EQ (p.minimum, q.minimum);
            EXPECT_EQ (p.maximum, q.maximum);
            EXPECT_EQ (p.displayScale, q.displayScale);
            EXPECT_EQ (p.extraValue, q.extraValue);
            EXPECT_EQ (p.flags, q.flags);
            EXPECT_EQ (valueStringsOf (p), valueStringsOf (q));
            EXPECT_EQ (valueCodesOf (p), valueCodesOf (q));
        }
    }
}

// Random definitions shaped like the device's: a few types, parameters with and
// without value strings, the two name-list pseudo parameters.
void makeDefinitions (Definitions& defs, unsigned seed)
{
    // A fixed seed repeats the same definitions on the same standard library, so a failing seed
    // can be run again. New definitions are appended; the list is not cleared first.
    std::mt19937 rng (seed);
    auto pick = [&rng] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };

    for (int t = 0; t < 6; ++t)
    {
        auto* def = defs.add (new EffectDefinition (pick (1, 62)));
        // The first effect type gets at least one parameter, which lets a test index
        // saved[0]->parameters[0]. The other types may have none, so empty parameter lists are
        // covered too.
        const int params = pick (t == 0 ? 1 : 0, 12);
        for (int i = 0; i < params; ++i)
        {
            auto* p = def->addParameterDefinition ((juce::int16)pick (-16, 400));
            // The kind goes above the low four bits: 10 and 3 give 0xA3.
            p->typeWord = (juce::uint32) ((pick (1, 13) << 4) | pick (0, 15));
            // All the floats made here are finite, as the reader refuses a NaN or infinite limit.
            p->minimum = (float)pick (-100, 0) / 4.0f;
            p->maximum = (float)pick (1, 1000) / 8.0f;
            p->displayScale = (float)pick (1, 100) / 10.0f;
            p->extraValue = (juce::uint32)rng();
            p->flags = (juce::uint16)pick (0, 0xFFFF);
            const int strings = pick (0, 5);
            // The first string of a list is empty, so zero-length records take part in the round
            // trip.
            for (int s = 0; s < strings; ++s)
                p->addValueString (s == 0 ? juce::String() : "Value " + juce::String (pick (0, 99999)));
            const int codes = pick (0, 3);
            for (int c = 0; c < codes; ++c)
                p->addValueCode ((juce::int32)rng());
        }
    }
}

Header makeHeader (int major, int minor)
{
    Header h;
    h.firmwareMajor = major;
    h.firmwareMinor = minor;
    const char text[] = "ZQ3 2.05 build 1234";
    // sizeof counts the terminator, so 20 bytes are copied into the 32-byte text field, and the
    // text can later be read back as a C string.
    std::memcpy (h.versionText.data(), text, sizeof (text));
    return h;
}

TEST (DefinitionCacheNames, ModelByteAndFirmware)
{
    struct Case
    {
        int model, major, minor;
        const char* name;
    };
    // The model is written as two lowercase hex digits of its low byte, so 21 gives 15 and 0x1AB
    // gives ab, while the firmware numbers are decimal. The version part is left out only when
    // both numbers are zero: 0.3 still gives 0p3.
    const Case cases[] = {
        {21, 2, 5, "effectDefinitions_15_2p5.cache"},    {21, 0, 0, "effectDefinitions_15.cache"},
        {3, 10, 12, "effectDefinitions_03_10p12.cache"}, {21, 0, 3, "effectDefinitions_15_0p3.cache"},
        {0x1AB, 1, 0, "effectDefinitions_ab_1p0.cache"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (DefinitionCacheFile::makeFileName (c.model, c.major, c.minor), c.name);

    TempFolder temp;
    EXPECT_EQ (DefinitionCacheFile::getFile (temp.get().getFullPathName() + "/", 21, 2, 5),
               temp.file ("effectDefinitions_15_2p5.cache"));
    // Without a folder there is no path at all, rather than a file in the current directory.
    EXPECT_EQ (DefinitionCacheFile::getFile ({}, 21, 2, 5), juce::File());
}

// Pins the byte offsets of the current format, so that a change to the writer which the reader
// happens to follow still fails here. The header takes 4 + 4 + 2 + 32 = 42 bytes, and the 22-byte
// parameter head runs from 54 to 76.
TEST (DefinitionCacheFormat, WrittenLayout)
{
    Definitions defs;
    auto* def = defs.add (new EffectDefinition (10));
    auto* p = def->addParameterDefinition (-1);
    p->typeWord = 0xA3;
    p->flags = 5;
    p->addValueString ({});
    p->addValueCode (7);

    juce::MemoryOutputStream out;
    ASSERT_TRUE (DefinitionCacheFile::write (out, makeHeader (2, 5), defs));
    // getMemoryBlock returns a copy; binding it to a const reference keeps it alive for as long as
    // b points into it.
    const auto& d = out.getMemoryBlock();
    auto* b = static_cast<const juce::uint8*> (d.getData());

    const auto le32 = [b] (size_t at) { return juce::ByteOrder::littleEndianInt (b + at); };
    const auto le16 = [b] (size_t at) { return juce::ByteOrder::littleEndianShort (b + at); };
    EXPECT_EQ (le32 (0), 2u);
    EXPECT_EQ (le32 (4), 5u);
    EXPECT_EQ (le16 (8), 4);
    EXPECT_EQ (std::string ((const char*)b + 10), "ZQ3 2.05 build 1234");
    EXPECT_EQ (le32 (42), 1u);  // effect definitions
    EXPECT_EQ (le32 (46), 10u); // effect type
    EXPECT_EQ (le32 (50), 1u);  // parameters
    // Parameter id -1 is stored in 16 bits.
    EXPECT_EQ (le16 (54), 0xFFFF);
    EXPECT_EQ (le32 (56), 0xA3u);
    EXPECT_EQ (le32 (76), 1u); // one value string...
    EXPECT_EQ (le32 (80), 0u); // ...stored as a zero length and no bytes
    // The flags come after the strings, so their offset depends on them: the one empty string ends
    // at 80 + 4 = 84.
    EXPECT_EQ (le16 (84), 5);  // flags
    EXPECT_EQ (le32 (86), 1u); // one value code
    EXPECT_EQ (le32 (90), 7u);
    EXPECT_EQ (d.getSize(), 94u);
}

TEST (DefinitionCacheFormat, RandomisedRoundTrip)
{
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        Definitions written;
        makeDefinitions (written, seed);
        juce::MemoryOutputStream out;
        // The seed doubles as the major version, so each round expects a different header.
        ASSERT_TRUE (DefinitionCacheFile::write (out, makeHeader ((int)seed, 7), written));

        Header header;
        Definitions read;
        ASSERT_TRUE (readBytes (out.getMemoryBlock(), header, read)) << seed;
        EXPECT_EQ (header.firmwareMajor, (int)seed);
        EXPECT_EQ (header.firmwareMinor, 7);
        EXPECT_EQ (header.versionText, makeHeader (0, 0).versionText);
        expectSameDefinitions (written, read);
        // Adding a parameter marks it modified, so the reader has to clear the flag; otherwise
        // definitions fresh from the cache would look unsaved.
        for (auto* def : read)
            for (auto* p : def->parameters)
                EXPECT_FALSE (p->isModified());
    }
}

// Two images without records: a format 4 file that stops after its 42-byte header, and a format 2
// file whose effect count is zero. Both count as successful reads.
TEST (DefinitionCacheFormat, HeaderOnlyHoldsNoDefinitions)
{
    Bytes v4;
    v4.i32 (3).i32 (1).u16 (4).zeros (32);
    ASSERT_EQ (v4.data.getSize(), 42u);

    Header header;
    Definitions defs;
    // The list is filled first, so the test shows that a successful read replaces the old contents
    // even when the file holds nothing.
    makeDefinitions (defs, 5);
    ASSERT_TRUE (readBytes (v4.data, header, defs));
    EXPECT_EQ (defs.size(), 0);
    EXPECT_EQ (header.firmwareMajor, 3);
    EXPECT_EQ (header.firmwareMinor, 1);

    Bytes zeroCount;
    // Format 2 has no version text, so its count follows directly after 10 bytes.
    zeroCount.i32 (3).i32 (1).u16 (2).i32 (0);
    makeDefinitions (defs, 5);
    ASSERT_TRUE (readBytes (zeroCount.data, header, defs));
    EXPECT_EQ (defs.size(), 0);
}

TEST (DefinitionCacheFormat, OlderFormats)
{
    // One effect type with one parameter holding two value strings, in formats 1 to 3.
    auto file = [] (juce::uint16 version)
    {
        Bytes b;
        // Firmware 1.4, then one effect type numbered 12 with one parameter.
        b.i32 (1).i32 (4).u16 (version).i32 (1).i32 (12).i32 (1);
        b.parameterHead (10, 0xB0, 0.0f, 1.0f, 100.0f, 0xDEADBEEF);
        b.i32 (2).text ("HALL").text ("ROOM");
        // Each format only appends to the parameter record: format 1 ends after the strings,
        // format 2 adds the flags, and format 3 adds a counted list of value codes.
        if (version >= 2)
            b.u16 (5);
        if (version >= 3)
            b.i32 (2).i32 (40).i32 (41);
        return b.data;
    };

    for (juce::uint16 version = 1; version <= 3; ++version)
    {
        // Starts with a version text in place, so the check below proves that reading an older
        // format resets it instead of leaving stale text.
        Header header = makeHeader (9, 9);
        Definitions defs;
        ASSERT_TRUE (readBytes (file (version), header, defs)) << version;
        EXPECT_EQ (header.firmwareMajor, 1);
        EXPECT_EQ (header.versionText, Header().versionText); // formats 1 to 3 have no version text
        ASSERT_EQ (defs.size(), 1);
        EXPECT_EQ (defs[0]->effectType, 12);
        ASSERT_EQ (defs[0]->parameters.size(), 1);
        const auto& p = *defs[0]->parameters[0];
        EXPECT_EQ (p.parameterId, 10);
        EXPECT_EQ (p.typeWord, 0xB0u);
        EXPECT_EQ (p.displayScale, 100.0f);
        EXPECT_EQ (p.extraValue, 0xDEADBEEFu);
        EXPECT_EQ (valueStringsOf (p), (juce::StringArray{"HALL", "ROOM"}));
        // Fields that a format lacks must come back as zero or empty.
        EXPECT_EQ (p.flags, version >= 2 ? 5 : 0) << version;
        const auto expectedCodes = version >= 3 ? juce::Array<juce::int32>{40, 41} : juce::Array<juce::int32>();
        EXPECT_EQ (valueCodesOf (p), expectedCodes) << version;
    }
}

TEST (DefinitionCacheFormat, DamagedFilesChangeNothing)
{
    Definitions original;
    makeDefinitions (original, 11);
    juce::MemoryOutputStream out;
    ASSERT_TRUE (DefinitionCacheFile::write (out, makeHeader (2, 5), original));
    const auto& full = out.getMemoryBlock();

    // Cut at every length: a file that ends inside its header or inside a record is
    // refused; one that ends right after the header (or in the count) holds nothing.
    for (size_t cut = 0; cut < full.getSize(); ++cut)
    {
        Header header = makeHeader (7, 7);
        Definitions defs;
        defs.add (new EffectDefinition (99));
        const bool ok = readBytes (juce::MemoryBlock (full.getData(), cut), header, defs);
        // At 42 to 45 bytes the header is whole and the effect count is missing or partial, which
        // reads as an empty cache. From 46 on the count is known and promises six records, so any
        // shorter file is refused.
        if (cut >= 42 && cut < 46)
        {
            EXPECT_TRUE (ok) << cut;
            EXPECT_EQ (defs.size(), 0) << cut;
        }
        else
        {
            EXPECT_FALSE (ok) << cut;
            // The placeholder type 99 is still there, so records decoded before the cut were not
            // handed over.
            ASSERT_EQ (defs.size(), 1) << cut;
            EXPECT_EQ (defs[0]->effectType, 99);
            EXPECT_EQ (header.firmwareMajor, 7) << cut;
        }
    }
}

// Each image has one bad number in otherwise plausible data, so it is refused for that number. The
// good record at the end has the same shape and is accepted, which shows that the shared parts are
// not the cause.
TEST (DefinitionCacheFormat, HostileCountsAndNumbersAreRefused)
{
    // A format 3 header of 10 bytes, without version text; oneParameter adds an effect type 10
    // that announces one parameter.
    const auto header = [] (Bytes& b) -> Bytes& { return b.i32 (1).i32 (0).u16 (3); };
    const auto oneParameter = [&header] (Bytes& b) -> Bytes& { return header (b).i32 (1).i32 (10).i32 (1); };

    std::vector<std::pair<const char*, juce::MemoryBlock>> files;
    {
        Bytes b;
        // With a count of zero a known format would be accepted, so only the format number can
        // cause the refusal.
        b.i32 (1).i32 (0).u16 (5).i32 (0);
        files.emplace_back ("unknown format 5", b.data);
    }
    {
        Bytes b;
        b.i32 (1).i32 (0).u16 (0).i32 (0);
        files.emplace_back ("unknown format 0", b.data);
    }
    {
        Bytes b;
        header (b).i32 (0x7FFFFFFF);
        files.emplace_back ("huge effect count", b.data);
    }
    {
        Bytes b;
        header (b).i32 (1).i32 (10).i32 (0x7FFFFFFF);
        files.emplace_back ("huge parameter count", b.data);
    }
    {
        Bytes b;
        oneParameter (b).parameterHead (1, 0, 0, 1, 1, 0).i32 (0x7FFFFFFF);
        files.emplace_back ("huge string count", b.data);
    }
    {
        Bytes b;
        oneParameter (b).parameterHead (1, 0, 0, 1, 1, 0).i32 (-1);
        files.emplace_back ("negative string count", b.data);
    }
    {
        Bytes b;
        // The 64 bytes after the length give the reader something to consume, so the length must
        // be checked against what remains, not just against an empty rest.
        oneParameter (b).parameterHead (1, 0, 0, 1, 1, 0).i32 (1).i32 (0x7FFFFFF0).zeros (64);
        files.emplace_back ("huge string length", b.data);
    }
    {
        Bytes b;
        oneParameter (b).parameterHead (1, 0, 0, 1, 1, 0).i32 (1).i32 (-5).zeros (64);
        files.emplace_back ("negative string length", b.data);
    }
    {
        Bytes b;
        // At four bytes a code, this count needs 0x100000000 bytes, which is 0 in 32-bit
        // arithmetic. A size check done in 32 bits would let it through.
        oneParameter (b).parameterHead (1, 0, 0, 1, 1, 0).i32 (0).u16 (0).i32 (0x40000000);
        files.emplace_back ("huge code count", b.data);
    }
    {
        Bytes b;
        // The record is complete after the head, so the NaN is the only reason to refuse it.
        oneParameter (b).parameterHead (1, 0, std::numeric_limits<float>::quiet_NaN(), 1, 1, 0).i32 (0).u16 (0).i32 (0);
        files.emplace_back ("NaN minimum", b.data);
    }
    {
        Bytes b;
        oneParameter (b).parameterHead (1, 0, 0, std::numeric_limits<float>::infinity(), 1, 0).i32 (0).u16 (0).i32 (0);
        files.emplace_back ("infinite maximum", b.data);
    }

    for (const auto& [what, data] : files)
    {
        Header h = makeHeader (7, 7);
        Definitions defs;
        defs.add (new EffectDefinition (99));
        // Refusal must leave both outputs untouched, hence the placeholder definition and the 7.7
        // header.
        EXPECT_FALSE (readBytes (data, h, defs)) << what;
        EXPECT_EQ (defs.size(), 1) << what;
        EXPECT_EQ (h.firmwareMajor, 7) << what;
    }

    // The same record with sound numbers is read.
    Bytes good;
    oneParameter (good).parameterHead (1, 0, 0, 1, 1, 0).i32 (0).u16 (0).i32 (0);
    Header h;
    Definitions defs;
    EXPECT_TRUE (readBytes (good.data, h, defs));
    EXPECT_EQ (defs.size(), 1);
}

TEST (DefinitionCacheFormat, HighBitTextsBecomeBlanks)
{
    Bytes b;
    // A format 1 record, which ends after its strings, so the three raw bytes below complete the
    // file.
    b.i32 (1).i32 (0).u16 (1).i32 (1).i32 (10).i32 (1).parameterHead (1, 0, 0, 1, 1, 0).i32 (1).i32 (3);
    const juce::uint8 text[] = {'A', 0xFF, 'B'};
    b.raw (text, 3);

    Header h;
    Definitions defs;
    ASSERT_TRUE (readBytes (b.data, h, defs));
    // The byte 0xFF is replaced one for one, so the text keeps its length and the letters their
    // positions.
    EXPECT_EQ (valueStringsOf (*defs[0]->parameters[0]), juce::StringArray{"A B"});
}

// Gives each test its own folder path and a recorder for the messages that saving may show. The
// folder member is initialised from temp, so temp must stay declared before it.
class DefinitionCacheFiles : public ::testing::Test
{
protected:
    TempFolder temp;
    juce::String folder = temp.file ("defs").getFullPathName();
    ScriptedUiServices ui;
};

TEST_F (DefinitionCacheFiles, SaveThenLoadGivesTheSameDefinitions)
{
    Definitions saved;
    makeDefinitions (saved, 3);
    // Stops the test before the next line indexes an empty list.
    ASSERT_FALSE (saved[0]->parameters.isEmpty());
    saved[0]->parameters[0]->setModified (true);
    // The folder does not have to exist beforehand; saving creates it.
    ASSERT_TRUE (DefinitionCacheFile::save (folder, 21, 2, 5, makeHeader (2, 5), saved));
    EXPECT_TRUE (temp.file ("defs/effectDefinitions_15_2p5.cache").existsAsFile());
    EXPECT_TRUE (ui.getCalls().empty());

    // Saving leaves the modified flags alone.
    if (!saved[0]->parameters.isEmpty())
    {
        EXPECT_TRUE (saved[0]->parameters[0]->isModified());
    }

    Header header;
    Definitions loaded;
    ASSERT_TRUE (DefinitionCacheFile::load (folder, 21, 2, 5, header, loaded));
    EXPECT_EQ (header.firmwareMajor, 2);
    EXPECT_EQ (header.firmwareMinor, 5);
    expectSameDefinitions (saved, loaded);

    // Files of other models and versions are separate.
    EXPECT_FALSE (DefinitionCacheFile::load (folder, 21, 2, 6, header, loaded));
    EXPECT_FALSE (DefinitionCacheFile::load (folder, 20, 2, 5, header, loaded));
}

TEST_F (DefinitionCacheFiles, FirmwareZeroUsesTheNameWithoutVersion)
{
    Definitions defs;
    makeDefinitions (defs, 4);
    // The two numbers passed select the naming: 0 and 0 leave the version out, whatever the header
    // says. Any other pair makes save take the version from the header, so 9.9 with a 3.1 header
    // is saved as 3p1.
    ASSERT_TRUE (DefinitionCacheFile::save (folder, 21, 0, 0, makeHeader (3, 1), defs));
    EXPECT_TRUE (temp.file ("defs/effectDefinitions_15.cache").existsAsFile());
    EXPECT_FALSE (temp.file ("defs/effectDefinitions_15_3p1.cache").exists());

    // With a version given, the name carries the version the definitions belong to.
    ASSERT_TRUE (DefinitionCacheFile::save (folder, 21, 9, 9, makeHeader (3, 1), defs));
    EXPECT_TRUE (temp.file ("defs/effectDefinitions_15_3p1.cache").existsAsFile());

    Header header;
    Definitions loaded;
    // The header read from the file still tells the real firmware, although the name does not.
    ASSERT_TRUE (DefinitionCacheFile::load (folder, 21, 0, 0, header, loaded));
    EXPECT_EQ (header.firmwareMajor, 3);
    expectSameDefinitions (defs, loaded);
}

TEST_F (DefinitionCacheFiles, DamagedFileIsIgnoredAndReplaced)
{
    const auto file = DefinitionCacheFile::getFile (folder, 21, 2, 5);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    Bytes damaged;
    // A whole format 4 header, then three effect types announced, the first with one parameter of
    // which only 5 of the 22 head bytes are present.
    damaged.i32 (2).i32 (5).u16 (4).zeros (32).i32 (3).i32 (10).i32 (1).zeros (5);
    ASSERT_TRUE (file.replaceWithData (damaged.data.getData(), damaged.data.getSize()));

    Header header = makeHeader (0, 0);
    Definitions defs;
    EXPECT_FALSE (DefinitionCacheFile::load (folder, 21, 2, 5, header, defs));
    EXPECT_EQ (defs.size(), 0);
    EXPECT_EQ (header.firmwareMajor, 0);

    // Once read from the device, the definitions are saved over the damaged file.
    makeDefinitions (defs, 8);
    ASSERT_TRUE (DefinitionCacheFile::save (folder, 21, 2, 5, makeHeader (2, 5), defs));
    Definitions loaded;
    ASSERT_TRUE (DefinitionCacheFile::load (folder, 21, 2, 5, header, loaded));
    expectSameDefinitions (defs, loaded);
    // Exactly one file remains, so saving over the damaged one leaves no temporary or backup copy
    // next to it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST_F (DefinitionCacheFiles, MissingFilesAndFolders)
{
    Header header;
    Definitions defs;
    EXPECT_FALSE (DefinitionCacheFile::load (folder, 21, 2, 5, header, defs));
    EXPECT_FALSE (DefinitionCacheFile::load ({}, 21, 2, 5, header, defs));

    // A folder where the file should be.
    ASSERT_TRUE (DefinitionCacheFile::getFile (folder, 21, 2, 5).createDirectory());
    EXPECT_FALSE (DefinitionCacheFile::load (folder, 21, 2, 5, header, defs));
    // Saving must fail as well here, since a directory occupies the cache file's own path.
    EXPECT_FALSE (DefinitionCacheFile::save (folder, 21, 2, 5, makeHeader (2, 5), defs));
    EXPECT_FALSE (DefinitionCacheFile::save ({}, 21, 2, 5, makeHeader (2, 5), defs));
}

TEST_F (DefinitionCacheFiles, FolderThatCannotBeCreatedIsReported)
{
    // A plain file stands where the parent directory should be, so creating the folder below it
    // fails on any platform.
    ASSERT_TRUE (temp.file ("plain").replaceWithText ("not a folder"));
    const auto badFolder = temp.file ("plain/defs").getFullPathName();

    Definitions defs;
    makeDefinitions (defs, 2);
    EXPECT_FALSE (DefinitionCacheFile::save (badFolder, 21, 2, 5, makeHeader (2, 5), defs));

    // One failed save gives one message, of the asynchronous kind, so the caller is told without
    // being held up.
    ASSERT_EQ (ui.getCalls().size(), 1u);
    const auto& call = ui.getCalls()[0];
    EXPECT_EQ (call.kind, "messageAsync");
    EXPECT_EQ (call.icon, UiServices::Icon::warning);
    EXPECT_EQ (call.title, "Effect Definitions");
    // Only the first line of the message is fixed; what follows the line break is left open.
    EXPECT_TRUE (call.text.startsWith ("Unable to create default directory: " + badFolder + "\n")) << call.text;
    EXPECT_EQ (temp.file ("plain").loadFileAsString(), "not a folder");
}

TEST (ParameterDefinitionLists, IndexedAccessAndModifiedFlag)
{
    ParameterDefinition p;
    EXPECT_FALSE (p.isModified());

    juce::String s = "kept";
    juce::int32 c = 42;
    // With an empty list each index is out of range. The getters leave the output variable alone,
    // and the refused setters do not mark the definition as modified.
    EXPECT_FALSE (p.getValueString (0, s));
    EXPECT_FALSE (p.getValueCode (-1, c));
    EXPECT_FALSE (p.setValueString (0, "x"));
    EXPECT_FALSE (p.setValueCode (0, 1));
    EXPECT_EQ (s, "kept");
    EXPECT_EQ (c, 42);
    EXPECT_FALSE (p.isModified());

    p.addValueString ("A");
    p.addValueCode (3);
    EXPECT_TRUE (p.isModified());
    EXPECT_TRUE (p.setValueString (0, "B"));
    EXPECT_TRUE (p.setValueCode (0, 4));
    EXPECT_TRUE (p.getValueString (0, s));
    EXPECT_TRUE (p.getValueCode (0, c));
    EXPECT_EQ (s, "B");
    EXPECT_EQ (c, 4);

    EffectDefinition def (11);
    auto* added = def.addParameterDefinition (-16);
    EXPECT_TRUE (added->isModified());
    EXPECT_EQ (def.findParameterDefinition (-16), added);
    // Ids are compared with their sign, so the pseudo parameter -16 is not confused with 16.
    EXPECT_EQ (def.findParameterDefinition (16), nullptr);
}

// One thread appends and clears strings while another reads them, with no lock outside
// ParameterDefinition. The reader must get a whole string or a refusal.
TEST (ParameterDefinitionLists, ReadersAndWritersOnTwoThreads)
{
    ParameterDefinition p;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread writer (
        [&]
        {
            // Writes only once the reader runs, however late a loaded machine starts it.
            waitUntil ([&] { return reads.load() > 0; });
            // The list is cleared after each hundredth string. The last pass, i = 1999, also ends
            // in a clear, which is why the final count is 0.
            for (int i = 0; i < 2000; ++i)
            {
                p.addValueString ("Value " + juce::String (i));
                if (i % 100 == 99)
                    p.clearValueStrings();
            }
            done = true;
        });
    while (!done)
    {
        juce::String s;
        // The list can shrink between the count and the read, and an empty list gives index -1, so
        // a false result is normal and only successful reads are checked.
        if (p.getValueString (p.getNumValueStrings() - 1, s))
        {
            EXPECT_TRUE (s.startsWith ("Value "));
        }
        // Counted even when nothing was read: the writer waits for this number to rise, and the
        // list stays empty until then.
        ++reads;
    }
    writer.join();
    EXPECT_EQ (p.getNumValueStrings(), 0);
    EXPECT_GT (reads.load(), 0);
}
} // namespace
