#pragma once

#include "librarian/SlotRecord.h"

/** Orders two slots by name for sorting: natural order without case, the blank names
    "EMPTY" and "<EMPTY>" after every other name. */
int orderSlotsByName (const SlotRecord& a, const SlotRecord& b);

/** The manager's working copy of one device memory: one record per location, index =
    location. Message thread; the lock guards the flag reads and writes that the window
    makes while a worker's results are settled, one slot at a time.

    Operations taking an index answer false for an index at or beyond the count; a
    negative index changes nothing and answers true. */
class SlotList
{
public:
    SlotList() = default;

    /** Kind 0 presets, 1 cabinets. Every record ends reset; they are made anew only when
        the count changes. */
    void resize (juce::uint32 kind, int count);
    void clear();

    juce::uint32 getKind() const noexcept { return kind; }
    int getCount() const noexcept { return records.size(); }
    SlotRecord* getSlot (int index) const noexcept;

    /** Resets the record and leaves exactly SLOT_EMPTY. */
    bool clearSlot (int index);
    /** Exchanges two records; each that is not to be emptied is then to be written. */
    bool swapSlots (int a, int b);
    /** Copies every field of `source`, then marks the slot to be written unless the copied
        flags empty it. False for a missing index or record. */
    bool copySlotFrom (int index, const SlotRecord* source);
    /** With `fill` the slot is to be written, no longer emptied. */
    bool setSlotData (int index, const juce::MemoryBlock& data, bool fill);
    bool setSlotName (int index, const juce::String& name, bool markNameChanged);
    bool markSlot (int index);
    bool setSlotColourTag (int index, juce::uint8 tag, juce::int32 key);
    bool getSlotColourTag (int index, juce::uint8& tag, juce::int32& key) const;
    bool getSlotName (int index, juce::String& name) const;
    bool getSlotData (int index, juce::MemoryBlock& data) const;
    bool freeSlotData (int index);
    bool hasSlotData (int index) const;

    bool resetSlotFlags (int index);
    bool getSlotFlags (int index, juce::uint32& flags) const;
    /** The first slot with a pending change, -1 when none. */
    int firstChangedSlot() const;
    /** Appends every slot with a pending change, in index order. */
    void getChangedSlots (juce::Array<int>& indices) const;

    /** True when the slot holds a cabinet dump whose data the device can use as it is
        (the resolution byte of its eighth word is 0xA0). */
    bool isDeviceReadyCab (int index) const;

    /** Sorts the records from `start` on (at most `number` of them, stopping at the last
        slot) with the framework's sorted insertion, equal names going after the ones
        already placed; a record that moved is to be written with its name. False,
        changing nothing, for a start at or beyond the count. */
    bool sortSlotsByName (int start, int number);

private:
    /** 0: no such slot; 1: a negative index (nothing to do); 2: the slot exists. */
    int check (int index) const noexcept;

    juce::uint32 kind = 0;
    juce::OwnedArray<SlotRecord> records;
    mutable juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (SlotList)
};
