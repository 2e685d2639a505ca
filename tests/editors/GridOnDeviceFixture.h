#pragma once

// The block grid on the embedded skin, following the simulated device through the real link
// and the device manager's own workers; the device's four slots hold the first four blocks
// a preset may use.

#include "device/JobsOnDeviceFixture.h"
#include "editors/GridUnitContent.h"
#include "model/ZQ3ImageDepot.h"
#include "skin/SkinManager.h"
#include "support/EmbeddedEditorSkin.h"

namespace devicetest
{
class GridOnDeviceTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);
        ASSERT_EQ (loadEmbeddedEditorSkin (skin), "");

        const auto& candidates = SimContent::slotCandidates();
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                for (int k = 0; k < 4; ++k)
                    s.placeBlockIdInSlot (k, candidates[(size_t)k]);
            });
        ids = slotsOnDevice();
        manager.setPresetState (currentPreset(), false, {ids[0], ids[1], ids[2], ids[3]});

        GridUnitServices services;
        services.skin = &skin;
        services.imageDepot = &depot;
        services.deviceManager = &manager;
        services.configuration = &config;
        services.comm = {&panelLink, &effects, &config, nullptr};
        grid = std::make_unique<GridUnitContent> (services);
        grid->setConnected (true);
        grid->updateFromDevice();
    }

    void TearDown() override
    {
        grid.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    std::array<int, 4> slotsOnDevice()
    {
        return device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });
    }

    MidiProcessingLink panelLink{*link};
    SkinManager skin;
    ZQ3ImageDepot depot;
    std::unique_ptr<GridUnitContent> grid;
    std::array<int, 4> ids{}; // the slots' blocks when the test began
};
} // namespace devicetest
