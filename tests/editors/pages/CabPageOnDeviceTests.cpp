// The cabinet block's first standard page against the simulated ZQ3: its two cabinet name
// labels show the cabinets the device's banks and numbers name, although no control of the
// page shows the banks, and the label's menu offers import and export for a user cabinet.

#include "editors/frame/EffectEditorTestSupport.h"

#include "controls/cabinet/ZQ3CabNameLabel.h"
#include "support/device/SimDefinitions.h"
#include "support/fakes/ScriptedUiServices.h"

using namespace effecttest;

namespace
{
constexpr int bank1 = 10, bank2 = 11, number1 = 12, number2 = 13;
constexpr int userBank = 0, scratchpadBank = 1;

class CabPageOnDevice : public EffectEditorsOnDevice
{
protected:
    void SetUp() override
    {
        EffectEditorsOnDevice::SetUp();
        // The definitions and names the editor holds once it has read them from the device.
        ASSERT_TRUE (simdefinitions::defineBlock (effects, cab1));
        device->inspect (
            [&] (SimDeviceState& s)
            {
                for (int i = 0; i < SimContent::numUserCabinets; ++i)
                {
                    effects.addValueString (cab1, EffectManager::cabinetNamesParameterId, s.getCabinetName (i));
                    effects.addCabListCode (s.getCabinetKind (i));
                }
                juce::Array<ZQ3DeviceManager::ScratchCabinet> scratchpads;
                for (int i = 0; i < SimContent::numScratchpads; ++i)
                    scratchpads.add ({s.getCabinetName (SimContent::numUserCabinets + i),
                                      s.getCabinetKind (SimContent::numUserCabinets + i)});
                manager.setScratchCabinets (scratchpads);
                return 0;
            });
        manager.setPresetState (1, false, {ID_DISTORT1, cab1});
        manager.setPolledBlock (0, ID_DISTORT1, 0, 4);
        manager.setPolledBlock (1, cab1, 0, 4);
    }

    ZQ3CabNameLabel* nameLabel (int pseudoParameter)
    {
        for (auto* c : standard->getControls())
            if (c->getBlockId() == cab1 && (c->getParameterId() & 0xFFFF) == pseudoParameter)
                return dynamic_cast<ZQ3CabNameLabel*> (c);
        return nullptr;
    }

    static juce::String labelText (ZQ3CabNameLabel* label) { return label != nullptr ? label->getText() : "(none)"; }

    /** The items of the label's menu and whether each is enabled. */
    std::vector<std::pair<juce::String, bool>> menuOf (ZQ3CabNameLabel& label)
    {
        ScriptedUiServices ui;
        label.showCabMenu();
        std::vector<std::pair<juce::String, bool>> items;
        for (juce::PopupMenu::MenuItemIterator it (ui.lastMenu); it.next();)
            items.emplace_back (it.getItem().text, it.getItem().isEnabled);
        return items;
    }
};
} // namespace

TEST_F (CabPageOnDevice, TheNameLabelsShowTheCabinetsTheDevicesBanksAndNumbersName)
{
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.setValue (cab1, bank1, userBank);
            s.setValue (cab1, number1, 2);
            s.setValue (cab1, bank2, scratchpadBank);
            s.setValue (cab1, number2, 0);
        });

    auto& editor = makeStandard();
    editor.setEffect (cab1, true);
    auto* first = nameLabel (0xFF04);
    auto* second = nameLabel (0xFF05);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    EXPECT_TRUE (
        tickUntil (editor, [&] { return labelText (first) == "User Cab 3" && labelText (second) == "Scratch 1"; }))
        << labelText (first) << " / " << labelText (second);

    // Import and export are offered for the user cabinet only.
    using Items = std::vector<std::pair<juce::String, bool>>;
    EXPECT_EQ (menuOf (*first), (Items{{"Import Cab...", true}, {"Export Cab...", true}}));
    EXPECT_EQ (menuOf (*second), (Items{{"Import Cab...", false}, {"Export Cab...", false}}));

    // Another cabinet chosen on the device: the label follows within the next polls.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (cab1, number1, 11); });
    EXPECT_TRUE (tickUntil (editor, [&] { return labelText (first) == "User Cab 12"; })) << labelText (first);
}
