// How OrbScrollableListCtrl hands on its cells' events: a press, a release, a rename or a menu
// key on a cell, in the order the cells sent them.

#include "skin/celllist/OrbScrollableListCtrl.h"

void OrbScrollableListCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* cell = dynamic_cast<ScrollableListCell*> (source);
    if (cell == nullptr || !cells.contains (cell))
        return;

    // Every event the cell sent since the last message, in order: a click that was pressed
    // and released before this message arrived is a press and a release, not a release alone.
    // What one event tells the owner reaches it before the next event is handled, so that a
    // click and the double click after it are not read as the double click alone.
    // Cells replaced meanwhile are retired, not freed: this one is still delivering.
    juce::Component::SafePointer<OrbScrollableListCtrl> self (this);
    ScrollableListCell::CellEvent event;
    bool first = true;
    ++cellDispatchDepth;
    while (cells.contains (cell) && cell->takeCellEvent (event))
    {
        if (!first)
        {
            dispatchPendingMessages();
            if (self == nullptr)
                return;
            if (!cells.contains (cell))
                break;
        }
        first = false;

        deliveringMods = event.mods;
        dispatchCellEvent (cell, event);
        if (self == nullptr)
            return;
    }
    --cellDispatchDepth;
}

void OrbScrollableListCtrl::deliverWaitingCellEvents()
{
    // Inside a cell's delivery (a menu's loop) that delivery goes on by itself.
    if (cellDispatchDepth > 0)
        return;

    // Only what waits now: an event sent while these are delivered goes the usual way.
    const auto oldestWaiting = [this] (juce::uint64 sentBy)
    {
        ScrollableListCell* oldest = nullptr;
        juce::uint64 oldestOrder = sentBy;
        for (auto* cell : cells)
            if (juce::uint64 order = 0; cell->getFirstWaitingOrder (order) && order <= oldestOrder)
            {
                oldest = cell;
                oldestOrder = order;
            }
        return oldest;
    };
    juce::uint64 lastWaiting = 0;
    for (auto* cell : cells)
        if (juce::uint64 order = 0; cell->getLastWaitingOrder (order))
            lastWaiting = juce::jmax (lastWaiting, order);

    // As changeListenerCallback delivers one cell's events, across the cells; their change
    // messages find nothing left when they arrive.
    juce::Component::SafePointer<OrbScrollableListCtrl> self (this);
    ScrollableListCell::CellEvent event;
    bool first = true;
    ++cellDispatchDepth;
    while (auto* cell = oldestWaiting (lastWaiting))
    {
        if (!first)
        {
            dispatchPendingMessages();
            if (self == nullptr)
                return;
            if (!cells.contains (cell))
                continue;
        }
        if (!cell->takeCellEvent (event))
            break;
        first = false;

        deliveringMods = event.mods;
        dispatchCellEvent (cell, event);
        if (self == nullptr)
            return;
    }
    --cellDispatchDepth;
    if (!first)
        dispatchPendingMessages();
}

void OrbScrollableListCtrl::dispatchCellEvent (ScrollableListCell* cell, const ScrollableListCell::CellEvent& event)
{
    switch (event.code)
    {
        case 1:
            cellClicked (cell, event.flag);
            break;
        case 2:
            cellReleased (cell, event.flag);
            break;
        case 3:
            forwardCellEvent (cell, eventActivate);
            break;
        case 4:
            filesDroppedOnCell (cell);
            break;
        case 5:
            cellRenamed (cell);
            break;
        case 6:
            cellMenuPressed (cell);
            break;
        case 7:
            cellMenuReleased (cell);
            break;
        case 8:
            relayoutFromCellItems();
            break;
        default:
            break;
    }
}

void OrbScrollableListCtrl::cellClicked (ScrollableListCell* cell, bool onImage)
{
    const auto index = getCellIndex (cell);
    if (index < 0)
        return;

    const auto mods = deliveringMods;
    const auto wasSelected = cell->isSelected();
    const auto n = getNumSelectedCells();

    if (!multiSelection)
    {
        setCellSelected (index, true, true, false);
        pressChangedSelection = true;
        if (clickOnPress)
            sendClickEvent (onImage);
        return;
    }

    if (mods.isShiftDown())
    {
        if (anchorIndex >= cells.size())
            anchorIndex = 0;
        if (!mods.isCtrlDown())
            deselectAll();
        for (int i = juce::jmin (anchorIndex, index); i <= juce::jmax (anchorIndex, index); ++i)
            setCellSelected (i, true, false, true);
        pressChangedSelection = true;
        return;
    }

    if (mods.isCtrlDown())
    {
        if (!wasSelected)
        {
            setCellSelected (index, true, false, true);
            pressChangedSelection = true;
            anchorIndex = index;
        }
        return;
    }

    if (n < 2 && wasSelected)
    {
        sendEvent (eventClick);
        return;
    }

    if (n >= 2 && wasSelected)
        return;

    setCellSelected (index, true, true, true);
    pressChangedSelection = true;
    anchorIndex = index;
}

void OrbScrollableListCtrl::cellReleased (ScrollableListCell* cell, bool onImage)
{
    const auto index = getCellIndex (cell);
    if (index < 0)
        return;

    const auto mods = deliveringMods;

    if (!multiSelection)
    {
        if (!clickOnPress)
            sendClickEvent (onImage);
    }
    else if (mods.isShiftDown())
    {
    }
    else if (mods.isCtrlDown())
    {
        if (cell->isSelected() && !pressChangedSelection)
            setCellSelected (index, false, false, true);
    }
    else if (onImage && imageClickEvent)
    {
        sendEvent (eventImageClick);
    }
    else
    {
        const auto n = getNumSelectedCells();
        if (n > 1 && cell->isSelected())
        {
            setCellSelected (index, true, true, true);
            anchorIndex = index;
        }
        else if (n == 1 && cell->isSelected() && !pressChangedSelection && cell->isRenamable())
        {
            sendEvent (eventRenameMayStart);
        }
    }

    pressChangedSelection = false;
}

void OrbScrollableListCtrl::cellRenamed (ScrollableListCell* cell)
{
    if (cell != nullptr)
        sendEvent (eventRenameAccepted);
}

void OrbScrollableListCtrl::cellMenuPressed (ScrollableListCell* cell)
{
    const auto index = getCellIndex (cell);
    if (index >= 0 && !cell->isSelected())
        setCellSelected (index, true, true, true);
}

void OrbScrollableListCtrl::cellMenuReleased (ScrollableListCell* cell)
{
    if (cell != nullptr)
        sendEvent (eventMenuRelease);
}

void OrbScrollableListCtrl::forwardCellEvent (ScrollableListCell* cell, int code)
{
    if (cell != nullptr)
        sendEvent (code);
}
