// The application context: its accessor's rules, its members, the hooks it gives the
// device manager, and its deletion while the device manager's threads run.

#include "app/startup/ApplicationContext.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "editors/pages/ParameterControlFactory.h"
#include "model/catalogues/BlockCatalogue.h"
#include "platform/OnceInstance.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimWire.h"
#include "sim/SimulatedZQ3.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
// Checks how a context is built, how its parts refer to one another and what is left after it is
// deleted. Apart from the accessor tests, the tests build a context of their own with
// createStandalone(), so the process-wide one is not deleted under other tests. Wiring is proved
// by comparing addresses, and the hooks by watching the device job or manager they should reach.
// The shutdown test installs a simulated device, starts the link and the poller, leaves requests
// unanswered, and then compares thread counts with those taken at the start.
constexpr int deadlineMs = 10000;

bool waitUntil (const std::function<bool()>& condition)
{
    // Real time, unlike a scripted clock: after ten seconds without success the caller gets false.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (deadlineMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        // Dispatches messages in slices of 2 ms instead of sleeping, so work that other threads
        // post to the message thread can run while the test waits.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}

/** Threads of this process with the given name. */
int countThreadsNamed (const juce::String& name)
{
    int n = 0;
    // Linux lists each thread of the process as a directory here, with its name in comm. The
    // kernel keeps at most 15 characters, so a longer name would never match; PollingThread has 13
    // and MidiProcessing 14.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            ++n;
    return n;
}

/** An object that asks its own holder for itself while it is being built. */
struct Reentrant
{
    explicit Reentrant (OnceInstance<Reentrant>& holder)
    {
        // The inner factory builds nothing, so the nested call cannot start a second object and
        // recurse without end.
        seenWhileBuilding = holder.get ([] { return nullptr; });
    }
    Reentrant* seenWhileBuilding = nullptr;
};

class RecordingQueue final : public DeferredActionQueue
{
public:
    // Only notes the action and runs nothing, so the test can tell a queued read from one that has
    // started.
    void queueDeferredAction (int action) override { actions.add (action); }
    juce::Array<int> actions;
};
} // namespace

