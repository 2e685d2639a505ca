#include "platform/Clock.h"
#include "updates/InstallerFile.h"
#include "updates/ORBAutoUpdate.h"
#include "updates/ORBAutoUpdateDownloadThread.h"
#include "updates/StreamingSha256.h"
#include "updates/UpdateTestSupport.h"

#include "support/fakes/RecordingShell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"
#include "support/processes/WaitUntil.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace
{
using Delivery = LoopbackHttpServer::Delivery;

// The seed is fixed, so two calls with the same size and seed return the same bytes and a failing
// run can be repeated.
std::string installerBytes (size_t size, int seed = 7)
{
    juce::Random random (seed);
    std::string bytes (size, '\0');
    for (auto& b : bytes)
        b = static_cast<char> (random.nextInt (256));
    return bytes;
}

// Reads the mode bits directly and accepts an execute bit for owner, group or others. A missing
// file counts as not executable, so check that the file exists where that matters.
bool isExecutable (const juce::File& file)
{
    struct stat st
    {
    };
    return stat (file.getFullPathName().toRawUTF8(), &st) == 0 && (st.st_mode & 0111) != 0;
}

// A missing file and an empty one both come back as an empty string. Otherwise the length is
// passed explicitly, which keeps zero bytes inside the installer.
std::string fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().isEmpty() && block.getSize() == 0
               ? std::string()
               : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** Polls the download until it has a result; true when it came within `limit`. */
bool waitForDownloadResult (ORBAutoUpdate& updater, std::chrono::milliseconds limit = std::chrono::milliseconds (10000))
{
    // Results start at 0, and a negative value means still running. The wait itself makes the
    // polls, so no message loop is needed to move the download along.
    return waitUntil (
        [&]
        {
            updater.pollDownload();
            return updater.getDownloadResult() >= 0;
        },
        limit);
}

/** A download from /dl/setup served by `route`, into a folder of its own, with options that
    wait as long as the test server holds a reply. */
struct SlowInstallerDownload
{
    explicit SlowInstallerDownload (const LoopbackHttpServer::Route& route)
    {
        f.server.setRoute ("/dl/setup", route);
        info.downloadUrl = f.server.address ("/dl/setup");
        // With a shorter client timeout, a held reply would end as a failed request before the
        // test could cancel it or move the clock.
        slow.timeoutMs = LoopbackHttpServer::maxWaitMs;
    }

    /** A route that sends `sent` bytes of a `size`-byte installer and then holds the rest. */
    static LoopbackHttpServer::Route stalledAfter (size_t size, size_t sent)
    {
        // With size 100000 and sent 5000, the server stops after 5000 bytes and keeps the
        // connection open until releaseWaits or its own limit.
        LoopbackHttpServer::Route r;
        r.body = installerBytes (size);
        r.delivery = Delivery::stall;
        r.sendBytes = sent;
        return r;
    }

    // The order of these four fields matters: tests unpack them by position as f, folder, info,
    // slow, so moving one changes what the names refer to. An updater declared after this struct
    // is destroyed before them.
    UpdateServiceFixture f;
    TempFolder folder;
    AutoUpdateInfo info;
    WebRequest::Options slow;
};

/** Runs one download into `folder` and waits for its result. */
struct InstallerRun
{
    // The updater is given the address of the fixture's settings, so the fixture has to outlive
    // the run.
    explicit InstallerRun (UpdateServiceFixture& f)
        : updater (2, 1, 0, 9, &f.settings, {}, UpdateServiceFixture::shortTimeouts())
    {
    }

    // Names the folder directly and so bypasses the chooser. The key matters only for installers
    // marked encrypted, which is why plain downloads leave it out.
    bool start (const juce::File& folder, const AutoUpdateInfo& info, const juce::String& key = {})
    {
        return updater.startInstallerDownloadInto (folder, info, key);
    }

    int waitForResult()
    {
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
        // After a timeout the negative result is returned and fails the caller's comparison too.
        EXPECT_TRUE (waitForDownloadResult (updater));
        return updater.getDownloadResult();
    }

    ORBAutoUpdate updater;
};

TEST (InstallerDownload, Outcomes)
{
    const auto body = installerBytes (300000);
    // toHexString gives lower case and the matching row passes it in upper case, so the comparison
    // has to ignore case.
    const auto sha = juce::SHA256 (body.data(), body.size()).toHexString();
    // 1 is a finished download and 3 an incomplete one. A reply without a length is accepted,
    // while a short body, a wrong hash and a 404 all end as 3.
    const struct
    {
        const char* name;
        Delivery delivery;
        juce::String sha256;
        int status;
        int expected;
    } cases[] = {
        {"whole", Delivery::whole, {}, 200, 1},
        {"no length", Delivery::chunked, {}, 200, 1},
        {"matching sha256", Delivery::whole, sha.toUpperCase(), 200, 1},
        {"cut short", Delivery::cutShort, {}, 200, 3},
        {"sha256 mismatch", Delivery::whole, juce::String::repeatedString ("0", 64), 200, 3},
        {"not found", Delivery::whole, {}, 404, 3},
    };

    for (const auto& c : cases)
    {
        UpdateServiceFixture f;
        RecordingShell shell;
        LoopbackHttpServer::Route r;
        r.status = c.status;
        r.body = body;
        r.delivery = c.delivery;
        // Half of 300000 bytes, which matters to the row that is cut short; rows expecting 1 must
        // still deliver the full body.
        r.sendBytes = body.size() / 2;
        f.server.setRoute ("/dl/zq3-setup", r);

        TempFolder folder;
        // Occupies the name the download would take, zq3-setup from the address plus the extension
        // .run, so the new file has to become "zq3-setup (2).run".
        const auto existing = folder.file ("zq3-setup.run");
        ASSERT_TRUE (existing.replaceWithText ("an older installer, longer than nothing"));
        // The older file is executable, so the check on the new one shows that a download does not
        // take over that permission.
        ASSERT_TRUE (existing.setExecutePermission (true));
        const auto target = folder.file ("zq3-setup (2).run");

        AutoUpdateInfo info;
        info.downloadUrl = f.server.address ("/dl/zq3-setup");
        info.installerExtension = ".run";
        info.sha256 = c.sha256;
        InstallerRun run (f);
        ASSERT_TRUE (run.start (folder.get(), info)) << c.name;
        // The path is known as soon as the start succeeds, before the result is in.
        EXPECT_EQ (run.updater.getInstallerPath(), target.getFullPathName()) << c.name;
        EXPECT_EQ (run.waitForResult(), c.expected) << c.name;

        // The file the user had is never replaced, whatever the outcome.
        EXPECT_EQ (existing.loadFileAsString(), "an older installer, longer than nothing") << c.name;
        if (c.expected == 1)
        {
            EXPECT_EQ (fileBytes (target), body) << c.name;
            EXPECT_FALSE (isExecutable (target)) << c.name;
            EXPECT_EQ (run.updater.getProgress(), 1.0) << c.name;
        }
        else
        {
            EXPECT_TRUE (run.updater.getDownloadFailure().isNotEmpty()) << c.name;
        }
        // Nothing else is left behind, hidden temporary files included.
        EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), c.expected == 1 ? 2 : 1)
            << c.name;
        // Downloading alone must not open or launch anything through the shell.
        EXPECT_TRUE (shell.calls.empty()) << c.name;
    }
}

