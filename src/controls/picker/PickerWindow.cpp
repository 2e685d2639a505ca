/*
 * Runs one picking session at a time: showList copies the caller's data and clears leftover state,
 * commitSelection turns a list event into stored ids, and closePicker puts the controls back to
 * their defaults. Results go through setResult or setResultCode, which write code and ids together
 * under resultLock and then post a change message, so the listener reads them afterwards. The flag
 * closingOnClick links a choice to the close that follows: commitSelection sets it, and
 * closePicker uses it to decide whether to lay clickGuard. Control pointers can be null, so each
 * use is checked first.
 */
#include "PickerWindow.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/readouts/VekFxReadout.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/StringHelpers.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/UiServices.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/widgets/ORBLabelComponent.h"

// The configuration, skin and depot are kept as bare pointers, so they must outlive the picker. It
// starts hidden; showList makes it visible.
PickerWindow::PickerWindow (int width, int height, const juce::String& sectionName, ZQ3GlobalConfiguration* config,
                            const SkinManager* skin, const ImageDepot* depot)
    : configuration (config)
    , skinManager (skin)
    , imageDepot (depot)
{
    setBounds (0, 0, width, height);
    setUnscaledBounds (0, 0, width, height);
    buildFromSkin (sectionName);
    setInitialStates();
    setVisible (false);
}

PickerWindow::~PickerWindow()
{
    // The controls are members and still exist in this body. The picker leaves their listener
    // lists here so that none of them can call back into a picker being taken apart.
    removeAllChangeListeners();
    if (list != nullptr)
        list->removeChangeListener (this);
    if (editSearch != nullptr)
        editSearch->removeChangeListener (this);
    if (dropdownBank != nullptr)
        dropdownBank->removeChangeListener (this);
    if (dropdownJump != nullptr)
        dropdownJump->removeChangeListener (this);
}

//==============================================================================
void PickerWindow::showList (juce::ChangeListener* listener, const std::vector<ScrollableListItem>& newItems,
                             const std::vector<PickerBank>& newBanks, int currentId, const juce::String& searchText)
{
    const bool ctrlHeld = juce::ModifierKeys::getCurrentModifiers().isCtrlDown();
    // Only a picker on screen has a cursor to change.
    const bool onScreen = getPeer() != nullptr;
    // The value taken here also guards hideWaitCursor at the end, which keeps the two calls
    // paired. A return added between them would leave the wait cursor showing.
    if (onScreen)
    {
        if (!heldWaitCursor.has_value())
            heldWaitCursor.emplace (juce::MouseCursor::WaitCursor);
        juce::MouseCursor::showWaitCursor();
    }

    removeAllChangeListeners();
    if (listener != nullptr)
        addChangeListener (listener);
    clickGuard.uncover();
    closingOnClick = false;
    choiceMarksCurrent = true;

    // Ids are held and compared by their lower 16 bits: 0x10005 is kept as 5.
    currentItemId = currentId & 0xFFFF;
    banks = newBanks;
    items = newItems;

    // Ctrl held at opening pins the picker. Without it the pin state stays as it was, which is
    // unpinned after a closePicker.
    if (ctrlHeld)
        setPinned (true);

    setWantsKeyboardFocus (true);
    setVisible (true);

    // Every opening starts outside colour mode, so a caller that wants it must call setFilterMode
    // after showList, not before.
    setFilterMode (false, 0);
    fillBankDropDown (findBankOfItem (currentItemId));

    setSearchText (searchText);
    refreshList();

    // Must follow setVisible, because focusList passes over a list that is not showing.
    focusList();
    if (list != nullptr)
        list->setMultiSelection (false);
    if (btnSave != nullptr)
        btnSave->setEnabled (false);

    // Stamped after the list is filled, so that a slow fill does not use up the time in which
    // commitSelection ignores choices.
    openedAt = Clock::nowMs();
    if (onScreen)
        juce::MouseCursor::hideWaitCursor();
}

