// What a new user meets first: the menu bar, the small tool windows and the dialogs of the
// Help menu, and the feedback of commands asked for from the menus.

#include "journeys/JourneyFixture.h"

#include "app/MainContentComponent.h"
#include "app/MenuBarHost.h"
#include "app/ZQ3LookAndFeel.h"
#include "model/ZQ3GlobalConfiguration.h"
#include "tools/PresetLevelingWindow.h"

namespace journey
{
namespace
{
/** Lets the messages already queued, and those they post in turn, be handled: each hop
    posts behind everything queued so far, so two hops cover a callback that posts again. */
void letQueuedMessagesRun (int hops = 3)
{
    for (int i = 0; i < hops; ++i)
    {
        auto done = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        runMessageLoopUntil ([&] { return done->load(); });
    }
}

/** How many pixels of a menu title are drawn in the colour of a highlighted title. */
int highlightedPixels (MenuBarHost& host, const ZQ3LookAndFeel& lf, int index)
{
    auto& bar = host.getBar();
    const auto names = host.getModel().getMenuBarNames();
    auto& barLf = bar.getLookAndFeel();
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += barLf.getMenuBarItemWidth (bar, i, names[i]);
    const juce::Rectangle<int> area (x, 0, barLf.getMenuBarItemWidth (bar, index, names[index]), bar.getHeight());
    const auto image = bar.createComponentSnapshot (area, false);
    const auto wanted = lf.menuBar.selectedTextColour;
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int px = 0; px < image.getWidth(); ++px)
        {
            const auto c = image.getPixelAt (px, y);
            if (c.getAlpha() > 200 && std::abs (c.getRed() - wanted.getRed()) < 24 &&
                std::abs (c.getGreen() - wanted.getGreen()) < 24 && std::abs (c.getBlue() - wanted.getBlue()) < 24)
                ++count;
        }
    return count;
}
} // namespace

TEST_F (Journey, OnlyTheOpenMenusTitleIsHighlightedWhenTheNextMenuIsOpenedWithTheArrowKey)
{
    auto* host = mainScreen().menuBar.get();
    ASSERT_NE (host, nullptr);
    const auto names = host->getModel().getMenuBarNames();
    const int preset = names.indexOf ("Preset"), block = names.indexOf ("Block");
    ASSERT_GE (preset, 0);
    ASSERT_GE (block, 0);

    juce::Point<int> title;
    ASSERT_TRUE (findMenuTitle ("Preset", title));
    const auto notMainWindow = [] (juce::Component& top) { return dynamic_cast<MainAppWindow*> (&top) == nullptr; };
    ASSERT_TRUE (input.click (title));
    ASSERT_TRUE (waitFor ([&] { return findShowingItem ("Display Preset List...", notMainWindow) != nullptr; },
                          "the Preset menu opens"));

    // The pointer stays on "Preset" while the arrow key opens the next menu.
    ASSERT_TRUE (pressKeys ("Right"));
    ASSERT_TRUE (waitFor ([&] { return findShowingItem ("Full Reset Current Channel", notMainWindow) != nullptr; },
                          "the Block menu opens"));
    letQueuedMessagesRun();

    EXPECT_GT (highlightedPixels (*host, context().lookAndFeel, block), 0) << "the open menu's title is highlighted";
    EXPECT_EQ (highlightedPixels (*host, context().lookAndFeel, preset), 0)
        << "\"Preset\" still looks open while \"Block\" is";

    ASSERT_TRUE (pressKeys ("Escape"));
    ASSERT_TRUE (waitFor ([&] { return findShowingItem ("Full Reset Current Channel", notMainWindow) == nullptr; },
                          "the menu closes"));
}

TEST_F (Journey, PresetLevelingOpensCentredOnTheEditorAndNamesWhatItsKnobAndHelpAreAbout)
{
    ASSERT_TRUE (context().configuration->levelingWindowState.isEmpty()) << "a first start stores no position";
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Preset Leveling"));
    auto* leveling = mainScreen().getLevelingWindow();
    ASSERT_NE (leveling, nullptr);
    ASSERT_TRUE (waitFor ([&] { return leveling->isShowing(); }, "the leveling window opens"));

    const auto centre = leveling->getScreenBounds().getCentre();
    const auto editorCentre = window().getScreenBounds().getCentre();
    EXPECT_LE (centre.getDistanceFrom (editorCentre), 2.0f)
        << "opened at " << leveling->getScreenBounds().toString() << ", the editor is at "
        << window().getScreenBounds().toString();

    // The lone knob left of the amp's section says which level it sets.
    auto* presetLevel = find ("Preset Level");
    ASSERT_NE (presetLevel, nullptr) << "no knob labelled \"Preset Level\"";
    EXPECT_EQ (presetLevel->getTopLevelComponent(), leveling);

    // The question button's tooltip names the help it shows.
    juce::SettableTooltipClient* question = nullptr;
    for (auto* control : leveling->getPanel().getEditor().getControls())
        if (control->getName() == "Setting Levels")
            question = dynamic_cast<juce::SettableTooltipClient*> (control);
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTooltip(), "Setting Levels");

    // Moved by the user, closed and opened again, it stays where it was put.
    leveling->setTopLeftPosition (1000, 560);
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Preset Leveling"));
    ASSERT_TRUE (waitFor ([&] { return !leveling->isVisible(); }, "the leveling window closes"));
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Preset Leveling"));
    ASSERT_TRUE (waitFor ([&] { return leveling->isShowing(); }, "the leveling window opens again"));
    EXPECT_EQ (leveling->getScreenPosition(), juce::Point<int> (1000, 560));
}
} // namespace journey
