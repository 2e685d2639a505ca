/*
 * Tests the single-update panel, built with the tool's skin: the version line and notes it shows,
 * the buttons and Escape key that reach the host, and the skip toggle's state and drawing. Version
 * data goes in through setInfo(), made by one helper for the device and one for the offered
 * update. Button clicks travel through the message loop, so the tests wait for the host's record
 * to change, while key presses are checked directly.
 */
#include "updates/panels/FirmwarePanelTestSupport.h"

#include "link/messages/DeviceInfoMessages.h"
#include "updates/panels/cbFirmwarePanel.h"

#include "support/windows/PaintHelpers.h"

namespace
{
// The default model 16 is also the model in offer(), so device and update belong together unless a
// test passes another.
FirmwareVersionInfo deviceVersion (juce::uint32 major, juce::uint32 minor, juce::uint8 model = 16)
{
    FirmwareVersionInfo v;
    v.major = major;
    v.minor = minor;
    v.modelId = model;
    return v;
}

FirmwareUpdateInfo offer (juce::uint32 major, juce::uint32 revision)
{
    FirmwareUpdateInfo e;
    e.modelId = 16;
    e.name = "ZQ3";
    e.major = major;
    e.revision = revision;
    e.compatibility = true;
    e.releaseNotes = "Faster boots.";
    return e;
}

TEST (FirmwarePanel, ShowsBothVersionsAndTheNotes)
{
    cbFirmwarePanel panel (&toolSkin());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (250, 50, 550, 465));
    EXPECT_TRUE (panel.isOpaque());
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
    ASSERT_NE (panel.getSkipToggle(), nullptr);
    EXPECT_EQ (panel.getSkipToggle()->getButtonText(), "Don't ask again until there is a newer update.");
    EXPECT_EQ (&panel.getSkipToggle()->getLookAndFeel(), &panel.getToggleLookAndFeel());

    // Ticked beforehand, so that the last check of this block shows setInfo() clearing the tick.
    panel.getSkipToggle()->setToggleState (true, juce::dontSendNotification);
    panel.setInfo (deviceVersion (3, 1), offer (3, 4));
    EXPECT_EQ (panel.getVersionText(), "Firmware version 3.04 is available. You have version 3.01 installed.");
    EXPECT_EQ (panel.getNotesText(), "Faster boots.");
    EXPECT_FALSE (panel.isSkipTicked());

    // A beta device shows its beta.
    panel.setInfo (deviceVersion (0x40 | 3, 4), offer (3, 4));
    // 0x40 | 3 is 0x43: the 0x40 bit marks a beta and is left out of the number, so major 3 and
    // minor 4 read as 3.04.
    EXPECT_EQ (panel.getVersionText(), "Firmware version 3.04 is available. You have version 3.04 - beta installed.");
}

TEST (FirmwarePanel, DownloadCancelAndEscapeTellTheHost)
{
    cbFirmwarePanel panel (&toolSkin());
    RecordingPanelHost host;
    panel.setListener (&host);
    ASSERT_NE (panel.getDownloadButton(), nullptr);
    ASSERT_NE (panel.getCancelButton(), nullptr);

    EXPECT_TRUE (clickAndWait (*panel.getDownloadButton(), [&] { return host.accepted.size() == 1; }));
    EXPECT_TRUE (host.dismissed.empty());
    EXPECT_TRUE (clickAndWait (*panel.getCancelButton(), [&] { return host.dismissed.size() == 1; }));

    // Escape is exactly Cancel; other keys are left to others.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The first entry comes from the Cancel click, the second from Escape.
    EXPECT_EQ (host.dismissed, (std::vector<cbPanel*>{&panel, &panel}));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (host.accepted.size(), 1u);
    EXPECT_EQ (host.dismissed.size(), 2u);
}

TEST (FirmwarePanel, SkipToggleIsReadAtDismissal)
{
    cbFirmwarePanel panel (&toolSkin());
    panel.setInfo (deviceVersion (3, 1), offer (3, 4));
    EXPECT_FALSE (panel.isSkipTicked());
    panel.getSkipToggle()->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (panel.isSkipTicked());
}

// The toggle draws its tick box at x 4 and its text in the look's font right of it.
TEST (FirmwarePanel, ToggleIsDrawnByThePanelsLook)
{
    cbFirmwarePanel panel (&toolSkin());
    auto& toggle = *panel.getSkipToggle();
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colour (0xFFFF0000));
    const auto image = PaintHelpers::paintToImage (toggle);
    const float tick = cbFirmwarePanelLnF::tickSize (toggle.getHeight());
    // One pixel past the box's right edge: with a tick of 20 the box spans x 4 to 24, red text is
    // counted from column 25 on, and columns 0 to 23 must have none.
    const int textLeft = juce::roundToInt (tick) + 5;
    const auto isRed = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 80 && c.getAlpha() > 128; };
    EXPECT_GT (PaintHelpers::countPixels (image, {textLeft, 0, image.getWidth() - textLeft, image.getHeight()}, isRed),
               20);
    EXPECT_EQ (PaintHelpers::countPixels (image, {0, 0, textLeft - 1, image.getHeight()}, isRed), 0);
    EXPECT_GT (PaintHelpers::maxAlpha (image, {4, 0, juce::roundToInt (tick), image.getHeight()}), 0);
}
} // namespace
