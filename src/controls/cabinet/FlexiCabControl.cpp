/*
 * Shows a speaker picture with a round handle that the user drags to set two parameters at once.
 * Travel runs in both directions between a 0..1 fraction and a pixel position inside the travel
 * rectangle: fractionAlong turns the pointer into a fraction and setHandlePosition turns a
 * fraction into a handle centre. A drag stores both fractions and then notifies, and
 * shownValueForDevice supplies them as a pair. The held flag, set on mouse down and cleared on
 * mouse up, keeps device values from moving the handle under the user's hand.
 */
#include "FlexiCabControl.h"

#include "controls/buttons/RectTextButton.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
/** Closest integer, halves to even. */
int roundEven (float v) { return static_cast<int> (std::nearbyint (v)); }

// Infinity gives 0 as well, not 1, because the finite test comes before the limit.
float unitFraction (float f) { return std::isfinite (f) ? juce::jlimit (0.0f, 1.0f, f) : 0.0f; }
} // namespace

FlexiCabControl::FlexiCabControl() = default;

FlexiCabControl::~FlexiCabControl()
{
    // The handle is a member and still exists here, so the pad can take itself off its listener
    // list before either is gone.
    if (handle != nullptr)
        handle->removeMouseListener (this);
}

void FlexiCabControl::setSpeakerImage (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    // The placement is kept even without a drawable; paint then draws nothing.
    speakerPlacement = placement;
    speaker.reset();
    if (drawable != nullptr)
        speaker = drawable->createCopy();
    repaint();
}

void FlexiCabControl::setupMic (juce::Colour colour, int ring, int centre, juce::Rectangle<int> travel,
                                bool topIsZeroFlag)
{
    // Both must be set before the setHandlePosition calls at the end, which place the handle from
    // them.
    travelBounds = travel;
    topIsZero = topIsZeroFlag;

    if (handle != nullptr)
    {
        // A repeated call replaces the handle. The old one is detached and removed here, and the
        // assignment below deletes it.
        handle->removeMouseListener (this);
        removeChildComponent (handle.get());
    }
    auto newHandle = std::make_unique<RectTextButton> (juce::String());
    handle = std::move (newHandle);

    // Two pixels more than the ring leave a margin for the line, half of which lies outside the
    // ellipse. A ring of 12 gives a 14 x 14 handle with the circle from 1 to 13 and its line
    // reaching from 0.5 to 13.5.
    handle->setBounds (0, 0, juce::jmax (0, ring + 2), juce::jmax (0, ring + 2));
    // The pad's own mouse methods receive the handle's events, so the button needs no drag code.
    handle->addMouseListener (this, true);

    // The shapes need the handle's own coordinates. Its position is still 0, 0 here, so the
    // parent's coordinates are the same; computed after the handle has moved, the centre would be
    // wrong.
    const float cx = static_cast<float> (handle->getX() + handle->getWidth() / 2);
    const float cy = static_cast<float> (handle->getY() + handle->getHeight() / 2);
    const float c = static_cast<float> (centre), r = static_cast<float> (ring);

    RectTextButtonShape dot;
    dot.type = RectTextButtonShape::ellipseFill;
    dot.colour = colour.getARGB();
    dot.opacity = 1.0f;
    dot.bounds = {cx - c / 2.0f, cy - c / 2.0f, c, c};
    handle->addStateShape (RectTextButton::stateNormal, dot);

    RectTextButtonShape circle;
    circle.type = RectTextButtonShape::ellipseLine;
    circle.colour = colour.getARGB();
    circle.opacity = 1.0f;
    circle.lineThickness = 1.0f;
    circle.bounds = {cx - r / 2.0f, cy - r / 2.0f, r, r};
    handle->addStateShape (RectTextButton::stateNormal, circle);

    addAndMakeVisible (*handle);
    // Starts the handle at the zero end of both axes. Vertically that is the top or the bottom
    // edge of the travel, depending on topIsZero.
    setHandlePosition (1, 0.0f);
    setHandlePosition (0, 0.0f);
}

