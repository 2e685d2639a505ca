/*
 * Runs a search browser with a presets tab and a cabs tab, each keeping its own page, sort order
 * and filter text, while terms, field, setup and product are shared. Handlers for mouse, buttons,
 * editors and change messages turn user actions into `TabSearch` snapshots through
 * `prepareSearch`. `startSearches` sends these in order as one background request, and its
 * completion passes each page to `applySearch` before refreshing the details and the position
 * text. Failures on the way go to `reportFailure` and are shown when the outermost `ActionScope`
 * ends. Hiding the browser cancels its requests but keeps results and search settings for the next
 * `open`.
 */
#include "sharing/VekChange.h"

#include "controls/buttons/ORBPaginationComponent.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/RectTextButton.h"
#include "editors/PanelContext.h"
#include "link/messages/DeviceModels.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/UiServices.h"
#include "platform/web/AsyncWebRequest.h"
#include "sharing/VekChangeClient.h"
#include "sharing/VekChangeDetailsComponent.h"
#include "sharing/VekChangeNavigation.h"

#include "sharing/VekChangeTableListBox.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <algorithm>
#include <limits>

namespace
{
/** The page size the page bar counts with: the total for "All". */
int pageBarSize (int pageSize, int total)
{
    // The size is limited while still 64 bits wide, so a huge value becomes the largest int
    // instead of wrapping to a negative page size.
    return static_cast<int> (juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(),
                                                        VekChangeNavigation::pagingSize (pageSize, total)));
}

// One row of the product menu's name table; `productName` searches the rows by `modelId`, not by
// position.
struct ProductName
{
    int modelId;
    const char* name; // null: the model table's name
};

// The product menu's rows, in the service's order; ended by id -1.
constexpr ProductName productNames[] = {
    {0, nullptr}, {1, nullptr}, {2, nullptr},  {3, nullptr},  {4, nullptr},  {5, nullptr}, {10, nullptr}, {6, nullptr},
    {7, nullptr}, {8, nullptr}, {16, nullptr}, {17, nullptr}, {18, nullptr}, {20, "WN7"},  {21, "ZQ3"},   {-1, nullptr},
};

// The order matters: the text at index i gets menu id i + 1, and the search form sends i. "Author"
// at index 3 has menu id 4 and is sent as 3.
const char* const fieldTexts[] = {"All Fields", "Preset/Cab Name",  "Description",
                                  "Author",     "Band/Song/Player", "Genre"};
// Numbered like the field texts: "Power Amp + Cab" at index 3 has menu id 4 and is sent as 3.
const char* const setupTexts[] = {"All Setups",       "Direct/FRFR",    "4-Cable Method",   "Power Amp + Cab",
                                  "FX Loop Parallel", "FX Loop Series", "Guitar Amp Input", "Other"};
} // namespace

//==============================================================================
VekChange::ActionScope::ActionScope (VekChange& owner)
    : browser (&owner)
    , outermost (owner.actionDepth++ == 0)
{
    // Only the outermost scope starts with a clean slate. A nested one must keep a failure that
    // the action around it has already noted.
    if (outermost)
        owner.actionFailure.clear();
}

VekChange::ActionScope::~ActionScope()
{
    // An action such as closing the window may end with the browser gone, so the pointer is asked
    // for again and nothing is touched when it is null.
    auto* owner = browser.getComponent();
    if (owner == nullptr)
        return;
    --owner->actionDepth;
    if (!outermost || owner->actionFailure.isEmpty())
        return;
    // Text and depth are settled before the message appears, so a failure reported while it is
    // open starts afresh instead of being wiped afterwards.
    const auto text = owner->actionFailure;
    owner->actionFailure.clear();
    UiServices::get().showMessage (UiServices::Icon::warning, title, text, owner);
}

// Keeps the first reason of an action and drops later ones, so two tabs failing in one search give
// one message. Inside an `ActionScope` nothing is shown yet; the outermost scope does that when it
// ends.
void VekChange::reportFailure (const juce::String& reason)
{
    if (actionFailure.isEmpty())
        actionFailure = reason.isNotEmpty() ? reason : juce::String ("The sharing service could not be reached.");
    if (actionDepth == 0)
    {
        // Outside a user action (never expected): still say it once.
        const auto text = actionFailure;
        actionFailure.clear();
        UiServices::get().showMessage (UiServices::Icon::warning, title, text, this);
    }
}

