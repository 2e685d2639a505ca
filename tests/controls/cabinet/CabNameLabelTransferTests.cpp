// Cabinets into and out of the simulated device through the cabinet name label: a dropped or
// chosen file is converted and imported into the shown slot, and an export is saved where the
// user chooses, with the dump bytes as the device sent them.

#include "controls/ControlTestSupport.h"
#include "controls/cabinet/ZQ3CabNameLabel.h"
#include "data/CabinetData.h"
#include "data/cabinets/CabinetFixtures.h"
#include "data/cabinets/IrConverter.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "model/texts/LocalisedTextStore.h"
#include "platform/Folders.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using devicetest::JobsOnDeviceTest;

// The point (5, 5) lies within the 160 x 20 labels that makeLabel builds.
juce::MouseEvent rightClickOn (juce::Component& c)
{
    return ControlTest::mouseAt (c, {5, 5}, ControlTest::rightButton);
}

// Replaces the content of an existing file, which the tests rely on when several cases write to
// the same name. Returns false if the write fails, so callers assert on it.
bool writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

// Joins labels to a real device manager and the simulated device behind it. Dialogs, menus and
// messages go to a scripted UI that records each call and gives prepared answers, so a test can
// check both the cabinet the device ends up with and what the user was shown. Tests start a
// transfer through a label and then call runJob, since nothing moves until the manager is ticked.
class CabLabelOnDeviceTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this check is needed to
        // stop here as well and not use a half-built fixture.
        if (HasFatalFailure())
            return;
        // cabinetSysEx builds its dumps with this version, so no test can go on without it.
        ASSERT_TRUE (manager.getVersionInfo (version, false));
        // Import and export get different folders, so a label that used the wrong setting would
        // show up in the chooser's start folder.
        config.mruDirImport = importFolder.get().getFullPathName();
        config.mruDirectory = exportFolder.get().getFullPathName();
        label = makeLabel (0, 7);
    }

    void TearDown() override
    {
        // The labels hold pointers to the inherited manager and settings, so they are deleted
        // while both still exist. The plain pointer is cleared because it would dangle.
        labels.clear();
        label = nullptr;
    }

    // The array owns the new label and the returned pointer is only borrowed. Slots count from
    // zero, and a slot of -1 stands for a label that has not been told its cabinet.
    ZQ3CabNameLabel* makeLabel (int bank, int slot)
    {
        auto* l = labels.add (new ZQ3CabNameLabel());
        l->setSize (160, 20);
        l->setDeviceManager (&manager);
        l->setSettings (&config);
        l->setBank (bank);
        l->setSlot (slot);
        return l;
    }

    /** Hands the manager's queued notifications to its listeners, as the main timer does. */
    void deliver()
    {
        // Loops until the queue is empty, which also covers notifications that a listener queues
        // while it handles one. The code is noted before the listeners run, so the list keeps the
        // order of delivery.
        while (manager.takePendingNotification())
        {
            notifications.add (manager.getNotificationCode());
            manager.sendSynchronousChangeMessage();
        }
    }

    /** Runs the job to its end, delivering notifications on the way; the clock moves on by
        `stepMs` once the device has answered what it was sent. */
    bool runJob (DeviceJob which, juce::uint32 stepMs = 2)
    {
        // Each round delivers, ticks and delivers again before it looks at the job, so listeners
        // have seen the job's latest notifications when its end is noticed. Only then does the
        // round wait for the device and move the clock: advancing it while a reply was still
        // pending could look like a time-out. Returns false if the job has not ended after 60
        // seconds.
        auto& job = manager.getJob (which);
        const bool ended = waitUntil (
            [&]
            {
                deliver();
                manager.tick (false);
                deliver();
                if (!job.isRunning())
                    return true;
                device->waitUntilIdle (10000);
                advance (stepMs);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1); // the sender's timer
                return false;
            },
            std::chrono::seconds (60));
        // A few more ticks after the end flush notifications that were queued late. Without them a
        // test could look for a save dialog before the label had been told that its export was
        // over.
        for (int i = 0; i < 3; ++i)
        {
            manager.tick (false);
            deliver();
        }
        return ended;
    }

    // Numbers run through the user cabinets first and then the scratchpads, so scratchpad 1 is
    // numUserCabinets + 1. The state is read through inspect and copied out, so the result stays
    // valid while the device goes on working.
    std::vector<juce::uint32> deviceCabinet (int number)
    {
        return device->inspect ([number] (SimDeviceState& s) { return s.getCabinet (number); });
    }

    juce::MemoryBlock cabinetSysEx (const juce::MemoryBlock& words)
    {
        juce::MemoryBlock dump;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (buildCabDump7A (words, cabDestinationFile, 0, version, nullptr, dump));
        return dump;
    }

    std::vector<ScriptedUiServices::Call> callsOfKind (const juce::String& kind) const
    {
        std::vector<ScriptedUiServices::Call> out;
        for (const auto& c : ui.getCalls())
            if (c.kind == kind)
                out.push_back (c);
        return out;
    }

    /** The words a converter of its own makes of the file with these settings. */
    static juce::MemoryBlock convertedAlone (const juce::File& file, int mode, int format)
    {
        // Uses the same converter class as the expected side of the comparison. The WAV test
        // therefore checks that the label passes on the right file, channel and settings, not the
        // arithmetic of the conversion.
        IrConverter converter;
        IrFileInfo info;
        converter.setFile (file.getFullPathName());
        EXPECT_TRUE (converter.loadNextFile (info));
        // Channel numbers start at one here: this is the first channel.
        info.channel = 1;
        juce::MemoryBlock out;
        EXPECT_TRUE (converter.convertToCab (info, mode, format, out));
        return out;
    }

    FirmwareVersionInfo version;
    TempFolder files, importFolder, exportFolder;
    juce::OwnedArray<ZQ3CabNameLabel> labels;
    // Points into the array above and does not own the label. SetUp makes it show slot 7 of bank
    // 0, the user bank.
    ZQ3CabNameLabel* label = nullptr;
};

