/*
 * Checks how a file chosen for the ZQ3 becomes a send plan, which holds the converted SysEx data
 * and the time-out entries that go with it. A test builds a file in memory, queues scripts that
 * act as the user in the dialogs, and calls the plan helper, which detects the file kind and then
 * builds the plan. Scripts must be queued before that call, because the dialog runs inside it.
 * Results are checked by parsing headers back out of the plan's data, and by the dialog titles and
 * UI calls the fakes recorded.
 */
#include "ToolTestSupport.h"

#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

using namespace ToolTest;
using Dialog = cbDevice::Dialog;

namespace
{

// Messages that do not parse as a preset header are skipped, so the result has one entry per
// preset, in sending order.
std::vector<PresetDumpHeader> presetHeadersOf (const juce::MemoryBlock& blob)
{
    std::vector<PresetDumpHeader> out;
    for (const auto& m : messagesOf (blob))
    {
        PresetDumpHeader h;
        if (parsePresetDumpHeader (m, h))
            out.push_back (h);
    }
    return out;
}

// Collects the number exactly as each cab header carries it. It includes the destination, so tests
// compare it with cabSlotNumber and not with a plain slot.
std::vector<juce::uint32> cabNumbersOf (const juce::MemoryBlock& blob)
{
    std::vector<juce::uint32> out;
    for (const auto& m : messagesOf (blob))
    {
        CabDumpHeader h;
        if (parseCabDumpHeader (m, h))
            out.push_back (h.number);
    }
    return out;
}

// Tests each message on its own. A blob without messages gives true, so this says nothing about
// whether there is data at all.
bool everyMessageWhole (const juce::MemoryBlock& blob)
{
    for (const auto& m : messagesOf (blob))
    {
        juce::MemoryBlock b (m.getRawData(), (size_t)m.getRawDataSize());
        if (!isWholeSysExMessage (b))
            return false;
    }
    return true;
}

/** Chooses the bank menu's item and presses Send. */
ScriptedZQ3Device::Script chooseBankAndSend (ScriptedUiServices& ui, int menuItem)
{
    // The menu answer is set before the bank button is pressed, because that press opens the menu.
    // Items count from 1, so 3 is bank C. The ui is captured by reference and must outlive the
    // script.
    return [&ui, menuItem] (ScriptedZQ3Device& d, juce::Component&)
    {
        ui.answerMenu (menuItem);
        d.press (Dialog::bank, "btnBank");
        d.press (Dialog::bank, "btnSend");
    };
}

// Only the pointer to the button name is captured, so pass a string literal or something else that
// outlives the script.
ScriptedZQ3Device::Script pressOnly (Dialog which, const char* button)
{
    return [which, button] (ScriptedZQ3Device& d, juce::Component&) { d.press (which, button); };
}

ScriptedZQ3Device::Script typeSlotAndSend (const juce::String& slot)
{
    // The user location is ticked first, then the slot is filled in as both entered value and
    // shown text, and Send comes last.
    return [slot] (ScriptedZQ3Device& d, juce::Component&)
    {
        d.press (Dialog::cab, "checkUser");
        auto* dd = d.dropDown ("ddSlot");
        ASSERT_NE (dd, nullptr);
        dd->setEnteredValue (slot, false);
        dd->setDisplayText (slot);
        d.press (Dialog::cab, "btnSend");
    };
}

// Menus are recorded in the same list of calls, so both the kind and the icon are tested to count
// warnings alone.
int warningsShown (const ScriptedUiServices& ui)
{
    int n = 0;
    for (const auto& c : ui.getCalls())
        n += c.kind == "message" && c.icon == UiServices::Icon::warning ? 1 : 0;
    return n;
}

// The kind is detected on the same device before the plan is built. The error text is dropped, so
// a damaged file shows up as false from buildSendPlan.
bool plan (ScriptedZQ3Device& device, const juce::MemoryBlock& blob, SendPlan& out)
{
    juce::String error;
    device.detectFileKind (blob, error);
    return device.buildSendPlan ("test.syx", blob, out);
}
} // namespace