//==============================================================================
VekChange::VekChange (const PanelContext& panelContext, ScreenHost& screenHost)
    : context (panelContext)
    , screen (screenHost)
    , searchRequest (std::make_unique<AsyncWebRequest>())
    , fileRequest (std::make_unique<AsyncWebRequest>())
{
    // Runs before any widget is built, so whatever `resetSearch` calls must cope with null
    // pointers and an empty widget list.
    resetSearch (true);
    buildFromSkin();
    setEnabled (false);
    setVisible (false);
    setWantsKeyboardFocus (false);
    setBounds (skinBounds);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

VekChange::~VekChange()
{
    // Comes first because the search completions capture `this` and update widgets; none may
    // arrive while the members are being destroyed.
    cancelRequests();
    if (editSearchTerms != nullptr)
        editSearchTerms->removeListener (this);
    if (editFilterTerms != nullptr)
        editFilterTerms->removeListener (this);
}

// Returns an empty string for an id without a row or without a model name, and `showProductMenu`
// leaves such products out. Id 20 gives "WN7" from the row itself, id 10 is looked up in the model
// table, and id 9 has no row.
juce::String VekChange::productName (int modelId)
{
    for (const auto* row = productNames; row->modelId >= 0; ++row)
        if (row->modelId == modelId)
        {
            if (row->name != nullptr)
                return row->name;
            const char* name = findDeviceModelName (modelId);
            return name != nullptr ? juce::String (name) : juce::String();
        }
    return {};
}

juce::String VekChange::setupHelpText()
{
    return "The \"Setup\" filter helps you to focus on those presets best-suited for how you use your Vek-Fx.\n\n"
           "Direct/FRFR presets (like all of the Factory presets) are designed for \"full-range flat-response\" "
           "systems such as studio monitors, PAs, headphones, etc.\n\n"
           "Power Amp + Cab presets use real power amps and guitar speakers.\n\n"
           "4-Cable Method (aka, 4CM) presets require a special setup with connectors both in front of and in the "
           "effects loop of a real amp.\n\n"
           "FX Loop presets in the loop of a real amp. A loop may be SERIES or PARALLEL and the preset needs to be "
           "built accordingly.\n\n"
           "Guitar Amp Input presets should be used in front of a (real) head or combo. Guitar->Vek-Fx->Amp Input.\n\n"
           "Other setups also exist (e.g. combinations of the above).\n\n"
           "The Vek-Fx II manual (chapter three) includes more information about setups.\n\n"
           "\"Cab\" search results ignore the settings of this filter.";
}

//==============================================================================
void VekChange::open (const FirmwareVersionInfo& version, const DeviceSystemInfo& system, juce::uint16)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const ActionScope action (*this);
    versionInfo = version;
    systemInfo = system;

    // A product chosen earlier survives closing and reopening; a value of 0 takes the model of the
    // device passed in.
    if (productModelId == 0)
        productModelId = version.modelId;

    // The product filter applies to the presets tab and appears only when there are products to
    // choose from. `selectTab` keeps the same rule.
    const bool offerProducts = !productIds.isEmpty();
    if (auto* c = findWidget ("labelSearchProducts"))
        c->setVisible (offerProducts && currentTab == tabPresets);
    if (auto* c = findWidget ("searchProductsBackground"))
        c->setVisible (offerProducts && currentTab == tabPresets);
    if (auto* l = label ("labelSearchProducts"))
        l->setText (productName (productModelId), juce::dontSendNotification);

    // Results already loaded are shown again without asking the service. A first search cut off by
    // `close` has set no `searchHasRun`, so it starts anew here.
    if (!searchHasRun && !isSearching())
    {
        // Cabs go first so that the presets, the tab shown at the start, are the last to be
        // applied. The callback runs once both tables are filled, as selecting a first row needs
        // rows.
        startSearches ({prepareSearch (1, kindCabs, true), prepareSearch (1, kindPresets, true)},
                       [this]
                       {
                           for (auto* table : {tablePresets.get(), tableCabs.get()})
                               if (table != nullptr)
                                   table->selectRow (0);
                           setPageBarPage (1);
                           updateDetails();
                           updateItemIndexText();
                       });
    }

    if (details != nullptr)
        details->setNumScratchpads (systemInfo.value3);
    setShown (true);
}

