// Preset and cabinet names, cabinet imports, recent presets and the SysEx checks of imports.

#include "DeviceManagerModelFixture.h"
#include "link/messages/PresetDumpMessages.h"

using namespace linktest;
using namespace devicetest;

// Names are read from the string list of effect 1. Trailing blanks are trimmed, and a name of
// blanks only comes back as "<EMPTY>", so the index of a name stays the preset number.
TEST_F (ModelTest, PresetNamesWithPlaceholdersAndTheEditedCurrentPreset)
{
    for (auto* n : {"Clean", "  ", "Lead  "})
        ASSERT_TRUE (effects.addValueString (1, EffectManager::presetNamesParameterId, n));

    juce::StringArray names;
    manager.getPresetNames (names, true);
    EXPECT_EQ (names, juce::StringArray ({"Clean", "<EMPTY>", "Lead"}));

    // The setters change only the poller's own state. copyPolledState then brings it into the
    // manager, so it has to run after the setters and before the names are read.
    auto& poller = publish ({0, 0, 0, 0}, 1);
    poller.state.setEdited (1);
    poller.state.setName ("Edited");
    manager.copyPolledState();
    manager.getPresetNames (names, true);
    EXPECT_EQ (names, juce::StringArray ({"Clean", "Edited", "Lead"}));
    // With false the stored names come back unchanged. Slot 1 is "<EMPTY>" again, which shows that
    // "Edited" was filled in for the one answer and never written to the list.
    manager.getPresetNames (names, false);
    EXPECT_EQ (names[1], "<EMPTY>");

    manager.setPresetName (2, "Solo");
    manager.setPresetName (3, "Nowhere"); // outside: ignored
    juce::String name;
    // Three names are loaded, so 0 to 2 are valid. Number 2 returns the new name, while number 3
    // returns false because the ignored write did not lengthen the list.
    ASSERT_TRUE (manager.getPresetName (2, name));
    EXPECT_EQ (name, "Solo");
    EXPECT_FALSE (manager.getPresetName (3, name));
    EXPECT_TRUE (effects.hasModifiedDefinitions());

    manager.clearPresetNames();
    manager.getPresetNames (names, false);
    EXPECT_TRUE (names.isEmpty());
}

// A slot whose name could not be read holds an empty name: it keeps its number, and the
// slots after it keep theirs.
TEST_F (ModelTest, CabinetNamesKeepTheirSlotNumbers)
{
    // The kind codes 0, 2 and 255 come back as they are. The 7 on "Third" is not a known kind and
    // is reported as 255.
    const std::pair<const char*, int> userCabs[] = {{"First", 0}, {"", 255}, {"Third", 7}, {"Fourth", 2}};
    for (const auto& [name, kind] : userCabs)
    {
        // Names and kind codes are two separate lists matched by position, so each name needs
        // exactly one code, the empty name included.
        ASSERT_TRUE (effects.addValueString (62, EffectManager::cabinetNamesParameterId, name));
        ASSERT_TRUE (effects.addCabListCode (kind));
    }

    juce::StringArray names;
    juce::Array<juce::int32> kinds, numbers;
    EXPECT_EQ (manager.getCabinetNames (0, names, kinds, numbers), 4);
    EXPECT_EQ (names, juce::StringArray ({"First", "<EMPTY>", "Third", "Fourth"}));
    EXPECT_EQ (kinds, (juce::Array<juce::int32>{0, 255, 255, 2}));
    EXPECT_EQ (numbers, (juce::Array<juce::int32>{0, 1, 2, 3}));

    manager.setScratchCabinets (scratch ({{"Scratch A", 1}, {" ", 255}}));
    names.clear();
    kinds.clear();
    numbers.clear();
    EXPECT_EQ (manager.getCabinetNames (1, names, kinds, numbers), 2);
    EXPECT_EQ (names, juce::StringArray ({"Scratch A", "<EMPTY>"}));
    // Scratchpad cabinets are numbered after the 256 user slots: slot 0 is 256 and slot 1 is 256 +
    // 1 = 257.
    EXPECT_EQ (numbers, (juce::Array<juce::int32>{256, 257}));
    // Only banks 0 and 1 hold cabinets. Any higher bank, here 2, gives a count of 0.
    EXPECT_EQ (manager.getCabinetNames (2, names, kinds, numbers), 0);

    struct Case
    {
        int bank, index;
        bool result;
        const char* name;
        int kind;
    };
    // An index past the end of a known bank still returns true, with the placeholder and kind 255.
    // Only the unknown bank 5 returns false, and it fills in both outputs as well, so a caller
    // always gets a usable name.
    const Case cases[] = {{0, 3, true, "Fourth", 2},    {0, 1, true, "<EMPTY>", 255}, {0, 9, true, "<EMPTY>", 255},
                          {1, 0, true, "Scratch A", 1}, {1, 2, true, "<EMPTY>", 255}, {5, 0, false, "<EMPTY>", 255}};
    for (const auto& c : cases)
    {
        juce::String name;
        // No expected kind is -1, so a lookup that left the output untouched would fail the
        // comparison below.
        juce::int32 kind = -1;
        EXPECT_EQ (manager.getCabinetName (c.bank, c.index, name, kind), c.result) << c.bank << "/" << c.index;
        EXPECT_EQ (name, c.name) << c.bank << "/" << c.index;
        EXPECT_EQ (kind, c.kind) << c.bank << "/" << c.index;
    }

    manager.setCabinetName (0, 1, "Second", 1);
    manager.setCabinetName (0, 10, "Beyond", 1); // outside: ignored
    manager.setCabinetName (1, 1, "Scratch B", 0);
    juce::String name;
    juce::int32 kind = 0;
    manager.getCabinetName (0, 1, name, kind);
    EXPECT_EQ (name, "Second");
    EXPECT_EQ (kind, 1);
    manager.getCabinetName (1, 1, name, kind);
    EXPECT_EQ (name, "Scratch B");
    // The write to index 10 did not extend the bank: it still reports four cabinets.
    EXPECT_EQ (manager.getCabinetNames (0, names, kinds, numbers), 4);
}

