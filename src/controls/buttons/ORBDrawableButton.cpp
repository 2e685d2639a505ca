/*
 * Puts skin images on a framework button and adds a text label, opacities per state and a link to
 * a device value. readDrawableButtonProps loads the layered images into a record, and
 * createDrawableButton turns the record into a button. Mouse presses, drags and releases pass one
 * shared gate before the framework sees them. State changes then come back through
 * buttonStateChanged, which fades the image now shown. A click also starts a timer that watches
 * for a modal component coming or going.
 */
#include "ORBDrawableButton.h"
#include "skin/PaintLimits.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// Whether drawable buttons were blocked by a modal component at the last check; one
// answer shared by all of them.
bool lastModalAnswer = true;

} // namespace

ORBDrawableButton::ORBDrawableButton (const juce::String& buttonName, juce::DrawableButton::ButtonStyle buttonStyle)
    : juce::DrawableButton (buttonName, buttonStyle)
{
}

// A click may have left the timer running, so it is stopped before the members go.
ORBDrawableButton::~ORBDrawableButton() { stopTimer(); }

// May be called again: the child is built the first time only, and later calls just restyle and
// move it.
void ORBDrawableButton::setLabel (juce::Rectangle<int> rectangle, juce::Justification justification,
                                  const juce::Font* font, juce::Colour colour, float fontHeight)
{
    if (label == nullptr)
    {
        label = std::make_unique<juce::Label> ("label");
        // The label lies on top of the button, so clicks have to fall through it to reach the
        // button.
        label->setInterceptsMouseClicks (false, false);
        label->setAlwaysOnTop (true);
        addAndMakeVisible (*label);
        label->setText (ORBEffectParam::getName(), juce::dontSendNotification);
    }

    labelRectangle = rectangle;
    labelNormal = labelOver = labelDown = colour;
    // A NaN or infinite height becomes 10, and others are held between 0.1 and 10000, so the font
    // gets a usable height.
    labelFontSize = std::isfinite (fontHeight) ? juce::jlimit (0.1f, 10000.0f, fontHeight) : 10.0f;
    auto f = font != nullptr ? *font : juce::Font();
    f.setHeight (labelFontSize);
    label->setFont (f);
    label->setJustificationType (justification);
    label->setColour (juce::Label::textColourId, labelNormal);
    placeLabel();
}

void ORBDrawableButton::placeLabel()
{
    if (label == nullptr)
        return;
    // Works on a copy, so that a 0 stays in labelRectangle and follows later resizes. A rectangle
    // 0 wide and 20 high on a button of 80 by 30 gives a label of 80 by 20.
    auto r = labelRectangle;
    if (r.getWidth() == 0)
        r.setWidth (getWidth());
    if (r.getHeight() == 0)
        r.setHeight (getHeight());
    label->setBounds (r);
}

void ORBDrawableButton::resized()
{
    juce::DrawableButton::resized();
    placeLabel();
}

void ORBDrawableButton::setLabelColours (juce::Colour normal, juce::Colour over, juce::Colour down)
{
    // Setting the same colours again returns here, so a label showing its over or down colour is
    // not put back to normal.
    if (normal == labelNormal && over == labelOver && down == labelDown)
        return;
    labelNormal = normal;
    labelOver = over;
    labelDown = down;
    setLabelColour (labelNormal);
    repaint();
}

void ORBDrawableButton::setLabelColour (juce::Colour colour)
{
    if (label != nullptr)
        label->setColour (juce::Label::textColourId, colour);
}

void ORBDrawableButton::setOpacities (bool use, float normal, float down, float over)
{
    useOpacity = use;
    opacityNormal = clampOpacity (normal);
    opacityDown = clampOpacity (down);
    opacityOver = clampOpacity (over);
    // Applies the new values to the image now shown, without waiting for the next state change.
    buttonStateChanged();
}

void ORBDrawableButton::setEnabledWithAlpha (juce::Component& component, bool enabled, bool useAlpha,
                                             float disabledAlpha, float enabledAlpha)
{
    if (useAlpha)
        component.setAlpha (enabled ? enabledAlpha : disabledAlpha);
    component.setEnabled (enabled);
}

juce::int16 ORBDrawableButton::getValue()
{
    const auto s = getState();
    // Hovering counts as 1 just as pressing does; only the normal state gives 0.
    return s == buttonOver || s == buttonDown ? 1 : 0;
}

void ORBDrawableButton::updateFromDevice (int value, int, const juce::String&)
{
    setState (value != 0 ? buttonDown : buttonNormal);
}

void ORBDrawableButton::nameChanged()
{
    if (label != nullptr)
        label->setText (ORBEffectParam::getName(), juce::dontSendNotification);
}