//==============================================================================
TEST_F (CabLabelOnDeviceTest, ADroppedCabinetSyxIsImportedIntoTheShownUserSlot)
{
    // The resolution is the marker byte given to the cabinet words. Both cases must arrive with
    // exactly the words that were in the file.
    const struct
    {
        const char* name;
        juce::uint8 resolution;
        int outputFormat;
    } cases[] = {
        {"standard cabinet, standard output", 0x80, 1},
        {"high-resolution cabinet, passed through whatever the output", 0xA0, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The fixture lives through all cases, so the recorded calls and codes are emptied for
        // each one.
        ui.clear();
        notifications.clear();
        config.irOutputFormat = c.outputFormat;
        const auto words = cabtest::makeCabWords ("Green 412", c.resolution, 2048);
        const auto file = files.file ("Green 412.syx");
        ASSERT_TRUE (writeBytes (file, cabinetSysEx (words)));
        // Checks that the slot does not hold these words already, or the comparison after the
        // import would pass without any transfer. In the second case the slot holds the first
        // case's cabinet, which differs in its resolution byte.
        ASSERT_NE (deviceCabinet (7), cabtest::wordsOf (words));

        label->fileDragEnter ({file.getFullPathName()}, 3, 3);
        EXPECT_TRUE (label->isDropHighlighted());
        label->filesDropped ({file.getFullPathName()}, 3, 3);
        EXPECT_FALSE (label->isDropHighlighted());
        EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString (" | ");

        // The drop itself starts the job, before any tick. The ticks in runJob then carry it to
        // the device.
        ASSERT_TRUE (manager.getJob (DeviceJob::importUserCab).isRunning());
        ASSERT_TRUE (runJob (DeviceJob::importUserCab));
        EXPECT_EQ (manager.getJob (DeviceJob::importUserCab).getResult(), OrbStateMachine::resultCompleted);
        // Exactly these two codes, once each and in this order. The export test expects 81 and 82
        // in the same way.
        EXPECT_EQ (notifications, (juce::Array<int>{79, 80}));
        EXPECT_EQ (deviceCabinet (7), cabtest::wordsOf (words));
        EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString (" | ");
    }
}

// A scratchpad label imports into its own scratchpad; every user cabinet stays as it was.
TEST_F (CabLabelOnDeviceTest, ACabinetDroppedOnAScratchpadLabelLandsInThatScratchpad)
{
    // A function and not a plain value, because the same snapshot of all user cabinets is taken
    // again after the import.
    const auto userBefore = [this]
    {
        std::vector<std::vector<juce::uint32>> all;
        for (int n = 0; n < SimContent::numUserCabinets; ++n)
            all.push_back (deviceCabinet (n));
        return all;
    };
    const auto users = userBefore();
    // The neighbouring scratchpad is noted too, so that a slot number off by one would be caught.
    const auto otherScratchpad = deviceCabinet (SimContent::numUserCabinets);

    config.irOutputFormat = 1; // a standard cabinet passes through unchanged
    // Bank 1 is the scratchpads and slot 1 the second of them, which the device keeps right behind
    // the user cabinets at numUserCabinets + 1.
    auto* scratch = makeLabel (1, 1);
    const auto words = cabtest::makeCabWords ("Scratch Drop", 0x80, 2048);
    const auto file = files.file ("Scratch Drop.syx");
    ASSERT_TRUE (writeBytes (file, cabinetSysEx (words)));
    scratch->filesDropped ({file.getFullPathName()}, 3, 3);
    EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString (" | ");
    ASSERT_TRUE (runJob (DeviceJob::importUserCab));
    EXPECT_EQ (manager.getJob (DeviceJob::importUserCab).getResult(), OrbStateMachine::resultCompleted);

    EXPECT_EQ (deviceCabinet (SimContent::numUserCabinets + 1), cabtest::wordsOf (words));
    EXPECT_EQ (deviceCabinet (SimContent::numUserCabinets), otherScratchpad);
    // Compared inside EXPECT_TRUE, so a failure prints the short message and not the words of
    // every cabinet.
    EXPECT_TRUE (userBefore() == users) << "a user cabinet changed";
}

// The label converts with the IR_PROCESSING_MODE and IR_OUTPUT_FORMAT settings, always from
// the first channel, and a WAV file of 65536 samples is not taken for a full-resolution one.
TEST_F (CabLabelOnDeviceTest, AWavImpulseResponseIsConvertedWithTheSettingsAndImported)
{
    // The output format decides the resolution byte of the result: 2 gives 0xA0 and 1 gives 0x80,
    // whatever the sample rate, length or processing mode of the file.
    const struct
    {
        const char* name;
        double rate;
        int frames, channels, mode, format;
        juce::uint8 resolution;
    } cases[] = {
        {"mono 44.1 kHz, minimum phase, Lumora", 44100.0, 9000, 1, 3, 2, 0xA0},
        {"stereo 48 kHz, auto trim, standard", 48000.0, 4000, 2, 2, 1, 0x80},
        {"65536 samples, no processing, Lumora", 48000.0, 65536, 1, 1, 2, 0xA0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ui.clear();
        config.irProcessingMode = c.mode;
        config.irOutputFormat = c.format;
        // Each case overwrites the same file. The cabinet takes its name from it without the
        // extension, hence "Room" below.
        const auto file = files.file ("Room.wav");
        // The second channel is silent: converting it would be refused.
        ASSERT_TRUE (cabtest::writeWav (file, c.rate, c.channels, c.frames,
                                        [&] (int channel, int i) {
                                            return channel == 0 ? static_cast<float> (cabtest::response (i, c.rate))
                                                                : 0.0f;
                                        }));
        // Converted with the case's own settings before the label runs, so the expected words do
        // not depend on what the label did.
        const auto expected = convertedAlone (file, c.mode, c.format);

        ASSERT_TRUE (label->importCabFromFile (file.getFullPathName()));
        ASSERT_TRUE (runJob (DeviceJob::importUserCab));
        EXPECT_EQ (manager.getJob (DeviceJob::importUserCab).getResult(), OrbStateMachine::resultCompleted);

        const auto stored = deviceCabinet (7);
        EXPECT_EQ (stored, cabtest::wordsOf (expected));
        // Fatal on purpose, since the next line reads the eighth word. Its top byte carries the
        // resolution: a word of the form 0xA0xxxxxx shifted right by 24 bits leaves 0xA0.
        ASSERT_EQ (stored.size(), 2048u);
        EXPECT_EQ (stored[7] >> 24, c.resolution);
        juce::String name;
        unpackCabName (expected, name);
        EXPECT_EQ (name, "Room");
        EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString (" | ");
    }
}

TEST_F (CabLabelOnDeviceTest, ImportsThatCannotGoAheadSayWhyAndSendNothing)
{
    const auto cabSyx = files.file ("Cab.syx");
    ASSERT_TRUE (writeBytes (cabSyx, cabinetSysEx (cabtest::makeCabWords ("Cab", 0x80, 2048))));

    // The 65536 samples in an .ir file are what gets this one refused; a WAV file of the same
    // length is accepted in the test above.
    const auto omniraIr = files.file ("Omnira.ir");
    ASSERT_TRUE (writeBytes (omniraIr, cabtest::makeIrImage ("Omnira", std::vector<float> (65536, 0.01f), false)));

    juce::MemoryBlock whole;
    ASSERT_TRUE (cabSyx.loadFileAsData (whole));
    const auto truncated = files.file ("Truncated.syx");
    // Half of a valid dump: it begins correctly but has no proper end.
    ASSERT_TRUE (writeBytes (truncated, juce::MemoryBlock (whole.getData(), whole.getSize() / 2)));

    const auto text = files.file ("Notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not a cabinet"));
    const auto silent = files.file ("Silent.wav");
    ASSERT_TRUE (cabtest::writeWav (silent, 48000.0, 1, 2000, [] (int, int) { return 0.0f; }));

    // This label has a bank and a slot, so the missing manager is the only thing that can stop its
    // import.
    ZQ3CabNameLabel unmanaged;
    unmanaged.setBank (0);
    unmanaged.setSlot (7);
    auto* noSlot = makeLabel (0, -1); // the editor has not told the label its cabinet yet

    // In the first four cases the file is good and the label is incomplete, so the warning must be
    // about the bank. In the others the label is complete and the file is at fault. The text file
    // goes to a scratchpad, which shows that bank 1 passes the bank check too.
    const struct
    {
        const char* name;
        ZQ3CabNameLabel* target;
        int bank;
        juce::File file;
        const char* message;
    } cases[] = {
        {"no bank chosen", label, -1, cabSyx, ZQ3CabNameLabel::selectBankText},
        {"an unknown bank", label, 2, cabSyx, ZQ3CabNameLabel::selectBankText},
        {"no device manager", &unmanaged, 0, cabSyx, ZQ3CabNameLabel::selectBankText},
        {"no slot known", noSlot, 0, cabSyx, ZQ3CabNameLabel::selectBankText},
        {"a full-resolution .ir", label, 0, omniraIr, ZQ3CabNameLabel::omniraText},
        {"a truncated .syx", label, 0, truncated, ZQ3CabNameLabel::invalidFileText},
        {"a file of another type", label, 1, text, ZQ3CabNameLabel::invalidFileText},
        {"a file that is not there", label, 0, files.file ("Gone.syx"), ZQ3CabNameLabel::invalidFileText},
        {"a silent response", label, 0, silent, ZQ3CabNameLabel::invalidFileText},
    };
    const auto before = deviceCabinet (7);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ui.clear();
        // Several cases share one label, so each sets the bank again and does not inherit the
        // previous one.
        c.target->setBank (c.bank);
        c.target->fileDragEnter ({c.file.getFullPathName()}, 3, 3);
        c.target->filesDropped ({c.file.getFullPathName()}, 3, 3);
        // The highlight must go out on a refused drop as well, or the label would stay lit after
        // the warning.
        EXPECT_FALSE (c.target->isDropHighlighted());

        // Fatal, because the next lines read the first call. One call also means that a refusal is
        // reported once and opens nothing else.
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
        EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
        EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
        EXPECT_EQ (ui.getCalls()[0].text, c.message);
        EXPECT_FALSE (manager.getJob (DeviceJob::importUserCab).isRunning());
    }
    // Gives a wrongly queued request the chance to be sent. Without these ticks the empty request
    // log would prove little.
    for (int i = 0; i < 5; ++i)
        manager.tick (false);
    EXPECT_TRUE (device->getRequestLog().empty());
    EXPECT_EQ (deviceCabinet (7), before);
}

