// Loading the definitions cache and the device data after initialisation.

#include "DeviceManagerModelFixture.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "model/definitions/DefinitionCacheFile.h"
#include "support/processes/TempFolder.h"

using namespace linktest;
using namespace devicetest;

namespace
{
// Stands in for the application: it counts what the manager asks for and starts nothing itself, so
// a test can tell a requested read from one that ran.
struct FakeDataHooks : public DeviceDataHooks
{
    void queueReadAllDefinitions() override { ++readQueued; }
    // Taking the request also clears it, so one request is answered with true only once.
    bool takeClearPresetNamesRequest() override
    {
        const bool was = clearNames;
        clearNames = false;
        return was;
    }
    void refreshPresetNames() override { ++nameRefreshes; }
    void getBlockLibraryVersion (int& m, int& ma, int& mi) override
    {
        m = libModel;
        ma = libMajor;
        mi = libMinor;
    }
    void setBlockLibraryVersion (int m, int ma, int mi) override
    {
        // The stored version is what the manager gets back on its next load. Without it, an
        // unchanged device would look new and the library would be loaded again.
        libModel = m;
        libMajor = ma;
        libMinor = mi;
    }
    void loadBlockLibrary() override { ++libraryLoads; }

    int readQueued = 0, nameRefreshes = 0, libraryLoads = 0;
    bool clearNames = false;
    int libModel = 0, libMajor = 0, libMinor = 0;
};

class LoadDeviceDataTest : public ModelTest
{
protected:
    LoadDeviceDataTest()
    {
        manager.setDeviceDataHooks (&hooks);
        config.effectDefsDir = folder.get().getFullPathName();
        // The settings must carry the current editor version, because an older one forces the full
        // read even when the cache matches.
        config.editorVersion = GlobalConfiguration::programVersion;
    }

    /** A cache for model 21, firmware 2.5, holding one definition and two preset names. */
    void writeCache()
    {
        // A separate effect manager fills the file, so the definitions a test later finds in its
        // own manager can only have been loaded. The folder is taken from config at the time of
        // the call, so a test that changes it must do so first.
        ZQ3EffectManager source;
        source.setFirmwareVersion (2, 5);
        ASSERT_TRUE (source.addValueString (58, 1, "Low"));
        ASSERT_TRUE (source.addValueString (1, EffectManager::presetNamesParameterId, "Cached A"));
        ASSERT_TRUE (source.addValueString (1, EffectManager::presetNamesParameterId, "Cached B"));
        ASSERT_TRUE (source.saveDefinitionCache (config.effectDefsDir, 21, 2, 5));
    }

    TempFolder folder;
    FakeDataHooks hooks;
};
} // namespace

TEST_F (LoadDeviceDataTest, NothingWithoutAVersion)
{
    // No version has been set on the manager, so it cannot know which cache or library belongs to
    // the device and must ask for nothing.
    manager.loadDeviceData();
    EXPECT_EQ (hooks.readQueued + hooks.nameRefreshes + hooks.libraryLoads, 0);
}

TEST_F (LoadDeviceDataTest, ACacheMissQueuesTheFullRead)
{
    setVersion (manager, 21, 2, 5);
    manager.loadDeviceData();
    EXPECT_EQ (hooks.readQueued, 1);
    EXPECT_EQ (hooks.nameRefreshes, 0); // the full read reads the names too
    EXPECT_EQ (hooks.libraryLoads, 1);
    EXPECT_EQ (hooks.libModel, 21);
    EXPECT_EQ (hooks.libMajor, 2);
    EXPECT_EQ (hooks.libMinor, 5);

    int major = 0, minor = 0;
    // The load also stamps the definitions with the device's firmware, even on a miss, so a later
    // save goes under the right version.
    effects.getFirmwareVersion (major, minor);
    EXPECT_EQ (major, 2);
    EXPECT_EQ (minor, 5);

    // The same library is not loaded again.
    manager.loadDeviceData();
    EXPECT_EQ (hooks.libraryLoads, 1);
}

TEST_F (LoadDeviceDataTest, ACacheHitLoadsTheDefinitionsAndRefreshesTheNames)
{
    // The file has to exist before loadDeviceData looks for it, and model and firmware must equal
    // those set on the next line.
    writeCache();
    setVersion (manager, 21, 2, 5);
    manager.loadDeviceData();

    EXPECT_EQ (hooks.readQueued, 0);
    EXPECT_EQ (hooks.nameRefreshes, 1);
    EXPECT_GT (effects.getNumEffectDefinitions(), 0);
    juce::String name;
    // Preset numbers start at 0, so 1 is the second name in the cache.
    ASSERT_TRUE (manager.getPresetName (1, name));
    EXPECT_EQ (name, "Cached B");
}

