#pragma once

#include "editors/PanelContext.h"
#include "link/messages/DeviceInfoMessages.h"
#include "sharing/VekChangeClient.h"
#include "sharing/VekChangeResult.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class AsyncWebRequest;
class ScreenHost;
class ORBDrawableButton;
class ORBLabelComponent;
class ORBPaintedButton;
class ORBPaginationComponent;
class ORBWindowSplitter;
class RectTextButton;
class VekChangeDetailsComponent;
class VekChangeTableListBox;

/** The search state of one tab of the sharing browser. */
struct VekChangeSearchState
{
    juce::String kindWord;
    juce::int32 pageSize = 15; // 15, 30, 50, 100, 200, or 1 for "All"
    juce::int32 pageNumber = 0;
    juce::String sortColumn;
    bool sortAscending = false;
    juce::String filterText;
};

/** The sharing browser "Vek-Change": a search form (terms, field, setup, product), two tabs
    with their result tables and search states, results per page, a page bar, a filter and
    the details pane with its actions. The service's requests run on worker threads through
    `VekChangeClient` (the address is read from the settings at each request); their results
    come back on the message thread, so the window stays usable while the service is slow.
    A new search supersedes the one running; hiding the browser cancels both requests. A
    downloaded preset or cabinet goes to the device through the two device operations its
    device variant supplies. Each user action shows at most one warning for a failed search
    or download. The skin section "VekChangeDlg" builds it; every widget may be absent.
    Message thread only. */
