// Clearing and reverting the preset, copying and swapping scenes, resetting channels and
// batch updates, each checked on the simulated device's resulting state.

#include "WorkerTaskFixture.h"

using namespace devicetest;

namespace
{
using Ids = std::vector<std::array<int, 3>>;
// Test cases print as their names.
template <typename Case>
auto operator<< (std::ostream& os, const Case& c) -> decltype (os << c.name)
{
    // The trailing return type drops this overload for types that have no printable name member,
    // so other types keep their own printing.
    return os << c.name;
}
using Check = std::function<void (SimDeviceState&)>;

constexpr int amp = 58, cabinet = 62, reverb = 66, tuner = 35;
constexpr int cabinetKnob = 16; // a continuous parameter of the cabinet (0.5 by default)
constexpr int controllers = 2, performance = 201;

// Leaves the block on the given channel, so a test that needs a certain current channel selects it
// after calling this. A failed assertion returns from this helper but does not stop the calling
// edit.
void setInChannel (SimDeviceState& s, int block, int channel, int parameter, float value)
{
    ASSERT_TRUE (s.setChannel (block, channel));
    ASSERT_TRUE (s.setValue (block, parameter, value));
}

// Reading switches the block to that channel and leaves it there. Checks of the current channel
// therefore have to come before the first call.
float valueInChannel (SimDeviceState& s, int block, int channel, int parameter)
{
    s.setChannel (block, channel);
    return s.getValue (block, parameter);
}

WorkerContext contextFor (int presetNumber, bool valid)
{
    WorkerContext c;
    c.presetStateValid = valid;
    c.presetState.setPresetNumber (presetNumber);
    return c;
}
} // namespace

//==============================================================================
TEST_F (WorkerTaskTest, ClearingEmptiesSlotsControllersNameAndScenesInOrder)
{
    edit (
        [] (SimDeviceState& s)
        {
            s.selectPreset (12);
            setInChannel (s, controllers, 1, 10, 0.9f);
            setInChannel (s, performance, 0, 10, 1.0f);
            s.renameScene (2, "Lead");
        });
    makeWorker().setContext (contextFor (12, true));

    run (21, 0);

    // Each entry is effect id, parameter id and action. First the four block slots are written,
    // then the controllers' state is read, which precedes the channel resets.
    Ids expected{{206, 15, 1}, {206, 16, 1}, {206, 17, 1}, {206, 18, 1}, {controllers, 2013, 13}};
    // Four channels, each selected and then reset. Unlike the sequence from everyChannelOf, no
    // last select returns to the channel that was current before.
    for (int c = 0; c < 4; ++c)
    {
        expected.push_back ({controllers, 2002, 1});
        expected.push_back ({controllers, 0, 35});
    }
    // The performance block gets the same read, select and reset, but for one channel.
    expected.insert (expected.end(), {{performance, 2013, 13}, {performance, 2002, 1}, {performance, 0, 35}});
    // The names go last: the preset name through parameter 11, then the four scene names through
    // 55 to 58.
    expected.insert (expected.end(), {{206, 11, 12}, {206, 55, 12}, {206, 56, 12}, {206, 57, 12}, {206, 58, 12}});
    ASSERT_EQ (idsSent(), expected);

    // The last five requests are the preset name and four scene names, so the fifth from the end
    // is the preset's: 21 requests in all, index 16. The size was asserted above, which keeps the
    // index in range.
    const auto rename = sent()[expected.size() - 5];
    EXPECT_EQ (rename.intValue(), 12);
    // The data is a four-byte preset number followed by the name, filled up with blanks to 32
    // characters.
    EXPECT_EQ (SimWire::Bytes (rename.data.begin() + 4, rename.data.end()),
               SimWire::Bytes ({'<', 'E', 'M', 'P', 'T', 'Y', '>', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));

    inspect (
        [] (SimDeviceState& s)
        {
            EXPECT_EQ (s.getEditBuffer().blockIds, (std::array<int, 4>{}));
            EXPECT_EQ (s.getPresetName (12), "<EMPTY>");
            // A clear that ignored the context's number and used 0 would show up here.
            EXPECT_NE (s.getPresetName (0), "<EMPTY>");
            for (const auto& name : s.getEditBuffer().sceneNames)
                EXPECT_TRUE (name.isEmpty());
            // The edit was made in channel 1, so the default value here shows that the reset went
            // beyond the first channel.
            EXPECT_EQ (valueInChannel (s, controllers, 1, 10), 0.5f);
            EXPECT_EQ (s.getValue (performance, 10), 0.0f);
        });
}

// Without a known preset number the clear would rename preset 0: it refuses.
TEST_F (WorkerTaskTest, ClearingWithoutAValidPresetStateDoesNothing)
{
    const auto before = inspect ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });
    // The number 0 is a real preset, so the valid flag alone tells the task that the number is not
    // known.
    makeWorker().setContext (contextFor (0, false));

    run (21, 0);

    EXPECT_TRUE (sent().empty());
    inspect (
        [&] (SimDeviceState& s)
        {
            EXPECT_EQ (s.getPresetName (0), "Preset A1");
            EXPECT_EQ (s.getEditBuffer().blockIds, before);
        });
}

