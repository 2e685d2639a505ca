// The older models' blank presets and translations: the templates at their listed words,
// the table of allowed model pairs, and the expansion of compressed model-3 images,
// also from hostile streams and on two threads at once.

#include "PresetFixtures.h"

#include "data/presets/PresetTranslator.h"

#include <gtest/gtest.h>

#include <thread>

using namespace presettest;

namespace
{
// The index counts 16-bit words, while putLE takes a byte offset; hence the 2 * w in the helpers
// below.
juce::uint16 word (const juce::MemoryBlock& image, size_t index) { return PresetTranslator::wordAt (image, index); }

/** A bit string as a stream of bytes, most significant bit first. */
Bytes fromBits (const std::vector<bool>& bits)
{
    // Rounded up to whole bytes, with the unused low bits of the last byte left at zero: 9 bits
    // make 2 bytes.
    Bytes out ((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            out[i / 8] |= static_cast<juce::uint8> (0x80 >> (i % 8));
    return out;
}

// The highest bit goes first, as fromBits packs them: 0x5A in 8 bits is pushed as 0 1 0 1 1 0 1 0.
void putBits (std::vector<bool>& bits, int value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        bits.push_back (((value >> i) & 1) != 0);
}

/** The full tree of depth 8, in pre-order: the code of each byte value is the value. */
void fullTree (std::vector<bool>& bits, int depth = 0, int prefix = 0)
{
    // A leaf is a 1 followed by its 8-bit value, an inner node a 0 followed by its left and then
    // its right subtree. Depth 8 gives 255 inner nodes and 256 leaves of 9 bits, so the tree takes
    // 255 + 2304 = 2559 bits.
    if (depth == 8)
    {
        bits.push_back (true);
        putBits (bits, prefix, 8);
        return;
    }
    bits.push_back (false);
    fullTree (bits, depth + 1, prefix << 1);
    fullTree (bits, depth + 1, (prefix << 1) | 1);
}

/** A model-3 image whose compressed stream (word 1 = its byte count) starts at word 34;
    words 1024 to 2047 hold a pattern that expansion moves to bytes 4096 to 6143. */
juce::MemoryBlock model3Image (const Bytes& stream, juce::uint16 compressedLength)
{
    juce::MemoryBlock image (4096, true);
    putLE (image, 0, 0x020B);
    // Words 2 to 32 hold the name, one letter per word. Word 2 is 'A' + 2 = 'C', word 26 starts
    // again at 'A' and word 32 is 'G', which is the name that the expansion test reads back.
    for (size_t w = 2; w <= 32; ++w)
        putLE (image, 2 * w, static_cast<juce::uint16> ('A' + w % 26));
    putLE (image, 2, compressedLength);
    for (size_t w = 1024; w < 2048; ++w)
        putLE (image, 2 * w, static_cast<juce::uint16> (w * 3 + 1));
    // The stream is written last and cut at the end of the image. One longer than 1980 bytes runs
    // over the pattern that starts at byte 2048, so the expected image must be built from the
    // finished source and not from the pattern.
    auto* b = static_cast<juce::uint8*> (image.getData());
    for (size_t i = 0; i < stream.size() && 68 + i < 4096; ++i)
        b[68 + i] = stream[i];
    return image;
}

/** What expanding the image must give, from the symbols the stream codes for. */
juce::MemoryBlock expectedExpansion (const juce::MemoryBlock& source, const std::vector<int>& symbols)
{
    // The order matters. The 8124 symbols fill words 34 to 4095 in pairs, low byte first; then the
    // source's upper 2048 bytes are laid over bytes 4096 to 6143 and replace the symbols that
    // landed there.
    juce::MemoryBlock image (8192, true);
    image.copyFrom (source.getData(), 0, 68);
    for (size_t k = 0; k < 4062; ++k)
        putLE (image, 2 * (34 + k), static_cast<juce::uint16> (symbols[2 * k] | (symbols[2 * k + 1] << 8)));
    image.copyFrom (static_cast<const juce::uint8*> (source.getData()) + 2048, 4096, 2048);
    return image;
}

/** A body of 8124 symbols over two values, coded with one bit each. */
std::pair<juce::MemoryBlock, juce::MemoryBlock> twoSymbolModel3 (unsigned seed)
{
    // The tree is an inner node with two leaves, so a 0 bit codes 0x5A and a 1 bit 0xC3. Its 19
    // bits and the 8124 symbols make 8143 bits, which round up to the 1018 bytes stored in word 1.
    std::mt19937 random (seed);
    std::vector<bool> bits;
    bits.push_back (false);
    bits.push_back (true);
    putBits (bits, 0x5A, 8);
    bits.push_back (true);
    putBits (bits, 0xC3, 8);
    std::vector<int> symbols;
    for (int k = 0; k < 8124; ++k)
    {
        const bool right = (random() & 1) != 0;
        bits.push_back (right);
        symbols.push_back (right ? 0xC3 : 0x5A);
    }
    const auto stream = fromBits (bits);
    const auto image = model3Image (stream, static_cast<juce::uint16> (stream.size()));
    return {image, expectedExpansion (image, symbols)};
}
} // namespace

TEST (PresetTranslatorOlderModels, BlankPresetsHoldTheTemplatesAtTheirListedWords)
{
    struct Spot
    {
        size_t word;
        juce::uint16 value;
    };
    struct Case
    {
        // The two differ where a blank is built in another model's format: those asked for as
        // model 6 or 7 are held as model 3.
        int model, sourceModel;
        std::vector<Spot> spots;
    };
    const Case cases[] = {
        {3,
         3,
         {{0, 0x020B},
          {1, 0},
          {2, 0x20},
          {32, 0x20},
          {33, 0},
          {130, 0x008B},
          {133, 0},
          {141, 0x7FFF},
          {156, 0x7FFF},
          {157, 0xCCCB},
          {177, 0x6CBB},
          {179, 0x6CBB},
          {183, 0},
          {215, 0xB332},
          {216, 0}}},
        {6, 3, {{0, 0x020B}, {134, 0xAAA9}, {190, 0xBFFF}, {206, 0}, {214, 0x7FFF}}},
        {7, 3, {{0, 0x020B}, {162, 0x005E}, {200, 0x1999}}},
        {5,
         5,
         {{0, 0x0100},
          {1, 0},
          {2, 0x20},
          {33, 0},
          {68, 0x0004},
          {69, 0},
          {176, 0x5040},
          {220, 0x7FFF},
          {221, 0},
          {234, 0x7FFF},
          {236, 0xCCCB},
          {248, 0x7FFF},
          {262, 0x7FFF},
          {263, 0},
          {348, 0x0008},
          {349, 0}}},
        {10, 10, {{0, 0x0100}, {274, 0x005C}, {330, 0xBFFF}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.model);
        PresetTranslator translator;
        ASSERT_TRUE (translator.makeBlankPreset (c.model));
        EXPECT_EQ (translator.getSourceModel(), c.sourceModel);
        const auto& image = translator.getSourceImage();
        ASSERT_EQ (image.getSize(), 4096u);
        for (const auto& s : c.spots)
            EXPECT_EQ (word (image, s.word), s.value) << "word " << s.word;
        // The templates end before word 352; the rest of the 4096 bytes must be zero and not left
        // over from anything else.
        for (size_t w = 352; w < 2048; ++w)
            ASSERT_EQ (word (image, w), 0) << w;
        EXPECT_EQ (translator.getPresetName(), ""); // 31 blanks
    }

    // The translator is used again on purpose: after the blank for model 8, the refused model 4
    // must leave the source model at 8 and not half replace it.
    PresetTranslator translator;
    ASSERT_TRUE (translator.makeBlankPreset (8));
    EXPECT_EQ (translator.getSourceImage(), filled (8192, 0xFF));
    EXPECT_EQ (translator.getPresetName(), "EMPTY");

    EXPECT_FALSE (translator.makeBlankPreset (4));
    EXPECT_EQ (translator.getErrorKind(), 4);
    EXPECT_EQ (translator.getErrorStage(), 0);
    EXPECT_EQ (translator.getSourceModel(), 8); // unchanged
}

TEST (PresetTranslatorOlderModels, ABlankForModel7ExpandsUncompressed)
{
    PresetTranslator translator;
    ASSERT_TRUE (translator.makeBlankPreset (7));
    ASSERT_EQ (translator.getSourceModel(), 3);
    // No stream is decoded on this path: the blank's 4096 bytes go across as they are and zeros
    // fill the upper half.
    ASSERT_TRUE (translator.translatePreset (7));
    EXPECT_EQ (translator.getTargetModel(), 7);

    const auto& target = translator.getTargetImage();
    ASSERT_EQ (target.getSize(), 8192u);
    EXPECT_EQ (juce::MemoryBlock (target.getData(), 4096), translator.getSourceImage());
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (target.getData()) + 4096, 4096),
               juce::MemoryBlock (4096, true));
}

TEST (PresetTranslatorOlderModels, TranslationsFollowTheTableOfModelPairs)
{
    const auto small = imageOf (randomWords (2048, 3));
    const auto large = imageOf (randomWords (4096, 6));
    const auto* l = static_cast<const char*> (large.getData());
    // Going down to model 3 keeps bytes 0 to 2047 and 4096 to 6143 and drops the rest. It undoes
    // the move that expansion makes, where the upper half of the small image lands at byte 4096.
    juce::MemoryBlock largeToSmall (l, 2048);
    largeToSmall.append (l + 4096, 2048);

    struct Case
    {
        int source, target;
        const juce::MemoryBlock* image;
        bool ok;
        int kind, targetModel;
        juce::MemoryBlock expected;
    };
    // Two refusals are told apart: kind 4 for a pair of models that the table does not allow, and
    // kind 7 for an allowed pair whose image has the wrong size for its source model, 4096 bytes
    // for model 3 and 8192 for 6 and 7. Both leave target model 0 and an empty target image.
    const Case cases[] = {
        {3, 3, &small, true, 0, 3, small},
        {6, 3, &large, true, 0, 3, largeToSmall}, // word 1 kept: not compressed again
        {7, 3, &large, true, 0, 3, largeToSmall},
        {6, 3, &small, false, 7, 0, {}}, // a 4096-byte image claiming model 6
        {6, 7, &large, true, 0, 7, large},
        {7, 6, &large, true, 0, 6, large},
        {5, 10, &small, true, 0, 10, small},
        {10, 5, &small, true, 0, 5, small},
        {8, 8, &large, true, 0, 8, large},
        {5, 3, &small, false, 4, 0, {}},
        {3, 8, &small, false, 4, 0, {}},
        {8, 6, &large, false, 4, 0, {}},
        {3, 5, &small, false, 4, 0, {}},
        {6, 10, &large, false, 4, 0, {}},
        {3, 6, &large, false, 7, 0, {}}, // an 8192-byte image claiming model 3
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.source << " to " << c.target);
        PresetTranslator translator;
        translator.setSourceImage (*c.image, c.source);
        EXPECT_EQ (translator.translatePreset (c.target), c.ok);
        EXPECT_EQ (translator.getErrorKind(), c.kind);
        EXPECT_EQ (translator.getErrorStage(), c.ok ? 0 : 4);
        EXPECT_EQ (translator.getTargetModel(), c.targetModel);
        EXPECT_EQ (translator.getTargetImage(), c.expected);
        EXPECT_EQ (translator.getSourceImage(), *c.image);
    }
}