TEST_F (CabLabelOnDeviceTest, OnlyASingleFileIsTakenAndASecondImportWaitsForTheFirst)
{
    const auto a = files.file ("A.syx"), b = files.file ("B.syx");
    ASSERT_TRUE (writeBytes (a, cabinetSysEx (cabtest::makeCabWords ("A", 0x80, 2048))));
    ASSERT_TRUE (writeBytes (b, cabinetSysEx (cabtest::makeCabWords ("B", 0x80, 2048))));

    const juce::StringArray both{a.getFullPathName(), b.getFullPathName()};
    EXPECT_FALSE (label->isInterestedInFileDrag (both));
    // Dropping two files is ignored without a warning, unlike a single file that cannot be used.
    label->filesDropped (both, 3, 3);
    EXPECT_FALSE (label->isDropHighlighted());
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_FALSE (manager.getJob (DeviceJob::importUserCab).isRunning());

    config.irOutputFormat = 1;
    // Nothing is ticked between the two calls, so the first import is certain to be still running
    // when the second label asks for its own.
    ASSERT_TRUE (label->importCabFromFile (a.getFullPathName()));
    auto* other = makeLabel (0, 9);
    EXPECT_FALSE (other->importCabFromFile (b.getFullPathName()));
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, ZQ3CabNameLabel::importBusyText);

    ASSERT_TRUE (runJob (DeviceJob::importUserCab));
    EXPECT_EQ (deviceCabinet (7), cabtest::wordsOf (cabtest::makeCabWords ("A", 0x80, 2048)));
    // The refused file must not be imported later either: it is turned away, not queued behind the
    // first.
    EXPECT_NE (deviceCabinet (9), cabtest::wordsOf (cabtest::makeCabWords ("B", 0x80, 2048)));
}

