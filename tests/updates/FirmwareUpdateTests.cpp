/*
 * Runs ORBFirmwareUpdate against a loopback HTTP server and compares its answers with what the
 * feed, the device version and the settings call for. The check tests serve a small XML feed and
 * make the blocking call on another thread; the download tests start a request and poll from the
 * test thread until a result appears. Check results and download results are separate scales: 2 is
 * end of life for a check but cancelled for a download. The updater is given a pointer to the
 * fixture's settings, so the fixture is declared first and destroyed last.
 */
#include "model/settings/GlobalConfiguration.h"
#include "updates/ORBFirmwareUpdate.h"
#include "updates/UpdateTestSupport.h"

#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
// Has to match the path the updater requests below its service address, or the checks would find
// no feed to read.
const std::string firmwareFeed = "/svc/rss/firmware/firmware.xml";

// Both text arguments go into the XML unescaped, so callers write the attribute quotes themselves.
// The inner text lands inside VERSION, not beside it. The name is derived from the model, so model
// 20 gives "M20", which a later test looks for.
std::string product (int model, const std::string& versionAttributes, const std::string& inner = {})
{
    return "<PRODUCT modelID=\"" + std::to_string (model) + "\" name=\"M" + std::to_string (model) + "\"><VERSION " +
           versionAttributes + ">" + inner + "</VERSION></PRODUCT>";
}

/** The blocking check, on a thread of its own as a worker runs it. */
int checkedOnAWorker (ORBFirmwareUpdate& update, FirmwareUpdateInfo* out)
{
    // No row expects -1, so a call that never ran shows up as a mismatch. The lambda writes this
    // local by reference, so offMessageThread has to finish it before returning.
    int result = -1;
    offMessageThread ([&] { result = update.checkForUpdate (out); });
    return result;
}

bool readOnAWorker (ORBFirmwareUpdate& update, juce::uint16 model, FirmwareUpdateInfo& entry)
{
    bool read = false;
    offMessageThread ([&] { read = update.parseFirmwareFeed (model, entry); });
    return read;
}

// Ties an updater to a fixture with short timeouts, so that a request that gets no answer fails
// quickly. The fixture has to outlive it because the updater receives the address of its settings.
struct FirmwareCheck
{
    FirmwareCheck (UpdateServiceFixture& f, int model, juce::uint32 major, juce::uint32 minor)
        : update (static_cast<juce::uint8> (model), major, minor, "current", &f.settings,
                  UpdateServiceFixture::shortTimeouts())
    {
    }
    ORBFirmwareUpdate update;
};

