/*
 * Turns a linear or 0..1 reading into a bar drawn with plain rectangles. Skin attributes go
 * through readMeterProps into a MeterProps record, which applyProps copies into the component.
 * setLinearValue converts to decibels and may move the zone marks, then hands a fraction to
 * setLevel, which asks for a repaint when the fraction differs. paint works out pixel positions
 * afresh from the level and the marks, so no geometry is stored.
 */
#include "skin/widgets/ORBMeter.h"

#include "skin/SkinParsers.h"
#include "skin/widgets/FieldBoxProps.h"

#include <cmath>
#include <optional>

namespace
{
// The pixel position of a mark at `pixels` along the bar: limited to the bar, none when
// the mark is not a number (a vu meter over an empty range writes such marks).
std::optional<int> markPosition (double pixels, int length)
{
    if (std::isnan (pixels))
        return std::nullopt;

    // Limiting comes before the cast, because casting a huge or infinite double to int is
    // undefined. Adding 0.5 rounds to the nearest pixel: 24.6 gives 25, and the upper limit 100
    // gives 100.5, cut to 100.
    return static_cast<int> (juce::jlimit (0.0, static_cast<double> (length), pixels) + 0.5);
}

std::optional<int> finiteMark (float mark, double pixels, int length)
{
    // The mark itself is tested, since an infinite one would otherwise be limited to an end of the
    // bar and drawn as a real zone.
    if (!std::isfinite (mark))
        return std::nullopt;

    return markPosition (pixels, length);
}
} // namespace

void readMeterProps (const juce::XmlElement* element, MeterProps& out)
{
    // Resetting first keeps values of an earlier element from surviving where this one has no
    // attribute.
    out = MeterProps();

    if (element == nullptr)
        return;

    const auto& e = *element;
    const auto given = [&e] (juce::StringRef name) { return e.getStringAttribute (name).isNotEmpty(); };
    const auto colour = [&e] (juce::StringRef name) { return parseSkinColour (e.getStringAttribute (name)); };

    if (given ("bounds"))
        out.bounds = parseSkinRectangle (e.getStringAttribute ("bounds"));

    out.clipAt = readSkinFloat (e, "clipAt");
    out.preclipAt = readSkinFloat (e, "preclipAt");

    // The normal colour also serves the pre-clip zone, so this must run before the pre-clip
    // attributes are read, which then override it. The clip colours inherit nothing and stay 0,
    // fully transparent.
    if (given ("fillColorOn"))
        out.onColour = out.onPreClipColour = colour ("fillColorOn");
    if (given ("fillColorOff"))
        out.offColour = out.offPreClipColour = colour ("fillColorOff");
    if (given ("fillColorOnPreClip"))
        out.onPreClipColour = colour ("fillColorOnPreClip");
    if (given ("fillColorOffPreClip"))
        out.offPreClipColour = colour ("fillColorOffPreClip");
    if (given ("fillColorOnClip"))
        out.onClipColour = colour ("fillColorOnClip");
    if (given ("fillColorOffClip"))
        out.offClipColour = colour ("fillColorOffClip");

    out.horizontal = e.getStringAttribute ("mode").equalsIgnoreCase ("horizontal");

    const auto type = e.getStringAttribute ("type");
    out.type = type.equalsIgnoreCase ("gain")          ? MeterProps::gain
               : type.equalsIgnoreCase ("vu")          ? MeterProps::vu
               : type.equalsIgnoreCase ("vu_internal") ? MeterProps::vuInternal
                                                       : MeterProps::plain;
}

std::unique_ptr<ORBMeter> createMeter (const MeterProps& props)
{
    auto meter = std::make_unique<ORBMeter>();
    meter->applyProps (props);
    return meter;
}

//==============================================================================
ORBMeter::ORBMeter() = default;

ORBMeter::~ORBMeter() = default;

void ORBMeter::applyProps (const MeterProps& props)
{
    bounds = props.bounds;
    horizontal = props.horizontal;
    onColour = props.onColour;
    offColour = props.offColour;
    onPreClipColour = props.onPreClipColour;
    offPreClipColour = props.offPreClipColour;
    onClipColour = props.onClipColour;
    offClipColour = props.offClipColour;
    preclipAt = props.preclipAt;
    // NaN is replaced before the limit, as comparisons with NaN cannot limit it. preclipAt may lie
    // outside 0..1; paint limits its pixel position instead.
    clipAt = std::isnan (props.clipAt) ? 0.0f : juce::jlimit (0.0f, 1.0f, props.clipAt);
    type = props.type;
    setBounds (bounds);
}

