#pragma once

// The skin archive the program is built with, opened in memory, with its component tree and
// a skin manager loaded from it for the checks that run the real readers.

#include "app/startup/EmbeddedResources.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

struct BuiltSkinArchive
{
    explicit BuiltSkinArchive (EmbeddedResources::Bytes bytes)
        : stream (bytes.data, bytes.size, false)
        , zip (&stream, false)
    {
    }

    juce::MemoryBlock componentsXml()
    {
        juce::MemoryBlock xml;
        if (auto* entry = zip.getEntry ("__components.xml"))
            if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*entry)); in != nullptr)
                in->readIntoMemoryBlock (xml);
        return xml;
    }

    std::unique_ptr<juce::XmlElement> tree() { return juce::parseXML (componentsXml().toString()); }

    /** A skin manager holding the whole archive; empty text when it loaded. */
    juce::String load (SkinManager& skin) { return skin.loadArchive (zip, "__components.xml", 2.0); }

    juce::MemoryInputStream stream;
    juce::ZipFile zip;
};
