#include "app/MainAppWindow.h"

MainAppWindow::Holder::Holder (SkinManager& skin)
    : content (skin)
{
    addAndMakeVisible (content);
    setSize (MainContentComponent::designWidth, MainContentComponent::designHeight);
}

void MainAppWindow::Holder::resized()
{
    content.setBounds (0, 0, MainContentComponent::designWidth, MainContentComponent::designHeight);
    content.setScale (static_cast<double> (getWidth()) / MainContentComponent::designWidth, true);
}

MainAppWindow::MainAppWindow (const juce::String& title, SkinManager& skin)
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    holder = new Holder (skin);
    setContentOwned (holder, true);
    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (static_cast<double> (MainContentComponent::designWidth) /
                                           MainContentComponent::designHeight);
    setResizeLimits (MainContentComponent::designWidth / 4, MainContentComponent::designHeight / 4, 8192, 8192);
    centreWithSize (1153, 691);
    setVisible (true);
}

void MainAppWindow::closeButtonPressed() { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
