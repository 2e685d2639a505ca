/*
 * Tests the tool's dialog against a simulated ZQ3, from identification through loading, sending
 * and backing up to closing. A typical test identifies the device, opens a file, presses Begin and
 * ticks until the dialog is no longer busy, then looks at the simulator's state, its request log
 * and the messages shown. The dialog notices progress, errors and lost ports when it ticks, so
 * tests choose when to tick and when to move the clock. Faults injected in the simulator hold a
 * transfer at a known message. The sender belongs to the link and is shared with the editor, so a
 * transfer running there need not be the tool's.
 */
#include "ToolDialogTestSupport.h"

#include "device/comm/ComponentCommTestSupport.h"
#include "model/settings/GlobalConfiguration.h"
#include "support/processes/NamedPipeGuard.h"
#include "updates/tool/backup/ZQ3BackupDialog.h"

using namespace tooldialog;
using Dialog = cbDevice::Dialog;

namespace
{
// Plays the user in the cab dialog: chooses the user bank, enters the slot and presses Send. The
// slot is captured by value because the script runs later, when the transfer asks where the cab
// should go.
ToolTest::ScriptedZQ3Device::Script userSlotThenSend (const juce::String& slot)
{
    return [slot] (ToolTest::ScriptedZQ3Device& d, juce::Component&)
    {
        d.press (Dialog::cab, "checkUser");
        auto* dd = d.dropDown ("ddSlot");
        // A failure here ends the script before Send is pressed.
        ASSERT_NE (dd, nullptr);
        dd->setEnteredValue (slot, false);
        dd->setDisplayText (slot);
        d.press (Dialog::cab, "btnSend");
    };
}
} // namespace

class ToolDialogTest : public Fixture
{
protected:
    /** The names of the stored presets; the current one reads as its edit buffer. */
    std::vector<juce::String> storedNames()
    {
        // The names are copied out inside the call, so the comparison later works on a snapshot
        // and not on live state.
        return sim->inspect (
            [] (SimDeviceState& s)
            {
                std::vector<juce::String> names;
                // The current preset gets a fixed text in place of its name; otherwise a transfer
                // to the edit buffer would look like a changed stored preset.
                for (int i = 0; i < 104; ++i)
                    names.push_back (i == s.getCurrentPreset() ? juce::String ("(current)") : s.getPresetName (i));
                return names;
            });
    }

    /** Loads a file, presses Begin and ticks until the transfer has ended. */
    void sendAndWait (const juce::MemoryBlock& bytes, const char* name = "file.syx")
    {
        dialog->openFileToSend (writeFile (name, bytes).getFullPathName());
        // A refused file would leave nothing to send, so the messages are printed to tell why.
        ASSERT_GT (dialog->getLoadedData().getSize(), 0u) << messages().joinIntoString ("|");
        press ("btnBegin");
        // Without this check a transfer that never began would satisfy the wait below at once.
        ASSERT_TRUE (dialog->isBusy());
        ASSERT_TRUE (tickUntil ([&] { return !dialog->isBusy(); }));
    }
};

//==============================================================================
TEST_F (ToolDialogTest, ItsQueriesGoThroughThePanelContextsLinkAdapter)
{
    // The lent link keeps the ports and the sender; the requests go where every panel's go.
    QueueOnlyLink adapter;
    // Set before the dialog is opened, so that its first query already goes to the adapter.
    panelContext.comm.link = &adapter;
    openTool();
    tick();
    ASSERT_GE (adapter.numPosted(), 1u);
    const auto& query = adapter.sent.front();
    ASSERT_GT (query.getRawDataSize(), 5);
    EXPECT_EQ (query.getRawData()[5], SysExFunction::version);
    // The real link is open as well, so an empty log shows that the query did not take that way.
    EXPECT_TRUE (sim->getRequestLog().empty());

    // Going, the queue asks the adapter to cancel what it still holds.
    dialog.reset();
    // The dialog is destroyed inside the test because the adapter is a local and would be gone
    // before the fixture's dialog.
    EXPECT_EQ (adapter.cancelCalls, 1);
}

