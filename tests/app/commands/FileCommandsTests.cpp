// The command target's file commands over fakes: refusals of the file opener, the import
// choosers, SysEx information, snapshots, logs and the name list exports.

#include "CommandTestSupport.h"
#include "SysExFileFixtures.h"
#include "link/messages/DeviceModels.h"
#include "model/texts/LocalisedTextTables.h"
#include "support/fakes/RecordingShell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"

using namespace commandtest;
using namespace filetest;

namespace
{
juce::String builtInText (int id)
{
    // The table ends at a row whose id is -1. An id that is not found gives an empty string, which
    // callers must not mistake for a real text.
    for (const auto* row = localisedTextDefaults; row->id != -1; ++row)
        if (row->id == id)
            return row->text;
    return {};
}

class FileCommandsTest : public CommandTargetTest
{
protected:
    juce::File write (const juce::String& name, const Bytes& data) { return writeFile (temp.file (name), data); }

    /** The one message the last action showed. */
    ScriptedUiServices::Call onlyCall()
    {
        // EXPECT, since the function returns a value and a fatal assertion would not compile here.
        // An empty list therefore has to be handled on the next line, where calling back() would
        // be undefined.
        EXPECT_EQ (ui.getCalls().size(), 1u);
        return ui.getCalls().empty() ? ScriptedUiServices::Call() : ui.getCalls().back();
    }

    // The device is a fake, so tests look at whether the paste job was started, not at what it
    // transfers.
    bool pasteRunning() { return manager.getJob (DeviceJob::pastePreset).isRunning(); }

    ScriptedUiServices ui;
    RecordingShell shell;
    TempFolder temp;
};
} // namespace

TEST_F (FileCommandsTest, RefusedFilesSayWhyAndTouchNothing)
{
    const auto wrongModel = builtInText (29);
    // Makes sure the text was found and has the placeholder. Otherwise the replace calls in the
    // table would change nothing and the model cases would compare against the wrong text.
    ASSERT_TRUE (wrongModel.contains ("<ORBMODEL>"));

    struct Case
    {
        const char* name;
        Bytes data;
        juce::String text;
    };
    // The extension is judged before the content: script.XML and bundle.orbBundle hold a preset
    // that would be accepted as .syx, yet each fails by its own rule, and the upper-case XML
    // counts too. A preset for model 20 is refused by the name WN7, while 9 leaves the name blank.
    const Case cases[] = {
        {"cab.syx", cabFile (21), builtInText (26)},
        {"cabs.syx", linktest::concat ({cabFile (21, 1), cabFile (21, 2)}), builtInText (26)},
        {"system.syx", systemFile (21), builtInText (25)},
        {"unknown.syx", Bytes{0x00, 0x01, 0x02}, builtInText (62)},
        {"stage.syx", presetFile (20), wrongModel.replace ("<ORBMODEL>", "WN7")},
        {"nine.syx", presetFile (9), wrongModel.replace ("<ORBMODEL>", "")},
        {"script.XML", presetFile (21), builtInText (28)},
        {"bundle.orbBundle", presetFile (21), "Unable to import.\nThe selected file is not a valid preset file."},
        {"firmware.syx", firmwareFile (21), builtInText (28)},
    };
    for (const auto& c : cases)
    {
        // Each case starts with no recorded calls, because onlyCall expects exactly one.
        ui.clear();
        const auto file = write (c.name, c.data);
        EXPECT_FALSE (target.openFile (file.getFullPathName(), false)) << c.name;
        const auto call = onlyCall();
        EXPECT_EQ (call.kind, "messageAsync") << c.name;
        EXPECT_EQ (call.icon, UiServices::Icon::warning) << c.name;
        EXPECT_EQ (call.title, "ZQ3-Edit") << c.name;
        EXPECT_EQ (call.text, c.text) << c.name;
        EXPECT_FALSE (pasteRunning()) << c.name;
    }

    ui.clear();
    // Only the path is made and no file is written, so the opener fails before it has any content
    // to judge.
    const auto missing = temp.file ("gone.syx").getFullPathName();
    EXPECT_FALSE (target.openFile (missing, false));
    EXPECT_EQ (onlyCall().text, "Unable to locate file: " + missing);
}

