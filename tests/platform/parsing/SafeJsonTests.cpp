/*
 * Feeds JSON text to SafeJson::parse, which gives an object or an array, or a void value when it
 * refuses. Refusal has to cover text that is harmful to JUCE's parser, such as deep nesting and
 * overlong integers, so the checks must agree with that parser on where strings and numbers begin
 * and end. Parsed values are then read through typed readers, which answer 0, an empty string or
 * false when a key is missing or holds something unsuitable.
 */
#include "platform/parsing/SafeJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Builds balanced text, so a refusal can only come from the depth: nested (2) gives "[[]]".
juce::String nested (int depth, const char* open = "[", const char* close = "]")
{
    juce::String s;
    for (int i = 0; i < depth; ++i)
        s << open;
    for (int i = 0; i < depth; ++i)
        s << close;
    return s;
}

TEST (SafeJson, ParsesObjectsAndArrays)
{
    const auto v = SafeJson::parse (juce::String (R"({"a": 1, "b": "two", "c": [true, 2.5], "d": {"e": null}})"));
    ASSERT_TRUE (v.isObject());
    EXPECT_EQ (SafeJson::getInt32 (v, "a"), 1);
    EXPECT_EQ (SafeJson::getString (v, "b"), "two");
    EXPECT_EQ (v["c"].size(), 2);
    EXPECT_TRUE (SafeJson::parse (juce::String ("[1, [2, [3]]]")).isArray());
}

TEST (SafeJson, RefusesWhatIsNotJson)
{
    // The last two are valid JSON values, but a bare number or string is refused because the top
    // level must be an object or an array.
    for (auto* text : {"", "not json", "{", "[1, 2", "{\"a\": }", "42", "\"text\""})
        EXPECT_TRUE (SafeJson::parse (juce::String (text)).isVoid()) << text;
}

TEST (SafeJson, NestingIsLimitedOutsideStringsOnly)
{
    EXPECT_TRUE (SafeJson::parse (nested (SafeJson::maxDepth)).isArray());
    // Puts a number in the innermost object, so objects (2) gives {"k":{"k":1}}. Objects count
    // towards the same limit as arrays.
    const auto objects = [] (int depth)
    { return juce::String::repeatedString ("{\"k\":", depth) + "1" + juce::String::repeatedString ("}", depth); };
    EXPECT_TRUE (SafeJson::parse (objects (SafeJson::maxDepth)).isObject());
    EXPECT_TRUE (SafeJson::parse (objects (SafeJson::maxDepth + 1)).isVoid());
    EXPECT_TRUE (SafeJson::parse (nested (SafeJson::maxDepth + 1)).isVoid());
    EXPECT_TRUE (SafeJson::parse (nested (100)).isVoid());

    // Brackets inside strings are text.
    const auto inString = "[\"" + juce::String::repeatedString ("[{", 100) + "\"]";
    const auto v = SafeJson::parse (inString);
    ASSERT_TRUE (v.isArray());
    // All 200 brackets come back as text, although 100 real levels were refused above.
    EXPECT_EQ (v[0].toString().length(), 200);

    // An escaped quote does not end the string.
    EXPECT_TRUE (SafeJson::parse ("[\"\\\"" + juce::String::repeatedString ("[", 50) + "\"]").isArray());
}

