// Preset, scene, channel, library, undo, window and settings commands over a device manager
// whose workers are scripted: the questions and messages they show, what they start, and
// that a running job is left alone.

#include "CommandTestSupport.h"
#include "app/window/DeferredActions.h"
#include "model/texts/LocalisedTextStore.h"
#include "support/fakes/ScriptedUiServices.h"

using namespace commandtest;

namespace
{
// Drives the command target by numeric command id and judges each command by what it leaves
// behind: the argument fields of the device job it started, the boxes recorded in ui, the calls
// noted by a stub window, or a changed setting. The fixture adds a second target, withTexts, that
// shares the inherited manager and config but also has a text store. Jobs live in the manager and
// stay running until finish() is called, so a test that starts the same job twice has to end it in
// between.
class PresetCommandTest : public CommandTargetTest
{
protected:
    PresetCommandTest()
    {
        texts.setTextTables (localisedTextKeys, localisedTextDefaults);
        withTexts.setPanels (&panels);
        withTexts.setMainWindow (&window);
        // The position in this list is the preset index the tests pass: 5 is the padded name, 6
        // the blank one and 7 the one shaped like a text token. Inserting a name earlier would
        // shift the expected questions.
        const char* names[] = {"A", "B", "C", "D", "E", "  Clean Tone  ", "   ", "<name2>"};
        for (const auto* n : names)
            effects.addValueString (1, EffectManager::presetNamesParameterId, n);
    }

    ScriptedUiServices ui;
    LocalisedTextStore texts{juce::Array<juce::File>{}};
    // Declared after texts, whose address it is given, so the store is built before this target
    // and destroyed after it.
    ZQ3CommandTarget withTexts{{&manager, &config, nullptr, &snapshots, &commandManager, &texts}};
};

const juce::String replaceQuestion = "Are you sure you want to replace preset ";
} // namespace

TEST_F (PresetCommandTest, ConfirmSavePresetAsksWithTheLocationAndBothNames)
{
    // The question names the chosen slot as the preset list labels it; the number offset
    // is for numbers only.
    config.presetNumberOffset = 1;
    // The name is padded on purpose: the questions below must show it as "Lead", without the
    // blanks.
    manager.setPresetState (3, true, {}, {}, " Lead ");

    struct Case
    {
        int index;
        juce::String text;
    };
    // Four presets share a letter, so the letter is index / 4 and the digit index % 4 + 1. Index 5
    // gives B2 and index 40 gives K1. Index 104 would need a 27th letter, so the question shows
    // the number with the offset added, 104 + 1 = 105.
    const Case cases[] = {
        {5, replaceQuestion + "(B2) \"Clean Tone\" with \"Lead\"?"},
        {6, replaceQuestion + "(B3) \"[unnamed]\" with \"Lead\"?"},
        {40, replaceQuestion + "(K1) \"[unnamed]\" with \"Lead\"?"}, // past the list
        // A stored name that reads like a token stays as it is.
        {7, replaceQuestion + "(B4) \"<name2>\" with \"Lead\"?"},
        {0, replaceQuestion + "(A1) \"A\" with \"Lead\"?"},
        // Beyond the lettered locations the number stands in.
        {104, replaceQuestion + "(105) \"[unnamed]\" with \"Lead\"?"},
    };
    for (const auto& c : cases)
    {
        ui.clear();
        // Answering No keeps the save job idle, so the next case starts from the same state, and
        // the cleared log holds one call per case.
        ui.answerBool (false);
        EXPECT_FALSE (withTexts.confirmSavePreset (c.index));
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
        EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
        EXPECT_EQ (ui.getCalls()[0].title, "Confirm Save To");
        EXPECT_EQ (ui.getCalls()[0].text, c.text);
        EXPECT_FALSE (manager.getJob (DeviceJob::savePreset).isRunning()) << c.index;
    }

    // The current preset's name may itself look like a token.
    manager.setPresetState (3, true, {}, {}, "<number>");
    // A question built by replacing tokens one after another could rewrite a name that was just
    // put in. The expected text keeps <number> as typed.
    ui.clear();
    ui.answerBool (false);
    withTexts.confirmSavePreset (5);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, replaceQuestion + "(B2) \"Clean Tone\" with \"<number>\"?");

    // Yes saves to the index.
    ui.answerBool (true);
    EXPECT_TRUE (withTexts.confirmSavePreset (5));
    auto& save = manager.getJob (DeviceJob::savePreset);
    ASSERT_TRUE (save.isRunning());
    // The job receives the zero-based index itself; presetNumberOffset, still 1 here, is not
    // added.
    EXPECT_EQ (save.value, 5);
}