// `resetSearch (false)` changes nothing, so tab, terms and results are still there at the next
// `open`. The product ids do not survive and must be supplied again for the product filter to
// appear.
void VekChange::close()
{
    setShown (false);
    resetSearch (false);
    productIds.clear();
}

void VekChange::resetSearch (bool reset)
{
    if (!reset)
        return;
    // Cancelled before the state is cleared, so that no search still under way refills it with old
    // results.
    cancelRequests();
    currentTab = tabPresets;
    // With 0 here, the next `open` takes the model of its device again.
    productModelId = 0;
    // Menu id 1 is the first row, "All Fields" and "All Setups", which the search form sends as 0.
    fieldMenuId = setupMenuId = 1;
    presetsTotal = cabsTotal = 0;
    terms.clear();
    pendingSortColumn.clear();
    pendingSortAscending = false;
    lastAppliedFilter.clear();
    presets = {"preset", 15, 0, {}, false, {}};
    cabs = {"cab", 15, 0, {}, false, {}};
    // Makes the next `open` search both tabs again.
    searchHasRun = false;
    skipNextAudition = false;
    // A reset (a lost device among them) also ends a wait that will never be reported.
    setControlsEnabled (true);
}

void VekChange::setShown (bool shown)
{
    // A hidden browser waits for nothing: closing the window ends its requests.
    if (!shown)
        cancelRequests();
    setEnabled (shown);
    setVisible (shown);
    setWantsKeyboardFocus (shown);
}

// Locks the browser during a wait, yet leaves the close button usable so that the user can still
// leave. The page bar, tables and details are handled apart from the widget list, each only if it
// exists.
void VekChange::setControlsEnabled (bool enabled)
{
    controlsEnabled = enabled;
    // The loop compares with these two entries by index, so a further name needs a further
    // comparison there.
    static const char* const keptEnabled[] = {"closeSmallX", "searchBackground"};
    for (auto& [name, widget] : widgets)
    {
        if (name == keptEnabled[0] || name == keptEnabled[1] || widget.get() == headerOverlay)
            continue;
        widget->setEnabled (enabled);
    }
    if (pageBar != nullptr)
        pageBar->setEnabled (enabled);
    for (auto* table : {tablePresets.get(), tableCabs.get()})
        if (table != nullptr)
            table->setTableEnabled (enabled);
    if (details != nullptr)
        details->setControlsEnabled (enabled);
    if (headerOverlay != nullptr)
    {
        // The overlay works the other way round: it is visible exactly while the controls are
        // locked, and is brought to the front without taking the keyboard focus.
        headerOverlay->setVisible (!enabled);
        if (!enabled)
            headerOverlay->toFront (false);
    }
}

//==============================================================================
juce::String VekChange::serviceAddress() const
{
    // Read anew for each search, so a changed setting takes effect with the next one. Without a
    // settings file the address is empty.
    if (auto* file = context.settings.getUserSettings())
        return VekChangeClient::serviceAddressFromSettings (*file);
    return {};
}

void VekChange::cancelRequests()
{
    // Remembered before cancelling, because afterwards the request may no longer count as busy and
    // the position text would go on announcing a wait.
    const bool wasSearching = isSearching();
    if (searchRequest != nullptr)
        searchRequest->cancel();
    if (fileRequest != nullptr)
        fileRequest->cancel();
    // Otherwise the next `startSearches` would take the cancelled searches for waiting ones and
    // send them again.
    runningSearches.clear();
    if (wasSearching)
        updateItemIndexText();
}

bool VekChange::isSearching() const noexcept { return searchRequest != nullptr && searchRequest->isBusy(); }

// Wider than `isSearching`: a running file request counts too.
bool VekChange::isWaitingForService() const noexcept
{
    return isSearching() || (fileRequest != nullptr && fileRequest->isBusy());
}

// While the editor is open its text is newer than `terms`, which `endTermsEdit` updates only at
// the end. A search started in the middle of typing therefore uses what the user sees.
juce::String VekChange::getTerms() const
{
    if (editSearchTerms != nullptr && editSearchTerms->isVisible())
        return editSearchTerms->getText();
    return terms;
}

