// Presets and scenes: changing presets with and without saving an edit, naming a preset and
// a scene, choosing a preset in the preset list.

#include "journeys/JourneyFixture.h"

#include "controls/picker/PickerWindow.h"
#include "editors/strip/ControlUnitContent.h"
#include "link/messages/DeviceCommand.h"
#include "model/catalogues/BlockCatalogue.h"
#include "sim/SimWire.h"

namespace journey
{
namespace
{
constexpr int presetAmp = 58, presetBass = 12;
const juce::String discardQuestion = "Do you want to discard unsaved changes?\n"
                                     "If you continue, unsaved changes will be lost.";

/** Journeys that start by turning the amp's Bass up, which leaves the preset edited. */
/** The blocks whose values the device was asked for since the mark, in order. */
std::vector<int> blocksAskedForValues (const std::vector<SimulatedZQ3::LoggedRequest>& requests)
{
    std::vector<int> blocks;
    for (const auto& r : requests)
    {
        SimWire::Command c;
        if (SimWire::decodeCommand (r.bytes, c) && c.action == DeviceAction::updateUi &&
            c.parameterId == PseudoParameter::allValues)
            blocks.push_back (c.effectId);
    }
    return blocks;
}

class EditedPresetJourney : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE (clickGridCell (1));
        ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the amp's page shows Bass at 5.00"));
        original = deviceValue (presetAmp, presetBass);
        // One move: the device gets one value, so what it holds once it rose is the edit.
        ASSERT_TRUE (dragBy ("Bass", {0, -40}, 1));
        ASSERT_TRUE (
            waitFor ([&] { return deviceValue (presetAmp, presetBass) > original; }, "the device's Bass rises"));
        ASSERT_TRUE (waitUntilIdle());
        edited = deviceValue (presetAmp, presetBass);
        ASSERT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.isEdited(); }); },
                              "the device's preset is edited"));
        // The user sees the preset marked edited before going on.
        ASSERT_TRUE (waitFor ([&] { return find ("EDITED") != nullptr; }, "the strip marks the preset EDITED"));
    }

    int devicePreset() const
    {
        return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); });
    }
    bool deviceEdited() const
    {
        return onDevice ([] (SimDeviceState& d) { return d.isEdited(); });
    }

    float original = 0, edited = 0;
};
} // namespace

TEST_F (EditedPresetJourney, NextPresetAsksToDiscardTheEditCancelKeepsItOkDiscardsIt)
{
    ui.answerNextQuestion (Answer::cancel);
    ASSERT_TRUE (click (">"));
    ASSERT_TRUE (waitFor ([&] { return ui.lastQuestion().kind.isNotEmpty(); }, "the editor asks"));
    EXPECT_EQ (ui.lastQuestion().text, discardQuestion);
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (devicePreset(), 0);
    EXPECT_TRUE (deviceEdited());
    EXPECT_EQ (deviceValue (presetAmp, presetBass), edited);
    EXPECT_EQ (shownText ("Preset A1"), "Preset A1") << "the strip still names the edited preset";

    ui.forgetShown();
    ui.answerNextQuestion (Answer::ok);
    ASSERT_TRUE (click (">"));
    ASSERT_TRUE (waitFor ([&] { return devicePreset() == 1; }, "the device changes to the next preset"));
    EXPECT_EQ (ui.lastQuestion().text, discardQuestion);
    EXPECT_TRUE (waitFor ([&] { return find ("Preset A2") != nullptr && find ("A2:") != nullptr; },
                          "the strip shows A2: Preset A2"));
    EXPECT_FALSE (deviceEdited());

    // Back on the first preset the edit is gone: nothing asks, the device has its old Bass.
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (click ("<"));
    ASSERT_TRUE (waitFor ([&] { return devicePreset() == 0; }, "the device is back on the first preset"));
    EXPECT_EQ (deviceValue (presetAmp, presetBass), original);
    ASSERT_TRUE (clickGridCell (1));
    EXPECT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the Bass knob shows 5.00 again"));
}

TEST_F (EditedPresetJourney, SavedEditStaysWithThePresetAcrossAChange)
{
    ASSERT_TRUE (click ("SAVE"));
    ASSERT_TRUE (waitFor ([&] { return !deviceEdited(); }, "the device stores the preset"));
    ASSERT_TRUE (waitFor ([&] { return find ("EDITED") == nullptr; }, "the strip no longer marks the preset EDITED"));
    ASSERT_TRUE (waitUntilIdle());
    const auto shownAfterEdit = shownText ("Bass");

    ASSERT_TRUE (click (">")); // nothing to discard: no question
    ASSERT_TRUE (waitFor ([&] { return devicePreset() == 1; }, "the device changes to the next preset"));
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (click ("<"));
    ASSERT_TRUE (waitFor ([&] { return devicePreset() == 0; }, "the device is back on the first preset"));
    EXPECT_EQ (deviceValue (presetAmp, presetBass), edited);
    EXPECT_FALSE (deviceEdited());
    ASSERT_TRUE (clickGridCell (1));
    EXPECT_TRUE (waitFor ([&] { return shownText ("Bass") == shownAfterEdit; }, "the Bass knob shows the saved value"))
        << shownText ("Bass") << " instead of " << shownAfterEdit;
}

