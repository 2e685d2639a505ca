#pragma once

#include "updates/tool/backup/cbBackupPanel.h"
#include "updates/tool/device/cbDeviceRecords.h"
#include "updates/tool/look/ORBSpinControl.h"

#include <array>

class ORBPaintedButton;
class ORBMultiLineLabelComponent;

/** The ZQ3's backup options: back up all (all banks, user cab bank, system), one preset by
    its location, the current preset, or one user cab, laid out from "ZQ3BackupSkin". */
class ZQ3BackupDialog : public cbBackupPanel,
                        public juce::ChangeListener,
                        public juce::ChangeBroadcaster,
                        public ORBSpinControl::Listener
{
public:
    static constexpr int modeRadioGroup = 1;

    explicit ZQ3BackupDialog (const SkinManager* skin);
    ~ZQ3BackupDialog() override;

    void buildFromSkin (const SkinManager* skin) override;
    BackupOptions getOptions() const;
    bool onAccept() override;
    bool onDismiss() override { return true; }

    void setMode (bool all, bool onePreset, bool currentPreset, bool oneCab);
    /** 1 ticks, 0 clears, -1 inverts the three parts of a full backup. */
    void setAllChildren (int value);
    /** 0 all, 1 all banks, 2 one preset, 3 current preset, 4 user cab bank, 5 system, 6 one cab. */
    bool getOptionState (int index) const;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    bool valueToText (ORBSpinControl* control, int value, juce::String& text) override;
    bool textToValue (ORBSpinControl* control, const juce::String& text, int& value) override;

    ORBSpinControl* getPresetSpin() const noexcept { return presetSpin.get(); }
    ORBSpinControl* getUserCabSlotSpin() const noexcept { return userCabSlotSpin.get(); }
    /** A widget by its skin name, null when absent. */
    juce::Component* findWidget (const juce::String& name) const;

private:
    std::unique_ptr<juce::ToggleButton> createToggle (const juce::XmlElement& element, int radioGroup, bool on);

    std::array<juce::Point<float>, 3> dividers;
    std::unique_ptr<ORBPaintedButton> selectAllButton, deselectAllButton, invertButton;
    std::unique_ptr<juce::ToggleButton> backUpAllToggle, allBanksToggle, userCabBankToggle, systemToggle;
    std::unique_ptr<ORBMultiLineLabelComponent> systemDescription;
    std::unique_ptr<juce::ToggleButton> onePresetToggle;
    std::unique_ptr<ORBSpinControl> presetSpin;
    std::unique_ptr<juce::ToggleButton> currentPresetToggle, oneCabToggle;
    std::unique_ptr<juce::ComboBox> userCabBankCombo;
    std::unique_ptr<ORBSpinControl> userCabSlotSpin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3BackupDialog)
};
