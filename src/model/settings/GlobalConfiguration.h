#pragma once

#include "model/catalogues/ColorAssignments.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

/** The names of the keys in the settings file. */
namespace SettingKeys
{
inline constexpr const char* mainWindowState = "MAIN_WINDOW_STATE";
inline constexpr const char* vekchangeWindowState = "VEKCHANGE_WINDOW_STATE";
inline constexpr const char* mruDirImport = "MRU_DIR_IMPORT";
inline constexpr const char* mruDirectory = "MRU_DIRECTORY";
inline constexpr const char* mruSysexInfo = "MRU_SYSEX_INFO";
inline constexpr const char* snapshotsDir = "SNAPSHOTS_DIR";
inline constexpr const char* effectDefsDir = "EFFECT_DEFS_DIR";
inline constexpr const char* blocksDefsDir = "BLOCKS_DEFS_DIR";
inline constexpr const char* templatesDir = "TEMPLATES_DIR";
inline constexpr const char* midiIn = "MIDI_IN";
inline constexpr const char* midiOut = "MIDI_OUT";
inline constexpr const char* mouseScrolling = "MOUSE_SCROLLING";
inline constexpr const char* knobTracking = "KNOB_TRACKING";
inline constexpr const char* language = "LANGUAGE";
inline constexpr const char* promptManagerLoad = "PROMPT_MANAGER_LOAD";
inline constexpr const char* promptManagerWaitTime = "PROMPT_MANAGER_WAIT_TIME";
inline constexpr const char* promptManagerResync = "PROMPT_MANAGER_RESYNC";
inline constexpr const char* showTooltips = "SHOW_TOOLTIPS";
inline constexpr const char* checkForUpdate = "CHECK_FOR_UPDATE";
inline constexpr const char* allowMoreThanOne = "ALLOW_MORE_THAN_ONE";
inline constexpr const char* searchNumberAndName = "SEARCH_NUMBER_AND_NAME";
inline constexpr const char* browserRecurseDirectories = "BROWSER_RECURSE_DIRECTORIES";
inline constexpr const char* browserPresetClearList = "BROWSER_PRESET_CLEAR_LIST";
inline constexpr const char* browserCabClearList = "BROWSER_CAB_CLEAR_LIST";
inline constexpr const char* browserScratchpad = "BROWSER_SCRATCHPAD";
inline constexpr const char* browserSplitterPreset = "BROWSER_SPLITTER_PRESET";
inline constexpr const char* browserSplitterCab = "BROWSER_SPLITTER_CAB";
inline constexpr const char* checkAutoPauseOnResync = "CHECK_AUTO_PAUSE_ON_RESYNC";
inline constexpr const char* irProcessingMode = "IR_PROCESSING_MODE";
inline constexpr const char* irOutputFormat = "IR_OUTPUT_FORMAT";
inline constexpr const char* wavImportFormat = "WAV_IMPORT_FORMAT";
inline constexpr const char* editorVersion = "EDITOR_VERSION";
inline constexpr const char* presetsPrompt = "PRESETS_PROMPT";
inline constexpr const char* presetsVersionMajor = "PRESETS_VERSION_MAJOR";
inline constexpr const char* presetsVersionMinor = "PRESETS_VERSION_MINOR";
inline constexpr const char* promptEdited = "PROMPT_EDITED";
inline constexpr const char* readPresetsAtStartup = "READ_PRESETS_AT_STARTUP";
inline constexpr const char* readCabsAtStartup = "READ_CABS_AT_STARTUP";
inline constexpr const char* globalRefreshRate = "GLOBAL_REFRESH_RATE";
inline constexpr const char* levelingWindowState = "LEVELING_WINDOW_STATE";
inline constexpr const char* presetMru = "PRESET_MRU";
inline constexpr const char* presetPickerSort = "PRESET_PICKER_SORT";
inline constexpr const char* autoUpdateDir = "AUTO_UPDATE_DIR";
inline constexpr const char* autoUpdateSkipCheck = "AUTO_UPDATE_SKIP_CHECK";
inline constexpr const char* firmwareUpdateDir = "FIRMWARE_UPDATE_DIR";
inline constexpr const char* firmwareUpdateSkipCheck = "FIRMWARE_UPDATE_SKIP_CHECK";
inline constexpr const char* cabCipherKey = "CAB_CIPHER_KEY";
/** The preset-sharing service's base address; empty (the default) means no service. */
inline constexpr const char* sharingServiceUrl = "SHARING_SERVICE_URL";
/** The update service's base address; empty (the default) means no update checks. */
inline constexpr const char* updateServiceUrl = "UPDATE_SERVICE_URL";
/** The 14 lower-case letters the update service puts after "/rss/"; empty by default. */
inline constexpr const char* updateFeedSegment = "UPDATE_FEED_SEGMENT";
/** The maker's support page; empty (the default) hides its link. */
inline constexpr const char* supportUrl = "SUPPORT_URL";
/** The backup tool's help links: its manual, a help video and the maker's forum; empty (the
    default) means no address, which the tool says when the link is clicked. */
inline constexpr const char* toolManualUrl = "TOOL_MANUAL_URL";
inline constexpr const char* toolVideoUrl = "TOOL_VIDEO_URL";
inline constexpr const char* forumUrl = "FORUM_URL";
} // namespace SettingKeys

