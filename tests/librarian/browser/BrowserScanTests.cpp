/*
 * Checks which entries a browser scan makes of files on disk, by running the worker over small
 * temporary folders and comparing what it hands back. The fixture writes one folder per situation,
 * and its scan() helper runs a fresh worker, takes the entries and flattens them to sorted text
 * for the table of cases. Other tests drive the worker themselves, where ids across two scans, an
 * early exit or a named pipe matter. One skips thread and disk and passes bytes straight to
 * BrowserFileDecision::decide. Entries stay in the worker until takeEntries, so results of several
 * scans can pile up before they are read.
 */
#include "BrowserFixtures.h"
#include "data/presets/PresetTranslator.h"
#include "support/processes/NamedPipeGuard.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace browsertest;

namespace
{
/** One folder of every kind of file a scan meets. */
class BrowserScanFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile (tmp.file ("single/Lead.syx"), presetFile (16, "Lead Tone"));
        writeFile (tmp.file ("bank/bank.syx"), presetBank (16, {"Alpha", "Beta", "Gamma"}));
        writeFile (tmp.file ("cab7a/room.syx"), cabFile7A (16, "Room One"));
        writeFile (tmp.file ("cab5a/big.syx"), cabFile5A (16, "Big Room"));
        // Two cabinet messages in one file make it a bank, which is listed when bank files are
        // wanted and left out otherwise.
        writeFile (tmp.file ("cabbank/cabs.syx"),
                   linktest::concat ({cabFile7A (16, "First", 1), cabFile7A (16, "Second", 2)}));
        writeFile (tmp.file ("bundle/b.syx"), bundleFile (16, "Bundled", "Cab A", "Cab B"));
        writeFile (tmp.file ("ir/a-plain.ir"), irFile ("Plain IR", 1024));
        // A name of blanks is expected back as EMPTY. The size matters too: 0x10000 gives kind 5,
        // where the 1024 of the file before gives kind 4.
        writeFile (tmp.file ("ir/b-full.ir"), irFile ("  ", 0x10000));
        // Twenty filler bytes under the right extension: the scan of this folder has to leave the
        // file out without losing the other two.
        writeFile (tmp.file ("ir/c-tiny.ir"), Bytes (20, 'x'));
        writeWav (tmp.file ("wav/a-mono.wav"), 1);
        writeWav (tmp.file ("wav/b-stereo.wav"), 2);
        writeFile (tmp.file ("model17/p.syx"), presetFile (17, "Seventeen"));

        writeFile (tmp.file ("unreadable/ok.syx"), presetFile (16, "Kept"));
        // The target is never written, so the link dangles. The scan has to pass over it and still
        // list ok.syx beside it.
        std::filesystem::create_symlink (tmp.file ("nowhere/gone.syx").getFullPathName().toStdString(),
                                         tmp.file ("unreadable/gone.syx").getFullPathName().toStdString());

        // A valid preset padded past the read cap: without the cap it would be listed.
        const auto huge = writeFile (tmp.file ("oversized/huge.syx"), presetFile (16, "Too Big"));
        // Growing a file this way appends zeros, so the preset at its start stays whole and the
        // size, one byte over the cap, is what rules it out.
        std::filesystem::resize_file (huge.getFullPathName().toStdString(),
                                      (std::uintmax_t)BrowserFileDecision::maxFileSize + 1);

        writeFile (tmp.file ("loop/inner/p.syx"), presetFile (16, "Looped"));
        // back leads to loop again, so a walk that followed it would meet p.syx a second time as
        // loop/inner/back/inner/p.syx. One entry is expected.
        std::filesystem::create_directory_symlink (tmp.file ("loop").getFullPathName().toStdString(),
                                                   tmp.file ("loop/inner/back").getFullPathName().toStdString());
    }

    /** "file:name:kind" of every entry, by file and then in the order found. */
    juce::StringArray scan (const juce::String& path, int mode, int device, bool bankFiles, int wavFormat)
    {
        // A new worker for each call, so neither ids nor entries carry over from the case before.
        BrowserWorkerThread worker;
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE (runScan (worker, {tmp.file (path).getFullPathName()}, mode, device, true, bankFiles, wavFormat));
        juce::OwnedArray<BrowserEntry> entries;
        worker.takeEntries (entries);
        // The file system promises no order for a folder's files, so the paths are sorted. Within
        // one file the ids keep the order in which its entries were found.
        std::stable_sort (entries.begin(), entries.end(),
                          [] (auto* a, auto* b) { return a->path != b->path ? a->path < b->path : a->id < b->id; });
        juce::StringArray out;
        for (auto* e : entries)
            out.add (juce::File (e->path).getFileName() + ":" + e->name + ":" + juce::String (e->kind));
        return out;
    }

    TempFolder tmp;
};
} // namespace

