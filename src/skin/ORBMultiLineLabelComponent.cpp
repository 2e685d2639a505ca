/*
 * Sets up a JUCE text editor as a scrolling, read-only label, with colours and font in place
 * before the text goes in.
 */
#include "skin/ORBMultiLineLabelComponent.h"

#include "skin/SkinManager.h"

ORBMultiLineLabelComponent::ORBMultiLineLabelComponent (const SkinManager* skin, int x, int y, int width, int height,
                                                        const juce::String& name, const juce::String& text,
                                                        juce::uint32 backgroundColour, juce::uint32 textColour,
                                                        const juce::String& fontPath)
    : juce::TextEditor (juce::String())
    , initialWidth (width)
    , initialHeight (height)
{
    const juce::Colour fore (textColour);
    const juce::Colour back (backgroundColour);
    setColour (textColourId, fore);
    setColour (highlightedTextColourId, fore);
    setColour (backgroundColourId, back);
    setColour (highlightColourId, back);
    setColour (shadowColourId, back);

    setName (name);
    setBounds (x, y, width, height);

    setMultiLine (true, true);
    setReadOnly (true);
    setCaretVisible (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (fontPath.isNotEmpty())
    {
        // With a font path but no skin manager, the member's default 14-point font is applied
        // instead.
        if (skin != nullptr)
            font = skin->getFont (fontPath, 14.0f);
        setFont (font);
        applyFontToAllText (font);
    }

    // The text comes last because a TextEditor gives inserted text the font and colour set at that
    // moment; a later setColour would not recolour it.
    setText (text, juce::dontSendNotification);
}

ORBMultiLineLabelComponent::~ORBMultiLineLabelComponent() = default;