class ToolSendPlanTest : public ::testing::Test
{
protected:
    // These live for the whole test, so recorded calls and titles add up over several plan calls;
    // tests call ui.clear() where they need a fresh count.
    ScriptedUiServices ui;
    ScriptedZQ3Device device;
    SendPlan sendPlan;
};

TEST_F (ToolSendPlanTest, OnePresetGoesToTheEditBufferWithItsChecksumRewritten)
{
    const auto blob = presetDump (21, 3, 2);
    ASSERT_TRUE (plan (device, blob, sendPlan));
    // No title was recorded, so a single preset is planned without asking for a destination.
    EXPECT_TRUE (device.titles.isEmpty());
    ASSERT_EQ (sendPlan.data.getSize(), blob.getSize());
    // Byte 6 now holds 0x7F, which sends the preset to the edit buffer in place of the location it
    // had in the file. The size stays the same, since bytes are only replaced.
    EXPECT_EQ ((int)sendPlan.data[6], 0x7F);
    EXPECT_TRUE (everyMessageWhole (sendPlan.data));
    ASSERT_EQ (sendPlan.timeouts.size(), 1);
    EXPECT_EQ (sendPlan.timeouts[0].functionId, 0x79);
    EXPECT_EQ (sendPlan.timeouts[0].timeoutMs, 10000u);
}

TEST_F (ToolSendPlanTest, SixPresetsToBankCTakePresetsEightToThirteen)
{
    device.scripts.push_back (chooseBankAndSend (ui, 3));
    const auto blob = presetFile (6);
    ASSERT_TRUE (plan (device, blob, sendPlan));
    EXPECT_EQ (device.titles, juce::StringArray ("Transmit Bank File"));

    const auto headers = presetHeadersOf (sendPlan.data);
    ASSERT_EQ (headers.size(), 6u);
    // A bank holds four presets, so bank C, index 2, starts at 2 * 4 = 8 and six presets take
    // slots 8 to 13. The bank field stays 0 and the slot counts on across bank borders.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (headers[(size_t)i].bank, 0) << i;
        EXPECT_EQ (headers[(size_t)i].slot, 8 + i) << i;
        EXPECT_EQ (headers[(size_t)i].wordCount, 40) << i;
    }
    EXPECT_TRUE (everyMessageWhole (sendPlan.data));
    ASSERT_EQ (sendPlan.timeouts.size(), 1);
    EXPECT_EQ (sendPlan.timeouts[0].functionId, 0x79);
}

TEST_F (ToolSendPlanTest, AllBanksFromTheFirstLocationOn)
{
    // Send alone is enough here, as the file starts at the first location. 26 banks of 4 make 104
    // presets, so the last slot is 103.
    device.scripts.push_back (pressOnly (Dialog::bank, "btnSend"));
    ASSERT_TRUE (plan (device, presetFile (104), sendPlan));
    EXPECT_EQ (device.titles, juce::StringArray ("Transmit All Banks File"));
    const auto headers = presetHeadersOf (sendPlan.data);
    ASSERT_EQ (headers.size(), 104u);
    EXPECT_EQ (headers.back().bank, 0);
    EXPECT_EQ (headers.back().slot, 103);
}

TEST_F (ToolSendPlanTest, PresetsThatDoNotFitAreRefusedBeforeAnythingIsSent)
{
    // Item 26 is bank Z, which starts at 25 * 4 = 100. Six presets would need slots 100 to 105,
    // two past the last slot, 103.
    device.scripts.push_back (chooseBankAndSend (ui, 26));
    EXPECT_FALSE (plan (device, presetFile (6), sendPlan));
    EXPECT_TRUE (sendPlan.data.isEmpty());
    EXPECT_EQ (warningsShown (ui), 1);

    // 105 presets fill more than A1 to Z4 even from the start.
    ui.clear();
    device.scripts.push_back (pressOnly (Dialog::bank, "btnSend"));
    EXPECT_FALSE (plan (device, presetFile (105), sendPlan));
    EXPECT_TRUE (sendPlan.data.isEmpty());
    EXPECT_EQ (warningsShown (ui), 1);
}

