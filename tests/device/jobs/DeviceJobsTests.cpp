/*
 * Exercises the step machine behind the device jobs, the table of jobs built on it, the names of
 * step codes, and the codes that lock and release commands. The machine tests add steps, call
 * start(), set the loop and hold fields by hand and call advance(); the fields must come after
 * start(), because starting clears them. The table tests take machines out of a DeviceJobList and
 * compare their steps, flags and codes, without running a job against a device.
 */
#include "device/jobs/DeviceJobs.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Adds the codes in order, each with flag 1, and then starts the machine, so that the run begins
// on a complete list. Returns the caller's own machine, not a copy.
DeviceMgrStateMachine& startedWithSteps (DeviceMgrStateMachine& m, std::initializer_list<juce::int32> codes)
{
    for (auto c : codes)
        m.addStep (c, 1);
    m.start();
    return m;
}

TEST (DeviceMgrStateMachineAdvance, HeldStepStaysUntilReleased)
{
    ManualClock clock;
    ScopedClock scoped{clock};
    DeviceMgrStateMachine m;
    startedWithSteps (m, {0, 9, 1});
    m.advance();
    // A count other than zero shows both outcomes: a held advance() leaves the 2 alone, while the
    // released one moves from index 1 to 2 and clears it.
    m.stepTimeouts = 2;
    m.holdStep = true;
    m.advance();
    EXPECT_EQ (m.stepIndex, 1);
    EXPECT_EQ (m.stepTimeouts, 2);

    m.holdStep = false;
    m.advance();
    EXPECT_EQ (m.getCurrentStepCode(), 1);
    EXPECT_EQ (m.stepTimeouts, 0);
}

struct LoopCase
{
    const char* what;
    std::vector<juce::int32> steps;
    // Where the machine stands before advance(); expectedIndex is where it must stand afterwards.
    int index;
    int loopCount;
    int loopLimit;
    bool hold;
    int expectedIndex;
};

class LoopAdvance : public ::testing::TestWithParam<LoopCase>
{
};

TEST_P (LoopAdvance, MovesAsTheLoopRulesSay)
{
    const auto& c = GetParam();
    DeviceMgrStateMachine m;
    for (auto s : c.steps)
        m.addStep (s, 1);
    m.start();
    // These values are set after start(), which would put loopCount, loopLimit and holdStep back
    // to 0 and false.
    m.stepIndex = c.index;
    m.loopCount = c.loopCount;
    m.loopLimit = c.loopLimit;
    m.holdStep = c.hold;
    // Starts at 1 so that a cleared count differs from a kept one.
    m.stepTimeouts = 1;
    m.advance();
    EXPECT_EQ (m.stepIndex, c.expectedIndex) << c.what;
    // Jumping back keeps the time-out count; moving on clears it.
    EXPECT_EQ (m.stepTimeouts, c.expectedIndex > c.index ? 0 : 1) << c.what;
}

// Code 2 opens a loop and code 3 closes it. In the first case index 4 holds the 3 and one pass of
// three is used, so the machine goes back to the nearest 2 before it, at index 1, and lands on
// index 2. With loopCount 3 and limit 3 it moves on to the next index instead.
INSTANTIATE_TEST_SUITE_P (
    Cases, LoopAdvance,
    ::testing::Values (
        LoopCase{"loop taken: back to the step after the loop start", {0, 2, 9, 10, 3, 1}, 4, 1, 3, false, 2},
        LoopCase{"nearest loop start wins", {2, 9, 2, 10, 3, 1}, 4, 0, 2, false, 3},
        LoopCase{"loop exhausted: passed", {0, 2, 9, 3, 1}, 3, 3, 3, false, 4},
        LoopCase{"exhausted loop end passes despite hold", {0, 2, 9, 3, 1}, 3, 1, 0, true, 4},
        LoopCase{"taken loop ignores hold", {0, 2, 9, 3, 1}, 3, 0, 2, true, 2},
        LoopCase{"loop end at index 0 is passed", {3, 9, 1}, 0, 0, 5, false, 1},
        LoopCase{"loop end without a loop start is passed", {0, 9, 3, 1}, 2, 0, 5, false, 3},
        LoopCase{"held ordinary step stays", {0, 9, 1}, 1, 0, 0, true, 1}));

