// The result table and the details pane painted from the shipped skin.

#include "sharing/VekChangeDetailsComponent.h"
#include "sharing/VekChangeResult.h"
#include "sharing/VekChangeTableListBox.h"
#include "sharing/VekChangeTableListBoxModel.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

namespace
{
bool near (juce::Colour a, juce::uint32 argb, int tolerance = 2)
{
    const juce::Colour b (argb);
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** Pixels much darker than any row colour: the cell text. */
int textPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    return PaintHelpers::countPixels (image, area,
                                      [] (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.45f; });
}

std::string hex (juce::Colour c) { return c.toDisplayString (true).toStdString(); }
} // namespace

TEST (VekChangePaint, ResultTableRowsAndCellsFromTheShippedSkin)
{
    const auto* element =
        SkinManager::findWidget (shippedEditorSkin().getSection ("VekChangeDlg"), "tableListBoxPresets");
    ASSERT_NE (element, nullptr);
    VekChangeTableListBox table (element, &shippedEditorSkin());
    table.setBounds (0, 0, 1007, 296);
    table.setResults (juce::JSON::parse (R"([{"id": 101, "name": "Crunch Rhythm"},
                                            {"id": 102, "name": "Ambient Swell"},
                                            {"id": 103, "name": "Tight Metal"}])"),
                      false);
    table.selectRow (1);

    const auto image = PaintHelpers::paintToImage (table);
    const int header = table.getHeaderHeight();
    const int rowHeight = table.getRowHeight();
    ASSERT_EQ (header, 21);
    const auto rowCentre = [&] (int row) { return header + row * rowHeight + rowHeight / 2; };

    // The genre column is empty in every row: only the row colours show there. The first
    // row takes the "odd" colour, the second is selected.
    struct Case
    {
        int row;
        juce::uint32 colour;
    };
    const Case cases[] = {
        {0, 0xFFDBDEE3}, {1, 0xFFA2C2F4}, {2, 0xFFDBDEE3}, {3, 0xFFE9EAEA}, {4, 0xFFDBDEE3},
    };
    for (const auto& c : cases)
    {
        const auto pixel = image.getPixelAt (320, rowCentre (c.row));
        EXPECT_TRUE (near (pixel, c.colour)) << "row " << c.row << ": " << hex (pixel);
    }

    // Names and ids are drawn in the dark font colour; rows past the results are blank.
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_GT (textPixels (image, {62, header + row * rowHeight, 186, rowHeight}), 10) << row;
        EXPECT_GT (textPixels (image, {2, header + row * rowHeight, 56, rowHeight}), 5) << row;
    }
    for (int row = 3; row * rowHeight + header < 290; ++row)
        EXPECT_EQ (textPixels (image, {0, header + row * rowHeight, 990, rowHeight}), 0) << row;

    // The text starts 2 pixels into its cell, left-justified.
    EXPECT_EQ (textPixels (image, {60, header, 2, rowHeight}), 0);
    EXPECT_GT (textPixels (image, {62, header, 12, rowHeight}), 0);
}

TEST (VekChangePaint, DetailsPaneFromTheShippedSkin)
{
    VekChangeDetailsComponent pane (shippedEditorSkin());
    pane.setPaneBounds (0, 0, 1007, 162);

    const auto empty = PaintHelpers::paintToImage (pane);
    // Top band, divider and bottom rectangle in their skin colours.
    EXPECT_TRUE (near (empty.getPixelAt (300, 8), 0xFFA0A1A2)) << hex (empty.getPixelAt (300, 8));
    EXPECT_TRUE (near (empty.getPixelAt (300, 31), 0xFF707172)) << hex (empty.getPixelAt (300, 31));
    EXPECT_TRUE (near (empty.getPixelAt (374, 100), 0xFFA0A1A2)) << hex (empty.getPixelAt (374, 100));
    // The top band fills the rounded upper corners; the lower ones stay rounded.
    EXPECT_TRUE (near (empty.getPixelAt (0, 0), 0xFFA0A1A2)) << hex (empty.getPixelAt (0, 0));
    EXPECT_LT (empty.getPixelAt (0, 161).getAlpha(), 200);
    EXPECT_LT (empty.getPixelAt (1006, 161).getAlpha(), 200);
    EXPECT_GE (empty.getPixelAt (1006, 150).getAlpha(), 250);

    // The painted buttons and the description field in their own colours.
    EXPECT_GT (PaintHelpers::countPixels (empty, {18, 3, 50, 24}, [] (juce::Colour c) { return near (c, 0xFF3A3E45); }),
               300);
    EXPECT_TRUE (near (empty.getPixelAt (900, 150), 0xFFF4F4F4)) << hex (empty.getPixelAt (900, 150));
    // "0 of 0" is written in the dark label colour; the detail labels are empty.
    EXPECT_GT (textPixels (empty, {130, 3, 110, 24}), 10);
    EXPECT_EQ (textPixels (empty, {18, 43, 350, 113}), 0);

    VekChangeResult result;
    result.name = "Glass Lead";
    result.author = "mara";
    result.description = "Bright, with a long delay.";
    pane.showDetails (&result, VekChangeDetailsComponent::presetDetails);
    const auto shown = PaintHelpers::paintToImage (pane);
    EXPECT_GT (textPixels (shown, {18, 43, 350, 30}), 30);
    EXPECT_GT (textPixels (shown, {18, 73, 350, 20}), 10);
    EXPECT_GT (textPixels (shown, {380, 43, 620, 40}), 30);

    // Grown by the splitter: the bottom rectangle follows and keeps its corners.
    pane.setPaneBounds (0, 0, 1007, 262);
    const auto grown = PaintHelpers::paintToImage (pane);
    EXPECT_TRUE (near (grown.getPixelAt (374, 240), 0xFFA0A1A2)) << hex (grown.getPixelAt (374, 240));
    EXPECT_TRUE (near (grown.getPixelAt (900, 250), 0xFFF4F4F4)) << hex (grown.getPixelAt (900, 250));
    EXPECT_LT (grown.getPixelAt (0, 261).getAlpha(), 200);
}
