// The control strip's update cycle against the simulated device: tempo and CPU requests,
// names, numbers, scenes, CPU display, beat LED, view buttons and job notifications.

#include "ControlStripTestSupport.h"
#include "support/windows/PaintHelpers.h"

using namespace striptest;

namespace
{
// The tests read the simulated device's request log, which keeps growing through a test. Counting
// one block, parameter and action there tells a tempo request (this action) from the tempo command
// (action 0), and each expected count is a total since the test began.
constexpr int tempoGet = DeviceAction::get;
} // namespace

// Follows block 2, parameter 28 through a preset change, quiet passes and a scene change. The
// command goes out in the pass that sees the change, while the request for the value is checked
// one pass and 150 clock units later.
TEST_F (StripOnDevice, APresetChangeSendsTheTempoCommandOnceAndTheNextPassAsksForTheTempo)
{
    defineTempo (24.0f, 250.0f);
    // The tempo is changed inside the simulated device, so the strip can show 96 only by asking
    // for it and taking the answer.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (2, 28, 96.0f); });
    manager.setPresetState (5, false);
    ASSERT_TRUE (tick());
    EXPECT_EQ (countActions (2, 28, 0), 1);
    ASSERT_TRUE (tick());
    EXPECT_EQ (countActions (2, 28, 0), 1) << "the same preset sends no second one";

    advance (150);
    ASSERT_TRUE (tick());
    // At least one request is enough here, which is why the later checks compare with a recorded
    // count instead of a fixed number.
    EXPECT_GE (countActions (2, 28, tempoGet), 1);
    ASSERT_TRUE (settleStrip());
    EXPECT_GE (strip->getTempoThrottle().replyCount, 1);
    EXPECT_EQ (strip->getTempo(), 96);
    // The beat period is in milliseconds: 60000 / 96 = 625.
    EXPECT_EQ (strip->getBeatPeriod(), 625);

    // Once the counters are committed, passes without a change ask for nothing.
    for (int i = 0; i < 3; ++i)
    {
        advance (150);
        ASSERT_TRUE (tick());
    }
    // The baseline is taken after three more passes, when the counters are committed. One further
    // pass must then leave it unchanged.
    const int settled = countActions (2, 28, tempoGet);
    advance (150);
    ASSERT_TRUE (tick());
    EXPECT_EQ (countActions (2, 28, tempoGet), settled);

    // A scene change: the command once more, and the next pass asks although block 2's
    // counter did not move.
    manager.setPolledScene (2);
    ASSERT_TRUE (tick());
    // The total is 2: one command from the preset change and one from the scene change.
    EXPECT_EQ (countActions (2, 28, 0), 2);
    advance (150);
    ASSERT_TRUE (tick());
    EXPECT_GT (countActions (2, 28, tempoGet), settled);
}

// Checks the two conditions that hold a pass back, one after the other. The log is cumulative, so
// the second zero also confirms that nothing was sent late from the modal phase.
TEST_F (StripOnDevice, NoPassWhileAModalPanelIsOpenOrWithoutAState)
{
    manager.setPresetState (5, false);
    host.modal = true;
    ASSERT_TRUE (tick());
    advance (150);
    ASSERT_TRUE (tick());
    EXPECT_EQ (countActions (2, 28, tempoGet), 0);

    host.modal = false;
    // The modal flag is already off, so from here the absent preset state is what keeps the strip
    // from asking.
    manager.invalidatePresetState();
    advance (150);
    ASSERT_TRUE (tick());
    EXPECT_EQ (countActions (2, 28, tempoGet), 0);
    EXPECT_FALSE (strip->hasPresetState());
}

// The second argument of setPresetState is the edited flag. With the same preset and name, the
// flag alone decides whether the device's name replaces the stored one.
TEST_F (StripOnDevice, AnEditedPresetKeepsItsListNameAndASavedOneFollowsTheDevice)
{
    ASSERT_EQ (strip->getTableModel().names[3], "Preset 3");

    manager.setPresetState (3, true, {}, {}, "Renamed on device");
    ASSERT_TRUE (tick());
    juce::String stored;
    ASSERT_TRUE (manager.getPresetName (3, stored));
    EXPECT_EQ (stored, "Preset 3");

    manager.setPresetState (3, false, {}, {}, "Renamed on device");
    ASSERT_TRUE (tick());
    ASSERT_TRUE (manager.getPresetName (3, stored));
    EXPECT_EQ (stored, "Renamed on device");
    // An unedited state updates both places: the manager's stored name and the row the table
    // shows.
    EXPECT_EQ (strip->getTableModel().names[3], "Renamed on device");
}

