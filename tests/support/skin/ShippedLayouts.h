#pragma once

// The layout files of the shipped editor skin, read as start-up reads them (real block
// catalogue, skin colours, page geometry), with what the simulated device offers.

#include "app/startup/EmbeddedResources.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/layouts/LayoutVocabulary.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "sim/SimContent.h"
#include "sim/SimResponder.h"
#include "skin/SkinParsers.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace ShippedLayouts
{
/** One layout file loaded from the embedded skin archive. */
struct LoadedFile
{
    explicit LoadedFile (const char* entryName)
        : manager ([] (int block) { return static_cast<int> (effectTypeForBlock (static_cast<juce::uint16> (block))); },
                   parseSkinColour)
    {
        const auto bytes = EmbeddedResources::editorSkinArchive();
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile zip (&stream, false);
        const auto components = EffectLayoutManager::readArchiveEntry (zip, "__components.xml");
        skinTree = juce::parseXML (components.toString());
        loaded = manager.load (zip, entryName, skinTree.get());
    }

    std::unique_ptr<juce::XmlElement> skinTree;
    ZQ3EffectLayoutManager manager;
    bool loaded = false;
};

/** The shipped standard and expert layout files, read once per runner (the editors only
    read them). */
inline LoadedFile& standard()
{
    static LoadedFile file (ZQ3EffectLayoutManager::standardLayoutEntry);
    return file;
}

inline LoadedFile& expert()
{
    static LoadedFile file (ZQ3EffectLayoutManager::expertLayoutEntry);
    return file;
}

inline bool isExpert (const char* entryName)
{
    return juce::String (entryName) == ZQ3EffectLayoutManager::expertLayoutEntry;
}

/** The firmware the simulated device reports. */
constexpr int firmwareMajor = SimResponder::firmwareMajor;
constexpr int firmwareMinor = SimResponder::firmwareMinor;

/** Effect types of the device's blocks that the editors show: those the vocabulary names a
    parameter for that the device defines, and the Tuner, whose settings page the tuner opens. */
inline std::vector<int> editableTypes()
{
    std::vector<int> types;
    for (const auto& block : SimContent::blocks())
    {
        if (std::find (types.begin(), types.end(), block.effectType) != types.end())
            continue;
        bool editable = block.effectType == 4;
        for (const auto& entry : LayoutVocabulary::parameterNames (block.effectType))
            editable = editable || SimContent::findParameter (block.id, entry.id) != nullptr;
        if (editable)
            types.push_back (block.effectType);
    }
    return types;
}

/** The first block the device offers of a type, or 0. */
inline int firstBlockOfType (int effectType)
{
    for (const auto& block : SimContent::blocks())
        if (block.effectType == effectType)
            return block.id;
    return 0;
}

/** Every control list of a page, in the page filling's order, with whether it is a mixer row. */
template <typename Visit>
void forEachControl (const EffectPage& page, Visit&& visit)
{
    for (const auto& c : page.controls)
        visit (*c, false);
    for (const auto& c : page.parameterRows)
        visit (*c, false);
    for (const auto& c : page.mixerRows)
        visit (*c, true);
}
} // namespace ShippedLayouts
