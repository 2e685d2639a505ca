#pragma once

// One worker task at a time against the simulated device over the real link.

#include "device/DeviceManagerThread.h"
#include "device/MidiProcessingLink.h"
#include "link/LinkFixture.h"
#include "model/EffectTestSupport.h"
#include "model/ParameterDefinition.h"
#include "model/ZQ3EffectManager.h"
#include "sim/SimContent.h"

#include <functional>

namespace devicetest
{
class WorkerTaskTest : public LinkFixture
{
protected:
    WorkerTaskTest()
    {
        EXPECT_TRUE (connect());
        firmware.modelId = 21;
        context.effects = &effects;
        context.systemInfoValid = true;
        context.systemInfo.presetCount = static_cast<juce::uint16> (SimContent::numPresets);
    }

    /** Runs one task on a new worker with the fixture's context and waits for its end. */
    std::unique_ptr<DeviceManagerThread> runTask (juce::int32 task, juce::int32 argument = 0,
                                                  const std::function<void (DeviceManagerThread&)>& setUp = {})
    {
        auto worker = std::make_unique<DeviceManagerThread> (&managerLink, firmware);
        worker->setContext (context);
        if (setUp)
            setUp (*worker);
        EXPECT_TRUE (worker->startTask (task, argument));
        EXPECT_TRUE (worker->waitForThreadToExit (60000));
        return worker;
    }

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
};
} // namespace devicetest
