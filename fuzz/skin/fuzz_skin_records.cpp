// Skin widget records from arbitrary attributes: every reader fills its record, every
// record is built into its widget and painted small. Nothing may crash or hang.

#include "FuzzSupport.h"
#include "app/startup/EmbeddedResources.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/SkinManager.h"
#include "skin/widgets/CircleProps.h"
#include "skin/widgets/FieldBoxProps.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBGraphDisplay.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/ORBLedComponent.h"
#include "skin/widgets/ORBLine.h"
#include "skin/widgets/ORBMeter.h"
#include "skin/widgets/SkinWidgetFactories.h"
#include "skin/widgets/TextEditorProps.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>

namespace
{
// Every attribute name the readers know, so that the fuzzer spends its time on values.
const char* const attributeNames[] = {"bounds",
                                      "positionX",
                                      "positionY",
                                      "width",
                                      "height",
                                      "text",
                                      "tooltip",
                                      "toolTip",
                                      "accessibilityLabel",
                                      "font",
                                      "fontSize",
                                      "fontColor",
                                      "textJustify",
                                      "minHorzScale",
                                      "groupLinesColor",
                                      "groupLinesWidth",
                                      "groupLinesStyle",
                                      "maxLineCount",
                                      "borderSize",
                                      "normalTextColor",
                                      "selectedTextColor",
                                      "mouseOverTextColor",
                                      "backgroundColor",
                                      "normalBgColor",
                                      "selectedBgColor",
                                      "mouseOverBgColor",
                                      "bgField",
                                      "bgFieldRadius",
                                      "useAlpha",
                                      "alpha",
                                      "useCharMask",
                                      "charMaskIndex",
                                      "charMaskAlpha",
                                      "emptyText",
                                      "emptyTextAlpha",
                                      "backgroundSvg",
                                      "backgroundSvgPlacement",
                                      "backgroundImage",
                                      "backgroundImagePlacement",
                                      "useDropshadow",
                                      "dropshadowRadius",
                                      "dropshadowColor",
                                      "dropshadowOffset",
                                      "radius",
                                      "fillColor",
                                      "gradient_valid",
                                      "gradient_vertical",
                                      "gradient_clr1",
                                      "gradient_clr2",
                                      "gradient_offset1",
                                      "gradient_offset2",
                                      "stroke",
                                      "strokeColor",
                                      "boundsDivider1",
                                      "boundsDivider2",
                                      "dividerColor",
                                      "dividerRadius",
                                      "deltaX",
                                      "deltaY",
                                      "ptStartX",
                                      "ptStartY",
                                      "ptStopX",
                                      "ptStopY",
                                      "dashLengths",
                                      "color",
                                      "lineThickness",
                                      "alphaDisabled",
                                      "mode",
                                      "type",
                                      "fillColorOn",
                                      "fillColorOff",
                                      "fillColorOnPreClip",
                                      "fillColorOffPreClip",
                                      "fillColorOnClip",
                                      "fillColorOffClip",
                                      "preclipAt",
                                      "clipAt",
                                      "colorBackground",
                                      "colorText",
                                      "colorHighlight",
                                      "colorHighlightText",
                                      "colorBoxOutline",
                                      "colorFocusOutline",
                                      "colorBoxShadow",
                                      "emptyTextColor",
                                      "multiline",
                                      "caretVisible",
                                      "readOnly",
                                      "selectAllWhenFocused",
                                      "imageOn",
                                      "imageOff",
                                      "strokeWidth",
                                      "windowBounds",
                                      "centerStripeWidth",
                                      "centerDotWidth",
                                      "centerDotHeight",
                                      "vertical",
                                      "defaultPosition",
                                      "clrBackground",
                                      "clrCenterStripe",
                                      "clrCenterDot"};

// Values that random text would seldom hit: the limits of a 32-bit int, numbers that are not
// finite or overflow a double (1e999), empty, negative and oversized rectangles, and a few
// keywords. They are paired with attribute names at random, so a colour may well receive a
// rectangle.
const char* const interestingValues[] = {"0",
                                         "-1",
                                         "1",
                                         "1e30",
                                         "-1e30",
                                         "nan",
                                         "inf",
                                         "1e999",
                                         "2147483647",
                                         "-2147483648",
                                         "0,0,0,0",
                                         "0,0,64,64",
                                         "-5,-5,100000,100000",
                                         "0.0001",
                                         "4,2",
                                         "0;0",
                                         "true",
                                         "centred",
                                         "horizontal",
                                         "vu",
                                         "vu_internal",
                                         "gain",
                                         "up",
                                         "FF00FF00",
                                         "black",
                                         ""};

// The real editor skin together with a short list of names taken from it, so that attributes can
// also name images and fonts that do exist.
struct Skin
{
    Skin()
    {
        const auto bytes = EmbeddedResources::editorSkinArchive();
        // Both the stream and the archive read the embedded bytes in place and end with this
        // constructor, so everything needed from the archive has to be loaded here.
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile archive (&stream, false);
        (void)skin.loadResources (archive);

        // A few names are enough, and a short list makes each one likely to be drawn. With 10
        // drawables and 1 typeface the list gets 4 + 1 names, plus the one added below.
        for (int i = 0; i < juce::jmin (4, skin.getDrawableNames().size()); ++i)
            entries.add (skin.getDrawableNames()[i]);
        for (int i = 0; i < juce::jmin (2, skin.getTypefaceNames().size()); ++i)
            entries.add (skin.getTypefaceNames()[i]);
        // Added whatever the archive holds, so the list is never empty. valueFrom relies on this:
        // its range of 0 to size - 1 would otherwise be 0 to -1, which the data provider aborts
        // on.
        entries.add (SkinManager::missingImagePath);
    }

