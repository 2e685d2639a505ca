/*
 * Shows items as a grid of reusable cells inside a viewport and turns keys and cell events into
 * change messages. setItems hands the items to rebuildCells, which measures them, lets layoutCells
 * choose rows and columns, then fills the cells. Cell size, layout mode and default image are only
 * stored, so they belong before setItems; fonts and cell colours also reach the cells already
 * there. Selection and the current mark live in the cells themselves. sendEvent stores a code that
 * listeners fetch with getEventCode.
 */
#include "skin/celllist/OrbScrollableListCtrl.h"

#include "model/texts/TextWidth.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::Font fontOrDefault (const juce::Font* font) { return font != nullptr ? *font : juce::Font (14.0f); }

int roundedUpWidth (const juce::Font& font, const juce::String& text)
{
    // Rounding up keeps a fraction of a pixel from cutting the last letter: 41.2 becomes 42.
    return static_cast<int> (std::ceil (getTextWidth (font, text)));
}

// Counts the columns or rows needed for n items: 10 items at 4 a column give (10 + 3) / 4 = 3. A
// divisor of 0 gives 0 instead of a division by zero.
int divideRoundingUp (int n, int d) { return d > 0 ? (n + d - 1) / d : 0; }
} // namespace

OrbScrollableListCtrl::OrbScrollableListCtrl (int x, int y, int width, int height)
    : renameOutlineColour (
          juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::Label::outlineWhenEditingColourId).getARGB())
{
    setBounds (x, y, width, height);
    setUnscaledBounds (x, y, width, height);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    // The false leaves ownership with this class: content is a member, so the viewport must not
    // delete it. The viewport and its scroll bars refuse focus so that keys reach keyPressed here.
    viewport.setViewedComponent (&content, false);
    viewport.setWantsKeyboardFocus (false);
    viewport.getHorizontalScrollBar().setWantsKeyboardFocus (false);
    viewport.getVerticalScrollBar().setWantsKeyboardFocus (false);
    viewport.setBounds (0, 0, width, height);
    addAndMakeVisible (viewport);
}

OrbScrollableListCtrl::~OrbScrollableListCtrl()
{
    for (auto* cell : cells)
        cell->removeChangeListener (this);
    cells.clear();
    retiredCells.clear();
    viewport.setViewedComponent (nullptr, false);
}

//==============================================================================
void OrbScrollableListCtrl::setItems (const juce::Array<const ScrollableListItem*>& items, bool takeFocus)
{
    // The cells are reset and reused, so filtering a long list while typing stays quick; they
    // are replaced only while one of them is delivering its event, renaming or being dragged.
    const bool reuseCells = cellDispatchDepth == 0 && std::none_of (cells.begin(), cells.end(),
                                                                    [] (const ScrollableListCell* cell) {
                                                                        return cell->isRenaming() || cell->isDragging();
                                                                    });
    if (!reuseCells)
    {
        for (auto* cell : cells)
        {
            cell->removeChangeListener (this);
            content.removeChildComponent (cell);
        }

        // A cell delivering its event is still on the call stack, so deleting it here would return
        // into a dead object. The cells move to retiredCells instead and are freed by a later
        // setItems, once the dispatch depth is 0, or by the destructor.
        if (cellDispatchDepth > 0)
            while (!cells.isEmpty())
                retiredCells.add (cells.removeAndReturn (cells.size() - 1));

        cells.clear();
    }

    if (cellDispatchDepth == 0)
        retiredCells.clear();

    rebuildCells (items);

    viewport.setViewPosition (0, 0);
    anchorIndex = 0;
    pressChangedSelection = false;

    if (takeFocus && isShowing())
        grabKeyboardFocus();

    repaint();
}