TEST (InstallerDownload, UnwritableFolderKeepsItsReason)
{
    UpdateServiceFixture f;
    f.server.setBody ("/dl/setup", installerBytes (1000));
    TempFolder temp;
    // A plain file where the folder should be: no one, root included, can write below it.
    const auto notAFolder = temp.file ("blocked");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    AutoUpdateInfo info;
    info.downloadUrl = f.server.address ("/dl/setup");
    InstallerRun run (f);
    // Starting still returns true: the folder problem only surfaces when the file is written, so
    // it arrives as a result with a reason.
    ASSERT_TRUE (run.start (notAFolder, info));
    EXPECT_EQ (run.waitForResult(), ORBAutoUpdate::downloadFailedToWrite);
    EXPECT_TRUE (run.updater.getDownloadFailure().isNotEmpty());
}

// Here the start itself returns false, so there is no result to wait for. The reason is set at
// once and the installer path stays empty.
TEST (InstallerDownload, RefusedBeforeAnyRequest)
{
    UpdateServiceFixture f;
    TempFolder folder;
    const struct
    {
        const char* name;
        juce::String url;
    } cases[] = {
        {"no installer for this system", ""},
        {"no usable name", f.server.address ("/dl/..")},
    };
    for (const auto& c : cases)
    {
        AutoUpdateInfo info;
        info.downloadUrl = c.url;
        InstallerRun run (f);
        EXPECT_FALSE (run.start (folder.get(), info)) << c.name;
        EXPECT_TRUE (run.updater.getDownloadFailure().isNotEmpty()) << c.name;
        EXPECT_EQ (run.updater.getInstallerPath(), "") << c.name;
    }
    EXPECT_EQ (f.server.getRequestCount(), 0u);
}

