/*
 * Checks the way from a skin's XML attributes to a configured label in two stages. The table feeds
 * attributes to readLabelProps and examines the LabelProps record that results, including
 * defaults, precedence, limits and malformed numbers. The LabelApplyProps tests then pass such
 * records to applyProps or createLabel and look at the label's bounds, colours, shadow and
 * background. A record has to be marked valid by a successful read before a label accepts it. The
 * last tests call the label's setters and its layout constructor without a record.
 */
#include "model/texts/TextWidth.h"
#include "skin/TestSkin.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <functional>

namespace
{
struct LabelPropsCase
{
    const char* name;
    // Attribute names and values are set on the element in this order; an empty list stands for an
    // element without attributes.
    std::vector<std::pair<const char*, juce::String>> attributes;
    // The skin is passed along so that a check can compare the record with the typeface or
    // drawable the skin itself returns.
    std::function<void (const LabelProps&, const TestSkin&)> check;
};

void PrintTo (const LabelPropsCase& c, std::ostream* os) { *os << c.name; }

class ReadLabelPropsTest : public ::testing::TestWithParam<LabelPropsCase>
{
protected:
    // The function-local static builds the skin once, on first use, and the rows share it. A check
    // must therefore not depend on changes another row made.
    static TestSkin& testSkin()
    {
        static TestSkin skin ("labelprops");
        return skin;
    }
};

TEST_P (ReadLabelPropsTest, ReadsTheAttribute)
{
    auto& ts = testSkin();
    // The other assertions mean little if the skin failed to load, so the test stops here and
    // shows the load error.
    ASSERT_EQ (ts.loadError, "");
    juce::XmlElement e ("Widget");
    for (const auto& [name, value] : GetParam().attributes)
        e.setAttribute (name, value);

    LabelProps props;
    props.text = "left over"; // every read starts from a reset record
    readLabelProps (&ts.skin, &e, props);
    EXPECT_TRUE (props.valid);
    GetParam().check (props, ts);
}

using A = std::vector<std::pair<const char*, juce::String>>;

// Size attributes count only when the bounds are missing or empty. Numbers are read from the front
// of the string, so "12px" gives 12 and "abc" gives 0.
INSTANTIATE_TEST_SUITE_P (
    Table, ReadLabelPropsTest,
    ::testing::Values (
        LabelPropsCase{"boundsWinOverSize", A{{"bounds", "1,2,30,40"}, {"positionX", "9"}, {"width", "99"}},
                       [] (const LabelProps& p, const TestSkin&)
                       { EXPECT_EQ (p.bounds, juce::Rectangle<int> (1, 2, 30, 40)); }},
        LabelPropsCase{"emptyBoundsUseSize",
                       A{{"bounds", ""}, {"positionX", "5"}, {"positionY", "6"}, {"width", "12px"}, {"height", "abc"}},
                       [] (const LabelProps& p, const TestSkin&)
                       { EXPECT_EQ (p.bounds, juce::Rectangle<int> (5, 6, 12, 0)); }},
        LabelPropsCase{"nothingGiven", A{},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           // The test body filled the text with "left over" beforehand, so an
                           // empty string here comes from the reset.
                           EXPECT_TRUE (p.text.isEmpty());
                           EXPECT_EQ (p.bounds, juce::Rectangle<int>());
                           EXPECT_EQ (p.fontColour, 0u); // transparent text
                           EXPECT_EQ (p.justification, 0);
                           EXPECT_DOUBLE_EQ (p.minHorzScale, 0.7);
                           EXPECT_EQ (p.maxLineCount, -1);
                           // Both -1 values lie outside the range of a real count or border, which
                           // keeps "not given" apart from an explicit 0.
                           EXPECT_EQ (p.borderSize, -1);
                           EXPECT_FALSE (p.stateColours);
                           EXPECT_FALSE (p.groupLines);
                           EXPECT_FLOAT_EQ (p.font.getHeight(), 14.0f);
                           EXPECT_EQ (p.dropShadowColour, 0xFF000000u);
                       }},
        LabelPropsCase{"fontColorLeavesStateColoursOff", A{{"fontColor", "FF112233"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           EXPECT_EQ (p.fontColour, 0xFF112233u);
                           // The font colour is copied to all three text states, yet the state
                           // colours stay off because no state attribute was given.
                           EXPECT_EQ (p.normalTextColour, 0xFF112233u);
                           EXPECT_EQ (p.selectedTextColour, 0xFF112233u);
                           EXPECT_EQ (p.mouseOverTextColour, 0xFF112233u);
                           EXPECT_FALSE (p.stateColours);
                       }},
        LabelPropsCase{"normalTextColorOverridesFontColorAndSwitchesStatesOn",
                       A{{"fontColor", "FF112233"}, {"normalTextColor", "white"}, {"mouseOverBgColor", "FF00FF00"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           // The normal text colour replaces the font colour itself and also fills
                           // the selected state, which has no attribute of its own here. Colour
                           // names such as "white" are accepted beside hex values.
                           EXPECT_EQ (p.fontColour, 0xFFFFFFFFu);
                           EXPECT_EQ (p.selectedTextColour, 0xFFFFFFFFu);
                           EXPECT_EQ (p.mouseOverBackgroundColour, 0xFF00FF00u);
                           // A mouse-over background does not spread to the normal one, which
                           // stays transparent.
                           EXPECT_EQ (p.normalBackgroundColour, 0u);
                           EXPECT_TRUE (p.stateColours);
                       }},
        LabelPropsCase{"normalBgColorSetsAllThree", A{{"normalBgColor", "FF010203"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           EXPECT_EQ (p.normalBackgroundColour, 0xFF010203u);
                           // The normal background acts as the default for the other two states.
                           EXPECT_EQ (p.selectedBackgroundColour, 0xFF010203u);
                           EXPECT_EQ (p.mouseOverBackgroundColour, 0xFF010203u);
                           EXPECT_TRUE (p.stateColours);
                       }},
        LabelPropsCase{"justificationByName", A{{"textJustify", "centredLeft"}},
                       [] (const LabelProps& p, const TestSkin&) { EXPECT_EQ (p.justification, 33); }},
        LabelPropsCase{"groupLinesStyleUpperCase", A{{"groupLinesColor", "FF808080"}, {"groupLinesStyle", "UP"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           EXPECT_TRUE (p.groupLines);
                           // Style names ignore case: "UP" here and "up" in the next row both give
                           // 1.
                           EXPECT_EQ (p.groupLinesStyle, 1);
                           EXPECT_EQ (p.groupLinesColour, 0xFF808080u);
                       }},
        LabelPropsCase{"groupLinesStyleLowerCase", A{{"groupLinesColor", "FF808080"}, {"groupLinesStyle", "up"}},
                       [] (const LabelProps& p, const TestSkin&) { EXPECT_EQ (p.groupLinesStyle, 1); }},
        LabelPropsCase{"groupLinesStyleNumber",
                       A{{"groupLinesColor", "FF808080"}, {"groupLinesStyle", "7"}, {"groupLinesWidth", "1.5"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           // A number is stored as given, without a range check. The label's
                           // painting treats an unknown style such as 7 like style 0.
                           EXPECT_EQ (p.groupLinesStyle, 7);
                           EXPECT_FLOAT_EQ (p.groupLinesWidth, 1.5f);
                       }},
        LabelPropsCase{"groupLinesStyleAbsent", A{{"groupLinesColor", "FF808080"}},
                       [] (const LabelProps& p, const TestSkin&) { EXPECT_EQ (p.groupLinesStyle, 0); }},
        LabelPropsCase{"groupLinesStyleWithoutColourIsIgnored", A{{"groupLinesStyle", "none"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           // The colour is what switches group lines on; without it the style has
                           // no effect and keeps its default of 0.
                           EXPECT_FALSE (p.groupLines);
                           EXPECT_EQ (p.groupLinesStyle, 0);
                       }},
        LabelPropsCase{"bothBackgroundsAndPlacements",
                       A{{"backgroundImage", "labelprops/bg.png"},
                         {"backgroundSvg", "labelprops/bg.svg"},
                         {"backgroundSvgPlacement", "1,1,5,5"},
                         {"backgroundImagePlacement", "2,3,0,0"}},
                       [] (const LabelProps& p, const TestSkin& ts)
                       {
                           // 30 is the width of the test skin's own image. The row for a missing
                           // file expects the fallback image, which is 8 wide.
                           EXPECT_EQ (p.backgroundImage.getWidth(), 30);
                           // Comparing pointers shows that the record refers to the skin's
                           // drawable and does not copy it.
                           EXPECT_EQ (p.backgroundDrawable, ts.skin.getDrawable (ts.drawablePath, false));
                           // The comparison above would also hold if both sides were null, so the
                           // drawable's existence is checked separately.
                           EXPECT_NE (p.backgroundDrawable, nullptr);
                           // With both placements given, the image's one wins even though a
                           // drawable is present. Its zero size is kept in the record and resolved
                           // only when a label applies it.
                           EXPECT_EQ (p.backgroundPlacement, juce::Rectangle<int> (2, 3, 0, 0));
                       }},
        LabelPropsCase{"svgPlacementAlone", A{{"backgroundSvgPlacement", "1,1,5,5"}},
                       [] (const LabelProps& p, const TestSkin&)
                       { EXPECT_EQ (p.backgroundPlacement, juce::Rectangle<int> (1, 1, 5, 5)); }},
        LabelPropsCase{"missingImageIsTheFallback", A{{"backgroundImage", "labelprops/nowhere.png"}},
                       [] (const LabelProps& p, const TestSkin&) { EXPECT_EQ (p.backgroundImage.getWidth(), 8); }},
        LabelPropsCase{"missingDrawableIsNone", A{{"backgroundSvg", "labelprops/nowhere.svg"}},
                       [] (const LabelProps& p, const TestSkin&) { EXPECT_EQ (p.backgroundDrawable, nullptr); }},
        LabelPropsCase{"dropShadowWithoutRadiusIsZero", A{{"useDropshadow", "true"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           EXPECT_TRUE (p.useDropShadow);
                           // Reading resets the radius to 0 when the attribute is absent, unlike a
                           // record made in code, which starts with 4.
                           EXPECT_EQ (p.dropShadowRadius, 0);
                       }},
        LabelPropsCase{"dropShadowValues",
                       A{{"useDropshadow", "1"},
                         {"dropshadowRadius", "6"},
                         {"dropshadowColor", "80FF0000"},
                         {"dropshadowOffset", "2,-3,9,9"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           EXPECT_EQ (p.dropShadowRadius, 6);
                           // The colour is written as alpha, red, green, blue, so "80FF0000" is a
                           // half transparent red.
                           EXPECT_EQ (p.dropShadowColour, 0x80FF0000u);
                           // Only the first two of the four numbers are used, as x and y, and a
                           // negative offset is allowed.
                           EXPECT_EQ (p.dropShadowOffset, juce::Point<int> (2, -3));
                       }},
        LabelPropsCase{"hugeDropShadowRadiusIsCapped", A{{"useDropshadow", "y"}, {"dropshadowRadius", "100000"}},
                       [] (const LabelProps& p, const TestSkin&) { EXPECT_EQ (p.dropShadowRadius, 64); }},
        LabelPropsCase{"negativeDropShadowRadiusIsZero", A{{"useDropshadow", "y"}, {"dropshadowRadius", "-5"}},
                       [] (const LabelProps& p, const TestSkin&) { EXPECT_EQ (p.dropShadowRadius, 0); }},
        LabelPropsCase{"fontAndSize", A{{"font", "Fonts/labelprops-Regular.ttf"}, {"fontSize", "20"}},
                       [] (const LabelProps& p, const TestSkin& ts)
                       {
                           // The same typeface object proves that the font file was found in the
                           // skin and not replaced by a system font.
                           EXPECT_EQ (p.font.getTypefacePtr().get(), ts.skin.findTypeface (ts.fontPath));
                           EXPECT_FLOAT_EQ (p.font.getHeight(), 20.0f);
                           EXPECT_FLOAT_EQ (p.fontSize, 20.0f);
                       }},
        LabelPropsCase{"hugeFontSizeIsLimited", A{{"fontSize", "1e9"}},
                       [] (const LabelProps& p, const TestSkin&) { EXPECT_FLOAT_EQ (p.font.getHeight(), 10000.0f); }},
        LabelPropsCase{"nonFiniteRealsKeepDefaults",
                       A{{"alpha", "nan"}, {"minHorzScale", "inf"}, {"fontSize", "1e999"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           // "nan" and "inf" are rejected, and "1e999" is too large for a double,
                           // so each of these attributes falls back to its default.
                           EXPECT_FLOAT_EQ (p.alpha, 1.0f);
                           EXPECT_DOUBLE_EQ (p.minHorzScale, 0.7);
                           // A font height that is not finite would spoil every later text
                           // measurement and layout.
                           EXPECT_TRUE (std::isfinite (p.font.getHeight()));
                       }},
        LabelPropsCase{"charMaskAndPlaceholder",
                       A{{"useCharMask", "true"},
                         {"charMaskIndex", "2"},
                         {"charMaskAlpha", "0.4"},
                         {"emptyText", "Search"},
                         {"emptyTextAlpha", "0.5"},
                         {"bgField", "1,2,3,4"},
                         {"bgFieldRadius", "3"}},
                       [] (const LabelProps& p, const TestSkin&)
                       {
                           EXPECT_TRUE (p.useCharMask);
                           EXPECT_EQ (p.charMaskIndex, 2);
                           EXPECT_FLOAT_EQ (p.charMaskAlpha, 0.4f);
                           EXPECT_EQ (p.emptyText, "Search");
                           EXPECT_FLOAT_EQ (p.emptyTextAlpha, 0.5f);
                           // Giving the rectangle is enough to switch the background field on;
                           // this row has no separate attribute for it.
                           EXPECT_TRUE (p.backgroundField);
                           EXPECT_EQ (p.backgroundFieldBounds, juce::Rectangle<int> (1, 2, 3, 4));
                       }}));

TEST (ReadLabelProps, WithoutSkinOrElementTheRecordIsResetAndInvalid)
{
    TestSkin ts ("labelpropsnone");
    juce::XmlElement e ("Widget");
    e.setAttribute ("text", "x");

    LabelProps props;
    props.text = "old";
    // The record is marked valid and filled first, so the checks after the call can only pass if
    // it was really reset.
    props.valid = true;
    readLabelProps (nullptr, &e, props);
    EXPECT_FALSE (props.valid);
    EXPECT_TRUE (props.text.isEmpty());

    readLabelProps (&ts.skin, nullptr, props);
    EXPECT_FALSE (props.valid);

    // A record made in code keeps the shadow radius of 4.
    EXPECT_EQ (LabelProps().dropShadowRadius, 4);
}

//==============================================================================
TEST (LabelApplyProps, WithoutSizeTheLabelFitsItsTextOrImage)
{
    TestSkin ts ("labelapply");
    auto e = widget ({{"text", "Gain"}, {"fontSize", "14"}, {"positionX", "3"}, {"positionY", "4"}});
    LabelProps props;
    readLabelProps (&ts.skin, e.get(), props);

    ORBLabelComponent label;
    label.applyProps (props);
    // The label adds 4 pixels to the measured width, rounded up, and likewise to the font height:
    // 14 + 4 = 18.
    const auto expectedWidth = static_cast<int> (std::ceil (getTextWidth (props.font, "Gain"))) + 4;
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (3, 4, expectedWidth, 18));
    EXPECT_EQ (label.getText(), "Gain");
    // The text also becomes the component's name.
    EXPECT_EQ (label.juce::Component::getName(), "Gain");
    EXPECT_EQ (label.getJustificationType().getFlags(), 0);
    // No font colour was given, so the text colour is the record's default of 0, which is fully
    // transparent.
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0x00000000));
    EXPECT_FLOAT_EQ (label.getMinimumHorizontalScale(), 0.7f);

    auto withImage = widget ({{"text", "Gain"}, {"backgroundImage", ts.imagePath}});
    // The same record is used again. The reset clears the position 3, 4 from the first read, which
    // is why the next label starts at 0, 0.
    readLabelProps (&ts.skin, withImage.get(), props);
    // createLabel hands back a label that the caller owns, so it goes straight into a unique_ptr.
    std::unique_ptr<ORBLabelComponent> imageLabel (createLabel (props));
    // With a background image the missing size comes from the image, 30 x 20, and the text is not
    // measured for it.
    EXPECT_EQ (imageLabel->getBounds(), juce::Rectangle<int> (0, 0, 30, 20));
    // A zero placement takes the image's own size.
    EXPECT_EQ (imageLabel->getBackgroundPlacement(), juce::Rectangle<int> (0, 0, 30, 20));
}

TEST (LabelApplyProps, InvalidRecordLeavesTheLabelAlone)
{
    ORBLabelComponent label;
    label.setBounds (1, 2, 3, 4);
    label.setText ("kept", juce::dontSendNotification);
    // A record that no read has filled is not valid, so applyProps returns with the label's text
    // and bounds untouched.
    LabelProps props;
    props.text = "new";
    label.applyProps (props);
    EXPECT_EQ (label.getText(), "kept");
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST (LabelApplyProps, ConfiguresShadowStatesBorderAndAlpha)
{
    TestSkin ts ("labelapply2");
    auto e = widget ({{"bounds", "0,0,80,20"},
                      {"text", "Mix"},
                      {"borderSize", "3"},
                      {"maxLineCount", "2"},
                      {"normalTextColor", "FF0000FF"},
                      {"selectedTextColor", "FFFF0000"},
                      {"useAlpha", "true"},
                      {"alpha", "1"},
                      {"useDropshadow", "true"},
                      {"dropshadowRadius", "5000"},
                      {"tooltip", "tip"},
                      {"accessibilityLabel", "Mix level"},
                      {"backgroundSvg", ts.drawablePath},
                      {"backgroundImage", ts.imagePath}});
    LabelProps props;
    readLabelProps (&ts.skin, e.get(), props);

    ORBLabelComponent label;
    label.applyProps (props);
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (3));
    EXPECT_EQ (label.getMaxLineCount(), 2);
    // The normal and selected text colours in the element are what switch the state colours on.
    EXPECT_TRUE (label.areStateColoursEnabled());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xFF0000FF));
    label.setSelected (true);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xFFFF0000));
    // The alpha attribute ends up as the label's alpha while disabled. Without it the default is
    // one half, as the painting tests show.
    EXPECT_FLOAT_EQ (label.getDisabledAlpha(), 1.0f);
    EXPECT_TRUE (label.isDropShadowInstalled());
    // The 5000 in the element is already limited when the record is read, which keeps the blur
    // affordable.
    EXPECT_EQ (label.getDropShadow().radius, LabelProps::maxDropShadowRadius);
    EXPECT_EQ (label.getTooltip(), "tip");
    // The two getters differ on purpose: getTooltip returns the tooltip, while getTooltipText
    // returns the accessibility label when one is given.
    EXPECT_EQ (label.getTooltipText(), "Mix level");
    // The drawable wins over the image; the label holds its own copy.
    ASSERT_NE (label.getBackgroundDrawable(), nullptr);
    // A DrawableImage here would mean that the background image had been chosen, so the cast must
    // fail.
    EXPECT_EQ (dynamic_cast<const juce::DrawableImage*> (label.getBackgroundDrawable()), nullptr);
    // A different pointer shows the copy, so the label does not depend on the skin's drawable
    // staying alive.
    EXPECT_NE (label.getBackgroundDrawable(), ts.skin.getDrawable (ts.drawablePath, false));

    // A record without a shadow takes the installed one away.
    auto plain = widget ({{"bounds", "0,0,80,20"}, {"text", "Mix"}});
    readLabelProps (&ts.skin, plain.get(), props);
    // The record goes to the same label again, so settings from the first one have to be undone
    // and not merely left out.
    label.applyProps (props);
    EXPECT_FALSE (label.isDropShadowInstalled());
    // The component keeps only a plain pointer to its effect, so it must be cleared along with the
    // shadow.
    EXPECT_EQ (label.getComponentEffect(), nullptr);
}

// A shadowed label is painted through an image of its own size: one a skin makes far larger
// than any screen paints without its shadow instead of asking for gigabytes.
TEST (LabelApplyProps, AShadowIsLeftOffALabelTooLargeToPaintThroughAnImage)
{
    TestSkin ts ("labelshadowsize");
    // The three shapes exceed the limit in both directions, in height only and in width only,
    // because one long side is enough to drop the shadow.
    for (const auto* bounds : {"0,0,100000,100000", "0,0,80,100000", "0,0,100000,20"})
    {
        auto e = widget ({{"bounds", bounds}, {"text", "Mix"}, {"useDropshadow", "true"}});
        LabelProps props;
        readLabelProps (&ts.skin, e.get(), props);
        ORBLabelComponent label;
        label.applyProps (props);
        ASSERT_FALSE (label.isDropShadowInstalled()) << bounds;

        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        // paintEntireComponent includes the component's effect, which a direct call to paint would
        // skip. The image is just 64 x 64, so only an effect would need a buffer of the label's
        // own size.
        label.paintEntireComponent (g, false);

        // Brought to a screen's size, it has its shadow again.
        label.setSize (80, 20);
        // The label remembers that a shadow was asked for and decides again on each of these size
        // changes, without another applyProps.
        EXPECT_TRUE (label.isDropShadowInstalled()) << bounds;
        // One pixel above the limit in a single direction is enough to take the shadow away again.
        label.setSize (80, ORBLabelComponent::maxShadowedSide + 1);
        EXPECT_FALSE (label.isDropShadowInstalled()) << bounds;
    }
}

// The renderer sizes the outline's edge table by the whole rectangle before clipping it: a
// label far larger than any screen paints its text and background but not its outline.
TEST (LabelApplyProps, ALabelFarLargerThanAnyScreenPaintsWithoutItsOutline)
{
    TestSkin ts ("labelhugeoutline");
    // Two billion still fits into a 32-bit int, whose maximum is 2147483647, so the bounds
    // themselves are valid.
    for (const auto* bounds : {"0,0,2000000000,2000000000", "0,0,80,2000000000", "0,0,2000000000,20"})
    {
        auto e = widget ({{"bounds", bounds}, {"text", "Mix"}});
        LabelProps props;
        readLabelProps (&ts.skin, e.get(), props);
        ORBLabelComponent label;
        label.applyProps (props);
        // The colour is set after applyProps so that the record cannot overwrite it.
        label.setColour (juce::Label::outlineColourId, juce::Colours::red);

        juce::Image image (juce::Image::ARGB, 64, 64, true);
        {
            // The inner block ends the Graphics object before the pixels are read, so that its
            // drawing is finished.
            juce::Graphics g (image);
            label.paintEntireComponent (g, false);
        }
        // A drawn outline would make this corner pixel opaque red. An alpha equal to the
        // background's means that only the background reached it.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), label.findColour (juce::Label::backgroundColourId).getAlpha())
            << bounds;
    }

    // At a screen's size the outline is drawn.
    ORBLabelComponent label;
    label.setBounds (0, 0, 20, 20);
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (image);
        label.paintEntireComponent (g, false);
    }
    // The pixel lies on the left edge, halfway down, where only the outline can be red.
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colours::red);
}

