/*
 * Builds and runs a value field that paints its own text and uses a hidden juce::Label for typing.
 * Skin attributes go into a props record, which createVekFxReadout turns into calls on a new
 * readout. beginTextEntry fills and shows the label, editorShown prepares its editor, and
 * editorHidden sorts out how the entry ended. A confirmed text passes through labelTextChanged,
 * which checks and stores it, updates the display and then notifies the owner. The flags
 * cancelling and escapePressed, with textAtOpening, carry the outcome between these callbacks.
 */
#include "VekFxReadout.h"

#include "model/texts/StringHelpers.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr const char* numericCharacters = "0123456789.-";
constexpr juce::int32 samplesUnitCode = 14;

// The readout's default: the blank, the digits, the letters, then the punctuation.
juce::String defaultReadoutCharacters()
{
    juce::String s (" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    for (juce::juce_wchar c = 0x21; c <= 0x7E; ++c)
        if (!juce::CharacterFunctions::isLetterOrDigit (c))
            s << juce::String::charToString (c);
    return s;
}

juce::uint8 alphaByte (float a)
{
    // Written as a negated comparison so that NaN also ends up as 0. In between, 0.5 gives 127.5,
    // which rounds to 128.
    if (!(a > 0.0f))
        return 0;
    if (a >= 1.0f)
        return 255;
    return static_cast<juce::uint8> (juce::roundToInt (a * 255.0f));
}

} // namespace

//==============================================================================
VekFxReadoutProps::VekFxReadoutProps() { reset(); }

void VekFxReadoutProps::reset()
{
    bounds = {};
    backgroundColour = 0;
    strokeWidth = 0.0f;
    strokeColour = 0;
    strokeColourFocus = 0;
    textRect = {};
    font = juce::Font (14.0f);
    fontSize = 0.0f;
    fontColour = 0;
    textJustify = 0;
    minHorzScaling = 0.0f;
    toolTip = {};
    accessibilityLabel = {};
    useAlpha = false;
    alpha = 1.0f;
    useCharMask = false;
    charMaskIndex = 0;
    charMaskAlpha = 1.0f;
    editable = true;
    hasInputLength = false;
    inputLength = 0;
    allowedCharacters = defaultReadoutCharacters();
}

void readVekFxReadoutProps (const SkinManager* skin, const juce::XmlElement* element, VekFxReadoutProps& props)
{
    // The reset comes before the null check, so a missing skin or element leaves clean defaults
    // and not the values of an earlier read.
    props.reset();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    if (e.getStringAttribute ("bounds").isNotEmpty())
        props.bounds = parseSkinRectangle (e.getStringAttribute ("bounds"));

    props.backgroundColour = parseSkinColour (e.getStringAttribute ("backgroundColor"));
    props.strokeWidth = readSkinFloat (e, "strokeWidth", 0.0f);
    props.strokeColour = parseSkinColour (e.getStringAttribute ("strokeColor"));
    // Without a focus colour of its own, the stroke keeps its normal colour while hovered. This
    // needs strokeColour to be read first.
    props.strokeColourFocus = e.hasAttribute ("strokeColorFocus")
                                  ? parseSkinColour (e.getStringAttribute ("strokeColorFocus"))
                                  : props.strokeColour;
    props.textRect = parseSkinRectangle (e.getStringAttribute ("textRect"));

    const auto fontPath = e.getStringAttribute ("font");
    if (fontPath.isNotEmpty())
        props.font = skin->getFont (fontPath, props.font.getHeight());

    props.fontSize = readSkinFloat (e, "fontSize", 0.0f);
    props.fontColour = parseSkinColour (e.getStringAttribute ("fontColor"));
    props.textJustify = parseJustification (e.getStringAttribute ("textJustify"));
    // The fallback here is 1, no squeezing, while reset() leaves 0. A record read from an element
    // therefore differs from one that was only reset, even when the attribute is absent.
    props.minHorzScaling = readSkinFloat (e, "minHorzScaling", 1.0f);
    props.toolTip = e.getStringAttribute ("toolTip");
    props.accessibilityLabel = e.getStringAttribute ("accessibilityLabel");
    props.useAlpha = readSkinFlag (e, "useAlpha", false);
    props.alpha = readSkinFloat (e, "alpha", 1.0f);
    props.useCharMask = readSkinFlag (e, "useCharMask", false);
    props.charMaskIndex = readSkinInt (e, "charMaskIndex", 0);
    props.charMaskAlpha = readSkinFloat (e, "charMaskAlpha", 1.0f);
    props.editable = readSkinFlag (e, "editable", true);

    if (e.hasAttribute ("input_restrictions_length"))
    {
        props.hasInputLength = true;
        // A negative length becomes 0. The separate flag tells an explicit 0 from an absent
        // attribute, and createVekFxReadout applies the restrictions only when the flag is set.
        props.inputLength = juce::jmax (0, readSkinInt (e, "input_restrictions_length", 0));
    }
}

