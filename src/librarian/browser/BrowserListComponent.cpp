/*
 * Holds the found entries in one owned array per browser mode and mirrors the array of the current
 * mode into a scrolling cell list. The entries are the source of truth: refreshList() numbers and
 * filters them and builds the cells anew, and an action on the selection goes from a cell's id
 * through getEntry() back to the entry. clearEntries() and removeEntry() change only the array, so
 * a refreshList() must follow before the view is right. New entries come from the chooser dialog,
 * which openFolders() and openBankFile() start and takeChooserResults() empties. The skin may
 * leave out any widget, hence the null checks throughout.
 */
#include "librarian/browser/BrowserListComponent.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/readouts/SkinReadoutFactory.h"
#include "controls/readouts/VekFxReadout.h"
#include "librarian/LibrarianTexts.h"
#include "librarian/browser/BrowserChooserDlg.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/settings/GlobalConfiguration.h"
#include "model/texts/StringHelpers.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/celllist/CellListSkin.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

#include <algorithm>

namespace
{
/** Space on each side of the favourite mark in the column it has before the numbers. */
constexpr int favoriteMarkMargin = 2;

// The whitelist for the search field: codes 32 (space) to 126 (tilde), both included, which makes
// 95 characters.
juce::String printableAsciiCharacters()
{
    juce::String chars;
    for (juce::juce_wchar c = 32; c <= 126; ++c)
        chars += juce::String::charToString (c);
    return chars;
}

// Counts decimal digits by repeated division: 128 becomes 12, then 1, which gives 3. Zero counts
// as one digit, so the number width of an empty list is still 1. Negative input would also give 1,
// but positions start at 1.
int digitsOf (int n)
{
    int digits = 1;
    while (n >= 10)
    {
        n /= 10;
        ++digits;
    }
    return digits;
}
} // namespace

BrowserListComponent::BrowserListComponent (const LocalisedTextStore* textStore, GlobalConfiguration* config,
                                            const SkinManager* skinToUse)
    : texts (textStore)
    , settings (config)
    , skin (skinToUse)
{
    setWantsKeyboardFocus (true);
    // The call names this class because virtual dispatch does not reach a derived override while
    // the base is being constructed. A derived class that overrides buildFromSkin() has to run its
    // own version from its own constructor.
    BrowserListComponent::buildFromSkin();
}

BrowserListComponent::~BrowserListComponent()
{
    for (auto& l : lists)
        l.clear();
}

juce::String BrowserListComponent::text (int id) const { return librarianText (texts, id); }

void BrowserListComponent::warn (const juce::String& message)
{
    UiServices::get().showMessage (UiServices::Icon::warning, "ZQ3-Edit", message, this);
}

bool BrowserListComponent::recursiveSetting() const
{
    // Without a configuration, scans go into subfolders.
    return settings == nullptr || settings->browserRecurseDirectories;
}

