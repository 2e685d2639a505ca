// The manager's operations: what they refuse, the arguments they hand their jobs, the
// clipboards and the questions they ask first.

#include "DeviceManagerOperationTestSupport.h"
#include "model/catalogues/BlockCatalogue.h"
#include "platform/Clock.h"
#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

using namespace devicetest;

namespace
{
// Turns the case number into the amp part. In the packed job arguments ampOnly appears as a set
// bit and withCabinet as 0.
AmpPart ampPart (int k) { return k != 0 ? AmpPart::ampOnly : AmpPart::withCabinet; }

/** Converts any image into a dump of its size. */
struct SizedDumpConverter : CabImageConverter
{
    juce::String unpackCabName (const juce::MemoryBlock&) override { return "Cab"; }
    bool buildCabDump7A (const juce::MemoryBlock& image, int, juce::uint16, const FirmwareVersionInfo&,
                         const DeviceSystemInfo*, juce::MemoryBlock& dump) override
    {
        // The dump is as long as the image, so a test can tell from the size alone which image
        // reached the job or the sender.
        dump.setSize (image.getSize(), true);
        return true;
    }
};

// The link, the configuration and the effects come from the base class, which is built before the
// members, so the manager below can take them in its initializer.
class OperationsTest : public ::testing::Test, protected ManagerFixtureBase
{
protected:
    OperationsTest()
    {
        // The manager gets only the addresses of both objects, so they have to outlive its use of
        // them.
        manager.setEffectManager (&effects);
        manager.setCabImageConverter (&converter);
    }

    /** Runs the job to its end against the fake link, completing nothing: only for jobs
        whose steps are worker steps. */
    bool runToEnd (DeviceJob which)
    {
        auto& job = manager.getJob (which);
        return tickUntil (manager, [&] { return !job.isRunning(); });
    }

