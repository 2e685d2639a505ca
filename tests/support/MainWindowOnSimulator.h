#pragma once

// The real main window in process against a simulated ZQ3 of the test's own (run under Xvfb):
// the editor's context with the built skin and its look and feel, set to open the simulated
// device's ports. The test opens the window.

#include "app/startup/StartUpTestSupport.h"
#include "app/window/MainAppWindow.h"
#include "sim/SimulatorSession.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace apptest
{
/** The device lock is machine-wide: tests running side by side (other runners, other
    checkouts) each name their simulated device differently. */
inline juce::String uniqueSimulatorPortName (const juce::String& prefix)
{
    static int counter = 0;
    return prefix + " " + juce::String (static_cast<int> (::getpid())) + "-" + juce::String (++counter);
}

class MainWindowOnSimulator : public ::testing::Test
{
protected:
    explicit MainWindowOnSimulator (const juce::String& portPrefix)
        : portName (uniqueSimulatorPortName (portPrefix))
    {
        auto bytes = EmbeddedResources::editorSkinArchive();
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile archive (stream);
        skinLoaded = ZQ3EditApplication::loadSkinResources (*context->skinManager, archive, "__components.xml", 2.0);
        context->lookAndFeel.loadSkin (*context->skinManager);
        juce::LookAndFeel::setDefaultLookAndFeel (&context->lookAndFeel);

        DeviceModelRecord record;
        record.modelId = 21;
        context->deviceManager->setModelList();
        context->deviceManager->addModel (record);
        context->configuration->midiIn = portName;
        context->configuration->midiOut = portName;
        context->configuration->openPortsByIndex = 0;
        context->configuration->mainWindowState.clear();
    }

    ~MainWindowOnSimulator() override
    {
        closeWindow();
        context.reset();
        sim.reset();
    }

    /** The window, the editor's ports and its look and feel go; a fixture whose own members
        must outlive the window calls it first. */
    void closeWindow()
    {
        window.reset();
        if (context == nullptr)
            return;
        if (auto* link = context->getLink())
            link->stopAndClosePorts();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void open()
    {
        ASSERT_TRUE (skinLoaded);
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *context);
    }

    /** Requests of this function the simulated device has received. */
    int countRequests (int function)
    {
        int n = 0;
        for (const auto& r : sim->getDevice().getRequestLog())
            if (r.bytes.size() > 5 && r.bytes[5] == function)
                ++n;
        return n;
    }

    ProgramMode programMode;
    ScriptedUiServices ui;
    const juce::String portName;
    std::unique_ptr<SimulatorSession> sim = std::make_unique<SimulatorSession> (portName);
    std::unique_ptr<ApplicationContext> context = ApplicationContext::createStandalone();
    bool skinLoaded = false;
    std::unique_ptr<MainAppWindow> window;
};
} // namespace apptest
