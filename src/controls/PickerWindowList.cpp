// PickerWindow: the items, banks, filters, sort and colour assignments behind the list.

#include "controls/PickerWindow.h"

#include "controls/DropDownCtrl.h"
#include "controls/RectTextButton.h"
#include "controls/VekFxReadout.h"
#include "controls/ZQ3DropDownCtrl.h"
#include "controls/ZQ3RectTextBtn.h"
#include "model/ZQ3GlobalConfiguration.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

#include <algorithm>

namespace
{
juce::String sortableName (const ScrollableListItem& item)
{
    // The placeholder name counts as no name at all, so such items sort with the blank ones.
    auto name = item.nameText.trim();
    return name == "<EMPTY>" ? juce::String() : name;
}

// Only the low 16 bits of an id tell entries apart here: 0x10005 and 0x0005 are the same entry.
bool sameEntry (const ScrollableListItem& item, int id) noexcept { return (item.id & 0xFFFF) == (id & 0xFFFF); }
} // namespace

// Names compare in natural order without regard to case, so "Amp 2" comes before "amp 10". Items
// without a name go last and are equal among themselves.
int comparePickerItemNames (const ScrollableListItem& a, const ScrollableListItem& b)
{
    const auto nameA = sortableName (a);
    const auto nameB = sortableName (b);
    if (nameA.isNotEmpty() && nameB.isNotEmpty())
        return nameA.compareNatural (nameB, false);
    if (nameA.isNotEmpty())
        return -1;
    if (nameB.isNotEmpty())
        return 1;
    return 0;
}

// Narrows the items in steps: first the bank's range, then colour and search text, then the
// optional sort. The stored items keep their order throughout, because only pointers to them are
// collected and sorted; findBankOfItem depends on that order.
void PickerWindow::applyFilter (const juce::String& searchText, juce::uint32 filter)
{
    // The range of items the bank drop-down selects; a count past the end is cut there.
    const auto n = static_cast<juce::int64> (items.size());
    // The range is summed in 64 bits, so large bank counts cannot overflow before they are cut to
    // the number of items.
    juce::int64 start = 0, end = n;
    if (!banks.empty())
    {
        // Without a drop-down or a selected row, the first bank is shown.
        int value = 0;
        if (dropdownBank != nullptr)
            if (const auto* selected = dropdownBank->getItem (dropdownBank->getSelectedIndex()))
                value = selected->id;

        if (value != allBanksId)
        {
            if (value < 0 || value >= static_cast<int> (banks.size()))
            {
                // An id that names no bank gives an empty range, and so an empty list.
                start = end = 0;
            }
            else
            {
                // Banks lie one after another in items, so a bank starts at the sum of the counts
                // before it. With counts 3, 4 and 5, bank 1 covers indices 3 to 6; if there are
                // only 5 items, it ends after index 4. Negative counts add nothing.
                for (int i = 0; i < value; ++i)
                    start += juce::jmax (0, banks[static_cast<size_t> (i)].count);
                start = juce::jmin (start, n);
                end = juce::jmin (n, start + juce::jmax (0, banks[static_cast<size_t> (value)].count));
            }
        }
    }

    // Without a configuration the search covers numbers as well as names.
    const bool numberToo = configuration == nullptr || configuration->searchNumberAndName;
    juce::Array<const ScrollableListItem*> shown;
    for (auto i = start; i < end; ++i)
    {
        const auto& item = items[static_cast<size_t> (i)];
        if (filter != 0 && !(item.hasBackground && item.backgroundColour == filter))
            continue;
        if (searchText.isNotEmpty() && !item.nameText.containsIgnoreCase (searchText) &&
            !(numberToo && item.numberText.containsIgnoreCase (searchText)))
            continue;
        shown.add (&item);
    }

    if (isSortedByName())
    {
        // The same order as comparePickerItemNames, with each name trimmed once.
        std::vector<std::pair<juce::String, const ScrollableListItem*>> keyed;
        keyed.reserve (static_cast<size_t> (shown.size()));
        for (auto* item : shown)
            keyed.emplace_back (sortableName (*item), item);
        std::sort (keyed.begin(), keyed.end(),
                   [] (const auto& a, const auto& b)
                   {
                       // Two blank names must compare false both ways, since std::sort needs a
                       // strict ordering. Items with equal names may come out in any order, as the
                       // sort is not stable.
                       if (a.first.isEmpty() || b.first.isEmpty())
                           return a.first.isNotEmpty() && b.first.isEmpty();
                       return a.first.compareNatural (b.first, false) < 0;
                   });
        shown.clearQuick();
        for (const auto& k : keyed)
            shown.add (k.second);
    }

    if (list != nullptr)
    {
        list->setItems (shown);
        // The current item is selected again after each refill, by its id, since its row may have
        // moved.
        list->selectCellById (currentItemId);
    }
}

void PickerWindow::refreshList() { applyFilter (getSearchText(), activeColourFilter()); }

void PickerWindow::clearSearch (bool alsoColourFilter)
{
    setSearchText ({});
    if (alsoColourFilter)
        colourFilter = 0;
    // The empty text is passed on directly instead of being read back from the search field. The
    // colour filter may still apply if it was not cleared above.
    applyFilter ({}, activeColourFilter());
}

