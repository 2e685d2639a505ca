// The mix page's widgets follow the slots' blocks: rebinding, what each block type shows,
// and the Drive blocks' own Mix and Level.

#include "MixRoutingTestSupport.h"

#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/knobs/V3RotaryKnob.h"

namespace
{
using namespace mixtest;

class MixPage : public ::testing::Test
{
protected:
    ~MixPage() override { panel.reset(); }

    void show (std::array<int, 4> ids) { panel->setPresetState (true, stateWithSlots (ids)); }

    PanelParts parts;
    std::unique_ptr<MixRoutingPanel> panel = parts.makePanel (nullptr, nullptr);
};

TEST_F (MixPage, EachSlotHasItsOwnWidgetsBuiltOnceAndBoundToBlockZeroUntilShown)
{
    juce::Array<ORBEffectParam*> controls;
    panel->getControls (controls);
    ASSERT_EQ (controls.size(), 4 * 5 + 3); // five mix widgets per slot, three routing drop-downs

    for (int n = 0; n < 4; ++n)
    {
        const auto& column = panel->getColumn (n);
        ASSERT_EQ (column.widgets.size(), 5u) << n;
        for (size_t i = 0; i < column.widgets.size(); ++i)
        {
            const auto& w = column.widgets[i];
            EXPECT_EQ (w.binding->getBlockId(), 0);
            EXPECT_FALSE (w.component->isEnabled());
            EXPECT_EQ (controls[n * 5 + static_cast<int> (i)], w.binding) << "slot order, then creation order";
            // Column n stands n column spacings right of the first.
            EXPECT_EQ (w.component->getX(), panel->getColumn (0).widgets[i].component->getX() + n * 270);
            EXPECT_EQ (w.binding->getFirstDisplayFactor(), 1.0f);
            EXPECT_EQ (w.binding->getSecondDisplayFactor(), 0.3f);
        }
        EXPECT_EQ (column.channelButtons.size(), 4);
        EXPECT_EQ (column.arrowButton->juce::Component::getName(), "Channel Context Menu");
        EXPECT_EQ (column.channelButtons[0]->getSecondDisplayFactor(), 0.3f);
    }
}

TEST_F (MixPage, DriveBlocksRebindMixAndLevelToTheirOwnParameters)
{
    show ({118, 121, 66, 0}); // Drive 1, Drive 4, Reverb, empty
    for (int n : {0, 1})
    {
        EXPECT_EQ (widgetNamed (panel->getColumn (n), "Mix")->binding->getParameterId(), 14) << n;
        EXPECT_EQ (widgetNamed (panel->getColumn (n), "Level")->binding->getParameterId(), 13) << n;
    }
    EXPECT_EQ (widgetNamed (panel->getColumn (2), "Mix")->binding->getParameterId(), 1);
    EXPECT_EQ (widgetNamed (panel->getColumn (2), "Level")->binding->getParameterId(), 0);

    // Another block in the slot takes the common parameters back.
    show ({66, 121, 66, 0});
    EXPECT_EQ (widgetNamed (panel->getColumn (0), "Mix")->binding->getParameterId(), 1);
    EXPECT_EQ (widgetNamed (panel->getColumn (0), "Level")->binding->getParameterId(), 0);
    EXPECT_EQ (widgetNamed (panel->getColumn (0), "Mix")->binding->getBlockId(), 66);
}

// A Drive block moves the Mix knob to its parameter 14, which the amp's hiding of Mix must
// still reach when the slot changes to the amp, and which must show again for the next Drive.
TEST_F (MixPage, TheMixKnobFollowsASlotThatChangesBetweenDriveAndTheAmp)
{
    const struct
    {
        int block;
        bool mixShown;
        int mixParameter, levelParameter;
    } steps[] = {{118, true, 14, 13}, {58, false, 1, 0}, {118, true, 14, 13}, {58, false, 1, 0}, {121, true, 14, 13},
                 {66, true, 1, 0},    {58, false, 1, 0}, {119, true, 14, 13}, {0, true, 1, 0},   {58, false, 1, 0}};
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.block);
        show ({s.block, 66, 0, 0});
        const auto& column = panel->getColumn (0);
        const auto* mix = widgetNamed (column, "Mix");
        const auto* level = widgetNamed (column, "Level");
        ASSERT_NE (mix, nullptr);
        ASSERT_NE (level, nullptr);
        EXPECT_EQ (mix->component->isVisible(), s.mixShown);
        EXPECT_EQ (mix->component->isEnabled(), s.block != 0);
        EXPECT_EQ (mix->binding->getParameterId(), s.mixParameter);
        EXPECT_EQ (mix->binding->getBlockId(), s.block);
        EXPECT_TRUE (level->component->isVisible());
        EXPECT_EQ (level->binding->getParameterId(), s.levelParameter);
        // The second slot keeps its reverb and its Mix throughout.
        EXPECT_TRUE (widgetNamed (panel->getColumn (1), "Mix")->component->isVisible());
    }
}

