/*
 * Checks which device requests a backup turns into, and which replies count as a whole transfer,
 * with no link or simulator involved. The queue tests set BackupOptions, hand them to
 * queueBackupItems and draw requests one at a time, comparing raw bytes, file names, descriptions
 * and progress until a null request shows that the queue is drained. The reply tests fill a
 * SysExTransaction by hand and pass it to checkBackupReplies. Tests that inspect the model byte of
 * a request depend on the global currentModelId, so it is set first and put back afterwards.
 */
#include "ToolTestSupport.h"

#include "link/transport/SysExTransaction.h"

#include <gtest/gtest.h>

using namespace ToolTest;

namespace
{
struct Next
{
    std::unique_ptr<SysExTransaction> request;
    juce::String prefix, fileName, description;
    double progress = 0;
    bool done = false;
};

// Starts from a fresh Next on each call, so a value left by an earlier request can't pass for a
// new one.
Next next (ZQ3Device& device)
{
    Next n;
    n.request = device.nextBackupRequest (n.prefix, n.fileName, n.description, n.progress, n.done);
    return n;
}

/** The model byte builders use, set for one test. */
struct ModelIdScope
{
    explicit ModelIdScope (juce::uint8 id)
        : previous (currentModelId.exchange (id))
    {
    }
    ~ModelIdScope() { currentModelId.store (previous); }
    juce::uint8 previous;
};

} // namespace

TEST (ToolBackupQueueTest, AllBanksIs104PresetRequestsInOrder)
{
    ModelIdScope model (21);
    ZQ3Device device;
    BackupOptions options;
    options.allBanks = true;
    device.queueBackupItems (options);
    const auto fileName = "ZQ3-" + device.getBackupTimestamp() + "-allBanks.syx";

    for (int k = 0; k < 104; ++k)
    {
        auto n = next (device);
        ASSERT_NE (n.request, nullptr) << k;
        EXPECT_EQ (n.fileName, fileName);
        EXPECT_TRUE (n.prefix.isEmpty());
        // A bank holds four presets: k = 9 gives bank 'A' + 2 = C, patch 9 % 4 + 1 = 2 and "10 of
        // 104".
        EXPECT_EQ (n.description,
                   juce::String::formatted ("Bank %c, patch %d (%d of 104)", 'A' + k / 4, k % 4 + 1, k + 1));
        EXPECT_DOUBLE_EQ (n.progress, (k + 1) / 104.0);
        // done marks the last request of one file, not the end of the whole queue.
        EXPECT_EQ (n.done, k == 103) << k;
        // Requests address bank k / 4, preset k % 4 with the third value 1.
        const auto* raw = n.request->request.getRawData();
        // Bytes up to index 8 are read below; the checksum and the end byte after them make 11.
        ASSERT_GE (n.request->request.getRawDataSize(), 11);
        EXPECT_EQ (raw[4], 21);
        EXPECT_EQ (raw[5], 0x03);
        EXPECT_EQ (raw[6], k / 4);
        EXPECT_EQ (raw[7], k % 4);
        EXPECT_EQ (raw[8], 1);
    }
    EXPECT_EQ (next (device).request, nullptr);
}

TEST (ToolBackupQueueTest, AFullBackupRunsSystemThenAllBanksThenTheUserCabBankUnderOneTimestamp)
{
    ModelIdScope model (21);
    ZQ3Device device;
    BackupOptions options;
    options.userCabBank = true;
    options.allBanks = true;
    options.system = true;
    device.queueBackupItems (options);
    const auto stamp = device.getBackupTimestamp();
    EXPECT_EQ (stamp.length(), 13);
    EXPECT_EQ (stamp[6], '-');

    auto first = next (device);
    ASSERT_NE (first.request, nullptr);
    EXPECT_EQ (first.request->getFunctionId(), 0x43);
    EXPECT_EQ (first.fileName, "ZQ3-" + stamp + "-system.syx");
    EXPECT_EQ (first.description, "System + Global Blocks + FC");
    // A file made by a single request has no steps to count, so progress is -1 and done is set at
    // once.
    EXPECT_EQ (first.progress, -1.0);
    EXPECT_TRUE (first.done);

    for (int k = 0; k < 104; ++k)
    {
        auto n = next (device);
        ASSERT_NE (n.request, nullptr);
        EXPECT_EQ (n.request->getFunctionId(), 0x03);
        EXPECT_EQ (n.fileName, "ZQ3-" + stamp + "-allBanks.syx");
    }
    for (int k = 0; k < 256; ++k)
    {
        auto n = next (device);
        ASSERT_NE (n.request, nullptr);
        EXPECT_EQ (n.request->getFunctionId(), 0x19);
        EXPECT_EQ (n.fileName, "ZQ3-" + stamp + "-user-cab-bank-1.syx");
        EXPECT_EQ (n.description, juce::String::formatted ("User Cab Bank 1: slot %d of 256", k + 1));
        EXPECT_DOUBLE_EQ (n.progress, (k + 1) / 256.0);
        EXPECT_EQ (n.done, k == 255);
        // SysEx data bytes carry seven bits, so the slot is split with the low part first: slot
        // 200 goes out as 72 and 1, and 72 | (1 << 7) is 200.
        EXPECT_EQ (n.request->request.getRawData()[6] | (n.request->request.getRawData()[7] << 7), k);
    }
    EXPECT_EQ (next (device).request, nullptr);
}