class VekChange : public juce::Component,
                  public juce::Button::Listener,
                  public juce::ChangeListener,
                  public juce::TextEditor::Listener,
                  public ORBResizableComponent
{
public:
    static constexpr int tabPresets = 0;
    static constexpr int tabCabs = 1;
    /** runSearch's kinds: the tab shown, presets, cabinets. */
    static constexpr int kindShown = 0;
    static constexpr int kindPresets = 1;
    static constexpr int kindCabs = 2;
    static constexpr const char* title = "Vek-Change";
    /** The position text while a search waits for the service. */
    static constexpr const char* searchingText = "Searching...";

    /** What a finished download hands on: the file's bytes and its name. */
    using Downloaded = std::function<void (const juce::MemoryBlock& data, const juce::String& fileName)>;

    VekChange (const PanelContext& context, ScreenHost& screen);
    ~VekChange() override;

    //==============================================================================
    virtual void open (const FirmwareVersionInfo& version, const DeviceSystemInfo& system, juce::uint16 value);
    virtual void close();
    virtual void resetSearch (bool reset);
    virtual void setShown (bool shown);
    /** Hands a downloaded preset to the device: auditioned in the edit buffer or stored in
        a slot the user picks. True when a device load started (the browser then waits for
        its end with its controls disabled). */
    virtual bool sendPresetToDevice (const juce::MemoryBlock& data, bool audition) = 0;
    /** The same for a cabinet, with the chosen scratchpad. */
    virtual bool sendCabToDevice (const juce::MemoryBlock& data, bool audition, int scratchpadIndex) = 0;
    /** Asked when SAVE TO DEVICE is pressed, before anything is downloaded, counted or sent:
        false leaves everything as it is. */
    virtual bool confirmSaveToDevice() { return true; }

    void setControlsEnabled (bool enabled);
    bool areControlsEnabled() const noexcept { return controlsEnabled; }

    //==============================================================================
    // The search. Each starts the request and returns; its result is shown when it arrives.
    void runSearch (int page, int kind, bool selectFirstRow);
    void searchBothTabs();
    /** What the page bar asks for: that page of the tab shown, its first row selected. */
    void showPage (int page);
    void searchFromFirstPage();
    void selectTab (int tab);
    void showFieldMenu();
    void showSetupMenu();
    void showProductMenu();
    void beginSearchTermsEdit();
    void beginFilterEdit();
    void requestClose();
    void clearSearchTerms();
    void clearFilter();

    //==============================================================================
    // Results (the navigation and the actions)
    void updateItemIndexText();
    /** The position text last given to the details pane. */
    const juce::String& getPositionText() const noexcept { return positionText; }
    void updateDetails();
    void showResultsPerPageMenu();
    /** Applies a results-per-page choice (the menu's item id: 15 ... 200, or 1 for "All"). */
    void chooseResultsPerPage (int size);
    void setResultsPerPageText (int size);
    void handleTableEvent();
    void handleDetailsEvent();
    /** A pane event by code, as handleDetailsEvent reads it from the pane. */
    void performDetailsEvent (int code);
    void auditionSelection();
    /** Fetches the selected result's file on a worker; `then` runs with it on success only
        (nothing is selected, or the download failed: nothing happens). */
    void downloadPreset (Downloaded then);
    void downloadCab (Downloaded then);
    void savePresetToDisk (const juce::MemoryBlock& data, const juce::String& fileName);
    void saveCabToDisk (const juce::MemoryBlock& data, const juce::String& fileName);

    //==============================================================================
    // Read by the window, the device variant and tests
    int getCurrentTab() const noexcept { return currentTab; }
    const VekChangeSearchState& getSearchState (int tab) const noexcept { return tab == tabCabs ? cabs : presets; }
    juce::int32 getTotal (int tab) const noexcept { return tab == tabCabs ? cabsTotal : presetsTotal; }
    const std::vector<VekChangeResult>& getRecords (int tab) const noexcept
    {
        return tab == tabCabs ? cabRecords : presetRecords;
    }
    int getProductModelId() const noexcept { return productModelId; }
    const juce::Array<int>& getProductIds() const noexcept { return productIds; }
    void setProductIds (const juce::Array<int>& ids) { productIds = ids; }
    int getFieldMenuId() const noexcept { return fieldMenuId; }
    int getSetupMenuId() const noexcept { return setupMenuId; }
    bool hasSearchRun() const noexcept { return searchHasRun; }
    /** A search is waiting for the service. */
    bool isSearching() const noexcept;
    /** A search or a download is waiting for the service. */
    bool isWaitingForService() const noexcept;
    bool isSkipNextAudition() const noexcept { return skipNextAudition; }
    juce::String getTerms() const;
    juce::String getFilterText() const;

    VekChangeTableListBox* getCurrentTable() const noexcept { return currentTable; }
    VekChangeTableListBox* getTable (int tab) const noexcept
    {
        return tab == tabCabs ? tableCabs.get() : tablePresets.get();
    }
    VekChangeDetailsComponent* getDetails() const noexcept { return details.get(); }
    ORBPaginationComponent* getPageBar() const noexcept { return pageBar.get(); }
    /** A widget built from the skin by its name; null when the skin has none. */
    juce::Component* findWidget (const juce::String& name) const;
    juce::Rectangle<int> getSkinBounds() const noexcept { return skinBounds; }

    /** The name the product menu shows for a model id: 21 "ZQ3", 20 "WN7", the other
        models of the product table by their model names; empty for ids not in the table. */
    static juce::String productName (int modelId);
    /** The setup help box's text. */
    static juce::String setupHelpText();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void textEditorTextChanged (juce::TextEditor&) override {}
    void rescale (bool apply) override;

protected:
    // A copy: its parts outlive every panel, the record a caller built need not.
    const PanelContext context;
    ScreenHost& screen;
    FirmwareVersionInfo versionInfo;
    DeviceSystemInfo systemInfo;

    /** Collects the failures of one user action and shows the first when the outermost
        action ends, so a search of both tabs against a dead service shows one box. */
    class ActionScope
    {
    public:
        explicit ActionScope (VekChange& owner);
        ~ActionScope();

    private:
        juce::Component::SafePointer<VekChange> browser;
        bool outermost;
    };
    /** Notes why an action failed; shown once when the action ends. */
    void reportFailure (const juce::String& reason);

private:
    friend class ActionScope;

    /** One tab's search as it was asked for. */
    struct TabSearch
    {
        int tab = tabPresets;
        VekChangeSearchForm form;
        bool selectFirstRow = true;
    };
    /** The request part that reads the window: the tab's state and the form to send. */
    TabSearch prepareSearch (int page, int kind, bool selectFirstRow);
    /** Sends the searches in order on a worker, then shows each and runs `then`. */
    void startSearches (std::vector<TabSearch> searches, std::function<void()> then);
    /** The screen part: a tab's reply into its table, count label and the page bar. */
    void applySearch (const TabSearch& search, VekChangePage& result);
    void cancelRequests();
    juce::String serviceAddress() const;

    void buildFromSkin();
    void buildWidget (const juce::XmlElement& widget);
    void addWidget (const juce::String& name, std::unique_ptr<juce::Component> component, bool visible);
    ORBLabelComponent* label (const juce::String& name) const;
    void layoutTableAndDetails (VekChangeTableListBox* table);
    void refreshTabView();
    void setSearchLabelText (const juce::String& text);
    void setFilterLabelText (const juce::String& text);
    void endTermsEdit (bool search);
    void endFilterEdit();
    void setPageBarPage (int page);
    void setPageBarCount (int tab);
    int selectedRow() const;
    int rowsWithResults (int tab) const;
    VekChangeSearchState& stateOf (int tab) noexcept { return tab == tabCabs ? cabs : presets; }
    void download (int kind, Downloaded then);
    void reSearchAfterDownload();
    void saveToDisk (const juce::MemoryBlock& data, const juce::String& fileName, const juce::String& dialogTitle);
    void turnPage (int page, int row);
    void selectRow (int row);

    // Widgets by skin name (owned), plus typed pointers to the ones the browser drives.
    std::vector<std::pair<juce::String, std::unique_ptr<juce::Component>>> widgets;
    std::unique_ptr<VekChangeTableListBox> tablePresets, tableCabs;
    std::unique_ptr<VekChangeDetailsComponent> details;
    std::unique_ptr<ORBPaginationComponent> pageBar;
    std::unique_ptr<ORBWindowSplitter> splitter;
    VekChangeTableListBox* currentTable = nullptr;
    juce::TextEditor* editSearchTerms = nullptr;
    juce::TextEditor* editFilterTerms = nullptr;
    ORBPaintedButton* btnSearch = nullptr;
    ORBPaintedButton* btnResultsPerPage = nullptr;
    RectTextButton* ddResultsPerPage = nullptr;
    ORBLabelComponent* headerOverlay = nullptr;

    juce::Rectangle<int> skinBounds;
    juce::Image backgroundImage, logoImage, headerImage;
    juce::Rectangle<int> logoRect, headerRect, scrollbarBackgroundRect;
    juce::Colour scrollbarBackgroundColour;
    juce::String searchDefaultText;
    juce::Colour searchTextColour{0xFF000000}, searchDefaultTextColour{0xFF808080};
    juce::PopupMenu resultsPerPageMenu;

    int currentTab = tabPresets;
    int fieldMenuId = 1;
    int setupMenuId = 1;
    int productModelId = 0;
    juce::Array<int> productIds;
    juce::String terms;
    juce::String pendingSortColumn;
    bool pendingSortAscending = false;
    VekChangeSearchState presets, cabs;
    juce::int32 presetsTotal = 0, cabsTotal = 0;
    juce::var presetResults, cabResults; // guarded by lock
    std::vector<VekChangeResult> presetRecords, cabRecords;
    juce::CriticalSection lock;
    bool searchHasRun = false;
    bool skipNextAudition = false;
    bool controlsEnabled = true;
    juce::String lastAppliedFilter;

    juce::String positionText;
    std::unique_ptr<AsyncWebRequest> searchRequest, fileRequest;
    std::vector<TabSearch> runningSearches;
    int actionDepth = 0;
    juce::String actionFailure;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekChange)
};
