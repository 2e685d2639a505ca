// The backup options panel on the display, clicked with the real pointer.

#include "ToolTestSupport.h"

#include "controls/buttons/ORBPaintedButton.h"
#include "skin/SkinManager.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"
#include "updates/tool/backup/ZQ3BackupDialog.h"
#include "updates/tool/look/CorvaneBotLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ToolTest;

namespace
{
/** The panel in a window of its own, with the tool's look. */
struct PanelOnScreen
{
    PanelOnScreen()
    {
        loadToolSkin (skin);
        look.loadAllSkins();
        panel = std::make_unique<ZQ3BackupDialog> (&skin);
        panel->setLookAndFeel (&look);
        host.setSize (cbPanel::panelX + cbPanel::panelWidth, cbPanel::panelY + cbPanel::panelHeight);
        host.addAndMakeVisible (*panel);
        window.setContentNonOwned (&host, true);
        window.setTopLeftPosition (40, 40);
    }

    ~PanelOnScreen()
    {
        panel->setLookAndFeel (nullptr);
        window.clearContentComponent();
    }

    /** A click by the real pointer, once the framework follows the pointer there: a window
        test before this one may have closed its window under the pointer. */
    bool clickAt (juce::Component& c, juce::Point<int> local)
    {
        return moveRealPointerOnto (c, local) && runXdotool ({"click", "1"});
    }

    SkinManager skin;
    CorvaneBotLookAndFeel look{&skin};
    std::unique_ptr<ZQ3BackupDialog> panel;
    juce::Component host;
    juce::DocumentWindow window{"Backup", juce::Colours::lightgrey, 0, true};
};
} // namespace

TEST (BackupOptionsWindow, ClickingTheInactivePresetControlChoosesOnePresetAndStepsIt)
{
    ScriptedUiServices ui;
    PanelOnScreen screen;
    // Clicks reach the window only once the window system has mapped and focused it.
    ASSERT_TRUE (showFocusedTestWindow (screen.window));
    ASSERT_TRUE (screen.panel->isShowing());
    auto* spin = screen.panel->getPresetSpin();
    ASSERT_NE (spin, nullptr);
    ASSERT_FALSE (spin->isActive());

    // The upper half of the button column steps up once.
    const int buttonsX = spin->getTextBox().getRight() + ORBSpinControl::buttonWidth / 2;
    ASSERT_TRUE (screen.clickAt (*spin, {buttonsX, 4}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return screen.panel->getOptionState (2); }));
    EXPECT_TRUE (spin->isActive());
    EXPECT_EQ (spin->getText(), "A2");
    EXPECT_FALSE (screen.panel->getOptionState (0));

    // Back to everything, then the text: one-preset mode again, the text box focused.
    screen.panel->setMode (true, false, false, false);
    ASSERT_FALSE (spin->isActive());
    ASSERT_TRUE (screen.clickAt (*spin, {8, 10}));
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return screen.panel->getOptionState (2) && spin->getTextBox().hasKeyboardFocus (true); }));
    EXPECT_EQ (spin->getText(), "A2");
}

// The three selection buttons beside "Back up the ZQ3." as the tool's skin lays them out: each
// label fits its button with the skin's font and a margin on both sides, and the buttons stand
// apart in one row inside the panel.
TEST (BackupOptionsWindow, TheSelectionButtonsGiveTheirLabelsRoom)
{
    constexpr int labelMargin = 6, buttonGap = 4;
    PanelOnScreen screen;
    ASSERT_TRUE (showFocusedTestWindow (screen.window));
    const auto* section = screen.skin.getSection ("ZQ3BackupSkin");
    ASSERT_NE (section, nullptr);

    juce::Array<juce::Rectangle<int>> row;
    for (const char* name : {"selectAllButton", "deselectAllButton", "invertSelectionButton"})
    {
        SCOPED_TRACE (name);
        auto* button = dynamic_cast<ORBPaintedButton*> (screen.panel->findWidget (name));
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (button->isShowing());
        const auto* element = SkinManager::findWidget (section, name);
        ASSERT_NE (element, nullptr);

        const auto text = button->ORBEffectParam::getName();
        EXPECT_EQ (text, element->getStringAttribute ("labelText"));
        const auto font =
            button->getLabelFont().withHeight (static_cast<float> (element->getDoubleAttribute ("labelFontSize")));
        const int textWidth = juce::roundToInt (std::ceil (font.getStringWidthFloat (text)));
        EXPECT_GE (button->getWidth(), textWidth + 2 * labelMargin) << text << " is " << textWidth << " wide";
        EXPECT_GE (button->getHeight(), juce::roundToInt (std::ceil (font.getHeight())));
        row.add (button->getScreenBounds());
    }

    const auto panel = screen.panel->getScreenBounds();
    for (int i = 0; i < row.size(); ++i)
    {
        EXPECT_TRUE (panel.contains (row[i])) << i;
        EXPECT_EQ (row[i].getY(), row[0].getY()) << i;
        if (i > 0)
        {
            EXPECT_GE (row[i].getX() - row[i - 1].getRight(), buttonGap) << i;
        }
    }
}
