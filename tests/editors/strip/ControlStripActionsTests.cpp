// What the control strip's buttons, boxes, menus and drops do, against the simulated device.

#include "ControlStripTestSupport.h"

#include "controls/buttons/RectTextButton.h"
#include "model/catalogues/BlockCatalogue.h"
#include "sim/SimContent.h"
#include "support/device/SimDefinitions.h"

#include <regex>

using namespace striptest;

// A location is a bank letter and a number from 1 to 4, and the preset index is bank * 4 + number
// - 1, so B4 is 1 * 4 + 3 = 7. A part left out is taken from the current preset: at 5, which is
// B2, "c" means C2 = 9 and "3" means B3 = 6. Case and surrounding blanks do not matter, and
// anything else gives -1. With no current preset (-1), a letter leads to the first preset of its
// bank.
TEST (ControlStripTyping, TypedLocationsLeadToPresets)
{
    struct Case
    {
        const char* typed;
        int current, expected;
    } cases[] = {
        {"c", 5, 9},   {"C", 5, 9},   {"3", 5, 6},  {"1", 5, 4},    {"B4", 5, 7}, {" b4 ", 5, 7},
        {"AB", 5, -1}, {"Z", 3, 103}, {"5", 5, -1}, {"!", 5, -1},   {"", 5, -1},  {"B2: ", 5, -1},
        {"B5", 5, -1}, {"a", -1, 0},  {"4", 0, 3},  {"ZZZ", 5, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ControlUnitContent::findTypedPreset (c.typed, c.current), c.expected) << c.typed;
}

// The tempo is 60000 divided by the interval in milliseconds, rounded and held to 0 to 65535. An
// interval of 0.5 would give 120000 and is cut to 65535; zero and negative intervals give 0
// instead of a division by zero or a negative tempo.
TEST (ControlStripTyping, TapIntervalsGiveTempos)
{
    EXPECT_EQ (ControlUnitContent::tempoForTapInterval (500.0), 120);
    EXPECT_EQ (ControlUnitContent::tempoForTapInterval (0.0), 0);
    EXPECT_EQ (ControlUnitContent::tempoForTapInterval (1.0), 60000);
    EXPECT_EQ (ControlUnitContent::tempoForTapInterval (0.5), 65535);
    EXPECT_EQ (ControlUnitContent::tempoForTapInterval (-3.0), 0);
    // Ties go to the even neighbour: 60000 / 480 = 125, 60000 / 1600 = 37.5.
    EXPECT_EQ (ControlUnitContent::tempoForTapInterval (1600.0), 38);
    // 36.5 is the telling case: rounding halves up would give 37, while 37.5 becomes 38 under
    // either rule.
    EXPECT_EQ (ControlUnitContent::tempoForTapInterval (60000.0 / 36.5), 36);
}

//==============================================================================
TEST_F (StripOnDevice, TypingAPresetNumberChangesToIt)
{
    manager.setPresetState (5, false);
    // The strip takes over the manager's state in an update pass, so it must tick once before it
    // knows which preset is current.
    ASSERT_TRUE (tick());
    strip->gotoTypedPreset ("B4");
    // The job must already run when the call returns; only then is it driven to its end on the
    // simulated device.
    ASSERT_TRUE (manager.getJob (DeviceJob::changePreset).isRunning());
    ASSERT_TRUE (runToEnd (DeviceJob::changePreset));
    EXPECT_EQ (currentPreset(), 7);

    strip->gotoTypedPreset ("AB");
    // Text that is no location starts no job at all, so the device stays where it is.
    EXPECT_FALSE (manager.getJob (DeviceJob::changePreset).isRunning());
}

// Choosing a row starts a change only when it differs from the current preset, and only then is
// the choice marked as the user's.
TEST_F (StripOnDevice, ChoosingTheCurrentPresetSendsNothing)
{
    manager.setPresetState (5, false);
    ASSERT_TRUE (tick());
    strip->presetRowChosen (5, false, nullptr);
    EXPECT_FALSE (manager.getJob (DeviceJob::changePreset).isRunning());
    EXPECT_FALSE (strip->getTableModel().chosenByUser);

    strip->presetRowChosen (12, true, nullptr);
    EXPECT_TRUE (manager.getJob (DeviceJob::changePreset).isRunning());
    EXPECT_TRUE (strip->getTableModel().chosenByUser);
    ASSERT_TRUE (runToEnd (DeviceJob::changePreset));
    EXPECT_EQ (currentPreset(), 12);
}

// The first tap arms the strip; a second one within two seconds sends a tempo and disarms it. The
// strip is settled before each count, so that commands still on their way are included.
TEST_F (StripOnDevice, TapsWorkInPairsWithinTwoSeconds)
{
    strip->tapTempo();
    clock.advance (500);
    strip->tapTempo();
    ASSERT_TRUE (settleStrip());
    // 60000 / 500 = 120.
    EXPECT_EQ (tempoSets(), std::vector<float> ({120.0f}));

    // The pair before was used up, so this tap does not form another interval with its second tap.
    strip->tapTempo(); // a third tap only arms
    EXPECT_TRUE (strip->isTapArmed());
    ASSERT_TRUE (settleStrip());
    EXPECT_EQ (tempoSets().size(), 1u);

    // Too late for a pair: this tap becomes the first of a new one.
    clock.advance (2500);
    strip->tapTempo();
    EXPECT_TRUE (strip->isTapArmed());
    ASSERT_TRUE (settleStrip());
    EXPECT_EQ (tempoSets().size(), 1u);
    clock.advance (750);
    strip->tapTempo();
    ASSERT_TRUE (settleStrip());
    EXPECT_EQ (tempoSets(), std::vector<float> ({120.0f, 80.0f}));
}

// The limits come from the tempo's parameter definition, so the same two taps give different
// results before and after it is known.
TEST_F (StripOnDevice, TemposSentAreHeldToTheParametersRange)
{
    // Without a definition the value goes as computed.
    strip->tapTempo();
    clock.advance (1);
    strip->tapTempo();
    ASSERT_TRUE (settleStrip());
    ASSERT_EQ (tempoSets(), std::vector<float> ({60000.0f}));

    // From here on tempos are held to 24 to 250: the taps 1 ms apart give 60000 and are cut to
    // 250, while 7 and the empty text are raised to 24.
    defineTempo (24.0f, 250.0f);
    strip->tapTempo();
    clock.advance (1);
    strip->tapTempo();
    strip->setTypedTempo ("7");
    strip->setTypedTempo ("");
    strip->setTypedTempo ("180");
    ASSERT_TRUE (settleStrip());
    // The list runs over the whole test, so the first value is still the one sent without limits.
    EXPECT_EQ (tempoSets(), std::vector<float> ({60000.0f, 250.0f, 24.0f, 24.0f, 180.0f}));
}

// Follows a tempo all the way round: from the typed or tapped input to the device's stored value,
// and back through the device's answer into the box and the beat period.
TEST_F (StripOnDevice, TypedAndTappedTemposAreBeatsPerMinuteOnTheDeviceAndInTheBox)
{
    // The tempo's definition as the device reports it.
    constexpr int block = ID_CONTROL, parameter = ControlUnitContent::tempoParameter;
    ASSERT_TRUE (simdefinitions::define (stripEffects, block, parameter));
    const auto* definition = SimContent::findParameter (block, parameter);
    ASSERT_NE (definition, nullptr);
    const auto deviceTempo = [&]
    {
        // The device's stored value is read through inspect and turned into text by the
        // parameter's definition, so the comparison is in beats per minute whatever the stored
        // scale is.
        const auto value = device->inspect ([] (SimDeviceState& s) { return s.getValue (block, parameter); });
        return SimContent::displayText (*definition, value);
    };
    const auto boxShows = [&] (const juce::String& text)
    {
        // The box follows the device's answer within a few update passes.
        for (int pass = 0; pass < 10 && widget<VekFxReadout> ("editTempo").getDisplayedText() != text; ++pass)
        {
            // Each pass moves the test clock on by 150 ms, so the box has 1.5 s of simulated time
            // to follow before the check gives up.
            advance (150);
            if (!tick())
                return false;
        }
        return widget<VekFxReadout> ("editTempo").getDisplayedText() == text;
    };

    manager.setPresetState (5, false);
    ASSERT_TRUE (tick());

    strip->setTypedTempo ("120");
    ASSERT_TRUE (settleStrip());
    EXPECT_EQ (tempoSets().back(), 120.0f);
    EXPECT_EQ (deviceTempo(), "120");
    EXPECT_TRUE (boxShows ("120"));
    EXPECT_EQ (strip->getTempo(), 120);
    // The beat period is the tempo turned back into milliseconds: 60000 / 120 = 500.
    EXPECT_EQ (strip->getBeatPeriod(), 500);

    // Two taps 750 ms apart: 80 beats per minute.
    strip->tapTempo();
    clock.advance (750);
    strip->tapTempo();
    ASSERT_TRUE (settleStrip());
    EXPECT_EQ (deviceTempo(), "80");
    EXPECT_TRUE (boxShows ("80"));
    EXPECT_EQ (strip->getBeatPeriod(), 750);
}

TEST_F (StripOnDevice, RenamingSendsTheNewNameOnlyWhenItChanged)
{
    // The device and the manager are both put on preset 4, so that the rename reaches the preset
    // whose name is read back below.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.selectPreset (4); });
    manager.setPresetState (4, false, {}, {}, "Crunch");
    ASSERT_TRUE (tick());
    // Counting from here keeps earlier commands with the same number out of the checks.
    const auto sentBefore = commandsFor (CommandBlock::presetController, 11).size();

    // Trailing blanks do not count as a change, so nothing is sent.
    strip->renamePreset ("Crunch   ");
    ASSERT_TRUE (settleStrip());
    EXPECT_EQ (commandsFor (CommandBlock::presetController, 11).size(), sentBefore);

    // Forty characters, of which the device ends up with the first 32.
    const juce::String forty ("0123456789ABCDEFGHIJabcdefghijKLMNOPQRST");
    strip->renamePreset (forty);
    ASSERT_TRUE (settleStrip());
    EXPECT_EQ (commandsFor (CommandBlock::presetController, 11).size(), sentBefore + 1);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getPresetName (4); }), forty.substring (0, 32));
    EXPECT_EQ (strip->getPresetName(), "Crunch") << "the strip waits for the device's next state";
}