    // Members are destroyed in reverse order. The clock, the UI services and the converter
    // therefore stand before the manager, which is built last and goes first, while everything it
    // may call still exists.
    ManualClock clock;
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    SizedDumpConverter converter;
    OperationsManager manager{link, config};
};

// One row per operation: how to call it, which job it starts and which fields of that job it must
// fill. The test calls with k 0 to start the job and with k 1 while it runs, then expects the
// values for 0 both times.
struct OperationCase
{
    const char* name;
    DeviceJob job;
    // `k` 0 or 1 gives two different sets of arguments.
    std::function<bool (OperationsManager&, int k)> call;
    std::function<void (const DeviceMgrStateMachine&, int k)> expect;
};

// Two blocks with different types, so the paste operations get a different block for each value of
// k.
struct GivenBlocks
{
    GivenBlocks()
    {
        blocks[0].effectType = 5;
        blocks[1].effectType = 7;
    }
    LibraryBlock blocks[2];
};

const std::vector<OperationCase>& operationCases()
{
    // These are static because the table is static too and its functions use the blocks on every
    // later call. Static locals can also be used in a lambda without being captured.
    static const GivenBlocks givenBlocks;
    static const LibraryBlock* given = givenBlocks.blocks;
    // Many jobs take their arguments packed into one number. Where there are two, the first sits
    // in the low 16 bits and the second above: copyScene (1, 3) gives 0x30001, and setBlockChannel
    // (58, 2, true) gives 58 + (2 << 16) = 0x2003A.
    static const std::vector<OperationCase> cases = {
        {"changePreset", DeviceJob::changePreset, [] (auto& m, int k) { return m.changePreset (10 + k, false); },
         [] (auto& j, int k) { EXPECT_EQ (j.value, 10 + k); }},
        {"revertPreset", DeviceJob::revertPreset, [] (auto& m, int) { return m.revertPreset(); },
         [] (auto& j, int) { EXPECT_EQ (j.value, 42); }},
        {"clearPreset", DeviceJob::clearPreset, [] (auto& m, int) { return m.clearPreset(); }, [] (auto&, int) {}},
        {"savePreset", DeviceJob::savePreset, [] (auto& m, int k) { return m.savePreset (3 + k); },
         [] (auto& j, int k) { EXPECT_EQ (j.value, 3 + k); }},
        {"snapshot", DeviceJob::fileSnapshot, [] (auto& m, int) { return m.requestPresetDump (3); },
         [] (auto& j, int)
         {
             // The dump kinds 0, 2, 3 and 4 start different jobs, but all ask for bank 127, number
             // 127.
             EXPECT_EQ (j.bank, 127);
             EXPECT_EQ (j.number, 127);
         }},
        {"exportToSysex", DeviceJob::fileExportToSysex, [] (auto& m, int) { return m.requestPresetDump (0); },
         [] (auto& j, int)
         {
             EXPECT_EQ (j.bank, 127);
             EXPECT_EQ (j.number, 127);
         }},
        {"presetData", DeviceJob::getPresetData, [] (auto& m, int) { return m.requestPresetDump (2); },
         [] (auto& j, int)
         {
             EXPECT_EQ (j.bank, 127);
             EXPECT_EQ (j.number, 127);
         }},
        {"exportToTemplates", DeviceJob::fileExportToTemplates, [] (auto& m, int) { return m.requestPresetDump (4); },
         [] (auto& j, int)
         {
             EXPECT_EQ (j.bank, 127);
             EXPECT_EQ (j.number, 127);
         }},
        {"pastePreset", DeviceJob::pastePreset,
         [] (auto& m, int k)
         {
             // For k 1 the length is 4, which takes in the literal's terminating zero and so stays
             // inside the array.
             const juce::MemoryBlock dump ("\xF0\x01\xF7", 3u + (size_t)k);
             return m.pastePreset (0x101 + k, 0x205, &dump); // only the low 8 bits count
         },
         [] (auto& j, int k)
         {
             // The bank 0x101 is cut to 1 and the number 0x205 to 5. The caller's dump no longer
             // exists when this runs, so the job must hold the bytes itself.
             EXPECT_EQ (j.bank, 1 + k);
             EXPECT_EQ (j.number, 5);
             EXPECT_EQ (j.sysexData.getSize(), 3u + (size_t)k);
             EXPECT_FALSE (j.fixedProgress);
         }},
        {"changeScene", DeviceJob::changeScene, [] (auto& m, int k) { return m.changeScene (2 + k); },
         [] (auto& j, int k) { EXPECT_EQ (j.value, 2 + k); }},
        {"setSceneName", DeviceJob::setSceneName, [] (auto& m, int k) { return m.setSceneName (1 + k, k ? "B" : "A"); },
         [] (auto& j, int k)
         {
             EXPECT_EQ (j.value, 1 + k);
             EXPECT_EQ (j.text, k ? "B" : "A");
         }},
        {"copyScene", DeviceJob::copyScene, [] (auto& m, int k) { return m.copyScene (1 + k, 3); },
         [] (auto& j, int k) { EXPECT_EQ (j.argument, 0x30001 + k); }},
        {"swapScenes", DeviceJob::swapScenes, [] (auto& m, int k) { return m.swapScenes (0, 2 + k); },
         [] (auto& j, int k) { EXPECT_EQ (j.argument, (2 + k) << 16); }},
        {"copyBlock", DeviceJob::blockCopy, [] (auto& m, int k) { return m.copyBlock (58 + k); },
         [] (auto& j, int k) { EXPECT_EQ (j.argument, 58 + k); }},
        {"pasteBlock", DeviceJob::blockPaste, [] (auto& m, int k) { return m.pasteBlock (70 + k, &given[k]); },
         [] (auto& j, int k) { EXPECT_EQ (j.effectId, 70 + k); }},
        {"moveBlock", DeviceJob::blockMove,
         [] (auto& m, int k) {
             // The move is packed in steps of four bits: the mode lowest, the second member from
             // bit 4, the third from bit 8. With 2 and 3 this gives 0x321, where the last digit 1
             // stands for stepThrough.
             return m.moveBlock ({BlockMoveMode::stepThrough, 2 + k, 3});
         },
         [] (auto& j, int k) { EXPECT_EQ (j.argument, 0x301 | ((2 + k) << 4)); }},
        {"saveOneBlockToLibrary", DeviceJob::libraryQueryOne,
         [] (auto& m, int k) { return m.saveBlockToLibrary (62 + k); },
         [] (auto& j, int k) { EXPECT_EQ (j.argument, 62 + k); }},
        {"saveAllBlocksToLibrary", DeviceJob::libraryQueryAll, [] (auto& m, int) { return m.saveBlockToLibrary (0); },
         [] (auto& j, int) { EXPECT_EQ (j.argument, 0); }},
        {"setChannelInAllScenes", DeviceJob::setChannelAllScenes,
         [] (auto& m, int k) { return m.setBlockChannel (58, 2 + k, true); },
         [] (auto& j, int k) { EXPECT_EQ (j.argument, 58 | ((2 + k) << 16)); }},
        {"resetBlockChannel", DeviceJob::resetChannel,
         [] (auto& m, int k) { return m.resetBlockChannel (58, 3, ampPart (k)); },
         [] (auto& j, int k) { EXPECT_EQ ((juce::uint32)j.argument, 58u | (3u << 16) | ((juce::uint32)k << 24)); }},
        {"bypassAllBlocks", DeviceJob::bypassAllBlocks, [] (auto& m, int k) { return m.setBlockBypass (-1, k, false); },
         [] (auto& j, int k) { EXPECT_EQ (j.argument, k); }},
        {"bypassInAllScenes", DeviceJob::bypassAllScenes,
         [] (auto& m, int k) { return m.setBlockBypass (70, 1 - k, true); },
         [] (auto& j, int k) { EXPECT_EQ (j.argument, 70 | ((1 - k) << 16)); }},
        {"bypassBlock", DeviceJob::bypassBlock, [] (auto& m, int k) { return m.setBlockBypass (70 + k, 1, false); },
         [] (auto& j, int k)
         {
             // Bypassing one block in the current scene fills two separate fields, unlike the
             // all-scenes form, which packs block and state into the argument.
             EXPECT_EQ (j.effectId, 70 + k);
             EXPECT_EQ (j.value, 1);
         }},
        {"copyChannel", DeviceJob::channelCopy,
         [] (auto& m, int k) { return m.copyChannel (58, 1 + k, ampPart (1 - k)); },
         [] (auto& j, int k)
         {
             // The source channel travels in its own field and not in the argument, where bit 16
             // already holds the amp part: 58 with ampOnly gives 0x1003A.
             EXPECT_EQ (j.channel, 1 + k);
             EXPECT_EQ (j.argument, 58 | ((1 - k) << 16));
         }},
        {"pasteChannel", DeviceJob::channelPaste, [] (auto& m, int k) { return m.pasteChannel (58, 2 + k, &given[k]); },
         [] (auto& j, int k) { EXPECT_EQ (j.argument, 58 | ((2 + k) << 16)); }},
        {"copyChannelToAll", DeviceJob::channelCopyToAll,
         [] (auto& m, int k) { return m.copyChannelToAll (58, 1 + k, ampPart (k)); },
         [] (auto& j, int k)
         { EXPECT_EQ ((juce::uint32)j.argument, 58u | ((1u + (juce::uint32)k) << 16) | ((juce::uint32)k << 24)); }},
        {"copyChannelTo", DeviceJob::copyChannelTo,
         [] (auto& m, int k) { return m.copyChannelTo (58, 1, 3 - k, ampPart (1 - k)); },
         [] (auto& j, int k)
         {
             // Channel operations with two channels put the first at bit 16, the second at bit 20
             // and the amp part at bit 24. For k 0 this is 58, 1, 3 and ampOnly, so 0x0131003A.
             // The comparison is unsigned, as the top byte is in use.
             EXPECT_EQ ((juce::uint32)j.argument,
                        58u | (1u << 16) | ((3u - (juce::uint32)k) << 20) | ((1u - (juce::uint32)k) << 24));
         }},
        {"swapChannels", DeviceJob::swapChannels,
         [] (auto& m, int k) { return m.swapChannels (70, 0, 2 + k, ampPart (k)); },
         [] (auto& j, int k)
         { EXPECT_EQ ((juce::uint32)j.argument, 70u | ((2u + (juce::uint32)k) << 20) | ((juce::uint32)k << 24)); }},
        {"listPresetAndSceneNames", DeviceJob::listPresetAndSceneNames,
         [] (auto& m, int) { return m.listPresetAndSceneNames(); }, [] (auto&, int) {}},
        {"batchSetParameter", DeviceJob::batchSetParameter,
         [] (auto& m, int k)
         {
             ZQ3DeviceManager::BatchDescription d{};
             // Every byte gets its own value, i + 1 + k, so the checks can tell where each one
             // ends up. Bytes 0 to 7 go to batchTarget and those from byte 8 on to batchValue,
             // whose first value is therefore 9.
             for (size_t i = 0; i < d.size(); ++i)
                 d[i] = static_cast<juce::uint8> (i + 1 + k);
             return m.batchSetParameter ({4, 9 + k}, -1 + k, d);
         },
         [] (auto& j, int k)
         {
             EXPECT_EQ (j.idList, (juce::Array<juce::int32>{4, 9 + k}));
             EXPECT_EQ (j.value, -1 + k);
             EXPECT_EQ (j.batchTarget[0], 1 + k);
             EXPECT_EQ (j.batchTarget[7], 8 + k);
             EXPECT_EQ (j.batchValue[0], 9 + k);
             EXPECT_EQ (j.batchValue[3], 12 + k);
         }},
        {"importUserCab", DeviceJob::importUserCab,
         [] (auto& m, int k) { return m.importUserCab (0, 3, juce::MemoryBlock (4096u + (size_t)k, true)); },
         [] (auto& j, int) { EXPECT_EQ (j.sysexData.getSize(), 4096u); }},
        {"exportUserCab", DeviceJob::exportUserCab, [] (auto& m, int k) { return m.exportUserCab (0, 17 + k); },
         [] (auto& j, int k) { EXPECT_EQ (j.value, 17 + k); }},
    };
    return cases;
}
} // namespace