// The gate for press, drag and release. In a release event JUCE's modifiers still hold the button
// that was let go, so the left-button test works there too. Enter and exit skip the gate, so the
// label's hover colour changes even when clicks are refused.
bool ORBDrawableButton::passes (const juce::MouseEvent& e) const
{
    return isTextEntryEnabled() && (anyMouseButtonClicks || e.mods.isLeftButtonDown());
}

void ORBDrawableButton::mouseDown (const juce::MouseEvent& e)
{
    // A refused press never reaches the base class, so the button does not go down and cannot
    // click.
    if (!passes (e))
        return;
    setLabelColour (labelDown);
    juce::DrawableButton::mouseDown (e);
}

void ORBDrawableButton::mouseDrag (const juce::MouseEvent& e)
{
    if (passes (e))
        juce::DrawableButton::mouseDrag (e);
}

void ORBDrawableButton::mouseUp (const juce::MouseEvent& e)
{
    if (!passes (e))
        return;
    // Sent before the base class handles the release, so the button still has its pressed or
    // dragged state while notify runs.
    if (notifyOnClick)
        notify (ORBEvent::clickOrToggle, false, 0);
    juce::DrawableButton::mouseUp (e);
}

void ORBDrawableButton::mouseEnter (const juce::MouseEvent& e)
{
    setLabelColour (labelOver);
    juce::DrawableButton::mouseEnter (e);
}

void ORBDrawableButton::mouseExit (const juce::MouseEvent& e)
{
    setLabelColour (labelNormal);
    juce::DrawableButton::mouseExit (e);
}

void ORBDrawableButton::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick)
    {
        // A focus change carries no mouse event, so the buttons held are read from the current
        // modifiers and tested as passes does. If that refuses the click, the button shows its
        // over state and the base class is not told.
        const auto mods = juce::ModifierKeys::getCurrentModifiers();
        if (!isTextEntryEnabled() || !(anyMouseButtonClicks || mods.isLeftButtonDown()))
        {
            setState (buttonOver);
            repaint();
            return;
        }
    }
    juce::DrawableButton::focusGained (cause);
}

void ORBDrawableButton::buttonStateChanged()
{
    // The base class goes first because it picks the image for the new state, and the alpha below
    // must land on that image.
    juce::DrawableButton::buttonStateChanged();

    // A disabled button's image keeps the alpha it has.
    if (!useOpacity || !isEnabled())
        return;

    if (auto* image = getCurrentImage())
    {
        const auto s = getState();
        image->setAlpha (s == buttonDown ? opacityDown : (s == buttonOver ? opacityOver : opacityNormal));
    }
}

void ORBDrawableButton::clicked()
{
    juce::DrawableButton::clicked();
    // The click may open a dialog, so the modal state is checked every 100 ms until it changes.
    startTimer (100);
}

void ORBDrawableButton::timerCallback()
{
    const bool blocked = isCurrentlyBlockedByAnotherModalComponent();
    // The timer runs on while the answer stays the same. The shared answer starts as true, so the
    // first click with no dialog open sees false, stores it and stops. A later click that opens a
    // dialog then sees true, stores that and stops as well.
    if (blocked != lastModalAnswer)
    {
        lastModalAnswer = blocked;
        stopTimer();
        // Has the button refresh itself as if it had been enabled or disabled.
        enablementChanged();
    }
}

void ORBDrawableButton::rescale (bool apply) { applyScaleTo (*this, apply); }

void loadLayeredDrawable (const SkinManager* skin, const juce::String& names, std::shared_ptr<juce::Drawable>& out)
{
    // Leaves `out` as it was. A list whose names all fail still replaces it, with an empty
    // composite rather than null.
    if (skin == nullptr || names.isEmpty())
        return;

    juce::StringArray list;
    list.addTokens (names, ",;", {});

    auto composite = std::make_shared<juce::DrawableComposite>();
    // Names that turn out to match nothing count towards the limit too.
    for (int i = 0; i < juce::jmin (list.size(), ORBDrawableButton::maxLayeredNames); ++i)
    {
        const auto name = list[i].trim();
        if (name.contains (".svg"))
        {
            // The skin keeps its drawable, so a copy goes in; the composite deletes its children,
            // which is why the copy is released to it.
            if (auto* drawable = skin->getDrawable (name, false))
                composite->addAndMakeVisible (drawable->createCopy().release());
        }
        else if (name.contains (".png"))
        {
            // getImage stands in the missing-image picture for a name the skin lacks: such
            // a name adds nothing.
            const auto image = skin->getImage (SkinManager::imageKey (name));
            // Asking for the missing-image picture by its own name is not a miss, so that one is
            // kept.
            const bool missing = name != SkinManager::missingImagePath &&
                                 image == skin->getImage (SkinManager::imageKey (SkinManager::missingImagePath));
            if (image.isValid() && !missing)
            {
                auto* piece = new juce::DrawableImage (image);
                composite->addAndMakeVisible (piece);
            }
        }
    }
    composite->resetBoundingBoxToContentArea();
    out = composite;
}

