// The message boxes' icon, painted by the application's look and feel (run under Xvfb: an
// alert window is a desktop window from its construction).

#include "app/window/ZQ3LookAndFeel.h"
#include "support/windows/PaintHelpers.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct IconCase
{
    const char* name;
    juce::MessageBoxIconType type;
};

void PrintTo (const IconCase& c, std::ostream* os) { *os << c.name; }

class AlertBoxIcon : public ::testing::TestWithParam<IconCase>
{
};

TEST_P (AlertBoxIcon, IsDrawnInsideTheBoxLeftOfTheText)
{
    (void)windowTestDisplayPrepared;
    const juce::Colour background (0xFF202428);
    ZQ3LookAndFeel look;
    // Text and outline in the background colour: every other pixel above the buttons is icon.
    for (auto id :
         {juce::AlertWindow::backgroundColourId, juce::AlertWindow::textColourId, juce::AlertWindow::outlineColourId})
        look.setColour (id, background);

    juce::AlertWindow alert ("ZQ3-Edit",
                             "Do you want to discard unsaved changes?\nIf you continue, unsaved changes will be lost.",
                             GetParam().type);
    alert.setLookAndFeel (&look);
    alert.addButton ("OK", 1);
    alert.addButton ("Cancel", 0);
    ASSERT_GT (alert.getHeight(), 0);

    int buttonsTop = alert.getHeight();
    for (auto* child : alert.getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr)
            buttonsTop = juce::jmin (buttonsTop, child->getY());

    const auto image = PaintHelpers::paintToImage (alert);
    const auto isIcon = [background] (juce::Colour p)
    {
        return std::abs (p.getRed() - background.getRed()) > 12 ||
               std::abs (p.getGreen() - background.getGreen()) > 12 ||
               std::abs (p.getBlue() - background.getBlue()) > 12;
    };

    juce::Rectangle<int> ink;
    int count = 0;
    for (int y = 0; y < buttonsTop; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isIcon (image.getPixelAt (x, y)))
            {
                ink = count++ == 0 ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});
            }

    ASSERT_GT (count, 200) << "no icon drawn";
    // Clear of the top and left edges, in the column beside the text, above the buttons.
    EXPECT_GE (ink.getX(), 6) << ink.toString();
    EXPECT_GE (ink.getY(), 6) << ink.toString();
    EXPECT_LE (ink.getRight(), 80) << ink.toString();
    EXPECT_LT (ink.getBottom(), buttonsTop - 4) << ink.toString();
    alert.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Icons, AlertBoxIcon,
                          ::testing::Values (IconCase{"warning", juce::MessageBoxIconType::WarningIcon},
                                             IconCase{"info", juce::MessageBoxIconType::InfoIcon},
                                             IconCase{"question", juce::MessageBoxIconType::QuestionIcon}),
                          [] (const auto& test) { return std::string (test.param.name); });
} // namespace
