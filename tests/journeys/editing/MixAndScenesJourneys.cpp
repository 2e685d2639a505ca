// The mix and routing page and the scene manager: what each shows of the device's slots,
// channels, meters and bypass states, and the choices its drop-downs offer.

#include "journeys/JourneyFixture.h"

#include "controls/blocks/BlockComponent.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ORBEffectParam.h"
#include "sim/SimContent.h"
#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/windows/PaintHelpers.h"
#include "tools/mixrouting/MixRoutingPanel.h"
#include "tools/scenes/SceneManagerPanel.h"

namespace journey
{
namespace
{
constexpr int reportedPreset = 99; // "Y4", the preset of the report
constexpr int ampBlock = 58, patchControlBlock = 206;
constexpr int mixParameter = 1, bypassModeParameter = 4, routingSlot2Parameter = 20;

class MixAndScenesJourney : public Journey
{
protected:
    /** The device changes to a stored preset from its front panel; the editor follows.
        Gives the preset's slots. */
    std::array<int, 4> deviceSelectsPreset (int preset, const juce::String& shownNumber)
    {
        device().frontPanelEdit ([preset] (SimDeviceState& d) { d.selectPreset (preset); });
        EXPECT_TRUE (waitFor ([&] { return find (shownNumber) != nullptr; }, "the strip shows " + shownNumber));
        EXPECT_TRUE (waitUntilIdle());
        return onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().blockIds; });
    }

    MixRoutingPanel* mixPanel() const
    {
        auto* view = effectEditor().getMixRoutingView();
        return view != nullptr ? dynamic_cast<MixRoutingPanel*> (&view->getComponent()) : nullptr;
    }

    static const MixColumn::Widget* widgetNamed (const MixColumn& column, const juce::String& name)
    {
        for (const auto& w : column.widgets)
            if (w.binding->getName() == name)
                return &w;
        return nullptr;
    }

    /** The face colour a lit button of the scene manager has, as the skin draws it. */
    juce::Colour litFaceOf (const juce::String& widgetName) const
    {
        ZQ3RectTextBtnProps props;
        const auto* skin = context().skinManager.get();
        if (const auto* section = skin != nullptr ? skin->getSection ("SceneManagerPanel") : nullptr)
            for (const auto* w : section->getChildWithTagNameIterator ("Widget"))
                if (w->getStringAttribute ("name") == widgetName)
                    readZQ3RectTextBtnProps (skin, w, props);
        return juce::Colour (props.clrBtnFaceDown);
    }

    /** The colour a user sees on a button's face, beside its label. */
    static juce::Colour faceOf (juce::Button& button)
    {
        return PaintHelpers::paintToImage (button).getPixelAt (5, button.getHeight() / 2);
    }

    static bool cellLooksBypassed (juce::Component* cell)
    {
        auto* block = dynamic_cast<BlockComponent*> (cell);
        return block != nullptr && !block->isActive();
    }
};
} // namespace

// Every slot of the preset shows its own block, its channel and its own meters; a knob shows
// the device's value as the device shows it.
TEST_F (MixAndScenesJourney, TheMixOverviewShowsEachSlotsChannelMetersAndMix)
{
    const auto slots = deviceSelectsPreset (reportedPreset, "Y4:");
    onDevice (
        [&] (SimDeviceState& d)
        {
            for (int n = 0; n < 4; ++n)
                if (const auto id = slots[(size_t)n]; id != 0)
                    d.meterLevels[id] = {0.2f * static_cast<float> (n + 1), 0.1f, 0.1f, 0.1f};
            return 0;
        });

    ASSERT_TRUE (click ("MIX"));
    auto* panel = mixPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (waitFor ([&] { return panel->isShowing() && panel->getCurrentPage() == 0; }, "the mix page shows"));

    for (int n = 0; n < 4; ++n)
    {
        const auto id = slots[(size_t)n];
        SCOPED_TRACE ("FX" + juce::String (n + 1) + " holds block " + juce::String (id));
        if (id == 0)
            continue;
        juce::String name;
        blockNameForId (static_cast<juce::uint16> (id), name, true);
        const auto heading = "FX" + juce::String (n + 1) + ": " + name;
        EXPECT_TRUE (
            waitFor ([&] { return panel->getColumnLabel (n)->getText() == heading; }, "the column reads " + heading))
            << panel->getColumnLabel (n)->getText();

        const auto& column = panel->getColumn (n);
        const auto channel = onDevice ([id] (SimDeviceState& d) { return d.getChannel (id); });
        EXPECT_TRUE (waitFor (
            [&]
            {
                for (int j = 0; j < column.channelButtons.size(); ++j)
                    if (column.channelButtons[j]->getToggleState() != (j == channel))
                        return false;
                return true;
            },
            "the slot's channel button alone is lit"));
        EXPECT_TRUE (
            waitFor ([&] { return column.meters[MixColumn::inputLeft].level == 0.2f * static_cast<float> (n + 1); },
                     "the slot's meters show its own block's levels"))
            << column.meters[MixColumn::inputLeft].level;
    }

    // The cabinet's Mix knob shows the device's mix as the device shows it.
    const auto cabinet = slots[1];
    const auto* mix = widgetNamed (panel->getColumn (1), "Mix");
    ASSERT_NE (mix, nullptr);
    const auto* definition = SimContent::findParameter (cabinet, mixParameter);
    ASSERT_NE (definition, nullptr);
    const auto expected = SimContent::displayText (*definition, deviceValue (cabinet, mixParameter));
    EXPECT_TRUE (waitFor ([&] { return shownText (*mix->component) == expected; }, "the Mix knob shows " + expected))
        << "shows " << shownText (*mix->component);
}

