/*
 * Builds an image-backed value readout in two stages. The attributes are first read into locals,
 * with fallbacks where a value is missing or unusable; then the component is constructed and the
 * optional listener, tooltip and overlay are added.
 */
#include "SkinReadoutFactory.h"

#include "VekFxReadout.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
// An image attribute read "if given": none when the attribute is missing or empty.
juce::Image imageIfGiven (const SkinManager& skin, const juce::XmlElement& e, juce::StringRef name)
{
    const auto path = e.getStringAttribute (name);
    return path.isEmpty() ? juce::Image() : skin.getImage (SkinManager::imageKey (path));
}
} // namespace

std::unique_ptr<VekFxReadout> createImageReadoutFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                          const juce::String& componentName,
                                                          juce::ChangeListener* listener)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    const auto background = imageIfGiven (*skin, e, "background");
    const auto overlay = imageIfGiven (*skin, e, "overlay");
    const auto overlayBounds = parseSkinRectangle (e.getStringAttribute ("overlayBounds"));

    juce::Font font;
    // Without a typeface the font stays JUCE's default, so the constructor below gets a usable
    // font in either case.
    if (auto* typeface = skin->getTypeface (e.getStringAttribute ("font")))
        font = juce::Font (juce::Typeface::Ptr (typeface));

    const auto fontColour = juce::Colour (parseSkinColour (e.getStringAttribute ("fontColor")));
    const auto textRect = parseSkinRectangle (e.getStringAttribute ("textRect"));
    auto fontSize = static_cast<float> (readSkinDouble (e, "fontSize", 0.0));
    // Tested after narrowing to float, since a double such as 1e300 can become infinity there. The
    // fallback is the same 0 that a missing attribute gives.
    if (!std::isfinite (fontSize))
        fontSize = 0.0f;
    const auto bounds = readSkinBounds (e);
    const auto justification = readSkinJustification (e, "textJustify", juce::Justification (0));
    auto minScale = static_cast<float> (readSkinDouble (e, "minHorzScaling", 1.0));
    // Falls back to 1, the value for a missing attribute.
    if (!std::isfinite (minScale))
        minScale = 1.0f;
    const auto toolTip = e.getStringAttribute ("toolTip");

    auto readout = std::make_unique<VekFxReadout> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                                   componentName, background, &font, fontSize, fontColour,
                                                   justification, textRect);

    // The readout does not own the listener, which must stay alive until it is removed or the
    // readout is destroyed.
    if (listener != nullptr)
        readout->addChangeListener (listener);

    if (toolTip.isNotEmpty())
        readout->setTooltip (toolTip);

    // An overlay that was not given is an invalid image; its bounds are then ignored.
    if (overlay.isValid())
        readout->setOverlayImage (overlay, overlayBounds);

    readout->setMinimumHorizontalScale (minScale);
    return readout;
}
