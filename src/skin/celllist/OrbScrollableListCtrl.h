#pragma once

#include "skin/ORBResizableComponent.h"
#include "skin/celllist/ScrollableListCell.h"
#include "skin/celllist/ScrollableListItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** A scrolling grid of equal cells, filled column by column, with single or multiple
    selection, keyboard navigation, in-place rename, drags between cells and lists and file
    drops. It reports user actions to its owner as event codes: the code is stored under the
    list's lock and a change message sent (code 9 synchronously, the others asynchronously,
    so these coalesce); the owner reads it back with getEventCode() in its callback
    (an `OrbScrollableListCtrl::Event`). */
class OrbScrollableListCtrl : public juce::Component,
                              public juce::ChangeListener,
                              public juce::ChangeBroadcaster,
                              public juce::DragAndDropContainer,
                              public juce::FileDragAndDropTarget,
                              public ORBResizableComponent
{
public:
    /** The event codes the list reports. */
    enum Event : int
    {
        eventClick = 1,
        eventActivate = 2, // double click or Return on a cell
        eventCellsDroppedShift = 3,
        eventCellsDroppedOther = 4,
        eventCellsDropped = 5,
        eventFilesOnCell = 6,
        eventFilesOnList = 7,
        eventRenameMayStart = 8,
        eventRenameAccepted = 9, // sent synchronously
        eventMenuRelease = 10,   // right release on a cell
        eventSelectionChanged = 11,
        eventImageClick = 12 // or Space
    };

    OrbScrollableListCtrl (int x, int y, int width, int height);
    ~OrbScrollableListCtrl() override;

    // Contents ---------------------------------------------------------------------------
    /** Replaces every cell by cells copied from `items` (not owned). `takeFocus` false leaves
        the keyboard focus where it is (a search field that filters the list as it is typed). */
    void setItems (const juce::Array<const ScrollableListItem*>& items, bool takeFocus = true);
    ScrollableListCell* getCell (int index) const { return cells[index]; }
    int getNumCells() const noexcept { return cells.size(); }
    int getCellIndex (const ScrollableListCell* cell) const;
    bool getIndexAt (int row, int column, int& index) const;
    int getRows() const noexcept { return rows; }
    int getColumns() const noexcept { return columns; }
    int getCellWidth() const noexcept { return cellWidth; }
    int getCellHeight() const noexcept { return cellHeight; }
    juce::Component& getContentComponent() noexcept { return content; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    // Configuration, before setItems ----------------------------------------------------
    void setCellSize (int width, int height) noexcept;
    void setLayoutMode (int mode, int count) noexcept;
    void setImageColumnWidth (int pixels) noexcept { imageColumnWidth = pixels; }
    void setMultiSelection (bool on) noexcept { multiSelection = on; }
    bool isMultiSelection() const noexcept { return multiSelection; }
    void setReturnKeyEvent (int code) noexcept { returnKeyEvent = code; }
    void setArrowKeysSendEvent (bool on) noexcept;
    void enableRelayoutOnOverflow() noexcept { relayoutOnOverflow = true; }
    void setScrollBarThickness (int pixels);
    void setDefaultImage (const juce::Drawable* drawable);
    void setFavoriteImage (const juce::Image& image);
    void setEmptyText (const juce::String& text, const juce::Font& font, juce::uint32 colour, int justification,
                       juce::Rectangle<int> area);
    const juce::String& getEmptyText() const noexcept { return emptyText; }
    void updateViewportBounds();

    // Appearance, also applied to existing cells ----------------------------------------
    void setCellColours (juce::uint32 mouseOver, juce::uint32 selection, juce::uint32 overlap);
    void setNumbersFont (const juce::Font* font, float size, juce::uint32 colour);
    void setNameFonts (const juce::Font* regular, const juce::Font* bold, const juce::Font* italic,
                       const juce::Font* italicBold, float size, juce::uint32 colour, juce::uint32 selectedColour);
    void setRenameOutlineColour (juce::uint32 colour) noexcept { renameOutlineColour = colour; }

    // Selection --------------------------------------------------------------------------
    void setCellSelected (int index, bool selected, bool deselectOthers, bool notify);
    bool selectCellById (int id);
    void selectAllFilledCells();
    void invertSelection();
    int getNumSelectedCells() const;
    void getSelectedCells (juce::Array<ScrollableListCell*>& out) const;
    ScrollableListCell* getFirstSelectedCell() const;
    ScrollableListCell* getFirstSelectedFilledCell() const;
    int getNumFilledCells() const;
    bool isSelectionContiguous() const;
    int getCurrentIndex() const;
    void setCurrentIndex (int index);
    void clearCurrentMarks();
    int getAnchorIndex() const noexcept { return anchorIndex; }
    void setAnchorIndex (int index) noexcept { anchorIndex = index; }

    void scrollCellIntoView (ScrollableListCell* cell);
    void setViewPosition (juce::Point<int> p) { viewport.setViewPosition (p); }
    juce::Point<int> getViewPosition() const { return viewport.getViewPosition(); }

    // Events -----------------------------------------------------------------------------
    int getEventCode() const;
    void sendEvent (int code);
    void sendClickEvent (bool onImage);

    void addReservedName (const juce::String& name);
    void clearReservedNames();

    // Drag and drop ----------------------------------------------------------------------
    void enableDragAndDrop (const juce::String& description);
    void setOwnDragContainer (bool on) noexcept { ownDragContainer = on; }
    bool isDragAndDropEnabled() const noexcept { return dragAndDropEnabled; }
    void setAcceptedDragDescriptions (const juce::StringArray& descriptions)
    {
        acceptedDragDescriptions = descriptions;
    }
    void getAcceptedDragDescriptions (juce::StringArray& out) const { out = acceptedDragDescriptions; }
    const juce::StringArray& getAcceptedDragDescriptions() const noexcept { return acceptedDragDescriptions; }
    void getDragDescription (juce::String& out) const { out = dragDescription; }
    const juce::String& getDragDescription() const noexcept { return dragDescription; }
    bool getPendingMove (juce::Array<int>& indices, int& targetIndex) const;
    bool isInternalDrop() const noexcept { return internalDrop; }
    juce::Component* getForeignDropSource() const;
    int getDropIndex() const noexcept { return dropIndex; }
    int getDropPosition() const noexcept { return dropPosition; }
    void getDroppedFiles (juce::StringArray& out) const;
    void setCellHighlight (int index, bool on);
    void setDragCursors (const juce::MouseCursor* first, const juce::MouseCursor* second,
                         const juce::MouseCursor* third, const juce::MouseCursor* fourth);
    const juce::MouseCursor* getDragCursor (int kind) const;
    /** The container that runs this list's drags. */
    juce::DragAndDropContainer* getDragContainer();
    int getAutoScrollPhase() const noexcept { return autoScrollPhase; }

    // Own virtual operations -------------------------------------------------------------
    virtual void autoScrollWhileDragging (ScrollableListCell* cell, juce::Point<int> position, bool fast);
    virtual void highlightDropRange (ScrollableListCell* cell, int count, bool on);
    virtual bool startDraggingSelection();
    virtual void itemDroppedOnCell (ScrollableListCell* cell, juce::Component* source, int dropKind, int position);
    virtual void cellMouseEntered (ScrollableListCell*) {}
    virtual void cellMouseExited (ScrollableListCell*) {}
    virtual ScrollableListCell* moveSelectionHorizontally (bool forward);
    virtual ScrollableListCell* moveSelectionVertically (bool down);
    virtual void cellClicked (ScrollableListCell* cell, bool onImage);
    virtual void cellReleased (ScrollableListCell* cell, bool onImage);
    virtual void filesDroppedOnCell (ScrollableListCell* cell);
    virtual void cellRenamed (ScrollableListCell* cell);
    virtual void cellMenuPressed (ScrollableListCell* cell);
    virtual void cellMenuReleased (ScrollableListCell* cell);
    virtual void forwardCellEvent (ScrollableListCell* cell, int code);
    virtual void relayoutFromCellItems();

    void relayoutCells();

    // Plain settings, set before setItems ------------------------------------------------
    bool fillBackground = false;
    juce::uint32 backgroundColour = 0xFFFFFFFF;
    bool clickOnPress = true;
    bool underlineCurrent = true;
    bool defaultRenamable = false;
    int renameMaxLength = 0;
    juce::String renameAllowedCharacters;
    bool spaceSendsEvent = true;
    bool imageClickEvent = false;

    // juce::Component and listeners
    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    bool keyPressed (const juce::KeyPress&) override;
    /** Hands on at once, in the order they were sent, the cell events still waiting for their
        change message, and tells the owner of the last: a key read from the window system
        together with the click before it then finds the selection the click made. Called by
        this list and its owners before they act on a key. */
    void deliverWaitingCellEvents();
    void enablementChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void rescale (bool apply) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override {}
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray&) override {}
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void rebuildCells (const juce::Array<const ScrollableListItem*>& items);
    void dispatchCellEvent (ScrollableListCell* cell, const ScrollableListCell::CellEvent& event);
    void measureItems (const juce::Array<const ScrollableListItem*>& items, int& numberWidth, int& nameWidth) const;
    void layoutCells (int width, int height, int count);
    void deselectAll();
    ScrollableListCell* selectOnlyAndShow (int index);
    void handleCellEvent (ScrollableListCell* cell, int code, bool flag);

    juce::OwnedArray<ScrollableListCell> cells;
    // Cells replaced while one of them was delivering its event: the cell's broadcaster is
    // still iterating its listeners, so they are freed at the next rebuild instead.
    juce::OwnedArray<ScrollableListCell> retiredCells;
    int cellDispatchDepth = 0;
    juce::ModifierKeys deliveringMods; // of the cell event being delivered
    int rememberedId = 0;
    int minCellWidth = 0, minCellHeight = 0, cellWidth = 0, cellHeight = 0;
    int imageColumnWidth = 0;
    int layoutMode = 0, layoutCount = 0;
    int rows = 0, columns = 0;
    juce::Font numbersFont{14.0f};
    float numbersFontSize = 12.0f;
    juce::uint32 numbersColour = 0xFF000000, selectedNumbersColour = 0xFF000000;
    juce::Font nameFonts[4] = {juce::Font (14.0f), juce::Font (14.0f), juce::Font (14.0f), juce::Font (14.0f)};
    float nameFontSize = 12.0f;
    juce::uint32 nameColour = 0xFF000000, hoverNameColour = 0xFF000000, selectedNameColour = 0xFF000000;
    juce::uint32 mouseOverColour = 0xFFADD8E6, selectionColour = 0xFF00008B, overlapColour = 0xFFEE82EE;
    juce::uint32 renameOutlineColour;
    bool dragAndDropEnabled = false, ownDragContainer = false;
    bool multiSelection = false;
    bool relayoutOnOverflow = false;
    int anchorIndex = 0;
    bool pressChangedSelection = false;

    bool internalDrop = true;
    juce::Array<int> draggedIndices;
    juce::Component::SafePointer<juce::Component> foreignSource;
    int dropIndex = -1, dropPosition = 0;
    juce::Point<int> autoScrollStart, autoScrollPointer;
    juce::uint32 autoScrollTime = 0;
    int autoScrollPhase = 0;
    juce::StringArray droppedFiles;

    mutable juce::CriticalSection lock;
    int eventCode = 0;
    bool arrowKeysSendEvent = false;
    int arrowEventCode = eventActivate;
    int returnKeyEvent = 0;
    std::unique_ptr<juce::Drawable> defaultImage;
    std::optional<juce::MouseCursor> dragCursors[4];
    juce::String dragDescription;
    juce::StringArray acceptedDragDescriptions;
    juce::String emptyText;
    juce::Font emptyTextFont{14.0f};
    juce::uint32 emptyTextColour = 0;
    int emptyTextJustification = juce::Justification::centred;
    juce::Rectangle<int> emptyTextArea;

    juce::Component content; // before the viewport, which shows it until it is destroyed
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbScrollableListCtrl)
};
