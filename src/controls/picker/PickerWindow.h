#pragma once

#include "ClickGuard.h"
#include "skin/ORBResizableComponent.h"
#include "skin/celllist/ScrollableListItem.h"
#include "skin/widgets/FieldBoxProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SkinManager;
class ImageDepot;
struct ColourMenuEntry;
class ZQ3GlobalConfiguration;
class OrbScrollableListCtrl;
class ORBLabelComponent;
class RectTextButton;
class ZQ3RectTextBtn;
class ZQ3DropDownCtrl;
class DropDownCtrl;
class VekFxReadout;
class ORBDrawableButton;

/** A consecutive range of the picker's items: bank 0 covers the first `count` items, bank 1
    the next ones, and so on. */
struct PickerBank
{
    juce::String name;
    int count = 0;
};

/** A label of the Quick Jump drop-down with the cell index it stands for. */
struct PickerCategoryItem
{
    juce::String label;
    int cellIndex = 0;
};

/** The overlay through which the user chooses one entry (or, for colour work, several) out
    of a long numbered list. It covers its parent, dims it and draws a dialog box with a strip
    of controls, the list of cells and a strip of buttons. Its caller opens it with showList,
    hears of every decision through one asynchronous change message, reads the outcome with
    getResult and closes it with closePicker: the picker never closes itself.

    It owns copies of the items, never reordered; the visible list is always rebuilt by
    applyFilter from the bank, the colour filter, the search text and the sort toggle.
    Colour assignments are stored by name per list kind in the configuration.
    Message thread only, except the result readers, which take the result lock. */
