// Answers of the device: cached and written into the controls by class, the reply overrides
// of pitch and looper parameters, the type selector, curves, modifiers and meters.

#include "editors/frame/FollowTestSupport.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "model/catalogues/BlockCatalogue.h"
#include "skin/widgets/ORBGraphDisplay.h"

#include <cstring>
#include <limits>

using namespace editortest;

namespace
{
// Builds a device answer. Integer, float and text are set independently, so a test can make them
// disagree and see which one the editor used. Block and parameter are narrowed to 16 bits, as the
// struct stores them.
ParameterValueInfo reply (juce::uint16 block, int parameter, int intValue, const juce::String& text = {},
                          float floatValue = 0.0f)
{
    ParameterValueInfo info;
    info.effectId = static_cast<juce::int16> (block);
    info.parameterId = static_cast<juce::int16> (parameter);
    info.intValue = intValue;
    info.floatValue = floatValue;
    info.text = text;
    return info;
}

// Packs floats into a fixed answer of 128 bytes, which is 32 points of 4 bytes. Missing points
// stay zero and points past the 32nd are dropped, so three points still arrive as a curve of 32.
std::vector<juce::uint8> pointBytes (const std::vector<float>& points)
{
    std::vector<juce::uint8> bytes (128, 0);
    for (size_t i = 0; i < points.size() && i < 32; ++i)
        std::memcpy (bytes.data() + 4 * i, &points[i], 4); // little-endian machines only run these tests
    return bytes;
}

// Feeds answers straight into the editor's handlers, with no polling in between, then looks at the
// effect cache, the controls and the requests that an answer caused.
class RepliesTest : public ::testing::Test
{
protected:
    bool cached (juce::uint16 block, int parameter, ParameterValueInfo& out)
    {
        // Reads channel 0. The result tells whether a value is cached at all, and `out` receives
        // it.
        return f.comm.effects.getParameterValue ((juce::int16)block, (juce::int16)parameter, 0, out);
    }

    FollowFixture f;
    FollowEditor& editor = f.makeFollowEditor();
};
} // namespace

TEST_F (RepliesTest, APitchKeyIsCachedAsItsNotePosition)
{
    const auto pitch = static_cast<juce::uint16> (firstBlockIdOfType (23));
    editor.showBlock (pitch);

    struct Case
    {
        const char* text;
        int index;
    };
    // Positions count semitones up from C, so F# is 6 and B is 11. A text that names no note gives
    // -1.
    for (const auto& c : {Case{"F#", 6}, Case{"C", 0}, Case{"B", 11}, Case{"H", -1}, Case{"", -1}})
    {
        SCOPED_TRACE (c.text);
        // The integer 42 is none of the expected positions, so a match proves the cached integer
        // came from the text.
        editor.onParameterValue (reply (pitch, 111, 42, c.text, 3.0f));
        ParameterValueInfo stored;
        ASSERT_TRUE (cached (pitch, 111, stored));
        EXPECT_EQ (stored.intValue, c.index);
    }
}

TEST_F (RepliesTest, NonNumbersAreNeitherCachedNorShownAndOnlyClearTheLatch)
{
    editor.showBlock (amp1);
    auto& knob = editor.adopt (std::make_unique<PlainControl>(), amp1, 12);
    // A good answer first, so that the checks below can show the bad ones left both the cache and
    // the knob as they were.
    editor.onParameterValue (reply (amp1, 12, 3, "3.0", 0.3f));
    knob.editHold.start();

    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        editor.onParameterValue (reply (amp1, 12, 9, "9.0", bad));
        ParameterValueInfo stored;
        ASSERT_TRUE (cached (amp1, 12, stored));
        EXPECT_EQ (stored.intValue, 3);
        EXPECT_EQ (knob.getValueText(), "3.0");
        // The latch must clear even for a refused value, since the device did answer. Otherwise
        // the control would go on waiting for a reply that already came.
        EXPECT_FALSE (knob.editHold.set);
        // Set again so that the second bad value also meets a waiting control.
        knob.editHold.start();
    }

    // The Looper's times are read truncated; one beyond the int range is refused.
    const auto looper = static_cast<juce::uint16> (firstBlockIdOfType (50));
    ASSERT_GT (looper, 0);
    // The integer sent is 0, so the cached 12 can come only from truncating 12.9. The Looper is
    // not the shown block, yet its answer is cached.
    editor.onParameterValue (reply (looper, 18, 0, "", 12.9f));
    ParameterValueInfo stored;
    ASSERT_TRUE (cached (looper, 18, stored));
    EXPECT_EQ (stored.intValue, 12);
    // 3.0e10 lies far above 2147483647, the largest int, and converting it would be undefined. The
    // answer is dropped and the earlier 12 stays.
    editor.onParameterValue (reply (looper, 18, 0, "", 3.0e10f));
    ASSERT_TRUE (cached (looper, 18, stored));
    EXPECT_EQ (stored.intValue, 12);
}

