/*
 * Checks which XML texts SafeXml::parse turns into a tree and which it refuses with a null
 * pointer. Many of the refused ones would make JUCE's parser loop, read past the end of the text
 * or overflow its stack, so they must be caught before it runs. The file reader and the unsigned
 * number reader are covered as well.
 */
#include "platform/parsing/SafeXml.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
TEST (SafeXml, ParsesWellFormedDocuments)
{
    EXPECT_NE (SafeXml::parse (juce::String ("<?xml version=\"1.0\"?><!-- c --><A> <!-- c -->x</A>")), nullptr);
    // Covers the five named references and both numeric forms: decimal 65 is A and hexadecimal 42
    // is B.
    auto refs = SafeXml::parse (juce::String ("<A t=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;\"/>"));
    ASSERT_NE (refs, nullptr);
    EXPECT_EQ (refs->getStringAttribute ("t"), "<&>\"'AB");
    auto xml = SafeXml::parse (juce::String ("<?xml version=\"1.0\"?>\n<ROOT a=\"1\">\t<C/>\r\n</ROOT>"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ROOT");
    EXPECT_EQ (xml->getIntAttribute ("a"), 1);
    EXPECT_NE (xml->getChildByName ("C"), nullptr);
}

TEST (SafeXml, RefusesMalformedAndControlCharacters)
{
    // Some entries are one step from valid: &AMP; fails because names are case-sensitive,
    // &#x110000; is one past the last Unicode code point, and &#1; names a control character.
    const char* bad[] = {"", "<ROOT>", "not xml", "<ROOT a=\"\x01\"/>", "<ROOT>\x07</ROOT>",
                         // an instruction inside the root followed by text made JUCE's parser spin
                         "<A><?p?>x</A>", "<A><B/><?p?> x</A>",
                         // broken references made it read past the end of the text
                         "<A>&#x", "<A>&#x12", "<A b=\"&#;\"/>", "<A>&unknown;</A>", "<A>&#x110000;</A>", "<A>&#1;</A>",
                         "<A>&AMP;</A>"};
    for (auto* text : bad)
        EXPECT_EQ (SafeXml::parse (juce::String (text)), nullptr) << text;
}

// Found by fuzzing: JUCE's parser loops forever on this document. It must be refused.
TEST (SafeXml, DocumentThatHangsTheParserIsRefused)
{
    const unsigned char bytes[] = {0x3c, 0x53, 0x4b, 0x49, 0x4e, 0x20, 0x3e, 0x3c, 0x4d, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x26, 0xe7, 0xa7, 0xe7, 0xe7, 0x12, 0xe7, 0xc7, 0x57, 0xe7, 0x69, 0x64,
                                   0x67, 0x65, 0x7b, 0x20, 0x6e, 0x30, 0x00, 0x61, 0x65, 0x22, 0x62, 0x3d, 0x65,
                                   0x3b, 0x75, 0x65, 0x63, 0x6b, 0x67, 0x3c, 0x3f, 0x41, 0x53, 0x01, 0x00, 0x00,
                                   0x9c, 0x9f, 0xc3, 0xbc, 0x41, 0x53, 0x01, 0x00, 0x00, 0x64, 0x60, 0xff, 0xff,
                                   0x22, 0x3f, 0x3e, 0x48, 0x00, 0x00, 0x00, 0x00, 0x72, 0x6f, 0x54, 0x6e, 0x74};
    // Passed as a block with its size, because the zero bytes inside would end a C string early.
    EXPECT_EQ (SafeXml::parse (juce::MemoryBlock (bytes, sizeof (bytes))), nullptr);
}

// Wraps the inner text in balanced tags: depth 2 around "x" gives <a><a>x</a></a>.
juce::String nestedElements (int depth, const juce::String& inner = {})
{
    juce::String open, close;
    for (int i = 0; i < depth; ++i)
    {
        open << "<a>";
        close << "</a>";
    }
    return open + inner + close;
}

TEST (SafeXml, NestingDepthIsCapped)
{
    EXPECT_NE (SafeXml::parse (nestedElements (SafeXml::maxNestingDepth)), nullptr);
    EXPECT_EQ (SafeXml::parse (nestedElements (SafeXml::maxNestingDepth + 1)), nullptr);
    // Siblings, self-closed elements, comments and quoted '>' do not add depth.
    juce::String wide ("<r>");
    // Each round ends at the level where it began. A counter fooled by the <c> in the comment or
    // the <d> in the CDATA section would climb with every round and refuse the text.
    for (int i = 0; i < 1000; ++i)
        wide << "<b x=\"a>b\"/><!-- <c> --><c/><![CDATA[<d>]]>";
    wide << "</r>";
    EXPECT_NE (SafeXml::parse (wide), nullptr);
    // Here <f> sits at level 201, so the limit cannot be set below that without failing this
    // check.
    EXPECT_NE (SafeXml::parse (nestedElements (200, "<e/><f y='>'></f>")), nullptr);

    // A megabyte of opening tags overflowed the recursive parser's stack.
    juce::String flood;
    flood.preallocateBytes (1 << 20);
    // Gives 349525 tags of three bytes each, none of them closed.
    for (int i = 0; i < (1 << 20) / 3; ++i)
        flood << "<a>";
    EXPECT_EQ (SafeXml::parse (flood), nullptr);
}

TEST (SafeXml, NumbersReadLikeAtolAndSaturate)
{
    // Leading blanks and a plus are skipped, and reading stops at the first non-digit, so "  7x"
    // gives 7. A negative number gives 0. 4294967296 is one too many and stays at the maximum,
    // while leading zeros do not count as overflow.
    const struct
    {
        const char* text;
        juce::uint32 expected;
    } cases[] = {{"", 0},
                 {"12", 12},
                 {"  7x", 7},
                 {"+3", 3},
                 {"-1", 0},
                 {"x5", 0},
                 {"4294967295", 4294967295u},
                 {"4294967296", 4294967295u},
                 {"99999999999", 4294967295u},
                 {"000000000000000000042", 42},
                 {"\t\n 9", 9}};
    for (const auto& c : cases)
        EXPECT_EQ (SafeXml::parseUnsigned32 (c.text), c.expected) << c.text;
}

TEST (SafeXml, ReadsFiles)
{
    TempFolder folder;
    // A missing file gives null, just as refused text does.
    EXPECT_EQ (SafeXml::parseFile (folder.file ("missing.xml")), nullptr);
    ASSERT_TRUE (folder.file ("ok.xml").replaceWithText ("<A b=\"c\"/>"));
    auto xml = SafeXml::parseFile (folder.file ("ok.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("b"), "c");
}
} // namespace
