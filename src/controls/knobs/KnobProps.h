#pragma once

#include "KnobFieldProps.h"
#include "controls/dropdowns/ModifierGlyph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** The skin record of one knob type of the third generation. */
struct KnobProps
{
    enum ArcDirection
    {
        forward = 0,
        reverse = 1,
        bipolar = 2
    };

    /** False until a reader has filled the record; an invalid record builds no knob. */
    bool valid = false;

    juce::Rectangle<int> bounds;
    int controlWidth = 0, controlHeight = 0;
    juce::Image background;
    juce::Rectangle<float> backgroundRect;
    std::shared_ptr<juce::Drawable> knobBase;
    juce::Rectangle<float> knobBaseRect;
    std::shared_ptr<juce::Drawable> knobTop;
    juce::Rectangle<float> knobTopRect;
    KnobFieldProps field;
    juce::Font labelFont{14.0f};
    juce::Colour labelFontColour{0x00000000};
    float labelFontSize = 0.0f;
    juce::Justification labelTextJustify{0};
    juce::Rectangle<int> labelTextRect;
    ModifierGlyph modifier;
    std::shared_ptr<juce::Drawable> globalMixUp;
    std::shared_ptr<juce::Drawable> globalMixDown;
    juce::Rectangle<int> globalMixPlacement;
    juce::Rectangle<float> arcBounds;
    juce::Colour arcValueColour{0x00000000};
    juce::Colour arcTrackColour{0x00000000};
    float arcWidth = 0.0f;
    int arcDirection = forward;
};

/** Resets the record, then reads the knob template `element` (images, drawables and fonts
    from `skin`). With "knobCenter" the body, pointer and arc rectangles are centred on that
    point. Without a skin or an element the record stays at its defaults, invalid. */
void readKnobProps (const SkinManager* skin, const juce::XmlElement* element, KnobProps& props);
