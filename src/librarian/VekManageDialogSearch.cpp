// The manager window's search over the cell names (and numbers, when the setting says so),
// the colours of the cells' states and the selection count in the status line.
#include "librarian/VekManageDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/readouts/VekFxReadout.h"
#include "editors/PanelContext.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
// Indexed by the cell state: the entries keep the order of the state constants, and their number
// goes with the limit of 3 in setCellState().
constexpr juce::uint32 cellStateNumberColours[] = {0xFF808080, 0xFFFF0000, 0xFF008000};
constexpr juce::uint32 emptyCellNameColour = 0xFF666666;
const juce::String searchBlankName ("<EMPTY>");
} // namespace

// Rebuilds the matches from nothing at each call and recolours the cells it compares, so one pass
// marks the new matches and unmarks the old ones.
void VekManageDialog::applySearch (const juce::String& text)
{
    searchMatches.clearQuick();
    if (grid == nullptr)
        return;

    // The smaller count keeps the index in range when grid and slots differ in size.
    const int count = juce::jmin (grid->getNumCells(), currentMemory->slots.getCount());
    for (int i = 0; i < count; ++i)
    {
        auto* cell = grid->getCell (i);
        juce::String number, name;
        cell->getTexts (number, name);
        const bool match =
            text.isNotEmpty() && ((context.settings.searchNumberAndName && number.containsIgnoreCase (text)) ||
                                  name.containsIgnoreCase (text));
        resetCellNameColour (i, match);
        // Matches are kept as positions counted down the columns: row 3 of column 1 in a grid of
        // 10 rows is 3 + 10 * 1 = 13. setCellState() and findMatch() use the same sum, and all
        // three must agree.
        if (match)
            searchMatches.add (cell->getRow() + grid->getRows() * cell->getColumn());
    }

    if (labelSearchStatus != nullptr)
    {
        juce::String status;
        if (text.isNotEmpty())
            status = juce::String (searchMatches.size()) +
                     (searchMatches.size() == 1 ? " matching item" : " matching items");
        labelSearchStatus->setText (status, juce::dontSendNotification);
    }
    for (auto* b : {btnPrevious.get(), btnNext.get()})
        if (b != nullptr)
            b->setVisible (text.isNotEmpty());

    // This scrolls without selecting, so findMatch() still starts from the user's own cell.
    if (!searchMatches.isEmpty())
        grid->scrollCellIntoView (grid->getCell (searchMatches.getFirst()));
}

void VekManageDialog::resetCellNameColour (int index, bool match)
{
    auto* cell = grid != nullptr ? grid->getCell (index) : nullptr;
    if (cell == nullptr)
        return;
    if (match)
    {
        cell->setNameColour (searchMatchColour);
        cell->setSelectedNameColour (searchMatchColour);
        return;
    }
    juce::String number, name;
    cell->getTexts (number, name);
    cell->setNameColour (name.trim() == searchBlankName ? emptyCellNameColour : namesColour);
    cell->setSelectedNameColour (namesColourSelected);
}

// The search is run directly rather than left to an event of the field, so the matches go even
// when the skin has no search field.
void VekManageDialog::clearSearch()
{
    if (editSearch != nullptr)
    {
        editSearch->cancelTextEntry();
        editSearch->setValueText ({});
    }
    applySearch ({});
}

// Steps from the first selected cell and does not wrap round. With matches 4, 9 and 20 and cell 9
// selected, forward finds 20 and backward 4; from 20, forward changes nothing. With no selection,
// forward takes the first match and backward the last.
void VekManageDialog::findMatch (bool forward)
{
    if (grid == nullptr || searchMatches.isEmpty())
        return;

    int reference = -1;
    if (auto* first = grid->getFirstSelectedCell())
        reference = first->getRow() + grid->getRows() * first->getColumn();

    int found = -1;
    if (forward)
    {
        // The first larger position is the nearest one only because the matches are expected in
        // ascending order.
        for (auto m : searchMatches)
            if (reference < 0 || m > reference)
            {
                found = m;
                break;
            }
    }
    else
    {
        for (int i = searchMatches.size(); --i >= 0;)
            if (reference < 0 || searchMatches[i] < reference)
            {
                found = searchMatches[i];
                break;
            }
    }
    if (found < 0)
        return;
    grid->setCellSelected (found, true, true, false);
    grid->scrollCellIntoView (grid->getCell (found));
}

void VekManageDialog::updateSelectionStatus()
{
    if (labelStatusBar == nullptr || grid == nullptr)
        return;
    const int n = grid->getNumSelectedCells();
    labelStatusBar->setText (n == 0 ? juce::String()
                                    : juce::String (n) + (n == 1 ? " item selected" : " items selected"),
                             juce::dontSendNotification);
}

void VekManageDialog::setCellState (int index, int state)
{
    auto* cell = grid != nullptr ? grid->getCell (index) : nullptr;
    if (cell == nullptr || !juce::isPositiveAndBelow (state, 3))
        return;
    cell->setNumbersColour (cellStateNumberColours[state]);
    cell->setSelectedNumbersColour (cellStateNumberColours[state]);
    cell->setFavorite (state == cellChanged);
    // The match is looked up again so that a change of state does not wipe the search colour. The
    // cell's present name also decides anew whether it is greyed as blank.
    const bool match = searchMatches.contains (cell->getRow() + grid->getRows() * cell->getColumn());
    resetCellNameColour (index, match);
}

void VekManageDialog::handleSearchEvent()
{
    const int code = editSearch->getEventCode();
    // Only typing starts a search. The other events just switch the clear button: it hides when
    // the field gains focus and shows again on the rest.
    if (code == ORBEvent::valueTyped)
    {
        applySearch (editSearch->getDisplayedText());
        if (btnSearchClear != nullptr)
            btnSearchClear->setVisible (true);
    }
    else if (btnSearchClear != nullptr)
    {
        btnSearchClear->setVisible (code != ORBEvent::focus);
    }
}