// Starting a job clears its arguments: an operation that wrote them first would leave
// its job without them. A second call while the job runs changes nothing.
TEST_F (OperationsTest, EachOperationStartsItsJobWithItsArgumentsAndRefusesWhileItRuns)
{
    // All rows share one manager, so each has to end its job and empty the queue before the next
    // begins.
    for (const auto& c : operationCases())
    {
        SCOPED_TRACE (c.name);
        // Reverting needs a valid state, and its row expects preset 42. The preset is unedited so
        // that no operation stops to ask about discarding changes, for which no answer is prepared
        // here.
        manager.setPresetState (42, false);
        auto& job = manager.getJob (c.job);
        ASSERT_FALSE (job.isRunning());

        ASSERT_TRUE (c.call (manager, 0));
        ASSERT_TRUE (job.isRunning());
        // Nothing ticks between the call and this check, so the fields are seen as the operation
        // left them, before any later step of the job.
        c.expect (job, 0);

        // The second call brings the arguments for k 1. If it wrote any of them before noticing
        // the running job, the check for 0 below would fail.
        EXPECT_FALSE (c.call (manager, 1));
        c.expect (job, 0);

        // Finishing ends the job, but it leaves the queue only during later ticks, so the row
        // waits for that.
        job.finish (OrbStateMachine::resultCancelled);
        ASSERT_TRUE (tickUntil (manager, [&] { return manager.getNumQueuedJobs() == 0; }));
    }
    EXPECT_EQ (manager.getNumQueuedJobs(), 0);
}

