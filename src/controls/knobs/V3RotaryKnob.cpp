/*
 * Paints a knob in layers and keeps two arcs in step with the base class's pointer. A change of
 * range or angle goes to the base class first and then moves the arc ends, while the direction
 * decides where the value arc starts. The setters store this state and paint only reads it. The
 * factory at the end fills a new knob from a skin record and adds the Global Mix button on
 * request.
 */
#include "V3RotaryKnob.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "skin/PaintLimits.h"

#include <cmath>

namespace
{
constexpr float degreesToRadians = 3.1415927f / 180.0f;
} // namespace

V3RotaryKnob::V3RotaryKnob() = default;

V3RotaryKnob::~V3RotaryKnob() = default;

void V3RotaryKnob::setRotationRange (float degrees)
{
    ORBRotaryKnob::setRotationRange (degrees);

    // Half the travel plus 6 gives each arc end: 270 degrees give 135 + 6 = 141 degrees, about
    // 2.461 radians. An infinite or NaN travel counts as 0.
    const float s = std::isfinite (degrees) ? juce::jlimit (0.0f, 360.0f, degrees) : 0.0f;
    arcEnd = (s / 2.0f + 6.0f) * degreesToRadians;
    arcStart = -arcEnd;
    // A narrower range can leave the old value end outside the track, so it is held within the new
    // ends.
    valueArcTo = juce::jlimit (arcStart, arcEnd, valueArcTo);
    repaint();
}

void V3RotaryKnob::setPointerAngle (float radians)
{
    ORBRotaryKnob::setPointerAngle (radians);
    valueArcTo = juce::jlimit (arcStart, arcEnd, radians);
}

// The start is copied from the arc ends as they stand at the call. A later setRotationRange does
// not move it, so set the range first.
void V3RotaryKnob::setArcDirection (int kind)
{
    if (kind == KnobProps::reverse)
        valueArcFrom = arcEnd;
    else if (kind == KnobProps::bipolar)
        valueArcFrom = 0.0f;
    else
        valueArcFrom = arcStart;
    repaint();
}

void V3RotaryKnob::setArcColours (juce::Colour track, juce::Colour value)
{
    if (track != arcTrackColour || value != arcValueColour)
    {
        arcTrackColour = track;
        arcValueColour = value;
        repaint();
    }
}

void V3RotaryKnob::setArc (juce::Rectangle<float> bounds, juce::Colour value, juce::Colour track, float width,
                           int direction)
{
    arcBounds = bounds;
    arcValueColour = value;
    arcTrackColour = track;
    arcWidth = std::isfinite (width) ? juce::jlimit (0.0f, 1000.0f, width) : 0.0f;
    arcDirection = direction;
    setArcDirection (direction);
}

void V3RotaryKnob::setModifierGlyph (const ModifierGlyph& glyph)
{
    modifierGlyph = glyph;
    repaint();
}

// Holds until the next setArc or setArcDirection, which overwrites it.
void V3RotaryKnob::setValueArcFrom (float radians)
{
    valueArcFrom = radians;
    repaint();
}

//==============================================================================
void V3RotaryKnob::paintArc (juce::Graphics& g, float from, float to, juce::Colour colour) const
{
    // No arc without a positive radius, nor one far beyond any screen.
    const float radius = arcBounds.getWidth() / 2.0f - arcWidth / 2.0f;
    // The negated test also returns on a NaN radius. Half the stroke is taken off so that its
    // outer edge meets the bounds: width 60 and stroke 4 give radius 28.
    if (!(radius > 0.0f) || !isWithinPaintLimits (arcBounds, arcWidth))
        return;

    juce::Path arc;
    arc.addCentredArc (arcBounds.getCentreX(), arcBounds.getCentreY(), radius, radius, 0.0f, from, to, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void V3RotaryKnob::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid() && isWithinPaintLimits (backgroundRect))
        g.drawImage (backgroundImage, backgroundRect);

    if (bodyDrawable != nullptr && isWithinPaintLimits (bodyRect))
        bodyDrawable->drawWithin (g, bodyRect, juce::RectanglePlacement::stretchToFit, 1.0f);

    if (pointerDrawable != nullptr && isWithinPaintLimits (pointerRect))
    {
        const auto source = pointerDrawable->getDrawableBounds();
        // The artwork's corner goes to the origin first; getPointerTransform then appends the
        // turn, the scale and the move to the target.
        auto transform = juce::AffineTransform::translation (-source.getX(), -source.getY());
        getPointerTransform (source, pointerRect, transform);
        pointerDrawable->draw (g, 1.0f, transform);
    }

    if (arcBounds.getWidth() > 0.0f && arcBounds.getHeight() > 0.0f)
    {
        paintArc (g, arcStart, arcEnd, arcTrackColour);
        // Painted after the track so that it lies on top. The colour's own alpha is dropped, so
        // even a transparent value colour shows.
        paintArc (g, valueArcFrom, valueArcTo, arcValueColour.withAlpha (static_cast<juce::uint8> (255)));
    }

    if (hasModifier())
        paintModifierGlyph (g, modifierGlyph, isModifierEnabled());
}

//==============================================================================
std::unique_ptr<V3RotaryKnob> createV3RotaryKnob (const KnobProps& props, const juce::String& name, bool globalMix,
                                                  juce::int16 globalMixParameterId)
{
    if (!props.valid)
        return nullptr;

    auto knob = std::make_unique<V3RotaryKnob>();
    knob->setBounds (props.bounds);
    knob->setDrawables (props.knobBase.get(), props.knobBaseRect, props.knobTop.get(), props.knobTopRect);
    knob->createValueField (props.field);
    knob->setModifierGlyph (props.modifier);
    knob->setArc (props.arcBounds, props.arcValueColour, props.arcTrackColour, props.arcWidth, props.arcDirection);
    knob->setBackgroundImage (props.background, props.backgroundRect);
    knob->createLabel (props.labelTextRect, props.labelTextJustify, props.labelFont, props.labelFontColour,
                       props.labelFontSize);
    // Qualified because juce::Component has a setName too; this one names the parameter.
    knob->ORBEffectParam::setName (name);
    knob->setWantsKeyboardFocus (true);

    if (globalMix)
    {
        knob->createGlobalMixButton (props.globalMixUp.get(), props.globalMixUp.get(), props.globalMixDown.get(),
                                     props.globalMixPlacement);
        // The button has to be created before this line, which uses the pointer unchecked.
        knob->getGlobalMixButton()->setVisible (true);
        knob->setSecondaryParameterId (globalMixParameterId);
    }

    return knob;
}
