// The manager's working copy of a device memory: what each operation leaves pending, the
// index rules, and the sort by name with the framework's sorted insertion.

#include "data/CabinetData.h"
#include "librarian/SlotList.h"
#include "link/messages/DeviceInfoMessages.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr juce::uint32 empty = SLOT_EMPTY, modified = SLOT_MODIFIED, renamed = SLOT_NAME_CHANGED, marked = SLOT_MARKED;

juce::MemoryBlock bytes (std::initializer_list<juce::uint8> list)
{
    juce::MemoryBlock block;
    for (auto b : list)
        block.append (&b, 1);
    return block;
}

// Colour and data differ from the values of a reset slot, so a copy that left one of them behind
// would be noticed.
SlotRecord record (const juce::String& name, juce::uint32 flags = 0)
{
    SlotRecord r;
    r.name = name;
    r.flags = flags;
    r.colourTag = 1;
    r.colourKey = 7;
    r.data = bytes ({1, 2, 3});
    return r;
}

/** A list of `names.size()` preset slots with these names, each with its own data byte. */
void fill (SlotList& list, const juce::StringArray& names)
{
    // Names and data are set without marking a change, so the list starts with all flags 0. The
    // data byte is the slot's first index: for "a", "b", "c" they are 0, 1 and 2, which later
    // tells where a record has moved.
    list.resize (0, names.size());
    for (int i = 0; i < names.size(); ++i)
    {
        list.setSlotName (i, names[i], false);
        list.setSlotData (i, bytes ({static_cast<juce::uint8> (i)}), false);
    }
}

juce::StringArray namesOf (const SlotList& list)
{
    juce::StringArray names;
    for (int i = 0; i < list.getCount(); ++i)
        names.add (list.getSlot (i)->name);
    return names;
}

juce::uint32 flagsOf (const SlotList& list, int index)
{
    // A value that is no flag combination used here, so a getter that writes nothing is noticed.
    juce::uint32 flags = 0xDEAD;
    EXPECT_TRUE (list.getSlotFlags (index, flags));
    return flags;
}
} // namespace

TEST (SlotList, EachOperationLeavesTheFlagsItsChangeNeeds)
{
    const auto source = [] (juce::uint32 flags)
    {
        auto r = record ("Source", flags);
        return r;
    };
    // Every operation acts on slot 1 of three, whose flags are first set to `before`. Filling a
    // cleared slot trades SLOT_EMPTY for SLOT_MODIFIED and keeps the other bits, so empty | marked
    // becomes modified | marked. Clearing and copying replace the flags as a whole.
    const struct
    {
        const char* what;
        juce::uint32 before;
        std::function<bool (SlotList&)> operation;
        juce::uint32 after;
    } cases[] = {
        {"clearing drops every other bit", modified | renamed | marked, [] (SlotList& l) { return l.clearSlot (1); },
         empty},
        {"copying a clean record", empty,
         [&] (SlotList& l)
         {
             // The slot's own SLOT_EMPTY must go, or a save would blank the preset that was just
             // copied in.
             auto r = source (0);
             return l.copySlotFrom (1, &r);
         },
         modified},
        {"copying a record to be emptied", 0,
         [&] (SlotList& l)
         {
             // A source that is itself to be emptied passes on SLOT_EMPTY alone, without
             // SLOT_MODIFIED.
             auto r = source (empty);
             return l.copySlotFrom (1, &r);
         },
         empty},
        {"copying takes the source's flags", marked,
         [&] (SlotList& l)
         {
             // The slot's own mark is lost and the source's bit arrives, joined by SLOT_MODIFIED
             // because the content is new here.
             auto r = source (renamed);
             return l.copySlotFrom (1, &r);
         },
         renamed | modified},
        {"filling a cleared slot", empty | marked, [] (SlotList& l) { return l.setSlotData (1, bytes ({9}), true); },
         modified | marked},
        {"setting data without filling", empty, [] (SlotList& l) { return l.setSlotData (1, bytes ({9}), false); },
         empty},
        {"renaming", 0, [] (SlotList& l) { return l.setSlotName (1, "New", true); }, renamed},
        {"setting a name quietly", modified, [] (SlotList& l) { return l.setSlotName (1, "New", false); }, modified},
        {"marking", modified, [] (SlotList& l) { return l.markSlot (1); }, modified | marked},
        {"resetting", empty | modified | renamed | marked, [] (SlotList& l) { return l.resetSlotFlags (1); }, 0},
        {"colour tags change nothing pending", 0, [] (SlotList& l) { return l.setSlotColourTag (1, 1, 5); }, 0},
        {"freeing data changes nothing pending", modified, [] (SlotList& l) { return l.freeSlotData (1); }, modified},
    };

    for (const auto& c : cases)
    {
        SlotList list;
        fill (list, {"a", "b", "c"});
        // Set on the record directly, because the list's own operations could not produce every
        // starting combination without side effects.
        list.getSlot (1)->flags = c.before;
        EXPECT_TRUE (c.operation (list)) << c.what;
        EXPECT_EQ (flagsOf (list, 1), c.after) << c.what;
        // The neighbours on both sides must stay clean, which would show an index that is off by
        // one.
        EXPECT_EQ (flagsOf (list, 0), 0u) << c.what;
        EXPECT_EQ (flagsOf (list, 2), 0u) << c.what;
    }
}

