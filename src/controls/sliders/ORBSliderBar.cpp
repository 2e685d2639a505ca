/*
 * Connects a framework slider to the effect parameter interface in both directions. Device values
 * move the inner slider without notification and replace its text, while drags, arrow keys and
 * typed numbers leave through notify() as event codes. The inner slider exists only after
 * createSlider(), so the methods that use it check for null. Its look is drawn from the copy of
 * the style held in lookAndFeel, which must be updated along with props.style. The functions near
 * the end read the skin's XML into a record and build a bar from it.
 */
#include "ORBSliderBar.h"
#include "controls/factory/ControlInput.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/FieldBoxProps.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
// The finite test comes first because a NaN would pass through jlimit unchanged. Infinity also
// becomes 0, not 1.
float finiteUnit (float p) { return std::isfinite (p) ? juce::jlimit (0.0f, 1.0f, p) : 0.0f; }
} // namespace

ORBSliderBar::ORBSliderBar()
{
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

ORBSliderBar::~ORBSliderBar()
{
    if (slider != nullptr)
    {
        // The slider refers to lookAndFeel and to this object as its listener, so those ties are
        // cut while both still exist.
        slider->setLookAndFeel (nullptr);
        slider->removeListener (this);
        slider->removeBarListener (this);
        slider->removeMouseListener (this);
        slider.reset();
    }
    nameLabel.reset();
}

void ORBSliderBar::createSlider (const SliderBarStyle& style)
{
    props.style = style;
    // Calling this again replaces the slider. The old one is detached from the look and feel
    // before it is destroyed.
    if (slider != nullptr)
    {
        slider->setLookAndFeel (nullptr);
        slider->removeMouseListener (this);
        removeChildComponent (slider.get());
        slider.reset();
    }

    slider = std::make_unique<ORBSlider>();
    addAndMakeVisible (*slider);
    slider->addListener (this);
    slider->addBarListener (this);
    slider->setBounds (style.bounds);
    slider->setSliderStyle (juce::Slider::LinearBar);
    slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 60, 18);
    slider->setNumDecimalPlacesToDisplay (4);
    // With true, presses on the slider's own children, such as its text box, also reach
    // mouseDown() here.
    slider->addMouseListener (this, true);
    // The style has to be in place before the next call, which makes the slider rebuild its text
    // box through this look and feel.
    lookAndFeel.style = style;
    slider->setLookAndFeel (&lookAndFeel);
    // A slider replaced in mid-drag can no longer report the drag's end, and a flag left set would
    // keep device values from moving the bar.
    dragging = false;
}

void ORBSliderBar::setLabelProps (const LabelProps& labelProps)
{
    if (nameLabel != nullptr)
    {
        removeChildComponent (nameLabel.get());
        nameLabel.reset();
    }
    props.label = labelProps;
    nameLabel = std::make_unique<ORBLabelComponent>();
    nameLabel->applyProps (labelProps);
    // Lets presses on the name fall through to the bar, which reports them.
    nameLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*nameLabel);
}

void ORBSliderBar::setModifierGlyph (const ModifierGlyph& glyph)
{
    props.modifier = glyph;
    repaint();
}

void ORBSliderBar::setBarMode (int mode)
{
    if (props.style.barMode == mode)
        return;
    props.style.barMode = mode;
    lookAndFeel.style = props.style;
    if (slider != nullptr)
        slider->repaint();
    repaint();
}

void ORBSliderBar::setBarColours (juce::Colour border, juce::Colour track)
{
    if (lookAndFeel.style.borderColour == border && lookAndFeel.style.trackColour == track)
        return;
    // Changed only in the look and feel's copy, so getProps() still gives the colours of the
    // record.
    lookAndFeel.style.borderColour = border;
    lookAndFeel.style.trackColour = track;
    if (slider != nullptr)
        slider->repaint();
    repaint();
}

void ORBSliderBar::setDisabledValueRule (juce::juce_wchar markerCharacter)
{
    // Takes effect at the next setValueText(); the text already shown is not checked again.
    disabledRule = true;
    marker = markerCharacter;
}

void ORBSliderBar::disableScrollWheel()
{
    // Acts on the present slider only, so it has to be called after createSlider().
    if (slider != nullptr)
        slider->setScrollWheelEnabled (false);
}

void ORBSliderBar::setTooltip (const juce::String& text)
{
    juce::SettableTooltipClient::setTooltip (text);
    // The inner slider is a tooltip client of its own, so the mouse over it would not find the
    // bar's text.
    if (slider != nullptr)
        slider->setTooltip (text);
}