// Covers how the feed's version, compatibility and eol attributes become a result: 0 for nothing
// to offer, 1 for a compatible newer version, 2 for end of life, 3 for a newer version without the
// compatibility mark. Major is compared before revision, so 2.9 does not beat 3.1.
TEST (FirmwareUpdateCheck, ResultTable)
{
    // The beta rows use major 0x40 | 3, which is 67. On model 17 the feed's 3.1 replaces beta
    // 67.1, giving 1. On model 21 the 67 is an ordinary major, so 67.1 against 67.1 gives 0. In
    // the last row 65536 + 16 is 65552, whose low 16 bits are 16, so it matches model 16.
    const struct
    {
        const char* name;
        int model;
        juce::uint32 major, minor;
        std::string feed;
        int expected;
    } cases[] = {
        {"newer revision, compatible", 16, 3, 1, product (16, "major=\"3\" revision=\"2\" compatibility=\"1\""), 1},
        {"newer major, not compatible", 16, 3, 1, product (16, "major=\"4\" revision=\"0\""), 3},
        {"same version", 16, 3, 1, product (16, "major=\"3\" revision=\"1\" compatibility=\"1\""), 0},
        {"beta replaced by its release", 17, 0x40 | 3, 1,
         product (17, "major=\"3\" revision=\"1\" compatibility=\"1\""), 1},
        {"beta bit on another model", 21, 0x40 | 3, 1, product (21, "major=\"67\" revision=\"1\" compatibility=\"1\""),
         0},
        {"higher revision, lower major", 16, 3, 1, product (16, "major=\"2\" revision=\"9\" compatibility=\"1\""), 0},
        {"end of life", 16, 3, 1, product (16, "major=\"3\" revision=\"1\" eol=\"1\""), 2},
        {"other model only", 16, 3, 1, product (18, "major=\"9\" compatibility=\"1\""), 0},
        {"product without VERSION", 16, 3, 1, "<PRODUCT modelID=\"16\"/>", 0},
        {"model id read as 16 bits", 16, 3, 1, product (65536 + 16, "major=\"9\" compatibility=\"1\""), 1},
    };
    for (const auto& c : cases)
    {
        // A fresh fixture for each row keeps settings and served replies from leaking into the
        // next one.
        UpdateServiceFixture f;
        f.server.setBody (firmwareFeed, "<rss>" + c.feed + "</rss>", "text/xml");
        FirmwareCheck check (f, c.model, c.major, c.minor);
        FirmwareUpdateInfo out;
        // A marker that survives only when no VERSION for this model was read. The entry is filled
        // in even when the result is 0, as in the row with the same version.
        out.name = "untouched";
        EXPECT_EQ (checkedOnAWorker (check.update, &out), c.expected) << c.name;
        EXPECT_EQ (check.update.wasEndOfLifeNoticeDue(), c.expected == 2) << c.name;
        // The right side lists the rows where nothing may be written: a feed without VERSION, and
        // the one whose only product is model 18. Wrapping the literal in std::string makes this a
        // comparison of text rather than of pointers.
        EXPECT_EQ (out.name == "untouched",
                   c.feed.find ("<VERSION") == std::string::npos || c.name == std::string ("other model only"))
            << c.name;
    }
}

TEST (FirmwareUpdateCheck, SkipFlagAndMissingServiceReadNothing)
{
    UpdateServiceFixture f;
    // Offers 9.0 to a device at 1.0, which would give 1 if the feed were read, so a 0 below can
    // only come from the check being skipped or unable to start.
    f.server.setBody (firmwareFeed, "<rss>" + product (16, "major=\"9\" compatibility=\"1\"") + "</rss>");
    f.settings.setValue (SettingKeys::firmwareUpdateSkipCheck, true);
    {
        FirmwareCheck check (f, 16, 1, 0);
        FirmwareUpdateInfo out;
        EXPECT_EQ (checkedOnAWorker (check.update, &out), 0);
        EXPECT_EQ (out.major, 0u);
    }
    // The skip flag has to be off again here, otherwise it would produce the 0 by itself and hide
    // the second case.
    f.settings.setValue (SettingKeys::firmwareUpdateSkipCheck, false);
    f.settings.setValue (SettingKeys::updateServiceUrl, "");
    {
        FirmwareCheck check (f, 16, 1, 0);
        EXPECT_EQ (checkedOnAWorker (check.update, nullptr), 0);
        EXPECT_TRUE (check.update.getReadFailure().isNotEmpty());
    }
    // The count spans both halves, so neither the skipped check nor the one without a service may
    // have sent a request.
    EXPECT_EQ (f.server.getRequestCount(), 0u);
}

