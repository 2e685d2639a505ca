/*
 * Turns a preset dump made of SysEx messages into an image of little-endian words, and an image
 * back into a dump. Parsing resets the object, splits the blob into messages and lets readMessage
 * append their words to the source image while checking order, model, size and checksums. Building
 * frames the target image as a header, a run of data messages and a footer. Bank and slot link the
 * two directions: a parsed header sets them and the next build sends them. Failures are recorded
 * through fail, which leaves a kind and a stage for the caller to query.
 */
#include "data/presets/PresetTranslator.h"

#include "link/wire/SysExFraming.h"

#include <cstring>

namespace
{
// Words carried by one data message when a dump is built; the last message may hold fewer.
constexpr int wordsPerMessageOlder = 64;
constexpr int wordsPerMessageGen3 = 1024;

// The whole-image check value that buildPresetDump sends in the footer and readMessage compares,
// so both sides must use this same sum. For the words 0x1234 and 0x00FF it is 0x12CB. An empty
// image gives 0.
juce::uint16 xorOfImage (const juce::MemoryBlock& image) noexcept
{
    juce::uint16 x = 0;
    const auto words = image.getSize() / 2;
    for (size_t i = 0; i < words; ++i)
        x ^= PresetTranslator::wordAt (image, i);
    return x;
}
} // namespace

PresetTranslator::PresetTranslator() = default;
PresetTranslator::~PresetTranslator() = default;

void PresetTranslator::reset()
{
    sourceImage.reset();
    targetImage.reset();
    sourceModel = targetModel = 0;
    headerWordCount = 0;
    bank = slot = 0;
    errorKind = presetErrorNone;
    errorStage = presetStageMessage;
    dataMessageCount = 0;
}

// Returning false lets a caller record the error and leave in one statement.
bool PresetTranslator::fail (int kind, int stage) noexcept
{
    errorKind = kind;
    errorStage = stage;
    return false;
}

void PresetTranslator::setSourceImage (const juce::MemoryBlock& image, int modelId)
{
    sourceImage = image;
    sourceModel = static_cast<juce::uint8> (modelId);
}

void PresetTranslator::setTargetImage (const juce::MemoryBlock& image, int modelId)
{
    targetImage = image;
    targetModel = static_cast<juce::uint8> (modelId);
}

juce::uint32 PresetTranslator::maxDumpWords (int modelId) noexcept
{
    // The largest values that 16 and 14 bits can hold. Parsing uses the same limit to stop the
    // source image from growing without bound.
    return isThirdGeneration (modelId) ? 65535u : 16383u;
}

juce::uint16 PresetTranslator::wordAt (const juce::MemoryBlock& image, size_t index) noexcept
{
    // Halving rounds down, so an odd last byte never forms a word. The comparison also covers an
    // empty image, whose data pointer is then left alone.
    if (index >= image.getSize() / 2)
        return 0;
    const auto* b = static_cast<const juce::uint8*> (image.getData()) + 2 * index;
    // The low byte comes first, whatever the byte order of the host: the bytes 34 12 give 0x1234.
    return static_cast<juce::uint16> (b[0] | (b[1] << 8));
}