//==============================================================================
void ORBSliderBar::setProportionSilently (float p)
{
    if (slider == nullptr)
        return;
    const auto range = slider->getRange();
    // No notification, otherwise a value from the device would return through sliderValueChanged()
    // as if the user had set it. With a range of 0 to 10, a proportion of 0.25 sets 2.5.
    slider->setValue (range.getStart() + range.getLength() * finiteUnit (p), juce::dontSendNotification);
}

void ORBSliderBar::setValueAndText (float p, const juce::String& text)
{
    // During a drag only the text follows the device, so the bar does not jump away from the
    // mouse.
    if (!dragging)
    {
        setProportionSilently (p);
        updateTooltip();
    }
    setValueText (text);
}

void ORBSliderBar::setValueText (const juce::String& text)
{
    if (disabledRule)
    {
        const bool wasEnabled = isEnabled();
        // Only the first character counts: with '-' as the marker, both "--" and "-3" disable the
        // bar. An empty text enables it.
        const bool enable = text.isEmpty() || text[0] != marker;
        setEnabled (enable);

        // Acts only on the change from enabled to disabled. A second disabling text finds the bar
        // already disabled, so savedTooltip is not overwritten with the disabled tooltip.
        if (wasEnabled && !enable)
        {
            savedTooltip = getTooltip();
            disabledByRule = true;
            setTooltip (disabledTooltip);
        }
        else if (!wasEnabled && enable && disabledByRule)
        {
            // Only a tooltip that the rule put aside comes back.
            disabledByRule = false;
            setTooltip (savedTooltip);
            savedTooltip.clear();
        }
    }

    ORBEffectParam::setValueText (text);
    if (slider != nullptr)
    {
        // Stored first, because updateText() asks getTextFromValue(), which returns this string.
        slider->valueText = text;
        slider->updateText();
    }
}

float ORBSliderBar::getProportion() const
{
    if (slider == nullptr)
        return 0.0f;
    const auto range = slider->getRange();
    // The reverse of setProportionSilently(): 2.5 in a range of 0 to 10 gives 0.25. An empty range
    // gives 0 instead of a division by zero.
    return range.getLength() > 0.0 ? static_cast<float> ((slider->getValue() - range.getStart()) / range.getLength())
                                   : 0.0f;
}

void ORBSliderBar::setProportion (float p)
{
    setProportionSilently (p);
    updateTooltip();
}

juce::int16 ORBSliderBar::getValue()
{
    if (slider == nullptr)
        return 0;
    // Maps 0 to 1 onto 0 to 65534 and returns the same 16 bits as a signed number. 0.5 gives
    // 32767, but 1.0 gives 65534, which comes back as -2, so a caller must cast to unsigned before
    // using it as a size.
    const auto v = static_cast<juce::uint16> (juce::roundToInt (finiteUnit (getProportion()) * 65534.0f));
    return static_cast<juce::int16> (v);
}

void ORBSliderBar::nameChanged()
{
    if (nameLabel != nullptr)
        nameLabel->setText (ORBEffectParam::getName(), juce::dontSendNotification);
}

//==============================================================================
void ORBSliderBar::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled())
        notifyPress (*this, e);
}

void ORBSliderBar::paint (juce::Graphics& g)
{
    if (hasModifier())
        paintModifierGlyph (g, props.modifier, isModifierEnabled());
}

bool ORBSliderBar::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    const int code = key.getKeyCode();
    if (isModifierMenuKey (key))
        return requestModifierMenu (*this);

    // Opens the text box for typing but returns false, so the key is still offered to other
    // handlers.
    if (code == juce::KeyPress::returnKey)
    {
        if (slider != nullptr)
            slider->showTextBox();
        return false;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
    {
        // Only a step event goes out; the slider's position is not changed here.
        notify (getStepEventCode (true), false, 0);
        return true;
    }
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
    {
        notify (getStepEventCode (false), false, 0);
        return true;
    }
    return false;
}

void ORBSliderBar::focusGained (FocusChangeType cause) { notifyFocusTaken (*this, cause); }

std::unique_ptr<juce::AccessibilityHandler> ORBSliderBar::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

void ORBSliderBar::sliderValueChanged (juce::Slider* s)
{
    // Values set through setProportionSilently() do not come this way, so the device's own updates
    // are not reported back to it.
    if (s != slider.get())
        return;
    proportion = getProportion();
    notify (ORBEvent::valueChanged, false, 0);
}

