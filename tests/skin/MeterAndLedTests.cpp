/*
 * Level meters and LEDs are built from property structs, constructor arguments or skin elements,
 * then painted into images and checked pixel by pixel. For a meter, the helpers turn one line
 * along the bar into runs of equal colour, so a test can state the exact pixel where each zone
 * begins. Properties come first, then a level or a linear value, then the painting; a linear value
 * sets the level and, for the two vu types, also moves the zone marks. The LED tests cover painted
 * and image LEDs, stroke widths that cannot be drawn, and the skin factory's fallbacks.
 */
#include "skin/TestSkin.h"
#include "skin/widgets/ORBLedComponent.h"
#include "skin/widgets/ORBMeter.h"
#include "skin/widgets/SkinWidgetFactories.h"
#include "support/windows/PaintHelpers.h"

#include <cmath>

using namespace PaintHelpers;

namespace
{
// Six different opaque colours, one for each zone in its lit and unlit form, so that neighbouring
// zones never merge into one run unless a test wants it.
constexpr juce::uint32 on = 0xFF00FF00, off = 0xFF202020, onPre = 0xFFFFFF00, offPre = 0xFF404000, onClip = 0xFFFF0000,
                       offClip = 0xFF400000;

// The bar is 230 pixels long and 10 thick in either direction, so a mark or level times 230 gives
// its pixel: 0.5 is 115 and 0.8 is 184. A vertical bar counts from the bottom, which puts 0.8 at
// row 46.
MeterProps meterProps (bool horizontal = false)
{
    MeterProps p;
    p.bounds = horizontal ? juce::Rectangle<int> (0, 0, 230, 10) : juce::Rectangle<int> (0, 0, 10, 230);
    p.horizontal = horizontal;
    p.onColour = on;
    p.offColour = off;
    p.onPreClipColour = onPre;
    p.offPreClipColour = offPre;
    p.onClipColour = onClip;
    p.offClipColour = offClip;
    p.preclipAt = p.clipAt = 1.0f; // no zones
    return p;
}

// The colour of each row (vertical) or column (horizontal) along the bar.
std::vector<juce::uint32> along (ORBMeter& meter, bool horizontal)
{
    // Samples at 5, the middle of the 10 pixel thickness, from the top down or from the left to
    // the right.
    const auto image = paintToImage (meter);
    std::vector<juce::uint32> colours;
    const int length = horizontal ? image.getWidth() : image.getHeight();
    for (int i = 0; i < length; ++i)
        colours.push_back ((horizontal ? image.getPixelAt (i, 5) : image.getPixelAt (5, i)).getARGB());
    return colours;
}

// Runs of equal colours: (colour, first index, one past the last).
std::vector<std::tuple<juce::uint32, int, int>> runs (const std::vector<juce::uint32>& colours)
{
    // The ranges are half open, so each run starts where the one before it ends. For input that is
    // not empty the first starts at 0 and the last ends at the length; empty input gives no runs.
    std::vector<std::tuple<juce::uint32, int, int>> result;
    for (int i = 0; i < static_cast<int> (colours.size()); ++i)
    {
        const auto c = colours[static_cast<size_t> (i)];
        if (result.empty() || std::get<0> (result.back()) != c)
            result.emplace_back (c, i, i + 1);
        else
            std::get<2> (result.back()) = i + 1;
    }
    return result;
}

using Runs = std::vector<std::tuple<juce::uint32, int, int>>;

// The same struct is read into again and again, so the test also shows that a read clears what an
// earlier one left behind.
TEST (MeterRead, ReadsAttributesAndDefaults)
{
    auto e = widget ({{"bounds", "1,2,10,230"},
                      {"mode", "HORIZONTAL"},
                      {"fillColorOn", "FF00FF00"},
                      {"fillColorOff", "FF202020"},
                      {"fillColorOnClip", "FFFF0000"},
                      {"preclipAt", "1.5"},
                      {"clipAt", "0.9"},
                      {"type", "Vu_Internal"}});
    MeterProps p;
    readMeterProps (e.get(), p);
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (1, 2, 10, 230));
    EXPECT_TRUE (p.horizontal);
    EXPECT_EQ (p.onColour, on);
    EXPECT_EQ (p.onPreClipColour, on); // follows "fillColorOn" unless given
    EXPECT_EQ (p.offPreClipColour, off);
    EXPECT_EQ (p.onClipColour, onClip);
    EXPECT_EQ (p.offClipColour, 0u);
    EXPECT_FLOAT_EQ (p.preclipAt, 1.5f);
    EXPECT_EQ (p.type, MeterProps::vuInternal);