// Each refusal has to return false and also leave the queue empty; a job queued with bad arguments
// would otherwise go unnoticed.
TEST_F (OperationsTest, RefusedArgumentsStartNothing)
{
    // The last two rows, revert and clear, are refused for want of a valid preset state.
    manager.invalidatePresetState();
    const LibraryBlock none;
    const juce::MemoryBlock empty;
    // Shunts reach from 210 to 273, and the operations on blocks refuse them as they refuse block
    // 0. The id counts by its low 16 bits: 0x10000 + 273 = 65809 is treated as 273. Saving to the
    // library is the exception for 0, which there means all blocks. The 100-byte image fails on
    // its size, since the converter here accepts any image.
    const std::pair<const char*, std::function<bool()>> refusals[] = {
        {"copyBlock 0", [&] { return manager.copyBlock (0); }},
        {"copyBlock shunt 210", [&] { return manager.copyBlock (210); }},
        {"copyBlock shunt 273", [&] { return manager.copyBlock (273); }},
        {"copyBlock shunt as 16 bits", [&] { return manager.copyBlock (0x10000 + 273); }},
        {"pasteBlock 0", [&] { return manager.pasteBlock (0, &none); }},
        {"setBlockBypass 0", [&] { return manager.setBlockBypass (0, 1, false); }},
        {"setBlockBypass shunt", [&] { return manager.setBlockBypass (250, 1, true); }},
        {"setBlockChannel shunt", [&] { return manager.setBlockChannel (230, 1, false); }},
        {"copyChannel 0", [&] { return manager.copyChannel (0, 1, AmpPart::withCabinet); }},
        {"swapChannels shunt", [&] { return manager.swapChannels (211, 0, 1, AmpPart::withCabinet); }},
        {"saveBlockToLibrary shunt", [&] { return manager.saveBlockToLibrary (273); }},
        {"requestPresetDump kind 1", [&] { return manager.requestPresetDump (1); }},
        {"requestPresetDump kind 5", [&] { return manager.requestPresetDump (5); }},
        {"pastePreset without data", [&] { return manager.pastePreset (0, 1, nullptr); }},
        {"pastePreset empty", [&] { return manager.pastePreset (0, 1, &empty); }},
        {"exportUserCab bank 2", [&] { return manager.exportUserCab (2, 0); }},
        {"importUserCab of a short image", [&] { return manager.importUserCab (0, 1, juce::MemoryBlock (100, true)); }},
        {"importUserCab into bank 2", [&] { return manager.importUserCab (2, 1, juce::MemoryBlock (4096, true)); }},
        {"revertPreset without state", [&] { return manager.revertPreset(); }},
        {"clearPreset without state", [&] { return manager.clearPreset(); }},
    };
    for (const auto& [name, call] : refusals)
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (call());
        EXPECT_EQ (manager.getNumQueuedJobs(), 0);
    }

    // Just past the shunts is an ordinary block.
    EXPECT_TRUE (manager.copyBlock (274));
    EXPECT_EQ (manager.getJob (DeviceJob::blockCopy).argument, 274);
}

TEST_F (OperationsTest, ExportAsksTheScratchpadCabinetsAfterTheUserOnes)
{
    // The number sent is bank * 256 + slot. The last user slot, 255, is followed directly by
    // scratchpad slot 0 as 256.
    const struct
    {
        int bank, slot, number;
    } cases[] = {{0, 0, 0}, {0, 255, 255}, {1, 0, 256}, {1, 1, 257}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE (manager.exportUserCab (c.bank, c.slot));
        EXPECT_EQ (manager.getJob (DeviceJob::exportUserCab).value, c.number);
        // The next row uses the same job, which would refuse to start while this one is still
        // running.
        manager.getJob (DeviceJob::exportUserCab).finish (OrbStateMachine::resultCancelled);
        tickUntil (manager, [&] { return manager.getNumQueuedJobs() == 0; });
    }
}

