#pragma once

#include "link/messages/DeviceInfoMessages.h"
#include "updates/cbPanel.h"

#include <memory>

class SkinManager;
class ORBDrawableButton;

/** The tool's backup panel with OK and Cancel; a device's options panel derives from it. */
class cbBackupPanel : public cbPanel, public juce::Button::Listener
{
public:
    cbBackupPanel();
    ~cbBackupPanel() override;

    /** Copies the connected device's records, then deviceInfoChanged. */
    void setDeviceInfo (const FirmwareVersionInfo& version, const DeviceSystemInfo& systemInfo);

    /** The OK and Cancel buttons of the section "cbBackupPanel"; nothing without a loaded skin. */
    virtual void buildFromSkin (const SkinManager* skin);
    virtual void deviceInfoChanged() {}

    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;

    juce::Button* getOkButton() const noexcept;
    juce::Button* getCancelButton() const noexcept;

    static constexpr juce::uint32 buttonStripArgb = 0xFFB0B0B0;

protected:
    /** The panel's ground and its button strip. */
    void paintGround (juce::Graphics& g) const;

    FirmwareVersionInfo version;
    DeviceSystemInfo systemInfo;

private:
    std::unique_ptr<ORBDrawableButton> okButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (cbBackupPanel)
};
