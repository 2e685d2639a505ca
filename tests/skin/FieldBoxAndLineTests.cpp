/*
 * Checks how skin elements become property records and how those records are painted, for field
 * boxes, circles, lines and control fields. Most tests build a small XML element with widget(),
 * pass it to a read function, paint the record or the component made from it into an off-screen
 * image and probe single pixels. The probes sit well inside a shape, well outside it or on a
 * chosen edge, so expected values follow from the geometry in the attributes. Some records are
 * filled in code instead, to give the painters values that the readers would not let through.
 */
#include "skin/TestSkin.h"
#include "skin/widgets/CircleProps.h"
#include "skin/widgets/FieldBoxProps.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLine.h"
#include "support/windows/PaintHelpers.h"

#include <cmath>
#include <utility>

using namespace PaintHelpers;

namespace
{
// Returns the record by value, so a test can read ordinary attributes and then overwrite single
// fields with extreme ones before painting. The stroke width set here must not survive the read:
// the reading test expects 0 for the absent attribute.
FieldBoxProps readBox (std::initializer_list<std::pair<const char*, juce::String>> attributes)
{
    auto e = widget (attributes);
    FieldBoxProps box;
    box.strokeWidth = 99.0f; // every read starts from a reset record
    readFieldBoxProps (e.get(), box);
    return box;
}

// The default canvas leaves a margin of ten pixels around the box "10,10,80,40" used below, which
// ends at x 90 and y 50. Pixel (5, 5) is therefore outside both the box and a thin outline.
juce::Image paintBox (const FieldBoxProps& box, int w = 100, int h = 60)
{
    return paintWith (w, h, [&box] (juce::Graphics& g) { paintFieldBox (g, box); });
}

TEST (FieldBox, ReadsItsAttributesAndResets)
{
    // The second gradient colour, the stroke width and the second divider are absent here, so
    // their zero and empty checks below prove the reset rather than the parsing.
    const auto box = readBox ({{"radius", "6"},
                               {"fillColor", "black"},
                               {"gradient_valid", "true"},
                               {"gradient_vertical", "y"},
                               {"gradient_clr1", "FF010101"},
                               {"gradient_offset2", "90"},
                               {"bounds", "1.5,2,30,40"},
                               {"boundsDivider1", "1,2,3,4"},
                               {"dividerRadius", "2"}});
    EXPECT_FLOAT_EQ (box.radius, 6.0f);
    EXPECT_EQ (box.fillColour, 0xFF000000u);
    EXPECT_TRUE (box.gradientValid);
    EXPECT_TRUE (box.gradientVertical);
    EXPECT_EQ (box.gradientColour1, 0xFF010101u);
    EXPECT_EQ (box.gradientColour2, 0u);
    EXPECT_FLOAT_EQ (box.gradientOffset2, 90.0f);
    EXPECT_FLOAT_EQ (box.strokeWidth, 0.0f);
    EXPECT_EQ (box.bounds, juce::Rectangle<float> (1.5f, 2.0f, 30.0f, 40.0f));
    EXPECT_EQ (box.divider1Bounds, juce::Rectangle<float> (1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_TRUE (box.divider2Bounds.isEmpty());

    // A null element still resets the record. readCircleProps differs: it leaves its record as it
    // was.
    FieldBoxProps reset;
    reset.radius = 3.0f;
    readFieldBoxProps (nullptr, reset);
    EXPECT_FLOAT_EQ (reset.radius, 0.0f);
}

// Stroke widths and sizes from a skin go through the paint limits: one beyond any screen
// draws nothing rather than keep the painter flattening its curves.
TEST (FieldBox, AnOutlineOrBoxBeyondAnyScreenDrawsNothing)
{
    auto box = readBox ({{"fillColor", "black"}, {"bounds", "10,10,80,40"}, {"radius", "4"}});
    box.strokeColour = 0xFFFF0000;
    // The value is finite and positive, so a plain "greater than zero" test would let it through
    // to the stroker.
    box.strokeWidth = 1.0e30f;
    auto image = paintBox (box);
    EXPECT_EQ (image.getPixelAt (50, 30), juce::Colours::black) << "the fill stays";
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0) << "no outline";

    box.strokeWidth = 2.0f;
    // A bad radius drops the whole box, fill included, while a bad stroke width drops only the
    // outline. NaN needs its own case because each ordered comparison with it is false, so a
    // simple upper limit test would not catch it.
    for (const float radius : {1.0e30f, std::nanf ("")})
    {
        box.radius = radius;
        EXPECT_EQ (maxAlpha (paintBox (box), {0, 0, 100, 60}), 0) << radius;
    }
}

TEST (FieldBox, FillOutlineAndDividersAreLayersByColour)
{
    auto box = readBox ({{"radius", "6"}, {"fillColor", "black"}, {"bounds", "10,10,80,40"}});
    auto image = paintBox (box);
    EXPECT_EQ (image.getPixelAt (50, 30), juce::Colours::black);
    // The centre of this pixel is 5.5 right and 5.5 down short of the arc's centre at (16, 16), a
    // distance of about 7.8, which is beyond the radius of 6.
    EXPECT_LT (image.getPixelAt (10, 10).getAlpha(), 128); // a rounded corner
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);

    box.strokeWidth = 2.0f;
    box.strokeColour = 0xFFFF0000;
    image = paintBox (box);
    // The outline is centred on the box edge: at width 2 it covers y 9 to 11 along the top, so row
    // 10 turns red while the middle keeps the fill.
    EXPECT_GT (image.getPixelAt (50, 10).getRed(), 200);
    EXPECT_EQ (image.getPixelAt (50, 30), juce::Colours::black);

    // The width is still 2 here. A colour of 0 is fully transparent, and row 10 shows the black
    // fill again, whose red is 0.
    box.strokeColour = 0; // a stroke width alone draws no outline
    image = paintBox (box);
    EXPECT_EQ (image.getPixelAt (50, 10).getRed(), 0);

    // The dividers cover x 20 to 24 and 60 to 64. Both use the one divider colour, and x = 40
    // between them must still show the fill.
    box.dividerColour = 0xFF00FF00;
    box.divider1Bounds = {20, 20, 4, 20};
    box.divider2Bounds = {60, 20, 4, 20};
    image = paintBox (box);
    EXPECT_EQ (image.getPixelAt (21, 30), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (61, 30), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (40, 30), juce::Colours::black);
}

TEST (FieldBox, GradientRunsInOwnerCoordinates)
{
    // Both boxes must give the same colours at the same x, so the offsets are percentages of the
    // 100 pixel canvas and not of the box. Measured across the second box, x = 50 would be only a
    // sixth of the way along and come out near 21 instead of 127.
    for (const auto* bounds : {"0,0,100,20", "40,0,60,20"})
    {
        SCOPED_TRACE (bounds);
        const auto box = readBox ({{"gradient_valid", "1"},
                                   {"gradient_vertical", "false"},
                                   {"gradient_clr1", "FF000000"},
                                   {"gradient_clr2", "FFFFFFFF"},
                                   {"gradient_offset1", "10"},
                                   {"gradient_offset2", "90"},
                                   {"bounds", bounds}});
        const auto image = paintBox (box, 100, 20);
        EXPECT_NEAR (image.getPixelAt (50, 10).getRed(), 127, 6); // halfway from 10 to 90
        // (70 - 10) / 80 is three quarters of the way, and 0.75 * 255 is about 191. Past the
        // second offset, as at x = 95, the end colour holds.
        EXPECT_NEAR (image.getPixelAt (70, 10).getRed(), 191, 6);
        EXPECT_GE (image.getPixelAt (95, 10).getRed(), 250);
    }
}

//==============================================================================
TEST (Circle, ShapeFollowsTheRadius)
{
    // Keeps the 20 by 10 bounds fixed and varies only the radius, so any difference between the
    // images comes from the choice of shape: 10 gives an ellipse, 4 a rounded rectangle and 0 a
    // plain one.
    const auto paint = [] (float radius)
    {
        CircleProps c;
        c.fillColour = 0xFFFFFFFF;
        c.radius = radius;
        c.bounds = {0, 0, 20, 10};
        return paintWith (20, 10, [&c] (juce::Graphics& g) { paintCircle (g, c); });
    };

    const auto ellipse = paint (10.0f);
    EXPECT_EQ (ellipse.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (ellipse.getPixelAt (2, 5).getAlpha(), 255);
    // For the pixel centre (2.5, 1.5) the ellipse equation gives 0.5625 + 0.49 = 1.05, just above
    // 1 and so outside. A corner of radius 4 has its centre at (4, 4), only about 2.9 away, and
    // would cover the pixel.
    EXPECT_LT (ellipse.getPixelAt (2, 1).getAlpha(), 128); // inside a rounded rectangle, outside the ellipse

    const auto rounded = paint (4.0f);
    EXPECT_LT (rounded.getPixelAt (0, 0).getAlpha(), 128);
    EXPECT_EQ (rounded.getPixelAt (2, 5).getAlpha(), 255);
    EXPECT_EQ (rounded.getPixelAt (3, 1).getAlpha(), 255);

    const auto plain = paint (0.0f);
    EXPECT_EQ (plain.getPixelAt (0, 0).getAlpha(), 255);
}

// A skin value far beyond any screen once kept the painter flattening arcs for minutes.
TEST (Circle, ShapesBeyondAnyScreenDrawNothing)
{
    // The cases take one fault at a time: a huge size, a huge radius on ordinary bounds, a
    // position far off the canvas and a radius that is not a number. Limits on the size alone
    // would miss the other three.
    for (const auto& [bounds, radius] : {std::pair{juce::Rectangle<float> (0, 0, 1.0e30f, 1.0e30f), 5.0e29f},
                                         std::pair{juce::Rectangle<float> (0, 0, 20, 10), 1.0e30f},
                                         std::pair{juce::Rectangle<float> (-1.0e9f, 0, 20, 10), 4.0f},
                                         std::pair{juce::Rectangle<float> (0, 0, 20, 10), std::nanf ("")}})
    {
        CircleProps c;
        c.fillColour = 0xFFFFFFFF;
        c.radius = radius;
        c.bounds = bounds;
        const auto image = paintWith (20, 10, [&c] (juce::Graphics& g) { paintCircle (g, c); });
        EXPECT_EQ (image.getPixelAt (10, 5).getAlpha(), 0) << bounds.toString() << " " << radius;
    }
}

// With a null element the record keeps its earlier values, so a caller can hold defaults in it.
// With an element, absent attributes are written as zero, and "7.9" for deltaX is cut to 7 rather
// than rounded to 8.
TEST (Circle, ReaderLeavesTheRecordWithoutAnElement)
{
    CircleProps c;
    c.radius = 5.0f;
    readCircleProps (nullptr, c);
    EXPECT_FLOAT_EQ (c.radius, 5.0f);

    auto e = widget ({{"fillColor", "FF102030"}, {"radius", "3"}, {"bounds", "1,2,3,4"}, {"deltaX", "7.9"}});
    readCircleProps (e.get(), c);
    EXPECT_EQ (c.fillColour, 0xFF102030u);
    EXPECT_EQ (c.bounds, juce::Rectangle<float> (1, 2, 3, 4));
    EXPECT_FLOAT_EQ (c.deltaX, 7.0f);
    EXPECT_FLOAT_EQ (c.deltaY, 0.0f);
}

//==============================================================================
class LineTest : public ::testing::Test
{
protected:
    // Starts from a new record and passes the fixture's skin, because a null skin makes the reader
    // ignore the element's attributes. GoogleTest makes a new fixture for each test, so no skin
    // state carries over.
    LineProps read (std::initializer_list<std::pair<const char*, juce::String>> attributes)
    {
        auto e = widget (attributes);
        LineProps props;
        readLineProps (&ts.skin, e.get(), props);
        return props;
    }

    TestSkin ts{"lines"};
};

// A line element without a colour reads as transparent with zero thickness, while a record made in
// code starts as opaque black and one pixel thick. Code that fills a record by hand can lean on
// those defaults; a skin element can't.
TEST_F (LineTest, AbsentAttributesGiveZeroesUnlikeANewRecord)
{
    const auto props = read ({{"bounds", "1,2,3,4"}});
    EXPECT_EQ (props.colour, 0u);
    EXPECT_FLOAT_EQ (props.thickness, 0.0f);
    EXPECT_TRUE (props.dashLengths.isEmpty());
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (1, 2, 3, 4));

    EXPECT_EQ (LineProps().colour, 0xFF000000u);
    EXPECT_FLOAT_EQ (LineProps().thickness, 1.0f);

    // Without a skin the record goes back to the defaults of a new one: the result is 1, neither
    // the earlier 5 nor the 3 in the element.
    LineProps withoutSkin;
    withoutSkin.thickness = 5.0f;
    auto e = widget ({{"lineThickness", "3"}});
    readLineProps (nullptr, e.get(), withoutSkin);
    EXPECT_FLOAT_EQ (withoutSkin.thickness, 1.0f);
}

// Columns of row y that carry ink.
std::vector<bool> inkAlong (const juce::Image& image, int y)
{
    std::vector<bool> ink;
    // Only pixels more than half opaque count as ink, so faint antialiased edges of a dash do not
    // blur the expected pattern.
    for (int x = 0; x < image.getWidth(); ++x)
        ink.push_back (image.getPixelAt (x, y).getAlpha() > 128);
    return ink;
}

TEST_F (LineTest, DashPatternFourTwo)
{
    // At y = 5.5 a line one pixel thick covers exactly row 5. At a whole number it would spread
    // over two rows at about half opacity, and inkAlong would find nothing.
    auto props = read ({{"bounds", "0,0,60,10"},
                        {"ptStartX", "0"},
                        {"ptStartY", "5.5"},
                        {"ptStopX", "60"},
                        {"ptStopY", "5.5"},
                        {"dashLengths", "4,2"},
                        {"lineThickness", "1"},
                        {"color", "FFFFFFFF"}});
    EXPECT_EQ (props.dashLengths, juce::Array<float> ({4.0f, 2.0f}));
    // createLine hands over a raw pointer, and the unique_ptr takes ownership of it.
    std::unique_ptr<ORBLine> line (createLine (props));
    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (0, 0, 60, 10));

