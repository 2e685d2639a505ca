/*
 * Adds models 16, 17, 18, 20 and 21 to the preset translator and passes other models to the base
 * class. Their images have a fixed size per model, a CRC in word 2 and a Huffman-compressed body.
 * Reading the block ids follows that layout: the CRC is checked first, decodeSourceBody then fills
 * `body`, and the ids come from a fixed grid or from a walk over records, depending on the model.
 * The size tables return 0 for a model they do not know, which callers use as the test for
 * support.
 */
#include "data/presets/PresetTranslatorGen3.h"

#include "data/presets/HuffmanCodec.h"
#include "link/wire/SysExFraming.h"
#include "model/catalogues/BlockCatalogue.h"

namespace
{
constexpr size_t preambleBytes = 324;   // models 20 and 21: one 32-bit value and 320 bytes
constexpr size_t gridOffset = 4 + 256;  // models 16 to 18: after the 32-bit value and 128 words
constexpr size_t recordHeaderWords = 7; // models 20 and 21: id, four header values, two counts

bool isGen3Model (int model) noexcept
{
    return model == 16 || model == 17 || model == 18 || model == 20 || model == 21;
}

// Unlike wordAt this takes a byte offset and has no bounds check, so callers must first establish
// that `byteOffset + 2` is within the body.
juce::uint16 bodyWord (const juce::MemoryBlock& body, size_t byteOffset) noexcept
{
    const auto* b = static_cast<const juce::uint8*> (body.getData()) + byteOffset;
    return static_cast<juce::uint16> (b[0] | (b[1] << 8));
}
} // namespace

PresetTranslatorGen3::PresetTranslatorGen3 (const juce::File& folder)
    : logFolder (folder)
{
}

PresetTranslatorGen3::~PresetTranslatorGen3() { logger.reset(); }

size_t PresetTranslatorGen3::imageSizeForModel (int modelId) noexcept
{
    switch (modelId)
    {
        case 16:
            return 0x8000;
        case 17:
        case 18:
            return 0x4000;
        case 20:
        case 21:
            return 8192;
        default:
            return 0;
    }
}

// Limits the decoded length, not the compressed one, which has to fit inside the image.
size_t PresetTranslatorGen3::bodyCapacityForModel (int modelId) noexcept
{
    switch (modelId)
    {
        case 16:
            return 0x10000;
        case 17:
            return 0x4000;
        case 18:
            return 0x8000;
        case 20:
        case 21:
            return 8192;
        default:
            return 0;
    }
}

int PresetTranslatorGen3::gridCellsForModel (int modelId) noexcept
{
    return modelId == 17 ? 48 : (modelId == 16 || modelId == 18) ? 84 : 0;
}

juce::uint16 PresetTranslatorGen3::computeImageCrc (const juce::MemoryBlock& image, int modelId)
{
    // A shorter image is summed as far as it goes; checkImageCrc is what insists on the full size.
    const auto size = juce::jmin (imageSizeForModel (modelId), image.getSize());
    if (size < 6)
        return 0;
    const auto* bytes = static_cast<const juce::uint8*> (image.getData());
    const juce::uint8 zero[2] = {0, 0};
    // Word 1 of the image is the starting value. Two zero bytes stand in for word 2, where the CRC
    // itself is kept, so the result is the same before and after the CRC is stored.
    auto crc = updateCrc16 (wordAt (image, 1), bytes, 4);
    crc = updateCrc16 (crc, zero, 2);
    return updateCrc16 (crc, bytes + 6, static_cast<juce::int64> (size - 6));
}

bool PresetTranslatorGen3::checkImageCrc (const juce::MemoryBlock& image, int modelId)
{
    const auto size = imageSizeForModel (modelId);
    return size != 0 && image.getSize() >= size && computeImageCrc (image, modelId) == wordAt (image, 2);
}

//==============================================================================
bool PresetTranslatorGen3::makeBlankPreset (int modelId)
{
    const auto size = imageSizeForModel (modelId);
    if (size == 0)
        return PresetTranslator::makeBlankPreset (modelId);
    // Filling with 0xFF leaves no valid name, so getPresetName reports "EMPTY" for a blank. The
    // target image is not touched.
    sourceImage.setSize (size);
    sourceImage.fillWith (0xFF);
    sourceModel = static_cast<juce::uint8> (modelId);
    return true;
}

bool PresetTranslatorGen3::translatePreset (int target)
{
    switch (target)
    {
        case 16:
        case 17:
        case 18:
            return translateGen3Preset (target);
        case 20:
        case 21:
            // Either of the two models is accepted as the source for either target: asking for 20
            // with a model 21 source gives a target image marked 21.
            if (sourceModel != 20 && sourceModel != 21)
                return fail (presetErrorWrongModel, presetStageVerify);
            // These models only accept their own images: the copy keeps the source's model.
            targetImage = sourceImage;
            targetModel = sourceModel;
            return true;
        default:
            return PresetTranslator::translatePreset (target);
    }
}

