#pragma once

#include "controls/blocks/BlockComponentStyle.h"
#include "controls/blocks/ZQ3BlockComponent.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ORBLabelComponent;
class SkinManager;
class ZQ3DeviceManager;
class ZQ3GlobalConfiguration;
class ZQ3ImageDepot;

/** The quick-build palette over the lower part of the main screen: up to 24 tiles, one per
    effect type the device offers, that the user drags into the block grid; a grid block
    dragged back onto the palette is deleted (command 1203). The tiles follow the device's
    free instances, throttled by the polling interval. Built from the skin section
    "QuickBuildPanel". Message thread only. */
class QuickBuildPanel : public juce::Component,
                        public juce::DragAndDropTarget,
                        public ORBResizableComponent,
                        public ZQ3BlockComponent::Listener
{
public:
    static constexpr int numRows = 3;
    static constexpr int numColumns = 8;
    static constexpr int numTiles = numRows * numColumns;
    /** The polling interval the tiles refresh at (r x 100 ms). */
    static constexpr int refreshIntervalIndex = 6;

    /** One effect type of the palette. */
    struct PaletteEntry
    {
        juce::String shortCode;
        juce::String displayName;
        /** The lowest block id of the type that the device offers. */
        juce::int16 blockId = 0;
        juce::int32 effectType = 0;
    };

    QuickBuildPanel (const PanelContext& context, ScreenHost& host);
    ~QuickBuildPanel() override;

    /** Rebuilds the list, shows the palette with the keyboard focus; `mode` is the open mode
        the grid reads. */
    void show (bool mode);
    void hide();
    bool getOpenMode() const noexcept { return openMode; }

    /** The per-tick refresh of the tiles while visible, at most once per polling interval. */
    void updateFromDevice();
    /** One entry per effect type the device offers (ids 37 to 208, no Input or Output), by
        display name. */
    void rebuildBlockList();

    /** By display name in character codes; equal names keep their order. */
    static void sortEntries (std::vector<PaletteEntry>& list);

    bool getTileBounds (int row, int column, juce::Rectangle<int>& bounds) const;
    const std::vector<PaletteEntry>& getEntries() const noexcept { return entries; }
    ZQ3BlockComponent* getTile (int row, int column) const;
    ORBLabelComponent* getDescription() const noexcept { return description.get(); }
    const BlockComponentStyle& getBlockStyle() const noexcept { return blockStyle; }

    // juce::DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    // ZQ3BlockComponent::Listener: only drops count.
    juce::uint16 getHoverBlockId() override { return 0; }
    void setHoverBlockId (juce::uint16) override {}
    void selectBlock (juce::uint16, bool) override {}
    void selectSlot (int, int, bool) override {}
    void blockMoved (int, int, bool) override {}
    void blockDropped (int row, int column, juce::uint16 draggedBlockId, bool fromPalette) override;
    void cellContextMenu (ZQ3BlockComponent*) override {}

    void rescale (bool apply) override;

private:
    void readSkin();
    void createTiles();
    void refreshTiles();
    void invokeDelete();

    ScreenHost& screen;
    ZQ3DeviceManager* deviceManager = nullptr;
    ZQ3GlobalConfiguration* configuration = nullptr;
    ZQ3ImageDepot* imageDepot = nullptr;
    SkinManager* skin = nullptr;
    juce::uint32 lastRefresh = 0;
    int spacingX = 0;
    int spacingY = 0;
    bool openMode = false;
    std::vector<PaletteEntry> entries;
    BlockComponentStyle blockStyle;
    juce::Rectangle<int> firstTile;
    std::array<std::unique_ptr<ZQ3BlockComponent>, numTiles> tiles;
    std::array<bool, numTiles> tileAvailable{};
    std::unique_ptr<ORBLabelComponent> description;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickBuildPanel)
};