TEST_F (ToolDialogTest, IdentificationQueriesRepeatOnlyOnce3000MsHavePassed)
{
    // Two version queries are dropped, so the third is the first to be answered.
    sim->injectFault (0x08, {SimulatedZQ3::Fault::Kind::drop, 0, 2, {}});
    openTool();
    tick();
    ASSERT_TRUE (waitUntil ([&] { return countLogged (0x08) == 1; }));

    // Exactly 3000 ms is not enough, however often the dialog ticks; the single millisecond added
    // below brings the second query.
    advance (3000);
    tick();
    tick();
    EXPECT_EQ (countLogged (0x08), 1);

    advance (1);
    tick();
    ASSERT_TRUE (waitUntil ([&] { return countLogged (0x08) == 2; }));
    EXPECT_FALSE (dialog->isIdentified());

    // Another full wait counted from the second query brings the third, which is answered and
    // identifies the device.
    advance (3001);
    ASSERT_TRUE (tickUntil ([&] { return dialog->isIdentified(); }));
    EXPECT_EQ (countLogged (0x08), 3);
    tick();
    auto* label = dynamic_cast<juce::Label*> (dialog->findWidget ("labelConnected"));
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->getText().startsWith ("Connected (FW: ")) << label->getText();
    EXPECT_TRUE (label->isVisible());
}

TEST_F (ToolDialogTest, ANamedPipeIsNotLoadedAndNeverWaitedOn)
{
    identify();
    // Opening a pipe for reading blocks until a writer appears. The guard steps in if that happens
    // and remembers it, so the test fails instead of hanging.
    NamedPipeGuard pipe (folder.getChildFile ("evil.syx"));
    ASSERT_TRUE (pipe.isMade());
    dialog->openFileToSend (folder.getChildFile ("evil.syx").getFullPathName());
    EXPECT_FALSE (pipe.hadToRelease()) << "the tool waited on a named pipe";
    EXPECT_EQ (dialog->getLoadedData().getSize(), 0u);
    EXPECT_TRUE (dialog->getLoadedPath().isEmpty());
    ASSERT_EQ (messages().size(), 1);
    EXPECT_TRUE (messages()[0].startsWith ("Unable to read the file")) << messages()[0];
}

TEST_F (ToolDialogTest, ADisconnectionEmptiesTheLoadedFileWithinOneTick)
{
    identify();
    // The file is loaded and Begin enabled first, so that the emptying below is a real change.
    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    tick();
    ASSERT_GT (dialog->getLoadedData().getSize(), 0u);
    ASSERT_TRUE (button ("btnBegin")->isEnabled());

    // The link finds the loss by itself once messages run and the clock moves. The dialog is not
    // ticked in this wait, so the tick after it is the first that can react.
    sim->unplug();
    ASSERT_TRUE (waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            advance (1000);
            return !link->isOutputOpen() || !link->isProcessing();
        }));

    tick();
    EXPECT_EQ (dialog->getLoadedData().getSize(), 0u);
    EXPECT_TRUE (dialog->getLoadedName().isEmpty());
    EXPECT_FALSE (dialog->isIdentified());
    auto* editor = dynamic_cast<juce::TextEditor*> (dialog->findWidget ("editorDirectory"));
    ASSERT_NE (editor, nullptr);
    // The data is gone after the first tick; the text field and the button are read after one
    // more.
    tick();
    EXPECT_TRUE (editor->getText().isEmpty());
    EXPECT_FALSE (button ("btnBegin")->isEnabled());
}

//==============================================================================
// Sending, end to end on the simulated device.

TEST_F (ToolDialogTest, OnePresetReachesOnlyTheEditBuffer)
{
    identify();
    const auto before = storedNames();
    sendAndWait (namedPresetFile (1));

    // One preset goes to the edit buffer without asking for a destination, so no script is needed.
    EXPECT_EQ (sim->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().name; }), "Sent 1");
    EXPECT_EQ (storedNames(), before);
    ASSERT_EQ (messages().size(), 1);
    EXPECT_TRUE (messages()[0].contains ("edit buffer")) << messages()[0];
    // After telling the result the dialog puts the shared sender back to idle, ready for the next
    // user.
    EXPECT_EQ (senderState(), SysExMultiMsgTimer::idle);
}

TEST_F (ToolDialogTest, SixPresetsToBankCChangePresetsEightToThirteenOnly)
{
    identify();
    // The whole list is compared, so a write to any other stored location would fail the test too.
    auto expected = storedNames();
    for (int i = 0; i < 6; ++i)
        expected[(size_t)(8 + i)] = "Sent " + juce::String (i + 1);

    // Bank C is the third bank of four, so it starts at 2 * 4 = 8. Six presets fill 8 to 11 and
    // run on into 12 and 13 of the next bank.
    device.scripts.push_back (pickBankThenSend (ui, 3));
    sendAndWait (namedPresetFile (6));

    EXPECT_EQ (storedNames(), expected);
    ASSERT_EQ (messages().size(), 1);
    EXPECT_EQ (messages()[0], "Transfer complete!\nThe bank has been sent to the ZQ3.");
}

