/*
 * Decides whether a saved block may be loaded into the connected device, and rewrites block data
 * of another model for the target layout. checkBlockVersion compares firmware itself for the
 * connected model and hands other blocks to the base class. translateBlockDump parses the message
 * sequence, maps the values channel by channel through Gen3BlockMapping, and builds a new header,
 * value messages and end message.
 */
#include "data/Gen3BlockLibraryManager.h"

#include "data/BlockFile.h"
#include "data/presets/Gen3BlockMapping.h"
#include "data/presets/Gen3FormatWords.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "link/messages/BlockDataMessages.h"
#include "model/settings/GlobalConfiguration.h"

namespace
{
// Masked out of the major version before firmware is compared or turned into a format word, so
// 0x43 counts as 3.
constexpr juce::uint8 betaFirmwareBit = 0x40;
constexpr int valuesPerMessage = 256;
constexpr int translatedModel = 21;      // the served device's layout
constexpr size_t maxValueCount = 0xFFFF; // the header's value-count field

void appendMessage (juce::MemoryBlock& out, const juce::MidiMessage& message)
{
    out.append (message.getRawData(), static_cast<size_t> (message.getRawDataSize()));
}
} // namespace

int Gen3BlockLibraryManager::checkBlockVersion (const BlockVersion& version, juce::int32 effectType, bool& translate)
{
    // Model 0 is "no device yet": a block claiming it must not pass as the connected model's.
    const auto connected = getConnectedModelId();
    if (connected != 0 && version.modelId == connected)
    {
        const auto blockMajor = static_cast<juce::uint8> (version.firmwareMajor & ~betaFirmwareBit);
        const auto deviceMajor = static_cast<juce::uint8> (getConnectedFirmwareMajor() & ~betaFirmwareBit);
        // Minor versions matter only when the majors agree: on a device at 3.1, block 2.9 loads
        // and 3.2 does not.
        const bool newer = blockMajor > deviceMajor ||
                           (blockMajor == deviceMajor && version.firmwareMinor > getConnectedFirmwareMinor());
        return newer ? blockFileWrongFirmware : blockFileOkay;
    }
    return BlockLibraryManager::checkBlockVersion (version, effectType, translate);
}

int Gen3BlockLibraryManager::translateBlockDump (const BlockVersion& version, juce::MemoryBlock& bytes)
{
    juce::File logFolder;
    // juce::File expects an absolute path, so without one the translator gets an empty File.
    if (const auto* c = getConfiguration(); c != nullptr && juce::File::isAbsolutePath (c->editorDocumentsFolder))
        logFolder = juce::File (c->editorDocumentsFolder);
    PresetTranslatorGen3 translator (logFolder);

    const auto* in = static_cast<const juce::uint8*> (bytes.getData());
    if (bytes.getSize() < 6 || in[0] != 0xF0 || in[1] != 0x00 || in[2] != 0x5E || in[3] != 0x21)
        return blockFileIncompatibleEffectType;
    const int sourceModel = in[4];
    BlockData block;
    if (!parseBlockDataBlob (bytes, block))
        return blockFileIncompatibleEffectType;

    Gen3BlockMapping mapping;
    // Every failure from here on goes through this, so anything the mapping reports as missing is
    // also logged.
    const auto refuse = [&]
    {
        if (mapping.isMissing())
            translator.logTranslation (mapping.getMissingText());
        return blockFileIncompatibleEffectType;
    };
    const int channels = mapping.blockChannelCount (sourceModel, block.blockId);
    const int targetCount = mapping.blockParameterCount (translatedModel, block.blockId);
    // The channel test must precede the remainder, which would otherwise divide by zero. 4
    // channels and 120 values make 30 source values per channel.
    if (mapping.isMissing() || channels <= 0 || block.values.size() % channels != 0)
        return refuse();
    const int sourceCount = block.values.size() / channels;
    const auto total = static_cast<size_t> (channels) * static_cast<size_t> (targetCount);
    // The header stores the count in 16 bits; a larger total would be cut by the cast below.
    if (total > maxValueCount)
        return refuse();

    const int targetFormat = formatWordForFirmware (
        getConnectedModelId(), getConnectedFirmwareMajor() & ~betaFirmwareBit, getConnectedFirmwareMinor());
    const int sourceFormat =
        formatWordForFirmware (version.modelId, version.firmwareMajor & ~betaFirmwareBit, version.firmwareMinor);

    std::vector<juce::uint16> source ((size_t)sourceCount);
    // Starts at zero, so target values the mapping does not write go out as 0.
    std::vector<juce::uint16> target (total, 0);
    for (int ch = 0; ch < channels; ++ch)
    {
        for (int i = 0; i < sourceCount; ++i)
            source[(size_t)i] = static_cast<juce::uint16> (block.values.getUnchecked (ch * sourceCount + i));
        // Channels lie one after another on both sides, each side with its own stride: with 30
        // source and 40 target values, channel 2 is read from 60 and written from 80.
        mapping.translateBlockParameters (translatedModel, sourceModel, targetFormat, sourceFormat, block.blockId,
                                          sourceCount, source.data(), target.data() + (size_t)ch * (size_t)targetCount,
                                          targetCount, nullptr);
        if (mapping.isMissing())
            return refuse();
    }

    juce::MemoryBlock out;
    juce::MidiMessage message;
    BlockDataHeader header;
    header.blockId = block.blockId;
    header.valueCount = static_cast<juce::uint16> (total);
    if (!buildBlockDataHeader (message, header, translatedModel))
        return refuse();
    appendMessage (out, message);
    // 600 values go out as 256, 256 and 88.
    for (size_t first = 0; first < total; first += valuesPerMessage)
    {
        BlockDataValues values;
        values.count = static_cast<juce::int32> (juce::jmin<size_t> (valuesPerMessage, total - first));
        for (int i = 0; i < values.count; ++i)
            values.values.add (target[first + (size_t)i]);
        if (!buildBlockDataValues (message, values, translatedModel))
            return refuse();
        appendMessage (out, message);
    }
    if (!buildBlockDataEnd (message, translatedModel))
        return refuse();
    appendMessage (out, message);
    // The only change to the caller's bytes, made once the whole sequence exists.
    bytes.swapWith (out);
    return blockFileOkay;
}