TEST_F (ToolSendPlanTest, OneCabToUserSlotTwelveOrToTheSecondScratchpad)
{
    const auto version = zq3Version();
    const auto info = zq3SystemInfo();

    // The typed 12 counts from 1 and becomes 11 for cabSlotNumber, while the remembered
    // destination keeps 12.
    device.scripts.push_back (typeSlotAndSend ("12"));
    ASSERT_TRUE (plan (device, cabFile (1), sendPlan));
    EXPECT_EQ (device.titles, juce::StringArray ("Transmit One Cab"));
    EXPECT_EQ (cabNumbersOf (sendPlan.data),
               std::vector<juce::uint32>{cabSlotNumber (version, &info, cabDestinationUserBank, 11)});
    EXPECT_TRUE (device.getLastCabDestination().toUserLocation);
    EXPECT_EQ (device.getLastCabDestination().slot, 12);
    ASSERT_EQ (sendPlan.timeouts.size(), 1);
    EXPECT_EQ (sendPlan.timeouts[0].functionId, 0x7C);

    device.scripts.push_back (
        [] (ScriptedZQ3Device& d, juce::Component&)
        {
            d.press (Dialog::cab, "checkScratchpad");
            // The user picks "2"; the drop-down reports it and the description selects it.
            auto* dd = d.dropDown ("ddScratchpad");
            dd->requestIndex (1);
            // The choice is reported by a pending message, which has to be delivered before Send
            // is pressed for the new index to count.
            dd->dispatchPendingMessages();
            EXPECT_EQ (dd->getSelectedIndex(), 1);
            d.press (Dialog::cab, "btnSend");
        });
    ASSERT_TRUE (plan (device, cabFile (1), sendPlan));
    EXPECT_EQ (cabNumbersOf (sendPlan.data),
               std::vector<juce::uint32>{cabSlotNumber (version, &info, cabDestinationScratchpad, 1)});
    // For the scratchpad the remembered slot is the zero-based index, so the choice "2" is kept as
    // 1, unlike the user slot above, which is kept as typed.
    EXPECT_FALSE (device.getLastCabDestination().toUserLocation);
    EXPECT_EQ (device.getLastCabDestination().slot, 1);
}

TEST_F (ToolSendPlanTest, TheCabDialogTakesSlotsOneTo256Only)
{
    for (const char* refused : {"0", "257", ""})
    {
        ui.clear();
        device.scripts.push_back (
            [refused] (ScriptedZQ3Device& d, juce::Component& dialog)
            {
                // A refused Send leaves the dialog open, so the script then presses Cancel to end
                // it. That is why the plan fails with just one warning.
                typeSlotAndSend (refused) (d, dialog);
                d.press (Dialog::cab, "btnCancel");
            });
        EXPECT_FALSE (plan (device, cabFile (1), sendPlan)) << refused;
        ASSERT_EQ (warningsShown (ui), 1) << refused;
        EXPECT_EQ (ui.getCalls().back().text, "Please enter a slot between 1 and 256.");
    }
    device.scripts.push_back (typeSlotAndSend ("256"));
    EXPECT_TRUE (plan (device, cabFile (1), sendPlan));
    EXPECT_EQ (device.getLastCabDestination().slot, 256);
}