TEST_F (StripOnDevice, TheFiveModeButtonsReachTheDevice)
{
    for (const char* name : {"btnModePresets", "btnModeScenes", "btnModeEffects", "btnModeTune", "btnModeAmp"})
        strip->buttonClicked (&widget<juce::Button> (name));
    ASSERT_TRUE (waitFor (
        [&]
        {
            // The qualified name calls the base class's poll directly, so only the communication
            // runs and not a whole update of the strip.
            strip->ZQ3ComponentComm::poll();
            int n = 0;
            for (const auto& r : device->getRequestLog())
                n += r.bytes.size() > 6 && r.bytes[5] == 0x12 ? 1 : 0;
            return n == 5;
        }));
    std::vector<int> modes;
    for (const auto& r : device->getRequestLog())
        if (r.bytes.size() > 6 && r.bytes[5] == 0x12)
            modes.push_back (r.bytes[6]);
    // The codes are in the order in which the buttons were clicked.
    EXPECT_EQ (modes, std::vector<int> ({0x48, 0x49, 0x4A, 0x18, 0x58}));
}

// The strip's buttons reach it in two ways: plain JUCE buttons through buttonClicked, and skin
// controls through a notified event. The host records the commands and is cleared before each
// button, so exactly one command for each is proved.
TEST_F (StripOnDevice, ButtonsPerformTheirCommands)
{
    const std::pair<const char*, int> listened[] = {
        {"btnScene1", 1109},        {"btnScene4", 1112},       {"btnPresetsPicker", 1117}, {"btnPresetsRefresh", 2605},
        {"btnPresetsManage", 1302}, {"btnScenesManage", 2407}, {"btnPresetsPrev", 1124},   {"btnPresetsNext", 1123}};
    for (const auto& [name, command] : listened)
    {
        host.commands.clear();
        strip->buttonClicked (&widget<juce::Button> (name));
        EXPECT_EQ (host.commands, juce::Array<int> ({command})) << name;
    }

    const std::pair<const char*, int> clicked[] = {
        {"btnTuner", 1301}, {"btnSave", 1118},        {"btnSnapshot", 1000}, {"btnControllers", 2404},
        {"btnMIDI", 2604},  {"btnMixSettings", 2602}, {"btnSetup", 2403}};
    // The controls are enabled before the events are sent through them.
    strip->setControlsEnabled (true);
    for (const auto& [name, command] : clicked)
    {
        host.commands.clear();
        widget<ORBEffectParam> (name).notify (ORBEvent::clickOrToggle, true, 0);
        EXPECT_EQ (host.commands, juce::Array<int> ({command})) << name;
    }
    widget<ORBEffectParam> ("btnInGate").notify (ORBEvent::clickOrToggle, true, 0);
    widget<ORBEffectParam> ("btnOutEQ").notify (ORBEvent::clickOrToggle, true, 0);
    // These two open a block for editing instead of performing a command, so they show up in a
    // different list of the host.
    EXPECT_EQ (host.editedBlocks, juce::Array<int> ({37, 42}));

    host.commands.clear();
    widget<ORBEffectParam> ("labelLogo").notify (ORBEvent::focus, true, 0);
    EXPECT_EQ (host.commands, juce::Array<int> ({2301}));
}