TEST (SlotList, ClearingThenCopyingFollowsTheCopiedFlags)
{
    SlotList list;
    fill (list, {"a", "b"});
    list.getSlot (0)->flags = modified | renamed;
    list.setSlotColourTag (0, 1, 4);

    ASSERT_TRUE (list.clearSlot (0));
    EXPECT_EQ (flagsOf (list, 0), empty);
    EXPECT_TRUE (list.getSlot (0)->name.isEmpty());
    EXPECT_FALSE (list.hasSlotData (0));
    // Both start at 9, so the zeros below must come from the call and show that clearing also
    // removed the colour tag set above.
    juce::uint8 tag = 9;
    juce::int32 key = 9;
    ASSERT_TRUE (list.getSlotColourTag (0, tag, key));
    EXPECT_EQ (tag, 0);
    EXPECT_EQ (key, 0);

    const auto clean = record ("Clean");
    ASSERT_TRUE (list.copySlotFrom (0, &clean));
    EXPECT_EQ (flagsOf (list, 0), modified);
    EXPECT_EQ (list.getSlot (0)->name, "Clean");
    EXPECT_EQ (list.getSlot (0)->data, bytes ({1, 2, 3}));
    EXPECT_EQ (list.getSlot (0)->colourKey, 7);

    const auto blank = record ("Blank", empty);
    ASSERT_TRUE (list.copySlotFrom (0, &blank));
    // The slot was SLOT_MODIFIED from the copy before. That bit must not linger beside SLOT_EMPTY.
    EXPECT_EQ (flagsOf (list, 0), empty);
    EXPECT_FALSE (list.copySlotFrom (0, nullptr));
}

TEST (SlotList, SwappingMovesTheRecordsAndMarksOnlyThoseThatStay)
{
    SlotList list;
    fill (list, {"a", "b", "c"});
    // Gives "a" a pending blank, to see the flag travel with its record.
    list.getSlot (0)->flags = empty;

    ASSERT_TRUE (list.swapSlots (0, 2));
    EXPECT_EQ (namesOf (list), juce::StringArray ({"c", "b", "a"}));
    EXPECT_EQ (list.getSlot (0)->data, bytes ({2}));
    // "c" came with flags 0 and is now in a new place, so it must be written there and gets
    // SLOT_MODIFIED. "a" brought SLOT_EMPTY to slot 2, which already makes that slot pending, so
    // nothing is added.
    EXPECT_EQ (flagsOf (list, 0), modified);
    EXPECT_EQ (flagsOf (list, 2), empty);
    EXPECT_EQ (flagsOf (list, 1), 0u);

    // An index beyond the list is refused in either position. A negative one returns true but
    // swaps nothing, so callers cannot take true as proof of a change.
    EXPECT_FALSE (list.swapSlots (0, 3));
    EXPECT_FALSE (list.swapSlots (3, 0));
    EXPECT_TRUE (list.swapSlots (-1, 1));
    EXPECT_EQ (namesOf (list), juce::StringArray ({"c", "b", "a"}));
    EXPECT_EQ (flagsOf (list, 1), 0u);
}

