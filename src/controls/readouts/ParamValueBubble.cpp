/*
 * Turns a skin element into a small pop-up that draws two texts over an optional background.
 * Reading fills a plain record, and creation copies that record into a new component, so one
 * record can serve several bubbles. The bubble is shown through setBubbleVisible, called directly
 * or by a timer that fires once. A direct call, a new schedule and a click on the visible bubble
 * each drop a change that is still waiting.
 */
#include "ParamValueBubble.h"

#include "platform/Clock.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"

namespace
{
// Attribute names are built from the prefix, so "param" reads its colour from "paramFontColor". An
// empty or missing attribute keeps the style's present value, except for the font size, which is
// assigned in either case.
void readTextStyle (const SkinManager& skin, const juce::XmlElement& e, const juce::String& prefix,
                    BubbleTextStyle& style)
{
    const auto text = [&] (const char* name) { return e.getStringAttribute (prefix + name); };

    if (text ("FontColor").isNotEmpty())
        style.colour = parseSkinColour (text ("FontColor"));
    if (text ("Justify").isNotEmpty())
        style.justification = parseJustification (text ("Justify"));
    style.fontHeight = readSkinFloat (e, prefix + "FontSize");
    if (text ("Font").isNotEmpty())
        if (auto* typeface = skin.findTypeface (text ("Font")))
            style.font = juce::Font (juce::Typeface::Ptr (typeface)).withHeight (14.0f);
    if (text ("Bounds").isNotEmpty())
        style.bounds = parseSkinRectangle (text ("Bounds"));
}
} // namespace

void readParamValueBubbleProps (const SkinManager* skin, const juce::XmlElement* element, ParamValueBubbleProps& props)
{
    props = ParamValueBubbleProps();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    if (e.hasAttribute ("bounds"))
        props.bounds = parseSkinRectangle (e.getStringAttribute ("bounds"));
    readTextStyle (*skin, e, "param", props.parameter);
    readTextStyle (*skin, e, "value", props.value);
    // Only the word "true", in upper or lower case, turns fading on; "1" does not.
    props.fade = e.getStringAttribute ("fade").equalsIgnoreCase ("true");
    props.fadeInMs = readSkinInt (e, "fadeInTime");
    // A missing attribute counts as true here, whereas the reset record, which is what remains
    // without an element, holds false.
    props.alwaysOnTop = e.getBoolAttribute ("alwaysOnTop", true);

    const auto backgroundPath = e.getStringAttribute ("background");
    if (backgroundPath.isNotEmpty())
        props.background = skin->getDrawable (backgroundPath, false);
}

std::unique_ptr<ParamValueBubble> createParamValueBubble (const ParamValueBubbleProps& props)
{
    auto bubble = std::make_unique<ParamValueBubble>();
    bubble->setBounds (props.bounds);
    const auto& p = props.parameter;
    bubble->setParameterStyle (p.bounds, p.font, p.fontHeight, juce::Colour (p.colour),
                               juce::Justification (p.justification));
    const auto& v = props.value;
    bubble->setValueStyle (v.bounds, v.font, v.fontHeight, juce::Colour (v.colour),
                           juce::Justification (v.justification));
    bubble->setFade (props.fade, props.fadeInMs);
    if (props.background != nullptr)
        bubble->setBackground (props.background);
    bubble->repaint();
    bubble->setAlwaysOnTop (props.alwaysOnTop);
    return bubble;
}

//==============================================================================
ParamValueBubble::ParamValueBubble()
{
    const juce::Font font (20.0f);
    // Both text areas start empty, so no text appears until a style supplies bounds.
    setStyle (parameterStyle, {}, font, 20.0f, juce::Colour (0xFF555555), juce::Justification::centredLeft);
    valueStyle = parameterStyle;
}

ParamValueBubble::~ParamValueBubble()
{
    stopTimer();
    // The desktop's animator is shared and may still be fading this component. Passing false stops
    // it without a jump to the final state.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
}

void ParamValueBubble::setParameterText (const juce::String& text)
{
    // Repeated identical values cost no repaint.
    if (text == parameterText)
        return;

    parameterText = text;
    repaint();
}

void ParamValueBubble::setValueText (const juce::String& text)
{
    if (text == valueText)
        return;

    valueText = text;
    repaint();
}