// Two entries for model 20, 5.7 and then 5.8, are read into one FirmwareUpdateInfo. Some fields
// end up with the second entry's values, while others gather or keep what the first one gave.
TEST (FirmwareUpdateCheck, ReadsEntriesAndNotes)
{
    UpdateServiceFixture f;
    f.server.setBody ("/rn.txt", "notes");
    f.server.setBody ("/eol.txt", "<html>gone</html>");
    // The feed carries absolute addresses of this server, so the note bodies are fetched over HTTP
    // during the same read.
    const auto rn = f.server.address ("/rn.txt").toStdString();
    const auto eol = f.server.address ("/eol.txt").toStdString();
    const auto feed =
        "<rss>" +
        product (
            20, "major=\"5\" revision=\"7\" compatibility=\"1\" eol=\"1\"",
            "<FIRMWARE url=\"https://h/a.zip\" isZip=\"1\"><zipAsset filename=\"a.syx\" name=\"A\" description=\"d\""
            " releaseNotes=\"a.pdf\"/></FIRMWARE><RELEASENOTES url=\"" +
                rn + "\"/><EOLNOTES url=\"" + eol + "\"/><FACTORYPRESETS/>") +
        product (20, "major=\"5\" revision=\"8\"",
                 "<FIRMWARE url=\"https://h/b.zip\"><zipAsset filename=\"b.syx\"/></FIRMWARE>") +
        "</rss>";
    f.server.setBody (firmwareFeed, feed, "text/xml");

    FirmwareCheck check (f, 20, 1, 0);
    FirmwareUpdateInfo entry;
    ASSERT_TRUE (readOnAWorker (check.update, 20, entry));
    EXPECT_EQ (entry.name, "M20");
    EXPECT_EQ (entry.major, 5u);
    // Revision, compatibility, url and isZip come from the 5.8 entry. It has no compatibility or
    // isZip attribute, so the 1s from 5.7 do not carry over.
    EXPECT_EQ (entry.revision, 8u);
    EXPECT_FALSE (entry.compatibility);
    EXPECT_EQ (entry.file.url, "https://h/b.zip");
    EXPECT_FALSE (entry.file.isZip);
    // Assets accumulate across entries in feed order, so a.syx from 5.7 stays ahead of b.syx from
    // 5.8.
    ASSERT_EQ (entry.file.assets.size(), 2u);
    EXPECT_EQ (entry.file.assets[0].filename, "a.syx");
    EXPECT_EQ (entry.file.assets[0].releaseNotes, "a.pdf");
    EXPECT_EQ (entry.file.assets[1].filename, "b.syx");
    // The 5.8 entry names no notes, so the text fetched for 5.7 is kept. The other address
    // answered with an HTML page, which is replaced by the standard text for missing notes.
    EXPECT_EQ (entry.releaseNotes, "notes");
    EXPECT_EQ (entry.eolNotes, ORBFirmwareUpdate::noNotesText);
    // The flag follows the 5.8 entry, which has no FACTORYPRESETS, but the version numbers still
    // name 5.7, the last entry that had it. Code that reads the numbers must look at the flag
    // first.
    EXPECT_FALSE (entry.factoryPresetsAvailable);
    EXPECT_EQ (entry.factoryPresetsMajor, 5u);
    EXPECT_EQ (entry.factoryPresetsRevision, 7u);
}

TEST (FirmwareUpdateCheck, VersionTextAndEndOfLifeNotice)
{
    UpdateServiceFixture f;
    f.server.setBody (firmwareFeed, "<rss>" +
                                        product (16, "major=\"3\" revision=\"4\" eol=\"1\"", "<EOLNOTES url=\"\"/>") +
                                        "</rss>");
    FirmwareCheck check (f, 16, 3, 4);
    // The check gets no output entry, yet the calls below still have a version to report, because
    // the updater keeps what it read. They depend on this check having run.
    ASSERT_EQ (checkedOnAWorker (check.update, nullptr), ORBFirmwareUpdate::endOfLife);
    juce::String text;
    int major = 0, revision = 0;
    check.update.getNewVersionText (text, major, revision);
    EXPECT_EQ (major, 3);
    EXPECT_EQ (revision, 4);
    // The revision is padded to two digits, so 3 and 4 give "3.04" and cannot be confused with
    // revision 40.
    EXPECT_EQ (text, "3.04");
    const auto notice = check.update.getEndOfLifeNotice();
    EXPECT_EQ (notice.infoText, "3.04 is the final firmware version. No future updates are planned.");
    EXPECT_EQ (notice.notes, ORBFirmwareUpdate::noNotesText);
}