TEST_F (OperationsTest, BypassToggleTakesTheOppositeOfTheSlot)
{
    // States 0 and 1 are sent as given, and any other value, such as 2 or -5, toggles. Block 70 is
    // in slot 1, so the second entry of bypass decides: 1 there sends 0, and 0 sends 1. A block in
    // no slot counts as active, so toggling it sends 1.
    const struct
    {
        const char* name;
        juce::Array<juce::int32> bypass;
        int blockId, state, sent;
    } cases[] = {
        {"on bypassed block", {0, 1, 0, 0}, 70, 2, 0},        {"on active block", {0, 0, 0, 0}, 70, 2, 1},
        {"any other state toggles", {0, 1, 0, 0}, 70, -5, 0}, {"block in no slot", {0, 0, 0, 0}, 99, 2, 0},
        {"explicit 1 kept", {0, 1, 0, 0}, 70, 1, 1},          {"explicit 0 kept", {0, 0, 0, 0}, 70, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The positions in the two lists correspond: the bypass flag at index 1 belongs to block
        // 70.
        manager.setPresetState (3, false, {58, 70, 62, 0}, c.bypass);
        ASSERT_TRUE (manager.setBlockBypass (c.blockId, c.state, false));
        auto& job = manager.getJob (DeviceJob::bypassBlock);
        EXPECT_EQ (job.value, c.sent);
        EXPECT_EQ (job.effectId, c.blockId);
        job.finish (OrbStateMachine::resultCancelled);
        tickUntil (manager, [&] { return manager.getNumQueuedJobs() == 0; });
    }
}

//==============================================================================
TEST_F (OperationsTest, ChangePresetAsksBeforeDiscardingEdits)
{
    // The question appears only when the caller allows it, the preset is edited and the setting is
    // on. If one of these is missing, the change starts straight away and the answer column has no
    // effect.
    const struct
    {
        const char* name;
        bool mayPrompt, edited, setting, answer, asked, started;
    } cases[] = {
        {"edited, confirmed", true, true, true, true, true, true},
        {"edited, cancelled", true, true, true, false, true, false},
        {"not edited", true, false, true, false, false, true},
        {"setting off", true, true, false, false, false, true},
        {"caller says no prompt", false, true, true, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes the calls recorded by the previous row, so the count below covers this row only.
        ui.clear();
        config.promptEdited = c.setting;
        manager.setPresetState (4, c.edited);
        if (c.asked)
            ui.answerBool (c.answer);

        EXPECT_EQ (manager.changePreset (9, c.mayPrompt), c.started);
        // This has to stop the test on a mismatch, because the lines after it read the first
        // recorded call.
        ASSERT_EQ (ui.getCalls().size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
            EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
            EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
            EXPECT_EQ (ui.getCalls()[0].text, discardText());
        }
        auto& job = manager.getJob (DeviceJob::changePreset);
        EXPECT_EQ (job.isRunning(), c.started);
        if (c.started)
        {
            EXPECT_EQ (job.value, 9);
            // Frees the job for the next row, whose change would be refused while this one runs.
            job.finish (OrbStateMachine::resultCancelled);
            tickUntil (manager, [&] { return manager.getNumQueuedJobs() == 0; });
        }
    }
}

// Batch updates step the device through other presets: edits of the current one would be
// lost without asking.
TEST_F (OperationsTest, JobsThatVisitOtherPresetsAskAsChangePresetDoes)
{
    // An operation that steps through other presets can be added here with its job; the loop below
    // runs every row for it.
    const std::pair<DeviceJob, std::function<bool()>> operations[] = {
        {DeviceJob::batchSetParameter,
         [&] {
             return manager.batchSetParameter ({1, 2}, -1, {});
         }},
    };
    // Edited and confirmed starts, edited and cancelled does not, and an unedited preset starts
    // without a question.
    const struct
    {
        bool edited, answer, asked, started;
    } cases[] = {{true, true, true, true}, {true, false, true, false}, {false, false, false, true}};

    for (const auto& [which, call] : operations)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (getDeviceJobInfo (which).label + juce::String (c.edited ? " edited" : "") +
                          (c.answer ? " confirmed" : ""));
            ui.clear();
            manager.setPresetState (4, c.edited);
            if (c.asked)
                ui.answerBool (c.answer);

            EXPECT_EQ (call(), c.started);
            ASSERT_EQ (ui.getCalls().size(), c.asked ? 1u : 0u);
            if (c.asked)
            {
                EXPECT_EQ (ui.getCalls()[0].text, discardText());
            }
            // After a cancelled question the queue has to be empty: the operation asks before it
            // queues anything.
            EXPECT_EQ (manager.getNumQueuedJobs(), c.started ? 1 : 0);
            if (c.started)
            {
                // The job runs to its end with the scripted worker, so it is idle again when the
                // next row starts it.
                ASSERT_TRUE (runToEnd (which));
            }
        }
    }
}

// Listing names steps through the presets too, but its command has asked about an edited
// preset already (with its own words): the listing asks nothing more.
TEST_F (OperationsTest, ListingPresetAndSceneNamesOfAnEditedPresetAsksNothingMore)
{
    // With an edited preset, a batch update would ask at this point, so a question added to the
    // listing by mistake would show up here.
    manager.setPresetState (4, true);
    ui.clear();
    EXPECT_TRUE (manager.listPresetAndSceneNames());
    // The message after << is evaluated only when the check fails. The list then has at least one
    // call, so reading the first is valid.
    EXPECT_TRUE (ui.getCalls().empty()) << ui.getCalls()[0].text;
    EXPECT_EQ (manager.getNumQueuedJobs(), 1);
    ASSERT_TRUE (runToEnd (DeviceJob::listPresetAndSceneNames));
}

