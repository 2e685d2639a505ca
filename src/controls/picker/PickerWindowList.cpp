// PickerWindow: the items, banks, filters, sort and colour assignments behind the list.

#include "PickerWindow.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/readouts/VekFxReadout.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Gives the name without outer white space, and an empty string for "<EMPTY>", so that unused
// slots sort together with the unnamed ones.
juce::String sortableName (const ScrollableListItem& item)
{
    auto name = item.nameText.trim();
    return name == "<EMPTY>" ? juce::String() : name;
}

// Compares just the low 16 bits of the ids: 0x10005 and 0x0005 count as the same entry.
bool sameEntry (const ScrollableListItem& item, int id) noexcept { return (item.id & 0xFFFF) == (id & 0xFFFF); }

// The sort compares names thousands of times per keystroke. Names made only of ASCII characters
// are upper-cased once and compared by the same natural rules as juce::String::compareNatural
// ignoring case, with the character classes read from a table instead of the C library.
struct AsciiClasses
{
    AsciiClasses()
    {
        for (int c = 0; c < 128; ++c)
        {
            const auto ch = static_cast<juce::juce_wchar> (c);
            space[c] = juce::CharacterFunctions::isWhitespace (ch);
            startsNumber[c] = c >= '0' && c <= '9';
            digit[c] = juce::CharacterFunctions::isDigit (ch);
            letterOrDigit[c] = juce::CharacterFunctions::isLetterOrDigit (ch);
        }
    }

    // Each table is indexed by a character below 128. SortKey keeps that rule by clearing its
    // ascii flag for names with other characters.
    bool space[128], startsNumber[128], digit[128], letterOrDigit[128];
};

const AsciiClasses& asciiClasses()
{
    static const AsciiClasses classes;
    return classes;
}

using AsciiText = const unsigned char*;

// Numbers with a leading zero compare digit by digit from the left.
int compareFractions (AsciiText s1, AsciiText s2, const AsciiClasses& k) noexcept
{
    // Both texts must start at a number. The digits decide from the left whatever the lengths: for
    // "007" and "01" the zeros match, then 0 < 1 returns -1. The terminating null is not a digit,
    // so the loop ends there at the latest.
    for (;; ++s1, ++s2)
    {
        const bool digit1 = k.digit[*s1], digit2 = k.digit[*s2];
        if (!(digit1 || digit2))
            return 0;
        if (!digit1)
            return -1;
        if (!digit2)
            return 1;
        if (*s1 != *s2)
            return *s1 < *s2 ? -1 : 1;
    }
}

// Other numbers compare by length, then by their first differing digit.
int compareWholeNumbers (AsciiText s1, AsciiText s2, const AsciiClasses& k) noexcept
{
    // bias remembers the first differing digit, but a longer number overrides it. "12" against "9"
    // sets bias to -1, then the second text runs out of digits and 1 is returned. "12" against
    // "13" has equal lengths, so bias -1 is the result.
    for (int bias = 0;; ++s1, ++s2)
    {
        const bool digit1 = k.digit[*s1], digit2 = k.digit[*s2];
        if (!(digit1 || digit2))
            return bias;
        if (!digit1)
            return -1;
        if (!digit2)
            return 1;
        if (*s1 != *s2 && bias == 0)
            bias = *s1 < *s2 ? -1 : 1;
    }
}

// Returns a negative, zero or positive value. Both texts must be null-terminated, already
// upper-cased and made of characters below 128.
int compareNaturalAscii (AsciiText s1, AsciiText s2) noexcept
{
    const auto& k = asciiClasses();
    for (bool first = true;; first = false)
    {
        const bool space1 = k.space[*s1], space2 = k.space[*s2];
        // White space before the first character is ignored; later on, a gap in just one text
        // decides. "A B" sorts before "AB", but "A" sorts before "A B", because the end of a text
        // is tested before the gap.
        if (!first && space1 != space2)
        {
            if (*s1 == 0)
                return -1;
            if (*s2 == 0)
                return 1;
            return space2 ? 1 : -1;
        }

        while (k.space[*s1])
            ++s1;
        while (k.space[*s2])
            ++s2;

        // The helpers take the pointers by value, so s1 and s2 do not move. When the numbers are
        // equal, the code below steps through their matching digits one at a time.
        if (k.startsNumber[*s1] && k.startsNumber[*s2])
            if (const auto result =
                    (*s1 == '0' || *s2 == '0') ? compareFractions (s1, s2, k) : compareWholeNumbers (s1, s2, k);
                result != 0)
                return result;

        const auto c1 = *s1++, c2 = *s2++;
        if (c1 == c2)
        {
            if (c1 == 0)
                return 0;
            continue;
        }

        // Punctuation and the end of the text sort before letters and digits, so "A-" and "A" both
        // come before "A1". Within the same class the character code decides.
        const bool alphaNum1 = k.letterOrDigit[c1], alphaNum2 = k.letterOrDigit[c2];
        if (alphaNum2 && !alphaNum1)
            return -1;
        if (alphaNum1 && !alphaNum2)
            return 1;
        return c1 < c2 ? -1 : 1;
    }
}

