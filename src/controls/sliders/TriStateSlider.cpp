/*
 * Builds and runs a fader whose three stops each have a clickable label. createTriStateSlider
 * turns a SliderProps record into a slider, works out where each label goes and hands over thumb
 * pictures for the modifier states. In use, a label's event arrives in changeListenerCallback,
 * which stores that stop's value and notifies; the thumb is not moved there. Labels and values are
 * parallel arrays indexed by stop, so the two must be filled together, as setPositionLabel does.
 */
#include "TriStateSlider.h"

#include "SliderProps.h"
#include "model/definitions/ORBEffectParam.h"
#include "skin/widgets/ORBLabelComponent.h"

TriStateSlider::TriStateSlider() = default;

// The labels are destroyed after this body has run, so the slider takes itself off their listener
// lists while they still exist.
TriStateSlider::~TriStateSlider()
{
    for (auto& label : labels)
        if (label != nullptr)
            label->removeChangeListener (this);
}

void TriStateSlider::setPositionLabel (int position, const juce::String& text, juce::int16 positionValue,
                                       juce::Rectangle<int> bounds, const juce::Font& font, juce::Colour colour)
{
    if (position < 0 || position >= numPositions)
        return;
    auto& label = labels[static_cast<size_t> (position)];
    // An earlier label is unhooked as event source and as child before it is destroyed, so the
    // slider keeps no pointer to it.
    if (label != nullptr)
    {
        label->removeChangeListener (this);
        removeChildComponent (label.get());
        label.reset();
    }

    label = std::make_unique<ORBLabelComponent> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                                 "position" + juce::String (position + 1), text, font, font.getHeight(),
                                                 colour.getARGB(), juce::Justification::centredLeft);
    label->setEditable (false);
    label->enableEvents();
    label->addChangeListener (this);
    values[static_cast<size_t> (position)] = positionValue;
    addAndMakeVisible (*label);
}

ORBLabelComponent* TriStateSlider::getPositionLabel (int position) const
{
    return position >= 0 && position < numPositions ? labels[static_cast<size_t> (position)].get() : nullptr;
}

juce::int16 TriStateSlider::getPositionValue (int position) const
{
    return position >= 0 && position < numPositions ? values[static_cast<size_t> (position)] : 0;
}

// The slider keeps its own copies, so the caller may destroy its pictures as soon as this returns.
// The thumb is refreshed at once rather than at the next modifier change.
void TriStateSlider::setModifierThumbPictures (const juce::Drawable* enabled, const juce::Drawable* disabled)
{
    modifierEnabledThumb = enabled != nullptr ? enabled->createCopy() : nullptr;
    modifierDisabledThumb = disabled != nullptr ? disabled->createCopy() : nullptr;
    showModifierThumb();
}

//==============================================================================
void TriStateSlider::showModifierThumb()
{
    // The enabled state picks the picture, but without an attached modifier null is passed on
    // whatever that state is.
    const auto* picture = isModifierEnabled() ? modifierEnabledThumb.get() : modifierDisabledThumb.get();
    showThumbPicture (hasModifier() ? picture : nullptr);
}

void TriStateSlider::modifierEnabledChanged()
{
    showModifierThumb();
    repaint();
}

void TriStateSlider::modifierAttachedChanged()
{
    showModifierThumb();
    repaint();
}

void TriStateSlider::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (size_t i = 0; i < labels.size(); ++i)
    {
        // The cast gives the label's ChangeBroadcaster base, the same subobject `source` points
        // to, so the addresses can be compared.
        if (labels[i] == nullptr || source != static_cast<juce::ChangeBroadcaster*> (labels[i].get()))
            continue;
        if (labels[i]->getEventCode() == ORBEvent::focus)
        {
            // The value is stored before the notification because a listener reads it back through
            // getFloatValue.
            selectedValue = values[i];
            notify (ORBEvent::valueTyped, false, 0);
        }
        return;
    }
    ORBSliderComponent::changeListenerCallback (source);
}

void TriStateSlider::paint (juce::Graphics& g)
{
    paintBackground (g);
    paintName (g);
}

void TriStateSlider::rescale (bool apply)
{
    ORBSliderComponent::rescale (apply);
    for (auto& label : labels)
        if (label != nullptr)
            label->setScale (scale, apply);
}