TEST_F (PresetCommandTest, ConfirmSavePresetNeedsTheDeviceManagerAndTheTexts)
{
    EXPECT_FALSE (target.confirmSavePreset (5)); // no text store
    // This target has the texts but no device manager, the reverse of the case above. Both must
    // return false before any box opens, which the empty log confirms.
    ZQ3CommandTarget bare{{nullptr, &config, nullptr, nullptr, nullptr, &texts}};
    EXPECT_FALSE (bare.confirmSavePreset (5));
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (PresetCommandTest, SaveAllBlocksNeedsAPresetName)
{
    // Three spaces are not an empty string, so this holds only if the name is judged without its
    // surrounding blanks.
    manager.setPresetState (3, false, {}, {}, "   ");
    withTexts.invokeCommand (1102);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_EQ (ui.getCalls()[0].title, "Library");
    EXPECT_EQ (ui.getCalls()[0].text, "You must enter a valid preset name to run this command.");
    // The message is the whole result: the command stops there and the query is not started.
    EXPECT_FALSE (manager.getJob (DeviceJob::libraryQueryAll).isRunning());

    ui.clear();
    manager.setPresetState (3, false, {}, {}, "Crunch");
    withTexts.invokeCommand (1102);
    EXPECT_TRUE (ui.getCalls().empty());
    ASSERT_TRUE (manager.getJob (DeviceJob::libraryQueryAll).isRunning());
    EXPECT_EQ (manager.getJob (DeviceJob::libraryQueryAll).argument, 0);
}

TEST_F (PresetCommandTest, PresetFileJobsAndLibraryRefreshStartTheirJobs)
{
    manager.setPresetState (3, false);
    const std::pair<int, DeviceJob> rows[] = {{1000, DeviceJob::fileSnapshot},
                                              {1002, DeviceJob::fileExportToSysex},
                                              {1004, DeviceJob::fileExportToTemplates},
                                              {1705, DeviceJob::libraryLoad}};
    // The rows use four different jobs, so none has to be finished before the next command runs.
    for (const auto& [id, job] : rows)
    {
        withTexts.invokeCommand (id);
        ASSERT_TRUE (manager.getJob (job).isRunning()) << id;
        if (id != 1705) // the edit buffer
        {
            EXPECT_EQ (manager.getJob (job).bank, 127) << id;
            EXPECT_EQ (manager.getJob (job).number, 127) << id;
        }
    }
    EXPECT_TRUE (ui.getCalls().empty());
}

// A command whose job runs already is dropped silently and leaves the job's arguments.
TEST_F (PresetCommandTest, EveryJobCommandIsRefusedWhileItsJobRuns)
{
    // The state must let every row start its job once: blocks 58 and 66 in the preset, scene 1
    // current, block 58 on channel 2, a version and a connection. Each row asserts that first
    // start, because a command that could never start would also leave the markers below
    // untouched.
    manager.setPresetState (3, false, {58, 66, 0, 0});
    manager.setPolledScene (1);
    manager.setSlotBlock (0, 58, 2, 4);
    devicetest::setVersion (manager, 21, 1, 0);
    manager.setConnected (true);

    struct Row
    {
        int id;
        DeviceJob job;
    };
    const Row rows[] = {
        {1000, DeviceJob::fileSnapshot},
        {1002, DeviceJob::fileExportToSysex},
        {1004, DeviceJob::fileExportToTemplates},
        {1102, DeviceJob::libraryQueryAll},
        {1105, DeviceJob::revertPreset},
        {1110, DeviceJob::changeScene},
        {1118, DeviceJob::savePreset},
        {1604, DeviceJob::swapScenes},
        {2481, DeviceJob::copyScene},
        {2488, DeviceJob::copyScene},
        {2489, DeviceJob::copyScene},
        {2609, DeviceJob::resetChannel},
        {2614, DeviceJob::resetChannel},
        {2616, DeviceJob::copyChannelTo},
        {2653, DeviceJob::copyChannelTo},
        {2633, DeviceJob::swapChannels},
        {2668, DeviceJob::swapChannels},
        {2687, DeviceJob::channelCopy},
        {2689, DeviceJob::channelCopy},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto& job = manager.getJob (row.job);
        // Several rows share a job, such as 2481, 2488 and 2489 with copyScene. Ending it here
        // lets the row's first call start it again.
        job.finish (OrbStateMachine::resultCancelled);
        ASSERT_FALSE (job.isRunning());

        withTexts.invokeCommand (row.id);
        ASSERT_TRUE (job.isRunning());
        // These markers overwrite what the first call stored. If the second call wrote its
        // arguments before looking at isRunning(), at least one of them would change.
        job.argument = 0x5A5A;
        job.value = 0x5A5A;
        job.channel = 0x5A5A;
        job.bank = 0x5A;
        withTexts.invokeCommand (row.id);
        EXPECT_TRUE (job.isRunning());
        EXPECT_EQ (job.argument, 0x5A5A);
        EXPECT_EQ (job.value, 0x5A5A);
        EXPECT_EQ (job.channel, 0x5A5A);
        EXPECT_EQ (job.bank, 0x5A);
    }
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (PresetCommandTest, SceneAndChannelCommandsNeedAPresetState)
{
    manager.invalidatePresetState();
    // The block is present in its slot, which leaves the invalid preset state as the reason for
    // the refusals.
    manager.setSlotBlock (0, 58, 2, 4);
    for (int id : {1118, 1604, 2481, 2489, 2609, 2613, 2687, 2689})
        withTexts.invokeCommand (id);
    // The jobs are checked after all the commands have run, since several ids lead to the same job
    // and one wrong start would still show.
    for (auto job : {DeviceJob::savePreset, DeviceJob::swapScenes, DeviceJob::copyScene, DeviceJob::resetChannel,
                     DeviceJob::channelCopy})
        EXPECT_FALSE (manager.getJob (job).isRunning()) << getDeviceJobInfo (job).label;
}

TEST_F (PresetCommandTest, AmpResetTakesTheAmpsChannelOrEveryChannel)
{
    manager.setPresetState (3, false, {0, 58, 0, 0});
    // Slot 1 matches the place of block 58 in the preset state above, and 3 is the channel that
    // command 2609 has to pick up.
    manager.setSlotBlock (1, 58, 3, 4);
    auto& job = manager.getJob (DeviceJob::resetChannel);

    withTexts.invokeCommand (2609);
    ASSERT_TRUE (job.isRunning());
    // The reset argument packs the block id in the low 16 bits, the channel in the next 8 and the
    // amp-only flag in the top 8. Block 58 on channel 3 therefore gives 0x0103003A.
    EXPECT_EQ (job.argument & 0xFFFF, 58);
    EXPECT_EQ ((job.argument >> 16) & 0xFF, 3);
    EXPECT_EQ ((job.argument >> 24) & 0xFF, 1); // amp only

    job.finish (OrbStateMachine::resultCompleted);
    withTexts.invokeCommand (2610);
    ASSERT_TRUE (job.isRunning());
    // In the channel byte 255 means every channel, so 2610 gives 0x01FF003A whatever channel the
    // amp is on.
    EXPECT_EQ ((job.argument >> 16) & 0xFF, 255);
    EXPECT_EQ ((job.argument >> 24) & 0xFF, 1);

    // The amp not in the preset: nothing for the current channel.
    job.finish (OrbStateMachine::resultCompleted);
    // Block 66 takes the place of 58. Without the amp there is no current channel to read, so 2609
    // must not start the job.
    manager.setPresetState (3, false, {0, 66, 0, 0});
    withTexts.invokeCommand (2609);
    EXPECT_FALSE (job.isRunning());
}

TEST_F (PresetCommandTest, ChannelRowsGiveTheirPairsFlagsAndBlocks)
{
    struct Row
    {
        int id;
        DeviceJob job;
        int blockId, from, to, flag;
    };
    // The copy ids advance by four per source channel, then by the target's place among the other
    // three channels: 2660 is 2651 + 4 * 2 + 1, so block 62 copies from 2 to 1. The swap ids do
    // not follow this step; 2637 swaps 1 and 2, where the copy rule would give 2636.
    const Row rows[] = {
        {2615, DeviceJob::copyChannelTo, 58, 0, 1, 1}, {2617, DeviceJob::copyChannelTo, 58, 0, 3, 1},
        {2619, DeviceJob::copyChannelTo, 58, 1, 0, 1}, {2629, DeviceJob::copyChannelTo, 58, 3, 2, 1},
        {2631, DeviceJob::swapChannels, 58, 0, 1, 1},  {2637, DeviceJob::swapChannels, 58, 1, 2, 1},
        {2648, DeviceJob::swapChannels, 58, 3, 2, 1},  {2651, DeviceJob::copyChannelTo, 62, 0, 1, 0},
        {2660, DeviceJob::copyChannelTo, 62, 2, 1, 0}, {2665, DeviceJob::copyChannelTo, 62, 3, 2, 0},
        {2667, DeviceJob::swapChannels, 62, 0, 1, 0},  {2684, DeviceJob::swapChannels, 62, 3, 2, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto& job = manager.getJob (row.job);
        // All rows use one of two jobs, so the previous row's run must end before this command can
        // start its own.
        job.finish (OrbStateMachine::resultCompleted);
        withTexts.invokeCommand (row.id);
        ASSERT_TRUE (job.isRunning());
        // Here the two channels share the third byte, 4 bits each with the source lower, unlike
        // the reset argument with its single 8-bit channel. Row 2617 gives 0x0130003A. The
        // unsigned cast keeps the unmasked shift by 24 from pulling in sign bits.
        const auto a = static_cast<juce::uint32> (job.argument);
        EXPECT_EQ (static_cast<int> (a & 0xFFFF), row.blockId);
        EXPECT_EQ (static_cast<int> ((a >> 16) & 0xF), row.from);
        EXPECT_EQ (static_cast<int> ((a >> 20) & 0xF), row.to);
        EXPECT_EQ (static_cast<int> (a >> 24), row.flag);
    }
}

TEST_F (PresetCommandTest, UndoAndRedoActOnTheFocusedClient)
{
    // Adds one on perform and takes it away on undo, so the counter tells which of the two ran
    // last.
    struct Step final : juce::UndoableAction
    {
        explicit Step (int& v)
            : value (v)
        {
        }
        bool perform() override
        {
            ++value;
            return true;
        }
        bool undo() override
        {
            --value;
            return true;
        }
        int& value;
    };

    // Without a focused client nothing happens.
    withTexts.invokeCommand (2542);

    // Declared before the undo manager, which owns the steps that refer to it, so the counter
    // outlives them.
    int value = 0;
    juce::UndoManager undo;
    // The undo manager takes ownership of the step and performs it at once, so value is 1 before
    // the first command. Undo brings it to 0 and redo back to 1.
    undo.perform (new Step (value));
    panels.undo = &undo;
    withTexts.invokeCommand (2542);
    EXPECT_EQ (value, 0);
    withTexts.invokeCommand (2543);
    EXPECT_EQ (value, 1);
}

//==============================================================================
TEST_F (PresetCommandTest, WindowCommandsReachTheMainWindow)
{
    // Writes each call of interest as a word into one list, so a single comparison checks both
    // which calls arrived and in what order. A command that queued its work instead would show up
    // as "queue" and a number.
    struct PortWindow final : CommandWindow
    {
        void requestPauseToggle() override {}
        void setCommSuspended (bool) override {}
        void queueDeferredAction (int action) override { calls.add ("queue " + juce::String (action)); }
        void fitToMonitorArea() override {}
        void restoreNormalSize() override {}
        void reopenInputPort() override { calls.add ("in"); }
        void reopenOutputPort() override { calls.add ("out"); }
        void showAboutBox() override { calls.add ("about"); }
        void applyTooltips (bool on) override { calls.add (on ? "tooltips on" : "tooltips off"); }
        juce::StringArray calls;
    } portWindow;

    // No window: nothing.
    withTexts.setMainWindow (nullptr);
    // There is nothing to compare here: the commands pass by returning without touching the null
    // window.
    for (int id : {1406, 1407, 1408, 2301})
        withTexts.invokeCommand (id);

    withTexts.setMainWindow (&portWindow);
    withTexts.invokeCommand (1406);
    withTexts.invokeCommand (1407);
    // Command 1408 passes the setting on as it stands. If it flipped the value first, false would
    // arrive as "tooltips on" and the expected list would not match.
    config.showTooltips = false;
    withTexts.invokeCommand (1408);
    config.showTooltips = true;
    withTexts.invokeCommand (1408);
    withTexts.invokeCommand (2301);
    EXPECT_EQ (portWindow.calls, (juce::StringArray{"in", "out", "tooltips off", "tooltips on", "about"}));
}

// The update checks have nothing behind them yet: the user sees "Check for Editor Updates..."
// and "Check for Firmware Updates..." greyed beside an enabled "About", and choosing one
// through the menus or keys does nothing.
TEST_F (PresetCommandTest, UpdateChecksQueueTheirDeferredActions)
{
    // Keeps only the queued action codes, in order of arrival; the other window calls are ignored.
    struct UpdateWindow final : CommandWindow
    {
        void requestPauseToggle() override {}
        void setCommSuspended (bool) override {}
        void queueDeferredAction (int action) override { queued.add (action); }
        void fitToMonitorArea() override {}
        void restoreNormalSize() override {}
        void reopenInputPort() override {}
        void reopenOutputPort() override {}
        void showAboutBox() override {}
        void applyTooltips (bool) override {}
        juce::Array<int> queued;
    } updateWindow;
    withTexts.setMainWindow (&updateWindow);

    // Asks the target directly for the command's flags, so the answer does not depend on the
    // registration done further down.
    const auto greyed = [this] (int id)
    {
        juce::ApplicationCommandInfo info (id);
        withTexts.getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) != 0;
    };
    EXPECT_FALSE (greyed (2300));
    EXPECT_FALSE (greyed (2303));
    EXPECT_FALSE (greyed (2301));

    // The command manager can invoke only commands it knows and needs a target to send them to, so
    // both calls come before invokeDirectly.
    commandManager.registerAllCommandsForTarget (&withTexts);
    commandManager.setFirstCommandTarget (&withTexts);
    // The false argument makes the call synchronous, so the action is already queued when the list
    // is compared. Command 2303 queues the firmware check and 2300 the software check; neither
    // does its work inside the command.
    EXPECT_TRUE (commandManager.invokeDirectly (2303, false));
    EXPECT_TRUE (commandManager.invokeDirectly (2300, false));
    EXPECT_EQ (updateWindow.queued,
               (juce::Array<int>{DeferredActions::checkFirmwareUpdate, DeferredActions::checkSoftwareUpdate}));
}

TEST_F (PresetCommandTest, ConverterSettingsCommandsSetTheirValues)
{
    struct Row
    {
        int id;
        // A pointer to member lets one loop check three different settings of the same config
        // object.
        juce::int32 ZQ3GlobalConfiguration::*setting;
        int value;
    };
    // The stored value is the command's place in its group, counted from 1: 2227 - 2225 + 1 = 3.
    // Within a group each row differs from the one before it, so a command that did nothing would
    // leave the wrong value.
    const Row rows[] = {
        {2225, &ZQ3GlobalConfiguration::irProcessingMode, 1}, {2227, &ZQ3GlobalConfiguration::irProcessingMode, 3},
        {2226, &ZQ3GlobalConfiguration::irProcessingMode, 2}, {2228, &ZQ3GlobalConfiguration::irOutputFormat, 1},
        {2229, &ZQ3GlobalConfiguration::irOutputFormat, 2},   {2232, &ZQ3GlobalConfiguration::wavImportFormat, 1},
        {2234, &ZQ3GlobalConfiguration::wavImportFormat, 3},  {2233, &ZQ3GlobalConfiguration::wavImportFormat, 2},
    };
    for (const auto& row : rows)
    {
        withTexts.invokeCommand (row.id);
        EXPECT_EQ (config.*row.setting, row.value) << row.id;
    }

    // They are enabled with the manager window only, and tick the current value.
    target.allReceivers = false;
    // The value 1 belongs to 2228, while 2229 would set 2. One setting thus decides both ticks
    // checked at the end.
    config.irOutputFormat = 1;
    EXPECT_FALSE (isEnabled (2228));
    panels.managerVisible = true;
    EXPECT_TRUE (isEnabled (2228));
    EXPECT_TRUE (isTicked (2228));
    EXPECT_FALSE (isTicked (2229));
}
