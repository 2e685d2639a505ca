#pragma once

// The real main window in process against a simulated ZQ3 of the test's own (run under Xvfb):
// the editor's context with the built skin and its look and feel, set to open the simulated
// device's ports. The test opens the window.

#include "app/startup/StartUpTestSupport.h"
#include "app/window/MainAppWindow.h"
#include "model/definitions/DefinitionCacheFile.h"
#include "sim/SimulatorSession.h"
#include "support/device/DefinitionSeed.h"
#include "support/processes/TempFolder.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

/** Sets up an editor's context as the window tests use it: the built skin and its look and
    feel (made the default), the simulated device's model, its ports `portName`. False when
    the skin did not load. */
inline bool prepareEditorContext (ApplicationContext& context, const juce::String& portName)
{
    auto bytes = EmbeddedResources::editorSkinArchive();
    juce::MemoryInputStream stream (bytes.data, bytes.size, false);
    juce::ZipFile archive (stream);
    const bool skinLoaded =
        ZQ3EditApplication::loadSkinResources (*context.skinManager, archive, "__components.xml", 2.0);
    context.lookAndFeel.loadSkin (*context.skinManager);
    juce::LookAndFeel::setDefaultLookAndFeel (&context.lookAndFeel);

    DeviceModelRecord record;
    record.modelId = 21;
    context.deviceManager->setModelList();
    context.deviceManager->addModel (record);
    context.configuration->midiIn = portName;
    context.configuration->midiOut = portName;
    context.configuration->openPortsByIndex = 0;
    context.configuration->mainWindowState.clear();
    return skinLoaded;
}

#ifdef ZQ3_DEFINITION_SEED_DIR
/** The definition cache of a main window that read every definition from a simulated device,
    seeded once per build of the runner (support/device/DefinitionSeed.h). The seeding editor has a
    home, a device and a context of its own, all gone before this returns. */
inline juce::File seededMainWindowDefinitions()
{
    static juce::File seeded;
    if (seeded.existsAsFile())
        return seeded;
    return seeded = seededDefinitionCache (
               juce::File (ZQ3_DEFINITION_SEED_DIR),
               [] (const KeepDefinitionCache& keep)
               {
                   // The test's own questions and home come back once the seeding editor is gone.
                   const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
                   auto& previousUi = UiServices::get();
                   {
                       TempFolder home;
                       ::setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
                       const auto portName = uniqueSimulatorPortName ("ZQ3 Seed");
                       SimulatorSession sim (portName);
                       auto context = ApplicationContext::createStandalone();
                       ScriptedUiServices ui;
                       if (prepareEditorContext (*context, portName))
                       {
                           auto window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *context);
                           auto& manager = *context->deviceManager;
                           juce::File cache;
                           const bool done = runMessageLoopUntil (
                               [&]
                               {
                                   FirmwareVersionInfo version;
                                   if (!manager.getVersionInfo (version, false))
                                       return false;
                                   cache = DefinitionCacheFile::getFile (
                                       context->configuration->effectDefsDir, version.modelId,
                                       static_cast<int> (version.major), static_cast<int> (version.minor));
                                   return cache.existsAsFile() && manager.areDefinitionsComplete() &&
                                          manager.getActiveJob() == nullptr && manager.getNumQueuedJobs() == 0;
                               },
                               6 * windowTimeoutMs);
                           if (done)
                               keep (cache);
                           else
                               ADD_FAILURE() << "seeding the definition cache: the window did not read the "
                                                "definitions: \""
                                             << window->getStatusText() << "\"";
                           window.reset();
                       }
                       else
                           ADD_FAILURE() << "seeding the definition cache: the skin did not load";
                       if (auto* link = context->getLink())
                           link->stopAndClosePorts();
                       juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
                   }
                   UiServices::install (&previousUi);
                   ::setenv ("HOME", previousHome.toRawUTF8(), 1);
               });
}
#endif

class MainWindowOnSimulator : public ::testing::Test
{
protected:
    /** How the editor comes by the device's definitions: it reads them all from the device
        (about 16 s), or it starts from a cache as an editor that has read them before. */
    enum class Definitions
    {
        readFromDevice,
        seeded
    };

    explicit MainWindowOnSimulator (const juce::String& portPrefix,
                                    Definitions definitions = Definitions::readFromDevice)
        : portName (uniqueSimulatorPortName (portPrefix))
        , definitionSeed (definitions == Definitions::seeded ? seededDefinitions() : juce::File())
    {
        skinLoaded = prepareEditorContext (*context, portName);
        if (definitions == Definitions::seeded && definitionSeed.existsAsFile())
        {
            // Where this editor keeps its definition cache, with the settings of an editor
            // that has read them before.
            auto& configuration = *context->configuration;
            const auto target = juce::File (configuration.effectDefsDir).getChildFile (definitionSeed.getFileName());
            target.getParentDirectory().createDirectory();
            EXPECT_TRUE (definitionSeed.copyFileTo (target)) << target.getFullPathName();
            configuration.editorVersion = GlobalConfiguration::programVersion;
        }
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

private:
    /** Taken before this test's device and context exist: the seeding editor has its own. */
    static juce::File seededDefinitions()
    {
#ifdef ZQ3_DEFINITION_SEED_DIR
        return seededMainWindowDefinitions();
#else
        ADD_FAILURE() << "this runner names no folder for seeded definitions (ZQ3_DEFINITION_SEED_DIR)";
        return {};
#endif
    }

    const juce::File definitionSeed;

protected:
    std::unique_ptr<SimulatorSession> sim = std::make_unique<SimulatorSession> (portName);
    std::unique_ptr<ApplicationContext> context = ApplicationContext::createStandalone();
    bool skinLoaded = false;
    std::unique_ptr<MainAppWindow> window;
};
} // namespace apptest