TEST (InstallerDownload, FolderChoiceThroughUiServices)
{
    UpdateServiceFixture f;
    f.server.setBody ("/dl/setup", "abc");
    TempFolder folder;
    // Never passed to the updater: constructing it is what puts it in place, so it has to exist
    // before the chooser is needed.
    ScriptedUiServices ui;
    AutoUpdateInfo info;
    info.downloadUrl = f.server.address ("/dl/setup");

    InstallerRun run (f);
    // No answer has been queued yet, which acts as a cancelled chooser. It must not cost a
    // request.
    EXPECT_FALSE (run.updater.startInstallerDownload (info, {})); // chooser cancelled
    EXPECT_EQ (f.server.getRequestCount(), 0u);

    ui.answerFile (folder.get());
    ASSERT_TRUE (run.updater.startInstallerDownload (info, {}));
    EXPECT_EQ (run.waitForResult(), 1);
    EXPECT_EQ (folder.file ("setup").loadFileAsString(), "abc");
    // The chosen folder is stored in the settings as well as used for this download.
    EXPECT_EQ (f.settings.getValue (SettingKeys::autoUpdateDir), folder.get().getFullPathName());
}

TEST (InstallerDownload, CancelAndDeletionMidDownload)
{
    SlowInstallerDownload d (SlowInstallerDownload::stalledAfter (100000, 5000));
    auto& [f, folder, info, slow] = d;
    {
        ORBAutoUpdate updater (2, 1, 0, 0, &f.settings, {}, slow);
        ASSERT_TRUE (updater.startInstallerDownloadInto (folder.get(), info, {}));
        // Makes sure that the cancel meets a reply in progress.
        ASSERT_TRUE (f.server.waitForRequests (1));
        updater.cancelDownload();
        EXPECT_TRUE (waitForDownloadResult (updater));
        EXPECT_EQ (updater.getDownloadResult(), ORBAutoUpdate::downloadCancelled);
    }

    // Deleting the owner mid-download ends the request rather than waiting out the stall.
    auto updater = std::make_unique<ORBAutoUpdate> (2, 1, 0, 0, &f.settings, juce::String(), slow);
    ASSERT_TRUE (updater->startInstallerDownloadInto (folder.get(), info, {}));
    // The server counts requests over the whole test, so the second download is request 2.
    ASSERT_TRUE (f.server.waitForRequests (2));
    // Written by the deleting thread and read by the test thread, hence atomic.
    std::atomic<bool> deleted{false};
    // Deletion runs on its own thread so that the test can put a limit on it; a destructor stuck
    // here would otherwise block the whole test.
    std::thread deleter (
        [&]
        {
            updater.reset();
            deleted = true;
        });
    EXPECT_TRUE (
        waitUntil ([&] { return deleted.load(); }, std::chrono::milliseconds (LoopbackHttpServer::maxWaitMs / 2)));
    // Has to come before the join: if the destructor is still waiting for the held reply, this
    // ends the reply and lets the thread finish.
    f.server.releaseWaits();
    deleter.join();
    EXPECT_FALSE (folder.file ("setup").exists());
}

