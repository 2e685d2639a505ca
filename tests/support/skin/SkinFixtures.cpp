/*
 * Makes the raw bytes of skin parts in memory: pictures, the XML root and the ZIP archives to hold
 * them. The results are plain memory blocks, so the output of the other functions can go straight
 * into makeZip as entries. Only embeddedSkinEntry reads existing data, from the skin archive built
 * into the program.
 */
#include "support/skin/SkinFixtures.h"

#include "app/startup/EmbeddedResources.h"

namespace SkinFixtures
{
juce::MemoryBlock pngBytes (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock svgBytes()
{
    return textBytes (R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                      R"(<rect x="1" y="1" width="8" height="8" fill="#ff0000"/></svg>)");
}

// A path that is not in the archive, or an entry that cannot be opened, gives an empty block, not
// an error.
juce::MemoryBlock embeddedSkinEntry (const juce::String& path)
{
    const auto bytes = EmbeddedResources::editorSkinArchive();
    juce::MemoryInputStream stream (bytes.data, bytes.size, false);
    juce::ZipFile zip (&stream, false);
    juce::MemoryBlock out;
    if (auto* entry = zip.getEntry (path))
        if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*entry)); in != nullptr)
            in->readIntoMemoryBlock (out);
    return out;
}

juce::MemoryBlock makeZip (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;
    // Each stream takes its own copy (the true) and then belongs to the builder.
    for (const auto& [path, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 0, path, juce::Time());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock textBytes (const juce::String& text) { return {text.toRawUTF8(), text.getNumBytesAsUTF8()}; }

// The first argument is a whole attribute, such as skinEngineVersion="2.0", not just the number.
juce::MemoryBlock skinTree (const juce::String& versionAttribute, const juce::String& archiveName)
{
    return textBytes ("<?xml version=\"1.0\"?>\n<SKIN " + versionAttribute + " skin=\"" + archiveName +
                      "\" name=\"Test\"><MainContent/></SKIN>");
}
} // namespace SkinFixtures