// The host's fields play the part of the grid: whether a cell is selected, its column, and whether
// the quick build panel is open. The strip reads them and the lists record what it asks for.
TEST_F (StripOnDevice, QuickBuildAndFxEditButtonsWorkTheGrid)
{
    strip->setControlsEnabled (true);
    auto& quickBuild = widget<ORBEffectParam> ("btnQuickBuild");
    quickBuild.notify (ORBEvent::clickOrToggle, true, 0);
    EXPECT_EQ (host.commands, juce::Array<int> ({2405}));

    // Open with a selected cell: the cell is chosen again and the panel closes.
    host.quickBuild = true;
    host.gridSelected = true;
    host.gridColumn = 2;
    quickBuild.notify (ORBEvent::clickOrToggle, true, 0);
    EXPECT_EQ (host.gridClears, 1);
    EXPECT_EQ (host.selectedColumns, juce::Array<int> ({2}));
    EXPECT_FALSE (host.quickBuild);

    // The routing cell is not chosen again.
    host.quickBuild = true;
    host.gridColumn = -3;
    quickBuild.notify (ORBEvent::clickOrToggle, true, 0);
    // The list is unchanged from the step before, so the column -3 was not added.
    EXPECT_EQ (host.selectedColumns, juce::Array<int> ({2}));

    // FX edit: the selected column, a negative one as the first.
    host.selectedColumns.clear();
    host.gridColumn = 3;
    widget<ORBEffectParam> ("btnFxEditor").notify (ORBEvent::clickOrToggle, true, 0);
    host.gridColumn = -1;
    widget<ORBEffectParam> ("btnFxEditor").notify (ORBEvent::clickOrToggle, true, 0);
    host.gridSelected = false;
    widget<ORBEffectParam> ("btnFxEditor").notify (ORBEvent::clickOrToggle, true, 0);
    // The last 0 comes from the click with no selected cell, which also falls back to the first
    // column.
    EXPECT_EQ (host.selectedColumns, juce::Array<int> ({3, 0, 0}));
}

