/*
 * Shows one block of the preset and turns drags, drops and files into calls on a listener. State
 * arrives through setBlockInfo, which stores the record and hands its id to setBlockId, where the
 * cell takes its own copies of the icons; painting combines these with the colours and font of the
 * image depot. The hovered block id lives in the listener, not in the cell, so cells with the same
 * listener share it, and computeDropMode reads it for both the cursor and the drop. Listener calls
 * may destroy the cell, so the drop handlers check a weak pointer before touching it again.
 */
#include "ZQ3BlockComponent.h"

#include "LibraryInsertTarget.h"
#include "data/BlockLibraryManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/catalogues/ImageDepot.h"
#include "platform/UiServices.h"

namespace
{
// The application's library and command target, taken by every new cell (message thread).
BlockLibraryManager* applicationLibrary = nullptr;
LibraryInsertTarget* applicationTarget = nullptr;

// The icon text fills bytes 36 to 47 of the record, inside its 54 bytes.
constexpr int iconTextOffset = 36;
constexpr int iconTextSize = 12;

const juce::Colour frameBlack{0xFF000000};
const juce::Colour frameSelected{0xFFFFBC00};
const juce::Colour darkMiddle{0xFF222222};
const juce::Colour bypassIconColour{0xFF606060};
const juce::Colour inactiveTextColour{0xFF858585};
const juce::Colour inactiveLetterColour{0xFF999999};

juce::uint16 readU16 (const BlockState& record, int offset) noexcept
{
    // Low byte first: bytes 0x2E, 0x01 give 0x012E, which is 302. The offset must leave room for a
    // second byte.
    return static_cast<juce::uint16> (record.bytes[(size_t)offset] | (record.bytes[(size_t)offset + 1] << 8));
}

/** A copy of the icon with its black drawn in `colour` instead. */
void drawRecoloured (juce::Graphics& g, const juce::Drawable& icon, juce::Colour colour)
{
    // replaceColour alters the drawable itself, so it works on a copy. The cell's icon has to keep
    // its black, or the next paint would find nothing to replace when the colour changes.
    auto copy = icon.createCopy();
    copy->replaceColour (frameBlack, colour);
    copy->drawWithin (g, {13.0f, 12.0f, 47.0f, 21.0f}, juce::RectanglePlacement::stretchToFit, 1.0f);
}
} // namespace

void ZQ3BlockComponent::setApplicationServices (BlockLibraryManager* library, LibraryInsertTarget* target) noexcept
{
    // Cells that already exist keep the pointers they copied when built; setLibraryServices
    // changes those one by one.
    applicationLibrary = library;
    applicationTarget = target;
}

ZQ3BlockComponent::ZQ3BlockComponent (int row, int column, juce::Rectangle<int> bounds, ImageDepot* depot)
    : BlockComponent (row, column, bounds, depot)
    , blockLibrary (applicationLibrary)
    , commandTarget (applicationTarget)
{
    // Columns count from 0 but are named from 1, so column 0 becomes "FX1: Empty".
    setName (juce::String::formatted ("FX%d: ", column + 1) + "Empty");
}

ZQ3BlockComponent::~ZQ3BlockComponent() { listener = nullptr; }

void ZQ3BlockComponent::setLibraryServices (BlockLibraryManager* library, LibraryInsertTarget* target) noexcept
{
    blockLibrary = library;
    commandTarget = target;
}

// The list starts empty, so while drag and drop is enabled the cell takes no component drag until
// a description is added. Matching is exact, including case.
void ZQ3BlockComponent::addAcceptedDragDescription (const juce::String& description)
{
    acceptedDragDescriptions.addIfNotAlreadyThere (description);
}

void ZQ3BlockComponent::setShowChannelLetter (bool show)
{
    if (show == showChannelLetter)
        return;

    showChannelLetter = show;
    repaint();
}

void ZQ3BlockComponent::hideBypassIcon()
{
    // One-way, as no method here sets the flag again. An inactive block then shows its normal icon
    // in its own gradient colour.
    if (!showBypassIcon)
        return;

    showBypassIcon = false;
    repaint();
}

