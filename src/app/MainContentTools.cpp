/*
 * Creates, scales, shows and services the tuner overlay and the scene manager. Both are built
 * hidden and share one link and one set of communication services, filled with whatever managers
 * exist. The show and toggle methods clear other panels out of the way first, and the periodic
 * service then drives both panels according to the connection state. Each method checks its panel
 * for null, so calls made before createToolPanels have no effect.
 */
#include "app/ApplicationContext.h"
#include "app/MainContentComponent.h"
#include "device/comm/MidiProcessingLink.h"
#include "editors/ZQ3ControlFactory.h"
#include "tools/SceneManagerPanel.h"
#include "tools/TunerContent.h"

// The main content's tool panels: the tuner overlay and the scene manager.

void MainContentComponent::createToolPanels (ApplicationContext* context, MidiProcessing* link)
{
    // Both panels receive this link as a raw pointer, so it has to outlive them.
    if (link != nullptr)
        toolLink = std::make_unique<MidiProcessingLink> (*link);

    ComponentCommServices comm;
    comm.link = toolLink.get();
    comm.configuration = configuration;
    if (context != nullptr)
        comm.effectManager = context->effectManager.get();
    if (deviceManager != nullptr)
        comm.channels = &deviceManager->getChannelSource();

    SceneManagerServices scenes;
    scenes.skin = skinManager;
    scenes.deviceManager = deviceManager;
    scenes.configuration = configuration;
    scenes.commandTarget = context != nullptr ? context->commandTarget : nullptr;
    // The lambda looks at the reselectGridBlock member when it is called, not now, so a handler
    // set or replaced after this point still takes effect; an empty one is skipped.
    scenes.reselectGridBlock = [this]
    {
        if (reselectGridBlock)
            reselectGridBlock();
    };
    scenes.comm = comm;
    sceneManager = std::make_unique<SceneManagerPanel> (scenes);
    addChildComponent (*sceneManager);

    if (context != nullptr && context->controlManager != nullptr)
        toolControlFactory = std::make_unique<ZQ3ControlFactory> (*context->controlManager);

    TunerServices services;
    services.skin = skinManager;
    services.deviceManager = deviceManager;
    services.editor.commandTarget = context != nullptr ? context->commandTarget : nullptr;
    services.editor.controlFactory = toolControlFactory.get();
    services.editor.deviceManager = deviceManager;
    services.editor.layoutManager = context != nullptr ? context->layoutManager.get() : nullptr;
    services.editor.imageDepot = imageDepot;
    services.editor.textStore = textStore;
    services.editor.skin = skinManager;
    services.editor.comm = comm;
    tuner = std::make_unique<TunerContent> (services);
    // Added after the scene manager, the tuner lies in front of it where they overlap.
    addChildComponent (*tuner);
}

void MainContentComponent::scaleToolPanels (double zoom)
{
    if (tuner != nullptr)
        tuner->setScale (zoom, true);
    if (sceneManager != nullptr)
        sceneManager->setScale (zoom, true);
}

bool MainContentComponent::isSceneManagerVisible() const
{
    return sceneManager != nullptr && sceneManager->isVisible();
}

void MainContentComponent::showTuner()
{
    if (tuner == nullptr)
        return;
    // Both flags are true, so the preferences and the device finder are closed as well before the
    // tuner appears.
    if (isModalPanelVisible())
        closeModalPanels (true, true);
    tuner->showTuner();
}

void MainContentComponent::toggleSceneManager()
{
    if (sceneManager == nullptr)
        return;
    // The open case returns early, so closing the scene manager leaves the other panels as they
    // are.
    if (sceneManager->isVisible())
    {
        sceneManager->close();
        return;
    }
    // Opening clears the screen in two steps: first the modal panels, then the quick-build and
    // scene panels, which have their own call. Only then is the scene manager shown, so the
    // clearing cannot hide it again.
    closeModalPanels (true, true);
    hideQuickBuildAndScenePanels();
    sceneManager->show();
}

void MainContentComponent::serviceToolPanels (bool connected)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (connected)
    {
        if (tuner != nullptr)
            tuner->pollDevice();
        if (sceneManager != nullptr)
            sceneManager->pollDevice();
    }
    else
    {
        if (tuner != nullptr)
            tuner->poll();
        if (sceneManager != nullptr)
            sceneManager->poll();
    }
}
