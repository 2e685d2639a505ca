// The main content's control strip: built as the lowest panel, hosting the menu bar, and
// driven by the main window's tick.

#include "app/MainContentComponent.h"

#include "app/ApplicationContext.h"
#include "app/ControlStripHost.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/ControlUnitContent.h"
#include "link/transport/MidiProcessing.h"

// Without a context no strip is built, and hostMenuBar then puts the menu bar straight on the
// screen. Otherwise the strip gets its own link, while its host works with the MIDI processing
// directly, and the strip listens for changes of the device manager and of the window.
void MainContentComponent::createControlStrip (ApplicationContext* context, MidiProcessing* link)
{
    if (context == nullptr)
        return;

    if (link != nullptr)
        stripLink = std::make_unique<MidiProcessingLink> (*link);
    controlStripHost = std::make_unique<ControlStripHost> (*this, mainWindow, commandTarget, commandManager, link);

    ControlUnitServices services;
    services.comm = {stripLink.get(), context->effectManager.get(), configuration,
                     deviceManager != nullptr ? &deviceManager->getChannelSource() : nullptr};
    services.deviceManager = deviceManager;
    services.skin = skinManager;
    services.textStore = textStore;
    services.snapshots = context->snapshotList.get();
    services.host = controlStripHost.get();
    controlStrip = std::make_unique<ControlUnitContent> (services);
    // Above the background, below every other panel.
    addAndMakeVisible (*controlStrip, background != nullptr ? 1 : 0);

    if (deviceManager != nullptr)
        deviceManager->addChangeListener (controlStrip.get());
    if (auto* window = controlStripHost->getWindowBroadcaster())
        window->addChangeListener (controlStrip.get());
}

// Undoes createControlStrip in reverse. The listeners are removed while the strip still exists,
// since the broadcasters would otherwise call a deleted object, and the window broadcaster has to
// be fetched while the host is alive. The host and the link go last because the strip holds raw
// pointers to them.
void MainContentComponent::destroyControlStrip()
{
    if (controlStrip == nullptr)
        return;
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (controlStrip.get());
    if (auto* window = controlStripHost->getWindowBroadcaster())
        window->removeChangeListener (controlStrip.get());
    controlStrip.reset();
    controlStripHost.reset();
    stripLink.reset();
}

// Call this after createControlStrip, or the bar becomes a direct child of the screen instead. The
// menuBar member keeps ownership in both cases.
void MainContentComponent::hostMenuBar()
{
    if (menuBar == nullptr)
        return;
    if (controlStrip != nullptr)
        controlStrip->setMenuBar (menuBar.get());
    else
        addAndMakeVisible (*menuBar);
}

void MainContentComponent::tickControlStrip (bool connected)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (controlStrip == nullptr)
        return;
    // The strip learns the connection state before it is updated or polled in the same tick.
    controlStrip->setConnected (connected);
    if (connected)
        controlStrip->updateFromDevice();
    else
        controlStrip->ZQ3ComponentComm::poll();
}