juce::String VekChange::getFilterText() const
{
    if (editFilterTerms != nullptr)
        return editFilterTerms->getText();
    return getSearchState (currentTab).filterText;
}

// Takes a snapshot of the search to send, and also writes terms, page, sort order and filter text
// back into the browser's state. Later changes to the state do not affect a snapshot already
// taken. Page 0 keeps the tab's current page.
VekChange::TabSearch VekChange::prepareSearch (int page, int kind, bool selectFirstRow)
{
    const int tab = kind == kindShown ? currentTab : (kind == kindCabs ? tabCabs : tabPresets);
    auto& state = stateOf (tab);

    terms = getTerms();
    if (page > 0)
        state.pageNumber = page;
    // The pending sort stays set after use, so when both tabs are prepared one after the other,
    // both get it.
    if (pendingSortColumn.isNotEmpty())
    {
        state.sortColumn = pendingSortColumn;
        state.sortAscending = pendingSortAscending;
    }
    // One filter editor serves both tabs, so a search of the hidden tab takes its text as well.
    state.filterText = editFilterTerms != nullptr ? editFilterTerms->getText() : state.filterText;

    TabSearch search;
    search.tab = tab;
    search.selectFirstRow = selectFirstRow;
    auto& form = search.form;
    form.terms = terms;
    // Menu ids start at 1 because 0 means no choice, while the form counts from 0: id 5,
    // "Band/Song/Player", is sent as 4. The setup follows the same rule.
    form.field = fieldMenuId - 1;
    form.setup = setupMenuId - 1;
    form.productModelId = productModelId;
    form.kind = tab == tabCabs ? VekChangeClient::kindCabs : VekChangeClient::kindPresets;
    // "All" is sent as 0 items per page; other sizes go out unchanged.
    form.itemsPerPage = state.pageSize == VekChangeNavigation::allResults ? 0 : state.pageSize;
    // A tab that has not been searched yet has page 0, which is sent as page 1.
    form.pageNumber = juce::jmax (1, state.pageNumber);
    form.sortColumn = state.sortColumn;
    form.sortForwards = state.sortAscending;
    form.filterText = state.filterText;
    return search;
}

// A negative page is ignored and 0 repeats the tab's current page. Unlike `showPage`, this does
// not move the page bar.
void VekChange::runSearch (int page, int kind, bool selectFirstRow)
{
    if (page < 0)
        return;
    startSearches ({prepareSearch (page, kind, selectFirstRow)}, {});
}

// Sends the searches as one request and calls `then`, if given, after all results are applied.
// Example: while cabs and presets are waiting, a new presets search for page 2 becomes cabs, then
// presets page 2. Walking the waiting list backwards while inserting at the front keeps its order.
void VekChange::startSearches (std::vector<TabSearch> searches, std::function<void()> then)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // A new search supersedes the one waiting; a tab it leaves out keeps the search it was
    // waiting for, sent first, so that the tab shown still ends the sequence.
    for (auto waiting = runningSearches.rbegin(); waiting != runningSearches.rend(); ++waiting)
        if (std::none_of (searches.begin(), searches.end(), [&] (const TabSearch& s) { return s.tab == waiting->tab; }))
            searches.insert (searches.begin(), *waiting);
    runningSearches = searches;

    // Read here rather than in the background part, which works on its own copies of address and
    // searches and must not touch the browser.
    const auto address = serviceAddress();
    searchRequest->run<std::vector<VekChangePage>> (
        [address, searches] (WebRequest& request)
        {
            VekChangeClient client (address);
            // Page i belongs to search i; the completion relies on this pairing to find the right
            // tab.
            std::vector<VekChangePage> pages (searches.size());
            // One after the other, since a `WebRequest` serves a single request at a time. A
            // failed search does not stop the next one; its page carries the reason.
            for (size_t i = 0; i < searches.size(); ++i)
                client.search (searches[i].form, pages[i], request);
            return pages;
        },
        [this, searches, then] (std::vector<VekChangePage>& pages)
        {
            const ActionScope action (*this);
            // Cleared before anything else, so that a search started from here on does not mistake
            // the finished ones for waiting ones.
            runningSearches.clear();
            for (size_t i = 0; i < searches.size() && i < pages.size(); ++i)
            {
                if (!pages[i].ok)
                    reportFailure (pages[i].failureReason); // the page is cleared, as for no results
                applySearch (searches[i], pages[i]);
            }
            // Comes after the loop because the callbacks set the page bar's page, which depends on
            // the item count that `applySearch` has just given it.
            if (then)
                then();
            // The table keeps a selected row it is asked to select again without a report,
            // so the pane follows the selection here, and is empty over an empty table.
            updateDetails();
            updateItemIndexText();
        });

    // Everything else stays usable meanwhile; the position text says what it waits for.
    updateItemIndexText();
}

