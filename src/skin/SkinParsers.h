#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <initializer_list>

/** How every reader of the skin tree turns attribute texts into values. */

/** A named colour ("orbYellow", "black", ...) or hexadecimal ARGB; characters that are
    not hex digits are skipped and only the last eight digits count. */
juce::uint32 parseSkinColour (const juce::String& text);

/** A justification name ("centred", "topLeft", ...) or a decimal number of flags. */
int parseJustification (const juce::String& text);

/** Four numbers separated by single commas, semicolons or blanks: x, y, width, height. */
juce::Rectangle<int> parseSkinRectangle (const juce::String& text);
juce::Rectangle<float> parseSkinRectangleF (const juce::String& text);

/** Attribute readers with the reader's own default for a missing attribute. */
int readSkinInt (const juce::XmlElement& e, juce::StringRef name, int defaultValue = 0);
double readSkinDouble (const juce::XmlElement& e, juce::StringRef name, double defaultValue = 0.0);
/** A float attribute: a real that a float cannot hold (or no number at all) reads as `defaultValue`. */
float readSkinFloat (const juce::XmlElement& e, juce::StringRef name, float defaultValue = 0.0f);
bool readSkinFlag (const juce::XmlElement& e, juce::StringRef name, bool defaultValue = false);

/** A colour attribute, or the default when the attribute is missing or empty. */
juce::Colour readSkinColour (const juce::XmlElement& e, juce::StringRef name, juce::Colour defaultValue);

/** A rectangle attribute, or the default when the attribute is missing or empty. */
juce::Rectangle<int> readSkinRectangle (const juce::XmlElement& e, juce::StringRef name,
                                        juce::Rectangle<int> defaultValue);

/** A justification attribute, or the default when the attribute is missing or empty. */
juce::Justification readSkinJustification (const juce::XmlElement& e, juce::StringRef name,
                                           juce::Justification defaultValue);

/** A widget's placement: "bounds" or, when that is missing or empty, the four
    "positionX", "positionY", "width" and "height" attributes. */
juce::Rectangle<int> readSkinBounds (const juce::XmlElement& widget);

/** The reader of one widget name of a section. */
struct NamedWidgetReader
{
    const char* name;
    std::function<void (const juce::XmlElement& widget)> read;
};

/** Runs, for each "Widget" child of a section, the reader of its name, in the children's
    order; other children and names without a reader are skipped. Readers look widgets up
    here rather than through chains of name comparisons. */
void readNamedWidgets (const juce::XmlElement& section, std::initializer_list<NamedWidgetReader> readers);