// The current preset shows the edit buffer's name only while it is edited: an edit that
// begins or ends, or another preset, takes the list's names afresh; no slot takes the name.
TEST_F (StripOnDevice, TheEditBuffersNameShowsOnlyOnTheCurrentPresetWhileItIsEdited)
{
    ASSERT_EQ (strip->getTableModel().names[3], "Preset 3");
    manager.setPresetState (3, false, {}, {}, "Preset 3");
    ASSERT_TRUE (tick());

    // With the edited flag set, the table row takes the edit buffer's name while the manager's
    // stored name stays "Preset 3", as the loop at the end confirms.
    manager.setPresetState (3, true, {}, {}, "Loaded Tone");
    ASSERT_TRUE (tick());
    EXPECT_EQ (strip->getTableModel().names[3], "Loaded Tone");

    manager.setPresetState (5, false, {}, {}, "Preset 5");
    ASSERT_TRUE (tick());
    // Moving to preset 5 must also restore row 3, although preset 3 never reported the end of its
    // edit.
    EXPECT_EQ (strip->getTableModel().names[3], "Preset 3");
    EXPECT_EQ (strip->getTableModel().names[5], "Preset 5");

    manager.setPresetState (5, true, {}, {}, "Loaded Tone");
    ASSERT_TRUE (tick());
    EXPECT_EQ (strip->getTableModel().names[5], "Loaded Tone");
    manager.setPresetState (5, false, {}, {}, "Preset 5"); // the edit thrown away
    ASSERT_TRUE (tick());
    EXPECT_EQ (strip->getTableModel().names[5], "Preset 5");

    // Both slots displayed "Loaded Tone" for a while, so both are checked for a name that leaked
    // from the display into the stored list.
    for (int slot : {3, 5})
    {
        juce::String stored;
        ASSERT_TRUE (manager.getPresetName (slot, stored));
        EXPECT_EQ (stored, "Preset " + juce::String (slot));
    }
}

// Walks the readouts through no state, an edited preset, an unedited one and no state again, so
// that each value is seen both appearing and being cleared.
TEST_F (StripOnDevice, NumberNameAndScenesFollowTheState)
{
    auto& number = widget<VekFxReadout> ("editPresetNumber");
    EXPECT_EQ (number.getDisplayedText(), "");

    strip->setControlsEnabled (true);
    manager.setPresetState (103, true, {}, {}, "Last one");
    manager.setPolledScene (1);
    ASSERT_TRUE (tick());
    // Presets are grouped in fours under a letter: 103 / 4 = 25 gives Z, and the remainder 3 gives
    // position 4. Preset 0 is therefore A1.
    EXPECT_EQ (number.getDisplayedText(), "Z4: ");
    EXPECT_EQ (widget<VekFxReadout> ("editPresetName").getDisplayedText(), "Last one");
    EXPECT_TRUE (widget<juce::Component> ("labelEdited").isVisible());
    EXPECT_TRUE (widget<juce::Component> ("ledSave").isEnabled());
    EXPECT_EQ (strip->getTableModel().selectedRow, 103);
    // Scenes count from 0 but the button names from 1, so polled scene 1 lights btnScene2.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (isOn (("btnScene" + juce::String (k + 1)).toRawUTF8()), k == 1) << k;

    manager.setPresetState (0, false);
    ASSERT_TRUE (tick());
    EXPECT_EQ (number.getDisplayedText(), "A1: ");
    EXPECT_FALSE (widget<juce::Component> ("labelEdited").isVisible());

    manager.invalidatePresetState();
    ASSERT_TRUE (tick());
    EXPECT_EQ (number.getDisplayedText(), "");
    EXPECT_EQ (widget<VekFxReadout> ("editPresetName").getDisplayedText(), "");
    // Row -1 means no selection; row 0 would point at the first preset.
    EXPECT_EQ (strip->getTableModel().selectedRow, -1);
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE (isOn (("btnScene" + juce::String (k + 1)).toRawUTF8())) << k;
}