// Replaces one tab's total, rows and records with a new page. The records are moved out of
// `result`, so the caller must not use them afterwards.
void VekChange::applySearch (const TabSearch& search, VekChangePage& result)
{
    const int tab = search.tab;
    auto& state = stateOf (tab);

    auto& total = tab == tabCabs ? cabsTotal : presetsTotal;
    total = result.totalResults;
    {
        // Results and records of a tab change together under the lock, so code that takes the same
        // lock never sees new rows beside old records.
        const juce::ScopedLock sl (lock);
        (tab == tabCabs ? cabResults : presetResults) = result.results;
        (tab == tabCabs ? cabRecords : presetRecords) = std::move (result.records);
        if (auto* table = getTable (tab))
            table->setResults (tab == tabCabs ? cabResults : presetResults, search.selectFirstRow);
    }

    if (auto* l = label (tab == tabCabs ? "labelTabNumCabs" : "labelTabNumPresets"))
        l->setText ("(" + juce::String (total) + ")", juce::dontSendNotification);

    if (pageBar != nullptr)
    {
        const auto shownTotal = getTotal (currentTab);
        pageBar->setItemCount (shownTotal, pageBarSize (state.pageSize, shownTotal));
    }

    // From now on `open` shows what is loaded instead of searching by itself.
    searchHasRun = true;
}

// New terms change the counts on both tabs, so both are searched from page 1. The shown tab goes
// last, so its values are what the page bar ends up with.
void VekChange::searchBothTabs()
{
    auto other = prepareSearch (1, currentTab == tabPresets ? kindCabs : kindPresets, true);
    auto shown = prepareSearch (1, kindShown, true);
    startSearches ({other, shown}, [this] { setPageBarPage (1); });
}

// The page bar moves only when the page has arrived, so a search cancelled or replaced before that
// leaves it on the page still in the table.
void VekChange::showPage (int page)
{
    if (page < 0)
        return;
    startSearches ({prepareSearch (page, kindShown, true)}, [this, page] { setPageBarPage (page); });
}

// For a changed filter: the number of pages may have shrunk, so the old page might no longer
// exist. The other tab is left alone.
void VekChange::searchFromFirstPage()
{
    startSearches ({prepareSearch (1, kindShown, true)}, [this] { setPageBarPage (1); });
}

void VekChange::setPageBarPage (int page)
{
    if (pageBar == nullptr)
        return;
    pageBar->setCurrentPage (page);
    pageBar->updatePageButtons();
    pageBar->layoutButtons();
}

void VekChange::setPageBarCount (int tab)
{
    if (pageBar == nullptr)
        return;
    const auto total = getTotal (tab);
    pageBar->setItemCount (total, pageBarSize (getSearchState (tab).pageSize, total));
}