void OrbScrollableListCtrl::measureItems (const juce::Array<const ScrollableListItem*>& items, int& numberWidth,
                                          int& nameWidth) const
{
    numberWidth = 0;
    nameWidth = 0;
    const auto numberFont = numbersFont.withHeight (numbersFontSize);
    const auto nameFont = nameFonts[0].withHeight (nameFontSize);

    for (const auto* item : items)
    {
        if (item == nullptr)
            continue;
        numberWidth = juce::jmax (numberWidth, roundedUpWidth (numberFont, item->numberText));
        // The extra W leaves room for about one wide letter after the longest name.
        nameWidth = juce::jmax (nameWidth, roundedUpWidth (nameFont, item->nameText + "W"));
    }
}

void OrbScrollableListCtrl::rebuildCells (const juce::Array<const ScrollableListItem*>& items)
{
    cellWidth = minCellWidth;
    cellHeight = minCellHeight;

    int numberWidth = 0, nameWidth = 0;
    measureItems (items, numberWidth, nameWidth);

    // A minimum width of 100, numbers 20 wide, names 90 wide and an image column of 16 give max
    // (100, 110) + 16 = 126.
    cellWidth = juce::jmax (cellWidth, numberWidth + nameWidth) + imageColumnWidth;
    const auto fontSize = juce::jmax (numbersFontSize, nameFontSize);
    // A minimum height of 12 with a 14.4 font becomes 14; a minimum of 20 stays.
    if (static_cast<float> (cellHeight) < fontSize)
        cellHeight = static_cast<int> (std::nearbyint (fontSize));
    // A cell is at least one pixel high, so the grid never divides by zero.
    cellHeight = juce::jmax (1, cellHeight);

    layoutCells (cellWidth, cellHeight, items.size());

    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
        {
            // Cells are stored column by column: with 5 rows, column 2, row 1 is index 11. The
            // loops visit the indexes in rising order, so a fresh cell is appended at exactly its
            // own index.
            const auto index = rows * c + r;
            const bool fresh = index >= cells.size();
            auto* cell = fresh ? cells.add (new ScrollableListCell (r, c)) : cells[index];
            if (fresh)
                cell->addChangeListener (this);
            else
                cell->resetForReuse (r, c);
            cell->setBounds (c * cellWidth, r * cellHeight + 1, cellWidth, cellHeight);
            // Settings changed since the last rebuild reach reused cells here as well.
            cell->setScale (scale, false);
            cell->setNumbersFont (&numbersFont, numbersFontSize, numbersColour, selectedNumbersColour);
            cell->setNameFonts (&nameFonts[0], &nameFonts[1], &nameFonts[2], &nameFonts[3], nameFontSize, nameColour,
                                selectedNameColour, hoverNameColour);
            cell->setCellColours (mouseOverColour, selectionColour, overlapColour);
            cell->setRenameOutlineColour (renameOutlineColour);
            cell->setUnderlineCurrent (underlineCurrent);
            cell->setRenamable (defaultRenamable);
            cell->setRenameLimits (renameMaxLength, renameAllowedCharacters);
            cell->setEnabled (isEnabled());
            if (fresh)
                content.addAndMakeVisible (cell);
            else
                cell->setVisible (true);

            // The grid can have more places than items: 10 items in 4 rows and 3 columns make 12
            // cells. For the last two, items[index] is null, as JUCE arrays return a default value
            // out of range, and the cells get no item.
            if (const auto* item = items[index])
            {
                cell->setItem (item);

                // An item's own image wins over the list's default; a negative imageColumnWidth in
                // the item means the list's column width.
                if (item->image != nullptr)
                    cell->setImage (item->image.get(),
                                    item->imageColumnWidth < 0 ? imageColumnWidth : item->imageColumnWidth,
                                    item->imageSize);
                else if (defaultImage != nullptr)
                    cell->setImage (defaultImage.get(), imageColumnWidth, -1);

                if (item->hasNameColour)
                {
                    cell->setNameColour (item->nameColour);
                    if (selectedNameColour == 0)
                        cell->setSelectedNameColour (item->nameColour);
                }

                // Comes after the list-wide limits set above, so the item's own limits win.
                if (item->hasRenameLimits)
                    cell->setRenameLimits (item->renameMaxLength, item->renameAllowedCharacters);
            }

            // Image, number and name lie side by side, and the name takes what is left: in a 126
            // pixel cell, 16 for the image and 20 for the number leave 90.
            cell->setRects (
                {0, 0, imageColumnWidth, cellHeight}, {imageColumnWidth, 0, numberWidth, cellHeight},
                {imageColumnWidth + numberWidth, 0, cellWidth - imageColumnWidth - numberWidth, cellHeight});
        }

    // Cells left over from a longer list, from the end, where they sit among the content's children.
    for (auto i = cells.size(); --i >= rows * columns;)
    {
        auto* cell = cells[i];
        cell->removeChangeListener (this);
        // Taking the last child by index spares a search through the children; the pointer form
        // serves a cell that sits elsewhere. cells.remove then deletes the cell, and going from
        // the end keeps the remaining indexes valid.
        const auto childIndex = content.getNumChildComponents() - 1;
        if (content.getChildComponent (childIndex) == cell)
            content.removeChildComponent (childIndex);
        else
            content.removeChildComponent (cell);
        cells.remove (i);
    }
}

