// The main window: resized by its corner, the whole main screen zooms and stays in it.

#include "journeys/JourneyFixture.h"

#include "model/ORBEffectParam.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace journey
{
namespace
{
/** The controls a user works on the main screen: buttons, knobs, sliders, drop-downs, text
    boxes and readouts that show (labels aside). */
std::vector<juce::Component*> mainScreenControls (MainAppWindow& window)
{
    return screen::findAll (
        [&] (juce::Component& c)
        {
            // Keeps to this window and to controls that show with a non-empty area, as the test
            // expects each one returned to be visible.
            if (c.getTopLevelComponent() != &window || !c.isShowing() || c.getScreenBounds().isEmpty())
                return false;
            // Tested first, so a label stays out even if its class also derives from
            // ORBEffectParam.
            if (dynamic_cast<juce::Label*> (&c) != nullptr || dynamic_cast<ORBLabelComponent*> (&c) != nullptr)
                return false;
            return dynamic_cast<ORBEffectParam*> (&c) != nullptr || dynamic_cast<juce::Button*> (&c) != nullptr;
        });
}

juce::String describe (juce::Component& c)
{
    return "\"" + screen::visibleNameOf (c) + "\" (" + typeid (c).name() + ") at " + c.getScreenBounds().toString();
}
} // namespace

TEST_F (Journey, ResizingTheWindowByItsCornerZoomsTheScreenAndKeepsEveryControlInIt)
{
    // Looks at direct children only; with no corner among them the result is null and the
    // assertion below ends the journey.
    auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (
        [&]() -> juce::Component*
        {
            for (auto* child : window().getChildren())
                if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
                    return child;
            return nullptr;
        }());
    ASSERT_NE (corner, nullptr) << "the window has no corner to resize it by";

    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return find ("Bass") != nullptr; }, "the amp's page shows"));
    // Collected once and checked again after each resize, so a control that disappears fails the
    // test instead of dropping out of a fresh list. The pointers must outlive both resizes.
    const auto controls = mainScreenControls (window());
    // A short list would let the loops below pass while checking next to nothing.
    ASSERT_GT (controls.size(), 40u);
    for (auto* c : controls)
    {
        juce::String why;
        EXPECT_TRUE (isSeenByUser (*c, &why)) << describe (*c) << ": " << why;
    }
    // Both scales apply to this starting size and don't compound: from 1000 wide the targets are
    // 750, then 600.
    const auto designWidth = window().getWidth(), designHeight = window().getHeight();

    for (const auto scale : {0.75, 0.6})
    {
        const auto target =
            juce::Point<int> (juce::roundToInt (designWidth * scale), juce::roundToInt (designHeight * scale));
        const auto from = screen::centreOf (*corner);
        // The drag covers target minus current size: from 750 to 600 wide it goes 150 pixels left.
        ASSERT_TRUE (
            input.drag (from, from + target - juce::Point<int> (window().getWidth(), window().getHeight()), 10));
        ASSERT_TRUE (waitFor ([&] { return std::abs (window().getWidth() - target.x) <= 2; },
                              "the window is " + juce::String (scale * 100) + "% wide"))
            << window().getWidth() << " x " << window().getHeight();
        // The screen keeps its proportions and zooms with the window.
        EXPECT_NEAR (mainScreen().getHeight(), MainContentComponent::designHeight * mainScreen().getZoom(), 1.0);
        // The scale is relative to the starting size, so this also needs the screen to start at a
        // zoom of about 1.
        EXPECT_NEAR (mainScreen().getZoom(), scale, 0.01);

        for (auto* c : controls)
        {
            juce::String why;
            EXPECT_TRUE (isSeenByUser (*c, &why)) << "at " << scale << ": " << describe (*c) << ": " << why;
        }
    }
}
} // namespace journey
