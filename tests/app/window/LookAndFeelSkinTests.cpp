/*
 * Loads skin text through a fixture into a ZQ3LookAndFeel and checks what arrives: colours, fonts,
 * offsets and images by value, and drawing by the pixels it leaves in an off-screen image. Several
 * tests share one full skin, whose colours are nearly all different, so a value read from the
 * wrong attribute shows up. Drawing tests load a skin first where its fonts or colours matter,
 * then hand a painting lambda to PaintHelpers and count or compare pixels. Title-bar buttons are
 * also followed through their lifetime, because the look and feel owns some of them and hands
 * others to the caller.
 */
#include "LookAndFeelSkinFixture.h"
#include "app/window/ZQ3LookAndFeel.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Some entries are there for their edge cases: a font file that does not exist, a colour with a 0x
// prefix, negative positions that count from the right end of the title bar, and a maximise button
// with an image for its "on" state. There is no entry for a minimise button or for the dialog's
// stop icon, so the tests can check that those stay empty.
const char* const fullSkin = R"(
  <PopupMenuSkin menuBackgroundColor="FF101010" menuBorderColor="FF202020" fontHeaderColor="FF303030"
                 fontColor="FF404040" itemHighlightedColor="FF505050" fontHighlightedColor="FF606060"
                 headerTextColour="FF707070" fontSize="20" font="Fonts/Roboto-Regular.ttf"/>
  <MenuBarSkin topLevelTextColor="FF111111" topLevelTextColorSelected="FF222222" itemHighlightedColor="FF333333"
               fontSize="17" font="Fonts/Roboto-Regular.ttf" positionX="8" positionY="2" width="400" height="22"/>
  <AlertWindowSkin backgroundColor="FF010203" fontColor="FF040506" borderColor="FF070809"
                   fontSize="18" font="Fonts/Roboto-Regular.ttf" msgFontSize="15" msgFont="Fonts/NoSuch.ttf"/>
  <TitlebarSkin gradientTop="FF3A3E45" gradientBtm="FF1C1E22" height="30">
    <Widget name="connectedIcon" positionX="6" positionY="3" font="Fonts/Roboto-Regular.ttf" fontColor="FFABCDEF"
            fontSize="14"/>
    <Widget name="pauseButton" positionX="-150" positionY="4" upImage="P/up.png"/>
    <Widget name="settingsButton" positionX="-124" positionY="4" upImage="P/up.png"/>
    <Widget name="netbookButton" positionX="-98" positionY="4" upImage="P/up.png"/>
    <Widget name="closeButton" positionX="-25" positionY="4" upImage="P/up.png" overImage="P/over.png"
            downImage="P/down.png" toolTip="Close"/>
    <Widget name="maximizeButton" positionX="-47" positionY="5" upImage="P/up.png" upImageOn="P/on.png"
            toolTip="Maximise"/>
  </TitlebarSkin>
  <TooltipSkin backgroundColor="FF0A0B0C" outlineColor="FF0D0E0F" textColor="FF101112"/>
  <ScrollbarSkin backgroundColor="FF131415" thumbColor="FF161718" trackColor="0xFFBABDBD"/>
  <TableHeaderSkin gradientTop="FF191A1B" gradientBtm="FF1C1D1E" font="Fonts/Roboto-Regular.ttf" fontColor="FFFFFFFF"
                   fontSize="14" columnDividerColor="FF00FF00" columnDividerWidth="1"/>
  <GenericDialog imageLogo="P/logo.png" iconWarning="P/icon.png" textFont="Fonts/Roboto-Regular.ttf"
                 textFontSize="16" textFontColor="FFE6E6E6" backgroundColor="FF2B2E33" yOffsetImage="12">
    <Widget name="okButton" imageUp="P/button.png" imageDown="P/button.png" labelFontSize="15"
            labelTextRect="0,0,80,24" labelTextJustify="36" labelFontColor="FFE6E6E6"/>
  </GenericDialog>)";

