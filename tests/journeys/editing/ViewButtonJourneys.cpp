// The control strip's view buttons: they open and close what they name, and light up for
// what the screen shows.

#include "journeys/JourneyFixture.h"

#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/QuickBuildPanel.h"
#include "editors/strip/ControlUnitContent.h"

namespace journey
{
namespace
{
// Preset A1's first and third slots, as the simulated device starts.
constexpr int ampBlock = 58, compressorBlock = 46;

// Looks up the strip's buttons by widget name on each call and reads their light from the toggle
// state, so a wait that calls isLit sees the current state on each try.
class ViewButtonJourney : public Journey
{
protected:
    juce::Button& stripButton (const char* name) const
    {
        auto* button = dynamic_cast<juce::Button*> (strip().getWidget (name));
        EXPECT_NE (button, nullptr) << name;
        return *button;
    }

    bool isLit (const char* name) const { return stripButton (name).getToggleState(); }
};
} // namespace

TEST_F (ViewButtonJourney, TheBuildButtonOpensThePaletteAndASecondClickClosesIt)
{
    // The same palette object is watched through opening and closing; only whether it is showing
    // changes.
    auto& palette = *mainScreen().getQuickBuild();

    ASSERT_TRUE (click (stripButton ("btnQuickBuild")));
    ASSERT_TRUE (waitFor ([&] { return palette.isShowing(); }, "the quick-build palette opens"));
    EXPECT_TRUE (isSeenByUser (palette));
    // The light has its own wait, as it may follow the palette's appearance with a delay.
    EXPECT_TRUE (waitFor ([&] { return isLit ("btnQuickBuild"); }, "the button lights up while the palette shows"));

    ASSERT_TRUE (click (stripButton ("btnQuickBuild")));
    EXPECT_TRUE (waitFor ([&] { return !palette.isShowing(); }, "a second click closes the palette"));
    EXPECT_TRUE (waitFor ([&] { return !isLit ("btnQuickBuild"); }, "the button goes dark"));
    // A closed palette is not enough: the first cell must be visible to the user again.
    EXPECT_TRUE (isSeenByUser (*gridCell (1))) << "the grid shows again";
}

TEST_F (ViewButtonJourney, TheEffectsButtonLeavesTheMixPanelForTheFirstSlotsBlock)
{
    // Starting from slot 3 matters: had the test begun on the amp in slot 1, the last step could
    // not tell "go to the first slot" from "go back to the block shown before".
    ASSERT_TRUE (clickGridCell (3)); // the compressor
    ASSERT_TRUE (
        waitFor ([&] { return effectEditor().getShownBlockId() == compressorBlock; }, "the compressor's page shows"));
    EXPECT_TRUE (waitFor ([&] { return isLit ("btnFxEditor"); }, "EFFECTS lights up for a selected slot"));

    // MIX shows the mix and routing panel and leaves no cell selected.
    ASSERT_TRUE (click (stripButton ("btnMixSettings")));
    ASSERT_TRUE (waitFor ([&] { return effectEditor().isMixRoutingShown(); }, "the mix and routing panel shows"));
    // Both lights are tested in one condition, so a moment with the two buttons lit together does
    // not pass.
    EXPECT_TRUE (waitFor ([&] { return isLit ("btnMixSettings") && !isLit ("btnFxEditor"); },
                          "MIX lights up and EFFECTS goes dark"));

    ASSERT_TRUE (click (stripButton ("btnFxEditor")));
    // The panel must be gone and block 58 shown at the same time; a return to the compressor,
    // block 46, fails and the message names the block.
    EXPECT_TRUE (
        waitFor ([&] { return !effectEditor().isMixRoutingShown() && effectEditor().getShownBlockId() == ampBlock; },
                 "EFFECTS shows the first slot's block, the amp"))
        << "shows block " << effectEditor().getShownBlockId();
    EXPECT_TRUE (waitFor ([&] { return isLit ("btnFxEditor") && !isLit ("btnMixSettings"); },
                          "EFFECTS lights up and MIX goes dark"));
}

} // namespace journey