TEST_F (LoadDeviceDataTest, WhatForcesTheFullReadDespiteTheCache)
{
    struct Case
    {
        const char* name;
        int editorVersion;
        bool refreshPending;
        juce::uint8 firmwareMinor;
        bool readQueued;
    };
    const Case cases[] = {
        {"matching cache", GlobalConfiguration::programVersion, false, 5, false},
        {"older editor settings", 65544, false, 5, true},
        {"device asked for a refresh", GlobalConfiguration::programVersion, true, 5, true},
        {"other firmware", GlobalConfiguration::programVersion, false, 6, true},
    };
    // One file for firmware 2.5 serves all the cases; each row but the first changes a single
    // condition that must make the manager pass it over.
    writeCache();
    for (const auto& c : cases)
    {
        // A new effect manager, device manager and hooks for each case keep loaded definitions, a
        // pending refresh and the counts from reaching the next one.
        ZQ3EffectManager fresh;
        TestManager m (link, config);
        m.setEffectManager (&fresh);
        FakeDataHooks h;
        m.setDeviceDataHooks (&h);
        config.editorVersion = c.editorVersion;
        setVersion (m, 21, 2, c.firmwareMinor);
        if (c.refreshPending)
        {
            // The device's answer to the editor-refresh query.
            DeviceCommand command;
            CommandFields fields;
            fields.effectId = 1;
            fields.parameterId = 154;
            fields.action = DeviceAction::get;
            juce::MidiMessage request, reply;
            // The request is encoded before the data is filled in, so the same fields can then be
            // extended into the reply.
            ASSERT_TRUE (encodeDeviceCommand (command, request, fields));
            fields.dataLength = 40;
            const float one = 1.0f;
            // The flag is the second 4-byte word of the reply's data, hence the offset of 4; a
            // float 1.0 there marks the refresh as pending.
            std::memcpy (fields.data.data() + 4, &one, 4);
            ASSERT_TRUE (encodeDeviceCommand (command, reply, fields));
            auto* t = m.postRequest (request, 3000);
            FakeManagerLink::complete (*t, {reply});
            m.handleRequestReplies();
            ASSERT_TRUE (m.isEditorRefreshPending()) << c.name;
        }
        m.loadDeviceData();
        // Exactly one of the two must happen: a full read, which brings the names along, or a
        // refresh of the names alone.
        EXPECT_EQ (h.readQueued == 1, c.readQueued) << c.name;
        EXPECT_EQ (h.nameRefreshes == 1, !c.readQueued) << c.name;
    }
}

// The read says why it runs: saved definitions that do not match, none saved to compare, or
// the user's own refresh.
TEST_F (LoadDeviceDataTest, TheFullReadKnowsWhyItRuns)
{
    using Read = ZQ3DeviceManager::DefinitionsRead;
    struct Case
    {
        const char* name;
        bool cached; // definitions saved for firmware 2.5
        int editorVersion;
        juce::uint8 firmwareMinor;
        bool askedByUser;
        Read reason;
    };
    // The rows fix the precedence. The user's own request wins whether or not a file exists; next,
    // having no file gives noneSaved even with editor version 0; only an existing file that does
    // not fit counts as outdated.
    const Case cases[] = {
        {"nothing saved", false, GlobalConfiguration::programVersion, 5, false, Read::noneSaved},
        {"nothing saved, fresh settings", false, 0, 5, false, Read::noneSaved},
        {"saved by an older editor", true, 65544, 5, false, Read::outdated},
        {"saved for another firmware", true, GlobalConfiguration::programVersion, 6, false, Read::outdated},
        {"the user's refresh", true, GlobalConfiguration::programVersion, 5, true, Read::askedByUser},
        {"the user's refresh, nothing saved", false, GlobalConfiguration::programVersion, 5, true, Read::askedByUser},
    };
    for (const auto& c : cases)
    {
        TempFolder defs;
        // Each case gets its own folder, so a file written for an earlier row cannot turn "nothing
        // saved" into a match. It must be set before writeCache, which saves to the folder named
        // in config.
        config.effectDefsDir = defs.get().getFullPathName();
        if (c.cached)
            writeCache();
        ZQ3EffectManager fresh;
        TestManager m (link, config);
        m.setEffectManager (&fresh);
        FakeDataHooks h;
        m.setDeviceDataHooks (&h);
        config.editorVersion = c.editorVersion;
        setVersion (m, 21, 2, c.firmwareMinor);

        // The hooks merely count a queued read, so the test starts it itself below. The reason
        // found during this load has to last until then.
        m.loadDeviceData();
        // The read queued for the shell (or the one the user asks for) starts.
        ASSERT_TRUE (m.queryAllParamDefinitions (c.askedByUser)) << c.name;
        EXPECT_EQ (m.getDefinitionsReadReason(), c.reason) << c.name;
    }
}

