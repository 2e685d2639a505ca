/*
 * Turns the text attributes of a skin into colours, justifications, rectangles and numbers. The
 * parse functions convert a text as it is, while the read functions fetch an attribute and supply
 * the caller's default when it is absent. Named values are looked up in small tables first, and
 * other text is read as a number. readNamedWidgets hands each named widget of a section to the
 * matching callback, which can use the other readers on it.
 */
#include "skin/SkinParsers.h"

#include "model/layouts/LayoutValues.h"

#include <cmath>
#include <limits>

namespace
{
struct NamedColour
{
    const char* name;
    // Alpha is the top byte, then red, green and blue: 0xFFFFBC00 is opaque with red 255, green
    // 188 and blue 0.
    juce::uint32 argb;
};

constexpr NamedColour namedColours[] = {
    {"orbYellow", 0xFFFFBC00},
    {"orbYellowDim", 0xFFA47C16},
    {"orbYellowPlugin", 0xFFECB300},
    {"orbUniversalBlue", 0xFF00CCFF},
    {"orbUniversalValue", 0xFFFFFFFF},
    {"orbAqua", 0xFF00FFFF},
    {"black", 0xFF000000},
    {"white", 0xFFFFFFFF},
};

struct NamedJustification
{
    const char* name;
    int flags;
};

// The numbers are the bit flags of juce::Justification, and combined names are sums: "centred" is
// 4 + 32 = 36 and "topLeft" is 1 + 8 = 9.
constexpr NamedJustification namedJustifications[] = {
    {"left", 1},
    {"right", 2},
    {"horizontallyCentred", 4},
    {"top", 8},
    {"bottom", 16},
    {"verticallyCentred", 32},
    {"horizontallyJustified", 64},
    {"centred", 36},
    {"centredLeft", 33},
    {"centredRight", 34},
    {"centredTop", 12},
    {"centredBottom", 20},
    {"topLeft", 9},
    {"topRight", 10},
    {"bottomLeft", 17},
    {"bottomRight", 18},
};

} // namespace

juce::uint32 parseSkinColour (const juce::String& text)
{
    // The match is exact, including case; text that matches no name is read as a hex colour.
    for (const auto& c : namedColours)
        if (text == c.name)
            return c.argb;

    return LayoutValues::readHexColour (text);
}

int parseJustification (const juce::String& text)
{
    for (const auto& j : namedJustifications)
        if (text == j.name)
            return j.flags;

    // Lets a skin give the flags as a number, such as "36". An unknown word yields 0, which sets
    // no flag.
    return text.getIntValue();
}

// The text holds x, y, width and height in that order, as in "10 20 300 40".
juce::Rectangle<int> parseSkinRectangle (const juce::String& text) { return juce::Rectangle<int>::fromString (text); }

juce::Rectangle<float> parseSkinRectangleF (const juce::String& text)
{
    const auto r = juce::Rectangle<float>::fromString (text);
    // One infinite or NaN part empties the whole rectangle.
    return r.isFinite() ? r : juce::Rectangle<float>();
}

int readSkinInt (const juce::XmlElement& e, juce::StringRef name, int defaultValue)
{
    return e.getIntAttribute (name, defaultValue);
}

double readSkinDouble (const juce::XmlElement& e, juce::StringRef name, double defaultValue)
{
    const double v = e.getDoubleAttribute (name, defaultValue);
    // Only the attribute's value is tested; the caller's default is returned as given.
    return std::isfinite (v) ? v : defaultValue;
}

float readSkinFloat (const juce::XmlElement& e, juce::StringRef name, float defaultValue)
{
    const auto v = readSkinDouble (e, name, defaultValue);
    // Checked before the cast, because converting a double outside the float range is undefined.
    // 1e39 exceeds the largest float, about 3.4e38, and gives the default.
    return std::abs (v) <= std::numeric_limits<float>::max() ? static_cast<float> (v) : defaultValue;
}

juce::Rectangle<int> readSkinRectangle (const juce::XmlElement& e, juce::StringRef name,
                                        juce::Rectangle<int> defaultValue)
{
    const auto text = e.getStringAttribute (name);
    // A missing and an empty attribute both give the default, but text that is present is parsed
    // even if it makes no sense.
    return text.isNotEmpty() ? parseSkinRectangle (text) : defaultValue;
}

bool readSkinFlag (const juce::XmlElement& e, juce::StringRef name, bool defaultValue)
{
    return e.getBoolAttribute (name, defaultValue);
}

juce::Colour readSkinColour (const juce::XmlElement& e, juce::StringRef name, juce::Colour defaultValue)
{
    const auto text = e.getStringAttribute (name);
    return text.isEmpty() ? defaultValue : juce::Colour (parseSkinColour (text));
}

juce::Justification readSkinJustification (const juce::XmlElement& e, juce::StringRef name,
                                           juce::Justification defaultValue)
{
    const auto text = e.getStringAttribute (name);
    // The default covers absent text only; an unknown word becomes a justification without flags.
    return text.isEmpty() ? defaultValue : juce::Justification (parseJustification (text));
}

juce::Rectangle<int> readSkinBounds (const juce::XmlElement& widget)
{
    const auto bounds = widget.getStringAttribute ("bounds");
    // A "bounds" attribute wins over the four separate ones, which are then not read. Any of those
    // that is missing counts as 0.
    if (bounds.isNotEmpty())
        return parseSkinRectangle (bounds);

    return {widget.getIntAttribute ("positionX"), widget.getIntAttribute ("positionY"),
            widget.getIntAttribute ("width"), widget.getIntAttribute ("height")};
}

void readNamedWidgets (const juce::XmlElement& section, std::initializer_list<NamedWidgetReader> readers)
{
    for (auto* child : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = child->getStringAttribute ("name");
        // Callbacks run in the order of the widgets in the skin, not of `readers`, and a name that
        // occurs twice in the section is read twice.
        for (const auto& reader : readers)
            if (name == reader.name)
            {
                reader.read (*child);
                // Only the first reader with a given name is called. A reader whose widget is
                // absent never runs, so its target keeps what it had.
                break;
            }
    }
}
