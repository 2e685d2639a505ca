// What the sharing browser does with its results: the position text and details, moving
// row by row across pages, results per page, table and pane events, audition and saving.

#include "controls/buttons/ORBPaginationComponent.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/RectTextButton.h"
#include "editors/PanelContext.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/StringHelpers.h"
#include "platform/ModalGuard.h"
#include "platform/UiServices.h"
#include "platform/web/AsyncWebRequest.h"
#include "sharing/VekChange.h"
#include "sharing/VekChangeClient.h"
#include "sharing/VekChangeDetailsComponent.h"
#include "sharing/VekChangeFileRules.h"
#include "sharing/VekChangeNavigation.h"
#include "sharing/VekChangeTableListBox.h"

namespace
{
// Short constexpr names for the pane's event codes, so that performDetailsEvent can use them as
// case labels.
constexpr int panePrevious = VekChangeDetailsComponent::previousResult;
constexpr int paneNext = VekChangeDetailsComponent::nextResult;
constexpr int paneAudition = VekChangeDetailsComponent::audition;
constexpr int paneSaveToDisk = VekChangeDetailsComponent::saveToDisk;
constexpr int paneSaveToDevice = VekChangeDetailsComponent::saveToDevice;

// Each number is both the menu item's id and the page size it selects. "All" is not in the list
// because it has an id of its own, so code that checks a choice must test for it separately.
constexpr int resultsPerPageChoices[] = {15, 30, 50, 100, 200};
} // namespace

// Gives -1 when there is no table, so callers can treat a missing table like an empty selection.
int VekChange::selectedRow() const { return currentTable != nullptr ? currentTable->getSelectedRow() : -1; }

// Counts the rows of the tab's last stored reply, not the service's total. The lock is held
// because the result vars are guarded by it, and a var that holds no array, such as one before the
// first reply, counts as 0.
int VekChange::rowsWithResults (int tab) const
{
    const juce::ScopedLock sl (lock);
    const auto& results = tab == tabCabs ? cabResults : presetResults;
    return results.isArray() ? results.size() : 0;
}

void VekChange::updateItemIndexText()
{
    if (details == nullptr)
        return;
    // With a total of 0 the method continues even without a table, since that text needs no
    // selected row.
    const auto total = getTotal (currentTab);
    if (currentTable == nullptr && total >= 1)
        return; // no selection without a table: the pane keeps its text
    // Tested before any page arithmetic, because until the reply arrives the total and rows still
    // belong to the previous search.
    if (isSearching())
    {
        positionText = searchingText;
        details->setItemIndexText (positionText);
        return;
    }
    // The page bar is the first source for the page. Without one the tab's state is used, raised
    // to at least 1 because its page number starts at 0.
    const int page =
        pageBar != nullptr ? pageBar->getCurrentPage() : juce::jmax (1, getSearchState (currentTab).pageNumber);
    positionText = VekChangeNavigation::positionText (total, page, getSearchState (currentTab).pageSize, selectedRow(),
                                                      rowsWithResults (currentTab));
    details->setItemIndexText (positionText);
}

// Fills the pane from the record of the selected row. The row is checked against the records as
// well as against -1, so a selection that no longer has a record clears the pane instead of
// reading past the end.
void VekChange::updateDetails()
{
    if (details == nullptr || currentTable == nullptr)
        return;
    const auto& records = getRecords (currentTab);
    const int row = selectedRow();
    if (row >= 0 && row < (int)records.size())
        details->showDetails (&records[(size_t)row], currentTab == tabCabs ? VekChangeDetailsComponent::cabDetails
                                                                           : VekChangeDetailsComponent::presetDetails);
    else
        details->clearDetails();
}

