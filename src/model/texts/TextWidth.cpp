/*
 * Measures a text on a single line, where "\r\n" counts as two blanks.
 */
#include "TextWidth.h"

float getTextWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    const auto oneLine = text.replaceCharacter ('\n', ' ').replaceCharacter ('\r', ' ');
    return font.getStringWidthFloat (oneLine);
}