TEST (PresetTranslatorOlderModels, UnknownTargetsLeaveTheErrorAsItWas)
{
    PresetTranslator translator;
    // Leaves an error behind, kind 1, to be found again below. Neither setting a new source image
    // nor asking for an unknown target may clear or replace it, unlike a known target in a
    // forbidden pair, which sets kind 4.
    EXPECT_FALSE (translator.parsePresetDump (blockOf (Bytes{}), 6));
    ASSERT_EQ (translator.getErrorKind(), 1);
    translator.setSourceImage (imageOf (randomWords (2048, 1)), 3);
    for (const int target : {4, 9, 0, 16, 21})
    {
        EXPECT_FALSE (translator.translatePreset (target)) << target;
        EXPECT_EQ (translator.getErrorKind(), 1);
        EXPECT_EQ (translator.getErrorStage(), 0);
        EXPECT_TRUE (translator.getTargetImage().isEmpty());
    }
}

TEST (PresetTranslatorOlderModels, AKnownCompressedBodyExpandsToTheExpectedImage)
{
    const auto [source, expected] = twoSymbolModel3 (5);
    PresetTranslator translator;
    translator.setSourceImage (source, 3);
    ASSERT_TRUE (translator.translatePreset (6)) << translator.getErrorKind();
    EXPECT_EQ (translator.getTargetModel(), 6);
    EXPECT_EQ (translator.getTargetImage(), expected);
    EXPECT_EQ (translator.getPresetName(), "CDEFGHIJKLMNOPQRSTUVWXYZABCDEFG");
}

