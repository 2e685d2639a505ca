#pragma once

// The main content on a context of its own: a skin loaded from the test's archive (or the
// embedded one), the texts installed, and the simulated device on a virtual back end behind
// the context's link.

#include "app/content/MainContentComponent.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/EmbeddedResources.h"
#include "model/texts/LocalisedTextTables.h"
#include "platform/midi/MidiBackend.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"
#include "support/skin/SkinFixtures.h"

#include <gtest/gtest.h>

namespace maincontent
{
/** A "__components.xml" with the given sections and the entries they name. */
inline juce::MemoryBlock archiveWith (const juce::String& sections)
{
    using namespace SkinFixtures;
    const auto xml = "<SKIN skinEngineVersion=\"2.0\" skin=\"resources.zip\">" + sections + "</SKIN>";
    return makeZip ({
        {"__components.xml", textBytes (xml)},
        {"bg.png", pngBytes (juce::Colours::red, 20, 10)},
        {"other.png", pngBytes (juce::Colours::blue, 30, 30)},
        {"icon.png", pngBytes (juce::Colours::green, 24, 24)},
        {"a.svg", svgBytes()},
        {"b.svg", svgBytes()},
        {"Fonts/Roboto-Regular.ttf", embeddedSkinEntry ("Fonts/Roboto-Regular.ttf")},
        {"Fonts/Roboto-Bold.ttf", embeddedSkinEntry ("Fonts/Roboto-Bold.ttf")},
        {"Fonts/Roboto-Medium.ttf", embeddedSkinEntry ("Fonts/Roboto-Medium.ttf")},
    });
}

inline juce::MemoryBlock shippedArchive()
{
    const auto bytes = EmbeddedResources::editorSkinArchive();
    return juce::MemoryBlock (bytes.data, bytes.size);
}

/** Loads the archive into a fresh skin manager; the error text, empty on success. */
inline juce::String loadSkin (SkinManager& skin, const juce::MemoryBlock& archive)
{
    juce::MemoryInputStream stream (archive, false);
    juce::ZipFile zip (&stream, false);
    return skin.loadArchive (zip, "__components.xml", 2.0);
}

/** A context on a virtual back end with the simulated device attached and, unless asked
    otherwise, a silent second pair whose name also contains "ZQ3". */
class Rig
{
public:
    explicit Rig (const juce::MemoryBlock& archive, bool withSilentPair = true)
    {
        if (withSilentPair)
            backend->addDecoyPair ("ZQ3 Silent Port");
        context = ApplicationContext::createStandalone();
        context->skinManager = std::make_unique<SkinManager>();
        skinError = loadSkin (*context->skinManager, archive);
        context->textStore->setTextTables (localisedTextKeys, localisedTextDefaults);
        context->midiProcessing->refreshPortLists();
    }

    ~Rig()
    {
        content.reset();
        context.reset();
    }

    MainContentComponent& makeContent()
    {
        content = std::make_unique<MainContentComponent> (nullptr, context.get());
        return *content;
    }

    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    ScopedMidiBackend scopedBackend{backend};
    SimulatedZQ3 device{backend};
    std::unique_ptr<ApplicationContext> context;
    juce::String skinError;
    std::unique_ptr<MainContentComponent> content;
};
} // namespace maincontent
