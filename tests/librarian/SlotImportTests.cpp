/*
 * Checks how SlotImport turns files and browser entries into pending slots of a SlotList, and
 * which ones it turns down with which text. A test first calls importer(), which fills five clean
 * slots and builds a new SlotImport over them for one tab. It then passes in paths, entries or
 * scripted file answers and compares the slots, the return value and the message boxes. Expected
 * texts are looked up by id in the table of default texts. Reading the boxes through shown() also
 * clears them, so each check sees only what came since the last one.
 */
#include "browser/BrowserFixtures.h"
#include "data/cabinets/CabinetFixtures.h"
#include "librarian/SlotImport.h"
#include "link/messages/DeviceModels.h"
#include "model/texts/LocalisedTextTables.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace browsertest;

namespace
{
// The table ends at the row with id -1. An id that is not in it gives an empty string, which the
// file check cases read as "accepted", so they must use ids that exist.
juce::String defaultText (int id)
{
    for (const auto* row = localisedTextDefaults; row->id != -1; ++row)
        if (row->id == id)
            return row->text;
    return {};
}

class SlotImportTest : public ::testing::Test
{
protected:
    // Tab decides the kind of the list: 1 for cabinets, 0 for presets. The returned reference
    // lasts until the next call, which replaces the object behind it. Model 16 is set as the
    // device's, so files built for 17 count as another model's.
    SlotImport& importer (int tab)
    {
        slots.resize (tab == SlotImport::cabsTab ? 1u : 0u, 5);
        for (int i = 0; i < slots.getCount(); ++i)
        {
            slots.setSlotName (i, "Old " + juce::String (i), false);
            slots.setSlotData (i, blockOf ({1, 2, 3}), false);
            // Flags of 0 together with the name "Old 0", "Old 1" and so on are what slotUnchanged
            // takes for an untouched slot.
            slots.resetSlotFlags (i);
        }
        import = std::make_unique<SlotImport> (slots, tab, nullptr, nullptr, "Manage Presets");
        import->setDeviceModel (16);
        return *import;
    }

    /** The texts of the warning boxes shown since the last call. */
    juce::StringArray shown()
    {
        // Each recorded call must be a warning with the manager's title, so this cannot be used
        // after a file chooser was shown.
        juce::StringArray texts;
        for (const auto& c : ui.getCalls())
        {
            EXPECT_EQ (c.icon, UiServices::Icon::warning);
            EXPECT_EQ (c.title, "Manage Presets");
            texts.add (c.text);
        }
        ui.clear();
        return texts;
    }

    bool slotUnchanged (int i)
    {
        // Starts at 99 so that a getter that writes nothing cannot pass for flags of 0.
        juce::uint32 flags = 99;
        juce::String name;
        slots.getSlotFlags (i, flags);
        slots.getSlotName (i, name);
        return flags == 0 && name == "Old " + juce::String (i);
    }

    // The path need not exist when the entry carries its bytes. Entries for wav files do the
    // reverse: they get empty data and the path of a real file.
    BrowserEntry entryOf (const Bytes& bytes, int kind, const juce::String& path = "/x/y.syx")
    {
        BrowserEntry e;
        e.path = path;
        e.kind = kind;
        e.data = blockOf (bytes);
        return e;
    }

    ScriptedUiServices ui;
    // Declared before the importer, which works on this very list. Members are destroyed in
    // reverse order, so the list outlives it.
    SlotList slots;
    std::unique_ptr<SlotImport> import;
    TempFolder tmp;
};
} // namespace

