// The level meter: its skin record, levels and texts by bar type over a decibel range
// (empty ranges included), and the events it passes on.

#include "controls/ControlTestSupport.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ControlTest;

namespace
{
// The reader recognises the parts by the name of each child widget. The one called unknown is
// there to be skipped, and withReadout leaves out a single child to give the variant without a
// readout.
juce::String meterXml (const juce::String& type, bool withReadout = true)
{
    juce::String xml;
    xml << R"(<Widget name="meterGainVert" bounds="0,0,60,200">)"
        << R"(<Widget name="slotMeter" bounds="20,10,20,150" radius="4" fillColor="ff101010"/>)"
        << R"(<Widget name="meter" bounds="22,12,16,146" type=")" << type
        << R"(" fillColorOn="ff00ff00" fillColorOff="ff303030"/>)"
        << R"(<Widget name="label" bounds="0,165,60,14" text="Gain" fontColor="ffffffff"/>)"
        << R"(<Widget name="lineIndicator" bounds="0,0,60,2" colour="ffff0000" thickness="1"/>)"
        << R"(<Widget name="unknown" bounds="1,1,1,1"/>)";
    if (withReadout)
        xml << R"(<Widget name="readout" bounds="0,180,60,18" fontColor="ffffffff"/>)";
    xml << "</Widget>";
    return xml;
}

class MeterTest : public ::testing::Test
{
protected:
    // Each call overwrites the shared props member, so after a second build props describes the
    // newest meter and no longer the first.
    std::unique_ptr<V3MeterCtrl> build (const juce::String& type, bool withReadout = true)
    {
        readMeterCtrlProps (&skin.skin, widget (meterXml (type, withReadout)).get(), props);
        return std::unique_ptr<V3MeterCtrl> (createV3MeterCtrl (props));
    }

    TestSkin skin;
    V3MeterCtrlProps props;
};

TEST_F (MeterTest, ReaderAndFactory)
{
    auto meter = build ("gain");
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 60, 200));
    EXPECT_EQ (props.slotMeter.fillColour, 0xFF101010u);
    EXPECT_EQ (props.meter.type, MeterProps::gain);
    EXPECT_EQ (props.meter.bounds, juce::Rectangle<int> (22, 12, 16, 146));
    EXPECT_EQ (props.label.text, "Gain");
    EXPECT_EQ (props.readout.bounds, juce::Rectangle<int> (0, 180, 60, 18));

    EXPECT_EQ (meter->getBounds(), props.bounds);
    ASSERT_NE (meter->getReadout(), nullptr);
    ASSERT_NE (meter->getMeter(), nullptr);
    ASSERT_NE (meter->getLabel(), nullptr);
    ASSERT_NE (meter->getLine(), nullptr);
    EXPECT_FALSE (meter->getReadout()->isEditable());
    EXPECT_EQ (meter->getMeter()->getBounds(), props.meter.bounds);
    // Both flags start as true, so a false can only have been written by the call. The line lies
    // over the control and must let clicks through.
    bool lineClicks = true, lineChildClicks = true;
    meter->getLine()->getInterceptsMouseClicks (lineClicks, lineChildClicks);
    EXPECT_FALSE (lineClicks || lineChildClicks);
    EXPECT_TRUE (meter->getLabel()->isVisible());
    EXPECT_EQ (meter->getMinDb(), 0.0f);
    EXPECT_EQ (meter->getMaxDb(), 0.0f);

    // The slot is painted behind the bar.
    meter->getMeter()->setVisible (false);
    // With the bar hidden the whole slot is exposed. Otherwise only a 2 px rim would show, as
    // (22,12,16,146) lies within (20,10,20,150).
    EXPECT_TRUE (containsColour (paintToImage (*meter), juce::Colour (0xFF101010)));

    // A NoReadout type has a zero-sized readout; a missing skin reads nothing.
    auto bare = build ("gain", false);
    // The readout component is created even without a skin entry, so callers need no null check
    // for this type, only an empty rectangle.
    EXPECT_TRUE (bare->getReadout()->getBounds().isEmpty());
    // props still holds the values of the last build here, so the null skin has to clear the
    // record and not merely leave it alone.
    readMeterCtrlProps (nullptr, widget (meterXml ("gain")).get(), props);
    EXPECT_TRUE (props.bounds.isEmpty());
    EXPECT_FALSE (props.label.valid);
}

