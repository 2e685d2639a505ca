/*
 * Starts and ends the editor: a simulated device is attached first if asked for, then the skin is
 * read from an archive held in memory, and the main window opens on that skin. If the skin fails
 * to load, no window is made and the program quits with exit code 1. Shutdown goes the other way,
 * window first and simulator last.
 */
#include "app/ZQ3EditApplication.h"

#include "app/EmbeddedResources.h"
#include "platform/MidiBackend.h"
#include "platform/UiServices.h"

bool ZQ3EditApplication::loadSkinResources (SkinManager& skin, juce::ZipFile& archive, const juce::String& entryName,
                                            double expectedVersion)
{
    juce::MemoryBlock xml;
    if (auto* entry = archive.getEntry (entryName))
        if (std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (*entry)); in != nullptr)
            in->readIntoMemoryBlock (xml);

    auto error = skin.loadSkinXml (xml, expectedVersion);
    if (error.isEmpty())
        error = skin.loadResources (archive);

    if (error.isEmpty())
        return true;

    juce::Logger::writeToLog ("Skin load failed: " + error);
    UiServices::get().showMessage (UiServices::Icon::warning, "ZQ3-Edit", "Unable to load application resources.");
    return false;
}

bool ZQ3EditApplication::wantsSimulator (const juce::String& commandLine)
{
    // The token has to match exactly, case included; inside a longer quoted argument it does not
    // count.
    return juce::StringArray::fromTokens (commandLine, true).contains ("--simulate");
}

void ZQ3EditApplication::initialise (const juce::String& commandLine)
{
    simulate = wantsSimulator (commandLine);
    if (simulate)
    {
        startSimulatedDevice();
        juce::StringArray ports;
        for (auto& info : MidiBackend::get().getInputs())
            ports.add (info.name);
        juce::Logger::writeToLog ("Simulated device: MIDI inputs: " + ports.joinIntoString (", "));
    }

    const auto bytes = EmbeddedResources::editorSkinArchive();
    // Neither object copies or owns what it reads: the stream points into the embedded bytes and
    // the archive into the stream, so the stream is declared first and outlives the archive.
    auto stream = std::make_unique<juce::MemoryInputStream> (bytes.data, bytes.size, false);
    juce::ZipFile archive (stream.get(), false);

    if (!loadSkinResources (skinManager, archive, "__components.xml", 2.0))
    {
        setApplicationReturnValue (1);
        quit();
        return;
    }

    mainWindow = std::make_unique<MainAppWindow> (getApplicationName(), skinManager);
}

void ZQ3EditApplication::shutdown()
{
    mainWindow.reset();
    if (simulate)
        stopSimulatedDevice(); // last: everything that talks MIDI is gone by now
}

void ZQ3EditApplication::systemRequestedQuit() { quit(); }

void ZQ3EditApplication::anotherInstanceStarted (const juce::String&) {}
