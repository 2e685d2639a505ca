// Connecting end to end against the simulated device: the version, the initialisation and
// the definitions it reads on a cache miss or loads from the cache, and the name jobs.

#include "DeviceManagerTestSupport.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "link/LinkFixture.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/DefinitionCacheFile.h"
#include "model/definitions/EffectTestSupport.h"
#include "support/device/StartUpRepeats.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"

#include <map>

namespace
{
constexpr int parameterInfo = 2012;
constexpr int valueString = 2027;

/** A manager with its own effect manager, as one run of the application has. */
struct Session
{
    Session (MidiProcessing& link, ZQ3GlobalConfiguration& config)
        : managerLink (link)
        , manager (managerLink, config)
    {
        manager.setEffectManager (&effects);
        manager.setModelList();
        DeviceModelRecord record;
        record.modelId = 21;
        manager.addModel (record);
    }

    ZQ3EffectManager effects;
    MidiProcessingLink managerLink;
    ZQ3DeviceManager manager;
    std::vector<int> notifications;
};

/** Every definition of one block per type, and the two name lists, as comparable text. */
std::map<std::pair<int, int>, juce::String> snapshot (const EffectManager& effects)
{
    std::map<std::pair<int, int>, juce::String> all;
    auto add = [&] (int block, int parameter)
    {
        auto d =
            effects.findParameterDefinition (static_cast<juce::int16> (block), static_cast<juce::int16> (parameter));
        if (d == nullptr)
            return;
        juce::String text;
        text << (int)d->typeWord << "|" << d->minimum << "|" << d->maximum << "|" << d->displayScale << "|"
             << (int)d->extraValue << "|" << d->flags;
        for (const auto& s : valueStringsOf (*d))
            text << "|" << s;
        for (auto code : valueCodesOf (*d))
            text << "#" << code;
        all[{block, parameter}] = text;
    };

    for (int type = 1; type <= 62; ++type)
        if (const auto block = firstBlockIdOfType (type); block > 0)
            for (int p = 0; p < findEffectTypeRecord (type)->parameterCount; ++p)
                add (block, p);
    add (ID_GLOBAL, EffectManager::presetNamesParameterId);
    add (ID_CAB1, EffectManager::cabinetNamesParameterId);
    return all;
}

class InitializationTest : public LinkFixture
{
protected:
    InitializationTest()
    {
        config.effectDefsDir = cacheFolder.get().getFullPathName();
        config.editorVersion = GlobalConfiguration::programVersion;
        EXPECT_TRUE (connect());
    }

    ~InitializationTest() override
    {
        // The managers hand their requests back to the link: they go first.
        session.reset();
        link.reset();
    }

    Session& newSession()
    {
        session.reset();
        session = std::make_unique<Session> (*link, config);
        return *session;
    }

    /** Ticks as the main window does, delivering notifications, until the condition holds. */
    bool tickUntil (const std::function<bool()>& condition, juce::uint32 clockStepMs = 0)
    {
        return waitUntil (
            [&]
            {
                if (session->manager.takePendingNotification())
                    session->notifications.push_back (session->manager.getNotificationCode());
                session->manager.tick (false);
                if (condition())
                {
                    // A job that ended in this tick has posted its end code.
                    if (session->manager.takePendingNotification())
                        session->notifications.push_back (session->manager.getNotificationCode());
                    return true;
                }
                if (clockStepMs > 0)
                {
                    device->waitUntilIdle (10000); // time moves on once the device has answered
                    clock.advance (clockStepMs);
                }
                return false;
            },
            std::chrono::seconds (60));
    }

    bool allJobsDone()
    {
        return tickUntil ([this] { return session->manager.getNumQueuedJobs() == 0; });
    }

    /** What the main window does when the link comes up: the version, then the initialisation
        with whatever that queues. */
    bool connectDevice()
    {
        auto& m = session->manager;
        m.setConnected (true);
        if (!m.queryDeviceVersion() || !allJobsDone() ||
            m.getJob (DeviceJob::queryDeviceVersion).getResult() != OrbStateMachine::resultCompleted)
            return false;
        m.startInitialization();
        return allJobsDone();
    }

    std::vector<SimWire::Command> requestsFor (int parameterId) const
    {
        std::vector<SimWire::Command> list;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (r.bytes, c) && c.parameterId == parameterId)
                list.push_back (c);
        }
        return list;
    }

    ScriptedUiServices ui;
    TempFolder cacheFolder;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    std::unique_ptr<Session> session;
};
} // namespace

