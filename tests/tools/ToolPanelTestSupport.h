#pragma once

// The tuner and the scene manager on the shipped skin, their requests over the real link to
// the simulated device, with a device manager whose polled state (or poller) the test sets.

#include "device/comm/MidiProcessingLink.h"
#include "device/manager/DeviceManagerModelFixture.h"
#include "device/manager/DeviceManagerOperationTestSupport.h"
#include "link/LinkFixture.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "sim/SimWire.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/ShippedEditorSkin.h"
#include "tools/scenes/SceneManagerPanel.h"
#include "tools/tuner/TunerContent.h"

#include <vector>

namespace tooltest
{
/** A function-1 command the device received, with its function byte and data. */
struct Received
{
    int function = 0;
    SimWire::Command command;
    SimWire::Bytes bytes;
};

/** A device on the real link, the panels' own link, and a settings object at refresh rate 1. */
class ToolPanelFixture : public LinkFixture
{
protected:
    ToolPanelFixture() { config.setPollingIntervals(); }

    ~ToolPanelFixture() override { ZQ3ComponentComm::purgeRetiredRequests(); }

    ComponentCommServices commServices() { return {&panelLink, &effects, &config, nullptr}; }

    /** Every message the device received since the log was last cleared. */
    std::vector<Received> received() const
    {
        std::vector<Received> out;
        for (const auto& entry : device->getRequestLog())
        {
            Received r;
            r.bytes = entry.bytes;
            r.function = entry.bytes.size() > 5 ? entry.bytes[5] : -1;
            if (r.function == 0x01)
                SimWire::decodeCommand (entry.bytes, r.command);
            out.push_back (r);
        }
        return out;
    }

    /** The function-1 commands for a block, parameter and action (-1: any). */
    std::vector<SimWire::Command> commands (int effectId, int parameterId, int action) const
    {
        std::vector<SimWire::Command> out;
        for (const auto& r : received())
            if (r.function == 0x01 && (effectId < 0 || r.command.effectId == effectId) &&
                (parameterId < 0 || r.command.parameterId == parameterId) && (action < 0 || r.command.action == action))
                out.push_back (r.command);
        return out;
    }

    /** Mode-select bytes the device received, in order. */
    std::vector<int> modeSelects() const
    {
        std::vector<int> out;
        for (const auto& r : received())
            if (r.function == 0x12 && r.bytes.size() > 6)
                out.push_back (r.bytes[6]);
        return out;
    }

    /** Lets the device answer and a component hand on its finished requests, without
        asking for more, until nothing is pending. */
    bool settle (ZQ3ComponentComm& comm)
    {
        return waitFor (
            [&]
            {
                device->waitUntilIdle (10000);
                comm.poll();
                return comm.getNumPendingRequests() == 0;
            });
    }

    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    MidiProcessingLink panelLink{*link};
    devicetest::FakeManagerLink managerLink;
};
} // namespace tooltest