//==============================================================================
void BrowserListComponent::buildFromSkin()
{
    const auto* section = skin != nullptr ? skin->getSection (sectionName) : nullptr;
    // Without a skin or its section no control is created, and every later method has to cope with
    // null widgets.
    if (section == nullptr)
        return;

    // Each control is replaced if the method runs again: the old one leaves the child list first,
    // then the assignment to its unique_ptr deletes it. A list built here has no cells until the
    // next refreshList().
    for (auto* w : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        if (name == "backgroundFill")
        {
            backgroundColour = readSkinColour (*w, "color", backgroundColour);
        }
        else if (name == "searchBackground")
        {
            searchBarColour = readSkinColour (*w, "color", searchBarColour);
            // The height is overwritten whenever this widget is present, with 0 as the fallback
            // passed, so the member's initial 30 lasts only when the skin has no such widget.
            searchBarHeight = readSkinInt (*w, "height", 0);
        }
        else if (name == "searchClear")
        {
            if (clearButton != nullptr)
                removeChildComponent (clearButton.get());
            clearButton = createDrawableButtonFromSkin (skin, w, name, this, false);
            if (clearButton != nullptr)
                addAndMakeVisible (*clearButton);
        }
        else if (name == "searchField")
        {
            if (searchField != nullptr)
                removeChildComponent (searchField.get());
            searchField = createImageReadoutFromSkin (skin, w, name, this);
            if (searchField != nullptr)
            {
                searchField->setEditable (true);
                searchField->setInputRestrictions (maxSearchLength, printableAsciiCharacters());
                addAndMakeVisible (*searchField);
            }
        }
        else if (name == "list")
        {
            if (list != nullptr)
                removeChildComponent (list.get());
            const auto bounds = readSkinRectangle (*w, "viewportRect", {});
            list = std::make_unique<OrbScrollableListCtrl> (bounds.getX(), bounds.getY(), bounds.getWidth(),
                                                            bounds.getHeight());
            list->setName (listControlName);
            list->setLayoutMode (1, 1); // one fixed column
            list->setMultiSelection (true);
            CellListSkin::read (*skin, *w, 14.0f, 1000.0f).applyTo (*list);
            const auto like = w->getStringAttribute ("imageLike");
            if (like.isNotEmpty())
            {
                favoriteImage = skin->getImage (SkinManager::imageKey (like));
                // The column is as wide as the image plus the margin on both sides: an image 12
                // pixels wide gives 12 + 2 * 2 = 16.
                if (favoriteImage.isValid())
                {
                    list->setFavoriteImage (favoriteImage);
                    // The mark has a column of its own, so it never covers an entry's number.
                    list->setImageColumnWidth (favoriteImage.getWidth() + 2 * favoriteMarkMargin);
                }
            }
            list->enableDragAndDrop (ownDragDescription);
            list->setAcceptedDragDescriptions ({gridDragDescription});
            list->addChangeListener (this);
            addAndMakeVisible (*list);
        }
    }
    // The empty-list text is kept in members because a list built above knows nothing of it. After
    // a rebuild this hands over what setEmptyListText() stored earlier.
    if (list != nullptr && emptyText.isNotEmpty())
        list->setEmptyText (emptyText, emptyFont, emptyColour, emptyJustification, emptyArea);
}

void BrowserListComponent::setMode (int newMode)
{
    // currentList() indexes the array of lists by mode without a check, so a value out of range
    // must never be stored. It is ignored and the old mode stays.
    if (newMode < 0 || newMode >= browserModeCount)
        return;
    mode = newMode;
    // The search text carries over, so the new mode's list appears already filtered by it.
    refreshList (getSearchText());
}

void BrowserListComponent::addAcceptedDragDescription (const juce::String& description)
{
    acceptedDragDescriptions.addIfNotAlreadyThere (description);
}

void BrowserListComponent::setEmptyListText (const juce::String& newText, const juce::Font& font, juce::uint32 colour,
                                             int justification, juce::Rectangle<int> area)
{
    // Stored even when there is no list yet, so that buildFromSkin() can apply it later.
    emptyText = newText;
    emptyFont = font;
    emptyColour = colour;
    emptyJustification = justification;
    emptyArea = area;
    if (list != nullptr)
        list->setEmptyText (emptyText, emptyFont, emptyColour, emptyJustification, emptyArea);
}

void BrowserListComponent::setEmptyListText (const juce::String& newText)
{
    setEmptyListText (newText, emptyFont, emptyColour, emptyJustification, emptyArea);
}

//==============================================================================
BrowserEntry* BrowserListComponent::getEntry (int id) const
{
    // Only the current mode is searched: an id that belongs to another mode's list gives null. The
    // pointer stays owned by the list and dies with the entry.
    for (auto* e : currentList())
        if (e->id == id)
            return e;
    return nullptr;
}

// The index counts every entry of the mode, including those filtered out of view, so it is not a
// cell index. An unknown id gives -1.
int BrowserListComponent::getEntryIndex (int id) const
{
    for (int i = 0; i < currentList().size(); ++i)
        if (currentList().getUnchecked (i)->id == id)
            return i;
    return -1;
}

juce::OwnedArray<BrowserEntry>* BrowserListComponent::getListForMode (int listMode)
{
    // Hands out the array itself, or null for a mode out of range. Changes made through it show
    // only after refreshList().
    return listMode >= 0 && listMode < browserModeCount ? &lists[listMode] : nullptr;
}