//==============================================================================
TEST_F (CabLabelOnDeviceTest, TheMenuOffersImportAndExportOnlyForTheUserBank)
{
    ZQ3CabNameLabel unmanaged;
    unmanaged.setBank (0);
    const struct
    {
        const char* name;
        ZQ3CabNameLabel* target;
        int bank;
        bool enabled;
    } cases[] = {
        {"user bank", label, 0, true},
        {"scratchpad", label, 1, false},
        {"no bank", label, -1, false},
        {"no device manager", &unmanaged, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ui.clear();
        c.target->setBank (c.bank);
        // The answer is prepared in every case. Where the item is disabled the scripted menu
        // ignores it, so the number of recorded calls shows whether the choice had any effect.
        ui.answerMenu (ZQ3CabNameLabel::importItemId); // ignored while disabled
        ControlTest::EventRecorder events (*c.target);
        // Called through juce::Component, where mouseDown is public; being virtual, it still runs
        // the label's own handler.
        static_cast<juce::Component&> (*c.target).mouseDown (rightClickOn (*c.target));
        EXPECT_EQ (events.takeCodes(), (std::vector<int>{1})) << "the click is reported after the menu";

        // An enabled import item leads on to the file chooser, which makes two calls. A disabled
        // one leaves the menu as the only call.
        ASSERT_EQ (ui.getCalls().size(), c.enabled ? 2u : 1u);
        EXPECT_EQ (ui.getCalls()[0].kind, "menu");
        EXPECT_EQ (ui.lastMenuTarget, c.target);
        std::vector<std::pair<juce::String, bool>> items;
        for (juce::PopupMenu::MenuItemIterator it (ui.lastMenu); it.next();)
            items.emplace_back (it.getItem().text, it.getItem().isEnabled);
        EXPECT_EQ (items, (std::vector<std::pair<juce::String, bool>>{{"Import Cab...", c.enabled},
                                                                      {"Export Cab...", c.enabled}}));
    }

    // Disabled, the label opens no menu.
    ui.clear();
    // The loop left this label without a bank. Setting the user bank again makes the disabled
    // state the only difference from the first case, which did open a menu.
    label->setBank (0);
    label->setEnabled (false);
    static_cast<juce::Component&> (*label).mouseDown (rightClickOn (*label));
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (CabLabelOnDeviceTest, TheImportChooserStartsInTheRememberedFolderAndRemembersTheChoice)
{
    TempFolder chosenFolder;
    const auto words = cabtest::makeCabWords ("Chosen", 0x80, 2048);
    const auto file = chosenFolder.file ("Chosen.syx");
    ASSERT_TRUE (writeBytes (file, cabinetSysEx (words)));
    config.irOutputFormat = 1;

    // Cancelled: nothing changes.
    ui.answerMenu (ZQ3CabNameLabel::importItemId);
    // No file answer was prepared, so the chooser ends as if cancelled.
    static_cast<juce::Component&> (*label).mouseDown (rightClickOn (*label));
    ASSERT_EQ (ui.getCalls().size(), 2u);
    // Taken as a copy, since the list of calls is emptied before the next step.
    const auto open = ui.getCalls()[1];
    EXPECT_EQ (open.kind, "open");
    EXPECT_EQ (open.title, "Import User Cab");
    EXPECT_EQ (open.initial, importFolder.get());
    EXPECT_EQ (open.patterns, "*.syx");
    EXPECT_EQ (config.mruDirImport, importFolder.get().getFullPathName());
    EXPECT_FALSE (manager.getJob (DeviceJob::importUserCab).isRunning());

    // Chosen: the folder is remembered and the file goes to the device.
    ui.clear();
    ui.answerMenu (ZQ3CabNameLabel::importItemId);
    ui.answerFile (file);
    static_cast<juce::Component&> (*label).mouseDown (rightClickOn (*label));
    // The folder is remembered as soon as the file is chosen, before the transfer has run.
    EXPECT_EQ (config.mruDirImport, chosenFolder.get().getFullPathName());
    ASSERT_TRUE (runJob (DeviceJob::importUserCab));
    EXPECT_EQ (deviceCabinet (7), cabtest::wordsOf (words));
    // Menu and chooser only: a successful import shows no message of its own.
    EXPECT_EQ (ui.getCalls().size(), 2u);

    // An empty or vanished remembered folder opens the chooser in Documents.
    ui.clear();
    // Points to a folder that was never created, which is how the remembered folder looks once it
    // has been removed.
    config.mruDirImport = chosenFolder.get().getChildFile ("gone").getFullPathName();
    ui.answerMenu (ZQ3CabNameLabel::importItemId);
    static_cast<juce::Component&> (*label).mouseDown (rightClickOn (*label));
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[1].initial, Folders::userDocuments());
}

TEST_F (CabLabelOnDeviceTest, TheImportChooserTitleComesFromTheTextStore)
{
    // The two tables are joined by their number: 24 links the key to its text. An entry of -1 with
    // a null pointer ends each table.
    const LocalisedTextEntry keys[] = {{24, "PROMPT_FILE_IMPORT_CAB_IR_TITLE"}, {-1, nullptr}};
    const LocalisedTextEntry texts[] = {{24, "Bring In A Cab"}, {-1, nullptr}};
    LocalisedTextStore store (juce::Array<juce::File>{files.get()});
    store.setTextTables (keys, texts);
    label->setTextStore (&store);

    ui.answerMenu (ZQ3CabNameLabel::importItemId);
    static_cast<juce::Component&> (*label).mouseDown (rightClickOn (*label));
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[1].title, "Bring In A Cab");
}

