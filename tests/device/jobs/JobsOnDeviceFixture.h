#pragma once

// The device manager's jobs end to end against the simulated device, with the real link
// and, where a test asks for them, the manager's own workers.

#include "device/comm/MidiProcessingLink.h"
#include "device/manager/DeviceManagerOperationTestSupport.h"
#include "link/LinkFixture.h"
#include "link/messages/BlockDataMessages.h"
#include "model/catalogues/BlockCatalogue.h"
#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <cstring>

namespace devicetest
{
class JobsOnDeviceTest : public LinkFixture
{
protected:
    JobsOnDeviceTest()
    {
        manager.setEffectManager (&effects);
        manager.setModelList();
        DeviceModelRecord record;
        record.modelId = 21;
        manager.addModel (record);
        for (int i = 0; i < 10; ++i)
            effects.addValueString (1, EffectManager::presetNamesParameterId, "Preset " + juce::String (i));
    }

    ~JobsOnDeviceTest() override
    {
        managerHolder.reset();
        link.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE (connect());
        ASSERT_TRUE (manager.queryDeviceVersion());
        ASSERT_TRUE (runToEnd (DeviceJob::queryDeviceVersion));
        ASSERT_EQ (manager.getJob (DeviceJob::queryDeviceVersion).getResult(), OrbStateMachine::resultCompleted);
        ui.clear();
        notifications.clear();
        device->clearRequestLog();
    }

    bool runToEnd (DeviceJob which)
    {
        auto& job = manager.getJob (which);
        return tickUntil (
            manager, [&] { return !job.isRunning(); }, &notifications);
    }

    /** Runs a job that sends through the multi-message sender, whose pace follows the clock.
        Time moves on only once the device has answered what it was sent. */
    bool runTransfer (DeviceJob which)
    {
        auto& job = manager.getJob (which);
        return waitUntil (
            [&]
            {
                collectNotification();
                manager.tick (false);
                if (!job.isRunning())
                    return true;
                device->waitUntilIdle (10000);
                advance (2);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1); // the sender's timer
                return !job.isRunning();
            },
            std::chrono::seconds (60));
    }

    /** Runs the job, moving the manual clock on by `stepMs` whenever the link waits for a
        reply that has not come; counts the function-1 requests the device received. */
    bool runWithClock (DeviceJob which, juce::uint32 stepMs)
    {
        auto& job = manager.getJob (which);
        return waitUntil (
            [&]
            {
                if (!settle (job))
                    return false;
                if (job.isRunning() && manager.getNumQueuedRequests() > 0)
                    advance (stepMs);
                return !job.isRunning();
            },
            std::chrono::seconds (60));
    }

    /** Ticks until the job has ended or nothing moves: the device has answered all it was
        sent, the link has nothing queued and has made two passes since, and no request came
        meanwhile. Only then may the clock jump past a time-out without timing out a request
        that the device answered. */
    bool settle (DeviceMgrStateMachine& job)
    {
        return waitUntil (
            [&]
            {
                collectNotification();
                manager.tick (false);
                if (!job.isRunning())
                    return true;
                const auto logged = device->getRequestLog().size();
                if (!device->waitUntilIdle (0) || link->getNumQueuedTransactions() != 0)
                    return false;
                const auto passes = link->getCompletedPasses();
                if (!waitFor ([&] { return link->getCompletedPasses() >= passes + 2 || !link->isProcessing(); }))
                    return false;
                collectNotification();
                manager.tick (false);
                return !job.isRunning() || (device->getRequestLog().size() == logged && device->waitUntilIdle (0) &&
                                            link->getNumQueuedTransactions() == 0);
            });
    }

    void collectNotification()
    {
        if (manager.takePendingNotification())
            notifications.add (manager.getNotificationCode());
    }

    int countCommands (int action)
    {
        int n = 0;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (r.bytes.size() > 5 && r.bytes[5] == 0x01 && SimWire::decodeCommand (r.bytes, c) && c.action == action)
                ++n;
        }
        return n;
    }

    /** A continuous parameter of Amp 1, whose values copy back exactly; -1 when none. */
    static int continuousAmpParameter()
    {
        for (int p = 10; p < 60; ++p)
            if (const auto* def = SimContent::findParameter (58, p); def != nullptr && def->isContinuous())
                return p;
        return -1;
    }

    int currentPreset()
    {
        return device->inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); });
    }

    ScriptedUiServices ui;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    MidiProcessingLink managerLink{*link};
    std::unique_ptr<OperationsManager> managerHolder = std::make_unique<OperationsManager> (managerLink, config);
    OperationsManager& manager = *managerHolder;
    juce::Array<int> notifications;
};
} // namespace devicetest
