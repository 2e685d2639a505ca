/*
 * Shows a small non-modal window with a waiting text and a Cancel button, placed and made visible
 * by its constructor. Cancel, Escape and the close button all end in cancel(), which tells the
 * owner once and leaves deleting the window to it.
 */
#include "ServiceWaitWindow.h"

#include "UpdateDialogSupport.h"

ServiceWaitWindow::ServiceWaitWindow (const juce::String& title, juce::Component* centreAround,
                                      std::function<void()> cancelled)
    : juce::DialogWindow (title, juce::Colour (UpdateDialogSupport::dialogBackgroundArgb), true, true)
    , onCancel (std::move (cancelled))
{
    // The size must be set before setContentNonOwned, which fits the window around it; centring
    // comes after that and uses the final size.
    content.setSize (windowWidth, windowHeight);
    waitingLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    waitingLabel.setJustificationType (juce::Justification::centred);
    waitingLabel.setBounds (10, 15, windowWidth - 20, 30);
    content.addAndMakeVisible (waitingLabel);
    // Centred: (340 - 100) / 2 puts the left edge at 120.
    cancelButton.setBounds ((windowWidth - 100) / 2, 60, 100, 28);
    cancelButton.onClick = [this] { cancel(); };
    content.addAndMakeVisible (cancelButton);

    // Its own title bar, as the update dialogs': a bare display draws no native one.
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    setContentNonOwned (&content, true);
    centreAroundComponent (centreAround, getWidth(), getHeight());
    setVisible (true);
    toFront (true);
}

// The content is a member and is destroyed before the base window, so it is detached while both
// still exist.
ServiceWaitWindow::~ServiceWaitWindow() { clearContentComponent(); }

void ServiceWaitWindow::cancel()
{
    // Once: the owner deletes the window from here on.
    if (auto done = std::exchange (onCancel, nullptr))
        done();
}

void ServiceWaitWindow::closeButtonPressed() { cancel(); }

bool ServiceWaitWindow::escapeKeyPressed()
{
    cancel();
    return true;
}