int BrowserListComponent::getNumCells (bool selectedOnly) const
{
    if (list == nullptr)
        return 0;
    // Cells exist only for visible entries, so with a search text or the favourites filter this
    // can be less than the number of entries.
    return selectedOnly ? list->getNumSelectedCells() : list->getNumCells();
}

void BrowserListComponent::getSelectedEntries (juce::Array<BrowserEntry*>& out) const
{
    if (list == nullptr)
        return;
    // Entries are appended and `out` is not cleared first. A cell whose entry has been removed
    // since the last refresh is passed over.
    juce::Array<ScrollableListCell*> cells;
    list->getSelectedCells (cells);
    for (auto* cell : cells)
        if (auto* e = getEntry (cell->getId()))
            out.add (e);
}

juce::String BrowserListComponent::getSearchText() const
{
    return searchField != nullptr ? searchField->getDisplayedText() : juce::String();
}

//==============================================================================
void BrowserListComponent::refreshList (const juce::String& searchText)
{
    auto& entries = currentList();
    // The first pass runs over all entries and settles number and visibility, because the padding
    // below needs the largest visible number before any item is made. Numbers are positions in the
    // full list and do not close up when a filter hides entries.
    int largest = 0;
    for (int i = 0; i < entries.size(); ++i)
    {
        auto* e = entries.getUnchecked (i);
        e->number = i + 1;
        // The search text decides first: an entry that does not match is hidden even if it is a
        // favourite. With an empty text only the favourites filter counts.
        if (searchText.isNotEmpty() && !e->name.containsIgnoreCase (searchText))
            e->visible = 0;
        else
            e->visible = onlyFavorites ? e->favorite : 1;
        if (e->visible != 0)
            largest = e->number;
    }

    // Pads to the widest number that is shown: if only entries 3 and 117 are visible, they read
    // "003" and "117"; if 117 is hidden too, entry 3 reads "3".
    const int width = digitsOf (largest);
    juce::OwnedArray<ScrollableListItem> items;
    juce::Array<const ScrollableListItem*> view;
    int reselect = -1;
    bool reselectWanted = false;
    for (auto* e : entries)
    {
        if (e->visible == 0)
            continue;
        auto* item = items.add (new ScrollableListItem());
        item->tag = e->path;
        item->id = e->id;
        item->numberText = juce::String (e->number).paddedLeft ('0', width) + "  ";
        item->nameText = e->name;
        item->favorite = e->favorite != 0;
        item->insertDrop = true;
        view.add (item);
        // If several visible entries are marked, the last one wins. A marked entry that is hidden
        // never gets here, so it is not selected. The marks stay set, and apply again at the next
        // refresh, until clearSelectionMarks() resets them.
        if (e->selectAfterRefresh != 0)
        {
            reselect = e->id;
            reselectWanted = true;
        }
    }

    // Checked only here, so numbers and visibility are up to date even without a list control.
    if (list == nullptr)
        return;
    list->setItems (view, false);
    // Every refresh goes back to the top; callers that want to keep the position save it before
    // and restore it after. The selection comes last because the cell must exist by then.
    list->setViewPosition ({0, 0});
    if (reselectWanted)
        list->selectCellById (reselect);
}

void BrowserListComponent::refreshKeepingScroll()
{
    // Read before the refresh, which resets the position to the top.
    const auto position = list != nullptr ? list->getViewPosition() : juce::Point<int>();
    refreshList (getSearchText());
    if (list != nullptr)
        list->setViewPosition (position);
}

void BrowserListComponent::clearEntries() { currentList().clear(); }

bool BrowserListComponent::removeEntry (int id)
{
    // Removing from the OwnedArray deletes the entry, so pointers to it become invalid. The cell
    // stays until the next refresh, and getEntry() gives null for its id meanwhile.
    const auto index = getEntryIndex (id);
    if (index < 0)
        return false;
    currentList().remove (index);
    return true;
}

void BrowserListComponent::clearSelectionMarks()
{
    // Both sides are reset: the marks on the cells now shown, and the requests that the next
    // refreshList() would turn into a selection.
    if (list != nullptr)
        list->clearCurrentMarks();
    for (auto* e : currentList())
        e->selectAfterRefresh = 0;
}