//==============================================================================
namespace
{
// Which request of the revert goes wrong: the read of the switch, or the reload, which is either
// answered with an error or not answered at all.
enum class Fault
{
    none,
    readRefused,
    reloadRefused,
    reloadTimesOut
};

struct RevertCase
{
    const char* name;
    float switchPosition; // global 60 as stored: 0.5 reads as 5
    Fault fault;
    Ids expected;
    // Whether the device carried out the reload, which shows as the unsaved edit being gone.
    bool reloaded;
};

// Read the switch, write it off, select the preset again to reload it, write the old position
// back.
const Ids switchedOffAndBack{{1, 60, 14}, {1, 60, 1}, {206, 10, 1}, {1, 60, 1}};

// A switch that is already off needs neither write, which leaves two requests. When the switch
// cannot be read there is no position to put back, so the task ends after the read and the preset
// stays edited.
const RevertCase revertCases[] = {
    {"SwitchAlreadyOff", 0.0f, Fault::none, {{1, 60, 14}, {206, 10, 1}}, true},
    {"SwitchOn", 0.5f, Fault::none, switchedOffAndBack, true},
    {"ReloadRefused", 0.5f, Fault::reloadRefused, switchedOffAndBack, false},
    {"ReloadTimesOut", 0.5f, Fault::reloadTimesOut, switchedOffAndBack, false},
    {"SwitchUnreadable", 0.5f, Fault::readRefused, {{1, 60, 14}}, false},
};

class RevertTest : public WorkerTaskTest, public ::testing::WithParamInterface<RevertCase>
{
};
} // namespace

TEST_P (RevertTest, ReloadsWithTheSwitchOffAndAlwaysPutsItBack)
{
    const auto& c = GetParam();
    // The edit to the amp is never stored, so its value tells afterwards whether the preset was
    // really reloaded: 0.5 when it was, 0.9 when it was not.
    edit (
        [&] (SimDeviceState& s)
        {
            s.selectPreset (4);
            s.setValue (1, 60, c.switchPosition);
            s.setValue (amp, 12, 0.9f); // an unsaved edit
        });

    const auto reload = matching (206, 10, 1);
    if (c.fault == Fault::readRefused)
        failOnce (matching (1, 60, 14));
    if (c.fault == Fault::reloadRefused)
        failOnce (reload);
    if (c.fault == Fault::reloadTimesOut)
        dropOnce (reload);

    // Started without waiting for the end, because in the time-out case the clock has to move
    // while the worker is waiting for the reload's answer.
    start (20, 4);
    if (c.fault == Fault::reloadTimesOut)
        expireWhenSent (reload);
    finish();

    ASSERT_EQ (idsSent(), c.expected);
    // In the four-request cases the switch is written as 0, preset 4 is selected, and the switch
    // is written back as 5, the position that was read, which the device stores as 0.5 again.
    if (c.expected.size() == 4)
    {
        EXPECT_EQ (sent()[1].intValue(), 0);
        EXPECT_EQ (sent()[2].floatValue(), 4.0f);
        EXPECT_EQ (sent()[3].floatValue(), 5.0f);
    }
    inspect (
        [&] (SimDeviceState& s)
        {
            EXPECT_EQ (s.getValue (1, 60), c.switchPosition);
            EXPECT_EQ (s.getCurrentPreset(), 4);
            // A failed reload must leave the preset as the user had it, still marked as edited.
            EXPECT_EQ (s.isEdited(), !c.reloaded);
            EXPECT_EQ (s.getValue (amp, 12), c.reloaded ? 0.5f : 0.9f);
        });
}

