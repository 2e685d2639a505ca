// Setting one parameter in a list of stored presets: each preset is stored only when it was
// fully updated, and the device ends where the user was, also after a failure.

#include "device/jobs/WorkerTaskFixture.h"

using namespace devicetest;

namespace
{
// Runs worker task 24 on a simulated device and compares what is stored in the presets before and
// after. The parameterised test takes a snapshot of presets 5, 9 and 11, starts the task with at
// most one refused or dropped request, then checks the stored values, the number of stores sent
// and the last two requests. Two plain tests pin the exact request order for one preset and the
// silence of an empty batch. The device's state is shared by set-up, task and checks, so the
// helper that reads it must leave the selected preset and scene as they were.
constexpr int amp = 58, gain = 12;
// Test cases print as their names.
template <typename Case>
auto operator<< (std::ostream& os, const Case& c) -> decltype (os << c.name)
{
    return os << c.name;
}
constexpr int startPreset = 3, startScene = 2;

// The batch takes its value as raw bits, so the float is copied byte for byte, not converted to an
// integer.
juce::uint32 floatBits (float f)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &f, 4);
    return bits;
}

/** The amp's value in each channel of a stored preset, and the channel it had. */
struct StoredAmp
{
    std::array<float, 4> values{};
    int channel = 0;
    bool operator== (const StoredAmp& o) const { return values == o.values && channel == o.channel; }
};

struct BatchCase
{
    const char* name;
    std::vector<int> presets;
    int channel;
    // Factories for the request to refuse or to drop; an empty one means that fault is not used in
    // the case.
    std::function<Matcher()> failing, dropped; // the dropped request: which one of those matched
    // Counts from 1: StoreTimesOut uses 2, so the store of preset 5 gets through and the store of
    // preset 9 is lost.
    int droppedAt;
    std::vector<int> updated; // presets stored with the change
    // Counts attempts, so it can exceed the size of updated: a store that times out was still
    // sent.
    int storesSent;
};

Matcher gainChange() { return matching (amp, gain, 1); }

// With channel -1 each preset takes four gain changes, so the fifth match in RefusedMidWay is the
// first one of the second preset.
const BatchCase batchCases[] = {
    {"EveryChannel", {5, 9}, -1, {}, {}, 0, {5, 9}, 2},
    {"OneChannel", {5, 9}, 2, {}, {}, 0, {5, 9}, 2},
    // The first change in preset 9 is refused: 9 is not stored, 11 is not visited.
    {"RefusedMidWay", {5, 9, 11}, -1, [] { return nth (gainChange(), 5); }, {}, 0, {5}, 1},
    {"StoreTimesOut", {5, 9, 11}, -1, {}, [] { return matching (0, 0, 27); }, 2, {5}, 2},
    {"PresetSelectTimesOut", {5, 9}, -1, {}, [] { return matchingWithFloat (206, 10, 1, 9.0f); }, 1, {5}, 1},
};

class BatchUpdateTest : public WorkerTaskTest, public ::testing::WithParamInterface<BatchCase>
{
protected:
    // Each preset is stored on channel 1, which shows later whether the task put that channel
    // back. The start preset 3 is not in any batch, so ending there proves a return.
    BatchUpdateTest()
    {
        edit (
            [] (SimDeviceState& s)
            {
                for (int p : {5, 9, 11})
                {
                    s.selectPreset (p);
                    s.setChannel (amp, 1);
                    s.storePreset (p);
                }
                s.selectPreset (startPreset);
                s.selectScene (startScene);
            });
        for (int p : {5, 9, 11})
            before[p] = stored (p);
        device->clearRequestLog();
    }

    // Reads the stored channel before the loop, because the loop itself switches channels. Preset
    // and scene are put back at the end; otherwise the test's later check of where the device
    // stands would see this helper's selection.
    StoredAmp stored (int preset)
    {
        return inspect (
            [=] (SimDeviceState& s)
            {
                const int wasPreset = s.getCurrentPreset(), wasScene = s.getScene();
                s.selectPreset (preset);
                StoredAmp a;
                a.channel = s.getChannel (amp);
                for (int c = 0; c < 4; ++c)
                {
                    s.setChannel (amp, c);
                    a.values[(size_t)c] = s.getValue (amp, gain);
                }
                s.selectPreset (wasPreset);
                s.selectScene (wasScene);
                return a;
            });
    }