// An empty slot of the file is not sent, so the device keeps the cab it holds there: the
// user is warned, with the slot named.
TEST_F (ToolSendPlanTest, ACabBankLeavesEmptySlotsOutAndNamesThem)
{
    device.scripts.push_back (pressOnly (Dialog::bank, "btnSend"));
    ASSERT_TRUE (plan (device, cabFile (5, 2), sendPlan));
    EXPECT_EQ (device.titles, juce::StringArray ("Transmit Cab Bank File"));

    const auto version = zq3Version();
    const auto info = zq3SystemInfo();
    std::vector<juce::uint32> expected;
    // Index 2 is the empty cab, called user slot 3 in the warning. The cabs after it keep their
    // own slots and do not move up to fill the gap.
    for (int n : {0, 1, 3, 4})
        expected.push_back (cabSlotNumber (version, &info, cabDestinationUserBank, n));
    EXPECT_EQ (cabNumbersOf (sendPlan.data), expected);
    ASSERT_EQ (warningsShown (ui), 1);
    EXPECT_EQ (ui.getCalls().back().text, "Warning!\n\n1 cab of the cab bank file is empty and will not be sent. "
                                          "The ZQ3 keeps the cab it holds in user slot 3.");
}

TEST_F (ToolSendPlanTest, TheEmptySlotsOfACabBankAreEachNamedInOneWarning)
{
    struct Case
    {
        std::vector<int> empty; // positions in the file, from 0
        const char* slots;
    };
    // File positions count from 0 and the text from 1, with neighbours joined into ranges: 0, 2,
    // 3, 4, 6 become slots 1, 3, 4, 5, 7, written "1, 3-5, 7". A run of just two, as in "1-2", is
    // joined as well.
    const Case cases[] = {
        {{0, 1}, "slots 1-2"},
        {{0, 2, 3, 4, 6}, "slots 1, 3-5, 7"},
        {{5, 7}, "slots 6, 8"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slots);
        juce::MemoryBlock blob;
        for (int i = 0; i < 8; ++i)
        {
            const bool empty = std::find (c.empty.begin(), c.empty.end(), i) != c.empty.end();
            const auto d = empty ? emptyCabDump (i) : cabDump (i, i + 1);
            blob.append (d.getData(), d.getSize());
        }
        ui.clear();
        device.scripts.push_back (pressOnly (Dialog::bank, "btnSend"));
        ASSERT_TRUE (plan (device, blob, sendPlan));
        // Every case has eight cabs, so 8 less the number of empty ones must be left: 6, 3 and 6.
        EXPECT_EQ (cabNumbersOf (sendPlan.data).size(), 8u - c.empty.size());
        ASSERT_EQ (warningsShown (ui), 1);
        EXPECT_TRUE (ui.getCalls().back().text.endsWith (juce::String ("in user ") + c.slots + "."))
            << ui.getCalls().back().text;
        EXPECT_TRUE (ui.getCalls().back().text.startsWith ("Warning!\n\n" + juce::String ((int)c.empty.size()) +
                                                           " cabs of the cab bank file are empty"))
            << ui.getCalls().back().text;
    }
}

TEST_F (ToolSendPlanTest, ACabBankWithABrokenCabIsRefusedWithOneWarning)
{
    auto blob = cabFile (5);
    const auto starts = messageStarts (blob);
    auto* b = static_cast<juce::uint8*> (blob.getData());
    // Message 2 * 3 + 2 = 8, counted from 0, is the third message of the third cab. Flipping one
    // bit in it damages that cab and leaves the other four as they were.
    poke (blob, starts[2 * 3 + 2] + 7, (juce::uint8) (b[starts[2 * 3 + 2] + 7] ^ 0x04));

    device.scripts.push_back (pressOnly (Dialog::bank, "btnSend"));
    EXPECT_FALSE (plan (device, blob, sendPlan));
    EXPECT_TRUE (sendPlan.data.isEmpty());
    EXPECT_EQ (warningsShown (ui), 1);
}