TEST (DeviceMgrStateMachineReset, ClearsArgumentsAndRunStateKeepsSetUp)
{
    DeviceMgrStateMachine m;
    m.addStep (0, 1);
    m.addStep (23, 1);
    m.setNotificationCodes (35, 36);
    m.label = "File Export to Sysex";
    m.setBusyText ("Reading 3 of 9");
    m.start();

    // Each field from here on gets a value other than the one checked after the restart, so that a
    // field left out of the reset fails its check.
    m.fixedProgress = false;
    m.holdStep = true;
    m.loopCount = 2;
    m.loopLimit = 4;
    m.bank = 1;
    m.number = 7;
    m.effectId = 58;
    m.channel = 2;
    m.idList.add (58);
    m.batchTarget[7] = 9;
    m.batchValue[3] = 4;
    m.channelQueue.add ({58, 3});
    // The explicit length keeps the literal's terminating zero out of the data.
    m.sysexData.append ("\xf0\xf7", 2);
    m.argument = 0x10002;
    m.value = 12;
    m.text = "Verse";

    m.start(); // starting resets

    EXPECT_TRUE (m.isRunning());
    EXPECT_TRUE (m.fixedProgress);
    EXPECT_FALSE (m.holdStep);
    EXPECT_EQ (m.loopCount, 0);
    EXPECT_EQ (m.loopLimit, 0);
    EXPECT_EQ (m.bank, 0);
    EXPECT_EQ (m.number, 0);
    EXPECT_EQ (m.effectId, 0);
    EXPECT_EQ (m.channel, 0);
    EXPECT_TRUE (m.idList.isEmpty());
    EXPECT_EQ (m.batchTarget[7], 0);
    EXPECT_EQ (m.batchValue[3], 0);
    EXPECT_TRUE (m.channelQueue.isEmpty());
    EXPECT_EQ (m.sysexData.getSize(), 0u);
    EXPECT_EQ (m.argument, 0);
    EXPECT_EQ (m.value, 0);
    EXPECT_TRUE (m.text.isEmpty());

    // The job's definition must outlive a restart: steps, label and codes are set up once and the
    // machine is started again for later runs.
    EXPECT_TRUE (m.getPausesPolling());
    EXPECT_EQ (m.steps.size(), 2);
    EXPECT_EQ (m.label, "File Export to Sysex");
    EXPECT_EQ (m.getBusyText(), "Reading 3 of 9"); // a worker's text stays until replaced
    juce::int32 s = 0, e = 0;
    m.getNotificationCodes (s, e);
    EXPECT_EQ (s, 35);
    EXPECT_EQ (e, 36);
}

TEST (DeviceStepNames, NamedAndUnnamedCodes)
{
    EXPECT_STREQ (getDeviceStepName (0), "begin communications");
    EXPECT_STREQ (getDeviceStepName (33), "effect_bypass_all_scenes");
    EXPECT_STREQ (getDeviceStepName (34), "effect_bypass_all");
    EXPECT_STREQ (getDeviceStepName (50), "clear_editor_refresh");

    // Codes without a name give a null pointer, so a caller has to test it before use;
    // describeDeviceStep() falls back to the number, as in "13 <no user-readable text>".
    for (auto code : {4, 13, 18, 20, 21, 22, 36, 41, 47, 51, -1})
    {
        EXPECT_EQ (getDeviceStepName (code), nullptr) << code;
        EXPECT_EQ (describeDeviceStep (code), juce::String (code) + " <no user-readable text>");
    }
    EXPECT_EQ (describeDeviceStep (6), "query_device_version");
}