// A drop is accepted only for a single file and only while connected. Both conditions are tested
// on the query, on entering and on the drop itself, because each of these calls can arrive on its
// own.
TEST_F (StripOnDevice, OneFileDroppedWhileConnectedIsOpened)
{
    const juce::StringArray one{"/tmp/a.syx"}, two{"/tmp/a.syx", "/tmp/b.syx"};
    EXPECT_TRUE (strip->isInterestedInFileDrag (one));
    EXPECT_FALSE (strip->isInterestedInFileDrag (two));

    strip->fileDragEnter (one, 10, 10);
    EXPECT_TRUE (strip->isDropHighlighted());
    EXPECT_EQ (strip->getDropRectangle(), widget<juce::Component> ("fieldPreset").getBounds().expanded (2));
    EXPECT_FALSE (widget<juce::Component> ("editPresetName").isEnabled());
    // Two files are refused even while the highlight of an accepted drag is showing.
    strip->filesDropped (two, 10, 10);
    EXPECT_TRUE (host.opened.isEmpty());
    strip->filesDropped (one, 10, 10);
    // The host notes the path together with whether the file is to be remembered.
    EXPECT_EQ (host.opened, juce::StringArray ({"/tmp/a.syx remember"}));
    EXPECT_FALSE (strip->isDropHighlighted());

    strip->setConnected (false);
    EXPECT_FALSE (strip->isInterestedInFileDrag (one));
    strip->fileDragEnter (one, 10, 10);
    EXPECT_FALSE (strip->isDropHighlighted());
    strip->filesDropped (one, 10, 10);
    EXPECT_EQ (host.opened.size(), 1);
}

