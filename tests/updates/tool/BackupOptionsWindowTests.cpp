// The backup options panel on the display, clicked with the real pointer.

#include "ToolTestSupport.h"

#include "support/ScriptedUiServices.h"
#include "support/WindowTestSupport.h"
#include "updates/tool/backup/ZQ3BackupDialog.h"
#include "updates/tool/look/CorvaneBotLookAndFeel.h"

#include <gtest/gtest.h>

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
