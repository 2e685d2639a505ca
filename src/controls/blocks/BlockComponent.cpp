/*
 * Draws one cell of the grid and handles dragging it, dropping onto it and its context menu.
 * Changes of block, activity or channel rebuild the accessibility title and repaint; painting then
 * picks one of two styles by whether the cell holds a block. A drag begins with the first real
 * mouse movement on a filled cell and lasts until the mouse is released, with hooks called at its
 * start and as it moves.
 */
#include "BlockComponent.h"

#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/ImageDepot.h"

BlockComponent::BlockComponent (int row, int column, juce::Rectangle<int> bounds, ImageDepot* depot)
    : juce::Button ("BlockComponent")
    , imageDepot (depot)
    , gridRow (row)
    , gridColumn (column)
{
    // Negative sizes are raised to 0 before they reach the component.
    setBounds (bounds.getX(), bounds.getY(), juce::jmax (0, bounds.getWidth()), juce::jmax (0, bounds.getHeight()));
    updateAccessibilityTitle();
}

BlockComponent::~BlockComponent() = default;

void BlockComponent::setBlockId (juce::uint16 id)
{
    if (id == blockId)
        return;

    blockId = id;
    updateAccessibilityTitle();
    repaint();
}

void BlockComponent::setActive (bool isActive, bool showBypassOverlay)
{
    if (isActive == active && showBypassOverlay == bypassOverlay)
        return;

    active = isActive;
    bypassOverlay = showBypassOverlay;
    updateAccessibilityTitle();
    repaint();
}

void BlockComponent::setChannel (int newChannel)
{
    // The channelSet flag lets the first call through even when the new channel equals the initial
    // value.
    if (channelSet && newChannel == channel)
        return;

    channel = newChannel;
    channelSet = true;
    updateAccessibilityTitle();
    repaint();
}

void BlockComponent::setStyles (const BlockComponentStyle& emptyCellStyle, const BlockComponentStyle& blockCellStyle)
{
    // New styles show with the next repaint, which the caller has to trigger.
    emptyStyle = emptyCellStyle;
    blockStyle = blockCellStyle;
}

void BlockComponent::setGridColumn (int column)
{
    gridRow = 0;
    gridColumn = column;
}

bool BlockComponent::hasChannelLetter() const noexcept
{
    // A negative channelCount sets no limit beyond the 26 letters. With a count of 4, channels 0
    // to 3 have a letter and channel 4 has none.
    return channel >= 0 && channel < 26 && (channelCount < 0 || channel < channelCount);
}

void BlockComponent::updateAccessibilityTitle()
{
    auto title = juce::String::formatted ("Grid row %d column %d: ", gridRow, gridColumn);

    if (blockId == 0)
    {
        setTitle (title + "Empty");
        return;
    }

    juce::String name;
    blockNameForId (blockId, name, false);
    title << name;

    // Shunts are named without a channel letter or state. Another block reads, for example, "Grid
    // row 2 column 3: Reverb, Bypassed" when it has no letter.
    if (!isShunt (blockId))
    {
        if (hasChannelLetter())
            title << juce::String::charToString (getChannelLetter());
        title << ", " << (active ? "Active" : "Bypassed");
    }

    setTitle (title);
}

void BlockComponent::setDragHover (bool hover)
{
    dragHover = hover;
    repaint();
}

