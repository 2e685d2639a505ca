/*
 * Draws one list cell and turns clicks, Return, finished renames and dropped files into numbered
 * events for the list. An event is queued under the cell's lock with its modifiers and an order
 * number shared among the cells, then a change message is sent; the list empties the queue with
 * takeCellEvent(), so nothing is lost when several messages merge into one. Dragging goes another
 * way: the cell calls its list directly to start the drag, scroll, mark targets and take the drop.
 * The lock covers the event state alone, so the item, the marks and the colours belong to the
 * message thread.
 */
#include "skin/celllist/ScrollableListCell.h"

#include "model/texts/TextWidth.h"
#include "platform/UiServices.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

#include <atomic>
#include <cmath>

namespace
{
juce::Font fontOrDefault (const juce::Font* font) { return font != nullptr ? *font : juce::Font (14.0f); }

// Rounding up keeps a fraction of a pixel from being cut off: 41.2 becomes 42.
int roundedUpWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (getTextWidth (font, text)));
}

// Leaves one pixel free on each side, so 20 by 16 at the origin becomes 18 by 14 at (1, 1). The
// lower limit of 0 keeps tiny rectangles from getting a negative size.
juce::Rectangle<float> insetBox (juce::Rectangle<int> r)
{
    return {static_cast<float> (r.getX() + 1), static_cast<float> (r.getY() + 1),
            static_cast<float> (juce::jmax (0, r.getWidth() - 2)),
            static_cast<float> (juce::jmax (0, r.getHeight() - 2))};
}
} // namespace

ScrollableListCell::ScrollableListCell (int r, int c)
    : row (r)
    , column (c)
{
    setWantsKeyboardFocus (true);
    renameLabel.setVisible (false);
    renameLabel.addListener (this);
    renameLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xFFFFFFFFu));
    // Added without being shown: the label stays hidden until startRename() needs it.
    addChildComponent (renameLabel);
    renameLabel.setBounds (getLocalBounds());
}

ScrollableListCell::~ScrollableListCell()
{
    renameLabel.removeListener (this);
    removeChildComponent (&renameLabel);
}

OrbScrollableListCtrl* ScrollableListCell::getList() const
{
    // Climbs the whole parent chain, as the list need not be the direct parent. The result is null
    // while the cell is in no list, so callers check it.
    return findParentComponentOfClass<OrbScrollableListCtrl>();
}

// A JUCE component also counts as disabled when a parent is, so disabling the list silences its
// cells.
bool ScrollableListCell::isUsable() const { return isEnabled(); }

void ScrollableListCell::setItem (const ScrollableListItem* newItem)
{
    // Null leaves an empty item. The old item is cleared before the copy, so the argument must not
    // point at this cell's own item. Nothing is repainted here.
    item = ScrollableListItem();
    if (newItem != nullptr)
        item = *newItem;
}

// Fonts, colours, rectangles and rename limits survive the reset; the item, the marks other than
// hover, and the waiting events do not.
void ScrollableListCell::resetForReuse (int newRow, int newColumn)
{
    row = newRow;
    column = newColumn;
    item = ScrollableListItem();
    // The hover mark stays: the pointer is still over this cell, which gets the exit.
    current = selected = dropHighlight = dragging = false;
    acceptsFiles = true;
    dropPosition = dragCursorKind = 0;
    {
        const juce::ScopedLock sl (lock);
        // A change message still on its way then reads no event.
        cellEventCode = 0;
        cellEventFlag = false;
        cellEventMods = {};
        waitingEvents.clear();
    }
    reservedNames.clear();
    droppedFiles.clear();
    // Passing true discards the typed text, so an open rename ends without labelTextChanged() and
    // no event 5 reaches the list for the new item.
    if (renameLabel.isBeingEdited())
        renameLabel.hideEditor (true);
    renameLabel.setVisible (false);
    setTooltip ({});
    repaint();
}

void ScrollableListCell::getItem (ScrollableListItem* out) const
{
    if (out != nullptr)
        *out = item;
}

