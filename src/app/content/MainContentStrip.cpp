// The main content's control strip: built as the lowest panel, hosting the menu bar, and
// driven by the main window's tick.

#include "MainContentComponent.h"

#include "app/startup/ApplicationContext.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/strip/ControlUnitContent.h"
#include "link/transport/MidiProcessing.h"

void MainContentComponent::createControlStrip (ApplicationContext& context)
{
    // The strip gets a plain pointer to the snapshot list, which stays owned by the context.
    controlStrip = std::make_unique<ControlUnitContent> (*panelContext, *this, context.snapshotList.get());
    // Above the background, below every other panel.
    addAndMakeVisible (*controlStrip, background != nullptr ? 1 : 0);

    // The broadcasters keep plain pointers to the strip, so each registration here needs its
    // removal in destroyControlStrip(). The device manager is used without a test and must exist
    // by now.
    deviceManager->addChangeListener (controlStrip.get());
    if (auto* window = getWindowBroadcaster())
        window->addChangeListener (controlStrip.get());
}

void MainContentComponent::destroyControlStrip()
{
    if (controlStrip == nullptr)
        return;
    // Both removals come before the reset; a change message sent afterwards would otherwise reach
    // a deleted strip.
    deviceManager->removeChangeListener (controlStrip.get());
    if (auto* window = getWindowBroadcaster())
        window->removeChangeListener (controlStrip.get());
    controlStrip.reset();
}

// Needs createControlStrip() to have run first: without a strip the menu bar becomes a direct
// child of the main content.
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
    controlStrip->setConnected (connected);
    // The qualified name in the other branch calls the base class's poll() directly, bypassing any
    // override in the strip.
    if (connected)
        controlStrip->updateFromDevice();
    else
        controlStrip->ZQ3ComponentComm::poll();
}