//==============================================================================
void BlockComponent::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    // A toggled-on cell counts as pressed, so it keeps the down border after the mouse has left.
    const bool pressed = isDown || getToggleState();
    const bool hovered = isOver || dragHover;
    const auto& style = blockId != 0 ? blockStyle : emptyStyle;
    const auto area = getLocalBounds().toFloat();

    if (blockId != 0)
    {
        // The depot keeps no per-state pictures or channel pictures for the ZQ3: what the
        // base draws of a block is its overlay and the bypass icon.
        paintOverlay (g);

        // The icon needs all four conditions: a bypassed block can go without it when the overlay
        // was not asked for, and shunts never show it.
        if (!active && bypassOverlay && !isShunt (blockId) && style.bypassIcon.isValid())
            g.drawImage (style.bypassIcon, area, juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        if (style.emptyImage.isValid())
        {
            g.setOpacity (opacityNormal);
            g.drawImage (style.emptyImage, area, juce::RectanglePlacement::stretchToFit);
        }

        if (style.hasFont && style.emptyText.isNotEmpty())
        {
            g.setFont (style.font);
            g.setColour (hovered ? style.textColorOver : style.textColor);
            // The hover text is optional; without one the normal text stays and only its colour
            // changes.
            g.drawFittedText (hovered && style.emptyTextOver.isNotEmpty() ? style.emptyTextOver : style.emptyText,
                              getLocalBounds(), juce::Justification (style.justification), 2);
        }
    }

    // One border is chosen in the order pressed, hovered, bypassed, normal. A bypassed block under
    // the mouse therefore shows the hover border, and an empty cell never shows the bypassed one.
    int width = style.borderWidth;
    auto colour = style.borderColor;
    if (pressed)
    {
        width = style.borderWidthDown;
        colour = style.borderColorDown;
    }
    else if (hovered)
    {
        width = style.borderWidthOver;
        colour = style.borderColorOver;
    }
    else if (!active && blockId != 0)
    {
        width = style.borderWidthBypassed;
        colour = style.borderColorBypassed;
    }

    if (width > 0 && !colour.isTransparent())
    {
        g.setColour (colour);
        g.drawRect (getLocalBounds(), juce::jmin (width, 1000));
    }
}

void BlockComponent::mouseDrag (const juce::MouseEvent& event)
{
    // Small jitters during a click do not count as a drag, so a plain click starts none.
    if (!isEnabled() || !event.mouseWasDraggedSinceMouseDown())
        return;

    startDragFrom (event);
}

void BlockComponent::startDragFrom (const juce::MouseEvent& event)
{
    juce::Button::mouseDrag (event);

    if (blockId == 0)
        return;

    // Dragging needs a container among the parents; without one the flag stays false and no hook
    // is called.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;

    // Mouse drags arrive repeatedly, but the container is asked only once per gesture. The flag is
    // set before dragStarted, so that hook already sees a running drag, and dragMoved follows even
    // on the first event.
    if (!dragging)
    {
        container->startDragging (dragDescription, this, juce::ScaledImage(), false);
        dragging = true;
        dragStarted();
    }

    dragMoved();
}

void BlockComponent::mouseUp (const juce::MouseEvent& event)
{
    // A click handler or the context menu may delete this cell. The safe pointer then turns null,
    // and no member may be touched after that.
    const juce::Component::SafePointer<BlockComponent> self (this);
    juce::Button::mouseUp (event);
    if (self == nullptr)
        return;

    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (event.mods.isPopupMenu() && contextMenuEnabled)
    {
        showContextMenu();
        if (self == nullptr)
            return;
    }

    // Clearing the flag lets the next gesture start a new drag.
    dragging = false;
}

void BlockComponent::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    juce::Button::modifierKeysChanged (modifiers);
    // Pressing or releasing a modifier in mid-drag counts as a move, so the hook can react while
    // the mouse stands still.
    if (dragging)
        dragMoved();
}

//==============================================================================
bool BlockComponent::isInterestedInDragSource (const SourceDetails& details)
{
    // Any source but the cell itself is accepted, whatever its description says.
    return details.sourceComponent.get() != this;
}

void BlockComponent::itemDragEnter (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return;

    dragEntered();
    setDragHover (true);
}

void BlockComponent::itemDragMove (const SourceDetails& details)
{
    // Moves matter only while the highlight is off, which spares a repaint on each one.
    if (details.sourceComponent.get() == this || dragHover)
        return;

    setDragHover (true);
}

void BlockComponent::itemDragExit (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return;

    // The hook runs while the highlight is still on; itemDragEnter likewise calls its hook before
    // switching it on.
    dragExited();
    setDragHover (false);
}

void BlockComponent::rescale (bool apply) { applyScaleTo (*this, apply); }
