/*
 * Gives a device's backup panel its OK and Cancel buttons, its ground and its copy of the device's
 * records. buildFromSkin creates the buttons with the panel as listener, and buttonClicked passes
 * them on to accept and dismiss. A derived panel calls these base versions from its own overrides.
 */
#include "updates/tool/backup/cbBackupPanel.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "skin/SkinManager.h"

cbBackupPanel::cbBackupPanel() = default;

cbBackupPanel::~cbBackupPanel() = default;

void cbBackupPanel::setDeviceInfo (const FirmwareVersionInfo& newVersion, const DeviceSystemInfo& newSystemInfo)
{
    // Both records are stored before the hook runs, so an override of deviceInfoChanged sees the
    // new values.
    version = newVersion;
    systemInfo = newSystemInfo;
    deviceInfoChanged();
}

void cbBackupPanel::buildFromSkin (const SkinManager* skin)
{
    if (skin == nullptr || !skin->isLoaded() || skin->getSkinXml() == nullptr)
        return;
    const auto* section = skin->getSection ("cbBackupPanel");
    if (section == nullptr)
        return;

    for (auto* w : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        // Widgets with other names are skipped, so the section may hold more than the two buttons.
        auto* slot = name == "btnOkay" ? &okButton : name == "btnCancel" ? &cancelButton : nullptr;
        if (slot == nullptr)
            continue;
        // The old button leaves the panel before the assignment destroys it.
        if (*slot != nullptr)
            removeChildComponent (slot->get());
        *slot = createDrawableButtonFromSkin (skin, w, name, this, false);
        if (*slot != nullptr)
            addAndMakeVisible (**slot);
    }
}

juce::Button* cbBackupPanel::getOkButton() const noexcept { return okButton.get(); }

juce::Button* cbBackupPanel::getCancelButton() const noexcept { return cancelButton.get(); }

void cbBackupPanel::buttonClicked (juce::Button* button)
{
    // accept() and dismiss() ask onAccept / onDismiss, with or without a listener.
    if (button != nullptr && button == okButton.get())
        accept();
    else if (button != nullptr && button == cancelButton.get())
        dismiss();
}

void cbBackupPanel::paintGround (juce::Graphics& g) const
{
    g.fillAll (juce::Colour (backgroundArgb));
    g.setColour (juce::Colour (buttonStripArgb));
    // The strip lies over the ground, from y = 430 down to 465.
    g.fillRect (0, 430, 550, 35);
}

void cbBackupPanel::paint (juce::Graphics& g) { paintGround (g); }
