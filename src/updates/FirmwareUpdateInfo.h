#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One file of a firmware ZIP package. */
struct ZipAsset
{
    juce::String filename;     // the entry's name inside the ZIP
    juce::String name;         // shown to the user
    juce::String description;  // shown by the row's info button
    juce::String releaseNotes; // a release-notes PDF inside the ZIP, or empty
};

/** The firmware file or package an entry offers. */
struct FirmwareFileInfo
{
    juce::String url;
    bool isZip = false;
    std::vector<ZipAsset> assets;
};

/** One model's entry of the firmware feed. */
struct FirmwareUpdateInfo
{
    juce::uint16 modelId = 0;
    juce::String name;
    juce::uint32 major = 0;
    juce::uint32 revision = 0;
    bool eol = false;
    /** The firmware may be installed by the maker's tools; without it nothing is fetched. */
    bool compatibility = false;
    FirmwareFileInfo file;
    bool factoryPresetsAvailable = false;
    juce::String factoryPresetsUrl;
    juce::uint32 factoryPresetsMajor = 0;
    juce::uint32 factoryPresetsRevision = 0;
    juce::String releaseNotes;
    juce::String eolNotes;
};
