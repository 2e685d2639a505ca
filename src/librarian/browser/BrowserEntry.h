#pragma once

#include <juce_core/juce_core.h>

/** What a browser entry stands for. */
enum BrowserEntryKind : juce::int32
{
    browserEntryPreset = 1,    // a preset dump, also one cut out of a bank or a bundle
    browserEntryUserCab = 2,   // a cab dump without the Omnira mark
    browserEntryOmniraCab = 3, // a cab dump with the Omnira mark
    browserEntryUserCabIr = 4, // an ".ir" file without the Omnira mark
    browserEntryOmniraIr = 5,  // an ".ir" file with the Omnira mark
    browserEntryMonoWav = 6,   // a WAV file with one channel
    browserEntryWavLeft = 7,   // the left channel of a stereo WAV file
    browserEntryWavRight = 8   // the right channel of a stereo WAV file
};

/** What the browser shows, and so what a scan looks for. */
enum BrowserMode : juce::int32
{
    browserModePresets = 0,
    browserModeUserCabs = 1,
    browserModeOmniraCabs = 2,
    browserModeOther = 3 // no file pattern: a scan of folders finds nothing
};

constexpr int browserModeCount = 4;

/** One file, or one dump cut out of a bank file, found by a browser scan. */
struct BrowserEntry
{
    juce::String path;
    juce::String name;
    juce::MemoryBlock data; // empty for WAV entries, which are read again on import
    juce::int32 kind = browserEntryPreset;
    juce::int32 id = 0;
    juce::uint8 favorite = 0;
    juce::uint8 selectAfterRefresh = 0;
    juce::int32 number = 0;
    juce::uint8 visible = 1;

    static bool isSysExKind (int kind) noexcept
    {
        return kind == browserEntryPreset || kind == browserEntryUserCab || kind == browserEntryOmniraCab;
    }
};
