#pragma once

#include "librarian/ManagerMemory.h"
#include "librarian/browser/BrowserListComponent.h"
#include "link/messages/DeviceInfoMessages.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/FieldBoxProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class BrowserChooserDlg;
class ORBDrawableButton;
class ORBLabelComponent;
class ORBProgressBar;
class ORBWindowSplitter;
class OrbScrollableListCtrl;
class RectTextButton;
class ScreenHost;
class VekFxReadout;
class VekManageThread;
class ZQ3BrowserList;
class ZQ3RectTextBtn;
struct PanelContext;

/** The preset and cabinet manager: the device's presets (tab 0) or user cabinets (tab 1)
    as a grid of slots over the main screen. Every change goes into the tab's working copy
    and reaches the device only on Save, through a worker the window polls every 33 ms.
    While the window shows, the device manager's polling leaves the preset state and the
    lists alone. The main content builds it hidden and keeps it; its owner (the command
    target) listens. Left of the grid, divided from it by a splitter, the browser panel stages
    entries found on disk, which are dragged onto slots. Message thread. */
class VekManageDialog : public juce::Component,
                        public juce::ChangeListener,
                        public juce::Button::Listener,
                        public juce::DragAndDropContainer,
                        public juce::Timer,
                        public ORBResizableComponent,
                        public BrowserListComponent::Listener
{
public:
    /** The owner: re-reads names or the block library when the window asks. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void managerClosed() = 0;
        /** A `ContentKind`: what the owner re-reads before it opens the window again. */
        virtual void managerContentChanged (int kind) = 0;
    };

    enum ContentKind
    {
        presetNames = 0,
        cabinetNames = 1,
        scratchpadNames = 2,
        blockLibrary = 3
    };

    enum Tab
    {
        presetsTab = 0,
        cabinetsTab = 1
    };

    enum CellState
    {
        cellNormal = 0,
        cellChanged = 1,
        cellWritten = 2
    };

    static constexpr int windowWidth = 1538;
    static constexpr int windowHeight = 922;
    static constexpr int pollIntervalMs = 33;
    static constexpr int gridRows = 24;
    static constexpr int maxNameLength = 31;
    static constexpr int blankCabBytes = 8192;
    static constexpr const char* sectionName = "Vek-Manage-Dialog";
    static constexpr const char* cellDragDescription = "Vek-Manage Cell";
    static constexpr const char* browserDragDescription = "Vek-Manage Browser";
    static const juce::String renameCharacters;
    static const juce::Rectangle<int> panelArea;
    static const juce::Rectangle<int> listArea;

    VekManageDialog (const PanelContext& context, ScreenHost& host);
    ~VekManageDialog() override;

    //==============================================================================
    void openManager (Listener* listener, int tab);
    /** Closes after the questions; false when the user keeps the window. */
    bool closeManager();
    void setControlsEnabled (bool enabled);
    void notifyListener (bool refreshNames, bool reloadLibrary);
    void switchTab (int tab);

    /** Build the current tab's cells; the current preset number, or -1. */
    int fillPresetsList();
    int fillCabsList();
    void syncSlotsFromItems();
    void resetSlotFromItem (int index);
    void syncItemNames();

    void applySearch (const juce::String& text);
    void clearSearch();
    void findMatch (bool forward);
    void updateSelectionStatus();
    void setCellState (int cell, int state);
    void getBlankImage (juce::MemoryBlock& out) const;
    void showHelpOverlay();

    //==============================================================================
    // The browser panel (VekManageDialogBrowser.cpp)
    /** The main content's scan dialog, which the browser panel opens; not owned. */
    void setBrowserChooser (BrowserChooserDlg* dialog);
    BrowserChooserDlg* getBrowserChooser() const noexcept;
    ZQ3BrowserList* getBrowserPanel() const noexcept { return browserPanel.get(); }
    juce::Button* getBrowserPanelButton() const noexcept;
    juce::Button* getBrowserMenuButton() const noexcept;
    /** Closes the panel, remembering its proportion, or opens it again. */
    void toggleBrowserPanel();
    /** 1 selects every cell of the browser panel, 0 none, -1 inverts the selection. */
    void selectBrowserItems (int how);
    /** The "Browser" button's menu: the tab's browser table, performed by the command manager. */
    void showBrowserMenu();
    /** Places the browser panel's selected entries into consecutive slots from the grid's
        drop cell; nothing changes when they do not fit or one cannot be used. */
    void dropBrowserEntries();
    double getRememberedProportion() const noexcept { return rememberedProportion; }
    void browserEntryActivated() override {}

    //==============================================================================
    // Rename, save and the worker
    bool beginRename();
    void finishRename();
    void confirmSave();
    void startSave();
    void finishWrittenSlot (int index);
    void runPendingOperation();
    void completePendingOperation();

    //==============================================================================
    // Editing commands: the grid's context menu, the keys and the drops
    /** The context menu of the grid at its selection; false when the chosen command changed
        nothing (a refused rename) or none was chosen. */
    bool showContextMenu();
    /** Whether the context menu offers the command for the current selection. */
    bool isCommandEnabled (int commandId) const;
    /** Runs a context-menu command; false when it reports no change. */
    bool performCommand (int commandId);
    void clearSelected();
    void copyOrCut (bool cut);
    void finishCopyOrCut();
    void paste();
    void revertSlots (bool all, bool ask);
    void alphabetizeSelected();
    void finishAlphabetize();
    void loadSelected();
    /** "Import...": one file chosen into the single selected slot. */
    void importSelected();
    void startExport();
    void exportSelection();
    /** Files dropped on the cell `target`, imported into consecutive slots from it. */
    void importDroppedFiles (const juce::StringArray& paths, int target);
    void saveAllBlocksToLibrary();
    /** Cells dropped on the grid: grid event 3 (Shift: copy), 4 (Ctrl: move) or 5 (swap). */
    void handleListDrop (int eventCode);
    void finishDragCopyOrMove();
    void finishSwap();
    bool isCabSlotEmptyOrDeleted (int index) const;
    int countEmptySelectedCabs() const;
    /** The selected cells' indices (row + rows x column), in the grid's order. */
    juce::Array<int> getSelectedIndices() const;

    //==============================================================================
    // State, for the owner and tests
    int getCurrentTab() const noexcept { return currentTab; }
    bool isCabinetTab() const noexcept { return currentTab == cabinetsTab; }
    const juce::String& getTitle() const noexcept { return title; }
    ManagerMemory& getMemory (int tab) noexcept { return tab == cabinetsTab ? cabinetsMemory : presetsMemory; }
    ManagerMemory& getCurrentMemory() noexcept { return *currentMemory; }
    OrbScrollableListCtrl* getGrid() const noexcept { return grid.get(); }
    VekFxReadout* getSearchEntry() const noexcept { return editSearch.get(); }
    juce::Button* getSearchClearButton() const noexcept;
    juce::Button* getPreviousButton() const noexcept { return btnPrevious.get(); }
    juce::Button* getNextButton() const noexcept { return btnNext.get(); }
    juce::Button* getSaveButton() const noexcept;
    juce::Button* getCloseButton() const noexcept;
    juce::Button* getRefreshButton() const noexcept;
    ORBLabelComponent* getSearchStatusLabel() const noexcept { return labelSearchStatus.get(); }
    ORBLabelComponent* getStatusBar() const noexcept { return labelStatusBar.get(); }
    ORBProgressBar* getProgressBar() const noexcept { return progressBar.get(); }
    ORBWindowSplitter* getSplitter() const noexcept { return splitter.get(); }
    const juce::Array<int>& getSearchMatches() const noexcept { return searchMatches; }
    bool areControlsEnabled() const noexcept { return controlsEnabled; }
    const juce::MemoryBlock& getBlankPreset() const noexcept { return blankPreset; }
    const juce::MemoryBlock& getBlankCab() const noexcept { return blankCab; }
    /** The worker of the current operation, or of a closed opening that is still ending. */
    VekManageThread* getWorker() const noexcept { return worker.get(); }
    int getWorkerTask() const noexcept { return workerTask; }
    /** True while the worker belongs to an opening that was closed: its results are dropped. */
    bool isWorkerDraining() const noexcept { return workerDraining; }
    /** True while a worker runs: the working copy takes no edit then. */
    bool isBusy() const noexcept { return worker != nullptr; }
    /** The area kept left of the grid for a side panel (the browser), in window coordinates. */
    juce::Rectangle<int> getSidePanelArea() const noexcept { return sidePanelArea; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void rescale (bool apply) override;

private:
    void buildFromSkin();
    void buildGrid (const juce::XmlElement& widget);
    void buildBlankCab();
    void makeBlankPreset();
    void layoutPanels();
    void updateTabButtons();
    void focusGrid();
    void handleGridEvent();
    void handleSearchEvent();
    void handleDeviceNotification();
    void resetCellNameColour (int index, bool match);
    juce::String getText (int id, const juce::String& fallback = {}) const;
    bool portsOpen() const;
    void suspendPolling (bool suspend);
    void emptyMemories();
    void buildBrowserPanel (const juce::XmlElement& section);
    void prepareBrowserPanel();
    void placeBrowserPanel();
    /** The scan dialog closed: its entries go to the browser panel. */
    void takeChooserResult();
    /** F3 moves the text entry to the window's search field, Shift+F3 to the browser's. */
    bool handleSearchKey (const juce::KeyPress& key);
    /** True when the grid's last drop came from the browser panel's cells. */
    bool isBrowserDrop() const;
    /** A slot just filled from the browser: its cell shows the new name, changed. */
    void showPlacedSlot (int index);

    /** A worker with one item per slot; false, starting nothing, while one exists. */
    bool startWorker (int task, const juce::Array<int>& slots, bool writing);
    /** The timer's results step for the write tasks: settles each written slot that still
        holds what its item carried. */
    void settleWrittenSlots();
    /** True when the slot holds what it held when the worker took it. */
    bool slotIsAsHandedOver (int index) const;
    /** Stores what the worker read; answers the fetch-list slots it did not deliver. */
    juce::Array<int> applyFetchedData();
    void endWorker();

    void setUpOperation (int kind, const juce::Array<int>& selection, int dropTarget);
    /** The cell shows its slot: name, colour tag, state and (cabinets) italic flag. */
    void showSlotInCell (int index, int state);
    void showClearedCell (int index);
    /** A cell's number and name, as messages name a slot. */
    juce::String describeSlot (int index) const;
    void copyRecordIntoSlot (int index, const SlotRecord& record);
    /** The blocks of a finished "Save All Blocks to Library" go into the library and its folder. */
    void storeLibraryBlocks();

    const PanelContext& context;
    ScreenHost& host;
    Listener* listener = nullptr;

    int currentTab = presetsTab;
    juce::String title;
    ManagerMemory presetsMemory, cabinetsMemory;
    ManagerMemory* currentMemory = &presetsMemory;
    juce::MemoryBlock blankPreset, blankCab;
    FirmwareVersionInfo deviceVersion;
    DeviceSystemInfo deviceSystemInfo;
    bool firstOpeningDone = false;
    bool controlsEnabled = true;
    bool listeningToDevice = false;

    std::unique_ptr<VekManageThread> worker;
    int workerTask = 0;
    bool workerDraining = false;
    std::map<int, SlotRecord> handedOver; // the slots as a write worker took them

    double rememberedProportion = 0.0;
    juce::Array<int> searchMatches;

    // Skin values
    juce::uint32 viewportColour = 0xFF191919;
    juce::uint32 namesColour = 0xFF000000, namesColourSelected = 0xFF000000;
    juce::uint32 searchMatchColour = 0xFF000000, stripeColour = 0xFFD3D3D3;
    juce::Image cellIcon;
    int browserXOffset = 0, browserYOffset = 0;
    FieldBoxProps searchFieldBox;
    bool hasSearchField = false;
    juce::Rectangle<int> sidePanelArea;

    std::unique_ptr<OrbScrollableListCtrl> grid;
    std::unique_ptr<VekFxReadout> editSearch;
    std::unique_ptr<ORBDrawableButton> btnSearchClear;
    std::unique_ptr<juce::ArrowButton> btnPrevious, btnNext;
    std::unique_ptr<ORBLabelComponent> labelSearchStatus, labelStatusBar;
    std::unique_ptr<RectTextButton> btnRefresh, btnCloseSmall, btnBrowserPanel, btnBrowserMenu, btnBrowserHelp,
        tabPresets, tabCabs;
    std::unique_ptr<ZQ3RectTextBtn> btnSave, btnCancel;
    std::unique_ptr<ORBWindowSplitter> splitter;
    std::unique_ptr<ORBProgressBar> progressBar;
    std::unique_ptr<ZQ3BrowserList> browserPanel;
    juce::Component::SafePointer<BrowserChooserDlg> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekManageDialog)
};