TEST (SlotList, IndicesBeyondTheListAreRefusedAndNegativeOnesChangeNothing)
{
    SlotList list;
    fill (list, {"a", "b"});
    juce::String name;
    juce::MemoryBlock data;
    juce::uint32 flags = 0;
    juce::uint8 tag = 0;
    juce::int32 key = 0;
    const auto r = record ("x");

    // The operations share one list of two slots, so a single wrong write by one of them shows in
    // the checks after the loop.
    const std::function<bool (int)> operations[] = {
        [&] (int i) { return list.clearSlot (i); },
        [&] (int i) { return list.copySlotFrom (i, &r); },
        [&] (int i) { return list.setSlotData (i, bytes ({5}), true); },
        [&] (int i) { return list.setSlotName (i, "x", true); },
        [&] (int i) { return list.markSlot (i); },
        [&] (int i) { return list.setSlotColourTag (i, 1, 1); },
        [&] (int i) { return list.getSlotColourTag (i, tag, key); },
        [&] (int i) { return list.getSlotName (i, name); },
        [&] (int i) { return list.getSlotData (i, data); },
        [&] (int i) { return list.freeSlotData (i); },
        [&] (int i) { return list.resetSlotFlags (i); },
        [&] (int i) { return list.getSlotFlags (i, flags); },
    };
    for (size_t n = 0; n < std::size (operations); ++n)
    {
        // Index 2 equals the count and is the first one refused, while -1 is accepted as having
        // nothing to do.
        EXPECT_FALSE (operations[n](2)) << "operation " << n;
        EXPECT_TRUE (operations[n](-1)) << "operation " << n;
    }
    EXPECT_EQ (namesOf (list), juce::StringArray ({"a", "b"}));
    // The setters were called with -1 and asked to mark their change, so this shows that no slot
    // took a flag from them.
    EXPECT_EQ (list.firstChangedSlot(), -1);
    EXPECT_EQ (list.getSlot (2), nullptr);
    // getSlot makes no such difference: it gives null on both sides, so its result has to be
    // checked before use.
    EXPECT_EQ (list.getSlot (-1), nullptr);
    EXPECT_FALSE (list.hasSlotData (2));
}