//==============================================================================
namespace
{
/** The drawable drawn into a picture of `size`, ringed in `ring`; null without a drawable or
    a visible colour. */
std::unique_ptr<juce::Drawable> ringedPicture (const juce::Drawable* drawable, juce::Point<int> size, juce::Colour ring)
{
    // A fully transparent ring counts as no picture, and a side outside 1 to 4096 pixels is
    // refused before an image is allocated.
    if (drawable == nullptr || ring.getAlpha() == 0 || size.x <= 0 || size.y <= 0 || size.x > 4096 || size.y > 4096)
        return nullptr;
    juce::Image picture (juce::Image::ARGB, size.x, size.y, true);
    {
        juce::Graphics g (picture);
        const auto area = picture.getBounds().toFloat();
        drawable->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, 1.0f);
        g.setColour (ring);
        // The stroke is 2 wide and centred on its path, so insetting by 1 keeps it inside the
        // picture: for a 20 by 40 thumb the path is 18 by 38.
        g.drawRoundedRectangle (area.reduced (1.0f), 3.0f, 2.0f);
    }
    auto result = std::make_unique<juce::DrawableImage>();
    result->setImage (picture);
    return result;
}

/** The slot (or the template's background image) as one picture for the background. */
juce::Image backgroundPicture (const SliderProps& props, juce::Rectangle<int>& bounds)
{
    // The template's own image wins over the slot. `bounds` is written only along with a picture,
    // so the caller's empty rectangle stays when there is none.
    if (props.background.isValid())
    {
        bounds = props.backgroundRect;
        return props.background;
    }
    const auto size = props.slotRect.getBottomRight() - props.slotRect.getPosition();
    if (props.imageSlot == nullptr || size.x <= 0 || size.y <= 0 || size.x > 4096 || size.y > 4096)
        return {};
    juce::Image picture (juce::Image::ARGB, size.x, size.y, true);
    {
        juce::Graphics g (picture);
        props.imageSlot->drawWithin (g, picture.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    bounds = props.slotRect;
    return picture;
}
} // namespace

std::unique_ptr<TriStateSlider>
createTriStateSlider (const SliderProps& props, const juce::String& name,
                      const std::array<TriStatePosition, TriStateSlider::numPositions>& positions)
{
    if (!props.valid)
        return nullptr;

    auto slider = std::make_unique<TriStateSlider>();
    slider->setBounds (props.bounds);
    // No slot is passed here, since backgroundPicture has the slot drawn into the background
    // image.
    slider->setSlotAndThumb (nullptr, {}, props.imageFader.get(), props.faderRect, props.vertical);
    slider->setTravel (props.faderTravelMin, props.faderTravelMax);
    juce::Rectangle<int> backgroundBounds;
    const auto background = backgroundPicture (props, backgroundBounds);
    slider->setBackgroundImage (background, backgroundBounds);

    // The stops' labels beside the thumb at each stop, in the name's font and colour.
    const auto font = props.labelFont.withHeight (props.labelFontSize > 0.0f ? props.labelFontSize : 12.0f);
    const int labelHeight = juce::roundToInt (font.getHeight()) + 4;
    constexpr int labelWidth = 48;
    const auto thumb = props.faderRect;
    const int span = props.faderTravelMax - props.faderTravelMin;
    int width = props.bounds.getWidth(), height = props.bounds.getHeight();
    for (int i = 0; i < TriStateSlider::numPositions; ++i)
    {
        // Multiplying before dividing puts the last stop exactly at the end of the travel: a span
        // of 101 gives 0, 50 and 101.
        const int along = span * i / (TriStateSlider::numPositions - 1);
        juce::Rectangle<int> area;
        if (props.vertical)
        {
            // Y grows downwards, so stop 0 lies at faderTravelMax, the lowest point: a travel of
            // 10 to 110 gives tops 110, 60 and 10.
            const int top = props.faderTravelMax - along;
            area = {thumb.getRight() + 4, top + (thumb.getHeight() - labelHeight) / 2, labelWidth, labelHeight};
        }
        else
        {
            const int left = props.faderTravelMin + along;
            // A thumb narrower than the label could push the first label off the left edge: left 0
            // and a thumb 20 wide give -14, which becomes 0.
            area = {juce::jmax (0, left + (thumb.getWidth() - labelWidth) / 2), thumb.getBottom() + 2, labelWidth,
                    labelHeight};
        }
        const auto& position = positions[static_cast<size_t> (i)];
        slider->setPositionLabel (i, position.text, position.value, area, font, props.labelFontColour);
        width = juce::jmax (width, area.getRight());
        height = juce::jmax (height, area.getBottom());
    }
    // Grown only after the loop, when the furthest label edges are known; the position from
    // props.bounds stays.
    slider->setSize (width, height);

    slider->setLabelStyle (props.labelTextRect, props.labelTextJustify, &props.labelFont, props.labelFontColour,
                           props.labelFontSize);
    slider->ORBEffectParam::setName (name);

    const auto thumbSize = thumb.getBottomRight() - thumb.getPosition();
    const auto enabled = ringedPicture (props.imageFader.get(), thumbSize, props.modifier.onColour);
    const auto disabled = ringedPicture (props.imageFader.get(), thumbSize, props.modifier.offColour);
    slider->setModifierThumbPictures (enabled.get(), disabled.get());
    return slider;
}
