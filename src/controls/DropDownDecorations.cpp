/*
 * Collects the pictures for an image label and takes the modifier glyph from its skin element
 * through placement to painting, with the picture list and glyphs kept by the callers.
 */
#include "controls/DropDownDecorations.h"

#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace DropDownDecorations
{
bool readLabelImage (const SkinManager* skin, const juce::XmlElement& element,
                     std::vector<const juce::Drawable*>& images)
{
    if (!element.hasTagName ("LabelImage"))
        return false;

    const auto image = element.getStringAttribute ("image");
    // An element without an image still adds a null, which keeps list positions equal to values:
    // if only the second of three has none, value 2 still finds the third picture.
    images.push_back (image.isEmpty() || skin == nullptr ? nullptr : skin->getDrawable (image, false));
    return true;
}

void showLabelImage (ORBLabelComponent* label, const std::vector<const juce::Drawable*>& images, int value,
                     juce::Rectangle<int> labelBounds)
{
    if (label == nullptr || value < 0 || value >= static_cast<int> (images.size()))
        return;

    label->setBackgroundDrawable (images[static_cast<size_t> (value)],
                                  {0, 0, labelBounds.getWidth(), labelBounds.getHeight()});
}

ModifierGlyph readGlyph (const juce::XmlElement* element)
{
    ModifierGlyph glyph;
    readModifierGlyph (element, glyph);
    return glyph;
}

ModifierGlyph placeGlyph (const ModifierGlyph& glyph, juce::Rectangle<float> box)
{
    // The copy leaves the glyph as it was read, so it can be placed again on another box.
    auto placed = glyph;
    placeModifierGlyphOnBox (placed, box);
    return placed;
}

void paintGlyph (juce::Graphics& g, const ModifierGlyph& glyph, bool attached, bool enabled)
{
    if (attached)
        paintModifierGlyph (g, glyph, enabled);
}
} // namespace DropDownDecorations