void OrbScrollableListCtrl::layoutCells (int width, int height, int count)
{
    // The horizontal scroll bar's height is kept free so that the bar does not cover the bottom
    // row.
    const auto usable = juce::jmax (0, viewport.getHeight() - viewport.getScrollBarThickness());

    // Mode 0 fits as many rows as the height allows: 200 usable pixels and 20 pixel cells give 10
    // rows, so 25 items need 3 columns. Mode 1 fixes the columns: 25 items in 4 columns need 7
    // rows. Mode 2 fixes the rows.
    switch (layoutMode)
    {
        case 0:
            rows = juce::jmax (1, usable / juce::jmax (1, height));
            columns = divideRoundingUp (count, rows);
            break;
        case 1:
            columns = layoutCount;
            rows = divideRoundingUp (count, columns);
            break;
        case 2:
            rows = layoutCount;
            columns = divideRoundingUp (count, rows);
            break;
        default:
            rows = columns = 0;
            break;
    }

    // No items means no grid: a fixed row or column count is dropped too, so rebuildCells removes
    // the cells and paint can show the empty text.
    if (rows == 0 || columns == 0)
        rows = columns = 0;

    content.setBounds (0, 0, columns * width, rows * height);
}

// Moves the existing cells to a new grid without refilling them. Index 11 in 5 rows goes to row 11
// % 5 = 1 and column 11 / 5 = 2, the reverse of the numbering in rebuildCells.
void OrbScrollableListCtrl::relayoutCells()
{
    layoutCells (cellWidth, cellHeight, cells.size());

    for (int i = 0; i < cells.size(); ++i)
    {
        const auto r = rows > 0 ? i % rows : 0;
        const auto c = rows > 0 ? i / rows : 0;
        cells[i]->setRowColumn (r, c);
        cells[i]->setTopLeftPosition (c * cellWidth, r * cellHeight + 1);
    }
}

void OrbScrollableListCtrl::relayoutFromCellItems()
{
    if (!relayoutOnOverflow)
        return;

    // The id is read now because setItems resets or replaces the cells. Of several selected cells,
    // only the first is selected again.
    const auto* first = getFirstSelectedCell();
    const auto selectedId = first != nullptr ? std::optional<int> (first->getId()) : std::nullopt;

    // The items are copied out of the cells, since setItems changes the cells while it reads the
    // list. The copies live until this method returns.
    juce::OwnedArray<ScrollableListItem> copies;
    juce::Array<const ScrollableListItem*> items;
    for (auto* cell : cells)
    {
        auto* copy = copies.add (new ScrollableListItem());
        cell->getItem (copy);
        items.add (copy);
    }

    setItems (items);

    // Reselect by the item's id: ids need not be positions.
    if (selectedId.has_value())
        selectCellById (*selectedId);
}

int OrbScrollableListCtrl::getCellIndex (const ScrollableListCell* cell) const
{
    // contains compares pointers only, so a cell that has left the list is turned away before its
    // row and column are read.
    if (cell == nullptr || !cells.contains (cell))
        return -1;

    const auto r = cell->getRow();
    const auto c = cell->getColumn();
    if (r < 0 || r >= rows || c < 0 || c >= columns)
        return -1;

    return rows * c + r;
}