void ScrollableListCell::setTexts (const juce::String& numberText, const juce::String& nameText)
{
    item.numberText = numberText;
    item.nameText = nameText;

    // The added "W" keeps room for one wide letter after the name. If the number needs 30 pixels
    // and the name with its "W" 95, a cell 120 wide is 5 short and sends event 8, which makes the
    // list lay its cells out again.
    const auto needed = roundedUpWidth (numbersFont.withHeight (numbersFontSize), numberText) +
                        roundedUpWidth (nameFonts[0].withHeight (nameFontSize), nameText + "W");
    if (getWidth() < needed)
        sendCellEvent (8, false);

    repaint();
}

void ScrollableListCell::getTexts (juce::String& numberText, juce::String& nameText) const
{
    numberText = item.numberText;
    nameText = item.nameText;
}

namespace
{
// Tells whether the value really changed, so the setters below repaint only then; repeated calls
// during mouse moves and drags cost no drawing.
template <typename T>
bool changeValue (T& member, T value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}
} // namespace

void ScrollableListCell::setSelected (bool on)
{
    if (changeValue (selected, on))
        repaint();
}

void ScrollableListCell::setCurrent (bool on)
{
    if (changeValue (current, on))
        repaint();
}

void ScrollableListCell::setUnderlineCurrent (bool on)
{
    if (changeValue (underlineCurrent, on))
        repaint();
}

void ScrollableListCell::setMouseOver (bool on)
{
    if (changeValue (mouseOver, on))
        repaint();
}

void ScrollableListCell::setDropHighlight (bool on)
{
    if (changeValue (dropHighlight, on))
        repaint();
}

void ScrollableListCell::setItalic (bool on)
{
    if (changeValue (item.italic, on))
        repaint();
}

void ScrollableListCell::setBold (bool on)
{
    if (changeValue (item.bold, on))
        repaint();
}

void ScrollableListCell::setFavorite (bool on)
{
    if (changeValue (item.favorite, on))
        repaint();
}

void ScrollableListCell::setCellColours (juce::uint32 over, juce::uint32 selection, juce::uint32 overlap)
{
    mouseOverColour = over;
    selectionColour = selection;
    overlapColour = overlap;
    repaint();
}

void ScrollableListCell::setNumbersFont (const juce::Font* font, float size, juce::uint32 colour,
                                         juce::uint32 selectedColour)
{
    numbersFont = fontOrDefault (font);
    numbersFontSize = size;
    numbersColour = colour;
    // Colour 0 stands for "not given" and falls back to the normal colour, so a selected colour of
    // 0 cannot be set through here.
    selectedNumbersColour = selectedColour != 0 ? selectedColour : colour;
    repaint();
}

void ScrollableListCell::setNameFonts (const juce::Font* regular, const juce::Font* bold, const juce::Font* italic,
                                       const juce::Font* italicBold, float size, juce::uint32 colour,
                                       juce::uint32 selectedColour, juce::uint32 hoverColour)
{
    // The order matters: paint() finds the font by adding 1 for bold and 2 for italic, so index 3
    // has to be the bold italic one.
    nameFonts[0] = fontOrDefault (regular);
    nameFonts[1] = fontOrDefault (bold);
    nameFonts[2] = fontOrDefault (italic);
    nameFonts[3] = fontOrDefault (italicBold);
    nameFontSize = size;
    nameColour = colour;
    selectedNameColour = selectedColour != 0 ? selectedColour : colour;
    hoverNameColour = hoverColour != 0 ? hoverColour : colour;
    updateRenameLabelFont();
    repaint();
}

void ScrollableListCell::setNameColour (juce::uint32 colour)
{
    nameColour = colour;
    // A selected colour of 0 counts as not set and takes the new colour; one that was given stays.
    if (selectedNameColour == 0)
        selectedNameColour = colour;
    repaint();
}

void ScrollableListCell::setSelectedNameColour (juce::uint32 colour)
{
    if (changeValue (selectedNameColour, colour))
        repaint();
}

void ScrollableListCell::setHoverNameColour (juce::uint32 colour)
{
    if (changeValue (hoverNameColour, colour))
        repaint();
}