TEST_F (FileCommandsTest, AParameterScriptGoesToTheEffectEditor)
{
    // Without this the fake turns the script down and the opener reports a refusal, as in the
    // script.XML case above.
    panels.runsScripts = true;
    const auto file = write ("settings.xml", Bytes{'<', 'x', '/', '>'});
    EXPECT_TRUE (target.openFile (file.getFullPathName(), false));
    // The file itself is handed on unread by the test's panels, so its content here does not need
    // to be a valid script.
    EXPECT_EQ (panels.scripts, juce::Array<juce::File> ({file}));
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_FALSE (pasteRunning());
}

TEST_F (FileCommandsTest, APresetOfTheModelIsPastedAndAnEditedOneAsksFirst)
{
    const auto file = write ("preset.syx", presetFile (21));

    // Both conditions are needed for the question: the preset is edited and the prompt setting is
    // on.
    manager.setPresetState (4, true);
    config.promptEdited = true;
    ui.answerBool (false);
    EXPECT_TRUE (target.openFile (file.getFullPathName(), false)); // taken; the user declined
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
    EXPECT_EQ (ui.getCalls()[0].text, "The current preset is edited.\nDo you want to import the preset?");
    EXPECT_FALSE (pasteRunning());

    ui.clear();
    // The preset is still marked as edited; switching the setting off is enough to paste without
    // asking.
    config.promptEdited = false;
    EXPECT_TRUE (target.openFile (file.getFullPathName(), false));
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_TRUE (pasteRunning());
}

TEST_F (FileCommandsTest, WithoutADeviceManagerNothingIsOpened)
{
    // A target of its own with null for the manager, since the fixture's target already has one.
    TestTarget bare{ZQ3CommandTarget::Sources{nullptr, &config, nullptr, &snapshots, nullptr}};
    const auto file = write ("preset.syx", presetFile (21));
    config.mruDirImport = "";
    // Passing true asks for the folder to be remembered, yet the empty mruDirImport below shows
    // that the call ends before that step.
    EXPECT_FALSE (bare.openFile (file.getFullPathName(), true));
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_TRUE (config.mruDirImport.isEmpty());
}

TEST_F (FileCommandsTest, ImportRemembersTheFolderAndTemplatesDoNot)
{
    // Placed in a subfolder so that the remembered folder cannot be confused with the temp folder
    // itself.
    const auto file = write ("sub/preset.syx", presetFile (21));
    config.mruDirImport = "";
    config.templatesDir = temp.file ("templates").getFullPathName();

    ui.answerFile (file);
    target.invokeCommand (1001);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "open");
    EXPECT_EQ (ui.getCalls()[0].title, "Import Preset");
    EXPECT_EQ (ui.getCalls()[0].patterns, "*.syx;*.orbBundle");
    EXPECT_EQ (ui.getCalls()[0].initial,
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)); // the empty folder defaulted
    EXPECT_EQ (config.mruDirImport, file.getParentDirectory().getFullPathName());
    EXPECT_TRUE (pasteRunning());

    // A refused file is remembered too: the folder is where the user looked.
    config.mruDirImport = "";
    const auto cab = write ("cabs/cab.syx", cabFile (21));
    ui.clear();
    // The flag is true here, so the folder is stored even though the call returns false.
    EXPECT_FALSE (target.openFile (cab.getFullPathName(), true));
    EXPECT_EQ (config.mruDirImport, cab.getParentDirectory().getFullPathName());

    ui.clear();
    // A marker value: any write to the import folder by the template command would replace it.
    config.mruDirImport = "kept";
    ui.answerFile (cab);
    target.invokeCommand (1003);
    // At least one call, since the chosen cab file is refused and may add a message after the
    // chooser.
    ASSERT_GE (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, "New from Template");
    EXPECT_EQ (ui.getCalls()[0].patterns, "*.syx");
    EXPECT_EQ (config.mruDirImport, "kept");

    // Cancelling the chooser does nothing more.
    ui.clear();
    // No file has been scripted, which stands for a cancelled chooser. The single call counted
    // below is the chooser itself.
    target.invokeCommand (1001);
    EXPECT_EQ (ui.getCalls().size(), 1u);
}