// Channel B for the amp from the mix page: the device keeps the channel with the amp's slot,
// and the amp's column still reads its name and shows its own meters, here and in the scene
// manager.
TEST_F (MixAndScenesJourney, TheAmpOnChannelBKeepsItsColumnAndMeters)
{
    ASSERT_TRUE (click ("MIX"));
    auto* panel = mixPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (waitFor ([&] { return panel->isShowing() && panel->getCurrentPage() == 0; }, "the mix page shows"));
    ASSERT_EQ (onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().blockIds[0]; }), ampBlock);
    ASSERT_TRUE (waitFor ([&] { return panel->getColumnLabel (0)->getText() == "FX1: Amp"; }, "FX1 reads Amp"));

    const auto& column = panel->getColumn (0);
    ASSERT_TRUE (click (*column.channelButtons[1]));
    ASSERT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getChannel (ampBlock); }) == 1; },
                          "the device's amp changes to channel B"));
    ASSERT_TRUE (waitFor (
        [&] { return column.channelButtons[1]->getToggleState() && !column.channelButtons[0]->getToggleState(); },
        "channel B of FX1 lights"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (panel->getColumnLabel (0)->getText(), "FX1: Amp");

    onDevice (
        [] (SimDeviceState& d)
        {
            d.meterLevels[ampBlock] = {0.7f, 0.7f, 0.7f, 0.7f};
            return 0;
        });
    EXPECT_TRUE (waitFor ([&] { return column.meters[MixColumn::inputLeft].level == 0.7f; },
                          "FX1's meters show the amp's levels"))
        << column.meters[MixColumn::inputLeft].level;

    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Manage Scenes"));
    auto* scenes = mainScreen().getSceneManager();
    ASSERT_NE (scenes, nullptr);
    ASSERT_TRUE (waitFor ([&] { return scenes->isShowing(); }, "the scene manager shows"));
    EXPECT_TRUE (waitFor ([&] { return scenes->getChannelButton (0, 0, 1)->getToggleState(); },
                          "the amp's channel in scene 1 is B"));
    EXPECT_EQ (scenes->getBlockLabel (0)->getText(), "FX1: Amp");
}

// The drop-downs list what the device offers and a choice reaches the device: the amp's
// bypass mode, and how FX2 joins the chain, which the grid then draws.
TEST_F (MixAndScenesJourney, BypassModeAndRoutingOfferTheDevicesChoicesAndTheDeviceTakesThem)
{
    ASSERT_TRUE (click ("MIX"));
    auto* panel = mixPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (waitFor ([&] { return panel->isShowing() && panel->getCurrentPage() == 0; }, "the mix page shows"));
    ASSERT_EQ (onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().blockIds[0]; }), ampBlock);

    const auto* bypassMode = widgetNamed (panel->getColumn (0), "Bypass Mode");
    ASSERT_NE (bypassMode, nullptr);
    ASSERT_TRUE (
        waitFor ([&] { return shownText (*bypassMode->component) == "Thru"; }, "the amp's Bypass Mode shows Thru"))
        << "shows '" << shownText (*bypassMode->component) << "'";
    ui.pickNextMenuItem ("Mute Out");
    ASSERT_TRUE (click (*bypassMode->component));
    EXPECT_TRUE (ui.findLastMenuItem ("Mute FX In").has_value()) << "the list offers the device's modes";
    EXPECT_TRUE (waitFor ([&] { return deviceValue (ampBlock, bypassModeParameter) == 2.0f; },
                          "the device's amp takes Mute Out"));
    EXPECT_TRUE (
        waitFor ([&] { return shownText (*bypassMode->component) == "Mute Out"; }, "the drop-down shows Mute Out"));

    ASSERT_TRUE (click ("Routing"));
    ASSERT_TRUE (waitFor ([&] { return panel->getCurrentPage() == 1; }, "the routing page shows"));
    auto* routing = dynamic_cast<juce::Component*> (panel->findRoutingControl (routingSlot2Parameter));
    ASSERT_NE (routing, nullptr);
    ASSERT_TRUE (waitFor ([&] { return shownText (*routing) == "Series"; }, "FX2's routing shows Series"))
        << "shows '" << shownText (*routing) << "'";
    ui.pickNextMenuItem ("Parallel");
    ASSERT_TRUE (click (*routing));
    EXPECT_TRUE (waitFor ([&] { return deviceValue (patchControlBlock, routingSlot2Parameter) == 1.0f; },
                          "the device runs FX2 parallel"));
    EXPECT_TRUE (waitFor ([&] { return shownText (*routing) == "Parallel"; }, "the drop-down shows Parallel"));
    EXPECT_TRUE (waitFor ([&] { return gridCell (2)->getScreenY() > gridCell (1)->getScreenY(); },
                          "the grid draws FX2 below FX1"));
}

