// File commands against the simulated device: preset files pasted into the edit buffer and
// the preset name list written once the names have been read.

#include "SysExFileFixtures.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "support/processes/TempFolder.h"

using namespace devicetest;

namespace
{
class FileCommandsOnDeviceTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);
        // Has to follow the base SetUp, which prepares the manager. The target member already
        // exists by now, so it hears the broadcast.
        deliverToTarget (notifyQueryVersionEnded); // the target learns the preset count
    }

    void deliverToTarget (int code)
    {
        manager.postNotification (code);
        ASSERT_TRUE (manager.takePendingNotification());
        // Synchronous, so the target has handled the code when this returns and tests can check at
        // once.
        manager.sendSynchronousChangeMessage();
    }

    std::vector<juce::uint16> imageOf (int number)
    {
        return device->inspect ([&] (SimDeviceState& s) { return s.presetImage (number); });
    }

    juce::File presetFileOf (int number, const juce::String& name)
    {
        const auto words = imageOf (number);
        // EXPECT rather than ASSERT, since gtest's fatal assertions can be used only in functions
        // that return void.
        EXPECT_FALSE (words.empty());
        // The words read from the device are turned into dump messages and joined into one run of
        // bytes, as a preset file holds them.
        return filetest::writeFile (temp.file (name), linktest::joined (linktest::makePresetDump (words, 21, 0, 0)));
    }

    TempFolder temp;
    ZQ3CommandTarget target{{&manager, &config, link.get(), nullptr, nullptr}};
};
} // namespace

TEST_F (FileCommandsOnDeviceTest, APresetFileIsPastedIntoTheEditBuffer)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (20, "From File"); });
    const auto file = presetFileOf (20, "from file.syx");
    const auto dumped = imageOf (20);
    // The edit buffer must differ from the file beforehand, or the equality after the paste would
    // prove nothing.
    ASSERT_NE (imageOf (SimDeviceState::editBuffer), dumped);
    const int current = currentPreset();

    // Marked as unedited so that the file opens without a question.
    manager.setPresetState (current, false);
    ASSERT_TRUE (target.openFile (file.getFullPathName(), false));
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::pastePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (imageOf (SimDeviceState::editBuffer), dumped);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().name; }), "From File");
    EXPECT_EQ (currentPreset(), current); // pasted, not stored
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (FileCommandsOnDeviceTest, ImportPresetAsksFirstOnAnEditedPresetAndCancelLeavesIt)
{
    const auto file = presetFileOf (30, "import.syx");
    const auto before = imageOf (SimDeviceState::editBuffer);
    // Same precaution as above: preset 30 must not already be in the edit buffer.
    ASSERT_NE (before, imageOf (30));
    manager.setPresetState (currentPreset(), true);
    config.promptEdited = true;

    ui.answerFile (file);
    ui.answerBool (false);
    target.invokeCommand (1001);
    // Two calls: the file chooser first, then the question about the edited preset.
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[1].kind, "okCancel");
    EXPECT_FALSE (manager.getJob (DeviceJob::pastePreset).isRunning());
    EXPECT_EQ (imageOf (SimDeviceState::editBuffer), before);

    ui.answerFile (file);
    ui.answerBool (true);
    target.invokeCommand (1001);
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::pastePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (imageOf (SimDeviceState::editBuffer), imageOf (30));
    // The file lies directly in the temp folder, so that folder is the one remembered.
    EXPECT_EQ (config.mruDirImport, temp.get().getFullPathName());
}

TEST_F (FileCommandsOnDeviceTest, PresetListWaitsForTheNamesThenIsWrittenOnce)
{
    // The count comes from the version notification sent in SetUp. Without it the target could not
    // tell when the names are complete.
    ASSERT_EQ (target.getDeviceIdentity().version.getNumPresets (&target.getDeviceIdentity().systemInfo), 104);
    const auto out = temp.file ("preset names.txt");

    // Ten names are known: the list waits for all of them.
    target.invokeCommand (1304);
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_TRUE (target.isPresetListExportPending());
    ASSERT_TRUE (runToEnd (DeviceJob::refreshPresetNames));
    EXPECT_EQ (manager.getJob (DeviceJob::refreshPresetNames).getResult(), OrbStateMachine::resultCompleted);

    // Scripted before the notification, because the save chooser opens while the code is being
    // delivered.
    ui.answerFile (out);
    deliverToTarget (notifyPresetNamesEnded);
    // The first delivery has used up the pending export, so this one must not open a second
    // chooser.
    deliverToTarget (notifyPresetNamesEnded); // a later refresh writes nothing
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, "Export Preset List");
    EXPECT_EQ (ui.getCalls()[0].initial.getFileName(), "preset names.txt");

    juce::StringArray lines;
    lines.addLines (out.loadFileAsString());
    // Blank lines, such as one after a final line break, would spoil the count.
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 104);
    const auto name7 = device->inspect ([] (SimDeviceState& s) { return s.getPresetName (7); });
    EXPECT_EQ (lines[7], "B4  \t" + name7.trim());

    // Now complete: written at once.
    ui.clear();
    // Removed so that its existence at the end can only come from the second export.
    out.deleteFile();
    ui.answerFile (out);
    target.invokeCommand (1304);
    EXPECT_FALSE (target.isPresetListExportPending());
    EXPECT_FALSE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_TRUE (out.existsAsFile());
}

TEST_F (FileCommandsOnDeviceTest, PresetSceneListOnAnUneditedPresetRunsWithoutAsking)
{
    manager.setPresetState (currentPreset(), false);
    target.invokeCommand (1314);
    EXPECT_TRUE (ui.getCalls().empty());
    // Checked straight after the command: the job starts from the command itself, with no dialog
    // in between.
    EXPECT_TRUE (manager.getJob (DeviceJob::listPresetAndSceneNames).isRunning());
    manager.tick (true); // cancels it
}