//==============================================================================
void VekChange::handleTableEvent()
{
    // Entry point for what the table reports: a double click, a sort change or a selection. Other
    // codes are ignored.
    if (currentTable == nullptr)
        return;
    const int code = currentTable->getEventCode();
    if (code == VekChangeTableListBox::rowDoubleClicked)
    {
        // A double click auditions whether or not auto-audition is on, and the pane is brought up
        // to date first. A pending skip still applies, because auditionSelection tests it too.
        updateDetails();
        updateItemIndexText();
        auditionSelection();
        return;
    }
    // The skip flag is good for one report: it is cleared here and that report starts no audition.
    // The following report auditions again if the pane's auto-audition is on.
    const auto auditionIfAuto = [this]
    {
        if (skipNextAudition)
            skipNextAudition = false;
        else if (details != nullptr && details->isAutoAudition())
            auditionSelection();
    };

    if (code == VekChangeTableListBox::sortChanged)
    {
        // The column and direction are stored in the members before prepareSearch is called, so
        // the new order is in place when the form is built.
        currentTable->getSortColumn (pendingSortColumn, pendingSortAscending);
        // A new order makes the old position meaningless, so the search restarts at page 1 with
        // its first row. The lambda is captured by value because this method has returned by the
        // time the reply arrives.
        startSearches ({prepareSearch (1, kindShown, true)},
                       [this, auditionIfAuto]
                       {
                           setPageBarPage (1);
                           auditionIfAuto();
                       });
        return;
    }
    if (code != 1 && code != VekChangeTableListBox::rowSelected)
        return;

    updateDetails();
    updateItemIndexText();
    auditionIfAuto();
}

void VekChange::handleDetailsEvent()
{
    if (details != nullptr)
        performDetailsEvent (details->getEventCode());
}

void VekChange::performDetailsEvent (int code)
{
    // Groups the failures of whatever the event starts directly. A download's own failure arrives
    // after this scope has ended, which is why its completion opens another.
    const ActionScope action (*this);
    const auto& state = getSearchState (currentTab);
    const int page = pageBar != nullptr ? pageBar->getCurrentPage() : juce::jmax (1, state.pageNumber);

    switch (code)
    {
        case panePrevious:
        case paneNext:
        {
            if (currentTable == nullptr)
                return;
            // Moving forward needs the total and the number of rows present to know where the
            // results end. Moving back needs neither, as it only has to know the distance to the
            // start. The answer is a row on this page, another page, or no move, in which case
            // nothing happens.
            const auto move = code == paneNext ? VekChangeNavigation::next (getTotal (currentTab), page, state.pageSize,
                                                                            selectedRow(), rowsWithResults (currentTab))
                                               : VekChangeNavigation::previous (page, state.pageSize, selectedRow());
            if (move.kind == VekChangeNavigation::Move::selectRow)
                selectRow (move.row);
            else if (move.kind == VekChangeNavigation::Move::changePage)
                turnPage (move.page, move.row);
            return;
        }
        case paneAudition:
            auditionSelection();
            return;
        case paneSaveToDisk:
            if (currentTab == tabPresets)
                downloadPreset ([this] (const juce::MemoryBlock& data, const juce::String& fileName)
                                { savePresetToDisk (data, fileName); });
            else
                downloadCab ([this] (const juce::MemoryBlock& data, const juce::String& fileName)
                             { saveCabToDisk (data, fileName); });
            return;
        case paneSaveToDevice:
        {
            // The question may run a modal loop in which the browser can be destroyed. The guard
            // is therefore asked after confirmSaveToDevice returns and before any member is read
            // again. The braces end the guard before the download starts.
            const ModalGuard guard (*this);
            if (!confirmSaveToDevice() || !guard.survived())
                return;
        }
            // The false argument asks for storing rather than auditioning, and a cabinet saved
            // this way passes scratchpad 0 instead of the pane's choice.
            if (currentTab == tabPresets)
                downloadPreset ([this] (const juce::MemoryBlock& data, const juce::String&)
                                { sendPresetToDevice (data, false); });
            else
                downloadCab ([this] (const juce::MemoryBlock& data, const juce::String&)
                             { sendCabToDevice (data, false, 0); });
            return;
        default:
            return;
    }
}

// Both the arrow actions and the search completions select through here, so details, position text
// and auto-audition follow from the table's report in handleTableEvent and need no call of their
// own.
void VekChange::selectRow (int row)
{
    if (currentTable != nullptr)
        currentTable->selectRow (row); // the table reports the change as a user's selection
}

void VekChange::turnPage (int page, int row)
{
    // The target row exists only once the new page has arrived, so it is selected in the
    // completion. The page bar is set first, because the selection's report reads the page from it
    // for the position text. A negative row keeps the selection the search itself made.
    startSearches ({prepareSearch (page, kindShown, true)},
                   [this, page, row]
                   {
                       setPageBarPage (page);
                       if (row >= 0)
                       {
                           selectRow (row);
                           if (currentTable != nullptr && getSearchState (currentTab).pageSize == 15)
                               currentTable->scrollToEnsureRowIsOnscreen (0);
                       }
                   });
}