/** The hidden files of `folder` (the download's temporary file). */
juce::Array<juce::File> hiddenFilesIn (const juce::File& folder)
{
    // Goes by the leading dot in the name and looks only at the folder itself, not below it.
    juce::Array<juce::File> hidden;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        if (file.getFileName().startsWithChar ('.'))
            hidden.add (file);
    return hidden;
}

TEST (InstallerDownload, StreamedToAPrivateTemporaryFileAsItArrives)
{
    // The server sends 300000 of 400000 bytes. The wait below asks for just 100000 on disk, which
    // leaves room for data still in buffers yet proves that writing starts before the reply ends.
    SlowInstallerDownload d (SlowInstallerDownload::stalledAfter (400000, 300000));
    auto& [f, folder, info, slow] = d;
    ORBAutoUpdate updater (2, 1, 0, 0, &f.settings, {}, slow);
    ASSERT_TRUE (updater.startInstallerDownloadInto (folder.get(), info, {}));

    // What has arrived is on disk before the reply ends, in a file only the user may read,
    // and nothing holds the installer's name yet.
    juce::File partial;
    EXPECT_TRUE (waitUntil (
        [&]
        {
            const auto hidden = hiddenFilesIn (folder.get());
            // Before the temporary file appears this is an empty File, whose size is 0, so the
            // wait goes on. The variable lives outside the lambda because the permission check
            // needs it.
            partial = hidden.isEmpty() ? juce::File() : hidden.getFirst();
            return partial.getSize() >= 100000;
        }));
    struct stat st
    {
    };
    ASSERT_EQ (stat (partial.getFullPathName().toRawUTF8(), &st), 0);
    // The mask 0077 covers the group's and others' bits; all of them must be clear.
    EXPECT_EQ (st.st_mode & 0077, 0u);
    EXPECT_FALSE (folder.file ("setup").exists());

    updater.cancelDownload();
    EXPECT_TRUE (waitForDownloadResult (updater));
    EXPECT_EQ (updater.getDownloadResult(), ORBAutoUpdate::downloadCancelled);
    // Cancelling removes the temporary file too, so the folder is empty again.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    f.server.releaseWaits();
}

TEST (InstallerDownload, AFileThatAppearsDuringTheDownloadIsKept)
{
    LoopbackHttpServer::Route r;
    // Long enough for the file to appear while the reply still comes.
    r.body = "the new installer";
    // 17 bytes, one every 50 ms, take a little under a second, which is time enough to create the
    // other file.
    r.delivery = Delivery::drip;
    r.pieceBytes = 1;
    r.pieceIntervalMs = 50;
    SlowInstallerDownload d (r);
    auto& [f, folder, info, slow] = d;
    ORBAutoUpdate updater (2, 1, 0, 0, &f.settings, {}, slow);
    ASSERT_TRUE (updater.startInstallerDownloadInto (folder.get(), info, {}));
    // At this point the plain name is still free and is the one announced.
    EXPECT_EQ (updater.getInstallerPath(), folder.file ("setup").getFullPathName());
    ASSERT_TRUE (f.server.waitForRequests (1));
    // The name is taken after it was chosen, so the updater has to look for a free name again when
    // it puts the finished file in place.
    ASSERT_TRUE (folder.file ("setup").replaceWithText ("the user's own file"));

    EXPECT_TRUE (waitForDownloadResult (updater));
    EXPECT_EQ (updater.getDownloadResult(), ORBAutoUpdate::downloadDone) << updater.getDownloadFailure();
    EXPECT_EQ (folder.file ("setup").loadFileAsString(), "the user's own file");
    EXPECT_EQ (folder.file ("setup (2)").loadFileAsString(), "the new installer");
    // The path has changed since the start. Code that opens the installer must ask for it after
    // the result, not keep the earlier answer.
    EXPECT_EQ (updater.getInstallerPath(), folder.file ("setup (2)").getFullPathName());
}

