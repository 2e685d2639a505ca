// The main content's browser scan dialog: created hidden over the whole screen, zoomed with
// it, one of the modal panels, and closed as cancelled with them.

#include "MainContentTestSupport.h"
#include "librarian/browser/ZQ3BrowserChooserDlg.h"

using namespace maincontent;

TEST (MainContentBrowserChooser, HiddenZoomedAndClosedAsCancelledWithTheModalPanels)
{
    Rig rig{shippedArchive()};
    MainContentComponent& content = rig.makeContent();
    auto* chooser = content.getBrowserChooser();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getParentComponent(), &content);
    EXPECT_FALSE (chooser->isVisible());
    EXPECT_EQ (chooser->getBounds(), content.getLocalBounds());

    content.setSize (2 * 1538, 2 * 922);
    EXPECT_EQ (chooser->getScale(), 2.0);
    EXPECT_EQ (chooser->getBoundsInParent(), content.getLocalBounds());

    FirmwareVersionInfo version;
    version.modelId = 16;
    ASSERT_TRUE (chooser->showForFolders (version, browserModePresets, {}, true, false));
    EXPECT_EQ (content.findVisibleModalPanel(), chooser);

    EXPECT_TRUE (content.closeModalPanels (false, false));
    EXPECT_FALSE (chooser->isVisible());
    EXPECT_EQ (chooser->getResult(), BrowserChooserDlg::resultCancelled);
    EXPECT_EQ (content.findVisibleModalPanel(), nullptr);
}
