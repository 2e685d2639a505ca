/*
 * Checks the dialog body's layout, painting and closing rules without showing a dialog on screen.
 * The body is built from in-memory props, given a message and asked for the areas its layout
 * produced; the expected sizes follow from the 16-pixel font and the image sizes in those props.
 * setMessage, setHyperlink and showLogo lay the body out themselves, whereas a change of iconType
 * needs a call to updateLayout.
 */
#include "DialogBodyFixture.h"
#include "controls/buttons/ORBToggleButton.h"
#include "controls/dialogs/GenericDialogContent.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Counts close requests instead of acting on them. The last constructor argument keeps it off the
// desktop, so it needs no peer.
struct RecordingDialog : juce::DialogWindow
{
    RecordingDialog()
        : juce::DialogWindow ("Message", juce::Colours::black, true, false)
    {
    }
    void closeButtonPressed() override { ++closes; }
    int closes = 0;
};

TEST (DialogBody, TextAreaHeightCountsTwoExtraLines)
{
    // The height is (lines + 2) x 16. An empty message has no lines, 2 x 16 = 32, while a trailing
    // line break opens one more: the last message counts four, 6 x 16 = 96.
    const struct
    {
        const char* message;
        int height;
    } cases[] = {{"", 32}, {"One line", 48}, {"Two\nlines", 64}, {"a\nb\nc\n", 96}};
    for (const auto& c : cases)
    {
        GenericDialogContent body (dialogBodyProps());
        body.setMessage (c.message);
        EXPECT_EQ (body.getTextArea().getHeight(), c.height) << c.message;
        EXPECT_EQ (body.getTextArea().getY(), 12) << c.message;
    }
}

TEST (DialogBody, WidensForItsWidestLineButNeverNarrows)
{
    const auto props = dialogBodyProps();
    GenericDialogContent body (props);
    EXPECT_EQ (body.getWidth(), 390);
    // Long enough to exceed the default width of 390, and placed between short lines so that the
    // widest line has to be searched for.
    const auto line = lineOfWidth (props.textFont, 500);
    ASSERT_EQ (body.getWidestLineWidth(), -1);
    body.setMessage ("short\n" + line + "\nshort");
    ASSERT_EQ (body.getWidestLineWidth(), static_cast<int> (std::ceil (props.textFont.getStringWidthFloat (line))));
    const int expected = body.getWidestLineWidth() + 10;
    EXPECT_EQ (body.getWidth(), expected);
    body.setMessage ("short");
    EXPECT_EQ (body.getWidth(), expected); // never narrower than it was
}

TEST (DialogBody, HyperlinkTakesSpaceOnlyWhenShown)
{
    GenericDialogContent body (dialogBodyProps());
    body.setMessage ("Hello");
    const int buttonY = body.getButtonArea().getY();
    // A URL without a text counts as no link, so nothing moves.
    body.setHyperlink ("", "https://example.com");
    EXPECT_FALSE (body.getLinkButton()->isVisible());
    EXPECT_EQ (body.getButtonArea().getY(), buttonY);
    EXPECT_TRUE (body.getLinkArea().isEmpty());

    body.setHyperlink ("Product page", "https://example.com");
    EXPECT_TRUE (body.getLinkButton()->isVisible());
    EXPECT_EQ (body.getLinkArea().getY(), body.getTextArea().getBottom());
    EXPECT_EQ (body.getLinkArea().getHeight(), 20); // 1.25 x 16
    // The button moves down by the link's height and one 16-pixel gap.
    EXPECT_EQ (body.getButtonArea().getY(), buttonY + 20 + 16);
    EXPECT_NEAR (body.getLinkArea().getCentreX(), body.getWidth() / 2, 1);
}

TEST (DialogBody, IconsIndentTheTextUnlessTheLogoIsShown)
{
    GenericDialogContent body (dialogBodyProps());
    body.setMessage ("Careful");
    body.iconType = 5;
    body.updateLayout();
    const int w = body.getWidth();
    EXPECT_EQ (body.getIconArea(), juce::Rectangle<int> (0, 0, 48, 48));
    EXPECT_EQ (body.getTextArea().getX(), 48);
    // The icon's 48 pixels are taken off both sides, 2 x 48 = 96, so the text stays centred in the
    // window.
    EXPECT_EQ (body.getTextArea().getWidth(), w - 96);

    body.showLogo();
    // The logo sits above the text, so the side margins go and the text starts below the logo's 30
    // pixels.
    EXPECT_EQ (body.getTextArea().getX(), 0);
    EXPECT_EQ (body.getTextArea().getWidth(), body.getWidth());
    EXPECT_EQ (body.getLogoArea().getY(), 12);
    EXPECT_EQ (body.getLogoArea().getX(), body.getWidth() / 2 - 60);
    EXPECT_EQ (body.getTextArea().getY(), 12 + 30);

    body.clearIcon();
    EXPECT_TRUE (body.getIconArea().isEmpty());
}