void PickerWindow::closePicker()
{
    // A repeated close must not reset the controls or drop listeners again.
    if (!isVisible())
        return;

    // The items go first, so the applyFilter call below rebuilds the visible list from nothing and
    // leaves it empty.
    clearItems();
    setSearchText ({});
    colourFilter = 0;
    applyFilter ({}, 0);

    // Change messages are delivered later, so a decision still pending at this point no longer
    // reaches the old listener.
    removeAllChangeListeners();

    setPinned (false);
    setManageVisible (true);
    setRefreshVisible (true);
    setSaveMode (false);
    enablePushpin();
    hideQuickJump();
    setSortOptions (false, false);
    setCabLockVisible (false);
    setTitle (false, {});

    setWantsKeyboardFocus (false);
    setVisible (false);

    // The choice was made on the press: the second press of a double click is still to come
    // and must not reach what lies under the list. The toolkit counts presses this close
    // (in pixels) to the first as one multiple click; a press farther off is a new click.
    if (closingOnClick && list != nullptr)
        if (auto* parent = getParentComponent())
        {
            // The cover takes in the points less than `reach` from the press on each axis: with 8
            // it runs from x - 7 to x + 7, 15 pixels wide, and with 25 for touch it is 49 wide. It
            // is laid on the parent, since the picker itself is hidden by now.
            const auto& source = juce::Desktop::getInstance().getMainMouseSource();
            const int reach = source.isTouch() ? 25 : 8;
            const auto press = parent->getLocalPoint (nullptr, source.getLastMouseDownPosition().roundToInt());
            // The list's click event can also come from the Return key (see setSaveMode), and then
            // the last press may lie elsewhere. Only a press inside the list gets a cover.
            if (parent->getLocalArea (list.get(), list->getLocalBounds()).contains (press))
                clickGuard.cover (*parent, juce::Rectangle<int> (press.x - reach + 1, press.y - reach + 1,
                                                                 2 * reach - 1, 2 * reach - 1));
        }
    // Used up here, so a later close without a click choice lays no cover.
    closingOnClick = false;
}

//==============================================================================
int PickerWindow::getResult (int& firstId) const
{
    // One lock spans both reads, so the code and the id belong to the same decision. An id of 0
    // may also be a real choice; the code tells the two apart.
    const juce::ScopedLock sl (resultLock);
    firstId = chosenIds.isEmpty() ? 0 : chosenIds.getFirst();
    return resultCode;
}

int PickerWindow::getSelectedIds (juce::Array<int>& ids) const
{
    const juce::ScopedLock sl (resultLock);
    // Replaces what the caller's array held; nothing is appended.
    ids = chosenIds;
    return resultCode;
}

juce::String PickerWindow::getSearchText() const
{
    return editSearch != nullptr ? editSearch->getDisplayedText() : juce::String();
}

void PickerWindow::setSearchText (const juce::String& text)
{
    if (editSearch == nullptr)
        return;
    // Ends an entry in progress before the value is replaced. Text beyond searchMaxLength
    // characters is cut off.
    editSearch->cancelTextEntry();
    editSearch->setValueText (text.substring (0, searchMaxLength));
}

void PickerWindow::setResult (const juce::Array<int>& ids)
{
    // Stored before the message is sent, so the listener already finds the Cab Lock state when it
    // handles the choice. A hidden button leaves the pending value alone.
    if (btnCabLock != nullptr && btnCabLock->isVisible() && configuration != nullptr)
        configuration->cabLockPending = btnCabLock->getToggleState();
    {
        const juce::ScopedLock sl (resultLock);
        resultCode = resultChosen;
        chosenIds = ids;
    }
    sendChangeMessage();
}

void PickerWindow::setResultCode (int code)
{
    {
        const juce::ScopedLock sl (resultLock);
        resultCode = code;
        // Codes other than a choice carry no ids; getResult then gives 0 rather than the id of an
        // earlier choice.
        chosenIds.clear();
    }
    sendChangeMessage();
}

// Only reports the decision; the picker stays open until its caller closes it.
void PickerWindow::cancel() { setResultCode (resultClosed); }

//==============================================================================
void PickerWindow::setTitle (bool visible, const juce::String& text)
{
    if (labelTitle == nullptr)
        return;
    labelTitle->setText (text, juce::dontSendNotification);
    labelTitle->fitWidthToText();
    labelTitle->setVisible (visible);
}

void PickerWindow::setSaveMode (bool saveShown)
{
    if (btnSave != nullptr)
        btnSave->setVisible (saveShown);
    if (btnCancel != nullptr)
        btnCancel->setVisible (saveShown);
    // Must agree with commitSelection, which accepts an activation only while Save is shown and a
    // click only while it is hidden. Otherwise Return would do nothing.
    if (list != nullptr)
        list->setReturnKeyEvent (saveShown ? OrbScrollableListCtrl::eventActivate : OrbScrollableListCtrl::eventClick);
}

void PickerWindow::setManageVisible (bool visible)
{
    if (btnManage != nullptr)
        btnManage->setVisible (visible);
}