TEST_F (SlotImportTest, FileChecksOnEitherTab)
{
    const auto wavBytes = [this]
    {
        juce::MemoryBlock b;
        writeWav (tmp.file ("w.wav"), 1).loadFileAsData (b);
        return linktest::toBytes (b);
    }();
    const auto bundle = bundleFile (16, "B", "C1", "C2");
    const auto system = linktest::concat ({linktest::frame (16, 0x61, {0, 1, 0}), linktest::frame (16, 0x62)});
    const Bytes garbage{1, 2, 3, 4, 5, 6, 7, 8};
    // The lookup can return null, from which no juce::String should be built. The check at the end
    // of the test makes sure that a name was found, so the replaced text really names the model.
    const auto model17 = juce::String (findDeviceModelName (17) != nullptr ? findDeviceModelName (17) : "");

    struct Case
    {
        int tab;
        const char* path;
        Bytes data;
        bool multiple;
        juce::String refusal; // empty: accepted
    };
    // Some cases differ in one point only. A bundle extension is refused in either letter case
    // even when the content would fit the tab. A cabinet on the presets tab gives text 26 alone
    // but 33 among multiple files, and a wav on the cabinets tab 31 and 32. A preset for model 17
    // is refused, while a cabinet for 17 is accepted and one for 5 is not.
    const Case cases[] = {
        {0, "/a/b.ORBBUNDLE", presetFile (16, "P"), false, SlotImport::bundleText},
        {1, "/a/b.orbBundle", cabFile7A (16, "C"), false, SlotImport::bundleText},
        {1, "/a/big.syx", cabFile5A (16, "Big"), false, SlotImport::omniraText},
        {0, "/a/p.syx", presetFile (16, "P"), false, {}},
        {0, "/a/p.syx", presetFile (16, "P"), true, {}},
        {0, "/a/bank.syx", presetBank (16, {"A", "B"}), false, defaultText (31)},
        {0, "/a/c.syx", cabFile7A (16, "C"), false, defaultText (26)},
        {0, "/a/c.syx", cabFile7A (16, "C"), true, defaultText (33)},
        {1, "/a/w.WAV", wavBytes, false, defaultText (31)},
        {1, "/a/i.ir", irFile ("IR", 10), false, defaultText (31)},
        {1, "/a/w.wav", wavBytes, true, defaultText (32)},
        {0, "/a/s.syx", system, false, defaultText (25)},
        {1, "/a/s.syx", system, true, defaultText (25)},
        {1, "/a/p.syx", presetFile (16, "P"), false, defaultText (27)},
        {1, "/a/b.syx", bundle, false, defaultText (71)},
        {0, "/a/b.syx", bundle, false, defaultText (70)},
        {0, "/a/p17.syx", presetFile (17, "P"), false, defaultText (29).replace ("<ORBMODEL>", model17)},
        {1, "/a/c.syx", cabFile7A (16, "C"), false, {}},
        {1, "/a/c17.syx", cabFile7A (17, "C"), false, {}},
        {1, "/a/c5.syx", cabFile7A (5, "C"), false, defaultText (62)},
        {1, "/a/g.syx", garbage, false, defaultText (62)},
        {0, "/a/g.syx", garbage, false, defaultText (62)},
        {0, "/a/empty.syx", {}, false, defaultText (62)},
    };
    for (const auto& c : cases)
    {
        auto& imp = importer (c.tab);
        const bool accepted = imp.checkImportFile (c.path, blockOf (c.data), c.multiple);
        const auto texts = shown();
        EXPECT_EQ (accepted, c.refusal.isEmpty()) << c.path << " tab " << c.tab;
        // Joining the texts checks their number too: a second box would add "|" and more text, and
        // an accepted file must show none.
        EXPECT_EQ (texts.joinIntoString ("|"), c.refusal) << c.path << " tab " << c.tab;
    }
    EXPECT_TRUE (model17.isNotEmpty());
}

TEST_F (SlotImportTest, APresetEntryBecomesAPendingSlotWithItsName)
{
    auto& imp = importer (SlotImport::presetsTab);
    const auto preset = presetFile (16, "Lead Tone");
    ASSERT_TRUE (imp.importEntryIntoSlot (entryOf (preset, browserEntryPreset), 2));
    juce::uint32 flags = 0;
    juce::String name;
    juce::MemoryBlock data;
    slots.getSlotFlags (2, flags);
    slots.getSlotName (2, name);
    slots.getSlotData (2, data);
    // Only SLOT_MODIFIED is set. The new name comes with the data and is not marked as a separate
    // name change.
    EXPECT_EQ (flags, (juce::uint32)SLOT_MODIFIED);
    EXPECT_EQ (name, "Lead Tone");
    EXPECT_EQ (data, blockOf (preset)) << "presets go in as they came";
    // Five slots have the indices 0 to 4, so 5 is the first one beyond them. It is refused without
    // a box, as the next check shows.
    EXPECT_FALSE (imp.importEntryIntoSlot (entryOf (preset, browserEntryPreset), 5)) << "no such slot";
    EXPECT_TRUE (shown().isEmpty());
}

