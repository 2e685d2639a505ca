#pragma once

#include "BlockComponent.h"
#include "device/manager/DeviceStateRecords.h"

#include <memory>

class BlockLibraryManager;
class LibraryInsertTarget;

/** The device's block cell: paints the block's colours, icon, icon text and channel letter
    from its 54-byte state, decides what a dropped cell means (move, swap, place or hand
    over) and takes one ".blk" file dropped from the desktop into the block library and
    the preset. It reports through its listener. Message thread only. */
class ZQ3BlockComponent : public BlockComponent, public juce::FileDragAndDropTarget
{
public:
    static constexpr const char* gridBlockDescription = "Grid Block";
    static constexpr const char* quickBlockDescription = "Quick Block";
    static constexpr const char* libraryInsertTitle = "Block Libary Insert";

    /** Cursor and drop modes. */
    static constexpr int cursorNone = 0;
    static constexpr int dropMove = 1;
    static constexpr int dropSwap = 3;
    static constexpr int dropNotAllowed = 4;

    /** What the cell hears of its host: the grid implements all of it, the quick-build
        palette only `blockDropped`. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The block id of the cell a drag hovers, 0 for none. */
        virtual juce::uint16 getHoverBlockId() = 0;
        virtual void setHoverBlockId (juce::uint16 blockId) = 0;
        virtual void selectBlock (juce::uint16 blockId, bool later) = 0;
        virtual void selectSlot (int row, int column, bool later) = 0;
        /** A grid block was dragged onto another grid cell. */
        virtual void blockMoved (int fromColumn, int toColumn, bool replace) = 0;
        /** A block was dropped on the cell at row and column. */
        virtual void blockDropped (int row, int column, juce::uint16 draggedBlockId, bool fromPalette) = 0;
        virtual void cellContextMenu (ZQ3BlockComponent* cell) = 0;
    };

    /** The block library and the command target every new cell takes; the application
        installs its own at start-up (null: file drops do nothing). */
    static void setApplicationServices (BlockLibraryManager* library, LibraryInsertTarget* target) noexcept;

    ZQ3BlockComponent (int row, int column, juce::Rectangle<int> bounds, ImageDepot* depot);
    ~ZQ3BlockComponent() override;

    /** Takes the block's state; bypassed makes a present block inactive. */
    void setBlockInfo (const BlockState& record, bool bypassed);

    void setListener (Listener* newListener) noexcept { listener = newListener; }
    Listener* getListener() const noexcept { return listener; }
    void setDragAndDropEnabled (bool enabled) noexcept { dragAndDropEnabled = enabled; }
    bool isDragAndDropEnabled() const noexcept { return dragAndDropEnabled; }
    void addAcceptedDragDescription (const juce::String& description);
    const juce::StringArray& getAcceptedDragDescriptions() const noexcept { return acceptedDragDescriptions; }
    void setFileDropsEnabled (bool enabled) noexcept { acceptFileDrops = enabled; }
    bool areFileDropsEnabled() const noexcept { return acceptFileDrops; }
    void setShowChannelLetter (bool show);
    bool isShowingChannelLetter() const noexcept { return showChannelLetter; }
    void hideBypassIcon();
    bool isShowingBypassIcon() const noexcept { return showBypassIcon; }

    /** Replaces the library and command target taken at construction. */
    void setLibraryServices (BlockLibraryManager* library, LibraryInsertTarget* target) noexcept;

    const BlockState& getBlockInfo() const noexcept { return blockInfo; }
    int getCursorMode() const noexcept { return cursorMode; }
    /** The mode a drop would have now: move, swap or not allowed. */
    int computeDropMode() const;
    /** The block's icon text, read within its field. */
    juce::String getIconText() const;
    /** The letter painted in the cell; 0 when none is painted. */
    juce::juce_wchar getPaintedChannelLetter() const noexcept;
    const juce::Drawable* getNormalIcon() const noexcept { return normalIcon.get(); }
    const juce::Drawable* getBypassIcon() const noexcept { return bypassIcon.get(); }

    //==============================================================================
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void setBlockId (juce::uint16 id) override;
    void showContextMenu() override;
    void dragMoved() override;
    void dragEntered() override;
    void dragExited() override;
    void dragStarted() override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void updateCursor (int mode);

    BlockLibraryManager* blockLibrary = nullptr;  // the application's (see setApplicationServices)
    LibraryInsertTarget* commandTarget = nullptr; // the application's command target
    Listener* listener = nullptr;                 // whoever set it (the grid), which outlives the cell
    int cursorMode = cursorNone;
    std::unique_ptr<juce::Drawable> normalIcon;
    std::unique_ptr<juce::Drawable> bypassIcon;
    BlockState blockInfo;
    bool showChannelLetter = true;
    bool showBypassIcon = true;
    bool acceptFileDrops = true;
    bool dragAndDropEnabled = true;
    juce::StringArray acceptedDragDescriptions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3BlockComponent)
};
