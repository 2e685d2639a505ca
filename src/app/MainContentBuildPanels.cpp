// The main content's quick-build palette, sequencer dialog and preset leveling window:
// built at start-up, hidden, with the services their editors take from the application
// context.

#include "app/MainContentComponent.h"

#include "app/ApplicationContext.h"
#include "device/comm/MidiProcessingLink.h"
#include "editors/QuickBuildPanel.h"
#include "editors/SequencerDialog.h"
#include "editors/ZQ3ControlFactory.h"
#include "tools/PresetLevelingWindow.h"

// Builds the three panels even without a context; the services then keep their default values, and
// no link or control factory is made. The services carry raw pointers, so the link and the factory
// are kept as members that must outlive the panels.
void MainContentComponent::createBuildPanels (ApplicationContext* context, MidiProcessing* link)
{
    ParameterEditorServices services;
    if (context != nullptr)
    {
        if (link != nullptr)
            buildPanelLink = std::make_unique<MidiProcessingLink> (*link);
        if (context->controlManager != nullptr)
            buildPanelFactory = std::make_unique<ZQ3ControlFactory> (*context->controlManager);

        services.commandTarget = context->commandTarget;
        services.controlFactory = buildPanelFactory.get();
        services.deviceManager = deviceManager;
        services.layoutManager = context->layoutManager.get();
        services.imageDepot = imageDepot;
        services.textStore = textStore;
        services.skin = skinManager;
        services.comm.link = buildPanelLink.get();
        services.comm.effectManager = context->effectManager.get();
        services.comm.configuration = configuration;
        services.comm.channels = deviceManager != nullptr ? &deviceManager->getChannelSource() : nullptr;
    }

    // The palette lies beneath the panels that cover the whole screen.
    QuickBuildPanel::Services paletteServices;
    paletteServices.commandTarget = services.commandTarget;
    paletteServices.deviceManager = deviceManager;
    paletteServices.configuration = configuration;
    paletteServices.imageDepot = imageDepot;
    paletteServices.skin = skinManager;
    quickBuild = std::make_unique<QuickBuildPanel> (paletteServices, this);
    // Inserting at the paused panel's index moves that panel and those in front of it up by one:
    // if it was child 5, the palette becomes 5 and the paused panel 6. Without a paused panel, -1
    // puts the palette in front of the existing children.
    addChildComponent (*quickBuild, pausedPanel != nullptr ? getIndexOfChildComponent (pausedPanel.get()) : -1);

    sequencerDialog = std::make_unique<SequencerDialog> (services, this);
    addChildComponent (*sequencerDialog);

    PresetLevelingWindow::Services levelingServices;
    levelingServices.panel.editor = services;
    levelingServices.configuration = configuration;
    // The lambda captures the target pointer itself, not this component, so the command target
    // must live as long as the leveling window can ask for tooltips. Without a target the callback
    // stays empty.
    if (auto* target = commandTarget)
        levelingServices.panel.commandTooltip = [target] (int commandId)
        {
            juce::String text;
            target->getCommandTooltip (commandId, text);
            return text;
        };
    levelingWindow = std::make_unique<PresetLevelingWindow> (levelingServices, this);
}

// The panels go first because they were given raw pointers to the factory and the link, which are
// released last.
void MainContentComponent::deleteBuildPanels()
{
    levelingWindow.reset();
    quickBuild.reset();
    sequencerDialog.reset();
    buildPanelFactory.reset();
    buildPanelLink.reset();
}

// Hiding goes through closeButtonPressed, so the command and the window's own close button take
// the same path. The window is not a child of this component, so showing it passes the top-level
// component along.
void MainContentComponent::togglePresetLeveling()
{
    if (levelingWindow == nullptr)
        return;
    if (levelingWindow->isVisible())
        levelingWindow->closeButtonPressed();
    else
        levelingWindow->showWindow (getTopLevelComponent());
}

// The three differ when the device is gone: the leveling panel is updated either way, the palette
// is skipped, and the sequencer dialog falls back from a full update to a poll.
void MainContentComponent::serviceBuildPanels (bool connected)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (levelingWindow != nullptr)
        levelingWindow->getPanel().updateFromDevice();

    if (connected && quickBuild != nullptr)
        quickBuild->updateFromDevice();

    if (sequencerDialog != nullptr)
    {
        if (connected)
            sequencerDialog->updateFromDevice();
        else
            sequencerDialog->pollDevice();
    }
}