// Reduces a colour to its 0xAARRGGBB number, so that alpha is compared too and an expected value
// can be written with the same digits as in the skin: FF202020 becomes 0xFF202020u.
juce::uint32 argb (juce::Colour c) { return c.getARGB(); }

// A single load has to fill three kinds of target: colour ids that components look up, members of
// the look and feel, and the dialogProps structure. The expectations follow the order of the
// sections in the skin.
TEST (LookAndFeelSkin, ReadsEverySectionIntoItsColourIdsAndMembers)
{
    LookAndFeelSkin fixture ("lafall", fullSkin);
    // Without a loaded skin the expectations below would all be about initial values, so the test
    // stops here and shows the loader's message.
    ASSERT_EQ (fixture.loadError, "");
    ZQ3LookAndFeel look;
    look.loadSkin (fixture.skin);

    // The ids are written as numbers, which ties the test to the values themselves. The second row
    // shows that the header text takes headerTextColour (707070) and not fontHeaderColor (303030);
    // the last row shows that a 0x prefix does not disturb the colour.
    const struct
    {
        int colourId;
        juce::uint32 expected;
    } colourIds[] = {
        {0x1000700, 0xFF101010}, {0x1000601, 0xFF707070}, {0x1000600, 0xFF404040}, {0x1000900, 0xFF505050},
        {0x1000800, 0xFF606060}, {0x1001800, 0xFF010203}, {0x1001810, 0xFF040506}, {0x1001820, 0xFF070809},
        {0x1001b00, 0xFF0A0B0C}, {0x1001c10, 0xFF0D0E0F}, {0x1001c00, 0xFF101112}, {0x1000300, 0xFF131415},
        {0x1000400, 0xFF161718}, {0x1000401, 0xFFBABDBD},
    };
    for (const auto& row : colourIds)
        EXPECT_EQ (argb (look.findColour (row.colourId)), row.expected) << std::hex << row.colourId;

    EXPECT_EQ (argb (look.getPopupMenuBorderColour()), 0xFF202020u);
    EXPECT_FLOAT_EQ (look.getPopupMenuFontSize(), 20.0f);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 20.0f);
    // The expected name is that of the typeface family, without the path or the -Regular ending of
    // the font file.
    EXPECT_EQ (look.getPopupMenuFont().getTypefaceName(), "Roboto");

    EXPECT_EQ (argb (look.menuBar.textColour), 0xFF111111u);
    EXPECT_EQ (argb (look.menuBar.selectedTextColour), 0xFF222222u);
    EXPECT_EQ (argb (look.menuBar.highlightColour), 0xFF333333u);
    EXPECT_FLOAT_EQ (look.menuBar.font.getHeight(), 17.0f);
    // positionX, positionY, width and height become x, y, width and height in that order.
    EXPECT_EQ (look.menuBar.bounds, juce::Rectangle<int> (8, 2, 400, 22));

    EXPECT_FLOAT_EQ (look.getAlertWindowFont().getHeight(), 18.0f);
    EXPECT_FLOAT_EQ (look.getAlertWindowMessageFont().getHeight(), 15.0f); // no typeface: size still applied

    // The initial height is 26, so 30 can only have come from the skin.
    EXPECT_EQ (look.titleBarHeight, 30);
    EXPECT_EQ (argb (look.getTitleGradientTop()), 0xFF3A3E45u);
    EXPECT_EQ (argb (look.getTitleGradientBottom()), 0xFF1C1E22u);
    EXPECT_EQ (look.getTitleIconPosition(), juce::Point<int> (6, 3));
    EXPECT_EQ (argb (look.getTitleStatusColour()), 0xFFABCDEFu);
    // These are assertions because the lines below dereference the buttons.
    ASSERT_NE (look.pauseButton, nullptr);
    ASSERT_NE (look.settingsButton, nullptr);
    ASSERT_NE (look.viewSizeButton, nullptr);
    // With toggling on a click switched off, the button's state changes only when code sets it.
    EXPECT_FALSE (look.pauseButton->getClickingTogglesState());
    EXPECT_FALSE (look.pauseButton->getWantsKeyboardFocus());
    EXPECT_FALSE (look.viewSizeButton->getWantsKeyboardFocus());
    // The widget named netbookButton in the skin is what fills viewSizeButton. Its negative
    // position is stored as it stands; the width of the title bar is not known at load time.
    EXPECT_EQ (look.viewSizeButtonOffset, -98);
    EXPECT_EQ (look.getCloseButtonImages().toolTip, "Close");
    EXPECT_EQ (look.getCloseButtonImages().positionX, -25);
    EXPECT_NE (look.getCloseButtonImages().images[2], nullptr);
    // The maximise entry has only upImage and upImageOn, yet slot 3 is filled: an image goes to a
    // fixed slot, whatever number of images was given before it.
    EXPECT_NE (look.getMaximiseButtonImages().images[3], nullptr);
    // The skin has no minimise entry, so the slot stays null and code that uses these images has
    // to allow for that.
    EXPECT_EQ (look.getMinimiseButtonImages().images[0], nullptr);

    EXPECT_EQ (argb (look.getHeaderGradientTop()), 0xFF191A1Bu);
    EXPECT_EQ (argb (look.getHeaderDividerColour()), 0xFF00FF00u);
    EXPECT_EQ (look.getHeaderDividerWidth(), 1);

    const auto& d = look.dialogProps;
    EXPECT_TRUE (d.loaded);
    // The bounds start at 0, 0 although the skin has yOffsetImage="12": that offset is kept apart
    // in imageOffsetY and is not added here.
    EXPECT_EQ (d.logoBounds, juce::Rectangle<int> (0, 0, 120, 30));
    EXPECT_EQ (d.iconWarning.getWidth(), 48);
    // An icon that the skin does not mention is an invalid image, which JUCE lets code test with
    // isValid().
    EXPECT_FALSE (d.iconStop.isValid());
    EXPECT_FLOAT_EQ (d.textFont.getHeight(), 16.0f);
    EXPECT_EQ (d.imageOffsetY, 12);
    EXPECT_EQ (d.okButton.bounds, juce::Rectangle<int> (0, 0, 80, 24));
    EXPECT_EQ (d.okButton.labelJustify, 36);
    EXPECT_EQ (argb (d.okButton.labelColour), 0xFFE6E6E6u);
}

