/*
 * Hosts a dialog it does not own: the close button and Escape both go through requestClose, which
 * asks the dialog first, and the destructor detaches the content without deleting it.
 */
#include "updates/tool/window/CorvaneBotWindow.h"

#include "updates/tool/window/CorvaneBotDialog.h"

CorvaneBotWindow::CorvaneBotWindow (CorvaneBotDialog& dialogToShow)
    : juce::DialogWindow (CorvaneBotDialog::windowTitle, juce::Colour (backgroundArgb), true, true)
    , dialog (&dialogToShow)
{
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    setContentNonOwned (&dialogToShow, true);
}

CorvaneBotWindow::~CorvaneBotWindow() { clearContentComponent(); }

bool CorvaneBotWindow::requestClose()
{
    // Once the dialog is destroyed the pointer reads null, and nothing holds the window open.
    if (dialog != nullptr && !dialog->mayClose())
        return false;
    exitModalState (0);
    setVisible (false);
    return true;
}

void CorvaneBotWindow::closeButtonPressed() { requestClose(); }

bool CorvaneBotWindow::escapeKeyPressed()
{
    requestClose();
    return true;
}
