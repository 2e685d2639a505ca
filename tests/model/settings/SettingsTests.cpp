// Settings: construction values, load rules, save/load round trips, the delayed atomic
// write, polling intervals and the colour file beside the settings file.

#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
using Entries = std::vector<std::pair<juce::String, juce::String>>;

// Each test gets folders without settings, a clock that moves only when the test advances it, and
// a recorder for messages. Tests hand over their input either by setting members or by writing a
// settings file before the configuration loads it.
class Settings : public ::testing::Test
{
protected:
    // Wiping before the test as well as after it removes what an interrupted run may have left.
    // The documents folder is created because some tests put files straight into it.
    void SetUp() override
    {
        wipe();
        Folders::userDocuments().createDirectory();
    }
    void TearDown() override { wipe(); }

    // Deletes whole folders on disk, wherever Folders places them. Tests that share these folders
    // would disturb one another if they ran at the same time.
    static void wipe()
    {
        Folders::applicationSettingsFolder().deleteRecursively();
        Folders::userDocuments().getChildFile (Folders::makerName).deleteRecursively();
    }

    static juce::File settingsFile() { return Folders::applicationSettingsFolder().getChildFile ("ZQ3-Edit.settings"); }

    // The name must equal the third constructor argument in make(), or the tests would look at a
    // file that the configuration does not use.
    static juce::File colourFile()
    {
        return Folders::applicationSettingsFolder().getChildFile ("color-assignments_iii.dat");
    }

    // Only constructs the configuration. Values from the file arrive with a separate call of
    // loadSettings, so a test can look at the state before it.
    static std::unique_ptr<ZQ3GlobalConfiguration> make()
    {
        return std::make_unique<ZQ3GlobalConfiguration> ("ZQ3", "ZQ3", "color-assignments_iii.dat");
    }

    /** Writes a settings file by hand, as a user or an older program might have left it. */
    static void writeSettings (const Entries& entries)
    {
        juce::XmlElement root ("PROPERTIES");
        for (const auto& [key, value] : entries)
        {
            auto* e = root.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", value);
        }
        // The folder has to be created first, since SetUp has removed it. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (root.writeTo (settingsFile()));
    }

    // The file is written before the configuration loads it. An empty list still gives a file, one
    // without keys, so a missing key can be tested apart from a missing file.
    static std::unique_ptr<ZQ3GlobalConfiguration> loadFrom (const Entries& entries)
    {
        writeSettings (entries);
        auto cfg = make();
        cfg->loadSettings();
        return cfg;
    }

    // Reads the file on its own, without the configuration, so a test sees what was really
    // written. A file that is missing or does not parse gives an empty array.
    static juce::StringPairArray readBack()
    {
        juce::StringPairArray values;
        if (auto xml = juce::parseXML (settingsFile()))
            for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                values.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));
        return values;
    }

    // The clock comes before the ScopedClock that is built from it and so also outlives it. Time
    // stands at 50000 milliseconds until a test advances it, and no delayed save falls due before
    // that.
    ManualClock clock{50000};
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
};
} // namespace

TEST_F (Settings, ConstructionGivesDefaultsAndTouchesNoFile)
{
    auto cfg = make();
    // The first two folder settings are compared as text and must end with a separator. Those
    // compared as juce::File below would match with or without one, which is why snapshotsDir gets
    // an extra check of its ending.
    const auto work = juce::File::addTrailingSeparator (Folders::documentsWorkFolder().getFullPathName());

    EXPECT_EQ (cfg->midiIn, "ZQ3");
    EXPECT_EQ (cfg->colorFileName, "color-assignments_iii.dat");
    EXPECT_EQ (cfg->editorDocumentsFolder, work);
    EXPECT_EQ (cfg->mruDirectory, work);
    EXPECT_EQ (cfg->mruDirImport, Folders::userDocuments().getFullPathName());
    EXPECT_EQ (juce::File (cfg->snapshotsDir), Folders::documentsWorkFolder().getChildFile ("presets/snapshots"));
    EXPECT_EQ (juce::File (cfg->templatesDir), Folders::documentsWorkFolder().getChildFile ("presets/templates"));
    EXPECT_EQ (juce::File (cfg->blocksDefsDir), Folders::documentsWorkFolder().getChildFile ("blocks"));
    EXPECT_EQ (juce::File (cfg->effectDefsDir), Folders::applicationSettingsFolder());
    EXPECT_TRUE (cfg->snapshotsDir.endsWith ("/"));
    // These are the values before any load. A load without the splitter key gives about 0.3
    // instead of 0, and the polling intervals stay 0 until they are first worked out.
    EXPECT_EQ (cfg->browserSplitterPreset, 0.0);
    EXPECT_EQ (cfg->getPollingInterval (0), 0);

    // Without a colour file name the configuration falls back to a general one.
    GlobalConfiguration unnamed ("a", "b", {});
    EXPECT_EQ (unnamed.colorFileName, "color-assignments.dat");

    // Destroying the configuration writes a save that is still pending. None was asked for here,
    // so the settings folder must not appear.
    cfg.reset();
    EXPECT_FALSE (Folders::applicationSettingsFolder().exists());
}

