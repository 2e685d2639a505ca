// The main content without a display: the skin sections it reads (some into the image
// depot), its children and their zoom, the modal-panel queries, the bubble's style.

#include "MainContentTestSupport.h"
#include "app/startup/DeviceEnumerator.h"
#include "app/startup/ZQ3DeviceEnumerator.h"
#include "app/window/PausedCommContent.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/picker/PickerWindow.h"
#include "controls/readouts/V3BubbleMessage.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/library/ZQ3BlockLibrarySaveDlg.h"
#include "editors/modifier/ModifierDialog.h"
#include "editors/strip/ControlUnitContent.h"
#include "model/definitions/PickerUser.h"
#include "platform/Clock.h"
#include "skin/ORBProgressBar.h"
#include "skin/SkinParsers.h"
#include "tools/preferences/PreferencesDialog.h"

using namespace maincontent;

namespace
{
// Checks how the main screen component takes its look from a skin archive and how it manages its
// child panels, without opening a window. A Rig loads the archive into a context first, and
// makeContent then builds the screen, so skin errors and missing sections are settled before a
// check runs. Some results are read from the screen itself, such as the background and bubble
// style, and others from the context's image depot, which outlives the screen. The first tests use
// small archives built from section strings like this one; the fixture tests use the shipped skin
// and drive panels, zoom and bubble.
const juce::String backgroundSection =
    "<MainContent><Widget name=\"background\" image=\"bg.png\" positionX=\"0\" positionY=\"0\"/></MainContent>";

// Tells apart an absent section, which leaves 12 point black on white for 2000 ms, from a present
// section with missing attributes, which gives zeros. A skin that includes the section therefore
// has to state every value it wants.
TEST (MainContentSkin, BubbleStyleDefaultsWithoutTheSectionAndZeroForMissingAttributes)
{
    {
        // Each case sits in a block of its own, so its screen and context are destroyed before the
        // next rig is built.
        Rig rig (archiveWith (backgroundSection));
        ASSERT_EQ (rig.skinError, "");
        auto& content = rig.makeContent();
        EXPECT_EQ (content.getBubbleFontSize(), 12.0f);
        EXPECT_EQ (content.getBubbleTextColour(), 0xFF000000u);
        EXPECT_EQ (content.getBubbleBackgroundColour(), 0xFFFFFFFFu);
        EXPECT_EQ (content.getBubblePopTimeMs(), 2000);
    }
    {
        Rig rig (archiveWith ("<PauseModeBubbleMsgSkin font=\"Fonts/Roboto-Regular.ttf\"/>"));
        auto& content = rig.makeContent();
        EXPECT_EQ (content.getBubbleFontSize(), 0.0f);
        EXPECT_EQ (content.getBubblePopTimeMs(), 0);
        // Zero also clears the alpha byte, so the colour is fully transparent, unlike the opaque
        // black 0xFF000000 used when the section is absent.
        EXPECT_EQ (content.getBubbleTextColour(), 0u);
        EXPECT_EQ (content.getBubbleBackgroundColour(), 0u);
        EXPECT_FALSE (content.getBubbleFont().isBold());
    }
    {
        // Colours are written as hex with alpha first, so "ff222222" is read as 0xFF222222, an
        // opaque dark grey.
        Rig rig (archiveWith ("<PauseModeBubbleMsgSkin font=\"Fonts/Roboto-Bold.ttf\" fontSize=\"17\" fontBold=\"1\" "
                              "fontColor=\"ff222222\" backgroundColor=\"ffbbbbbb\" bubblePopTime=\"3000\"/>"));
        auto& content = rig.makeContent();
        EXPECT_EQ (content.getBubbleFontSize(), 17.0f);
        EXPECT_TRUE (content.getBubbleFont().isBold());
        EXPECT_EQ (content.getBubbleTextColour(), 0xFF222222u);
        EXPECT_EQ (content.getBubbleBackgroundColour(), 0xFFBBBBBBu);
        EXPECT_EQ (content.getBubblePopTimeMs(), 3000);
    }
}

TEST (MainContentSkin, ColourFilterItemsInDocumentOrder)
{
    // Each widget gives fewer attributes than the one before: Red has a font, a size and a font
    // colour, Blue only the font colour, Grey neither. All three must still become items.
    Rig rig (archiveWith ("<ColorFilterMenu width=\"150\" height=\"21\">"
                          "<Widget name=\"Red\" color=\"FFC0392B\" font=\"Fonts/Roboto-Medium.ttf\" fontSize=\"13\" "
                          "fontColor=\"FFFFFFFF\"/>"
                          "<Widget name=\"Blue\" color=\"FF2E86C1\" fontColor=\"FF000000\"/>"
                          "<Widget name=\"Grey\" color=\"FF7F8C8D\"/></ColorFilterMenu>"));
    rig.makeContent();
    const auto& depot = *rig.context->imageDepot;
    EXPECT_EQ (depot.colorFilterMenuWidth, 150);
    EXPECT_EQ (depot.colorFilterMenuHeight, 21);
    const auto& items = depot.getColorFilterItems();
    ASSERT_EQ (items.size(), 3);
    EXPECT_EQ (items[0]->name, "Red");
    EXPECT_EQ (items[1]->name, "Blue");
    EXPECT_EQ (items[2]->name, "Grey");
    EXPECT_EQ (items[0]->colour, juce::Colour (0xFFC0392B));
    EXPECT_EQ (items[0]->fontColour, juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (items[0]->font.getHeight(), 13.0f);
    EXPECT_EQ (items[1]->fontColour, juce::Colour (0xFF000000));

    // A second main screen on the same depot does not list them twice.
    rig.makeContent();
    // The depot belongs to the context and is kept when makeContent replaces the screen, so the
    // section is read twice into the same lists. Without protection against that, the count would
    // be 6 here.
    EXPECT_EQ (depot.getColorFilterItems().size(), 3);
}

TEST (MainContentSkin, LibraryMenuIconsALaterWidgetReplacesAndOtherNamesAreIgnored)
{
    Rig rig (archiveWith ("<BlockLibraryMenu><Widget name=\"menuBlock\" image=\"a.svg\"/>"
                          "<Widget name=\"menuOther\" image=\"a.svg\"/>"
                          "<Widget name=\"menuBlock\" image=\"b.svg\"/></BlockLibraryMenu>"));
    // Fetched before the screen is built, so that the depot's icon can be compared by address with
    // the drawables the skin manager hands out.
    auto* skinA = rig.context->skinManager->getDrawable ("a.svg", false);
    auto* skinB = rig.context->skinManager->getDrawable ("b.svg", false);
    ASSERT_NE (skinA, nullptr);
    ASSERT_NE (skinB, nullptr);
    rig.makeContent();
    const auto& depot = *rig.context->imageDepot;
    ASSERT_NE (depot.menuBlockIcon, nullptr);
    // No widget was named for the channel icon, and "menuOther" must not fill it by mistake, so it
    // stays null.
    EXPECT_EQ (depot.menuChannelIcon, nullptr);
    // Copies, not the skin's own drawables.
    EXPECT_NE (depot.menuBlockIcon.get(), skinA);
    EXPECT_NE (depot.menuBlockIcon.get(), skinB);
}

TEST (MainContentSkin, BlockIconsGetTheirImagesAndBlockIds)
{
    // The three entries cover a full set, a set with an empty image attribute and a name without
    // block ids. Their document order gives the indices 0, 1 and 2 used below.
    Rig rig (archiveWith ("<BlockIcons>"
                          "<BlockIcon name=\"Amp\" iconMenu=\"icon.png\" svgNormal=\"a.svg\" svgBypassed=\"b.svg\" "
                          "clrGradiant1=\"FF102030\" clrGradiant2=\"orbYellow\" font=\"Fonts/Roboto-Bold.ttf\"/>"
                          "<BlockIcon name=\"Drive\" svgNormal=\"\"/>"
                          "<BlockIcon name=\"Unknown\"/>"
                          "</BlockIcons>"));
    rig.makeContent();
    const auto& depot = *rig.context->imageDepot;
    // The unknown name still gets a set of its own. It has no block ids, though, so it can be
    // reached by index but not through a block id.
    ASSERT_EQ (depot.getNumImageSets(), 3);

    const auto* ampSet = depot.getImageSet (0);
    EXPECT_EQ (ampSet->name, "Amp");
    // icon.png is made 24 by 24 pixels in the test archive, so this width shows that the right
    // entry was decoded.
    EXPECT_EQ (ampSet->iconMenu.getWidth(), 24);
    EXPECT_NE (ampSet->svgNormal, nullptr);
    EXPECT_NE (ampSet->svgBypassed, nullptr);
    EXPECT_EQ (ampSet->clrGradiant1, juce::Colour (0xFF102030));
    EXPECT_EQ (ampSet->clrGradiant2, juce::Colour (parseSkinColour ("orbYellow")));
    // The entry names a font file but no fontSize, and the height is then 14. This differs from
    // the bubble section, where a missing size gives 0.
    EXPECT_EQ (ampSet->font.getHeight(), 14.0f);
    // The ids are not in the archive: they follow from the set's name, so "Amp" gives 58 and
    // "Drive" gives 118 and 119. Renaming an entry in a skin therefore cuts its blocks off from
    // their icons.
    EXPECT_EQ (ampSet->blockIds, juce::Array<juce::int16> ({58}));

    const auto* drive = depot.getImageSet (1);
    EXPECT_EQ (drive->svgNormal, nullptr) << "an empty attribute leaves the field";
    EXPECT_FALSE (drive->iconMenu.isValid());
    EXPECT_EQ (drive->blockIds, juce::Array<juce::int16> ({118, 119}));
    EXPECT_TRUE (depot.getImageSet (2)->blockIds.isEmpty());

    // The lookup has to search the whole id list of a set: 119 is the second id of "Drive", not
    // its first.
    EXPECT_EQ (depot.findBlockImages (58), ampSet);
    EXPECT_EQ (depot.findBlockImages (119), drive);
}

TEST (MainContentSkin, CabinetIconsOnlyForGivenAttributes)
{
    // One icon is given, one is given as an empty string and one is left out. The last two must
    // both end as null.
    Rig rig (archiveWith ("<CabPickerIcons iconWidth=\"20\" iconStandard=\"a.svg\" iconLumora=\"\"/>"));
    rig.makeContent();
    const auto& depot = *rig.context->imageDepot;
    EXPECT_EQ (depot.iconWidth, 20);
    EXPECT_NE (depot.iconStandard, nullptr);
    EXPECT_EQ (depot.iconLumora, nullptr);
    EXPECT_EQ (depot.iconOmnira, nullptr);
}

TEST (MainContentSkin, OnlyTheWidgetNamedBackgroundGivesTheBackground)
{
    {
        Rig rig (archiveWith ("<MainContent><Widget name=\"debug-placement\" image=\"other.png\"/></MainContent>"));
        auto& content = rig.makeContent();
        EXPECT_EQ (content.getBackground(), nullptr);
        // Twice the design size of 1538 by 922. The resize code has to cope with a null background
        // here.
        content.setSize (3076, 1844); // resizing touches no background
        EXPECT_EQ (content.getBackground(), nullptr);
    }
    {
        Rig rig (archiveWith ("<MainContent><Widget name=\"debug-placement\" image=\"other.png\"/>"
                              "<Widget name=\"background\" image=\"bg.png\"/></MainContent>"));
        auto& content = rig.makeContent();
        auto* background = content.getBackground();
        ASSERT_NE (background, nullptr);
        // Child 0 is the rearmost in JUCE's drawing order, so panels added later cover the
        // background.
        EXPECT_EQ (content.getChildComponent (0), background) << "beneath everything";
        EXPECT_TRUE (background->isVisible());
        // bg.png is only 20 by 10 pixels, so the image has been rescaled to the full design size
        // rather than kept as loaded.
        EXPECT_EQ (background->getImage().getWidth(), 1538);
        EXPECT_EQ (background->getImage().getHeight(), 922);
    }
}

TEST (MainContentSkin, WithoutASkinEverythingKeepsItsDefaults)
{
    // An empty block holds no zip entries, so loading reports an error. The rig carries on
    // regardless, and the screen must still be built on a skin manager without content.
    Rig rig (juce::MemoryBlock{});
    EXPECT_NE (rig.skinError, "");
    auto& content = rig.makeContent();
    EXPECT_EQ (content.getBubblePopTimeMs(), 2000);
    EXPECT_EQ (content.getBackground(), nullptr);
    EXPECT_EQ (rig.context->imageDepot->getNumImageSets(), 0);
    // Nothing in the test sets a size, so the width comes from the constructor and does not depend
    // on a skin.
    EXPECT_EQ (content.getWidth(), 1538);
}

TEST (MainContentSkin, ShippedSkinGivesEveryKnownBlockKindItsIcons)
{
    Rig rig (shippedArchive());
    ASSERT_EQ (rig.skinError, "");
    auto& content = rig.makeContent();
    EXPECT_EQ (content.getBubbleFontSize(), 17.0f);
    EXPECT_EQ (content.getBubbleTextColour(), 0xFF222222u);
    EXPECT_EQ (content.getBubbleBackgroundColour(), 0xFFBBBBBBu);
    EXPECT_EQ (content.getBubblePopTimeMs(), 3000);

    const auto& depot = *rig.context->imageDepot;
    ASSERT_GT (depot.getNumImageSets(), 30);
    // This loop goes from the skin to the depot: every set the skin delivers must be complete and
    // have a name that maps to block ids. The id loop after it goes the other way and catches a
    // block kind the skin has left out.
    for (int i = 0; i < depot.getNumImageSets(); ++i)
    {
        const auto* set = depot.getImageSet (i);
        EXPECT_FALSE (set->blockIds.isEmpty()) << set->name << ": a name the depot does not know";
        EXPECT_TRUE (set->iconMenu.isValid()) << set->name;
        EXPECT_NE (set->svgNormal, nullptr) << set->name;
        EXPECT_NE (set->svgBypassed, nullptr) << set->name;
        EXPECT_NE (set->clrGradiant1, set->clrGradiant2) << set->name;
    }
    for (const juce::int16 id : {1, 2, 37, 45, 46, 58, 62, 118, 119, 190, 201, 208, 210, 273})
        EXPECT_NE (depot.findBlockImages (id), nullptr) << id;
    EXPECT_NE (depot.menuBlockIcon, nullptr);
    EXPECT_NE (depot.menuChannelIcon, nullptr);
    EXPECT_NE (depot.iconStandard, nullptr);
    EXPECT_NE (depot.iconLumora, nullptr);
    EXPECT_NE (depot.iconOmnira, nullptr);
    EXPECT_GT (depot.getColorFilterItems().size(), 0);
}

//==============================================================================
class MainContent : public ::testing::Test
{
protected:
    // The order of these two members matters: members are initialised as declared, so the rig has
    // to exist before makeContent is called on it. The reference is valid only as long as the rig
    // keeps this screen.
    Rig rig{shippedArchive()};
    MainContentComponent& content = rig.makeContent();
};

TEST_F (MainContent, AfterConstructionOnlyTheBackgroundTheControlStripAndTheEditingPanelsShowAtDesignSize)
{
    EXPECT_EQ (content.getWidth(), 1538);
    EXPECT_EQ (content.getHeight(), 922);

    // getChildren runs from back to front, so comparing the collected list with an ordered one
    // checks the stacking as well as the visibility. isVisible reads the component's own flag and
    // needs no window.
    juce::Array<juce::Component*> visible;
    for (auto* child : content.getChildren())
        if (child->isVisible())
            visible.add (child);
    // The menu bar comes from the main window; the strip is the lowest panel.
    ASSERT_NE (content.getControlStrip(), nullptr);
    ASSERT_NE (content.getGrid(), nullptr);
    ASSERT_NE (content.getEffectEditor(), nullptr);
    EXPECT_EQ (visible, juce::Array<juce::Component*> ({content.getBackground(), content.getControlStrip(),
                                                        content.getEffectEditor(), content.getGrid()}));
    EXPECT_EQ (content.getControlStrip()->getBounds(), content.getLocalBounds());
    ASSERT_NE (content.getLibrarySaveDialog(), nullptr);
    EXPECT_FALSE (content.getLibrarySaveDialog()->isVisible());
    EXPECT_EQ (content.getGrid()->getBounds(), juce::Rectangle<int> (985, 62, 535, 428));
    // The editor ends at 507 + 415 = 922, the bottom edge of the screen. The grid ends at 62 + 428
    // = 490, so the two do not overlap.
    EXPECT_EQ (content.getEffectEditor()->getBounds(), juce::Rectangle<int> (0, 507, 1538, 415));
    EXPECT_EQ (content.getEffectEditor()->getShownBlockId(), 0);
    ASSERT_NE (content.getColourPalette(), nullptr);

    // The list type is spelled out because the pointers have different classes, and a plain braced
    // list would not deduce a common base.
    for (ORBResizableComponent* child : std::initializer_list<ORBResizableComponent*>{
             content.getPausedPanel(), content.getPicker(), content.getDeviceFinder(), content.getProgressBar(),
             content.getHelpOverlay(), content.getEffectEditor(), content.getColourPalette()})
    {
        ASSERT_NE (child, nullptr);
        EXPECT_EQ (child->getScale(), 1.0);
    }
}

TEST_F (MainContent, ChildrenStartWhereTheSkinAndTheScreenPutThem)
{
    EXPECT_EQ (content.getPausedPanel()->getBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
    EXPECT_EQ (content.getDeviceFinder()->getBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
    EXPECT_EQ (content.getPicker()->getBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
    EXPECT_EQ (content.getProgressBar()->getBounds(), juce::Rectangle<int> (153, 882, 1230, 24));
    EXPECT_EQ (content.getProgressBar()->getUnscaledBounds(), juce::Rectangle<int> (153, 882, 1230, 24));
    EXPECT_EQ (content.getHelpOverlay()->getBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
    EXPECT_TRUE (content.getHelpOverlay()->getWantsKeyboardFocus());
    // Half the design width: 1538 / 2 = 769. The wrapping test relies on the same limit.
    EXPECT_EQ (content.getBubble()->getMaxTextWidth(), 769.0f);
    EXPECT_EQ (content.getPausedPanel()->getLargeText(), "Communications paused.\nClick to resume...");
    EXPECT_EQ (content.getPausedPanel()->getSmallText(), "Editing is disabled while communications are paused.");
}

TEST_F (MainContent, TwiceTheWidthZoomsEveryChildButTheBubble)
{
    // Shown before the resize, so that there are real bounds to compare with afterwards. A time of
    // 0 gives the bubble no expiry.
    content.showBubbleMessage ("Hello", 0);
    const auto bubbleBounds = content.getBubble()->getBounds();

    content.setSize (2 * 1538, 2 * 922);
    for (ORBResizableComponent* child : std::initializer_list<ORBResizableComponent*>{
             content.getPausedPanel(), content.getPicker(), content.getDeviceFinder(), content.getProgressBar(),
             content.getHelpOverlay()})
        EXPECT_EQ (child->getScale(), 2.0);

    // Design bounds stay; the transform does the zoom.
    EXPECT_EQ (content.getProgressBar()->getBounds(), juce::Rectangle<int> (153, 882, 1230, 24));
    // getBounds ignores the transform while getBoundsInParent applies it, so the factor 2 turns
    // 153, 882, 1230, 24 into 306, 1764, 2460, 48. Code that places something beside a child has
    // to choose the right one of the two.
    EXPECT_EQ (content.getProgressBar()->getBoundsInParent(), juce::Rectangle<int> (306, 1764, 2460, 48));
    EXPECT_EQ (content.getDeviceFinder()->getBoundsInParent(), content.getLocalBounds());
    EXPECT_EQ (content.getPicker()->getBoundsInParent(), content.getLocalBounds());
    EXPECT_EQ (content.getBubble()->getBounds(), bubbleBounds);
    EXPECT_TRUE (content.getBubble()->getTransform().isIdentity());

    ASSERT_NE (content.getBackground(), nullptr);
    // The background keeps its design width of 1538 too and fills the larger screen through its
    // transform, without a new image being needed.
    EXPECT_EQ (content.getBackground()->getDrawableBounds().getWidth(), 1538.0f);
    EXPECT_EQ (content.getBackground()->getBoundsInParent(), content.getLocalBounds());
}

TEST_F (MainContent, TheDeviceManagerShowsJobsOnTheProgressBar)
{
    // The device manager belongs to the context and outlives the screen, so the screen must take
    // its progress bar back when it is destroyed. Otherwise the manager would be left with a
    // dangling pointer.
    EXPECT_EQ (rig.context->deviceManager->getProgressBar(), content.getProgressBar());
    // From here on the fixture's content reference is dangling, so only the context may be used.
    // The rig's destructor resets the pointer again, which does nothing on null.
    rig.content.reset();
    EXPECT_EQ (rig.context->deviceManager->getProgressBar(), nullptr);
}

// Opens the panels from the lowest rank to the highest and leaves the earlier ones open. Each
// answer therefore shows which panel wins while others are visible: picker, preferences, finder,
// then help overlay.
TEST_F (MainContent, VisibleModalPanelInOrder)
{
    EXPECT_EQ (content.findVisibleModalPanel(), nullptr);
    EXPECT_FALSE (content.isModalPanelVisible());

    content.getHelpOverlay()->setVisible (true);
    EXPECT_EQ (content.findVisibleModalPanel(), content.getHelpOverlay());

    content.getDeviceFinder()->setVisible (true);
    EXPECT_EQ (content.findVisibleModalPanel(), content.getDeviceFinder());
    EXPECT_TRUE (content.isModalPanelVisible());

    // The preferences come before the finder, hidden and not built at start.
    auto* preferences = content.getPreferencesDialog();
    ASSERT_NE (preferences, nullptr);
    EXPECT_EQ (preferences->getParentComponent(), &content);
    EXPECT_FALSE (preferences->isBuilt());
    preferences->setVisible (true);
    EXPECT_EQ (content.findVisibleModalPanel(), preferences);

    // The picker comes first of all.
    content.getPicker()->showList (nullptr, {}, {}, 0, {});
    EXPECT_EQ (content.findVisibleModalPanel(), content.getPicker());
    content.getPicker()->closePicker();
    preferences->setVisible (false);

    // The pause panel is no modal panel: the pause command hides it itself.
    content.getDeviceFinder()->setVisible (false);
    content.getHelpOverlay()->setVisible (false);
    // The other panels are hidden first, so that a null answer can only mean the pause panel is
    // not counted.
    content.getPausedPanel()->setVisible (true);
    EXPECT_EQ (content.findVisibleModalPanel(), nullptr);
}

TEST_F (MainContent, TheLibraryNameDialogIsAModalPanelAfterTheModifierDialogAndClosesWithThem)
{
    // Stands in for the save workflow and counts the cancels, so that closing the dialog from
    // outside can be told from merely hiding it.
    struct Flow : BlockLibrarySaveDlg::Listener
    {
        void saveRequested() override {}
        void cancelRequested() override { ++cancels; }
        int cancels = 0;
    } flow;

    auto& dialog = *content.getLibrarySaveDialog();
    dialog.setBlock (&flow, BlockLibrarySaveDlg::modeSaveAs, juce::Uuid::null(), "Lead");
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_EQ (content.findVisibleModalPanel(), &dialog);
    content.getDeviceFinder()->setVisible (true);
    EXPECT_EQ (content.findVisibleModalPanel(), &dialog) << "before the finder";
    // Opened last, with the name dialog and the finder still visible, so the next answer depends
    // on rank and not on the order of opening.
    ASSERT_TRUE (content.showModifierDialog (21, 58, 12, "Edit Modifier: Amp - Drive"));
    EXPECT_EQ (content.findVisibleModalPanel(), content.getModifierDialog()) << "after the modifier dialog";

    EXPECT_TRUE (content.closeModalPanels (false, false));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.getWantsKeyboardFocus());
    EXPECT_EQ (flow.cancels, 1) << "closed through the workflow's cancel";
    // The listener is a local of this test while the dialog lives on with the fixture, so a
    // pointer kept after closing would dangle.
    EXPECT_FALSE (dialog.hasListener());
    EXPECT_EQ (content.findVisibleModalPanel(), content.getDeviceFinder());
}

TEST_F (MainContent, ClosingModalPanelsKeepsTheFinderUnlessAsked)
{
    auto& finder = *content.getDeviceFinder();
    finder.setVisible (true);
    content.getHelpOverlay()->setVisible (true);
    auto& picker = *content.getPicker();
    picker.showList (nullptr, {}, {}, 0, {});

    auto& preferences = *content.getPreferencesDialog();
    preferences.setVisible (true);

    // With both flags false, the picker and the help overlay close while the preferences and the
    // finder stay open.
    EXPECT_TRUE (content.closeModalPanels (false, false));
    EXPECT_FALSE (picker.isVisible()) << "the picker always closes";
    EXPECT_TRUE (preferences.isVisible());
    EXPECT_TRUE (finder.isVisible());
    EXPECT_FALSE (content.getHelpOverlay()->isVisible()) << "the overlay always closes";
    // Hiding other panels must not leave a cancel behind in the finder, as its result is still
    // undecided.
    EXPECT_NE (finder.getResult(), DeviceEnumerator::resultCancelled);

    // With both flags true the finder is not just hidden: it gives up the keyboard focus and
    // records a cancel, so the result tells that no choice was made.
    EXPECT_TRUE (content.closeModalPanels (true, true));
    EXPECT_FALSE (preferences.isVisible());
    EXPECT_FALSE (finder.isVisible());
    EXPECT_FALSE (finder.getWantsKeyboardFocus());
    EXPECT_EQ (finder.getResult(), DeviceEnumerator::resultCancelled);

    // Nothing of this kind is open, so both calls report that they closed nothing.
    EXPECT_FALSE (content.hideQuickBuildAndScenePanels());
    EXPECT_FALSE (content.closePresetSharingWindow());
}

TEST_F (MainContent, BubbleUsesTheSkinsTimeAndFollowsTheZoom)
{
    // The clock stands still at 10000, which makes the expiry times exact. It is declared before
    // the scope object that installs it, so it is destroyed after it.
    ManualClock clock (10000);
    ScopedClock scoped (clock);

    // A negative time selects the skin's 3000 ms, giving 10000 + 3000 = 13000. A positive time is
    // used as given, so 500 gives 10500, and 0 means no expiry at all.
    content.showBubbleMessage ("Paused", -1);
    auto& bubble = *content.getBubble();
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getExpiryTime(), 13000u) << "the skin's 3000 ms";
    EXPECT_EQ (content.getBubbleFont().getHeight(), 17.0f);
    EXPECT_TRUE (bubble.isAlwaysOnTop());
    EXPECT_EQ (bubble.findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (0xFFBBBBBB));

    content.showBubbleMessage ("Paused", 500);
    EXPECT_EQ (bubble.getExpiryTime(), 10500u);

    // The new size is 2307 by 1383, a zoom of 1.5. The bubble is not transformed like the panels,
    // so its font has to grow instead: 17 * 1.5 = 25.5.
    content.setSize (1538 * 3 / 2, 922 * 3 / 2);
    content.showBubbleMessage ("Paused", 0);
    // The expiry of 10500 from the previous message must be cleared as well, or the new message
    // would vanish with the old one's time.
    EXPECT_FALSE (bubble.hasExpiry());
    EXPECT_FLOAT_EQ (content.getBubbleFont().getHeight(), 25.5f);
    const auto& layout = bubble.getTextLayout();
    ASSERT_EQ (layout.getNumLines(), 1);
    ASSERT_GT (layout.getLine (0).runs.size(), 0);
    // The size and colour are read from the laid-out text run too, since a font changed only in
    // the screen's own field would not reach what is drawn.
    EXPECT_FLOAT_EQ (layout.getLine (0).runs[0]->font.getHeight(), 25.5f);
    EXPECT_EQ (layout.getLine (0).runs[0]->colour, juce::Colour (0xFF222222));

    // At the top centre of the screen.
    EXPECT_NEAR (bubble.getBounds().getCentreX(), content.getWidth() / 2, 2);
    EXPECT_LT (bubble.getY(), 10);
}

TEST_F (MainContent, LongBubbleTextsWrapWithinTheScreensWidth)
{
    // Twelve repeats of 23 characters make 276 characters, too long for one line of 769 pixels at
    // the skin's 17 point font.
    content.showBubbleMessage (juce::String::repeatedString ("Communications paused. ", 12), 0);
    const auto& layout = content.getBubble()->getTextLayout();
    EXPECT_GT (layout.getNumLines(), 1);
    EXPECT_LE (layout.getWidth(), 769.0f);
}

TEST_F (MainContent, PauseRefusalIsTextNinetyEightForTheDefaultTime)
{
    ManualClock clock (10000);
    ScopedClock scoped (clock);
    content.showPauseRefusedBubble();
    EXPECT_EQ (content.getBubble()->getText(), "Communications can only be paused from the ZQ3-Edit home screen.");
    EXPECT_TRUE (content.getBubble()->isVisible());
    // Again 10000 + 3000, so the refusal uses the skin's time and not one of its own.
    EXPECT_EQ (content.getBubble()->getExpiryTime(), 13000u);
}

TEST_F (MainContent, BackupToolRequestsWaitForTheMessageLoop)
{
    // The call only records the file and marks the request as pending. This test never runs the
    // message loop, so the tool must not be open when the checks are made.
    content.launchBackupTool ("/tmp/firmware.syx");
    EXPECT_EQ (content.getPendingToolFile(), "/tmp/firmware.syx");
    EXPECT_TRUE (content.isUpdatePending());
    EXPECT_FALSE (content.isBackupToolOpen());
}
} // namespace

TEST_F (MainContent, TheColourPaletteOpensWhereTheFrameAsksAndHidesAgain)
{
    // Two listeners of the same kind, so that a dismissal can be traced to the one that received
    // it.
    struct Listener : AmpChannelColorPalette::Listener
    {
        void channelColourChosen (int, int) override {}
        void paletteDismissed() override { ++dismissals; }
        int dismissals = 0;
    } first, second;

    auto* palette = content.getColourPalette();
    ASSERT_NE (palette, nullptr);
    EXPECT_FALSE (palette->isVisible());

    // The arguments are the channel, the swatch to mark as selected, the position in the screen
    // and the listener; the checks below read each of the first three back.
    content.showAmpChannelColorPalette (2, 5, {300, 640}, &first);
    EXPECT_TRUE (palette->isVisible());
    EXPECT_TRUE (palette->isAlwaysOnTop());
    EXPECT_EQ (palette->getPosition(), juce::Point<int> (300, 640));
    EXPECT_EQ (palette->getChannel(), 2);
    EXPECT_TRUE (palette->getSwatch (5)->getToggleState());

    // Opened again for another listener, only that one hears it.
    content.showAmpChannelColorPalette (1, 0, {310, 640}, &second);
    palette->dismiss();
    // The first listener hears nothing at all: being replaced by a second opening does not count
    // as a dismissal, nor does the later dismiss reach it.
    EXPECT_EQ (first.dismissals, 0);
    EXPECT_EQ (second.dismissals, 1);

    // Hiding drops the listener without calling it. The count stays at 1 through both this call
    // and the dismiss that follows, so a caller that hides the palette gets no message back.
    content.hideAmpChannelColorPalette();
    EXPECT_FALSE (palette->isVisible());
    EXPECT_FALSE (palette->isAlwaysOnTop());
    palette->dismiss();
    EXPECT_EQ (second.dismissals, 1) << "a hidden palette has no listener left";
}

TEST_F (MainContent, TheModifierDialogOpensForTheEditorsAndClosesWithTheModalPanels)
{
    auto* dialog = content.getModifierDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &content);
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 1538, 922));

