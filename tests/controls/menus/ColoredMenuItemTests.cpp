/*
 * Checks a coloured menu row through the values it reports and the pixels it paints. One test
 * builds it from a depot entry and reads back text, colour and ideal size. The other paints the
 * component before, during and after a hover, in that order, because each paint shows the state
 * left by the last mouse call.
 */
#include "controls/ControlTestSupport.h"
#include "controls/menus/ColoredMenuItem.h"
#include "model/catalogues/ImageDepot.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
TEST (ColoredMenuItem, MadeFromADepotEntry)
{
    ColourMenuEntry entry;
    entry.name = "Red";
    entry.colour = juce::Colour (0xfff29cc1);
    entry.font = juce::Font (11.0f);
    entry.fontColour = juce::Colours::white;

    auto item = ColoredMenuItem::fromEntry (entry, 100, 20);
    EXPECT_EQ (item->getText(), "Red");
    EXPECT_EQ (item->getColour(), entry.colour);
    int w = 0, h = 0;
    item->getIdealSize (w, h);
    EXPECT_EQ (w, 100);
    EXPECT_EQ (h, 20);
}

TEST (ColoredMenuItem, DashedOutlineOnlyWhileHovered)
{
    ColoredMenuItem item ("Blue", juce::Colour (0xff76aedd));
    item.setFont (juce::Font(), 12.0f, juce::Colours::white);
    item.setSize (100, 20);

    auto image = paintToImage (item);
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xff76aeddu);
    EXPECT_FALSE (containsColour (image, juce::Colours::black, 20));
    EXPECT_TRUE (containsColour (image, juce::Colours::white, 60)); // the text

    item.mouseEnter (mouseAt (item, {5.0f, 5.0f}, {}));
    image = paintToImage (item);
    EXPECT_TRUE (item.isHovered());
    // Along y = 2 the outline has a dash at x = 3 and a gap at x = 6, so a solid line would fail
    // here.
    EXPECT_LT (image.getPixelAt (3, 2).getRed(), 90);           // a dash on the top edge, inset by 2
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xff76aeddu); // outside the inset outline
    EXPECT_EQ (image.getPixelAt (6, 2).getARGB(), 0xff76aeddu); // a gap
    EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 255);

    item.mouseExit (mouseAt (item, {5.0f, 5.0f}, {}));
    EXPECT_FALSE (containsColour (paintToImage (item), juce::Colours::black, 20));
}
} // namespace