// Changes one coordinate of the handle's centre and keeps the other, so the axes can be set in
// either order. An axis other than 0 or 1 does nothing.
void FlexiCabControl::setHandlePosition (int axis, float fraction)
{
    if (handle == nullptr)
        return;

    const float f = unitFraction (fraction);
    const auto& t = travelBounds;
    const auto centre = handle->getBounds().getCentre();

    if (axis == 0)
    {
        // A travel from x 10 with width 101 and a fraction of 0.5 gives 50.5, which rounds to the
        // even 50, so the centre lands on x 60.
        handle->setCentrePosition (t.getX() + roundEven (static_cast<float> (t.getWidth()) * f), centre.y);
    }
    else if (axis == 1)
    {
        const int offset = roundEven (static_cast<float> (t.getHeight()) * f);
        // For a travel from y 20 with height 80, a fraction of 0.25 is an offset of 20: the centre
        // goes to y 40 with zero at the top, and to y 80 with zero at the bottom.
        const int y = topIsZero ? t.getY() + offset : t.getY() + t.getHeight() - offset;
        handle->setCentrePosition (centre.x, y);
    }
}

void FlexiCabControl::setAxisFromDevice (int id, float normalisedValue)
{
    // Values that arrive during a drag are dropped here, not kept for the release.
    if (held)
        return;

    // A value the device cannot have meant counts as 0 rather than reaching the layout.
    const float v = std::isfinite (normalisedValue) ? normalisedValue : 0.0f;
    // The horizontal parameter is tested first, so it would win if both ids were equal. An unknown
    // id moves nothing.
    if (id == getParameterId())
        setHandlePosition (0, v);
    else if (id == getSecondaryParameterId())
        setHandlePosition (1, v);
}

//==============================================================================
bool FlexiCabControl::isFromHandle (const juce::MouseEvent& e) const noexcept
{
    // The pad gets its own mouse events through the same methods, and this test tells them apart,
    // so pressing the background does not start a drag.
    return handle != nullptr && e.eventComponent == handle.get();
}

float FlexiCabControl::fractionAlong (float v, int start, int length)
{
    // An empty travel would otherwise mean a division by 0. For start 10 and length 200, v 60
    // gives 50 / 200 = 0.25, and v 250 is limited to 210 and gives 1.
    if (length <= 0 || !std::isfinite (v))
        return 0.0f;
    const float s = static_cast<float> (start);
    return (juce::jlimit (s, s + static_cast<float> (length), v) - s) / static_cast<float> (length);
}

void FlexiCabControl::mouseDown (const juce::MouseEvent& e)
{
    if (!isFromHandle (e))
        return;
    held = true;
    // A third quick click also counts as 2 or more and is reported again.
    if (e.getNumberOfClicks() >= 2)
        notify (ORBEvent::doubleClick, false, 0);
}

void FlexiCabControl::mouseDrag (const juce::MouseEvent& e)
{
    if (!isFromHandle (e) || !handle->isEnabled() || !isEnabled())
        return;

    // The event is relative to the handle, which itself moves during the drag, so the point is
    // converted to the pad's coordinates. The handle's centre goes to the pointer; the spot where
    // it was grabbed is not kept as an offset.
    const auto p = e.getEventRelativeTo (this).position;
    const auto& t = travelBounds;

    const float fx = fractionAlong (p.x, t.getX(), t.getWidth());
    handle->setCentrePosition (t.getX() + roundEven (static_cast<float> (t.getWidth()) * fx),
                               handle->getBounds().getCentreY());

    const float f = fractionAlong (p.y, t.getY(), t.getHeight());
    // With zero at the bottom the fraction is turned over here and setHandlePosition turns it
    // back. In a travel from y 20 with height 80, a pointer at y 40 gives f 0.25 and fy 0.75; the
    // offset is 60 and the centre is 20 + 80 - 60 = 40, under the pointer.
    const float fy = topIsZero ? f : 1.0f - f;
    setHandlePosition (1, fy);

    // Stored before notify, so that a listener asking for the values gets the new pair. These are
    // the unrounded fractions, finer than the handle's whole-pixel position.
    horizontalFraction = fx;
    verticalFraction = fy;
    notify (ORBEvent::valueChanged, false, 0);
}

