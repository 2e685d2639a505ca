/*
 * Builds the main window and its one content component, sized in the proportions of the 1538 x 922
 * design. The window deletes the content through setContentOwned, so the content pointer is only
 * borrowed, and the close button asks the application to quit.
 */
#include "app/MainAppWindow.h"

MainAppWindow::MainAppWindow (const juce::String& title, SkinManager&, ApplicationContext* context)
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    content = new MainContentComponent (this, context);
    setContentOwned (content, false);
    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (static_cast<double> (MainContentComponent::designWidth) /
                                           MainContentComponent::designHeight);
    // Integer division gives a smallest size of 384 x 230, a quarter of the design.
    setResizeLimits (MainContentComponent::designWidth / 4, MainContentComponent::designHeight / 4, 8192, 8192);
    centreWithSize (1153, 691);
    setVisible (true);
}

void MainAppWindow::closeButtonPressed() { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