//==============================================================================
TEST_F (CabLabelOnDeviceTest, AnExportIsSavedWithTheDumpBytesAsReceived)
{
    TempFolder saveFolder;
    // An extension of .syx is kept in whatever case it was typed. Any other extension counts as
    // part of the name and gets .syx added, so "Cab1.txt" becomes "Cab1.txt.syx".
    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = {{"Cab1", "Cab1.syx"}, {"Cab1.SYX", "Cab1.SYX"}, {"Cab1.txt", "Cab1.txt.syx"}};
    label->setSlot (5);
    // Read before any export, so the comparison also shows that exporting leaves the slot's
    // content as it was.
    const auto words = deviceCabinet (5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        ui.clear();
        notifications.clear();
        // The folder starts empty in each case, so the count of one file below proves that nothing
        // was written under a second name.
        saveFolder.get().deleteRecursively();
        saveFolder.get().createDirectory();
        // The previous case moved this setting to the save folder. It is put back so that the
        // offered file can be checked against the export folder again.
        config.mruDirectory = exportFolder.get().getFullPathName();

        ui.answerMenu (ZQ3CabNameLabel::exportItemId);
        ui.answerFile (saveFolder.file (c.chosen));
        static_cast<juce::Component&> (*label).mouseDown (rightClickOn (*label));
        // From here until the job ends the label counts the running export as its own. That mark
        // is what makes it offer the save dialog afterwards.
        EXPECT_TRUE (label->isAwaitingExport());
        ASSERT_TRUE (runJob (DeviceJob::exportUserCab));
        EXPECT_FALSE (label->isAwaitingExport());
        EXPECT_EQ (notifications, (juce::Array<int>{81, 82}));

        const auto saves = callsOfKind ("save");
        ASSERT_EQ (saves.size(), 1u);
        EXPECT_EQ (saves[0].title, "Export Cab");
        EXPECT_EQ (saves[0].patterns, "*.syx");
        // Slots count from zero and the names from one, so slot 5 is offered as "User Cab 6".
        EXPECT_EQ (saves[0].initial, exportFolder.file ("User Cab 6"));
        EXPECT_EQ (config.mruDirectory, saveFolder.get().getFullPathName());

        const auto written = saveFolder.file (c.written);
        ASSERT_TRUE (written.existsAsFile());
        EXPECT_EQ (saveFolder.get().getNumberOfChildFiles (juce::File::findFiles), 1);
        juce::MemoryBlock bytes, received, parsed;
        ASSERT_TRUE (written.loadFileAsData (bytes));
        // The file is compared byte by byte with the dump held by the manager and then parsed back
        // into words. The first check catches a re-encoded dump, the second a dump of the wrong
        // cabinet.
        manager.getCabDump (received);
        EXPECT_EQ (bytes, received);
        ASSERT_TRUE (parseCabDump (bytes, parsed));
        EXPECT_EQ (cabtest::wordsOf (parsed), words);
        EXPECT_EQ (ui.getCalls().size(), 2u) << ui.getTexts().joinIntoString (" | ");
    }
}

