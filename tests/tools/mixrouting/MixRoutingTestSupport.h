#pragma once

// The mix and routing panel over the shipped skin, its layouts and widget factory, with the
// services a test chooses: a device manager, a link for its requests, a command manager.

#include "app/commands/CommandTables.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/processes/WaitUntil.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/skin/ShippedEditorSkin.h"
#include "tools/mixrouting/MixRoutingPanel.h"

#include <gtest/gtest.h>

namespace mixtest
{
inline int effectTypeOf (int blockId)
{
    return juce::isPositiveAndBelow (blockId, 0x10000) ? effectTypeForBlock (static_cast<juce::uint16> (blockId)) : 0;
}

/** The first block id of an effect type, or 0. */
inline int firstBlockOfType (int type)
{
    for (int id = 1; id < 256; ++id)
        if (effectTypeOf (id) == type)
            return id;
    return 0;
}

/** A preset state whose four slots hold the given blocks. */
inline PresetState stateWithSlots (std::array<int, 4> ids)
{
    PresetState state;
    for (int n = 0; n < 4; ++n)
        state.setBlockId (n, ids[static_cast<size_t> (n)]);
    return state;
}

/** Starts "Initialization", and with it the polling thread, and runs it and what it queues
    to the end as the main window's ticks do: the poller waits while a job is queued. */
inline bool runInitialization (ZQ3DeviceManager& manager)
{
    manager.startInitialization();
    return waitUntil (
        [&]
        {
            while (manager.takePendingNotification())
            {
            }
            manager.tick (false);
            return manager.getNumQueuedJobs() == 0;
        },
        std::chrono::seconds (60));
}

/** Everything the panel is built from, but the device side. */
struct PanelParts
{
    PanelParts()
    {
        layouts.registerVocabulary();
        configuration.setPollingIntervals(); // refresh rate 1: meters every 100 ms
    }

    /** Builds and lays out the panel at the frame's size, visible, on Mix Overview. */
    std::unique_ptr<MixRoutingPanel> makePanel (ZQ3DeviceManager* device, ComponentLink* link)
    {
        controls.setServices (&effects, device, &configuration);
        controls.loadControlTemplates (&shippedEditorSkin());

        auto& panels = *contexts.emplace_back (std::make_unique<TestPanelContext>());
        panels.skin = &shippedEditorSkin();
        panels.controlFactory = &factory;
        if (device != nullptr)
            panels.deviceManager = device;
        panels.layouts = &layouts;
        if (commandManager != nullptr)
            panels.commandManager = commandManager;
        panels.useComm ({link, &effects, &configuration, device != nullptr ? &device->getChannelSource() : nullptr});

        auto panel = std::make_unique<MixRoutingPanel> (panels.get(), screen);
        panel->setBounds (0, 0, 1302, 415);
        panel->layoutFromSkin();
        panel->setVisible (true);
        return panel;
    }

    ZQ3GlobalConfiguration configuration{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    ZQ3EffectLayoutManager layouts{effectTypeOf, parseSkinColour};
    ZQ3ControlManager controls;
    ZQ3ControlFactory factory{controls};
    juce::ApplicationCommandManager* commandManager = nullptr;
    bool modalPanelShowing = false;

    /** The main screen: the block-channel menu and the modal state the test sets. */
    struct Screen : TestScreenHost
    {
        explicit Screen (const bool& modalShowing)
            : modalFlag (modalShowing)
        {
            menus[Menu::blockChannel] = CommandTables::get (CommandTables::Table::blockChannelPopup);
        }
        bool isModalPanelShowing() const override { return modalFlag; }
        const bool& modalFlag;
    };
    Screen screen{modalPanelShowing};
    std::vector<std::unique_ptr<TestPanelContext>> contexts; // one per panel made
};

/** The widget of a column bound (now) to the parameter; null for none. */
inline const MixColumn::Widget* widgetFor (const MixColumn& column, int parameterId)
{
    for (const auto& w : column.widgets)
        if (w.binding->getParameterId() == parameterId)
            return &w;
    return nullptr;
}

/** The widget of a column with that name; null for none. */
inline const MixColumn::Widget* widgetNamed (const MixColumn& column, const juce::String& name)
{
    for (const auto& w : column.widgets)
        if (w.binding->getName() == name)
            return &w;
    return nullptr;
}
} // namespace mixtest