//==============================================================================
bool PresetTranslator::buildPresetDump (juce::MemoryBlock& out)
{
    // Cleared before any test, so a failed build leaves no values from an earlier one in these
    // fields.
    dataChunk = {};
    checksum = 0;
    headerRecord = {};
    if (targetImage.isEmpty())
        return false;

    // The builders are handed the target model, so other threads framing messages with
    // the process-wide model id are not disturbed.
    const int model = targetModel;
    const auto size = targetImage.getSize();
    // An odd size would leave half a word. The limit also guarantees that the cast to a 16-bit
    // word count below loses nothing.
    if ((size & 1) != 0 || size / 2 > maxDumpWords (model))
        return fail (presetErrorSizeMismatch, presetStageHeader);
    const auto wordCount = static_cast<juce::uint32> (size / 2);

    headerRecord.bank = bank;
    headerRecord.slot = slot;
    headerRecord.wordCount = static_cast<juce::uint16> (wordCount);
    juce::MidiMessage message;
    if (!buildPresetDumpHeader (message, headerRecord, model))
        return fail (presetErrorMalformed, presetStageHeader);
    // Messages are appended as they are built, so a failure further down leaves the earlier ones
    // in `out`.
    appendMessageBytes (out, message);

    const juce::uint32 chunk = isThirdGeneration (model) ? wordsPerMessageGen3 : wordsPerMessageOlder;
    const auto* words = static_cast<const juce::uint8*> (targetImage.getData());
    // Splits the image into full chunks and a remainder. With 64 words per message, 200 words go
    // out as 64, 64, 64 and 8.
    for (juce::uint32 start = 0; start < wordCount; start += chunk)
    {
        const auto count = juce::jmin (chunk, wordCount - start);
        dataChunk.count = static_cast<juce::int32> (count);
        dataChunk.words.replaceAll (words + 2 * start, 2 * count);
        if (!buildPresetDumpData (message, dataChunk, model))
            return fail (presetErrorMalformed, presetStageData);
        appendMessageBytes (out, message);
    }

    checksum = xorOfImage (targetImage);
    if (!buildPresetDumpFooter (message, static_cast<juce::uint16> (checksum), model))
        return fail (presetErrorMalformed, presetStageFooter);
    appendMessageBytes (out, message);
    return true;
}

//==============================================================================
bool PresetTranslator::parsePresetDump (const juce::MemoryBlock* blob, int modelId)
{
    // Must come first: the data messages append to the source image, and the footer is compared
    // with a header count that starts at 0.
    reset();
    sourceModel = static_cast<juce::uint8> (modelId);
    if (blob == nullptr)
        return false;
    if (blob->isEmpty())
        return fail (presetErrorNoData, presetStageMessage);

    // The model is set even when the blob is refused above, but the reader is only given data once
    // the blob is known to hold some.
    blobReader.setData (blob->getData(), blob->getSize(), modelId);
    bool headerSeen = false, footerSeen = false;
    juce::MemoryBlock message;
    while (true)
    {
        message.reset();
        if (!blobReader.readNextMessage (message))
            break;
        if (!readMessage (message, modelId, headerSeen, footerSeen))
            return false;
    }

    // Reached with an empty image when the blob yielded no message at all, or none that carried
    // words.
    if (sourceImage.isEmpty())
        return fail (presetErrorWrongModel, presetStageMessage);
    // A dump cut short must not pass for a whole preset, footer or not.
    if (headerSeen && sourceImage.getSize() / 2 < headerWordCount)
        return fail (presetErrorSizeMismatch, presetStageVerify);
    return true;
}