//==============================================================================
void VekChange::showResultsPerPageMenu()
{
    // The menu is filled on first use and kept, so the items must not be added again on later
    // calls.
    if (resultsPerPageMenu.getNumItems() == 0)
    {
        for (auto n : resultsPerPageChoices)
            resultsPerPageMenu.addItem (n, juce::String (n));
        resultsPerPageMenu.addItem (VekChangeNavigation::allResults, "All");
    }
    // The casts give both branches one type, since the two widgets are unrelated pointer types to
    // the conditional operator. The painted button is preferred when the skin has both.
    juce::Component* target = btnResultsPerPage != nullptr ? static_cast<juce::Component*> (btnResultsPerPage)
                                                           : static_cast<juce::Component*> (ddResultsPerPage);
    const int chosen = UiServices::get().showPopupMenu (resultsPerPageMenu, target);
    // Only a listed size or "All" goes on. A menu result such as 0, which matches no item, leaves
    // the page size as it was.
    if (chosen != VekChangeNavigation::allResults &&
        std::find (std::begin (resultsPerPageChoices), std::end (resultsPerPageChoices), chosen) ==
            std::end (resultsPerPageChoices))
        return;
    chooseResultsPerPage (chosen);
}

void VekChange::chooseResultsPerPage (int size)
{
    const ActionScope action (*this);
    auto& state = stateOf (currentTab);
    const int page = pageBar != nullptr ? pageBar->getCurrentPage() : 1;
    // Computed before the state is overwritten, because page and row only identify a result
    // together with the old size. Page 3, row 4 is zero-based position 34 with 15 per page, but
    // would be read as 64 with 30.
    const auto kept = VekChangeNavigation::changePageSize (getTotal (currentTab), currentTable != nullptr ? page : 1,
                                                           state.pageSize, size, selectedRow());
    state.pageSize = size;
    state.pageNumber = kept.page;
    setResultsPerPageText (size);

    // Before the first search there is nothing to fetch again; the stored size takes effect when
    // one is run.
    if (!searchHasRun)
        return;
    // Selecting the kept row below makes the table report a selection, which would otherwise
    // audition a result the user has not newly chosen.
    if (details != nullptr && details->isAutoAudition())
        skipNextAudition = true;
    startSearches ({prepareSearch (state.pageNumber, kindShown, false)},
                   [this, kept, size]
                   {
                       if (kept.row >= 0)
                           selectRow (kept.row);
                       if (currentTable != nullptr && size == 15)
                           currentTable->scrollToEnsureRowIsOnscreen (0);
                       updateDetails();
                       setPageBarPage (kept.page);
                   });
}

void VekChange::setResultsPerPageText (int size)
{
    if (ddResultsPerPage != nullptr)
        ddResultsPerPage->setText (VekChangeNavigation::resultsPerPageText (size));
    if (btnResultsPerPage != nullptr)
    {
        const auto withArrow = VekChangeNavigation::resultsPerPageButtonText (size);
        // The qualification picks ORBEffectParam's name, which is separate from the name every
        // juce::Component has. It is set only when it differs.
        if (btnResultsPerPage->ORBEffectParam::getName() != withArrow)
            btnResultsPerPage->ORBEffectParam::setName (withArrow);
    }
}

//==============================================================================
void VekChange::auditionSelection()
{
    // Reached from a double click, from auto-audition and from the pane. When the pane calls it,
    // this scope nests inside performDetailsEvent's and leaves the reporting to that outer one.
    const ActionScope action (*this);
    if (skipNextAudition)
    {
        skipNextAudition = false;
        return;
    }

    // Only a load that started ends with a report that enables the controls again.
    if (currentTab == tabPresets)
        downloadPreset (
            [this] (const juce::MemoryBlock& data, const juce::String&)
            {
                if (sendPresetToDevice (data, true))
                    setControlsEnabled (false);
            });
    else
        downloadCab (
            [this] (const juce::MemoryBlock& data, const juce::String&)
            {
                // The scratchpad is read when the download completes, so a change made while
                // waiting counts. Without a pane it is 0.
                if (sendCabToDevice (data, true, details != nullptr ? details->getScratchpadIndex() : 0))
                    setControlsEnabled (false);
            });
}