std::unique_ptr<VekFxReadout> createVekFxReadout (const VekFxReadoutProps& props)
{
    const auto colour = juce::Colour (props.fontColour);
    // The constructor copies the font behind the pointer, so the record need not outlive this
    // call.
    auto readout = std::make_unique<VekFxReadout> (
        props.bounds.getX(), props.bounds.getY(), props.bounds.getWidth(), props.bounds.getHeight(), juce::String(),
        juce::Image(), &props.font, props.fontSize, colour, juce::Justification (props.textJustify), props.textRect);

    readout->setBackgroundColour (juce::Colour (props.backgroundColour));
    readout->setTextColours (colour, colour);
    readout->setStroke (props.strokeWidth, juce::Colour (props.strokeColour), juce::Colour (props.strokeColourFocus));
    readout->setMinimumHorizontalScale (props.minHorzScaling);

    if (props.useAlpha)
    {
        readout->setUseAlpha (true);
        readout->setAlpha (props.alpha);
    }

    readout->setCharMask (props.useCharMask, props.charMaskIndex, props.charMaskAlpha);

    if (props.toolTip.isNotEmpty())
        readout->setTooltip (props.toolTip);

    readout->setEditable (props.editable);

    if (props.hasInputLength)
        readout->setInputRestrictions (props.inputLength, props.allowedCharacters);

    readout->setTooltipText (props.accessibilityLabel);
    return readout;
}

//==============================================================================
VekFxReadout::VekFxReadout (int x, int y, int width, int height, const juce::String& readoutName,
                            const juce::Image& background, const juce::Font* givenFont, float fontHeight,
                            juce::Colour colour, juce::Justification justificationFlags,
                            juce::Rectangle<int> textRectangle)
    : textColour (colour)
    , hoverTextColour (colour)
    , justification (justificationFlags)
{
    // Qualified because ORBEffectParam has a setName as well, and that one changes the displayed
    // text.
    juce::Component::setName (readoutName);

    if (givenFont != nullptr)
        font = *givenFont;
    font.setHeight (std::isfinite (fontHeight) ? fontHeight : 14.0f);

    if (background.isValid())
    {
        backgroundImage = background;
        backgroundBounds = background.getBounds();
    }

    textRect = textRectangle;
    // Width and height are replaced independently: a text rectangle of 0 by 12 in a readout of 80
    // by 20 becomes 80 by 12, at its given position.
    if (textRect.getWidth() == 0)
        textRect.setWidth (width);
    if (textRect.getHeight() == 0)
        textRect.setHeight (height);

    labelRect = {0, 0, width, height};
    label = std::make_unique<juce::Label>();
    label->setBounds (labelRect);
    label->addListener (this);
    label->setFont (font);
    // Added without being made visible. A visible label is how beginTextEntry recognises that an
    // entry is already under way.
    addChildComponent (*label);

    setBounds (x, y, width, height);
}

VekFxReadout::~VekFxReadout()
{
    // Close the editor while the label and the listener link still exist; the cancelling flag
    // keeps this from notifying the owner during destruction.
    cancelTextEntry();
    label->removeListener (this);
    label.reset();
}