INSTANTIATE_TEST_SUITE_P (Cases, RevertTest, ::testing::ValuesIn (revertCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A stop while the reload is under way still puts the switch back, even when the request
// that does it has to wait in the link's queue.
TEST_F (WorkerTaskTest, AStoppedRevertPutsTheSwitchBack)
{
    const auto reload = matching (206, 10, 1);
    // The reload gets no answer, so the worker is still inside it when the stop comes.
    dropOnce (reload);
    start (20, 0);
    ASSERT_TRUE (waitFor ([&] { return countSent (reload) == 1; }));

    // The blocker is not answered either. It holds the link until its own time-out, which forces
    // the restoring request to wait in the queue.
    device->injectFault (0x08, {Kind::drop, 0, 1});
    auto blocker = request (0x08);
    ASSERT_TRUE (link->postTransaction (blocker.get()));
    worker->signalStop();

    advance (3100); // the reload times out; the blocker goes out and holds the queue
    // Waits until the restoring request is queued behind the blocker. The second condition ends
    // the wait when the worker quits without posting it, and the comparison below then reports the
    // missing request.
    ASSERT_TRUE (waitFor ([&] { return link->getNumQueuedTransactions() > 0 || !worker->isThreadRunning(); }));
    // The blocker times out now, and the restoring request can go out.
    advance (3100);
    finish();
    // The link was given a plain pointer to the blocker, so the blocker has to be finished before
    // it goes out of scope.
    ASSERT_TRUE (waitForState (*blocker));

    EXPECT_EQ (idsSent(), switchedOffAndBack);
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getValue (1, 60); }), 0.5f);
}

//==============================================================================
namespace
{
// The name is followed by 48 bytes that count up from the fill value. Scene 1 uses fill 11, so its
// bytes run from 11 to 58 and differ from the other scenes' at the same positions.
SimWire::Bytes sceneRecordFor (const juce::String& name, std::uint8_t fill)
{
    SimWire::Bytes r;
    SimWire::putText (r, name, 32, 0);
    for (int i = 0; i < 48; ++i)
        r.push_back (static_cast<std::uint8_t> (fill + i));
    return r;
}

// Four values per scene, four scenes per group, so with three groups the ids run from 64 to 111
// without overlap. Group 1, scene 1, value 2 is 64 + 16 + 4 + 2 = 86.
int patchParameter (int group, int scene, int k) { return 64 + 16 * group + 4 * scene + k; }

/** Everything that makes up a scene besides the blocks. */
struct SceneSnapshot
{
    SimWire::Bytes record;
    juce::String name;
    float output = 0;
    std::array<float, 12> patch{};

