/*
 * Lays out and paints the inside of a message dialog: a column of optional logo, text, optional
 * link and close button, with an optional icon at the left. Setters that affect the layout store
 * their value and run updateLayout(), which recomputes the areas, moves the child controls and
 * resizes the component; paint() then draws from those areas. The close button and the keyboard
 * both end in closeDialog(), which hands the request to the enclosing dialog window. When the
 * record is not loaded there are no child controls and the areas stay empty.
 */
#include "GenericDialogContent.h"

#include "controls/buttons/ORBToggleButton.h"
#include "platform/Shell.h"

namespace
{
// A hyperlink that opens its address through the desktop shell.
class ShellHyperlink : public juce::HyperlinkButton
{
public:
    // Replaces the button's own way of opening the address; an empty one does nothing.
    void clicked() override
    {
        if (!getURL().isEmpty())
            Shell::get().openUrl (getURL());
    }
};
} // namespace

GenericDialogContent::GenericDialogContent (const GenericDialogProps& dialogProps)
    : props (dialogProps)
{
    setOpaque (true);
    // The starting width is also the minimum, because updateLayout() never goes below the current
    // width. The height lasts only when the record is not loaded.
    setSize (390, 245);

    if (props.loaded)
    {
        const auto& b = props.okButton;
        closeButton = std::make_unique<ORBToggleButton> (b.bounds, 0, 0, b.imageUp, b.imageDown);
        closeButton->setLabelStateColours (b.labelColour, b.labelColourOver, b.labelColourDown, b.labelColourActive);
        closeButton->setLabel (b.labelRect, juce::Justification (b.labelJustify), &b.labelFont, b.labelColour,
                               b.labelFontSize, buttonText);
        closeButton->setDialogKeys();
        closeButton->setWantsKeyboardFocus (true);
        closeButton->addChangeListener (this);
        addAndMakeVisible (closeButton.get());

        linkButton = std::make_unique<ShellHyperlink>();
        linkButton->setFont (props.textFont, false, juce::Justification::horizontallyCentred);
        linkButton->setColour (juce::HyperlinkButton::textColourId, props.textColour);
        // The width stays 0 until setHyperlink() measures the text. The link is added hidden, so
        // it takes no room in the column before it has a text.
        linkButton->setBounds (0, 0, 0, static_cast<int> (1.25f * props.textFontSize));
        addChildComponent (linkButton.get());
    }

    updateLayout();
    setWantsKeyboardFocus (true);
}

GenericDialogContent::~GenericDialogContent()
{
    // The listener has to come off while the button still exists.
    if (closeButton != nullptr)
        closeButton->removeChangeListener (this);
    linkButton.reset();
    closeButton.reset();
}

void GenericDialogContent::setMessage (const juce::String& text)
{
    message = text;
    updateLayout();
}

void GenericDialogContent::setHyperlink (const juce::String& newLinkText, const juce::String& urlText)
{
    linkText = newLinkText;
    if (linkButton != nullptr)
    {
        linkButton->setButtonText (linkText);
        linkButton->setName (linkText);
        linkButton->setURL (juce::URL (urlText));
        // Rounded up and padded: a text 120.3 wide gives 121 + 6 = 127.
        const auto width = static_cast<int> (std::ceil (props.textFont.getStringWidthFloat (linkText))) + 6;
        linkButton->setSize (width, linkButton->getHeight());
        // Set before updateLayout(), which gives a place only to a visible link. An empty text
        // takes the link out of the column again.
        linkButton->setVisible (linkText.isNotEmpty());
    }
    updateLayout();
}

void GenericDialogContent::showLogo()
{
    showLogoFlag = true;
    updateLayout();
}

void GenericDialogContent::clearIcon()
{
    iconType = 0;
    updateLayout();
}

void GenericDialogContent::setButtonText (const juce::String& text)
{
    buttonText = text;
    // The layout uses the button's bounds and not its caption, so nothing is laid out again.
    if (closeButton != nullptr)
        closeButton->ORBEffectParam::setName (text);
}

juce::Image GenericDialogContent::getIconImage() const
{
    if (!props.loaded)
        return {};
    switch (iconType)
    {
        case 1:
            return props.iconStop;
        case 2:
            return props.iconStopSmall;
        case 3:
            return props.iconQuestion;
        case 4:
            return props.iconQuestionSmall;
        case 5:
            return props.iconWarning;
        case 6:
            return props.iconWarningSmall;
        default:
            return {};
    }
}

// Measures each line of the message by itself, as the dialog must fit the longest; -1 when there
// is nothing to measure.
int GenericDialogContent::getWidestLineWidth() const
{
    if (!props.loaded || message.isEmpty())
        return -1;
    juce::StringArray lines;
    lines.addTokens (message, "\n", "");
    int widest = 0;
    for (const auto& line : lines)
        widest = juce::jmax (widest, static_cast<int> (std::ceil (props.textFont.getStringWidthFloat (line))));
    return widest;
}