TEST_F (RepliesTest, ValuesReachEachControlByItsClass)
{
    editor.showBlock (amp1);
    auto& knob = editor.adopt (std::make_unique<ORBRotaryKnob>(), amp1, 12);
    auto& list = editor.adopt (std::make_unique<ZQ3DropDownCtrl>(), amp1, 14);
    list.setValueLabels ({"A", "B", "C"}, {0, 1, 2});
    auto& meter = editor.adopt (makeMeter(), amp1, 15);

    // One answer feeds several parts of the knob: the float 0.4 sets its position, the text is
    // shown as it came and also yields the unit, and the integer 4 goes into the latch's record.
    editor.onParameterValue (reply (amp1, 12, 4, "4.0 dB", 0.4f));
    EXPECT_NEAR (knob.getNormalisedValue(), 0.4f, 1.0e-5f);
    EXPECT_EQ (knob.getValueText(), "4.0 dB");
    EXPECT_EQ (knob.getUnitText(), "dB");
    EXPECT_EQ (knob.editHold.replyCount, 1);
    EXPECT_EQ (knob.editHold.currentValue, 4);

    editor.onParameterValue (reply (amp1, 12, 5, "5.0 dB", 0.5f));
    EXPECT_EQ (knob.editHold.replyCount, 2);
    // The latch keeps the last two integers: when 5 arrives, 4 moves from current to previous.
    EXPECT_EQ (knob.editHold.previousValue, 4);

    editor.onParameterValue (reply (amp1, 14, 2, "C", 2.0f));
    EXPECT_EQ (list.getValue(), 2);

    // Integer, text and float disagree on purpose: the meter's level follows the float.
    editor.onParameterValue (reply (amp1, 15, 0, "text", 0.25f));
    EXPECT_FLOAT_EQ (meter.getMeter()->getLevel(), 0.25f);

    // A value nobody shows only reaches the cache.
    editor.onParameterValue (reply (amp1, 77, 1, "x", 1.0f));
    ParameterValueInfo stored;
    EXPECT_TRUE (cached (amp1, 77, stored));
}

TEST_F (RepliesTest, TheValueBubbleFollowsTheParameterItShows)
{
    editor.showBlock (amp1);
    editor.adopt (std::make_unique<ORBRotaryKnob>(), amp1, 12);
    editor.adopt (std::make_unique<ORBRotaryKnob>(), amp1, 13);
    auto& bubble = editor.makeBubble();
    // The bubble is tied to a block and parameter pair, not to a control, so the test sets the
    // pair directly.
    bubble.shownBlockId = amp1;
    bubble.shownParameterId = 12;

    editor.onParameterValue (reply (amp1, 12, 4, "4.0 dB", 0.4f));
    EXPECT_EQ (bubble.getValueText(), "4.0 dB");
    // Parameter 13 has a knob on the same page, but the bubble is showing 12 and must keep its
    // text.
    editor.onParameterValue (reply (amp1, 13, 7, "7.0 dB", 0.7f));
    EXPECT_EQ (bubble.getValueText(), "4.0 dB");
}

TEST_F (RepliesTest, AControlledControlIsShownByTheCachedValueOfItsControllingParameter)
{
    editor.showBlock (amp1);
    auto& controlled = editor.adopt (std::make_unique<PlainControl>(), amp1, 20);
    // The control is to be seen while parameter 21 holds 1 or 3.
    controlled.setControllingParameter (21, {1, 3}, {}, false);
    editor.updateControllingVisibility (&controlled);
    EXPECT_FALSE (controlled.isVisible()) << "no value cached";

    // No control shows parameter 21, so its value has to come from the cache. It must arrive
    // before the answer for 20, after which visibility is checked: 3 is in the list and shows the
    // control, 2 is not and hides it.
    editor.onParameterValue (reply (amp1, 21, 3));
    editor.onParameterValue (reply (amp1, 20, 0));
    EXPECT_TRUE (controlled.isVisible());
    editor.onParameterValue (reply (amp1, 21, 2));
    editor.onParameterValue (reply (amp1, 20, 0));
    EXPECT_FALSE (controlled.isVisible());
}

