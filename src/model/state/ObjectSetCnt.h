#pragma once

#include "TimedFlag.h"

#include <memory>
#include <vector>

class ORBEffectParam;

/** A panel's record of which device blocks changed since it last refreshed its controls,
    kept per block id from the device's change counters. */
class ObjectSetCnt
{
public:
    struct Record
    {
        juce::int16 id = 0;
        juce::int32 value = 0;
        /** The counter at the last commit; -1 makes a fresh record count as changed. */
        juce::int32 last = -1;
        /** Set while a counter query for the block is outstanding. */
        TimedFlag hold;
    };

    ObjectSetCnt() = default;
    virtual ~ObjectSetCnt() = default;

    /** True: refresh decisions follow the change counters; false: the edit holds only. */
    virtual bool tracksValues() const { return true; }

    void addId (juce::int16 id);
    void addWidget (const ORBEffectParam* binding);
    void clear() { records.clear(); }

    bool hasChanged (juce::int16 id) const;

    /** Stores a counter answer; 0 marks the block changed whatever was committed. */
    void setCounter (juce::int16 id, juce::int32 counter);
    void commitAll();
    void resetAll();

    bool canUpdateWidget (ORBEffectParam* binding) const;
    bool canUpdateId (juce::int16 id, TimedFlag* hold) const;

    int getNumRecords() const noexcept { return static_cast<int> (records.size()); }
    /** The record at an index, or null outside the list. */
    Record* getRecord (int index) noexcept;

private:
    Record* find (juce::int16 id) const noexcept;

    std::vector<std::unique_ptr<Record>> records;

    JUCE_DECLARE_NON_COPYABLE (ObjectSetCnt)
};