TEST_F (MeterTest, LevelsAndTextsByType)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        const char* type;
        float minDb, maxDb;
        // For gain and vu this is a linear amplitude, turned into decibels by 20 log10. For other
        // types it is already the share of the bar to fill, held to 0 to 1.
        float level;
        const char* text;
        // Gain and vu replace the caller's text with the level held to the range: 1000 is 60 dB
        // and shows as 40.0 dB. Zero has no logarithm and NaN no value, so both show the lower
        // end. Other types show the text as given.
        const char* shown;
        // The place of the level within the range: 0.5 is -6.02 dB, and (-6.02 + 20) / 20 gives
        // 0.699. For vu, 1.0 is 0 dB, and (0 + 40) / 60 gives 0.6667.
        float barLevel;
    };
    const Case cases[] = {
        {"gain floor", "gain", -20, 0, 0.0f, "x", "-20.0 dB", 0.0f},
        {"gain half", "gain", -20, 0, 0.5f, "x", "-6.0 dB", 0.699f},
        {"gain above range", "gain", 0, 40, 1000.0f, "x", "40.0 dB", 1.0f},
        {"gain not a number", "gain", -20, 0, nan, "x", "-20.0 dB", 0.0f},
        {"vu", "vu", -40, 20, 1.0f, "x", "0.0 dB", 0.6667f},
        {"other keeps the text", "", -20, 0, 0.25f, "7.5 ms", "7.5 ms", 0.25f},
        {"other above 1", "", 0, 0, 3.0f, "t", "t", 1.0f},
        {"other not a number", "", 0, 0, nan, "t", "t", 0.0f},
        // An empty range divides nothing: the bar stays empty at the range's lower end.
        {"empty range", "gain", 0, 0, 1.0f, "x", "0.0 dB", 0.0f},
        {"inverted range", "vu", 10, -10, 1.0f, "x", "10.0 dB", 0.0f},
        {"range not finite", "vu_internal", nan, 0, 1.0f, "x", "", 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto meter = build (c.type);
        meter->setDbRange (c.minDb, c.maxDb);
        EXPECT_EQ (meter->getMeter()->getLevel(), 0.0f);
        meter->setValueAndText (c.level, c.text);
        EXPECT_EQ (meter->getReadout()->getDisplayedText(), c.shown);
        EXPECT_NEAR (meter->getMeter()->getLevel(), c.barLevel, 1e-3);
        EXPECT_FALSE (std::isnan (meter->getMeter()->getLevel()));
    }
}

TEST_F (MeterTest, RangePlacesTheVuMarks)
{
    auto vu = build ("vu");
    vu->setDbRange (-40.0f, 20.0f);
    // The clip mark of a vu bar sits at 0 dB, which is 40 of the 60 dB above the lower end.
    EXPECT_NEAR (vu->getMeter()->getClipAt(), 40.0f / 60.0f, 1e-4);

    auto internal = build ("vu_internal");
    internal->setDbRange (-40.0f, 20.0f);
    // This type has two marks: preclip takes the 0 dB place and clip moves up to +12 dB, 52 of the
    // 60 dB.
    EXPECT_NEAR (internal->getMeter()->getPreclipAt(), 40.0f / 60.0f, 1e-4);
    EXPECT_NEAR (internal->getMeter()->getClipAt(), 52.0f / 60.0f, 1e-4);

    // The 0..0 of a layout entry without a range leaves the marks where the skin put them.
    auto empty = build ("vu");
    const auto before = empty->getMeter()->getClipAt();
    empty->setDbRange (0.0f, 0.0f);
    EXPECT_EQ (empty->getMeter()->getClipAt(), before);
}

TEST_F (MeterTest, PassesOnFocusAndTypedEventsOfItsReadout)
{
    auto meter = build ("gain");
    EventRecorder events (*meter);

    struct Case
    {
        int code;
        std::vector<int> passed;
    };
    const Case cases[] = {{ORBEvent::focus, {ORBEvent::focus}},
                          {ORBEvent::valueTyped, {ORBEvent::valueTyped}},
                          {ORBEvent::textEntryClosed, {}},
                          {ORBEvent::stepUpFine, {}}};
    for (const auto& c : cases)
    {
        // The readout is made to report directly. Its focus and typed values concern the meter's
        // owner; the closing of the editor and the steps end here.
        meter->getReadout()->notify (c.code, true, 0);
        EXPECT_EQ (events.takeCodes(), c.passed) << c.code;
    }

    // The call is qualified because juce::Component, also a base of the control, has a setName of
    // its own.
    meter->ORBEffectParam::setName ("Output");
    EXPECT_EQ (meter->getLabel()->getText(), "Output");
    // Text from the device goes to the readout unchanged, even for a gain meter whose range is
    // still the empty 0 to 0.
    meter->updateFromDevice (0, 0, "-3.0 dB");
    EXPECT_EQ (meter->getReadout()->getDisplayedText(), "-3.0 dB");
}
} // namespace