void BrowserListComponent::clearSearch (bool rebuild)
{
    if (searchField != nullptr)
        searchField->setValueText ({});
    // The empty text is passed directly, so the rebuild does not depend on what the field reports
    // after being cleared. With `rebuild` false the caller has to refresh the list itself.
    if (rebuild)
        refreshList ({});
}

void BrowserListComponent::setSearchEditing (bool editing)
{
    if (searchField == nullptr)
        return;
    if (editing)
    {
        searchField->beginTextEntry();
        if (clearButton != nullptr)
            clearButton->setVisible (false);
    }
    else
    {
        searchField->cancelTextEntry();
    }
}

//==============================================================================
void BrowserListComponent::openFolders (const juce::StringArray& folders, bool append)
{
    // Starts the scan dialog for the current mode; the entries reach the list through
    // takeChooserResults(). Without a dialog nothing happens.
    if (chooser != nullptr)
        chooser->showForFolders (versionInfo, mode, folders, recursiveSetting(), append);
}

void BrowserListComponent::openBankFile()
{
    juce::String folder = settings != nullptr ? settings->mruDirImport : juce::String();
    defaultToDocumentsFolder (folder);
    // The component can be deleted while the file dialog is open, so no member may be touched
    // after it until this pointer has been checked. The check comes first in the condition below
    // for that reason.
    juce::Component::SafePointer<BrowserListComponent> safeThis (this);
    const auto chosen = UiServices::get().chooseFileToOpen (text (textImportPreset), juce::File (folder), "*.syx");
    if (safeThis == nullptr || chosen == juce::File())
        return;
    // The single file goes in where folders normally do, and `append` is false.
    if (chooser != nullptr)
        chooser->showForFolders (versionInfo, mode, {chosen.getFullPathName()}, recursiveSetting(), false);
}

bool BrowserListComponent::exportBankFile()
{
    const auto title = text (textSaveAsBank);
    // Runs over the whole list of the mode, so entries hidden by the search or the favourites
    // filter are exported too.
    juce::Array<const BrowserEntry*> inBank;
    for (auto* e : currentList())
        if (BrowserEntry::isSysExKind (e->kind))
            inBank.add (e);
    const int leftOut = currentList().size() - inBank.size();

    // Only SysEx entries count towards the limit: 130 entries with 5 IR files among them leave 125
    // and pass. Exactly 128 is allowed; from 129 on, Shift must be held.
    if (inBank.size() > maxBankEntries && !isShiftHeld())
    {
        warn (text (textBankSize));
        return false;
    }

    juce::String folder = settings != nullptr ? settings->mruDirectory : juce::String();
    defaultToDocumentsFolder (folder);
    juce::Component::SafePointer<BrowserListComponent> safeThis (this);
    auto chosen = UiServices::get().chooseFileToSave (title, juce::File (folder), "*.syx");
    // The component may have gone while the dialog was open; a cancelled dialog gives an empty
    // File. Both end the export before anything is written.
    if (safeThis == nullptr || chosen == juce::File())
        return false;
    // The extension is added to the full name, not swapped for the old one: "live.bak" becomes
    // "live.bak.syx".
    if (!chosen.getFileName().endsWithIgnoreCase (".syx"))
        chosen = chosen.getSiblingFile (chosen.getFileName() + ".syx");

    // A bank is simply the entries' blobs one after another in list order, so sorting the list
    // first changes the order in the file.
    juce::MemoryBlock bank;
    for (const auto* e : inBank)
        bank.append (e->data.getData(), e->data.getSize());

    juce::String error;
    if (!writeMemoryBlockToFile (error, chosen.getFullPathName(), bank))
    {
        warn (error);
        return false;
    }
    // Remembered only after a successful write, with a trailing separator.
    if (settings != nullptr)
        settings->mruDirectory = chosen.getParentDirectory().getFullPathName() + juce::File::getSeparatorString();
    if (leftOut > 0)
        UiServices::get().showMessage (UiServices::Icon::info, "ZQ3-Edit",
                                       juce::String (leftOut) + (leftOut == 1 ? " entry was" : " entries were") +
                                           " left out of the bank: IR and WAV files cannot be stored in a .syx bank.",
                                       this);
    return true;
}

