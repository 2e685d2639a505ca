// The drag-and-drop and file-drop side of OrbScrollableListCtrl.

#include "platform/Clock.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

void OrbScrollableListCtrl::enableDragAndDrop (const juce::String& description)
{
    // Both flags are set here, and ownDragContainer goes back to false, so setOwnDragContainer
    // (true) only holds when called after this.
    dragAndDropEnabled = true;
    dragDescription = description;
    ownDragContainer = false;
}

bool OrbScrollableListCtrl::getPendingMove (juce::Array<int>& indices, int& targetIndex) const
{
    // A dropIndex of -1 means no target cell: startDraggingSelection() and filesDropped() set it.
    // When false is returned, both outputs keep what the caller had in them.
    if (!dragAndDropEnabled || !internalDrop || dropIndex == -1)
        return false;

    indices = draggedIndices;
    targetIndex = dropIndex;
    return true;
}

juce::Component* OrbScrollableListCtrl::getForeignDropSource() const
{
    // Held safely: a source list deleted since the drop reads as null.
    return dragAndDropEnabled && !internalDrop ? foreignSource.getComponent() : nullptr;
}

void OrbScrollableListCtrl::getDroppedFiles (juce::StringArray& out) const
{
    out = droppedFiles;
    out.sortNatural();
}

void OrbScrollableListCtrl::setCellHighlight (int index, bool on)
{
    // Index -1 addresses the whole grid. Another index outside the grid does nothing, because
    // OwnedArray answers it with null.
    if (index == -1)
    {
        for (auto* cell : cells)
            cell->setDropHighlight (on);
    }
    else if (auto* cell = cells[index])
        cell->setDropHighlight (on);
}

void OrbScrollableListCtrl::setDragCursors (const juce::MouseCursor* first, const juce::MouseCursor* second,
                                            const juce::MouseCursor* third, const juce::MouseCursor* fourth)
{
    const juce::MouseCursor* given[] = {first, second, third, fourth};
    for (int i = 0; i < 4; ++i)
        dragCursors[i] = given[i] != nullptr ? std::optional<juce::MouseCursor> (*given[i]) : std::nullopt;
}

const juce::MouseCursor* OrbScrollableListCtrl::getDragCursor (int kind) const
{
    // Kinds are those of ScrollableListCell::getDropKind(): 2 reads the third cursor, 3 the
    // second, 0 and 1 the first. The pointer returned leads into this list's own copy and holds
    // until the next setDragCursors().
    const auto slot = kind == 2 ? 2 : (kind == 3 ? 1 : 0);
    return dragCursors[slot].has_value() ? &*dragCursors[slot] : nullptr;
}

juce::DragAndDropContainer* OrbScrollableListCtrl::getDragContainer()
{
    if (ownDragContainer)
        return this;

    // The search starts at the parent, so it never finds this list itself. The fallback below
    // makes the result non-null in each case.
    if (auto* enclosing = juce::DragAndDropContainer::findParentDragContainerFor (this))
        return enclosing;

    return this;
}

bool OrbScrollableListCtrl::startDraggingSelection()
{
    if (!dragAndDropEnabled)
        return false;

    auto* container = getDragContainer();
    if (!container->isDragAndDropActive())
    {
        // The previous drop is forgotten before the new drag starts, so getPendingMove() reports
        // nothing until a cell has taken this one.
        draggedIndices.clear();
        dropIndex = -1;
        foreignSource = nullptr;
        internalDrop = true;
        dropPosition = 0;

        // Indices are gathered in ascending order: with cells 5 and 2 selected the result is {2,
        // 5}, and cell 2 becomes the drag's source even if cell 5 was pressed.
        for (int i = 0; i < cells.size(); ++i)
            if (cells[i]->isSelected())
                draggedIndices.add (i);

        if (!draggedIndices.isEmpty())
            container->startDragging (dragDescription, cells[draggedIndices.getFirst()], juce::ScaledImage(), false);
    }

    // True also when a drag was already running or nothing was selected; the pressed cell takes it
    // as its dragging state.
    return true;
}