bool OrbScrollableListCtrl::getIndexAt (int row, int column, int& index) const
{
    // On false, the caller's index is left untouched.
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return false;

    index = rows * column + row;
    return true;
}

//==============================================================================
void OrbScrollableListCtrl::setCellSize (int width, int height) noexcept
{
    // Both act as minimums at the next rebuildCells; until then the cells keep their size.
    minCellWidth = width;
    minCellHeight = height;
}

void OrbScrollableListCtrl::setLayoutMode (int mode, int count) noexcept
{
    layoutMode = mode;
    // A count of 0 would make layoutCells drop the whole grid.
    layoutCount = juce::jmax (1, count);
}

void OrbScrollableListCtrl::setArrowKeysSendEvent (bool on) noexcept
{
    arrowKeysSendEvent = on;
    // Each call, even with false, puts the arrow code back to a click.
    arrowEventCode = eventClick;
}

void OrbScrollableListCtrl::setScrollBarThickness (int pixels)
{
    // A thickness below 1 asks for the look and feel's default. Layout mode 0 counts its rows from
    // this, so the grid follows a change only at the next layout.
    viewport.setScrollBarThickness (pixels < 1 ? getLookAndFeel().getDefaultScrollbarWidth() : pixels);
}

void OrbScrollableListCtrl::setDefaultImage (const juce::Drawable* drawable)
{
    defaultImage = drawable != nullptr ? drawable->createCopy() : nullptr;
}

void OrbScrollableListCtrl::setFavoriteImage (const juce::Image& image)
{
    juce::DrawableImage drawable;
    // A local drawable is enough because setDefaultImage stores a copy.
    drawable.setImage (image);
    setDefaultImage (&drawable);
}

void OrbScrollableListCtrl::setEmptyText (const juce::String& text, const juce::Font& font, juce::uint32 colour,
                                          int justification, juce::Rectangle<int> area)
{
    emptyText = text;
    emptyTextFont = font;
    emptyTextColour = colour;
    emptyTextJustification = justification;
    emptyTextArea = area;
    repaint();
}

// Only the viewport follows the list's size; rows and columns stay as they are until layoutCells
// runs again.
void OrbScrollableListCtrl::updateViewportBounds() { viewport.setBounds (getLocalBounds()); }

void OrbScrollableListCtrl::setCellColours (juce::uint32 mouseOver, juce::uint32 selection, juce::uint32 overlap)
{
    mouseOverColour = mouseOver;
    selectionColour = selection;
    overlapColour = overlap;
    for (auto* cell : cells)
        cell->setCellColours (mouseOver, selection, overlap);
}

void OrbScrollableListCtrl::setNumbersFont (const juce::Font* font, float size, juce::uint32 colour)
{
    numbersFont = fontOrDefault (font);
    numbersFontSize = size;
    numbersColour = selectedNumbersColour = colour;
    // Cells are given the address of the list's own copy, not of the caller's font, which may be
    // gone after the call.
    for (auto* cell : cells)
        cell->setNumbersFont (&numbersFont, size, colour, colour);
}

void OrbScrollableListCtrl::setNameFonts (const juce::Font* regular, const juce::Font* bold, const juce::Font* italic,
                                          const juce::Font* italicBold, float size, juce::uint32 colour,
                                          juce::uint32 selectedColour)
{
    nameFonts[0] = fontOrDefault (regular);
    nameFonts[1] = fontOrDefault (bold);
    nameFonts[2] = fontOrDefault (italic);
    nameFonts[3] = fontOrDefault (italicBold);
    nameFontSize = size;
    nameColour = hoverNameColour = colour;
    // A selected colour of 0 makes selected names look like the others.
    selectedNameColour = selectedColour != 0 ? selectedColour : colour;
    for (auto* cell : cells)
        cell->setNameFonts (&nameFonts[0], &nameFonts[1], &nameFonts[2], &nameFonts[3], size, nameColour,
                            selectedNameColour, hoverNameColour);
}