TEST_F (CabLabelOnDeviceTest, TheOfferedExportFileStaysInsideTheExportFolder)
{
    // The cabinet name comes from the device and may hold path characters. Separators are dropped,
    // so "../x" becomes "..x". A name with nothing usable left offers the folder itself.
    const struct
    {
        const char* cabName;
        juce::File offered;
    } cases[] = {
        {"Cab1", exportFolder.file ("Cab1")},
        {"../x", exportFolder.file ("..x")},
        {"..", exportFolder.get()},
        {"a/b", exportFolder.file ("ab")},
        {"", exportFolder.get()},
    };
    label->setSlot (5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cabName);
        ui.clear();
        // Stores the name on the device side, so it travels through the whole export before the
        // label makes a file name of it.
        device->frontPanelEdit ([&] (SimDeviceState& s)
                                { s.setCabinet (5, SimDeviceState::makeCabinet (c.cabName, 600, 4)); });
        ASSERT_TRUE (label->startExport());
        ASSERT_TRUE (runJob (DeviceJob::exportUserCab));

        const auto saves = callsOfKind ("save"); // cancelled: nothing is written
        ASSERT_EQ (saves.size(), 1u);
        EXPECT_EQ (saves[0].initial, c.offered);
        // Repeats the rule apart from the table: whatever the name, the offer is the export folder
        // or something below it.
        EXPECT_TRUE (saves[0].initial == exportFolder.get() || saves[0].initial.isAChildOf (exportFolder.get()));
        EXPECT_EQ (exportFolder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        // A cancelled save leaves the remembered folder alone.
        EXPECT_EQ (config.mruDirectory, exportFolder.get().getFullPathName());
    }
}