void ORBSliderBar::textValueEntered (ORBSlider* s)
{
    // The number itself is read through getFloatValue(), which returns the slider's typedValue;
    // ORBSlider sets that before it calls its bar listeners.
    if (s == slider.get())
        notify (ORBEvent::valueTyped, false, 0);
}

//==============================================================================
namespace
{
juce::Rectangle<int> innerBounds (const juce::XmlElement& e, juce::StringRef name, juce::Rectangle<int> outer)
{
    const auto r = parseSkinRectangle (e.getStringAttribute (name));
    // A rectangle without a usable size becomes the whole outer area, moved to the origin because
    // it is relative to the slider: an outer box at 10, 20 of 100 by 16 gives 0, 0, 100, 16.
    return r.getWidth() < 1 || r.getHeight() < 1 ? juce::Rectangle<int> (0, 0, outer.getWidth(), outer.getHeight()) : r;
}

juce::Colour colourOf (const juce::XmlElement& e, juce::StringRef name)
{
    return juce::Colour (parseSkinColour (e.getStringAttribute (name)));
}

// Fills the style from the "slider" widget. barMode is not read from the skin, so it keeps its
// default until setBarMode() is called.
void readStyle (const SkinManager& skin, const juce::XmlElement& e, SliderBarStyle& s)
{
    s.bounds = parseSkinRectangle (e.getStringAttribute ("bounds"));
    s.sliderBounds = innerBounds (e, "boundsSlider", s.bounds);
    s.textBoxBounds = innerBounds (e, "boundsTextBox", s.bounds);
    s.backgroundColour = colourOf (e, "backgroundColour");
    s.trackColour = colourOf (e, "trackColour");
    s.borderColour = colourOf (e, "borderColour");
    s.borderLineThickness = juce::jlimit (0.0f, 1000.0f, readSkinFloat (e, "borderLineThickness", 1.0f));
    s.textBackgroundColour = colourOf (e, "textBackgroundColour");
    s.textColour = colourOf (e, "textColour");
    s.textOutlineColour = colourOf (e, "textOutlineColour");
    s.textEditBackgroundColour = colourOf (e, "textEditBackgroundColour");
    s.textEditColour = colourOf (e, "textEditColour");
    s.textEditHighlightColour = colourOf (e, "textEditHighlightColour");
    s.textEditHighlightedTextColour = colourOf (e, "textEditHighlightedTextColour");
    s.textEditOutlineColour = colourOf (e, "textEditOutlineColour");
    s.justification = parseJustification (e.getStringAttribute ("textJustify"));
    // A font name the skin does not know leaves the default font in place.
    if (auto* typeface = skin.findTypeface (e.getStringAttribute ("font")))
        s.font = juce::Font (juce::Typeface::Ptr (typeface));
    s.fontSize = readSkinFloat (e, "fontSize", 0.0f);
}
} // namespace

juce::String readSliderBarProps (const SkinManager* skin, const juce::XmlElement* element, SliderBarProps& props)
{
    // Reset before the null check, so a missing skin or element leaves defaults and not the values
    // of an earlier read.
    props = SliderBarProps();
    if (skin == nullptr || element == nullptr)
        return {};

    props.bounds = readSkinRectangle (*element, "bounds", props.bounds);

    readNamedWidgets (*element,
                      {
                          {"label", [&] (const juce::XmlElement& w) { readLabelProps (skin, &w, props.label); }},
                          {"modifier",
                           [&] (const juce::XmlElement& w)
                           {
                               props.modifier = ModifierGlyph();
                               readModifierGlyph (&w, props.modifier);
                           }},
                          {"slider", [&] (const juce::XmlElement& w) { readStyle (*skin, w, props.style); }},
                      });
    return {};
}

std::unique_ptr<ORBSliderBar> createSliderBar (const SliderBarProps& props)
{
    auto bar = std::make_unique<ORBSliderBar>();
    bar->setBounds (props.bounds);
    // The label is added before the slider, so the slider lies in front where the two overlap.
    bar->setLabelProps (props.label);
    bar->setModifierGlyph (props.modifier);
    bar->createSlider (props.style);
    return bar;
}

//==============================================================================
void ORBSliderBar::applyDeviceValue (const ParameterValueInfo& info)
{
    ORBEffectParam::applyDeviceValue (info);
    setValueAndText (juce::jlimit (0.0f, 1.0f, info.floatValue), info.text);
    // setValueAndText() skips the tooltip during a drag; this call refreshes it in that case too.
    updateTooltip();
}

// Read from the slider itself, so during a drag it gives the place where the user holds the bar,
// not the device's last value.
std::optional<SentValue> ORBSliderBar::shownValueForDevice() { return SentValue::position (getProportion()); }