//==============================================================================
void OrbScrollableListCtrl::setCellSelected (int index, bool selected, bool deselectOthers, bool notify)
{
    // -1 addresses every cell, filled or not, and deselectOthers has no part in it.
    if (index == -1)
    {
        for (auto* cell : cells)
            cell->setSelected (selected);
    }
    else
    {
        // JUCE's array returns null for an index out of range; the call then ends without a change
        // or an event.
        auto* target = cells[index];
        if (target == nullptr)
            return;

        target->setSelected (selected);
        if (deselectOthers)
            for (auto* cell : cells)
                if (cell != target)
                    cell->setSelected (false);
    }

    if (notify)
        sendEvent (eventSelectionChanged);
}

bool OrbScrollableListCtrl::selectCellById (int id)
{
    rememberedId = id;
    ScrollableListCell* found = nullptr;

    for (int i = 0; i < cells.size(); ++i)
    {
        auto* cell = cells[i];
        // With duplicate ids the first filled cell wins. The loop still runs to the end so that
        // the other cells lose their selection and current mark; an id without a match therefore
        // clears them all and returns false. No event is sent.
        const auto match = found == nullptr && cell->isFilled() && cell->getId() == id;
        cell->setSelected (match);
        cell->setCurrent (match);
        if (match)
        {
            found = cell;
            anchorIndex = i;
        }
    }

    if (found != nullptr)
        scrollCellIntoView (found);

    return found != nullptr;
}

void OrbScrollableListCtrl::selectAllFilledCells()
{
    for (auto* cell : cells)
        cell->setSelected (cell->isFilled());
    sendEvent (eventSelectionChanged);
}

void OrbScrollableListCtrl::invertSelection()
{
    // Cells without an item end up unselected, and unlike selectAllFilledCells this sends no
    // event.
    for (auto* cell : cells)
        cell->setSelected (cell->isFilled() && !cell->isSelected());
}

void OrbScrollableListCtrl::deselectAll()
{
    for (auto* cell : cells)
        cell->setSelected (false);
}

int OrbScrollableListCtrl::getNumSelectedCells() const
{
    int n = 0;
    for (auto* cell : cells)
        n += cell->isSelected() ? 1 : 0;
    return n;
}

void OrbScrollableListCtrl::getSelectedCells (juce::Array<ScrollableListCell*>& out) const
{
    // Appends in index order without clearing what out already holds.
    for (auto* cell : cells)
        if (cell->isSelected())
            out.add (cell);
}

ScrollableListCell* OrbScrollableListCtrl::getFirstSelectedCell() const
{
    for (auto* cell : cells)
        if (cell->isSelected())
            return cell;
    return nullptr;
}

ScrollableListCell* OrbScrollableListCtrl::getFirstSelectedFilledCell() const
{
    auto* cell = getFirstSelectedCell();
    return cell != nullptr && cell->isFilled() ? cell : nullptr;
}

int OrbScrollableListCtrl::getNumFilledCells() const
{
    int n = 0;
    for (auto* cell : cells)
        n += cell->isFilled() ? 1 : 0;
    return n;
}

bool OrbScrollableListCtrl::isSelectionContiguous() const
{
    if (cells.isEmpty())
        return false;

    int runs = 0;
    bool previous = false;
    // Counts the starts of selected runs in index order, so the bottom of one column and the top
    // of the next are neighbours. Selected, unselected, selected gives 2 runs and false; no
    // selection gives 0 runs and true.
    for (auto* cell : cells)
    {
        if (cell->isSelected() && !previous)
            ++runs;
        previous = cell->isSelected();
    }
    return runs <= 1;
}

int OrbScrollableListCtrl::getCurrentIndex() const
{
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i]->isCurrent())
            return i;
    return -1;
}

void OrbScrollableListCtrl::setCurrentIndex (int index)
{
    // An index that matches no cell, such as -1, clears the mark everywhere.
    for (int i = 0; i < cells.size(); ++i)
        cells[i]->setCurrent (i == index);
}