    // Floats are compared without a tolerance, so a copied scene has to match its source exactly.
    bool operator== (const SceneSnapshot& o) const
    {
        return record == o.record && name == o.name && output == o.output && patch == o.patch;
    }
};

// A scene is spread over several places: its record, its name in the edit buffer, an output value
// in block 42 and twelve values in 206. A copy that missed one of them would show up as a
// difference here.
SceneSnapshot snapshot (SimDeviceState& s, int scene)
{
    SceneSnapshot v;
    v.record = s.sceneRecord (scene);
    v.name = s.getEditBuffer().sceneNames[(size_t)scene];
    v.output = s.getValue (42, 24 + scene);
    for (int g = 0; g < 3; ++g)
        for (int k = 0; k < 4; ++k)
            v.patch[(size_t)(4 * g + k)] = s.getValue (206, patchParameter (g, scene, k));
    return v;
}

class SceneTaskTest : public WorkerTaskTest
{
protected:
    SceneTaskTest()
    {
        edit (
            [] (SimDeviceState& s)
            {
                const char* names[] = {"Clean", "Lead", "Ambient", "Solo"};
                for (int scene = 0; scene < 4; ++scene)
                {
                    s.writeSceneRecord (scene, sceneRecordFor (names[scene], (std::uint8_t) (10 * scene + 1)));
                    s.setValue (42, 24 + scene, 0.2f * (float)(scene + 1));
                    // The 48 values are all different: 1 to 16 in group 0, 31 to 46 in group 1 and
                    // 61 to 76 in group 2. A value copied from the wrong group, scene or position
                    // therefore cannot pass as the right one.
                    for (int g = 0; g < 3; ++g)
                        for (int k = 0; k < 4; ++k)
                            s.setValue (206, patchParameter (g, scene, k), (float)(1 + 30 * g + 4 * scene + k));
                }
            });
        // The reference is read back from the device instead of computed, so the tests compare
        // with what it really stored.
        for (int scene = 0; scene < 4; ++scene)
            before[(size_t)scene] = inspect ([=] (SimDeviceState& s) { return snapshot (s, scene); });
    }

    SceneSnapshot scene (int n)
    {
        return inspect ([=] (SimDeviceState& s) { return snapshot (s, n); });
    }

    // Counts the three kinds of request that change a scene: record writes (action 55), value
    // writes (action 1) and action 2 on block 42. An id of -1 matches any.
    int writes()
    {
        return countSent (matching (0, 0, 55)) + countSent (matching (-1, -1, 1)) + countSent (matching (42, -1, 2));
    }

    std::array<SceneSnapshot, 4> before;
};
} // namespace

TEST_F (SceneTaskTest, CopyingASceneWritesEveryTargetOfTheMask)
{
    // The low half is the source scene, the high half a mask of targets. 0b1010 names scenes 1 and
    // 3, counted from 0, so the source is among its own targets.
    run (9, 1 | (0b1010 << 16));

    EXPECT_EQ (scene (0), before[0]);
    EXPECT_EQ (scene (1), before[1]);
    EXPECT_EQ (scene (2), before[2]);
    auto copied = scene (3);
    EXPECT_EQ (copied.name, "Lead");
    EXPECT_EQ (copied, before[1]);

    // Scene 1 onto itself, then scene 3.
    std::vector<int> written;
    // A record write carries the target scene as its integer value, which gives the targets in the
    // order they were written.
    for (const auto& s : sent())
        if (s.action == 55)
            written.push_back (s.intValue());
    EXPECT_EQ (written, (std::vector<int>{1, 3}));
}

TEST_F (SceneTaskTest, SwappingExchangesEverythingOfTwoScenes)
{
    // Here the high half is a scene number and not a mask: scene 0 changes places with scene 2.
    run (10, 0 | (2 << 16));

    EXPECT_EQ (scene (0), before[2]);
    EXPECT_EQ (scene (2), before[0]);
    EXPECT_EQ (scene (1), before[1]);
    EXPECT_EQ (scene (3), before[3]);
}

