// The browser list's reports, drops, keys and drawing.

#include "controls/readouts/VekFxReadout.h"
#include "librarian/browser/BrowserListComponent.h"
#include "model/definitions/ORBEffectParam.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

// Turns what the list, the search field and the clear button report into actions on the entries,
// and handles drops, keys, drawing and scaling. changeListenerCallback compares the source with
// the two widgets and passes on that widget's event code: list codes lead to activation,
// reordering, opening dropped files, the context menu or favourites, and search codes to new
// filtering. A reorder works on the entries in currentList() and ends with refreshList, using the
// search text still in force.
void BrowserListComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (list != nullptr && source == list.get())
        listReported (list->getEventCode());
    else if (searchField != nullptr && source == searchField.get())
        searchFieldReported (searchField->getEventCode());
}

void BrowserListComponent::searchFieldReported (int code)
{
    if (code == ORBEvent::focus)
    {
        // The early return matters: the code further down hands the keyboard focus to the list,
        // which would take it from the field as soon as the user entered it.
        if (clearButton != nullptr)
            clearButton->setVisible (false);
        return;
    }
    // Codes other than focus all get here, but only a typed value filters again; the rest just
    // bring back the clear button and move the focus.
    if (code == ORBEvent::valueTyped)
        refreshList (searchField->getDisplayedText());
    if (clearButton != nullptr)
        clearButton->setVisible (true);
    // JUCE expects a component to be showing when it grabs the focus.
    if (list != nullptr && list->isShowing())
        list->grabKeyboardFocus();
}

void BrowserListComponent::buttonClicked (juce::Button* button)
{
    // With no clear button, clearButton.get() is null and a null argument would pass the first
    // test, so null is refused separately.
    if (button != clearButton.get() || button == nullptr)
        return;
    clearSearch (true);
    if (list != nullptr && list->isShowing())
        list->grabKeyboardFocus();
}

void BrowserListComponent::listReported (int code)
{
    switch (code)
    {
        case OrbScrollableListCtrl::eventClick:
        case OrbScrollableListCtrl::eventSelectionChanged:
            // Clicks and selection changes activate only with autoActivate set; eventActivate does
            // so regardless.
            if (autoActivate)
                activateCurrentEntry();
            break;
        case OrbScrollableListCtrl::eventActivate:
            activateCurrentEntry();
            break;
        case OrbScrollableListCtrl::eventCellsDroppedShift:
        case OrbScrollableListCtrl::eventCellsDroppedOther:
        case OrbScrollableListCtrl::eventCellsDropped:
            // All three codes can end in the refusal message, but only eventCellsDroppedOther can
            // reorder entries.
            dropCellsOnCell (code);
            break;
        case OrbScrollableListCtrl::eventFilesOnCell:
        case OrbScrollableListCtrl::eventFilesOnList:
        {
            juce::StringArray files;
            list->getDroppedFiles (files); // in natural order
            if (chooser != nullptr && !files.isEmpty())
                openFolders (files, isShiftHeld());
            break;
        }
        case OrbScrollableListCtrl::eventMenuRelease:
            showContextMenu();
            break;
        case OrbScrollableListCtrl::eventImageClick:
            markSelectedFavorites (2);
            break;
        default:
            break;
    }
}

void BrowserListComponent::dropCellsOnCell (int code)
{
    if (!list->isInternalDrop())
    {
        warn (gridDragRefusal);
        return;
    }

    const auto position = list->getDropPosition();
    juce::Array<int> indices;
    int target = -1;
    // getPendingMove comes last, so the indices and target are asked for only when the code fits
    // and the position is 1 (before the target) or 2 (after it).
    if (code != OrbScrollableListCtrl::eventCellsDroppedOther || (position != 1 && position != 2) ||
        !list->getPendingMove (indices, target))
        return;

    auto* targetCell = list->getCell (target);
    auto* targetEntry = targetCell != nullptr ? getEntry (targetCell->getId()) : nullptr;
    if (targetEntry == nullptr)
        return;

    juce::Array<BrowserEntry*> moved;
    for (auto index : indices)
        if (auto* cell = list->getCell (index))
            if (auto* e = getEntry (cell->getId()))
                moved.add (e);
    // A target that is itself being moved would no longer be in the list when its index is looked
    // up below, so such a drop changes nothing.
    if (moved.isEmpty() || moved.contains (targetEntry))
        return;

    // The sort compares current list positions, so it has to run while every moved entry is still
    // in the list.
    auto& entries = currentList();
    // Taken out in list order, put back in that order.
    std::sort (moved.begin(), moved.end(),
               [this] (BrowserEntry* a, BrowserEntry* b) { return getEntryIndex (a->id) < getEntryIndex (b->id); });
    // Passing false detaches the entries without deleting them; the same objects are inserted
    // again below.
    for (auto* e : moved)
        entries.removeObject (e, false);
    // The index is looked up after the removal, which may have shifted the target. With A B C D,
    // dropping A and C after D leaves B D, so insertAt is 1 + 1 = 2 and the result is B D A C.
    auto insertAt = entries.indexOf (targetEntry) + (position == 2 ? 1 : 0);
    insertAt = juce::jlimit (0, entries.size(), insertAt);
    for (auto* e : moved)
        entries.insert (insertAt++, e);
    refreshList (getSearchText());
}

// Accepting these drags is what lets the drop reach itemDropped, which answers with the refusal
// message.
bool BrowserListComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return details.sourceComponent != nullptr && acceptedDragDescriptions.contains (details.description.toString());
}

void BrowserListComponent::itemDropped (const SourceDetails&) { warn (gridDragRefusal); }

bool BrowserListComponent::keyPressed (const juce::KeyPress& key)
{
    // Without a selection the key is not consumed, so JUCE can offer it to a parent component.
    if ((key.getKeyCode() == juce::KeyPress::backspaceKey || key.getKeyCode() == juce::KeyPress::deleteKey) &&
        getNumCells (true) > 0)
    {
        removeSelectedEntries();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::F3Key && key.getModifiers().isShiftDown())
    {
        setSearchEditing (true);
        return true;
    }
    return false;
}

void BrowserListComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (searchBarColour);
    g.fillRect (0, 0, getWidth(), searchBarHeight);
}

void BrowserListComponent::resized()
{
    // Only the width follows the component; the list keeps its position and height.
    if (list != nullptr)
        list->setBounds (list->getX(), list->getY(), getWidth(), list->getHeight());
}

void BrowserListComponent::rescale (bool apply)
{
    applyScaleTo (*this, apply);
    if (searchField != nullptr)
        searchField->setScale (scale, apply);
    // The button is held as a plain juce::Button, so the cast finds out whether it can scale; one
    // that cannot is left as it is.
    if (auto* resizable = dynamic_cast<ORBResizableComponent*> (clearButton.get()))
        resizable->setScale (scale, apply);
    if (list != nullptr)
        list->setScale (scale, apply);
}
