/*
 * Runs a whole editor inside the test process against a simulated device, and lets a test wait
 * until the two agree. Construction goes from the home folder to the device, the context and the
 * application, and destruction takes the last three down in reverse. The idle check covers panels,
 * device jobs and deferred actions; the ready check adds a comparison of the editor's preset and
 * grid with the device's. One editor started without a cache supplies the definitions file that
 * later ones copy in. HOME belongs to the process, so editors should not overlap in time.
 */
#include "journeys/JourneyEditor.h"

#include "app/startup/StartUpTestSupport.h"
#include "device/comm/ZQ3ComponentComm.h"
#include "editors/grid/GridUnitContent.h"
#include "model/definitions/DefinitionCacheFile.h"
#include "support/device/DefinitionSeed.h"
#include "support/windows/WindowTestSupport.h"

#include <cstdlib>
#include <unistd.h>

#ifndef ZQ3_JOURNEY_SEED_DIR
#error "the runner names the folder of its seeded definition cache"
#endif

namespace journey
{
namespace
{
/** The device lock is machine-wide: every editor of every process names its device apart. */
juce::String uniquePortName()
{
    // The process id separates processes and the counter separates editors within one: process
    // 1234 gets "ZQ3 Simulator 1234-1", then "ZQ3 Simulator 1234-2".
    static int counter = 0;
    return "ZQ3 Simulator " + juce::String (static_cast<int> (::getpid())) + "-" + juce::String (++counter);
}

/** True when no panel of the window holds a value to send or waits for one to arrive (a
    knob's values are coalesced and sent one at a time). */
bool panelsHaveSentEverything (juce::Component& c)
{
    // An effectId of 0 marks a lane that holds no value. Both tests are needed, since a value
    // already sent is no longer held but may still await its answer.
    if (auto* comm = dynamic_cast<ZQ3ComponentComm*> (&c))
        for (int lane = 0; lane < ZQ3ComponentComm::numLanes; ++lane)
            if (comm->getLane (lane).held.effectId != 0 || comm->getLane (lane).inFlight != nullptr)
                return false;
    // The search goes on below a panel that has nothing to send, because panels can be nested.
    for (auto* child : c.getChildren())
        if (!panelsHaveSentEverything (*child))
            return false;
    return true;
}
} // namespace

/** The program's application object on the journey's context: quitting is recorded, not
    carried out (the runner's message loop goes on). */
class JourneyEditor::Application final : public ZQ3EditApplication
{
public:
    // The application works on a context it does not own, so the context has to outlive it.
    explicit Application (ApplicationContext& c)
        : ZQ3EditApplication (&c)
    {
    }

    int quitRequests = 0;

protected:
    void requestQuit() override { ++quitRequests; }

private:
    apptest::ProgramMode programMode;
};

JourneyEditor::JourneyEditor (const juce::File& definitionsCache, Device device)
    : previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
{
    prepareBareXDisplay();
    // Settings, caches, the library and the documents of this editor go to its own home.
    ::setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);

    // The device first: the context's link takes the process's MIDI back end when it is built.
    session = std::make_unique<SimulatorSession> (uniquePortName());
    // Unplugging comes before the context is built, so the editor starts up with no device to
    // find.
    if (device == Device::unplugged)
        session->getDevice().unplug();
    context = ApplicationContext::createStandalone();
    app = std::make_unique<Application> (*context);
    app->initialise ("--simulate");

    // Nothing has been handled yet: the connection starts with the first ticks of the window.
    if (definitionsCache.existsAsFile())
    {
        auto& configuration = *context->configuration;
        // The copy keeps its file name, because a cache is looked up by a name made from the model
        // and firmware version. The folder comes from the configuration, so the context must exist
        // first.
        const auto target = juce::File (configuration.effectDefsDir).getChildFile (definitionsCache.getFileName());
        target.getParentDirectory().createDirectory();
        definitionsCache.copyFileTo (target);
        // Seeding waits for this same version before it takes the cache, so the configuration
        // again matches the copied file.
        configuration.editorVersion = GlobalConfiguration::programVersion;
    }
}

JourneyEditor::~JourneyEditor()
{
    // Shutdown is only run for an application that finished initialising.
    if (app != nullptr && app->hasInitialised())
        app->shutdown();
    app.reset();
    // The ports are closed while the context still owns the link and the simulated device still
    // exists.
    if (context != nullptr)
        if (auto* link = context->getLink())
            link->stopAndClosePorts();
    context.reset();
    // The session goes last, after everything that talks to its device.
    session.reset();
    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
}

// The pointer is not checked, so this may only be called while the application has its main
// window.
MainAppWindow& JourneyEditor::getWindow() const { return *app->getMainWindow(); }

// Describes one moment only: a message handled later can start new work. Callers therefore repeat
// it from a running message loop.
bool JourneyEditor::isIdle() const
{
    if (!panelsHaveSentEverything (getWindow()))
        return false;
    auto& manager = *context->deviceManager;
    const auto& deferred = getWindow().getDeferredActions();
    // An empty job queue is not enough, as a notification may still be on its way to the window
    // and a deferred action may start another job. Disabled commands also count as busy, because a
    // menu choice would then be lost.
    return manager.getActiveJob() == nullptr && manager.getNumQueuedJobs() == 0 && !manager.isNotificationPending() &&
           deferred.getCurrent() == 0 && deferred.getQueue().isEmpty() && context->commandTarget != nullptr &&
           context->commandTarget->areCommandsEnabled();
}

