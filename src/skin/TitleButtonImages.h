#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class SkinManager;

/** One title-bar button of a skinned look and feel: images (up, over, down, up-on, over-on,
    down-on), tooltip, and its place: positionX from the title bar's right end, positionY its
    top row. The editor's look and the backup tool's share it. */
struct TitleButtonImages
{
    std::array<std::unique_ptr<juce::DrawableImage>, 6> images;
    juce::String toolTip;
    int positionX = 0;
    int positionY = 0;

    /** Reads upImage, overImage, downImage (and the three "On" images when asked), toolTip,
        positionX and positionY of a skin widget. */
    void readFromSkin (const SkinManager& skin, const juce::XmlElement& widget, bool withOnImages);

    /** The window button: image-raw, disabled shows down; the on states use the on images
        only when asked (maximise), else the plain ones. */
    std::unique_ptr<juce::DrawableButton> createButton (bool useOnImages) const;

    /** Places a button at (titleBarWidth + positionX, positionY), its up image's size. */
    void place (juce::Button* button, int titleBarWidth) const;
};