    const auto ink = inkAlong (paintToImage (*line), 5);
    // Dash and gap repeat every 6 pixels: x 0 to 3 carry ink, 4 and 5 do not, and x = 10 is a gap
    // again because 10 % 6 is 4.
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ (ink[static_cast<size_t> (x)], x % 6 < 4) << "at x = " << x;
}

// The attribute text as a skin would write it, and the lengths that must remain in their original
// order.
struct DashCase
{
    const char* text;
    std::vector<float> kept;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DashCase. Failures then show the attribute text instead of raw bytes.
void PrintTo (const DashCase& c, std::ostream* os) { *os << c.text; }

// Takes read() and the skin from LineTest, and GetParam() from the parameter interface.
class DashReadTest : public LineTest, public ::testing::WithParamInterface<DashCase>
{
};

TEST_P (DashReadTest, UnusableLengthsAreDropped)
{
    const auto props = read ({{"dashLengths", GetParam().text}});
    EXPECT_EQ (std::vector<float> (props.dashLengths.begin(), props.dashLengths.end()), GetParam().kept);
}

// Commas, semicolons and runs of spaces all separate lengths. Zero, negative, non-numeric and
// non-finite entries are dropped one by one and the rest stay, so "0,2" leaves a pattern with the
// single length 2.
INSTANTIATE_TEST_SUITE_P (Table, DashReadTest,
                          ::testing::Values (DashCase{"4,2", {4.0f, 2.0f}}, DashCase{"4; 2  3", {4.0f, 2.0f, 3.0f}},
                                             DashCase{"0", {}}, DashCase{"-1,-2", {}}, DashCase{"0,2", {2.0f}},
                                             DashCase{"x,5", {5.0f}}, DashCase{"nan,inf,3", {3.0f}}));

TEST_F (LineTest, PatternIsCappedAndZeroLengthsDrawSolid)
{
    // A hundred usable lengths go in, so the shorter result comes from the cap and not from
    // dropped entries.
    juce::StringArray many;
    for (int i = 0; i < 100; ++i)
        many.add ("1");
    EXPECT_EQ (read ({{"dashLengths", many.joinIntoString (",")}}).dashLengths.size(), LineProps::maxDashLengths);

    // A record made in code with only zero lengths would stroke for ever: it draws solid.
    LineProps props;
    // This record does not pass through the reader, which would have dropped the zeroes, so the
    // painter itself has to cope with them. Solid means that all 40 columns carry ink.
    props.bounds = {0, 0, 40, 10};
    props.start = {0.0f, 5.5f};
    props.stop = {40.0f, 5.5f};
    props.colour = 0xFFFFFFFF;
    props.dashLengths = {0.0f, 0.0f};
    ORBLine line (props);
    const auto ink = inkAlong (paintToImage (line), 5);
    EXPECT_EQ (std::count (ink.begin(), ink.end(), true), 40);
}

// A single length serves in turn as dash and as gap: 3 on and 3 off, so x 0 to 2 carry ink and 3
// to 5 do not.
TEST_F (LineTest, AnOddPatternKeepsAlternating)
{
    LineProps props;
    props.bounds = {0, 0, 60, 10};
    props.start = {0.0f, 5.5f};
    props.stop = {60.0f, 5.5f};
    props.colour = 0xFFFFFFFF;
    props.dashLengths = {3.0f};
    ORBLine line (props);
    const auto ink = inkAlong (paintToImage (line), 5);
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ (ink[static_cast<size_t> (x)], x % 6 < 3) << "at x = " << x;
}

TEST_F (LineTest, HugeOrFineLinesDrawOnlyWhatShows)
{
    LineProps props;
    props.bounds = {0, 0, 60, 10};
    props.start = {-3.0e30f, 5.5f};
    props.stop = {3.0e30f, 5.5f};
    props.colour = 0xFFFFFFFF;
    props.dashLengths = {4.0f, 2.0f};
    ORBLine huge (props);
    auto ink = inkAlong (paintToImage (huge), 5);
    const auto inked = std::count (ink.begin(), ink.end(), true);
    // Two thirds of 60 columns would be 40, but the range is wide on purpose of precision: near
    // 3.0e30 neighbouring floats lie more than 1.0e23 apart, so the position of the dashes on
    // screen cannot be predicted. The test asks only for some ink and some gaps.
    EXPECT_GT (inked, 20);
    EXPECT_LT (inked, 60);

    // Starting off-screen keeps the dashes in step with the line's start.
    props.start = {-600.0f, 5.5f};
    // The 600 pixels before the left edge hold 100 whole periods of 6, so a dash begins exactly at
    // x = 0.
    props.stop = {60.0f, 5.5f};
    ORBLine offset (props);
    ink = inkAlong (paintToImage (offset), 5);
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ (ink[static_cast<size_t> (x)], (x + 600) % 6 < 4) << "at x = " << x;

    props.start = {0.0f, 5.5f};
    // One dash and gap measure 0.0002, which would make 300000 pairs over 60 pixels. Such a
    // pattern can't be seen, and the line comes out solid.
    props.dashLengths = {0.0001f, 0.0001f};
    ORBLine fine (props);
    ink = inkAlong (paintToImage (fine), 5);
    EXPECT_EQ (std::count (ink.begin(), ink.end(), true), 60);
}

// The line is centred on x = 0 with thickness 2, so it spans -1 to 1 and the component's left edge
// cuts half of it away. Its length of 232 is likewise cut to the height of 230, which leaves one
// column of 230 pixels at x = 642 in the window.
TEST_F (LineTest, VerticalLineAtTheLeftEdgeIsClippedToTheComponent)
{
    auto props = read ({{"bounds", "642,60,2,230"},
                        {"ptStartX", "0"},
                        {"ptStartY", "0"},
                        {"ptStopX", "0"},
                        {"ptStopY", "232"},
                        {"lineThickness", "2"},
                        {"color", "FFFFFFFF"}});
    std::unique_ptr<ORBLine> line (createLine (props));
    juce::Component window;
    window.setBounds (0, 0, 700, 320);
    window.addAndMakeVisible (*line);
    const auto image = paintToImage (window);
    const auto inked = [] (juce::Colour c) { return c.getAlpha() > 0; };
    EXPECT_EQ (countPixels (image, {642, 60, 1, 230}, [] (juce::Colour c) { return c.getAlpha() > 128; }), 230);
    // Counting any ink in the whole window gives the same 230, so nothing spilled outside the
    // line's bounds.
    EXPECT_EQ (countPixels (image, inked), 230);
}

//==============================================================================
class ControlFieldTest : public ::testing::Test
{
protected:
    // Empty boxBounds leaves the attribute out, which gives a box without a size. The label uses a
    // lower-case "widget" tag and is still found, while "Label2" differs from the expected name in
    // case and is passed over.
    std::unique_ptr<juce::XmlElement> fieldElement (const juce::String& boxBounds)
    {
        auto e = widget ({{"bounds", "5,6,100,40"}, {"useAlpha", "true"}, {"alphaDisabled", "0.3"}});
        auto* box = e->createNewChildElement ("Widget");
        box->setAttribute ("name", "field_control");
        box->setAttribute ("fillColor", "FF0000FF");
        box->setAttribute ("strokeColor", "FFFF0000");
        box->setAttribute ("stroke", "2");
        box->setAttribute ("dividerColor", "FF00FF00");
        box->setAttribute ("boundsDivider1", "40,10,4,20");
        if (boxBounds.isNotEmpty())
            box->setAttribute ("bounds", boxBounds);
        auto* label = e->createNewChildElement ("widget");
        label->setAttribute ("name", "label");
        label->setAttribute ("text", "Title");
        auto* ignored = e->createNewChildElement ("Widget");
        ignored->setAttribute ("name", "Label2");
        ignored->setAttribute ("text", "ignored");
        return e;
    }