TEST (SafeJson, StringsInEitherQuoteAreFollowedAsTheParserReadsThem)
{
    const auto r = [] (const char* s, int n) { return juce::String::repeatedString (s, n); };
    struct Case
    {
        juce::String text;
        const char* expected; // the result written as JSON, or "" when refused
    };
    // In the first case a scan that knew only double quotes would take the one inside '"' for the
    // start of a string and miss the brackets after it. The second case is over by a single level:
    // the outer bracket plus maxDepth inner ones.
    const Case cases[] = {
        // A double quote inside single quotes opens nothing: the brackets after it count.
        {"['\"', " + r ("[", 200000) + r ("]", 200000) + "]", ""},
        {"['\"', " + r ("[", SafeJson::maxDepth) + r ("]", SafeJson::maxDepth) + "]", ""},
        {"['\"', 99999999999999999999999999999]", ""},
        {"['\\'\"', " + r ("[", 100) + r ("]", 100) + "]", ""},
        // And brackets inside single quotes are text.
        {"['" + r ("[", 40) + "']", "[\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]"},
        {"['it\\'s', \"x\"]", "[\"it's\", \"x\"]"},
        {"[\"'\", 99999999999999999999999]", ""},
        // The parser reads whatever follows a minus as a digit, a quote too.
        {"[-',', " + r ("[", 100) + r ("]", 100) + "]", ""},
        {"[-\",\", " + r ("[", 100) + r ("]", 100) + "]", ""},
        {"[-x99999999999999999]", ""},
        {"[- 5, -7, 1e-3]", "[-5, -7, 0.001]"},
    };
    for (const auto& c : cases)
    {
        const auto v = SafeJson::parse (c.text);
        // A refused text is written as "", so one comparison serves both outcomes. Writing the
        // value out also normalises it: single quotes become double ones and "- 5" becomes -5.
        const auto written = v.isVoid() ? juce::String() : juce::JSON::toString (v, true);
        // The message shows only the first 60 characters, since one case is about 400000 long.
        EXPECT_EQ (written.toStdString(), std::string (c.expected)) << c.text.substring (0, 60);
    }
}

TEST (SafeJson, EightMegabytesOfOpeningBracketsAreRefused)
{
    // The recursive parser overflows its stack on this.
    const auto text = juce::String::repeatedString ("[", 8 * 1024 * 1024);
    // The refusal has to come before the recursive parser sees the text; a stack overflow here
    // would end the whole test run.
    EXPECT_TRUE (SafeJson::parse (text).isVoid());
}

TEST (SafeJson, IntegersTooLongForTheParsersArithmeticAreRefused)
{
    // The limit is on digits, not on the value: 18 are accepted and 19 refused, although
    // 1234567890123456789 would still fit a signed 64-bit integer. Digits before a decimal point
    // count too, as the last refusal shows.
    EXPECT_TRUE (SafeJson::parse (juce::String ("[123456789012345678]")).isArray());
    EXPECT_TRUE (SafeJson::parse (juce::String ("[1234567890123456789]")).isVoid());
    EXPECT_TRUE (SafeJson::parse (juce::String ("[-99999999999999999999999]")).isVoid());
    EXPECT_TRUE (SafeJson::parse (juce::String ("[12345678901234567890.5]")).isVoid());
    // Digits after a point or in an exponent are read as a double.
    EXPECT_TRUE (SafeJson::parse (juce::String ("[0.12345678901234567890123, 1e+1234567890123456789]")).isArray());
    // And digits inside strings are text.
    EXPECT_TRUE (SafeJson::parse (juce::String ("[\"123456789012345678901234567890\"]")).isArray());
}