TEST (SlotList, ResizingResetsEveryRecordAndKeepsThemWhenTheCountStays)
{
    SlotList list;
    fill (list, {"a", "b", "c"});
    list.getSlot (1)->flags = modified;
    list.setSlotColourTag (2, 1, 3);
    // The address is kept to see whether the record itself survives, apart from its content.
    const auto* first = list.getSlot (0);

    // With the count still 3, the record objects are reused and only their contents are reset,
    // even though the kind changes from 0 to 1.
    list.resize (1, 3);
    EXPECT_EQ (list.getKind(), 1u);
    EXPECT_EQ (list.getCount(), 3);
    EXPECT_EQ (list.getSlot (0), first);
    for (int i = 0; i < 3; ++i)
    {
        const auto* r = list.getSlot (i);
        EXPECT_EQ (r->flags, 0u);
        EXPECT_TRUE (r->name.isEmpty());
        EXPECT_EQ (r->colourTag, 0);
        EXPECT_EQ (r->colourKey, 0);
        EXPECT_EQ (r->data.getSize(), 0u);
    }

    list.resize (0, 5);
    EXPECT_EQ (list.getCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE (list.getSlot (i), nullptr);

    list.resize (0, 0);
    EXPECT_EQ (list.getCount(), 0);
    EXPECT_EQ (list.firstChangedSlot(), -1);

    fill (list, {"a"});
    list.clear();
    EXPECT_EQ (list.getCount(), 0);
    EXPECT_EQ (list.getSlot (0), nullptr);
}

TEST (SlotList, AnyFlagIsAPendingChange)
{
    SlotList list;
    fill (list, {"a", "b", "c", "d"});
    EXPECT_EQ (list.firstChangedSlot(), -1);

    list.markSlot (2);
    EXPECT_EQ (list.firstChangedSlot(), 2);
    list.setSlotName (3, "x", true);
    list.clearSlot (1);

    // The 99 shows that getChangedSlots appends to the array and does not empty it first. The
    // slots were changed in the order 2, 3, 1 but come out ascending.
    juce::Array<int> changed{99};
    list.getChangedSlots (changed);
    EXPECT_EQ (changed, juce::Array<int> ({99, 1, 2, 3}));
    EXPECT_EQ (list.firstChangedSlot(), 1);
}

TEST (SlotList, NamesOrderNaturallyWithoutCaseAndBlankNamesLast)
{
    // Digits compare as numbers, so "x2" comes before "x10", and "abc" equals "ABC". "EMPTY" and
    // "<EMPTY>" equal each other and follow everything else, even "zz". This holds for the exact
    // spelling only: "empty" sorts as a common word before "f", and a name with no characters
    // sorts before "a".
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"x2", "x10", -1},       {"B9", "b10", -1},  {"abc", "ABC", 0}, {"a", "b", -1},
        {"b", "a", 1},           {"a", "EMPTY", -1}, {"EMPTY", "a", 1}, {"<EMPTY>", "zz", 1},
        {"EMPTY", "<EMPTY>", 0}, {"empty", "f", -1}, {"", "a", -1}, // only the two blank names go last
    };
    for (const auto& c : cases)
    {
        const auto result = orderSlotsByName (record (c.a), record (c.b));
        // Only the sign of the comparison counts, so it is reduced to -1, 0 or 1: a result of 5
        // gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " against " << c.b;
    }
}

TEST (SlotList, SortingByNamePutsBlankNamesLastAndMarksWhatMoved)
{
    SlotList list;
    fill (list, {"b10", "EMPTY", "B9", "<EMPTY>", "a"});
    ASSERT_TRUE (list.sortSlotsByName (0, 5));
    EXPECT_EQ (namesOf (list), juce::StringArray ({"a", "B9", "b10", "EMPTY", "<EMPTY>"}));
    // Every record changed its place here: "a" went from 4 to 0, "B9" from 2 to 1, "b10" from 0 to
    // 2, "EMPTY" from 1 to 3 and "<EMPTY>" from 3 to 4. So all five are to be written with data
    // and name.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (flagsOf (list, i), modified | renamed) << i;
    // Data travels with its record.
    EXPECT_EQ (list.getSlot (0)->data, bytes ({4}));
    EXPECT_EQ (list.getSlot (4)->data, bytes ({3}));
}

TEST (SlotList, SortingARangeStopsAtTheLastSlotAndKeepsWhatStays)
{
    SlotList list;
    fill (list, {"z", "c", "a", "b", "<EMPTY>", "d"});
    // Only "d" carries a mark, so its flag can be followed when the sort moves it.
    list.getSlot (5)->flags = marked;

    // The arguments are a start and a count. From slot 2 only four slots are left, so 100 is cut
    // to 4 and slots 0 and 1 stay out of the sort, although "z" and "c" are out of order.
    ASSERT_TRUE (list.sortSlotsByName (2, 100));
    EXPECT_EQ (namesOf (list), juce::StringArray ({"z", "c", "a", "b", "d", "<EMPTY>"}));
    EXPECT_EQ (flagsOf (list, 0), 0u);
    EXPECT_EQ (flagsOf (list, 1), 0u);
    EXPECT_EQ (flagsOf (list, 2), 0u); // "a" and "b" kept their places and their flags
    EXPECT_EQ (flagsOf (list, 3), 0u);
    // "d" moved up from slot 5 and kept its mark, with the two bits for a moved record added to
    // it.
    EXPECT_EQ (flagsOf (list, 4), marked | modified | renamed);
    EXPECT_EQ (flagsOf (list, 5), modified | renamed);

    // The list has six slots, so a start of 6 is already beyond the last one and is refused, not
    // treated as an empty range.
    EXPECT_FALSE (list.sortSlotsByName (6, 1));
    EXPECT_FALSE (list.sortSlotsByName (7, 1));
    // A range that ends before the last slot: only "z" and "c" change places.
    ASSERT_TRUE (list.sortSlotsByName (0, 2));
    EXPECT_EQ (namesOf (list), juce::StringArray ({"c", "z", "a", "b", "d", "<EMPTY>"}));
}