TEST_F (LoadDeviceDataTest, TheShellsRequestClearsThePresetNamesOnce)
{
    writeCache();
    setVersion (manager, 21, 2, 5);
    // The cache holds two preset names, so an empty list below shows that they were cleared and
    // not merely absent.
    hooks.clearNames = true;
    manager.loadDeviceData();

    juce::StringArray names;
    manager.getPresetNames (names, false);
    EXPECT_TRUE (names.isEmpty());
    // The manager has taken the request, so the next load will keep the names.
    EXPECT_FALSE (hooks.clearNames);
}

TEST_F (LoadDeviceDataTest, ChangedDefinitionsAreSavedForTheConnectedFirmware)
{
    setVersion (manager, 21, 3, 1);
    manager.loadDeviceData(); // the definitions now belong to 3.1
    const auto file = DefinitionCacheFile::getFile (config.effectDefsDir, 21, 3, 1);
    // Loading sets the firmware version, but that alone must not count as a change, or every
    // connection would write a file.
    EXPECT_FALSE (manager.saveEffectDefinitionsIfChanged()); // nothing changed
    EXPECT_FALSE (file.existsAsFile());

    ASSERT_TRUE (effects.addValueString (1, EffectManager::presetNamesParameterId, "New"));
    EXPECT_TRUE (manager.saveEffectDefinitionsIfChanged());
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (LoadDeviceDataTest, TheBlockLibraryIsReloadedWhenTheDeviceChanges)
{
    // With a real library set, the manager records the device in it and runs its own load job
    // instead of calling the hook.
    ZQ3BlockLibraryManager library;
    manager.setBlockLibrary (&library);
    auto& job = manager.getJob (DeviceJob::libraryLoad);

    setVersion (manager, 21, 2, 5);
    manager.loadDeviceData();
    EXPECT_TRUE (library.isConnectedDevice (21, 2, 5));
    EXPECT_TRUE (job.isRunning());
    EXPECT_EQ (hooks.libraryLoads, 0); // the library itself is asked, not the shell
    // Taken as a baseline, since the first load may queue other jobs as well; only growth after
    // this point would be wrong.
    const int queued = manager.getNumQueuedJobs();

    // The same device again: nothing more.
    manager.loadDeviceData();
    EXPECT_EQ (manager.getNumQueuedJobs(), queued);

    // Other firmware: stored, and the running load is not queued a second time.
    setVersion (manager, 21, 2, 6);
    manager.loadDeviceData();
    // The new version must be recorded even though the load job is still running and is not queued
    // again.
    EXPECT_TRUE (library.isConnectedDevice (21, 2, 6));
    EXPECT_EQ (manager.getNumQueuedJobs(), queued);
}

// Without the application's hooks the manager starts its own jobs: the full read on a miss,
// the preset names on a hit. They run after the job that loads the data.
TEST_F (LoadDeviceDataTest, WithoutHooksTheManagerQueuesItsOwnReads)
{
    struct Case
    {
        const char* name;
        bool cached;
        bool fullRead;
    };
    // The miss has to come first: both cases share the fixture's folder, and the file written for
    // the hit would otherwise be found by the miss.
    for (const auto& c : {Case{"cache miss", false, true}, Case{"cache hit", true, false}})
    {
        if (c.cached)
            writeCache();
        ZQ3EffectManager fresh;
        // This manager gets no hooks; those set in the constructor belong to the fixture's own
        // manager.
        TestManager m (link, config);
        m.setEffectManager (&fresh);
        setVersion (m, 21, 2, 5);

        m.loadDeviceData();

        EXPECT_EQ (m.getJob (DeviceJob::queryAllParamDefinitions).isRunning(), c.fullRead) << c.name;
        EXPECT_EQ (m.getJob (DeviceJob::refreshPresetNames).isRunning(), !c.fullRead) << c.name;
        // A single queued job confirms that the two reads exclude each other and that nothing else
        // was started.
        EXPECT_EQ (m.getNumQueuedJobs(), 1) << c.name;
    }
}
