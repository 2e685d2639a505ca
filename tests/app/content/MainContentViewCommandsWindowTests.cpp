// The view commands on the main content: the expert view, the Setup block and its way
// back, page steps and the quick-build palette's open commands (run under Xvfb).

#include "MainContentTestSupport.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/grid/QuickBuildPanel.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/strip/ControlUnitContent.h"
#include "support/windows/WindowTestSupport.h"

using namespace maincontent;

namespace
{
// The pointer stays null until the fixture has made its content, because the content is created in
// the constructor's body and not as a member.
class ViewPanels : public CommandPanels
{
public:
    juce::Component* getMainContent() override { return content; }
    MainContentComponent* content = nullptr;
};

class MainContentViewCommands : public ::testing::Test
{
protected:
    MainContentViewCommands()
    {
        content = &rig.makeContent();
        panels.content = content;
        rig.context->commandTarget->setPanels (&panels);
    }

    // The panels are declared after the rig and so die before it; the target in the rig must not
    // keep their address.
    ~MainContentViewCommands() override { rig.context->commandTarget->setPanels (nullptr); }

    // The command's result is dropped; the tests judge a command by the state it leaves in the
    // content.
    void invoke (int id) { rig.context->commandTarget->invokeCommand (id); }

    Rig rig{shippedArchive()};
    MainContentComponent* content = nullptr;
    ViewPanels panels;
};
} // namespace

TEST_F (MainContentViewCommands, ExpertViewMovesTheStripAndGridAndShowsTheExpertEditor)
{
    auto* strip = content->getControlStrip();
    auto* grid = content->getGrid();
    auto* editor = content->getEffectEditor();
    auto* expert = content->getExpertEditor();
    ASSERT_NE (strip, nullptr);
    ASSERT_NE (grid, nullptr);
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (expert, nullptr);
    EXPECT_EQ (expert->getParentComponent(), content);
    EXPECT_FALSE (expert->isVisible()) << "hidden until the expert view";

    auto* save = strip->getWidget ("btnSave");
    ASSERT_NE (save, nullptr);
    // The standard positions are recorded instead of written as numbers, so the way back from the
    // expert view is compared with what was really there.
    const int saveX = save->getX();
    const auto gridPosition = grid->getUnscaledBounds().getPosition();
    const double gridScale = grid->getScale();

    invoke (2606);
    EXPECT_EQ (save->getX(), 158);
    EXPECT_TRUE (strip->isExpertMode());
    EXPECT_TRUE (grid->isExpertMode());
    EXPECT_EQ (grid->getUnscaledBounds().getPosition(), juce::Point<int> (14, 250));
    // mat00 is the horizontal scale of the transform. Dividing it by the grid's own scale leaves
    // the expert view's factor of 0.58 at whatever zoom the content has; the lower limit avoids a
    // division by zero.
    EXPECT_NEAR (grid->getTransform().mat00 / std::max (gridScale, 1.0e-9), 0.58, 1.0e-3);
    EXPECT_TRUE (editor->isExpertMode());
    EXPECT_TRUE (expert->isVisible());
    // The standard editor is checked only if there is one, as the pointer may be null.
    if (auto* standard = editor->getStandardEditor())
    {
        EXPECT_FALSE (standard->isVisible());
    }

    // Command 2607 undoes 2606: each part must return to its recorded place and mode.
    invoke (2607);
    EXPECT_EQ (save->getX(), saveX);
    EXPECT_FALSE (strip->isExpertMode());
    EXPECT_FALSE (grid->isExpertMode());
    EXPECT_EQ (grid->getUnscaledBounds().getPosition(), gridPosition);
    EXPECT_FALSE (editor->isExpertMode());
    EXPECT_FALSE (expert->isVisible());
    if (auto* standard = editor->getStandardEditor())
    {
        EXPECT_TRUE (standard->isVisible());
    }
}