void ParamValueBubble::setStyle (BubbleTextStyle& style, juce::Rectangle<int> bounds, const juce::Font& font,
                                 float fontHeight, juce::Colour colour, juce::Justification justification)
{
    style.bounds = bounds;
    // Keeps the height as requested, while the font gets the result of limitFontHeight, so the two
    // can differ.
    style.fontHeight = fontHeight;
    style.font = font.withHeight (limitFontHeight (fontHeight));
    style.colour = colour.getARGB();
    style.justification = justification.getFlags();
}

void ParamValueBubble::setParameterStyle (juce::Rectangle<int> bounds, const juce::Font& font, float fontHeight,
                                          juce::Colour colour, juce::Justification justification)
{
    setStyle (parameterStyle, bounds, font, fontHeight, colour, justification);
    repaint();
}

void ParamValueBubble::setValueStyle (juce::Rectangle<int> bounds, const juce::Font& font, float fontHeight,
                                      juce::Colour colour, juce::Justification justification)
{
    setStyle (valueStyle, bounds, font, fontHeight, colour, justification);
    repaint();
}

void ParamValueBubble::setFade (bool shouldFade, int fadeInMilliseconds)
{
    fade = shouldFade;
    fadeInMs = fadeInMilliseconds;
}

void ParamValueBubble::setBackground (const juce::Drawable* drawable)
{
    background.reset();
    // The copy lets the bubble go on drawing after the caller's drawable is gone.
    if (drawable != nullptr)
        background = drawable->createCopy();
    repaint();
}

//==============================================================================
void ParamValueBubble::cancelPendingVisibility()
{
    stopTimer();
    pending = false;
}

void ParamValueBubble::setBubbleVisible (bool show)
{
    // A direct call always wins over a scheduled change, also when it changes nothing.
    cancelPendingVisibility();

    // Showing a bubble that is already visible ends here, so its fade does not restart and
    // timeShown keeps the time of the first appearance.
    if (isVisible() == show)
        return;

    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (!show)
    {
        // A fade in progress would otherwise go on changing the alpha of a hidden component.
        animator.cancelAnimation (this, false);
        setVisible (false);
        timeShown = 0;
        return;
    }

    if (fade)
    {
        // Made transparent before it becomes visible, so it does not flash at full strength. The
        // animation's target is the present bounds, so only the alpha moves, from 0 to 1, and a
        // negative time is treated as 0.
        setAlpha (0.0f);
        setVisible (true);
        animator.animateComponent (this, getBounds(), 1.0f, juce::jmax (0, fadeInMs), false, 1.0, 1.0);
    }
    else
    {
        setVisible (true);
    }

    timeShown = Clock::nowMs();
}

void ParamValueBubble::scheduleVisibility (bool show)
{
    // The wait starts afresh with each call: a show at 0 ms followed by a hide at 100 ms leaves
    // only the hide, applied at about 350 ms.
    cancelPendingVisibility();
    pending = true;
    pendingVisible = show;
    startTimer (scheduleDelayMs);
}

void ParamValueBubble::timerCallback()
{
    // JUCE timers repeat until stopped, so this limits the schedule to one shot.
    stopTimer();
    if (!pending)
        return;

    pending = false;
    setBubbleVisible (pendingVisible);
}

void ParamValueBubble::mouseDown (const juce::MouseEvent&)
{
    if (!isVisible())
        return;

    // A waiting show would bring the bubble back shortly after the click.
    cancelPendingVisibility();
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    setVisible (false);
    timeShown = 0;
}

void ParamValueBubble::paint (juce::Graphics& g)
{
    // Drawn first so that it lies under the text, and stretched to the full area without keeping
    // its proportions.
    if (background != nullptr)
        background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

    g.setColour (juce::Colour (parameterStyle.colour));
    g.setFont (parameterStyle.font);
    // A minimum scale of 0 selects JUCE's default limit, so a long name may be squeezed to fit its
    // single line.
    g.drawFittedText (parameterText, parameterStyle.bounds, juce::Justification (parameterStyle.justification), 1,
                      0.0f);

    g.setColour (juce::Colour (valueStyle.colour));
    g.setFont (valueStyle.font);
    // A minimum scale of 1 forbids squeezing, so a value that is too long is cut short with dots
    // instead.
    g.drawFittedText (valueText, valueStyle.bounds, juce::Justification (valueStyle.justification), 1, 1.0f);
}
