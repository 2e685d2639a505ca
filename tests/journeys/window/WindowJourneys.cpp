// The main window: resized by its corner or from outside, the whole main screen zooms and
// stays in it.

#include "journeys/JourneyFixture.h"

#include "model/definitions/ORBEffectParam.h"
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
            if (c.getTopLevelComponent() != &window || !c.isShowing() || c.getScreenBounds().isEmpty())
                return false;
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
    const auto controls = mainScreenControls (window());
    ASSERT_GT (controls.size(), 40u);
    for (auto* c : controls)
    {
        juce::String why;
        EXPECT_TRUE (isSeenByUser (*c, &why)) << describe (*c) << ": " << why;
    }
    const auto designWidth = window().getWidth(), designHeight = window().getHeight();

    for (const auto scale : {0.75, 0.6})
    {
        const auto target =
            juce::Point<int> (juce::roundToInt (designWidth * scale), juce::roundToInt (designHeight * scale));
        const auto from = screen::centreOf (*corner);
        ASSERT_TRUE (
            input.drag (from, from + target - juce::Point<int> (window().getWidth(), window().getHeight()), 10));
        ASSERT_TRUE (waitFor ([&] { return std::abs (window().getWidth() - target.x) <= 2; },
                              "the window is " + juce::String (scale * 100) + "% wide"))
            << window().getWidth() << " x " << window().getHeight();
        // The screen keeps its proportions and zooms with the window.
        EXPECT_NEAR (mainScreen().getHeight(), MainContentComponent::designHeight * mainScreen().getZoom(), 1.0);
        EXPECT_NEAR (mainScreen().getZoom(), scale, 0.01);

        for (auto* c : controls)
        {
            juce::String why;
            EXPECT_TRUE (isSeenByUser (*c, &why)) << "at " << scale << ": " << describe (*c) << ": " << why;
        }
    }
}

// The window manager (or full screen on a monitor of other proportions) may give the window
// any size: the screen then fits both ways, and nothing of it is cut off.
TEST_F (Journey, ResizedFromOutsideToOtherProportionsTheScreenFitsAndEveryControlStaysInTheWindow)
{
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return find ("Bass") != nullptr; }, "the amp's page shows"));
    const auto controls = mainScreenControls (window());
    ASSERT_GT (controls.size(), 40u);
    auto* peer = window().getPeer();
    ASSERT_NE (peer, nullptr);
    const auto windowId = juce::String ((juce::pointer_sized_uint)peer->getNativeHandle());

    struct Size
    {
        int width, height;
    };
    // Wider than the screen's proportions at three sizes, then taller at three.
    for (const auto size :
         {Size{1900, 1040}, Size{1100, 680}, Size{1500, 700}, Size{1200, 1000}, Size{900, 800}, Size{700, 700}})
    {
        const juce::String what = juce::String (size.width) + " x " + juce::String (size.height);
        ASSERT_TRUE (runXdotool ({"windowsize", windowId, juce::String (size.width), juce::String (size.height)}))
            << what;
        ASSERT_TRUE (waitFor ([&] { return window().getWidth() == size.width && window().getHeight() == size.height; },
                              "the window is " + what))
            << window().getBounds().toString();

        // The screen keeps its proportions, fills the window one way and lies inside it.
        const auto area = window().getContentComponentBorder().subtractedFrom (window().getLocalBounds());
        const auto shown = mainScreen().getBoundsInParent();
        EXPECT_TRUE (area.contains (shown)) << what << ": " << shown.toString() << " in " << area.toString();
        EXPECT_NEAR (shown.getHeight(), MainContentComponent::designHeight * mainScreen().getZoom(), 1.0) << what;
        EXPECT_TRUE (shown.getWidth() == area.getWidth() || shown.getHeight() == area.getHeight())
            << what << ": the screen " << shown.toString() << " fills " << area.toString() << " neither way";

        for (auto* c : controls)
        {
            juce::String why;
            EXPECT_TRUE (isSeenByUser (*c, &why)) << what << ": " << describe (*c) << ": " << why;
        }
        for (const char* name : {"Zero All", "BYPASS"})
        {
            auto* c = find (name);
            ASSERT_NE (c, nullptr) << what << ": " << name;
            juce::String why;
            EXPECT_TRUE (isSeenByUser (*c, &why)) << what << ": " << name << ": " << why;
        }
    }
}
} // namespace journey