//==============================================================================
void ZQ3BlockComponent::setBlockInfo (const BlockState& record, bool bypassed)
{
    const auto id = readU16 (record, 0);

    // The whole record is compared, so giving the same state again skips the renaming, the icon
    // lookup and the repaint.
    if (record.bytes != blockInfo.bytes)
    {
        // Stored before setBlockId runs, which clears a record whose id differs from the one it
        // receives. The channel count also goes first, since the letter check depends on it.
        blockInfo = record;
        setName (juce::String::formatted ("FX%d: ", gridColumn + 1) +
                 (id != 0 ? record.getName() : juce::String ("Empty")));
        setChannelCount (id != 0 ? record.getChannelCount() : -1);
        setBlockId (id);

        const int newChannel = id != 0 ? record.getChannel() : 0;
        // channelSet makes the first record count even when its channel is 0, the value the field
        // already holds.
        if (!channelSet || newChannel != channel)
        {
            channel = newChannel;
            channelSet = true;
        }

        // The channel count may have changed a letter's validity even when id and channel
        // did not.
        updateAccessibilityTitle();
        repaint();
    }

    // Outside the comparison because bypass comes as a separate argument and can change while the
    // record stays the same. An empty cell is inactive whatever the argument says.
    setActive (id != 0 && !bypassed, true);
}

void ZQ3BlockComponent::setBlockId (juce::uint16 id)
{
    // A block set on its own leaves the record of another behind: forgotten, so that the
    // same record given again (the block back in this slot) is taken, not skipped as known.
    if (readU16 (blockInfo, 0) != id)
        blockInfo = BlockState();

    if (id == blockId)
        return;

    // Cleared first, so that an id without images, or with one of the two missing, leaves a null
    // pointer for painting to skip instead of the previous block's icon.
    normalIcon.reset();
    bypassIcon.reset();

    if (imageDepot != nullptr)
    {
        if (auto* set = imageDepot->findBlockImages (static_cast<juce::int16> (id)))
        {
            if (set->svgNormal != nullptr)
                normalIcon = set->svgNormal->createCopy();
            if (set->svgBypassed != nullptr)
                bypassIcon = set->svgBypassed->createCopy();
        }
    }

    blockId = id;
    updateAccessibilityTitle();
    repaint();
}

juce::String ZQ3BlockComponent::getIconText() const
{
    return readDeviceTextField (blockInfo.bytes.data() + iconTextOffset, iconTextSize);
}

juce::juce_wchar ZQ3BlockComponent::getPaintedChannelLetter() const noexcept
{
    if (!showChannelLetter || imageDepot == nullptr || blockId == 0)
        return 0;
    if (imageDepot->findBlockImages (static_cast<juce::int16> (blockId)) == nullptr)
        return 0;
    // A block with a single channel gets no letter, as there is nothing to tell apart. With four
    // channels, channel 2 gives 'C'.
    if (blockInfo.getChannelCount() <= 1 || !hasChannelLetter())
        return 0;
    return getChannelLetter();
}

//==============================================================================
void ZQ3BlockComponent::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    // Null for an empty cell, a missing depot or an id without images; painting then stops after
    // the frame and the dark middle.
    const auto* set = imageDepot != nullptr && blockId != 0
                          ? imageDepot->findBlockImages (static_cast<juce::int16> (blockId))
                          : nullptr;

    // Hover outranks pressed and selected, so a selected cell turns white while the mouse or a
    // drag is over it.
    auto frame = frameBlack;
    if (isOver || dragHover)
        frame = juce::Colours::white;
    else if (isDown || getToggleState())
        frame = frameSelected;

    g.setColour (frame);
    // The shapes are nested by filling one over another: 77 by 94 for the frame, then 69 by 86
    // inset by 4 on every side, which leaves a ring 4 wide. An active block adds a gradient inset
    // by 6, running from y 6 to 88.
    g.fillRoundedRectangle (0.0f, 0.0f, 77.0f, 94.0f, 12.0f);

    g.setColour (active && set != nullptr ? set->clrGradiant2 : darkMiddle);
    g.fillRoundedRectangle (4.0f, 4.0f, 69.0f, 86.0f, 8.0f);

    if (set == nullptr)
        return;

    if (active)
    {
        g.setGradientFill (juce::ColourGradient (set->clrGradiant1, 0.0f, 6.0f, set->clrGradiant2, 0.0f, 88.0f, false));
        g.fillRoundedRectangle (6.0f, 6.0f, 65.0f, 82.0f, 6.0f);
    }

    if (active)
    {
        if (normalIcon != nullptr)
            drawRecoloured (g, *normalIcon, set->clrGradiant2);
    }
    else if (showBypassIcon)
    {
        // A block without a bypass icon draws none here; the normal icon does not stand in for it.
        if (bypassIcon != nullptr)
            drawRecoloured (g, *bypassIcon, bypassIconColour);
    }
    else if (normalIcon != nullptr)
    {
        drawRecoloured (g, *normalIcon, set->clrGradiant2);
    }

    // A copy, since the height is changed for the icon text and again for the letter, and the
    // image set's font must keep its own.
    auto font = set->font;
    font.setHeight (44.0f);
    g.setFont (font);
    g.setColour (active ? juce::Colours::white : inactiveTextColour);
    g.drawFittedText (getIconText(), {0, 20, 77, 44}, juce::Justification::centredTop, 1, 0.0f);

    if (const auto letter = getPaintedChannelLetter(); letter != 0)
    {
        font.setHeight (26.0f);
        g.setFont (font);
        g.setColour (active ? juce::Colours::white : inactiveLetterColour);
        g.drawFittedText (juce::String::charToString (letter), {0, 60, 77, 26}, juce::Justification::centredTop, 1);
    }
}