TEST_F (StripOnDevice, LoadSnapshotFromTheArrowMenuPerformsTheIndexedCommand)
{
    snapshots.insertFirst ("a", "/tmp/a.syx");
    snapshots.insertFirst ("b", "/tmp/b.syx");
    // The item id carries the command in its low 16 bits and the index of the snapshot above them:
    // 2003 + 3 * 65536 = 198611. The host must receive the whole number, or the index would be
    // lost.
    ui.answerMenu (2003 + (3 << 16));
    strip->showArrowMenu (&widget<juce::Button> ("btnSnapshotArrow"));
    EXPECT_EQ (host.commands, juce::Array<int> ({2003 + (3 << 16)}));

    // Other items are the command manager's to invoke.
    ui.answerMenu (1900);
    strip->showArrowMenu (&widget<juce::Button> ("btnScenesArrow"));
    // The count is still the one from the snapshot, so the strip did not perform 1900 itself.
    EXPECT_EQ (host.commands.size(), 1);
}

//==============================================================================
TEST_F (StripOnDevice, ASnapshotIsNamedAfterThePresetAndTheTimeAndMadeUnique)
{
    // The dump has to come from a job that really runs against the device, so the workers are
    // switched on before the request.
    manager.realWorkers = true;
    manager.setConnected (true);
    manager.setPresetState (2, false, {}, {}, " My/Lead ");
    ASSERT_TRUE (tick());
    // The argument decides which job collects the dump: 3 leads to the snapshot job here, and 0 to
    // the export job in the last test.
    ASSERT_TRUE (manager.requestPresetDump (3));
    ASSERT_TRUE (runToEnd (DeviceJob::fileSnapshot));
    ASSERT_EQ (manager.getJob (DeviceJob::fileSnapshot).getResult(), OrbStateMachine::resultCompleted);
    juce::MemoryBlock dump;
    ASSERT_TRUE (manager.getPresetDump (dump));

    // The same finished job is announced twice in quick succession. The time in the name has a
    // resolution of one second, so the second file usually needs a number in brackets to avoid
    // overwriting the first.
    deliver (notifySnapshotEnded);
    deliver (notifySnapshotEnded);
    const auto files = folder.get().findChildFiles (juce::File::findFiles, false, "*.syx");
    ASSERT_EQ (files.size(), 2);
    juce::StringArray names;
    for (const auto& f : files)
    {
        names.add (f.getFileName());
        juce::MemoryBlock written;
        ASSERT_TRUE (f.loadFileAsData (written));
        EXPECT_EQ (written, dump);
    }
    names.sort (false);
    // The slash and the outer blanks of " My/Lead " are gone from the file name. The bracketed
    // number is optional, as the second may change between the two saves.
    const std::regex stamped ("MyLead_[0-9]{8}_[0-9]{6}(\\([0-9]+\\))?\\.syx");
    for (const auto& n : names)
        EXPECT_TRUE (std::regex_match (n.toStdString(), stamped)) << n;
    EXPECT_NE (names[0], names[1]);
    EXPECT_EQ (strip->getLastBubbleText(), "Snapshot saved.");
    ASSERT_EQ (snapshots.size(), 2);
    juce::String path;
    ASSERT_TRUE (snapshots.getPath (0, path));
    EXPECT_TRUE (juce::File (path).existsAsFile());
}