//==============================================================================
void VekChange::selectTab (int tab)
{
    const bool cabsTab = tab == tabCabs;
    // The front picture of a tab is visible only while that tab is shown, which tells that there
    // is nothing to switch.
    if (auto* front = findWidget (cabsTab ? "tabCab" : "tabPreset"); front != nullptr && front->isVisible())
        return;

    // Must be set before `refreshTabView`, which reads the state of `currentTab`.
    currentTab = cabsTab ? tabCabs : tabPresets;
    refreshTabView();

    // The chosen tab shows its front picture and the other its back: for cabs these are "tabCab"
    // and "tabPresetBack".
    for (auto [name, show] : {std::pair<const char*, bool>{"tabPreset", !cabsTab},
                              {"tabCabBack", !cabsTab},
                              {"tabPresetBack", cabsTab},
                              {"tabCab", cabsTab}})
        if (auto* c = findWidget (name))
            c->setVisible (show);

    if (details != nullptr)
        details->setAuditionTargetVisible (cabsTab);

    if (auto* shownTable = getTable (currentTab))
        shownTable->setVisible (true);
    if (auto* otherTable = getTable (cabsTab ? tabPresets : tabCabs))
        otherTable->setVisible (false);
    // `changeListenerCallback` listens to this table alone, so events of the hidden one are
    // ignored.
    currentTable = getTable (currentTab);

    const bool offerProducts = !cabsTab && !productIds.isEmpty();
    for (auto* name : {"searchProductsBackground", "labelSearchProducts"})
        if (auto* c = findWidget (name))
            c->setVisible (offerProducts);

    updateItemIndexText();
    updateDetails();
}

// Brings filter, page size and page bar in line with the current tab. The editor must be refilled
// here, because the next `prepareSearch` reads the filter from it and would otherwise carry the
// other tab's text over.
void VekChange::refreshTabView()
{
    const auto& state = getSearchState (currentTab);
    setFilterLabelText (state.filterText);
    if (editFilterTerms != nullptr)
        editFilterTerms->setText (state.filterText, false);
    setResultsPerPageText (state.pageSize);
    // The count goes in before the page, so the page is set against the right number of pages. A
    // tab not searched yet shows page 1 instead of 0.
    setPageBarCount (currentTab);
    setPageBarPage (juce::jmax (1, state.pageNumber));
}

//==============================================================================
void VekChange::showFieldMenu()
{
    juce::PopupMenu menu;
    for (int i = 0; i < (int)std::size (fieldTexts); ++i)
        menu.addItem (i + 1, fieldTexts[i]);
    const int chosen = UiServices::get().showPopupMenu (menu, findWidget ("labelSearchFields"));
    // Closing the menu without a choice gives 0 and changes nothing. A choice is only stored; it
    // takes effect with the next search.
    if (chosen < 1 || chosen > (int)std::size (fieldTexts))
        return;
    fieldMenuId = chosen;
    if (auto* l = label ("labelSearchFields"))
        l->setText (fieldTexts[chosen - 1], juce::dontSendNotification);
}

void VekChange::showSetupMenu()
{
    juce::PopupMenu menu;
    for (int i = 0; i < (int)std::size (setupTexts); ++i)
        menu.addItem (i + 1, setupTexts[i]);
    const int chosen = UiServices::get().showPopupMenu (menu, findWidget ("labelSearchSetups"));
    // The same bounds as in the field menu, so `chosen - 1` is a valid index: id 8 reads the last
    // text, at index 7.
    if (chosen < 1 || chosen > (int)std::size (setupTexts))
        return;
    setupMenuId = chosen;
    if (auto* l = label ("labelSearchSetups"))
        l->setText (setupTexts[chosen - 1], juce::dontSendNotification);
}

void VekChange::showProductMenu()
{
    juce::PopupMenu menu;
    for (auto id : productIds)
        if (const auto name = productName (id); name.isNotEmpty())
            menu.addItem (id == 0 ? -1 : id, name); // (id 0 would read as no choice)
    if (menu.getNumItems() == 0)
        return;
    const int chosen = UiServices::get().showPopupMenu (menu, findWidget ("labelSearchProducts"));
    const int model = chosen == -1 ? 0 : chosen;
    // The ids are tested again because the menu waits for the user, and a `close` in the meantime
    // empties the list.
    if (chosen == 0 || !productIds.contains (model))
        return;
    productModelId = model;
    if (auto* l = label ("labelSearchProducts"))
        l->setText (productName (model), juce::dontSendNotification);
}

//==============================================================================
void VekChange::beginSearchTermsEdit()
{
    if (editSearchTerms == nullptr)
        return;
    // Set without a change message: filling the editor is not an edit by the user.
    editSearchTerms->setText (terms, false);
    editSearchTerms->setVisible (true);
    for (auto* name : {"labelSearchText", "labelClearSearchText"})
        if (auto* c = findWidget (name))
            c->setVisible (false);
    // JUCE allows a component to take the keyboard focus only while it is on screen, which it is
    // not in a hidden window.
    if (editSearchTerms->isShowing())
        editSearchTerms->grabKeyboardFocus();
}

