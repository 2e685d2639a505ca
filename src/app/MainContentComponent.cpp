/*
 * Draws the backdrop of the main screen. The constructor looks up the background widget in the
 * skin's MainContent section and scales its image once to the design size, so paint only copies
 * it; without a valid image paint fills a dark grey.
 */
#include "app/MainContentComponent.h"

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