TEST (PresetTranslatorOlderModels, TheStreamMayRunToWord2047AndNoFurther)
{
    // A full tree codes each byte as itself; the stored stream ends inside the symbols,
    // whose remaining bits read as zero.
    std::mt19937 random (2047);
    std::vector<bool> bits;
    fullTree (bits);
    const size_t treeBits = bits.size();
    Bytes stored = fromBits (bits);
    stored.resize (4028);
    // The tree ends within byte 319 (2559 / 8), so the random filling starts at byte 320 and
    // leaves the tree whole.
    for (size_t i = treeBits / 8 + 1; i < stored.size(); ++i)
        stored[i] = static_cast<juce::uint8> (random());
    std::vector<bool> all;
    for (auto b : stored)
        putBits (all, b, 8);
    for (size_t i = 0; i < treeBits; ++i)
        all[i] = bits[i];
    stored = fromBits (all);

    // Each code is the 8 bits of its own value, so symbol k is read from bit 2559 + 8 * k. The
    // 4028 stored bytes end at bit 32224: symbols 3706 and 3707 take bits 32207 to 32222, from the
    // last stored word, and from 3709 on everything is zero.
    std::vector<int> symbols;
    for (size_t k = 0; k < 8124; ++k)
    {
        int v = 0;
        for (size_t i = 0; i < 8; ++i)
        {
            const auto at = treeBits + 8 * k + i;
            v = (v << 1) | ((at < all.size() && all[at]) ? 1 : 0);
        }
        symbols.push_back (v);
    }

    const auto source = model3Image (stored, 4026); // words 34 to 2047
    PresetTranslator translator;
    translator.setSourceImage (source, 3);
    ASSERT_TRUE (translator.translatePreset (7)) << translator.getErrorKind();
    auto expected = expectedExpansion (source, symbols);
    EXPECT_EQ (translator.getTargetImage(), expected);

    // Word 2047 was read: had it not been, the symbols it codes would be zero.
    EXPECT_NE (symbols[3706] | symbols[3707], 0);

    PresetTranslator overflowing;
    // The same bytes with a length two larger are refused as an overflow, although they all lie
    // within the image; the limit is on word 1.
    overflowing.setSourceImage (model3Image (stored, 4028), 3);
    EXPECT_FALSE (overflowing.translatePreset (7));
    EXPECT_EQ (overflowing.getErrorKind(), 8);
    EXPECT_EQ (overflowing.getErrorStage(), 4);
    EXPECT_TRUE (overflowing.getTargetImage().isEmpty());
}