    // "VU" in capitals is matched, while the unknown "peak" and an empty text both give the plain
    // type.
    for (const auto& [text, type] : std::vector<std::pair<juce::String, int>>{
             {"gain", MeterProps::gain}, {"VU", MeterProps::vu}, {"peak", MeterProps::plain}, {"", MeterProps::plain}})
    {
        auto t = widget ({{"type", text}});
        readMeterProps (t.get(), p);
        EXPECT_EQ (p.type, type) << text;
        // The first element set this to true. These elements name no mode, so it has to fall back
        // to false.
        EXPECT_FALSE (p.horizontal);
    }

    // A null element is allowed and leaves cleared values, not those of the previous read.
    readMeterProps (nullptr, p);
    EXPECT_EQ (p.type, 0);
    EXPECT_EQ (p.onColour, 0u);
}

// The two marks are treated differently: a clip mark of 1.5 becomes 1 and -0.5 becomes 0, but a
// pre-clip mark of 1.5 is kept as given.
TEST (MeterProps, ClipAtIsLimitedAndPreclipAtKept)
{
    auto p = meterProps();
    p.clipAt = 1.5f;
    p.preclipAt = 1.5f;
    std::unique_ptr<ORBMeter> meter (createMeter (p));
    EXPECT_FLOAT_EQ (meter->getClipAt(), 1.0f);
    EXPECT_FLOAT_EQ (meter->getPreclipAt(), 1.5f);
    p.clipAt = -0.5f;
    meter->applyProps (p);
    EXPECT_FLOAT_EQ (meter->getClipAt(), 0.0f);
    EXPECT_EQ (meter->getBounds(), p.bounds);
}

