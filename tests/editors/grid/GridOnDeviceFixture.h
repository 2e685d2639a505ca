#pragma once

// The block grid on the embedded skin, following the simulated device through the real link
// and the device manager's own workers; the device's four slots hold the first four blocks
// a preset may use.

#include "device/jobs/JobsOnDeviceFixture.h"
#include "editors/grid/GridUnitContent.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "skin/SkinManager.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/EmbeddedEditorSkin.h"

namespace devicetest
{
class GridOnDevice : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);
        ASSERT_EQ (loadEmbeddedEditorSkin (skin), "");

        const auto& candidates = SimContent::slotCandidates();
        ASSERT_GE (candidates.size(), 4u);
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                for (int k = 0; k < 4; ++k)
                    s.placeBlockIdInSlot (k, candidates[(size_t)k]);
            });
        ids = slotsOnDevice();

        panelContext.skin = &skin;
        panelContext.imageDepot = &depot;
        panelContext.deviceManager = &manager;
        panelContext.settings = &config;
        panelContext.useComm ({&panelLink, &effects, &config, nullptr});
        grid = std::make_unique<GridUnitContent> (panelContext.get(), screen());
        grid->setConnected (true);
        publishSlots();
    }

    /** The main screen the grid asks; a test may answer with more. */
    virtual ScreenHost& screen() { return screenHost; }

    void TearDown() override
    {
        grid.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    std::array<int, 4> slotsOnDevice()
    {
        return device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });
    }

    /** What the polling thread would publish after reading the device. */
    void publishSlots()
    {
        const auto slots = slotsOnDevice();
        manager.setPresetState (currentPreset(), false, {slots[0], slots[1], slots[2], slots[3]});
        grid->updateFromDevice();
    }

    bool settleGrid()
    {
        return waitFor (
            [&]
            {
                grid->poll();
                return grid->getNumPendingRequests() == 0;
            });
    }

    MidiProcessingLink panelLink{*link};
    SkinManager skin;
    ZQ3ImageDepot depot;
    TestPanelContext panelContext;
    TestScreenHost screenHost;
    std::unique_ptr<GridUnitContent> grid;
    std::array<int, 4> ids{}; // the slots' blocks when the test began
};
} // namespace devicetest
