/*
 * Paints one popup row and tracks the mouse over it. The popup asks for the row's size through
 * getIdealSize, and the enter and exit callbacks flip a flag that the next paint reads.
 */
#include "ColoredMenuItem.h"

#include "model/catalogues/ImageDepot.h"
#include "skin/ORBResizableComponent.h"

ColoredMenuItem::ColoredMenuItem (const juce::String& itemText, juce::Colour itemColour)
    : text (itemText)
    , colour (itemColour)
{
}

ColoredMenuItem::~ColoredMenuItem() = default;

std::unique_ptr<ColoredMenuItem> ColoredMenuItem::fromEntry (const ColourMenuEntry& entry, int width, int height)
{
    auto item = std::make_unique<ColoredMenuItem> (entry.name, entry.colour);
    // The entry's own font height is passed on, so it is kept unless it falls outside the limits
    // in setFont.
    item->setFont (entry.font, entry.font.getHeight(), entry.fontColour);
    item->setIdealSize (width, height);
    return item;
}

void ColoredMenuItem::setFont (const juce::Font& newFont, float height, juce::Colour newTextColour)
{
    font = newFont;
    // An infinite or NaN height falls back to 14; others are held within 0.1 to 10000.
    font.setHeight (std::isfinite (height) ? juce::jlimit (0.1f, 10000.0f, height) : 14.0f);
    textColour = newTextColour;
    repaint();
}

void ColoredMenuItem::setIdealSize (int width, int height) noexcept
{
    // At least one pixel each way, so a zero or negative size never reaches the menu.
    idealWidth = juce::jmax (1, width);
    idealHeight = juce::jmax (1, height);
}

void ColoredMenuItem::getIdealSize (int& w, int& h)
{
    w = idealWidth;
    h = idealHeight;
}

void ColoredMenuItem::paint (juce::Graphics& g)
{
    g.fillAll (colour);
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);

    // Drawn last, so that the fill does not cover it.
    if (hovered)
        ORBResizableComponent::drawDashedRect (g, getLocalBounds().reduced (2), juce::Colours::black, 1.0f);
}

void ColoredMenuItem::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ColoredMenuItem::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}
