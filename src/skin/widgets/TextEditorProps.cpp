/*
 * Carries a text field's look from skin attributes to a framework editor in two steps.
 * readTextEditorProps fills a plain record and resolves the typeface through the skin manager;
 * createTextEditor needs only that record. Colours travel as text so that an absent one can still
 * be told from a given one when the editor is made.
 */
#include "skin/widgets/TextEditorProps.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/FieldBoxProps.h"

void readTextEditorProps (const SkinManager* skin, const juce::XmlElement* element, TextEditorProps& out)
{
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;

    // Bounds already in the record survive a missing attribute, unlike the texts below, which
    // become empty.
    if (e.getStringAttribute ("bounds").isNotEmpty())
        out.bounds = parseSkinRectangle (e.getStringAttribute ("bounds"));

    out.colourBackground = e.getStringAttribute ("colorBackground");
    out.colourText = e.getStringAttribute ("colorText");
    out.colourHighlight = e.getStringAttribute ("colorHighlight");
    out.colourHighlightText = e.getStringAttribute ("colorHighlightText");
    out.colourBoxOutline = e.getStringAttribute ("colorBoxOutline");
    out.colourFocusOutline = e.getStringAttribute ("colorFocusOutline");
    out.colourBoxShadow = e.getStringAttribute ("colorBoxShadow");
    out.toolTip = e.getStringAttribute ("toolTip");
    out.emptyText = e.getStringAttribute ("emptyText");
    out.emptyTextColour = e.getStringAttribute ("emptyTextColor");

    const auto fontPath = e.getStringAttribute ("font");
    // When no typeface is found the record keeps the font it had, so the text still has something
    // to be drawn with.
    if (fontPath.isNotEmpty())
        if (auto* typeface = skin->getTypeface (fontPath))
            out.font = juce::Font (juce::Typeface::Ptr (typeface));

    out.fontSize = readSkinFloat (e, "fontSize");
    // The height must be set after the typeface, because assigning a new Font above replaces the
    // old height as well.
    out.font.setHeight (out.fontSize); // the framework keeps heights within 0.1..10000

    out.multiline = readSkinFlag (e, "multiline");
    out.caretVisible = readSkinFlag (e, "caretVisible");
    out.readOnly = readSkinFlag (e, "readOnly");
    out.selectAllWhenFocused = readSkinFlag (e, "selectAllWhenFocused");
    out.justification =
        readSkinJustification (e, "textJustify", juce::Justification (juce::Justification::topLeft)).getFlags();
}

std::unique_ptr<juce::TextEditor> createTextEditor (const TextEditorProps& props)
{
    auto editor = std::make_unique<juce::TextEditor> (juce::String(), 0);

    // The second argument is word wrap, which goes together with several lines.
    editor->setMultiLine (props.multiline, props.multiline);
    editor->setCaretVisible (props.caretVisible);
    editor->setReadOnly (props.readOnly);
    editor->setSelectAllWhenFocused (props.selectAllWhenFocused);
    editor->setTabKeyUsedAsCharacter (false);
    editor->setEscapeAndReturnKeysConsumed (false);

    editor->setTooltip (props.toolTip);
    editor->setJustification (juce::Justification (props.justification));

    // The colour decides whether the placeholder is set at all: emptyText without emptyTextColour
    // is not shown.
    if (props.emptyTextColour.isNotEmpty())
        editor->setTextToShowWhenEmpty (props.emptyText, juce::Colour (parseSkinColour (props.emptyTextColour)));

    // This also sets the font for text entered later, which matters as the editor is still empty.
    editor->applyFontToAllText (props.font);
    editor->setBounds (props.bounds);

    if (props.multiline)
        editor->setReturnKeyStartsNewLine (true);
    else
        editor->setIndents (
            4, static_cast<int> (static_cast<float> (props.bounds.getHeight()) / 2.0f - props.font.getHeight() / 2.0f));

    const auto setColour = [&editor] (const juce::String& text, int id)
    {
        if (text.isNotEmpty())
            editor->setColour (id, juce::Colour (parseSkinColour (text)));
    };

    setColour (props.colourBackground, juce::TextEditor::backgroundColourId);
    setColour (props.colourText, juce::TextEditor::textColourId);
    // The caret follows the text colour, so it stays visible on a background chosen to suit the
    // text.
    setColour (props.colourText, juce::CaretComponent::caretColourId);
    setColour (props.colourHighlight, juce::TextEditor::highlightColourId);
    setColour (props.colourHighlightText, juce::TextEditor::highlightedTextColourId);
    setColour (props.colourBoxOutline, juce::TextEditor::outlineColourId);
    setColour (props.colourFocusOutline, juce::TextEditor::focusedOutlineColourId);
    setColour (props.colourBoxShadow, juce::TextEditor::shadowColourId);

    return editor;
}