/** A shown item with its name as the sort sees it. */
struct SortKey
{
    // Prepares the name once, so that comparisons during the sort build no strings when both names
    // are ASCII. source must not be null.
    explicit SortKey (const ScrollableListItem* source)
        : item (source)
        , name (sortableName (*source))
    {
        upper.reserve (static_cast<size_t> (name.length()));
        for (auto p = name.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            const auto u = juce::CharacterFunctions::toUpperCase (c);
            if (c >= 128 || u <= 0 || u >= 128)
            {
                // Upper-casing stops here and leaves upper incomplete; with ascii false, operator<
                // does not read it.
                ascii = false;
                break;
            }
            upper.push_back (static_cast<char> (u));
        }
    }

    // Puts empty names after all others. Two empty names are neither less nor greater, which
    // std::sort needs for a consistent order.
    bool operator<(const SortKey& other) const
    {
        if (name.isEmpty() || other.name.isEmpty())
            return name.isNotEmpty() && other.name.isEmpty();
        if (ascii && other.ascii)
            return compareNaturalAscii (reinterpret_cast<AsciiText> (upper.c_str()),
                                        reinterpret_cast<AsciiText> (other.upper.c_str())) < 0;
        return name.compareNatural (other.name, false) < 0;
    }

    // Points at an element of the window's items, so a key must not outlive a change to that
    // vector.
    const ScrollableListItem* item;
    juce::String name;
    std::string upper;
    bool ascii = true;
};
} // namespace

// Negative when a comes first, positive when b does. Names that sortableName empties go last and
// are equal to each other.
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

// Picks the items to show in three steps, by bank range, by colour and text, and by optional sort,
// then gives them to the list. Only pointers are collected and sorted: the order of items stays as
// it is, because the banks are defined by position in it.
void PickerWindow::applyFilter (const juce::String& searchText, juce::uint32 filter)
{
    // The range of items the bank drop-down selects; a count past the end is cut there.
    const auto n = static_cast<juce::int64> (items.size());
    juce::int64 start = 0, end = n;
    if (!banks.empty())
    {
        // Without a drop-down, or without an item at its selected index, value stays 0 and the
        // first bank is shown.
        int value = 0;
        if (dropdownBank != nullptr)
            if (const auto* selected = dropdownBank->getItem (dropdownBank->getSelectedIndex()))
                value = selected->id;

        if (value != allBanksId)
        {
            if (value < 0 || value >= static_cast<int> (banks.size()))
            {
                start = end = 0;
            }
            else
            {
                // The start of a bank is the sum of the counts before it. With counts 10, 20 and
                // 30 but only 50 items, bank 2 starts at 30 and ends at 50 instead of 60. Negative
                // counts are taken as 0, and the 64-bit sum cannot overflow.
                for (int i = 0; i < value; ++i)
                    start += juce::jmax (0, banks[static_cast<size_t> (i)].count);
                start = juce::jmin (start, n);
                end = juce::jmin (n, start + juce::jmax (0, banks[static_cast<size_t> (value)].count));
            }
        }
    }

    // Without a configuration, the number text is searched as well as the name.
    const bool numberToo = configuration == nullptr || configuration->searchNumberAndName;
    juce::Array<const ScrollableListItem*> shown;
    for (auto i = start; i < end; ++i)
    {
        const auto& item = items[static_cast<size_t> (i)];
        // An item without a background fails any nonzero filter, even if its stored
        // backgroundColour happens to match.
        if (filter != 0 && !(item.hasBackground && item.backgroundColour == filter))
            continue;
        if (searchText.isNotEmpty() && !item.nameText.containsIgnoreCase (searchText) &&
            !(numberToo && item.numberText.containsIgnoreCase (searchText)))
            continue;
        shown.add (&item);
    }

    if (isSortedByName())
    {
        // The same order as comparePickerItemNames, with each name prepared once.
        std::vector<SortKey> keyed;
        keyed.reserve (static_cast<size_t> (shown.size()));
        for (auto* item : shown)
            keyed.emplace_back (item);
        std::sort (keyed.begin(), keyed.end());
        shown.clearQuick();
        for (const auto& k : keyed)
            shown.add (k.item);
    }

    if (list != nullptr)
    {
        // While the search is being typed the field keeps the keys.
        list->setItems (shown, editSearch == nullptr || !editSearch->isTextEditorOpen());
        // Selects the current item again once the cells have been refilled. After Return in the
        // search box, handleSearchMessage checks whether any cell ended up selected.
        list->selectCellById (currentItemId);
    }
}

