/*
 * Builds cabinet data in memory from float samples, so that tests need no stored files. The image
 * builders turn samples into 32-bit words with floatBits, encipher them, and only then lay them
 * out as bytes: makeIrImage behind a fixed header, makeImage67 as septets inside framed messages.
 * makeCabWords leaves its words plain, for tests that encipher them themselves. Words are copied
 * to and from bytes in the machine's own order, and the fixed offsets assume little-endian. The
 * functions share no state.
 */
#pragma once

// Sources for the cabinet tests, the converter's tests and the fuzz seeds: WAV files written
// by JUCE's writer, ".ir" images, 0x67 images and cabinet words.

#include "data/cabinets/CabinetCipher.h"
#include "link/LinkTestHelpers.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace cabtest
{
using linktest::Bytes;

// Copies the bit pattern rather than converting the value: 1.0f gives 0x3F800000. Going through
// memcpy avoids the undefined behaviour of reading a float through an integer pointer.
inline juce::uint32 floatBits (float f)
{
    juce::uint32 w;
    std::memcpy (&w, &f, 4);
    return w;
}

inline float bitsFloat (juce::uint32 w)
{
    float f;
    std::memcpy (&f, &w, 4);
    return f;
}

// The division rounds down, so one to three spare bytes at the end of a block are dropped.
inline std::vector<juce::uint32> wordsOf (const juce::MemoryBlock& block)
{
    std::vector<juce::uint32> words (block.getSize() / 4);
    std::memcpy (words.data(), block.getData(), words.size() * 4);
    return words;
}

inline juce::MemoryBlock blockOf (const std::vector<juce::uint32>& words)
{
    return juce::MemoryBlock (words.data(), words.size() * 4);
}

/** A decaying response with a little ring: not silent, not minimum phase. */
inline double response (int i, double rate)
{
    // At 48 kHz the ring has 48 samples per cycle and falls to 1/e after 160. The phase of 0.3
    // keeps sample 0 from being zero, and the extra 0.5 sits at index 20 whatever the rate.
    const double t = i / rate;
    return std::exp (-t * 300.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t + 0.3) +
           (i == 20 ? 0.5 : 0.0);
}

/** A WAV file written by JUCE's writer: `frames` frames per channel from `sample (channel, i)`. */
inline bool writeWav (const juce::File& file, double rate, int channels, int frames,
                      const std::function<float (int, int)>& sample, int bits = 32)
{
    // FileOutputStream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (!stream->openedOk())
        return false;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, static_cast<unsigned> (channels), bits, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream once it has been created. Releasing earlier would leak the stream
    // when creation fails; not releasing would delete it twice.
    stream.release();
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, sample (c, i));
    return writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

/** An ".ir" image of `samples` (enciphered as the format wants). */
inline juce::MemoryBlock makeIrImage (const juce::String& name, const std::vector<float>& samples, bool processed,
                                      const CabinetCipher::Key& key = CabinetCipher::getBuiltInKey())
{
    // A 176-byte header, then four bytes per sample. The zero fill also pads a short name; a
    // longer one is cut at 64 bytes and then has no terminator.
    std::vector<juce::uint8> bytes (176 + samples.size() * 4, 0);
    const auto text = name.toStdString();
    std::memcpy (bytes.data(), text.data(), juce::jmin<size_t> (64, text.size()));
    // The sample count goes in at offset 64, low byte first: 2048 is stored as 00 08 00 00.
    const auto n = static_cast<juce::uint32> (samples.size());
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t> (64 + i)] = static_cast<juce::uint8> (n >> (8 * i));
    bytes[112] = processed ? 1 : 0;
    std::vector<juce::uint32> words (samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        words[i] = floatBits (samples[i]);
    // With an odd number of samples the last word stays plain.
    CabinetCipher::encipherWords (words.data(), words.size(), key);
    std::memcpy (bytes.data() + 176, words.data(), words.size() * 4);
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

/** One framed message: header, function, payload, checksum, F7. */
inline Bytes frameMessage (juce::uint8 model, juce::uint8 function, const Bytes& payload)
{
    // Eight bytes surround the payload: six before it, then the checksum and F7.
    Bytes m;
    m.reserve (payload.size() + 8);
    for (juce::uint8 b :
         {juce::uint8 (0xF0), juce::uint8 (0x00), juce::uint8 (0x5E), juce::uint8 (0x21), model, function})
        m.push_back (b);
    for (auto b : payload)
        m.push_back (b);
    // The XOR runs from F0 through the last payload byte; masking it to seven bits keeps the
    // checksum a valid data byte.
    juce::uint8 sum = 0;
    for (auto b : m)
        sum ^= b;
    m.push_back (static_cast<juce::uint8> (sum & 0x7F));
    m.push_back (0xF7);
    return m;
}

// Lowest seven bits first: 300 in two septets is 2C 02. Bits beyond the count are lost, so a full
// 32-bit word needs five.
inline void putSeptets (Bytes& out, juce::uint32 value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back (static_cast<juce::uint8> ((value >> (7 * i)) & 0x7F));
}

/** A 0x67 image for model 21 of `samples` floats, enciphered; header and footer announce and
    check them. */
inline juce::MemoryBlock makeImage67 (const std::vector<float>& samples,
                                      const CabinetCipher::Key& key = CabinetCipher::getBuiltInKey())
{
    std::vector<juce::uint32> words (samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        words[i] = floatBits (samples[i]);
    // Only the first 8192 words are enciphered; later ones go out plain.
    CabinetCipher::encipherWords (words.data(), juce::jmin<size_t> (words.size(), 8192), key);

    const auto n = static_cast<juce::uint32> (words.size());
    // The count's septets go top, low, middle, unlike putSeptets: 20000 is sent as 1, 32, 28.
    Bytes all = frameMessage (21, 0x67,
                              {static_cast<juce::uint8> ((n >> 14) & 0x7F), static_cast<juce::uint8> (n & 0x7F),
                               static_cast<juce::uint8> ((n >> 7) & 0x7F)});
    // The footer's check is the XOR of the words as sent, so it is taken after enciphering.
    juce::uint32 sum = 0;
    for (size_t first = 0; first < words.size(); first += 256)
    {
        const auto count = juce::jmin<size_t> (256, words.size() - first);
        Bytes payload;
        putSeptets (payload, static_cast<juce::uint32> (count), 2);
        // A short last chunk is filled with zero words, so each data message has the same length.
        // 300 samples give two messages, with counts 256 and 44.
        for (size_t i = 0; i < 256; ++i)
            putSeptets (payload, i < count ? words[first + i] : 0u, 5);
        for (size_t i = 0; i < count; ++i)
            sum ^= words[first + i];
        const auto message = frameMessage (21, 0x68, payload);
        all.insert (all.end(), message.begin(), message.end());
    }
    Bytes footer;
    putSeptets (footer, sum, 5);
    const auto message = frameMessage (21, 0x69, footer);
    all.insert (all.end(), message.begin(), message.end());
    return juce::MemoryBlock (all.data(), all.size());
}

/** Cabinet words: a name, a resolution byte and float samples i / 4096. */
inline juce::MemoryBlock makeCabWords (const juce::String& name, juce::uint8 resolution, int wordCount)
{
    // The count must be at least 8, because the name and resolution byte fill the first 32 bytes
    // unconditionally.
    std::vector<juce::uint32> words (static_cast<size_t> (wordCount), 0);
    auto* bytes = reinterpret_cast<juce::uint8*> (words.data());
    // Names are padded with spaces, or cut, to 31 bytes, leaving offset 31 for the resolution.
    for (int i = 0; i < 31; ++i)
        bytes[i] = static_cast<juce::uint8> (i < name.length() ? name[i] : ' ');
    bytes[31] = resolution;
    // The values repeat every 97 words, so word 8 holds 8/4096 and word 97 holds 0. Dividing by a
    // power of two keeps them exact as floats.
    for (int i = 8; i < wordCount; ++i)
        words[static_cast<size_t> (i)] = floatBits (static_cast<float> ((i % 97) / 4096.0));
    return blockOf (words);
}
} // namespace cabtest