TEST_F (MainContentViewCommands, SetupTwiceReturnsToTheBlockShownBefore)
{
    auto* editor = content->getEffectEditor();
    ASSERT_NE (editor, nullptr);

    // Nothing shown before: the way back is Input 1.
    editor->setEffect (0, false);
    // Command 2403 works as a toggle: the first call shows block 1, the second goes back to the
    // block remembered from before, or to block 37 when there was none.
    invoke (2403);
    EXPECT_EQ (editor->getShownBlockId(), 1);
    invoke (2403);
    EXPECT_EQ (editor->getShownBlockId(), 37);

    // From the Controllers block, Setup and back again; the expert view is left.
    invoke (2404);
    EXPECT_EQ (editor->getShownBlockId(), 2);
    // Entering the expert view on block 2 gives Setup a mode to leave; the remembered block must
    // survive that change.
    invoke (2606);
    invoke (2403);
    EXPECT_EQ (editor->getShownBlockId(), 1);
    EXPECT_FALSE (editor->isExpertMode());
    EXPECT_FALSE (content->getExpertEditor()->isVisible());
    invoke (2403);
    EXPECT_EQ (editor->getShownBlockId(), 2);

    invoke (2604);
    EXPECT_EQ (editor->getShownBlockId(), 206);
}

TEST_F (MainContentViewCommands, MixRoutingOpensOnItsPageAndPageStepsMoveIt)
{
    auto* editor = content->getEffectEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (editor->getMixRoutingView(), nullptr);
    // Starting on block 2 in the expert view means that the command has both a block and a mode to
    // leave.
    editor->setEffect (2, false);
    invoke (2606);

    invoke (2603);
    EXPECT_TRUE (editor->isMixRoutingShown());
    EXPECT_FALSE (editor->isExpertMode()) << "mix and routing leaves the expert view";
    // Mix and routing is not a block, so the shown id falls to 0 while its panel is up.
    EXPECT_EQ (editor->getShownBlockId(), 0);
    EXPECT_EQ (editor->getCurrentPageIndex(), 1);

    // Command 1219 steps one page back, from 1 to 0, and 1218 one page forward again.
    invoke (1219);
    EXPECT_EQ (editor->getCurrentPageIndex(), 0);
    invoke (1218);
    EXPECT_EQ (editor->getCurrentPageIndex(), 1);

    // Command 2602 opens the same panel on page 0, where 2603 opened it on page 1. It is tried
    // from page 1 so that the change can be seen.
    invoke (2602);
    EXPECT_EQ (editor->getCurrentPageIndex(), 0);

    // Showing a block of the editor's own hides the panel.
    invoke (2404);
    EXPECT_FALSE (editor->isMixRoutingShown());
    EXPECT_EQ (editor->getShownBlockId(), 2);
}

TEST_F (MainContentViewCommands, QuickBuildOpensThePaletteWithItsMode)
{
    auto* palette = content->getQuickBuild();
    auto* editor = content->getEffectEditor();
    ASSERT_NE (palette, nullptr);
    ASSERT_NE (editor, nullptr);
    // A block is shown first, as otherwise the check for an emptied editor would prove nothing.
    editor->setEffect (2, false);

    invoke (2405);
    EXPECT_TRUE (palette->isVisible());
    EXPECT_TRUE (palette->getOpenMode());
    EXPECT_EQ (editor->getShownBlockId(), 0) << "the editor is emptied";

    // Hidden in between, so that the palette's visibility below is the work of 2608 alone, which
    // opens it with the mode false instead of true.
    palette->hide();
    invoke (2608);
    EXPECT_TRUE (palette->isVisible());
    EXPECT_FALSE (palette->getOpenMode());

    // The expert view is entered while the test is on the palette, so one call of 2602 has to end
    // both.
    invoke (2606);
    invoke (2602);
    EXPECT_FALSE (palette->isVisible()) << "mix and routing closes the palette";
    EXPECT_FALSE (editor->isExpertMode());
}