bool PresetTranslator::readMessage (const juce::MemoryBlock& block, int modelId, bool& headerSeen, bool& footerSeen)
{
    const auto size = block.getSize();
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    if (size == 0)
        return fail (presetErrorNoData, presetStageMessage);
    // The model id is at offset 4 and the function at offset 5, so six bytes are the least that
    // can be examined.
    if (size < 6)
        return fail (presetErrorUnexpectedMessage, presetStageMessage);
    // The checksum is the last byte but one. It is tested before the model and function bytes are
    // used, so damage to those is reported as a checksum error rather than as a wrong model.
    if (computeSysExChecksum (bytes, size - 2) != bytes[size - 2])
        return fail (presetErrorChecksum, presetStageMessage);
    if (bytes[4] != modelId)
        return fail (presetErrorWrongModel, presetStageMessage);

    const juce::MidiMessage message (bytes, static_cast<int> (size));
    switch (bytes[5])
    {
        case PresetDumpFunction::header:
        {
            if (headerSeen)
                return fail (presetErrorUnexpectedMessage, presetStageHeader);
            headerSeen = true;
            headerRecord = {};
            if (!parsePresetDumpHeader (message, headerRecord))
                return fail (presetErrorMalformed, presetStageHeader);
            bank = headerRecord.bank;
            slot = headerRecord.slot;
            headerWordCount = headerRecord.wordCount;
            return true;
        }
        case PresetDumpFunction::data:
        {
            // Counted on arrival, so a data message refused for its size is included.
            ++dataMessageCount;
            // The count is taken as announced; words whose bytes lie beyond the message read 0.
            const auto count = readSeptetField (bytes, size, 6, 2);
            const auto have = sourceImage.getSize() / 2;
            // Checked before the image grows, against the total so far and not just this message.
            if (have + count > maxDumpWords (modelId))
                return fail (presetErrorSizeMismatch, presetStageData);

            const auto start = sourceImage.getSize();
            sourceImage.setSize (start + 2 * count, true);
            auto* out = static_cast<juce::uint8*> (sourceImage.getData()) + start;
            for (juce::uint32 k = 0; k < count; ++k)
            {
                // Each word takes three septets, after the two that hold the count, so word 2
                // starts at offset 8 + 6 = 14. Three septets carry 21 bits, of which the lower 16
                // are stored.
                const auto w = readSeptetField (bytes, size, 8 + 3 * static_cast<juce::int64> (k), 3);
                out[2 * k] = static_cast<juce::uint8> (w & 0xFF);
                out[2 * k + 1] = static_cast<juce::uint8> ((w >> 8) & 0xFF);
            }
            return true;
        }
        case PresetDumpFunction::footer:
        {
            if (footerSeen)
                return fail (presetErrorUnexpectedMessage, presetStageFooter);
            footerSeen = true;
            checksum = readSeptetField (bytes, size, 6, 3);
            // Equality is required here, whereas the end of the parse looks only for missing
            // words. Without a header the count is still 0, so a footer that follows data words
            // fails.
            if (sourceImage.getSize() / 2 != headerWordCount)
                return fail (presetErrorSizeMismatch, presetStageVerify);
            // The footer field has three septets; masking to 16 bits makes it comparable with the
            // XOR.
            if (xorOfImage (sourceImage) != (checksum & 0xFFFF))
                return fail (presetErrorChecksum, presetStageVerify);
            return true;
        }
        default:
            return fail (presetErrorUnexpectedMessage, presetStageMessage);
    }
}

//==============================================================================
void PresetTranslator::getPresetName (juce::String& name) const
{
    const auto size = sourceImage.getSize();
    const auto* bytes = static_cast<const juce::uint8*> (sourceImage.getData());
    juce::String text;
    if (isThirdGeneration (sourceModel))
    {
        // The name is taken only when word 1 holds this marker. It is at most 31 characters, bytes
        // 8 to 38, and ends at the first zero.
        if (size >= 40 && wordAt (sourceImage, 1) == 0xAA55)
            for (size_t i = 8; i < 39 && bytes[i] != 0; ++i)
                text += juce::String::charToString (static_cast<juce::juce_wchar> (bytes[i]));
    }
    else if (size >= 68)
    {
        // One character in the low byte of each of 32 words. Here 0 and 0xFF are skipped rather
        // than ending the name, so characters after a gap are still collected. Word 33 ends at
        // byte 68, hence the size test.
        for (size_t w = 2; w <= 33; ++w)
        {
            const auto c = bytes[2 * w];
            if (c != 0xFF && c != 0)
                text += juce::String::charToString (static_cast<juce::juce_wchar> (c));
        }
    }
    name = text.isEmpty() ? juce::String ("EMPTY") : text.trim();
}

juce::String PresetTranslator::getPresetName() const
{
    juce::String name;
    getPresetName (name);
    return name;
}

// The base operations hand over to the older models' code. Gen3 overrides call back into them for
// models they do not handle themselves.
bool PresetTranslator::translatePreset (int target) { return translateOlderPreset (target); }

bool PresetTranslator::makeBlankPreset (int modelId) { return makeOlderBlankPreset (modelId); }

bool PresetTranslator::getPresetBlockIds (std::vector<juce::uint32>&) { return false; }
