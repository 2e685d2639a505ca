/*
 * Builds buttons and drawables from XML skin elements and checks what each factory made of the
 * attributes. The fixture owns a small skin; a test parses an element, hands both to a factory and
 * inspects the object that comes back. The tests pin down the defaults for missing, empty or
 * unknown attributes, which differ between the factories, and the cases where one image or colour
 * stands in for another. The last suite goes on to paint a button made this way and looks for the
 * label's colour among the pixels.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/ORBToggleButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
using R = RectTextButton;

// `skin` points into `test`, so it is valid for the life of the fixture and no longer. googletest
// makes a new fixture for each test, so a change to the skin object doesn't carry over.
class SkinFactories : public ::testing::Test
{
protected:
    TestSkin test;
    const SkinManager* skin = &test.skin;
};

// A null skin and a null element each have to give null rather than a crash. The image factory at
// the end is tried without a skin alone.
TEST_F (SkinFactories, NothingWithoutElementOrSkin)
{
    auto e = widget (R"(<Widget name="b" bounds="0,0,10,10" upImage="img/red.png"/>)");
    EXPECT_EQ (createRectTextButtonFromSkin (nullptr, e.get()), nullptr);
    EXPECT_EQ (createRectTextButtonFromSkin (skin, nullptr), nullptr);
    EXPECT_EQ (createToggleButtonFromSkin (nullptr, e.get()), nullptr);
    EXPECT_EQ (createToggleButtonFromSkin (skin, nullptr), nullptr);
    EXPECT_EQ (createCheckBoxFromSkin (nullptr, e.get()), nullptr);
    EXPECT_EQ (createCheckBoxFromSkin (skin, nullptr), nullptr);
    EXPECT_EQ (createPaintedButtonFromSkin (nullptr, e.get(), true), nullptr);
    EXPECT_EQ (createPaintedButtonFromSkin (skin, nullptr, true), nullptr);
    EXPECT_EQ (createDrawableButtonFromSkin (nullptr, e.get(), "b", nullptr, true), nullptr);
    EXPECT_EQ (createDrawableButtonFromSkin (skin, nullptr, "b", nullptr, true), nullptr);
    EXPECT_EQ (createImageDrawableFromSkin (nullptr, e.get()), nullptr);
}

// `attributes` is pasted into the shape's tag as it stands, so it has to be valid XML attribute
// text; an empty string gives a shape with neither btnState nor mouseOver.
struct ShapeCase
{
    const char* name;
    const char* attributes;
    std::vector<int> records; // the looks that receive the shape
};

void PrintTo (const ShapeCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used because the fixture already derives from ::testing::Test;
// TestWithParam would bring in a second copy of that base.
class RectTextShapeSlots : public SkinFactories, public ::testing::WithParamInterface<ShapeCase>
{
};

TEST_P (RectTextShapeSlots, ShapeLandsInItsLooks)
{
    auto e = widget (juce::String (R"(<Widget name="b" bounds="0,0,40,20"><shape color="FF112233" )") +
                     GetParam().attributes + "/></Widget>");
    std::unique_ptr<R> button (createRectTextButtonFromSkin (skin, e.get()));
    ASSERT_NE (button, nullptr);
    // Looks are gathered in ascending record number and compared as a list, so a row has to name
    // its records in that order.
    std::vector<int> got;
    for (int r = 0; r < R::numRecords; ++r)
        if (!button->getRecord (static_cast<R::Record> (r)).shapes.isEmpty())
            got.push_back (r);
    EXPECT_EQ (got, GetParam().records);
}

// btnState picks the state and mouseOver picks between that state's two records; the over state
// has a single one. Without a state, or with an unknown word, the shape goes to all three states:
// `none` gives normal, over and down, while `noneOver` gives normal-on, over and down-on.
INSTANTIATE_TEST_SUITE_P (
    Table, RectTextShapeSlots,
    ::testing::Values (
        ShapeCase{"normal", R"(btnState="buttonNormal")", {R::normalRecord}},
        ShapeCase{"normalOver", R"(btnState="buttonNormal" mouseOver="true")", {R::normalOnRecord}},
        ShapeCase{"overOver", R"(btnState="buttonOver" mouseOver="true")", {R::overRecord}},
        ShapeCase{"down", R"(btnState="buttonDown")", {R::downRecord}},
        ShapeCase{"downOver", R"(btnState="buttonDown" mouseOver="true")", {R::downOnRecord}},
        ShapeCase{"none", "", {R::normalRecord, R::overRecord, R::downRecord}},
        ShapeCase{"noneOver", R"(mouseOver="true")", {R::normalOnRecord, R::overRecord, R::downOnRecord}},
        ShapeCase{"unknownState", R"(btnState="buttonPressed")", {R::normalRecord, R::overRecord, R::downRecord}}),
    [] (const auto& p) { return std::string (p.param.name); });

TEST_F (SkinFactories, RectTextButtonAttributes)
{
    auto e = widget (R"(<Widget name="Scene 1" bounds="2.4,3.6,40.2,20" toolTip="Tip" isToggle="true">
        <shape btnState="buttonNormal" type="ellipse_line" color="white" opacity="0.5" radius="3" lineThickness="2" bounds="1,2,3,4"/>
        <shape btnState="buttonNormal" type="stroked"/>
        <shape btnState="buttonNormal" type="down_arrow"/>
      </Widget>)");
    std::unique_ptr<R> button (createRectTextButtonFromSkin (skin, e.get()));
    EXPECT_EQ (button->juce::Component::getName(), "Scene 1");
    // Each number is rounded by itself: 2.4 to 2, 3.6 to 4 and 40.2 to 40. Rounding the edges
    // instead would take the right one from 42.6 to 43 and make the width 41.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (2, 4, 40, 20));
    EXPECT_EQ (button->getTooltip(), "Tip");
    // The tooltip doubles as the accessible description unless accessibility_description is given,
    // as in the second widget below.
    EXPECT_EQ (button->getDescription(), "Tip");
    EXPECT_TRUE (button->getClickingTogglesState());

    const auto& shapes = button->getRecord (R::normalRecord).shapes;
    // Shapes for the same look pile up in the order of their elements, whereas a later label
    // replaces an earlier one.
    ASSERT_EQ (shapes.size(), 3);
    EXPECT_EQ (shapes[0].type, RectTextButtonShape::ellipseLine);
    EXPECT_EQ (shapes[0].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ (shapes[0].opacity, 0.5f);
    EXPECT_FLOAT_EQ (shapes[0].cornerRadius, 3.0f);
    EXPECT_FLOAT_EQ (shapes[0].lineThickness, 2.0f);
    EXPECT_EQ (shapes[0].bounds, juce::Rectangle<float> (1, 2, 3, 4));
    EXPECT_EQ (shapes[1].type, RectTextButtonShape::rectFill); // a word outside the list
    // The button skips a shape whose colour is 0, so a shape without a colour is stored but not
    // painted.
    EXPECT_EQ (shapes[1].colour, 0u);                          // "color" is always read
    EXPECT_FLOAT_EQ (shapes[1].opacity, 1.0f);
    EXPECT_EQ (shapes[2].type, RectTextButtonShape::downArrow);

    auto described = widget (R"(<Widget name="b" toolTip="Tip" accessibility_description="Spoken"/>)");
    std::unique_ptr<R> other (createRectTextButtonFromSkin (skin, described.get()));
    EXPECT_EQ (other->getDescription(), "Spoken");
    EXPECT_FALSE (other->getClickingTogglesState());
}

TEST_F (SkinFactories, RectTextButtonLabels)
{
    auto e = widget (R"(<Widget name="b" bounds="0,0,80,24">
        <label btnState="buttonNormal" text="First"/>
        <label btnState="buttonNormal" text="Second" color="FF00FF00" fontSize="15" useDropshadow="true"/>
        <label btnState="buttonOver" text="Over" bounds="0,0,0,20" dropshadowRadius="100000" dropshadowColor="FF0000FF" dropshadowOffset="2,3"/>
        <label btnState="buttonDown" text="Down" bounds="4,2,30,10" textJustify="left" font="Fonts/Roboto-Regular.ttf"/>
        <master_label text="Master" fontSize="9"/>
        <master_label text="Ignored"/>
      </Widget>)");
    std::unique_ptr<R> button (createRectTextButtonFromSkin (skin, e.get()));

    const auto& normal = button->getRecord (R::normalRecord).label;
    EXPECT_EQ (normal.text, "Second"); // a later label for the same look replaces the earlier
    EXPECT_EQ (normal.colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ (normal.fontSize, 15.0f);
    EXPECT_FLOAT_EQ (normal.font.getHeight(), 15.0f);
    EXPECT_EQ (normal.useDropShadow, 1);
    // With radius 0 the button paints the text without a shadow, even though useDropshadow is
    // true.
    EXPECT_EQ (normal.dropShadowRadius, 0);                              // a missing radius reads as 0
    EXPECT_EQ (normal.rectangle, juce::Rectangle<float> (0, 0, 80, 24)); // no bounds: the whole button
    EXPECT_EQ (normal.justification.getFlags(), 0);                      // textJustify is always read

    const auto& over = button->getRecord (R::overRecord).label;
    EXPECT_EQ (over.rectangle, juce::Rectangle<float> (0, 0, 80, 24)); // a width of 0: the whole button
    // The 100000 from the skin is cut to the limit while reading, so the record never holds the
    // oversized value.
    EXPECT_EQ (over.dropShadowRadius, RectTextButtonLabel::maxDropShadowRadius);
    EXPECT_EQ (over.dropShadowColour, 0xFF0000FFu);
    EXPECT_EQ (over.dropShadowOffset, juce::Point<int> (2, 3));
    EXPECT_EQ (over.colour, 0u);

    const auto& down = button->getRecord (R::downRecord).label;
    EXPECT_EQ (down.rectangle, juce::Rectangle<float> (4, 2, 30, 10));
    EXPECT_EQ (down.justification.getFlags(), juce::Justification::left);
    EXPECT_TRUE (down.font.getTypefaceName().containsIgnoreCase ("Roboto")) << down.font.getTypefaceName();

    // For the master label the first element wins, the opposite of the rule for state labels. Its
    // text also takes the place of the element's name, "b", as the component name.
    EXPECT_EQ (button->getLabelText(), "Master");
    EXPECT_FLOAT_EQ (button->getButtonLabel().fontSize, 9.0f);
    EXPECT_EQ (button->juce::Component::getName(), "Master");
}

TEST_F (SkinFactories, RectTextButtonImages)
{
    auto e = widget (R"(<Widget name="b" bounds="0,0,40,20">
        <image image="svg/green.svg" imageBounds="1,1,10,10" opacityNormal="0.5" btnState="buttonOver"/>
        <image image="svg/white.svg" imageBounds="0,0,5,5" btnState="buttonDown" mouseOver="true"/>
        <image image="svg/green.svg" imageBounds="0,0,5,5"/>
        <image image="svg/missing.svg" imageBounds="0,0,5,5" btnState="buttonNormal"/>
      </Widget>)");
    std::unique_ptr<R> button (createRectTextButtonFromSkin (skin, e.get()));
    const auto& over = button->getRecord (R::overRecord).images;
    // These are the first image, placed by its btnState, and the third, which names no state and
    // so goes to normal, over and down. The file that doesn't exist adds nothing, hence one image
    // in normal although two elements aim at it.
    ASSERT_EQ (over.size(), 2);
    EXPECT_FLOAT_EQ (over[0]->opacity, 0.5f);
    EXPECT_EQ (over[0]->rectangle, juce::Rectangle<float> (1, 1, 10, 10));
    EXPECT_NE (over[0]->drawable.get(), skin->getDrawable ("svg/green.svg", false)); // a copy
    EXPECT_EQ (button->getRecord (R::downOnRecord).images.size(), 1);
    EXPECT_EQ (button->getRecord (R::downRecord).images.size(), 1);
    EXPECT_EQ (button->getRecord (R::normalRecord).images.size(), 1);
}

TEST_F (SkinFactories, DrawableButtonImagesAndTheirStandIns)
{
    auto upOnly = widget (R"(<Widget upImage="img/blue.png"/>)");
    // The indexes follow the order of juce::DrawableButton::setImages: normal, over, down,
    // disabled, then the same four for the on state. An up image alone also fills index 4,
    // normal-on, and the rest stay null.
    auto images = readDrawableButtonImages (*skin, *upOnly);
    EXPECT_NE (images[0], nullptr);
    EXPECT_EQ (images[4], images[0]);
    for (size_t i : {1u, 2u, 3u, 5u, 6u, 7u})
        EXPECT_EQ (images[i], nullptr) << i;

    auto withDown = widget (R"(<Widget upImage="img/blue.png" downImage="img/red.png"/>)");
    images = readDrawableButtonImages (*skin, *withDown);
    EXPECT_NE (images[2], nullptr);
    EXPECT_EQ (images[3], images[2]); // disabled
    EXPECT_EQ (images[6], images[2]); // down-on
    EXPECT_EQ (images[1], nullptr);
    EXPECT_EQ (images[7], nullptr);

    // Without width and height the button takes the up image's size.
    std::unique_ptr<ORBDrawableButton> button (
        createDrawableButtonFromSkin (skin, upOnly.get(), "Drawable", nullptr, false));
    // The up image measures 8 x 6, and without a position the button sits at the origin.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, 0, 8, 6));
    EXPECT_EQ (button->juce::Component::getName(), "Drawable");
    EXPECT_NE (button->getNormalImage(), nullptr);
    // The factory's last argument sets this; the next test passes true. The null listener passed
    // before it is accepted as well.
    EXPECT_FALSE (button->getAnyMouseButtonClicks());
    EXPECT_EQ (button->getLabel(), nullptr); // no "labelTextRect", no label
}

TEST_F (SkinFactories, DrawableButtonStyleAndLabel)
{
    // An empty style and an unknown one differ: empty text gives ImageStretched, while a word
    // outside the list, such as "Stretched", gives ImageRaw.
    EXPECT_EQ (drawableButtonStyleFromSkin (""), juce::DrawableButton::ImageStretched);
    EXPECT_EQ (drawableButtonStyleFromSkin ("ImageFitted"), juce::DrawableButton::ImageFitted);
    EXPECT_EQ (drawableButtonStyleFromSkin ("ImageAboveTextLabel"), juce::DrawableButton::ImageAboveTextLabel);
    EXPECT_EQ (drawableButtonStyleFromSkin ("ImageOnButtonBackground"), juce::DrawableButton::ImageOnButtonBackground);
    EXPECT_EQ (drawableButtonStyleFromSkin ("ImageStretched"), juce::DrawableButton::ImageStretched);
    EXPECT_EQ (drawableButtonStyleFromSkin ("Stretched"), juce::DrawableButton::ImageRaw);

    // Declared before the button and so destroyed after it; a juce button keeps a plain pointer to
    // its listener, which must not outlive the object.
    struct Listener : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    } listener;

    auto e = widget (R"(<Widget upImage="img/blue.png" positionX="3" positionY="4" width="30" height="12"
        style="ImageFitted" toolTip="Tip" labelTextRect="0,0,0,0" labelFontColor="FF102030" labelFontColorOver="FF405060"
        labelFontSize="11"/>)");
    std::unique_ptr<ORBDrawableButton> button (createDrawableButtonFromSkin (skin, e.get(), "d", &listener, true));
    EXPECT_EQ (button->getStyle(), juce::DrawableButton::ImageFitted);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (3, 4, 30, 12));
    EXPECT_EQ (button->getTooltip(), "Tip");
    ASSERT_NE (button->getLabel(), nullptr);
    // A labelTextRect with zero sizes makes the label cover the whole 30 x 12 button. Leaving the
    // attribute out would mean no label at all.
    EXPECT_EQ (button->getLabel()->getBounds(), juce::Rectangle<int> (0, 0, 30, 12));
    EXPECT_EQ (button->getLabel()->findColour (juce::Label::textColourId).getARGB(), 0xFF102030u);
    EXPECT_FLOAT_EQ (button->getLabel()->getFont().getHeight(), 11.0f);

    // The handlers are called directly, so the colour can be followed one event at a time. The
    // widget gives no colour for pressed, and the press goes back to the plain label colour
    // instead of keeping the over colour.
    button->mouseEnter (mouseAt (*button, {1.0f, 1.0f}, {}));
    EXPECT_EQ (button->getLabel()->findColour (juce::Label::textColourId).getARGB(), 0xFF405060u);
    button->mouseDown (mouseAt (*button, {1.0f, 1.0f}));
    EXPECT_EQ (button->getLabel()->findColour (juce::Label::textColourId).getARGB(), 0xFF102030u); // down = label
    // Ends the press, so that the click below starts from a released button.
    button->mouseUp (mouseAt (*button, {1.0f, 1.0f}));

    // A juce component starts out invisible, and a juce button takes no press in that condition,
    // so this has to come before the click. The count of exactly 1 also shows that the press and
    // release above did not reach the listener.
    button->setVisible (true);
    click (*button, {1.0f, 1.0f});
    EXPECT_EQ (listener.clicks, 1);
}

TEST_F (SkinFactories, ToggleButtonLabelOnlyWithAFont)
{
    auto noFont = widget (R"(<Widget ctrlBounds="0,0,60,20" positionBtnX="2" positionBtnY="3" imageOff="img/blue.png"
        imageOn="img/red.png" text="Phase"/>)");
    std::unique_ptr<ORBToggleButton> plain (createToggleButtonFromSkin (skin, noFont.get()));
    EXPECT_EQ (plain->getBounds(), juce::Rectangle<int> (0, 0, 60, 20));
    // The position comes from positionBtnX and positionBtnY, the size from the off image, 8 x 6.
    EXPECT_EQ (plain->getImageRectangle(), juce::Rectangle<int> (2, 3, 8, 6));
    // Without a labelFont there is no label: the text attribute is dropped and the name stays the
    // class's default.
    EXPECT_TRUE (plain->labels[0].text.isEmpty());
    EXPECT_TRUE (plain->getWantsKeyboardFocus());
    EXPECT_EQ (plain->juce::Component::getName(), "ORBToggleButton");

    auto withFont = widget (R"(<Widget ctrlBounds="0,0,60,20" imageOff="img/blue.png" text="Phase"
        labelFont="Fonts/Roboto-Regular.ttf" labelFontColor="FF112233" labelFontSize="13" labelTextRect="10,0,0,0"
        labelFontColorOn="FF00FF00" labelFontColorOver="FF0000FF"/>)");
    std::unique_ptr<ORBToggleButton> labelled (createToggleButtonFromSkin (skin, withFont.get()));
    const auto& label = labelled->labels[0];
    EXPECT_EQ (label.text, "Phase");
    // The zero width and height turn into the control's 60 x 20 while x stays at 10, so the
    // rectangle runs to 70, past the control's right edge.
    EXPECT_EQ (label.rectangle, juce::Rectangle<int> (10, 0, 60, 20));
    EXPECT_EQ (label.colour, 0xFF112233u);
    EXPECT_FLOAT_EQ (label.fontSize, 13.0f);
    // 36 is juce::Justification::centred, 4 for horizontal plus 32 for vertical. A missing
    // justification means centred here, whereas a RectTextButton label gets flags of 0.
    EXPECT_EQ (label.justification.getFlags(), 36);
    EXPECT_EQ (label.useStateColours, 1);
    EXPECT_EQ (label.colourOn, 0xFF00FF00u);
    EXPECT_EQ (label.colourOff, 0xFF00FF00u); // the state colours default to the on colour
    EXPECT_EQ (label.colourPressed, 0xFF00FF00u);
    EXPECT_EQ (label.colourOver, 0xFF0000FFu);
    // The state colours are written to the second label too, not just to the one that holds the
    // text.
    EXPECT_EQ (labelled->labels[1].colourOver, 0xFF0000FFu);
}

TEST_F (SkinFactories, CheckBox)
{
    auto e = widget (R"(<Widget bounds="5,6,120,18" text="Show tips" fontSize="13" disabledOpacity="0.25"
        fontColor="FF010203" buttonColor="FF040506" tickColor="FF070809" focusedOutlineColor="FF0A0B0C"/>)");
    std::unique_ptr<ORBCheckBox> box (createCheckBoxFromSkin (skin, e.get()));
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (5, 6, 120, 18));
    EXPECT_EQ (box->getButtonText(), "Show tips");
    // The element has no name attribute; its text serves both as button text and as component
    // name.
    EXPECT_EQ (box->juce::Component::getName(), "Show tips");
    EXPECT_EQ (box->getProps().fontSize, 13);
    EXPECT_FLOAT_EQ (box->getProps().disabledOpacity, 0.25f);
    EXPECT_EQ (box->findColour (juce::ToggleButton::textColourId).getARGB(), 0xFF010203u);
    EXPECT_EQ (box->findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF040506u);
    EXPECT_EQ (box->findColour (juce::ToggleButton::tickColourId).getARGB(), 0xFF070809u);
    EXPECT_EQ (box->findColour (ORBCheckBox::focusedOutlineColourId).getARGB(), 0xFF0A0B0Cu);

    // An invisible juce button would ignore the press, so the box is shown first. The click then
    // has to turn the toggle state on.
    box->setVisible (true);
    click (*box, {3.0f, 3.0f});
    EXPECT_TRUE (box->getToggleState());
}

TEST_F (SkinFactories, PaintedButtonOverColoursOnlyWhenGiven)
{
    auto e = widget (R"(<Widget bounds="0,0,40,20" labelNormalColor="FF333333" labelDownColor="FF444444"
        borderNormalColor="FF111111" fillNormalColor1="FF222222" labelText="Go" toggleMode="true" toolTip="Tip"/>)");
    std::unique_ptr<ORBPaintedButton> button (createPaintedButtonFromSkin (skin, e.get(), false));
    // None of the attributes names an over colour, and labelDownColor doesn't count as one. The
    // factory's last argument, false here, decides whether the button wants keyboard focus.
    EXPECT_FALSE (button->getHasOverColours());
    EXPECT_TRUE (button->getClickingTogglesState());
    EXPECT_FALSE (button->getWantsKeyboardFocus());
    EXPECT_EQ (button->ORBEffectParam::getName(), "Go");
    EXPECT_EQ (button->getTooltip(), "Tip");
    // Asked as for a pointer over the button; without over colours the answer has to match the
    // look at rest.
    const auto look = button->chooseLook (true, false);
    EXPECT_EQ (look.label, 0xFF333333u);
    EXPECT_EQ (look.border, 0xFF111111u);
    EXPECT_EQ (button->chooseLook (false, false).label, 0xFF333333u);

    // One over colour is enough to switch the over look on. The element is changed and used again,
    // so the second button differs from the first in this attribute and in the focus argument.
    e->setAttribute ("fillOverColor2", "FF555555");
    std::unique_ptr<ORBPaintedButton> withOver (createPaintedButtonFromSkin (skin, e.get(), true));
    EXPECT_TRUE (withOver->getHasOverColours());
    EXPECT_TRUE (withOver->getWantsKeyboardFocus());
    // The over border, first fill and label then take their normal values.
    const auto over = withOver->chooseLook (true, false);
    EXPECT_EQ (over.border, 0xFF111111u);
    EXPECT_EQ (over.fill1, 0xFF222222u);
    EXPECT_EQ (over.label, 0xFF333333u);
}

TEST_F (SkinFactories, ImageDrawableOnlyForAComposite)
{
    auto e = widget (R"(<Widget image="svg/white.svg" positionX="7" positionY="9"/>)");
    auto drawable = createImageDrawableFromSkin (skin, e.get());
    ASSERT_NE (drawable, nullptr);
    // The skin gives the position, and the drawing itself gives the size of 12 x 8.
    EXPECT_EQ (drawable->getBounds(), juce::Rectangle<int> (7, 9, 12, 8));
    // The result has to be a copy: a juce drawable is a component with one parent and one
    // position, so sharing the skin's object would let one user move it for another.
    EXPECT_NE (drawable.get(), skin->getDrawable ("svg/white.svg", false));

    // The file exists and serves as a button image in other tests, but a bitmap isn't a composite,
    // so the result is null.
    auto png = widget (R"(<Widget image="img/red.png"/>)");
    EXPECT_EQ (createImageDrawableFromSkin (skin, png.get()), nullptr);
}
// A page button as the editors build it: labels for normal, over and down only, then the page
// name written into every look. Under the pointer, off or on, the name must still show (on,
// in the on look: the over look is the off button's).
struct PageButtonCase
{
    const char* name;
    bool on;
    juce::Button::ButtonState state;
    // Tells which label was painted, since the three labels in the skin text each have their own
    // colour.
    juce::uint32 textColour;
};

void PrintTo (const PageButtonCase& c, std::ostream* os) { *os << c.name; }

class PageButtonLabel : public SkinFactories, public ::testing::WithParamInterface<PageButtonCase>
{
};

TEST_P (PageButtonLabel, ShowsThePageNameInEveryLook)
{
    const auto& c = GetParam();
    // No element sets mouseOver, so normal-on and down-on get neither shape nor label from the
    // skin. The rows with `on` set also need isToggle="1" to be read as true, because a plain
    // button ignores its toggle state.
    auto e = widget (R"(<Widget name="btnPage" bounds="0,0,100,38" isToggle="1">
      <shape btnState="buttonNormal" type="rect_fill" bounds="0,0,100,38" color="FF33373D"/>
      <shape btnState="buttonOver" type="rect_fill" bounds="0,0,100,38" color="FF454A52"/>
      <shape btnState="buttonDown" type="rect_fill" bounds="0,0,100,38" color="FFA08020"/>
      <label btnState="buttonNormal" text="Page" bounds="0,0,100,38" font="Fonts/Roboto-Regular.ttf" fontSize="13" color="FFE6E6E6" textJustify="centred"/>
      <label btnState="buttonOver" text="Page" bounds="0,0,100,38" font="Fonts/Roboto-Regular.ttf" fontSize="13" color="FFFFFFFF" textJustify="centred"/>
      <label btnState="buttonDown" text="Page" bounds="0,0,100,38" font="Fonts/Roboto-Regular.ttf" fontSize="13" color="FF1C1E22" textJustify="centred"/>
    </Widget>)");
    std::unique_ptr<R> button (createRectTextButtonFromSkin (skin, e.get()));
    ASSERT_NE (button, nullptr);
    // This writes the text into the normal-on and down-on labels as well, which the skin never set
    // up. The expected colours are still those of the skin's own labels, so having text must not
    // by itself make one of those two looks win.
    button->setLabelTextForAllStates ("Main 2");
    button->setToggleState (c.on, juce::dontSendNotification);
    button->setState (c.state);

    const auto image = paintToImage (*button);
    const auto want = juce::Colour (c.textColour);
    // A pixel counts when each channel is less than 24 away, which leaves room for antialiasing.
    // The shapes behind the text differ far more than that in red and green. The normal label's
    // 0xE6 is 25 below 0xFF, so it can't pass for the over label.
    const auto textPixels = PaintHelpers::countPixels (image, image.getBounds(),
                                                       [want] (juce::Colour p)
                                                       {
                                                           return std::abs (p.getRed() - want.getRed()) < 24 &&
                                                                  std::abs (p.getGreen() - want.getGreen()) < 24 &&
                                                                  std::abs (p.getBlue() - want.getBlue()) < 24;
                                                       });
    EXPECT_GT (textPixels, 20);
}

using BS = juce::Button::ButtonState;
// offPressed expects the over label because an off button that is pressed tries normal-on and then
// over, just as under the pointer. The rows with `on` set expect the down label: it is the on look
// at rest, and the fallback when down-on has no label of its own.
INSTANTIATE_TEST_SUITE_P (Looks, PageButtonLabel,
                          ::testing::Values (PageButtonCase{"offNormal", false, BS::buttonNormal, 0xFFE6E6E6},
                                             PageButtonCase{"offUnderPointer", false, BS::buttonOver, 0xFFFFFFFF},
                                             PageButtonCase{"offPressed", false, BS::buttonDown, 0xFFFFFFFF},
                                             PageButtonCase{"onNormal", true, BS::buttonNormal, 0xFF1C1E22},
                                             PageButtonCase{"onUnderPointer", true, BS::buttonOver, 0xFF1C1E22}),
                          [] (const auto& test) { return std::string (test.param.name); });
} // namespace