//==============================================================================
void VekFxReadout::setValueText (const juce::String& text)
{
    // An update arriving while the user types is dropped, not kept for later.
    if (isTextEditorOpen())
        return;

    auto shown = text;
    const auto& unit = getUnitText();

    if (shown.isNotEmpty() && unit.isNotEmpty())
    {
        // With the unit "ms", "5" becomes "5 ms" and "5 ms" stays as it is, so passing a displayed
        // text back in does not double the unit. For the samples code the unit is cut out instead,
        // wherever it stands. An empty text gets no unit.
        if (getUnitCode() == samplesUnitCode)
            shown = shown.replace (unit, {}).trim();
        else if (!shown.endsWith (unit))
            shown << " " << unit;
    }

    // The binding's name change repaints and updates the accessible title.
    ORBEffectParam::setName (shown);
}

// Composes the accessible title from the tooltip text, the displayed value and the modifier state,
// for example "Gain: -6 dB, Modifier Enabled". Line breaks in the value become blanks, so the
// title stays on one line.
void VekFxReadout::updateTooltip()
{
    juce::String title;
    if (getTooltipText().isNotEmpty())
        title << getTooltipText() << ": ";

    title << getDisplayedText().trim().replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');

    if (hasModifier())
        title << ", " << (isModifierEnabled() ? "Modifier Enabled" : "Modifier Disabled");

    setTitle (title);
}

void VekFxReadout::beginTextEntry()
{
    // A readout that is not editable takes no typing by any road (key, double click).
    if (label == nullptr || label->isVisible() || !editable)
        return;

    // In numeric mode the unit is left out of the editor: "-6.0 dB" opens as "-6.0".
    auto text = getDisplayedText().trimEnd();
    if (numericMode)
        text = numericPart (text);

    // The label's text must be set before showEditor, which copies it into the editor. No
    // notification is sent, as that would run labelTextChanged as if the user had typed the text.
    label->setText (text, juce::dontSendNotification);
    // The label has to be visible first, since an editor inside a hidden component cannot take the
    // keyboard focus.
    label->setVisible (true);
    label->showEditor();
}

void VekFxReadout::cancelTextEntry()
{
    if (label == nullptr)
        return;

    {
        // hideEditor calls editorHidden before it returns, so the flag is needed just for this
        // block; there it suppresses both the events and the handling of unchanged text.
        const juce::ScopedValueSetter<bool> quiet (cancelling, true);
        label->hideEditor (true);
    }

    // Repeated from editorHidden, which does not run when no editor was open.
    label->setVisible (false);
    if (shownOnlyWhileEditing)
        setVisible (false);

    repaint();
}

bool VekFxReadout::isTextEditorOpen() { return label != nullptr && label->isBeingEdited(); }

void VekFxReadout::setInputRestrictions (int maximumLength, const juce::String& allowedCharacters)
{
    // The values are stored for the next editor, which editorShown sets up, and also applied to
    // one that is already open.
    maxInputLength = juce::jmax (0, maximumLength);
    allowedInput = allowedCharacters;

    if (label != nullptr)
        if (auto* editor = label->getCurrentTextEditor())
            editor->setInputRestrictions (maxInputLength, allowedInput);
}

void VekFxReadout::setNumericRange (bool clamp, float minimum, float maximum)
{
    // Both permissions return to true here, so setNumericRangeAllows has to be called after this
    // method. With clamping, minimum must not exceed maximum, as juce::jlimit requires.
    rangeConfigured = true;
    rangeAllowsPoint = true;
    rangeAllowsSign = true;
    rangeClamps = clamp;
    rangeMinimum = minimum;
    rangeMaximum = maximum;
}

void VekFxReadout::setUnitsFromText (const juce::String& text)
{
    for (juce::int32 code = 0; code <= samplesUnitCode; ++code)
    {
        // An empty text can match code 0 only; otherwise it would select any later code whose
        // table text is empty. The loop includes samplesUnitCode itself.
        if (unitTextForCode (code) == text && (code == 0 || text.isNotEmpty()))
        {
            setUnits (code);
            return;
        }
    }

    setUnitText (text);
}

void VekFxReadout::setLabelBounds (juce::Rectangle<int> r)
{
    // Remembered apart from the label's own bounds, because rescale puts the label back to this
    // rectangle.
    labelRect = r;
    if (label != nullptr)
        label->setBounds (r);
}