// Colour text is read digit by digit as hexadecimal, with no colour names and no assumed alpha.
// Characters that are not hexadecimal digits are skipped: "black" leaves b, a and c, which gives
// 0x00000BAC.
TEST (LookAndFeelSkin, ColoursAreReadAsPlainHexadecimal)
{
    LookAndFeelSkin fixture ("lafhex", R"(<PopupMenuSkin fontHeaderColor="FF303030"/>
                                          <ScrollbarSkin trackColor="black" thumbColor="FFFFFF"/>)");
    ZQ3LookAndFeel look;
    look.loadSkin (fixture.skin);
    // Only fontHeaderColor is given, and it does not feed this id. The attribute that does,
    // headerTextColour, is absent, and the colour comes out as transparent black.
    EXPECT_EQ (argb (look.findColour (juce::PopupMenu::headerTextColourId)), 0x00000000u);
    EXPECT_EQ (argb (look.findColour (juce::ScrollBar::trackColourId)), 0x00000BACu);
    // Six digits fill only the red, green and blue bytes. FFFFFF is therefore 0x00FFFFFF, a white
    // that is fully transparent, and a skin has to write FFFFFFFF for an opaque one.
    EXPECT_EQ (look.findColour (juce::ScrollBar::thumbColourId).getAlpha(), 0);
}