// The discard question runs a modal loop in which timers tick; whatever starts the same
// job there (a second click, a command) must not leave the operation writing to nothing.
TEST_F (OperationsTest, AJobStartedDuringTheDiscardQuestionIsNotStartedTwice)
{
    const std::pair<DeviceJob, std::function<bool()>> operations[] = {
        {DeviceJob::changePreset, [&] { return manager.changePreset (9, true); }},
        {DeviceJob::batchSetParameter,
         [&] {
             return manager.batchSetParameter ({1, 2}, -1, {});
         }},
    };
    // Without this setting no question would be asked, and the callback below would never run.
    config.promptEdited = true;

    for (const auto& [which, call] : operations)
    {
        SCOPED_TRACE (getDeviceJobInfo (which).label);
        ui.clear();
        manager.setPresetState (4, true);
        // The user agrees, so the refusal below can come only from the job that is already
        // running, not from a cancelled question.
        ui.answerBool (true);
        // The binding is copied into a variable of its own because C++17 does not let a lambda
        // capture a structured binding. The callback runs while the question is open and starts
        // the very job the operation is about to start.
        ui.whileAsking = [&, job = which] { manager.startJob (manager.getJob (job)); };

        // The operation has to check for a running job after the answer too, since a check made
        // only before the question would have passed.
        EXPECT_FALSE (call());
        // Cleared so that no later question starts the job again.
        ui.whileAsking = nullptr;
        EXPECT_EQ (manager.getNumQueuedJobs(), 1); // the one started inside the question
        manager.getJob (which).finish (OrbStateMachine::resultCancelled);
        ASSERT_TRUE (tickUntil (manager, [&] { return manager.getNumQueuedJobs() == 0; }));
    }
}

//==============================================================================
TEST_F (OperationsTest, PasteBlockSendsTheClipboardAsItWasWhenAsked)
{
    // The next read task hands back a block of type 3, with the argument of the task, 70, as its
    // source.
    manager.script->readBlockType = 3;
    ASSERT_TRUE (manager.copyBlock (70));
    ASSERT_TRUE (runToEnd (DeviceJob::blockCopy));
    ASSERT_EQ (manager.getBlockClipboardType(), 3);
    EXPECT_EQ (manager.blockClipboard.sourceEffectId, 70);

    // A copy that runs before the paste does not change what the paste sends.
    manager.script->readBlockType = 9;
    ASSERT_TRUE (manager.copyBlock (72));
    // The copy of block 72 is queued but has not run, so the clipboard still holds type 3. The
    // paste takes its block now, at the call, not when its turn comes.
    ASSERT_TRUE (manager.pasteBlock (71));
    ASSERT_TRUE (runToEnd (DeviceJob::blockPaste));
    // The copy must really have run before the paste ended, otherwise the check on the pasted type
    // would prove nothing.
    ASSERT_FALSE (manager.getJob (DeviceJob::blockCopy).isRunning());

    EXPECT_EQ (manager.getBlockClipboardType(), 9);
    // Worker threads write these lists under the same lock.
    const std::lock_guard<std::mutex> g (manager.script->lock);
    ASSERT_EQ (manager.script->pastedTypes.size(), 1u);
    EXPECT_EQ (manager.script->pastedTypes[0], 3);
    // Task 13 is the block paste, and its argument is the target block 71.
    EXPECT_EQ (manager.script->started.back(), (std::pair<juce::int32, juce::int32>{13, 71}));
}

TEST_F (OperationsTest, ACopyThatReadsNothingKeepsTheClipboard)
{
    manager.script->readBlockType = 3;
    ASSERT_TRUE (manager.copyBlock (70));
    ASSERT_TRUE (runToEnd (DeviceJob::blockCopy));
    // With type 0 the worker adds no block, so its own clipboard stays empty. The manager then has
    // nothing to take over and keeps the block from 70, although the copy of 71 ran to its end.
    manager.script->readBlockType = 0;
    ASSERT_TRUE (manager.copyBlock (71));
    ASSERT_TRUE (runToEnd (DeviceJob::blockCopy));
    EXPECT_EQ (manager.getBlockClipboardType(), 3);
    EXPECT_EQ (manager.blockClipboard.sourceEffectId, 70);
}

TEST_F (OperationsTest, ChannelCopyMarksTheClipboardAndKeepsTheCabinetValue)
{
    // The main type 10 with 11 among the extra types is what makes the clipboard count as having a
    // cabinet. The value 6 is reported by the worker apart from the block.
    manager.script->readBlockType = 10;
    manager.script->readExtraTypes = {11};
    manager.script->readAmpValue = 6;
    ASSERT_TRUE (manager.copyChannel (58, 2, AmpPart::ampOnly));
    ASSERT_TRUE (runToEnd (DeviceJob::channelCopy));
    EXPECT_TRUE (manager.hasChannelClipboard());
    EXPECT_TRUE (manager.channelClipboardHasCab());
    // The scripted worker sets neither channelOnly nor the channel. Both come from the manager
    // when it takes over the result, the channel being the one passed to copyChannel.
    EXPECT_TRUE (manager.channelClipboard.channelOnly);
    EXPECT_EQ (manager.channelClipboard.channel, 2);
    EXPECT_EQ (manager.channelClipboardCab, 6);

    // A copy that reads nothing still names the new channel for the old content.
    manager.script->readBlockType = 0;
    ASSERT_TRUE (manager.copyChannel (58, 3, AmpPart::ampOnly));
    ASSERT_TRUE (runToEnd (DeviceJob::channelCopy));
    // Type 10 is still that of the first copy, while the channel is already that of the second.
    EXPECT_EQ (manager.getChannelClipboardType(), 10);
    EXPECT_EQ (manager.channelClipboard.channel, 3);

    // The paste hands the worker the clipboard and its cabinet value.
    ASSERT_TRUE (manager.pasteChannel (58, 1));
    ASSERT_TRUE (runToEnd (DeviceJob::channelPaste));
    const std::lock_guard<std::mutex> g (manager.script->lock);
    ASSERT_EQ (manager.script->pastedTypes.size(), 1u);
    EXPECT_EQ (manager.script->pastedTypes[0], 10);
    // The script starts this value at -2 and only a paste task overwrites it, so a match shows
    // that the manager passed its cabinet value to the worker.
    EXPECT_EQ (manager.script->pastedAmpValue, manager.channelClipboardCab);
}

