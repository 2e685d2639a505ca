// The Vek-Change window on the desktop (run under Xvfb): its fixed size, its own close
// widget hidden, Escape, and the place it reopens at after a settings reload.

#include "SharingBrowserFixture.h"
#include "sharing/VekChangeWindow.h"
#include "support/windows/WindowTestSupport.h"

using namespace sharingtest;

namespace
{
// Drives a real desktop window that hosts the sharing browser, with a local catalogue of 20
// presets answering its searches. Each test makes its window from the fixture's shared panel
// context, opens it and waits until the first searches are answered, so later checks see a settled
// browser. Closing leaves the window's state as text in the settings, which is how a later window
// finds its place.
class VekChangeWindowTest : public ::testing::Test
{
protected:
    VekChangeWindowTest()
        : catalogue (20, 0)
    {
        panels.skin = &shippedEditorSkin();
        if (auto* file = panels.ownSettings.getUserSettings())
            catalogue.configure (*file);
        version.modelId = 21;
    }

    std::unique_ptr<VekChangeWindow> makeWindow() { return std::make_unique<VekChangeWindow> (panels.get(), screen); }

    void open (VekChangeWindow& w)
    {
        // JUCE's one-argument constructor makes an array holding the single value 20, not twenty
        // elements.
        const juce::Array<int> products (20);
        w.open (version, system, 0, &products);
        // Two waits, because the window can be on screen while its searches are still unanswered;
        // the totals are final only after the second.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return w.isShowing(); }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !w.getBrowser().isWaitingForService(); }));
    }

    SharingCatalogue catalogue;
    ScriptedUiServices ui;
    TestPanelContext panels;
    TestScreenHost screen;
    FirmwareVersionInfo version;
    DeviceSystemInfo system;
};

TEST_F (VekChangeWindowTest, TheContentIsTheBrowsersSizeAndCannotChange)
{
    auto w = makeWindow();
    EXPECT_FALSE (w->isVisible());
    EXPECT_EQ (w->getName(), "Vek-Change");
    open (*w);
    auto* content = w->getContentComponent();
    ASSERT_EQ (content, &w->getBrowser());
    EXPECT_EQ (content->getWidth(), 1024);
    EXPECT_EQ (content->getHeight(), 646);
    EXPECT_FALSE (w->isResizable());
    auto* limits = w->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), limits->getMaximumWidth());
    EXPECT_EQ (limits->getMinimumHeight(), limits->getMaximumHeight());
    // Equal limits fix the size only if they match the size the window has now.
    EXPECT_EQ (limits->getMinimumWidth(), w->getWidth());

    auto* small = w->getBrowser().findWidget ("closeSmallX");
    ASSERT_NE (small, nullptr);
    EXPECT_FALSE (small->isVisible());
    EXPECT_FALSE (small->isEnabled());
    EXPECT_EQ (w->getBrowser().getTotal (VekChange::tabPresets), 20);
}

TEST_F (VekChangeWindowTest, EscapeClosesTheWindowAndStoresItsState)
{
    auto w = makeWindow();
    open (*w);
    // Emptied after opening, so text found at the end must have been written by the close.
    panels.ownSettings.vekchangeWindowState.clear();
    w->getBrowser().grabKeyboardFocus();
    EXPECT_TRUE (w->getBrowser().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !w->isVisible(); }));
    EXPECT_FALSE (w->getBrowser().isVisible());
    EXPECT_TRUE (panels.ownSettings.vekchangeWindowState.isNotEmpty());
}

TEST_F (VekChangeWindowTest, ItReopensWhereItClosedAcrossASettingsReload)
{
    {
        auto w = makeWindow();
        open (*w);
        w->setTopLeftPosition (173, 121);
        // The window system may carry out a move later than the call, and closing before then
        // could store the old position.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return w->getScreenPosition() == juce::Point<int> (173, 121); }));
        w->closeButtonPressed();
        EXPECT_FALSE (w->isVisible());
    }
    panels.ownSettings.saveSettings();
    ASSERT_TRUE (panels.ownSettings.flush());
    panels.ownSettings.vekchangeWindowState.clear();
    panels.ownSettings.loadSettings();
    ASSERT_TRUE (panels.ownSettings.vekchangeWindowState.isNotEmpty());

    // The first window is already destroyed here, so the place can only come through the reloaded
    // settings.
    auto again = makeWindow();
    open (*again);
    EXPECT_EQ (again->getScreenPosition(), juce::Point<int> (173, 121));
    // The second window searched again: a new window is a new browser.
    EXPECT_EQ (again->getBrowser().getTotal (VekChange::tabPresets), 20);
}
} // namespace
