#pragma once

#include "app/startup/EmbeddedResources.h"
#include "skin/SkinManager.h"

#include <juce_core/juce_core.h>

/** Loads the shipped editor skin (tree and resources) into `skin`, as start-up does; the
    first error, empty when both loaded. */
inline juce::String loadEmbeddedEditorSkin (SkinManager& skin)
{
    const auto bytes = EmbeddedResources::editorSkinArchive();
    juce::MemoryInputStream stream (bytes.data, bytes.size, false);
    juce::ZipFile zip (&stream, false);
    return skin.loadArchive (zip, "__components.xml", 2.0);
}
