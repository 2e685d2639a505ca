// Files written from the strip and the Tools menu: snapshots and the preset list as text;
// what the user is told and asked.

#include "journeys/JourneyFixture.h"

#include "editors/strip/ControlUnitContent.h"

namespace journey
{
namespace
{
/** A bubble message showing in the window, or null. */
juce::BubbleMessageComponent* shownBubble (MainAppWindow& window)
{
    for (auto* c : screen::findAll (
             [&] (juce::Component& candidate)
             {
                 return dynamic_cast<juce::BubbleMessageComponent*> (&candidate) != nullptr &&
                        candidate.getTopLevelComponent() == &window && candidate.isShowing();
             }))
        return static_cast<juce::BubbleMessageComponent*> (c);
    return nullptr;
}
} // namespace

// At the design size and zoomed out, the bubble lies at the button, inside the window.
TEST_F (Journey, SavingASnapshotWritesTheFileAndSaysSoInABubbleAtTheButton)
{
    const auto folder = juce::File (context().configuration->snapshotsDir);
    const auto designWidth = window().getWidth(), designHeight = window().getHeight();
    int written = 0;
    for (const auto scale : {1.0, 0.75, 1.2})
    {
        window().setSize (juce::roundToInt (designWidth * scale), juce::roundToInt (designHeight * scale));
        ASSERT_TRUE (waitUntilIdle());
        auto* button = find ("SNAPSHOT");
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (click (*button));
        ++written;
        ASSERT_TRUE (
            waitFor ([&] { return folder.findChildFiles (juce::File::findFiles, false, "*.syx").size() == written; },
                     "the snapshot's file is written"));
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.syx"))
            EXPECT_TRUE (file.getFileName().startsWith ("Preset A1_")) << file.getFileName();

        juce::BubbleMessageComponent* bubble = nullptr;
        ASSERT_TRUE (waitFor ([&] { return (bubble = shownBubble (window())) != nullptr; }, "a bubble shows"))
            << "at " << scale;
        EXPECT_EQ (strip().getLastBubbleText(), "Snapshot saved.");
        const auto seen = bubble->getScreenBounds();
        EXPECT_TRUE (window().getScreenBounds().contains (seen))
            << "at " << scale << ": the bubble at " << seen.toString() << ", the window at "
            << window().getScreenBounds().toString();
        // It points at the button the user clicked.
        const auto at = button->getScreenBounds();
        EXPECT_LT (seen.getCentre().getDistanceFrom (at.getCentre()), at.getWidth() + at.getHeight())
            << "at " << scale << ": the bubble at " << seen.toString() << ", the button at " << at.toString();
        ASSERT_TRUE (waitFor ([&] { return shownBubble (window()) == nullptr; }, "the bubble goes"));
    }
}

// Export As Text > Preset List... asks once where to write the list, then writes it.
TEST_F (Journey, ExportingThePresetListAsksOnceForTheFileAndWritesIt)
{
    const auto target = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("names.txt");
    ui.chooseNextFile (target);
    juce::ApplicationCommandTarget::InvocationInfo info (1304);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    ASSERT_TRUE (context().commandManager->invoke (info, false));
    ASSERT_TRUE (waitFor ([&] { return target.existsAsFile(); }, "the list is written"));
    ASSERT_TRUE (waitUntilIdle());
    int asked = 0;
    for (const auto& shown : ui.getShown())
        asked += shown.kind == "save" ? 1 : 0;
    EXPECT_EQ (asked, 1);
    EXPECT_TRUE (target.loadFileAsString().contains ("Preset A1"));
}
} // namespace journey