// A value that cannot be read would be written as 0: neither task writes anything then.
TEST_F (SceneTaskTest, AnUnreadablePartWritesNothing)
{
    struct Case
    {
        const char* name;
        int task;
        juce::int32 argument;
        Matcher failing;
    };
    // The first two cases fail a part of source scene 1: 206 parameter 86 and output 24 + 1 = 25.
    // The swap fails on its second record, after the first was read, so it shows that both scenes
    // are read before either is written.
    const Case cases[] = {
        {"copy, a value", 9, 1 | (0b1000 << 16), matching (206, patchParameter (1, 1, 2), 14)},
        {"copy, the output", 9, 1 | (0b1000 << 16), matching (42, 25, 13)},
        {"swap, second record", 10, 0 | (2 << 16), nth (matching (0, 0, 56), 2)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // writes() counts over the whole request log, so requests of the case before must not
        // remain in it.
        device->clearRequestLog();
        failOnce (c.failing);
        run (c.task, c.argument);
        EXPECT_EQ (writes(), 0);
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ (scene (n), before[(size_t)n]);
    }
}

//==============================================================================
namespace
{
struct ResetCase
{
    const char* name;
    juce::int32 argument;
    std::function<void (SimDeviceState&)> setUp;
    Ids expected; // empty: not compared
    Check check;
};

// The block sits in the low 16 bits, the channel from bit 16 and the keep-cabinet flag at bit 24:
// the amp with every channel and its cabinet kept is 0x01FF003A. A channel field of 0 stands for
// the current channel and not for channel 0, as CurrentChannelOnly shows.
juce::int32 resetArgument (int block, bool everyChannel, bool keepCabinet = false)
{
    return block | ((everyChannel ? 255 : 0) << 16) | ((keepCabinet ? 1 : 0) << 24);
}

// One state read, a select and a reset per channel, then a select that returns to the starting
// channel: ten requests for four channels. The two blocks differ for the cabinet, whose channels
// are selected on the amp.
Ids everyChannelOf (int channelBlock, int resetBlock, int channels)
{
    Ids ids{{channelBlock, 2013, 13}};
    for (int c = 0; c < channels; ++c)
        ids.insert (ids.end(), {{channelBlock, 2002, 1}, {resetBlock, 0, 35}});
    ids.push_back ({channelBlock, 2002, 1});
    return ids;
}

// Leaves the block on its last channel, so the cases below choose the current channel afterwards.
// The block must exist in the simulator's content, because the lookup is used without a null
// check.
void modifyEveryChannel (SimDeviceState& s, int block, int parameter, float value)
{
    for (int c = 0; c < SimContent::findBlock (block)->channels; ++c)
        setInChannel (s, block, c, parameter, value);
}

const ResetCase resetCases[] = {
    {"OneChannelBlock", resetArgument (tuner, true), [] (SimDeviceState& s) { s.setValue (tuner, 5, 7.0f); },
     everyChannelOf (tuner, tuner, 1), [] (SimDeviceState& s) { EXPECT_EQ (s.getValue (tuner, 5), 0.0f); }},
    {"CabinetUsesTheAmpsChannels", resetArgument (cabinet, true),
     [] (SimDeviceState& s)
     {
         modifyEveryChannel (s, cabinet, cabinetKnob, 0.9f);
         // Channel 2 is neither the first nor the last, so ending on it shows a deliberate return.
         s.setChannel (amp, 2);
     },
     everyChannelOf (amp, cabinet, 4),
     [] (SimDeviceState& s)
     {
         EXPECT_EQ (s.getChannel (amp), 2);
         for (int c = 0; c < 4; ++c)
             EXPECT_EQ (valueInChannel (s, cabinet, c, cabinetKnob), 0.5f) << c;
     }},
    {"CurrentChannelOnly",
     resetArgument (reverb, false),
     [] (SimDeviceState& s)
     {
         modifyEveryChannel (s, reverb, 12, 0.9f);
         s.setChannel (reverb, 1);
     },
     {{reverb, 2013, 13}, {reverb, 0, 35}},
     [] (SimDeviceState& s)
     {
         // Checked first, since the reads by channel below move the block to other channels.
         EXPECT_EQ (s.getChannel (reverb), 1);
         EXPECT_EQ (s.getValue (reverb, 12), 0.25f);
         EXPECT_EQ (valueInChannel (s, reverb, 0, 12), 0.9f);
         // Channels 0 and 3 keep the edit while channel 1 went back to 0.25, so the 0 in the
         // argument did not reset channel 0.
         EXPECT_EQ (valueInChannel (s, reverb, 3, 12), 0.9f);
     }},
    {"AmpKeepingItsCabinet",
     resetArgument (amp, true, true),
     [] (SimDeviceState& s)
     {
         modifyEveryChannel (s, amp, 12, 0.9f);
         modifyEveryChannel (s, cabinet, cabinetKnob, 0.9f);
         s.setChannel (amp, 3);
     },
     {},
     [] (SimDeviceState& s)
     {
         EXPECT_EQ (s.getChannel (amp), 3);
         for (int c = 0; c < 4; ++c)
         {
             // The amp's reset takes the cabinet's values along, so finding them at 0.9 in all
             // four channels means that they were put back after it.
             EXPECT_EQ (valueInChannel (s, amp, c, 12), 0.5f) << c;
             EXPECT_EQ (valueInChannel (s, cabinet, c, cabinetKnob), 0.9f) << c;
         }
     }},
};

class ResetChannelsTest : public WorkerTaskTest, public ::testing::WithParamInterface<ResetCase>
{
};
} // namespace

TEST_P (ResetChannelsTest, ResetsTheChannelsAndKeepsTheCurrentOne)
{
    const auto& c = GetParam();
    edit (c.setUp);

    run (19, c.argument);

    // An empty list means that the resulting state alone is checked, as for the amp that keeps its
    // cabinet.
    if (!c.expected.empty())
    {
        EXPECT_EQ (idsSent(), c.expected);
    }
    inspect (c.check);
}

INSTANTIATE_TEST_SUITE_P (Cases, ResetChannelsTest, ::testing::ValuesIn (resetCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A channel that fails on the way does not leave the block on another channel.
TEST_F (WorkerTaskTest, ResettingAllChannelsSelectsTheCurrentOneAfterAFailedLastChannel)
{
    edit ([] (SimDeviceState& s) { s.setChannel (reverb, 1); });
    // Channels are sent as floats, and 3 is the last of the reverb's channels. Its select fails
    // once, right before the request that goes back to channel 1.
    failOnce (matchingWithFloat (reverb, 2002, 1, 3.0f));

    run (19, resetArgument (reverb, true));

    EXPECT_EQ (idsSent().back(), (std::array<int, 3>{reverb, 2002, 1}));
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getChannel (reverb); }), 1);
}

