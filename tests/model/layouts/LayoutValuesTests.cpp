// The value rules of the layout files: integers, decimals, booleans, pairs, placements,
// colours and lists, including hostile text.

#include "model/layouts/LayoutValues.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace LayoutValues;

// Leading white space and one sign are taken, then digits up to the first other character, so
// "-7x" gives -7 and "1.5" gives 1. Text without a digit at that point gives 0, as "- 5" does
// because a blank parts the sign from the digit. Values beyond 32 bits stop at the nearer limit
// instead of wrapping.
TEST (LayoutValues, IntegersReadLikeAtolHeldTo32Bits)
{
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"42", 42},
        {"  \t\n42", 42},
        {"-7x", -7},
        {"+3", 3},
        {"1.5", 1},
        {"01", 1},
        {"abc", 0},
        {"- 5", 0},
        {"5 6", 5},
        {"2147483647", std::numeric_limits<int>::max()},
        {"2147483648", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"-99999999999999999999999", std::numeric_limits<int>::min()},
        {"99999999999999999999999999999999", std::numeric_limits<int>::max()},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ (readInteger (text), value) << '"' << text << '"';
}

// The range that counts is a float's, not a double's: -1e39 would fit a double but gives 0, while
// 1e38 is still kept.
TEST (LayoutValues, DecimalsRefuseWhatIsNotAFiniteFloat)
{
    const std::pair<const char*, float> cases[] = {
        {"", 0.0f}, {"2.5", 2.5f}, {" -3", -3.0f}, {"abc", 0.0f}, {"1e999", 0.0f}, {"-1e39", 0.0f}, {"1e38", 1e38f},
    };
    for (const auto& [text, value] : cases)
        EXPECT_FLOAT_EQ (readDecimal (text), value) << '"' << text << '"';
}

TEST (LayoutValues, Booleans)
{
    const std::pair<const char*, bool> cases[] = {
        {"1", true},  {"true", true}, {"T", true}, {" yes", true}, {"Y", true},
        {"0", false}, {"no", false},  {"", false}, {"x1", false},  {"false", false},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ (readBoolean (text), value) << '"' << text << '"';
}

// Leading and repeated separators are skipped, a missing second value is 0 and a third is ignored.
// The full stop does not separate, so "11.3" is one piece read as the integer 11, with 0 behind
// it.
TEST (LayoutValues, PairsSplitAtSeparatorsAndBlanks)
{
    struct Case
    {
        const char* text;
        int first, second;
    };
    const Case cases[] = {
        {"1,02", 1, 2},  {"11.3", 11, 0}, {" 3 ; 4", 3, 4}, {"5", 5, 0},   {"", 0, 0},
        {",,7,8", 7, 8}, {"1\t2", 1, 2},  {"1\r\n2", 1, 2}, {"x,9", 0, 9}, {"1,2,3", 1, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ (readPair (c.text), std::make_pair (c.first, c.second)) << '"' << c.text << '"';
}

TEST (LayoutValues, PlacementsAreFourDecimals)
{
    const auto r = readPlacement ("1.5, 2 3;4");
    EXPECT_FLOAT_EQ (r.x, 1.5f);
    EXPECT_FLOAT_EQ (r.y, 2.0f);
    EXPECT_FLOAT_EQ (r.width, 3.0f);
    EXPECT_FLOAT_EQ (r.height, 4.0f);

    const auto partial = readPlacement ("7");
    EXPECT_FLOAT_EQ (partial.x, 7.0f);
    EXPECT_FLOAT_EQ (partial.height, 0.0f);

    // A refused number becomes 0 but still uses up its place, so the 4 lands in height and not in
    // x.
    const auto hostile = readPlacement ("1e999,nan,-1e999,4");
    EXPECT_FLOAT_EQ (hostile.x, 0.0f);
    EXPECT_FLOAT_EQ (hostile.y, 0.0f);
    EXPECT_FLOAT_EQ (hostile.width, 0.0f);
    EXPECT_FLOAT_EQ (hostile.height, 4.0f);
}

// Each hex digit shifts the value four bits further. The nine digits 1FFFFFFFF therefore push the
// leading 1 out of the 32 bits.
TEST (LayoutValues, HexColoursTakeEveryHexDigit)
{
    EXPECT_EQ (readHexColour ("FF00ff80"), 0xFF00FF80u);
    EXPECT_EQ (readHexColour ("#12"), 0x12u);
    EXPECT_EQ (readHexColour ("0x1FFFFFFFF"), 0xFFFFFFFFu) << "only the low 32 bits";
    EXPECT_EQ (readHexColour ("red"), 0xEDu) << "e and d are hex digits, r is skipped";
    EXPECT_EQ (readHexColour (""), 0u);
}

TEST (LayoutValues, Lists)
{
    // Empty pieces are dropped and a repeat keeps its first place; the 0 comes from "x", which has
    // no digits.
    EXPECT_EQ (readDistinctIntegers ("1, 2,,2 ,x", ","), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ (readDistinctIntegers ("3 1,3  2", ", "), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE (readDistinctIntegers ("", ",").empty());

    // Here an empty piece holds its place as 0, so the later numbers keep their positions.
    EXPECT_EQ (readIntegerPieces ("1,,3, 4 "), (std::vector<int>{1, 0, 3, 4}));
    EXPECT_TRUE (readIntegerPieces ("").empty());

    // Comma pieces keep empty entries and blanks, whereas tokens drop both.
    EXPECT_EQ (splitCommaPieces ("a,, b"), juce::StringArray ({"a", "", " b"}));
    EXPECT_TRUE (splitCommaPieces ("").isEmpty());
    EXPECT_EQ (splitTokens (" A;B  C,", ",; "), juce::StringArray ({"A", "B", "C"}));
}

TEST (LayoutValues, ElementNamesMatchWithoutRegardToCase)
{
    const auto root = juce::parseXML ("<r><Page a=\"1\"/><PAGE a=\"2\"/><page a=\"3\"/><Pages/></r>");
    ASSERT_NE (root, nullptr);
    const auto pages = childrenNamed (*root, "Page");
    ASSERT_EQ (pages.size(), 3u);
    EXPECT_EQ (pages[2]->getStringAttribute ("a"), "3");
    EXPECT_EQ (firstChildNamed (*root, "pages"), root->getChildElement (3));
    EXPECT_EQ (firstChildNamed (*root, "Row"), nullptr);
}
} // namespace