TEST_F (BrowserScanFolder, EveryKindOfFileInEveryMode)
{
    struct Case
    {
        const char* path;
        int mode;
        int device;
        bool bankFiles;
        int wavFormat;
        juce::StringArray expected;
    };
    // Mode 0 lists presets, mode 1 the 7A cabinets and mode 2 the 5A ones, while WAV files appear
    // in both cabinet modes. For a stereo file, format 1 lists the left channel, 2 the right and 3
    // both; a mono file is listed under each of the three. A preset of model 17 is listed for
    // devices 16 and 18 but not for 21.
    const Case cases[] = {
        {"single", 0, 16, true, 3, {"Lead.syx:Lead Tone:1"}},
        {"single/Lead.syx", 0, 16, true, 3, {"Lead.syx:Lead Tone:1"}},
        {"single", 1, 16, true, 3, {}},
        {"bank", 0, 16, true, 3, {"bank.syx:Alpha:1", "bank.syx:Beta:1", "bank.syx:Gamma:1"}},
        {"bank", 0, 16, false, 3, {}},
        {"cab7a", 1, 16, true, 3, {"room.syx:Room One:2"}},
        {"cab7a", 2, 16, true, 3, {}},
        {"cab7a", 0, 16, true, 3, {}},
        {"cab5a", 2, 16, true, 3, {"big.syx:Big Room:3"}},
        {"cab5a", 1, 16, true, 3, {}},
        {"cabbank", 1, 16, true, 3, {"cabs.syx:First:2", "cabs.syx:Second:2"}},
        {"cabbank", 1, 16, false, 3, {}},
        {"bundle", 0, 16, true, 3, {"b.syx:Bundled:1"}},
        {"bundle", 1, 16, true, 3, {"b.syx:Cab A:2", "b.syx:Cab B:2"}},
        {"bundle", 2, 16, true, 3, {}},
        {"ir", 1, 16, true, 3, {"a-plain.ir:Plain IR:4", "b-full.ir:EMPTY:5"}},
        {"ir", 0, 16, true, 3, {}},
        {"wav", 1, 16, true, 3, {"a-mono.wav:a-mono:6", "b-stereo.wav:b-stereo (L):7", "b-stereo.wav:b-stereo (R):8"}},
        {"wav", 2, 16, true, 1, {"a-mono.wav:a-mono:6", "b-stereo.wav:b-stereo (L):7"}},
        {"wav", 1, 16, true, 2, {"a-mono.wav:a-mono:6", "b-stereo.wav:b-stereo (R):8"}},
        {"wav/a-mono.wav", 0, 16, true, 3, {}},
        {"model17", 0, 16, true, 3, {"p.syx:Seventeen:1"}},
        {"model17", 0, 18, true, 3, {"p.syx:Seventeen:1"}},
        {"model17", 0, 21, true, 3, {}},
        {"unreadable", 0, 16, true, 3, {"ok.syx:Kept:1"}},
        {"oversized", 0, 16, true, 3, {}},
        {"loop", 0, 16, true, 3, {"p.syx:Looped:1"}},
        {"does-not-exist", 0, 16, true, 3, {}},
    };
    // Each list is compared as one joined string, so a failure prints both lists whole, and EXPECT
    // lets the remaining cases run.
    for (const auto& c : cases)
        EXPECT_EQ (scan (c.path, c.mode, c.device, c.bankFiles, c.wavFormat).joinIntoString (" | ").toStdString(),
                   c.expected.joinIntoString (" | ").toStdString())
            << c.path << " mode " << c.mode << " device " << c.device << " bank files " << c.bankFiles << " format "
            << c.wavFormat;
}

TEST_F (BrowserScanFolder, BankEntriesShareThePathAndStereoChannelsTakeConsecutiveIds)
{
    BrowserWorkerThread worker;
    // Both scans get the same two paths on one worker. Mode 1 takes two channels from the WAV file
    // and nothing from the bank, mode 0 the three presets and nothing from the WAV file.
    ASSERT_TRUE (runScan (
        worker, {tmp.file ("bank").getFullPathName(), tmp.file ("wav/b-stereo.wav").getFullPathName()}, 1, 16));
    ASSERT_TRUE (runScan (
        worker, {tmp.file ("bank").getFullPathName(), tmp.file ("wav/b-stereo.wav").getFullPathName()}, 0, 16));
    juce::OwnedArray<BrowserEntry> entries;
    worker.takeEntries (entries);
    // First scan: the stereo file in mode 1; second: the bank in mode 0. Ids go on counting.
    ASSERT_EQ (entries.size(), 5);
    EXPECT_EQ (entries[0]->name, "b-stereo (L)");
    EXPECT_EQ (entries[1]->name, "b-stereo (R)");
    for (int i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i]->id, i);
        EXPECT_EQ (entries[i]->visible, 1);
        EXPECT_EQ (entries[i]->favorite, 0);
    }
    EXPECT_TRUE (entries[0]->data.isEmpty()) << "WAV entries are read again on import";
    for (int i = 2; i < 5; ++i)
    {
        // The three bank entries have one path in common, so the path alone cannot tell them
        // apart; each carries its own data.
        EXPECT_EQ (entries[i]->path, tmp.file ("bank/bank.syx").getFullPathName());
        EXPECT_FALSE (entries[i]->data.isEmpty());
    }
    // Taking the entries empties the worker. The current file is blank as well, since the scan ran
    // to its end.
    EXPECT_EQ (worker.getNumEntries(), 0);
    EXPECT_TRUE (worker.getCurrentFile().isEmpty());
}