// A failed block-state read resets nothing.
TEST_F (WorkerTaskTest, ResettingStopsWhenTheBlockCannotBeRead)
{
    // The read is tried twice.
    device->injectFault (0x01, {Kind::errorStatus, 5, 2, matching (reverb, 2013, 13)});

    run (19, resetArgument (reverb, true));

    // Both are attempts at the state read: no channel was selected and nothing was reset.
    EXPECT_EQ (sent().size(), 2u);
}

// Without a copy of the cabinet the amp is left alone: its reset would take the cabinet along.
TEST_F (WorkerTaskTest, AnAmpWhoseCabinetCannotBeReadIsNotReset)
{
    edit (
        [] (SimDeviceState& s)
        {
            modifyEveryChannel (s, amp, 12, 0.9f);
            modifyEveryChannel (s, cabinet, cabinetKnob, 0.9f);
        });
    // Two errors use up both attempts at reading the cabinet's state.
    device->injectFault (0x01, {Kind::errorStatus, 5, 2, matching (cabinet, 2013, 13)});

    run (19, resetArgument (amp, true, true));

    EXPECT_EQ (countSent (matching (amp, 0, 35)), 0);
    inspect (
        [] (SimDeviceState& s)
        {
            for (int c = 0; c < 4; ++c)
            {
                EXPECT_EQ (valueInChannel (s, amp, c, 12), 0.9f) << c;
                EXPECT_EQ (valueInChannel (s, cabinet, c, cabinetKnob), 0.9f) << c;
            }
        });
}

//==============================================================================
namespace
{
/** A link whose requests the test answers by hand; a request still in its queue is
    cancelled when asked, as the real link does. */
class HandAnsweredLink : public ManagerLink
{
public:
    bool arePortsOpen() const override { return true; }
    bool isPaused() const override { return false; }
    double getSenderProgress() const override { return 0.0; }

    // Runs on the worker's thread. The link keeps the pointer without owning the request, and
    // nothing happens to it until the test answers it or the worker cancels it.
    bool postTransaction (SysExTransaction* t) override
    {
        const std::lock_guard<std::mutex> g (lock);
        t->setQueued (true);
        posted.push_back (t);
        return true;
    }

