/*
 * Keeps one owned record per device location and tracks pending work in each record's flags. Edits
 * change the record and set flags; a slot whose flags are not zero counts as changed, and
 * resetting them to zero ends that state. The index methods first pass through check(), which
 * separates a missing slot from a negative index. Swapping and sorting move record pointers rather
 * than contents, so a pointer from getSlot follows its record and not its location.
 */
#include "librarian/SlotList.h"

#include "data/CabinetData.h"
#include "link/messages/DeviceModels.h"

namespace
{
// The match is exact and case-sensitive: "empty" or a name of no characters sorts as an ordinary
// name.
bool isBlankName (const juce::String& name) { return name == "EMPTY" || name == "<EMPTY>"; }

/** The ordering as the framework's sorted insertion asks for it. */
struct SlotNameOrder
{
    static int compareElements (const SlotRecord* a, const SlotRecord* b) { return orderSlotsByName (*a, *b); }
};

constexpr juce::uint32 movedFlags = SLOT_MODIFIED | SLOT_NAME_CHANGED;
constexpr int resolutionWord = 7;
constexpr juce::uint32 deviceReadyResolution = 0xA0;
} // namespace

// Natural order puts "Amp 2" before "Amp 10". "Lead" against "EMPTY" gives -1, so blanks sink to
// the end, and two blanks count as equal.
int orderSlotsByName (const SlotRecord& a, const SlotRecord& b)
{
    const bool aBlank = isBlankName (a.name);
    const bool bBlank = isBlankName (b.name);
    if (!aBlank && !bBlank)
        return a.name.compareNatural (b.name, false);
    if (aBlank == bBlank)
        return 0;
    return aBlank ? 1 : -1;
}

//==============================================================================
int SlotList::check (int index) const noexcept
{
    if (index < 0)
        return 1;
    return index < records.size() && records.getUnchecked (index) != nullptr ? 2 : 0;
}

void SlotList::resize (juce::uint32 newKind, int count)
{
    kind = newKind;
    count = juce::jmax (0, count);
    // With an unchanged count the records are reused and pointers to them stay valid; otherwise
    // they are all deleted and replaced.
    if (count != records.size())
    {
        records.clear();
        for (int i = 0; i < count; ++i)
            records.add (new SlotRecord());
    }
    for (auto* r : records)
        r->reset();
}

void SlotList::clear() { records.clear(); }

// The list keeps ownership. The pointer dies with clear() or with a resize to another count.
SlotRecord* SlotList::getSlot (int index) const noexcept
{
    return check (index) == 2 ? records.getUnchecked (index) : nullptr;
}

bool SlotList::clearSlot (int index)
{
    // The shared guard of the index methods: a negative index answers true and an index past the
    // end false, both without touching a record.
    if (const auto c = check (index); c != 2)
        return c == 1;
    auto* r = records.getUnchecked (index);
    r->reset();
    r->flags = SLOT_EMPTY;
    return true;
}

bool SlotList::swapSlots (int a, int b)
{
    // The upper bound is tested first, so -1 paired with an index past the end answers false, not
    // true.
    if (a >= records.size() || b >= records.size())
        return false;
    if (a < 0 || b < 0)
        return true;
    records.swap (a, b);
    // A record with SLOT_EMPTY keeps its flags, so that its new location is still emptied and not
    // written.
    for (auto* r : {records.getUnchecked (a), records.getUnchecked (b)})
        if ((r->flags & SLOT_EMPTY) == 0)
            r->flags |= SLOT_MODIFIED;
    return true;
}

bool SlotList::copySlotFrom (int index, const SlotRecord* source)
{
    if (source == nullptr)
        return false;
    if (const auto c = check (index); c != 2)
        return c == 1;
    auto* r = records.getUnchecked (index);
    *r = *source;
    // The source's flags came along with the copy, so they decide here whether the slot is written
    // or emptied.
    if ((r->flags & SLOT_EMPTY) == 0)
        r->flags |= SLOT_MODIFIED;
    return true;
}

bool SlotList::setSlotData (int index, const juce::MemoryBlock& data, bool fill)
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    auto* r = records.getUnchecked (index);
    r->data = data;
    // Without `fill` the data is stored and the flags stay as they are, so the slot does not
    // become a pending change by it.
    if (fill)
        r->flags = (r->flags & ~static_cast<juce::uint32> (SLOT_EMPTY)) | SLOT_MODIFIED;
    return true;
}