TEST (InstallerDownload, TheWholeDownloadHasADeadline)
{
    SlowInstallerDownload d (SlowInstallerDownload::stalledAfter (100000, 1000));
    auto& [f, folder, info, slow] = d;
    ManualClock clock;
    // The manual clock is in place before the updater exists, so the download's start time and its
    // deadline are both measured on it.
    ScopedClock scoped (clock);
    ORBAutoUpdate updater (2, 1, 0, 0, &f.settings, {}, slow);
    ASSERT_TRUE (updater.startInstallerDownloadInto (folder.get(), info, {}));
    ASSERT_TRUE (f.server.waitForRequests (1));
    // One millisecond past the limit. The server is still holding the reply, so only the deadline
    // can end the download here.
    clock.advance (ORBAutoUpdateDownloadThread::installerDeadlineMs + 1);

    // The outcome is kept and not asserted at once, so that the held reply is released even when
    // the deadline did not work.
    const bool ended = waitForDownloadResult (updater, std::chrono::milliseconds (5000 * ZQ3_TEST_TIME_FACTOR));
    f.server.releaseWaits();
    EXPECT_TRUE (ended);
    if (!ended)
    {
        // If the deadline failed, the released reply ends the download now, and it is waited for
        // before the updater is destroyed.
        EXPECT_TRUE (waitForDownloadResult (updater));
    }
    // Passing the deadline counts as an incomplete download, not as a cancel; the failure text
    // tells it apart from a short reply.
    EXPECT_EQ (updater.getDownloadResult(), ORBAutoUpdate::downloadIncomplete);
    EXPECT_TRUE (updater.getDownloadFailure().contains ("took too long")) << updater.getDownloadFailure();
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (InstallerDownload, AnAddressTheFeedNamesObeysTheRuleForReplies)
{
    UpdateServiceFixture f;
    f.server.setBody ("/dl/setup", "abc");
    TempFolder folder;
    AutoUpdateInfo info;
    info.downloadUrl = f.server.address ("/dl/setup");

    // An https feed may not send the editor to plain http on this computer.
    f.settings.setValue (SettingKeys::updateServiceUrl, "https://updates.example.com/svc/");
    {
        InstallerRun run (f);
        EXPECT_FALSE (run.start (folder.get(), info));
        EXPECT_TRUE (run.updater.getDownloadFailure().isNotEmpty());
        EXPECT_EQ (run.updater.getInstallerPath(), "");
    }
    EXPECT_EQ (f.server.getRequestCount(), 0u);

    // A loopback feed may name a loopback download.
    f.settings.setValue (SettingKeys::updateServiceUrl, f.server.address ("/svc/"));
    InstallerRun run (f);
    ASSERT_TRUE (run.start (folder.get(), info));
    EXPECT_EQ (run.waitForResult(), ORBAutoUpdate::downloadDone);
    EXPECT_EQ (folder.file ("setup").loadFileAsString(), "abc");
}

TEST (InstallerHash, PieceByPieceMatchesTheWholeHash)
{
    // Sizes around the 64-byte block and the 56-byte padding boundary, in several piece sizes.
    for (size_t size : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 1000u, 100003u})
        for (size_t piece : {1u, 7u, 64u, 4096u})
        {
            // SHA-256 padding needs 9 more bytes, so 55 bytes fill one 64-byte block exactly and
            // 56 spill into a second; 119 and 120 are the same edge one block later. The size
            // doubles as the seed, giving each length its own data.
            const auto bytes = installerBytes (size, static_cast<int> (size));
            StreamingSha256 hash;
            // The last piece is cut to what remains: 1000 bytes in pieces of 64 make 15 full
            // pieces and one of 40. For size 0 the loop never runs and the hash of nothing must
            // still match.
            for (size_t at = 0; at < size; at += piece)
                hash.add (bytes.data() + at, juce::jmin (piece, size - at));
            EXPECT_EQ (hash.finishToHex(), juce::SHA256 (bytes.data(), bytes.size()).toHexString())
                << size << " in pieces of " << piece;
        }
}