// Used for failure messages, so it has to work in unfinished states too: the preset and the grid
// are left out when they are not available.
juce::String JourneyEditor::describeState() const
{
    auto& window = getWindow();
    auto& manager = *context->deviceManager;
    juce::String s;
    s << "status \"" << window.getStatusText() << "\", connected " << (int)window.isConnected() << ", active job "
      << (manager.getActiveJob() != nullptr ? "running" : "none") << ", queued jobs " << manager.getNumQueuedJobs()
      << ", deferred " << window.getDeferredActions().getCurrent() << "/"
      << window.getDeferredActions().getQueue().size() << ", commands enabled "
      << (int)(context->commandTarget != nullptr && context->commandTarget->areCommandsEnabled());
    PresetState state;
    if (manager.getPresetState (state))
        s << ", editor's preset " << state.getPresetNumber() << " \"" << state.getName() << "\"";
    if (auto* grid = window.getContent() != nullptr ? window.getContent()->getGrid() : nullptr)
    {
        s << ", grid";
        for (int column = 0; column < PresetState::numSlots; ++column)
            s << " " << (int)grid->getBlockIdAtColumn (column);
    }
    // The text is put together inside the callback, so no reference to the device's state is kept
    // afterwards.
    const auto device = session->getDevice().inspect (
        [] (SimDeviceState& d)
        {
            juce::String t;
            t << ", device's preset " << d.getCurrentPreset() << " \"" << d.getEditBuffer().name << "\" with";
            for (auto id : d.getEditBuffer().blockIds)
                t << " " << id;
            return t;
        });
    return s + device;
}

::testing::AssertionResult JourneyEditor::waitUntilReady (int timeoutMs)
{
    auto& window = getWindow();
    auto& manager = *context->deviceManager;
    const auto ready = [&]
    {
        // These checks come first because the comparisons below mean little while values or jobs
        // are still under way.
        if (!window.isConnected() || !window.isDeviceVersionKnown() || !isIdle())
            return false;
        PresetState state;
        if (!manager.getPresetState (state))
            return false;
        auto* grid = window.getContent() != nullptr ? window.getContent()->getGrid() : nullptr;
        if (grid == nullptr)
            return false;
        // The editor's stored preset and the drawn grid are compared separately, since the grid
        // can still show old blocks when the preset is already right. With device blocks 58 62 46
        // 0, all four cells must show the same numbers in that order.
        return session->getDevice().inspect (
            [&] (SimDeviceState& d)
            {
                // The editor's name may end in padding, so "Lead   " matches the device's "Lead".
                if (state.getPresetNumber() != d.getCurrentPreset() ||
                    state.getName().trimEnd() != d.getEditBuffer().name)
                    return false;
                for (int slot = 0; slot < PresetState::numSlots; ++slot)
                    if (grid->getBlockIdAtColumn (slot) != d.getEditBuffer().blockIds[static_cast<size_t> (slot)])
                        return false;
                return true;
            });
    };
    if (runMessageLoopUntil (ready, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the editor is not ready: " << describeState();
}

juce::File JourneyEditor::getWrittenDefinitionsCache() const
{
    auto& configuration = *context->configuration;
    FirmwareVersionInfo version;
    // Until the version is known there is no file name to form. The empty file returned then does
    // not exist, so a caller that polls simply keeps waiting. A returned path may also name a file
    // not yet written.
    if (!context->deviceManager->getVersionInfo (version, false))
        return {};
    return DefinitionCacheFile::getFile (configuration.effectDefsDir, version.modelId, static_cast<int> (version.major),
                                         static_cast<int> (version.minor));
}

juce::File seededDefinitionsCache()
{
    // Remembered for the whole process, so later calls skip the slow read. If the file has
    // disappeared, it is seeded again.
    static juce::File seeded;
    if (seeded.existsAsFile())
        return seeded;
    // An editor that has never seen the device reads every definition and writes its cache.
    return seeded = seededDefinitionCache (
               juce::File (ZQ3_JOURNEY_SEED_DIR),
               [] (const KeepDefinitionCache& keep)
               {
                   JourneyEditor editor;
                   auto& manager = *editor.getContext().deviceManager;
                   juce::File cache;
                   const bool done = runMessageLoopUntil (
                       [&]
                       {
                           // The file alone does not prove that the reading is over, so the
                           // definitions must also be complete, the version recorded and the
                           // editor idle.
                           cache = editor.getWrittenDefinitionsCache();
                           return cache.existsAsFile() && manager.areDefinitionsComplete() &&
                                  editor.getContext().configuration->editorVersion ==
                                      GlobalConfiguration::programVersion &&
                                  editor.isIdle();
                       },
                       6 * windowTimeoutMs);
                   // The cache is handed over inside this block because it lies in the editor's
                   // own home, which lasts no longer than the editor.
                   if (done)
                       keep (cache);
                   else
                       ADD_FAILURE() << "seeding the definition cache: the editor did not read the definitions: "
                                     << editor.describeState();
               });
}
} // namespace journey