void OrbScrollableListCtrl::clearCurrentMarks()
{
    for (auto* cell : cells)
        cell->setCurrent (false);
}

void OrbScrollableListCtrl::scrollCellIntoView (ScrollableListCell* cell)
{
    if (cell == nullptr)
        return;

    // content's position is the negated scroll offset, so left and top below are the cell's place
    // within the visible area.
    auto pos = content.getPosition();
    const auto viewW = viewport.getMaximumVisibleWidth();
    const auto viewH = viewport.getMaximumVisibleHeight();
    const auto left = cell->getX() + pos.x;
    const auto top = cell->getY() + pos.y;

    if (left < 0)
        pos.x -= left;
    else if (left + cell->getWidth() > viewW)
    {
        const auto shift = left + cell->getWidth() - viewW;
        pos.x -= left - shift < 0 ? left : shift;
    }

    if (top < 0)
        pos.y -= top;
    else if (top + cell->getHeight() > viewH)
    {
        // A cell at top 90, 20 high, in a view of 100 gives a shift of 10 and scrolls by 10. A
        // cell at top 5, 120 high, gives 25; 5 - 25 is negative, so it scrolls by 5 only and its
        // top edge stays visible. The width follows the same rule.
        const auto shift = top + cell->getHeight() - viewH;
        pos.y -= top - shift < 0 ? top : shift;
    }

    if (pos != content.getPosition())
        viewport.setViewPosition (-pos.x, -pos.y);
}

//==============================================================================
int OrbScrollableListCtrl::getEventCode() const
{
    const juce::ScopedLock sl (lock);
    return eventCode;
}

void OrbScrollableListCtrl::sendEvent (int code)
{
    {
        const juce::ScopedLock sl (lock);
        eventCode = code;
    }

    // An accepted rename is reported before sendEvent returns. Other codes go out asynchronously,
    // and JUCE merges change messages still waiting: two events in quick succession can reach a
    // listener as one call, in which getEventCode gives the later code.
    if (code == eventRenameAccepted)
        sendSynchronousChangeMessage();
    else
        sendChangeMessage();
}

void OrbScrollableListCtrl::sendClickEvent (bool onImage)
{
    sendEvent (onImage && imageClickEvent ? eventImageClick : eventClick);
}

void OrbScrollableListCtrl::addReservedName (const juce::String& name)
{
    // Only the cells present now get the name; the list keeps none, and rebuildCells passes none
    // on to new cells.
    for (auto* cell : cells)
        cell->addReservedName (name);
}

void OrbScrollableListCtrl::clearReservedNames()
{
    for (auto* cell : cells)
        cell->clearReservedNames();
}

//==============================================================================
ScrollableListCell* OrbScrollableListCtrl::selectOnlyAndShow (int index)
{
    auto* target = cells[index];
    // An empty cell is returned but not selected, and the old selection stays.
    if (target != nullptr && target->isFilled())
    {
        setCellSelected (index, true, true, true);
        scrollCellIntoView (target);
    }
    return target;
}

ScrollableListCell* OrbScrollableListCtrl::moveSelectionVertically (bool down)
{
    if (rows <= 0 || columns <= 0)
        return nullptr;

    // Without a selected filled cell there is no step: the first key press goes to the starting
    // cell itself.
    auto* start = getFirstSelectedFilledCell();
    int r = 0, c = 0;

    if (start != nullptr)
    {
        start->getRowColumn (r, c);
        r += down ? 1 : -1;
    }
    else
    {
        if (rememberedId >= 0 && rememberedId < cells.size())
        {
            start = cells[rememberedId];
            start->getRowColumn (r, c);
        }
        else
            start = cells[0];
    }

    // Leaving a column at the bottom leads to the top of the next: with 5 rows, down from row 4,
    // column 0 gives row 0, column 1, index 5. Going up from there leads back to index 4.
    if (r >= rows)
    {
        r = 0;
        ++c;
    }
    else if (r < 0)
    {
        r = rows - 1;
        --c;
    }
    c = juce::jlimit (0, columns - 1, c);

    const auto index = rows * c + r;
    // relayoutCells can leave fewer cells than places: 12 cells in 5 rows take 3 columns, which is
    // 15 places.
    if (index < cells.size())
        return selectOnlyAndShow (index);

    return start;
}