TEST_F (ToolDialogTest, ACabGoesToUserSlotTwelve)
{
    identify();
    const auto namesBefore = sim->inspect (
        [] (SimDeviceState& s)
        {
            std::vector<juce::String> n;
            for (int i = 0; i < 256; ++i)
                n.push_back (s.getCabinetName (i));
            return n;
        });
    // The slot is entered counted from one, while the simulator counts from zero: slot 12 is index
    // 11.
    device.scripts.push_back (userSlotThenSend ("12"));
    sendAndWait (ToolTest::cabFile (1));

    // All 256 slots are compared, so a cab stored one place off would show up twice: at its own
    // index and at 11.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (sim->inspect ([i] (SimDeviceState& s) { return s.getCabinetName (i); }),
                   i == 11 ? juce::String ("Cab 1") : namesBefore[(size_t)i])
            << i;
    EXPECT_EQ (messages().size(), 1);
}

TEST_F (ToolDialogTest, CancelMidBankStopsBeforeTheNextPreset)
{
    identify();
    const auto before = storedNames();
    // The third preset's header goes unanswered, so the transfer waits there.
    sim->injectFault (0x77, {SimulatedZQ3::Fault::Kind::drop, 0, 1, atLocation (0, 10)});
    // The bank starts at 8, so the header dropped above, for location 10, belongs to the third
    // preset.
    device.scripts.push_back (pickBankThenSend (ui, 3));
    dialog->openFileToSend (writeFile ("six.syx", namedPresetFile (6)).getFullPathName());
    press ("btnBegin");
    // The log counts a dropped header as well, so three means that presets one and two are through
    // and the third waits.
    ASSERT_TRUE (tickUntil ([&] { return countLogged (0x77) == 3; }));
    tick();
    ASSERT_TRUE (button ("btnCancel")->isEnabled());

    press ("btnCancel");
    ASSERT_TRUE (tickUntil ([&] { return !dialog->isBusy(); }));

    const auto after = storedNames();
    EXPECT_EQ (after[8], "Sent 1");
    EXPECT_EQ (after[9], "Sent 2");
    for (int i = 10; i < 14; ++i)
        EXPECT_EQ (after[(size_t)i], before[(size_t)i]) << i;
    // Still three headers: nothing was begun after the cancel.
    EXPECT_EQ (countLogged (0x77), 3);
    ASSERT_EQ (messages().size(), 1);
    // Two presets were already stored, which is why the text warns that some have been
    // overwritten.
    EXPECT_EQ (messages()[0], "Transfer cancelled!\nNote that some of the presets have been overwritten.");
    EXPECT_EQ (senderState(), SysExMultiMsgTimer::idle);
}

TEST_F (ToolDialogTest, CancelIsOffWhileOnePresetIsSent)
{
    identify();
    // The unanswered message keeps the transfer running, so the buttons can be looked at while the
    // dialog is busy.
    sim->injectFault (0x79, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    press ("btnBegin");
    tick();
    EXPECT_TRUE (dialog->isBusy());
    // Cancel works between the presets of a bank; a single preset has no such point.
    EXPECT_FALSE (button ("btnCancel")->isEnabled());
}

TEST_F (ToolDialogTest, ATransferThatEndsBetweenTwoTicksIsToldOnce)
{
    identify();
    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    press ("btnBegin");
    // The sender finishes while the tool does not tick.
    ASSERT_TRUE (waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return senderState() == SysExMultiMsgTimer::done;
        }));
    // The first tick finds the sender done, tells the result and resets it. The others would
    // repeat the message if the reset were left out.
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_EQ (messages().size(), 1);
    EXPECT_EQ (senderState(), SysExMultiMsgTimer::idle);
    EXPECT_FALSE (dialog->isBusy());
}

