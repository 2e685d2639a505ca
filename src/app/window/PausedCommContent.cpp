/*
 * Covers the screen during a pause and turns a click, the space bar or a lost connection into one
 * more call of the pause command. The constructor reads geometry, colours and fonts from the skin,
 * and values the skin lacks keep their defaults or are derived. The panel does not hide itself
 * after a command; that is left to a call of showPanel.
 */
#include "PausedCommContent.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
juce::uint32 hexColour (const juce::XmlElement& e, juce::StringRef name, juce::uint32 fallback)
{
    if (!e.hasAttribute (name))
        return fallback;
    // The digits are read as alpha, red, green, blue: FF808080 is opaque grey, while 808080 alone
    // has alpha 0 and draws nothing.
    return static_cast<juce::uint32> (e.getStringAttribute (name).getHexValue64());
}
} // namespace

PausedCommContent::PausedCommContent (SkinManager* skin, const juce::String& large, const juce::String& small)
    : largeText (large)
    , smallText (small)
{
    readSkin (skin);
    setWantsKeyboardFocus (false);
}

PausedCommContent::~PausedCommContent() = default;

void PausedCommContent::readSkin (SkinManager* skin)
{
    const auto* section = skin != nullptr ? skin->getSection ("PauseCommunicationMode") : nullptr;
    if (section == nullptr)
        return;

    backgroundBounds = parseSkinRectangle (section->getStringAttribute ("backgroudBounds"));
    dialogBounds = parseSkinRectangle (section->getStringAttribute ("dlgBounds"));
    // A dialog at 0, 0 is centred: 400 x 200 on a background of 800 x 600 moves to 200, 200.
    if (dialogBounds.getX() == 0 && dialogBounds.getY() == 0)
        dialogBounds.setPosition (backgroundBounds.getWidth() / 2 - dialogBounds.getWidth() / 2,
                                  backgroundBounds.getHeight() / 2 - dialogBounds.getHeight() / 2);
    backgroundColour = hexColour (*section, "backgroundColor", backgroundColour);
    dialogColour = hexColour (*section, "dlgColor", dialogColour);
    textColour = hexColour (*section, "textFontColor", textColour);
    if (auto* typeface = skin->getTypeface (section->getStringAttribute ("textFont")))
        font = juce::Font (juce::Typeface::Ptr (typeface));

    // Sizes the skin leaves out follow the dialog height, so the bounds must be parsed first: a
    // height of 200 gives 40 for the large text and about 13.3 for the small.
    const auto large = section->getStringAttribute ("fontSizeLarge");
    largeFontSize = large.isNotEmpty() ? large.getFloatValue() : static_cast<float> (dialogBounds.getHeight()) / 5.0f;
    const auto small = section->getStringAttribute ("fontSizeSmall");
    smallFontSize = small.isNotEmpty() ? small.getFloatValue() : largeFontSize / 3.0f;
}

void PausedCommContent::invokeCommand()
{
    // True makes the call asynchronous, so the mouse or key handler returns before the command
    // runs.
    if (commandManager != nullptr)
        commandManager->invokeDirectly (commandId, true);
}

void PausedCommContent::showPanel (bool show)
{
    if (show)
    {
        // Visibility comes first, since only a component that is showing can take the focus.
        setVisible (true);
        setWantsKeyboardFocus (true);
        if (isShowing())
            grabKeyboardFocus();
    }
    else
    {
        setVisible (false);
        setWantsKeyboardFocus (false);
        if (hasKeyboardFocus (true))
            giveAwayKeyboardFocus();
    }
}

void PausedCommContent::connectionChanged (bool connected)
{
    // The visibility test matters because the command toggles: invoked outside a pause, it would
    // start one.
    if (!connected && isVisible() && pausedState != connected)
        invokeCommand();
}

void PausedCommContent::paint (juce::Graphics& g)
{
    if (!isVisible())
        return;

    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (dialogColour));
    g.fillRoundedRectangle (dialogBounds.toFloat(), cornerRadius);

    auto area = dialogBounds;
    // removeFromTop also shrinks area, so what is left is the lower half.
    const auto upper = area.removeFromTop (area.getHeight() / 2);
    const auto lower = area;

    g.setFont (font.withHeight (largeFontSize));
    // The black copy, one pixel down and right, is drawn first and becomes the shadow.
    g.setColour (juce::Colours::black);
    g.drawFittedText (largeText, upper.translated (1, 1), juce::Justification::centredBottom, 2);
    g.setColour (juce::Colour (textColour));
    g.drawFittedText (largeText, upper, juce::Justification::centredBottom, 2);

    g.setFont (font.withHeight (smallFontSize));
    g.drawFittedText (smallText, lower, juce::Justification::centred, 3);
}

void PausedCommContent::mouseDown (const juce::MouseEvent& e)
{
    // A press on a child is the child's.
    if (e.eventComponent == this && e.originalComponent == this)
        invokeCommand();
}

bool PausedCommContent::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;
    invokeCommand();
    return true;
}