TEST_F (FileCommandsTest, SysExInformationShowsThePathAndTheDescription)
{
    const auto file = write ("Presets/lead.syx", presetFile (21));
    ui.answerFile (file);
    target.invokeCommand (1316);

    // The chooser comes first and the information box second.
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[0].title, "Select File");
    EXPECT_EQ (ui.getCalls()[0].patterns, "*.syx");
    EXPECT_EQ (config.mruSysexInfo, file.getParentDirectory().getFullPathName());

    juce::String description;
    // The expected text is made from the same bytes the file was written with, so the box is
    // compared with the describer's own output.
    describeSysExFile (blockOf (presetFile (21)), description);
    const auto box = ui.getCalls()[1];
    EXPECT_EQ (box.kind, "messageAsync");
    EXPECT_EQ (box.title, "Sysex Information");
    EXPECT_EQ (box.text, file.getFullPathName() + "\n\n" + description);
    // Keeps the comparison above from passing with two empty descriptions.
    EXPECT_TRUE (description.contains ("ZQ3"));

    // An unreadable choice shows nothing, but its folder is remembered.
    ui.clear();
    // Never written, so reading it fails after the choice has been made. The chooser is then the
    // only call.
    const auto gone = temp.file ("elsewhere/gone.syx");
    ui.answerFile (gone);
    target.invokeCommand (1316);
    EXPECT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (config.mruSysexInfo, gone.getParentDirectory().getFullPathName());
}

//==============================================================================
TEST_F (FileCommandsTest, SnapshotsLeaveTheListOnlyWhenTheirFileIsGone)
{
    const auto other = write ("snapshots/other.syx", presetFile (20));
    const auto gone = temp.file ("snapshots/gone.syx");
    const auto good = write ("snapshots/good.syx", presetFile (21));
    snapshots.insertFirst ("Good", good.getFullPathName());
    snapshots.insertFirst ("Gone", gone.getFullPathName());
    // Each insert goes to the front, so the order is now Other, Gone, Good at indexes 0, 1 and 2.
    snapshots.insertFirst ("Other", other.getFullPathName());

    // The index sits in the upper half of the id: 65536 + 2003 = 67539 means entry 1.
    target.invokeCommand (2003 + (1 << 16)); // "Gone"
    EXPECT_EQ (snapshots.size(), 2);
    juce::String name;
    // With "Gone" removed, "Good" has moved up from index 2 to 1.
    ASSERT_TRUE (snapshots.getName (1, name));
    EXPECT_EQ (name, "Good");

    // No upper half, so this is entry 0. Its file exists but holds a preset of model 20.
    target.invokeCommand (2003); // "Other": refused for its model, but it stays
    EXPECT_EQ (snapshots.size(), 2);
    EXPECT_TRUE (ui.getCalls().back().text.contains ("WN7"));

    // Clears the edited flag so that the paste starts without a question.
    manager.setPresetState (0, false);
    // The same id as for "Gone" now reaches "Good", because the list has closed up.
    target.invokeCommand (2003 + (1 << 16)); // "Good"
    EXPECT_TRUE (pasteRunning());
    EXPECT_EQ (snapshots.size(), 2);

    ui.clear();
    // Index 7 is beyond the two entries left. The message therefore ends in an empty path, and the
    // list stays as it is.
    target.invokeCommand (2003 + (7 << 16));
    const auto call = onlyCall();
    EXPECT_EQ (call.title, "Load Snapshot");
    EXPECT_EQ (call.text, "Unable to locate snapshot file:\n");

    target.invokeCommand (1901);
    EXPECT_EQ (snapshots.size(), 0);
}

TEST_F (FileCommandsTest, ShowSnapshotsFolderCreatesItAndOpensIt)
{
    // The test only names this folder. That it is a directory after the command shows that the
    // command made it.
    const auto folder = temp.file ("presets/snapshots");
    config.snapshotsDir = folder.getFullPathName();
    target.invokeCommand (1900);
    EXPECT_TRUE (folder.isDirectory());
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].kind, "document");
    EXPECT_EQ (shell.calls[0].target, folder.getFullPathName());
    EXPECT_TRUE (ui.getCalls().empty());

    // A file in the way: the folder cannot be made.
    shell.calls.clear();
    // An ordinary file takes the place of the parent folder, so creating "snapshots" below it must
    // fail on every platform.
    const auto blocker = write ("blocked", Bytes{1});
    config.snapshotsDir = blocker.getChildFile ("snapshots").getFullPathName();
    target.invokeCommand (1900);
    EXPECT_TRUE (shell.calls.empty());
    const auto call = onlyCall();
    EXPECT_EQ (call.kind, "message");
    EXPECT_EQ (call.title, "Show Snapshots");
    EXPECT_TRUE (call.text.startsWith ("Unable to open Snapshots directory: ")) << call.text;
}

