// PickerWindow: clicks, keys and the messages of its list, search box and drop-downs.

#include "PickerWindow.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/readouts/VekFxReadout.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

// Turns mouse, key, button and change messages into calls on the picker's other methods, or into a
// result code passed to setResultCode. Buttons are recognised by comparing pointers, and change
// messages first by their source and then by the source's event code. List events lead to
// committing a selection, showing drag-and-drop information or the colour menu, while search text
// and the bank choice end in applyFilter. Handlers that may open a menu or commit a choice hold a
// safe pointer, because the window may be gone when the call returns.
void PickerWindow::mouseDown (const juce::MouseEvent& e)
{
    // The event may come from a child component, so its position is converted to this window's
    // coordinates, the ones dialogBounds uses.
    const auto p = e.getEventRelativeTo (this).getPosition();
    const auto mods = e.mods;
    if (p.x >= dialogBounds.getX() && p.x < dialogBounds.getRight() && p.y >= dialogBounds.getY() &&
        p.y < dialogBounds.getY() + titleStripHeight && mods.isShiftDown() && mods.isCtrlDown() && mods.isAltDown())
        exportListItems();

    // The window can be larger than the dialog drawn in it; a press on the area around the dialog
    // closes the picker.
    if (!dialogBounds.contains (p))
        setResultCode (resultClosed);
}

// Returns true for the keys it uses up; false lets JUCE offer the key to the parent component.
bool PickerWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        setResultCode (resultClosed);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::F3Key && editSearch != nullptr)
    {
        focusSearch();
        // The clear button is hidden while the field is being edited, as handleSearchMessage does
        // on focus, and comes back when editing ends.
        if (btnSearchClear != nullptr)
            btnSearchClear->setVisible (false);
        return true;
    }
    return false;
}

// Controls that were not built are null members. Since a null button returns at once, it can never
// match one of them.
void PickerWindow::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == btnSearchClear.get())
    {
        // Setting the text does not replace the filtering, so applyFilter follows with empty text
        // and the colour filter kept.
        setSearchText ({});
        applyFilter ({}, activeColourFilter());
    }
    else if (button == btnClose.get() || button == btnCancel.get())
    {
        setResultCode (resultClosed);
    }
    else if (button == btnRefresh.get())
    {
        setResultCode (resultRefresh);
    }
    else if (button == btnManage.get())
    {
        setResultCode (resultManage);
    }
    else if (button == btnPushpin.get())
    {
        // setPinned gets the opposite of the present state. The focus then goes back to the list
        // so that the keys work there.
        setPinned (!btnPushpin->getToggleState());
        focusList();
    }
    else if (button == btnMultiSelection.get())
    {
        toggleMultiSelect();
    }
    else if (button == btnSortAlpha.get())
    {
        toggleSortByName();
    }
    else if (button == btnSave.get())
    {
        saveSelection();
    }
    else if (button == btnCabLock.get())
    {
        // This button toggles itself on a click, as buildFromSkin sets it up, so the state read
        // here is already the new one.
        engagedByClick = btnCabLock->getToggleState();
    }
    else if (button == labelFilterColor.get())
    {
        showColourFilterMenu();
    }
}

// Sends each message to the handler for its source. A hidden window ignores them all, so a late
// message cannot change it.
void PickerWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (!isVisible() || source == nullptr)
        return;

    if (list != nullptr && source == list.get())
    {
        handleListMessage();
        return;
    }
    if (editSearch != nullptr && source == static_cast<juce::ChangeBroadcaster*> (editSearch.get()))
    {
        handleSearchMessage();
        return;
    }
    if (dropdownBank != nullptr && source == static_cast<juce::ChangeBroadcaster*> (dropdownBank.get()))
    {
        // Other events of the bank drop-down leave the list as it is and just fall through to give
        // it the focus.
        if (dropdownBank->getEventCode() == ORBEvent::valueChanged)
        {
            dropdownBank->setSelectedId (static_cast<juce::uint16> (dropdownBank->getSelectedId()));
            refreshList();
        }
    }
    // Reached by the bank drop-down and by sources not matched above; the list and the search box
    // return earlier and look after the focus themselves.
    focusList();
}

// Acts on the list's last event, then gives the list the focus again if the window still exists.
void PickerWindow::handleListMessage()
{
    if (list->getNumSelectedCells() > 0 && btnSave != nullptr)
        btnSave->setEnabled (true);

    // commitSelection and the colour menu run before the focus call below, and the window may be
    // deleted during either.
    juce::Component::SafePointer<PickerWindow> safeThis (this);
    switch (list->getEventCode())
    {
        case OrbScrollableListCtrl::eventClick:
            commitSelection (commitClick);
            break;
        case OrbScrollableListCtrl::eventActivate:
            commitSelection (commitActivation);
            break;
        case OrbScrollableListCtrl::eventFilesOnCell:
            showDragDropInfo();
            break;
        case OrbScrollableListCtrl::eventMenuRelease:
            showAssignColourMenu();
            break;
        default:
            break;
    }
    if (safeThis != nullptr)
        focusList();
}

void PickerWindow::handleSearchMessage()
{
    const int code = editSearch->getEventCode();
    // Returns without calling focusList(), which would take the keys away from the field the user
    // has just entered.
    if (code == ORBEvent::focus)
    {
        if (btnSearchClear != nullptr)
            btnSearchClear->setVisible (false);
        return;
    }

    // Typing has filtered already; the text the field keeps now decides (Escape puts back
    // the text it had before).
    if (code == ORBEvent::valueTyped || code == ORBEvent::textEntryClosed)
        applyFilter (getSearchText(), activeColourFilter());

    // Return with the current entry not among the matches leaves the first match chosen.
    if (code == ORBEvent::valueTyped && list != nullptr && list->getFirstSelectedCell() == nullptr &&
        list->getNumCells() > 0)
        if (auto* first = list->getCell (0); first != nullptr && first->isFilled())
            list->selectCellById (first->getId());

    // Editing is over at this point, so the clear button returns and the list takes the keys.
    if (btnSearchClear != nullptr)
        btnSearchClear->setVisible (true);
    focusList();
}
