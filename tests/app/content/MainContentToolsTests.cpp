// The main content's tuner and scene manager: created hidden, zoomed with the screen, known
// to the modal-panel queries, opened and closed by the commands "Tuner" and "Manage Scenes".

#include "MainContentTestSupport.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "controls/picker/PickerWindow.h"
#include "editors/grid/GridUnitContent.h"
#include "tools/preferences/PreferencesDialog.h"
#include "tools/scenes/SceneManagerPanel.h"
#include "tools/tuner/TunerContent.h"

using namespace maincontent;

namespace contenttools
{
/** The command target's view of the screen: just the content. */
class ContentPanels : public CommandPanels
{
public:
    // Keeps only a reference, so the content must outlive this object; the fixture declares it
    // after the content for that reason.
    explicit ContentPanels (MainContentComponent& c)
        : content (c)
    {
    }
    juce::Component* getMainContent() override { return &content; }

private:
    MainContentComponent& content;
};

// Runs each test on a fresh rig with its own content, and hooks the content up to the command
// target so that commands invoked by number reach it.
class MainContentTools : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the panels already refer to a finished content
    // when the target receives their address.
    MainContentTools() { rig.context->commandTarget->setPanels (&panels); }
    // The panels are destroyed before the rig that holds the command target, so the target must
    // drop its pointer first.
    ~MainContentTools() override { rig.context->commandTarget->setPanels (nullptr); }

    // The order of these members matters: the content comes from the rig, and the panels, the
    // tuner and the scene manager are all taken from the content.
    Rig rig{shippedArchive()};
    MainContentComponent& content = rig.makeContent();
    ContentPanels panels{content};
    TunerContent& tuner = *content.getTuner();
    SceneManagerPanel& scenes = *content.getSceneManager();
};

TEST_F (MainContentTools, BothStartHiddenInTheirPlacesAndZoomWithTheScreen)
{
    EXPECT_EQ (tuner.getParentComponent(), &content);
    EXPECT_EQ (scenes.getParentComponent(), &content);
    EXPECT_FALSE (tuner.isVisible());
    EXPECT_FALSE (scenes.isVisible());
    EXPECT_FALSE (content.isSceneManagerVisible());
    EXPECT_EQ (tuner.getBounds(), content.getLocalBounds());
    // The scene manager fills the lower band of the unscaled screen: 507 + 415 = 922, the full
    // height.
    EXPECT_EQ (scenes.getBounds(), juce::Rectangle<int> (0, 507, 1538, 415));

    content.setSize (2 * 1538, 2 * 922);
    EXPECT_EQ (tuner.getScale(), 2.0);
    EXPECT_EQ (scenes.getScale(), 2.0);
    // getBoundsInParent includes the component's transform, so it shows the zoomed place: at scale
    // 2, 507 becomes 1014 and 415 becomes 830.
    EXPECT_EQ (tuner.getBoundsInParent(), content.getLocalBounds());
    EXPECT_EQ (scenes.getBoundsInParent(), juce::Rectangle<int> (0, 1014, 3076, 830));
}

TEST_F (MainContentTools, TheTunerIsAModalPanelAfterThePicker)
{
    content.showTuner();
    EXPECT_TRUE (tuner.isVisible());
    EXPECT_EQ (content.findVisibleModalPanel(), &tuner);

    // With both visible the query still names the tuner, so it ranks before the preferences
    // dialog.
    content.getPreferencesDialog()->setVisible (true);
    EXPECT_EQ (content.findVisibleModalPanel(), &tuner);
    content.getPreferencesDialog()->setVisible (false);

    EXPECT_TRUE (content.closeModalPanels (false, false));
    EXPECT_FALSE (tuner.isVisible());
    EXPECT_EQ (content.findVisibleModalPanel(), nullptr);
}

TEST_F (MainContentTools, OpeningTheTunerClosesThePickerFirst)
{
    // An empty list is enough here, as only the picker's visibility matters.
    content.getPicker()->showList (nullptr, {}, {}, 0, {});
    ASSERT_TRUE (content.getPicker()->isVisible());
    content.showTuner();
    EXPECT_FALSE (content.getPicker()->isVisible());
    EXPECT_TRUE (tuner.isVisible());
}

TEST_F (MainContentTools, TunerCommandOpensTheTuner)
{
    EXPECT_TRUE (rig.context->commandTarget->invokeCommand (1301));
    EXPECT_TRUE (tuner.isVisible());
}

TEST_F (MainContentTools, ManageScenesTogglesThePanelAndTheGridReselectsOnClose)
{
    // With nothing selected and no block placed, the grid's reselection lands on Input.
    auto* grid = content.getGrid();
    ASSERT_NE (grid, nullptr);
    // Reads the selection and clears it in one go, so each call tells only of a reselection since
    // the call before.
    const auto reselected = [&]
    {
        int column = 0;
        const bool selected = grid->getSelectedSlot (column) && column == GridUnitContent::inputColumn;
        grid->clearSelection();
        return selected;
    };
    grid->clearSelection();
    // Shows that the check fails on a cleared grid, so that a later true can come only from
    // closing the panel.
    ASSERT_FALSE (reselected());

    // The tuner is opened first so that the command has a modal panel to close.
    content.showTuner();
    rig.context->commandTarget->invokeCommand (2407);
    EXPECT_TRUE (scenes.isVisible());
    EXPECT_TRUE (content.isSceneManagerVisible());
    EXPECT_FALSE (tuner.isVisible()) << "the modal panels close first";

    rig.context->commandTarget->invokeCommand (2407);
    EXPECT_FALSE (scenes.isVisible());
    EXPECT_TRUE (reselected());

    content.toggleSceneManager();
    // The second way to close the panel: the result is true when a panel was hidden, and false on
    // the repeat below, when none is open.
    EXPECT_TRUE (content.hideQuickBuildAndScenePanels());
    EXPECT_FALSE (scenes.isVisible());
    EXPECT_TRUE (reselected());
    EXPECT_FALSE (content.hideQuickBuildAndScenePanels());

    content.toggleSceneManager();
    content.toggleSceneManager();
    EXPECT_FALSE (scenes.isVisible());
}
} // namespace contenttools