TEST_F (RepliesTest, ATypeSelectorReplyRelabelsThePageButtonsAndRebuildsOnAVariantChange)
{
    // A page template with % as its name. pageNamed fills in the name and adds the page number, so
    // the pages differ in nothing else.
    const auto knobs = "<Page layout=\"LAYOUT_MIXER2\" name=\"%\"><Parameters><Row>" + knob ("DISTORT_DRIVE") +
                       "</Row></Parameters></Page>";
    const auto pageNamed = [&] (const juce::String& name, int number)
    {
        return juce::String (knobs).replace ("name=\"%\"",
                                             "name=\"" + name + "\" pageNum=\"" + juce::String (number) + "\"");
    };
    f.loadLayouts (ampLayout ("<EffectVariant name=\"Clean\" value=\"1\">" + pageNamed ("Clean", 0) +
                              pageNamed ("Tone", 1) + "</EffectVariant><EffectVariant name=\"Lead\" value=\"2\">" +
                              pageNamed ("Lead", 0) + "</EffectVariant>"));
    // The type must be cached before setEffect, which picks the variant from it: value 1 selects
    // Clean, with two pages.
    f.cacheValue (amp1, ampTypeParameter, 1);
    editor.setEffect (amp1, false);
    ASSERT_NE (editor.getVariant(), nullptr);
    EXPECT_EQ (editor.getVariant()->name, "Clean");
    EXPECT_EQ (editor.countVisiblePageButtons(), 2);

    // Taken after setEffect, so builds made while opening the block do not count.
    const auto builds = editor.builds;
    editor.onParameterValue (reply (amp1, ampTypeParameter, 1, "Clean", 1.0f));
    EXPECT_EQ (editor.builds, builds) << "the same variant: no rebuild";

    editor.onParameterValue (reply (amp1, ampTypeParameter, 2, "Lead", 2.0f));
    EXPECT_EQ (editor.getVariant()->name, "Lead");
    // Lead has one page, so the second button that Clean needed must disappear and the first must
    // take the new page's name.
    EXPECT_EQ (editor.countVisiblePageButtons(), 1);
    EXPECT_EQ (editor.getPageButton (0).button->getButtonText(), "Lead");
    // Exactly one build for the change. A second would mean the page was torn down and rebuilt
    // twice for a single answer.
    EXPECT_EQ (editor.builds, builds + 1);
}

TEST_F (RepliesTest, AnalyzerPointsAreScaledOverTheDecibelRangeAndCountedByWhatArrived)
{
    const auto analyzer = static_cast<juce::uint16> (firstBlockIdOfType (52));
    ASSERT_GT (analyzer, 0);
    editor.showBlock (analyzer);
    auto& graph = editor.adopt (std::make_unique<V3GraphCtrl>(), analyzer, 0xFFFF);
    graph.applyProps (GraphProps());
    graph.enableIndex (0);

    // Setting 0: 32 points.
    f.cacheValue (analyzer, 11, 0);
    std::vector<float> points (32, 0.0f);
    // The points cover the scale and its edges: an ordinary value, one below the floor, one above
    // the top, a negative one and a NaN. The last two have no usable logarithm and must land on
    // the floor.
    points[0] = 1.0f;
    points[1] = 1.0e-12f;
    points[2] = 100.0f;
    points[3] = -5.0f;
    points[4] = std::numeric_limits<float>::quiet_NaN();
    const auto bytes = pointBytes (points);
    editor.onChannelData (analyzer, 0, bytes.data(), (int)bytes.size());

    const auto* curve = graph.getDisplay()->getCurve (0);
    ASSERT_NE (curve, nullptr);
    ASSERT_EQ (curve->count, 32);
    // A point of 1.0 is 0 dB. It lands at 110 / 120, so the scale runs from -110 dB at 0 to +10 dB
    // at 1, and values outside are clamped to those ends.
    EXPECT_NEAR (curve->values[0], 110.0f / 120.0f, 1.0e-5f);
    EXPECT_NEAR (curve->values[1], 0.0f, 1.0e-5f);
    EXPECT_NEAR (curve->values[2], 1.0f, 1.0e-5f);
    EXPECT_NEAR (curve->values[3], 0.0f, 1.0e-5f);
    EXPECT_NEAR (curve->values[4], 0.0f, 1.0e-5f);

    // Setting 31 asks for 32 << 31 points: only the 32 that arrived are read.
    f.cacheValue (analyzer, 11, 31);
    editor.onChannelData (analyzer, 0, bytes.data(), (int)bytes.size());
    EXPECT_EQ (graph.getDisplay()->getCurve (0)->count, 32);

    // A short answer gives fewer points.
    editor.onChannelData (analyzer, 0, bytes.data(), 40);
    EXPECT_EQ (graph.getDisplay()->getCurve (0)->count, 10);
}