class PickerWindow : public juce::Component,
                     public juce::ChangeListener,
                     public juce::ChangeBroadcaster,
                     public juce::Button::Listener,
                     public ORBResizableComponent
{
public:
    /** The result codes. */
    enum PickerResult
    {
        resultNone = 0,
        resultClosed = 1,
        resultChosen = 2,
        resultRefresh = 3,
        resultManage = 4
    };

    /** Kinds of commitSelection. */
    enum CommitKind
    {
        commitSave = 0,
        commitClick = 1,
        commitActivation = 2
    };

    /** The bank drop-down's id of "<All Banks>". */
    static constexpr int allBanksId = 0xFFFF;
    /** Choices this soon after opening are ignored. */
    static constexpr juce::uint32 openingGuardMs = 200;
    /** The first id of the Assign Color menu's items. */
    static constexpr int assignColourFirstId = 1317;
    /** The height of the dialog's top strip, in which Shift+Ctrl+Alt click exports. */
    static constexpr int titleStripHeight = 56;
    static constexpr int searchMaxLength = 31;

    /** Bounds (0, 0, width, height); built from the skin section `sectionName`. The
        configuration, the skin and the image depot are not owned and may be null. */
    PickerWindow (int width, int height, const juce::String& sectionName, ZQ3GlobalConfiguration* configuration,
                  const SkinManager* skin, const ImageDepot* imageDepot);
    ~PickerWindow() override;

    //==============================================================================
    // Opening and closing

    /** Opens the picker with copies of `items`, divided into `banks`, marking `currentId`
        current and filtering by `searchText`. `listener` (may be null) replaces every
        listener. Earlier results are kept until a new decision replaces them. */
    void showList (juce::ChangeListener* listener, const std::vector<ScrollableListItem>& items,
                   const std::vector<PickerBank>& banks, int currentId, const juce::String& searchText);

    /** Does nothing while hidden. Deletes the items, clears the search and the colour
        filter, forgets the listener, resets the controls and hides the picker. Closing on
        a choice made by a click leaves a moment's cover over the list (`ClickGuard`). */
    void closePicker();
    const ClickGuard& getClickGuard() const noexcept { return clickGuard; }

    //==============================================================================
    // Results (safe from the listener's callback)

    /** The last result code; `firstId` gets the first chosen id, 0 when there is none. */
    int getResult (int& firstId) const;
    int getSelectedIds (juce::Array<int>& ids) const;
    juce::String getSearchText() const;
    bool isPinned() const noexcept { return pinned; }

    //==============================================================================
    // Configuration by the caller, usually right after showList

    /** Colour mode on or off for the list kind (0 presets, 10 amp types, 11 cabinets);
        clears the colour filter. */
    void setFilterMode (bool colourMode, int listKind);
    void setCategoryItems (const std::vector<PickerCategoryItem>& categories);
    void setTitle (bool visible, const juce::String& text);
    /** Shows or hides Save and Cancel; Return then sends the activation event (shown) or
        the click event (hidden). */
    void setSaveMode (bool saveShown);
    void setManageVisible (bool visible);
    void setRefreshVisible (bool visible);
    void hideQuickJump();
    /** Turns Cab Lock off, forgets a click on it, shows or hides it. */
    void setCabLockVisible (bool visible);
    void setSortOptions (bool visible, bool sorted);
    void enablePushpin();
    void setPinned (bool shouldBePinned);
    /** Layout mode 0 rows fit the view height, 1 fixed columns, 2 fixed rows. */
    void setListLayout (int mode, int count);
    void enableMultiSelection();
    void setControlsEnabled (bool enabled);
    void focusSearch();
    /** Called on every main-timer tick: while Cab Lock is shown and not clicked on, its
        toggle follows the Shift key. The key is asked for only then. */
    void syncCabLockWithShift();
    void syncCabLockWithShift (bool shiftDown);
    /** Where the tick reads the Shift key; the system's key state by default. */
    void setShiftKeySource (std::function<bool()> source) { shiftKeySource = std::move (source); }
    /** Stores result code 1. */
    void cancel();
    /** Whether a choice becomes the current entry as it is made (on by default, and again
        at every showList) or stays only selected until the caller, having taken it, marks it
        with markCurrent: the current mark then never shows a choice that may be refused. */
    void setChoiceMarksCurrent (bool on) noexcept { choiceMarksCurrent = on; }
    /** Makes the entry with this id the current one, marked and selected in the list. */
    void markCurrent (int id);

    //==============================================================================
    // The list model

    /** Rebuilds the visible list from the items and selects the current item in it. */
    void applyFilter (const juce::String& searchText, juce::uint32 colourFilter);
    void refreshList();
    void clearSearch (bool alsoColourFilter);
    void fillBankDropDown (int bankIndex);
    int findBankOfItem (int itemId) const;
    const ScrollableListItem* findItemById (int itemId) const;
    /** Colours every selected cell (and its item) and stores the colour by name. */
    void assignColour (juce::uint32 colour);
    void clearItems();
    void clearItemsAndBanks();
    bool isSortedByName() const;
    void toggleSortByName();

    //==============================================================================
    // Inspection, for callers and tests

    const std::vector<ScrollableListItem>& getItems() const noexcept { return items; }
    const std::vector<PickerBank>& getBanks() const noexcept { return banks; }
    int getCurrentItemId() const noexcept { return currentItemId; }
    bool isColourMode() const noexcept { return colourMode; }
    int getListKind() const noexcept { return listKind; }
    juce::uint32 getColourFilter() const noexcept { return colourFilter; }
    bool isCabLockEngagedByClick() const noexcept { return engagedByClick; }
    juce::Rectangle<int> getDialogBounds() const noexcept { return dialogBounds; }
    juce::Rectangle<int> getListBounds() const noexcept { return listBounds; }
    juce::uint32 getOverlayColour() const noexcept { return overlayColour; }
    juce::uint32 getTitleBarColour() const noexcept { return titleBarColour; }
    juce::uint32 getNumbersColour() const noexcept { return numbersColour; }

    OrbScrollableListCtrl* getList() const noexcept { return list.get(); }
    ORBLabelComponent* getTitleLabel() const noexcept { return labelTitle.get(); }
    ZQ3RectTextBtn* getCabLockButton() const noexcept { return btnCabLock.get(); }
    ZQ3DropDownCtrl* getQuickJump() const noexcept { return dropdownJump.get(); }
    DropDownCtrl* getBankDropDown() const noexcept { return dropdownBank.get(); }
    RectTextButton* getMultiSelectButton() const noexcept { return btnMultiSelection.get(); }
    RectTextButton* getFilterColourButton() const noexcept { return labelFilterColor.get(); }
    VekFxReadout* getSearchField() const noexcept { return editSearch.get(); }
    ORBDrawableButton* getSearchClearButton() const noexcept { return btnSearchClear.get(); }
    RectTextButton* getRefreshButton() const noexcept { return btnRefresh.get(); }
    RectTextButton* getPushpinButton() const noexcept { return btnPushpin.get(); }
    RectTextButton* getCloseButton() const noexcept { return btnClose.get(); }
    ZQ3RectTextBtn* getSortButton() const noexcept { return btnSortAlpha.get(); }
    ZQ3RectTextBtn* getSaveButton() const noexcept { return btnSave.get(); }
    ZQ3RectTextBtn* getCancelButton() const noexcept { return btnCancel.get(); }
    ZQ3RectTextBtn* getManageButton() const noexcept { return btnManage.get(); }

    //==============================================================================
    // Actions of the window's own controls (public so that tests can drive them)

    /** Save (0), click (1) or activation (2): stores a choice unless it comes within
        200 ms of opening or does not fit the Save mode. */
    void commitSelection (int kind);
    void saveSelection();
    void toggleMultiSelect();
    void showColourFilterMenu();
    void showAssignColourMenu();
    void showDragDropInfo();
    /** Writes "number,name" lines of every item to a file the user chooses. */
    void exportListItems();
    /** The colour-filter choice of menu entry `index` (0-based). */
    void chooseColourFilter (int index);

    //==============================================================================
    // juce::Component, listeners, zoom
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void rescale (bool apply) override;

private:
    bool cabLockFollowsShift() const;
    void buildFromSkin (const juce::String& sectionName);
    void buildList (const juce::XmlElement& w, juce::Rectangle<int> bounds);
    void setInitialStates();
    void setResult (const juce::Array<int>& ids);
    void setResultCode (int code);
    void setColourControlsVisible (bool visible);
    void setFilterColourIndicator (juce::uint32 colour);
    void setSearchText (const juce::String& text);
    void setReturnKeyEvent();
    void focusList();
    juce::uint32 activeColourFilter() const noexcept { return colourMode ? colourFilter : 0u; }
    const juce::OwnedArray<ColourMenuEntry>* colourEntries() const;
    void handleListMessage();
    void handleSearchMessage();

    ZQ3GlobalConfiguration* configuration;
    const SkinManager* skinManager;
    const ImageDepot* imageDepot;

    juce::Rectangle<int> dialogBounds, listBounds;
    juce::uint32 overlayColour = 0, titleBarColour = 0, viewportColour = 0;
    juce::uint32 numbersColour = 0, namesColour = 0;
    FieldBoxProps searchFieldBox;
    juce::Image favouriteImage;

    std::unique_ptr<OrbScrollableListCtrl> list;
    std::unique_ptr<ORBLabelComponent> labelTitle;
    std::unique_ptr<ZQ3RectTextBtn> btnCabLock;
    std::unique_ptr<ZQ3DropDownCtrl> dropdownJump;
    std::unique_ptr<DropDownCtrl> dropdownBank;
    std::unique_ptr<RectTextButton> btnMultiSelection;
    std::unique_ptr<RectTextButton> labelFilterColor;
    std::unique_ptr<VekFxReadout> editSearch;
    std::unique_ptr<ORBDrawableButton> btnSearchClear;
    std::unique_ptr<RectTextButton> btnRefresh;
    std::unique_ptr<RectTextButton> btnPushpin;
    std::unique_ptr<RectTextButton> btnClose;
    std::unique_ptr<ZQ3RectTextBtn> btnSortAlpha;
    std::unique_ptr<ZQ3RectTextBtn> btnSave;
    std::unique_ptr<ZQ3RectTextBtn> btnCancel;
    std::unique_ptr<ZQ3RectTextBtn> btnManage;
    bool hasFieldSearch = false;

    std::vector<ScrollableListItem> items;
    std::vector<PickerBank> banks;
    int currentItemId = 0;
    bool colourMode = false;
    int listKind = 0;
    juce::uint32 colourFilter = 0;

    bool pinned = false;
    bool closingOnClick = false; // the last choice was a click that closes the picker
    bool choiceMarksCurrent = true;
    ClickGuard clickGuard;
    bool engagedByClick = false;
    bool engagedByShift = false;
    std::function<bool()> shiftKeySource;
    juce::uint32 openedAt = 0;
    // Held so that the wait cursor shown at each opening is made once, not read from the
    // cursor theme every time.
    std::optional<juce::MouseCursor> heldWaitCursor;

    mutable juce::CriticalSection resultLock;
    int resultCode = resultNone;
    juce::Array<int> chosenIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PickerWindow)
};

/** The picker's sort order: trimmed names, "<EMPTY>" as empty, natural order ignoring case,
    empty names last. Negative when `a` comes first. */
int comparePickerItemNames (const ScrollableListItem& a, const ScrollableListItem& b);
