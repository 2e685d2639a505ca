// The main content's quick-build palette, sequencer dialog and preset leveling window: built
// hidden at start-up, zoomed with the screen, closed with the modal panels, and the leveling
// window toggled by command 2515 (run under Xvfb).

#include "MainContentTestSupport.h"
#include "editors/grid/QuickBuildPanel.h"
#include "editors/pages/SequencerDialog.h"
#include "support/windows/WindowTestSupport.h"
#include "tools/leveling/PresetLevelingWindow.h"

using namespace maincontent;

namespace
{
/** The panels the command target reads: only the main content. */
class ContentPanels : public CommandPanels
{
public:
    // Null until the fixture assigns content, so the panels are registered with the command target
    // only after that.
    juce::Component* getMainContent() override { return content; }
    MainContentComponent* content = nullptr;
};

// Wires the command target to a main content with no main window around it, so a command invoked
// by a test acts directly on the panels that test inspects.
class MainContentBuildPanels : public ::testing::Test
{
protected:
    // The content is built and stored in panels before setPanels, so the command target is never
    // given panels with a null main content.
    MainContentBuildPanels()
    {
        content = &rig.makeContent();
        panels.content = content;
        rig.context->commandTarget->setPanels (&panels);
    }

    // The command target was handed the address of a member of this fixture. It is withdrawn here,
    // while panels and rig both still exist, since members are destroyed only after this body.
    ~MainContentBuildPanels() override { rig.context->commandTarget->setPanels (nullptr); }

    // Declared first and so destroyed last: content points to what makeContent returned, and the
    // destructor body still reaches the command target through the rig.
    Rig rig{shippedArchive()};
    MainContentComponent* content = nullptr;
    ContentPanels panels;
};
} // namespace

TEST_F (MainContentBuildPanels, TheThreeAreBuiltHidden)
{
    ASSERT_TRUE (rig.skinError.isEmpty()) << rig.skinError;

    auto* palette = content->getQuickBuild();
    ASSERT_NE (palette, nullptr);
    EXPECT_EQ (palette->getParentComponent(), content);
    EXPECT_FALSE (palette->isVisible());
    // Full width along the bottom edge of the 1538 x 922 design: 507 + 415 = 922.
    EXPECT_EQ (palette->getBounds(), juce::Rectangle<int> (0, 507, 1538, 415));

    auto* sequencer = content->getSequencerDialog();
    ASSERT_NE (sequencer, nullptr);
    EXPECT_EQ (sequencer->getParentComponent(), content);
    EXPECT_FALSE (sequencer->isVisible());
    // JUCE paints children in index order, so the higher index lies in front.
    EXPECT_GT (content->getIndexOfChildComponent (sequencer), content->getIndexOfChildComponent (palette))
        << "the dialog covers the palette";

    auto* leveling = content->getLevelingWindow();
    ASSERT_NE (leveling, nullptr);
    EXPECT_EQ (leveling->getParentComponent(), nullptr) << "a desktop window of its own";
    EXPECT_FALSE (leveling->isVisible());
    EXPECT_EQ (content->findVisibleModalPanel(), nullptr);
}

TEST_F (MainContentBuildPanels, CommandTwentyFiveFifteenOpensThenClosesTheLevelingWindow)
{
    auto* leveling = content->getLevelingWindow();
    ASSERT_NE (leveling, nullptr);
    auto& settings = *rig.context->configuration;
    // Starting from an empty state lets the check after the move show that neither opening nor
    // moving the window writes the setting.
    settings.levelingWindowState.clear();

    rig.context->commandTarget->invokeCommand (2515);
    ASSERT_TRUE (leveling->isVisible());
    EXPECT_TRUE (leveling->getPanel().isVisible());
    // A known position, which the saved state must begin with after closing.
    leveling->setTopLeftPosition (230, 170);
    EXPECT_TRUE (settings.levelingWindowState.isEmpty()) << "written when it closes";
    // Taken while it is still shown: off the desktop the window no longer knows its frame.
    const auto shownState = leveling->getWindowStateAsString();

    rig.context->commandTarget->invokeCommand (2515);
    EXPECT_FALSE (leveling->isVisible());
    EXPECT_FALSE (leveling->getPanel().isVisible());
    EXPECT_EQ (settings.levelingWindowState, shownState);
    EXPECT_TRUE (settings.levelingWindowState.startsWith ("230 170")) << settings.levelingWindowState;
}

TEST_F (MainContentBuildPanels, TheSequencerIsAModalPanelAndThePaletteClosesWithTheQuickPanels)
{
    auto* sequencer = content->getSequencerDialog();
    sequencer->show ({}, SequencerDialog::pageName);
    EXPECT_EQ (content->findVisibleModalPanel(), sequencer);
    EXPECT_TRUE (content->closeModalPanels (false, false));
    EXPECT_FALSE (sequencer->isVisible());
    EXPECT_FALSE (sequencer->getWantsKeyboardFocus());

    auto* palette = content->getQuickBuild();
    // The return value tells whether a panel was closed: false here, true once the palette has
    // been shown.
    EXPECT_FALSE (content->hideQuickBuildAndScenePanels()) << "nothing was open";
    palette->show (true);
    EXPECT_EQ (content->findVisibleModalPanel(), nullptr) << "the palette is no modal panel";
    EXPECT_TRUE (content->hideQuickBuildAndScenePanels());
    EXPECT_FALSE (palette->isVisible());
    EXPECT_FALSE (palette->getOpenMode());
}

TEST_F (MainContentBuildPanels, ThePaletteAndTheDialogZoomWithTheScreenTheWindowDoesNot)
{
    auto* leveling = content->getLevelingWindow();
    const auto windowBounds = leveling->getBounds();

    // At twice the design size the palette keeps its unscaled bounds and the transform enlarges
    // it: its top goes from 507 to 1014 and its height from 415 to 830, which ends at 1844, twice
    // 922.
    content->setSize (2 * MainContentComponent::designWidth, 2 * MainContentComponent::designHeight);
    EXPECT_DOUBLE_EQ (content->getQuickBuild()->getScale(), 2.0);
    EXPECT_DOUBLE_EQ (content->getSequencerDialog()->getScale(), 2.0);
    EXPECT_EQ (content->getQuickBuild()->getUnscaledBounds(), juce::Rectangle<int> (0, 507, 1538, 415));
    EXPECT_TRUE (content->getQuickBuild()->getTransform() == juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (leveling->getBounds(), windowBounds);
}