// Feeds loads straight to the strip. The rows run in sequence on one strip, so each must also undo
// the visibility the row before it left behind.
TEST_F (StripOnDevice, CpuDisplayWarnsAndReportsOverload)
{
    // A negative load stands for overload and shows 100% with the info button but no warning
    // label. The limit of 84 is tested on the unrounded load: 83.9 also reads 84% yet keeps the
    // meter. NaN is shown as 0%.
    struct Case
    {
        float percent;
        const char* text;
        bool meter, info, warning;
    } cases[] = {
        {-5.0f, "CPU 100%", false, true, false},
        {84.0f, "CPU    84%", false, true, true},
        {83.9f, "CPU    84%", true, false, false},
        {12.0f, "CPU    12%", true, false, false},
        {std::numeric_limits<float>::quiet_NaN(), "CPU     0%", true, false, false},
    };
    for (const auto& c : cases)
    {
        strip->setCpuLoad (c.percent);
        EXPECT_EQ (widget<juce::Label> ("labelCpu").getText(), c.text) << c.percent;
        EXPECT_EQ (widget<juce::Component> ("meterCpu").isVisible(), c.meter) << c.percent;
        EXPECT_EQ (widget<juce::Component> ("btnCpuInfo").isVisible(), c.info) << c.percent;
        EXPECT_EQ (widget<juce::Component> ("labelCpuWarning").isVisible(), c.warning) << c.percent;
    }
    // Overload starts below zero, so an idle load of exactly 0 does not count.
    EXPECT_TRUE (strip->isCpuOverload (-5.0f));
    EXPECT_FALSE (strip->isCpuOverload (0.0f));
}

// Covers the LED before a tempo is known, then a valid tempo, then a zero one. It calls
// updateFromDevice directly, because tick() would also wait for and take the device's answers.
TEST_F (StripOnDevice, ATempoOfZeroKeepsTheBeatAndTheLedStaysLitUntilATempoIsKnown)
{
    auto& led = widget<juce::Component> ("ledTempo");
    manager.setPresetState (5, false);
    // The passes fall at 0, 70, 140, 210 and 280 ms. A beat with a 100 ms lit part would already
    // be dark at 140, so staying lit shows that no beat is running.
    for (int i = 0; i < 5; ++i)
    {
        strip->updateFromDevice();
        EXPECT_TRUE (led.isEnabled()) << i;
        clock.advance (70);
    }

    ParameterValueInfo answer;
    answer.effectId = 2;
    answer.parameterId = 28;
    answer.intValue = 120;
    answer.text = "120";
    strip->onParameterValue (answer);
    // 60000 / 120 = 500 ms.
    EXPECT_EQ (strip->getBeatPeriod(), 500);
    EXPECT_EQ (widget<VekFxReadout> ("editTempo").getDisplayedText(), "120");

    answer.intValue = 0;
    answer.text = "0";
    strip->onParameterValue (answer);
    EXPECT_EQ (strip->getTempo(), 0);
    // A tempo of 0 has no period, since 60000 cannot be divided by it. The tempo is stored as 0,
    // but the last usable period stays in force.
    EXPECT_EQ (strip->getBeatPeriod(), 500);

    // Lit for the first 100 ms of every 500 ms beat.
    clock.advance (600);
    strip->updateFromDevice();
    EXPECT_TRUE (led.isEnabled());
    // Counted from the lit pass above, 150 ms is past the 100 ms lit part, and 150 + 350 = 500 ms
    // begins the next beat.
    clock.advance (150);
    strip->updateFromDevice();
    EXPECT_FALSE (led.isEnabled());
    clock.advance (350);
    strip->updateFromDevice();
    EXPECT_TRUE (led.isEnabled());
    // The direct passes may have left requests open, so they are settled before the fixture is
    // torn down.
    ASSERT_TRUE (settleStrip());
}

// Answers are routed by block and parameter: block 1, parameter 62 goes to the settings and the
// CPU throttle, while block 58 ends up in the effect manager.
TEST_F (StripOnDevice, CpuAnswersGoToTheSettingsAndOtherBlocksToTheEffectManager)
{
    ParameterValueInfo answer;
    answer.effectId = 1;
    answer.parameterId = 62;
    answer.intValue = 0x12345;
    strip->onParameterValue (answer);
    // The settings receive the low 16 bits, so 0x12345 becomes 0x2345. The throttle keeps the
    // whole value.
    EXPECT_EQ (config.currentCpu.load(), 0x2345);
    EXPECT_EQ (strip->getCpuThrottle().replyCount, 1);
    EXPECT_EQ (strip->getCpuThrottle().currentValue, 0x12345);

    answer.effectId = 58;
    answer.parameterId = 10;
    answer.intValue = 3;
    answer.text = "three";
    strip->onParameterValue (answer);
    ParameterValueInfo stored;
    ASSERT_TRUE (stripEffects.getParameterValue (58, 10, 0, stored));
    EXPECT_EQ (stored.intValue, 3);
}

