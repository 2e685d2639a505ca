// "Vek-Change..." in the running editor against the simulated device and a loopback sharing
// service (run under Xvfb): the command opens the window with results, and losing the device
// mid-audition closes it; opened again, the browser is enabled.

#include "app/commands/ZQ3CommandTarget.h"
#include "app/content/MainContentTestSupport.h"
#include "app/window/MainAppWindow.h"
#include "sharing/SharingCatalogue.h"
#include "sharing/VekChangeDetailsComponent.h"
#include "sharing/VekChangeTableListBox.h"
#include "sharing/VekChangeWindow.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"

using namespace maincontent;

namespace
{
class VekChangeMainWindow : public ::testing::Test
{
protected:
    VekChangeMainWindow()
        : rig (shippedArchive(), false)
    {
        rig.context->lookAndFeel.loadSkin (*rig.context->skinManager);
        rig.context->configuration->midiIn = SimulatedZQ3::defaultPortName;
        rig.context->configuration->midiOut = SimulatedZQ3::defaultPortName;
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *rig.context);
        if (auto* file = rig.context->configuration->getUserSettings())
            catalogue.configure (*file);
    }

    ~VekChangeMainWindow() override { window.reset(); }

    VekChangeWindow& sharing() { return *window->getContent()->getSharingWindow(); }

    /** The command as the Tools menu performs it, once the device is known. */
    void openFromTools()
    {
        ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isConnected(); }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return rig.context->commandTarget->getDeviceIdentity().valid; }));
        rig.context->commandTarget->invokeCommand (CommandIds::vekChange);
        // The names may still be read first: the window opens at their end.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return sharing().isVisible(); }, 3 * windowTimeoutMs));
        // Its searches answer while the window already shows.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !sharing().getBrowser().isWaitingForService(); }));
    }

    sharingtest::SharingCatalogue catalogue{40, 2};
    ScriptedUiServices ui;
    Rig rig;
    std::unique_ptr<MainAppWindow> window;
};

TEST_F (VekChangeMainWindow, TheToolsCommandOpensTheWindowWithResults)
{
    openFromTools();
    auto& browser = sharing().getBrowser();
    EXPECT_TRUE (browser.isEnabled());
    EXPECT_EQ (browser.getTotal (VekChange::tabPresets), 40);
    EXPECT_EQ (browser.getTable (VekChange::tabPresets)->getNumResults(), 15);
    EXPECT_EQ (browser.getPositionText(), "1 of 40");
    EXPECT_EQ (catalogue.searches().size(), 2u);
}

TEST_F (VekChangeMainWindow, QuittingClosesTheWindowAndStoresItsState)
{
    openFromTools();
    rig.context->configuration->vekchangeWindowState.clear();
    ASSERT_TRUE (window->canClose());
    EXPECT_FALSE (sharing().isVisible());
    EXPECT_TRUE (rig.context->configuration->vekchangeWindowState.isNotEmpty());
}

TEST_F (VekChangeMainWindow, LosingTheDeviceMidAuditionClosesTheWindowAndAReopenedBrowserIsEnabled)
{
    openFromTools();
    auto& browser = sharing().getBrowser();
    // Any served bytes that are one ZQ3 preset would do; a refused file would leave the
    // controls enabled and prove nothing, so the catalogue serves a real preset.
    juce::MemoryBlock dump;
    rig.context->deviceManager->requestPresetDump (2);
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return rig.context->deviceManager->getPresetDump (dump) && !dump.isEmpty(); }));
    catalogue.setFile ("/presets/preset-1.syx",
                       std::string (static_cast<const char*> (dump.getData()), dump.getSize()));

    browser.performDetailsEvent (VekChangeDetailsComponent::audition);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !browser.areControlsEnabled(); }));
    rig.device.unplug(); // before the paste has run its course
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !window->isConnected(); }));
    EXPECT_FALSE (sharing().isVisible());
    EXPECT_TRUE (rig.context->configuration->vekchangeWindowState.isNotEmpty());

    rig.device.replug();
    openFromTools();
    EXPECT_TRUE (browser.areControlsEnabled());
    EXPECT_TRUE (browser.isEnabled());
}
} // namespace