    std::map<int, StoredAmp> before;
};
} // namespace

TEST_P (BatchUpdateTest, UpdatesAndStoresEachPresetThenReturnsToTheStart)
{
    const auto& c = GetParam();
    auto& w = makeWorker();
    juce::Array<juce::int32> presets;
    for (int p : c.presets)
        presets.add (p);
    // The batch value is on the knob's own 0 to 10 scale, so 7.0 is expected back from the device
    // as the normalised 0.7.
    w.setBatch (presets, c.channel, {amp, gain, 1}, floatBits (7.0f));
    WorkerContext workerContext;
    workerContext.presetNumberOffset = 1;
    w.setContext (workerContext);
    if (c.failing)
        failOnce (c.failing());
    if (c.dropped)
        dropOnce (nth (c.dropped(), c.droppedAt));

    start (24, 0);
    // Has to come between start and finish: the dropped request goes out only while the task runs,
    // and the task gets no answer to it.
    if (c.dropped)
        expireWhenSent (c.dropped(), c.droppedAt);
    finish();

    // All three presets are checked in each case, so one that was skipped, refused or not in the
    // batch must equal its snapshot, channel included.
    for (int p : {5, 9, 11})
    {
        SCOPED_TRACE (p);
        auto expected = before[p];
        if (std::find (c.updated.begin(), c.updated.end(), p) != c.updated.end())
            for (int ch = 0; ch < 4; ++ch)
                if (c.channel < 0 || c.channel == ch)
                    expected.values[(size_t)ch] = 0.7f;
        EXPECT_EQ (stored (p), expected);
    }
    EXPECT_EQ (countSent (matching (0, 0, 27)), c.storesSent);

    // Back where the user was.
    inspect (
        [] (SimDeviceState& s)
        {
            EXPECT_EQ (s.getCurrentPreset(), startPreset);
            EXPECT_EQ (s.getScene(), startScene);
        });
    const auto ids = idsSent();
    ASSERT_GE (ids.size(), 2u);
    EXPECT_EQ (ids[ids.size() - 2], (std::array<int, 3>{206, 10, 1}));
    EXPECT_EQ (ids.back(), (std::array<int, 3>{206, 13, 1}));
}

INSTANTIATE_TEST_SUITE_P (Cases, BatchUpdateTest, ::testing::ValuesIn (batchCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Every channel of a four-channel block: four changes per preset, then the preset's own
// channel again before it is stored.
TEST_F (WorkerTaskTest, EveryChannelMeansFourChangesPerPresetInOrder)
{
    edit ([] (SimDeviceState& s) { s.selectPreset (2); });
    auto& w = makeWorker();
    w.setBatch ({5}, -1, {amp, gain, 1}, floatBits (7.0f));
    WorkerContext workerContext;
    workerContext.presetNumberOffset = 1;
    w.setContext (workerContext);

    run (24, 0);

    // Four requests come first, then a channel and gain pair for each of the four channels, then
    // four closing ones: 16 in all. The gain changes therefore sit at indexes 5, 7, 9 and 11, and
    // the store at 13, which is third from the end.
    std::vector<std::array<int, 3>> expected{{206, 0, 31}, {amp, 2013, 13}, {206, 10, 1}, {amp, 2002, 13}};
    for (int c = 0; c < 4; ++c)
        expected.insert (expected.end(), {{amp, 2002, 1}, {amp, gain, 1}});
    expected.insert (expected.end(), {{amp, 2002, 1}, {0, 0, 27}, {206, 10, 1}, {206, 13, 1}});
    ASSERT_EQ (idsSent(), expected);
    const auto all = sent();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (all[(size_t)(5 + 2 * c)].floatValue(), 7.0f);
    EXPECT_EQ (all[all.size() - 3].intValue(), 5);
    // The text shows preset 5 as 006 because of the offset of 1, while the store above still
    // carries 5.
    EXPECT_EQ (worker->getProgressText(), "Updating preset 006 (1 of 1)...");
}

TEST_F (WorkerTaskTest, AnEmptyBatchSendsNothing)
{
    run (24, 0);
    EXPECT_TRUE (sent().empty());
}