struct LinearCase
{
    const char* name;
    int type;
    float value, minDb, maxDb;
    float expectedDb, expectedLevel;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of LinearCase. It
// makes the test output show the case's name instead of the struct's raw bytes.
void PrintTo (const LinearCase& c, std::ostream* os) { *os << c.name; }

class MeterLinearTest : public ::testing::TestWithParam<LinearCase>
{
};

TEST_P (MeterLinearTest, MapsToDecibels)
{
    const auto& c = GetParam();
    auto p = meterProps();
    p.type = c.type;
    ORBMeter meter;
    meter.applyProps (p);
    // Starts from a level that is not 0, so the cases that expect 0 prove that the call really
    // wrote it.
    meter.setLevel (0.5f);
    EXPECT_NEAR (meter.setLinearValue (c.value, c.minDb, c.maxDb), c.expectedDb, 1e-3);
    EXPECT_NEAR (meter.getLevel(), c.expectedLevel, 1e-4);
}

// The gain type uses 20 times the logarithm: 0.1 is -20 dB, and (-20 + 60) / 60 gives 2/3. The vu
// type uses 10 times: 0.1 is -10 dB, and (-10 + 40) / 60 gives 0.5. Zero has no logarithm and
// lands on the range's lower end; a gain of 10 would be +20 dB and is held at the upper end. The
// plain type returns 0 and sets the level to 0.
INSTANTIATE_TEST_SUITE_P (
    Table, MeterLinearTest,
    ::testing::Values (LinearCase{"gainFull", MeterProps::gain, 1.0f, -60, 0, 0.0f, 1.0f},
                       LinearCase{"gainZeroIsFloor", MeterProps::gain, 0.0f, -60, 0, -60.0f, 0.0f},
                       LinearCase{"gainTenth", MeterProps::gain, 0.1f, -60, 0, -20.0f, 2.0f / 3.0f},
                       LinearCase{"gainAboveRange", MeterProps::gain, 10.0f, -60, 0, 0.0f, 1.0f},
                       LinearCase{"vuTenth", MeterProps::vu, 0.1f, -40, 20, -10.0f, 0.5f},
                       LinearCase{"vuZero", MeterProps::vu, 0.0f, -40, 20, -40.0f, 0.0f},
                       LinearCase{"plain", MeterProps::plain, 1.0f, -60, 0, 0.0f, 0.0f}));

TEST (MeterMarks, VuTypesMoveTheirMarks)
{
    auto p = meterProps();
    p.type = MeterProps::vu;
    ORBMeter vu;
    vu.applyProps (p);
    vu.setLinearValue (1.0f, -40.0f, 20.0f);
    // The clip mark moves to 0 dB, which in a range of -40 to 20 is 40 of 60 parts up.
    EXPECT_NEAR (vu.getClipAt(), 40.0f / 60.0f, 1e-6);

    p.type = MeterProps::vuInternal;
    ORBMeter internal;
    internal.applyProps (p);
    internal.setLinearValue (1.0f, -40.0f, 20.0f);
    EXPECT_NEAR (internal.getPreclipAt(), 40.0f / 60.0f, 1e-6);
    // For this type the pre-clip mark takes the 0 dB place, and the clip mark sits at 52 - 40 = 12
    // dB.
    EXPECT_NEAR (internal.getClipAt(), 52.0f / 60.0f, 1e-6);
}

TEST (MeterLevel, LimitsAndRepaintsOnlyOnChange)
{
    ORBMeter meter;
    meter.applyProps (meterProps());
    // Installed after the properties are applied, so that repaints caused by the setup are not
    // counted.
    auto& repaints = RepaintCounter::install (meter);

    meter.setLevel (0.5f);
    meter.setLevel (0.5f);
    EXPECT_EQ (repaints.count, 1);

    meter.setLevel (-0.2f);
    EXPECT_EQ (meter.getLevel(), 0.0f);
    // Not a number compares unequal even to itself, so it must become 0 before the check for a
    // change. The level is 0 already, so the count stays at 2: one repaint for 0.5 and one for the
    // drop to 0.
    meter.setLevel (std::nanf (""));
    EXPECT_EQ (meter.getLevel(), 0.0f);
    EXPECT_EQ (repaints.count, 2);
    meter.setLevel (3.0f);
    EXPECT_EQ (meter.getLevel(), 1.0f);
}

TEST (MeterPaint, VerticalHalfLightsTheLowerRows)
{
    ORBMeter meter;
    meter.applyProps (meterProps());
    meter.setLevel (0.5f);
    // Half of 230 is 115. The bar fills from the bottom, so the unlit rows come first.
    EXPECT_EQ (runs (along (meter, false)), (Runs{{off, 0, 115}, {on, 115, 230}}));
}

TEST (MeterPaint, VerticalZonesFromTheEmptyEnd)
{
    auto p = meterProps();
    p.preclipAt = 0.5f;
    p.clipAt = 0.8f;
    ORBMeter meter;
    meter.applyProps (p);
    // Nothing is lit yet, so the zones show in their unlit colours: clip takes the top 0.2 * 230 =
    // 46 rows and pre-clip goes on to row 115.
    EXPECT_EQ (runs (along (meter, false)), (Runs{{offClip, 0, 46}, {offPre, 46, 115}, {off, 115, 230}}));
    meter.setLevel (0.9f);
    // Level 0.9 leaves the top 23 rows dark. That edge falls inside the clip zone and splits it
    // into an unlit and a lit run, while the zone borders at 46 and 115 stay put.
    EXPECT_EQ (runs (along (meter, false)),
               (Runs{{offClip, 0, 23}, {onClip, 23, 46}, {onPre, 46, 115}, {on, 115, 230}}));
}

TEST (MeterPaint, HorizontalZonesFromTheLeft)
{
    auto p = meterProps (true);
    p.preclipAt = 0.5f;
    p.clipAt = 0.8f;
    ORBMeter meter;
    meter.applyProps (p);
    meter.setLevel (0.9f);
    // The vertical picture mirrored: the marks lie at 0.5 * 230 = 115 and 0.8 * 230 = 184, and the
    // lit part ends at 207.
    EXPECT_EQ (runs (along (meter, true)),
               (Runs{{on, 0, 115}, {onPre, 115, 184}, {onClip, 184, 207}, {offClip, 207, 230}}));
}

// Pre-clip takes the plain colours when it has none of its own, and the clip colours are left out
// as well. So no border shows at row 115 or 46, just the level's edge at 23.
TEST (MeterPaint, OnlyOnAndOffColoursGivePreClipInTheSameColours)
{
    auto e = widget ({{"bounds", "0,0,10,230"},
                      {"fillColorOn", "FF00FF00"},
                      {"fillColorOff", "FF202020"},
                      {"preclipAt", "0.5"},
                      {"clipAt", "0.8"}});
    MeterProps p;
    readMeterProps (e.get(), p);
    ORBMeter meter;
    meter.applyProps (p);
    meter.setLevel (0.9f);
    EXPECT_EQ (runs (along (meter, false)), (Runs{{off, 0, 23}, {on, 23, 230}}));
}

TEST (MeterPaint, MarksOutsideTheBarOrNotANumberPaintNoZone)
{
    // A vu meter over an empty range writes marks of 0/0; a skin may give a huge pre-clip.
    for (const auto& [minDb, maxDb, preclip] : std::vector<std::tuple<float, float, float>>{
             {0.0f, 0.0f, 1.0f}, {-10.0f, -10.0f, 1.0f}, {-40.0f, 20.0f, 1e30f}})
    {
        SCOPED_TRACE (juce::String (minDb) + " " + juce::String (maxDb) + " " + juce::String (preclip));
        auto p = meterProps();
        p.type = MeterProps::vu;
        p.preclipAt = preclip;
        ORBMeter meter;
        meter.applyProps (p);
        meter.setLinearValue (0.0f, minDb, maxDb);
        // An empty range makes the position 0/0, which must come out as level 0 and not spread
        // into the level as not a number.
        if (minDb == maxDb)
        {
            EXPECT_EQ (meter.getLevel(), 0.0f);
        }
        const auto r = runs (along (meter, false));
        ASSERT_FALSE (r.empty());
        // With the range -40 to 20 the clip mark moves to 2/3, so a clip zone appears at the top.
        // The bar's low end must still be in the plain colour down to its last row.
        EXPECT_EQ (std::get<0> (r.back()), off);
        EXPECT_EQ (std::get<2> (r.back()), 230);
        if (minDb == maxDb)
        {
            EXPECT_EQ (r, (Runs{{off, 0, 230}}));
        }
    }
}

TEST (MeterPaint, HorizontalMarksBeyondTheBarAreLimited)
{
    for (const auto& [minDb, maxDb, preclip] : std::vector<std::tuple<float, float, float>>{
             {0.0f, 0.0f, 1.0f}, {-10.0f, -10.0f, 1.0f}, {-40.0f, 20.0f, 1e30f}})
    {
        SCOPED_TRACE (juce::String (minDb) + " " + juce::String (maxDb) + " " + juce::String (preclip));
        auto p = meterProps (true);
        p.type = MeterProps::vu;
        p.preclipAt = preclip;
        ORBMeter meter;
        meter.applyProps (p);
        meter.setLinearValue (0.0f, minDb, maxDb);
        // With an empty range the whole bar stays plain. Otherwise the clip mark lies at 40/60 *
        // 230 = 153.3, cut to 153, and the huge pre-clip mark adds no zone.
        const auto expected = minDb == maxDb ? Runs{{off, 0, 230}} : Runs{{off, 0, 153}, {offClip, 153, 230}};
        EXPECT_EQ (runs (along (meter, true)), expected);
    }
}

//==============================================================================
TEST (Led, PaintedLedFollowsTheEnabledState)
{
    ORBLedComponent led (3, 4, 20, 20, 2.0f, 0xFFFFFFFF, 0xFF00FF00, 0xFFFF0000);
    EXPECT_EQ (led.getBounds(), juce::Rectangle<int> (3, 4, 20, 20));
    EXPECT_FALSE (led.usesImages());
    auto image = paintToImage (led);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xFF00FF00));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // Kept from the enabled state, because the outline must not change when the fill goes from the
    // on colour to the off colour.
    const auto outline = image.getPixelAt (10, 0);

    led.setEnabled (false);
    image = paintToImage (led);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xFFFF0000));
    EXPECT_EQ (image.getPixelAt (10, 0), outline);
}

