#pragma once

#include "BlockComponentStyle.h"
#include "model/catalogues/BlockCatalogue.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ImageDepot;

/** The generic block cell: a button that stands for one block of the preset at a place of
    a grid. It keeps the block id, active state, channel and drag state, names itself for
    accessibility, starts drags through the closest drag container and reports drag events
    through its hooks. Message thread only. */
class BlockComponent : public juce::Button, public juce::DragAndDropTarget, public ORBResizableComponent
{
public:
    static constexpr float normalOpacity = 1.0f;
    static constexpr float dimmedOpacity = 0.4f;

    BlockComponent (int row, int column, juce::Rectangle<int> bounds, ImageDepot* depot);
    ~BlockComponent() override;

    //==============================================================================
    // Own virtual operations, in slot order.
    virtual void setBlockId (juce::uint16 id);
    virtual void showContextMenu() {}
    virtual void dragMoved() {}
    virtual void dragEntered() {}
    virtual void dragExited() {}
    virtual void dragStarted() {}
    /** Drawn by the base painting over a block, before the bypass icon. */
    virtual void paintOverlay (juce::Graphics&) {}

    //==============================================================================
    void setActive (bool active, bool bypassOverlay);
    void setChannel (int channel);
    void setStyles (const BlockComponentStyle& emptyCellStyle, const BlockComponentStyle& blockCellStyle);
    void setDragDescription (const juce::String& description) { dragDescription = description; }
    void disableContextMenu() noexcept { contextMenuEnabled = false; }
    struct GridPosition
    {
        int row = 0;
        int column = 0;
    };
    GridPosition getGridPosition() const noexcept { return {gridRow, gridColumn}; }
    int getGridRow() const noexcept { return gridRow; }
    int getGridColumn() const noexcept { return gridColumn; }
    /** Row 0 and the column. */
    void setGridColumn (int column);

    /** "Grid row %d column %d: " and the block's name, channel and state, as the
        accessibility title. */
    void updateAccessibilityTitle();

    juce::uint16 getBlockId() const noexcept { return blockId; }
    bool isActive() const noexcept { return active; }
    bool hasBypassOverlay() const noexcept { return bypassOverlay; }
    bool isDragHover() const noexcept { return dragHover; }
    bool isDragging() const noexcept { return dragging; }
    bool isChannelSet() const noexcept { return channelSet; }
    int getChannel() const noexcept { return channel; }
    bool isContextMenuEnabled() const noexcept { return contextMenuEnabled; }
    const juce::String& getDragDescription() const noexcept { return dragDescription; }
    const BlockComponentStyle& getEmptyCellStyle() const noexcept { return emptyStyle; }
    const BlockComponentStyle& getBlockStyle() const noexcept { return blockStyle; }
    ImageDepot* getImageDepot() const noexcept { return imageDepot; }

    static bool isShunt (juce::uint16 id) noexcept { return id >= firstShuntBlockId && id <= lastShuntBlockId; }

    //==============================================================================
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;

    void rescale (bool apply) override;

protected:
    /** The number of channels the block has, -1 when unknown: a channel at or above it is
        not a channel of the block and gets no letter. */
    void setChannelCount (int count) noexcept { channelCount = count; }
    int getChannelCount() const noexcept { return channelCount; }
    /** Whether the channel has a letter to show: below the block's channel count (when
        known) and below 26. */
    bool hasChannelLetter() const noexcept;
    juce::juce_wchar getChannelLetter() const noexcept { return static_cast<juce::juce_wchar> ('A' + channel); }

    void setDragHover (bool hover);
    /** The press handling of `juce::Button` and the drag start, without the subclass's
        conditions. */
    void startDragFrom (const juce::MouseEvent& event);
    void clearDragging() noexcept { dragging = false; }

    ImageDepot* imageDepot = nullptr; // the application's, which outlives every cell
    int gridRow = 0;
    int gridColumn = 0;
    BlockComponentStyle emptyStyle;
    BlockComponentStyle blockStyle;
    juce::uint16 blockId = 0;
    bool active = false;
    bool bypassOverlay = true;
    bool dragHover = false;
    bool dragging = false;
    bool channelSet = false;
    int channel = 0;
    int channelCount = -1;
    float opacityNormal = normalOpacity;
    float opacityDimmed = dimmedOpacity;
    bool contextMenuEnabled = true;
    juce::String dragDescription{"BlockComponent"};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockComponent)
};