//==============================================================================
/** A wrapped installer as the service makes it, with a test key pair. */
struct WrappedInstaller
{
    // Builds a 12-byte header, the head transformed with the private key, and then the rest
    // unchanged. The last byte of the head must not be zero: BigInteger loads the lowest byte
    // first, so a zero there would be a leading zero of the number and be lost on the way back.
    WrappedInstaller (const std::string& plainHead, const std::string& rest, bool padToOddLength)
    {
        juce::RSAKey::createKeyPair (publicKey, privateKey, 256, nullptr, 0);
        juce::BigInteger value;
        value.loadFromMemoryBlock (juce::MemoryBlock (plainHead.data(), plainHead.size()));
        privateKey.applyToValue (value);
        auto head = value.toMemoryBlock();
        // Adds a byte only when the length's parity is not the one asked for. An even length with
        // odd wanted gets one, and so does an odd length with even wanted.
        if (padToOddLength == (head.getSize() % 2 == 0))
            head.append ("\0", 1); // a zero top byte leaves the number as it is

        const auto n = static_cast<juce::uint32> (head.getSize());
        juce::uint32 check = 0;
        const auto* h = static_cast<const juce::uint8*> (head.getData());
        // XORs the head as 16-bit words, low byte first, and leaves out an unpaired last byte.
        // Bytes 1, 2, 3, 4 give 0x0201 ^ 0x0403, which is 0x0602.
        for (juce::uint32 i = 0; i + 1 < n; i += 2)
            check ^= juce::uint32 (h[i]) | (juce::uint32 (h[i + 1]) << 8);

        juce::MemoryOutputStream out (wrapped, false);
        // The header is three big-endian 32-bit values: the tag 1, the length of the transformed
        // head and the check value. This differs from the low-byte-first words used for the check.
        out.writeIntBigEndian (1);
        out.writeIntBigEndian ((int)n);
        out.writeIntBigEndian ((int)check);
        out.write (head.getData(), head.getSize());
        out.write (rest.data(), rest.size());
        // Trims the block to what was written, as the stream may have reserved more; bytes()
        // relies on the exact size.
        out.flush();
    }

    std::string bytes() const { return std::string (static_cast<const char*> (wrapped.getData()), wrapped.getSize()); }

    juce::RSAKey publicKey, privateKey;
    juce::MemoryBlock wrapped;
};

TEST (InstallerUnwrap, WrappedInstallersUnwrap)
{
    const std::string head = "#!ZQ3 installer head\x7f";
    const std::string rest = installerBytes (5000, 3);
    for (bool odd : {false, true})
    {
        WrappedInstaller w (head, rest, odd);
        // The header has 12 bytes and the rest 5000, both even, so the parity of the whole file is
        // that of the head.
        ASSERT_EQ (w.wrapped.getSize() % 2, odd ? 1u : 0u) << "fixture";
        // unwrapInstaller works in place, so it gets a copy and the fixture stays as built.
        auto data = w.wrapped;
        ASSERT_TRUE (unwrapInstaller (w.publicKey.toString(), data)) << odd;
        EXPECT_EQ (std::string (static_cast<const char*> (data.getData()), data.getSize()), head + rest) << odd;
    }
}

TEST (InstallerUnwrap, BadWrappingIsRefusedAndLeavesTheData)
{
    WrappedInstaller w ("head bytes\x01", "rest", false);
    const auto key = w.publicKey.toString();
    // Changes one byte of an otherwise valid file, so a refusal can be traced to that byte.
    const auto withByte = [&w] (size_t at, char value)
    {
        auto b = w.bytes();
        b[at] = value;
        return b;
    };
    auto largeN = w.bytes();
    // Bytes 4 to 7 hold the head's length, which now claims far more than the file contains.
    largeN[4] = largeN[5] = largeN[6] = largeN[7] = '\xff';
    // A head just over 64 KB with a matching check value: only the cap refuses it.
    auto bigButPresent = std::string ("\0\0\0\1\0\1\0\1\0\0\0\1", 12) + std::string (65536 + 16, '\0');
    // The length field 00 01 00 01 is 65537, one over the cap, and 65552 bytes follow, so the head
    // is present in full. Setting its first byte to 1 makes the XOR of all words 1, which equals
    // the check value in the header.
    bigButPresent[12] = '\1';

    // Cutting to 11 bytes leaves the header one short, and 14 keeps the header plus two bytes of
    // head. The key text is two hex numbers with a comma between them. The zero head has a correct
    // length and check value, so its refusal depends on the head itself.
    const struct
    {
        const char* name;
        std::string bytes;
        juce::String key;
    } cases[] = {
        {"empty key", w.bytes(), ""},
        {"key without modulus", w.bytes(), "10001"},
        {"key of one", w.bytes(), "3,1"},
        {"not hex", w.bytes(), "zz,yy"},
        {"bad tag", withByte (3, 2), key},
        {"short file", w.bytes().substr (0, 11), key},
        {"head longer than the file", w.bytes().substr (0, 14), key},
        {"large N", largeN, key},
        {"N over 64 KB", bigButPresent, key},
        {"bad check", withByte (11, static_cast<char> (w.bytes()[11] ^ 1)), key},
        {"zero head", std::string ("\0\0\0\1\0\0\0\2\0\0\0\0\0\0", 14), key},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock data (c.bytes.data(), c.bytes.size());
        // The data is compared as a whole afterwards, so a refusal may not leave it partly
        // unwrapped.
        const auto before = data;
        EXPECT_FALSE (unwrapInstaller (c.key, data)) << c.name;
        EXPECT_EQ (data, before) << c.name;
    }
}