//==============================================================================
void ZQ3BlockComponent::showContextMenu()
{
    if (listener != nullptr)
        listener->cellContextMenu (this);
}

void ZQ3BlockComponent::dragEntered()
{
    if (listener != nullptr)
        listener->setHoverBlockId (blockId);
}

void ZQ3BlockComponent::dragExited()
{
    if (listener != nullptr)
        listener->setHoverBlockId (0);
}

// Forgets the hovered id at the start, since one left from an earlier drag would make
// computeDropMode answer swap before a cell is entered.
void ZQ3BlockComponent::dragStarted()
{
    if (listener != nullptr)
        listener->setHoverBlockId (0);
}

// The order of the tests decides: a hovered ID_4CM refuses even with Ctrl held, Ctrl turns a swap
// into a move, and without it a hovered block means swap and an empty cell means move.
int ZQ3BlockComponent::computeDropMode() const
{
    if (listener == nullptr)
        return dropMove;

    const auto hover = listener->getHoverBlockId();
    if (hover == ID_4CM)
        return dropNotAllowed;
    if (juce::ModifierKeys::currentModifiers.isCtrlDown())
        return dropMove;
    return hover != 0 ? dropSwap : dropMove;
}

void ZQ3BlockComponent::dragMoved() { updateCursor (computeDropMode()); }

void ZQ3BlockComponent::updateCursor (int mode)
{
    if (mode == cursorMode)
        return;

    if (imageDepot != nullptr)
    {
        // Modes map to cursor slots: dropMove (1) uses slot 0, dropSwap (3) slot 1 and
        // dropNotAllowed (4) slot 3.
        const int slot = mode == dropSwap ? 1 : (mode == dropNotAllowed ? 3 : 0);
        setMouseCursor (imageDepot->cursors[slot]);
    }
    cursorMode = mode;
}

void ZQ3BlockComponent::mouseDrag (const juce::MouseEvent& event)
{
    // Going straight to juce::Button skips the drag start of the base cell but keeps the normal
    // press handling.
    if (dragAndDropEnabled)
        BlockComponent::mouseDrag (event);
    else
        juce::Button::mouseDrag (event);
}

void ZQ3BlockComponent::mouseUp (const juce::MouseEvent& event)
{
    // Releasing the button can run click handlers that delete this cell, so the member is written
    // only if it still exists.
    const juce::Component::SafePointer<ZQ3BlockComponent> self (this);
    BlockComponent::mouseUp (event);
    // Forgetting the mode makes the next drag set its cursor again, even when it begins with the
    // mode this one ended on.
    if (self != nullptr)
        cursorMode = cursorNone;
}

//==============================================================================
bool ZQ3BlockComponent::isInterestedInDragSource (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return false;
    if (!dragAndDropEnabled)
        return true;
    return acceptedDragDescriptions.contains (details.description.toString());
}

