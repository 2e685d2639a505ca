// Arbitrary third-generation images translated to models 16, 17 and 18 over a made-up data
// set. The first byte picks the source model and whether the rest is a whole image (its CRC
// mended so that the body is reached) or a body the harness compresses into one.

#include "FuzzSupport.h"
#include "data/presets/Gen3TranslationData.h"
#include "data/presets/HuffmanCodec.h"
#include "data/presets/PresetTranslatorGen3.h"

#include <algorithm>
#include <vector>

namespace
{
std::shared_ptr<Gen3TranslationData> fuzzData()
{
    auto d = std::make_shared<Gen3TranslationData>();
    for (int model : {16, 17, 18})
        for (int type = 1; type < 62; ++type)
            d->catalogues[model][type] = {type == 3 ? 32 : 2, type % 4 + 1, type % 7 + 1};
    for (int type : {2, 3, 10, 12, 13})
        for (int i = 0; i < 64; ++i)
            d->correspondence[type].push_back ({i, (i * 7) % 64, i, 63 - i, i, i});
    for (const char* table : {"2", "3", "7.10", "7.5", "11", "35", "54"})
        for (int v = 0; v < 20; ++v)
            d->valueTables[table].push_back ({v, v + 1, v + 2, v});
    d->remaps["11.315"] = std::vector<int> (39, 5);
    d->remaps["11.320"] = std::vector<int> (43, 6);
    for (int model : {16, 17, 18})
        for (int table = 0; table < 4; ++table)
            d->footControllerTables[model][table] = {1, 2, 3, 4};
    return d;
}

void putWord (juce::MemoryBlock& image, size_t index, int w)
{
    auto* b = static_cast<juce::uint8*> (image.getData());
    b[2 * index] = static_cast<juce::uint8> (w & 0xFF);
    b[2 * index + 1] = static_cast<juce::uint8> ((w >> 8) & 0xFF);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    static Gen3TranslationData::ScopedInstall install (fuzzData());
    if (size < 1 || size > 0x10000)
        return 0;
    const int source = 16 + data[0] % 3;
    const bool wholeImage = (data[0] & 0x80) != 0;
    const auto imageSize = PresetTranslatorGen3::imageSizeForModel (source);

    juce::MemoryBlock image (imageSize, true);
    if (wholeImage)
        image.copyFrom (data + 1, 0, std::min (size - 1, imageSize));
    else
    {
        // The rest is the body: compressed into the image like a device's preset.
        auto* b = static_cast<juce::uint8*> (image.getData());
        const auto length = std::min (size - 1, PresetTranslatorGen3::bodyCapacityForModel (source));
        const int n = huffmanEncode (data + 1, b + 76, static_cast<int> (length), static_cast<int> (imageSize - 76));
        if (n < 0)
            return 0;
        putWord (image, 0, 300 + data[0] % 27);
        putWord (image, 1, 0xAA55);
        putWord (image, 36, static_cast<int> (length));
        putWord (image, 37, n);
    }
    putWord (image, 2, PresetTranslatorGen3::computeImageCrc (image, source));

    PresetTranslatorGen3 translator ({});
    for (int target : {16, 17, 18})
    {
        translator.setSourceImage (image, source);
        if (translator.translatePreset (target) && target != source)
        {
            // A translation that succeeds gives a sound image of the target.
            if (!PresetTranslatorGen3::checkImageCrc (translator.getTargetImage(), target))
                __builtin_trap();
            std::vector<juce::uint32> ids;
            translator.setSourceImage (translator.getTargetImage(), target);
            translator.getPresetBlockIds (ids);
            if (ids.size() != static_cast<size_t> (PresetTranslatorGen3::gridCellsForModel (target)))
                __builtin_trap();
        }
    }
    return 0;
}