TEST (LabelSetters, FontHeightGrowsTheLabelOnly)
{
    ORBLabelComponent label;
    label.setBounds (0, 0, 50, 20);
    // The font no longer fits into 20 pixels, so the label grows to 30.
    label.setFontHeight (30.0f);
    EXPECT_EQ (label.getHeight(), 30);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 30.0f);
    label.setFontHeight (12.0f);
    // A smaller font does not shrink the label again.
    EXPECT_EQ (label.getHeight(), 30);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.0f);
    label.setFontHeight (-5.0f);
    // A negative height is raised to 0.1, the smallest one a font may have.
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 0.1f);
}

TEST (LabelSetters, FitWidthToTextCountsThreeBlanks)
{
    ORBLabelComponent label;
    label.setBounds (4, 5, 1, 20);
    label.fitWidthToText();
    // An empty text is measured as three blanks, so the label keeps some width and does not
    // collapse to zero.
    EXPECT_EQ (label.getWidth(), static_cast<int> (std::ceil (getTextWidth (label.getFont(), "   "))));
    EXPECT_GT (label.getWidth(), 0);
    EXPECT_EQ (label.getPosition(), juce::Point<int> (4, 5));
}

TEST (LabelSetters, LayoutConstructorTakesColoursFromTheLabel)
{
    // The separate height argument overrides the font's own 12 and is limited to 10000.
    ORBLabelComponent label (10, 20, 100, 30, "name", "text", juce::Font (12.0f), 50000.0f, 0xFF00FF00, 36);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 20, 100, 30));
    EXPECT_EQ (label.getText(), "text");
    EXPECT_EQ (label.juce::Component::getName(), "name");
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 10000.0f);
    EXPECT_EQ (label.getJustificationType().getFlags(), 36);

    // State colours come on with setStateColours; the normal pair is the label's own.
    label.setStateColours (0xFF00FF00, 0, 0xFF0000FF, 0, 0xFFFF0000, 0);
    label.updateMouseOverState (true, false);
    EXPECT_FALSE (label.isMouseOverState()); // an invisible label is never "over"
    label.setVisible (true);
    label.updateMouseOverState (true, false);
    EXPECT_TRUE (label.isMouseOverState());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xFFFF0000));
    label.setEnabled (false);
    // Even when told that the mouse is over it, a disabled label refuses the state and shows the
    // normal green again.
    label.updateMouseOverState (true, false);
    EXPECT_FALSE (label.isMouseOverState());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xFF00FF00));
}
} // namespace