void VekChange::downloadPreset (Downloaded then) { download (VekChangeClient::kindPresets, std::move (then)); }

void VekChange::downloadCab (Downloaded then) { download (VekChangeClient::kindCabs, std::move (then)); }

// Common path of both downloads: check the selection, fetch on a worker, then refresh the table
// and hand the bytes on. The kind picks the record list, while the row comes from the table shown,
// so callers pass the kind of the current tab.
void VekChange::download (int kind, Downloaded then)
{
    const int tab = kind == VekChangeClient::kindCabs ? tabCabs : tabPresets;
    const int row = selectedRow();
    const auto& records = getRecords (tab);
    if (currentTable == nullptr || row < 0 || row >= (int)records.size())
        return;

    // A copy, because a search finishing during the download can replace the records and leave a
    // reference dangling.
    const auto record = records[(size_t)row];
    if (record.filename.isEmpty())
        return;

    struct Fetched
    {
        bool ok = false;
        juce::MemoryBlock data;
        juce::String failureReason;
    };
    // Read here on the message thread and captured by value. The worker lambda takes only the
    // address, kind and record and never touches the browser.
    const auto address = serviceAddress();
    // A later download supersedes this one; hiding the browser cancels it.
    fileRequest->run<Fetched> (
        [address, kind, record] (WebRequest& request)
        {
            VekChangeClient client (address);
            Fetched fetched;
            fetched.ok = client.download (kind, record, fetched.data, request);
            fetched.failureReason = client.getFailureReason();
            return fetched;
        },
        [this, record, then] (Fetched& fetched)
        {
            // The user action that began the download has long returned, so the completion needs a
            // scope for its failure to be shown.
            const ActionScope action (*this);
            if (!fetched.ok)
            {
                reportFailure (fetched.failureReason);
                return;
            }
            // This only starts the search and returns, so the file is handed on without waiting
            // for the refreshed table. It comes after the failure check, as a failed download
            // refreshes nothing.
            reSearchAfterDownload();
            if (then)
                then (fetched.data, record.filename);
        });
}

void VekChange::reSearchAfterDownload()
{
    // The table then shows the new download count; its report of the new page must not
    // audition again.
    if (details != nullptr && details->isAutoAudition())
        skipNextAudition = true;
    // Remembered now because the reply refills the table. The search is told not to select its
    // first row, and the completion restores this one.
    const int row = selectedRow();
    startSearches ({prepareSearch (0, kindShown, false)},
                   [this, row]
                   {
                       if (row >= 0)
                           selectRow (row);
                   });
}

//==============================================================================
void VekChange::savePresetToDisk (const juce::MemoryBlock& data, const juce::String& fileName)
{
    saveToDisk (data, fileName, "Save Preset to Disk");
}

void VekChange::saveCabToDisk (const juce::MemoryBlock& data, const juce::String& fileName)
{
    saveToDisk (data, fileName, "Save Cab to Disk");
}

void VekChange::saveToDisk (const juce::MemoryBlock& data, const juce::String& fileName,
                            const juce::String& dialogTitle)
{
    auto& settings = context.settings;
    const auto proposed = VekChangeFileRules::proposedSaveFile (settings.mruDirectory, fileName);
    const auto chosen = UiServices::get().chooseFileToSave (dialogTitle, proposed, "*.syx");
    // An empty File means the dialog gave no choice, so nothing is written and the remembered
    // folder stays.
    if (chosen == juce::File())
        return;

    // The extension is settled before writing, so the file written and the folder remembered come
    // from the same path.
    const auto target = VekChangeFileRules::withSyxExtension (chosen);
    juce::String error;
    // On failure the method returns before the folder is stored, so only a successful save changes
    // where the next dialog opens.
    if (!writeMemoryBlockToFile (error, target.getFullPathName(), data))
    {
        UiServices::get().showMessage (UiServices::Icon::warning, title, error, this);
        return;
    }
    // Stored like the other folder settings: the folder's path without a trailing separator.
    settings.mruDirectory = target.getParentDirectory().getFullPathName();
}
