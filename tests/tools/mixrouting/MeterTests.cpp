// The mix page's meters: how a level becomes a bar, what a reply changes, and how often the
// panel asks (on the manual clock, with a link that only queues).

#include "MixRoutingTestSupport.h"

#include "device/comm/ComponentCommTestSupport.h"
#include "model/catalogues/BlockCatalogue.h"
#include "platform/Clock.h"
#include "support/windows/PaintHelpers.h"

#include <limits>

namespace
{
using namespace mixtest;

MeterBar testBar()
{
    MeterBar bar;
    bar.setBounds ({0, 0, 200, 4});
    bar.colourOn = 0xFF00FF00;
    bar.colourOff = 0xFF000080;
    bar.colourClip = 0xFFFF0000;
    return bar;
}

TEST (MeterBar, ALevelLightsItsShareOfTheWidthInTheOnOrTheClipColour)
{
    const struct
    {
        float level;
        int lit;
        juce::uint32 colour;
    } cases[] = {
        {0.0f, 0, 0},
        {0.5f, 100, 0xFF00FF00},
        {0.9499f, 190, 0xFF00FF00}, // just below the clip level
        {0.95f, 190, 0xFFFF0000},   // the clip level itself
        {1.0f, 200, 0xFFFF0000},
        {1.7f, 200, 0xFFFF0000}, // above full scale: the full width
        {-0.3f, 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0}, // not a number counts as 0
        {std::numeric_limits<float>::infinity(), 0, 0},
        {0.003f, 1, 0xFF00FF00}, // more than half a pixel rounds up
    };
    const auto bar = testBar();
    for (const auto& c : cases)
    {
        const auto image = PaintHelpers::paintWith (200, 4, [&] (juce::Graphics& g) { bar.draw (g, c.level, 1.0f); });
        EXPECT_EQ (bar.litWidth (c.level), c.lit) << c.level;
        for (int x = 0; x < 200; ++x)
        {
            const auto expected = x < c.lit ? c.colour : bar.colourOff;
            if (image.getPixelAt (x, 2).getARGB() != expected)
            {
                ADD_FAILURE() << "level " << c.level << " pixel " << x;
                break;
            }
        }
    }
}

TEST (MeterBar, OpacityFadesEveryColour)
{
    const auto bar = testBar();
    const auto image = PaintHelpers::paintWith (200, 4, [&] (juce::Graphics& g) { bar.draw (g, 0.5f, 0.3f); });
    EXPECT_NEAR (image.getPixelAt (150, 2).getAlpha(), 0.3 * 255, 1);
    EXPECT_NEAR (image.getPixelAt (50, 2).getAlpha(), (1.0 - 0.7 * 0.7) * 255, 2); // lit over unlit
}

class PanelMeters : public ::testing::Test
{
protected:
    PanelMeters() { panel->setPresetState (true, stateWithSlots ({58, 66, 0, 70})); }

