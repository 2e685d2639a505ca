/*
 * Exercises a button that keeps its content in records, one for each look: normal, normal-on,
 * over, down and down-on. Tests put shapes, images and labels in by state, then either ask
 * chooseRecord which record wins or paint the button into an image and read its pixels. The choice
 * depends on the toggle mode, the toggle state and the pointer state, and is made separately for
 * each kind of content. Later tests cover the label's shadow, drawn through a cache whose render
 * count they read, and the names, click events and ready-made arrow button.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/RectTextButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace ControlTest;

namespace
{
using R = RectTextButton;

// Each look filled with its own colour over the whole 20 x 20 button.
const juce::uint32 recordColour[R::numRecords] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};

// The rectangle is 20 x 20 whatever the button's size, so a test with a larger button has to set
// the bounds again, as the corner test does.
RectTextButtonShape wholeButton (juce::uint32 colour)
{
    RectTextButtonShape s;
    s.bounds = {0.0f, 0.0f, 20.0f, 20.0f};
    s.colour = colour;
    return s;
}

struct ChoiceCase
{
    // googletest also appends this to the test's name, so it has to be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    bool toggling;
    bool on;
    juce::Button::ButtonState state;
    // Which of the optional looks hold shapes: normal-on, over, down-on; normal always
    // does, down unless `emptyDown`.
    bool normalOnShapes, overShapes, downOnShapes, emptyDown;
    int expected; // a record, or -1 for nothing drawn
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the struct's
// namespace; without it a failure would show the row as raw bytes.
void PrintTo (const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class RectTextChoice : public ::testing::TestWithParam<ChoiceCase>
{
};

// Each record that is filled gets its own solid colour, so one pixel in the middle tells which
// record was painted.
TEST_P (RectTextChoice, PaintsTheChosenLook)
{
    const auto& c = GetParam();
    R button;
    button.setSize (20, 20);
    button.setClickingTogglesState (c.toggling);
    button.setToggleState (c.on, juce::dontSendNotification);

    const auto add = [&] (int state, bool onRecord, int record)
    {
        auto s = wholeButton (recordColour[record]);
        // The flag separates the two records that the normal and down states have: stateDown with
        // 0 goes to down, with 1 to down-on.
        s.mouseOver = onRecord ? 1 : 0;
        button.addStateShape (state, s);
    };
    add (R::stateNormal, false, R::normalRecord);
    // Leaving down empty shows that a plain button has no fallback: pressed, it paints nothing
    // although normal holds a shape.
    if (!c.emptyDown)
        add (R::stateDown, false, R::downRecord);
    if (c.normalOnShapes)
        add (R::stateNormal, true, R::normalOnRecord);
    if (c.overShapes)
        add (R::stateOver, false, R::overRecord);
    if (c.downOnShapes)
        add (R::stateDown, true, R::downOnRecord);

    button.setState (c.state);
    const auto pixel = paintToImage (button).getPixelAt (10, 10);
    if (c.expected < 0)
        EXPECT_EQ (pixel.getAlpha(), 0);
    else
        EXPECT_EQ (pixel.getARGB(), recordColour[c.expected]) << std::hex << pixel.getARGB();
}

using BS = juce::Button::ButtonState;
// The rows spell out an order of choice. A plain button follows the pointer state and ignores the
// toggle state. A toggling button that is off shows normal at rest; over or pressed it tries
// normal-on, then over, then normal. One that is on shows down at rest; over or pressed it tries
// down-on, then down. So offDownFallsToBase, with neither normal-on nor over shapes, ends at
// normal, and onOverFallsToBase, without down-on shapes, ends at down.
INSTANTIATE_TEST_SUITE_P (
    Table, RectTextChoice,
    ::testing::Values (
        ChoiceCase{"plainNormal", false, false, BS::buttonNormal, true, true, true, false, R::normalRecord},
        ChoiceCase{"plainOver", false, false, BS::buttonOver, true, true, true, false, R::overRecord},
        ChoiceCase{"plainDown", false, false, BS::buttonDown, true, true, true, false, R::downRecord},
        ChoiceCase{"plainDownEmptyDrawsNothing", false, false, BS::buttonDown, true, true, true, true, -1},
        ChoiceCase{"plainOnIgnoresToggleState", false, true, BS::buttonNormal, true, true, true, false,
                   R::normalRecord},
        ChoiceCase{"offNormal", true, false, BS::buttonNormal, true, true, true, false, R::normalRecord},
        ChoiceCase{"offOverNormalOn", true, false, BS::buttonOver, true, true, true, false, R::normalOnRecord},
        ChoiceCase{"offOverFallsToOver", true, false, BS::buttonOver, false, true, true, false, R::overRecord},
        ChoiceCase{"offDownFallsToBase", true, false, BS::buttonDown, false, false, true, false, R::normalRecord},
        ChoiceCase{"onNormal", true, true, BS::buttonNormal, true, true, true, false, R::downRecord},
        ChoiceCase{"onOverDownOn", true, true, BS::buttonOver, true, true, true, false, R::downOnRecord},
        // The over look is an off button's: an on button under the pointer or pressed keeps
        // its on look when the skin gives it no look of its own for that.
        ChoiceCase{"onDownKeepsTheOnLook", true, true, BS::buttonDown, true, true, false, false, R::downRecord},
        ChoiceCase{"onOverKeepsTheOnLook", true, true, BS::buttonOver, true, true, false, false, R::downRecord},
        ChoiceCase{"onOverFallsToBase", true, true, BS::buttonOver, true, false, false, false, R::downRecord}),
    [] (const auto& p) { return std::string (p.param.name); });

// Shapes, images and label are each chosen by their own kind of content.
TEST (RectTextButton, EachKindOfContentIsChosenOnItsOwn)
{
    R button;
    button.setSize (20, 20);
    button.setClickingTogglesState (true);
    button.setToggleState (true, juce::dontSendNotification);

    button.addStateShape (R::stateOver, wholeButton (0xFF0000FF));
    juce::DrawableRectangle picture;
    // The last argument plays the part of a shape's mouseOver flag: true puts the picture in
    // down-on, so down itself stays without images.
    button.addStateImage (R::stateDown, &picture, {0, 0, 5, 5}, 1.0f, true);
    RectTextButtonLabel label;
    label.text = "On";
    button.setStateLabel (R::stateDown, label);

    // The over shapes are the off button's look; the on button keeps its own.
    EXPECT_EQ (button.chooseRecord (R::Content::shapes, true, false), R::downRecord);
    // On and under the pointer, down-on is tried first. It has an image, so images stop there. It
    // has no shape or label, so those go to down, the shapes even though down holds none.
    EXPECT_EQ (button.chooseRecord (R::Content::images, true, false), R::downOnRecord);
    EXPECT_EQ (button.chooseRecord (R::Content::label, true, false), R::downRecord);
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (button.chooseRecord (R::Content::shapes, true, false), R::overRecord);
    EXPECT_EQ (button.chooseRecord (R::Content::images, true, false), R::normalRecord);
    EXPECT_EQ (button.chooseRecord (R::Content::label, true, false), R::normalRecord);

    // Neither a null drawable nor the state number 7 may add an image to the down record.
    button.addStateImage (R::stateDown, nullptr, {}, 1.0f, false);
    button.addStateImage (7, &picture, {}, 1.0f, false);
    EXPECT_EQ (button.getRecord (R::downRecord).images.size(), 0);
}

TEST (RectTextButton, ShapeWithColourZeroIsSkippedEvenWithAGradient)
{
    R button;
    button.setSize (20, 20);
    // Colour 0 switches off the whole shape, although the gradient's own colours are an opaque
    // red.
    auto s = wholeButton (0);
    s.gradient = 1;
    s.gradientColour1 = s.gradientColour2 = 0xFFFF0000;
    s.gradientPoint2 = {20.0f, 20.0f};
    button.addStateShape (R::stateNormal, s);
    EXPECT_TRUE (inkBounds (paintToImage (button)).isEmpty());

    // The same shape with a colour draws its gradient, at the shape's opacity.
    s.colour = 0xFF00FF00;
    // The first shape stays in the record and is still skipped. Half opacity gives an alpha of
    // about 0.5 x 255 = 128. getPixelAt returns unpremultiplied colour, so red stays near 255 at
    // that alpha, and it shows that the gradient was used and not the green of `colour`.
    s.opacity = 0.5f;
    button.addStateShape (R::stateNormal, s);
    const auto pixel = paintToImage (button).getPixelAt (10, 10);
    EXPECT_NEAR (pixel.getAlpha(), 128, 2);
    EXPECT_GT (pixel.getRed(), 200);
}

TEST (RectTextButton, ShapeKindsAndSquareCorners)
{
    R button;
    button.setSize (40, 40);
    auto square = wholeButton (0xFFFF0000);
    square.bounds = {0.0f, 0.0f, 40.0f, 40.0f};
    button.addStateShape (R::stateNormal, square);
    EXPECT_EQ (paintToImage (button).getPixelAt (0, 0).getARGB(), 0xFFFF0000u);

    R rounded;
    rounded.setSize (40, 40);
    // With radius 10 the corner's circle is centred at (10, 10). The centre of pixel (0, 0) is
    // about 13.4 away, outside the circle, so the pixel stays clear.
    square.cornerRadius = 10.0f;
    rounded.addStateShape (R::stateNormal, square);
    EXPECT_EQ (paintToImage (rounded).getPixelAt (0, 0).getAlpha(), 0);

    // A down arrow points down: wide at its top, one point at its bottom middle.
    R arrow;
    arrow.setSize (40, 40);
    RectTextButtonShape a;
    a.type = RectTextButtonShape::downArrow;
    a.bounds = {0.0f, 0.0f, 40.0f, 20.0f};
    a.colour = 0xFFFFFFFF;
    arrow.addStateShape (R::stateNormal, a);
    const auto image = paintToImage (arrow);
    // The sides run from (0, 0) and (40, 0) to the point (20, 20), so at depth y the arrow spans x
    // from y to 40 - y. Pixel (2, 1) lies inside; at row 18 the span is about 18 to 22, which
    // leaves out x = 2; at row 17 it still covers x = 20.
    EXPECT_EQ (image.getPixelAt (2, 1).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (2, 18).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 17).getAlpha(), 255);
}

TEST (RectTextButton, LabelTextAreaAndLines)
{
    // The text area is the label's rectangle less 5 at the left and right and 1 at the top and
    // bottom: 100 - 10 = 90 and 30 - 2 = 28.
    const auto area = R::labelTextArea ({0.0f, 0.0f, 100.0f, 30.0f});
    EXPECT_EQ (area, juce::Rectangle<int> (5, 1, 90, 28));
    // Whole lines that fit are counted, with a minimum of one: 28 / 12 gives 2, while 28 / 40
    // would give 0 and becomes 1.
    EXPECT_EQ (R::labelLineCount (area, 12.0f), 2);
    EXPECT_EQ (R::labelLineCount (area, 40.0f), 1);
    // The numbers agree with rounding the edges after the inset: left 5.4 to 5, right 5.6 to 6,
    // top 1.6 to 2, bottom 9.6 to 10. Rounding the width of 0.2 by itself would give 0, not 1.
    EXPECT_EQ (R::labelTextArea ({0.4f, 0.6f, 10.2f, 10.0f}), juce::Rectangle<int> (5, 2, 1, 8));
}

// Finds the strongest pixel anywhere, so a test can judge the text's opacity without knowing where
// the font puts its strokes. An image without pixels gives 0.
int maxAlpha (const juce::Image& image)
{
    int best = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            best = juce::jmax (best, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
    return best;
}

RectTextButtonLabel whiteLabel (const juce::String& text)
{
    RectTextButtonLabel label;
    label.text = text;
    label.colour = 0xFFFFFFFF;
    label.fontSize = 20.0f;
    label.rectangle = {0.0f, 0.0f, 100.0f, 30.0f};
    return label;
}

TEST (RectTextButton, DisabledHalvesTheLabelAndDimsTheButton)
{
    R button;
    button.setSize (100, 30);
    button.setStateLabel (R::stateNormal, whiteLabel ("MMMM"));
    EXPECT_EQ (maxAlpha (paintToImage (button)), 255);

    // Two dimmings multiply: the label's colour is halved and the component's alpha drops to 0.6,
    // so the peak is 255 x 0.5 x 0.6 = 76.5.
    button.setEnabled (false);
    EXPECT_NEAR (button.getAlpha(), 0.6f, 0.01f);
    EXPECT_NEAR (maxAlpha (paintToImage (button)), 255 * 0.5 * 0.6, 6);

    button.setEnabled (true);
    EXPECT_FLOAT_EQ (button.getAlpha(), 1.0f);
}

TEST (RectTextButton, LabelDropShadowDrawsAroundTheText)
{
    R plain, shadowed;
    for (auto* b : {&plain, &shadowed})
        b->setSize (100, 30);
    // Both buttons get the same text, so extra width of ink comes from the shadow. Shadow red and
    // text white differ, so finding white shows that the text isn't hidden under its shadow.
    auto label = whiteLabel ("MMMM");
    plain.setStateLabel (R::stateNormal, label);
    label.useDropShadow = 1;
    label.dropShadowColour = 0xFFFF0000;
    label.dropShadowRadius = 4;
    shadowed.setStateLabel (R::stateNormal, label);

    const auto withShadow = paintToImage (shadowed);
    EXPECT_GT (inkBounds (withShadow).getWidth(), inkBounds (paintToImage (plain)).getWidth());
    EXPECT_TRUE (containsColour (withShadow, juce::Colours::white, 30));
}

// Skin values that would make the shadow allocate without bound, or not draw at all.
TEST (RectTextButton, DropShadowSettingsThatWouldMisbehave)
{
    R huge;
    huge.setSize (100, 30);
    auto label = whiteLabel ("MMMM");
    label.useDropShadow = 1;
    // An image for the whole area set below would need 10^14 pixels, and the radius would widen it
    // further. Painting has to bound both and still show the text.
    label.dropShadowRadius = std::numeric_limits<int>::max();
    label.rectangle = {0.0f, 0.0f, 1.0e7f, 1.0e7f};
    // Keeps the text in the corner that the button shows; centred, it would sit millions of pixels
    // outside.
    label.justification = juce::Justification::topLeft;
    huge.setStateLabel (R::stateNormal, label);
    EXPECT_FALSE (inkBounds (paintToImage (huge)).isEmpty());

    // A radius that comes to 0 draws the text without a shadow rather than not at all.
    R zero;
    zero.setSize (100, 30);
    label.rectangle = {0.0f, 0.0f, 100.0f, 30.0f};
    // useDropShadow is still 1 here, so the radius alone has to switch the shadow off.
    label.dropShadowRadius = 0;
    zero.setStateLabel (R::stateNormal, label);
    EXPECT_EQ (maxAlpha (paintToImage (zero)), 255);

    // A text area without size draws nothing and allocates nothing.
    R empty;
    empty.setSize (100, 30);
    label.dropShadowRadius = 4;
    // After the insets the area is 8 - 10 = -2 wide and 1 - 2 = -1 high.
    label.rectangle = {0.0f, 0.0f, 8.0f, 1.0f};
    empty.setStateLabel (R::stateNormal, label);
    EXPECT_TRUE (inkBounds (paintToImage (empty)).isEmpty());
}

// The shadow is blurred once for what the label shows, not at every repaint (a repaint of
// the main screen paints many shadowed labels), and again only when that changes.
TEST (RectTextButton, ShadowedLabelIsBlurredOnlyWhenItChanges)
{
    // Deriving from the button gives access to its shadow caches, one for the button label and one
    // in each record; the sum counts a render wherever it happens.
    struct Counted : R
    {
        int renders() const
        {
            int n = buttonLabelShadow.getRenders();
            for (const auto& record : records)
                n += record.dropShadow.getRenders();
            return n;
        }
    } button;
    button.setSize (100, 30);
    auto label = whiteLabel ("MMMM");
    label.useDropShadow = 1;
    label.dropShadowColour = 0xFFFF0000;
    button.setStateLabel (R::stateNormal, label);

    const auto first = paintToImage (button);
    for (int i = 0; i < 3; ++i)
        paintToImage (button);
    EXPECT_EQ (button.renders(), 1);

    button.setEnabled (false); // the text's colour changes
    // The cached picture holds the text's colour, so dimming needs a fresh render. A result as
    // strong as the first would mean that a stale picture was drawn.
    const auto disabled = paintToImage (button);
    EXPECT_EQ (button.renders(), 2);
    EXPECT_LT (maxAlpha (disabled), maxAlpha (first));

    // Text and colour both change before the next paint, yet the count rises by one, since
    // rendering waits for the paint. The narrower ink shows that the new text was used.
    label.text = "WW";
    button.setStateLabel (R::stateNormal, label);
    button.setEnabled (true);
    const auto changed = paintToImage (button);
    EXPECT_EQ (button.renders(), 3);
    EXPECT_LT (inkBounds (changed).getWidth(), inkBounds (first).getWidth());
}

// The cached shadow draws what the framework's drop-shadow effect draws, at any opacity.
TEST (RectTextButton, CachedShadowMatchesTheFrameworkEffect)
{
    for (const float alpha : {1.0f, 0.6f})
    {
        const juce::DropShadow shadow (juce::Colour (0xC0FF0000), 5, {2, 3});
        const auto drawText = [] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            g.setFont (20.0f);
            g.drawText ("Drive", 0, 0, 80, 30, juce::Justification::centred);
        };
        juce::Image text (juce::Image::ARGB, 80, 30, true);
        {
            juce::Graphics g (text);
            drawText (g);
        }
        // Ten pixels larger than the text each way, so the spill to the right and below is
        // compared as well: radius 5 plus the offset of 2 and 3 reaches x = 87 and y = 38.
        juce::Image expected (juce::Image::ARGB, 90, 40, true), actual (juce::Image::ARGB, 90, 40, true);
        {
            juce::Graphics g (expected);
            juce::DropShadowEffect effect;
            effect.setShadowProperties (shadow);
            effect.applyEffect (text, g, 1.0f, alpha);
        }
        LabelShadowCache cache;
        for (int i = 0; i < 2; ++i) // drawn afresh, then from the cache
        {
            // Without clearing, the second paint would blend over the first and come out stronger.
            actual.clear (actual.getBounds());
            juce::Graphics g (actual);
            cache.paint (g, "Drive", 80, 30, drawText, shadow, 1.0f, alpha);
            int worst = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 90; ++x)
                {
                    const auto a = expected.getPixelAt (x, y), b = actual.getPixelAt (x, y);
                    // Holds the largest difference in any channel over all pixels; a single step
                    // is tolerated for rounding.
                    worst =
                        std::max ({worst, std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                   std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())});
                }
            EXPECT_LE (worst, 1) << "alpha " << alpha << ", paint " << i;
        }
        EXPECT_EQ (cache.getRenders(), 1);
    }
}

TEST (RectTextButton, NameAndTitleFollowTheLabelTexts)
{
    R button ("initial");
    button.setSize (100, 30);
    button.setLabelTextForAllStates ("Bypass");
    EXPECT_EQ (button.juce::Component::getName(), "Bypass");
    EXPECT_EQ (button.getTitle(), "Bypass");
    EXPECT_EQ (button.getText(), "Bypass");
    for (int r = 0; r < R::numRecords; ++r)
        EXPECT_EQ (button.getRecord (static_cast<R::Record> (r)).label.text, "Bypass");

    // The button label is drawn over the state label, so its text names the button.
    button.setText ("Master");
    EXPECT_EQ (button.juce::Component::getName(), "Master");
    EXPECT_EQ (button.getLabelText(), "Master");

    // Painting leaves the name alone.
    button.juce::Component::setName ("set by owner");
    paintToImage (button);
    EXPECT_EQ (button.juce::Component::getName(), "set by owner");
}

TEST (RectTextButton, StateShapeColoursAndImages)
{
    R button;
    button.setSize (20, 20);
    button.addStateShape (R::stateOver, wholeButton (0xFF0000FF));
    // The result says whether there was a shape to recolour. Over has one, so index 0 works and
    // index 1 is past the end; normal has none.
    EXPECT_TRUE (button.setStateShapeColour (R::stateOver, 0, 0xFFFF0000));
    EXPECT_EQ (button.getRecord (R::overRecord).shapes[0].colour, 0xFFFF0000u);
    EXPECT_FALSE (button.setStateShapeColour (R::stateOver, 1, 0xFFFF0000));
    EXPECT_FALSE (button.setStateShapeColour (R::stateNormal, 0, 0xFFFF0000));

    juce::DrawableRectangle picture;
    button.addStateImage (R::stateNormal, &picture, {}, 1.0f, false);
    button.addStateImage (R::stateNormal, &picture, {}, 1.0f, true);
    // Clearing by state empties both records of that state, the one filled with false and the one
    // filled with true.
    button.clearStateImages (R::stateNormal);
    EXPECT_EQ (button.getRecord (R::normalRecord).images.size(), 0);
    EXPECT_EQ (button.getRecord (R::normalOnRecord).images.size(), 0);
}

TEST (RectTextButton, ClickEventOnlyOnceEnabled)
{
    R button;
    button.setSize (20, 20);
    EventRecorder events (button);

    // The recorder listens before this click, so an empty result means that nothing was sent.
    // After enabling, comparing the exact list also rules out extra events for one click.
    click (button, {5.0f, 5.0f});
    EXPECT_TRUE (events.take().empty());

    button.enableClickEvent();
    click (button, {5.0f, 5.0f});
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::focus});
}

TEST (RectTextButton, DropDownArrow)
{
    // The function returns a raw pointer that the caller has to delete.
    std::unique_ptr<R> arrow (createDropDownArrowButton());
    EXPECT_EQ (arrow->getBounds(), juce::Rectangle<int> (0, 0, 25, 20));
    EXPECT_TRUE (arrow->isAlwaysOnTop());

    // Pixel (12, 10) is the middle of the 25 x 20 button and lies inside the arrow; row 16, tested
    // last, lies below its point.
    EXPECT_EQ (paintToImage (*arrow).getPixelAt (12, 10).getARGB(), 0xFF999999u);
    arrow->setState (juce::Button::buttonOver);
    EXPECT_EQ (paintToImage (*arrow).getPixelAt (12, 10).getARGB(), 0xFFFFFFFFu);
    arrow->setState (juce::Button::buttonDown);
    EXPECT_EQ (paintToImage (*arrow).getPixelAt (12, 10).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (paintToImage (*arrow).getPixelAt (12, 16).getAlpha(), 0);
}
} // namespace