TEST_F (SlotImportTest, CabinetEntriesOfEveryKindAreConverted)
{
    auto& imp = importer (SlotImport::cabsTab);
    // One file with two channels serves both wav entries. They share its path, and only their kind
    // tells left from right.
    const auto wav = writeWav (tmp.file ("stereo.wav"), 2, 256);
    std::vector<float> samples (300);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float)cabtest::response ((int)i, 48000.0);
    const auto ir = cabtest::makeIrImage ("From IR", samples, false);

    BrowserEntry left = entryOf ({}, browserEntryWavLeft, wav.getFullPathName());
    left.name = "stereo (L)";
    BrowserEntry right = entryOf ({}, browserEntryWavRight, wav.getFullPathName());
    right.name = "stereo (R)";
    const BrowserEntry cab = entryOf (cabFile7A (16, "Dumped Cab"), browserEntryUserCab);
    BrowserEntry irEntry = entryOf ({}, browserEntryUserCabIr, "/x/from.ir");
    irEntry.data = ir;

    const juce::Array<const BrowserEntry*> all{&left, &right, &cab, &irEntry};
    // Four entries dropped on slot 1 take slots 1 to 4 in the order of the array, which just
    // reaches the end of the list. The result lists the slots filled.
    EXPECT_EQ (imp.dropBrowserEntries (1, all), juce::Array<int> ({1, 2, 3, 4}));
    EXPECT_TRUE (shown().isEmpty());
    const char* names[] = {"stereo (L)", "stereo (R)", "Dumped Cab", "From IR"};
    for (int i = 1; i <= 4; ++i)
    {
        juce::uint32 flags = 0;
        juce::String name, unpacked;
        juce::MemoryBlock data;
        slots.getSlotFlags (i, flags);
        slots.getSlotName (i, name);
        slots.getSlotData (i, data);
        EXPECT_EQ (flags, (juce::uint32)SLOT_MODIFIED) << i;
        // The name is held twice, in the slot and packed into the cabinet data. Both must agree,
        // or the list would show another name than the data carries.
        EXPECT_TRUE (unpackCabName (data, unpacked)) << i;
        EXPECT_EQ (name, unpacked) << i;
        EXPECT_EQ (name, names[i - 1]) << i;
        EXPECT_GE (data.getSize(), 32u * 4u) << i;
    }
    EXPECT_TRUE (slotUnchanged (0));
}

TEST_F (SlotImportTest, DropsThatDoNotFitOrCannotBeConvertedPlaceNothing)
{
    auto& imp = importer (SlotImport::presetsTab);
    const auto a = entryOf (presetFile (16, "A", 1), browserEntryPreset);
    const auto b = entryOf (presetFile (16, "B", 2), browserEntryPreset);
    const auto c = entryOf (presetFile (16, "C", 3), browserEntryPreset);
    const auto model17 = entryOf (presetFile (17, "Other"), browserEntryPreset);
    const auto cabOnPresets = entryOf (cabFile7A (16, "Cab"), browserEntryUserCab);

    struct Case
    {
        int start;
        juce::Array<const BrowserEntry*> entries;
        int text; // 0: placed
    };
    // A drop is placed whole or not at all. Three entries from slot 3 would need slots 3, 4 and 5,
    // but 4 is the last. In the second case "A" could be converted, yet slot 1 must stay as it was
    // because the entry after it fails.
    const Case cases[] = {
        {3, {&a, &b, &c}, 53}, // the second-last slot of five
        {1, {&a, &model17, &c}, 62},
        {0, {&cabOnPresets}, 62},
        {-1, {&a}, -1}, // no drop cell: nothing at all
    };
    // All cases share one importer and one list, which works because none of them may change a
    // slot.
    for (const auto& k : cases)
    {
        EXPECT_TRUE (imp.dropBrowserEntries (k.start, k.entries).isEmpty()) << k.start;
        EXPECT_EQ (shown().joinIntoString ("|"), k.text > 0 ? defaultText (k.text) : juce::String()) << k.start;
        for (int i = 0; i < slots.getCount(); ++i)
            EXPECT_TRUE (slotUnchanged (i)) << "case " << k.start << " slot " << i;
    }

    // The counterpart to the first case: one slot earlier, the same three entries fit exactly.
    EXPECT_EQ (imp.dropBrowserEntries (2, {&a, &b, &c}), juce::Array<int> ({2, 3, 4}));
    juce::String name;
    slots.getSlotName (4, name);
    EXPECT_EQ (name, "C");
}