ScrollableListCell* OrbScrollableListCtrl::moveSelectionHorizontally (bool forward)
{
    if (rows <= 0 || columns <= 0)
        return nullptr;

    auto* start = getFirstSelectedFilledCell();
    int r = 0, c = 0;

    if (start != nullptr)
    {
        start->getRowColumn (r, c);
        c += forward ? 1 : -1;
    }
    else
    {
        const auto current = getCurrentIndex();
        start = cells[current >= 0 ? current : 0];
        start->getRowColumn (r, c);
    }

    // Rows do not wrap: at the first or last column the move ends on the cell it started from.
    c = juce::jlimit (0, columns - 1, c);
    const auto index = rows * c + r;
    if (index < cells.size())
        return selectOnlyAndShow (index);

    return start;
}

bool OrbScrollableListCtrl::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    // Delivering the waiting events can end with this list deleted. The safe pointer is null then,
    // and the key counts as used without touching a member.
    juce::Component::SafePointer<OrbScrollableListCtrl> self (this);
    deliverWaitingCellEvents();
    if (self == nullptr)
        return true;

    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const auto n = getNumSelectedCells();

    const auto arrow = [&] (ScrollableListCell* (OrbScrollableListCtrl::*move) (bool), bool direction)
    {
        // Read before the move, so that a press that ends on the same cell sends no arrow event.
        auto* before = getFirstSelectedCell();
        auto* moved = (this->*move) (direction);
        if (arrowKeysSendEvent && moved != nullptr && moved != before)
            forwardCellEvent (moved, arrowEventCode);
        return true;
    };

    if (code == juce::KeyPress::upKey)
        return arrow (&OrbScrollableListCtrl::moveSelectionVertically, false);
    if (code == juce::KeyPress::downKey)
        return arrow (&OrbScrollableListCtrl::moveSelectionVertically, true);
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // Returning false passes the key on to the parent component.
        if (mods.isCtrlDown())
            return false;
        return arrow (&OrbScrollableListCtrl::moveSelectionHorizontally, code == juce::KeyPress::rightKey);
    }

    if ((code == 'A' || code == 'a') && mods.isCtrlDown() && multiSelection)
    {
        selectAllFilledCells();
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        // Return needs exactly one selected cell and a code to send; otherwise a parent may use
        // the key.
        if (returnKeyEvent != 0 && n == 1)
        {
            forwardCellEvent (getFirstSelectedCell(), returnKeyEvent);
            return true;
        }
        return false;
    }

    if (code == juce::KeyPress::spaceKey && spaceSendsEvent && n >= 1)
    {
        // Space sends the image-click code for the whole selection, whatever imageClickEvent says.
        sendEvent (eventImageClick);
        return true;
    }

    return false;
}

//==============================================================================
void OrbScrollableListCtrl::paint (juce::Graphics& g)
{
    if (fillBackground)
        g.fillAll (juce::Colour (backgroundColour));

    if (cells.isEmpty() && emptyText.isNotEmpty())
    {
        g.setColour (juce::Colour (emptyTextColour));
        g.setFont (emptyTextFont);
        g.drawFittedText (emptyText, emptyTextArea, juce::Justification (emptyTextJustification), 100);
    }
}

void OrbScrollableListCtrl::resized() { updateViewportBounds(); }

void OrbScrollableListCtrl::moved() { updateViewportBounds(); }

void OrbScrollableListCtrl::enablementChanged()
{
    for (auto* cell : cells)
        cell->setEnabled (isEnabled());
}

void OrbScrollableListCtrl::rescale (bool apply)
{
    applyScaleTo (*this, apply);

    // Cells made later get the scale from rebuildCells.
    for (auto* cell : cells)
        cell->setScale (scale, apply);
}
