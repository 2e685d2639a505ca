// Translating a full model-16 preset (84 blocks, every modifier) to model 17, over a
// made-up data set where every type has a catalogue row and the tables it needs.

#include "data/presets/Gen3TranslationData.h"
#include "data/presets/HuffmanCodec.h"
#include "data/presets/PresetTranslatorGen3.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Fills the translator's tables with regular values instead of reading real ones. Types 1 to 61
// get a catalogue row for each of the three models, with type 3 given a row of its own.
std::shared_ptr<Gen3TranslationData> benchData()
{
    auto d = std::make_shared<Gen3TranslationData>();
    for (int model : {16, 17, 18})
        for (int type = 1; type < 62; ++type)
            d->catalogues[model][type] =
                type == 3 ? Gen3TranslationData::CatalogueRow{32, 1, 25} : Gen3TranslationData::CatalogueRow{4, 2, 20};
    // Each row holds its own index in all six columns, so a lookup gives back the number it
    // started from.
    for (int type : {2, 3, 10, 12, 13})
        for (int i = 0; i < 200; ++i)
            d->correspondence[type].push_back ({i, i, i, i, i, i});
    // The rows run from 0 to 99, the same range as the random values that putRecord writes.
    for (const char* table : {"2", "3", "7.10", "7.5", "11", "35", "54"})
        for (int v = 0; v < 100; ++v)
            d->valueTables[table].push_back ({v, v, v, v});
    for (int model : {16, 17, 18})
        for (int table = 0; table < 4; ++table)
            d->footControllerTables[model][table] = {1, 2, 3, 4};
    return d;
}

// Appends the low byte first: 0x1234 becomes 0x34, 0x12. Bits above the lowest 16 are dropped.
void putWord (std::vector<juce::uint8>& body, int w)
{
    body.push_back (static_cast<juce::uint8> (w & 0xFF));
    body.push_back (static_cast<juce::uint8> ((w >> 8) & 0xFF));
}

// A record is its id, 20 zero words, the two counts and then the values. With 20 values and 2
// channels that is 23 + 40 = 63 words, or 126 bytes.
void putRecord (std::vector<juce::uint8>& body, int id, int perChannel, int channels, std::mt19937& random)
{
    putWord (body, id);
    for (int i = 0; i < 20; ++i)
        putWord (body, 0);
    putWord (body, perChannel);
    putWord (body, channels);
    for (int v = 0; v < perChannel * channels; ++v)
        putWord (body, static_cast<int> (random() % 100));
}

// Writes the uncompressed body first, then encodes it into the image behind a 76-byte header. The
// sizes and the CRC can be filled in only after that.
juce::MemoryBlock fullModel16Preset()
{
    std::mt19937 random (36);
    std::vector<juce::uint8> body{0, 0, 0, 0};
    for (int i = 0; i < 128; ++i)
        putWord (body, i);
    for (int c = 0; c < 84; ++c)
    {
        putWord (body, 46 + c); // ids 46 to 129: every type of the effect range
        putWord (body, c % 4);
    }
    putRecord (body, 2, 20, 1, random);
    for (int id = 3; id <= 34; ++id)
        putRecord (body, id, 25, 1, random);
    // These records use the same ids as the 84 entries listed near the start of the body, so each
    // listed block has its parameters. Both loops must keep the same range.
    for (int c = 0; c < 84; ++c)
        putRecord (body, 46 + c, 20, 2, random);
    // A zero word stands where the next record's id would be.
    putWord (body, 0);

    // The image starts zero-filled, so the bytes after the name and after the encoded stream are
    // the same in every run.
    juce::MemoryBlock image (PresetTranslatorGen3::imageSizeForModel (16), true);
    auto* bytes = static_cast<juce::uint8*> (image.getData());
    bytes[0] = 0x3C;
    bytes[1] = 0x01; // format word 316
    bytes[2] = 0x55;
    bytes[3] = 0xAA;
    std::copy_n ("Bench", 5, bytes + 8);
    const int n = huffmanEncode (body.data(), bytes + 76, static_cast<int> (body.size()),
                                 static_cast<int> (image.getSize() - 76));
    // The body is 14340 bytes, 0x3804, so bytes 72 and 73 become 0x04 and 0x38. The encoded length
    // follows in the same byte order.
    bytes[72] = static_cast<juce::uint8> (body.size() & 0xFF);
    bytes[73] = static_cast<juce::uint8> (body.size() >> 8);
    bytes[74] = static_cast<juce::uint8> (n & 0xFF);
    bytes[75] = static_cast<juce::uint8> ((n >> 8) & 0xFF);
    // The CRC is taken last, once the header fields and the stream are in place. Its own two bytes
    // are still zero at that point.
    const auto crc = PresetTranslatorGen3::computeImageCrc (image, 16);
    bytes[4] = static_cast<juce::uint8> (crc & 0xFF);
    bytes[5] = static_cast<juce::uint8> (crc >> 8);
    return image;
}
} // namespace

static void BM_TranslateGen3Preset (benchmark::State& state)
{
    // Held in a local for the whole function, so the tables stay installed while the translator
    // runs.
    Gen3TranslationData::ScopedInstall install (benchData());
    const auto image = fullModel16Preset();
    PresetTranslatorGen3 translator ({}); // no log folder: nothing written
    for (auto _ : state)
    {
        // The source is set again for each pass, so its cost is part of the measured time.
        translator.setSourceImage (image, 16);
        if (!translator.translatePreset (17))
        {
            state.SkipWithError ("translation failed");
            break;
        }
        benchmark::DoNotOptimize (translator.getTargetImage().getData());
    }
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));
}
BENCHMARK (BM_TranslateGen3Preset);