TEST_F (CabLabelOnDeviceTest, ALabelAnswersOnlyTheEndOfItsOwnExport)
{
    auto* unset = makeLabel (0, -1);
    EXPECT_FALSE (unset->startExport()) << "no slot shown yet";
    auto* unknownBank = makeLabel (2, 3);
    EXPECT_FALSE (unknownBank->startExport());
    EXPECT_FALSE (manager.getJob (DeviceJob::exportUserCab).isRunning());

    auto* other = makeLabel (0, 9);
    ASSERT_TRUE (label->startExport());
    // The refused label must not count itself as waiting, or it would take the end of the first
    // label's export for its own.
    EXPECT_FALSE (other->startExport()) << "an export is running";
    EXPECT_FALSE (other->isAwaitingExport());
    ASSERT_TRUE (runJob (DeviceJob::exportUserCab));
    auto saves = callsOfKind ("save");
    ASSERT_EQ (saves.size(), 1u);
    EXPECT_EQ (saves[0].initial.getFileName(), "User Cab 8");

    ui.clear();
    ASSERT_TRUE (other->startExport());
    ASSERT_TRUE (runJob (DeviceJob::exportUserCab));
    // The first label still listens to the same manager, yet only one save is offered, and it
    // carries the name for slot 9.
    saves = callsOfKind ("save");
    ASSERT_EQ (saves.size(), 1u);
    EXPECT_EQ (saves[0].initial.getFileName(), "User Cab 10");

    // An export started elsewhere reaches no label.
    ui.clear();
    // Started on the manager directly, so no label has marked itself as waiting and none may open
    // a dialog.
    ASSERT_TRUE (manager.exportUserCab (0, 3));
    ASSERT_TRUE (runJob (DeviceJob::exportUserCab));
    EXPECT_TRUE (ui.getCalls().empty());

    // A label deleted while its export runs is not told of its end.
    ASSERT_TRUE (other->startExport());
    // The array deletes the label while the manager is still exporting. The end notification that
    // follows must not reach the deleted object.
    labels.removeObject (other);
    ASSERT_TRUE (runJob (DeviceJob::exportUserCab));
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (CabLabelOnDeviceTest, AFailedOrEmptyExportWritesNothing)
{
    label->setSlot (5);
    // With a file prepared as the answer, a save dialog opened by mistake would write it and the
    // folder check at the end would find it.
    ui.answerFile (exportFolder.file ("Never.syx"));

    // The device does not answer: the manager reports the time-out, the label offers nothing.
    device->injectFault (0x19, {SimulatedZQ3::Fault::Kind::drop});
    ASSERT_TRUE (label->startExport());
    // Steps of 500 ms and not 2 bring the time-out within a few rounds, since the dropped request
    // never gets an answer.
    ASSERT_TRUE (runJob (DeviceJob::exportUserCab, 500));
    EXPECT_EQ (manager.getJob (DeviceJob::exportUserCab).getResult(), OrbStateMachine::resultTimedOut);
    EXPECT_FALSE (label->isAwaitingExport());
    EXPECT_TRUE (callsOfKind ("save").empty());
    // A message about the time-out itself is allowed here. Only the label's own warning about an
    // unusable export is ruled out.
    for (const auto& c : ui.getCalls())
        EXPECT_NE (c.text, ZQ3CabNameLabel::invalidExportText);

    // Nor does it take the end of a later export for its own.
    device->clearFaults();
    // The failed export must have cleared the label's waiting mark. If it had not, this one,
    // started elsewhere, would make it offer a save.
    ASSERT_TRUE (manager.exportUserCab (0, 3));
    ASSERT_TRUE (runJob (DeviceJob::exportUserCab));
    EXPECT_EQ (manager.getJob (DeviceJob::exportUserCab).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_TRUE (callsOfKind ("save").empty());

    // An empty slot gives a dump without words: a warning, and no file.
    ui.clear();
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setCabinet (5, {}); });
    ASSERT_TRUE (label->startExport());
    ASSERT_TRUE (runJob (DeviceJob::exportUserCab));
    // For the job an empty slot is a success, since the device did answer. It is the label that
    // finds no words in the dump and warns in place of opening the save dialog.
    EXPECT_EQ (manager.getJob (DeviceJob::exportUserCab).getResult(), OrbStateMachine::resultCompleted);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_EQ (ui.getCalls()[0].text, ZQ3CabNameLabel::invalidExportText);
    EXPECT_EQ (exportFolder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (CabLabelOnDeviceTest, AFailedWriteShowsTheWritersError)
{
    // A folder that already has the chosen name makes the write fail on any platform, without
    // changing access rights.
    const auto taken = exportFolder.file ("Taken.syx");
    ASSERT_TRUE (taken.createDirectory());
    label->setSlot (5);
    ui.answerFile (taken);
    ASSERT_TRUE (label->startExport());
    ASSERT_TRUE (runJob (DeviceJob::exportUserCab));

    // The save dialog comes first and the error after it. The text is the writer's own, so the
    // user learns why the file could not be written.
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[1].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[1].title, "ZQ3-Edit");
    EXPECT_TRUE (ui.getCalls()[1].text.contains ("is a folder")) << ui.getCalls()[1].text;
    // The failed write must not have replaced the folder with a file.
    EXPECT_TRUE (taken.isDirectory());
}

TEST (CabNameLabelExportTarget, LegalFileNamesInsideTheFolder)
{
    // Only paths are compared, so this folder does not have to exist.
    const auto folder = juce::File ("/home/player/Cabs");
    // Outer spaces are trimmed and separators and colons removed, while dots inside a longer name
    // stay: "../../etc/passwd" loses its three slashes and becomes "....etcpasswd". An empty name,
    // or one of dots alone, gives the folder itself, with no file name filled in.
    const struct
    {
        const char* name;
        juce::File expected;
    } cases[] = {
        {"4x12 Green", folder.getChildFile ("4x12 Green")},
        {"  Spaced  ", folder.getChildFile ("Spaced")},
        {"../../etc/passwd", folder.getChildFile ("....etcpasswd")},
        {"...", folder},
        {"a\\b:c", folder.getChildFile ("abc")},
        {"", folder},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZQ3CabNameLabel::makeExportTarget (folder, c.name), c.expected) << c.name;
}
} // namespace