TEST_F (Settings, EveryKeySurvivesSaveAndLoad)
{
    {
        // The inner scope destroys this configuration before the second one is made, so the values
        // below can only come from the files.
        auto cfg = make();
        cfg->mainWindowState = "10 20 800 600";
        cfg->vekchangeWindowState = "1 2 3 4";
        cfg->mruDirImport = "/tmp/import/";
        cfg->mruDirectory = "/tmp/recent/";
        cfg->mruSysexInfo = "/tmp/sysex/";
        cfg->snapshotsDir = "/tmp/snaps/";
        cfg->effectDefsDir = "/tmp/defs/";
        cfg->blocksDefsDir = "/tmp/blocks/";
        // Unlike the other paths, this one lies in the test's documents folder, because loading
        // creates the templates folder. A path that cannot be created would bring up a warning and
        // fail the check for messages at the end.
        cfg->templatesDir = Folders::userDocuments().getChildFile ("tpl").getFullPathName();
        cfg->midiIn = "Port In";
        cfg->midiOut = "Port Out";
        cfg->mouseScrolling = 3;
        cfg->knobTracking = 2;
        cfg->promptManagerLoad = false;
        cfg->promptManagerWaitTime = false;
        cfg->promptManagerResync = false;
        cfg->showTooltips = false;
        cfg->checkForUpdate = false;
        cfg->allowMoreThanOne = true;
        cfg->searchNumberAndName = false;
        cfg->browserRecurseDirectories = false;
        cfg->browserPresetClearList = false;
        cfg->browserCabClearList = false;
        cfg->browserScratchpad = 2;
        // Compared exactly after the round trip, so the text in the file has to carry all 15
        // decimals and not a shortened or float value.
        cfg->browserSplitterPreset = 0.123456789012345;
        cfg->browserSplitterCab = 0.75;
        cfg->checkAutoPauseOnResync = false;
        cfg->irProcessingMode = 2;
        // Thirty-two hex digits, the form that loading accepts. Text of another length would come
        // back as the default key.
        cfg->cabCipherKey = "00112233445566778899AABBCCDDEEFF";
        cfg->irOutputFormat = 1;
        cfg->wavImportFormat = 1;
        cfg->editorVersion = 12;
        cfg->presetsPrompt = true;
        cfg->presetsVersionMajor = 4;
        cfg->presetsVersionMinor = 7;
        cfg->promptEdited = false;
        cfg->readPresetsAtStartup = false;
        cfg->readCabsAtStartup = true;
        cfg->globalRefreshRate = 2;
        cfg->levelingWindowState = "5 5 100 100";
        cfg->presetMru = "5,12,0,";
        cfg->presetPickerSort = true;
        cfg->colorAssignments.setColour (0, "Lead", 42);
        // This call only marks the settings for a later write. As the clock stands still, the
        // delay would not end, so flush writes the file at once.
        cfg->saveSettings();
        EXPECT_TRUE (cfg->flush());
    }

    auto cfg = make();
    cfg->loadSettings();
    EXPECT_EQ (cfg->mainWindowState, "10 20 800 600");
    EXPECT_EQ (cfg->vekchangeWindowState, "1 2 3 4");
    EXPECT_EQ (cfg->mruDirImport, "/tmp/import/");
    EXPECT_EQ (cfg->mruDirectory, "/tmp/recent/");
    EXPECT_EQ (cfg->mruSysexInfo, "/tmp/sysex/");
    EXPECT_EQ (cfg->snapshotsDir, "/tmp/snaps/");
    EXPECT_EQ (cfg->effectDefsDir, "/tmp/defs/");
    EXPECT_EQ (cfg->blocksDefsDir, "/tmp/blocks/");
    EXPECT_EQ (cfg->templatesDir, Folders::userDocuments().getChildFile ("tpl").getFullPathName());
    EXPECT_EQ (cfg->midiIn, "Port In");
    EXPECT_EQ (cfg->midiOut, "Port Out");
    EXPECT_EQ (cfg->mouseScrolling, 3);
    EXPECT_EQ (cfg->knobTracking, 2);
    EXPECT_FALSE (cfg->promptManagerLoad);
    EXPECT_FALSE (cfg->promptManagerWaitTime);
    EXPECT_FALSE (cfg->promptManagerResync);
    EXPECT_FALSE (cfg->showTooltips);
    EXPECT_FALSE (cfg->checkForUpdate);
    EXPECT_TRUE (cfg->allowMoreThanOne);
    EXPECT_FALSE (cfg->searchNumberAndName);
    EXPECT_FALSE (cfg->browserRecurseDirectories);
    EXPECT_FALSE (cfg->browserPresetClearList);
    EXPECT_FALSE (cfg->browserCabClearList);
    EXPECT_EQ (cfg->browserScratchpad, 2);
    EXPECT_EQ (cfg->browserSplitterPreset, 0.123456789012345);
    EXPECT_EQ (cfg->browserSplitterCab, 0.75);
    EXPECT_FALSE (cfg->checkAutoPauseOnResync);
    EXPECT_EQ (cfg->irProcessingMode, 2);
    EXPECT_EQ (cfg->cabCipherKey, "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ (cfg->irOutputFormat, 1);
    EXPECT_EQ (cfg->wavImportFormat, 1);
    EXPECT_EQ (cfg->editorVersion, GlobalConfiguration::programVersion); // always written as 65545
    EXPECT_TRUE (cfg->presetsPrompt);
    EXPECT_EQ (cfg->presetsVersionMajor, 4);
    EXPECT_EQ (cfg->presetsVersionMinor, 7);
    EXPECT_FALSE (cfg->promptEdited);
    EXPECT_FALSE (cfg->readPresetsAtStartup);
    EXPECT_TRUE (cfg->readCabsAtStartup);
    EXPECT_EQ (cfg->globalRefreshRate, 2);
    EXPECT_EQ (cfg->levelingWindowState, "5 5 100 100");
    EXPECT_EQ (cfg->presetMru, "5,12,0,");
    EXPECT_TRUE (cfg->presetPickerSort);
    EXPECT_EQ (cfg->colorAssignments.getColour (0, "Lead"), 42);
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (Settings, FileHoldsEveryKeyInTheFrameworkForm)
{
    auto cfg = make();
    // Set to a value other than the program's, to show that the file gets the fixed version and
    // not the member.
    cfg->editorVersion = 3;
    cfg->saveSettings();
    ASSERT_TRUE (cfg->flush());

    const auto values = readBack();
    const char* keys[] = {"MAIN_WINDOW_STATE",
                          "VEKCHANGE_WINDOW_STATE",
                          "MRU_DIR_IMPORT",
                          "MRU_DIRECTORY",
                          "MRU_SYSEX_INFO",
                          "SNAPSHOTS_DIR",
                          "EFFECT_DEFS_DIR",
                          "BLOCKS_DEFS_DIR",
                          "TEMPLATES_DIR",
                          "MIDI_IN",
                          "MIDI_OUT",
                          "MOUSE_SCROLLING",
                          "KNOB_TRACKING",
                          "LANGUAGE",
                          "PROMPT_MANAGER_LOAD",
                          "PROMPT_MANAGER_WAIT_TIME",
                          "PROMPT_MANAGER_RESYNC",
                          "SHOW_TOOLTIPS",
                          "CHECK_FOR_UPDATE",
                          "ALLOW_MORE_THAN_ONE",
                          "SEARCH_NUMBER_AND_NAME",
                          "BROWSER_RECURSE_DIRECTORIES",
                          "BROWSER_PRESET_CLEAR_LIST",
                          "BROWSER_CAB_CLEAR_LIST",
                          "BROWSER_SCRATCHPAD",
                          "BROWSER_SPLITTER_PRESET",
                          "BROWSER_SPLITTER_CAB",
                          "CHECK_AUTO_PAUSE_ON_RESYNC",
                          "IR_PROCESSING_MODE",
                          "CAB_CIPHER_KEY",
                          "IR_OUTPUT_FORMAT",
                          "WAV_IMPORT_FORMAT",
                          "EDITOR_VERSION",
                          "PRESETS_PROMPT",
                          "PRESETS_VERSION_MAJOR",
                          "PRESETS_VERSION_MINOR",
                          "PROMPT_EDITED",
                          "READ_PRESETS_AT_STARTUP",
                          "READ_CABS_AT_STARTUP",
                          "GLOBAL_REFRESH_RATE",
                          "LEVELING_WINDOW_STATE",
                          "PRESET_MRU",
                          "PRESET_PICKER_SORT"};
    for (auto* key : keys)
        EXPECT_TRUE (values.containsKey (key)) << key;

    // With each listed key present, equal counts mean the file holds no others. A new setting must
    // therefore be added to the list above.
    EXPECT_EQ (values.size(), (int)std::size (keys));
    EXPECT_EQ (values["EDITOR_VERSION"], "65545");
    // Booleans are written as 1 and 0. Words would not survive a load, which reads "true" as
    // false.
    EXPECT_EQ (values["SHOW_TOOLTIPS"], "1");
    EXPECT_EQ (values["ALLOW_MORE_THAN_ONE"], "0");
    EXPECT_EQ (values["LANGUAGE"], "1");
}

//==============================================================================
struct RuleCase
{
    const char* name;
    const char* key;
    const char* text; // nullptr: the key is missing
    // Picks the member to check and wraps it in a var, so that one table can hold integers,
    // booleans, decimals and texts.
    std::function<juce::var (const ZQ3GlobalConfiguration&)> member;
    juce::var expected;
};

// GoogleTest finds this function through the argument's type and prints the case's name in a
// failure; otherwise it would print the raw bytes of the struct.
void PrintTo (const RuleCase& c, std::ostream* os) { *os << c.name; }

class LoadRule : public Settings, public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P (LoadRule, AppliesTheKeysRule)
{
    const auto& c = GetParam();
    // For a case whose text is null the list stays empty, and the settings file is written without
    // any key.
    Entries entries;
    if (c.text != nullptr)
        entries.push_back ({c.key, c.text});

    auto cfg = loadFrom (entries);
    EXPECT_EQ (c.member (*cfg), c.expected);
}

// A member's name cannot be passed as a value, so the macro builds a small reading function around
// it. It is needed for the table alone and undefined right after it.
#define MEMBER(m) [] (const ZQ3GlobalConfiguration& g) { return juce::var (g.m); }

// Values out of range are treated by key. MOUSE_SCROLLING 4 goes back to 1, while
// GLOBAL_REFRESH_RATE is held to 1 to 3, so 7 gives 3 and -4 gives 1. IR_PROCESSING_MODE gives 3
// when missing but 1 for "0" or "x". Booleans are read as numbers: "7" is true and "true" is
// false. Text is trimmed first, which leaves a blank MIDI_IN empty and brings back its default.
// The splitter default is the float 0.3 widened to double, hence its long decimals.
INSTANTIATE_TEST_SUITE_P (
    Table, LoadRule,
    ::testing::Values (RuleCase{"mouseScrolling3", "MOUSE_SCROLLING", "3", MEMBER (mouseScrolling), 3},
                       RuleCase{"mouseScrolling4", "MOUSE_SCROLLING", "4", MEMBER (mouseScrolling), 1},
                       RuleCase{"mouseScrollingText", "MOUSE_SCROLLING", "fast", MEMBER (mouseScrolling), 1},
                       RuleCase{"knobTracking2", "KNOB_TRACKING", "2", MEMBER (knobTracking), 2},
                       RuleCase{"knobTracking3", "KNOB_TRACKING", "3", MEMBER (knobTracking), 1},
                       RuleCase{"languageFixed", "LANGUAGE", "2", MEMBER (language), 1},
                       RuleCase{"irModeMissing", "IR_PROCESSING_MODE", nullptr, MEMBER (irProcessingMode), 3},
                       RuleCase{"irModeZero", "IR_PROCESSING_MODE", "0", MEMBER (irProcessingMode), 1},
                       RuleCase{"irModeText", "IR_PROCESSING_MODE", "x", MEMBER (irProcessingMode), 1},
                       RuleCase{"irFormat1", "IR_OUTPUT_FORMAT", "1", MEMBER (irOutputFormat), 1},
                       RuleCase{"irFormat3", "IR_OUTPUT_FORMAT", "3", MEMBER (irOutputFormat), 2},
                       RuleCase{"wavFormat4", "WAV_IMPORT_FORMAT", "4", MEMBER (wavImportFormat), 3},
                       RuleCase{"wavFormatText", "WAV_IMPORT_FORMAT", "?", MEMBER (wavImportFormat), 3},
                       RuleCase{"refreshRate7", "GLOBAL_REFRESH_RATE", "7", MEMBER (globalRefreshRate), 3},
                       RuleCase{"refreshRate0", "GLOBAL_REFRESH_RATE", "0", MEMBER (globalRefreshRate), 1},
                       RuleCase{"refreshRateNegative", "GLOBAL_REFRESH_RATE", "-4", MEMBER (globalRefreshRate), 1},
                       RuleCase{"refreshRateText", "GLOBAL_REFRESH_RATE", "abc", MEMBER (globalRefreshRate), 1},
                       RuleCase{"midiInBlank", "MIDI_IN", "   ", MEMBER (midiIn), "ZQ3"},
                       RuleCase{"midiOutPadded", "MIDI_OUT", "  USB Port  ", MEMBER (midiOut), "USB Port"},
                       RuleCase{"boolWordTrue", "SHOW_TOOLTIPS", "true", MEMBER (showTooltips), false},
                       RuleCase{"boolNumber", "ALLOW_MORE_THAN_ONE", "7", MEMBER (allowMoreThanOne), true},
                       RuleCase{"splitterMissing", "BROWSER_SPLITTER_PRESET", nullptr, MEMBER (browserSplitterPreset),
                                0.30000001192092896},
                       RuleCase{"splitterNotFinite", "BROWSER_SPLITTER_CAB", "inf", MEMBER (browserSplitterCab),
                                0.30000001192092896},
                       RuleCase{"presetsPromptMissing", "PRESETS_PROMPT", nullptr, MEMBER (presetsPrompt), false},
                       RuleCase{"promptEditedMissing", "PROMPT_EDITED", nullptr, MEMBER (promptEdited), true},
                       RuleCase{"readCabsMissing", "READ_CABS_AT_STARTUP", nullptr, MEMBER (readCabsAtStartup), false},
                       RuleCase{"presetMruMissing", "PRESET_MRU", nullptr, MEMBER (presetMru), ""},
                       RuleCase{"cipherKeyMissing", "CAB_CIPHER_KEY", nullptr, MEMBER (cabCipherKey),
                                GlobalConfiguration::defaultCabCipherKey},
                       RuleCase{"cipherKeyOwn", "CAB_CIPHER_KEY", " 000102030405060708090a0b0C0D0E0F ",
                                MEMBER (cabCipherKey), "000102030405060708090a0b0C0D0E0F"},
                       RuleCase{"cipherKeyShort", "CAB_CIPHER_KEY", "0001020304050607", MEMBER (cabCipherKey),
                                GlobalConfiguration::defaultCabCipherKey},
                       RuleCase{"cipherKeyNotHex", "CAB_CIPHER_KEY", "000102030405060708090A0B0C0D0E0G",
                                MEMBER (cabCipherKey), GlobalConfiguration::defaultCabCipherKey}));

#undef MEMBER

// Loading already sets the language to 1, so the next save replaces the 2 in the file.
TEST_F (Settings, LanguageTwoInTheFileIsSavedBackAsOne)
{
    auto cfg = loadFrom ({{"LANGUAGE", "2"}});
    cfg->saveSettings();
    ASSERT_TRUE (cfg->flush());
    EXPECT_EQ (readBack()["LANGUAGE"], "1");
}

TEST_F (Settings, DamagedSettingsFileGivesDefaults)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    // The text breaks off inside an element. The value 2 can be seen in it, but it must not be
    // taken over: nothing is read from a file that does not parse as a whole.
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"MOUSE_SCROLLING\" val=\"2\""));

    auto cfg = make();
    cfg->loadSettings();
    EXPECT_EQ (cfg->mouseScrolling, 1);
    EXPECT_EQ (cfg->midiIn, "ZQ3");
}