void ORBMeter::setLevel (float newLevel)
{
    // NaN needs its own test: it fails both comparisons, and it would also differ from any stored
    // level, forcing a repaint on every call.
    if (std::isnan (newLevel) || newLevel < 0.0f)
        newLevel = 0.0f;
    else if (newLevel > 1.0f)
        newLevel = 1.0f;

    if (newLevel == level)
        return;

    level = newLevel;
    repaint();
}

float ORBMeter::setLinearValue (float value, float minDb, float maxDb)
{
    const auto limitToRange = [minDb, maxDb] (float db) { return juce::jmax (minDb, juce::jmin (maxDb, db)); };
    const float span = maxDb - minDb;
    float db = 0.0f;

    switch (type)
    {
        case MeterProps::gain:
            // The floor keeps the logarithm away from zero and negative values; 0.001 gives -60
            // dB. For example, 0.1 is -20 dB, which over -60..0 becomes level 40 / 60 = 0.67.
            db = limitToRange (20.0f * std::log10 (juce::jmax (value, 0.001f)));
            break;

        case MeterProps::vu:
            db = limitToRange (10.0f * std::log10 (juce::jmax (value, 0.00001f)));
            clipAt = (0.0f - minDb) / span;
            break;

        case MeterProps::vuInternal:
            db = limitToRange (10.0f * std::log10 (juce::jmax (value, 0.00001f)));
            // Over -60..20 the span is 80, so the marks land at 60 / 80 = 0.75 and 72 / 80 = 0.9
            // of the bar.
            preclipAt = (0.0f - minDb) / span;
            clipAt = (12.0f - minDb) / span;
            break;

        default:
            setLevel (0.0f);
            return 0.0f;
    }

    // In an empty range this is 0 / 0, and setLevel shows the resulting NaN as an empty bar.
    setLevel ((db - minDb) / span);
    return db;
}

void ORBMeter::paint (juce::Graphics& g)
{
    const int length = horizontal ? getWidth() : getHeight();
    const int thickness = horizontal ? getHeight() : getWidth();
    const auto fill = [&] (juce::uint32 colour, int from, int to)
    {
        if (to <= from)
            return;
        g.setColour (juce::Colour (colour));
        if (horizontal)
            g.fillRect (from, 0, to - from, thickness);
        else
            g.fillRect (0, from, thickness, to - from);
    };

    const auto len = static_cast<double> (length);
    const int n = static_cast<int> (len * level + 0.5);

    // Later fills cover earlier ones: unlit bar, unlit zones, lit bar, lit zones. Within each pair
    // of zones clip follows pre-clip, so it wins where they overlap.
    fill (offColour, 0, length);

    if (!horizontal)
    {
        // Pixels count down from the top, hence 1 - mark. With length 200 and marks 0.75 and 0.9,
        // p is 50 and c is 20; level 0.8 gives top 40, so 40..50 is lit as pre-clip and the clip
        // zone stays unlit. A mark of 0 stretches its zone over the whole bar.
        const auto p = finiteMark (preclipAt, (1.0 - preclipAt) * len, length);
        const auto c = finiteMark (clipAt, (1.0 - clipAt) * len, length);
        const int top = length - n;

        if (p)
            fill (offPreClipColour, 0, *p);
        if (c)
            fill (offClipColour, 0, *c);

        fill (onColour, top, length);

        if (p && top < *p)
            fill (onPreClipColour, top, *p);
        if (c && top < *c)
            fill (onClipColour, top, *c);
        return;
    }

    // Here the zones run from the mark to the right end: length 200 and mark 0.75 start at 150,
    // and level 0.8 lights 150..160.
    const auto p = finiteMark (preclipAt, len * preclipAt, length);
    const auto c = finiteMark (clipAt, len * clipAt, length);

    if (p)
        fill (offPreClipColour, *p, length);
    if (c)
        fill (offClipColour, *c, length);

    fill (onColour, 0, juce::jmin (n, length));

    if (p && n - *p > 0)
        fill (onPreClipColour, *p, n);
    if (c && n - *c >= 1)
        fill (onClipColour, *c, n);
}