// The editor's text needs no refill, since `refreshTabView` and `clearFilter` keep it up to date
// even while it is hidden.
void VekChange::beginFilterEdit()
{
    if (editFilterTerms == nullptr)
        return;
    editFilterTerms->setVisible (true);
    for (auto* name : {"labelFilterText", "labelClearFilterText"})
        if (auto* c = findWidget (name))
            c->setVisible (false);
    if (editFilterTerms->isShowing())
        editFilterTerms->grabKeyboardFocus();
}

// Keeps the typed terms in each case; `search` only decides whether they are sent at once. A
// second call, such as the focus loss that follows Return, finds the editor hidden and does
// nothing.
void VekChange::endTermsEdit (bool search)
{
    if (editSearchTerms == nullptr || !editSearchTerms->isVisible())
        return;
    // Must happen before the editor is hidden, because from then on `getTerms` answers with
    // `terms`.
    terms = editSearchTerms->getText();
    setSearchLabelText (terms);
    for (auto* name : {"labelSearchText", "labelClearSearchText"})
        if (auto* c = findWidget (name))
            c->setVisible (true);
    editSearchTerms->setVisible (false);
    if (search)
        searchBothTabs();
}

void VekChange::endFilterEdit()
{
    if (editFilterTerms == nullptr)
        return;
    const auto text = editFilterTerms->getText();
    setFilterLabelText (text);
    for (auto* name : {"labelFilterText", "labelClearFilterText"})
        if (auto* c = findWidget (name))
            c->setVisible (true);
    // Read before hiding, so that the focus loss caused by hiding does not count as a second edit.
    const bool wasEditing = editFilterTerms->isVisible();
    editFilterTerms->setVisible (false);
    // Searches only when the text differs from the filter applied last. Opening the editor and
    // leaving it unchanged sends nothing.
    if (wasEditing && text != lastAppliedFilter)
    {
        lastAppliedFilter = text;
        searchFromFirstPage();
    }
}

// The hint for an empty search exists only in the label, in its own colour; `terms` stays empty
// and the hint is never sent.
void VekChange::setSearchLabelText (const juce::String& text)
{
    if (auto* l = label ("labelSearchText"))
    {
        l->setColour (juce::Label::textColourId, text.isNotEmpty() ? searchTextColour : searchDefaultTextColour);
        l->setText (text.isNotEmpty() ? text : searchDefaultText, juce::dontSendNotification);
    }
}

void VekChange::setFilterLabelText (const juce::String& text)
{
    if (auto* l = label ("labelFilterText"))
    {
        l->setColour (juce::Label::textColourId, searchTextColour);
        l->setText (text, juce::dontSendNotification);
    }
}

// Clears the terms without searching, so the old results stay until the user starts a search.
// `clearFilter` differs here and searches at once.
void VekChange::clearSearchTerms()
{
    terms.clear();
    if (editSearchTerms != nullptr)
        editSearchTerms->setText ({}, false);
    setSearchLabelText ({});
}

// The editor is emptied first because the search reads the filter from it. Clearing
// `lastAppliedFilter` too stops a later `endFilterEdit` with empty text from repeating the search.
void VekChange::clearFilter()
{
    if (editFilterTerms != nullptr)
        editFilterTerms->setText ({}, false);
    setFilterLabelText ({});
    lastAppliedFilter.clear();
    searchFromFirstPage();
}

// Without a surrounding window, as when the browser is embedded elsewhere, it closes itself
// directly.
void VekChange::requestClose()
{
    // The window's close handler stores its state and closes the browser.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->closeButtonPressed();
    else
        close();
}

//==============================================================================
void VekChange::mouseDown (const juce::MouseEvent& e)
{
    const ActionScope action (*this);
    // The browser listens to its labels' clicks, so the label that was hit, not the browser,
    // decides what happens.
    auto* source = e.eventComponent;
    if (source == findWidget ("labelSearchText"))
        beginSearchTermsEdit();
    else if (source == findWidget ("labelClearSearchText"))
        clearSearchTerms();
    else if (source == findWidget ("labelFilterText"))
        beginFilterEdit();
    else if (source == findWidget ("labelClearFilterText"))
        clearFilter();
    else if (source == findWidget ("labelTabOverlayPreset"))
        selectTab (tabPresets);
    else if (source == findWidget ("labelTabOverlayCab"))
        selectTab (tabCabs);
}