void PickerWindow::fillBankDropDown (int bankIndex)
{
    if (dropdownBank == nullptr)
        return;

    const int n = static_cast<int> (banks.size());
    // A single bank offers no choice, so the drop-down is emptied and hidden. With no row
    // selected, applyFilter falls back to bank 0.
    if (n < 2)
    {
        dropdownBank->clearItems();
        dropdownBank->setSelectedIndex (-1);
        dropdownBank->setVisible (false);
        return;
    }

    juce::StringArray texts;
    juce::Array<int> ids;
    for (int i = 0; i < n; ++i)
    {
        texts.add (banks[static_cast<size_t> (i)].name);
        ids.add (i);
    }
    texts.add ("<All Banks>");
    ids.add (allBanksId);
    // Row n is the "<All Banks>" entry added last. With 3 banks, index 1 selects the second bank,
    // while -1 or 3 selects row 3, all banks.
    dropdownBank->setItems ({}, texts, ids, {}, juce::isPositiveAndBelow (bankIndex, n) ? bankIndex : n);
    dropdownBank->setVisible (true);
}

// Walks the banks' ranges until one holds the item's position: with counts 3 and 4, the item at
// index 5 is in bank 1, as 3 <= 5 < 7. The result is also 0 for an unknown item or one past the
// last bank, so 0 alone does not prove a match.
int PickerWindow::findBankOfItem (int itemId) const
{
    const auto it = std::find_if (items.begin(), items.end(),
                                  [itemId] (const ScrollableListItem& item) { return sameEntry (item, itemId); });
    if (banks.empty() || it == items.end())
        return 0;

    const auto index = static_cast<juce::int64> (it - items.begin());
    juce::int64 start = 0;
    for (size_t b = 0; b < banks.size(); ++b)
    {
        const auto count = static_cast<juce::int64> (juce::jmax (0, banks[b].count));
        if (index >= start && index < start + count)
            return static_cast<int> (b);
        start += count;
    }
    return 0;
}

const ScrollableListItem* PickerWindow::findItemById (int itemId) const
{
    for (const auto& item : items)
        if (sameEntry (item, itemId))
            return &item;
    return nullptr;
}

// Each call resets the colour filter and reads the item colours again, but the list is refilled
// only when the mode or the list kind differs from before.
void PickerWindow::setFilterMode (bool newColourMode, int newListKind)
{
    const bool changed = newColourMode != colourMode || newListKind != listKind;
    colourMode = newColourMode;
    listKind = newListKind;
    colourFilter = 0;

    setColourControlsVisible (colourMode);
    setFilterColourIndicator (0);
    if (btnMultiSelection != nullptr)
        btnMultiSelection->setToggleState (false, juce::dontSendNotification);

    if (configuration != nullptr)
    {
        for (auto& item : items)
        {
            item.hasBackground = colourMode;
            if (colourMode)
                item.backgroundColour =
                    static_cast<juce::uint32> (configuration->colorAssignments.getColour (listKind, item.nameText));
        }
    }

    // The filter is 0 here because colourFilter was reset above; the search text stays in force.
    if (changed)
        applyFilter (getSearchText(), 0);
}

void PickerWindow::assignColour (juce::uint32 colour)
{
    if (list == nullptr)
        return;

    juce::Array<ScrollableListCell*> selected;
    // The selected cells are gathered before the loop, which deselects them one by one.
    list->getSelectedCells (selected);
    for (auto* cell : selected)
    {
        ScrollableListItem copy (cell->getItem());
        copy.hasBackground = true;
        copy.backgroundColour = colour;
        cell->setItem (&copy);
        cell->repaint();
        cell->setSelected (false);
        cell->repaint();

        for (auto& item : items)
        {
            // The stored item gets the colour as well as the cell; otherwise the next refill from
            // items would bring the old one back.
            if (item.id == copy.id)
            {
                item.hasBackground = true;
                item.backgroundColour = colour;
                break;
            }
        }

        if (configuration != nullptr)
            configuration->colorAssignments.setColour (listKind, copy.nameText, static_cast<juce::int32> (colour));
    }

    // Cells given a colour other than the filtered one no longer belong in the list, so it is
    // refilled. With no filter, or the same colour, the shown set stays as it is.
    if (colourFilter != 0 && colour != colourFilter)
        applyFilter (getSearchText(), colourFilter);
}

void PickerWindow::setCategoryItems (const std::vector<PickerCategoryItem>& categories)
{
    if (dropdownJump == nullptr)
        return;

    juce::Array<ValueLabel> labels;
    for (const auto& c : categories)
    {
        ValueLabel v;
        v.label = c.label;
        // Limiting the index before the cast keeps it from wrapping: 40000 becomes 32767 rather
        // than -25536.
        v.value = static_cast<juce::int16> (juce::jlimit (-32768, 32767, c.cellIndex));
        labels.add (v);
    }
    dropdownJump->setValueLabelList (labels);
}

void PickerWindow::clearItems() { items.clear(); }

void PickerWindow::clearItemsAndBanks()
{
    items.clear();
    banks.clear();
}

bool PickerWindow::isSortedByName() const { return btnSortAlpha != nullptr && btnSortAlpha->getToggleState(); }

void PickerWindow::toggleSortByName()
{
    if (btnSortAlpha == nullptr)
        return;
    // The button changes without a notification, so the refill has to be asked for explicitly.
    btnSortAlpha->setToggleState (!btnSortAlpha->getToggleState(), juce::dontSendNotification);
    refreshList();
}