void ScrollableListCell::setNumbersColour (juce::uint32 colour)
{
    if (changeValue (numbersColour, colour))
        repaint();
}

void ScrollableListCell::setSelectedNumbersColour (juce::uint32 colour)
{
    if (changeValue (selectedNumbersColour, colour))
        repaint();
}

void ScrollableListCell::setNumberBox (bool on, juce::uint32 colour)
{
    item.numberBox = on;
    item.numberBoxColour = colour;
    repaint();
}

void ScrollableListCell::setImage (const juce::Drawable* drawable, int columnWidth, int size)
{
    // The cell keeps its own copy, so the caller's drawable may go away afterwards.
    item.image = drawable != nullptr ? drawable->createCopy() : nullptr;
    item.imageColumnWidth = columnWidth;
    // A negative size asks for the drawable's own width: -1 with a drawable 24 wide gives 24.
    // Without an image the number is stored as given.
    item.imageSize = size >= 0 || item.image == nullptr ? size : item.image->getWidth();
    repaint();
}

// The rectangles are in the cell's own coordinates, as paint() and hitTestImage() use them. No
// repaint is asked for here.
void ScrollableListCell::setRects (juce::Rectangle<int> image, juce::Rectangle<int> number, juce::Rectangle<int> name)
{
    imageRect = image;
    numberRect = number;
    nameRect = name;
}

void ScrollableListCell::setRowColumn (int newRow, int newColumn) noexcept
{
    row = newRow;
    column = newColumn;
}

void ScrollableListCell::getRowColumn (int& outRow, int& outColumn) const noexcept
{
    outRow = row;
    outColumn = column;
}

bool ScrollableListCell::hitTestImage (int x, int y) const { return hasImage() && imageRect.contains (x, y); }

bool ScrollableListCell::startRename()
{
    if (!item.renamable || isRenaming())
        return false;

    // Filling the label without a notification keeps this from counting as a finished rename,
    // which would send event 5 before the user has typed anything.
    renameLabel.setText (item.nameText, juce::dontSendNotification);
    renameLabel.setVisible (true);
    renameLabel.showEditor();
    repaint();
    return true;
}

bool ScrollableListCell::isRenaming() const { return renameLabel.isBeingEdited(); }

void ScrollableListCell::setRenameLimits (int maxLength, const juce::String& allowedCharacters)
{
    renameLabel.setLimits (maxLength, allowedCharacters);
}

void ScrollableListCell::setRenameOutlineColour (juce::uint32 colour)
{
    renameLabel.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (colour));
}

void ScrollableListCell::addReservedName (const juce::String& name) { reservedNames.add (name); }

void ScrollableListCell::clearReservedNames() { reservedNames.clear(); }

void ScrollableListCell::sendCellEvent (int code, bool flag)
{
    // One counter serves the cells together, and as each cell locks only itself, it has to be
    // atomic. The numbers let deliverWaitingCellEvents() hand on a press on one cell before a
    // later press on another.
    static std::atomic<juce::uint64> sent{0};
    {
        const juce::ScopedLock sl (lock);
        cellEventCode = code;
        cellEventFlag = flag;
        // The modifiers are those last stored by sendMouseEvent(), so an event without a mouse,
        // such as Return, carries the ones of the mouse event before it.
        waitingEvents.push_back ({code, flag, cellEventMods, ++sent});
    }
    // Sent after the lock is released. Change messages merge, so a press and a release may arrive
    // as one message; the queue still holds both.
    sendChangeMessage();
}

bool ScrollableListCell::takeCellEvent (CellEvent& event)
{
    const juce::ScopedLock sl (lock);
    // An empty queue is normal: deliverWaitingCellEvents() may have taken the events before their
    // change message arrived. `event` is then left untouched.
    if (waitingEvents.empty())
        return false;
    event = waitingEvents.front();
    waitingEvents.pop_front();
    return true;
}

bool ScrollableListCell::getFirstWaitingOrder (juce::uint64& order) const
{
    const juce::ScopedLock sl (lock);
    if (waitingEvents.empty())
        return false;
    order = waitingEvents.front().order;
    return true;
}

