#pragma once

#include "controls/dropdowns/ModifierGlyph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ORBLabelComponent;
class SkinManager;

/** What both drop-down kinds add around their box: the image label, which shows a picture
    per list value, and the modifier glyph. */
namespace DropDownDecorations
{
/** Takes a "LabelImage" element into the list of pictures (null for one without an image);
    false for any other element. */
bool readLabelImage (const SkinManager* skin, const juce::XmlElement& element,
                     std::vector<const juce::Drawable*>& images);

/** Shows the picture of a value on the image label, sized to the label's skin bounds. Only
    values that index the list choose a picture; others (negative ones too) leave the label. */
void showLabelImage (ORBLabelComponent* label, const std::vector<const juce::Drawable*>& images, int value,
                     juce::Rectangle<int> labelBounds);

/** A "modifier" widget read afresh, from the glyph's defaults. */
ModifierGlyph readGlyph (const juce::XmlElement* element);

/** The glyph placed on the drop-down's box, for a control to keep and paint. */
ModifierGlyph placeGlyph (const ModifierGlyph& glyph, juce::Rectangle<float> box);

/** The glyph, while a modifier is attached to the parameter. */
void paintGlyph (juce::Graphics& g, const ModifierGlyph& glyph, bool attached, bool enabled);
} // namespace DropDownDecorations