// Sets the host's panel flags and the editor's block by hand, then checks the toggle states that
// updateViewButtons derives from them. Block 37 and a selected cell are set first, so there are
// lit buttons for the scene manager to switch off.
TEST_F (StripOnDevice, WithTheSceneManagerOpenOnlyItsButtonIsOn)
{
    host.editorBlock = 37;
    host.gridSelected = true;
    host.gridColumn = 1;
    strip->updateViewButtons();
    EXPECT_TRUE (isOn ("btnInGate"));
    EXPECT_TRUE (isOn ("btnFxEditor"));

    host.sceneManager = true;
    strip->updateViewButtons();
    for (const char* name : {"btnFxEditor", "btnInGate", "btnOutEQ", "btnMixSettings", "btnControllers", "btnMIDI",
                             "btnQuickBuild", "btnSetup"})
        EXPECT_FALSE (isOn (name)) << name;
    EXPECT_TRUE (isOn ("btnScenesManage"));

    // The mix button follows its own panel, so it lights even while the scene manager is still
    // open.
    host.mixShown = true;
    strip->updateViewButtons();
    EXPECT_TRUE (isOn ("btnMixSettings"));

    // Without panels: each block's button by the editor's block; Input and Output cells are no FX.
    host.sceneManager = false;
    host.mixShown = false;
    const std::pair<int, const char*> blocks[] = {
        {1, "btnSetup"}, {2, "btnControllers"}, {37, "btnInGate"}, {42, "btnOutEQ"}, {206, "btnMIDI"}};
    for (const auto& [id, name] : blocks)
    {
        host.editorBlock = id;
        strip->updateViewButtons();
        EXPECT_TRUE (isOn (name)) << id;
    }
    // gridSelected is still true here: a selected cell is not enough, and column -1 does not count
    // as an effect.
    host.gridColumn = -1;
    strip->updateViewButtons();
    EXPECT_FALSE (isOn ("btnFxEditor"));
}

//==============================================================================
TEST_F (StripOnDevice, JobNotificationsDisableAndEnableTheControls)
{
    strip->setControlsEnabled (true);
    deliver (notifyChangePresetEnded); // not the strip's: nothing happens
    EXPECT_TRUE (strip->areControlsEnabled());
    deliver (notifyPresetNamesStarted);
    EXPECT_FALSE (strip->areControlsEnabled());
    EXPECT_FALSE (widget<juce::Component> ("btnTuner").isEnabled());
    EXPECT_TRUE (widget<juce::Component> ("btnModePresets").isEnabled()) << "mode buttons stay";
    deliver (notifyChangePresetStarted);
    EXPECT_FALSE (strip->areControlsEnabled()) << "a code outside the table changes nothing";
    deliver (notifyPresetNamesEnded);
    EXPECT_TRUE (strip->areControlsEnabled());
    EXPECT_TRUE (widget<juce::Component> ("btnTuner").isEnabled());

    manager.setPresetState (5, false);
    ASSERT_TRUE (tick());
    // Makes sure there is a state to lose, so that the later false result comes from the
    // notification.
    ASSERT_TRUE (strip->hasPresetState());
    deliver (notifySwapScenesEnded);
    EXPECT_FALSE (strip->hasPresetState()) << "the next cycle reads tempo and names again";
}

// The same notification is delivered twice. The first time no save has run; the second time the
// job's result is completed, and only then does the bubble text appear.
TEST_F (StripOnDevice, PresetSavedShowsOnlyAfterASaveThatCompleted)
{
    strip->setControlsEnabled (true);
    deliver (notifySavePresetEnded);
    EXPECT_TRUE (strip->getLastBubbleText().isEmpty());
    EXPECT_TRUE (strip->areControlsEnabled());

    manager.realWorkers = true;
    manager.setConnected (true);
    manager.setPresetState (9, true);
    ASSERT_TRUE (manager.savePreset (9));
    ASSERT_TRUE (runToEnd (DeviceJob::savePreset));
    // The result must be in place before the notification is delivered, because the text depends
    // on it.
    ASSERT_EQ (manager.getJob (DeviceJob::savePreset).getResult(), OrbStateMachine::resultCompleted);
    deliver (notifySavePresetEnded);
    EXPECT_EQ (strip->getLastBubbleText(), "Preset saved.");
}

// Disconnecting must drop the state, name, number and enabled flag together, and reconnecting must
// not bring the controls back by itself.
TEST_F (StripOnDevice, DisconnectingClearsTheStateAndDisables)
{
    manager.setPresetState (7, false, {}, {}, "Seven");
    ASSERT_TRUE (tick());
    strip->setControlsEnabled (true);
    strip->setConnected (false);
    EXPECT_FALSE (strip->hasPresetState());
    EXPECT_TRUE (strip->getPresetName().isEmpty());
    EXPECT_FALSE (strip->areControlsEnabled());
    EXPECT_EQ (widget<VekFxReadout> ("editPresetNumber").getDisplayedText(), "");

    // Connecting only records the flag: the notifications enable.
    strip->setConnected (true);
    EXPECT_FALSE (strip->areControlsEnabled());
    deliver (notifyQueryVersionEnded);
    EXPECT_TRUE (strip->areControlsEnabled());
    EXPECT_TRUE (strip->hasDeviceInfo());
}