// Empties the fields that hold one translation's intermediate results. The source and target
// images, their models and the logger stay as they are.
void PresetTranslatorGen3::clearWorkingState()
{
    sourceFormatWord = sourceSeed = sourceCrc = 0;
    body.reset();
    bodyPosition = 0;
    targetFormatWord = 0;
    workArea.reset();
    firstBodyValue = 0;
    name.fill (0);
    carriedWords.fill (0);
    for (auto& cell : grid)
        cell.fill (0);
    shuntIds.clear();
}

bool PresetTranslatorGen3::decodeSourceBody()
{
    body.reset();
    bodyPosition = 0;
    const auto imageSize = imageSizeForModel (sourceModel);
    if (imageSize == 0 || sourceImage.getSize() < imageSize)
        return false;

    sourceFormatWord = wordAt (sourceImage, 0);
    sourceSeed = wordAt (sourceImage, 1);
    sourceCrc = wordAt (sourceImage, 2);
    // The offsets are in bytes and wordAt counts words, hence the halving.
    const size_t bodyLength = wordAt (sourceImage, bodyLengthOffset / 2);
    const size_t compressedLength = wordAt (sourceImage, compressedLengthOffset / 2);
    // Both lengths come from the image itself, so they are checked before they size a buffer or
    // bound a read.
    if (bodyLength > bodyCapacityForModel (sourceModel) || bodyOffset + compressedLength > imageSize)
        return false;
    // Success with an empty body; users of `body` therefore have to test its size before reading.
    if (compressedLength == 0)
        return true; // no body

    body.setSize (bodyLength, true);
    // The compressed length is passed twice, as the stream length and as the flag. It is not 0
    // here, so the decoder always runs.
    return huffmanDecode (static_cast<const juce::uint8*> (sourceImage.getData()) + bodyOffset,
                          static_cast<int> (compressedLength), static_cast<juce::uint8*> (body.getData()),
                          static_cast<int> (compressedLength), static_cast<int> (bodyLength));
}

bool PresetTranslatorGen3::getPresetBlockIds (std::vector<juce::uint32>& ids)
{
    if (!isGen3Model (sourceModel))
        return false;
    // True says that the model has block positions, not that some were found: a damaged image
    // gives true with nothing appended.
    if (!checkImageCrc (sourceImage, sourceModel) || !decodeSourceBody())
        return true;

    const auto size = body.getSize();
    if (const int cells = gridCellsForModel (sourceModel); cells > 0)
    {
        // The whole grid has to fit before a cell is read: 260 + 48 * 4 = 452 bytes for model 17,
        // 260 + 84 * 4 = 596 for models 16 and 18.
        if (gridOffset + static_cast<size_t> (cells) * 4 > size)
            return true;
        for (int c = 0; c < cells; ++c)
        {
            const auto at = gridOffset + static_cast<size_t> (c) * 4;
            // A cell is a 32-bit value with its low word first: the words 100 and 1 give 65636.
            ids.push_back (bodyWord (body, at) + 65536u * bodyWord (body, at + 2));
        }
        return true;
    }

    // Models 20 and 21: walk the records to the preset's own block.
    for (bodyPosition = preambleBytes; bodyPosition + 2 <= size;)
    {
        const auto id = bodyWord (body, bodyPosition);
        // An id of 0 ends the list. The size test ensures that both counts, at bytes 10 and 12,
        // can be read.
        if (id == 0 || bodyPosition + 2 * recordHeaderWords > size)
            return true;
        // The number of values is the product of the two counts, widened first because two 16-bit
        // counts can exceed an int.
        const size_t values =
            static_cast<size_t> (bodyWord (body, bodyPosition + 10)) * bodyWord (body, bodyPosition + 12);
        if (id == ID_PATCHCTRL)
        {
            // Words 22 to 25 count from the start of the record, header included, so 52 bytes must
            // be present.
            if (bodyPosition + 2 * 26 > size)
                return true;
            for (size_t w = 22; w <= 25; ++w)
                ids.push_back (bodyWord (body, bodyPosition + 2 * w));
            return true;
        }
        // Counts of 3 and 4 mean 12 values, a step of 2 * (7 + 12) = 38 bytes. Even a record
        // without values advances by 14, so the walk ends.
        bodyPosition += 2 * (recordHeaderWords + values);
    }
    return true;
}

void PresetTranslatorGen3::logTranslation (const juce::String& line)
{
    // The logger is made on the first line logged, so no log file is created before then. A
    // default folder turns logging off.
    if (logger == nullptr)
    {
        if (logFolder == juce::File())
            return;
        logger = std::make_unique<juce::FileLogger> (logFolder.getChildFile (logFileName), juce::String());
    }
    logger->logMessage (line);
}