TEST (Led, ImageLedTakesTheOnImagesSize)
{
    // The two images have plain, different fills, so one pixel is enough to tell which of them was
    // painted.
    juce::Image onImage (juce::Image::ARGB, 6, 4, true), offImage (juce::Image::ARGB, 6, 4, true);
    onImage.clear (onImage.getBounds(), juce::Colours::lime);
    offImage.clear (offImage.getBounds(), juce::Colours::red);
    ORBLedComponent led (1, 2, "tempo", onImage, offImage);
    EXPECT_EQ (led.getBounds(), juce::Rectangle<int> (1, 2, 6, 4));
    EXPECT_EQ (led.getName(), "tempo");
    EXPECT_EQ (paintToImage (led).getPixelAt (3, 2), juce::Colours::lime);
    led.setEnabled (false);
    EXPECT_EQ (paintToImage (led).getPixelAt (3, 2), juce::Colours::red);

    ORBLedComponent empty (1, 2, "none", {}, {});
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int> (1, 2, 0, 0));
    // Without images the LED has no size, so it is given one; otherwise there would be no area in
    // which to see that nothing is painted.
    empty.setSize (5, 5);
    EXPECT_EQ (maxAlpha (paintToImage (empty), {0, 0, 5, 5}), 0);
}

// A skin's stroke width beyond any screen once kept the painter flattening the LED's outline
// for seconds (found by fuzz_skin_records): the LED goes through the controls' paint limits
// and draws nothing for such a record.
TEST (Led, AStrokeWidthBeyondAnyScreenDrawsNothing)
{
    TestSkin ts{"ledstroke"};
    // The fuzzer's record: bounds "0", a stroke width of 1e30 in no colour.
    auto found =
        widget ({{"positionY", ts.drawablePath}, {"bounds", "0"}, {"strokeWidth", "1e30"}, {"strokeColor", "0"}});
    std::unique_ptr<ORBLedComponent> led (createLedFromSkin (&ts.skin, found.get(), "led"));
    ASSERT_NE (led, nullptr);
    // The record gives no usable size, so the LED is painted into an image of fixed size instead
    // of one made to its bounds.
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    {
        // The inner block ends the graphics context before the pixels are read.
        juce::Graphics g (image);
        led->paintEntireComponent (g, false);
    }
    EXPECT_EQ (maxAlpha (image, image.getBounds()), 0);

    // The same width on a visible LED: neither its fill nor its outline.
    ORBLedComponent wide (0, 0, 20, 20, 1.0e30f, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
    EXPECT_EQ (maxAlpha (paintToImage (wide), {0, 0, 20, 20}), 0);
    // Not a number fails every ordinary comparison, so a plain test for "too large" would let it
    // through; it is tried apart from the huge width.
    ORBLedComponent notANumber (0, 0, 20, 20, std::nanf (""), 0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
    EXPECT_EQ (maxAlpha (paintToImage (notANumber), {0, 0, 20, 20}), 0);

    // An ordinary width still draws.
    ORBLedComponent plain (0, 0, 20, 20, 2.0f, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
    // This guards against a limit that is too strict and would suppress normal LEDs too.
    EXPECT_EQ (paintToImage (plain).getPixelAt (10, 10), juce::Colour (0xFF00FF00));
}

// GoogleTest builds a new fixture for each test, so each one starts with its own test skin.
class LedFactoryTest : public ::testing::Test
{
protected:
    TestSkin ts{"ledfactory"};
};

// An image name that leads nowhere still gives an image LED. Its place comes from the element, its
// size of 8 by 6 from the fallback, and the off image stays invalid as none was named.
TEST_F (LedFactoryTest, MissingOnImageGivesTheFallbackImageLed)
{
    auto e =
        widget ({{"positionX", "7"}, {"positionY", "8"}, {"imageOn", "ledfactory/nowhere.png"}, {"toolTip", "Tap"}});
    std::unique_ptr<ORBLedComponent> led (createLedFromSkin (&ts.skin, e.get(), "tap"));
    ASSERT_NE (led, nullptr);
    EXPECT_TRUE (led->usesImages());
    EXPECT_EQ (led->getBounds(), juce::Rectangle<int> (7, 8, 8, 6)); // the fallback image's size
    EXPECT_EQ (led->getName(), "tap");
    EXPECT_EQ (led->getTooltip(), "Tap");
    EXPECT_FALSE (led->getOffImage().isValid());
}

TEST_F (LedFactoryTest, WithoutImagesItIsAPaintedLed)
{
    auto e = widget ({{"bounds", "1,2,12,12"}, {"strokeWidth", "1"}, {"fillColorOn", "FF00FF00"}});
    std::unique_ptr<ORBLedComponent> led (createLedFromSkin (&ts.skin, e.get(), "painted"));
    ASSERT_NE (led, nullptr);
    EXPECT_FALSE (led->usesImages());
    EXPECT_EQ (led->getBounds(), juce::Rectangle<int> (1, 2, 12, 12));
    // A painted LED does not take the name passed to the factory, whereas the image LED above
    // does.
    EXPECT_TRUE (led->getName().isEmpty());
    EXPECT_EQ (paintToImage (*led).getPixelAt (6, 6), juce::Colour (0xFF00FF00));
    led->setEnabled (false);
    EXPECT_EQ (paintToImage (*led).getPixelAt (6, 6).getAlpha(), 0); // no off colour: transparent

    // A null skin or a null element gives a null result, so callers have to check what they get
    // back.
    EXPECT_EQ (createLedFromSkin (nullptr, e.get(), "x"), nullptr);
    EXPECT_EQ (createLedFromSkin (&ts.skin, nullptr, "x"), nullptr);
}
} // namespace
