#pragma once

// A small skin shared by the fuzz targets that build controls from skin widgets.

#include "FuzzSupport.h"
#include "platform/parsing/SafeXml.h"
#include "skin/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace fuzzskin
{
inline juce::MemoryBlock pngBytes (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// A skin with the entries the seeds name: "img/red.png", "img/blue.png", "svg/green.svg".
inline const SkinManager& fuzzSkin()
{
    static SkinManager skin;
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        const juce::String tree = R"(<SKIN skinEngineVersion="2.0" skin="resources.zip"/>)";
        skin.loadSkinXml (juce::MemoryBlock (tree.toRawUTF8(), tree.getNumBytesAsUTF8()), 2.0);

        const juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                                 R"(<rect width="10" height="10" fill="#00ff00"/></svg>)";
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (pngBytes (juce::Colours::red, 4, 4), true), 0, "img/red.png",
                          {});
        builder.addEntry (new juce::MemoryInputStream (pngBytes (juce::Colours::blue, 8, 6), true), 0, "img/blue.png",
                          {});
        builder.addEntry (new juce::MemoryInputStream (svg.toRawUTF8(), svg.getNumBytesAsUTF8(), true), 0,
                          "svg/green.svg", {});
        juce::MemoryOutputStream zipBytes;
        builder.writeToStream (zipBytes, nullptr);
        juce::MemoryInputStream in (zipBytes.getData(), zipBytes.getDataSize(), false);
        juce::ZipFile zip (&in, false);
        skin.loadResources (zip);
    }
    return skin;
}

/** One fuzz input as a skin widget: `build` runs on the parsed element and on each of its
    first eight children (templates carry children). */
inline int buildFromFuzzedWidget (const std::uint8_t* data, std::size_t size,
                                  void (*build) (const SkinManager&, const juce::XmlElement&))
{
    ensureJuceForFuzzing();
    const auto& skin = fuzzSkin();

    auto root = SafeXml::parse (fuzzText (data, size));
    if (root == nullptr)
        return 0;

    build (skin, *root);
    int children = 0;
    for (auto* child : root->getChildIterator())
    {
        if (++children > 8)
            break;
        build (skin, *child);
    }
    return 0;
}
} // namespace fuzzskin
