#pragma once

#include "librarian/browser/BrowserEntry.h"
#include "link/messages/DeviceInfoMessages.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BrowserChooserDlg;
class GlobalConfiguration;
class LocalisedTextStore;
class OrbScrollableListCtrl;
class SkinManager;
class VekFxReadout;

/** The manager's staging list of files found on disk: one entry list per browser mode, shown
    as a one-column cell list under a search field. It numbers, filters, marks favourites,
    sorts, exports the list as one ".syx" bank, reveals files, opens folders, bank files and
    dropped files through the scan dialog and reorders its entries by drags; it refuses drags
    from the device-memory grid. Cells refer to entries only by id. Message thread only. */
class BrowserListComponent : public juce::Component,
                             public juce::ChangeListener,
                             public juce::Button::Listener,
                             public juce::DragAndDropTarget,
                             public ORBResizableComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void browserEntryActivated() = 0;
    };

    static constexpr const char* sectionName = "BrowserList";
    static constexpr const char* listControlName = "BrowserListCtrl";
    static constexpr const char* ownDragDescription = "Vek-Manage Browser";
    static constexpr const char* gridDragDescription = "Vek-Manage Cell";
    static constexpr const char* gridDragRefusal =
        "Dragging from the memory locations to the Browser is not currently supported.";
    static constexpr int maxBankEntries = 128;
    static constexpr int maxSearchLength = 31;

    enum MenuCommand
    {
        commandMarkFavorites = 2207,
        commandUnmarkFavorites = 2208,
        commandToggleFavorites = 2209,
        commandAudition = 2213,
        commandClearSelected = 2215,
        commandShowInFolder = 2224
    };

    enum SortKey
    {
        sortByName = 1,
        sortByOrderAdded = 2,
        sortByFileDate = 3,
        sortByFileName = 4
    };

    enum TextId
    {
        textImportPreset = 22,
        textSaveAsBank = 106,
        textBankSize = 107
    };

    /** None of the three is owned; each may be null. */
    BrowserListComponent (const LocalisedTextStore* texts, GlobalConfiguration* settings, const SkinManager* skin);
    ~BrowserListComponent() override;

    /** Builds the widgets of the "BrowserList" section; a missing one is left out. */
    virtual void buildFromSkin();

    //==============================================================================
    void setChooserDialog (BrowserChooserDlg* dialog) noexcept { chooser = dialog; }
    void setVersionInfo (const FirmwareVersionInfo& info) noexcept { versionInfo = info; }
    void setMode (int newMode);
    int getMode() const noexcept { return mode; }
    void setListener (Listener* newListener) noexcept { listener = newListener; }
    void addAcceptedDragDescription (const juce::String& description);
    void setEmptyListText (const juce::String& text, const juce::Font& font, juce::uint32 colour, int justification,
                           juce::Rectangle<int> area);
    void setEmptyListText (const juce::String& text);
    OrbScrollableListCtrl* getListControl() const noexcept { return list.get(); }
    VekFxReadout* getSearchField() const noexcept { return searchField.get(); }
    juce::Button* getClearButton() const noexcept { return clearButton.get(); }
    void setAutoActivate (bool on) noexcept { autoActivate = on; }

    /** Where the Shift key's state is read; tests replace it. */
    std::function<bool()> isShiftHeld = [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown(); };

    //==============================================================================
    BrowserEntry* getEntry (int id) const;
    int getEntryIndex (int id) const;
    juce::OwnedArray<BrowserEntry>* getListForMode (int listMode);
    /** Selected cells only, or all cells. */
    int getNumCells (bool selectedOnly) const;
    void getSelectedEntries (juce::Array<BrowserEntry*>& out) const;
    bool getShowOnlyFavorites() const noexcept { return onlyFavorites; }
    juce::String getSearchText() const;

    //==============================================================================
    void refreshList (const juce::String& searchText);
    void clearEntries();
    bool removeEntry (int id);
    void clearSelectionMarks();
    void clearSearch (bool rebuild);
    void setSearchEditing (bool editing);
    void openFolders (const juce::StringArray& folders, bool append);
    void openBankFile();
    /** Writes every SysEx entry of the list into one ".syx" file; ".ir" and WAV entries
        cannot go into a bank and are counted in a message. False when nothing was written. */
    bool exportBankFile();
    void takeChooserResults();
    void markSelectedFavorites (int how);
    void clearAllFavorites();
    void setShowOnlyFavorites (bool on);
    void removeSelectedEntries();
    void clearAll();
    /** Sorts ascending by key, stable: entries whose file is gone go last, ties keep the
        order found. */
    void sortEntries (int key);
    void showSelectedInFolder();

    virtual void activateCurrentEntry();
    virtual void showContextMenu();

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void rescale (bool apply) override;

protected:
    /** Shows the list's menu under the mouse and carries out the command chosen, unless the
        list has gone meanwhile. */
    void runContextMenu (const juce::PopupMenu& menu);

    juce::OwnedArray<BrowserEntry>& currentList() noexcept { return lists[mode]; }
    const juce::OwnedArray<BrowserEntry>& currentList() const noexcept { return lists[mode]; }
    /** Refreshes and then puts the view back where it was. */
    void refreshKeepingScroll();
    void searchFieldReported (int code);
    void listReported (int code);
    void dropCellsOnCell (int code);
    void warn (const juce::String& text);
    bool recursiveSetting() const;
    juce::String text (int id) const;

    const LocalisedTextStore* texts;
    GlobalConfiguration* settings;
    const SkinManager* skin;
    BrowserChooserDlg* chooser = nullptr;
    FirmwareVersionInfo versionInfo;
    int mode = browserModePresets;
    juce::OwnedArray<BrowserEntry> lists[browserModeCount];
    bool onlyFavorites = false;
    bool autoActivate = false;

    juce::Colour backgroundColour{0xFF555555};
    juce::Colour searchBarColour{0xFFD3D3D3};
    int searchBarHeight = 30;
    juce::StringArray acceptedDragDescriptions;
    Listener* listener = nullptr;

    juce::String emptyText;
    juce::Font emptyFont{14.0f};
    juce::uint32 emptyColour = 0xFFB4B8BE;
    int emptyJustification = juce::Justification::centred;
    juce::Rectangle<int> emptyArea;

    std::unique_ptr<VekFxReadout> searchField;
    std::unique_ptr<juce::Button> clearButton;
    std::unique_ptr<OrbScrollableListCtrl> list;
    juce::Image favoriteImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserListComponent)
};