// A cache miss reads every definition and value string and writes the cache; the next
// connection loads the same definitions from it without asking the device.
TEST_F (InitializationTest, AFirstConnectionReadsTheDefinitionsAndTheNextLoadsThem)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.unreadableCabinetNames.insert (3); });

    auto& first = newSession();
    ASSERT_TRUE (connectDevice());
    EXPECT_EQ (first.notifications, (std::vector<int>{3, 4, 7, 8, 15, 16}));
    EXPECT_TRUE (ui.getCalls().empty());

    const auto cache = DefinitionCacheFile::getFile (config.effectDefsDir, 21, 3, 4);
    EXPECT_TRUE (cache.existsAsFile());
    EXPECT_GT (requestsFor (parameterInfo).size(), 1000u);
    EXPECT_GT (requestsFor (valueString).size(), 100u);
    // Last, the device is told that the editor has read its definitions.
    const auto refresh = requestsFor (154);
    ASSERT_EQ (refresh.size(), 2u); // asked while identifying, then cleared
    EXPECT_EQ (refresh[1].action, DeviceAction::set);
    EXPECT_EQ (refresh[1].effectId, 1);
    EXPECT_EQ (refresh[1].data, (SimWire::Bytes{0, 0, 0, 0}));
    const auto read = snapshot (first.effects);
    EXPECT_GT (read.size(), 1000u);

    // The names were read after the definitions, into the model.
    juce::StringArray names;
    first.manager.getPresetNames (names, false);
    ASSERT_EQ (names.size(), SimContent::numPresets);
    EXPECT_EQ (names[3], device->inspect ([] (SimDeviceState& s) { return s.getPresetName (3); }));

    juce::StringArray cabinets;
    juce::Array<juce::int32> kinds, numbers;
    ASSERT_EQ (first.manager.getCabinetNames (0, cabinets, kinds, numbers), SimContent::numUserCabinets);
    EXPECT_EQ (cabinets[3], "<EMPTY>");
    EXPECT_EQ (kinds[3], 255);
    EXPECT_EQ (cabinets[4], "User Cab 5");
    EXPECT_EQ (numbers[4], 4);
    cabinets.clear();
    ASSERT_EQ (first.manager.getCabinetNames (1, cabinets, kinds, numbers), 2);
    EXPECT_EQ (cabinets[0], "Scratch 1");

    device->clearRequestLog();
    auto& second = newSession();
    ASSERT_TRUE (connectDevice());
    EXPECT_TRUE (requestsFor (parameterInfo).empty());
    EXPECT_TRUE (requestsFor (valueString).empty());
    EXPECT_EQ (snapshot (second.effects), read);
    // The preset names are read again at start-up; the definitions are not.
    EXPECT_EQ (second.notifications, (std::vector<int>{3, 4, 7, 8, 19, 20}));
}

// A full read that the device left unanswered for one type is no cache: nothing is written,
// the editor version is not recorded, and the next connection reads every definition again.
TEST_F (InitializationTest, AnIncompleteFullReadIsNeverCachedAndIsReadAgain)
{
    const int reverb = firstBlockIdOfType (12);
    device->injectFault (0x01,
                         {SimulatedZQ3::Fault::Kind::drop, 0, -1, SimulatedZQ3::commandMatching (reverb, 2013, -1)});

    auto& first = newSession();
    first.manager.setConnected (true);
    ASSERT_TRUE (first.manager.queryDeviceVersion());
    ASSERT_TRUE (allJobsDone());
    first.manager.startInitialization();
    ASSERT_TRUE (tickUntil ([this] { return session->manager.getNumQueuedJobs() == 0; }, 20));

    const auto cache = DefinitionCacheFile::getFile (config.effectDefsDir, 21, 3, 4);
    EXPECT_FALSE (first.manager.areDefinitionsComplete());
    EXPECT_FALSE (cache.exists());
    EXPECT_NE (config.editorVersion, GlobalConfiguration::programVersion);
    EXPECT_FALSE (first.manager.saveEffectDefinitionsIfChanged());
    EXPECT_FALSE (first.manager.storeReadDefinitions());
    EXPECT_FALSE (cache.exists());

    device->clearFaults();
    device->clearRequestLog();
    auto& second = newSession();
    ASSERT_TRUE (connectDevice());
    EXPECT_GT (requestsFor (parameterInfo).size(), 1000u);
    EXPECT_TRUE (second.manager.areDefinitionsComplete());
    EXPECT_TRUE (cache.existsAsFile());
    EXPECT_EQ (config.editorVersion, GlobalConfiguration::programVersion);
}

// The name and definition operations refuse while their job runs; the two name reads need
// the device's version.
TEST_F (InitializationTest, OperationsRefuseWhileTheirJobRunsOrWithoutAVersion)
{
    auto& s = newSession();
    auto& m = s.manager;
    EXPECT_FALSE (m.refreshPresetNames());
    EXPECT_FALSE (m.refreshCabinetNames());

    EXPECT_TRUE (m.queryAllParamDefinitions());
    EXPECT_FALSE (m.queryAllParamDefinitions());
    EXPECT_EQ (m.getJob (DeviceJob::queryAllParamDefinitions).argument, -1);
    EXPECT_TRUE (m.queryParamDefinitions ({(58 << 16) | 1}));
    EXPECT_FALSE (m.queryParamDefinitions ({}));
    EXPECT_EQ (m.getJob (DeviceJob::queryParamDefinition).idList, (juce::Array<juce::int32>{(58 << 16) | 1}));
    EXPECT_EQ (m.getNumQueuedJobs(), 2);
}

