#pragma once

#include "skin/ORBResizableComponent.h"
#include "skin/celllist/AutoVisibleLabel.h"
#include "skin/celllist/ScrollableListItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

class OrbScrollableListCtrl;

/** One cell of an OrbScrollableListCtrl: a copy of one item, painted with an image, a number
    and a name, that reports its mouse, key, rename and drop actions to its list as cell
    events. Cell events (stored with their flag under the cell's lock, sent asynchronously):
    1 left press, 2 left release of a single click, 3 double click or Return, 4 files
    dropped, 5 rename accepted, 6 right press, 7 right release, 8 texts outgrew the cell.
    The flag tells whether a press or release hit the image. */
class ScrollableListCell : public juce::Component,
                           public ORBResizableComponent,
                           public juce::SettableTooltipClient,
                           public juce::ChangeBroadcaster,
                           public juce::DragAndDropTarget,
                           public juce::FileDragAndDropTarget,
                           public juce::Label::Listener
{
public:
    ScrollableListCell (int row, int column);
    ~ScrollableListCell() override;

    /** Resets the item to the defaults, then copies `newItem` (if any). No repaint. */
    void setItem (const ScrollableListItem* newItem);
    void getItem (ScrollableListItem* out) const;
    /** Returns the cell to the state of a new cell at (row, column), so the list can reuse it
        for another item: no item, no selection, marks, pending event, reserved or dropped
        names, only the hover mark kept. Fonts, colours and limits are left for the list to set
        again. */
    void resetForReuse (int newRow, int newColumn);
    const ScrollableListItem& getItem() const noexcept { return item; }

    /** Stores both texts; sends cell event 8 when they no longer fit the cell's width. */
    void setTexts (const juce::String& numberText, const juce::String& nameText);
    void getTexts (juce::String& numberText, juce::String& nameText) const;
    bool isFilled() const noexcept { return item.numberText.isNotEmpty() || item.nameText.isNotEmpty(); }

    void setSelected (bool on);
    bool isSelected() const noexcept { return selected; }
    void setCurrent (bool on);
    bool isCurrent() const noexcept { return current; }
    void setUnderlineCurrent (bool on);
    void setMouseOver (bool on);
    bool isMouseOverCell() const noexcept { return mouseOver; }
    void setDropHighlight (bool on);
    bool hasDropHighlight() const noexcept { return dropHighlight; }
    void setItalic (bool on);
    void setBold (bool on);
    void setFavorite (bool on);

    void setCellColours (juce::uint32 mouseOverColour, juce::uint32 selectionColour, juce::uint32 overlapColour);
    /** A null font means a default font of height 14; a selected colour of 0 means `colour`. */
    void setNumbersFont (const juce::Font* font, float size, juce::uint32 colour, juce::uint32 selectedColour);
    /** Fonts may be null (default font of height 14); 0 for the selected or hover colour means `colour`. */
    void setNameFonts (const juce::Font* regular, const juce::Font* bold, const juce::Font* italic,
                       const juce::Font* italicBold, float size, juce::uint32 colour, juce::uint32 selectedColour,
                       juce::uint32 hoverColour);
    void setNameColour (juce::uint32 colour);
    void setSelectedNameColour (juce::uint32 colour);
    void setHoverNameColour (juce::uint32 colour);
    void setNumbersColour (juce::uint32 colour);
    juce::uint32 getNumbersColour() const noexcept { return numbersColour; }
    void setSelectedNumbersColour (juce::uint32 colour);
    void setNumberBox (bool on, juce::uint32 colour);
    bool getNumberBox() const noexcept { return item.numberBox; }
    /** Stores a copy of `drawable` (or none); a negative size means the image's own width. */
    void setImage (const juce::Drawable* drawable, int columnWidth, int size);
    bool hasImage() const noexcept { return item.image != nullptr; }

    /** Columns inside the cell, set by the list. */
    void setRects (juce::Rectangle<int> image, juce::Rectangle<int> number, juce::Rectangle<int> name);
    juce::Rectangle<int> getImageRect() const noexcept { return imageRect; }
    juce::Rectangle<int> getNumberRect() const noexcept { return numberRect; }
    juce::Rectangle<int> getNameRect() const noexcept { return nameRect; }

    void setRowColumn (int newRow, int newColumn) noexcept;
    void getRowColumn (int& outRow, int& outColumn) const noexcept;
    int getRow() const noexcept { return row; }
    int getColumn() const noexcept { return column; }
    int getId() const noexcept { return item.id; }
    bool isDraggable() const noexcept { return item.draggable; }
    bool isRenamable() const noexcept { return item.renamable; }
    void setRenamable (bool on) noexcept { item.renamable = on; }
    /** True when the cell has an image and (x, y) lies in the image column. */
    bool hitTestImage (int x, int y) const;

    /** Opens the rename editor on the name when the item is renamable and no editor is open. */
    bool startRename();
    bool isRenaming() const;
    void setRenameLimits (int maxLength, const juce::String& allowedCharacters);
    void setRenameOutlineColour (juce::uint32 colour);
    void addReservedName (const juce::String& name);
    void clearReservedNames();
    AutoVisibleLabel& getRenameLabel() noexcept { return renameLabel; }

    /** One event for the list: its code, the flag (on the image) and, for a mouse event, the
        modifier keys it came with. */
    struct CellEvent
    {
        int code = 0;
        bool flag = false;
        juce::ModifierKeys mods;
        juce::uint64 order = 0; // when it was sent, counted across every cell
    };

    void sendCellEvent (int code, bool flag);
    int getCellEvent (bool& flag) const;
    /** The modifier keys of the last mouse event that sent a cell event. */
    juce::ModifierKeys getCellEventModifiers() const;
    /** The oldest event sent and not yet taken; false when none waits. The change message is
        asynchronous, so a press and its release may both wait when the list hears of them. */
    bool takeCellEvent (CellEvent& event);
    /** The order of the oldest and of the newest event not yet taken; false when none waits. */
    bool getFirstWaitingOrder (juce::uint64& order) const;
    bool getLastWaitingOrder (juce::uint64& order) const;

    void setAcceptsFiles (bool on) noexcept { acceptsFiles = on; }
    void getDroppedFiles (juce::StringArray& out) const;
    int getDropPosition() const noexcept { return dropPosition; }
    bool isDragging() const noexcept { return dragging; }

    /** The drop kind for the item's permissions and `mods`: 3 plain, 1 Ctrl, 2 Shift, 0 none. */
    int getDropKind (juce::ModifierKeys mods) const;
    int getDropKind() const { return getDropKind (juce::ModifierKeys::getCurrentModifiers()); }
    /** Recomputes the drop marker for a pointer at `y` in the cell. */
    void updateDropPosition (int y);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;
    void rescale (bool apply) override { applyScaleTo (*this, apply); }

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragMove (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int, int) override;

    void labelTextChanged (juce::Label*) override;

    void updateRenameLabelFont();

private:
    OrbScrollableListCtrl* getList() const;
    bool isUsable() const;
    void sendMouseEvent (int code, const juce::MouseEvent& e);

    int row, column;
    ScrollableListItem item;
    juce::Rectangle<int> imageRect, numberRect, nameRect;
    bool current = false, underlineCurrent = true, mouseOver = false;
    juce::uint32 mouseOverColour = 0xFFADD8E6, selectionColour = 0xFF00008B, overlapColour = 0xFFEE82EE;
    bool selected = false;
    mutable juce::CriticalSection lock;
    int cellEventCode = 0;
    bool cellEventFlag = false;
    juce::ModifierKeys cellEventMods;
    std::deque<CellEvent> waitingEvents;
    juce::Font numbersFont{14.0f};
    float numbersFontSize = 12.0f;
    juce::uint32 numbersColour = 0xFF000000, selectedNumbersColour = 0xFF000000;
    juce::Font nameFonts[4] = {juce::Font (14.0f), juce::Font (14.0f), juce::Font (14.0f), juce::Font (14.0f)};
    float nameFontSize = 12.0f;
    juce::uint32 nameColour = 0xFF000000, selectedNameColour = 0xFF000000, hoverNameColour = 0xFF000000;
    bool acceptsFiles = true, dropHighlight = false;
    int dropPosition = 0;
    bool dragging = false;
    int dragCursorKind = 0;
    juce::StringArray reservedNames, droppedFiles;
    AutoVisibleLabel renameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollableListCell)
};