bool ScrollableListCell::getLastWaitingOrder (juce::uint64& order) const
{
    // The list takes the highest of these numbers as its limit, so events sent during a delivery
    // wait for their own change message.
    const juce::ScopedLock sl (lock);
    if (waitingEvents.empty())
        return false;
    order = waitingEvents.back().order;
    return true;
}

int ScrollableListCell::getCellEvent (bool& flag) const
{
    const juce::ScopedLock sl (lock);
    // This is the latest event sent, whether or not it was taken from the queue; resetForReuse()
    // sets it back to 0.
    flag = cellEventFlag;
    return cellEventCode;
}

juce::ModifierKeys ScrollableListCell::getCellEventModifiers() const
{
    const juce::ScopedLock sl (lock);
    return cellEventMods;
}

void ScrollableListCell::sendMouseEvent (int code, const juce::MouseEvent& e)
{
    // The event may be relative to another component, so the point is converted before it is
    // tested against the image. The result becomes the event's flag.
    const auto p = e.getEventRelativeTo (this).getPosition();
    {
        const juce::ScopedLock sl (lock);
        // Has to come before sendCellEvent(), which copies the stored modifiers into the queued
        // event.
        cellEventMods = e.mods;
    }
    sendCellEvent (code, hitTestImage (p.x, p.y));
}

void ScrollableListCell::getDroppedFiles (juce::StringArray& out) const
{
    out = droppedFiles;
    // Sorts the caller's copy by natural order, so "a2" comes before "a10"; the stored paths keep
    // the order of the drop.
    out.sortNatural();
}

int ScrollableListCell::getDropKind (juce::ModifierKeys mods) const
{
    // Ctrl and Shift held together count as neither. An item that allows plain, Ctrl and Shift
    // drops gives 1 for Ctrl, 2 for Shift and 3 for both or none. Without plain drops Ctrl's kind
    // 1 becomes the default, an item with Shift alone gives 2 whatever is held, and 0 means that
    // none is allowed.
    const bool ctrlOnly = mods.isCtrlDown() && !mods.isShiftDown();
    const bool shiftOnly = mods.isShiftDown() && !mods.isCtrlDown();

    if (item.allowsPlainDrop)
    {
        if (item.allowsCtrlDrop && ctrlOnly)
            return 1;
        return shiftOnly && item.allowsShiftDrop ? 2 : 3;
    }

    if (item.allowsCtrlDrop)
        return shiftOnly && item.allowsShiftDrop ? 2 : 1;

    return item.allowsShiftDrop ? 2 : 0;
}

void ScrollableListCell::updateDropPosition (int y)
{
    int position = 0;

    if (item.insertDrop && getDropKind() == 1 && getHeight() > 0)
        if (auto* list = getList())
            if (auto* container = list->getDragContainer(); container != nullptr && container->isDragAndDropActive())
            {
                const auto f = static_cast<double> (y) / getHeight();
                // The cell is cut into thirds: at height 30, y 5 gives 0.17 and position 1 (line
                // at the top), y 15 gives 0 (on the cell), y 25 gives 0.83 and position 2 (line at
                // the bottom). Only drops of kind 1 on an item with insertDrop get this far.
                position = f < 0.33 ? 1 : (f > 0.66 ? 2 : 0);
            }

    if (changeValue (dropPosition, position))
        repaint();
}

void ScrollableListCell::mouseEnter (const juce::MouseEvent&)
{
    if (!isUsable())
        return;

    setMouseOver (true);
    if (auto* list = getList())
        list->cellMouseEntered (this);
}

void ScrollableListCell::mouseExit (const juce::MouseEvent&)
{
    // Done without asking isUsable(), so a cell disabled under the pointer still loses its hover
    // mark.
    setMouseOver (false);
    if (auto* list = getList())
        list->cellMouseExited (this);
}