TEST (ToolBackupQueueTest, SingleItemsAreNamedFromTheirRepliesWithThePrefix)
{
    ModelIdScope model (21);
    ZQ3Device device;
    BackupOptions options;
    options.onePreset = true;
    options.presetIndex = 9; // C2
    device.queueBackupItems (options);
    auto n = next (device);
    ASSERT_NE (n.request, nullptr);
    EXPECT_EQ (n.prefix, "ZQ3-");
    // The name depends on the reply, so only the prefix is given at this point.
    EXPECT_TRUE (n.fileName.isEmpty());
    EXPECT_EQ (n.description, "Preset");
    EXPECT_TRUE (n.done);
    // Index 9 is bank 9 / 4 = 2 and preset 9 % 4 = 1, both counted from zero.
    EXPECT_EQ (n.request->request.getRawData()[6], 2);
    EXPECT_EQ (n.request->request.getRawData()[7], 1);

    // Clears the earlier flag, which would otherwise ask for that item again.
    options = {};
    options.currentPreset = true;
    device.queueBackupItems (options);
    n = next (device);
    // Bank 127 asks for the current preset; the stored banks stop at 25.
    EXPECT_EQ (n.request->request.getRawData()[6], 127);
    EXPECT_EQ (n.request->request.getRawData()[7], 0);

    options = {};
    options.oneCab = true;
    options.cabNumber = 12;
    device.queueBackupItems (options);
    n = next (device);
    EXPECT_EQ (n.description, "User Cab");
    EXPECT_EQ (n.request->getFunctionId(), 0x19);
    // cabNumber counts from 1 and the slot on the wire from 0.
    EXPECT_EQ (n.request->request.getRawData()[6], 11);
    EXPECT_EQ (next (device).request, nullptr);
}

TEST (ToolBackupQueueTest, AnEmptyQueueGivesNothing)
{
    ZQ3Device device;
    Next n;
    // Stale values go in to prove that the call resets its outputs even when it has no request to
    // give.
    n.prefix = n.fileName = n.description = "stale";
    n.progress = 0.5;
    n.done = true;
    n.request = device.nextBackupRequest (n.prefix, n.fileName, n.description, n.progress, n.done);
    EXPECT_EQ (n.request, nullptr);
    EXPECT_TRUE (n.prefix.isEmpty() && n.fileName.isEmpty() && n.description.isEmpty());
    EXPECT_EQ (n.progress, -1.0);
    EXPECT_FALSE (n.done);
}

TEST (ToolBackupQueueTest, TimestampIsTwoDigitDateDashTime)
{
    // juce::Time counts months from 0, so 11 is December and prints as 12.
    EXPECT_EQ (makeBackupTimestamp (juce::Time (2026, 11, 7, 9, 5, 3)), "261207-090503");
}

//==============================================================================
namespace
{
std::unique_ptr<SysExTransaction> answered (int function, const juce::MemoryBlock& replies)
{
    auto t = std::make_unique<SysExTransaction> (3000u);
    if (function == 0x03)
        buildPresetRequest (*t, {0, 0, 1}, 21);
    else if (function == 0x19)
        buildCabRequest (*t, 0, 21);
    else
        buildSysExMessage (t->request, function, nullptr, 0, 21);
    const auto messages = messagesOf (replies);
    // The expected count is set to match whatever is given, so a short transfer has to be caught
    // from the messages themselves.
    t->setExpectedReplyCount ((int)messages.size());
    for (const auto& m : messages)
        t->addReply (m);
    return t;
}
} // namespace

TEST (ToolBackupRepliesTest, WholeTransfersPassAndBrokenOnesFail)
{
    struct Case
    {
        const char* name;
        int function;
        juce::MemoryBlock replies;
        bool passes;
    };
    juce::MemoryBlock status43;
    append (status43, framed (0x64, {0x43, 0x05}));
    juce::MemoryBlock status19 = cabDump (0, 3);
    append (status19, framed (0x64, {0x19, 0x00}));
    juce::MemoryBlock nullDataSlot;
    append (nullDataSlot, framed (0x64, {0x19, 27}));
    nullDataSlot.append (emptyCabDump (0).getData(), emptyCabDump (0).getSize());
    juce::MemoryBlock refusedSlot;
    append (refusedSlot, framed (0x64, {0x19, 22}));
    auto noEnd = systemFile (3000);
    // Cuts off exactly the last message, so what remains is still made of whole messages.
    noEnd.setSize (noEnd.getSize() - messagesOf (noEnd).back().getRawDataSize());
    auto badPreset = presetDump (21, 0, 0);
    // Flips one bit of the checksum, the byte just before the end byte; the framing stays intact
    // and bit 7 stays clear.
    static_cast<juce::uint8*> (badPreset.getData())[badPreset.getSize() - 2] ^= 1;

    const Case cases[] = {
        {"a whole preset", 0x03, presetDump (21, 0, 0, 2500), true},
        {"a whole cab", 0x19, cabDump (0, 3), true},
        {"an empty cab slot", 0x19, emptyCabDump (0), true},
        {"a whole system transfer", 0x43, systemFile (3000), true},
        {"a status reply to 0x43", 0x43, status43, false},
        {"a transfer without 0x53", 0x43, noEnd, false},
        {"a system transfer one 0x52 short", 0x43, systemFile (3000, 2), false},
        {"a status reply among cab replies", 0x19, status19, true},
        {"an empty slot's status ahead of its empty dump", 0x19, nullDataSlot, true},
        {"a refused cab slot: a status and no dump", 0x19, refusedSlot, false},
        {"a preset with a bad checksum", 0x03, badPreset, false},
        {"no replies", 0x03, {}, false},
    };
    for (const auto& c : cases)
    {
        auto t = answered (c.function, c.replies);
        juce::String why;
        EXPECT_EQ (ZQ3Device::checkBackupReplies (*t, &why), c.passes) << c.name;
        // A reason must be given exactly when the check fails.
        EXPECT_EQ (why.isEmpty(), c.passes) << c.name << ": " << why;
    }
}