    TestSkin ts{"controlfield"};
};

TEST_F (ControlFieldTest, ReadsBoxAndLabelsByChildName)
{
    auto e = fieldElement ({});
    ControlFieldProps props;
    readControlFieldProps (&ts.skin, e.get(), props);
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (5, 6, 100, 40));
    EXPECT_TRUE (props.useAlpha);
    EXPECT_FLOAT_EQ (props.alphaDisabled, 0.3f);
    EXPECT_EQ (props.fieldBox.fillColour, 0xFF0000FFu);
    EXPECT_TRUE (props.label.valid);
    EXPECT_EQ (props.label.text, "Title");
    EXPECT_FALSE (props.label2.valid); // names are compared exactly

    // Without a skin the element is not read at all: the record holds the default alpha of 0.66
    // and no label.
    ControlFieldProps withoutSkin;
    readControlFieldProps (nullptr, e.get(), withoutSkin);
    EXPECT_FLOAT_EQ (withoutSkin.alphaDisabled, 0.66f);
    EXPECT_FALSE (withoutSkin.label.valid);
}

TEST_F (ControlFieldTest, UnsizedBoxCoversTheFieldAndLabelsAreChildren)
{
    auto e = fieldElement ({});
    ControlFieldProps props;
    readControlFieldProps (&ts.skin, e.get(), props);
    std::unique_ptr<ORBControlField> field (createControlField (props));

    EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (5, 6, 100, 40));
    // The box takes the field's size but starts at (0, 0), because it is painted in the field's
    // own coordinates and not in those of its parent.
    EXPECT_EQ (field->getProps().fieldBox.bounds, juce::Rectangle<float> (0, 0, 100, 40));
    ASSERT_NE (field->getLabel(), nullptr);
    // The second label exists even though its properties are not valid; it just has no text. That
    // is why the field has two children.
    ASSERT_NE (field->getLabel2(), nullptr);
    EXPECT_EQ (field->getLabel()->getText(), "Title");
    EXPECT_TRUE (field->getLabel2()->getText().isEmpty());
    EXPECT_EQ (field->getNumChildComponents(), 2);
    EXPECT_EQ (field->getLabel()->getParentComponent(), field.get());

    // Applying again replaces the labels.
    field->applyProps (props);
    EXPECT_EQ (field->getNumChildComponents(), 2);
}

