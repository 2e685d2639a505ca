// The older models' side of PresetTranslator: blank presets and translations among models
// 3, 5, 6, 7, 8 and 10, with the expansion of compressed model-3 images.

#include "data/presets/HuffmanCodec.h"
#include "data/presets/PresetTranslator.h"

#include <cstring>

namespace
{
constexpr size_t smallImageBytes = 4096;
constexpr size_t largeImageBytes = 8192;
constexpr size_t headerBytes = 68; // words 0 to 33
constexpr size_t firstStreamWord = 34;
constexpr size_t streamWordLimit = 2048; // the stream must end before the second section
constexpr size_t workAreaEntries = 33152;

struct TemplateWord
{
    // `first` and `last` are both included: {220, 234, 2, 0x7FFF} sets the eight words 220, 222
    // and so on to 234. `step` must be positive or the fill loop would not end.
    int first, last, step;
    juce::uint16 value;
};

// Blank of models 3, 6 and 7: 448 bytes; every word not listed is 0.
constexpr TemplateWord templateModel3[] = {
    {0, 0, 1, 0x020B},     {130, 130, 1, 0x008B}, {131, 131, 1, 0x0007}, {132, 132, 1, 0x3333}, {134, 134, 1, 0xAAA9},
    {137, 137, 1, 0x7FFF}, {139, 139, 1, 0x008C}, {140, 140, 1, 0x0014}, {141, 156, 1, 0x7FFF}, {157, 157, 1, 0xCCCB},
    {158, 158, 1, 0x7FFF}, {161, 161, 1, 0x008D}, {162, 162, 1, 0x005E}, {164, 164, 1, 0x77E2}, {165, 165, 1, 0xFFFE},
    {166, 166, 1, 0x7FFF}, {167, 167, 1, 0xFFFE}, {170, 170, 1, 0x77E2}, {171, 171, 1, 0xFFFE}, {172, 172, 1, 0x7FFF},
    {173, 173, 1, 0xFFFE}, {177, 179, 1, 0x6CBB}, {180, 180, 1, 0x7FFF}, {181, 181, 1, 0x6CBB}, {182, 182, 1, 0xBFFF},
    {185, 187, 1, 0x6CBB}, {188, 188, 1, 0x7FFF}, {189, 189, 1, 0x6CBB}, {190, 190, 1, 0xBFFF}, {193, 193, 1, 0x6666},
    {195, 195, 1, 0x0078}, {197, 197, 1, 0x7923}, {199, 199, 1, 0x0008}, {200, 200, 1, 0x1999}, {201, 201, 1, 0xCCCB},
    {202, 202, 1, 0x4CCC}, {203, 203, 1, 0x9998}, {204, 204, 1, 0x3333}, {205, 205, 1, 0xE665}, {207, 207, 1, 0x6666},
    {209, 209, 1, 0x6666}, {210, 210, 1, 0x3333}, {211, 211, 1, 0xE665}, {212, 212, 1, 0x9998}, {213, 213, 1, 0x1999},
    {214, 214, 1, 0x7FFF}, {215, 215, 1, 0xB332},
};

// Blank of models 5 and 10: 704 bytes.
constexpr TemplateWord templateModel5[] = {
    {0, 0, 1, 0x0100},     {68, 68, 1, 0x0004},   {166, 166, 1, 0x0088}, {168, 168, 1, 0x0007}, {174, 174, 1, 0x7FFF},
    {176, 176, 1, 0x5040}, {180, 180, 1, 0x7FFF}, {184, 184, 1, 0x0085}, {186, 186, 1, 0x000E}, {188, 188, 1, 0x7FFF},
    {190, 190, 1, 0xCCCB}, {192, 192, 1, 0x7FFF}, {198, 198, 1, 0xE665}, {202, 202, 1, 0x9998}, {204, 204, 1, 0x0003},
    {208, 208, 1, 0xFFFE}, {212, 212, 1, 0x0001}, {216, 216, 1, 0x0089}, {218, 218, 1, 0x000C}, {220, 234, 2, 0x7FFF},
    {236, 236, 1, 0xCCCB}, {238, 238, 1, 0x7FFF}, {244, 244, 1, 0x008A}, {246, 246, 1, 0x000C}, {248, 262, 2, 0x7FFF},
    {264, 264, 1, 0xCCCB}, {266, 266, 1, 0x7FFF}, {272, 272, 1, 0x008B}, {274, 274, 1, 0x005C}, {278, 278, 1, 0x77E2},
    {280, 280, 1, 0xFFFE}, {282, 282, 1, 0x7FFF}, {284, 284, 1, 0xFFFE}, {290, 290, 1, 0x77E2}, {292, 292, 1, 0xFFFE},
    {294, 294, 1, 0x7FFF}, {296, 296, 1, 0xFFFE}, {304, 304, 1, 0x6CBB}, {306, 306, 1, 0x6CBB}, {308, 308, 1, 0x6CBB},
    {310, 310, 1, 0x7FFF}, {312, 312, 1, 0x6CBB}, {314, 314, 1, 0xBFFF}, {320, 320, 1, 0x6CBB}, {322, 322, 1, 0x6CBB},
    {324, 324, 1, 0x6CBB}, {326, 326, 1, 0x7FFF}, {328, 328, 1, 0x6CBB}, {330, 330, 1, 0xBFFF}, {336, 336, 1, 0x6666},
    {340, 340, 1, 0x0078}, {344, 344, 1, 0x7923}, {348, 348, 1, 0x0008},
};

// `index` counts 16-bit words, not bytes, and is not checked against the size of the image. The
// low byte is stored first, whatever the byte order of the machine.
void putWord (juce::MemoryBlock& image, size_t index, juce::uint16 value)
{
    auto* b = static_cast<juce::uint8*> (image.getData()) + 2 * index;
    b[0] = static_cast<juce::uint8> (value & 0xFF);
    b[1] = static_cast<juce::uint8> (value >> 8);
}

// Builds in layers: a zeroed image, the blank name in words 2 to 32, then the table. Later layers
// win, so a table entry inside the name range would replace a blank.
template <size_t N>
juce::MemoryBlock makeTemplate (const TemplateWord (&words)[N])
{
    juce::MemoryBlock image (smallImageBytes, true);
    for (size_t w = 2; w <= 32; ++w) // the name: 31 blanks
        putWord (image, w, 0x0020);
    for (const auto& t : words)
        for (int w = t.first; w <= t.last; w += t.step)
            putWord (image, static_cast<size_t> (w), t.value);
    return image;
}

bool isModel3Family (int model) noexcept { return model == 3 || model == 6 || model == 7; }
bool isModel5Family (int model) noexcept { return model == 5 || model == 10; }
} // namespace