// Both notifications arrive although no job has run. Each must end in one warning, with no file,
// no bubble text and no entry in the snapshot list.
TEST_F (StripOnDevice, NoFileIsWrittenWithoutACompletedJobOrAPresetDump)
{
    manager.setPresetState (2, false, {}, {}, "Lead");
    ASSERT_TRUE (tick());
    deliver (notifySnapshotEnded);
    deliver (notifyExportToSysexEnded);
    EXPECT_TRUE (folder.get().findChildFiles (juce::File::findFiles, true, "*").isEmpty());
    int warnings = 0;
    for (const auto& call : ui.getCalls())
        warnings += call.kind == "messageAsync" && call.title == "ZQ3-Edit" ? 1 : 0;
    EXPECT_EQ (warnings, 2);
    EXPECT_TRUE (strip->getLastBubbleText().isEmpty());
    EXPECT_EQ (snapshots.size(), 0);
}

TEST_F (StripOnDevice, AnExportWithoutExtensionGetsItAndRemembersTheFolder)
{
    manager.realWorkers = true;
    manager.setConnected (true);
    manager.setPresetState (2, false, {}, {}, "Lead");
    ASSERT_TRUE (tick());
    ASSERT_TRUE (manager.requestPresetDump (0));
    ASSERT_TRUE (runToEnd (DeviceJob::fileExportToSysex));
    ASSERT_EQ (manager.getJob (DeviceJob::fileExportToSysex).getResult(), OrbStateMachine::resultCompleted);

    const auto chosen = folder.get().getChildFile ("out").getChildFile ("mine");
    // The folder is created first because the export writes into the chosen folder, which is also
    // the one remembered afterwards.
    ASSERT_TRUE (chosen.getParentDirectory().createDirectory());
    ui.answerFile (chosen);
    deliver (notifyExportToSysexEnded);
    EXPECT_TRUE (chosen.withFileExtension ("syx").existsAsFile());
    EXPECT_FALSE (chosen.existsAsFile());
    // The remembered folder ends with a separator.
    EXPECT_EQ (config.mruDirectory, chosen.getParentDirectory().getFullPathName() + juce::File::getSeparatorString());
    ASSERT_FALSE (ui.getCalls().empty());
    EXPECT_EQ (ui.getCalls().back().title, "Export Preset");
    EXPECT_EQ (ui.getCalls().back().patterns, "*.syx");
    // The preset's name is offered as the file name.
    EXPECT_EQ (ui.getCalls().back().initial.getFileName(), "Lead");

    // Cancelled: nothing written, nothing remembered.
    const auto remembered = config.mruDirectory;
    // The one queued answer was used by the first export, so this time the file dialog comes back
    // without a choice.
    deliver (notifyExportToSysexEnded);
    EXPECT_EQ (config.mruDirectory, remembered);
    EXPECT_EQ (chosen.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1);
}