void BrowserListComponent::takeChooserResults()
{
    if (chooser == nullptr)
        return;
    if (settings != nullptr)
        settings->browserRecurseDirectories = chooser->getRecursive();
    // Clearing comes before taking, so the old entries go unless the dialog was asked to append.
    // The found entries land in the list of the mode that is current now.
    if (!chooser->getAppend())
        clearEntries();
    chooser->takeFoundEntries (currentList());
    // The old search text is dropped so that it cannot hide the entries just added. The favourites
    // filter is not touched and still applies.
    clearSearch (true);
}

//==============================================================================
void BrowserListComponent::markSelectedFavorites (int how)
{
    if (list == nullptr)
        return;
    juce::Array<ScrollableListCell*> cells;
    list->getSelectedCells (cells);
    for (auto* cell : cells)
    {
        auto* e = getEntry (cell->getId());
        if (e == nullptr)
            continue;
        // 0 unmarks, 1 marks, and any other value flips each entry by itself, so a mixed selection
        // stays mixed with the marks swapped.
        e->favorite = how == 0 ? 0 : how == 1 ? 1 : (e->favorite != 0 ? 0 : 1);
        if (cell->getItem().favorite != (e->favorite != 0))
            cell->setFavorite (e->favorite != 0);
    }
    // Entries just unmarked have to leave the favourites view. In the normal view the cells were
    // already updated one by one, and no rebuild is needed.
    if (onlyFavorites)
        refreshKeepingScroll();
}

void BrowserListComponent::clearAllFavorites()
{
    // Goes through the cells, not the entries: those filtered out of view, and those of other
    // modes, keep their marks.
    if (list != nullptr)
        for (int i = 0; i < list->getNumCells(); ++i)
        {
            auto* cell = list->getCell (i);
            if (auto* e = getEntry (cell->getId()))
                e->favorite = 0;
            cell->setFavorite (false);
        }
    // With the visible marks gone the favourites view would have nothing to show, so the filter is
    // switched off, which also rebuilds the list.
    if (onlyFavorites)
        setShowOnlyFavorites (false);
}

void BrowserListComponent::setShowOnlyFavorites (bool on)
{
    onlyFavorites = on;
    refreshList (getSearchText());
}

void BrowserListComponent::removeSelectedEntries()
{
    if (list == nullptr)
        return;
    const auto position = list->getViewPosition();
    juce::Array<ScrollableListCell*> cells;
    list->getSelectedCells (cells);
    // Entries are removed by id, so the order does not matter, although each removal shifts the
    // indices of those behind it. The refresh then numbers the remaining entries afresh from 1.
    juce::Array<int> ids;
    for (auto* cell : cells)
        ids.add (cell->getId());
    for (int i = ids.size(); --i >= 0;)
        removeEntry (ids[i]);
    refreshList (getSearchText());
    list->setViewPosition (position);
}

void BrowserListComponent::clearAll()
{
    clearEntries();
    refreshList (getSearchText());
}