TEST (LookAndFeelSkin, MissingSectionsKeepTheInitialValues)
{
    LookAndFeelSkin fixture ("lafnone", "<MainContent/>");
    // This one never loads a skin, so it supplies the initial colours to compare with and they
    // need not be repeated here as numbers.
    ZQ3LookAndFeel plain;
    ZQ3LookAndFeel look;
    look.loadSkin (fixture.skin);
    EXPECT_EQ (look.titleBarHeight, 26);
    EXPECT_EQ (argb (look.menuBar.selectedTextColour), 0xFFFFCC00u);
    EXPECT_EQ (argb (look.menuBar.textColour), 0xFF909090u);
    EXPECT_EQ (look.pauseButton, nullptr);
    EXPECT_FALSE (look.dialogProps.loaded);
    // These are the background ids of the popup menu, the scrollbar, the tooltip and the alert
    // window, one for each of four sections that the skin lacks.
    for (int id : {0x1000700, 0x1000300, 0x1001b00, 0x1001800})
        EXPECT_EQ (look.findColour (id), plain.findColour (id));
    // Text editors have no section even in the full skin; the look and feel itself makes them
    // black on white.
    EXPECT_EQ (argb (look.findColour (juce::TextEditor::backgroundColourId)), 0xFFFFFFFFu);
    EXPECT_EQ (argb (look.findColour (juce::TextEditor::textColourId)), 0xFF000000u);
}

// The look and feel owns the title-bar buttons that a window holds as children.
TEST (LookAndFeelSkin, TitleBarButtonsLeaveTheirWindowWhenReplacedOrDestroyed)
{
    LookAndFeelSkin fixture ("lafown", fullSkin);
    // The window stands outside the inner block so that it outlives the look and feel. The last
    // expectation then shows that destroying the look and feel takes the button out of a window
    // that is still alive.
    juce::Component window;
    {
        ZQ3LookAndFeel look;
        look.loadSkin (fixture.skin);
        // addAndMakeVisible does not take ownership, so the unique_ptr stays the only owner and
        // the window holds a plain pointer.
        window.addAndMakeVisible (look.pauseButton.get());
        window.addAndMakeVisible (look.settingsButton.get());
        ASSERT_EQ (window.getNumChildComponents(), 2);

        // Loading again destroys the old buttons, and a JUCE component leaves its parent when it
        // is destroyed, so the count falls from 2 to 0. The new buttons are not added for the
        // window: whoever reloads a skin has to add them again.
        look.loadSkin (fixture.skin);
        EXPECT_EQ (window.getNumChildComponents(), 0);
        window.addAndMakeVisible (look.viewSizeButton.get());
        ASSERT_EQ (window.getNumChildComponents(), 1);
    }
    EXPECT_EQ (window.getNumChildComponents(), 0);
}

