// The cabinet cipher: plain XTEA blocks, the key moving on per block, odd words, the key's
// setting text.

#include "data/cabinets/CabinetCipher.h"
#include "data/cabinets/CabinetFixtures.h"
#include "data/cabinets/CabinetWords.h"

#include <gtest/gtest.h>

#include <random>

using namespace cabtest;

namespace
{
// The key bytes run 00 to 0F with the most significant byte of each word first, so its hex text
// reads straight through. The key-text test below relies on that.
const CabinetCipher::Key vectorKey{0x00010203u, 0x04050607u, 0x08090A0Bu, 0x0C0D0E0Fu};
}

// Block 0 adds nothing to the key, so the word-run call and the single-block call must both give
// plain XTEA output. Checking both against fixed numbers pins the round count and the order of the
// two halves, which a round trip alone would not notice.
TEST (CabinetCipher, Block0IsThePublishedXteaVector)
{
    std::vector<juce::uint32> words{0x41424344u, 0x45464748u};
    CabinetCipher::encipherWords (words.data(), words.size(), vectorKey);
    EXPECT_EQ (words[0], 0x497DF3D0u);
    EXPECT_EQ (words[1], 0x72612CB5u);

    juce::uint32 v0 = 0x41424344u, v1 = 0x45464748u;
    CabinetCipher::encipherBlock (v0, v1, vectorKey);
    EXPECT_EQ (v0, 0x497DF3D0u);
    EXPECT_EQ (v1, 0x72612CB5u);
}

// Seven words make three whole blocks and one left over. Each block is compared with a
// single-block call under a key moved on by hand.
TEST (CabinetCipher, EachBlockTakesTheKeyMovedOnByItsIndex)
{
    std::vector<juce::uint32> words{1u, 2u, 0x41424344u, 0x45464748u, 7u, 8u, 0xDEADBEEFu};
    CabinetCipher::encipherWords (words.data(), words.size(), vectorKey);

    for (juce::uint32 b = 0; b < 3; ++b)
    {
        const std::vector<juce::uint32> plain{1u, 2u, 0x41424344u, 0x45464748u, 7u, 8u};
        auto v0 = plain[2 * b], v1 = plain[2 * b + 1];
        // The index is added to each key word separately, with no carry between them: for block 1
        // the first word 0x00010203 becomes 0x00010204.
        CabinetCipher::encipherBlock (v0, v1, {vectorKey[0] + b, vectorKey[1] + b, vectorKey[2] + b, vectorKey[3] + b});
        EXPECT_EQ (words[2 * b], v0) << "block " << b;
        EXPECT_EQ (words[2 * b + 1], v1) << "block " << b;
    }
    EXPECT_EQ (words[6], 0xDEADBEEFu) << "an odd last word is left as it is";
}

TEST (CabinetCipher, DecipherUndoesEncipherWithAnyKey)
{
    // The fixed seed gives the same words on every run, so a failure can be repeated.
    std::mt19937 random (7);
    // In the third key the ~0u words wrap to 0 at block 1, so both directions must wrap alike.
    for (const auto& key : {CabinetCipher::getBuiltInKey(), vectorKey, CabinetCipher::Key{~0u, ~0u, 0u, 1u}})
    {
        // An odd count: 1020 blocks and one last word that stays plain both ways.
        std::vector<juce::uint32> words (2041);
        for (auto& w : words)
            w = random();
        auto copy = words;
        CabinetCipher::encipherWords (copy.data(), copy.size(), key);
        // Without this check a cipher that did nothing would pass the round trip.
        EXPECT_NE (copy, words);
        CabinetCipher::decipherWords (copy.data(), copy.size(), key);
        EXPECT_EQ (copy, words);
    }

    std::vector<juce::uint32> words{0x497DF3D0u, 0x72612CB5u};
    CabinetCipher::decipherWords (words.data(), words.size(), vectorKey);
    EXPECT_EQ (words, (std::vector<juce::uint32>{0x41424344u, 0x45464748u}));
}

TEST (CabinetCipher, KeySettingFallsBackToTheBuiltInKeyWhenMalformed)
{
    const auto builtIn = CabinetCipher::getBuiltInKey();
    const auto text = CabinetCipher::keyToText (builtIn);
    // Four key words at eight hex digits each.
    EXPECT_EQ (text.length(), 32);
    EXPECT_EQ (CabinetCipher::keyFromText (text), builtIn);
    EXPECT_EQ (text, GlobalConfiguration::defaultCabCipherKey); // the setting's default is this key

    // Digits of either case are accepted, even mixed within one text.
    EXPECT_EQ (CabinetCipher::keyFromText ("000102030405060708090a0b0C0D0E0F"), vectorKey);

    // The last two texts are 32 characters long, so a length check alone would let them through:
    // one ends in G, the other starts with a minus sign before 31 valid digits.
    for (const auto* bad : {"", "0001020304050607", "000102030405060708090A0B0C0D0E0F00",
                            "000102030405060708090A0B0C0D0E0G", "-00102030405060708090A0B0C0D0E0F"})
        EXPECT_EQ (CabinetCipher::keyFromText (bad), builtIn) << bad;
}

TEST (CabinetCipher, EncipherHighResCabTouchesOnlyTheResolutionByteAndWords8To2047)
{
    // Two words more than the 2048 that the call works on, to show that the tail stays as it was.
    auto words = makeCabWords ("Greenback 4x12", CabResolution::standard, 2050);
    const auto before = wordsOf (words);
    ASSERT_TRUE (encipherHighResCab (words));

    const auto after = wordsOf (words);
    EXPECT_EQ (getCabResolutionByte (words), CabResolution::highResolution);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (after[static_cast<size_t> (i)], before[static_cast<size_t> (i)]);
    // Word 7 holds name bytes 28 to 30 and, in its top byte, the resolution byte at offset 31. The
    // mask leaves out that one byte, which is meant to change.
    EXPECT_EQ (after[7] & 0x00FFFFFFu, before[7] & 0x00FFFFFFu);
    EXPECT_EQ (after[2048], before[2048]);
    EXPECT_EQ (after[2049], before[2049]);

    // The block index counts from word 8, not from the start of the cabinet, so the 2040 words
    // must be cut out before deciphering for the keys to line up.
    auto body = std::vector<juce::uint32> (after.begin() + 8, after.begin() + 2048);
    CabinetCipher::decipherWords (body.data(), body.size());
    EXPECT_TRUE (std::equal (body.begin(), body.end(), before.begin() + 8));

    // One word too few: the call must refuse before it changes anything, the resolution byte
    // included.
    auto shortWords = makeCabWords ("Short", CabResolution::standard, 2047);
    const auto shortBefore = shortWords;
    EXPECT_FALSE (encipherHighResCab (shortWords));
    EXPECT_EQ (shortWords, shortBefore);
}
