#pragma once

#include "app/startup/ZQ3EditApplication.h"
#include "sim/SimulatorSession.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

namespace journey
{
/** The program in this process, as `ZQ3-Edit --simulate` starts it: the application object
    on a context of its own (skin, settings, texts, library, layouts, the main window), the
    simulated device on a port pair named for this process alone, HOME pointed at a fresh
    folder for as long as it lives. Message thread. */
class JourneyEditor
{
public:
    /** Whether the simulated device is plugged in when the editor starts. */
    enum class Device
    {
        pluggedIn,
        unplugged ///< its ports are off the lists until the test plugs it in (getDevice().replug())
    };

    /** `definitionsCache`, when it exists, is put where the editor keeps its definition
        cache, with the settings of an editor that has read them before, so it takes the
        definitions from there instead of reading them all from the device. */
    explicit JourneyEditor (const juce::File& definitionsCache = {}, Device device = Device::pluggedIn);
    ~JourneyEditor();

    /** Waits until the editor is connected, its start-up jobs are done and the main
        screen shows the device's current preset. */
    ::testing::AssertionResult waitUntilReady (int timeoutMs);
    /** True when no job runs or waits, no notice or deferred action is pending, the
        commands are enabled and no panel holds a value it has not sent or not seen arrive. */
    bool isIdle() const;
    /** Why the editor is not ready, for messages. */
    juce::String describeState() const;

    /** The cache file the editor writes after reading every definition from the device. */
    juce::File getWrittenDefinitionsCache() const;

    ApplicationContext& getContext() const { return *context; }
    MainAppWindow& getWindow() const;
    SimulatedZQ3& getDevice() const { return session->getDevice(); }
    const juce::File& getHome() const { return home.get(); }

private:
    class Application;

    juce::String previousHome;
    TempFolder home;
    std::unique_ptr<SimulatorSession> session;
    std::unique_ptr<ApplicationContext> context;
    std::unique_ptr<Application> app;
};

/** The definition cache seeded for this build of the runner: written once by an editor that
    read every definition from the simulated device and kept in the build folder beside the
    runner, under a name for the runner's own build, so a rebuilt device or editor seeds it
    anew. Seeds it when it is missing (about 16 s). */
juce::File seededDefinitionsCache();
} // namespace journey