void PickerWindow::setRefreshVisible (bool visible)
{
    if (btnRefresh != nullptr)
        btnRefresh->setVisible (visible);
}

void PickerWindow::hideQuickJump()
{
    if (dropdownJump != nullptr)
        dropdownJump->setVisible (false);
}

void PickerWindow::setCabLockVisible (bool visible)
{
    // Both flags are cleared along with the toggle. If Shift is held at this moment, the next sync
    // sees a change from false to true and turns the button on again.
    engagedByClick = false;
    engagedByShift = false;
    if (btnCabLock == nullptr)
        return;
    btnCabLock->setToggleState (false, juce::dontSendNotification);
    btnCabLock->setVisible (visible);
}

void PickerWindow::setSortOptions (bool visible, bool sorted)
{
    if (btnSortAlpha == nullptr)
        return;
    // A hidden button is also switched off, whatever `sorted` says.
    btnSortAlpha->setToggleState (visible && sorted, juce::dontSendNotification);
    btnSortAlpha->setEnabled (visible);
    btnSortAlpha->setVisible (visible);
}

void PickerWindow::enablePushpin()
{
    if (btnPushpin == nullptr)
        return;
    btnPushpin->setEnabled (true);
    btnPushpin->setVisible (true);
}

void PickerWindow::setPinned (bool shouldBePinned)
{
    // Besides the toggle, the pin decides whether arrow keys in the list send events and, in
    // commitSelection, whether a click counts as closing.
    pinned = shouldBePinned;
    if (btnPushpin != nullptr)
        btnPushpin->setToggleState (pinned, juce::dontSendNotification);
    if (list != nullptr)
        list->setArrowKeysSendEvent (pinned);
}

void PickerWindow::setListLayout (int mode, int count)
{
    // A count of 0 or less becomes 1.
    if (list != nullptr)
        list->setLayoutMode (mode, juce::jmax (1, count));
}

void PickerWindow::enableMultiSelection()
{
    if (list != nullptr)
        list->setMultiSelection (true);
}

void PickerWindow::setControlsEnabled (bool enabled)
{
    // The title, Cab Lock and the sort button are not in this list and keep their state. Passing
    // true also enables Save, which showList had disabled.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             list.get(), btnManage.get(), btnSave.get(), btnCancel.get(), dropdownBank.get(), editSearch.get(),
             btnSearchClear.get(), btnRefresh.get(), btnPushpin.get(), btnClose.get(), btnMultiSelection.get(),
             labelFilterColor.get(), dropdownJump.get()})
        if (c != nullptr)
            c->setEnabled (enabled);
}

void PickerWindow::focusSearch()
{
    if (editSearch == nullptr)
        return;
    // Keyboard focus can only be taken by a component on screen, while text entry begins either
    // way.
    if (editSearch->isShowing())
        editSearch->grabKeyboardFocus();
    editSearch->beginTextEntry();
}

void PickerWindow::focusList()
{
    if (list != nullptr && list->isShowing())
        list->grabKeyboardFocus();
}

bool PickerWindow::cabLockFollowsShift() const
{
    // Once Cab Lock has been clicked, the click wins and Shift no longer moves it until
    // setCabLockVisible clears the flag.
    return btnCabLock != nullptr && btnCabLock->isVisible() && !engagedByClick;
}

void PickerWindow::syncCabLockWithShift()
{
    // Asking the system is a round trip to the display server: not on every tick for a
    // button that is not shown.
    if (!cabLockFollowsShift())
        return;
    // Shift alone sends no key event to the picker: ask the system for the key's state.
    syncCabLockWithShift (shiftKeySource ? shiftKeySource()
                                         : juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown());
}

void PickerWindow::syncCabLockWithShift (bool shiftDown)
{
    if (!cabLockFollowsShift())
        return;
    // Acts on changes only: pressing Shift turns the button on, further ticks with it held do
    // nothing, and releasing it turns the button off.
    if (shiftDown != engagedByShift)
    {
        engagedByShift = shiftDown;
        btnCabLock->setToggleState (engagedByShift, juce::dontSendNotification);
    }
}

