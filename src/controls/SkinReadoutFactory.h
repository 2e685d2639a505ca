#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;
class VekFxReadout;

/** The image value readout of a skin Widget element: "background" and "overlay" images,
    "overlayBounds", "font", "fontColor", "textRect", "fontSize", the geometry,
    "textJustify", "minHorzScaling" (1 when missing) and "toolTip". `listener`, when given,
    hears the readout's binding. Returns a new readout that the caller owns, or null (reading
    nothing) without an element or a skin manager. */
VekFxReadout* createImageReadoutFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                          const juce::String& componentName, juce::ChangeListener* listener);
