/*
 * Keeps two panels that are built once as hidden children and shown on request. Opening one closes
 * the modal panels first, and the scene manager also puts away the quick-build and scene panels.
 * The service call picks device polling or plain polling for both from the connection state.
 * Before createToolPanels() the pointers are null, so the other methods test them and do nothing.
 */
#include "MainContentComponent.h"
#include "tools/scenes/SceneManagerPanel.h"
#include "tools/tuner/TunerContent.h"

// The main content's tool panels: the tuner overlay and the scene manager.

void MainContentComponent::createToolPanels()
{
    sceneManager = std::make_unique<SceneManagerPanel> (*panelContext, *this);
    addChildComponent (*sceneManager);

    tuner = std::make_unique<TunerContent> (*panelContext, *this);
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
    if (isModalPanelVisible())
        closeModalPanels (true, true);
    tuner->showTuner();
}

void MainContentComponent::toggleSceneManager()
{
    if (sceneManager == nullptr)
        return;
    // A second call only closes the panel and leaves the others as they are; the clearing below
    // belongs to opening.
    if (sceneManager->isVisible())
    {
        sceneManager->close();
        return;
    }
    closeModalPanels (true, true);
    hideQuickBuildAndScenePanels();
    sceneManager->show();
}

void MainContentComponent::serviceToolPanels (bool connected)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (connected)
    {
        // Both panels are polled whether or not they are visible.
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
