/*
 * Builds text fields from in-memory Widget elements and checks what the factory makes of their
 * attributes. Each test hands attribute pairs to the fixture, which turns them into an element,
 * passes it to the factory with the fixture's skin and wraps the raw result in a unique_ptr. The
 * tests then read the editor back through its JUCE getters, so nothing is shown on screen. The
 * last test goes round the fixture's helper to pass null arguments.
 */
#include "skin/TestSkin.h"
#include "skin/widgets/SkinWidgetFactories.h"
#include "skin/widgets/TextEditorProps.h"

namespace
{
class TextEditorFactoryTest : public ::testing::Test
{
protected:
    std::unique_ptr<juce::TextEditor> make (std::initializer_list<std::pair<const char*, juce::String>> attributes)
    {
        // The element lives only for this call, so the tests can rely on nothing but what the
        // editor itself holds afterwards.
        auto e = widget (attributes);
        return std::unique_ptr<juce::TextEditor> (createTextEditorFromSkin (&ts.skin, e.get(), "field"));
    }

    // Built anew for each test. The editors are locals of the test bodies, so they are destroyed
    // before the skin whose typeface they may use.
    TestSkin ts{"texteditor"};
};

TEST_F (TextEditorFactoryTest, PlainElementGivesATopLeftFieldWithoutCaret)
{
    auto editor = make ({{"bounds", "1,2,100,30"}, {"fontSize", "14"}});
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getName(), "field");
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (1, 2, 100, 30));
    EXPECT_FALSE (editor->isCaretVisible());
    EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::topLeft);
    EXPECT_FALSE (editor->isMultiLine());
    EXPECT_FALSE (editor->isReadOnly());
    EXPECT_FALSE (editor->isTabKeyUsedAsCharacter());
    // The element names no justification or indents, so these are the factory's own values. The
    // top indent centres one line of text: half the height less half the font size.
    EXPECT_EQ (editor->getLeftIndent(), 4);
    EXPECT_EQ (editor->getTopIndent(), 8); // 30 / 2 - 14 / 2
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 14.0f);
    EXPECT_TRUE (editor->getTextToShowWhenEmpty().isEmpty());
}

TEST_F (TextEditorFactoryTest, FlagsColoursFontAndPlaceholder)
{
    auto editor = make ({{"bounds", "3,4,120,60"},
                         {"multiline", "true"},
                         {"caretVisible", "1"},
                         {"textJustify", "centred"},
                         {"font", ts.fontPath},
                         {"fontSize", "18"},
                         {"colorText", "FF112233"},
                         {"colorBackground", "FF000000"},
                         {"colorFocusOutline", "FFFF0000"},
                         {"emptyText", "Search"},
                         {"emptyTextColor", "80FFFFFF"},
                         {"toolTip", "Type here"}});
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (3, 4, 120, 60));
    EXPECT_TRUE (editor->isMultiLine());
    EXPECT_TRUE (editor->getReturnKeyStartsNewLine());
    EXPECT_TRUE (editor->isCaretVisible());
    EXPECT_FALSE (editor->isReadOnly());
    EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::centred);
    // Compares typeface addresses, not names: the font must be the very one the skin loaded from
    // its archive, not a system font with a similar name.
    EXPECT_EQ (editor->getFont().getTypefacePtr().get(), ts.skin.findTypeface (ts.fontPath));
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 18.0f);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colour (0xFF112233));
    // The element has no caret colour of its own; the caret takes the text colour.
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), juce::Colour (0xFF112233));
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xFF000000));
    EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xFFFF0000));
    // A colour the element leaves out must stay unset on the editor, so that the look-and-feel's
    // value still applies.
    EXPECT_FALSE (editor->isColourSpecified (juce::TextEditor::highlightColourId));
    EXPECT_EQ (editor->getTextToShowWhenEmpty(), "Search");
    EXPECT_EQ (editor->getTooltip(), "Type here");
}

TEST_F (TextEditorFactoryTest, PlacedOnlyByBoundsAndReadOnlyOnRequest)
{
    // Unlike the other widgets, a text field reads no size attributes.
    auto editor = make ({{"positionX", "3"}, {"width", "120"}, {"readOnly", "yes"}});
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int>());
    EXPECT_TRUE (editor->isReadOnly());
}

TEST_F (TextEditorFactoryTest, PlaceholderNeedsItsColour)
{
    auto editor = make ({{"emptyText", "Search"}});
    EXPECT_TRUE (editor->getTextToShowWhenEmpty().isEmpty());
}

TEST_F (TextEditorFactoryTest, MissingSkinOrElementGivesNone)
{
    auto e = widget ({});
    EXPECT_EQ (createTextEditorFromSkin (nullptr, e.get(), "x"), nullptr);
    EXPECT_EQ (createTextEditorFromSkin (&ts.skin, nullptr, "x"), nullptr);

    TextEditorProps props;
    // 5 is only a marker value: with no skin the reader must return without touching the props, so
    // it has to survive the call.
    props.fontSize = 5.0f;
    readTextEditorProps (nullptr, e.get(), props);
    EXPECT_FLOAT_EQ (props.fontSize, 5.0f);
}
} // namespace
