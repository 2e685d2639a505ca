// The main content's modifier dialog: one dialog over the whole screen, hidden until a
// parameter editor asks for it.
#include "app/MainContentComponent.h"

#include "app/ApplicationContext.h"
#include "controls/PickerWindow.h"
#include "device/comm/MidiProcessingLink.h"
#include "editors/ModifierDialog.h"
#include "editors/ZQ3ControlFactory.h"

// Gathers the dialog's services, then builds it hidden. The link depends only on the MIDI
// processing and is made even without a context, while the factory also needs the context's
// control manager; what is absent stays at its default in the services. The dialog gets raw
// pointers to both, so they are members that outlive it.
void MainContentComponent::createModifierDialog (ApplicationContext* context, MidiProcessing* link)
{
    ModifierDialog::Services services;
    services.host = this;
    services.editor.deviceManager = deviceManager;
    services.editor.imageDepot = imageDepot;
    services.editor.textStore = textStore;
    services.editor.skin = skinManager;
    services.editor.comm.configuration = configuration;

    if (link != nullptr)
    {
        modifierLink = std::make_unique<MidiProcessingLink> (*link);
        services.editor.comm.link = modifierLink.get();
    }

    if (context != nullptr)
    {
        services.editor.commandTarget = context->commandTarget;
        services.editor.layoutManager = context->layoutManager.get();
        services.editor.comm.effectManager = context->effectManager.get();
        services.expertLayoutManager = context->expertLayoutManager.get();
        if (context->controlManager != nullptr)
        {
            modifierControlFactory = std::make_unique<ZQ3ControlFactory> (*context->controlManager);
            services.editor.controlFactory = modifierControlFactory.get();
        }
    }

    modifierDialog = std::make_unique<ModifierDialog> (services);
    // The bounds are in design units and cover the whole main screen.
    modifierDialog->setBounds (0, 0, designWidth, designHeight);
    addChildComponent (*modifierDialog);
}

// Taking the dialog out of the child list first keeps it from being destroyed while still
// attached. Resetting empty pointers does nothing, so this also works when no dialog was created.
void MainContentComponent::destroyModifierDialog()
{
    // Its drop-downs may still hold the picker; the link goes after its requests.
    if (modifierDialog != nullptr)
        removeChildComponent (modifierDialog.get());
    modifierDialog.reset();
    modifierControlFactory.reset();
    modifierLink.reset();
}

// False means that there is no dialog to ask. True means only that the request was handed over, as
// the dialog reports nothing back here.
bool MainContentComponent::showModifierDialog (int modelId, int blockId, int parameterId, const juce::String& title)
{
    if (modifierDialog == nullptr)
        return false;
    modifierDialog->showForParameter (modelId, blockId, parameterId, title);
    return true;
}

// Called repeatedly, it does nothing until the dialog exists.
void MainContentComponent::serviceModifierDialog (bool connected)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (modifierDialog == nullptr)
        return;
    if (connected)
        modifierDialog->updateFromDevice();
    else
        modifierDialog->poll();
}