void VekFxReadout::setBackgroundColour (juce::Colour colour)
{
    if (colour != backgroundColour)
    {
        backgroundColour = colour;
        repaint();
    }
}

void VekFxReadout::setTextColours (juce::Colour normal, juce::Colour hoverColour)
{
    if (normal != textColour || hoverColour != hoverTextColour)
    {
        textColour = normal;
        hoverTextColour = hoverColour;
        repaint();
    }
}

void VekFxReadout::setStroke (float width, juce::Colour colour, juce::Colour hoverColour)
{
    // A negative, infinite or NaN width becomes 0, and paint draws no border for 0. Cleaning it
    // before the comparison also matters: NaN differs from itself and would force a repaint at
    // each call.
    const auto w = std::isfinite (width) ? juce::jmax (0.0f, width) : 0.0f;
    if (w != strokeWidth || colour != strokeColour || hoverColour != hoverStrokeColour)
    {
        strokeWidth = w;
        strokeColour = colour;
        hoverStrokeColour = hoverColour;
        repaint();
    }
}

void VekFxReadout::setUseAlpha (bool use)
{
    if (use != useAlpha)
    {
        useAlpha = use;
        repaint();
    }
}

void VekFxReadout::setAlpha (float newAlpha)
{
    // This hides juce::Component::setAlpha. The value does not make the component translucent;
    // currentTextColour applies it to the text alone, and only while the readout is disabled with
    // useAlpha set.
    if (newAlpha != alpha)
    {
        alpha = newAlpha;
        repaint();
    }
}

void VekFxReadout::setMinimumHorizontalScale (float newScale)
{
    if (newScale != minHorizontalScale)
    {
        minHorizontalScale = newScale;
        repaint();
    }
}

void VekFxReadout::setCharMask (bool enabled, int splitIndex, float maskAlpha)
{
    // The split index is stored unchecked, since the text it applies to can change later; paint
    // limits it to the length of the text being drawn.
    charMaskEnabled = enabled;
    charMaskSplit = splitIndex;
    charMaskAlpha = maskAlpha;
}

void VekFxReadout::setFont (const juce::Font& newFont)
{
    font = newFont;
    if (label != nullptr)
        label->setFont (font);
    repaint();
}

void VekFxReadout::setOverlayImage (const juce::Image& image, juce::Rectangle<int> bounds)
{
    overlayImage = image;
    overlayBounds = bounds;
    repaint();
}

//==============================================================================
juce::String VekFxReadout::numericPart (const juce::String& text) const
{
    if (!numericMode)
        return text;

    // This filters characters and does not parse: "-6.0 dB" gives "-6.0", but "4x-2" gives "4-2".
    // A text such as "Off" has nothing to keep and comes back whole.
    const auto kept = text.retainCharacters (numericCharacters);
    return kept.isEmpty() ? text : kept;
}

bool VekFxReadout::toFiniteFloat (const juce::String& text, float& out)
{
    // Text that is not a number reads as 0 and succeeds, so callers that care must test
    // isNumericText first. The value is checked as a double because converting one beyond FLT_MAX
    // to float is undefined; a 1 followed by 39 zeros is refused here.
    const double v = text.getDoubleValue();
    if (!std::isfinite (v) || std::abs (v) > static_cast<double> (FLT_MAX))
        return false;

    out = static_cast<float> (v);
    return true;
}

bool VekFxReadout::normaliseEnteredText (juce::String& text) const
{
    if (!rangeConfigured)
        return true;

    float value = 0.0f;
    if (!isNumericText (text, rangeAllowsSign, rangeAllowsPoint) || !toFiniteFloat (text, value))
        return false;

    // With a range of 0 to 100, "150" is rewritten as 100 when clamping is on. Without clamping it
    // is accepted unchanged: the limits alone never reject a number.
    if (rangeClamps)
        text = juce::String (juce::jlimit (rangeMinimum, rangeMaximum, value));

    return true;
}

double VekFxReadout::getFloatValue()
{
    // Reads the last accepted entry, not the displayed text, and gives 0 when that holds no number
    // or one too large for a float.
    float value = 0.0f;
    return toFiniteFloat (numericPart (enteredText.trimEnd()), value) ? value : 0.0;
}