TEST_F (OperationsTest, LibraryQueryKeepsEveryBlockRead)
{
    manager.script->readBlockType = 4;
    ASSERT_TRUE (manager.saveBlockToLibrary (70));
    ASSERT_TRUE (runToEnd (DeviceJob::libraryQueryOne));

    juce::OwnedArray<LibraryBlock> list;
    // One block is in the list beforehand, which shows that copyLibraryBlocks appends: the block
    // read lands at index 1 and the first stays.
    list.add (new LibraryBlock());
    manager.copyLibraryBlocks (list);
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list[1]->effectType, 4);
    EXPECT_EQ (list[1]->sourceEffectId, 70);
    EXPECT_EQ (manager.getBlockClipboardType(), 0); // the library read leaves the clipboard
}

TEST_F (OperationsTest, DescribesTheChannelClipboard)
{
    // Type 10 reads "Amp+Cab" only if the extra types contain 11; other extras such as 3 and 4
    // leave it "Amp Only". Type 11 alone is "Cab Only". Channels 0 to 3 become the letters A to D.
    const struct
    {
        juce::int32 type;
        juce::Array<juce::int32> extra;
        juce::uint16 blockId;
        juce::int32 channel;
        const char* text;
    } cases[] = {
        {0, {}, 58, 1, ""},
        {10, {11}, 58, 2, "Amp+Cab - C"},
        {10, {}, 58, 0, "Amp Only - A"},
        {10, {3, 4}, 58, 3, "Amp Only - D"},
        {11, {}, 62, 1, "Cab Only - B"},
    };
    for (const auto& c : cases)
    {
        manager.channelClipboard.effectType = c.type;
        manager.channelClipboard.extraEffectTypes = c.extra;
        manager.channelClipboard.sourceEffectId = c.blockId;
        manager.channelClipboard.channel = c.channel;
        // The old text must be replaced even for type 0, where the result is an empty string.
        juce::String text = "stale";
        manager.describeChannelClipboard (text);
        EXPECT_EQ (text, c.text);
    }

    // Any other type takes the block's catalogue name.
    juce::String name;
    // The expected name is looked up in the catalogue, so the test does not depend on how the
    // catalogue spells it.
    ASSERT_TRUE (blockNameForId (70, name, false));
    manager.channelClipboard.effectType = 3;
    manager.channelClipboard.extraEffectTypes = {};
    manager.channelClipboard.sourceEffectId = 70;
    manager.channelClipboard.channel = 1;
    juce::String text;
    manager.describeChannelClipboard (text);
    EXPECT_EQ (text, name + " - B");
}

//==============================================================================
// A channel change while one is going out is not dropped: the newest per block waits and
// goes out once the running job has ended, one block after the other.
TEST_F (OperationsTest, ChannelChangeWhileOneRunsWaitsForIt)
{
    // The first change starts the job and is its only queue entry. Later calls return true as
    // well, but their changes wait outside the job's queue, which keeps its one entry with channel
    // 1.
    ASSERT_TRUE (manager.setBlockChannel (58, 1, false));
    auto& job = manager.getJob (DeviceJob::setChannel);
    ASSERT_EQ (job.channelQueue.size(), 1);

    EXPECT_TRUE (manager.setBlockChannel (58, 2, false));
    EXPECT_TRUE (manager.setBlockChannel (70, 3, false)); // another block: waits as well
    EXPECT_TRUE (manager.setBlockChannel (58, 0, false)); // replaces the block's waiting one
    ASSERT_EQ (job.channelQueue.size(), 1);
    EXPECT_EQ (job.channelQueue[0].channel, 1);

    // The running change goes out; answer it.
    ASSERT_TRUE (tickUntil (manager, [&] { return !link.posted.empty(); }));
    // The fake link answers nothing by itself. The empty reply ends the job as failed, and the
    // waiting changes still have to go out after that.
    FakeManagerLink::complete (*link.posted.back(), {});
    ASSERT_TRUE (tickUntil (manager, [&] { return !job.isRunning(); }));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultFailed); // no reply says it was done

    // The waiting changes start on later ticks, oldest block first.
    const std::pair<int, float> expected[] = {{58, 0.0f}, {70, 3.0f}};
    // The first change is already among the posted messages, so counting begins at 1.
    size_t sent = 1;
    // Block 58 comes before 70 although its channel 0 was requested last: a newer change takes
    // over the place of the one it replaces. Channel 2 for block 58 is never sent.
    for (const auto& [block, value] : expected)
    {
        // Exactly one more message may appear, since the next change waits until this one has been
        // answered.
        ASSERT_TRUE (tickUntil (manager, [&] { return link.posted.size() == sent + 1; }));
        ++sent;
        CommandFields fields;
        ASSERT_TRUE (decodeDeviceCommand (link.posted.back()->request, fields));
        EXPECT_EQ (fields.effectId, block);
        EXPECT_EQ (fields.parameterId, 2002);
        float channel = -1;
        // The channel travels as a 4-byte float. Copying the bytes avoids reading a float through
        // a pointer to raw data.
        std::memcpy (&channel, fields.data.data(), 4);
        EXPECT_EQ (channel, value);
        // Without this answer the job would keep running and the next waiting change would never
        // start.
        FakeManagerLink::complete (*link.posted.back(), {});
        ASSERT_TRUE (tickUntil (manager, [&] { return !job.isRunning(); }));
    }
}

