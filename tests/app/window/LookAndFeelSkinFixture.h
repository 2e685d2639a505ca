#pragma once

// A loaded skin in memory for the look-and-feel tests: a "__components.xml" of the test's
// own, small images under a prefix and a real font.

#include "skin/SkinManager.h"
#include "support/skin/SkinFixtures.h"

#include <gtest/gtest.h>

struct LookAndFeelSkin
{
    /** `sections` goes inside the SKIN root; "P/" in it is replaced by the image prefix. */
    LookAndFeelSkin (const juce::String& prefix, const juce::String& sections)
    {
        using namespace SkinFixtures;
        const auto xml = "<SKIN skinEngineVersion=\"2.0\" skin=\"resources.zip\">" +
                         sections.replace ("P/", prefix + "/") + "</SKIN>";
        loadError = skin.loadSkinXml (textBytes (xml), 2.0);
        const auto zipBytes = makeZip ({
            {"__components.xml", textBytes (xml)},
            {prefix + "/up.png", pngBytes (juce::Colours::red, 18, 16)},
            {prefix + "/over.png", pngBytes (juce::Colours::green, 18, 16)},
            {prefix + "/down.png", pngBytes (juce::Colours::blue, 18, 16)},
            {prefix + "/on.png", pngBytes (juce::Colours::yellow, 18, 16)},
            {prefix + "/icon.png", pngBytes (juce::Colours::orange, 48, 40)},
            {prefix + "/logo.png", pngBytes (juce::Colours::white, 120, 30)},
            {prefix + "/button.png", pngBytes (juce::Colours::grey, 80, 24)},
            {"Fonts/Roboto-Regular.ttf", embeddedSkinEntry ("Fonts/Roboto-Regular.ttf")},
        });
        juce::MemoryInputStream stream (zipBytes, false);
        juce::ZipFile zip (&stream, false);
        if (loadError.isEmpty())
            loadError = skin.loadResources (zip);
    }

    SkinManager skin;
    juce::String loadError;
};