TEST_F (ToolSendPlanTest, ConvertingACabBankConvertsEveryCabBeforeAnythingIsKept)
{
    // Two cabs whose words cannot be carried (no whole word) among good ones.
    auto blob = cabFile (2);
    // Each pass adds a header for cab 2 or 3 followed straight by its footer, with no data message
    // between them.
    for (int i = 0; i < 2; ++i)
    {
        juce::MidiMessage m;
        buildCabDumpHeader (m, {(juce::uint32) (2 + i), 1}, 21);
        append (blob, m);
        buildCabDumpFooter (m, 0, 21);
        append (blob, m);
    }
    blob = concat (blob, cabDump (4, 5));

    SendPlan out;
    // Starts at -1, so the tests below also show that convertCabBank writes the count, even when
    // it is 0.
    int failed = -1;
    EXPECT_FALSE (device.convertCabBank (blob, 0, out, failed));
    // Both bad cabs are counted, so conversion goes on past the first failure. The output stays
    // empty even though three cabs were good, and no warning comes from convertCabBank itself.
    EXPECT_EQ (failed, 2);
    EXPECT_TRUE (out.data.isEmpty());
    EXPECT_EQ (warningsShown (ui), 0);

    // An empty cab is left out but is not a failure: three cabs with one empty give true, a count
    // of 0 and two cabs in the output.
    EXPECT_TRUE (device.convertCabBank (cabFile (3, 1), 0, out, failed));
    EXPECT_EQ (failed, 0);
    EXPECT_EQ (cabNumbersOf (out.data).size(), 2u);
}

TEST_F (ToolSendPlanTest, ACabBankIsSentAsEachCabReadAndBuiltForItsSlot)
{
    // Two words of slot 1 carry the same bits above their 32 (the device ignores them, and
    // their XOR cancels), slot 2 is empty.
    auto blob = cabFile (4, 2, 300);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    std::vector<size_t> cabStarts;
    // Byte 5 of a message is its function, and 0x7A opens a cab, so this keeps the start of each
    // cab and skips its data and footer messages.
    for (auto at : messageStarts (blob))
        if (bytes[at + 5] == 0x7A)
            cabStarts.push_back (at);
    ASSERT_EQ (cabStarts.size(), 4u);
    // The end of the file serves as one more start, so the last cab, too, reaches from its own
    // start to the next entry.
    cabStarts.push_back (blob.getSize());
    for (size_t word : {0, 1})
    {
        // A 32-bit word takes five 7-bit bytes, 35 bits in all, so the fifth byte holds only four
        // bits of the word. 0x30 sets two of the three spare bits above them. With the data
        // starting at byte 8, the fifth bytes are at offsets 12 and 17.
        const auto fifthSeptet = messageStarts (blob)[5] + 8 + 5 * word + 4; // slot 1's first words
        poke (blob, fifthSeptet, (juce::uint8) (bytes[fifthSeptet] | 0x30));
    }

    juce::MemoryBlock expected;
    const auto version = zq3Version();
    const auto info = zq3SystemInfo();
    // The expected data is built cab by cab, leaving out the empty slot 2. The second user bank,
    // passed as 1 below, starts at 256, so slot 3 goes to number 259.
    for (size_t slot : {0, 1, 3})
    {
        juce::MemoryBlock words;
        ASSERT_TRUE (
            parseCabDump (juce::MemoryBlock (bytes + cabStarts[slot], cabStarts[slot + 1] - cabStarts[slot]), words))
            << slot;
        ASSERT_TRUE (buildCabDump7A (words, cabDestinationUserBank, 256 + (int)slot, version, &info, expected)) << slot;
    }

    SendPlan out;
    int failed = -1;
    ASSERT_TRUE (device.convertCabBank (blob, 1, out, failed));
    EXPECT_EQ (failed, 0);
    EXPECT_TRUE (out.data == expected) << "the converted bank is what reading and building each cab gives";
}