void ScrollableListCell::mouseDown (const juce::MouseEvent& e)
{
    if (isUsable() && isFilled())
    {
        // A double click sends 1 and 2 for its first click and 3 for the second press; mouseUp()
        // stays silent on the second release.
        const auto code = e.mods.isRightButtonDown() ? 6 : (e.getNumberOfClicks() > 1 ? 3 : 1);
        sendMouseEvent (code, e);
    }

    // Repeats the drag call every 250 ms while the pointer rests, so scrolling goes on at the
    // border and stays within the 1000 ms that autoScrollWhileDragging() allows between calls.
    beginDragAutoRepeat (250);
}

void ScrollableListCell::mouseDrag (const juce::MouseEvent& e)
{
    if (!isUsable() || e.mods.isRightButtonDown() || !item.draggable || !e.mouseWasDraggedSinceMouseDown() ||
        !isFilled())
        return;

    auto* list = getList();
    if (list == nullptr || juce::DragAndDropContainer::findParentDragContainerFor (this) == nullptr)
        return;

    const auto pointer = e.getEventRelativeTo (this).getPosition();
    // Outside the list no drag begins and no scrolling is done; a drag already running is not
    // ended by this.
    if (!list->getLocalBounds().contains (list->getLocalPoint (this, pointer)))
        return;

    if (!dragging)
    {
        // On false the flag stays clear, so the next mouse move tries again and the release still
        // counts as a click.
        dragging = list->startDraggingSelection();
        if (!dragging)
            return;
    }

    list->autoScrollWhileDragging (this, pointer, e.mods.isCtrlDown());

    const auto kind = getDropKind (e.mods);
    // The cursor is set only when the kind changes, not on each move. If the list has no cursor
    // for the new kind, the one before stays.
    if (kind != dragCursorKind)
    {
        if (const auto* dragCursor = list->getDragCursor (kind))
            setMouseCursor (*dragCursor);
        dragCursorKind = kind;
    }
}

void ScrollableListCell::mouseUp (const juce::MouseEvent& e)
{
    // A release that ends a drag sends no event 2: cellReleased() would reduce a multiple
    // selection to this cell.
    if (dragging)
    {
        dragging = false;
        dragCursorKind = 0;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
    else if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()) && isUsable() && isFilled())
    {
        if (e.mods.isRightButtonDown())
            sendMouseEvent (7, e);
        else if (e.getNumberOfClicks() <= 1)
            sendMouseEvent (2, e);
    }

    beginDragAutoRepeat (0);
}

bool ScrollableListCell::keyPressed (const juce::KeyPress& key)
{
    // Return sends the same code as a double click. Other keys, and Return on an empty cell, are
    // refused, so JUCE offers them to the parents and the list can handle them.
    if (key.getKeyCode() == juce::KeyPress::returnKey && isFilled())
    {
        sendCellEvent (3, false);
        return true;
    }
    return false;
}

// The hover mark is read afresh from the pointer at a focus change, counting child components such
// as the rename label as part of the cell.
void ScrollableListCell::focusGained (FocusChangeType) { setMouseOver (isMouseOver (true)); }

void ScrollableListCell::focusLost (FocusChangeType) { setMouseOver (isMouseOver (true)); }

void ScrollableListCell::resized()
{
    renameLabel.setBounds (getLocalBounds());
    updateRenameLabelFont();
}

void ScrollableListCell::updateRenameLabelFont()
{
    // Editing uses the regular font even when the name is drawn bold or italic.
    renameLabel.setFont (nameFonts[0].withHeight (nameFontSize));
    renameLabel.setColour (juce::Label::textColourId, juce::Colour (nameColour));
}

