// The main content's preset-sharing window: built hidden with the content on the panel
// context, opened by the Tools command, closed on quitting and reset on disconnection.
#include "MainContentComponent.h"

#include "sharing/VekChangeWindow.h"

void MainContentComponent::createSharingWindow()
{
    sharingWindow = std::make_unique<VekChangeWindow> (*panelContext, *this);
}

void MainContentComponent::destroySharingWindow() { sharingWindow.reset(); }

bool MainContentComponent::openPresetSharingWindow (const FirmwareVersionInfo& version, const DeviceSystemInfo& system,
                                                    juce::uint16 presetNumberOffset, const juce::Array<int>& productIds)
{
    if (sharingWindow == nullptr)
        return false;
    sharingWindow->open (version, system, presetNumberOffset, &productIds);
    return true;
}

bool MainContentComponent::closePresetSharingWindow()
{
    overlayClosed (helpOverlay.get());
    if (sharingWindow == nullptr || !sharingWindow->isVisible())
        return false;
    // As its close button does, at once (a click message would come after quitting): the
    // window stores its state on the way.
    sharingWindow->closeButtonPressed();
    return true;
}

void MainContentComponent::setSharingConnected (bool connected)
{
    if (sharingWindow == nullptr)
        return;
    if (!connected && sharingWindow->isConnected())
    {
        sharingWindow->getBrowser().resetSearch (true);
        if (sharingWindow->isVisible())
            sharingWindow->closeButtonPressed();
    }
    sharingWindow->setConnectedFlag (connected);
}
