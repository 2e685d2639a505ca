// The tool's look on the screen (run under Xvfb): a drop-down's popup and an inactive
// window's title bar, read back from the display as the user sees them.
#include "ToolTestSupport.h"

#include "support/processes/LaunchedProgram.h"
#include "support/processes/TempFolder.h"
#include "support/windows/WindowTestSupport.h"
#include "updates/tool/look/CorvaneBotLookAndFeel.h"

#include <gtest/gtest.h>

using namespace ToolTest;

namespace
{
/** The display as a picture. */
juce::Image grabScreen (const TempFolder& folder)
{
    // An earlier picture is deleted first, so that a failed capture cannot pass for a fresh one.
    // Loading then gives an invalid image, which the callers test with isValid before they read
    // pixels.
    const auto shot = folder.file ("screen.png");
    shot.deleteFile();
    LaunchedProgram::runAndRead ({"import", "-window", "root", shot.getFullPathName()});
    return juce::ImageFileFormat::loadFrom (shot);
}

// Each of red, green and blue may differ by up to the tolerance, and alpha is ignored: with the
// default of 2, 0x2E matches 0x2C to 0x30.
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

class ToolLookOnScreen : public ::testing::Test
{
protected:
    ToolLookOnScreen()
    {
        EXPECT_EQ (loadToolSkin (skin), "");
        look = std::make_unique<CorvaneBotLookAndFeel> (&skin);
        look->loadAllSkins();
    }

    SkinManager skin;
    std::unique_ptr<CorvaneBotLookAndFeel> look;
    TempFolder folder;
};
} // namespace

TEST_F (ToolLookOnScreen, AnInactiveToolTitleBarRunsFromItsBrightenedColoursWithItsButtonsFromTheRight)
{
    // Another window holds the focus, so the tool's is inactive.
    juce::DocumentWindow other ("Other", juce::Colours::black, 0, true);
    other.setUsingNativeTitleBar (false);
    // Placed clear of the tool window, which covers 100 to 600 by 100 to 400, so the focused
    // window does not hide the pixels read later.
    other.setBounds (900, 600, 300, 200);

    juce::DocumentWindow window ("Backup", juce::Colours::black,
                                 juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton, true);
    window.setLookAndFeel (look.get());
    // Declared after the window, so it runs before the window is destroyed and before the
    // fixture's look goes. A JUCE component must not be left pointing at a deleted look-and-feel.
    const juce::ScopeGuard lookGoes{[&] { window.setLookAndFeel (nullptr); }};
    window.setUsingNativeTitleBar (false);
    window.setBounds (100, 100, 500, 300);
    window.setVisible (true);
    ASSERT_TRUE (showFocusedTestWindow (other));
    // Activation changes arrive through the message loop, so the test pumps it until the window is
    // both showing and inactive; otherwise the active colours might be captured.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !window.isActiveWindow() && window.isShowing(); }));

    const auto bar = window.getTitleBarArea();
    ASSERT_GT (bar.getHeight(), 2);
    auto* close = window.getCloseButton();
    auto* minimise = window.getMinimiseButton();
    ASSERT_NE (close, nullptr);
    ASSERT_NE (minimise, nullptr);
    EXPECT_EQ (close->getPosition(), juce::Point<int> (bar.getWidth() - 25, 6));
    EXPECT_EQ (minimise->getPosition(), juce::Point<int> (bar.getWidth() - 52, 6));

    // Read back from the display: the bar's first and last rows, left of the title and the buttons.
    const auto top = window.getScreenPosition() + bar.getTopLeft() + juce::Point<int> (4, 0);
    const auto bottom = top.translated (0, bar.getHeight() - 1);
    // Painting reaches the display some time after the window shows, so a new capture is taken on
    // each try until both rows match. The last row gets a tolerance of 4.
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            const auto screen = grabScreen (folder);
            return screen.isValid() && near (screen.getPixelAt (top.x, top.y), juce::Colour (0xFF2E2E2E)) &&
                   near (screen.getPixelAt (bottom.x, bottom.y), juce::Colour (0xFF414141), 4);
        }));
}

TEST_F (ToolLookOnScreen, ADropDownsPopupShowsTheToolSkinsColours)
{
    juce::DocumentWindow host ("Host", juce::Colours::grey, 0, true);
    host.setUsingNativeTitleBar (false);
    host.setBounds (100, 100, 400, 300);
    ASSERT_TRUE (showFocusedTestWindow (host));

    juce::PopupMenu menu;
    menu.setLookAndFeel (look.get());
    menu.addItem (1, "ZQ3");
    menu.addItem (2, "Another device");
    // The asynchronous call returns at once, which leaves the test free to run the message loop
    // and look at the popup while it is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({200, 200, 1, 1}));
    // Closes the menu on every way out of the test, a failed ASSERT included, before the host
    // window and the look it draws with are destroyed.
    const juce::ScopeGuard menuGoes{[] { juce::PopupMenu::dismissAllActiveMenus(); }};

    juce::Component* popup = nullptr;
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            auto& desktop = juce::Desktop::getInstance();
            // The popup is a desktop component of its own, so it is found as a showing one that is
            // not the host and is wider than 20 pixels. If several qualify, the last one is kept.
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c != &host && c->isShowing() && c->getWidth() > 20)
                    popup = c;
            return popup != nullptr;
        }));
    const auto area = popup->getScreenBounds();
    // The frame: the item text colour at alpha 0x99 over the 0xFF111111 border; inside it white.
    const auto frame = juce::Colour (0xFF111111).overlaidWith (juce::Colour (0x99060606));
    // The first and last columns at half height must show the frame. The third point is two pixels
    // in from the top right corner, inside the one-pixel frame and away from the item text.
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            const auto screen = grabScreen (folder);
            return screen.isValid() && near (screen.getPixelAt (area.getX(), area.getCentreY()), frame) &&
                   near (screen.getPixelAt (area.getRight() - 1, area.getCentreY()), frame) &&
                   near (screen.getPixelAt (area.getRight() - 3, area.getY() + 2), juce::Colours::white);
        }));
}