namespace
{
// Hands the image back as the dump and records where it was meant to go. A destination still at -1
// afterwards means the import was refused before any conversion.
struct FakeConverter : public CabImageConverter
{
    juce::String unpackCabName (const juce::MemoryBlock&) override { return "Imported"; }
    bool buildCabDump7A (const juce::MemoryBlock& image, int destination, juce::uint16 slot, const FirmwareVersionInfo&,
                         const DeviceSystemInfo*, juce::MemoryBlock& dump) override
    {
        // Recorded ahead of the failure exit, so a failed conversion can be told from one that was
        // never tried.
        lastDestination = destination;
        lastSlot = slot;
        if (!converts)
            return false;
        dump = image;
        return true;
    }
    bool converts = true;
    int lastDestination = -1;
    int lastSlot = -1;
};
} // namespace

// prepareCabImport checks the size and the bank first, then converts, and stores the name and kind
// last. A refusal at either stage must leave the slot as it was.
TEST_F (ModelTest, CabinetImportRecordsTheNameAndKindOnlyOnSuccess)
{
    FakeConverter converter;
    manager.setCabImageConverter (&converter);
    // Slots 0 to 2 have to exist beforehand, because setting a name outside the list is ignored.
    for (int i = 0; i < 3; ++i)
    {
        effects.addValueString (62, EffectManager::cabinetNamesParameterId, "Old");
        effects.addCabListCode (0);
    }
    manager.setScratchCabinets (scratch ({{"S1", 0}, {"S2", 0}}));

    struct Case
    {
        const char* name;
        int bank, slot;
        size_t size;
        juce::uint8 resolution;
        bool converts, result;
        int destination, kind;
    };
    // User bank 0 converts to destination 2 and scratchpad bank 1 to destination 1. Byte 31 of the
    // image picks the kind: 0x80 gives 0, 0xA0 gives 1, 0xB0 gives 2, anything else 255. The
    // smallest accepted image is 2048 bytes, so 2047 fails. The kind column is compared only in
    // rows that succeed.
    const Case cases[] = {
        {"too short", 0, 0, 2047, 0x80, true, false, -1, 0},
        {"user bank, 0x80", 0, 0, 2048, 0x80, true, true, 2, 0},
        {"user bank, 0xA0", 0, 1, 4096, 0xA0, true, true, 2, 1},
        {"scratchpad, 0xB0", 1, 1, 2048, 0xB0, true, true, 1, 2},
        {"unknown resolution", 0, 2, 2048, 0xC0, true, true, 2, 255},
        {"bank 2", 2, 0, 2048, 0x80, true, false, -1, 0},
        {"conversion fails", 0, 0, 2048, 0xA0, false, false, 2, 0},
    };
    for (const auto& c : cases)
    {
        converter.converts = c.converts;
        converter.lastDestination = -1;
        juce::MemoryBlock image (c.size, true);
        if (c.size > 31)
            static_cast<juce::uint8*> (image.getData())[31] = c.resolution;

        // The rows share one manager, so the state before each call is read afresh. In "conversion
        // fails" slot 0 is already "Imported" with kind 0 from an earlier row; its 0xA0 image
        // would make that 1, so there the kind reveals a write made too early.
        juce::String before;
        juce::int32 kindBefore = 0;
        manager.getCabinetName (c.bank, c.slot, before, kindBefore);

        juce::MemoryBlock out;
        EXPECT_EQ (manager.prepareCabImport (c.bank, c.slot, image, out), c.result) << c.name;
        EXPECT_EQ (converter.lastDestination, c.destination) << c.name;

        juce::String name;
        juce::int32 kind = -1;
        manager.getCabinetName (c.bank, c.slot, name, kind);
        if (c.result)
        {
            EXPECT_EQ (out.getSize(), c.size) << c.name;
            EXPECT_EQ (name, "Imported") << c.name;
            EXPECT_EQ (kind, c.kind) << c.name;
        }
        else
        {
            EXPECT_EQ (name, before) << c.name;
            EXPECT_EQ (kind, kindBefore) << c.name;
        }
    }
}

