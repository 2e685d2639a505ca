#pragma once

// Worker tasks run against the simulated device over the real link, on the manual clock.

#include "device/comm/MidiProcessingLink.h"
#include "device/workers/DeviceManagerThread.h"
#include "link/LinkFixture.h"
#include "link/messages/DeviceCommand.h"
#include "model/definitions/EffectTestSupport.h"
#include "model/definitions/ParameterDefinition.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "sim/SimContent.h"

#include <cstring>
#include <functional>
#include <memory>

namespace devicetest
{
using Matcher = std::function<bool (const SimWire::Bytes&)>;
using Kind = SimulatedZQ3::Fault::Kind;

/** A function-1 request as the device received it. */
struct Sent
{
    int effectId = 0, parameterId = 0, action = 0;
    SimWire::Bytes data;

    juce::int32 intValue() const { return SimWire::getInt32 (data, 0); }
    float floatValue() const { return SimWire::getFloat (data, 0); }
};

inline FirmwareVersionInfo zq3Device()
{
    FirmwareVersionInfo info;
    info.modelId = 21;
    return info;
}

inline Matcher matching (int effectId, int parameterId, int action)
{
    return SimulatedZQ3::commandMatching (effectId, parameterId, action);
}

/** Matches a command whose first data word is this float (a channel, a preset, a slot's block). */
inline Matcher matchingWithFloat (int effectId, int parameterId, int action, float value)
{
    return [=] (const SimWire::Bytes& m)
    {
        SimWire::Command c;
        return SimWire::decodeCommand (m, c) && c.effectId == effectId && c.parameterId == parameterId &&
               c.action == action && c.data.size() >= 4 && SimWire::getFloat (c.data, 0) == value;
    };
}

/** Matches the n-th (from 1) request the inner matcher accepts. */
inline Matcher nth (Matcher inner, int n)
{
    auto seen = std::make_shared<int> (0);
    return [=] (const SimWire::Bytes& m) { return inner (m) && ++*seen == n; };
}

class WorkerTaskTest : public LinkFixture
{
protected:
    WorkerTaskTest()
    {
        link->startProcessing (true, true);
        EXPECT_TRUE (connect());
        firmware.modelId = 21;
        context.effects = &effects;
        context.systemInfoValid = true;
        context.systemInfo.presetCount = static_cast<juce::uint16> (SimContent::numPresets);
    }

    ~WorkerTaskTest() override { worker.reset(); }

    /** A worker for one task; the test may set it up before `start`. */
    DeviceManagerThread& makeWorker()
    {
        worker = std::make_unique<DeviceManagerThread> (&managerLink, zq3Device());
        return *worker;
    }

    /** Runs one task on a new worker with the fixture's context and waits for its end. */
    std::unique_ptr<DeviceManagerThread> runTask (juce::int32 task, juce::int32 argument = 0,
                                                  const std::function<void (DeviceManagerThread&)>& setUp = {})
    {
        auto w = std::make_unique<DeviceManagerThread> (&managerLink, firmware);
        w->setContext (context);
        if (setUp)
            setUp (*w);
        EXPECT_TRUE (w->startTask (task, argument));
        EXPECT_TRUE (w->waitForThreadToExit (60000));
        return w;
    }

    /** Starts the worker the test set up, or a fresh one. */
    void start (int task, juce::int32 argument)
    {
        if (worker == nullptr || worker->getTask() != 0)
            makeWorker();
        ASSERT_TRUE (worker->startTask (task, argument));
    }

    /** Lets the n-th request the matcher names (which the device drops) time out. */
    void expireWhenSent (const Matcher& m, int n = 1)
    {
        ASSERT_TRUE (waitFor ([&] { return countSent (m) >= n; }));
        ASSERT_TRUE (device->waitUntilIdle());
        advance (3100);
    }

    /** Waits for the worker's end, dispatching messages meanwhile: the multi-message
        sender that block pastes use runs on the message thread. */
    void finish()
    {
        ASSERT_NE (worker, nullptr);
        ASSERT_TRUE (waitFor (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                return !worker->isThreadRunning();
            }))
            << "the worker never finished";
    }

    void run (int task, juce::int32 argument)
    {
        start (task, argument);
        finish();
    }

    /** Drops one request the matcher names: it times out on the manual clock. */
    void dropOnce (const Matcher& m) { device->injectFault (0x01, {Kind::drop, 0, 1, m}); }
    void failOnce (const Matcher& m) { device->injectFault (0x01, {Kind::errorStatus, 5, 1, m}); }

    std::vector<Sent> sent() const
    {
        std::vector<Sent> list;
        for (const auto& logged : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (logged.bytes, c))
                list.push_back ({c.effectId, c.parameterId, c.action, c.data});
        }
        return list;
    }

    int countSent (const Matcher& m) const
    {
        int n = 0;
        for (const auto& logged : device->getRequestLog())
            n += m (logged.bytes) ? 1 : 0;
        return n;
    }

    /** The requests after the first `skip`, as (block, parameter, action) triples. */
    std::vector<std::array<int, 3>> idsSent (size_t skip = 0) const
    {
        std::vector<std::array<int, 3>> ids;
        const auto all = sent();
        for (size_t i = skip; i < all.size(); ++i)
            ids.push_back ({all[i].effectId, all[i].parameterId, all[i].action});
        return ids;
    }

    template <typename Function>
    auto inspect (Function&& f)
    {
        return device->inspect (std::forward<Function> (f));
    }

    void edit (const SimulatedZQ3::Edit& e) { device->frontPanelEdit (e); }

    /** The function-1 requests the device received with this parameter id (-1: all). */
    std::vector<SimWire::Command> commandsReceived (int parameterId = -1) const
    {
        std::vector<SimWire::Command> list;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (r.bytes, c) && (parameterId < 0 || c.parameterId == parameterId))
                list.push_back (c);
        }
        return list;
    }

    /** The first int32 of each request's data, for requests with this parameter id. */
    std::vector<int> firstDataInts (int parameterId) const
    {
        std::vector<int> values;
        for (const auto& c : commandsReceived (parameterId))
            values.push_back (SimWire::getInt32 (c.data, 0));
        return values;
    }

    void overrideDefinition (int block, int parameter, const SimContent::Parameter& definition)
    {
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.definitionOverrides[{block, parameter}] = definition; });
    }

    ZQ3EffectManager effects;
    WorkerContext context;
    FirmwareVersionInfo firmware;
    MidiProcessingLink managerLink{*link};
    std::unique_ptr<DeviceManagerThread> worker;
};
} // namespace devicetest
