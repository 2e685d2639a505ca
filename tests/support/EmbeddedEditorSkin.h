#pragma once

#include "app/EmbeddedResources.h"
#include "skin/SkinManager.h"

#include <juce_core/juce_core.h>

#include <memory>

/** Loads the shipped editor skin (tree and resources) into `skin`, as start-up does; the
    first error, empty when both loaded. */
inline juce::String loadEmbeddedEditorSkin (SkinManager& skin)
{
    const auto bytes = EmbeddedResources::editorSkinArchive();
    juce::MemoryInputStream stream (bytes.data, bytes.size, false);
    juce::ZipFile zip (&stream, false);
    juce::MemoryBlock xml;
    if (auto* entry = zip.getEntry ("__components.xml"))
        if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*entry)); in != nullptr)
            in->readIntoMemoryBlock (xml);
    auto error = skin.loadSkinXml (xml, 2.0);
    if (error.isEmpty())
        error = skin.loadResources (zip);
    return error;
}