TEST_F (ToolDialogTest, AnErrorStatusNamesTheStatus)
{
    identify();
    sim->injectFault (0x77, {SimulatedZQ3::Fault::Kind::errorStatus, 30, 1, {}});
    sendAndWait (namedPresetFile (1));

    // The expected text comes from the device's own table, so the test checks that status 30 is
    // passed on and not how it is worded.
    juce::String status;
    device.getStatusText (status, 30);
    ASSERT_EQ (messages().size(), 1);
    EXPECT_EQ (messages()[0], "The connected device returned the following error status:\n" + status);
    EXPECT_EQ (senderState(), SysExMultiMsgTimer::idle);
}

TEST_F (ToolDialogTest, ADroppedMessageEndsWithNoResponseAndKeepsTheFile)
{
    identify();
    sim->injectFault (0x79, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    press ("btnBegin");
    ASSERT_TRUE (tickUntil ([&] { return countLogged (0x79) == 1; }));
    // The sender gives up only when its time-outs have run out on the manual clock, so plain ticks
    // would not end this.
    ASSERT_TRUE (tickPastTimeoutsUntilIdle());

    ASSERT_EQ (messages().size(), 1);
    EXPECT_EQ (messages()[0], CorvaneBotDialog::noResponseText);
    // The file stays loaded after a failed transfer, so Begin can be pressed again without
    // choosing it anew.
    EXPECT_GT (dialog->getLoadedData().getSize(), 0u);
    tick();
    EXPECT_TRUE (button ("btnBegin")->isEnabled());
}

TEST_F (ToolDialogTest, UnpluggingDuringATransferEndsItOnce)
{
    identify();
    sim->injectFault (0x77, {SimulatedZQ3::Fault::Kind::drop, 0, 1, atLocation (0, 9)});
    device.scripts.push_back (pickBankThenSend (ui, 3));
    dialog->openFileToSend (writeFile ("six.syx", namedPresetFile (6)).getFullPathName());
    press ("btnBegin");
    // The header for location 9 is the second of the bank, so the transfer hangs with one preset
    // already stored.
    ASSERT_TRUE (tickUntil ([&] { return countLogged (0x77) == 2; }));

    sim->unplug();
    // The transfer ends, and the link finds the ports gone; the tool sees both.
    ASSERT_TRUE (tickUntil (
        [&]
        {
            advance (1000);
            return !dialog->isBusy() && !link->isOutputOpen();
        }));
    // The end of the transfer and the loss of the ports may be noticed in either order. These
    // ticks give a second message time to appear, and there must be none.
    for (int i = 0; i < 3; ++i)
        tick();

    EXPECT_EQ (messages().size(), 1) << messages().joinIntoString ("|");
    // Which end state the sender reaches is left open; it only must not be busy.
    EXPECT_FALSE (SysExMultiMsgTimer::isBusy (senderState()));
    EXPECT_EQ (dialog->getLoadedData().getSize(), 0u);
    EXPECT_TRUE (dialog->mayClose());
}

TEST_F (ToolDialogTest, BeginWhileAnEditorJobSendsIsRefusedAndToldAndSendsNothing)
{
    identify();
    // The editor's "Paste Preset" holds the shared sender: its header waits for an answer.
    sim->injectFault (0x77, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    const auto editorBlob = namedPresetFile (1);
    auto& sender = link->getSender();
    // With replies expected the sender stops at the dropped header and stays running, holding the
    // sender for the rest of the test.
    sender.setNoReplyMode (false);
    ASSERT_TRUE (sender.loadAndStart (editorBlob.getData(), editorBlob.getSize(), 21, 1));
    ASSERT_TRUE (tickUntil ([&] { return countLogged (0x77) == 1; }));

    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    press ("btnBegin");
    for (int i = 0; i < 3; ++i)
        tick();

    // The dialog must not take the editor's running transfer for its own, or it would stay busy
    // and report an end it did not cause.
    EXPECT_FALSE (dialog->isBusy());
    ASSERT_EQ (messages().size(), 1);
    EXPECT_EQ (messages()[0], CorvaneBotDialog::senderBusyText);
    // The one header is the editor's; the tool added none.
    EXPECT_EQ (countLogged (0x77), 1);
    // The editor's transfer is not the tool's: its state is left alone.
    EXPECT_EQ (senderState(), SysExMultiMsgTimer::running);
}

TEST_F (ToolDialogTest, FilesTheDeviceCannotTakeAreRefusedWhenLoadedAndSendNothing)
{
    auto badChecksum = namedPresetFile (6);
    {
        auto* b = static_cast<juce::uint8*> (badChecksum.getData());
        const auto starts = ToolTest::messageStarts (badChecksum);
        const auto end = starts[4] - 1; // the F7 of the fourth message
        // The checksum is the byte before the F7. Flipping its lowest bit keeps it within seven
        // bits, so the message stays well formed and only its sum is wrong.
        b[end - 1] ^= 0x01;
    }
    // Each row has one reason to be refused: a bad sum in the middle of a bank, two kinds of data
    // in one file, text in place of messages, and another model's presets.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } rows[] = {
        {"a bank with one bad checksum", badChecksum},
        {"a system file with presets", ToolTest::concat (ToolTest::systemFile(), namedPresetFile (1))},
        {"no SysEx at all", juce::MemoryBlock ("not a sysex file", 16)},
        {"presets of another model", ToolTest::presetFile (2, 3)},
    };

    identify();
    // The identification's last requests may still be on their way once it is known.
    ASSERT_TRUE (
        tickUntil ([&] { return dialog->getNumPendingRequests() == 0 && link->getNumQueuedTransactions() == 0; }));
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ui.clear();
        // Messages and log are cleared for each row, so both checks below speak of this file
        // alone.
        sim->clearRequestLog();
        dialog->openFileToSend (writeFile ("refused.syx", row.bytes).getFullPathName());
        EXPECT_EQ (messages().size(), 1);
        EXPECT_EQ (dialog->getLoadedData().getSize(), 0u);
        tick();
        EXPECT_FALSE (button ("btnBegin")->isEnabled());
        // Begin is pressed although it is disabled, to show that nothing is sent even then.
        press ("btnBegin");
        for (int i = 0; i < 3; ++i)
            tick();
        EXPECT_TRUE (sim->getRequestLog().empty());
        EXPECT_FALSE (dialog->isBusy());
    }
}