// Text without the marker is shown unchanged. With it, everything up to and including the opening
// quote goes, and so does the closing quote, so "a shortcut: 'Q'" shows Q. If the closing quote is
// missing, as in "shortcut: 'x", nothing is shown.
TEST (LookAndFeelPopup, ShortcutTextKeepsTheCharacterAfterTheMarker)
{
    const struct
    {
        const char* given;
        const char* shown;
    } cases[] = {
        {"shortcut: 'S'", "S"},   {"Ctrl+S", "Ctrl+S"}, {"shortcut: '", ""},
        {"shortcut: 'x", ""},     {"shortcut: ''", ""}, {"", ""},
        {"a shortcut: 'Q'", "Q"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZQ3LookAndFeel::popupShortcutText (c.given), c.shown) << c.given;
}

TEST (LookAndFeelPopup, SeparatorDrawsADarkAndALightRow)
{
    // No skin is loaded, since the two line colours are fixed and do not come from one.
    ZQ3LookAndFeel look;
    const auto image = PaintHelpers::paintWith (
        60, 10,
        [&] (juce::Graphics& g) {
            // The first flag makes the item a separator and the second makes it active; a
            // separator needs no text, shortcut or icon.
            look.drawPopupMenuItem (g, {0, 0, 60, 10}, true, true, false, false, false, {}, {}, nullptr, nullptr);
        });
    // In an item 10 pixels high the two rows meet at the middle, 4 above and 5 below. The image
    // starts out clear, so the pixels keep the translucent colours they were drawn with.
    EXPECT_EQ (argb (image.getPixelAt (30, 4)), 0x33000000u);
    EXPECT_EQ (argb (image.getPixelAt (30, 5)), 0x66FFFFFFu);
    EXPECT_EQ (image.getPixelAt (2, 4).getAlpha(), 0); // 5 pixels kept free on each side
    EXPECT_EQ (image.getPixelAt (57, 5).getAlpha(), 0);
    EXPECT_EQ (PaintHelpers::countPixels (image, {0, 0, 60, 4}, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
}

// The cases fit a limit of item height / 1.3, as in JUCE's own look and feels. A height of 13
// allows 10, so the skin's 20 is cut down; a height of 40 allows about 30, so 20 stays.
TEST (LookAndFeelPopup, ItemFontIsClampedToTheItemHeight)
{
    LookAndFeelSkin fixture ("lafpop", fullSkin); // popup font 20
    ZQ3LookAndFeel look;
    look.loadSkin (fixture.skin);
    // The look and feel is a parameter so that the tested one and the reference draw the very same
    // item. "Hg" has a tall letter and one that reaches below the baseline, which makes the drawn
    // height follow the font size.
    const auto paintItem = [&] (ZQ3LookAndFeel& laf, int h)
    {
        return PaintHelpers::paintWith (
            120, h,
            [&] (juce::Graphics& g) {
                laf.drawPopupMenuItem (g, {0, 0, 120, h}, false, true, false, false, false, "Hg", {}, nullptr, nullptr);
            });
    };
    const auto inkHeight = [] (const juce::Image& im) { return PaintHelpers::inkRows (im).getLength(); };

    // A 13-pixel item draws exactly as with a 10-pixel font from the skin.
    LookAndFeelSkin tenFixture ("lafpop10", R"(<PopupMenuSkin fontColor="FF404040" fontSize="10"
                                                             font="Fonts/Roboto-Regular.ttf"/>)");
    // Typeface and text colour equal those of the full skin, so for a plain item the font size is
    // the only difference that counts.
    ZQ3LookAndFeel reference;
    reference.loadSkin (tenFixture.skin);
    const auto small = paintItem (look, 13);
    const auto expected = paintItem (reference, 13);
    // Two empty images would also be equal, so this makes sure that text was drawn at all.
    EXPECT_GT (inkHeight (small), 4);
    // The assertion ends the test at the first pixel that differs, instead of reporting up to 1560
    // of them.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ (small.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;

    const auto tall = paintItem (look, 40);
    EXPECT_GT (inkHeight (tall), inkHeight (small) + 4); // a tall item keeps its 20-pixel font
}

TEST (LookAndFeelTitleBar, DialogWindowsShowTheirNameAndTheMainWindowOnlyItsGradient)
{
    LookAndFeelSkin fixture ("laftitle", fullSkin);
    ZQ3LookAndFeel look;
    look.loadSkin (fixture.skin);

    // Everything but the name is the same in both calls, so the name alone decides whether a
    // window is drawn as a dialog or as the main window.
    const auto paintTitle = [&] (const juce::String& name)
    {
        juce::DocumentWindow window (name, juce::Colours::black, juce::DocumentWindow::allButtons, false);
        return PaintHelpers::paintWith (
            400, 26,
            [&] (juce::Graphics& g) { look.drawDocumentWindowTitleBar (window, g, 400, 26, 0, 0, nullptr, false); });
    };

    const auto dialog = paintTitle ("Preferences");
    // Only pixels fully covered by a letter have exactly the text colour; the smoothed edges blend
    // with the gradient and are not counted.
    const auto text = PaintHelpers::countPixels (dialog, [] (juce::Colour c) { return argb (c) == 0xFFF5F5F5u; });
    EXPECT_GT (text, 20);
    // The gradient covers the whole title bar, so the rows of the text cannot be measured on it
    // directly. The bright pixels are copied to a clear image first; the text is far above a
    // brightness of 0.6 and the dark gradient below it.
    const auto textRows =
        PaintHelpers::inkRows (PaintHelpers::paintWith (400, 26,
                                                        [&] (juce::Graphics& g)
                                                        {
                                                            for (int y = 0; y < 26; ++y)
                                                                for (int x = 0; x < 400; ++x)
                                                                    if (dialog.getPixelAt (x, y).getBrightness() > 0.6f)
                                                                        g.fillRect (x, y, 1, 1);
                                                        }));
    EXPECT_GE (textRows.getLength(), 10); // 0.65 x 26: capitals about 12 pixels high
    const auto textColumns =
        PaintHelpers::countPixels (dialog, {0, 0, 150, 26}, [] (juce::Colour c) { return c.getBrightness() > 0.6f; });
    EXPECT_EQ (textColumns, 0); // centred, not at the left

    // Not on the desktop, the window is inactive: the contrasted gradient, and for the main
    // window nothing else.
    const auto main = paintTitle ("ZQ3-Edit");
    const auto top = juce::Colour (0xFF3A3E45).contrasting (0.15f);
    const auto bottom = juce::Colour (0xFF1C1E22).contrasting (0.15f);
    // The small tolerance allows for rounding in the gradient, whose first and last rows need not
    // hit the end colours exactly.
    EXPECT_NEAR (main.getPixelAt (200, 0).getRed(), top.getRed(), 2);
    EXPECT_NEAR (main.getPixelAt (200, 25).getRed(), bottom.getRed(), 3);
    EXPECT_NE (argb (main.getPixelAt (200, 0)), 0xFF3A3E45u);
    // Each row is compared with its own first pixel. A vertical gradient passes, while a letter or
    // an icon anywhere in the row fails.
    for (int y = 0; y < 26; ++y)
        for (int x = 1; x < 400; ++x)
            ASSERT_EQ (main.getPixelAt (x, y), main.getPixelAt (0, y)) << x << "," << y;
}

// A button's x is the width of the title bar plus its negative position: 1000 - 25 = 975 and 1000
// - 47 = 953. Its y is the skin's position alone. The title bar's own offset of 7 and 3 is not
// added, and the final argument, which asks for buttons on the left, has no effect.
TEST (LookAndFeelTitleBar, WindowButtonsArePlacedFromTheTitleBarsRightEnd)
{
    LookAndFeelSkin fixture ("lafbtn", fullSkin);
    ZQ3LookAndFeel look;
    look.loadSkin (fixture.skin);
    // With 0 as its button flags the window creates no buttons of its own, so only those made
    // below are placed.
    juce::DocumentWindow window ("w", juce::Colours::black, 0, false);
    // The caller owns what createDocumentWindowButton returns, unlike the pause and settings
    // buttons, which stay with the look and feel.
    std::unique_ptr<juce::Button> close (look.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> maximise (look.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    EXPECT_EQ (close->getName(), "Close");
    look.positionDocumentWindowButtons (window, 7, 3, 1000, 26, nullptr, maximise.get(), close.get(), true);
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (975, 4, 18, 16));
    EXPECT_EQ (maximise->getBounds(), juce::Rectangle<int> (953, 5, 18, 16));

    auto* drawable = dynamic_cast<juce::DrawableButton*> (maximise.get());
    ASSERT_NE (drawable, nullptr);
    // ImageRaw shows an image at its own size and position instead of fitting it to the button.
    EXPECT_EQ (drawable->getStyle(), juce::DrawableButton::ImageRaw);
    // The toggled state selects the upImageOn picture, which is recognised below by its yellow
    // pixel. No notification is sent, as nothing listens.
    maximise->setToggleState (true, juce::dontSendNotification);
    auto* on = dynamic_cast<juce::DrawableImage*> (drawable->getCurrentImage());
    ASSERT_NE (on, nullptr);
    EXPECT_EQ (on->getImage().getPixelAt (1, 1), juce::Colour (juce::Colours::yellow));
}

TEST (LookAndFeelTableHeader, DividerAtTheRightAndSortedColumnsMakeRoomForTheArrow)
{
    LookAndFeelSkin fixture ("lafhead", fullSkin);
    ZQ3LookAndFeel look;
    look.loadSkin (fixture.skin);
    juce::TableHeaderComponent header;
    // Twenty wide letters cannot fit into 100 pixels, so the text runs as far right as the column
    // lets it, and its end shows how much room was kept free.
    const auto paintColumn = [&] (int flags)
    {
        return PaintHelpers::paintWith (
            100, 30,
            [&] (juce::Graphics& g)
            { look.drawTableHeaderColumn (g, header, "WWWWWWWWWWWWWWWWWWWW", 1, 100, 30, false, false, flags); });
    };
    // Light and nearly grey picks out the white text: the green divider is too saturated, and the
    // header gradient and the sort arrow are too dark.
    const auto isText = [] (juce::Colour c)
    { return c.getAlpha() > 0x80 && c.getBrightness() > 0.5f && c.getSaturation() < 0.2f; };

    const auto plain = paintColumn (juce::TableHeaderComponent::visible);
    EXPECT_EQ (argb (plain.getPixelAt (99, 15)), 0xFF00FF00u);
    // A width of 1 colours column 99 only, so the pixel beside it must not be pure green.
    EXPECT_EQ (plain.getPixelAt (98, 15).getGreen() == 0xFF && plain.getPixelAt (98, 15).getRed() == 0, false);
    EXPECT_GT (PaintHelpers::countPixels (plain, {82, 0, 14, 30}, isText), 0);

    const auto sorted = paintColumn (juce::TableHeaderComponent::sortedForwards);
    EXPECT_EQ (PaintHelpers::countPixels (sorted, {82, 0, 14, 30}, isText), 0); // 15 pixels lost to the arrow
    // The arrow is found as nearly black pixels. The darkest header colour of the skin, 191A1B,
    // has a brightness of 27 / 255, about 0.106, and so stays just above the limit.
    EXPECT_GT (PaintHelpers::countPixels (sorted, {83, 0, 13, 30},
                                          [] (juce::Colour c) { return c.getAlpha() > 0 && c.getBrightness() < 0.1f; }),
               0);
}

TEST (LookAndFeelResizer, FixedThirteenPixelPattern)
{
    ZQ3LookAndFeel look;
    // The area is far larger than the pattern, so a drawing that scaled with the given 40 x 40
    // would reach beyond column or row 13 and fail.
    const auto image =
        PaintHelpers::paintWith (40, 40, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 40, 40, false, false); });
    EXPECT_EQ (PaintHelpers::countPixels (image, {14, 0, 26, 40}, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
    EXPECT_EQ (PaintHelpers::countPixels (image, {0, 14, 40, 26}, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
    EXPECT_GT (
        PaintHelpers::countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 0x80 && c.getRed() < 0x40; }), 4);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0); // the top-left corner stays clear
    EXPECT_GT (image.getPixelAt (12, 12).getAlpha(), 0);
}

TEST (LookAndFeelBusy, WaitCursorOverTextFields)
{
    ZQ3LookAndFeel look;
    juce::TextEditor field;
    field.setLookAndFeel (&look);
    EXPECT_EQ (look.getMouseCursorFor (field), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    // The busy state is looked up whenever a cursor is asked for, so the field needs no call of
    // its own.
    look.setBusy (true);
    EXPECT_EQ (look.getMouseCursorFor (field), juce::MouseCursor (juce::MouseCursor::WaitCursor));
    // JUCE expects that no component still uses a look and feel when that is destroyed.
    field.setLookAndFeel (nullptr);
}
} // namespace