// A typed number goes through its owner's typed-value path, scaled by the definition.
std::optional<SentValue> VekFxReadout::shownValueForDevice() { return std::nullopt; }

void VekFxReadout::updateFromDevice (int, int, const juce::String& text) { setValueText (text); }

// This replaces whatever setNumericMode chose, so an explicit mode has to be set after the units.
void VekFxReadout::unitsChanged() { numericMode = getUnitText().isNotEmpty(); }

//==============================================================================
void VekFxReadout::mouseEnter (const juce::MouseEvent&)
{
    if (!hover)
    {
        hover = true;
        repaint();
    }
}

void VekFxReadout::mouseExit (const juce::MouseEvent&)
{
    if (hover)
    {
        hover = false;
        repaint();
    }
}

void VekFxReadout::mouseDown (const juce::MouseEvent& e)
{
    // Ignores presses that began on another component, such as the label, and reach this handler
    // through a mouse listener.
    if (e.originalComponent != this)
        return;

    if (isEnabled() && editable && isTextEntryEnabled())
    {
        // The editor is opened before the event goes out, so a handler of the focus event finds
        // the entry already started.
        beginTextEntry();
        notify (ORBEvent::focus, false, 0);
    }
}

void VekFxReadout::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* editor = label != nullptr ? label->getCurrentTextEditor() : nullptr;

    // The wheel changes the number only inside an open editor; with none open, the event just
    // passes on to the base class.
    if (readoutWheelEnabled && getFirstDisplayFlag() && e.eventComponent == this && editable && editor != nullptr)
    {
        const bool signAllowed = !rangeConfigured || rangeAllowsSign;
        const auto text = editor->getText();
        float value = 0.0f;

        // A text whose number does not fit a float stays as it is.
        if (isNumericText (text, signAllowed, true) && toFiniteFloat (text, value))
        {
            // The second display flag reverses the direction: rolling up turns "5" into 6 normally
            // and into 4 with the flag set.
            const bool up = (wheel.deltaY > 0.0f) != getSecondDisplayFlag();
            value += up ? 1.0f : -1.0f;
            if (rangeConfigured && rangeClamps)
                value = juce::jlimit (rangeMinimum, rangeMaximum, value);

            // Passing true reports the change to the text listeners, so onTyping follows wheel
            // steps as it does keystrokes. The value is not accepted until the entry is confirmed.
            editor->setText (juce::String (value), true);
        }
    }

    // The base class hands the event to the parent, so an enclosing scroll area still receives it.
    juce::Component::mouseWheelMove (e, wheel);
}

//==============================================================================
juce::Colour VekFxReadout::currentTextColour() const
{
    const float opacity = (!isEnabled() && useAlpha) ? alpha : 1.0f;
    const auto colour = (hover && isEnabled()) ? hoverTextColour : textColour;
    // withAlpha replaces the colour's own alpha and does not multiply it, so an alpha given in the
    // text colour has no effect: enabled text is drawn fully opaque.
    return colour.withAlpha (alphaByte (opacity));
}