TEST (BrowserScan, AnExitMidWalkKeepsWhatWasFound)
{
    TempFolder tmp;
    for (int i = 0; i < 6; ++i)
        writeFile (tmp.file ("deep/" + juce::String (i) + "/p.syx"), presetFile (16, "P" + juce::String (i), i + 1));

    BrowserWorkerThread worker;
    // Atomic because the hook counts while the worker scans and the test thread reads the result.
    std::atomic<int> scanned{0};
    worker.setFileScannedHook (
        [&]
        {
            // The exit is asked for from within the hook of the second file. That file still
            // counts, so two entries remain of the six files.
            if (++scanned == 2)
                worker.signalThreadShouldExit();
        });
    ASSERT_TRUE (runScan (worker, {tmp.get().getFullPathName()}, 0, 16));
    EXPECT_EQ (scanned.load(), 2) << "no file is started once the exit was asked for";
    EXPECT_EQ (worker.getNumEntries(), 2);
    // Unlike a finished scan, one that was cut short leaves the name of its last file standing.
    EXPECT_TRUE (worker.getCurrentFile() == "p.syx");
    juce::OwnedArray<BrowserEntry> entries;
    worker.takeEntries (entries);
    ASSERT_EQ (entries.size(), 2);
    // Just the first letter is checked, as the order in which the six folders are walked is not
    // fixed.
    EXPECT_TRUE (entries[0]->name.startsWith ("P"));
}

TEST (BrowserFileDecision, ACabinetWithAnEmptyNameIsListedAsEmpty)
{
    // Found by fuzzing: a cabinet bank one of whose names unpacks to nothing. The first byte
    // holds the fuzzer's settings (cabinet mode, bank files, model 16). (As reported the text
    // had one 'A' too many before the last message, which no decoder takes.)
    juce::MemoryOutputStream decoded;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (
        decoded,
        "JfAAXiEQegEAIABE9/AAXiEQeyAATyMVAwIgQAABAiBAAAECIEAAAQIgQAABAiBAAAECIEAAAQIgQAABAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAA/wAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACL38ABeIRB8bxwVAgIF9/AAXiEQegIAIABH9/AAXiEQeyAAVG49AwIgQAAB"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAPAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACP38ABeIRB8dC49"
        "AgIE9w=="));
    const auto& bytes = decoded.getMemoryBlock();
    ASSERT_GT (bytes.getSize(), 1u);
    // The options below are written out by hand and not read from this byte, so the check ties
    // them to the input they were taken from.
    ASSERT_EQ (static_cast<juce::uint8> (bytes[0]), 0x25);
    // The settings byte is no part of the file and is cut off. The size check above keeps the
    // remainder from being empty.
    const juce::MemoryBlock blob (static_cast<const char*> (bytes.getData()) + 1, bytes.getSize() - 1);

    BrowserFileDecision::Options options;
    options.mode = 1;
    options.bankFiles = true;
    options.deviceModel = 16;
    PresetTranslator translator;
    std::vector<BrowserFileDecision::Found> found;
    BrowserFileDecision::decide (blob, ".syx", options, translator, found);
    juce::StringArray names;
    for (const auto& f : found)
        names.add (f.name);
    EXPECT_TRUE (names.contains ("EMPTY")) << names.joinIntoString (" | ");
    // The bank has other names too, so finding EMPTY once does not rule out a blank one elsewhere.
    EXPECT_FALSE (names.contains ({})) << names.joinIntoString (" | ");
}

TEST (BrowserScan, NamedPipesAreSkippedWithoutBeingOpened)
{
    TempFolder tmp;
    writeFile (tmp.file ("presets/a.syx"), presetFile (16, "Kept"));
    // Opening a pipe for reading blocks until someone opens it for writing, which would hang the
    // scan. The .syx ending keeps the name from being the reason it is skipped.
    NamedPipeGuard pipe (tmp.file ("presets/evil.syx"));
    ASSERT_TRUE (pipe.isMade());

    // The pipe is met once while walking the folder and once as the path asked for. The folder
    // also yields a.syx, hence one entry against none, with one file skipped both times.
    for (const auto& path : {tmp.file ("presets"), tmp.file ("presets/evil.syx")})
    {
        BrowserWorkerThread worker;
        ASSERT_TRUE (runScan (worker, {path.getFullPathName()}, 0, 16));
        EXPECT_FALSE (pipe.hadToRelease()) << "the scan waited on a named pipe";
        EXPECT_EQ (worker.getNumSkipped(), 1) << path.getFullPathName();
        EXPECT_EQ (worker.getNumEntries(), path.isDirectory() ? 1 : 0);
    }
}
