#include "app/MainAppWindow.h"

#include "skin/SkinParsers.h"

MainContentComponent::MainContentComponent (SkinManager& skin)
{
    const auto* widget = SkinManager::findWidget (skin.getSection ("MainContent"), "background");
    if (widget != nullptr)
    {
        const auto image = skin.getImage (SkinManager::imageKey (widget->getStringAttribute ("image")));
        if (image.isValid())
            background = image.rescaled (designWidth, designHeight);
    }

    setSize (designWidth, designHeight);
}

void MainContentComponent::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
    else
        g.fillAll (juce::Colour (0xff202124));
}

MainAppWindow::Holder::Holder (SkinManager& skin) : content (skin)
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
    getConstrainer()->setFixedAspectRatio (static_cast<double> (MainContentComponent::designWidth)
                                           / MainContentComponent::designHeight);
    setResizeLimits (MainContentComponent::designWidth / 4, MainContentComponent::designHeight / 4, 8192, 8192);
    centreWithSize (1153, 691);
    setVisible (true);
}

void MainAppWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
