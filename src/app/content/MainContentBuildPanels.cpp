// The main content's quick-build palette, sequencer dialog and preset leveling window:
// built at start-up, hidden, on the panel context.

#include "MainContentComponent.h"

#include "app/window/PausedCommContent.h"
#include "editors/grid/QuickBuildPanel.h"
#include "editors/pages/SequencerDialog.h"
#include "tools/leveling/PresetLevelingWindow.h"

void MainContentComponent::createBuildPanels()
{
    // The palette lies beneath the panels that cover the whole screen.
    quickBuild = std::make_unique<QuickBuildPanel> (*panelContext, *this);
    // With a paused panel the palette is inserted at that panel's index and pushes it up by one:
    // at index 5, the palette takes 5 and the paused panel moves to 6. The index -1 appends the
    // palette on top. The paused panel must therefore be added first.
    addChildComponent (*quickBuild, pausedPanel != nullptr ? getIndexOfChildComponent (pausedPanel.get()) : -1);

    sequencerDialog = std::make_unique<SequencerDialog> (*panelContext, *this);
    addChildComponent (*sequencerDialog);

    levelingWindow = std::make_unique<PresetLevelingWindow> (*panelContext, *this);
}

void MainContentComponent::deleteBuildPanels()
{
    levelingWindow.reset();
    quickBuild.reset();
    sequencerDialog.reset();
}

void MainContentComponent::togglePresetLeveling()
{
    if (levelingWindow == nullptr)
        return;
    // Closing goes through the window's own close handler instead of just hiding it, so whatever
    // that handler does also happens on a toggle.
    if (levelingWindow->isVisible())
        levelingWindow->closeButtonPressed();
    else
        levelingWindow->showWindow (getTopLevelComponent());
}

// Connection decides what runs: the leveling panel is updated either way, the palette just while
// connected, and the sequencer dialog switches from updateFromDevice to pollDevice when the device
// is gone.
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

bool MainContentComponent::showSequencerDialog (const juce::String& variantName, const juce::String& pageName,
                                                ParameterEditor& opener)
{
    // False tells the caller that there is no dialog to show.
    if (sequencerDialog == nullptr)
        return false;
    // Set before show, so that the dialog can already take the keyboard focus when it appears.
    sequencerDialog->setWantsKeyboardFocus (true);
    sequencerDialog->show (variantName, pageName, &opener);
    return true;
}