    ~PanelMeters() override
    {
        panel.reset();
        link.releaseAll();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    /** The blocks whose meters were asked for since the last call. */
    std::vector<int> takeAsked()
    {
        std::vector<int> asked;
        for (; seen < link.sent.size(); ++seen)
        {
            CommandFields f;
            if (decodeDeviceCommand (link.sent[seen], f) && f.parameterId == PseudoParameter::meters)
                asked.push_back (f.effectId);
        }
        std::sort (asked.begin(), asked.end());
        return asked;
    }

    /** The device answers the meter request of a block with four levels. */
    void answer (int blockId, std::array<float, 4> levels)
    {
        std::vector<juce::uint8> data;
        for (auto level : levels)
        {
            const auto bits = bitsOf (level);
            for (int i = 0; i < 4; ++i)
                data.push_back (static_cast<juce::uint8> (bits >> (8 * i)));
        }
        for (size_t i = 0; i < link.numPosted(); ++i)
            if (link.at (i) != nullptr && link.fieldsOf (i).effectId == blockId &&
                link.fieldsOf (i).parameterId == PseudoParameter::meters)
            {
                link.complete (i, commandReply (blockId, PseudoParameter::meters, DeviceAction::get, data));
                panel->poll();
                return;
            }
        ADD_FAILURE() << "no meter request of block " << blockId;
    }

    void update() { panel->setPresetState (true, stateWithSlots ({58, 66, 0, 70})); }

    ManualClock clock{50000};
    ScopedClock scopedClock{clock};
    QueueOnlyLink link;
    PanelParts parts;
    std::unique_ptr<MixRoutingPanel> panel = parts.makePanel (nullptr, &link);
    size_t seen = 0;
};

TEST_F (PanelMeters, ACycleAsksEverySlotAndTheOutputThenWaitsForTheInterval)
{
    // The first update asked: every slot (the empty one for block 0) and Output 1.
    EXPECT_EQ (takeAsked(), (std::vector<int>{0, 42, 58, 66, 70}));
    answer (58, {0.1f, 0.2f, 0.3f, 0.4f});

    // Refresh rate 1: the next cycle only once more than 100 ms have passed.
    clock.advance (100);
    update();
    EXPECT_TRUE (takeAsked().empty());
    clock.advance (1);
    update();
    EXPECT_EQ (takeAsked(), (std::vector<int>{58})) << "only the answered slot is asked again";

    // Unanswered requests are asked again once their 3000 ms have run out.
    clock.advance (2898);
    update();
    EXPECT_TRUE (takeAsked().empty()) << "2999 ms after the first request";
    clock.advance (102);
    update();
    EXPECT_EQ (takeAsked(), (std::vector<int>{0, 42, 66, 70}));
}

TEST_F (PanelMeters, ACycleIsTimedAcrossTheWrapOfTheMillisecondCounter)
{
    takeAsked();
    for (auto id : {0, 42, 58, 66, 70})
        if (id != 0)
            answer (id, {0.5f, 0.5f, 0.5f, 0.5f});
    clock.setMs (0xFFFFFFF0u);
    update();
    takeAsked();
    clock.setMs (0x00000020u); // 48 ms later, past the wrap
    update();
    EXPECT_TRUE (takeAsked().empty());
    EXPECT_EQ (panel->getLastMeterPoll(), 0xFFFFFFF0u);
}

TEST_F (PanelMeters, WhilePollingIsSuspendedNoMeterRequestGoesOut)
{
    takeAsked();
    parts.configuration.clearPollingIntervals();
    for (int i = 0; i < 5; ++i)
    {
        clock.advance (3001);
        update();
    }
    EXPECT_TRUE (takeAsked().empty());
}

TEST_F (PanelMeters, NoMetersAreAskedOnTheRoutingPage)
{
    takeAsked();
    ASSERT_TRUE (panel->showPage (1));
    clock.advance (5000);
    update();
    EXPECT_TRUE (takeAsked().empty());
}

TEST_F (PanelMeters, AReplyForABlockNoSlotHoldsChangesNothingAndDoesNotRepaint)
{
    auto& repaints = PaintHelpers::RepaintCounter::install (*panel);
    float a = 0.9f, b = 0.9f, c = 0.9f, d = 0.9f;
    panel->onMeterValues (118, a, b, c, d);
    EXPECT_EQ (repaints.count, 0);
    for (int n = 0; n < 4; ++n)
        for (const auto& m : panel->getColumn (n).meters)
            EXPECT_EQ (m.level, 0.0f);
    EXPECT_EQ (panel->getOutputLevels(), (std::array<float, 4>{}));

    // A held block's reply is stored, clamped, and repainted; a level that is no number is 0.
    float nan = std::numeric_limits<float>::quiet_NaN(), high = 1.7f, low = -1.0f, mid = 0.25f;
    panel->onMeterValues (66, nan, high, low, mid);
    EXPECT_GT (repaints.count, 0);
    const auto& meters = panel->getColumn (1).meters;
    EXPECT_EQ (meters[0].level, 0.0f);
    EXPECT_EQ (meters[1].level, 1.0f);
    EXPECT_EQ (meters[2].level, 0.0f);
    EXPECT_EQ (meters[3].level, 0.25f);

    repaints.count = 0;
    float o1 = 0.5f, o2 = 0.4f, o3 = 0.3f, o4 = 0.2f;
    panel->onMeterValues (ID_OUTPUT1, o1, o2, o3, o4);
    EXPECT_GT (repaints.count, 0);
    EXPECT_EQ (panel->getOutputLevels(), (std::array<float, 4>{0.5f, 0.4f, 0.3f, 0.2f}));
}

TEST_F (PanelMeters, MetersArePaintedOnlyOnMixOverview)
{
    float l = 1.0f, r = 1.0f, o = 1.0f, p = 1.0f;
    panel->onMeterValues (58, l, r, o, p);
    const auto& bar = panel->getColumn (0).meters[0];
    const auto paint = [&]
    {
        return PaintHelpers::paintWith (panel->getWidth(), panel->getHeight(),
                                        [&] (juce::Graphics& g) { panel->paint (g); });
    };
    EXPECT_EQ (paint().getPixelAt (bar.x + 1, bar.y + 1).getARGB(), bar.colourClip);
    ASSERT_TRUE (panel->showPage (1));
    EXPECT_EQ (PaintHelpers::maxAlpha (paint(), bar.getBounds()), 0);
}
} // namespace
