#pragma once

#include "librarian/SlotList.h"
#include "skin/celllist/ScrollableListItem.h"

/** An editing command of the manager waiting for slot data from the device, or for its
    completion. */
struct ManagerOperation
{
    /** What the operation does once its data is there. */
    enum Kind
    {
        fetchOnly = 0,
        copy = 1,
        cut = 3,
        dropCopy = 4,
        dropMove = 5,
        dropSwap = 6,
        exportFiles = 7,
        alphabetize = 9
    };

    juce::uint8 pending = 0;
    int kind = fetchOnly;
    juce::Array<int> fetchList;     // slots whose data must be read from the device first
    juce::Array<int> selectionList; // the slots the operation takes, in selection order
    int dropTarget = -1;            // the first slot of a drop, -1 for none

    void reset()
    {
        pending = 0;
        kind = fetchOnly;
        fetchList.clearQuick();
        selectionList.clearQuick();
        dropTarget = -1;
    }
};

/** One tab of the manager: the cells shown, the working copy of the device memory behind
    them, the operation in progress and the records copied or dragged. Message thread. */
struct ManagerMemory
{
    juce::OwnedArray<ScrollableListItem> displayItems; // one per device location
    SlotList slots;
    /** Closing the window re-reads the device's preset names. */
    bool refreshNamesOnClose = false;
    ManagerOperation operation;
    juce::OwnedArray<SlotRecord> clipboard;
    juce::OwnedArray<SlotRecord> dragBuffer;
};
