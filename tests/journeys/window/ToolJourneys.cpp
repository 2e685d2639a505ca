// The tools of the main screen: the tuner, the scene manager, pausing communication.

#include "journeys/JourneyFixture.h"

#include "app/window/PausedCommContent.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/readouts/VekFxReadout.h"
#include "editors/strip/ControlUnitContent.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "tools/scenes/SceneManagerPanel.h"
#include "tools/tuner/TunerContent.h"

namespace journey
{
// Works the main screen's tools as a user would, with mouse and keys, against the simulated
// device. Where a tool shows device data, the journey first changes the device's state through
// frontPanelEdit, then waits for the value to come through to the screen. Opening, reading and
// closing take time, so most steps go through waitFor before anything is checked at once. Each
// journey ends by closing its tool or resuming the link.
TEST_F (Journey, TheTunerShowsWhatTheDeviceHearsAndEscapeClosesIt)
{
    // The device hears a slightly sharp A on the fifth string.
    device().frontPanelEdit ([] (SimDeviceState& d) { d.tunerReadings = {0.0f, 441.0f, 4.0f, 4.0f}; });

    ASSERT_TRUE (click ("TUNER"));
    auto& tuner = *mainScreen().getTuner();
    ASSERT_TRUE (waitFor ([&] { return tuner.isShowing(); }, "the tuner opens"));
    EXPECT_TRUE (isSeenByUser (tuner));
    // The device was given 0.0 and 441.0; the frequency is a float, so it is compared within 0.01
    // and not for equality.
    EXPECT_TRUE (waitFor ([&] { return tuner.getNote() == 0 && std::abs (tuner.getFrequency() - 441.0f) < 0.01f; },
                          "the tuner reads the device's note and frequency"));
    EXPECT_TRUE (waitFor ([&] { return shownText (*tuner.getNoteLabel()) == "A"; }, "the tuner shows the note A"))
        << shownText (*tuner.getNoteLabel());
    EXPECT_TRUE (shownText (*tuner.getFrequencyLabel()).contains ("441")) << shownText (*tuner.getFrequencyLabel());
    // The string comes with a reading of its own, which may arrive a poll later.
    EXPECT_TRUE (waitFor ([&] { return tuner.getStringNumber() == 4; }, "the tuner reads the device's string"))
        << tuner.getStringNumber();

    ASSERT_TRUE (pressKeys ("Escape"));
    EXPECT_TRUE (waitFor ([&] { return !tuner.isShowing(); }, "Escape closes the tuner"));
}

TEST_F (Journey, TheSceneManagerShowsThePresetsScenesAndBlocksAndClosesAgain)
{
    // Scenes count from 0 here, so index 2 is the third scene.
    device().frontPanelEdit ([] (SimDeviceState& d) { d.renameScene (2, "Solo"); });
    // The rename is made on the device, so the editor has to learn of it; the manager is opened
    // only once the strip shows the new name.
    ASSERT_TRUE (waitFor ([&] { return find ("Solo") != nullptr; }, "the strip shows the third scene's new name"));

    // Two buttons read MANAGE: the one of the scenes.
    auto* manage = strip().getWidget ("btnScenesManage");
    ASSERT_NE (manage, nullptr);
    ASSERT_TRUE (click (*manage));
    auto& manager = *mainScreen().getSceneManager();
    ASSERT_TRUE (waitFor ([&] { return manager.isShowing(); }, "the scene manager opens"));
    EXPECT_TRUE (isSeenByUser (manager));

    const juce::StringArray scenes{"Scene 1", "Scene 2", "Solo", "Scene 4"};
    // Rows count from 0 and scene numbers from 1: row 2 is scene 3, which must show Solo, the name
    // given on the device.
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE (waitFor ([&] { return shownText (*manager.getNameField (row)) == scenes[row]; },
                              "the manager names scene " + juce::String (row + 1) + " " + scenes[row]))
            << shownText (*manager.getNameField (row));
    // The columns are the preset's blocks: the amp, the cabinet, the compressor, an empty slot.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE (shownText (*manager.getBlockLabel (slot)).isNotEmpty()) << slot;

    ASSERT_TRUE (click (*manage));
    EXPECT_TRUE (waitFor ([&] { return !manager.isShowing(); }, "a second click closes the scene manager"));
    EXPECT_TRUE (isSeenByUser (*gridCell (1))) << "the grid shows again";
}

TEST_F (Journey, PauseStopsTalkingToTheDeviceAndAClickOnThePanelResumes)
{
    auto* pause = context().lookAndFeel.pauseButton.get();
    ASSERT_NE (pause, nullptr);
    auto& link = *context().getLink();
    auto& panel = *mainScreen().getPausedPanel();
    // The amp's page is opened first so that there is a control, Bass, for the panel to cover.
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return find ("Bass") != nullptr; }, "the amp's page shows"));

    ASSERT_TRUE (click (*pause));
    ASSERT_TRUE (waitFor ([&] { return link.isPaused() && panel.isShowing(); }, "the link pauses and the panel shows"));
    EXPECT_EQ (panel.getLargeText(), "Communications paused.\nClick to resume...");
    EXPECT_TRUE (isSeenByUser (panel));
    EXPECT_TRUE (pause->getToggleState());
    EXPECT_TRUE (window().isConnected()) << "a paused link stays connected";
    // Taken once the link reports itself paused, so requests sent before that do not count against
    // the pause.
    const auto paused = requestMark();
    // The control can still be found while the panel lies over it; isSeenByUser is what tells
    // covered from visible.
    auto* bass = find ("Bass");
    ASSERT_NE (bass, nullptr);
    EXPECT_FALSE (isSeenByUser (*bass)) << "the panel covers the page";

    EXPECT_EQ (requestMark(), paused) << "the device heard nothing while paused";

    ASSERT_TRUE (click (panel));
    ASSERT_TRUE (waitFor ([&] { return !link.isPaused() && !panel.isShowing(); }, "a click on the panel resumes"));
    // A mark above the paused one means new requests have reached the device, so the link is
    // working and not just flagged as resumed.
    EXPECT_TRUE (waitFor ([&] { return requestMark() > paused; }, "the editor talks to the device again"));
    EXPECT_TRUE (waitUntilIdle());
    EXPECT_FALSE (pause->getToggleState());
}

TEST_F (Journey, F8PausesAndF8Resumes)
{
    auto& link = *context().getLink();
    ASSERT_TRUE (pressKeys ("F8"));
    ASSERT_TRUE (waitFor ([&] { return link.isPaused() && mainScreen().getPausedPanel()->isShowing(); },
                          "F8 pauses and the panel shows"));
    // Sent only after the pause has been seen, so this press meets a paused link and resumes it.
    ASSERT_TRUE (pressKeys ("F8"));
    EXPECT_TRUE (
        waitFor ([&] { return !link.isPaused() && !mainScreen().getPausedPanel()->isShowing(); }, "F8 again resumes"));
    EXPECT_TRUE (waitUntilIdle());
}
} // namespace journey