    void cancelTransactions (const juce::Array<SysExTransaction*>& ts) override
    {
        const std::lock_guard<std::mutex> g (lock);
        for (auto* t : ts)
        {
            // Counts requests the worker asked to cancel, including one already sent, whose state
            // stays as it is because it is no longer in the queue.
            ++cancels;
            if (t != sent)
            {
                t->setState (SysExTransaction::cancelled);
                t->setQueued (false);
            }
        }
    }

    /** The n-th request (from 1), now counted as sent; null when it did not come. */
    SysExTransaction* waitForRequest (size_t n)
    {
        SysExTransaction* found = nullptr;
        waitUntil (
            [&]
            {
                const std::lock_guard<std::mutex> g (lock);
                // Marking the request as sent in the same locked step means that a cancel coming
                // later leaves it alone.
                if (posted.size() >= n)
                    found = sent = posted[n - 1];
                return found != nullptr;
            });
        return found;
    }

    int getCancels()
    {
        const std::lock_guard<std::mutex> g (lock);
        return cancels;
    }

    // Replies with the request's own command, its data replaced by the given bytes. The reply is
    // added before the state changes, so a worker that sees the request complete also finds its
    // answer.
    static void answer (SysExTransaction& t, const SimWire::Bytes& data = {})
    {
        SimWire::Command c;
        ASSERT_TRUE (SimWire::decodeCommand (SimWire::toBytes (t.request), c));
        c.data = data;
        t.addReply (SimWire::toMessage (SimWire::encodeCommand (c)));
        t.setState (SysExTransaction::complete);
        t.setQueued (false);
    }

private:
    // Guards the list, the sent request and the count, which the worker's thread and the test's
    // thread both use.
    std::mutex lock;
    std::vector<SysExTransaction*> posted;
    SysExTransaction* sent = nullptr;
    int cancels = 0;
};
} // namespace

// Once stopped, a worker cancels every request still queued, but not the one that puts the
// switch back: it waits in the queue and is sent.
TEST (RevertStop, TheRequestThatRestoresTheSwitchIsNotCancelled)
{
    // Declared before the worker, so it is destroyed after it and the worker's pointer to it stays
    // valid.
    HandAnsweredLink link;
    DeviceManagerThread worker (&link, zq3Device());
    ASSERT_TRUE (worker.startTask (WorkerTask::revertPreset, 4));

    auto* read = link.waitForRequest (1);
    ASSERT_NE (read, nullptr);
    // The switch reads as the integer 5 and is expected back below as the float 5.
    SimWire::Bytes five;
    SimWire::putInt32 (five, 5);
    HandAnsweredLink::answer (*read, five);
    auto* off = link.waitForRequest (2);
    ASSERT_NE (off, nullptr);
    HandAnsweredLink::answer (*off);

    auto* reload = link.waitForRequest (3);
    ASSERT_NE (reload, nullptr);
    worker.signalStop();
    // Waits until the worker has noticed the stop and asked to cancel the reload. The fake leaves
    // a sent request as it is, so the test ends it by hand as a time-out.
    ASSERT_TRUE (waitUntil ([&] { return link.getCancels() == 1; })); // the reload is already out
    reload->setState (SysExTransaction::timedOut);
    reload->setQueued (false);

    auto* restore = link.waitForRequest (4);
    ASSERT_NE (restore, nullptr);
    // A cancelled request would let the worker end at once. That it still runs after 100 ms shows
    // it is waiting for this one.
    EXPECT_FALSE (worker.waitForThreadToExit (100)); // still waiting for its answer
    SimWire::Command c;
    ASSERT_TRUE (SimWire::decodeCommand (SimWire::toBytes (restore->request), c));
    EXPECT_EQ (c.effectId, 1);
    EXPECT_EQ (c.parameterId, 60);
    EXPECT_EQ (SimWire::getFloat (c.data, 0), 5.0f);
    HandAnsweredLink::answer (*restore);

    EXPECT_TRUE (worker.waitForThreadToExit (5000));
    // Still the single cancel for the reload, so no cancel was asked for the restoring request.
    EXPECT_EQ (link.getCancels(), 1);
}