    // The editors reach it through their host.
    ScreenHost& host = content;
    // Records the picker it is lent, to show that a control reached through the host gets the
    // screen's one picker and not another.
    struct Borrower : PickerUser
    {
        void setPicker (PickerWindow* p) override { lent = p; }
        PickerWindow* lent = nullptr;
    } borrower;
    host.lendPicker (borrower);
    EXPECT_NE (borrower.lent, nullptr);
    EXPECT_EQ (borrower.lent, content.getPicker());
    // Effect 58 and parameter 12 become the dialog's target. The call goes through the host
    // interface, as the editors do it, and must act on the screen's own dialog.
    EXPECT_TRUE (host.showModifierDialog (21, 58, 12, "Edit Modifier: Amp - Drive"));
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getTargetEffect(), 58);
    EXPECT_EQ (dialog->getTargetParameter(), 12);
    EXPECT_EQ (dialog->getResult(), ModifierDialog::resultOpened);
    EXPECT_EQ (content.findVisibleModalPanel(), dialog);

    // After the picker and the preferences, before the finder.
    content.getDeviceFinder()->setVisible (true);
    EXPECT_EQ (content.findVisibleModalPanel(), dialog);
    content.getPreferencesDialog()->setVisible (true);
    EXPECT_EQ (content.findVisibleModalPanel(), content.getPreferencesDialog());
    content.getPreferencesDialog()->setVisible (false);
    content.getDeviceFinder()->setVisible (false);

    // Resized while the dialog is open, so the zoom has to reach a visible panel as well as the
    // hidden ones.
    content.setSize (2 * 1538, 2 * 922);
    EXPECT_EQ (dialog->getScale(), 2.0);
    EXPECT_EQ (dialog->getBoundsInParent(), content.getLocalBounds());

    EXPECT_TRUE (content.closeModalPanels (false, false));
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (dialog->getResult(), ModifierDialog::resultClosed);
    // The finder and the preferences were hidden before, so null here shows that the modifier
    // dialog was the last panel open. Its result has moved from opened to closed.
    EXPECT_EQ (content.findVisibleModalPanel(), nullptr);
}