// Fills the source side only; a target image comes from a following translateOlderPreset() call.
// The model-3 template leaves word 1 at 0, which expandModel3() takes as an uncompressed image.
bool PresetTranslator::makeOlderBlankPreset (int modelId)
{
    if (isModel3Family (modelId))
    {
        // Stored in the model-3 form; translating it to 6 or 7 expands it.
        sourceImage = makeTemplate (templateModel3);
        sourceModel = 3;
        return true;
    }
    if (isModel5Family (modelId))
    {
        sourceImage = makeTemplate (templateModel5);
        sourceModel = static_cast<juce::uint8> (modelId);
        return true;
    }
    if (modelId == 8)
    {
        // This blank has no template: all 8192 bytes are 0xFF.
        sourceImage.setSize (largeImageBytes);
        sourceImage.fillWith (0xFF);
        sourceModel = 8;
        return true;
    }
    return fail (presetErrorWrongModel, presetStageMessage);
}

// Chooses by target first, then by source. A known target with an unsuitable source leaves the
// switch and fails as a wrong model, while a target outside the six returns false without
// recording an error here.
bool PresetTranslator::translateOlderPreset (int target)
{
    const int source = sourceModel;
    // The bytes stay as they are and only the model number changes, which is how 5 and 10, or 6
    // and 7, are exchanged.
    const auto copySource = [this] (int model)
    {
        targetImage = sourceImage;
        targetModel = static_cast<juce::uint8> (model);
        return true;
    };

    switch (target)
    {
        case 3:
            if (source == 3)
                return copySource (3);
            if (source == 6 || source == 7)
            {
                // The compressed form is not made: word 1 stays as the source has it.
                if (sourceImage.getSize() != largeImageBytes)
                    return fail (presetErrorImageSize, presetStageVerify);
                const auto* bytes = static_cast<const juce::uint8*> (sourceImage.getData());
                // Joins bytes 0 to 2047 and 4096 to 6143 into one 4096-byte image. This mirrors
                // expandModel3(), which places the small image's second half at byte 4096.
                targetImage.replaceAll (bytes, 2048);
                targetImage.append (bytes + 4096, 2048);
                targetModel = 3;
                return true;
            }
            break;
        case 5:
        case 10:
            if (isModel5Family (source))
                return copySource (target);
            break;
        case 6:
        case 7:
            if (source == 3)
                return expandModel3 (target);
            if (source == 6 || source == 7)
                return copySource (target);
            break;
        case 8:
            if (source == 8)
                return copySource (8);
            break;
        default:
            return false;
    }
    return fail (presetErrorWrongModel, presetStageVerify);
}