/** Replaces an empty path, or one naming nothing that exists, by the Documents folder. */
void defaultToDocumentsFolder (juce::String& path);

/** The program's settings: every preference, recent folder and window state as a plain
    member, read from and written to the per-user settings file in one pass each, plus the
    colour-assignment store and its own file. Message thread only. */
class GlobalConfiguration : private juce::Timer
{
public:
    /** The program's own version, written as EDITOR_VERSION: 1.0.9. */
    static constexpr juce::int32 programVersion = 65545;
    /** The settings file is written this long after its last change. */
    static constexpr juce::int32 saveDelayMs = 3000;

    GlobalConfiguration (const juce::String& defaultMidiIn, const juce::String& defaultMidiOut,
                         const juce::String& colorFileName);
    ~GlobalConfiguration() override;

    virtual void loadSettings();
    virtual void saveSettings();

    juce::String getRecentFolder();
    juce::String getImportFolder();
    juce::String getSysexInfoFolder();
    juce::String getTemplatesFolder();

    /** The default ports become the ports in use (after a session's own ports: the user's
        choice in the file stays as it is). */
    void resetMidiPorts();
    void getDefaultMidiPorts (juce::String& in, juce::String& out) const;

    /** Ports of this run alone (the simulated device's): they become the default ports and
        the ports in use, and loading keeps them; MIDI_IN and MIDI_OUT in the settings file
        keep the user's own choice unless the user chooses ports during the run. */
    void useSessionPorts (const juce::String& in, const juce::String& out);
    /** The user chose the ports in use (the preferences' port menus, the device finder):
        they are saved as MIDI_IN and MIDI_OUT even in a run on session ports. */
    void portsChosenByUser() noexcept { userChosePorts = true; }
    bool hasSessionPorts() const noexcept { return sessionPorts; }

    /** The per-user settings file; the update checks keep their own keys in it. Null when
        it cannot be opened. */
    juce::PropertiesFile* getUserSettings();

    juce::File getSettingsFile() const;
    juce::File getColourFile() const;

    /** Writes the settings file when it has changes older than the save delay; driven by a
        timer, callable directly. True when a write happened and succeeded. */
    bool saveIfDue();

    /** Writes pending changes now. False when a write was needed and failed. */
    bool flush();

    //==============================================================================
    juce::uint8 midiChannel = 1;
    juce::uint16 presetNumberOffset = 0;
    juce::String mainWindowState;
    juce::String vekchangeWindowState;
    juce::String mruDirImport;
    juce::String mruDirectory;
    juce::String mruSysexInfo;
    juce::String editorDocumentsFolder;
    juce::String snapshotsDir;
    juce::String effectDefsDir;
    juce::String blocksDefsDir;
    juce::String templatesDir;
    juce::String midiIn;
    juce::String midiOut;
    juce::uint8 openPortsByIndex = 0;
    juce::int32 inputPortIndex = -1;
    juce::int32 outputPortIndex = -1;
    juce::uint8 portsChanged = 0;
    juce::int32 mouseScrolling = 1;
    juce::int32 knobTracking = 1;
    juce::int32 language = 1;
    bool promptManagerLoad = true;
    bool promptManagerWaitTime = true;
    bool promptManagerResync = true;
    bool showTooltips = true;
    bool allowMoreThanOne = false;
    bool searchNumberAndName = true;
    bool checkForUpdate = true;
    bool checkAutoPauseOnResync = true;
    bool browserRecurseDirectories = true;
    bool browserPresetClearList = true;
    bool browserCabClearList = true;
    juce::int32 browserScratchpad = 0;
    double browserSplitterPreset = 0.0;
    double browserSplitterCab = 0.0;
    ColorAssignments colorAssignments;
    juce::int32 irProcessingMode = 3;
    /** The cabinet cipher's base key as 32 hex digits; never logged or shown. A malformed
        value reads as the default. */
    juce::String cabCipherKey = defaultCabCipherKey;
    static constexpr const char* defaultCabCipherKey = "5A3C9E17C4D2816B0F7E3A958B61D4E2";
    juce::int32 irOutputFormat = 2;
    juce::int32 wavImportFormat = 3;
    juce::int32 editorVersion = 0;
    bool presetsPrompt = true;
    juce::int32 presetsVersionMajor = 0;
    juce::int32 presetsVersionMinor = 0;
    juce::String defaultMidiIn;
    juce::String defaultMidiOut;
    juce::String colorFileName;

protected:
    void checkTemplatesFolder();
    void loadColorAssignments();
    /** False when the write failed or was refused (a folder in the way). */
    bool saveColorAssignments();

private:
    class SettingsFile;

    void timerCallback() override;

    juce::PropertiesFile::Options options;
    std::unique_ptr<SettingsFile> userSettings;

    bool sessionPorts = false;
    bool userChosePorts = false;

    /** A colour file that failed to load is left alone until the user changes a colour. */
    bool colourFileDamaged = false;
    juce::uint32 colourChangesAtLoad = 0;

    JUCE_DECLARE_NON_COPYABLE (GlobalConfiguration)
};