void FlexiCabControl::mouseUp (const juce::MouseEvent& e)
{
    if (isFromHandle (e))
        held = false;
}

void FlexiCabControl::paint (juce::Graphics& g)
{
    // stretchToFit fills the placement exactly and does not keep the picture's proportions. The
    // handle is a child component, so it is painted over the speaker.
    if (speaker != nullptr)
        speaker->drawWithin (g, speakerPlacement.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

//==============================================================================
void readFlexiCabControlProps (const SkinManager* skin, const juce::XmlElement* element, FlexiCabControlProps& props)
{
    props = FlexiCabControlProps();
    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = readSkinRectangle (*element, "bounds", props.bounds);

    readNamedWidgets (*element,
                      {
                          {"imageSpeaker",
                           [&] (const juce::XmlElement& w)
                           {
                               // The ending selects the loader, and case matters. With another
                               // ending no speaker is loaded, though the placement is still read.
                               const auto image = w.getStringAttribute ("image");
                               if (image.endsWith (".svg"))
                               {
                                   // The record's unique_ptr takes over the returned drawable and
                                   // will delete it.
                                   props.speaker.reset (skin->getDrawable (image, true));
                               }
                               else if (image.endsWith (".png"))
                               {
                                   auto drawable = std::make_unique<juce::DrawableImage>();
                                   const auto picture = skin->getImage (SkinManager::imageKey (image));
                                   drawable->setImage (picture);
                                   drawable->setOpacity (1.0f);
                                   // The box has the picture's own pixel size; paint later
                                   // stretches it into the placement.
                                   drawable->setBoundingBox (picture.getBounds().toFloat());
                                   props.speaker = std::move (drawable);
                               }
                               props.imagePlacement = parseSkinRectangle (w.getStringAttribute ("imagePlacement"));
                           }},
                          {"mic",
                           [&] (const juce::XmlElement& w)
                           {
                               props.travelBounds = parseSkinRectangle (w.getStringAttribute ("travel_bounds"));
                               props.micColour = juce::Colour (parseSkinColour (w.getStringAttribute ("color")));
                               // Once a "mic" child exists, a missing attribute falls back to the
                               // values given here, not to the record's defaults: a diameter
                               // becomes 0 rather than 12 or 7, and topIsZero false rather than
                               // true.
                               props.ringDiameter = readSkinInt (w, "diameter_ring", 0);
                               props.centreDiameter = readSkinInt (w, "diameter_center", 0);
                               props.topIsZero = readSkinFlag (w, "topIsZero", false);
                           }},
                      });
}

std::unique_ptr<FlexiCabControl> createFlexiCabControl (const FlexiCabControlProps& props)
{
    auto control = std::make_unique<FlexiCabControl>();
    control->setBounds (props.bounds);
    // The control makes its own copy of the speaker, so the record keeps its drawable and can be
    // used for another control.
    control->setSpeakerImage (props.speaker.get(), props.imagePlacement);
    control->setupMic (props.micColour, props.ringDiameter, props.centreDiameter, props.travelBounds, props.topIsZero);
    return control;
}

//==============================================================================
void FlexiCabControl::applyDeviceValue (const ParameterValueInfo& info)
{
    // The base class receives the value even while the handle is held; a drag holds back just the
    // movement of the handle.
    ORBEffectParam::applyDeviceValue (info);
    if (!isHandleHeld())
        setAxisFromDevice (info.parameterId, info.floatValue);
}

std::optional<SentValue> FlexiCabControl::shownValueForDevice()
{
    // The main value is the horizontal fraction and the second the vertical one, matching the
    // parameter order in setAxisFromDevice.
    auto sent = SentValue::position (getAxisValue (false));
    sent.secondValue = getAxisValue (true);
    return sent;
}