TEST (SafeJson, IntegerReaderClampsToInt32)
{
    constexpr auto maxInt = std::numeric_limits<juce::int32>::max();
    constexpr auto minInt = std::numeric_limits<juce::int32>::min();
    const auto v = SafeJson::parse (juce::String (
        R"({"huge": 1e300, "tiny": -1e300, "big": 3000000000, "small": -3000000000, "inf": 1e999,
            "text": "42", "bigText": "99999999999999999999999", "word": "abc", "flag": true, "half": 2.7,
            "list": [1]})"));
    ASSERT_TRUE (v.isObject());
    EXPECT_EQ (SafeJson::getInt32 (v, "huge"), maxInt);
    EXPECT_EQ (SafeJson::getInt32 (v, "tiny"), minInt);
    EXPECT_EQ (SafeJson::getInt32 (v, "big"), maxInt);
    EXPECT_EQ (SafeJson::getInt32 (v, "small"), minInt);
    // 1e999 is too large for a double and becomes infinity, which reads as 0. Finite values out of
    // range are clamped instead: 3000000000 gives 2147483647.
    EXPECT_EQ (SafeJson::getInt32 (v, "inf"), 0);
    EXPECT_EQ (SafeJson::getInt32 (v, "text"), 42);
    // Text is read as a number and clamped in the same way; text without a number gives 0.
    EXPECT_EQ (SafeJson::getInt32 (v, "bigText"), maxInt);
    EXPECT_EQ (SafeJson::getInt32 (v, "word"), 0);
    EXPECT_EQ (SafeJson::getInt32 (v, "flag"), 1);
    // The fraction is cut off, not rounded: 2.7 gives 2.
    EXPECT_EQ (SafeJson::getInt32 (v, "half"), 2);
    // A list is not a number, even with a single number in it.
    EXPECT_EQ (SafeJson::getInt32 (v, "list"), 0);
    EXPECT_EQ (SafeJson::getInt32 (v, "missing"), 0);
    // NaN and both infinities have no sensible nearest integer, so they give 0 without being
    // clamped.
    EXPECT_EQ (SafeJson::toInt32 (std::nan ("")), 0);
    EXPECT_EQ (SafeJson::toInt32 (-std::numeric_limits<double>::infinity()), 0);
}

TEST (SafeJson, TextAndFlagReaders)
{
    const auto v = SafeJson::parse (juce::String (
        R"({"s": "x", "n": 7, "t": true, "f": false, "one": 1, "zero": 0, "yes": "true", "a": [1], "o": {}})"));
    EXPECT_EQ (SafeJson::getString (v, "s"), "x");
    // Numbers are turned into text, but arrays and objects give an empty string and not a
    // description of themselves.
    EXPECT_EQ (SafeJson::getString (v, "n"), "7");
    EXPECT_EQ (SafeJson::getString (v, "a"), "");
    EXPECT_EQ (SafeJson::getString (v, "o"), "");
    EXPECT_EQ (SafeJson::getString (v, "missing"), "");
    EXPECT_TRUE (SafeJson::getBool (v, "t"));
    EXPECT_FALSE (SafeJson::getBool (v, "f"));
    EXPECT_TRUE (SafeJson::getBool (v, "one"));
    EXPECT_FALSE (SafeJson::getBool (v, "zero"));
    EXPECT_TRUE (SafeJson::getBool (v, "yes"));
    EXPECT_FALSE (SafeJson::getBool (v, "missing"));
    // A void value, which is what a refused parse returns, can be passed to the reader without a
    // check first.
    EXPECT_FALSE (SafeJson::getBool (juce::var(), "t"));
}

TEST (SafeJson, BrokenUtf8AndEscapedSurrogatesBecomeValidText)
{
    // The space after \xc3 ends the hex escape; without it the compiler would read the letter b as
    // another hex digit.
    const char bytes[] = "{\"name\": \"a\xff\xc3 b\", \"emoji\": \"\\ud83d\\ude00\", \"lone\": \"x\\udc00y\"}";
    // The minus one leaves out the terminating zero of the literal.
    const auto v = SafeJson::parse (juce::MemoryBlock (bytes, sizeof (bytes) - 1));
    ASSERT_TRUE (v.isObject());
    for (auto* key : {"name", "emoji", "lone"})
    {
        const auto text = SafeJson::getString (v, key);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int)text.getNumBytesAsUTF8())) << key;
        // Each of the three needs a replacement character, even "emoji", whose two escapes form a
        // proper surrogate pair: escaped surrogates are replaced and not combined.
        EXPECT_TRUE (text.containsChar (0xFFFD)) << key;
    }
    EXPECT_TRUE (SafeJson::getString (v, "name").startsWithChar ('a'));
    EXPECT_TRUE (SafeJson::getString (v, "lone").startsWithChar ('x'));
}
} // namespace
