/*
 * Paints a lamp whose state is not stored: enablementChanged() only requests a repaint, and
 * paint() then asks isEnabled() which look to use, while the constructor decides between images
 * and a disc.
 */
#include "skin/widgets/ORBLedComponent.h"

#include "skin/PaintLimits.h"

ORBLedComponent::ORBLedComponent (int x, int y, int width, int height, float stroke, juce::uint32 outline,
                                  juce::uint32 on, juce::uint32 off)
    : strokeWidth (stroke)
    , strokeColour (outline)
    , onFill (on)
    , offFill (off)
{
    setBounds (x, y, width, height);
}

ORBLedComponent::ORBLedComponent (int x, int y, const juce::String& name, const juce::Image& on, const juce::Image& off)
    : juce::Component (name)
    , useImages (true)
    , onImage (on)
    , offImage (off)
{
    // The on image alone sets the size, so an off image of other dimensions is stretched: 20 by 20
    // is drawn at 10 by 10 when the on image is 10 by 10.
    setBounds (x, y, onImage.getWidth(), onImage.getHeight());
}

ORBLedComponent::~ORBLedComponent() = default;

void ORBLedComponent::enablementChanged() { repaint(); }

void ORBLedComponent::paint (juce::Graphics& g)
{
    const bool on = isEnabled();

    if (useImages)
    {
        // A missing image draws nothing.
        const auto& image = on ? onImage : offImage;
        if (image.isValid())
            g.drawImage (image, getLocalBounds().toFloat());
        return;
    }

    const auto area = getLocalBounds().toFloat();
    if (!isWithinPaintLimits (area, strokeWidth))
        return;
    g.setColour (juce::Colour (on ? onFill : offFill));
    g.fillEllipse (area);
    // The outline follows the fill because its inner half overlaps the disc and would otherwise be
    // covered.
    g.setColour (juce::Colour (strokeColour));
    g.drawEllipse (area, strokeWidth);
}

void ORBLedComponent::rescale (bool apply) { applyScaleTo (*this, apply); }
