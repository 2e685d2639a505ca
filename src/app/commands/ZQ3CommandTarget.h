#pragma once

#include "CommandInformation.h"
#include "CommandPanels.h"
#include "PresetListItems.h"
#include "controls/blocks/LibraryInsertTarget.h"
#include "device/manager/DeviceManagerInterfaces.h"
#include "librarian/VekManageDialog.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/catalogues/CommandIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class BlockLibraryManager;
class PresetTranslator;
class LocalisedTextStore;
class MidiProcessing;
class SnapshotList;
class ZQ3DeviceManager;
class ZQ3GlobalConfiguration;
class DeviceEnumerator;
class LocalisedTextStore;
class ReleaseNotesViewer;
class PickerWindow;

/** The one target of every command: menu items, popup items, keys and panel buttons. It
    gives each command its information afresh from the live state (texts, default key,
    enabled and ticked), carries the commands out, and follows the device manager's
    notifications: some jobs lock every command but "Pause Communications" while they run.
    Message thread. */
class ZQ3CommandTarget : public juce::ApplicationCommandTarget,
                         public juce::ChangeListener,
                         public LibraryInsertTarget,
                         public VekManageDialog::Listener,
                         public PolledStateListener
{
public:
    /** What the target reads and drives; any may be null (the command then does nothing). */
    struct Sources
    {
        ZQ3DeviceManager* deviceManager = nullptr;
        ZQ3GlobalConfiguration* settings = nullptr;
        MidiProcessing* link = nullptr;
        SnapshotList* snapshots = nullptr;
        juce::ApplicationCommandManager* commandManager = nullptr;
        LocalisedTextStore* textStore = nullptr;
        BlockLibraryManager* blockLibrary = nullptr;
        /** Parses the presets of a bank file for its list. */
        PresetTranslator* presetTranslator = nullptr;
    };

    /** Listens to the device manager until destroyed. */
    explicit ZQ3CommandTarget (const Sources& sources);
    /** Reads its sources afresh each time from the provider (the context's members, which
        may be deleted one by one). */
    explicit ZQ3CommandTarget (std::function<Sources()> sourceProvider);
    ~ZQ3CommandTarget() override;

    /** The main screen's panels and the main window; null while they do not exist. */
    void setPanels (CommandPanels* newPanels) noexcept { panels = newPanels; }
    CommandPanels* getPanels() const noexcept { return panels; }
    void setMainWindow (CommandWindow* newWindow) noexcept { window = newWindow; }
    /** The device finder the finder command shows; the target follows its results. */
    void setDeviceFinder (DeviceEnumerator* finder);

    //==============================================================================
    ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
    /** Runs the command named by the low 16 bits, with the upper 16 bits as its argument
        where it takes one; true for every id. */
    bool perform (const InvocationInfo& info) override;

    /** A button's tooltip: the description (or the short name) and each assigned key in
        brackets. */
    void getCommandTooltip (int commandId, juce::String& text);

    /** The state the information of a command is computed from. */
    CommandState takeState (int commandId);

    //==============================================================================
    /** Runs the command directly, whatever its enabled state. */
    bool invokeCommand (int commandId);
    void invokeInsertBlock (int blockType);
    void invokeLibraryInsert (int entry) override;
    /** Edits the block when it is always editable or placed in the preset; false otherwise. */
    bool invokeEditBlock (int blockId);

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** False while a job that locks the commands runs. */
    bool areCommandsEnabled();

    /** The identity of the device, as the last version query left it. */
    struct DeviceIdentity
    {
        bool valid = false;
        bool connected = false;
        FirmwareVersionInfo version;
        bool hasSystemInfo = false;
        DeviceSystemInfo systemInfo;
    };
    const DeviceIdentity& getDeviceIdentity() const noexcept { return deviceIdentity; }

    /** The preset list's "Save a Copy To": asks before replacing the preset at `index` with
        the current one; true when it saved. */
    bool confirmSavePreset (int index);

    //==============================================================================
    // Files, snapshots, name lists, logs and release notes (ZQ3CommandTargetFiles.cpp)

    /** Takes a dropped or chosen file: pastes its preset into the edit buffer or refuses
        it with a message naming the reason. True when the file was taken. With
        `rememberFolder` its folder becomes MRU_DIR_IMPORT. */
    bool openFile (const juce::String& path, bool rememberFolder);
    /** Pastes one preset dump into the edit buffer, asking first when the current preset is
        edited and PROMPT_EDITED is on; false when declined or not started. */
    bool importPresetToEditBuffer (const juce::MemoryBlock& dump);

    int getPresetListMode() const noexcept { return presetListMode; }
    /** An open preset list follows the device's current preset (and its edited mark). */
    void polledStateChanged (bool presetState, bool blockStates) override;
    /** The items the preset list window shows, as the last `showPresetList` built them. */
    const std::vector<PresetListItems::Item>& getPresetListItems() const noexcept { return presetListItems; }
    bool isPresetListExportPending() const noexcept { return presetListExportPending; }
    /** The release notes viewer once shown; the target keeps it until destroyed. */
    ReleaseNotesViewer* getReleaseNotesViewer() const noexcept { return releaseNotes.get(); }

    // The preset and cabinet manager's owner (ZQ3CommandTargetManager.cpp)
    void managerClosed() override;
    void managerContentChanged (int kind) override;
    /** What the manager waits for before it opens again: 0 nothing, else a `ManagerRefresh`. */
    int getManagerRefreshNote() const noexcept { return managerRefreshNote; }

protected:
    /** False for commands whose receiver is not built yet: they show greyed. */
    virtual bool hasReceiver (int commandId) const;

private:
    enum ManagerRefresh
    {
        noManagerRefresh = 0,
        managerPresetNames = 1,
        managerCabinetNames = 2,
        managerScratchpadNames = 3
    };
    /** Offers the presets of an opened bank file in the preset list window. */
    void showBankImportList();
    void managePresets();
    void manageCabs();
    /** Closes the other panels and, when the manager may close, opens it on the tab. */
    void openManager (int tab);
    void followManagerRefresh (int code);
    void applyCommandLock (int code);
    /** A locking job that never ended (cancelled when the device went away) releases the lock. */
    void releaseStaleCommandLock();
    bool isLockingJobRunning() const;

    void clearPreset();
    void requestPauseToggle();
    void showAvailableDevices();
    void showPreferences();
    void showPresetLeveling();
    void deviceFinderChanged (DeviceEnumerator& finder);
    void setFullScreen();
    void setNormalSize();
    void refreshAfterNewFirmware();
    void bypassAllBlocksInScene();
    void clearSnapshotList();
    void refreshPresetNames();
    void copyAmpOrCabChannelToAll (int blockId, int channel, int flags);

    // Preset, scene, amp-only and cab-only channel, library and undo commands
    // (ZQ3CommandTargetPresets.cpp); false for the ids they do not handle.
    bool performPresetCommand (int id);
    void revertPreset();
    void savePreset();
    /** Open the control strip's preset-name, preset-number or current scene-name box for
        typing, unless a modal panel is visible. */
    void renamePreset();
    void editPresetNumber();
    void renameScene();
    void stepPreset (bool next);
    void startPresetFileJob (int kind);
    void saveAllBlocksToLibrary();
    void selectScene (int scene);
    void swapCurrentScene (int scene);
    void copyCurrentScene (int mask);
    void copySceneToEnd();
    void fullyResetChannel (int blockId, bool allChannels, bool ampOnly);
    void copyChannel (int from, int to, int flag, int blockId);
    void swapChannels (int from, int to, int flag, int blockId);
    void copyChannelToClipboard (int flag, int blockId);
    void refreshLibrary();
    void undoRedo (bool undo);

    // The tuner and the scene manager (ZQ3CommandTargetTools.cpp); false for other ids.
    bool performToolCommand (int id);
    void showTuner();
    /** The backup and firmware tool, without a file. */
    void openBackupTool();
    void toggleSceneManager();
    /** Command 1310: the sharing window once every preset name is known; otherwise the names
        are read first (only when `mayRefreshNames`) and the window opens at their end. */
    void openPresetSharing (bool mayRefreshNames);
    bool vekChangePending = false;

    // The expert view, the mix and routing page, the Setup, Controllers and Scene MIDI
    // blocks, page steps and the quick-build palette (ZQ3CommandTargetView.cpp); false for
    // other ids.
    bool performViewCommand (int id, int argument);
    void setExpertView (bool on);
    void showQuickBuild (int mode);
    void showMixRouting (int page);
    void showEditorPanel (int blockId);
    void stepEditorPage (bool next);

    // Block, bypass, routing, channel and block library commands of the grid and the
    // effect editor (ZQ3CommandTargetBlocks.cpp); false for the ids they do not handle.
    bool performBlockCommand (int id, int argument);
    void cutBlock();
    void copyBlock();
    void pasteBlock();
    void insertLibraryBlock (int entry);
    void setBypass (int state, bool allScenes);
    void setRouting (int mode);
    void setChannel (int channel, bool allScenes);
    void nextChannel();
    void resetEditedBlockChannel (bool allChannels);
    void softResetAmpChannel (bool allChannels);
    void pasteChannelClipboard();
    void saveBlockToLibrary (bool saveAs);
    /** The edited block, with Output 1 standing for the amp; 0 for none. */
    int editedChannelBlock() const;

    // The manager's browser commands, on its browser panel (ZQ3CommandTargetBrowser.cpp);
    // false for other ids.
    bool performBrowserCommand (int id);

    // Port, tooltip, update-check, About and converter settings commands
    // (ZQ3CommandTargetWindow.cpp); false for the ids they do not handle.
    bool performWindowCommand (int id);
    void reopenMidiPort (bool input);
    void applyTooltipSetting();
    void queueUpdateCheck (int code);
    void showAbout();
    void setIrProcessingMode (int mode);
    void setIrOutputFormat (int format);
    void setWavImportFormat (int format);

    void importPreset();
    void newFromTemplate();
    void chooseAndOpen (const juce::String& folder, int titleTextId, const juce::String& patterns, bool rememberFolder);
    void refuseFile (int textId, const juce::String& fixedText, const juce::String& modelName);
    void showSysExFileInformation();
    void loadSnapshot (int index);
    void showSnapshotsFolder();
    void createPresetList();
    void createPresetSceneList();
    void showLog (const juce::String& folder, const juce::String& fileName, const juce::String& missingText);
    void showReleaseNotes();
    // The preset list window (ZQ3CommandTargetPresetList.cpp)
    PickerWindow* getPicker() const;
    void displayPresetList (int mode, bool focusSearch);
    void showPresetList();
    void closePresetList (bool forgetBankFile);
    void presetListResult (PickerWindow& picker);
    int getNumDevicePresets() const;
    void exportPresetList();
    void exportPresetSceneNames();
    void writeTextExport (const juce::String& title, const juce::String& defaultName, const juce::String& text);
    /** Finishes the commands that wait for a job: the name lists. */
    void followFileJobs (int code);
    juce::String getText (int textId) const;
    juce::Component* getMainContent() const;

    Sources getSources() const { return provider ? provider() : Sources{}; }

    std::function<Sources()> provider;
    ZQ3DeviceManager* listenedTo = nullptr;
    CommandPanels* panels = nullptr;
    CommandWindow* window = nullptr;
    juce::Component::SafePointer<DeviceEnumerator> deviceFinder;

    bool commandsEnabled = true;
    DeviceIdentity deviceIdentity;

    int presetListMode = PresetListItems::modeUnused;
    bool presetListFocusSearch = false;
    bool presetListKeepOpen = false;
    juce::String presetListSearchText;
    std::vector<PresetListItems::Item> presetListItems;
    int presetListShownCurrent = -1; // the preset the list marks as current
    bool presetListShownEdited = false;
    bool presetListExportPending = false;
    int managerRefreshNote = noManagerRefresh;
    std::vector<juce::MemoryBlock> loadedPresets;
    int loadedPresetsModel = 0xFE;
    /** The block the Setup command returns to; 0 until set. */
    juce::int16 setupReturnBlock = 0;
    std::unique_ptr<ReleaseNotesViewer> releaseNotes;

    JUCE_DECLARE_NON_COPYABLE (ZQ3CommandTarget)
};