// One updater sees each change of the setting, so the address is looked up per call and not stored
// at construction. A plain http address is withheld and only the https one is returned.
TEST (FirmwareUpdateCheck, SupportAddressFollowsTheRule)
{
    UpdateServiceFixture f;
    FirmwareCheck unset (f, 16, 1, 0);
    EXPECT_EQ (unset.update.getSupportAddress(), "");
    f.settings.setValue (SettingKeys::supportUrl, "http://example.com/help");
    EXPECT_EQ (unset.update.getSupportAddress(), "");
    f.settings.setValue (SettingKeys::supportUrl, "https://example.com/help");
    EXPECT_EQ (unset.update.getSupportAddress(), "https://example.com/help");
}

//==============================================================================
TEST (FirmwareDownload, IntoMemory)
{
    UpdateServiceFixture f;
    // The pattern takes on all 256 byte values, zero included, so data treated as a C string or
    // shifted by a few bytes would not compare equal.
    std::string firmware (200000, '\0');
    for (size_t i = 0; i < firmware.size(); ++i)
        firmware[i] = static_cast<char> (i * 31 + 7);
    f.server.setBody ("/fw/zq3.syx", firmware);
    LoopbackHttpServer::Route cut;
    cut.body = firmware;
    cut.delivery = LoopbackHttpServer::Delivery::cutShort;
    // Only 1000 of the 200000 bytes are sent, so the partial data must be recognised as incomplete
    // rather than handed out.
    cut.sendBytes = 1000;
    f.server.setRoute ("/fw/cut.syx", cut);

    const struct
    {
        const char* path;
        int expected;
    } cases[] = {{"/fw/zq3.syx", 1}, {"/fw/cut.syx", 3}, {"/fw/missing.syx", 3}};
    for (const auto& c : cases)
    {
        FirmwareCheck check (f, 16, 1, 0);
        FirmwareUpdateInfo entry;
        // Needed in each download test, as an entry not marked compatible is refused before a
        // request is made.
        entry.compatibility = true;
        entry.file.url = f.server.address (c.path);
        // Starting succeeds even for the missing path; the server's answer only becomes known
        // through polling.
        ASSERT_TRUE (check.update.startDownload (entry)) << c.path;
        EXPECT_TRUE (waitUntil (
            [&]
            {
                // A result below zero means the download is still running. Polling comes before
                // each reading so that the finished request is taken in.
                check.update.pollDownload();
                return check.update.getDownloadResult() >= 0;
            }))
            << c.path;
        EXPECT_EQ (check.update.getDownloadResult(), c.expected) << c.path;
        juce::MemoryBlock data;
        EXPECT_EQ (check.update.getDownloadedData (data), c.expected == 1) << c.path;
        if (c.expected == 1)
        {
            EXPECT_EQ (data, juce::MemoryBlock (firmware.data(), firmware.size()));
        }
    }
}

// Each call fails one precondition while the other is met: first the compatibility mark, then the
// address.
TEST (FirmwareDownload, IncompatibleEntryIsNotFetched)
{
    UpdateServiceFixture f;
    f.server.setBody ("/fw/zq3.syx", "F0 F7");
    FirmwareCheck check (f, 16, 1, 0);
    FirmwareUpdateInfo entry;
    entry.file.url = f.server.address ("/fw/zq3.syx");
    EXPECT_FALSE (check.update.startDownload (entry));
    entry.compatibility = true;
    entry.file.url = "";
    EXPECT_FALSE (check.update.startDownload (entry));
    EXPECT_EQ (f.server.getRequestCount(), 0u);
    juce::MemoryBlock data;
    EXPECT_FALSE (check.update.getDownloadedData (data));
}