// The name jobs after a connection: cabinet names, single definitions, and the listing of
// every preset with its scenes, which starts from the preset the poller reported.
TEST_F (InitializationTest, NameJobsFillTheModel)
{
    newSession();
    ASSERT_TRUE (connectDevice());
    auto& m = session->manager;

    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.setCabinet (256, SimDeviceState::makeCabinet ("Fresh Scratch", 300, 5));
            s.setCabinet (257, SimDeviceState::makeCabinet ("Second Scratch", 300, 6));
            s.definitionOverrides[{58, 1}].valueType = 10;
            s.definitionOverrides[{58, 1}].maximum = 1;
            s.definitionOverrides[{58, 1}].flags = 4;
            s.definitionOverrides[{58, 1}].valueStrings = {"Low", "High"};
        });

    ASSERT_TRUE (m.refreshCabinetNames());
    ASSERT_TRUE (allJobsDone());
    juce::String name;
    juce::int32 kind = 0;
    ASSERT_TRUE (m.getCabinetName (1, 1, name, kind));
    EXPECT_EQ (name, "Second Scratch");

    ASSERT_TRUE (m.queryParamDefinitions ({(58 << 16) | 1}));
    ASSERT_TRUE (allJobsDone());
    auto definition = session->effects.findParameterDefinition (58, 1);
    ASSERT_NE (definition, nullptr);
    EXPECT_EQ (definition->getNumValueStrings(), 2);

    // The listing needs the preset the poller last reported.
    config.setPollingIntervals();
    device->frontPanelEdit ([] (SimDeviceState& s) { s.selectPreset (2); });
    ASSERT_TRUE (tickUntil (
        [&]
        {
            juce::int32 preset = -1;
            return m.getCurrentPresetNumber (preset) && preset == 2;
        },
        100));
    m.startJob (m.getJob (DeviceJob::listPresetAndSceneNames));
    ASSERT_TRUE (allJobsDone());

    const auto lines = juce::StringArray::fromLines (m.getPresetSceneNames());
    EXPECT_EQ (lines.size(), SimContent::numPresets * 5 + 1);
    EXPECT_TRUE (lines[0].startsWith ("A1: "));
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); }), 2);
}

// The polling thread starts with "Initialization", before the window's next tick has zeroed
// the intervals: its first pass must already find polling suspended, and it stays so while
// the start-up jobs run, so the device sees no poll before the read has ended.
TEST_F (InitializationTest, NoPollGoesOutWhileTheStartUpReadRuns)
{
    config.setPollingIntervals();
    auto& s = newSession();
    auto& m = s.manager;
    m.setConnected (true);
    ASSERT_TRUE (m.queryDeviceVersion());
    ASSERT_TRUE (allJobsDone());
    device->clearRequestLog();

    ASSERT_TRUE (m.startInitialization());
    // No tick yet: only the polling thread can have sent anything.
    ASSERT_TRUE (waitUntil ([&] { return m.getCompletedPollingPasses() >= 1; }, std::chrono::seconds (10)));
    ASSERT_TRUE (device->waitUntilIdle (10000));
    EXPECT_TRUE (device->getRequestLog().empty());

    // The window writes the intervals after each tick of the manager. Once the last job, the
    // definitions read, runs, a value parked by a panel holds polling on past its end, so the
    // log below holds what the read sent and nothing the poller sent after it.
    bool parked = false;
    ASSERT_TRUE (tickUntil (
        [&]
        {
            config.updatePollingIntervals (false);
            if (!parked && m.getJob (DeviceJob::queryAllParamDefinitions).isRunning())
                parked = config.suspendPolling (false) > 0;
            return m.getNumQueuedJobs() == 0;
        }));
    ASSERT_TRUE (parked);
    EXPECT_EQ (s.notifications, (std::vector<int>{3, 4, 7, 8, 15, 16}));
    EXPECT_FALSE (device->getRequestLog().empty());
    const auto log = device->getRequestLog();
    expectNoStartUpRequestRepeated (log, log.size());

    // Once the read has ended and the value has gone, the same thread polls.
    device->clearRequestLog();
    config.suspendPolling (true);
    config.updatePollingIntervals (false);
    clock.advance (1000);
    EXPECT_TRUE (waitUntil ([&] { return !device->getRequestLog().empty(); }, std::chrono::seconds (10)));
}