bool PresetTranslator::expandModel3 (int target)
{
    // Both areas hold one byte per entry. Assigning sets their size and clears what an earlier
    // expansion left, so entries past the end of the stream read as 0.
    streamArea.assign (workAreaEntries, 0);
    symbolArea.assign (workAreaEntries, 0);
    if (sourceImage.getSize() != smallImageBytes)
        return fail (presetErrorImageSize, presetStageVerify);

    juce::MemoryBlock expanded;
    // Word 1 is the compressed length in bytes, and 0 marks an image stored plainly, which needs
    // no decoding.
    const auto compressed = wordAt (sourceImage, 1);
    if (compressed == 0)
    {
        expanded = sourceImage;
    }
    else
    {
        // Rounds up so that an odd last byte is included: 101 bytes need 51 words. An even length
        // takes one word more than it fills, so 100 bytes also give 51.
        const size_t streamWords = compressed / 2u + 1u;
        // Tested before the stream is read. At most 2014 words pass, giving 4028 entries, which is
        // well within `streamArea`.
        if (firstStreamWord + streamWords > streamWordLimit)
            return fail (presetErrorOverflow, presetStageVerify);
        for (size_t i = 0; i < streamWords; ++i)
        {
            const auto w = wordAt (sourceImage, firstStreamWord + i);
            // The stream is a sequence of bytes packed low byte first, so 0x1234 is handed to the
            // decoder as 0x34, then 0x12.
            streamArea[2 * i] = w & 0xFFu;
            streamArea[2 * i + 1] = w >> 8;
        }
        if (!decodeModel3Stream (streamArea.data(), static_cast<int> (2 * streamWords), symbolArea.data(), compressed))
            return fail (presetErrorOverflow, presetStageVerify);

        expanded.setSize (largeImageBytes, true);
        // The header is not part of the stream and is copied as it is. Decoded symbols follow from
        // word 34, two to a word with the first in the low byte: 0x34 and 0x12 make 0x1234.
        std::memcpy (expanded.getData(), sourceImage.getData(), headerBytes);
        for (size_t k = 0; k < model3SymbolCount / 2; ++k)
            putWord (expanded, firstStreamWord + k,
                     static_cast<juce::uint16> ((symbolArea[2 * k] & 0xFF) | ((symbolArea[2 * k + 1] & 0xFF) << 8)));
    }

    targetImage.setSize (largeImageBytes);
    targetImage.fillWith (0);
    // A plain image supplies only 4096 bytes here, so the smaller size is used and the rest stays
    // 0.
    targetImage.copyFrom (expanded.getData(), 0, juce::jmin (expanded.getSize(), largeImageBytes));
    // Must follow the copy above, since it replaces whatever that put at bytes 4096 to 6143. The
    // second half comes straight from the source image, whether or not the first part was
    // compressed.
    targetImage.copyFrom (static_cast<const juce::uint8*> (sourceImage.getData()) + 2048, 4096, 2048);
    targetModel = static_cast<juce::uint8> (target);
    return true;
}
