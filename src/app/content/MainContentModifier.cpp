// The main content's modifier dialog: one dialog over the whole screen, hidden until a
// parameter editor asks for it.
#include "MainContentComponent.h"

#include "controls/picker/PickerWindow.h"
#include "editors/modifier/ModifierDialog.h"

void MainContentComponent::createModifierDialog()
{
    // On the same context as every panel: its undo reads the placed blocks' channels.
    modifierDialog = std::make_unique<ModifierDialog> (*panelContext, *this);
    modifierDialog->setBounds (0, 0, designWidth, designHeight);
    addChildComponent (*modifierDialog);
}

void MainContentComponent::destroyModifierDialog()
{
    // Its drop-downs may still hold the picker.
    if (modifierDialog != nullptr)
        removeChildComponent (modifierDialog.get());
    modifierDialog.reset();
}

bool MainContentComponent::showModifierDialog (int modelId, int blockId, int parameterId, const juce::String& title)
{
    if (modifierDialog == nullptr)
        return false;
    modifierDialog->showForParameter (modelId, blockId, parameterId, title);
    return true;
}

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