TEST (InstallerUnwrap, ALargeWrappedDownloadUnwrapsOnDisk)
{
    UpdateServiceFixture f;
    const std::string head = "#!ZQ3 large head\x05";
    const auto rest = installerBytes (300000, 5);
    // An odd-length head of this kind also exercises the unpaired last byte of the check, now on
    // the download's path.
    WrappedInstaller w (head, rest, true);
    f.server.setBody ("/dl/setup", w.bytes());
    TempFolder folder;
    AutoUpdateInfo info;
    info.downloadUrl = f.server.address ("/dl/setup");
    info.encrypted = true;
    // The hash covers the wrapped bytes as served, so it is checked against the download before
    // unwrapping, not against the finished installer.
    info.sha256 = juce::SHA256 (w.wrapped).toHexString();

    InstallerRun run (f);
    ASSERT_TRUE (run.start (folder.get(), info, w.publicKey.toString()));
    EXPECT_EQ (run.waitForResult(), ORBAutoUpdate::downloadDone) << run.updater.getDownloadFailure();
    EXPECT_EQ (fileBytes (folder.file ("setup")), head + rest);
    // Only the installer remains; neither the wrapped download nor a temporary file may stay
    // beside it.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (InstallerUnwrap, FailureIsShownByTheWatchAndCancels)
{
    UpdateServiceFixture f;
    WrappedInstaller w ("head\x02", "rest", false);
    f.server.setBody ("/dl/setup", w.bytes());
    TempFolder folder;
    ScriptedUiServices ui;
    AutoUpdateInfo info;
    info.downloadUrl = f.server.address ("/dl/setup");
    info.encrypted = true;

    {
        InstallerRun run (f);
        ASSERT_TRUE (run.start (folder.get(), info, w.publicKey.toString()));
        EXPECT_EQ (run.waitForResult(), ORBAutoUpdate::downloadDone);
        // The escape \x02 ends before the r only because r is not a hex digit; a following letter
        // from a to f would become part of it.
        EXPECT_EQ (folder.file ("setup").loadFileAsString(), "head\x02rest");
        EXPECT_TRUE (ui.getCalls().empty());
    }
    // Frees the plain name, so the check at the end speaks about the second download and not about
    // a file left from the first.
    ASSERT_TRUE (folder.file ("setup").deleteFile());

    InstallerRun run (f);
    // The download is the same but has no key, so it starts and arrives normally and fails only at
    // the unwrapping.
    ASSERT_TRUE (run.start (folder.get(), info, {}));
    // A failed unwrapping ends as cancelled, after the user has been shown one warning, and the
    // wrapped bytes never get the installer's name.
    EXPECT_EQ (run.waitForResult(), ORBAutoUpdate::downloadCancelled);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "message");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_EQ (ui.getCalls()[0].text, ORBAutoUpdate::unwrapFailedText);
    EXPECT_FALSE (folder.file ("setup").exists());
}
} // namespace
