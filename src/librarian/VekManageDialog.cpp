// The manager window itself: how it is built, what it paints, and where its buttons, its
// grid's events and the device manager's messages go. Opening and closing, search, the help
// text, the browser panel, the commands and the transfers have files of their own.
#include "librarian/VekManageDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/readouts/VekFxReadout.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/PanelContext.h"
#include "librarian/VekManageThread.h"
#include "librarian/browser/BrowserChooserDlg.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "model/texts/LocalisedTextStore.h"
#include "skin/ORBProgressBar.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/widgets/ORBLabelComponent.h"

// Routes what the manager's widgets and the device manager report into the dialog's operations,
// and locks or unlocks the controls around them. A change message names only its sender, so
// changeListenerCallback picks the handler by pointer and the handler then asks that sender for
// its event code. Grid events and button clicks run their operation first and then, unless the
// branch declined it, hand the keyboard back to the grid through focusGrid. The worker pointer is
// shared state: while it is set, a finished device read does not unlock the controls.
const juce::String VekManageDialog::renameCharacters (
    " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',");
const juce::Rectangle<int> VekManageDialog::panelArea (24, 90, 1490, 808);
// Lies one pixel inside panelArea at each side: x runs from 25 to 1513 within 24 to 1514. Above it
// 56 pixels of the panel stay free (90 to 146), below it 58 (840 to 898).
const juce::Rectangle<int> VekManageDialog::listArea (25, 146, 1488, 694);

VekManageDialog::VekManageDialog (const PanelContext& c, ScreenHost& h)
    : context (c)
    , host (h)
{
    setName ("VekManageDialog");
    setSize (windowWidth, windowHeight);
    setUnscaledBounds (0, 0, windowWidth, windowHeight);
    buildBlankCab();
    buildFromSkin();
    cabinetsMemory.slots.resize (cabinetsTab, 0);
    // Stays hidden after building; handleDeviceNotification ignores the device manager as long as
    // that is so.
    setVisible (false);
}

VekManageDialog::~VekManageDialog()
{
    // Polling ends first, so that no tick comes for a worker or widgets that are being taken down.
    stopTimer();
    if (listeningToDevice)
        context.deviceManager.removeChangeListener (this);
    // The worker ends at its current request and is then deleted; it is never killed.
    if (worker != nullptr)
        worker->signalThreadShouldExit();
    worker.reset();
    if (grid != nullptr)
        grid->removeChangeListener (this);
    if (editSearch != nullptr)
        editSearch->removeChangeListener (this);
    if (splitter != nullptr)
        splitter->removeChangeListener (this);
    // The scan dialog is not owned here and may already be gone, in which case the safe pointer
    // gives null. If it still lives, it must forget this window or it would later call a deleted
    // listener.
    if (auto* dialog = chooser.getComponent())
        dialog->removeChangeListener (this);
}

juce::String VekManageDialog::getText (int id, const juce::String& fallback) const
{
    juce::String text;
    // Only a failed lookup takes the fallback, which is an empty string unless the caller passes
    // one.
    if (!context.textStore.getLocalisedText (id, text))
        text = fallback;
    return text;
}

bool VekManageDialog::portsOpen() const { return context.deviceManager.getManagerLink().arePortsOpen(); }

juce::Button* VekManageDialog::getSearchClearButton() const noexcept { return btnSearchClear.get(); }
juce::Button* VekManageDialog::getSaveButton() const noexcept { return btnSave.get(); }
juce::Button* VekManageDialog::getCloseButton() const noexcept { return btnCancel.get(); }
juce::Button* VekManageDialog::getRefreshButton() const noexcept { return btnRefresh.get(); }

void VekManageDialog::setControlsEnabled (bool enabled)
{
    // Recorded even when widgets are missing, because areControlsEnabled answers from this flag
    // and not from the widgets.
    controlsEnabled = enabled;
    // Both close buttons are in the list, so a locked window cannot be closed through them. The
    // search arrows, the splitter and the browser's own buttons are not, and keep their state.
    // Entries may be null, hence the check.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             grid.get(), editSearch.get(), btnSearchClear.get(), btnCloseSmall.get(), btnCancel.get(), btnRefresh.get(),
             btnSave.get(), tabPresets.get(), tabCabs.get(), browserPanel.get()})
        if (c != nullptr)
            c->setEnabled (enabled);
}

void VekManageDialog::notifyListener (bool refreshNames, bool reloadLibrary)
{
    if (listener == nullptr)
        return;
    if (refreshNames)
    {
        // Locks before calling the owner: if the owner's reading ended within the call, locking
        // afterwards would undo the unlock. The controls come back through
        // handleDeviceNotification. The tab number doubles as the ContentKind, so presetsTab and
        // presetNames must both stay 0, cabinetsTab and cabinetNames both 1.
        setControlsEnabled (false);
        listener->managerContentChanged (currentTab);
    }
    if (reloadLibrary)
        listener->managerContentChanged (blockLibrary);
}

void VekManageDialog::updateTabButtons()
{
    // Sent without notification, since a notifying change would count as a click and lead through
    // buttonClicked back into switchTab.
    if (tabPresets != nullptr)
        tabPresets->setToggleState (currentTab == presetsTab, juce::dontSendNotification);
    if (tabCabs != nullptr)
        tabCabs->setToggleState (currentTab == cabinetsTab, juce::dontSendNotification);
}