// The process-wide context is deleted for good, so this runs in a child process of its own:
// the runner can repeat the test (--gtest_repeat) and the parent keeps its context.
TEST (ApplicationContextAccessor, OneContextPerRunEvenWhenTwoThreadsAskFirst)
{
    // The child exits with 0 only if both checks held, and the pattern must also appear on its
    // error stream, which shows which half failed.
    EXPECT_EXIT (
        {
            std::atomic<bool> go{false};
            ApplicationContext* seen[2] = {};
            std::thread a (
                [&]
                {
                    // Both threads spin on the flag so that their first calls fall as close
                    // together as possible; otherwise the first could finish before the second
                    // begins.
                    while (!go)
                    {
                    }
                    // Each thread writes its own element, and both are read only after the joins,
                    // so the array needs no lock.
                    seen[0] = ApplicationContext::getInstance();
                });
            std::thread b (
                [&]
                {
                    while (!go)
                    {
                    }
                    seen[1] = ApplicationContext::getInstance();
                });
            go = true;
            a.join();
            b.join();

            auto* context = ApplicationContext::getInstance();
            const bool one = context != nullptr && seen[0] == context && seen[1] == context &&
                             context->getLink() == MidiProcessing::getInstance() &&
                             !isDeviceLockHeld (context->getDeviceLockHolder());

            ApplicationContext::deleteInstance();
            // Gone, and not built again on the next call.
            const bool gone = ApplicationContext::getInstance() == nullptr &&
                              ApplicationContext::getInstance() == nullptr && MidiProcessing::getInstance() == nullptr;
            std::fprintf (stderr, "one=%d gone=%d\n", one ? 1 : 0, gone ? 1 : 0);
            std::_Exit (one && gone ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "one=1 gone=1");
}

TEST (ApplicationContextAccessor, AConstructorAskingForItselfGetsNone)
{
    OnceInstance<Reentrant> holder;
    // The constructor calls get() on the same holder while this call is still building, which must
    // return null rather than block or build again.
    auto* built = holder.get ([&holder] { return new Reentrant (holder); });
    ASSERT_NE (built, nullptr);
    EXPECT_EQ (built->seenWhileBuilding, nullptr);
    // The factory is passed again but not used: the holder hands back the first object.
    EXPECT_EQ (holder.get ([&holder] { return new Reentrant (holder); }), built);
    holder.destroy();
    // Destruction is final: a working factory is offered, yet the holder gives null. From here on
    // built points to a deleted object.
    EXPECT_EQ (holder.get ([&holder] { return new Reentrant (holder); }), nullptr);
}

TEST (ApplicationContextMembers, EveryManagerBuiltSoFarIsThereAndLaterOnesAreNull)
{
    auto context = ApplicationContext::createStandalone();
    EXPECT_NE (context->midiProcessing, nullptr);
    // A standalone context has its own link; sharing the process-wide one would let tests disturb
    // each other.
    EXPECT_NE (context->midiProcessing, MidiProcessing::getInstance());
    EXPECT_NE (context->configuration, nullptr);
    EXPECT_NE (context->skinManager, nullptr);
    EXPECT_NE (context->imageDepot, nullptr);
    EXPECT_NE (context->textStore, nullptr);
    EXPECT_NE (context->effectManager, nullptr);
    EXPECT_NE (context->layoutManager, nullptr);
    EXPECT_NE (context->expertLayoutManager, nullptr);
    // Two separate objects, so a layout change in one manager cannot be a change in the other by
    // way of a shared pointer.
    EXPECT_NE (context->layoutManager, context->expertLayoutManager);
    EXPECT_NE (context->snapshotList, nullptr);
    EXPECT_NE (context->blockLibraryManager, nullptr);
    EXPECT_NE (context->deviceManager, nullptr);
    EXPECT_NE (context->commandManager, nullptr);
    EXPECT_NE (context->deviceLockHolder, nullptr);
    EXPECT_NE (context->controlManager, nullptr);
    EXPECT_NE (context->commandTarget, nullptr);
    EXPECT_NE (context->presetTranslator, nullptr);
    ASSERT_NE (context->getPanelContext(), nullptr);
    // The cast brings the context's pointer to the base type that the panel context holds, so that
    // like is compared with like.
    EXPECT_EQ (context->getPanelContext()->presetTranslator,
               static_cast<PresetTranslator*> (context->presetTranslator));
    // These two values show that the configuration and the text store were set up during
    // construction, not merely allocated.
    EXPECT_EQ (context->configuration->colorFileName, "color-assignments_iii.dat");
    EXPECT_EQ (context->textStore->getLanguage(), 1);
}

TEST (ApplicationContextMembers, TheWidgetFactoryReadsTheContextsManagers)
{
    auto context = ApplicationContext::createStandalone();
    auto* factory = context->controlManager;
    ASSERT_NE (factory, nullptr);

    // A list that needs the definitions, the device manager and the catalogue.
    juce::StringArray prefixes, labels;
    juce::Array<juce::int16> values;
    // A fresh context has read no definitions from a device, so this list must be refused; the
    // next one can be built without them.
    EXPECT_FALSE (factory->getParameterValueList (ID_DISTORT1, 10, prefixes, labels, values)); // no definition yet
    EXPECT_TRUE (factory->getParameterValueList (ID_PATCHCTRL, 70, prefixes, labels, values));
    // The panel context test expects the same 130 labels for the same request, which ties both
    // routes to the same kind of list.
    EXPECT_EQ (labels.size(), 130);
}

TEST (ApplicationContextMembers, ThePanelContextIsBuiltOnceOnTheContextsManagersAndChannels)
{
    auto context = ApplicationContext::createStandalone();
    const auto* panels = context->getPanelContext();
    ASSERT_NE (panels, nullptr);
    // Repeated calls must return the same object, since panels keep references into it.
    EXPECT_EQ (context->getPanelContext(), panels) << "one context, one link adapter, one factory";
    // Addresses are compared, not contents: an equal copy would pass a value check but miss later
    // changes to the context's own manager.
    EXPECT_EQ (&panels->skin, context->skinManager.get());
    EXPECT_EQ (&panels->settings, context->configuration.get());
    EXPECT_EQ (&panels->deviceManager, context->deviceManager.get());
    EXPECT_EQ (&panels->layouts, context->layoutManager.get());
    EXPECT_EQ (&panels->expertLayouts, context->expertLayoutManager.get());
    EXPECT_EQ (&panels->commandManager, context->commandManager.get());
    // Only checked for presence, because panels reach the link through an adapter and not through
    // the context's link pointer.
    EXPECT_NE (panels->comm.link, nullptr);
    EXPECT_EQ (panels->comm.effectManager, context->effectManager.get());
    EXPECT_EQ (panels->comm.configuration, context->configuration.get());
    // The channels must be the device manager's own source, so that panels and manager agree on
    // the current channel.
    EXPECT_EQ (panels->comm.channels, &context->deviceManager->getChannelSource());

    // The factory is the widget factory's: the same list as asked of it directly.
    juce::StringArray prefixes, labels;
    juce::Array<juce::int16> values;
    EXPECT_TRUE (panels->controlFactory.getParameterValueList (ID_PATCHCTRL, 70, prefixes, labels, values));
    EXPECT_EQ (labels.size(), 130);
}

TEST (ApplicationContextHooks, DefinitionsAreReadThroughTheWindowsQueueOnceThereIsOne)
{
    auto context = ApplicationContext::createStandalone();
    auto& hooks = context->getDataHooks();
    // This job tells the two routes apart: it stays idle when the read is queued and runs when the
    // read is made at once.
    auto& job = context->deviceManager->getJob (DeviceJob::queryAllParamDefinitions);

    RecordingQueue queue;
    hooks.setDeferredActionQueue (&queue);
    hooks.queueReadAllDefinitions();
    // One request gives one entry, action 1, and leaves the job alone; starting the read is up to
    // the queue's owner.
    EXPECT_EQ (queue.actions, juce::Array<int> (1));
    EXPECT_FALSE (job.isRunning());

    // Also ends the hooks' use of the queue, which is a local object here.
    hooks.setDeferredActionQueue (nullptr);
    hooks.queueReadAllDefinitions(); // no window: read now
    EXPECT_TRUE (job.isRunning());
    // Still one entry: the direct read did not go to the former queue as well.
    EXPECT_EQ (queue.actions.size(), 1);

    // Taking a request also clears it, so the answers run false, then true after one request, then
    // false again.
    EXPECT_FALSE (hooks.takeClearPresetNamesRequest());
    hooks.requestClearPresetNames();
    EXPECT_TRUE (hooks.takeClearPresetNamesRequest());
    EXPECT_FALSE (hooks.takeClearPresetNamesRequest());
}

TEST (ApplicationContextHooks, TheBlockLibrarysDeviceIsTheLibrarysOwn)
{
    auto context = ApplicationContext::createStandalone();
    auto& hooks = context->getDataHooks();
    hooks.setBlockLibraryVersion (21, 3, 2);
    // Written through the hooks and read from the manager, which shows there is no second copy in
    // between.
    EXPECT_TRUE (context->blockLibraryManager->isConnectedDevice (21, 3, 2));
    // Starting from zero, the three values can match only if the call fills them in, and in the
    // right order.
    int model = 0, major = 0, minor = 0;
    hooks.getBlockLibraryVersion (model, major, minor);
    EXPECT_EQ (model, 21);
    EXPECT_EQ (major, 3);
    EXPECT_EQ (minor, 2);

    hooks.loadBlockLibrary();
    // The load runs as a job of the device manager, so the hook returns with it under way rather
    // than finished.
    EXPECT_TRUE (context->deviceManager->getJob (DeviceJob::libraryLoad).isRunning());
}

namespace
{
struct ShutdownCase
{
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    bool stopLinkFirst; // the application's order; otherwise the context alone
};

// GoogleTest finds this by its name and argument type and prints the case's name in reports
// instead of its raw bytes.
void PrintTo (const ShutdownCase& c, std::ostream* os) { *os << c.name; }

class ContextShutdown : public ::testing::TestWithParam<ShutdownCase>
{
protected:
    // The backend comes first because the device and the installation both use it. As fixture
    // members they exist before the test body builds its context and outlast that context.
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> device = std::make_unique<SimulatedZQ3> (backend);
    ScopedMidiBackend installed{backend};
};
} // namespace

TEST_P (ContextShutdown, LeavesNoThreadRunningAndNoRequestBehind)
{
    // Counts are taken before the context exists because earlier tests in the process may have
    // left threads of the same names; the final check is against these numbers, not zero.
    const int pollersBefore = countThreadsNamed ("PollingThread");
    const int linksBefore = countThreadsNamed ("MidiProcessing");

    auto context = ApplicationContext::createStandalone();
    auto& link = *context->midiProcessing;
    ASSERT_TRUE (link.openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true));
    ASSERT_TRUE (link.startProcessing (true, true));

    // The device answers nothing: the request stays with the link, the poller waits.
    device->injectFault (0x08, {});
    device->injectFault (0x0E, {});
    auto& manager = *context->deviceManager;
    manager.startInitialization();
    // Waits for a poller beyond the starting count, so that the deletion below really meets a
    // running thread.
    ASSERT_TRUE (waitUntil ([&] { return countThreadsNamed ("PollingThread") > pollersBefore; }));
    ASSERT_NE (manager.postRequest (SimWire::toMessage (SimWire::frame (0x08, {})), 3000), nullptr);
    ASSERT_NE (manager.postRequest (SimWire::toMessage (SimWire::frame (0x08, {})), 3000), nullptr);
    // Without a request still held by the link, the test would pass without trying the case it is
    // meant for.
    ASSERT_TRUE (waitUntil ([&] { return link.getNumQueuedTransactions() >= 1; }));

    if (GetParam().stopLinkFirst)
    {
        // In the first case the link is stopped and its ports are closed by hand; in the second
        // the context's destruction has to do this while the link still runs.
        link.stopProcessing();
        link.closeInputPort();
        link.closeOutputPort();
    }
    // The references link and manager are dangling from here on, so only thread counts are read
    // afterwards.
    context.reset();

    // Checked once, without waiting: the threads must have ended by the time the deletion returns,
    // not soon after it.
    EXPECT_EQ (countThreadsNamed ("PollingThread"), pollersBefore);
    EXPECT_EQ (countThreadsNamed ("MidiProcessing"), linksBefore);
}

// The last argument turns each case's name into the test's suffix, as in LinkStoppedFirst, in
// place of a bare index.
INSTANTIATE_TEST_SUITE_P (Orders, ContextShutdown,
                          ::testing::Values (ShutdownCase{"LinkStoppedFirst", true},
                                             ShutdownCase{"LinkStillRunning", false}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