//==============================================================================
TEST (MostRecentPresets, SavedTextLoadsBackToTheSameList)
{
    // Each added number goes to the front, so adding 1, 3 and 5 gives 5, 3, 1. The text ends in a
    // comma, and loading must not turn the empty piece after it into an entry.
    MostRecentPresetList list;
    for (int n : {1, 3, 5})
        list.addPreset (n);
    EXPECT_EQ (list.toString(), "5,3,1,");

    MostRecentPresetList loaded;
    loaded.restoreFromString (list.toString());
    EXPECT_EQ (loaded.getPresets(), (juce::Array<juce::int32>{5, 3, 1}));

    struct Case
    {
        const char* text;
        juce::Array<juce::int32> expected;
    };
    // A repeated number is kept once, empty and non-numeric pieces are skipped, and of twelve
    // numbers the first ten stay, which are the most recent.
    const Case cases[] = {
        {"", {}},           {",,", {}},
        {"4,4,2,", {4, 2}}, {"1,2,3,4,5,6,7,8,9,10,11,12,", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"7,x,8", {7, 8}},
    };
    for (const auto& c : cases)
    {
        loaded.restoreFromString (c.text);
        EXPECT_EQ (loaded.getPresets(), c.expected) << c.text;
    }

    loaded.restoreFromString ("1,2,3");
    // Adding a number already in the list moves it to the front instead of storing it twice: 1,2,3
    // becomes 3,1,2.
    loaded.addPreset (3);
    EXPECT_EQ (loaded.getPresets(), (juce::Array<juce::int32>{3, 1, 2}));
}

// PRESET_MRU comes from the settings file: anything that is no preset number is dropped, so
// that no menu id is built from it.
TEST (MostRecentPresets, RestoreDropsPiecesThatAreNoPresetNumber)
{
    struct Case
    {
        const char* text;
        juce::Array<juce::int32> expected;
    };
    // The accepted range is 0 to 65535. The twenty-digit number is dropped, not wrapped into the
    // range. Blanks around a number are ignored, "12x" still reads as 12, and "-0" counts as 0
    // although "-1" is refused.
    const Case cases[] = {
        {"-1,4,", {4}},    {"65535,65536,", {65535}},  {"99999999999999999999,2,", {2}},
        {"-,+,x,3,", {3}}, {" 5 ,12x,0,", {5, 12, 0}}, {"-0,", {0}},
    };
    MostRecentPresetList list;
    for (const auto& c : cases)
    {
        list.restoreFromString (c.text);
        EXPECT_EQ (list.getPresets(), c.expected) << c.text;
    }
}

TEST (MostRecentPresets, MaximumNeverBelowOneAndRemovalTakesEveryOccurrence)
{
    // A maximum of 0 is raised to 1, so the list can hold at least the latest preset.
    MostRecentPresetList none (0);
    EXPECT_EQ (none.getMaximum(), 1);

    MostRecentPresetList list;
    // Eleven numbers, 0 to 10, go into a list that holds ten by default, so 0 drops off the end.
    for (int n = 0; n < 11; ++n)
        list.addPreset (n);
    EXPECT_EQ (list.getPresets().size(), 10);
    EXPECT_EQ (list.getPresets().getLast(), 1); // the oldest went

    // Lowering the maximum shortens the list at once, from the oldest end.
    list.setMaxNumberOfItems (3);
    EXPECT_EQ (list.getPresets(), (juce::Array<juce::int32>{10, 9, 8}));
    for (int m : {0, -4})
    {
        list.setMaxNumberOfItems (m);
        EXPECT_EQ (list.getMaximum(), 1);
        EXPECT_EQ (list.getPresets(), (juce::Array<juce::int32>{10}));
    }

    // Raised from 1 first, so that the three restored numbers fit.
    list.setMaxNumberOfItems (10);
    list.restoreFromString ("5,12,0,");
    list.removePreset (12);
    EXPECT_EQ (list.toString(), "5,0,");
    list.removePreset (99);
    EXPECT_EQ (list.toString(), "5,0,");
    list.clear();
    EXPECT_EQ (list.toString(), "");
}