// One change is running and one is waiting when the link goes down. Neither may be sent
// afterwards, as they were meant for the state before the break.
TEST_F (OperationsTest, AWaitingChannelChangeIsDroppedWhenTheLinkGoesDown)
{
    ASSERT_TRUE (manager.setBlockChannel (58, 1, false));
    EXPECT_TRUE (manager.setBlockChannel (58, 2, false));
    // The argument true reports the link as down. The five ticks with false that follow would send
    // the waiting change if it had been kept.
    manager.tick (true);
    for (int i = 0; i < 5; ++i)
        manager.tick (false);
    EXPECT_FALSE (manager.getJob (DeviceJob::setChannel).isRunning());
    EXPECT_TRUE (link.posted.empty());
}

//==============================================================================
namespace
{
/** A link whose multi-message sender the test drives. */
struct SenderLink : FakeManagerLink
{
    int getSenderState() const override { return state; }
    // Records the transfer and reports it as running with state 1. Nothing here moves the state
    // on; the test sets how the transfer ends.
    bool startSender (const juce::MemoryBlock& blob, int, juce::uint32 intervalMs) override
    {
        ++starts;
        sentSize = blob.getSize();
        interval = intervalMs;
        state = 1;
        return true;
    }
    int state = 0, starts = 0;
    size_t sentSize = 0;
    juce::uint32 interval = 0;
};
} // namespace

// The sender steps wait for a transfer already running, start their own, wait for it,
// and do not report a transfer that stopped short as done.
TEST (SenderStepsTest, WaitForTheSenderAndReportATransferThatFails)
{
    // Only end state 4 counts as done and shows no message. States 3 and 5 both make the job fail
    // and show exactly one.
    const struct
    {
        int endState;
        juce::int32 result;
        size_t messages;
    } cases[] = {{4, OrbStateMachine::resultCompleted, 0},
                 {5, OrbStateMachine::resultFailed, 1},
                 {3, OrbStateMachine::resultFailed, 1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.endState);
        // Every row builds its own set of objects, so no sender state or recorded call carries
        // over. The manager is declared last and so is destroyed before the link, the
        // configuration and the converter it uses.
        ManualClock clock;
        ScopedClock scopedClock{clock};
        ScriptedUiServices ui;
        ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
        SenderLink link;
        SizedDumpConverter converter;
        OperationsManager manager{link, config};
        manager.setCabImageConverter (&converter);

        link.state = 2; // an earlier transfer still runs
        ASSERT_TRUE (manager.importUserCab (0, 3, juce::MemoryBlock (4096, true)));
        auto& job = manager.getJob (DeviceJob::importUserCab);
        for (int i = 0; i < 10; ++i)
        {
            // Pending notifications are taken before each tick, in the same order as in tickUntil.
            manager.takePendingNotification();
            manager.tick (false);
        }
        EXPECT_EQ (link.starts, 0);
        // The job stays on its import step and tries again at each tick, so a transfer in progress
        // delays the import instead of failing it.
        EXPECT_EQ (job.getCurrentStepCode(), stepCabIrImport);

        // State 4 means the earlier transfer is done, which frees the sender. The job's own start
        // then sets the state back to 1.
        link.state = 4;
        ASSERT_TRUE (tickUntil (manager, [&] { return job.getCurrentStepCode() == stepMultiMsgTimerCheck; }));
        EXPECT_EQ (link.starts, 1);
        // The converter makes the dump as long as the image, so 4096 shows that the converted dump
        // was handed over whole.
        EXPECT_EQ (link.sentSize, 4096u);
        EXPECT_EQ (link.interval, 1u);
        // With the state still at 1, further ticks must not end the job.
        for (int i = 0; i < 10; ++i)
            manager.tick (false);
        EXPECT_TRUE (job.isRunning()); // still sending

        // From here the end state alone decides the result, because everything before it was the
        // same in each row.
        link.state = c.endState;
        ASSERT_TRUE (tickUntil (manager, [&] { return manager.getNumQueuedJobs() == 0; }));
        EXPECT_EQ (job.getResult(), c.result);
        EXPECT_EQ (ui.getCalls().size(), c.messages);
    }
}
