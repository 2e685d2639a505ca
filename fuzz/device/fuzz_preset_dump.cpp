// Arbitrary bytes as a preset dump for every model, then as the name, block ids and older
// translations of what was read; a dump the builder makes of it must read back the same.
// The bytes are also taken as an image whose CRC is made to match, so the body walk is
// reached. The translators are made once and reset for every input, as the browser's scan
// reuses its own: a new one per use would clear its large work areas every time.

#include "FuzzSupport.h"
#include "data/presets/PresetTranslatorGen3.h"

namespace
{
constexpr int models[] = {3, 5, 6, 7, 8, 10, 16, 17, 18, 20, 21};

void exerciseImage (PresetTranslatorGen3& translator)
{
    juce::String name;
    translator.getPresetName (name);
    std::vector<juce::uint32> ids;
    translator.getPresetBlockIds (ids);
    if (ids.size() > 84)
        __builtin_trap(); // at most one value per grid cell
    for (const int target : {3, 6, 7, 20})
        translator.translatePreset (target);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    const juce::MemoryBlock blob (data, size);

    static PresetTranslatorGen3 translator ({});
    static PresetTranslator again;
    for (const int model : models)
    {
        translator.reset();
        const bool parsed = translator.parsePresetDump (blob, model);
        exerciseImage (translator);
        if (!parsed)
            continue;

        const auto image = translator.getSourceImage();
        translator.setTargetImage (image, model);
        juce::MemoryBlock dump;
        if (!translator.buildPresetDump (dump))
            __builtin_trap(); // whatever was read can be written
        again.reset();
        if (!again.parsePresetDump (dump, model) || again.getSourceImage() != image)
            __builtin_trap();
    }

    // The bytes as an image of each size, sealed with a matching CRC.
    for (const int model : {17, 21})
    {
        const auto imageSize = PresetTranslatorGen3::imageSizeForModel (model);
        juce::MemoryBlock image (imageSize, true);
        image.copyFrom (data, 0, juce::jmin (imageSize, size));
        const auto crc = PresetTranslatorGen3::computeImageCrc (image, model);
        static_cast<juce::uint8*> (image.getData())[4] = static_cast<juce::uint8> (crc & 0xFF);
        static_cast<juce::uint8*> (image.getData())[5] = static_cast<juce::uint8> (crc >> 8);
        translator.reset();
        translator.setSourceImage (image, model);
        exerciseImage (translator);
        if (translator.getSourceImage() != image)
            __builtin_trap(); // reading an image never changes it
    }

    // The bytes as a model-3 image to expand.
    juce::MemoryBlock model3 (4096, true);
    model3.copyFrom (data, 0, juce::jmin<size_t> (4096, size));
    static PresetTranslator older;
    older.reset();
    older.setSourceImage (model3, 3);
    if (older.translatePreset (6) && older.getTargetImage().getSize() != 8192)
        __builtin_trap();
    return 0;
}