void ScrollableListCell::paint (juce::Graphics& g)
{
    // The open editor covers the cell, so nothing is drawn beneath it.
    if (isRenaming())
        return;

    // Background 0 is fully transparent, so a cell that matches no case below shows what lies
    // behind it. Selection wins over hover, then come drop highlight, colour tag and band.
    juce::uint32 background = 0, numberColourNow = numbersColour, nameColourNow = nameColour;

    if (selected)
    {
        background = mouseOver || dropHighlight ? overlapColour : selectionColour;
        numberColourNow = selectedNumbersColour;
        nameColourNow = selectedNameColour;
    }
    else if (isFilled())
    {
        if (mouseOver)
        {
            background = mouseOverColour;
            nameColourNow = hoverNameColour;
        }
        else if (dropHighlight)
            background = mouseOverColour;
        else if (item.hasBackground && item.backgroundColour != 0)
            background = item.backgroundColour;
        else if (item.banded)
            background = item.bandColour; // a tag of colour 0 is no colour: the band shows
    }

    // One pixel stays free on the left and right to part the columns: a cell 100 wide is filled
    // from x 1 to 98.
    const juce::Rectangle<int> fill (1, 0, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight()));
    g.setColour (juce::Colour (background));
    g.fillRect (fill);

    // The selection would hide a colour tag; the current entry is selected whenever its list
    // is rebuilt, so the tag keeps the number column.
    if (selected && isFilled() && item.hasBackground && item.backgroundColour != 0)
    {
        g.setColour (juce::Colour (item.backgroundColour));
        g.fillRect (fill.getIntersection (numberRect));
    }

    // A selection colour close to the list's own (black on a dark list), or a drop highlight
    // over it, would leave a selected cell looking like any other: its frame shows it.
    if (selected && isFilled())
    {
        g.setColour (juce::Colour (selectedNameColour));
        g.drawRect (fill, 1);
    }

    // The item's own number colour comes last and so beats the selected colour too.
    if (item.hasNumberColour)
        numberColourNow = item.numberColour;

    if (item.numberBox)
    {
        g.setColour (juce::Colour (item.numberBoxColour));
        g.fillRoundedRectangle (insetBox (numberRect), item.numberBoxCorner);
    }

    g.setColour (juce::Colour (numberColourNow));
    g.setFont (numbersFont.withHeight (numbersFontSize));
    g.drawText (item.numberText, numberRect, juce::Justification (item.numberJustification), true);

    // The current entry is drawn bold even if its item is not: current and italic give 1 + 2, the
    // bold italic font.
    auto nameFont = nameFonts[(current || item.bold ? 1 : 0) + (item.italic ? 2 : 0)].withHeight (nameFontSize);
    if (current && underlineCurrent)
        nameFont.setUnderline (true);

    if (item.nameBox)
    {
        g.setColour (juce::Colour (item.nameBoxColour));
        g.fillRoundedRectangle (insetBox (nameRect), item.nameBoxCorner);
    }

    g.setColour (juce::Colour (nameColourNow));
    g.setFont (nameFont);
    g.drawText (item.nameText, nameRect, juce::Justification (item.nameJustification), true);

    if (dropHighlight && isFilled() && (dropPosition == 1 || dropPosition == 2))
    {
        g.setColour (juce::Colour (0xFF000000u));
        const auto y = static_cast<float> (dropPosition == 1 ? 1 : getHeight() - 1);
        g.drawLine (0.0f, y, static_cast<float> (getWidth()), y);
    }

    // The image appears only on a favourite. It is centred in its column, so column 30, size 16
    // and height 20 put it at x 7, y 2; the limit of 0 keeps a large image from starting outside
    // the cell. Clicks are tested against imageRect instead, so the two have to agree.
    if (item.favorite && item.image != nullptr)
    {
        const auto size = item.imageSize;
        const auto x = juce::jmax (item.imageColumnWidth / 2 - size / 2, 0);
        const auto y = juce::jmax (getHeight() / 2 - size / 2, 0);
        item.image->drawWithin (g, juce::Rectangle<int> (x, y, size, size).toFloat(),
                                juce::RectanglePlacement::stretchToFit, getAlpha());
    }
}

void ScrollableListCell::labelTextChanged (juce::Label* label)
{
    if (label != &renameLabel)
        return;

    const auto newName = renameLabel.getText();

    // Case is ignored, so "Main" is refused when "main" is reserved. The item keeps its old name,
    // no event is sent, and the editor opens again with the refused text.
    for (const auto& reserved : reservedNames)
        if (newName.equalsIgnoreCase (reserved))
        {
            UiServices::get().showMessageAsync (UiServices::Icon::warning, "Warning",
                                                "This name is reserved.\nPlease enter a different name.", this);
            renameLabel.setText (newName, juce::dontSendNotification);
            renameLabel.showEditor();
            repaint();
            return;
        }

    // The item gets the name before event 5 is sent, so whoever handles the event already reads
    // the new one from the cell.
    item.nameText = newName;
    sendCellEvent (5, false);
    repaint();
}