TEST (SlotList, BlankNamesKeepTheOrderTheInsertionGivesThem)
{
    // Equal records go directly after the one the bisection lands on.
    SlotList list;
    fill (list, {"EMPTY", "<EMPTY>", "EMPTY", "a"});
    // The blank names all compare equal, so these bytes tell the records apart. Inserting in turn
    // gives 10, then 10 11, then 10 12 11, and "a" goes in front. A stable sort would give 10 11
    // 12, so replacing the insertion with one would break this order.
    list.getSlot (0)->data = bytes ({10});
    list.getSlot (1)->data = bytes ({11});
    list.getSlot (2)->data = bytes ({12});
    ASSERT_TRUE (list.sortSlotsByName (0, 4));
    // The second "EMPTY" meets the first at the lower bound and goes right after it, before
    // "<EMPTY>", which was placed earlier.
    EXPECT_EQ (namesOf (list), juce::StringArray ({"a", "EMPTY", "EMPTY", "<EMPTY>"}));
    EXPECT_EQ (list.getSlot (1)->data, bytes ({10}));
    EXPECT_EQ (list.getSlot (2)->data, bytes ({12}));
    EXPECT_EQ (list.getSlot (3)->data, bytes ({11}));
}

TEST (SlotList, OnlyADeviceReadyCabinetDumpCountsAsReady)
{
    const auto image = [] (juce::uint8 resolution)
    {
        juce::MemoryBlock words (2048, true);
        packCabName (words, "Room");
        // Set after the name is packed, so that this value stands whatever the packing wrote. It
        // is the only difference between the two images: 0xA0 makes the dump count as device-ready
        // and 0x80 does not.
        static_cast<juce::uint8*> (words.getData())[31] = resolution;
        return words;
    };
    FirmwareVersionInfo version;
    version.modelId = 21;
    version.major = 3;

    juce::MemoryBlock ready, normal;
    ASSERT_TRUE (buildCabDump7A (image (0xA0), cabDestinationUserBank, 3, version, nullptr, ready));
    ASSERT_TRUE (buildCabDump7A (image (0x80), cabDestinationUserBank, 3, version, nullptr, normal));
    // A copy of the good dump with a single bit flipped, which must be enough for it to be turned
    // down.
    auto damaged = ready;
    static_cast<juce::uint8*> (damaged.getData())[20] ^= 0x01;

    SlotList list;
    list.resize (1, 5);
    list.setSlotData (0, ready, false);
    list.setSlotData (1, normal, false);
    list.setSlotData (2, image (0xA0), false); // the words alone are no dump
    list.setSlotData (3, damaged, false);
    EXPECT_TRUE (list.isDeviceReadyCab (0));
    EXPECT_FALSE (list.isDeviceReadyCab (1));
    EXPECT_FALSE (list.isDeviceReadyCab (2));
    EXPECT_FALSE (list.isDeviceReadyCab (3));
    // Slot 4 never received data and slot 5 does not exist. Both simply answer false, so callers
    // need not check the index or the data first.
    EXPECT_FALSE (list.isDeviceReadyCab (4));
    EXPECT_FALSE (list.isDeviceReadyCab (5));
}
