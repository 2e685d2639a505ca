#include "ApplicationContext.h"

#include "controls/blocks/ZQ3BlockComponent.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "model/catalogues/BlockCatalogue.h"
#include "platform/OnceInstance.h"
#include "skin/SkinParsers.h"

namespace
{
OnceInstance<ApplicationContext> context;

int effectTypeOfBlock (int blockId)
{
    return juce::isPositiveAndBelow (blockId, 0x10000) ? effectTypeForBlock (static_cast<juce::uint16> (blockId)) : 0;
}
} // namespace

ApplicationContext* ApplicationContext::getInstance()
{
    return context.get ([] { return new ApplicationContext (true); });
}

void ApplicationContext::deleteInstance() { context.destroy(); }

std::unique_ptr<ApplicationContext> ApplicationContext::createStandalone()
{
    return std::unique_ptr<ApplicationContext> (new ApplicationContext (false));
}

ApplicationContext::ApplicationContext (bool useProcessLink)
    : usesProcessLink (useProcessLink)
{
    commandManager = std::make_unique<juce::ApplicationCommandManager>(); // registers for focus changes

    skinManager = std::make_unique<SkinManager>();

    if (usesProcessLink)
    {
        midiProcessing = MidiProcessing::getInstance();
    }
    else
    {
        ownLink = std::make_unique<MidiProcessing>();
        midiProcessing = ownLink.get();
    }

    imageDepot = std::make_unique<ZQ3ImageDepot>();
    configuration = std::make_unique<ZQ3GlobalConfiguration> ("ZQ3", "ZQ3", "color-assignments_iii.dat");
    effectManager = std::make_unique<ZQ3EffectManager>();
    layoutManager = std::make_unique<ZQ3EffectLayoutManager> (effectTypeOfBlock, parseSkinColour);
    expertLayoutManager = std::make_unique<ZQ3EffectLayoutManager> (effectTypeOfBlock, parseSkinColour);
    blockLibraryManager = std::make_unique<ZQ3BlockLibraryManager>();
    textStore = std::make_unique<LocalisedTextStore>();
    snapshotList = std::make_unique<SnapshotList>();
    deviceLockHolder = std::make_unique<DeviceLockHolder>();
    ownPresetTranslator = std::make_unique<PresetTranslatorGen3> (juce::File());
    presetTranslator = ownPresetTranslator.get();

    // Without a link (it was deleted already) nothing can talk to the device: no manager.
    if (midiProcessing != nullptr)
    {
        deviceLink = std::make_unique<MidiProcessingLink> (*midiProcessing);
        deviceManager = std::make_unique<ZQ3DeviceManager> (*deviceLink, *configuration);
        dataHooks = std::make_unique<ContextDataHooks> (deviceManager.get(), blockLibraryManager.get());
        deviceManager->setEffectManager (effectManager.get());
        deviceManager->setBlockLibrary (blockLibraryManager.get());
        deviceManager->setDeviceLockHolder (deviceLockHolder.get());
        deviceManager->setBusyFlag (&lookAndFeel);
        deviceManager->setDeviceDataHooks (dataHooks.get());
    }
    else
    {
        dataHooks = std::make_unique<ContextDataHooks> (nullptr, blockLibraryManager.get());
    }

    configuration->loadSettings();

    ownControlManager = std::make_unique<ZQ3ControlManager>();
    ownControlManager->setServices (effectManager.get(), deviceManager.get(), configuration.get());
    ownControlManager->setTextStore (textStore.get());
    controlManager = ownControlManager.get();

    ownCommandTarget = std::make_unique<ZQ3CommandTarget> (
        [this]
        {
            return ZQ3CommandTarget::Sources{deviceManager.get(),       configuration.get(),  midiProcessing,
                                             snapshotList.get(),        commandManager.get(), textStore.get(),
                                             blockLibraryManager.get(), presetTranslator};
        });
    commandTarget = ownCommandTarget.get();

    // Block cells insert dropped block files through the program's library and target.
    if (usesProcessLink)
        ZQ3BlockComponent::setApplicationServices (blockLibraryManager.get(), commandTarget);
}

const PanelContext* ApplicationContext::getPanelContext()
{
    if (panelContext == nullptr && deviceManager != nullptr && midiProcessing != nullptr)
    {
        panelLink = std::make_unique<MidiProcessingLink> (*midiProcessing);
        panelControlFactory = std::make_unique<ZQ3ControlFactory> (*controlManager);
        panelContext.reset (
            new PanelContext{*skinManager, *imageDepot, *textStore, *configuration, *deviceManager, *layoutManager,
                             *expertLayoutManager, *panelControlFactory,
                             ComponentCommServices{panelLink.get(), effectManager.get(), configuration.get(),
                                                   &deviceManager->getChannelSource()},
                             *commandManager, presetTranslator});
    }
    return panelContext.get();
}

ApplicationContext::~ApplicationContext()
{
    if (usesProcessLink)
        ZQ3BlockComponent::setApplicationServices (nullptr, nullptr);

    // The command target goes first: it listens to the device manager.
    if (commandManager != nullptr)
        commandManager->setFirstCommandTarget (nullptr);
    commandTarget = nullptr;
    ownCommandTarget.reset();

    // The panels' context and factory refer to the managers below; they go before them.
    panelContext.reset();
    panelControlFactory.reset();
    controlManager = nullptr;
    ownControlManager.reset();

    // The link's thread stops first, ending every request it still holds, so that the
    // manager deletes its requests instead of leaving them to a thread that is gone.
    if (midiProcessing != nullptr)
        midiProcessing->stopProcessing();

    // Then the manager: its destructor ends its workers and its polling thread, which hold
    // plain pointers to the link, the effect manager, the block library and the
    // configuration.
    deviceManager.reset();
    dataHooks.reset();
    deviceLink.reset();
    panelLink.reset();

    if (usesProcessLink)
    {
        if (midiProcessing != nullptr)
            MidiProcessing::deleteInstance();
    }
    else
    {
        ownLink.reset();
    }
    midiProcessing = nullptr;

    destroyDeviceLockHolder (deviceLockHolder);
    commandManager.reset();
    blockLibraryManager.reset();
    snapshotList.reset();
    expertLayoutManager.reset();
    layoutManager.reset();
    effectManager.reset();
    textStore.reset();
    imageDepot.reset();
    skinManager.reset();
    configuration.reset();
}
