/*
 * Checks the popup-menu and title-bar look of the tool, partly through the values the
 * look-and-feel reports and partly by drawing into off-screen images and reading pixels back. The
 * fixture loads the tool skin, builds the look on it and calls loadAllSkins before a test body
 * runs, so those tests see skinned values. One test outside the fixture passes a null skin instead
 * and expects the look to keep its starting values.
 */
#include "ToolTestSupport.h"

#include "updates/tool/look/CorvaneBotLookAndFeel.h"

#include <gtest/gtest.h>

using namespace ToolTest;

namespace
{
class ToolLookAndFeelTest : public ::testing::Test
{
protected:
    ToolLookAndFeelTest()
    {
        EXPECT_EQ (loadToolSkin (skin), "");
        look = std::make_unique<CorvaneBotLookAndFeel> (&skin);
        look->loadAllSkins();
    }

    // Takes the largest difference over red, green and blue. Alpha is not compared, so a pixel
    // that differs only in opacity has distance 0.
    static int channelDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    // Declared before look, which holds a pointer to it: members are destroyed in reverse order,
    // so the look goes first.
    SkinManager skin;
    std::unique_ptr<CorvaneBotLookAndFeel> look;
};
} // namespace

TEST_F (ToolLookAndFeelTest, PopupMenusTakeTheToolSkinsColoursAndFont)
{
    EXPECT_EQ (look->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (look->findColour (juce::PopupMenu::textColourId), juce::Colour (0xFF060606));
    EXPECT_EQ (look->findColour (juce::PopupMenu::headerTextColourId), juce::Colour (0xFF006010));
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xDD111111));
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xFFDCDCDC));
    EXPECT_FLOAT_EQ (look->getPopupMenuFont().getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (look->getAlertWindowFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (look->getAlertWindowMessageFont().getHeight(), 14.0f);

    juce::Image image (juce::Image::ARGB, 40, 30, true);
    {
        // The inner block ends the Graphics before any pixel is read, so drawing that a native
        // image type may hold back is finished.
        juce::Graphics g (image);
        look->drawPopupMenuBackground (g, 40, 30);
    }
    EXPECT_EQ (image.getPixelAt (20, 15), juce::Colour (0xFFFFFFFF));
    // The frame: the item text colour at alpha 0x99 over the 0xFF111111 border.
    const auto expected = juce::Colour (0xFF111111).overlaidWith (juce::Colour (0x99060606));
    // The points lie in the first column and row, the last column (39) and the last row (29). The
    // tolerance of 1 allows for rounding in the blend.
    for (auto p : {juce::Point<int> (0, 0), juce::Point<int> (39, 15), juce::Point<int> (20, 29)})
        EXPECT_LE (channelDistance (image.getPixelAt (p.x, p.y), expected), 1) << p.toString();
    // One pixel in from the corner is already white, so the frame is exactly one pixel thick
    // there.
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xFFFFFFFF));
}

TEST_F (ToolLookAndFeelTest, AnInactiveTitleBarIsDrawnBrightenedAndItsButtonsSitFromTheRight)
{
    // Brightening closes part of the gap to white instead of adding a fixed step: 15 becomes 46
    // (up 31), while the lighter 37 becomes 65 (up 28).
    EXPECT_EQ (CorvaneBotLookAndFeel::brightenedForInactive (juce::Colour (0xFF0F0F0F)), juce::Colour (0xFF2E2E2E));
    EXPECT_EQ (CorvaneBotLookAndFeel::brightenedForInactive (juce::Colour (0xFF252525)), juce::Colour (0xFF414141));

    juce::DocumentWindow window ("Backup", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    // The window is not on the desktop and so cannot be active; the brightened colours checked
    // below depend on that.
    ASSERT_FALSE (window.isActiveWindow());
    constexpr int w = 400, h = 40;
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        look->drawDocumentWindowTitleBar (window, g, w, h, 0, w, nullptr, false);
    }
    EXPECT_EQ (image.getPixelAt (2, 0), juce::Colour (0xFF2E2E2E));
    EXPECT_LE (channelDistance (image.getPixelAt (2, h - 1), juce::Colour (0xFF414141)), 1);
    // The bar is a vertical gradient that gets lighter downwards, so row 10 must be darker than
    // row 30.
    EXPECT_LT (image.getPixelAt (2, 10).getRed(), image.getPixelAt (2, 30).getRed());

    std::unique_ptr<juce::Button> close (look->createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> minimise (look->createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    std::unique_ptr<juce::Button> maximise (look->createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    look->positionDocumentWindowButtons (window, 0, 0, w, h, minimise.get(), maximise.get(), close.get(), false);
    // With w = 400 the close button spans x 375 to 395, leaving 5 pixels at the right, and
    // minimise spans 348 to 368, leaving a gap of 7.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (w - 25, 6, 20, 18));
    EXPECT_EQ (minimise->getBounds(), juce::Rectangle<int> (w - 52, 6, 20, 18));
    EXPECT_EQ (close->getName(), "Close");
    EXPECT_EQ (minimise->getName(), "Minimize");
    // No skin widget fills the maximise record.
    EXPECT_TRUE (maximise->getBounds().isEmpty());
    EXPECT_EQ (look->getMaximiseButtonImages().images[0], nullptr);
}

TEST (ToolLookAndFeelWithoutSkin, KeepsTheValuesOfConstruction)
{
    CorvaneBotLookAndFeel look (nullptr);
    look.loadAllSkins();
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_EQ (look.getPopupMenuBorderColour(), juce::Colour (0x00000000));
    EXPECT_EQ (look.getCloseButtonImages().images[0], nullptr);
}