//==============================================================================
TEST_F (ToolDialogTest, TheAboutLineCarriesTheToolVersionOnceSet)
{
    // Made directly, so that the about line can be read before setToolVersion is called. The timer
    // is stopped so that no callback comes in between.
    dialog = std::make_unique<CorvaneBotDialog> (panelContext, screen, *link, skin);
    dialog->stopTimer();
    EXPECT_TRUE (dialog->buildAboutText().endsWith (" Corvane-Bot Version 1.0.9.")) << dialog->buildAboutText();
    dialog->setToolVersion();
    EXPECT_TRUE (dialog->buildAboutText().endsWith (" Corvane-Bot Version 3.0.24.")) << dialog->buildAboutText();
    auto* copyright = dynamic_cast<ORBEffectParam*> (dialog->findWidget ("btnCopyright"));
    ASSERT_NE (copyright, nullptr);
    // setToolVersion also has to renew the text on the button, which was set with the earlier
    // version.
    EXPECT_EQ (copyright->getName(), dialog->buildAboutText());
}

TEST_F (ToolDialogTest, HelpLinksOpenTheirSettingOrSayThatNoneIsSet)
{
    openTool();
    // Each button without an address names the setting the user sets to give it one.
    struct Case
    {
        const char* button;
        const char* key;
    };
    const Case cases[] = {{"btnManual", SettingKeys::toolManualUrl},
                          {"btnVideo", SettingKeys::toolVideoUrl},
                          {"btnForum", SettingKeys::forumUrl},
                          {"btnSupport", SettingKeys::supportUrl}};
    for (const auto& c : cases)
    {
        const auto before = messages().size();
        press (c.button);
        ASSERT_EQ (messages().size(), before + 1) << c.button;
        const auto said = messages()[before];
        EXPECT_TRUE (said.startsWith (CorvaneBotDialog::noHelpAddressText)) << said;
        EXPECT_TRUE (said.contains ("Set " + juce::String (c.key) + " in ")) << c.button << ": " << said;
        // The keys of the other buttons must not appear, which would reveal two buttons with their
        // settings swapped.
        for (const auto& other : cases)
        {
            if (&other != &c)
            {
                EXPECT_FALSE (said.contains (other.key)) << c.button << ": " << said;
            }
        }
    }
    EXPECT_TRUE (shell.calls.empty());

    // The setting is read when the button is pressed, so an address set while the tool is open
    // works at once.
    editorSettings.setValue (SettingKeys::forumUrl, "https://forum.example.org/zq3");
    press ("btnForum");
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].kind, "url");
    EXPECT_EQ (shell.calls[0].target, "https://forum.example.org/zq3");
}