void OrbScrollableListCtrl::highlightDropRange (ScrollableListCell* cell, int count, bool on)
{
    if (!on)
    {
        setCellHighlight (-1, false);
        return;
    }

    const auto start = getCellIndex (cell);
    if (count < 2 || start < 0)
        return;

    // Start 4 and count 3 mark cells 4 to 6. With 10 cells, start 8 would end at 10, past the last
    // index 9, so the marks stay as they are.
    const auto end = start + count - 1;
    if (end >= cells.size())
        return;

    for (int i = 0; i < cells.size(); ++i)
        cells[i]->setDropHighlight (i >= start && i <= end);
}

void OrbScrollableListCtrl::itemDroppedOnCell (ScrollableListCell* cell, juce::Component* source, int dropKind,
                                               int position)
{
    if (!dragAndDropEnabled || cell == nullptr || source == nullptr)
        return;

    const auto index = getCellIndex (cell);
    if (index < 0)
        return;

    // The drop's state is stored before sendEvent(), since the owner reads it back in its
    // callback.
    dropIndex = index;

    auto* sourceCell = dynamic_cast<ScrollableListCell*> (source);
    if (sourceCell != nullptr && cells.contains (sourceCell))
    {
        internalDrop = true;
        dropPosition = position;
    }
    else
    {
        internalDrop = false;
        draggedIndices.clear();
        foreignSource = source;
    }

    sendEvent (dropKind == 2 ? eventCellsDroppedShift : (dropKind == 3 ? eventCellsDropped : eventCellsDroppedOther));
    setCellHighlight (-1, false);
}

void OrbScrollableListCtrl::autoScrollWhileDragging (ScrollableListCell*, juce::Point<int>, bool fast)
{
    if (!ownDragContainer)
        return;

    const auto pointer = getMouseXYRelative();
    const auto now = Clock::nowMs();
    const auto border = cellWidth / 3;
    const auto maxSpeed = fast ? cellWidth : cellWidth / 5;

    // Phase 1 waits until the pointer has moved sideways by more than a third of a cell, phase 2
    // scrolls. With cells 90 wide the border is 30 and the top speed 18, or 90 when fast. The time
    // is renewed on each call, so a gap of over 1000 ms between calls, not a long drag, starts
    // again at phase 1.
    if (autoScrollPhase != 0 && Clock::elapsed (autoScrollTime, now) <= 1000)
    {
        if (autoScrollPhase == 1 && std::abs (pointer.x - autoScrollStart.x) > border)
            autoScrollPhase = 2;
        else if (autoScrollPhase == 2)
            viewport.autoScroll (pointer.x, pointer.y, border, maxSpeed);
    }
    else
    {
        autoScrollStart = pointer;
        autoScrollPhase = 1;
    }

    autoScrollTime = now;
    autoScrollPointer = pointer;
}

void OrbScrollableListCtrl::filesDroppedOnCell (ScrollableListCell* cell)
{
    const auto index = getCellIndex (cell);
    if (index < 0)
        return;

    // The paths stay in the cell, which has its own getDroppedFiles(); only the index is noted
    // here.
    dropIndex = index;
    sendEvent (eventFilesOnCell);
    setCellHighlight (-1, false);
}

bool OrbScrollableListCtrl::isInterestedInFileDrag (const juce::StringArray& files)
{
    return dragAndDropEnabled && isEnabled() && !files.isEmpty();
}

void OrbScrollableListCtrl::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the paths are kept and handed on; the list reads no file.
    if (files.isEmpty())
        return;

    droppedFiles = files;
    // No cell was hit, so a target index left from an earlier drop must not be read with these
    // files.
    dropIndex = -1;
    foreignSource = nullptr;
    sendEvent (eventFilesOnList);
}