// For changes that leave the search text and colour filter alone, such as another bank or a new
// sort order.
void PickerWindow::refreshList() { applyFilter (getSearchText(), activeColourFilter()); }

void PickerWindow::clearSearch (bool alsoColourFilter)
{
    setSearchText ({});
    if (alsoColourFilter)
        colourFilter = 0;
    applyFilter ({}, activeColourFilter());
}

// Lists the banks with their positions as ids, which applyFilter later uses as indices into banks.
void PickerWindow::fillBankDropDown (int bankIndex)
{
    if (dropdownBank == nullptr)
        return;

    const int n = static_cast<int> (banks.size());
    // With no bank or a single one there is nothing to choose, so the control is emptied and
    // hidden.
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
    // Row n is "<All Banks>", added after the n banks. With three banks, a bankIndex of 1 gives
    // row 1, and -1 or 7 gives row 3.
    dropdownBank->setItems ({}, texts, ids, {}, juce::isPositiveAndBelow (bankIndex, n) ? bankIndex : n);
    dropdownBank->setVisible (true);
}

// Finds the item's position in items and then the bank whose range covers it. Returns 0 as well
// when there are no banks, the item is unknown, or it lies past the last bank.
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
        // Counts are clamped as in applyFilter, so both agree on the ranges. With counts 10, 0 and
        // 20, index 10 skips the empty bank 1 and gives bank 2.
        const auto count = static_cast<juce::int64> (juce::jmax (0, banks[b].count));
        if (index >= start && index < start + count)
            return static_cast<int> (b);
        start += count;
    }
    return 0;
}

// Returns the first item whose low 16 id bits match, or null. The pointer leads into items and is
// good only until that vector changes.
const ScrollableListItem* PickerWindow::findItemById (int itemId) const
{
    for (const auto& item : items)
        if (sameEntry (item, itemId))
            return &item;
    return nullptr;
}

// Switches colour mode and the kind of list, drops the colour filter and turns the multi-selection
// button off, even when both arguments are the same as before.
void PickerWindow::setFilterMode (bool newColourMode, int newListKind)
{
    // Compared before the members are overwritten; afterwards the difference would be lost.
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
        // Colours are looked up by listKind and name, the same pair assignColour stores them
        // under. Outside colour mode hasBackground becomes false, so the old backgroundColour no
        // longer counts.
        for (auto& item : items)
        {
            item.hasBackground = colourMode;
            if (colourMode)
                item.backgroundColour =
                    static_cast<juce::uint32> (configuration->colorAssignments.getColour (listKind, item.nameText));
        }
    }

    if (changed)
        applyFilter (getSearchText(), 0);
}

void PickerWindow::assignColour (juce::uint32 colour)
{
    if (list == nullptr)
        return;

    // The selection is copied to an array first, since the loop deselects each cell as it goes.
    juce::Array<ScrollableListCell*> selected;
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

        // The cell holds the colour for now, but applyFilter refills the cells from items, so the
        // matching item must be given it too. The whole id is compared here, not just the low 16
        // bits.
        for (auto& item : items)
        {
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

    // Items given a colour other than the active filter no longer belong in the list, so it is
    // filtered again. With no filter, or with the same colour, every shown item still qualifies.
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
        // Limited before the cast to 16 bits: 40000 becomes 32767, where a bare cast would wrap to
        // a negative cell index.
        v.value = static_cast<juce::int16> (juce::jlimit (-32768, 32767, c.cellIndex));
        labels.add (v);
    }
    dropdownJump->setValueLabelList (labels);
}

void PickerWindow::clearItems() { items.clear(); }

// Bank ranges are counted along items, so counts kept from an old set would cut a new one in the
// wrong places. clearItems() leaves the banks for callers that keep the same division.
void PickerWindow::clearItemsAndBanks()
{
    items.clear();
    banks.clear();
}

// Without the button the list stays in the order of items.
bool PickerWindow::isSortedByName() const { return btnSortAlpha != nullptr && btnSortAlpha->getToggleState(); }

void PickerWindow::toggleSortByName()
{
    if (btnSortAlpha == nullptr)
        return;
    // The button does not toggle itself on a click, because buildFromSkin turns that off;
    // otherwise the two flips would cancel out.
    btnSortAlpha->setToggleState (!btnSortAlpha->getToggleState(), juce::dontSendNotification);
    refreshList();
}
