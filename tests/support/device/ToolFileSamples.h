#pragma once

// Synthesised .syx files of the backup tool (preset dumps and banks, cabs and cab banks, system
// transfers), the tool skin as shipped and small helpers on blobs. No test framework: the
// tests, the benchmarks and the fuzz targets build their files here.

#include "app/startup/EmbeddedResources.h"
#include "data/CabinetData.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/wire/SysExFraming.h"
#include "skin/SkinManager.h"

#include <vector>

namespace ToolTest
{
inline juce::String loadToolSkin (SkinManager& skin)
{
    const auto bytes = EmbeddedResources::toolSkinArchive();
    juce::MemoryInputStream stream (bytes.data, bytes.size, false);
    juce::ZipFile zip (&stream, false);
    return skin.loadArchive (zip, "__components.xml", 2.0);
}

inline FirmwareVersionInfo zq3Version()
{
    FirmwareVersionInfo v;
    v.major = 5;
    v.minor = 1;
    v.modelId = 21;
    v.version = 5.01f;
    return v;
}

inline DeviceSystemInfo zq3SystemInfo()
{
    DeviceSystemInfo s;
    s.presetCount = 104;
    return s;
}

inline void append (juce::MemoryBlock& out, const juce::MidiMessage& m)
{
    out.append (m.getRawData(), (size_t)m.getRawDataSize());
}

/** One preset dump of the image's words, addressed to bank/slot as a file holds it. */
inline juce::MemoryBlock presetDump (int model, int bank, int slot, const std::vector<juce::uint16>& image)
{
    juce::MemoryBlock out;
    juce::MidiMessage m;
    const int words = static_cast<int> (image.size());
    buildPresetDumpHeader (m, {(juce::uint16)bank, (juce::uint16)slot, (juce::uint16)words}, model);
    append (out, m);
    juce::uint16 check = 0;
    for (int first = 0; first < words; first += 1024)
    {
        WordChunk chunk;
        chunk.count = juce::jmin (1024, words - first);
        chunk.words.append (image.data() + first, (size_t)chunk.count * 2);
        for (int k = 0; k < chunk.count; ++k)
            check ^= image[(size_t)(first + k)];
        buildPresetDumpData (m, chunk, model);
        append (out, m);
    }
    buildPresetDumpFooter (m, check, model);
    append (out, m);
    return out;
}

/** One preset dump of `words` words (values from `seed`), addressed to bank/slot. */
inline juce::MemoryBlock presetDump (int model, int bank, int slot, int words = 40, int seed = 1)
{
    std::vector<juce::uint16> image ((size_t)words);
    for (int k = 0; k < words; ++k)
        image[(size_t)k] = (juce::uint16) ((seed * 7919 + k * 31) & 0xFFFF);
    return presetDump (model, bank, slot, image);
}

/** n presets of `words` words in a row, as a bank file holds them (locations 0, 1, ... as
    saved). */
inline juce::MemoryBlock presetFile (int n, int model = 21, int words = 40)
{
    juce::MemoryBlock out;
    for (int i = 0; i < n; ++i)
    {
        const auto d = presetDump (model, i >> 7, i & 0x7F, words, i + 1);
        out.append (d.getData(), d.getSize());
    }
    return out;
}

/** The words of a small cabinet with a name. */
inline juce::MemoryBlock cabWords (int seed, int samples = 64)
{
    juce::MemoryBlock words ((size_t)(8 + samples) * 4, true);
    packCabName (words, "Cab " + juce::String (seed));
    auto* w = static_cast<juce::uint32*> (words.getData());
    for (int k = 0; k < samples; ++k)
        w[8 + k] = (juce::uint32) (seed * 2654435761u + (juce::uint32)k * 40503u);
    return words;
}

inline juce::MemoryBlock cabDump (int number, int seed, int samples = 64)
{
    juce::MemoryBlock out;
    const auto version = zq3Version();
    const auto info = zq3SystemInfo();
    buildCabDump7A (cabWords (seed, samples), cabDestinationUserBank, number, version, &info, out);
    return out;
}

/** An empty user slot as the device sends it: a header announcing no words, a footer. */
inline juce::MemoryBlock emptyCabDump (int number, int model = 21)
{
    juce::MemoryBlock out;
    juce::MidiMessage m;
    buildCabDumpHeader (m, {(juce::uint32)number, 0}, model);
    append (out, m);
    buildCabDumpFooter (m, 0, model);
    append (out, m);
    return out;
}

/** n cabs of `samples` samples in a row, as a cab bank file holds them; slot `emptyAt` empty. */
inline juce::MemoryBlock cabFile (int n, int emptyAt = -1, int samples = 64)
{
    juce::MemoryBlock out;
    for (int i = 0; i < n; ++i)
    {
        const auto d = i == emptyAt ? emptyCabDump (i) : cabDump (i, i + 1, samples);
        out.append (d.getData(), d.getSize());
    }
    return out;
}

inline juce::MidiMessage framed (int function, const std::vector<juce::uint8>& payload, int model = 21)
{
    juce::MidiMessage m;
    buildSysExMessage (m, function, payload.empty() ? nullptr : payload.data(), (juce::uint32)payload.size(), model);
    return m;
}

/** A transfer: start (length in three septets), ceil(length / 1024) data messages, end. */
inline juce::MemoryBlock transfer (int start, int data, int end, int length, int dataMessages = -1, int model = 21)
{
    juce::MemoryBlock out;
    append (out, framed (start,
                         {(juce::uint8) (length & 0x7F), (juce::uint8) ((length >> 7) & 0x7F),
                          (juce::uint8) ((length >> 14) & 0x7F)},
                         model));
    if (dataMessages < 0)
        dataMessages = (length + 1023) / 1024;
    for (int i = 0; i < dataMessages; ++i)
        append (out, framed (data, std::vector<juce::uint8> (64, (juce::uint8) (i & 0x7F)), model));
    append (out, framed (end, {}, model));
    return out;
}

inline juce::MemoryBlock systemFile (int length = 3000, int dataMessages = -1)
{
    return transfer (0x51, 0x52, 0x53, length, dataMessages);
}

inline juce::MemoryBlock concat (juce::MemoryBlock a, const juce::MemoryBlock& b)
{
    a.append (b.getData(), b.getSize());
    return a;
}

/** Sets byte `at` and rewrites the checksum of the message that holds it. */
inline void poke (juce::MemoryBlock& blob, size_t at, juce::uint8 value)
{
    auto* b = static_cast<juce::uint8*> (blob.getData());
    b[at] = value;
    size_t start = at, end = at;
    while (start > 0 && b[start] != 0xF0)
        --start;
    while (end < blob.getSize() && b[end] != 0xF7)
        ++end;
    b[end - 1] = computeSysExChecksum (b + start, end - 1 - start);
}

/** Offsets of each message start of a blob. */
inline std::vector<size_t> messageStarts (const juce::MemoryBlock& blob)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < blob.getSize(); ++i)
        if (static_cast<const juce::uint8*> (blob.getData())[i] == 0xF0)
            starts.push_back (i);
    return starts;
}

/** The messages of a blob, each from its F0 to the next. */
inline std::vector<juce::MidiMessage> messagesOf (const juce::MemoryBlock& blob)
{
    std::vector<juce::MidiMessage> out;
    const auto starts = messageStarts (blob);
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const auto end = i + 1 < starts.size() ? starts[i + 1] : blob.getSize();
        out.emplace_back (static_cast<const juce::uint8*> (blob.getData()) + starts[i], (int)(end - starts[i]), 0.0);
    }
    return out;
}
} // namespace ToolTest