TEST_F (ToolSendPlanTest, TimeOutEntriesByKind)
{
    struct Row
    {
        const char* name;
        juce::MemoryBlock blob;
        int function;
        juce::uint32 timeoutMs;
    };
    // A function of -1 marks the row that must have no time-out entry. For the transfers the entry
    // names the closing function, so 0x7D, 0x7E, 0x7F waits on 0x7F.
    const Row rows[] = {
        {"system", systemFile(), -1, 0},
        {"firmware 7D", transfer (0x7D, 0x7E, 0x7F, 4096), 0x7F, 120000},
        {"FlexiCab", transfer (0x5D, 0x5E, 0x5F, 4096), 0x5F, 120000},
        {"firmware 60", transfer (0x60, 0x61, 0x62, 4096), 0x62, 120000},
        {"firmware 71", transfer (0x71, 0x72, 0x73, 4096), 0x73, 120000},
    };
    for (const auto& row : rows)
    {
        device.scripts.push_back (pressOnly (Dialog::system, "btnSend"));
        ASSERT_TRUE (plan (device, row.blob, sendPlan)) << row.name;
        EXPECT_EQ (sendPlan.data.getSize(), row.blob.getSize()) << row.name;
        if (row.function < 0)
        {
            EXPECT_TRUE (sendPlan.timeouts.isEmpty()) << row.name;
            EXPECT_EQ (device.titles[device.titles.size() - 1], "Transmit System File");
        }
        else
        {
            ASSERT_EQ (sendPlan.timeouts.size(), 1) << row.name;
            EXPECT_EQ (sendPlan.timeouts[0].functionId, row.function) << row.name;
            EXPECT_EQ (sendPlan.timeouts[0].timeoutMs, row.timeoutMs) << row.name;
            // Only the system file opens a dialog and uses up its script. The other rows drop
            // theirs here so that it does not stay queued for the next row.
            device.scripts.clear();
        }
    }
}

// Each dialog uses up one script. The first two calls press Cancel; the third has no script
// queued, so its dialog ends without a button press.
TEST_F (ToolSendPlanTest, ACancelledDialogGivesFalseAndAnEmptyPlan)
{
    device.scripts.push_back (pressOnly (Dialog::system, "btnCancel"));
    EXPECT_FALSE (plan (device, systemFile(), sendPlan));
    EXPECT_TRUE (sendPlan.data.isEmpty());

    device.scripts.push_back (pressOnly (Dialog::bank, "btnCancel"));
    EXPECT_FALSE (plan (device, presetFile (6), sendPlan));
    EXPECT_TRUE (sendPlan.data.isEmpty());

    // Closing the window without a button.
    EXPECT_FALSE (plan (device, cabFile (1), sendPlan));
    EXPECT_TRUE (sendPlan.data.isEmpty());
}

TEST_F (ToolSendPlanTest, TheBankDialogWarnsWithoutADestinationAndStaysOpen)
{
    device.scripts.push_back (
        [this] (ScriptedZQ3Device& d, juce::Component&)
        {
            d.press (Dialog::bank, "btnSend");
            // The refused Send must not have set a closing code; the same script can then choose a
            // bank and send again within one dialog.
            EXPECT_FALSE (d.hasClosedCode());
            ui.answerMenu (3);
            d.press (Dialog::bank, "btnBank");
            d.press (Dialog::bank, "btnSend");
        });
    juce::int32 index = -1;
    // Asks the dialog directly, without building a plan, so the returned code and the zero-based
    // bank index can be checked by themselves.
    EXPECT_EQ (device.askBankDestination (21, toolFilePresetBank, "bank.syx", "w", device.getBankNames(), index), 1);
    EXPECT_EQ (index, 2);
    EXPECT_EQ (warningsShown (ui), 1);
    EXPECT_EQ (ui.getCalls().front().text, "Please select a destination.");
}

TEST_F (ToolSendPlanTest, ADamagedFileAsksNothing)
{
    auto blob = presetFile (6);
    // Flips the lowest bit of the byte just before the final one, so the file keeps its length and
    // its end byte. The damage is found before a dialog opens, and one warning is shown.
    static_cast<juce::uint8*> (blob.getData())[blob.getSize() - 2] ^= 1;
    EXPECT_FALSE (plan (device, blob, sendPlan));
    EXPECT_TRUE (device.titles.isEmpty());
    EXPECT_EQ (warningsShown (ui), 1);
}
