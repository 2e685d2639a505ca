/*
 * Carries one title-bar button from skin attributes to a placed component: readFromSkin fills the
 * image slots, tooltip and offsets, createButton builds a drawable button from them, and place
 * sizes it. readFromSkin has to come first, since the other two only use what it stored.
 */
#include "skin/TitleButtonImages.h"

#include "skin/SkinManager.h"

void TitleButtonImages::readFromSkin (const SkinManager& skin, const juce::XmlElement& w, bool withOnImages)
{
    // The order fixes the slot numbers that createButton reads: 0 to 2 plain, 3 to 5 on.
    static const char* const names[] = {"upImage", "overImage", "downImage", "upImageOn", "overImageOn", "downImageOn"};
    const size_t count = withOnImages ? 6 : 3;
    for (size_t i = 0; i < count; ++i)
    {
        const auto path = w.getStringAttribute (names[i]);
        if (path.isEmpty())
            continue;
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (skin.getImage (SkinManager::imageKey (path)));
        images[i] = std::move (drawable);
    }
    toolTip = w.getStringAttribute ("toolTip");
    positionX = w.getIntAttribute ("positionX");
    positionY = w.getIntAttribute ("positionY");
}

std::unique_ptr<juce::DrawableButton> TitleButtonImages::createButton (bool useOnImages) const
{
    const auto& im = images;
    auto button = std::make_unique<juce::DrawableButton> (toolTip, juce::DrawableButton::ImageRaw);
    button->setImages (im[0].get(), im[1].get(), im[2].get(), im[2].get(), useOnImages ? im[3].get() : im[0].get(),
                       useOnImages ? im[4].get() : im[1].get(), useOnImages ? im[5].get() : im[2].get(), nullptr);
    return button;
}

void TitleButtonImages::place (juce::Button* button, int titleBarWidth) const
{
    if (button == nullptr)
        return;
    const auto* up = images[0].get();
    const int bw = up != nullptr ? up->getImage().getWidth() : 0;
    const int bh = up != nullptr ? up->getImage().getHeight() : 0;
    // With a title bar 400 wide and positionX -30, the button's left edge is at 370.
    button->setBounds (titleBarWidth + positionX, positionY, bw, bh);
}
