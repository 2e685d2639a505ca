/*
 * Styles a slider bar and its text box from the values held in `style`. The slider asks for its
 * layout, then has its bar painted by drawLinearSlider, while createSliderTextBox builds the value
 * label and registers this object as its listener. That registration is what makes editorShown run
 * when the user starts to edit, so the editor gets its colours, its input filter and the bare
 * number. drawLabel paints the label at rest and leaves the text to the editor during an edit.
 */
#include "ORBSliderBar.h"

#include "skin/widgets/LabelProps.h"

ORBSliderBar::LnF::LnF()
{
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
    setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    setColour (juce::TextEditor::textColourId, juce::Colours::black);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::white);
    setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
}

// The result is opaque black or white whatever the alpha of c, so a caller that wants a faded
// result has to apply the alpha afterwards, as drawLabel does.
juce::Colour ORBSliderBar::LnF::contrastingColour (juce::Colour c)
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    const float brightness = std::sqrt (0.691f * r * r + 0.241f * g * g + 0.068f * b * b);
    return brightness >= 0.5f ? juce::Colours::black : juce::Colours::white;
}

juce::Slider::SliderLayout ORBSliderBar::LnF::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    // Both rectangles come straight from the style and ignore the slider's current size, so they
    // have to be updated when the slider is resized.
    layout.sliderBounds = style.sliderBounds;
    layout.textBoxBounds = style.textBoxBounds;
    return layout;
}

void ORBSliderBar::LnF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle sliderStyle, juce::Slider&)
{
    const float fx = static_cast<float> (x), fy = static_cast<float> (y);
    const float fw = static_cast<float> (width), fh = static_cast<float> (height);

    g.setColour (style.backgroundColour);
    g.fillRect (fx, fy, fw, fh);

    const bool vertical =
        sliderStyle == juce::Slider::LinearVertical || sliderStyle == juce::Slider::LinearBarVertical ||
        sliderStyle == juce::Slider::TwoValueVertical || sliderStyle == juce::Slider::ThreeValueVertical;

    // sliderPos is a pixel coordinate in the same space as x and y, not a proportion, so each fill
    // is a plain difference of coordinates.
    g.setColour (style.trackColour);
    if (!vertical)
    {
        if (style.barMode == 0)
            g.fillRect (fx, fy, sliderPos - fx, fh);
        else if (style.barMode == 1)
            g.fillRect (sliderPos, fy, fx + fw - sliderPos, fh);
        else if (style.barMode == 2 && width > 0) // the centred bar needs a width to measure from
        {
            // With fx 0, fw 200 and sliderPos 150, t is 0.75 and mid is 100, so the bar covers 100
            // to 150. At sliderPos 50 it covers 50 to 100.
            const float t = (sliderPos - fx) / fw;
            const float mid = fx + fw / 2.0f;
            // Within one hundredth of the centre the bar would be almost too thin to see, so a
            // line one pixel wide marks the middle instead.
            if (std::abs (t - 0.5f) <= 0.01f)
                g.fillRect (mid, fy, 1.0f, fh);
            else if (t > 0.5f)
                g.fillRect (mid, fy, sliderPos - mid, fh);
            else
                g.fillRect (sliderPos, fy, mid - sliderPos, fh);
        }
    }
    else
    {
        // Pixel y grows downwards, so mode 0 fills from the slider position to the bottom edge:
        // with fy 0, fh 100 and sliderPos 30 the bar is 70 high.
        if (style.barMode == 0)
            g.fillRect (fx, sliderPos, fw, fy + fh - sliderPos);
        else if (style.barMode == 1)
            g.fillRect (fx, fy, fw, sliderPos - fy);
        else if (style.barMode == 2 && height > 0)
        {
            const float t = (sliderPos - fy) / fh;
            const float mid = fy + fh / 2.0f;
            if (std::abs (t - 0.5f) <= 0.01f)
                g.fillRect (fx, mid, fw, 1.0f);
            else if (t > 0.5f)
                g.fillRect (fx, mid, fw, sliderPos - mid);
            else
                g.fillRect (fx, sliderPos, fw, mid - sliderPos);
        }
    }

    // The border goes on last so that the track cannot cover it.
    g.setColour (style.borderColour);
    g.drawRect (juce::Rectangle<float> (fx, fy, fw, fh), style.borderLineThickness);
}

juce::Label* ORBSliderBar::LnF::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setJustificationType (juce::Justification (style.justification));
    label->setColour (juce::Label::backgroundColourId, style.textBackgroundColour);
    label->setColour (juce::Label::textColourId, style.textColour);
    label->setColour (juce::Label::outlineColourId, style.textOutlineColour);
    label->setFont (style.font.withHeight (limitFontHeight (style.fontSize)));
    // The label keeps a plain pointer to its listener, so this object must outlive the label.
    label->addListener (this);
    return label;
}

void ORBSliderBar::LnF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto outline = label.findColour (juce::Label::outlineColourId);
    if (!label.isBeingEdited())
    {
        const float factor = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        const auto textColour = label.findColour (juce::Label::textColourId);
        // As many whole lines as fit, but at least one: an area 30 high with a font 14 high gives
        // 2.
        const int lines = juce::jmax (1, static_cast<int> (static_cast<float> (area.getHeight()) / font.getHeight()));
        const auto text = label.getText();
        const auto justification = label.getJustificationType();
        const float minScale = label.getMinimumHorizontalScale();

        g.setFont (font);
        // A contrasting copy shifted one pixel left and down goes first, so the real text lies
        // over it and stays readable on a similar background. A disabled label draws both at half
        // alpha.
        g.setColour (contrastingColour (textColour).withMultipliedAlpha (factor));
        g.drawFittedText (text, area.translated (-1, 1), justification, lines, minScale);
        g.setColour (textColour.withMultipliedAlpha (factor));
        g.drawFittedText (text, area, justification, lines, minScale);
        g.setColour (outline.withMultipliedAlpha (factor));
    }
    else if (label.isEnabled())
    {
        g.setColour (outline);
    }

    g.drawRect (label.getLocalBounds().toFloat(), 1.0f);
}

void ORBSliderBar::LnF::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setInputRestrictions (8, ".-0123456789");
    editor.setColour (juce::TextEditor::backgroundColourId, style.textEditBackgroundColour);
    editor.setColour (juce::TextEditor::textColourId, style.textEditColour);
    editor.setColour (juce::TextEditor::highlightColourId, style.textEditHighlightColour);
    editor.setColour (juce::TextEditor::highlightedTextColourId, style.textEditHighlightedTextColour);
    editor.setColour (juce::TextEditor::outlineColourId, style.textEditOutlineColour);

    if (unitText.isEmpty())
        return;

    // With a unit shown, the user edits the bare number.
    const auto text = editor.getText();
    // "-6.0 dB" becomes "-6.0". A text without such characters, such as "Off", is kept whole so
    // the editor does not open empty.
    auto number = text.retainCharacters ("0123456789.-");
    if (number.isEmpty())
        number = text;
    if (number != text)
    {
        // Passing false keeps this replacement from being announced as an edit. The text is
        // selected again so that the first key typed replaces it.
        editor.setText (number, false);
        editor.selectAll();
    }
}