TEST_F (FileCommandsTest, LogsOpenWhenTheyExist)
{
    // The two logs live in different folders: the translator's in the editor's documents folder,
    // the block library's in the block definitions folder.
    config.editorDocumentsFolder = temp.get().getFullPathName();
    config.blocksDefsDir = temp.file ("blocks").getFullPathName();
    temp.file ("blocks/block_library.log").createDirectory(); // a folder does not count

    // 2549 is the translator log and 2548 the block library log, which fixes the order of the two
    // messages below.
    target.invokeCommand (2549);
    target.invokeCommand (2548);
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[0].text, "The Preset Translator log has not been created.");
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[1].text, "The Block Library log has not been created.");
    EXPECT_TRUE (shell.calls.empty());

    ui.clear();
    // Written straight into the documents folder under the name the command looks for, so the same
    // command now opens it.
    const auto log = write ("preset_translator.log", Bytes{'x'});
    target.invokeCommand (2549);
    EXPECT_TRUE (ui.getCalls().empty());
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].kind, "document");
    EXPECT_EQ (shell.calls[0].target, log.getFullPathName());
}

//==============================================================================
TEST_F (FileCommandsTest, PresetSceneListAsksOnAnEditedPresetAndCancelEnds)
{
    manager.setPresetState (3, true);
    // Declining ends the command before its job starts, which the last check confirms.
    ui.answerBool (false);
    target.invokeCommand (1314);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
    EXPECT_EQ (ui.getCalls()[0].title, "Create Preset-Scene List");
    EXPECT_FALSE (manager.getJob (DeviceJob::listPresetAndSceneNames).isRunning());
}

TEST_F (FileCommandsTest, TheSceneListIsWrittenWhenTheListingEnds)
{
    const auto target1 = temp.file ("scenes.txt");
    ui.answerFile (target1);
    // No listing job has run here: the notification alone makes the target offer the file.
    deliver (notifyPresetSceneNamesEnded);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "save");
    EXPECT_EQ (ui.getCalls()[0].title, "Export Preset-Scene Names");
    EXPECT_EQ (ui.getCalls()[0].initial.getFileName(), "preset-scene_names.txt");
    EXPECT_TRUE (target1.existsAsFile());
    // This export remembers its folder in mruDirectory, not in mruDirImport.
    EXPECT_EQ (config.mruDirectory, temp.get().getFullPathName());
}

TEST_F (FileCommandsTest, ExportOverAFileReplacesItAndAFailedWriteWarns)
{
    // The spaces around this name are deliberate: the last check on the list expects it trimmed.
    effects.addValueString (1, EffectManager::presetNamesParameterId, " Clean ");
    effects.addValueString (1, EffectManager::presetNamesParameterId, "Crunch");
    juce::StringArray names;
    manager.getPresetNames (names, true);
    ASSERT_EQ (names.size(), 2);

    const auto out = temp.file ("names.txt");
    // Longer than the new list, so a write that only overwrote the start of the file would leave
    // old text behind it.
    out.replaceWithText ("an older and much longer list that must not survive\n");
    ui.answerFile (out);
    target.invokeCommand (1304); // the count is unknown: it waits for names
    EXPECT_TRUE (target.isPresetListExportPending());
    // The file scripted before the command is used now, when the chooser finally opens.
    deliver (notifyPresetNamesEnded);
    EXPECT_FALSE (target.isPresetListExportPending());

    juce::MemoryBlock written;
    // Read as raw bytes, since loading as a string would hide a byte-order mark.
    ASSERT_TRUE (out.loadFileAsData (written));
    // The same function builds the list for the export, so this comparison covers the writing; the
    // fixed first line below covers the layout.
    const auto expected = PresetListItems::makePresetNameList (names);
    EXPECT_EQ (written.toString(), expected);
    EXPECT_NE (static_cast<const juce::uint8*> (written.getData())[0], 0xEF); // no byte-order mark
    EXPECT_TRUE (expected.startsWith ("A1  \tClean\n"));

    // A folder where the file should be: nothing is written over it, and the user is told.
    ui.clear();
    const auto folder = temp.file ("taken.txt");
    ASSERT_TRUE (folder.createDirectory());
    // A child in the folder would be lost if the export deleted the folder to make room for its
    // file.
    folder.getChildFile ("inside").replaceWithText ("keep");
    ui.answerFile (folder);
    deliver (notifyPresetSceneNamesEnded);
    // The save chooser, then the warning about the failed write.
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[1].kind, "message");
    EXPECT_EQ (ui.getCalls()[1].icon, UiServices::Icon::warning);
    EXPECT_TRUE (ui.getCalls()[1].text.contains (folder.getFullPathName()));
    EXPECT_EQ (folder.getChildFile ("inside").loadFileAsString(), "keep");
}
