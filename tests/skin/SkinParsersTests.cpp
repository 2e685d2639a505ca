/*
 * Feeds skin attribute texts to the parsers and compares the colours, justification flags and
 * rectangles that come back. Colours and justifications run from tables, one test per row; the
 * rectangle parsers and the XML attribute readers are called directly. The odd inputs fix how
 * empty, misspelt, short or non-finite texts are read, so a change in that tolerance shows up
 * here. The attribute readers add a fallback value on top of the parsing.
 */
#include "platform/parsing/TextDecoding.h"
#include "skin/SkinParsers.h"

#include <gtest/gtest.h>

namespace
{
struct ColourCase
{
    const char* text;
    juce::uint32 argb;
};

// googletest finds this overload by argument-dependent lookup and prints a row with it. Without it
// the struct would appear as raw bytes, pointer included. The quotes make the empty text visible.
void PrintTo (const ColourCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SkinColourTest : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P (SkinColourTest, ParsesNamedAndHexColours)
{
    EXPECT_EQ (parseSkinColour (GetParam().text), GetParam().argb) << GetParam().text;
}

// Characters that are not hex digits are skipped: "0xFF333333" leaves the nine digits 0FF333333,
// whose last eight give 0xFF333333, while "zzz" leaves none and gives 0.
INSTANTIATE_TEST_SUITE_P (
    Table, SkinColourTest,
    ::testing::Values (ColourCase{"orbYellow", 0xFFFFBC00}, ColourCase{"orbYellowDim", 0xFFA47C16},
                       ColourCase{"orbYellowPlugin", 0xFFECB300}, ColourCase{"orbUniversalBlue", 0xFF00CCFF},
                       ColourCase{"orbUniversalValue", 0xFFFFFFFF}, ColourCase{"orbAqua", 0xFF00FFFF},
                       ColourCase{"black", 0xFF000000}, ColourCase{"white", 0xFFFFFFFF},
                       // names are case-sensitive: "Black" reads as hex B, a, c
                       ColourCase{"Black", 0x00000BAC}, ColourCase{"FF181818", 0xFF181818},
                       ColourCase{"ff292929", 0xFF292929}, ColourCase{"0xFF333333", 0xFF333333},
                       // six digits: alpha 0, fully transparent
                       ColourCase{"#FF0000", 0x00FF0000}, ColourCase{"#FFFF0000", 0xFFFF0000},
                       // more than eight digits: the last eight count
                       ColourCase{"12FFFF0000", 0xFFFF0000}, ColourCase{"", 0x00000000},
                       ColourCase{"zzz", 0x00000000}));

struct JustificationCase
{
    const char* text;
    // A sum of bits: centred is 4 + 32 = 36, centredLeft 1 + 32 = 33, centredTop 4 + 8 = 12.
    int flags;
};

void PrintTo (const JustificationCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SkinJustificationTest : public ::testing::TestWithParam<JustificationCase>
{
};

TEST_P (SkinJustificationTest, ParsesNamesAndNumbers)
{
    EXPECT_EQ (parseJustification (GetParam().text), GetParam().flags) << GetParam().text;
}

// Names match by exact case, so "Centred" gives 0. A number stands for the flags themselves:
// leading blanks are passed over and trailing letters ignored, so "12abc" gives 12.
INSTANTIATE_TEST_SUITE_P (Table, SkinJustificationTest,
                          ::testing::Values (JustificationCase{"left", 1}, JustificationCase{"right", 2},
                                             JustificationCase{"horizontallyCentred", 4}, JustificationCase{"top", 8},
                                             JustificationCase{"bottom", 16},
                                             JustificationCase{"verticallyCentred", 32},
                                             JustificationCase{"horizontallyJustified", 64},
                                             JustificationCase{"centred", 36}, JustificationCase{"centredLeft", 33},
                                             JustificationCase{"centredRight", 34}, JustificationCase{"centredTop", 12},
                                             JustificationCase{"centredBottom", 20}, JustificationCase{"topLeft", 9},
                                             JustificationCase{"topRight", 10}, JustificationCase{"bottomLeft", 17},
                                             JustificationCase{"bottomRight", 18}, JustificationCase{"33", 33},
                                             JustificationCase{"  9", 9}, JustificationCase{"Centred", 0},
                                             JustificationCase{"", 0}, JustificationCase{"12abc", 12}));

TEST (SkinRectangle, CommasWithoutBlanks)
{
    EXPECT_EQ (parseSkinRectangle ("0,0,81,48"), juce::Rectangle<int> (0, 0, 81, 48));
    EXPECT_EQ (parseSkinRectangle ("  5;6 7\t8"), juce::Rectangle<int> (5, 6, 7, 8));
    // Integer rectangles read the integer part of a decimal.
    EXPECT_EQ (parseSkinRectangle ("0,0,41.8,41.8"), juce::Rectangle<int> (0, 0, 41, 41));
    EXPECT_EQ (parseSkinRectangleF ("0,0,41.8,41.8"), juce::Rectangle<float> (0.0f, 0.0f, 41.8f, 41.8f));
}

TEST (SkinRectangle, EachBlankAfterACommaMakesAnEmptyToken)
{
    // The tokens are 10, empty, 20, empty and so on. An empty one reads as 0 and the first four
    // fill the rectangle, so 30 and 40 are not used.
    EXPECT_EQ (parseSkinRectangle ("10, 20, 30, 40"), juce::Rectangle<int> (10, 0, 20, 0));
}

TEST (SkinRectangle, MissingNumbersAreZero)
{
    EXPECT_EQ (parseSkinRectangle ("1,2,3"), juce::Rectangle<int> (1, 2, 3, 0));
    EXPECT_EQ (parseSkinRectangle (""), juce::Rectangle<int>());
}

TEST (SkinRectangle, NonFiniteRealRectangleIsRefused)
{
    // 1e999 overflows a double to infinity. The whole rectangle comes back empty, so the valid
    // height 4 is dropped along with the width.
    EXPECT_EQ (parseSkinRectangleF ("0,0,1e999,4"), juce::Rectangle<float>());
}

TEST (SkinAttributes, DefaultsApplyToMissingOrEmptyAttributes)
{
    auto xml = juce::parseXML (R"(<Widget a="12" b="yes" c="" d="orbAqua" j="" k="centredLeft" r="nan"/>)");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (readSkinInt (*xml, "a", 7), 12);
    EXPECT_EQ (readSkinInt (*xml, "missing", 7), 7);
    EXPECT_TRUE (readSkinFlag (*xml, "b"));
    EXPECT_TRUE (readSkinFlag (*xml, "missing", true));
    // parseSkinColour turns an empty text into 0; the reader gives the caller's default instead.
    EXPECT_EQ (readSkinColour (*xml, "c", juce::Colours::red), juce::Colours::red);
    EXPECT_EQ (readSkinColour (*xml, "d", juce::Colours::red).getARGB(), 0xFF00FFFFu);
    EXPECT_EQ (readSkinJustification (*xml, "j", juce::Justification::bottom).getFlags(), 16);
    EXPECT_EQ (readSkinJustification (*xml, "k", juce::Justification::bottom).getFlags(), 33);
    // NaN equals nothing, itself included, so this passes only when the default comes back.
    EXPECT_EQ (readSkinDouble (*xml, "r", 1.5), 1.5);
}

TEST (SkinAttributes, BoundsFallBackToPositionAndSize)
{
    auto withBounds = juce::parseXML (R"(<Widget bounds="1,2,3,4" positionX="9" width="9"/>)");
    auto emptyBounds = juce::parseXML (R"(<Widget bounds="" positionX="5" positionY="6" width="70"/>)");
    EXPECT_EQ (readSkinBounds (*withBounds), juce::Rectangle<int> (1, 2, 3, 4));
    // Empty bounds count as absent, and the missing height reads as 0.
    EXPECT_EQ (readSkinBounds (*emptyBounds), juce::Rectangle<int> (5, 6, 70, 0));
}
} // namespace

namespace
{
// Found by fuzzing: a stray byte in a skin text must not break the parsers.
TEST (SkinRectangle, BrokenTextFromOutsideIsSafe)
{
    // 0x89 is a UTF-8 continuation byte without a lead byte, so it is invalid here. The blank
    // after it also ends the hex escape, which would otherwise take in the digits 20.
    const char bytes[] = "10,\x89 20, 30, 40";
    const auto text = TextDecoding::fromUtf8Lossy (bytes, sizeof (bytes) - 1);
    // Whatever decoding leaves of the stray byte forms the second token and reads as 0; the blank
    // after the next comma gives the empty fourth one.
    EXPECT_EQ (parseSkinRectangle (text), juce::Rectangle<int> (10, 0, 20, 0));
    EXPECT_EQ (parseSkinColour (text), 0x10203040u); // only the hex digits count
}
} // namespace