TEST (FirmwareDownload, AnAddressTheFeedNamesObeysTheRuleForReplies)
{
    UpdateServiceFixture f;
    f.server.setBody ("/fw/zq3.syx", "F0 F7");
    FirmwareUpdateInfo entry;
    entry.compatibility = true;
    entry.file.url = f.server.address ("/fw/zq3.syx");

    // An https feed may not send the editor to plain http on this computer.
    f.settings.setValue (SettingKeys::updateServiceUrl, "https://updates.example.com/svc/");
    {
        FirmwareCheck check (f, 16, 1, 0);
        EXPECT_FALSE (check.update.startDownload (entry));
        EXPECT_FALSE (check.update.isDownloading());
    }
    EXPECT_EQ (f.server.getRequestCount(), 0u);

    // A loopback feed may name a loopback download.
    f.settings.setValue (SettingKeys::updateServiceUrl, f.server.address ("/svc/"));
    FirmwareCheck check (f, 16, 1, 0);
    ASSERT_TRUE (check.update.startDownload (entry));
    EXPECT_TRUE (waitUntil (
        [&]
        {
            check.update.pollDownload();
            return check.update.getDownloadResult() >= 0;
        }));
    EXPECT_EQ (check.update.getDownloadResult(), 1);
}

TEST (FirmwareDownload, CancelAndDeletionEndTheRequest)
{
    UpdateServiceFixture f;
    LoopbackHttpServer::Route r;
    r.body = std::string (100000, 'x');
    // Sends 100 bytes and then holds the reply, so the download cannot finish before the cancel.
    r.delivery = LoopbackHttpServer::Delivery::stall;
    r.sendBytes = 100;
    f.server.setRoute ("/fw/slow.syx", r);
    FirmwareUpdateInfo entry;
    entry.compatibility = true;
    entry.file.url = f.server.address ("/fw/slow.syx");

    WebRequest::Options slow;
    // Lets the client wait as long as the server holds the reply; a shorter timeout could end the
    // request first and give a failure instead of 2.
    slow.timeoutMs = LoopbackHttpServer::maxWaitMs;
    ORBFirmwareUpdate update (16, 1, 0, "1.00", &f.settings, slow);
    ASSERT_TRUE (update.startDownload (entry));
    // Waits until the server has seen the request, so the cancel hits an open connection and not
    // one still being set up.
    ASSERT_TRUE (f.server.waitForRequests (1));
    update.cancelDownload();
    EXPECT_TRUE (waitUntil (
        [&]
        {
            update.pollDownload();
            return update.getDownloadResult() >= 0;
        }));
    // Polling after the cancel must leave the result at 2, even if the aborted request then
    // reports its own end.
    EXPECT_EQ (update.getDownloadResult(), 2);
    juce::MemoryBlock data;
    EXPECT_FALSE (update.getDownloadedData (data));
    f.server.releaseWaits();
}

// The connection may go on waiting for a moment; the window that asked sees the end at once.
TEST (FirmwareDownload, CancelEndsTheDownloadAtOnceWhileItsConnectionStillWaits)
{
    UpdateServiceFixture f;
    LoopbackHttpServer::Route r;
    r.body = std::string (100000, 'x');
    r.delivery = LoopbackHttpServer::Delivery::stall;
    r.sendBytes = 100;
    f.server.setRoute ("/fw/slow.syx", r);
    FirmwareUpdateInfo entry;
    entry.compatibility = true;
    entry.file.url = f.server.address ("/fw/slow.syx");

    WebRequest::Options slow;
    slow.timeoutMs = LoopbackHttpServer::maxWaitMs;
    ORBFirmwareUpdate update (16, 1, 0, "1.00", &f.settings, slow);
    ASSERT_TRUE (update.startDownload (entry));
    ASSERT_TRUE (f.server.waitForRequests (1));
    // Shows that the download really was running, so the false further down is the cancel's doing.
    ASSERT_TRUE (update.isDownloading());

    update.cancelDownload();
    // There is deliberately no poll between the cancel and this line: cancelDownload itself has to
    // set the result.
    EXPECT_EQ (update.getDownloadResult(), 2);
    EXPECT_FALSE (update.isDownloading());
    juce::MemoryBlock data;
    EXPECT_FALSE (update.getDownloadedData (data));
    // Comes after the checks, because releasing the held reply earlier would let the connection
    // end by itself.
    f.server.releaseWaits();
}
} // namespace
