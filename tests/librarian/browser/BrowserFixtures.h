#pragma once

// Files a browser scan meets, framed by the link tests' own generators and JUCE's WAV
// writer, and a helper that runs one scan to its end.

#include "data/cabinets/CabinetDumps.h"
#include "librarian/browser/BrowserWorkerThread.h"
#include "link/DumpFixtures.h"
#include "support/processes/WaitUntil.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace browsertest
{
using linktest::Bytes;

/** Preset words with a name where the generation keeps it. */
inline std::vector<juce::uint16> namedPresetWords (int model, const juce::String& name, int seed = 1)
{
    std::vector<juce::uint16> words (64);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<juce::uint16> ((seed * 131 + (int)i * 7) & 0x7FFF);
    if (model >= 16)
    {
        // Third generation: marker in word 1, name in bytes 8 to 39.
        words[1] = 0xAA55;
        for (size_t b = 8; b < 40; ++b)
        {
            const auto c = b - 8 < (size_t)name.length() ? (juce::uint16)name[(int)(b - 8)] : 0;
            auto& w = words[b / 2];
            w = (b % 2 == 0) ? (juce::uint16) ((w & 0xFF00) | c) : (juce::uint16) ((w & 0x00FF) | (c << 8));
        }
    }
    else
    {
        // Older models: one character in the low byte of words 2 to 33.
        for (size_t w = 2; w <= 33; ++w)
            words[w] = w - 2 < (size_t)name.length() ? (juce::uint16)name[(int)(w - 2)] : 0;
    }
    return words;
}

inline Bytes presetFile (int model, const juce::String& name, int seed = 1)
{
    return linktest::joined (linktest::makePresetDump (namedPresetWords (model, name, seed), model, 1, 2));
}

inline Bytes presetBank (int model, const juce::StringArray& names)
{
    Bytes all;
    for (int i = 0; i < names.size(); ++i)
    {
        const auto one =
            linktest::joined (linktest::makePresetDump (namedPresetWords (model, names[i], i + 1), model, 0, i));
        all.insert (all.end(), one.begin(), one.end());
    }
    return all;
}

/** Cabinet words: the name in bytes 0 to 30, then a few samples. */
inline std::vector<juce::uint32> cabWords (const juce::String& name, size_t samples = 24)
{
    std::vector<juce::uint32> words (8 + samples, 0x01020304);
    Bytes nameBytes (32, ' ');
    for (int i = 0; i < juce::jmin (31, name.length()); ++i)
        nameBytes[(size_t)i] = (juce::uint8)name[i];
    nameBytes[31] = 0;
    std::memcpy (words.data(), nameBytes.data(), 32);
    return words;
}

inline Bytes cabFile7A (int model, const juce::String& name, juce::uint32 number = 1)
{
    return linktest::joined (linktest::makeCabDump (cabWords (name), number, model));
}

inline Bytes cabFile5A (int model, const juce::String& name)
{
    const auto words = cabWords (name);
    juce::MemoryBlock w (words.data(), words.size() * 4), dump;
    EXPECT_TRUE (buildCabDump5A (w, model, 0, 1, dump));
    return linktest::toBytes (dump);
}

/** A preset with two cabinets behind a 0x46 bundle header. */
inline Bytes bundleFile (int model, const juce::String& preset, const juce::String& cab1, const juce::String& cab2)
{
    return linktest::concat ({linktest::frame ((juce::uint8)model, 0x46, {0x01, 0x00}), presetFile (model, preset),
                              cabFile7A (model, cab1, 3), cabFile7A (model, cab2, 4)});
}

/** An ".ir" image: name, sample count, flags and a few enciphered-looking samples. */
inline Bytes irFile (const juce::String& name, juce::uint32 sampleCount)
{
    Bytes image (176 + 16, 0);
    for (int i = 0; i < juce::jmin (63, name.length()); ++i)
        image[(size_t)i] = (juce::uint8)name[i];
    image[64] = (juce::uint8) (sampleCount & 0xFF);
    image[65] = (juce::uint8) ((sampleCount >> 8) & 0xFF);
    image[66] = (juce::uint8) ((sampleCount >> 16) & 0xFF);
    image[67] = (juce::uint8) ((sampleCount >> 24) & 0xFF);
    return image;
}

inline juce::MemoryBlock blockOf (const Bytes& b) { return juce::MemoryBlock (b.data(), b.size()); }

inline juce::File writeFile (const juce::File& file, const Bytes& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

/** A short WAV file with the given channels, written by the framework. */
inline juce::File writeWav (const juce::File& file, int channels, int samples = 64)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), 48000.0, (unsigned int)channels, 16, {}, 0));
    EXPECT_NE (writer, nullptr);
    if (writer != nullptr)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, (i == 0 ? 0.9f : 0.5f / (float)(i + 1)) * (c == 0 ? 1.0f : -1.0f));
        writer->writeFromAudioSampleBuffer (buffer, 0, samples);
    }
    return file;
}

inline FirmwareVersionInfo versionOf (int model)
{
    FirmwareVersionInfo v;
    v.modelId = (juce::uint8)model;
    return v;
}

/** Runs one scan of the worker to its end. */
inline bool runScan (BrowserWorkerThread& worker, const juce::StringArray& paths, int mode, int deviceModel,
                     bool recursive = true, bool bankFiles = true, int wavFormat = 3)
{
    worker.setScanMode (mode);
    worker.setVersionInfo (versionOf (deviceModel));
    worker.setFolders (paths, recursive, bankFiles);
    worker.setWavImportFormat (wavFormat);
    worker.startThread();
    return waitUntil ([&] { return !worker.isThreadRunning(); });
}
} // namespace browsertest