TEST_F (ToolDialogTest, HelpLinksTakeOnlyAddressesThatPassTheRule)
{
    openTool();
    struct Case
    {
        const char* address;
        bool opened;
    };
    // Only https is taken, so file and plain http are refused, as are spaces and shell characters
    // such as $ and (. A query part with ? and = is allowed.
    const Case cases[] = {
        {"https://support.example.com/$(touch${IFS}/tmp/x)", false},
        {"file:///etc/passwd", false},
        {"http://example.com/manual", false},
        {"https://example.com/a b", false},
        {"https://manual.example.com/zq3?page=2", true},
    };
    for (const auto& c : cases)
    {
        shell.calls.clear();
        // Messages are counted from here for each row, since they pile up over the loop while the
        // shell's calls are cleared.
        const auto before = messages().size();
        editorSettings.setValue (SettingKeys::toolManualUrl, c.address);
        press ("btnManual");
        EXPECT_EQ (shell.calls.size(), c.opened ? 1u : 0u) << c.address;
        // A refused address says why.
        EXPECT_EQ (messages().size(), before + (c.opened ? 0 : 1)) << c.address;
    }
}

TEST_F (ToolDialogTest, ADroppedSyxFileLoadsAndBecomesTheSendFolderAFolderDoesNothing)
{
    identify();
    const auto file = writeFile ("drop.syx", namedPresetFile (1));
    // A dropped folder is passed over, although it holds a file that could be loaded.
    dialog->filesDropped (juce::StringArray (folder.getFullPathName()), 10, 10);
    EXPECT_EQ (dialog->getLoadedData().getSize(), 0u);

    dialog->filesDropped (juce::StringArray (file.getFullPathName()), 10, 10);
    EXPECT_EQ (dialog->getLoadedPath(), file.getFullPathName());
    EXPECT_EQ (dialog->getLoadedName(), "drop.syx");
    // The setting keeps the full path of the file, not just its folder.
    EXPECT_EQ (dialog->getSettingsFile()->getValue ("SEND_DIR"), file.getFullPathName());
}

TEST_F (ToolDialogTest, TwoDroppedFilesAreRefused)
{
    identify();
    const auto a = writeFile ("a.syx", namedPresetFile (1));
    const auto b = writeFile ("b.syx", namedPresetFile (1));
    juce::StringArray both (a.getFullPathName(), b.getFullPathName());
    EXPECT_FALSE (dialog->isInterestedInFileDrag (both));
    // The drop is made although the drag was declined, since filesDropped has to refuse two files
    // by itself.
    dialog->filesDropped (both, 10, 10);
    EXPECT_EQ (dialog->getLoadedData().getSize(), 0u);
    // One of the same two files is welcome, so it was their number that was refused.
    EXPECT_TRUE (dialog->isInterestedInFileDrag (juce::StringArray (a.getFullPathName())));
}

TEST_F (ToolDialogTest, ClosingIsRefusedWithAMessageWhileATransferRuns)
{
    identify();
    // The unanswered message keeps the transfer from ending before the close is tried.
    sim->injectFault (0x79, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    press ("btnBegin");
    tick();
    // mayClose does more than answer: when it refuses, it also shows the message checked below.
    EXPECT_FALSE (dialog->mayClose());
    ASSERT_EQ (messages().size(), 1);
    EXPECT_EQ (messages()[0], CorvaneBotDialog::busyClosingText);
}

TEST_F (ToolDialogTest, ChoosingTheDeviceAgainKeepsTheEditorsPorts)
{
    // A silent pair whose name also holds "ZQ3" comes first in the lists.
    auto decoyBackend = std::make_shared<VirtualMidiBackend>();
    // Added before the simulated device so that it is listed first. A search for the first port
    // named like a ZQ3 would then pick the silent pair.
    decoyBackend->addDecoyPair ("ZQ3 Silent Port");
    SimulatedZQ3 device2 (decoyBackend);
    MidiProcessing link2 (decoyBackend);
    ASSERT_TRUE (link2.openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true));
    // The identifiers of the open ports are kept here, to be compared after the device is chosen
    // again.
    juce::String in, out;
    ASSERT_TRUE (link2.getCurrentPortIdentifier (true, in));
    ASSERT_TRUE (link2.getCurrentPortIdentifier (false, out));

    // The tool on that link: its requests go through an adapter over it, as the editor's do.
    MidiProcessingLink panelLink2 (link2);
    TestPanelContext context2;
    context2.comm.link = &panelLink2;
    CorvaneBotDialog tool (context2, screen, link2, skin);
    tool.stopTimer();
    tool.addDevice (&device);
    // The tool is given the ports already in use and may not offer others.
    tool.setPortsSelectable (false);
    ASSERT_TRUE (tool.selectDeviceAndPorts (in, out));
    // One step of waiting: a timer callback by hand, then a moment for the message loop. It
    // returns whether the device is known, so it can serve directly as the condition.
    const auto tickTool = [&]
    {
        tool.timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        return tool.isIdentified();
    };
    ASSERT_TRUE (waitUntil (tickTool));

    // The menu answers 21, the model number of the one device added, so the same device is chosen
    // again.
    ui.answerMenu (21);
    tool.buttonClicked (dynamic_cast<juce::Button*> (tool.findWidget ("ddDevice")));
    // Choosing again starts identification over, even for the same device; the ports must come
    // through that unchanged.
    EXPECT_FALSE (tool.isIdentified());
    juce::String inAfter, outAfter;
    EXPECT_TRUE (link2.getCurrentPortIdentifier (true, inAfter));
    EXPECT_TRUE (link2.getCurrentPortIdentifier (false, outAfter));
    EXPECT_EQ (inAfter, in);
    EXPECT_EQ (outAfter, out);
    // The silent pair would not answer, so being identified again also proves that the right ports
    // are still in use.
    EXPECT_TRUE (waitUntil (tickTool));
    link2.stopAndClosePorts();
}