void BrowserListComponent::sortEntries (int key)
{
    auto& entries = currentList();
    // Keys outside 1 to 4 are ignored, and fewer than two entries need no sorting.
    if (entries.size() < 2 || key < sortByName || key > sortByFileName)
        return;

    // File facts are read once per entry before sorting. The comparison then needs no disk access,
    // and its answers cannot change halfway through when a file is touched or deleted, which would
    // break the ordering std::stable_sort relies on.
    struct Keyed
    {
        BrowserEntry* entry;
        bool exists;
        juce::int64 time;
        juce::String fileName;
    };
    std::vector<Keyed> keyed;
    keyed.reserve ((size_t)entries.size());
    for (auto* e : entries)
    {
        const juce::File file (e->path);
        // A path that is not absolute counts as a missing file.
        const bool exists = juce::File::isAbsolutePath (e->path) && file.exists();
        keyed.push_back ({e, exists, exists ? file.getLastModificationTime().toMilliseconds() : 0, file.getFileName()});
    }

    // A strict weak order throughout: files that are gone go last, ties go by id.
    auto before = [key] (const Keyed& a, const Keyed& b)
    {
        // Only the two file keys look at whether the file exists; sorting by name or by order
        // added leaves entries of missing files among the others. For dates the older file goes
        // first: times 100 and 200 give -1, so the first entry stays ahead.
        if (key == sortByFileDate || key == sortByFileName)
        {
            if (a.exists != b.exists)
                return a.exists;
            if (a.exists)
            {
                const int c = key == sortByFileDate ? (a.time < b.time   ? -1
                                                       : a.time > b.time ? 1
                                                                         : 0)
                                                    : a.fileName.compareNatural (b.fileName, false);
                if (c != 0)
                    return c < 0;
            }
        }
        else if (key == sortByName)
        {
            // Natural comparison ignores case and reads digit runs as numbers, so "Amp 2" comes
            // before "Amp 10".
            const int c = a.entry->name.compareNatural (b.entry->name, false);
            if (c != 0)
                return c < 0;
        }
        // Settles ties, and is the whole comparison for sortByOrderAdded, which matches neither
        // branch above. Two missing files under a file key also end up here.
        return a.entry->id < b.entry->id;
    };
    std::stable_sort (keyed.begin(), keyed.end(), before);

    // Passing false empties the array without deleting the entries. `keyed` still points to them,
    // and adding them back returns ownership to the array in the new order.
    entries.clearQuick (false);
    for (const auto& k : keyed)
        entries.add (k.entry);
    refreshList (getSearchText());
}

void BrowserListComponent::showSelectedInFolder()
{
    juce::Array<BrowserEntry*> selected;
    getSelectedEntries (selected);
    for (auto* e : selected)
        Shell::get().revealFile (juce::File (e->path));
}

//==============================================================================
void BrowserListComponent::activateCurrentEntry()
{
    if (list == nullptr)
        return;
    auto* cell = list->getFirstSelectedCell();
    if (cell == nullptr)
        return;
    const auto id = cell->getId();
    auto* e = getEntry (id);
    // The path is tested for being absolute before a juce::File is made from it for the existence
    // check. Entries without a file on disk are not activated.
    if (e == nullptr || !juce::File::isAbsolutePath (e->path) || !juce::File (e->path).existsAsFile())
        return;
    // The listener's callback carries no entry, so the selection is set before it is told.
    list->selectCellById (id);
    if (listener != nullptr)
        listener->browserEntryActivated();
}

void BrowserListComponent::showContextMenu()
{
    // Auditioning and showing in a folder need exactly one selected cell; the other commands work
    // on any selection that is not empty.
    const int selected = getNumCells (true);
    juce::PopupMenu menu;
    menu.addItem (commandMarkFavorites, "Mark selected as Favorite(s)", selected > 0);
    menu.addItem (commandUnmarkFavorites, "Unmark selected as Favorite(s)", selected > 0);
    menu.addItem (commandToggleFavorites, "Toggle Mark/Unmark Favorites", selected > 0);
    menu.addSeparator();
    menu.addItem (commandAudition, "Audition", selected == 1);
    menu.addSeparator();
    menu.addItem (commandClearSelected, "Clear selected entries", selected > 0);
    menu.addSeparator();
    menu.addItem (commandShowInFolder, "Show in folder", selected == 1);
    runContextMenu (menu);
}

void BrowserListComponent::runContextMenu (const juce::PopupMenu& menu)
{
    // The menu may stay open while the component is deleted, so the result is used only if the
    // pointer is still valid. A result that matches no command, such as a dismissed menu, does
    // nothing.
    juce::Component::SafePointer<BrowserListComponent> safeThis (this);
    const auto chosen = UiServices::get().showPopupMenu (menu, UiServices::menuAnchorUnderMouse (*this));
    if (safeThis == nullptr)
        return;
    switch (chosen)
    {
        case commandMarkFavorites:
            markSelectedFavorites (1);
            break;
        case commandUnmarkFavorites:
            markSelectedFavorites (0);
            break;
        case commandToggleFavorites:
            markSelectedFavorites (2);
            break;
        case commandAudition:
            activateCurrentEntry();
            break;
        case commandClearSelected:
            removeSelectedEntries();
            break;
        case commandShowInFolder:
            showSelectedInFolder();
            break;
        default:
            break;
    }
}