TEST (DialogBody, HeightCoversTheTallestIconAndTheButton)
{
    GenericDialogContent body (dialogBodyProps());
    body.setMessage ("Stop");
    EXPECT_EQ (body.getHeight(), body.getButtonArea().getBottom() + 12);
    body.iconType = 1; // a 300-pixel icon
    body.updateLayout();
    // The icon reaches below the button, so it sets the height instead.
    EXPECT_EQ (body.getHeight(), 300 + 12);
    EXPECT_NEAR (body.getButtonArea().getCentreX(), body.getWidth() / 2, 1);
}

TEST (DialogBody, IconTypesPickTheirImages)
{
    const auto props = dialogBodyProps();
    GenericDialogContent body (props);
    // The props fill only three icon images: type 1 is the stop icon, 5 the warning and 6 its
    // small version. Types without an image, and unknown ones such as -1, give an empty image of
    // width 0.
    const struct
    {
        int type;
        int width;
    } cases[] = {{0, 0}, {1, 48}, {2, 0}, {3, 0}, {5, 48}, {6, 24}, {7, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        body.iconType = c.type;
        EXPECT_EQ (body.getIconImage().getWidth(), c.width) << c.type;
    }
}

TEST (DialogBody, WithoutASkinItIsPlainGreyWithBlackText)
{
    // With default props the message is not even measured: width and height keep fixed values and
    // neither button exists.
    GenericDialogContent body ({});
    body.setMessage ("Hello");
    EXPECT_EQ (body.getWidth(), 390);
    EXPECT_EQ (body.getHeight(), 245);
    EXPECT_EQ (body.getCloseButton(), nullptr);
    EXPECT_EQ (body.getLinkButton(), nullptr);
    EXPECT_EQ (body.getWidestLineWidth(), -1);
    const auto image = PaintHelpers::paintToImage (body);
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xFF828384u);
}

TEST (DialogBody, PaintsBackgroundIconAndCentredMessage)
{
    GenericDialogContent body (dialogBodyProps());
    body.setMessage ("Hello there");
    body.iconType = 5;
    body.updateLayout();
    const auto image = PaintHelpers::paintToImage (body);
    EXPECT_EQ (image.getPixelAt (body.getWidth() - 2, 2).getARGB(), 0xFF2B2E33u);
    EXPECT_EQ (image.getPixelAt (10, 20).getARGB(), juce::Colour (juce::Colours::orange).getARGB());
    // The text area starts right of the icon, so the bright orange is not counted; the text colour
    // has a brightness of about 0.9 and the background 0.2.
    const auto text = body.getTextArea();
    EXPECT_GT (PaintHelpers::countPixels (image, text, [] (juce::Colour c) { return c.getBrightness() > 0.6f; }), 10);
}

TEST (DialogBody, ButtonTextBecomesTheCloseLabel)
{
    GenericDialogContent body (dialogBodyProps());
    EXPECT_EQ (body.getCloseButton()->labels[0].text, "Close");
    body.setButtonText ("OK");
    EXPECT_EQ (body.getButtonText(), "OK");
    EXPECT_EQ (body.getCloseButton()->labels[0].text, "OK");
}

TEST (DialogBody, EnterEscapeAndSpaceCloseTheDialogOtherKeysDoNot)
{
    const struct
    {
        int key;
        bool closes;
    } cases[] = {{juce::KeyPress::returnKey, true},
                 {juce::KeyPress::escapeKey, true},
                 {juce::KeyPress::spaceKey, true},
                 {'a', false},
                 {juce::KeyPress::tabKey, false}};
    for (const auto& c : cases)
    {
        RecordingDialog window;
        GenericDialogContent body (dialogBodyProps());
        window.setContentNonOwned (&body, true);
        // Called directly, so neither focus nor a peer plays a part; the result tells the caller
        // whether the key was used.
        EXPECT_EQ (body.keyPressed (juce::KeyPress (c.key)), c.closes) << c.key;
        EXPECT_EQ (window.closes, c.closes ? 1 : 0) << c.key;
        // Detaches the body before it is destroyed, which happens ahead of the window as it was
        // declared later.
        window.clearContentComponent();
    }
}

TEST (DialogBody, CloseWithoutADialogWindowDoesNothing)
{
    juce::Component parent;
    GenericDialogContent body (dialogBodyProps());
    parent.addAndMakeVisible (body);
    body.closeDialog();
    EXPECT_TRUE (body.isVisible());
}
} // namespace