bool VekChange::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        requestClose();
        // Marks Escape as used; other keys are passed on to the parent components.
        return true;
    }
    return false;
}

void VekChange::buttonClicked (juce::Button* button)
{
    const ActionScope action (*this);
    if (button == findWidget ("closeSmallX"))
        requestClose();
    else if (button == findWidget ("helpSearch"))
        UiServices::get().showMessage (UiServices::Icon::info, "Determining Your Setup", setupHelpText(), this);
    else if (button == findWidget ("searchBackground"))
        beginSearchTermsEdit();
    else if (button == findWidget ("filterBackground"))
        beginFilterEdit();
    else if (button == findWidget ("searchFieldsBackground"))
        showFieldMenu();
    else if (button == findWidget ("searchSetupsBackground"))
        showSetupMenu();
    else if (button == findWidget ("searchProductsBackground"))
        showProductMenu();
    else if (button != nullptr && button == ddResultsPerPage)
        showResultsPerPageMenu();
}

void VekChange::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const ActionScope action (*this);
    // A widget and a change source are different base classes of one object and may have different
    // addresses, so both sides are brought to `ChangeBroadcaster` before comparing. A missing
    // widget gives null and never matches.
    const auto isWidget = [&] (const char* name)
    {
        auto* param = dynamic_cast<ORBEffectParam*> (findWidget (name));
        return param != nullptr && source == static_cast<juce::ChangeBroadcaster*> (param);
    };

    if (btnSearch != nullptr && source == static_cast<juce::ChangeBroadcaster*> (btnSearch))
    {
        // The button reports other events through the same channel; without this test those would
        // start searches as well.
        if (btnSearch->getEventCode() == ORBEvent::clickOrToggle)
            searchBothTabs();
    }
    else if (isWidget ("labelSearchFields"))
        showFieldMenu();
    else if (isWidget ("labelSearchSetups"))
        showSetupMenu();
    else if (isWidget ("labelSearchProducts"))
        showProductMenu();
    else if (btnResultsPerPage != nullptr && source == static_cast<juce::ChangeBroadcaster*> (btnResultsPerPage))
    {
        if (btnResultsPerPage->getEventCode() == ORBEvent::clickOrToggle)
            showResultsPerPageMenu();
    }
    else if (currentTable != nullptr && source == currentTable)
        handleTableEvent();
    else if (details != nullptr && source == details.get())
        handleDetailsEvent();
    else if (pageBar != nullptr && source == pageBar.get())
    {
        // `getRequest` returns a code and fills in the page. Codes outside 1 to 5 are ignored.
        int page = 0;
        const int code = pageBar->getRequest (page);
        if (code >= 1 && code <= 5)
            showPage (page);
    }
    else if (splitter != nullptr && source == splitter.get())
    {
        const int code = splitter->getEventCode();
        // Both tables are laid out, the hidden one too, so switching tabs needs no new layout.
        if (code == 1 || code == 2)
            for (auto* table : {tablePresets.get(), tableCabs.get()})
                layoutTableAndDetails (table);
    }
}

// Return in the terms editor searches both tabs; in the filter editor it searches the shown tab,
// and only if the text changed.
void VekChange::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    const ActionScope action (*this);
    if (&editor == editSearchTerms)
        endTermsEdit (true);
    else if (&editor == editFilterTerms)
        endFilterEdit();
}

// Escape does not bring the old text back. Typed terms are kept but not sent, while a changed
// filter is applied as with Return.
void VekChange::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    const ActionScope action (*this);
    if (&editor == editSearchTerms)
        endTermsEdit (false);
    else if (&editor == editFilterTerms)
        endFilterEdit();
}

// Clicking elsewhere counts as Escape: terms wait for the next search, and a changed filter is
// applied immediately.
void VekChange::textEditorFocusLost (juce::TextEditor& editor)
{
    const ActionScope action (*this);
    if (&editor == editSearchTerms)
        endTermsEdit (false);
    else if (&editor == editFilterTerms)
        endFilterEdit();
}