// A file the XML reader refuses (here one that would send JUCE's parser past its end) is
// set aside, not parsed and not overwritten by the next save.
TEST_F (Settings, UnreadableSettingsFileIsKeptAsideAndDefaultsApply)
{
    const juce::String damaged ("<PROPERTIES><VALUE name=\"MIDI_IN\" val=\"Other\"/>&#x");
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText (damaged));

    auto cfg = make();
    cfg->loadSettings();
    EXPECT_EQ (cfg->midiIn, "ZQ3");
    // This save puts a new file under the usual name. The damaged text has to outlive it in the
    // file beside it.
    cfg->saveSettings();
    ASSERT_TRUE (cfg->flush());

    // The copy has the settings file's full name with ".damaged" added and lies in the same
    // folder. Its text must be unchanged, so that the user can still recover values from it.
    const auto aside = settingsFile().getSiblingFile ("ZQ3-Edit.settings.damaged");
    EXPECT_EQ (aside.loadFileAsString(), damaged);
    EXPECT_TRUE (settingsFile().existsAsFile());
}

//==============================================================================
TEST_F (Settings, LoadCreatesTheTemplatesFolder)
{
    auto cfg = make();
    const juce::File templates (cfg->templatesDir);
    // Construction only names the folder. Without this check, a folder left from earlier would let
    // the test pass even if loading created nothing.
    ASSERT_FALSE (templates.exists());

    cfg->loadSettings();
    EXPECT_TRUE (templates.isDirectory());
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (Settings, UncreatableTemplatesFolderWarnsAndLoadingGoesOn)
{
    // A plain file stands where a parent folder would have to be, so creating the templates folder
    // below it fails whatever the access rights are.
    const auto blocker = Folders::userDocuments().getChildFile ("zq3-not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    auto cfg =
        loadFrom ({{"TEMPLATES_DIR", blocker.getChildFile ("templates").getFullPathName()}, {"KNOB_TRACKING", "2"}});
    // The load is over by now and its results are held in cfg and ui. The file lies outside the
    // folders that wipe() deletes, so it is removed here.
    blocker.deleteFile();

    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_EQ (ui.getCalls()[0].title, "Preset Templates");
    EXPECT_TRUE (ui.getCalls()[0].text.startsWith ("Unable to create Templates directory: "));
    EXPECT_TRUE (
        ui.getCalls()[0].text.endsWith ("\nPlease correct the Preset Templates path in the Preferences::Workspace."));
    // The second key shows that a failed templates folder does not stop the other settings from
    // being loaded.
    EXPECT_EQ (cfg->knobTracking, 2);
    EXPECT_EQ (cfg->templatesDir, blocker.getChildFile ("templates").getFullPathName()); // path kept
}

TEST_F (Settings, RecentFoldersFallBackToDocuments)
{
    auto cfg = make();
    // The folder does not exist, so getRecentFolder returns the documents folder. It also stores
    // that in the member, which means the call changes the configuration and does not just read
    // it.
    cfg->mruDirectory = "/no/such/folder";
    EXPECT_EQ (cfg->getRecentFolder(), Folders::userDocuments().getFullPathName());
    EXPECT_EQ (cfg->mruDirectory, Folders::userDocuments().getFullPathName());

    // An empty path is treated like a missing folder. The function works on the caller's string
    // and leaves it as it is when the folder exists.
    juce::String path;
    defaultToDocumentsFolder (path);
    EXPECT_EQ (path, Folders::userDocuments().getFullPathName());

    path = Folders::userDocuments().getChildFile ("somewhere").getFullPathName();
    ASSERT_TRUE (juce::File (path).createDirectory());
    const auto existing = path;
    defaultToDocumentsFolder (path);
    EXPECT_EQ (path, existing);
}

//==============================================================================
// A run on ports of its own (the simulated device's) uses them, and the file keeps the ports
// the user saved unless the user chooses ports during the run.
TEST_F (Settings, SessionPortsAreUsedButNotSavedUnlessTheUserChoosesPorts)
{
    struct Case
    {
        const char* name;
        Entries before;                                    // the file before the run
        std::function<void (GlobalConfiguration&)> during; // what the user does
        const char *savedIn, *savedOut;                    // the file after it; null: no key
    };
    const auto chooses = [] (GlobalConfiguration& c)
    {
        // Setting the member alone does not count as a choice; portsChosenByUser has to follow for
        // the ports to reach the file.
        c.midiIn = "Picked In";
        c.portsChosenByUser();
    };
    // The reset takes the choice back, and the file then keeps the pair saved before the run, not
    // the picked port.
    const auto choosesThenResets = [] (GlobalConfiguration& c)
    {
        c.midiIn = "Picked In";
        c.portsChosenByUser();
        c.resetMidiPorts();
    };
    const auto forgets = [] (GlobalConfiguration& c)
    {
        c.midiIn.clear(); // the editor forgetting the ports is not the user's choice
        c.midiOut.clear();
    };
    const Entries saved{{"MIDI_IN", "ZQ3 USB In"}, {"MIDI_OUT", "ZQ3 USB Out"}};
    // A fresh home must end without port keys, not with empty ones. When the user picks just an
    // input, both current ports are saved, so the session's "UXA Sim Out" goes into the file next
    // to "Picked In".
    const Case cases[] = {
        {"fresh home", {}, {}, nullptr, nullptr},
        {"saved ports", saved, {}, "ZQ3 USB In", "ZQ3 USB Out"},
        {"ports forgotten", saved, forgets, "ZQ3 USB In", "ZQ3 USB Out"},
        {"user chooses", saved, chooses, "Picked In", "UXA Sim Out"},
        {"user chooses, then resets", saved, choosesThenResets, "ZQ3 USB In", "ZQ3 USB Out"},
    };
    for (const auto& c : cases)
    {
        // All cases run in one test and share its folders, so the file from the case before has to
        // go first.
        wipe();
        if (!c.before.empty())
            writeSettings (c.before);
        auto cfg = make();
        cfg->loadSettings();
        cfg->useSessionPorts ("UXA Sim In", "UXA Sim Out");
        // For the cases with saved ports, this load finds other names in the file. They must not
        // replace the session's ports.
        cfg->loadSettings(); // start-up loads the settings a second time
        EXPECT_EQ (cfg->midiIn, "UXA Sim In") << c.name;
        EXPECT_EQ (cfg->midiOut, "UXA Sim Out") << c.name;
        juce::String in, out;
        // The default ports must be the session's as well, or code that falls back to the defaults
        // would leave the simulated device.
        cfg->getDefaultMidiPorts (in, out);
        EXPECT_EQ (in, "UXA Sim In") << c.name;
        EXPECT_EQ (out, "UXA Sim Out") << c.name;

        if (c.during)
            c.during (*cfg);
        cfg->saveSettings();
        ASSERT_TRUE (cfg->flush()) << c.name;
        cfg.reset();

        const auto back = readBack();
        // Makes sure that a file was written at all. Without it, missing port keys could simply
        // mean a missing file.
        EXPECT_FALSE (back.getAllKeys().isEmpty()) << c.name << ": the other settings are written";
        EXPECT_EQ (back.containsKey ("MIDI_IN"), c.savedIn != nullptr) << c.name;
        EXPECT_EQ (back.containsKey ("MIDI_OUT"), c.savedOut != nullptr) << c.name;
        if (c.savedIn != nullptr)
        {
            EXPECT_EQ (back["MIDI_IN"], c.savedIn) << c.name;
        }
        if (c.savedOut != nullptr)
        {
            EXPECT_EQ (back["MIDI_OUT"], c.savedOut) << c.name;
        }
    }
}

//==============================================================================
TEST_F (Settings, WrittenThreeSecondsAfterTheLastChangeAndAtShutdown)
{
    // The times run as follows: a save at 50000 would fall due at 53000, but a second one at 52000
    // moves that to 55000. At 54999 nothing is written yet, and at 55000 the file appears.
    auto cfg = make();
    cfg->saveSettings();
    EXPECT_FALSE (settingsFile().exists());

    clock.advance (2000);
    cfg->midiIn = "Later";
    cfg->saveSettings(); // a newer change restarts the delay
    clock.advance (2999);
    EXPECT_FALSE (cfg->saveIfDue());
    EXPECT_FALSE (settingsFile().exists());

    // The delay ends at exactly 3000 milliseconds and not one later.
    clock.advance (1);
    EXPECT_TRUE (cfg->saveIfDue());
    EXPECT_EQ (readBack()["MIDI_IN"], "Later");
    EXPECT_FALSE (cfg->saveIfDue()); // nothing new

    // The clock is not advanced after this change, so the value can reach the file only because
    // destroying the configuration writes what is pending.
    cfg->midiOut = "At shutdown";
    cfg->saveSettings();
    cfg.reset();
    EXPECT_EQ (readBack()["MIDI_OUT"], "At shutdown");

    // Written through a temporary file beside the target: nothing else is left behind.
    EXPECT_EQ (Folders::applicationSettingsFolder().getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (Settings, TheConfigurationsOwnTimerWritesOnceTheDelayHasPassed)
{
    auto cfg = make();
    cfg->saveSettings();
    // The delay is over before the message loop runs. The test itself calls neither saveIfDue nor
    // flush, so the write has to come from the timer.
    clock.advance (3000);

    // The timer only looks at the clock; the delay itself is manual-clock time.
    EXPECT_TRUE (waitUntil (
        [&]
        {
            // JUCE timers call back on the message thread. Each try therefore runs its loop
            // briefly, without which the timer could not fire.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return settingsFile().existsAsFile();
        }));
}

//==============================================================================
struct RateCase
{
    const char* text;
    // The expected interval for each polling index from 0 to 7.
    std::array<juce::int32, 8> intervals;
};

void PrintTo (const RateCase& c, std::ostream* os) { *os << "rate_" << c.text; }

class PollingIntervals : public Settings, public ::testing::WithParamInterface<RateCase>
{
};

// Loading alone is enough here: updatePollingIntervals is not called by the test, so loadSettings
// must have worked the intervals out from the rate.
TEST_P (PollingIntervals, FollowTheRefreshRate)
{
    auto cfg = loadFrom ({{"GLOBAL_REFRESH_RATE", GetParam().text}});
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (cfg->getPollingInterval (i), GetParam().intervals[(size_t)i]) << i;
}

// The first two intervals are the same at every rate, and the other six are the values for rate 1
// times the rate. Index 5, for example, goes from 600 to 1200 and 1800. The rate is limited before
// it is used, so "7" behaves like 3 and "x" like 1.
INSTANTIATE_TEST_SUITE_P (Table, PollingIntervals,
                          ::testing::Values (RateCase{"1", {400, 500, 100, 33, 33, 600, 100, 500}},
                                             RateCase{"2", {400, 500, 200, 66, 66, 1200, 200, 1000}},
                                             RateCase{"3", {400, 500, 300, 99, 99, 1800, 300, 1500}},
                                             RateCase{"7", {400, 500, 300, 99, 99, 1800, 300, 1500}},
                                             RateCase{"x", {400, 500, 100, 33, 33, 600, 100, 500}}));

TEST_F (Settings, SuspendedOrPausedPollingZeroesEveryInterval)
{
    auto cfg = make();
    cfg->updatePollingIntervals (false);
    EXPECT_EQ (cfg->getPollingInterval (0), 400);

    // Suspending is counted: false adds one, true takes one away, and the new count is returned.
    // Two suspensions therefore need two releases before polling can go on.
    EXPECT_EQ (cfg->suspendPolling (false), 1);
    EXPECT_EQ (cfg->suspendPolling (false), 2);
    EXPECT_TRUE (cfg->isPollingSuspended());
    cfg->updatePollingIntervals (false);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (cfg->getPollingInterval (i), 0) << i;

    EXPECT_EQ (cfg->suspendPolling (true), 1);
    EXPECT_EQ (cfg->suspendPolling (true), 0);
    EXPECT_EQ (cfg->suspendPolling (true), 0); // never below zero
    // The intervals are worked out again after the count has changed. At a count of 0 index 6 is
    // back at 100, its value for rate 1.
    cfg->updatePollingIntervals (false);
    EXPECT_EQ (cfg->getPollingInterval (6), 100);

    // The argument stops polling for this calculation on its own, without a change to the
    // suspension count.
    cfg->updatePollingIntervals (true); // paused or modal
    EXPECT_EQ (cfg->getPollingInterval (6), 0);
    EXPECT_EQ (cfg->getPollingInterval (8), 0);
    EXPECT_EQ (cfg->getPollingInterval (-1), 0);
}

// One thread reads an interval over and over while this one changes the rate, recalculates and
// suspends. A reader must see either an old or a new value, not one from the middle of a
// calculation.
TEST_F (Settings, PollingThreadReadsWhileTheMessageThreadWrites)
{
    auto cfg = make();
    std::atomic<bool> stop{false};
    std::atomic<int> oddValues{0};

    std::thread poller (
        [&]
        {
            while (!stop.load())
            {
                const auto v = cfg->getPollingInterval (2);
                // Index 2 may be 0 when stopped, 100 at rate 1 or 300 at rate 3. Rate 2 is not
                // used, so even 200 would be wrong.
                if (v != 0 && v != 100 && v != 300)
                    ++oddValues;
            }
        });

    for (int i = 0; i < 3000; ++i)
    {
        cfg->globalRefreshRate = (i % 2 == 0) ? 1 : 3;
        cfg->updatePollingIntervals (i % 3 == 0);
        cfg->suspendPolling (i % 2 == 0);
    }

    stop.store (true);
    // The thread uses cfg and the local counters, so it has to end before they are destroyed. Its
    // count is final only after the join.
    poller.join();
    EXPECT_EQ (oddValues.load(), 0);
}

//==============================================================================
TEST_F (Settings, ColourFileLiesBesideTheSettingsAndRoundTrips)
{
    {
        auto cfg = make();
        // Colours are held by a number and a name and go into a file of their own, not into the
        // settings keys.
        cfg->colorAssignments.setColour (11, "Green 4x12", 0x00FF00);
        cfg->saveSettings();
    }
    ASSERT_TRUE (colourFile().existsAsFile());

    auto cfg = make();
    cfg->loadSettings();
    EXPECT_EQ (cfg->colorAssignments.getColour (11, "Green 4x12"), 0x00FF00);
}

TEST_F (Settings, DamagedColourFileIsKeptUntilTheUserChangesAColour)
{
    ASSERT_TRUE (colourFile().getParentDirectory().createDirectory());
    const juce::uint8 damaged[] = {0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x33};
    ASSERT_TRUE (colourFile().replaceWithData (damaged, sizeof (damaged)));

    auto cfg = make();
    cfg->loadSettings();
    EXPECT_TRUE (cfg->colorAssignments.getEntries().empty());

    // Nothing in the colours has changed since the load, so this save must leave the unreadable
    // file exactly as it was, byte for byte.
    cfg->saveSettings();
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (colourFile().loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, juce::MemoryBlock (damaged, sizeof (damaged)));

    // Now there is a change, and the save replaces the damaged file. The file is read back without
    // a flush or a clock step, so colours do not wait for the delay that applies to the settings.
    cfg->colorAssignments.setColour (0, "Lead", 4);
    cfg->saveSettings();
    ColorAssignments reread;
    // loadFileAsData adds to what the block already holds, so the damaged bytes have to be cleared
    // first.
    onDisk.reset();
    ASSERT_TRUE (colourFile().loadFileAsData (onDisk));
    ASSERT_TRUE (reread.loadFromMemory (onDisk.getData(), onDisk.getSize()));
    EXPECT_EQ (reread.getColour (0, "Lead"), 4);
}

TEST_F (Settings, FolderInPlaceOfTheColourFileIsNeitherReadNorReplaced)
{
    // A folder under the colour file's name can be neither read nor written as a file, which makes
    // both the load and the save of the colours fail.
    ASSERT_TRUE (colourFile().createDirectory());

    auto cfg = make();
    cfg->loadSettings();
    cfg->colorAssignments.setColour (0, "Lead", 4);
    cfg->saveSettings();

    EXPECT_TRUE (colourFile().isDirectory());
    EXPECT_TRUE (ui.getCalls().empty()); // a failed colour write is not reported
}
