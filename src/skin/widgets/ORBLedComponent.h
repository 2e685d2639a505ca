#pragma once

#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A two-state lamp: on while the component is enabled (with its ancestors), off while it
    is disabled; owners switch it with setEnabled. Drawn from two images or as a painted
    disc with an outline. */
class ORBLedComponent : public juce::Component, public ORBResizableComponent, public juce::SettableTooltipClient
{
public:
    /** A painted LED. */
    ORBLedComponent (int x, int y, int width, int height, float strokeWidth, juce::uint32 strokeColour,
                     juce::uint32 onFill, juce::uint32 offFill);

    /** An image LED, sized to the on image (0 by 0 without one). */
    ORBLedComponent (int x, int y, const juce::String& name, const juce::Image& onImage, const juce::Image& offImage);

    ~ORBLedComponent() override;

    bool usesImages() const noexcept { return useImages; }
    const juce::Image& getOnImage() const noexcept { return onImage; }
    const juce::Image& getOffImage() const noexcept { return offImage; }

    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void rescale (bool apply) override;

private:
    bool useImages = false;
    juce::Image onImage, offImage;
    float strokeWidth = 0.0f;
    juce::uint32 strokeColour = 0;
    juce::uint32 onFill = 0, offFill = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBLedComponent)
};