TEST_F (ControlFieldTest, DisabledFieldFadesItsLayers)
{
    // Box and divider side by side, so that each shows its own alpha.
    auto e = fieldElement ("0,0,30,40");
    ControlFieldProps props;
    readControlFieldProps (&ts.skin, e.get(), props);
    // Clearing the labels keeps their text out of the pixels probed below.
    props.label = {};
    props.label2 = {};
    std::unique_ptr<ORBControlField> field (createControlField (props));

    // The cast to int makes a failure print a number; GoogleTest would print an 8-bit value as a
    // character.
    const auto alphaAt = [] (const juce::Image& image, int x, int y)
    { return static_cast<int> (image.getPixelAt (x, y).getAlpha()); };

    auto image = paintToImage (*field);
    EXPECT_EQ (alphaAt (image, 15, 20), 255);
    EXPECT_EQ (alphaAt (image, 41, 20), 255);
    // The outline spans x 29 to 31 around the box edge at 30, so this pixel shows the stroke with
    // no fill beneath it.
    EXPECT_EQ (alphaAt (image, 30, 20), 255);

    field->setEnabled (false);
    image = paintToImage (*field);
    // 0.3 * 255 is 76.5, hence 77 with a tolerance of 1. The colour channel stays at 255 because
    // only the alpha fades.
    EXPECT_NEAR (alphaAt (image, 15, 20), 77, 1); // fill
    EXPECT_EQ (image.getPixelAt (15, 20).getBlue(), 255);
    EXPECT_NEAR (alphaAt (image, 41, 20), 77, 1); // divider
    EXPECT_EQ (image.getPixelAt (41, 20).getGreen(), 255);
    EXPECT_NEAR (alphaAt (image, 30, 20), 77, 1); // the outline's outer half
    EXPECT_EQ (image.getPixelAt (30, 20).getRed(), 255);

    // The field is still disabled here; turning the fading off is enough to bring back full
    // opacity, and the 0.3 no longer counts.
    field->setDisabledAlpha (false, 0.3f);
    image = paintToImage (*field);
    EXPECT_EQ (alphaAt (image, 15, 20), 255);
}

} // namespace