TEST (PresetTranslatorOlderModels, AStreamThatDoesNotDecodeIsAnOverflow)
{
    // Every zero bit opens another inner node, so the tree never reaches a leaf. Whatever length
    // is claimed, the decoder has to give up with an error and not go on descending.
    for (const juce::uint16 length : {1, 100, 3000})
    {
        SCOPED_TRACE (length);
        PresetTranslator translator;
        translator.setSourceImage (model3Image (Bytes (4028, 0), length), 3); // inner nodes without end
        EXPECT_FALSE (translator.translatePreset (6));
        EXPECT_EQ (translator.getErrorKind(), 8);
        EXPECT_EQ (translator.getErrorStage(), 4);
    }
}

TEST (PresetTranslatorOlderModels, TwoTranslatorsExpandAtOnce)
{
    const auto a = twoSymbolModel3 (1);
    const auto b = twoSymbolModel3 (2);
    // If both jobs expected the same image, a mix-up between the two threads could not be seen.
    ASSERT_NE (a.second, b.second);
    std::atomic<int> mismatches{0};
    const auto work = [&mismatches] (const std::pair<juce::MemoryBlock, juce::MemoryBlock>& job)
    {
        // Each thread has a translator of its own, so a wrong result can only come from something
        // that the translators share, such as static tables or buffers.
        PresetTranslator translator;
        for (int i = 0; i < 20; ++i)
        {
            translator.setSourceImage (job.first, 3);
            if (!translator.translatePreset (6) || translator.getTargetImage() != job.second)
                ++mismatches;
        }
    };
    // std::thread copies its arguments unless they are wrapped; a and b outlive both threads
    // because of the joins below.
    std::thread first (work, std::cref (a));
    std::thread second (work, std::cref (b));
    first.join();
    second.join();
    EXPECT_EQ (mismatches.load(), 0);
}