void ZQ3BlockComponent::itemDropped (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return;

    const juce::Component::SafePointer<ZQ3BlockComponent> self (this);
    // Worked out before the listener is told of the drop, because that call may change the hovered
    // id the mode depends on.
    const int mode = computeDropMode();

    // Only a block cell starts a drag with a description a cell accepts; anything else
    // dropped here is ignored. The grid may rebuild its cells while it hears of the drop,
    // so the source is held weakly and read before the listener is called.
    const juce::Component::SafePointer<BlockComponent> source (
        dynamic_cast<BlockComponent*> (details.sourceComponent.get()));

    if (dragAndDropEnabled && source != nullptr && listener != nullptr)
    {
        const auto desc = details.description.toString();
        // The cell's own drag description doubles as its kind, so the pair of source and target
        // descriptions selects the action. Quick onto quick matches no branch and does nothing.
        const bool mineIsGrid = dragDescription == gridBlockDescription;
        const bool mineIsQuick = dragDescription == quickBlockDescription;
        const int sourceColumn = source->getGridColumn();
        const auto sourceId = source->getBlockId();

        // Replace is true for everything but a swap. Dragging column 2 to an empty column 5 calls
        // blockMoved (2, 5, true); if column 5 holds a block the flag is false, unless Ctrl is
        // held.
        if (desc == gridBlockDescription && mineIsGrid)
        {
            // The cursor said "not allowed": nothing is moved onto the routing block.
            if (mode != dropNotAllowed && blockId != ID_4CM)
                listener->blockMoved (sourceColumn, gridColumn, mode != dropSwap);
        }
        else if (desc == quickBlockDescription && mineIsGrid)
        {
            if (blockId != ID_4CM)
                listener->blockDropped (gridRow, gridColumn, sourceId, true);
        }
        else if (desc == gridBlockDescription && mineIsQuick)
        {
            if (blockId != ID_4CM)
                listener->blockDropped (gridRow, gridColumn, sourceId, false);
        }
    }

    if (self != nullptr)
        setDragHover (false);
}

//==============================================================================
bool ZQ3BlockComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The extension is not tested here; a file of another kind is left for loadBlockFile to judge
    // when dropped.
    return files.size() == 1 && acceptFileDrops;
}

void ZQ3BlockComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    if (!dragHover)
        setDragHover (true);
}

void ZQ3BlockComponent::fileDragMove (const juce::StringArray&, int, int)
{
    if (!dragHover)
        setDragHover (true);
}

void ZQ3BlockComponent::fileDragExit (const juce::StringArray&)
{
    if (dragHover)
        setDragHover (false);
}

void ZQ3BlockComponent::filesDropped (const juce::StringArray& files, int, int)
{
    const juce::Component::SafePointer<ZQ3BlockComponent> self (this);

    if (files.size() == 1 && blockLibrary != nullptr && commandTarget != nullptr)
    {
        // Copied to locals because selecting a block or slot may delete this cell, after which its
        // members cannot be read.
        auto* target = commandTarget;
        const int row = gridRow;
        const int column = gridColumn;
        int resultCode = 0;
        juce::String message;
        const auto libraryId = blockLibrary->loadBlockFile (files[0], resultCode, message);

        // Either sign counts as failure: a non-zero result code or a library id of 0. The loader's
        // message is shown and nothing is inserted.
        if (resultCode != 0 || libraryId == 0)
        {
            UiServices::get().showMessageAsync (UiServices::Icon::warning, libraryInsertTitle, message, this);
        }
        else
        {
            // Selection comes before the insert, which passes an entry id and no position. Without
            // a listener or a library entry the selection is skipped, but the insert still goes
            // ahead.
            if (auto block = blockLibrary->findBlockById (libraryId); block != nullptr && listener != nullptr)
            {
                if (block->effectType == EffectType::controllers)
                {
                    // Controllers are selected by block id and not by the slot the file fell on. A
                    // negative result means there is no such id, and the selection stays as it
                    // was.
                    const auto first = firstBlockIdOfType (EffectType::controllers);
                    if (first >= 0)
                        listener->selectBlock (static_cast<juce::uint16> (first), false);
                }
                else
                {
                    listener->selectSlot (row, column, false);
                }
            }

            target->invokeLibraryInsert (libraryId);
        }
    }

    if (self != nullptr)
        setDragHover (false);
}
