#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class VekFxReadout;

/** The image value readout of a skin Widget element: "background" and "overlay" images,
    "overlayBounds", "font", "fontColor", "textRect", "fontSize", the geometry,
    "textJustify", "minHorzScaling" (1 when missing) and "toolTip". `listener`, when given,
    hears the readout's binding. Hands the caller a new readout, or null (reading nothing)
    without an element or a skin manager. */
std::unique_ptr<VekFxReadout> createImageReadoutFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                          const juce::String& componentName,
                                                          juce::ChangeListener* listener);