// Paints from back to front: fill, background image, overlay, border, text. Later layers cover
// earlier ones, so the order matters.
void VekFxReadout::paint (juce::Graphics& g)
{
    auto text = getDisplayedText();
    if (!isEnabled() && getDisabledText().isNotEmpty())
        text = getDisabledText();

    const auto box = getLocalBounds();

    if (backgroundColour.getAlpha() != 0)
    {
        g.setColour (backgroundColour);
        g.fillRect (box);
    }

    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, box.toFloat());

    if (overlayImage.isValid())
    {
        // Empty overlay bounds still supply a position: a 20 by 10 image with empty bounds at (5,
        // 3) is drawn there at its natural size.
        const auto r = overlayBounds.isEmpty() ? overlayImage.getBounds().withPosition (overlayBounds.getPosition())
                                               : overlayBounds;
        g.drawImage (overlayImage, r.toFloat());
    }

    if (strokeWidth > 0.0f)
    {
        g.setColour ((hover && isEnabled()) ? hoverStrokeColour : strokeColour);
        g.drawRect (box.toFloat(), strokeWidth);
    }

    g.setFont (font);
    const auto colour = currentTextColour();
    g.setColour (colour);

    if (!charMaskEnabled)
    {
        // Keeps to one line and squeezes the glyphs down to the minimum scale before shortening
        // the text.
        g.drawFittedText (text, textRect, justification, 1, minHorizontalScale);
        return;
    }

    // Splits the text into a normal head and a dimmed tail. For "-6.0 dB" a split of 4 gives
    // "-6.0" and " dB"; a split of 20 is limited to 7 and leaves the tail empty.
    const int split = juce::jlimit (0, text.length(), charMaskSplit);
    const auto head = text.substring (0, split);
    const auto tail = text.substring (split);

    if (head.isNotEmpty())
        g.drawText (head, textRect, justification, false);

    const auto headWidth = juce::roundToInt (font.getStringWidthFloat (head));
    // The mask alpha multiplies the opacity chosen by currentTextColour, so a disabled readout
    // dims its tail twice. Moving the rectangle by the head's width puts the tail right behind
    // left-justified text.
    g.setColour (colour.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, charMaskAlpha)));
    g.drawText (tail, textRect.withX (textRect.getX() + headWidth), justification, false);
}

std::unique_ptr<juce::AccessibilityHandler> VekFxReadout::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::editableText);
}

//==============================================================================
void VekFxReadout::labelTextChanged (juce::Label* labelThatChanged)
{
    if (labelThatChanged == nullptr)
        return;

    // Works on a copy, which normaliseEnteredText may rewrite with the clamped value. A rejected
    // text returns with no event, and the previous entry and display stay.
    auto text = labelThatChanged->getText();
    if (!normaliseEnteredText (text))
        return;

    // Without a range, a number typed in numeric mode must still fit a float.
    float value = 0.0f;
    const auto number = numericPart (text.trimEnd());
    if (numericMode && isNumericText (number, true, true) && !toFiniteFloat (number, value))
        return;

    // Both the entry and the display are updated before the event, because a handler of valueTyped
    // can read them back through getText or getFloatValue.
    enteredText = text;
    setValueText (text);
    notify (ORBEvent::valueTyped, false, 0);
}

void VekFxReadout::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // The label creates a new editor for each entry, so colours, restrictions and the listener
    // have to be set again every time.
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
    editor.setBorder (juce::BorderSize<int> (0));
    editor.setInputRestrictions (maxInputLength, allowedInput);
    editor.addListener (this);
    // Taken from the editor after the restrictions are in place, for editorHidden to compare with.
    // Clearing escapePressed stops an earlier Escape from cancelling this entry.
    textAtOpening = editor.getText();
    escapePressed = false;
}

void VekFxReadout::textEditorTextChanged (juce::TextEditor& editor)
{
    if (onTyping != nullptr)
        onTyping (editor.getText());
}

void VekFxReadout::editorHidden (juce::Label* labelHidingEditor, juce::TextEditor& editor)
{
    // Undoes the addListener in editorShown; the label deletes this editor soon after.
    editor.removeListener (this);

    // Hiding comes before the checks below, so the label disappears however the entry ended, and
    // beginTextEntry can open it again.
    if (label != nullptr)
        label->setVisible (false);
    if (shownOnlyWhileEditing)
        setVisible (false);

    if (cancelling)
        return;

    // Escape reports that the entry closed and must return here: the restored text may equal
    // textAtOpening and would otherwise be taken as a confirmation.
    if (escapePressed)
    {
        notify (ORBEvent::textEntryClosed, false, 0);
        return;
    }

    // An unchanged text does not reach labelTextChanged by itself: confirming it still counts.
    if (editor.getText() == textAtOpening)
        labelTextChanged (labelHidingEditor);
}

//==============================================================================
void VekFxReadout::rescale (bool apply)
{
    // The scale is applied first, and the label then returns to its unscaled rectangle; setting
    // scaled bounds would enlarge it twice.
    applyScaleTo (*this, apply);

    // The transform zooms the label with the readout, so it keeps its design rectangle.
    if (apply && label != nullptr)
        label->setBounds (labelRect);
}