bool ScrollableListCell::isInterestedInDragSource (const SourceDetails& details)
{
    auto* list = getList();
    if (!isUsable() || !item.draggable || details.sourceComponent.get() == this || list == nullptr)
        return false;

    const auto description = details.description.toString();
    // The list's own description is accepted only from a cell, which may sit in another list with
    // the same description. Other descriptions must be among the accepted ones, whatever their
    // source is.
    if (description == list->getDragDescription())
        return dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()) != nullptr;

    return list->getAcceptedDragDescriptions().contains (description);
}

void ScrollableListCell::itemDragEnter (const SourceDetails& details)
{
    setDropHighlight (true);
    updateDropPosition (details.localPosition.y);
}

void ScrollableListCell::itemDragMove (const SourceDetails& details)
{
    setDropHighlight (true);
    updateDropPosition (details.localPosition.y);

    auto* list = getList();
    if (list == nullptr)
        return;

    // As many targets are marked as cells are selected in the source's list. A source that is no
    // cell counts as 1, which highlightDropRange() ignores, leaving just this cell marked.
    int count = 1;
    if (auto* sourceCell = dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()))
        if (auto* sourceList = sourceCell->getList())
            count = sourceList->getNumSelectedCells();

    list->highlightDropRange (this, count, true);
    list->autoScrollWhileDragging (this, details.localPosition, juce::ModifierKeys::getCurrentModifiers().isCtrlDown());
}

void ScrollableListCell::itemDragExit (const SourceDetails& details)
{
    setDropHighlight (false);
    updateDropPosition (details.localPosition.y);
    // Turning the range off clears the marks of the whole grid, including neighbours marked by
    // itemDragMove().
    if (auto* list = getList())
        list->highlightDropRange (this, 0, false);
}

void ScrollableListCell::itemDropped (const SourceDetails& details)
{
    const auto kind = getDropKind();

    if (auto* source = details.sourceComponent.get())
        if (auto* list = getList())
            list->itemDroppedOnCell (this, source, kind, dropPosition);

    // Comes after the list has been given dropPosition, which updateDropPosition() may change.
    setDropHighlight (false);
    updateDropPosition (details.localPosition.y);
}

bool ScrollableListCell::isInterestedInFileDrag (const juce::StringArray& files)
{
    // When an empty cell refuses, JUCE asks its parents, so the list can take the files as a drop
    // on itself.
    return acceptsFiles && isUsable() && isFilled() && !files.isEmpty();
}

void ScrollableListCell::fileDragEnter (const juce::StringArray&, int, int)
{
    if (acceptsFiles)
        setDropHighlight (true);
}

void ScrollableListCell::fileDragMove (const juce::StringArray& files, int x, int y)
{
    if (!acceptsFiles)
        return;

    setDropHighlight (true);
    if (auto* list = getList())
    {
        // One cell is marked for each file, starting here: three files mark this cell and the next
        // two, if there are that many.
        list->highlightDropRange (this, files.size(), true);
        list->autoScrollWhileDragging (this, {x, y}, juce::ModifierKeys::getCurrentModifiers().isCtrlDown());
    }
}

void ScrollableListCell::fileDragExit (const juce::StringArray&)
{
    if (!acceptsFiles)
        return;

    setDropHighlight (false);
    if (auto* list = getList())
        list->highlightDropRange (this, 0, false);
}

void ScrollableListCell::filesDropped (const juce::StringArray& files, int, int)
{
    // Clears this cell alone; the rest of a marked range goes when the list handles event 4 in
    // filesDroppedOnCell().
    setDropHighlight (false);

    // Only the paths are kept and handed on; nothing is read here.
    if (acceptsFiles && !files.isEmpty())
    {
        droppedFiles = files;
        sendCellEvent (4, false);
    }
}