//==============================================================================
TEST_F (ModelTest, CompatibleSysExByConnectedModel)
{
    struct Case
    {
        juce::uint8 connected;
        Bytes block;
        bool expected;
    };
    // Builds a frame that differs between rows only in its model number, so these rows test the
    // model match alone.
    const auto dump = [] (juce::uint8 model) { return frame (model, 0x77, {0, 0, 0}); };
    // Different models can share dumps: 5 with 10, 6 with 3 and 7, and 16, 17 and 18 among
    // themselves. This does not chain: 6 goes with both 3 and 7, yet 7 refuses 5, and 20 and 21
    // refuse each other. The last three rows are refused although model 21 is connected: a block
    // ending after the model number, one with 0x22 as its fourth byte, and an empty one.
    const Case cases[] = {
        {21, dump (21), true},
        {21, dump (20), false},
        {20, dump (21), false},
        {5, dump (10), true},
        {10, dump (5), true},
        {6, dump (3), true},
        {6, dump (7), true},
        {7, dump (6), true},
        {7, dump (5), false},
        {16, dump (18), true},
        {17, dump (16), true},
        {18, dump (17), true},
        {18, dump (19), false},
        {21, {0xF0, 0x00, 0x5E, 0x21, 21}, false},
        {21, {0xF0, 0x00, 0x5E, 0x22, 21, 0x77}, false},
        {21, {}, false},
    };
    for (const auto& c : cases)
    {
        setVersion (manager, c.connected, 2, 0);
        const juce::MemoryBlock block (c.block.data(), c.block.size());
        EXPECT_EQ (manager.isCompatibleSysEx (block), c.expected) << int (c.connected) << " " << c.block.size();
    }
}

// The block holds a header message followed by a data message. Only the bank and slot in the
// header may change; its word count of 300, the total length and the data stay as they were.
TEST_F (ModelTest, PresetDumpNumberRewritesTheHeaderOnly)
{
    juce::MidiMessage header;
    ASSERT_TRUE (buildPresetDumpHeader (header, {1, 2, 300}, 21));
    const auto headerBytes = toBytes (header);
    const Bytes data = frame (21, 0x78, {1, 2, 3});
    const auto whole = concat ({headerBytes, data});

    juce::MemoryBlock block (whole.data(), whole.size());
    ASSERT_TRUE (manager.setPresetDumpNumber (0, 37, block));
    const auto result = toBytes (block);
    ASSERT_EQ (result.size(), whole.size());

    PresetDumpHeader parsed;
    // The parser takes one message, so the header is cut from the front of the block by its known
    // length, which the rewrite must not change.
    ASSERT_TRUE (
        parsePresetDumpHeader (toMessage (Bytes (result.begin(), result.begin() + (long)headerBytes.size())), parsed));
    EXPECT_EQ (parsed.bank, 0);
    EXPECT_EQ (parsed.slot, 37);
    EXPECT_EQ (parsed.wordCount, 300);
    EXPECT_TRUE (std::equal (data.begin(), data.end(), result.begin() + (long)headerBytes.size()));

    struct Case
    {
        const char* name;
        Bytes block;
    };
    // The block has to begin with a complete header message. The first row contains a valid
    // header, but behind the data, and is still refused.
    const Case refused[] = {
        {"not a dump header", concat ({data, headerBytes})},
        {"five bytes", Bytes (headerBytes.begin(), headerBytes.begin() + 5)},
        {"no end byte", Bytes (headerBytes.begin(), headerBytes.end() - 1)},
        {"empty", {}},
    };
    for (const auto& c : refused)
    {
        // Each row works on its own copy, so comparing it with the original afterwards shows that
        // a refusal leaves nothing half written.
        juce::MemoryBlock b (c.block.data(), c.block.size());
        EXPECT_FALSE (manager.setPresetDumpNumber (1, 1, b)) << c.name;
        EXPECT_EQ (toBytes (b), c.block) << c.name;
    }
}