TEST_F (MixPage, KillDryShowsOnlyForReverbDelayMultitapPlexDelayAndPitch)
{
    const struct
    {
        int type;
        bool shown;
    } cases[] = {{12, true},  {13, true},  {14, true},  {15, true}, {23, true},
                 {10, false}, {16, false}, {25, false}, {7, false}, {11, false}};
    for (const auto& c : cases)
    {
        const int block = firstBlockOfType (c.type);
        ASSERT_NE (block, 0) << c.type;
        // A different block before, so that every case is a change.
        show ({0, 0, 0, 0});
        show ({block, 0, 0, 0});
        const auto* killDry = widgetFor (panel->getColumn (0), 7);
        ASSERT_NE (killDry, nullptr);
        EXPECT_EQ (killDry->component->isVisible(), c.shown) << "type " << c.type << " block " << block;
    }
}

TEST_F (MixPage, TheAmpHidesItsMixAndAnEmptySlotClearsItsWidgets)
{
    show ({58, 66, 0, 0});
    EXPECT_FALSE (widgetNamed (panel->getColumn (0), "Mix")->component->isVisible());
    EXPECT_TRUE (widgetNamed (panel->getColumn (1), "Mix")->component->isVisible());

    // The bypass button of a slot that empties is switched off, its knobs centred and blank.
    auto* bypass = dynamic_cast<ZQ3RectTextBtn*> (widgetFor (panel->getColumn (1), 3)->component.get());
    ASSERT_NE (bypass, nullptr);
    bypass->setToggleState (true, juce::dontSendNotification);
    auto* level = dynamic_cast<V3RotaryKnob*> (widgetNamed (panel->getColumn (1), "Level")->component.get());
    ASSERT_NE (level, nullptr);
    level->setValueAndText (0.9f, "9.0");
    auto* mode = dynamic_cast<ZQ3DropDownCtrl*> (widgetFor (panel->getColumn (1), 4)->component.get());
    ASSERT_NE (mode, nullptr);
    mode->setDisplayText ("Thru");

    show ({58, 0, 0, 0});
    EXPECT_FALSE (bypass->getToggleState());
    EXPECT_FLOAT_EQ (level->getNormalisedValue(), 0.5f);
    ASSERT_NE (level->getValueField(), nullptr);
    EXPECT_EQ (level->getValueField()->getDisplayedText(), "");
    EXPECT_EQ (mode->getDisplayedText(), "");
    for (const auto& w : panel->getColumn (1).widgets)
        EXPECT_FALSE (w.component->isEnabled()) << w.binding->getName();
}

TEST_F (MixPage, NothingUpdatesWhileThePanelIsHidden)
{
    panel->setVisible (false);
    show ({58, 66, 0, 0});
    EXPECT_EQ (panel->getColumnLabel (0)->getText(), "FX1");
    EXPECT_EQ (panel->getColumn (0).widgets[0].binding->getBlockId(), 0);

    panel->setVisible (true);
    show ({58, 66, 0, 0});
    EXPECT_EQ (panel->getColumnLabel (0)->getText(), "FX1: Amp");
    EXPECT_EQ (panel->getColumn (0).widgets[0].binding->getBlockId(), 58);
}
} // namespace

namespace
{
TEST_F (MixPage, LayingOutAgainReplacesTheWidgetsInsteadOfAddingToThem)
{
    show ({58, 66, 0, 0});
    const int children = panel->getNumChildComponents();
    const int mixChildren = panel->getMixPage()->getNumChildComponents();

    panel->layoutFromSkin();
    juce::Array<ORBEffectParam*> controls;
    panel->getControls (controls);
    EXPECT_EQ (controls.size(), 4 * 5 + 3);
    EXPECT_EQ (panel->getNumChildComponents(), children);
    EXPECT_EQ (panel->getMixPage()->getNumChildComponents(), mixChildren);
    EXPECT_EQ (panel->getCurrentPage(), 0);

    // The new widgets start over at block 0 and follow the next update.
    EXPECT_EQ (panel->getColumn (0).widgets[0].binding->getBlockId(), 0);
    show ({58, 66, 0, 0});
    EXPECT_EQ (panel->getColumn (0).widgets[0].binding->getBlockId(), 58);
}
} // namespace