TEST_F (RepliesTest, OtherGraphsTakeThePointsAsTheyArriveAndMarkersFollowTheirParameter)
{
    editor.showBlock (amp1);
    auto& graph = editor.adopt (std::make_unique<V3GraphCtrl>(), amp1, 0xFFFF);
    graph.applyProps (GraphProps());
    graph.enableIndex (1);
    graph.setMarkerParameters (1, 40, GraphIndexState::noParameter);
    // The second argument 1 picks the latch of the curve's first marker. It is set here as if the
    // marker had just been asked.
    graph.setRequestTimer (1, 1, true);

    const auto bytes = pointBytes ({0.25f, 0.5f, 0.75f});
    editor.onChannelData (amp1, 1, bytes.data(), (int)bytes.size());
    const auto* curve = graph.getDisplay()->getCurve (1);
    ASSERT_NE (curve, nullptr);
    ASSERT_EQ (curve->count, 32);
    // 0.75 arrives unchanged, with no decibel scaling for this block.
    EXPECT_FLOAT_EQ (curve->values[2], 0.75f);

    // Parameter 40 belongs to no control of its own. The answer finds the graph through its marker
    // parameter.
    editor.onParameterValue (reply (amp1, 40, 0, "", 0.5f));
    EXPECT_FALSE (graph.isRequestTimerSet (1, 1)) << "the marker's answer clears its latch";
}

TEST_F (RepliesTest, ModifierAndMeterAnswersClearTheirLatches)
{
    const juce::uint16 input = ID_INPUT1;
    editor.showBlock (amp1);
    auto& modulated = editor.adopt (std::make_unique<PlainControl>(), amp1, 13);
    modulated.setHasModifier (true);
    modulated.secondHold.start();
    // The value is the modifier's on or off state, so 1 enables it and 0 disables it. Modifier
    // requests are held by secondHold, meter requests by editHold.
    editor.onModifierValue (amp1, 13, 1);
    EXPECT_TRUE (modulated.isModifierEnabled());
    EXPECT_FALSE (modulated.secondHold.set);
    editor.onModifierValue (amp1, 13, 0);
    EXPECT_FALSE (modulated.isModifierEnabled());

    // The meter is bound to the input block while the amp is shown, so the answer has to find it
    // by the control's own block.
    auto& meter = editor.adopt (makeMeter(), input, ParameterEditor::meterParameter);
    meter.editHold.start();
    float a = 0.125f, b = 0, c = 0, d = 0;
    // The four levels arrive together, and this meter takes the first.
    editor.onMeterValues (input, a, b, c, d);
    EXPECT_FALSE (meter.editHold.set);
    EXPECT_FLOAT_EQ (meter.getMeter()->getLevel(), 0.125f);
}

TEST_F (RepliesTest, ANewPitchListTextRebuildsThePitchDropDownsAndAsksTheirValuesAgain)
{
    const auto pitch = static_cast<juce::uint16> (firstBlockIdOfType (23));
    editor.showBlock (pitch);
    auto& first = editor.adopt (std::make_unique<ZQ3DropDownCtrl>(), pitch, 68);
    editor.adopt (std::make_unique<ZQ3DropDownCtrl>(), pitch, 72);
    // A value set before the rebuild, so the test can tell whether refilling the list loses the
    // selection.
    first.setValue (3);

    auto from = f.comm.link.sent.size();
    // An answer for 70 changes lists shown under other ids, 68 and 72. Their values are asked
    // again after the rebuild.
    editor.onParameterValue (reply (pitch, 70, 1, "Major", 1.0f));
    EXPECT_EQ (f.countRequests (from, pitch, 68, DeviceAction::get), 1);
    EXPECT_EQ (f.countRequests (from, pitch, 72, DeviceAction::get), 1);
    EXPECT_EQ (f.countRequests (from, pitch, 70, DeviceAction::get), 0) << "no drop-down shows 70";
    EXPECT_EQ (first.getValue(), 3) << "the value is kept over the rebuild";

    from = f.comm.link.sent.size();
    editor.onParameterValue (reply (pitch, 70, 1, "Major", 1.0f));
    // The whole queue is compared, so no request of any kind may follow. Rebuilding on each
    // repeated answer would send new requests each time.
    EXPECT_EQ (f.comm.link.sent.size(), from) << "the same text changes no list";
}