// Calls the strip's mouseMove directly with events whose component is the table, so the
// coordinates are relative to the table and independent of the real pointer.
TEST_F (StripOnDevice, TheHoverRowFollowsThePointerOverTheList)
{
    auto* table = strip->getPresetTable();
    ASSERT_NE (table, nullptr);
    // The table has to take up the model's current row count before positions can be mapped to
    // rows.
    table->updateContent();
    const int h = table->getRowHeight();
    ASSERT_GE (h, 1);
    const auto moveTo = [&] (int x, int y)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at ((float)x, (float)y);
        strip->mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, table,
                                            table, now, at, now, 0, false));
        return strip->getTableModel().hoverRow;
    };

    // With row height h, y = 2h + 3 lies 3 pixels into row 2. After scrolling by 10h, y = 3 maps
    // to (10h + 3) / h, which is row 10.
    EXPECT_EQ (moveTo (10, 2 * h + 3), 2);
    EXPECT_EQ (moveTo (table->getWidth(), 5), -1) << "at the list's right edge";
    EXPECT_EQ (moveTo (10, 0), 0);
    table->getViewport()->setViewPosition (0, 10 * h);
    EXPECT_EQ (moveTo (10, 3), 10) << "the scroll offset counts";
}

TEST_F (StripOnDevice, ExpertModeHidesTheListsAndMovesSaveAndSnapshotAndBack)
{
    const char* const moved[] = {"btnSave", "labelEdited", "btnSnapshotArrow", "btnSnapshot"};
    const int expertX[] = {158, 170, 122, 116};
    int skinX[4];
    // The skin's own positions are recorded before the switch, so the way back is checked against
    // the loaded skin and not against fixed numbers.
    for (int i = 0; i < 4; ++i)
        skinX[i] = widget<juce::Component> (moved[i]).getX();
    const auto y = widget<juce::Component> ("btnSave").getY();

    strip->setExpertMode (true);
    EXPECT_TRUE (strip->isExpertMode());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (widget<juce::Component> (moved[i]).getX(), expertX[i]) << moved[i];
    EXPECT_EQ (widget<juce::Component> ("btnSave").getY(), y);
    for (const char* name : {"presetTable", "editPresetName", "btnScene3", "btnModeAmp", "btnMIDI", "btnPresetsNext"})
        EXPECT_FALSE (widget<juce::Component> (name).isVisible()) << name;
    for (const char* name : {"labelEdit", "btnQuickBuild", "btnSave", "btnTuner"})
        EXPECT_TRUE (widget<juce::Component> (name).isVisible()) << name;

    strip->setExpertMode (false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (widget<juce::Component> (moved[i]).getX(), skinX[i]) << moved[i];
    EXPECT_TRUE (widget<juce::Component> ("presetTable").isVisible());
}

// Guards against needless repaints: the scene names may be repainted only when something about
// them changes.
TEST_F (StripOnDevice, AnUnchangedStateRepaintsNoSceneName)
{
    strip->setControlsEnabled (true);
    manager.setPresetState (3, false, {}, {}, "Same");
    manager.setPolledScene (2);
    ASSERT_TRUE (tick());

    // The counters are installed after the first pass, which sets the names and colours, so its
    // repaints are not counted.
    std::vector<PaintHelpers::RepaintCounter*> counters;
    for (int k = 1; k <= 4; ++k)
        counters.push_back (&PaintHelpers::RepaintCounter::install (
            widget<VekFxReadout> (("editSceneName" + juce::String (k)).toRawUTF8())));
    ASSERT_TRUE (tick());
    ASSERT_TRUE (tick());
    for (size_t k = 0; k < counters.size(); ++k)
        EXPECT_EQ (counters[k]->count, 0) << "scene " << k + 1;

    // A scene change repaints the two names whose colour changed.
    manager.setPolledScene (0);
    ASSERT_TRUE (tick());
    // Going from scene 2 to scene 0 changes the colours at indexes 2 and 0. The other two counts
    // have never been reset, so their zeros cover the unchanged passes as well.
    EXPECT_GT (counters[0]->count, 0);
    EXPECT_GT (counters[2]->count, 0);
    EXPECT_EQ (counters[1]->count, 0);
    EXPECT_EQ (counters[3]->count, 0);
}