void readDrawableButtonProps (const SkinManager* skin, const juce::XmlElement* element, DrawableButtonProps& props)
{
    props = DrawableButtonProps();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    loadLayeredDrawable (skin, e.getStringAttribute ("imageNormal"), props.normal);
    loadLayeredDrawable (skin, e.getStringAttribute ("imageOver"), props.over);
    loadLayeredDrawable (skin, e.getStringAttribute ("imageDown"), props.down);
    loadLayeredDrawable (skin, e.getStringAttribute ("imageNormalOn"), props.normalOn);
    loadLayeredDrawable (skin, e.getStringAttribute ("imageOverOn"), props.overOn);
    loadLayeredDrawable (skin, e.getStringAttribute ("imageDownOn"), props.downOn);

    auto bounds = readSkinBounds (e);
    if (e.getStringAttribute ("bounds").isEmpty())
        bounds.setSize (0, 0); // only the position is read without "bounds"
    // A size of 0 is taken from the normal image, which therefore has to be loaded first: content
    // 47.6 wide gives a width of 48.
    if (props.normal != nullptr)
    {
        const auto content = props.normal->getDrawableBounds();
        if (bounds.getWidth() == 0)
            bounds.setWidth (juce::roundToInt (content.getWidth()));
        if (bounds.getHeight() == 0)
            bounds.setHeight (juce::roundToInt (content.getHeight()));
    }
    props.bounds = bounds.withSize (juce::jmax (0, bounds.getWidth()), juce::jmax (0, bounds.getHeight()));

    const auto style = e.getStringAttribute ("style");
    // A name's position is its ButtonStyle value, so "ImageStretched" gives 5. The null holds the
    // place of value 4, which no name selects, and an unknown style stays ImageRaw.
    static const char* const names[] = {
        "ImageFitted", "ImageRaw", "ImageAboveTextLabel", "ImageOnButtonBackground", nullptr, "ImageStretched"};
    props.buttonStyle = juce::DrawableButton::ImageRaw;
    for (int i = 0; i < 6; ++i)
        if (names[i] != nullptr && style == names[i])
            props.buttonStyle = i;

    props.toolTip = e.getStringAttribute ("toolTip");
    props.accessibilityLabel = e.getStringAttribute ("accessibilityLabel");
    props.useOpacity = readSkinFlag (e, "useOpacity");
    props.opacityNormal = static_cast<float> (readSkinDouble (e, "opacityNormal", 1.0));
    props.opacityDown = static_cast<float> (readSkinDouble (e, "opacityDown", 1.0));
    props.opacityOver = static_cast<float> (readSkinDouble (e, "opacityOver", 1.0));
}

std::unique_ptr<ORBDrawableButton> createDrawableButton (const DrawableButtonProps& props)
{
    auto button = std::make_unique<ORBDrawableButton> (
        juce::String(), static_cast<juce::DrawableButton::ButtonStyle> (props.buttonStyle));
    button->setBounds (props.bounds);
    // The normal images also serve as the disabled ones. JUCE copies the drawables, so the record
    // need not outlive the button.
    button->setImages (props.normal.get(), props.over.get(), props.down.get(), props.normal.get(), props.normalOn.get(),
                       props.overOn.get(), props.downOn.get(), props.normalOn.get());
    button->setTooltip (props.toolTip);
    button->setTooltipText (props.accessibilityLabel);
    // Comes after setImages, so there is an image to fade. A new button holds opacities of 0 while
    // the record defaults to 1, so a default record takes this call too.
    if (props.useOpacity != button->getUseOpacity() || props.opacityNormal != button->getOpacityNormal() ||
        props.opacityDown != button->getOpacityDown() || props.opacityOver != button->getOpacityOver())
        button->setOpacities (props.useOpacity, props.opacityNormal, props.opacityDown, props.opacityOver);
    return button;
}

//==============================================================================
void ORBDrawableButton::applyDeviceValue (const ParameterValueInfo& info)
{
    ORBEffectParam::applyDeviceValue (info);
    // Without notification, so a value from the device is not handled as a user's click.
    setToggleState (info.intValue != 0, juce::dontSendNotification);
}

std::optional<SentValue> ORBDrawableButton::shownValueForDevice()
{
    return SentValue::ofButton (isToggleable(), getValue());
}