TEST (DeviceJobTable, EveryJobIsFramedAndPausesPolling)
{
    DeviceJobList jobs;
    std::set<juce::int32> startCodes;
    for (int i = 0; i < numDeviceJobs; ++i)
    {
        auto& m = jobs.get (static_cast<DeviceJob> (i));
        SCOPED_TRACE (m.label);
        EXPECT_FALSE (m.label.isEmpty());
        // Ends the test before the list is indexed. Three is the least that leaves a step of work
        // between the opening and the closing one.
        ASSERT_GE (m.steps.size(), 3);
        EXPECT_EQ (m.steps.getFirst(), stepBeginCommunications);
        EXPECT_EQ (m.steps.getLast(), stepCompleteCommunications);
        // The two arrays run in parallel: the flag loop below reads stepFlags at the index of a
        // step.
        EXPECT_EQ (m.steps.size(), m.stepFlags.size());
        EXPECT_TRUE (m.getPausesPolling());
        EXPECT_EQ (m.getResult(), OrbStateMachine::resultNone);

        juce::int32 s = 0, e = 0;
        m.getNotificationCodes (s, e);
        EXPECT_EQ (e, s + 1);
        // The set merges equal start codes: the pair of jobs loses one entry and the group of
        // three loses two, which makes the 3 subtracted below.
        startCodes.insert (s);

        // Only the model query of "Query device version" is optional.
        for (int k = 0; k < m.steps.size(); ++k)
            EXPECT_EQ (m.stepFlags[k], (i == 0 && k == 2) ? 0 : 1);
    }
    // Jobs 32/33 and 34 to 36 share their codes.
    EXPECT_EQ (startCodes.size(), static_cast<size_t> (numDeviceJobs - 3));
}

TEST (DeviceJobTable, QueryDeviceVersionAndDisplayExceptions)
{
    DeviceJobList jobs;
    auto& version = jobs.get (DeviceJob::queryDeviceVersion);
    EXPECT_EQ (version.label, "Query device version");
    EXPECT_EQ (version.steps, juce::Array<juce::int32> ({0, 4, 5, 6, 7, 49, 1}));
    juce::int32 s = 0, e = 0;
    version.getNotificationCodes (s, e);
    EXPECT_EQ (s, 3);
    EXPECT_EQ (e, 4);

    for (auto j : {DeviceJob::queryParamDefinition, DeviceJob::bypassBlock})
    {
        EXPECT_FALSE (jobs.get (j).showsProgress);
        EXPECT_FALSE (jobs.get (j).showsWaitCursor);
    }
    for (auto j : {DeviceJob::importUserCab, DeviceJob::exportUserCab})
        EXPECT_EQ (jobs.get (j).progressDelay, 0);
    EXPECT_EQ (jobs.get (DeviceJob::batchSetParameter).progressDelay, 125);
    EXPECT_EQ (jobs.get (DeviceJob::setChannelAllScenes).label, jobs.get (DeviceJob::resetChannel).label);
}

TEST (DeviceJobTable, JobsSharingALabelAreSeparate)
{
    DeviceJobList jobs;
    auto& one = jobs.get (DeviceJob::libraryQueryOne);
    auto& all = jobs.get (DeviceJob::libraryQueryAll);
    // The equal labels are the point here: a lookup by label could not tell these two jobs apart,
    // so their run state must belong to the job.
    ASSERT_EQ (one.label, all.label);
    one.start();
    one.value = 3;
    EXPECT_TRUE (one.isRunning());
    EXPECT_FALSE (all.isRunning());
    EXPECT_EQ (all.value, 0);
}
} // namespace

// The command lock's verdicts over every code the manager can post: exactly these start codes
// lock, and exactly their end codes and a stopped job release.
TEST (DeviceNotificationLock, LockingAndUnlockingCodes)
{
    const std::set<int> locking{notifyQueryVersionStarted,   notifyInitializationStarted,    notifyLibraryLoadStarted,
                                notifyAllDefinitionsStarted, notifyPresetNamesStarted,       notifyCabinetNamesStarted,
                                notifyClearPresetStarted,    notifySnapshotStarted,          notifyExportToSysexStarted,
                                notifyPresetDataStarted,     notifyExportToTemplatesStarted, notifyPastePresetStarted,
                                notifyChangeSceneStarted,    notifyImportUserCabStarted,     notifyDownloadStarted,
                                notifyBatchSetStarted,       notifyPresetSceneNamesStarted};
    // A set drops duplicates, so a size of 17 also proves that no two of these constants share a
    // value.
    ASSERT_EQ (locking.size(), 17u);

    for (int code = -1; code <= 130; ++code)
    {
        EXPECT_EQ (isLockingStartCode (code), locking.count (code) == 1) << code;
        // An end code is its start code plus one, hence the lookup of code - 1. The stop code
        // releases without a start code of its own.
        EXPECT_EQ (isUnlockingCode (code), code == notifyJobStopped || locking.count (code - 1) == 1) << code;
    }
}