    SkinManager skin;
    juce::StringArray entries;
};

// Draws a value from one of three sources: the fixed edge cases, a name from the skin, or free
// text. Once the input is used up each range yields its lower bound, so the result is then the
// first edge case, "0".
juce::String valueFrom (FuzzedDataProvider& data, const Skin& skin)
{
    switch (data.ConsumeIntegralInRange (0, 2))
    {
        case 0:
            // The range includes both ends, hence the - 1: 26 values give indexes 0 to 25.
            return interestingValues[data.ConsumeIntegralInRange<size_t> (0, std::size (interestingValues) - 1)];
        case 1:
            return skin.entries[data.ConsumeIntegralInRange (0, skin.entries.size() - 1)];
        default:
        {
            // At most 64 characters, and it may end earlier. The named string keeps the bytes
            // alive while fuzzText reads them.
            const auto text = data.ConsumeRandomLengthString (64);
            return fuzzText (reinterpret_cast<const std::uint8_t*> (text.data()), text.size());
        }
    }
}

// Sets up to 24 attributes on the element. A name drawn twice overwrites its earlier value, so the
// element may end up with fewer than were drawn.
void fillAttributes (FuzzedDataProvider& data, const Skin& skin, juce::XmlElement& e)
{
    const int count = data.ConsumeIntegralInRange (0, 24);
    // Stops when the input runs out. Without this test each remaining round would draw index 0 for
    // both name and value, and so replace any "bounds" set earlier with "0".
    for (int i = 0; i < count && data.remaining_bytes() > 0; ++i)
        e.setAttribute (attributeNames[data.ConsumeIntegralInRange<size_t> (0, std::size (attributeNames) - 1)],
                        valueFrom (data, skin));
}

void startJuce() { ensureJuceForFuzzing(); }

void paintSmall (juce::Component& c)
{
    // Placed at the origin and kept small: only what a widget does with its values is under test.
    c.setBounds (0, 0, juce::jlimit (0, 64, c.getWidth()), juce::jlimit (0, 64, c.getHeight()));
    // The image has the largest size a widget can keep: a width of 100000 is cut to 64, while 0
    // stays 0, so empty widgets are tried as well.
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
}

// For records drawn by a free function, without a component. The painter is called before this
// returns, so callers may capture their record by reference. The record's own bounds are not
// limited here; the image clips whatever falls outside it.
void paintRecord (const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    painter (g);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    startJuce();
    // Local rather than global, so that its constructor runs on the first input, after startJuce.
    // Later inputs share the loaded skin and do not unpack the archive again.
    static Skin skin;
    // All later choices are drawn from this one provider in code order. Adding, removing or moving
    // a draw changes what existing corpus inputs mean. When the bytes run out, draws go on
    // returning fixed values, so the rest of the function still runs.
    FuzzedDataProvider data (bytes, size);

    // One element feeds all the readers below, so each of them also meets attributes meant for
    // other widgets.
    juce::XmlElement e ("Widget");
    fillAttributes (data, skin, e);
    // Each child is optional, and its tag comes in two spellings that differ only in case. The
    // parent element owns the children it creates.
    for (auto* name : {"field_control", "label", "label2"})
        if (data.ConsumeBool())
        {
            auto* child = e.createNewChildElement (data.ConsumeBool() ? "Widget" : "widget");
            // Stays as set: "name" is not among the attribute names, so fillAttributes cannot
            // replace it.
            child->setAttribute ("name", name);
            fillAttributes (data, skin, *child);
        }

    LabelProps label;
    readLabelProps (&skin.skin, &e, label);
    {
        std::unique_ptr<ORBLabelComponent> c (createLabel (label));
        c->setEnabled (data.ConsumeBool());
        c->setSelected (data.ConsumeBool());
        paintSmall (*c);
        // These two calls come after the painting and are tested for themselves; the label is not
        // painted again. The font height can be any finite float, including negative and huge
        // ones, but not NaN or infinity.
        c->fitWidthToText();
        c->setFontHeight (data.ConsumeFloatingPoint<float>());
    }

    FieldBoxProps box;
    readFieldBoxProps (&e, box);
    // The record is painted even if the element set none of its attributes, so the defaults are
    // covered too.
    paintRecord ([&box] (juce::Graphics& g) { paintFieldBox (g, box); });

    CircleProps circle;
    readCircleProps (&e, circle);
    paintRecord ([&circle] (juce::Graphics& g) { paintCircle (g, circle); });

    LineProps lineProps;
    readLineProps (&skin.skin, &e, lineProps);
    {
        std::unique_ptr<ORBLine> c (createLine (lineProps));
        paintSmall (*c);
    }

    ControlFieldProps field;
    readControlFieldProps (&skin.skin, &e, field);
    {
        std::unique_ptr<ORBControlField> c (createControlField (field));
        c->setEnabled (data.ConsumeBool());
        paintSmall (*c);
    }

    MeterProps meterProps;
    readMeterProps (&e, meterProps);
    {
        std::unique_ptr<ORBMeter> c (createMeter (meterProps));
        // The three levels are drawn independently, so no order between them can be assumed, and
        // each may lie far outside a normal level range.
        c->setLinearValue (data.ConsumeFloatingPoint<float>(), data.ConsumeFloatingPoint<float>(),
                           data.ConsumeFloatingPoint<float>());
        paintSmall (*c);
    }

    TextEditorProps textProps;
    readTextEditorProps (&skin.skin, &e, textProps);
    {
        std::unique_ptr<juce::TextEditor> c (createTextEditor (textProps));
        // The text is fixed because only the editor's properties come from the input.
        c->setText ("Preset 1");
        paintSmall (*c);
    }

    // The reader may return null, and then the draw inside is skipped as well. Whether an LED was
    // built therefore decides which input bytes the widgets below receive.
    if (std::unique_ptr<ORBLedComponent> c (createLedFromSkin (&skin.skin, &e, "led")); c != nullptr)
    {
        c->setEnabled (data.ConsumeBool());
        paintSmall (*c);
    }

    if (std::unique_ptr<ORBWindowSplitter> c (createWindowSplitterFromSkin (&e)); c != nullptr)
    {
        c->setPosition (data.ConsumeFloatingPoint<double>(), false);
        // The position passed in is always finite, but the splitter was built from attributes that
        // may hold "nan" or "1e999". Whatever they were, the position has to be finite after
        // setPosition.
        if (!std::isfinite (c->getPosition()))
            __builtin_trap();
        paintSmall (*c);
    }

    // The graph takes its values and settings from code, not the skin, but its values come
    // from the device.
    ORBGraphDisplay graph;
    // The width may be 0, while the height is always 64.
    graph.setBounds (0, 0, data.ConsumeIntegralInRange (0, 64), 64);
    graph.barMode = data.ConsumeBool();
    graph.joined = data.ConsumeBool();
    graph.centred = data.ConsumeBool();
    graph.clampToArea = data.ConsumeBool();
    // Can be up to 255, which is more than the widest graph of 64 pixels.
    graph.barGap = data.ConsumeIntegral<juce::uint8>();
    graph.cursorShown = true;
    // Low and high are independent, so low may exceed high. cursorX spans the whole int range and
    // mostly lies far outside the graph.
    graph.cursorLow = data.ConsumeFloatingPoint<float>();
    graph.cursorHigh = data.ConsumeFloatingPoint<float>();
    graph.cursorX = data.ConsumeIntegral<int>();
    for (int curve = 0; curve < 3; ++curve)
    {
        // A curve has 0 to 64 points. With 0 the vector's data pointer may be null, and it is
        // passed on together with a count of 0.
        std::vector<float> values (data.ConsumeIntegralInRange<size_t> (0, 64));
        for (auto& v : values)
            v = data.ConsumeFloatingPoint<float>();
        // The last argument runs from -1 to 80, so it can be negative or larger than the number of
        // points, which is 64 at most.
        graph.setCurveData (curve, values.data(), static_cast<int> (values.size()), 0xFFFFFFFF,
                            data.ConsumeFloatingPointInRange (0.0f, 8.0f), data.ConsumeIntegralInRange (-1, 80));
        // Set whether or not the marker will be visible, and for curves without points too. The
        // position can be any finite float.
        graph.setMarkerPosition (curve, data.ConsumeFloatingPoint<float>());
        graph.setMarkerVisible (curve, data.ConsumeBool());
    }
    // One painting covers all three curves, the markers and the cursor. The graph already fits the
    // limits, so paintSmall leaves its size as set above.
    paintSmall (graph);
    return 0;
}