// A bypass button of the scene manager shows the device's state for its scene and slot, and
// bypassing one slot in a scene leaves the others playing there.
TEST_F (MixAndScenesJourney, TheSceneManagersBypassButtonsShowTheDevicesStateForTheirSlotAlone)
{
    const auto slots = deviceSelectsPreset (reportedPreset, "Y4:");
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Manage Scenes"));
    auto* scenes = mainScreen().getSceneManager();
    ASSERT_NE (scenes, nullptr);
    ASSERT_TRUE (waitFor ([&] { return scenes->isShowing(); }, "the scene manager shows"));
    ASSERT_TRUE (waitFor ([&] { return scenes->getSceneButton (0)->getToggleState(); }, "scene 1 is current"));
    EXPECT_EQ (faceOf (*scenes->getSceneButton (0)), litFaceOf ("btnScene")) << "the current scene is drawn lit";

    // FX3 in scene 3.
    auto* bypass = scenes->getBypassButton (2, 2);
    ASSERT_TRUE (click (*bypass));
    const auto fx2 = slots[1], fx3 = slots[2];
    EXPECT_TRUE (waitFor ([&]
                          { return onDevice ([&] (SimDeviceState& d) { return d.getBypassInScene (fx3, 2); }) != 0; },
                          "the device bypasses FX3 in scene 3"));
    EXPECT_EQ (onDevice ([&] (SimDeviceState& d) { return d.getBypassInScene (fx2, 2); }), 0.0f)
        << "FX2 still plays in scene 3";
    ASSERT_TRUE (waitFor ([&] { return bypass->getToggleState(); }, "the button follows the device"));
    EXPECT_EQ (faceOf (*bypass), litFaceOf ("btnBypass")) << "the user sees the button lit";
    EXPECT_NE (faceOf (*scenes->getBypassButton (2, 1)), litFaceOf ("btnBypass")) << "FX2's is not";

    // In scene 3 the grid greys FX3 alone.
    ASSERT_TRUE (click (*scenes->getSceneButton (2)));
    ASSERT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getScene(); }) == 2; },
                          "the device changes to scene 3"));
    EXPECT_TRUE (waitFor ([&] { return cellLooksBypassed (gridCell (3)); }, "the grid greys FX3"));
    EXPECT_TRUE (waitUntilIdle());
    EXPECT_FALSE (cellLooksBypassed (gridCell (1)));
    EXPECT_FALSE (cellLooksBypassed (gridCell (2))) << "FX2 plays in scene 3";
}
} // namespace journey
