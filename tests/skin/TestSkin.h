#pragma once

// A small skin loaded in memory for widget tests: images, a drawable and a real font.

#include "skin/SkinManager.h"
#include "support/skin/SkinFixtures.h"

#include <gtest/gtest.h>

class TestSkin
{
public:
    /** Entry paths are prefixed with `prefix` so that each fixture's images keep their own
        keys in the process-wide image cache. */
    explicit TestSkin (const juce::String& prefix)
        : imagePath (prefix + "/bg.png")
        , otherImagePath (prefix + "/off.png")
        , drawablePath (prefix + "/bg.svg")
        , fontPath ("Fonts/" + prefix + "-Regular.ttf")
    {
        using namespace SkinFixtures;
        const auto zipBytes = makeZip ({
            {"__components.xml", skinTree ("skinEngineVersion=\"2.0\"")},
            {imagePath, pngBytes (juce::Colours::red, 30, 20)},
            {otherImagePath, pngBytes (juce::Colours::blue, 30, 20)},
            {drawablePath, svgBytes()},
            {fontPath, embeddedSkinEntry ("Fonts/Roboto-Regular.ttf")},
            {SkinManager::missingImagePath, pngBytes (juce::Colours::green, 8, 6)},
        });
        juce::MemoryInputStream stream (zipBytes, false);
        juce::ZipFile zip (&stream, false);
        loadError = skin.loadResources (zip);
    }

    SkinManager skin;
    juce::String loadError;
    const juce::String imagePath, otherImagePath, drawablePath, fontPath;
};

/** A Widget element from attribute pairs. */
inline std::unique_ptr<juce::XmlElement> widget (std::initializer_list<std::pair<const char*, juce::String>> attributes)
{
    auto e = std::make_unique<juce::XmlElement> ("Widget");
    for (const auto& [name, value] : attributes)
        e->setAttribute (name, value);
    return e;
}