//==============================================================================
void PickerWindow::commitSelection (int kind)
{
    // Unsigned difference: right across the counter's wrap.
    if (Clock::nowMs() - openedAt <= openingGuardMs)
        return;
    if (list == nullptr)
        return;

    if (kind == commitSave)
    {
        // Save takes the whole selection, leaving out cells that hold no item.
        juce::Array<ScrollableListCell*> selected;
        list->getSelectedCells (selected);
        juce::Array<int> ids;
        for (auto* cell : selected)
            if (cell->isFilled())
                ids.add (cell->getId() & 0xFFFF);
        setResult (ids);
        return;
    }

    // With Save shown, a click merely selects and an activation chooses; with Save hidden, a click
    // chooses and an activation is ignored. Unknown kinds are dropped.
    const bool saveShown = btnSave != nullptr && btnSave->isVisible();
    if ((kind == commitClick && saveShown) || (kind == commitActivation && !saveShown) ||
        (kind != commitClick && kind != commitActivation))
        return;

    auto* cell = list->getFirstSelectedCell();
    if (cell == nullptr || !cell->isFilled())
        return;

    const int chosenId = cell->getId() & 0xFFFF;
    // A pinned picker stays open after a click, so no cover is wanted when it is closed later.
    closingOnClick = kind == commitClick && !pinned;
    if (choiceMarksCurrent)
        currentItemId = chosenId;
    // The message is asynchronous, so no listener has run yet and `cell` is still valid below. A
    // synchronous call could let the listener rebuild the list first.
    setResult ({chosenId});
    if (choiceMarksCurrent)
        list->selectCellById (cell->getId());
}

void PickerWindow::markCurrent (int id)
{
    // Stored as well as selected, so that the next applyFilter selects the same entry again.
    currentItemId = id & 0xFFFF;
    if (list != nullptr)
        list->selectCellById (currentItemId);
}

void PickerWindow::saveSelection()
{
    if (list != nullptr && list->getNumSelectedCells() > 0)
        commitSelection (commitSave);
    else
        UiServices::get().showMessageAsync (UiServices::Icon::none, Folders::applicationName,
                                            "You must select an item from the list.", this);
}

void PickerWindow::showDragDropInfo()
{
    UiServices::get().showMessageAsync (
        UiServices::Icon::info, Folders::applicationName,
        "Drag and Drop is supported through Manage Presets found in the Tools menu of this program.\n"
        "You can also switch to Manage Presets using the \"Manage\" button (below).",
        this);
}

void PickerWindow::exportListItems()
{
    // The remembered folder is used only if it is an absolute path, which juce::File requires, and
    // still exists; otherwise the documents folder is taken.
    auto folder = juce::File();
    if (configuration != nullptr && configuration->mruDirectory.isNotEmpty() &&
        juce::File::isAbsolutePath (configuration->mruDirectory))
        folder = juce::File (configuration->mruDirectory);
    if (!folder.isDirectory())
        folder = Folders::userDocuments();

    // The picker may be deleted while the file chooser is open, so it is checked before any member
    // is touched. An empty file means the user dismissed the chooser.
    juce::Component::SafePointer<PickerWindow> safeThis (this);
    const auto target = UiServices::get().chooseFileToSave (
        "Export List Items", juce::File (folder.getFullPathName() + juce::File::getSeparatorString()), "*.txt");
    if (safeThis == nullptr || target == juce::File())
        return;

    juce::MemoryOutputStream text;
    // Goes through the stored items, not the visible cells, so bank, search, colour filter and
    // sorting do not affect the export.
    for (const auto& item : items)
    {
        text << item.numberText.trim() << "," << item.nameText.trim() << "\n";
    }

    // Written beside the target and moved over it: an old file is replaced only by a whole one.
    juce::String error;
    if (!writeMemoryBlockToFile (error, target.getFullPathName(), text.getMemoryBlock()))
        UiServices::get().showMessage (
            UiServices::Icon::warning, "Export List Items",
            "The list could not be exported to \"" + target.getFullPathName() + "\".\n" + error, this);
}

//==============================================================================
void PickerWindow::paint (juce::Graphics& g)
{
    // Drawn from back to front: the dimmed parent area, the dialog box, its outline, then the
    // list's background. The child controls are painted afterwards, on top.
    g.fillAll (juce::Colour (overlayColour));
    const auto dialog = dialogBounds.toFloat();
    g.setColour (juce::Colour (titleBarColour));
    g.fillRoundedRectangle (dialog, 6.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (dialog, 6.0f, 0.5f);
    g.setColour (juce::Colour (viewportColour));
    g.fillRect (listBounds);
    if (hasFieldSearch)
        paintFieldBox (g, searchFieldBox);
}

void PickerWindow::rescale (bool apply)
{
    // getBounds leaves the transform out, so the remembered size stays unscaled even when a zoom
    // is already applied: 800 x 600 at scale 1.5 appears as 1200 x 900 but is remembered as 800 x
    // 600.
    rememberUnscaledBounds (getBounds());
    if (apply)
        setTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
}