TEST_F (ToolDialogTest, AToolThatGoesStopsItsOwnTransferAndLeavesAnEditorsAlone)
{
    identify();
    sim->injectFault (0x79, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    press ("btnBegin");
    ASSERT_TRUE (tickUntil ([&] { return countLogged (0x79) == 1; }));
    ASSERT_EQ (senderState(), SysExMultiMsgTimer::running);
    dialog.reset();
    // The state stays at cancelled because no dialog is left to put it back to idle; the test
    // resets it before the second half.
    EXPECT_EQ (senderState(), SysExMultiMsgTimer::cancelled);

    // An editor's transfer running while a tool goes is not the tool's to stop.
    link->getSender().resetState();
    // Removes what is left of the first half's faults, so that only the header below is dropped.
    sim->clearFaults();
    sim->injectFault (0x77, {SimulatedZQ3::Fault::Kind::drop, 0, 1, {}});
    const auto editorBlob = namedPresetFile (1);
    // Started on the link's sender before the tool opens, so the dialog has no transfer of its own
    // when it goes.
    ASSERT_TRUE (link->getSender().loadAndStart (editorBlob.getData(), editorBlob.getSize(), 21, 1));
    openTool();
    dialog.reset();
    EXPECT_EQ (senderState(), SysExMultiMsgTimer::running);
}

TEST_F (ToolDialogTest, ReceiveModeBacksTheCurrentPresetUpIntoTheReceiveFolder)
{
    identify();
    // The flag false selects the receive folder; true would be the send folder.
    dialog->setWorkFolder (false, folder);
    tick();
    ASSERT_TRUE (button ("btnTabRecv")->isVisible());
    press ("btnTabRecv");
    EXPECT_FALSE (dialog->isSendMode());
    tick();
    press ("btnBegin");

    // The options panel shows in the field; the current preset is chosen and accepted.
    auto* panel = dynamic_cast<ZQ3BackupDialog*> (device.getBackupPanel());
    ASSERT_NE (panel, nullptr);
    // The panel is shown inside the dialog in place of Begin, and its own OK then starts the
    // backup.
    ASSERT_EQ (panel->getParentComponent(), dialog.get());
    EXPECT_FALSE (button ("btnBegin")->isVisible());
    panel->setMode (false, false, true, false);
    // Accepting takes the panel out of the dialog and starts the backup in one step, so the dialog
    // is busy before the next tick.
    ASSERT_TRUE (panel->accept());
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    EXPECT_TRUE (dialog->isBusy());

    ASSERT_TRUE (tickUntil ([&] { return !dialog->isBusy(); }));
    tick();
    ASSERT_EQ (messages().size(), 1) << messages().joinIntoString ("|");
    EXPECT_EQ (messages()[0], "Backup complete.");
    // Only the number of files is checked, not the name; the folder held no .syx file before.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.syx").size(), 1);
    EXPECT_TRUE (dialog->mayClose());
}
