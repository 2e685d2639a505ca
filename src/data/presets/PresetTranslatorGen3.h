#pragma once

#include "data/presets/PresetTranslator.h"
#include "data/presets/ShuntIdList.h"

#include <array>
#include <memory>

/** The third-generation preset translator (models 16, 17, 18, 20 and 21). An image holds a
    format word, the marker 0xAA55 (also the seed of its CRC-16), the CRC, the name in bytes
    8 to 39, and a Huffman-compressed body (body length at byte 72, compressed length at 74,
    the stream from 76). Older models go to the base.

    The application keeps one for its run; translations write lines to
    "preset_translator.log" in the folder given at construction, opened on first use. */
class PresetTranslatorGen3 : public PresetTranslator
{
public:
    static constexpr const char* logFileName = "preset_translator.log";
    static constexpr juce::uint16 imageMarker = 0xAA55;
    static constexpr size_t nameOffset = 8;
    static constexpr size_t nameBytes = 32;
    static constexpr size_t bodyLengthOffset = 72;
    static constexpr size_t compressedLengthOffset = 74;
    static constexpr size_t bodyOffset = 76;

    explicit PresetTranslatorGen3 (const juce::File& logFolder);
    ~PresetTranslatorGen3() override;

    bool translatePreset (int targetModel) override;
    bool makeBlankPreset (int modelId) override;
    bool getPresetBlockIds (std::vector<juce::uint32>& ids) override;

    /** Writes one line to the translation log, opening it first when needed. */
    void logTranslation (const juce::String& line);

    /** Image bytes of a third-generation model; 0 for any other model. */
    static size_t imageSizeForModel (int modelId) noexcept;
    /** Most body bytes a model's image may announce; 0 for any other model. */
    static size_t bodyCapacityForModel (int modelId) noexcept;
    /** Grid cells of models 16 to 18; 0 for any other model. */
    static int gridCellsForModel (int modelId) noexcept;

    /** CRC-16 of the model's whole image, seeded with word 1 and word 2 taken as 0. */
    static juce::uint16 computeImageCrc (const juce::MemoryBlock& image, int modelId);
    /** True when the image is at least the model's size and its word 2 is its CRC. */
    static bool checkImageCrc (const juce::MemoryBlock& image, int modelId);

protected:
    /** Empties the working state a translation fills. */
    void clearWorkingState();

    /** Decodes the source body into `body`; false when the image's lengths do not fit the
        model or the stream is malformed. */
    bool decodeSourceBody();

    /** The translation between models 16 to 18: the grid re-laid for the target, the block
        records rebuilt in its layouts, the body re-encoded. Blocks the target cannot hold
        are logged and replaced by shunts or dropped. Refused (kind 4, stage 4, one log line)
        when the translation data lacks a row it needs or the source is not model 16 to 18;
        a body that does not fit fails with kind 8, stage 4. The target is written only on
        success. */
    bool translateGen3Preset (int targetModel);

    ShuntIdList shuntIds;

    juce::uint16 sourceFormatWord = 0;
    juce::uint16 sourceSeed = 0;
    juce::uint16 sourceCrc = 0;
    juce::MemoryBlock body;
    size_t bodyPosition = 0;
    juce::uint16 targetFormatWord = 0;
    juce::MemoryBlock workArea;
    juce::int32 firstBodyValue = 0;
    std::array<juce::uint8, nameBytes> name{};
    std::array<juce::uint16, 128> carriedWords{};
    std::array<std::array<juce::uint16, 2>, 84> grid{};
    juce::File logFolder;
    std::unique_ptr<juce::FileLogger> logger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTranslatorGen3)
};
