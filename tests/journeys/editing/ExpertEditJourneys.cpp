// The expert view: a block's every parameter as bars beside the control strip, edits made
// there, and the editor after them.

#include "journeys/JourneyFixture.h"

#include "controls/sliders/ORBSlider.h"
#include "controls/sliders/ORBSliderBar.h"
#include "editors/strip/ControlUnitContent.h"
#include "sim/SimContent.h"

namespace journey
{
namespace
{
constexpr int ampBlock = 58, bassParameter = 12, midParameter = 13;

class ExpertEditJourney : public Journey
{
protected:
    /** The amp's cell, then "EXPERT EDIT", until its bars show. */
    ::testing::AssertionResult openTheAmpInTheExpertView()
    {
        if (auto clicked = clickGridCell (1); !clicked)
            return clicked;
        if (auto shown = waitFor ([&] { return find ("FX1: Amp") != nullptr; }, "the amp's page shows"); !shown)
            return shown;
        if (auto clicked = click ("EXPERT EDIT"); !clicked)
            return clicked;
        return waitFor ([&] { return find ("Parameters 2") != nullptr; }, "the expert editor shows its pages");
    }

    /** What the device shows for one of the amp's values, as a readout or a bar shows it. */
    juce::String deviceText (int parameterId) const
    {
        const auto* definition = SimContent::findParameter (ampBlock, parameterId);
        return definition != nullptr ? SimContent::displayText (*definition, deviceValue (ampBlock, parameterId))
                                     : juce::String ("<no definition>");
    }

    /** Takes the bar named `name` by the end of its fill, as a hand does, and pulls it
        `pixels` to the right (a press elsewhere on the bar would move it there first). */
    ::testing::AssertionResult pullBar (const juce::String& name, int pixels)
    {
        auto* bar = dynamic_cast<ORBSliderBar*> (find (name));
        if (bar == nullptr || bar->getSlider() == nullptr)
            return ::testing::AssertionFailure() << "no bar named \"" << name << "\" shows";
        juce::String why;
        if (!isSeenByUser (*bar, &why))
            return ::testing::AssertionFailure() << "the bar \"" << name << "\" cannot be dragged: " << why;
        auto& slider = *bar->getSlider();
        const auto track = bar->getBarLookAndFeel().getSliderLayout (slider).sliderBounds;
        const auto end = juce::Point<int> (track.getX() + juce::roundToInt (bar->getProportion() * track.getWidth()),
                                           track.getCentreY());
        const auto from = slider.localPointToGlobal (end);
        return input.drag (from, from + juce::Point<int> (pixels, 0));
    }

    /** A strip widget, seen or not. */
    juce::Component& stripWidget (const char* name) const { return *strip().getWidget (name); }
};
} // namespace

// The bars show the device's values from the start; a drag on one reaches the device, the
// bar shows what the device then holds, and so does the page's knob back in the standard
// view. Beside the expert editor the strip's logo, snapshot, tuner, tap, tempo and save stay
// in sight, and the edited mark shows once the preset is edited.
TEST_F (ExpertEditJourney, TheBarsShowTheDeviceAndTheStripBesideThemStaysInSight)
{
    ASSERT_TRUE (openTheAmpInTheExpertView());
    ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") == deviceText (bassParameter); },
                          "the Bass bar shows the device's value"))
        << "shows \"" << shownText ("Bass") << "\", the device " << deviceText (bassParameter);
    EXPECT_TRUE (waitFor ([&] { return shownText ("Mid") == deviceText (midParameter); },
                          "the Mid bar shows the device's value"));

    for (const char* name : {"ZQ3-Edit", "SNAPSHOT", "TUNER", "TAP", "SAVE"})
    {
        auto* widget = find (name);
        juce::String why;
        EXPECT_TRUE (widget != nullptr && isSeenByUser (*widget, &why)) << name << " is out of sight: " << why;
    }
    juce::String why;
    EXPECT_TRUE (isSeenByUser (stripWidget ("editTempo"), &why)) << "the tempo is out of sight: " << why;

    const auto before = deviceValue (ampBlock, bassParameter);
    ASSERT_TRUE (pullBar ("Bass", 40));
    ASSERT_TRUE (waitFor ([&] { return deviceValue (ampBlock, bassParameter) > before; }, "the device's Bass rises"));
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") == deviceText (bassParameter); },
                          "the bar shows the device's new value"))
        << "shows \"" << shownText ("Bass") << "\", the device " << deviceText (bassParameter);
    EXPECT_TRUE (waitFor (
        [&]
        {
            auto* edited = find ("EDITED");
            return edited != nullptr && isSeenByUser (*edited);
        },
        "the strip shows EDITED in sight"));
    const auto barText = shownText ("Bass");

    ASSERT_TRUE (click ("EXPERT EDIT"));
    ASSERT_TRUE (waitFor ([&] { return find ("Parameters 2") == nullptr; }, "the standard view is back"));
    EXPECT_TRUE (waitFor ([&] { return shownText ("Bass") == barText; }, "the page's Bass knob shows the bar's value"))
        << "the knob shows \"" << shownText ("Bass") << "\", the bar showed \"" << barText << "\"";
}

// After a drag in the expert view and back, the editor goes on working: a scene button
// changes the scene, SAVE stores the preset, ">" steps to the next preset.
TEST_F (ExpertEditJourney, AfterADragInTheExpertViewScenesSaveAndTheNextPresetWork)
{
    ASSERT_TRUE (openTheAmpInTheExpertView());
    const auto before = deviceValue (ampBlock, bassParameter);
    ASSERT_TRUE (pullBar ("Bass", 40));
    ASSERT_TRUE (waitFor ([&] { return deviceValue (ampBlock, bassParameter) != before; }, "the device's Bass moves"));
    ASSERT_TRUE (click ("EXPERT EDIT"));
    ASSERT_TRUE (waitFor ([&] { return find ("Parameters 2") == nullptr; }, "the standard view is back"));
    EXPECT_TRUE (waitFor ([&] { return find ("EDITED") != nullptr; }, "the strip marks the preset EDITED"));

    auto& sceneTwo = dynamic_cast<juce::Button&> (stripWidget ("btnScene2"));
    ASSERT_TRUE (click (sceneTwo));
    EXPECT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getScene(); }) == 1; },
                          "the device changes to scene 2"));
    EXPECT_TRUE (waitFor ([&] { return sceneTwo.getToggleState(); }, "the strip marks scene 2 current"));
    ASSERT_TRUE (waitUntilIdle());
    const auto dragged = deviceValue (ampBlock, bassParameter);

    ASSERT_TRUE (click ("SAVE"));
    EXPECT_TRUE (waitFor ([&] { return !onDevice ([] (SimDeviceState& d) { return d.isEdited(); }); },
                          "the device stores the preset"));
    EXPECT_TRUE (waitFor ([&] { return find ("EDITED") == nullptr; }, "the strip no longer marks it EDITED"));
    EXPECT_EQ (deviceValue (ampBlock, bassParameter), dragged);
    ASSERT_TRUE (waitUntilIdle());

    ASSERT_TRUE (click (">"));
    EXPECT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); }) == 1; },
                          "the device changes to the next preset"));
    EXPECT_TRUE (waitFor ([&] { return find ("Preset A2") != nullptr && find ("A2:") != nullptr; },
                          "the strip shows A2: Preset A2"));
}
} // namespace journey