TEST_F (SlotImportTest, EntriesThatCannotBeConvertedLeaveTheSlotAsItWas)
{
    auto& cabs = importer (SlotImport::cabsTab);
    // This file is never created, so reading it must fail.
    BrowserEntry gone = entryOf ({}, browserEntryMonoWav, tmp.file ("deleted.wav").getFullPathName());
    gone.name = "deleted";
    // This file exists and is well formed, but its 64 samples are all zero. It is refused with the
    // same text as a missing file.
    BrowserEntry silent = entryOf ({}, browserEntryMonoWav,
                                   [this]
                                   {
                                       const auto f = tmp.file ("silent.wav");
                                       cabtest::writeWav (f, 48000.0, 1, 64, [] (int, int) { return 0.0f; });
                                       return f.getFullPathName();
                                   }());
    const auto presetOnCabs = entryOf (presetFile (16, "P"), browserEntryPreset);
    // The casts give the braced list a single element type: gone and silent are not const while
    // presetOnCabs is, and the type could not be deduced from a mix.
    for (const BrowserEntry* e : {(const BrowserEntry*)&gone, (const BrowserEntry*)&silent, &presetOnCabs})
    {
        EXPECT_FALSE (cabs.importEntryIntoSlot (*e, 1)) << e->path;
        EXPECT_EQ (shown().joinIntoString ("|"), defaultText (62)) << e->path;
        EXPECT_TRUE (slotUnchanged (1)) << e->path;
    }

    // Replaces the importer, so the reference cabs must not be used from here on. The slots are
    // refilled as well.
    auto& presets = importer (SlotImport::presetsTab);
    // The second item has the start and end bytes of a SysEx message, F0 and F7, but is no preset
    // that could go into a slot.
    for (const auto& bytes : {presetFile (17, "Other model"), Bytes{0xF0, 0x00, 0x5E, 0x21, 16, 0x77, 0xF7}})
    {
        EXPECT_FALSE (presets.importEntryIntoSlot (entryOf (bytes, browserEntryPreset), 1));
        EXPECT_EQ (shown().joinIntoString ("|"), defaultText (62));
        EXPECT_TRUE (slotUnchanged (1));
    }
}

TEST_F (SlotImportTest, ImportCommandReadsTheChosenFile)
{
    auto& imp = importer (SlotImport::presetsTab);
    const auto good = writeFile (tmp.file ("in/good.syx"), presetFile (16, "Chosen"));
    const auto cab = writeFile (tmp.file ("in/cab.syx"), cabFile7A (16, "C"));
    const auto huge = writeFile (tmp.file ("in/huge.syx"), presetFile (16, "Huge"));
    // Grows a valid preset file to one byte beyond the limit, the smallest size that is too large.
    // The cast applies before the addition, so the sum is made in the wide type.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(),
                                  (std::uintmax_t)BrowserFileDecision::maxFileSize + 1);

    // No answer has been queued yet, which the scripted file chooser treats as a cancel.
    EXPECT_FALSE (imp.importFile (0)) << "cancelled";
    // The chooser must be the only call, as cancelling is no error and shows no box. ASSERT also
    // guards the access to element 0 below.
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, defaultText (22));
    EXPECT_EQ (ui.getCalls()[0].patterns, "*.syx");
    ui.clear();
    EXPECT_TRUE (slotUnchanged (0));

    ui.answerFile (cab);
    EXPECT_FALSE (imp.importFile (0));
    ui.answerFile (huge);
    EXPECT_FALSE (imp.importFile (0));
    juce::StringArray texts;
    // The calls now hold the two choosers as well as the warnings, so the messages are picked out
    // here instead of with shown().
    for (const auto& c : ui.getCalls())
        if (c.kind == "message")
            texts.add (c.text);
    EXPECT_EQ (texts.joinIntoString ("|"), defaultText (26) + "|" + defaultText (62));
    EXPECT_TRUE (slotUnchanged (0));
    ui.clear();

    // The earlier failures must not stop the same importer from taking a good file.
    ui.answerFile (good);
    EXPECT_TRUE (imp.importFile (0));
    juce::String name;
    slots.getSlotName (0, name);
    EXPECT_EQ (name, "Chosen");
}