void GenericDialogContent::updateLayout()
{
    const int lineCount = message.isEmpty() ? 0 : message.retainCharacters ("\n").length() + 1;
    // Two spare lines leave room above and below the centred text: "a\nb" counts 2 lines and gets
    // the height of 4.
    const int lines = lineCount + 2;

    // Cleared first, since paint() and the height below also read the areas of parts that are
    // absent.
    logoArea = iconArea = textArea = linkArea = buttonArea = {};
    if (!props.loaded)
    {
        repaint();
        return;
    }

    if (iconType >= 1 && iconType <= 6)
    {
        const auto icon = getIconImage();
        iconArea = {0, 0, icon.getWidth(), icon.getHeight()};
    }
    const int iw = iconArea.getWidth();
    const int W = juce::jmax (getWidth(), getWidestLineWidth() + 2 * iw + 10);

    if (showLogoFlag)
        logoArea = props.logoBounds;

    // With a logo the text starts below it and takes the full width, even when there is an icon.
    const bool fullWidth = iconType == 0 || showLogoFlag;
    textArea.setHeight (static_cast<int> (static_cast<float> (lines) * props.textFontSize));
    textArea.setWidth (fullWidth ? W : W - 2 * iw);
    textArea.setX (fullWidth ? 0 : iw);

    // The running top edge of the column: each part present is placed at y and then moves it down.
    int y = props.imageOffsetY;
    if (showLogoFlag)
    {
        logoArea.setY (y);
        logoArea.setX (juce::jmax (0, W / 2 - props.logo.getWidth() / 2));
        y += props.logo.getHeight();
    }

    textArea.setY (y);
    y += textArea.getHeight();

    if (linkButton != nullptr && linkButton->isVisible())
    {
        linkArea = linkButton->getBounds().withY (y).withX (juce::jmax (0, W / 2 - linkButton->getWidth() / 2));
        linkButton->setBounds (linkArea);
        // One text height of space separates the link from the button.
        y += static_cast<int> (static_cast<float> (linkButton->getHeight()) + props.textFontSize);
    }

    if (closeButton != nullptr)
    {
        buttonArea = closeButton->getBounds().withY (y).withX (juce::jmax (0, W / 2 - closeButton->getWidth() / 2));
        closeButton->setBounds (buttonArea);
    }

    // y already contains the top margin, so the offset added here is the bottom one. With an
    // offset of 10, a text area of 64 and a button of 24, the height is 74 + 24 + 10 = 108.
    setSize (W, juce::jmax (y + buttonArea.getHeight(), iconArea.getHeight()) + props.imageOffsetY);
    repaint();
}

void GenericDialogContent::paint (juce::Graphics& g)
{
    // The component is declared opaque, so the whole area has to be filled on each paint.
    g.fillAll (props.loaded ? props.backgroundColour : juce::Colour (0xFF828384));

    const auto icon = getIconImage();
    if (icon.isValid())
        g.drawImage (icon, 0, props.imageOffsetY, iconArea.getWidth(), iconArea.getHeight(), 0, 0, icon.getWidth(),
                     icon.getHeight());

    if (showLogoFlag && props.loaded && props.logo.isValid())
        g.drawImage (props.logo, logoArea.getX(), logoArea.getY(), logoArea.getWidth(), logoArea.getHeight(), 0, 0,
                     props.logo.getWidth(), props.logo.getHeight());

    if (props.loaded)
    {
        g.setColour (props.textColour);
        g.setFont (props.textFont);
    }
    else
    {
        g.setColour (juce::Colour (0xFF000000));
    }
    // The line limit is the largest int, so the number of lines is not what restricts the text.
    g.drawFittedText (message, textArea, juce::Justification::centred, std::numeric_limits<int>::max());
}

bool GenericDialogContent::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Return, Escape and space, whatever modifiers are held. Other keys are left to the parent
    // components.
    if (code == 13 || code == 27 || code == 32)
    {
        closeDialog();
        return true;
    }
    return false;
}

void GenericDialogContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (closeButton == nullptr || source != static_cast<juce::ChangeBroadcaster*> (closeButton.get()))
        return;
    // The button also reports other events through the same broadcaster; only a click closes.
    if (closeButton->getEventCode() == ORBEvent::clickOrToggle)
        closeDialog();
}

void GenericDialogContent::closeDialog()
{
    // The nearest dialog window decides what closing means; without one nothing happens. The walk
    // stops right after the call, because the window and this content may be gone by then.
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (p))
        {
            dialog->closeButtonPressed();
            return;
        }
}