void VekManageDialog::focusGrid()
{
    // JUCE expects a component to be showing when it grabs the focus, so a hidden window or grid
    // is passed over.
    if (grid != nullptr && isShowing() && grid->isShowing())
        grid->grabKeyboardFocus();
}

//==============================================================================
void VekManageDialog::paint (juce::Graphics& g)
{
    // Alpha 0x7F is 127 of 255, so the main screen shows through at about half strength. The order
    // matters from here: each later fill covers the one before.
    g.fillAll (juce::Colour (0x7F000000));
    g.setColour (juce::Colour (0xFF333333));
    g.fillRoundedRectangle (panelArea.toFloat(), 6.0f);
    g.setColour (juce::Colour (viewportColour));
    g.fillRect (listArea);
    if (hasSearchField)
        paintFieldBox (g, searchFieldBox);
}

void VekManageDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The casts below compare addresses of the ChangeBroadcaster base, which in a class with
    // several bases need not be the object's own address.
    if (source == &context.deviceManager)
        handleDeviceNotification();
    else if (grid != nullptr && source == grid.get())
        handleGridEvent();
    else if (editSearch != nullptr && source == static_cast<juce::ChangeBroadcaster*> (editSearch.get()))
        handleSearchEvent();
    else if (chooser != nullptr && source == static_cast<juce::ChangeBroadcaster*> (chooser.getComponent()))
        takeChooserResult();
    else if (splitter != nullptr && source == splitter.get())
    {
        const int code = splitter->getEventCode();
        if (code == 1 || code == 2)
        {
            layoutPanels();
            focusGrid();
        }
    }
}

void VekManageDialog::handleDeviceNotification()
{
    if (!isVisible())
        return;
    switch (context.deviceManager.getNotificationCode())
    {
        case notifyCabinetNamesStarted:
        case notifyChangePresetStarted:
            setControlsEnabled (false);
            break;
        case notifyCabinetNamesEnded:
        case notifyChangePresetEnded:
            // A running worker keeps the controls locked although the device manager's own reading
            // has ended.
            if (worker == nullptr)
                setControlsEnabled (true);
            break;
        default:
            break;
    }
}

void VekManageDialog::handleGridEvent()
{
    bool focus = true;
    if (isBrowserDrop())
        dropBrowserEntries();
    switch (grid->getEventCode())
    {
        case OrbScrollableListCtrl::eventRenameMayStart:
            focus = beginRename();
            break;
        case OrbScrollableListCtrl::eventRenameAccepted:
            finishRename();
            break;
        case OrbScrollableListCtrl::eventActivate:
            loadSelected();
            break;
        case OrbScrollableListCtrl::eventCellsDroppedShift:
        case OrbScrollableListCtrl::eventCellsDroppedOther:
        case OrbScrollableListCtrl::eventCellsDropped:
            handleListDrop (grid->getEventCode());
            break;
        case OrbScrollableListCtrl::eventFilesOnCell:
        {
            juce::StringArray paths;
            // An index without a cell leaves the paths empty, and the import is still called with
            // that empty list.
            if (auto* cell = grid->getCell (grid->getDropIndex()))
                cell->getDroppedFiles (paths);
            importDroppedFiles (paths, grid->getDropIndex());
            break;
        }
        case OrbScrollableListCtrl::eventMenuRelease:
            // A menu closed without a choice, or a refused rename, gives false and leaves the
            // focus where it is.
            focus = showContextMenu();
            break;
        default:
            break;
    }
    // Runs for every event code, including those without a case above.
    updateSelectionStatus();
    if (focus)
        focusGrid();
}

void VekManageDialog::buttonClicked (juce::Button* button)
{
    bool focus = true;
    if (button == btnCloseSmall.get() || button == btnCancel.get())
    {
        // The user may refuse to close, but the window may also be gone from view, so nothing more
        // is done here in either case.
        closeManager();
        return;
    }
    if (btnSearchClear != nullptr && button == btnSearchClear.get())
        clearSearch();
    else if (button == btnRefresh.get())
    {
        // The refresh locks the grid together with the other controls, so it is not given the
        // focus.
        focus = false;
        notifyListener (true, false);
    }
    else if (button == btnNext.get() || button == btnPrevious.get())
        findMatch (button == btnNext.get());
    else if (button == btnBrowserPanel.get())
        toggleBrowserPanel();
    else if (button == btnBrowserMenu.get())
    {
        // A command chosen in the menu can lead to this window being deleted. The safe pointer
        // then turns null and the method leaves before focusGrid would touch a member.
        const SafePointer<VekManageDialog> self (this);
        showBrowserMenu();
        if (self == nullptr)
            return;
    }
    else if (button == btnBrowserHelp.get())
    {
        focus = false;
        showHelpOverlay();
    }
    else if (button == btnSave.get())
        confirmSave();
    else if (button == tabPresets.get() || button == tabCabs.get())
        switchTab (button == tabCabs.get() ? cabinetsTab : presetsTab);
    if (focus)
        focusGrid();
}

void VekManageDialog::rescale (bool apply)
{
    applyScaleTo (*this, apply);
    // Set again to its own proportion once the new scale is applied, so that the divider is placed
    // for the new size.
    if (splitter != nullptr)
        splitter->setPosition (splitter->getPosition(), true);
}