TEST_F (Journey, TypingANewPresetNameRenamesThePresetOnTheDevice)
{
    ASSERT_TRUE (click ("Preset A1"));
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("Clean Tone"));
    ASSERT_TRUE (pressKeys ("Return"));

    EXPECT_TRUE (
        waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().name; }) == "Clean Tone"; },
                 "the device's preset is named Clean Tone"));
    EXPECT_TRUE (waitFor ([&] { return find ("Clean Tone") != nullptr; }, "the strip shows Clean Tone"));
    EXPECT_EQ (find ("Preset A1"), nullptr);
}

TEST_F (Journey, TypingANewSceneNameRenamesTheSceneOnTheDevice)
{
    ASSERT_TRUE (click ("Scene 1"));
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("Verse"));
    ASSERT_TRUE (pressKeys ("Return"));

    EXPECT_TRUE (waitFor (
        [&] { return onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().sceneNames[0]; }) == "Verse"; },
        "the device's first scene is named Verse"));
    EXPECT_TRUE (waitFor ([&] { return find ("Verse") != nullptr; }, "the strip shows Verse"));
    EXPECT_EQ (onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().sceneNames[1]; }), "Scene 2");
}

TEST_F (Journey, ThePresetListOpensFromThePresetMenuAndAClickChoosesAPreset)
{
    ASSERT_TRUE (chooseFromMenuBar ("Preset", "Display Preset List..."));
    auto* picker = mainScreen().getPicker();
    ASSERT_TRUE (waitFor ([&] { return picker->isShowing() && find ("Preset C3") != nullptr; },
                          "the preset list shows the device's presets"));
    // The list takes no click in its first moments (a double click's second click would pick).
    const auto opened = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (waitFor ([&] { return juce::Time::getMillisecondCounter() > opened + PickerWindow::openingGuardMs; },
                          "the list takes clicks"));

    ASSERT_TRUE (click ("Preset C3"));
    EXPECT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); }) == 10; },
                          "the device changes to C3"));
    EXPECT_TRUE (waitFor ([&] { return !picker->isShowing(); }, "the list closes"));
    EXPECT_TRUE (waitFor ([&] { return find ("C3:") != nullptr; }, "the strip shows C3:"));
}

TEST_F (Journey, ANumberBoxTextThatIsNoLocationIsRefusedAndAValidOneTaken)
{
    auto* box = strip().getWidget ("editPresetNumber");
    ASSERT_NE (box, nullptr);
    const auto devicePreset = [&] { return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); }); };

    // Z has only locations 1 to 4: Z9 is none, not Z1.
    ASSERT_TRUE (click (*box));
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("Z9"));
    ASSERT_TRUE (pressKeys ("Return"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (devicePreset(), 0);
    EXPECT_TRUE (waitFor ([&] { return shownText (*box).trim() == "A1:"; }, "the box shows A1: again"))
        << shownText (*box);

    ASSERT_TRUE (click (*box));
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("C3"));
    ASSERT_TRUE (pressKeys ("Return"));
    EXPECT_TRUE (waitFor ([&] { return devicePreset() == 10; }, "the device changes to C3"));
    EXPECT_TRUE (waitFor ([&] { return shownText (*box).trim() == "C3:"; }, "the box shows C3:")) << shownText (*box);
}
// After a preset change only the block on view is asked for its values; the editors that are
// not on view (the Control block's, the expert page, the tools' pages) ask once they show.
TEST_F (Journey, APresetChangeAsksOnlyForTheValuesOfTheBlockOnView)
{
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the amp's page shows Bass at 5.00"));
    ASSERT_TRUE (waitUntilIdle());

    auto mark = requestMark();
    ASSERT_TRUE (click (">"));
    ASSERT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); }) == 1; },
                          "the device changes to A2"));
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (waitFor ([&] { return !blocksAskedForValues (requestsSince (mark)).empty(); },
                          "the amp's values are asked for"));
    for (const int block : blocksAskedForValues (requestsSince (mark)))
        EXPECT_EQ (block, presetAmp) << "block " << block << " is not on view";

    // The Control block's page asks for its values, and its modifiers', once the user opens it.
    mark = requestMark();
    auto* controllers = strip().getWidget ("btnControllers");
    ASSERT_NE (controllers, nullptr);
    ASSERT_TRUE (click (*controllers));
    EXPECT_TRUE (waitFor (
        [&]
        {
            const auto asked = blocksAskedForValues (requestsSince (mark));
            return std::find (asked.begin(), asked.end(), ID_CONTROL) != asked.end() &&
                   std::find (asked.begin(), asked.end(), ID_MODIFIER16) != asked.end();
        },
        "the Control block's values are asked for"));
}
} // namespace journey