bool SlotList::setSlotName (int index, const juce::String& name, bool markNameChanged)
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    auto* r = records.getUnchecked (index);
    if (markNameChanged)
        r->flags |= SLOT_NAME_CHANGED;
    r->name = name;
    return true;
}

bool SlotList::markSlot (int index)
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    records.getUnchecked (index)->flags |= SLOT_MARKED;
    return true;
}

bool SlotList::setSlotColourTag (int index, juce::uint8 tag, juce::int32 key)
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    auto* r = records.getUnchecked (index);
    r->colourTag = tag;
    r->colourKey = key;
    return true;
}

// A negative index answers true but leaves `tag` and `key` unset, so callers should initialise
// them. The name, data and flag getters behave the same way.
bool SlotList::getSlotColourTag (int index, juce::uint8& tag, juce::int32& key) const
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    const auto* r = records.getUnchecked (index);
    tag = r->colourTag;
    key = r->colourKey;
    return true;
}

bool SlotList::getSlotName (int index, juce::String& name) const
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    name = records.getUnchecked (index)->name;
    return true;
}

bool SlotList::getSlotData (int index, juce::MemoryBlock& data) const
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    data = records.getUnchecked (index)->data;
    return true;
}

bool SlotList::freeSlotData (int index)
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    // Only the data goes; the name and flags remain, so a pending change stays pending.
    records.getUnchecked (index)->data.reset();
    return true;
}

bool SlotList::hasSlotData (int index) const
{
    return check (index) == 2 && records.getUnchecked (index)->data.getSize() > 0;
}

bool SlotList::resetSlotFlags (int index)
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    const juce::ScopedLock sl (lock);
    records.getUnchecked (index)->flags = 0;
    return true;
}

bool SlotList::getSlotFlags (int index, juce::uint32& flags) const
{
    if (const auto c = check (index); c != 2)
        return c == 1;
    const juce::ScopedLock sl (lock);
    flags = records.getUnchecked (index)->flags;
    return true;
}

int SlotList::firstChangedSlot() const
{
    for (int i = 0; i < records.size(); ++i)
    {
        // Taken anew for each slot, so the result is not a snapshot of the whole list at one
        // moment.
        const juce::ScopedLock sl (lock);
        if (records.getUnchecked (i)->flags != 0)
            return i;
    }
    return -1;
}

void SlotList::getChangedSlots (juce::Array<int>& indices) const
{
    for (int i = 0; i < records.size(); ++i)
    {
        const juce::ScopedLock sl (lock);
        if (records.getUnchecked (i)->flags != 0)
            indices.add (i);
    }
}

bool SlotList::isDeviceReadyCab (int index) const
{
    const auto* r = getSlot (index);
    if (r == nullptr || classifySysExFile (r->data) != SysExFileKind::cabinet)
        return false;

    juce::MemoryBlock words;
    // Reading word 7 needs eight whole words, that is 32 bytes.
    if (!parseCabDump (r->data, words) || words.getSize() < (resolutionWord + 1) * sizeof (juce::uint32))
        return false;
    const auto word = juce::ByteOrder::littleEndianInt (static_cast<const char*> (words.getData()) +
                                                        resolutionWord * sizeof (juce::uint32));
    // The resolution is the top byte: a word of 0xA0000200 shifted right by 24 gives 0xA0.
    return (word >> 24) == deviceReadyResolution;
}

bool SlotList::sortSlotsByName (int start, int number)
{
    if (start >= records.size())
        return false;
    start = juce::jmax (0, start);
    // With 10 slots, start 8 and number 5 the end is min(10, 13) = 10. A negative number gives an
    // empty range, and the 64-bit sum cannot overflow.
    const auto end =
        static_cast<int> (juce::jmin<juce::int64> (records.size(), (juce::int64)start + juce::jmax (0, number)));

    // Holds plain pointers while `records` keeps ownership, so nothing is deleted when this array
    // goes.
    juce::Array<SlotRecord*> sorted;
    SlotNameOrder order;
    for (int i = start; i < end; ++i)
        sorted.addSorted (order, records.getUnchecked (i));

    for (int i = start; i < end; ++i)
    {
        auto* r = sorted.getUnchecked (i - start);
        // Position i has not been overwritten yet, since the loop has only set earlier ones, so
        // this compares with the order before the sort.
        if (records.getUnchecked (i) != r)
            r->flags |= movedFlags;
        // False keeps the replaced record from being deleted: it is still in `sorted` and gets its
        // own place in the same loop.
        records.set (i, r, false);
    }
    return true;
}
