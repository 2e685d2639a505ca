/*
 * Exercises the update check against a loopback HTTP server, from building the feed address to the
 * result code, and the helpers that read a feed's fields, name the installer file and keep the
 * settings. The fixture supplies the server and settings pointing at it. A test typically places a
 * feed on the server, then either starts a check thread and waits for its code or runs the
 * blocking read off the message thread. Where a check must yield nothing, the code 0 alone cannot
 * tell a rejected feed from one that was never asked for, so the server's request count is
 * compared too.
 */
#include "model/settings/GlobalConfiguration.h"
#include "updates/InstallerFile.h"
#include "updates/ORBAutoUpdate.h"
#include "updates/ORBAutoUpdateThread.h"
#include "updates/UpdateTestSupport.h"
#include "updates/ZQ3AutoUpdateThread.h"

#include "support/processes/TempFolder.h"
#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
// This path goes with product code 2, so a test that serves its feed here has to pass that code.
const std::string vekFeed = UpdateServiceFixture::feedPath ("Vek-Edit", "vek-edit.xml");

int runQuietCheck (UpdateServiceFixture& f, int product, UpdateVersion running, UpdateVersion device)
{
    ORBAutoUpdateThread thread (UpdateServiceFixture::shortTimeouts());
    EXPECT_TRUE (thread.start (product, &f.settings, running, device, {}));
    // -1 is none of the expected codes, so a check that never finishes cannot pass for a valid
    // result. The thread is local and ends before the fixture whose settings it was given.
    int code = -1;
    EXPECT_TRUE (waitUntil ([&] { return thread.getResult (code); }));
    return code;
}

// The VERSION element comes before the nesting and would be a valid offer of version 9. A result
// of 0 therefore shows that the depth made the whole document unusable, not just the nested part.
juce::String deepFeed (int depth)
{
    juce::String open, close;
    for (int i = 0; i < depth; ++i)
    {
        open << "<a>";
        close << "</a>";
    }
    return "<feed><VERSION major=\"9\" compatibility=\"1\"/>" + open + close + "</feed>";
}

/** The blocking feed read, on a thread of its own as a worker runs it. */
bool readOnAWorker (ORBAutoUpdate& updater, const juce::String& urlKey, AutoUpdateInfo& info)
{
    // The worker writes into this local and into info by reference, so offMessageThread() must not
    // return before the read is done.
    bool read = false;
    offMessageThread ([&] { read = updater.parseUpdateFeed (urlKey, info); });
    return read;
}

TEST (AutoUpdateQuietCheck, ResultTable)
{
    // All cases compare with 1.5.3. The codes are 0 for nothing to offer, 1 for an update, 3 for a
    // newer version not marked compatible and 4 for device firmware older than required.
    const UpdateVersion running{1, 5, 3};
    // Versions compare by major first, so 0.9.9 is older than 1.5.3. Missing parts count as 0: a
    // requirement of 3.2 is met by firmware 3.2.0, while 3.2.1 is not. A device whose firmware is
    // unknown is not held back by the requirement.
    const struct
    {
        const char* name;
        std::string feed;
        UpdateVersion device;
        int expected;
    } cases[] = {
        {"equal", "<f><VERSION major=\"1\" minor=\"5\" revision=\"3\" compatibility=\"1\"/></f>", {1, 0, 0}, 0},
        {"higher minor, lower major",
         "<f><VERSION major=\"0\" minor=\"9\" revision=\"9\" compatibility=\"1\"/></f>",
         {1, 0, 0},
         0},
        {"newer without compatibility", "<f><VERSION major=\"1\" minor=\"5\" revision=\"4\"/></f>", {1, 0, 0}, 3},
        {"compatible, no FIRMWARE", "<f><VERSION major=\"2\" compatibility=\"yes\"/></f>", {0, 0, 0}, 1},
        {"device firmware unknown",
         "<f><VERSION major=\"2\" compatibility=\"1\"/><FIRMWARE major=\"9\" minor=\"9\" revision=\"9\"/></f>",
         {unknownFirmwareMajor, 0, 0},
         1},
        {"device too old",
         "<f><VERSION major=\"2\" compatibility=\"1\"/><FIRMWARE major=\"3\" minor=\"2\" revision=\"1\"/></f>",
         {3, 2, 0},
         4},
        {"device exactly the required",
         "<f><VERSION major=\"2\" compatibility=\"1\"/><FIRMWARE major=\"3\" minor=\"2\"/></f>",
         {3, 2, 0},
         1},
        {"no VERSION offers 0.0.0", "<f/>", {1, 0, 0}, 0},
        {"not XML", "this is not xml", {1, 0, 0}, 0},
        {"300 deep", deepFeed (300).toStdString(), {1, 0, 0}, 0},
    };

    for (const auto& c : cases)
    {
        // A new fixture for each case starts the request count at zero. Exactly one request is
        // expected even for an unreadable feed, so there is no second try.
        UpdateServiceFixture f;
        f.server.setBody (vekFeed, c.feed, "text/xml");
        EXPECT_EQ (runQuietCheck (f, 2, running, c.device), c.expected) << c.name;
        EXPECT_EQ (f.server.getRequestCount(), 1u) << c.name;
    }
}

TEST (AutoUpdateQuietCheck, NotFoundGivesNothing)
{
    UpdateServiceFixture f;
    LoopbackHttpServer::Route r;
    r.status = 404;
    // The body would be an offer if it came with a success status, so only the 404 can be what
    // turns the result into 0.
    r.body = "<f><VERSION major=\"9\" compatibility=\"1\"/></f>";
    f.server.setRoute (vekFeed, r);
    EXPECT_EQ (runQuietCheck (f, 2, {1, 0, 0}, {1, 0, 0}), 0);
    EXPECT_EQ (f.server.getRequestCount(), 1u);
}

TEST (AutoUpdateQuietCheck, NoFeedMeansNoRequest)
{
    // A null url or segment leaves the fixture's working setting in place, while an empty string
    // overwrites it. That way each case spoils one thing only. The segment needs fourteen
    // lower-case letters: one case is a letter short, the last two have the right length but one
    // wrong character.
    const struct
    {
        const char* name;
        int product;
        const char* url;
        const char* segment;
    } cases[] = {
        {"product 7", 7, nullptr, nullptr},
        {"no service address", 2, "", nullptr},
        {"refused service address", 2, "http://example.com/svc", nullptr},
        {"ftp service address", 2, "ftp://127.0.0.1/svc", nullptr},
        {"no segment", 2, nullptr, ""},
        {"segment of 13", 2, nullptr, "abcdefghijklm"},
        {"segment with capitals", 2, nullptr, "abcdefghijklmN"},
        {"segment with a slash", 2, nullptr, "abcdefghijkl/m"},
    };
    for (const auto& c : cases)
    {
        UpdateServiceFixture f;
        f.server.setBody ("/", "<f><VERSION major=\"9\" compatibility=\"1\"/></f>");
        if (c.url != nullptr)
            f.settings.setValue (SettingKeys::updateServiceUrl, c.url);
        if (c.segment != nullptr)
            f.settings.setValue (SettingKeys::updateFeedSegment, c.segment);

        EXPECT_EQ (runQuietCheck (f, c.product, {1, 0, 0}, {1, 0, 0}), 0) << c.name;
        // The same settings are tried on three levels: the check gives 0, no address can be built,
        // and the blocking read fails and leaves a reason.
        ORBAutoUpdate updater (c.product, &f.settings);
        juce::URL url;
        EXPECT_FALSE (updater.buildFeedUrl (url)) << c.name;
        AutoUpdateInfo info;
        EXPECT_FALSE (readOnAWorker (updater, {}, info)) << c.name;
        EXPECT_TRUE (updater.getReadFailure().isNotEmpty()) << c.name;
        EXPECT_EQ (f.server.getRequestCount(), 0u) << c.name;
    }
}

TEST (AutoUpdateQuietCheck, FeedAddressFollowsTheProductTable)
{
    UpdateServiceFixture f;
    juce::URL url;
    ASSERT_TRUE (ORBAutoUpdate (5, &f.settings).buildFeedUrl (url));
    // The address is the service address, "rss", the segment, and then the folder and file name
    // that belong to the product code. Code 0 has no entry, so no address is built for it.
    EXPECT_EQ (url.toString (true), f.server.address ("/svc/rss/abcdefghijklmn/Impulsor3/impulsor3.xml"));
    EXPECT_FALSE (ORBAutoUpdate (0, &f.settings).buildFeedUrl (url));
}

TEST (AutoUpdateQuietCheck, TheEditorReadsItsOwnFeed)
{
    UpdateServiceFixture f;
    f.server.setBody (UpdateServiceFixture::feedPath ("ZQ3-Edit", "zq3-edit.xml"),
                      "<f><VERSION major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\"/></f>", "text/xml");
    ZQ3AutoUpdateThread thread (UpdateServiceFixture::shortTimeouts());
    // 1.2.3 is newer than the running 1.0.9 because the minor number decides before the revision
    // does. The unknown firmware does not stand in the way.
    ASSERT_TRUE (thread.start (ZQ3AutoUpdate::productCode, &f.settings, {1, 0, 9}, {unknownFirmwareMajor, 0, 0}, {}));
    int code = -1;
    ASSERT_TRUE (waitUntil ([&] { return thread.getResult (code); }));
    EXPECT_EQ (code, UpdateCheckResult::offerUpdate);
    EXPECT_EQ (ZQ3AutoUpdate (&f.settings).getProductFolderName(), "ZQ3-Edit");
}

TEST (AutoUpdateQuietCheck, TheEditorsFeedAddressNeedsTheServiceAndItsSegment)
{
    {
        UpdateServiceFixture f;
        juce::URL url;
        ASSERT_TRUE (ZQ3AutoUpdate (1, 0, 9, &f.settings).buildFeedUrl (url));
        EXPECT_EQ (url.toString (true), f.server.address ("/svc/rss/abcdefghijklmn/ZQ3-Edit/zq3-edit.xml"));
    }

    // Each setting is removed while the other stays, which shows that both are needed. A valid
    // offer is waiting on the server, so a request made anyway would show in the code and in the
    // count.
    for (const char* key : {SettingKeys::updateServiceUrl, SettingKeys::updateFeedSegment})
    {
        UpdateServiceFixture f;
        f.server.setBody (UpdateServiceFixture::feedPath ("ZQ3-Edit", "zq3-edit.xml"),
                          "<f><VERSION major=\"9\" compatibility=\"1\"/></f>", "text/xml");
        f.settings.removeValue (key);
        juce::URL url;
        EXPECT_FALSE (ZQ3AutoUpdate (&f.settings).buildFeedUrl (url)) << key;

        // Whatever product code the thread is given, it reads the editor's feed, and here none.
        ZQ3AutoUpdateThread thread (UpdateServiceFixture::shortTimeouts());
        ASSERT_TRUE (thread.start (2, &f.settings, {1, 0, 9}, {unknownFirmwareMajor, 0, 0}, {}));
        int code = -1;
        ASSERT_TRUE (waitUntil ([&] { return thread.getResult (code); }));
        EXPECT_EQ (code, UpdateCheckResult::none) << key;
        EXPECT_EQ (f.server.getRequestCount(), 0u) << key;
    }
}

TEST (AutoUpdateQuietCheck, CancelEndsAStalledRequest)
{
    UpdateServiceFixture f;
    LoopbackHttpServer::Route r;
    r.body = "<f><VERSION major=\"9\" compatibility=\"1\"/></f>";
    r.delivery = LoopbackHttpServer::Delivery::stall;
    // The server sends three bytes and then stalls, which leaves the check in the middle of a
    // response.
    r.sendBytes = 3;
    f.server.setRoute (vekFeed, r);

    WebRequest::Options slow;
    // The timeout is as long as the server's longest wait, so that a prompt end comes from
    // cancel() and not from the request timing out.
    slow.timeoutMs = LoopbackHttpServer::maxWaitMs;
    ORBAutoUpdateThread thread (slow);
    ASSERT_TRUE (thread.start (2, &f.settings, {1, 0, 0}, {1, 0, 0}, {}));
    // A second start is refused while the first check is still running.
    EXPECT_FALSE (thread.start (2, &f.settings, {1, 0, 0}, {1, 0, 0}, {}));
    // Cancelling only after the server has seen the request makes sure that a request in progress
    // is interrupted, not one that has yet to begin.
    ASSERT_TRUE (f.server.waitForRequests (1));
    thread.cancel();
    int code = -1;
    EXPECT_TRUE (waitUntil ([&] { return thread.getResult (code); }, std::chrono::milliseconds (10000)));
    // A cancelled check still delivers a result, and it is the same 0 as for nothing to offer.
    EXPECT_EQ (code, 0);
    // Lets the stalled response go before the fixture is torn down.
    f.server.releaseWaits();
}

//==============================================================================
AutoUpdateInfo readFeed (UpdateServiceFixture& f, const std::string& feed, bool expectRead = true,
                         const juce::String& urlKey = {})
{
    // Replaces the feed on each call, so one fixture can serve several feeds in turn. A urlKey
    // names the URL attribute to use instead of the platform's own.
    f.server.setBody (vekFeed, feed, "text/xml");
    ORBAutoUpdate updater (2, &f.settings, UpdateServiceFixture::shortTimeouts());
    AutoUpdateInfo info;
    EXPECT_EQ (readOnAWorker (updater, urlKey, info), expectRead);
    return info;
}

TEST (AutoUpdateFeed, ReadsEveryField)
{
    UpdateServiceFixture f;
    f.server.setBody ("/notes.txt", "Fixed things.");
    f.server.setBody ("/eol.txt", "The end.");
    const auto notes = f.server.address ("/notes.txt").toStdString();
    const auto eol = f.server.address ("/eol.txt").toStdString();
    const auto info = readFeed (
        f, "<x><VERSION major=\" 2\" minor=\"+3\" revision=\"99999999999\" compatibility=\"true\""
           " eol=\"Y\" encrypted=\"1\"><URL win=\"w.exe\" mac=\"m.dmg\" linux=\"https://h/l.run\""
           " winExtension=\".exe\" macExtension=\".dmg\" linuxExtension=\".run\" sha256=\"ab\"/>"
           "</VERSION><RELEASENOTES url=\"" +
               notes + "\"/><EOLNOTES url=\"" + eol + "\"/><FIRMWARE major=\"4\" minor=\"5\" revision=\"-6\"/></x>");
    // Numbers are read leniently: a leading space or plus sign is accepted, a value too large for
    // 32 bits is held at 4294967295, and the negative revision further down becomes 0.
    EXPECT_EQ (info.version, (UpdateVersion{2, 3, 4294967295u}));
    EXPECT_TRUE (info.compatibility);
    EXPECT_TRUE (info.eol);
    EXPECT_TRUE (info.encrypted);
    // Of the three platform addresses the Linux one is taken, together with its own extension.
    EXPECT_EQ (info.downloadUrl, "https://h/l.run");
    EXPECT_EQ (info.installerExtension, ".run");
    EXPECT_EQ (info.sha256, "ab");
    EXPECT_EQ (info.releaseNotes, "Fixed things.");
    EXPECT_EQ (info.eolNotes, "The end.");
    EXPECT_EQ (info.requiredFirmware, (UpdateVersion{4, 5, 0}));
}

TEST (AutoUpdateFeed, EdgeCases)
{
    UpdateServiceFixture f;
    f.server.setBody ("/html.txt", "<html><body>x</body></html>");
    const auto html = f.server.address ("/html.txt").toStdString();

    // Windows and macOS installers are never offered here; without a Linux one there is none.
    auto info = readFeed (f, "<x><VERSION major=\"2\" encrypted=\"\"><URL win=\"a\" mac=\"b\" winExtension=\".exe\""
                             " macExtension=\".dmg\"/></VERSION><RELEASENOTES url=\"" +
                                 html + "\"/></x>");
    EXPECT_EQ (info.downloadUrl, "");
    EXPECT_EQ (info.installerExtension, "");
    EXPECT_FALSE (info.encrypted);
    EXPECT_EQ (info.releaseNotes, ORBAutoUpdate::noReleaseNotesText);

    // A host's own key wins.
    info = readFeed (f, "<x><VERSION><URL linux=\"l\" beta=\"b\"/></VERSION></x>", true, "beta");
    EXPECT_EQ (info.downloadUrl, "b");

    // Empty notes addresses give the fallback; eol notes only with eol.
    info = readFeed (f, "<x><VERSION eol=\"0\"/><RELEASENOTES url=\"\"/><EOLNOTES url=\"" + html + "\"/></x>");
    EXPECT_EQ (info.releaseNotes, ORBAutoUpdate::noReleaseNotesText);
    EXPECT_EQ (info.eolNotes, "");
    info = readFeed (f, "<x><VERSION eol=\"1\"/><EOLNOTES url=\"\"/></x>");
    EXPECT_EQ (info.eolNotes, ORBAutoUpdate::noNotesText);
}

TEST (AutoUpdateFeed, NotesOutsideTheRuleAreNotFetched)
{
    UpdateServiceFixture f;
    TempFolder folder;
    const auto local = folder.file ("notes.txt");
    ASSERT_TRUE (local.replaceWithText ("secret"));
    // The same file is named once by path and once as a file URL, followed by plain HTTP to
    // another host and FTP on the local machine. None of the four may be read.
    const std::string refused[] = {local.getFullPathName().toStdString(),
                                   juce::URL (local).toString (false).toStdString(), "http://example.com/notes.txt",
                                   "ftp://127.0.0.1/notes.txt"};
    for (const auto& address : refused)
    {
        f.server.clearRequests();
        const auto info = readFeed (f, "<x><VERSION eol=\"1\"/><RELEASENOTES url=\"" + address +
                                           "\"/><EOLNOTES url=\"" + address + "\"/></x>");
        // A refused address leaves the notes empty and does not bring up the fallback text, unlike
        // an empty address.
        EXPECT_EQ (info.releaseNotes, "") << address;
        EXPECT_EQ (info.eolNotes, "") << address;
        // The one request is for the feed itself. The count is cleared at the start of each round
        // because the fixture is shared.
        EXPECT_EQ (f.server.getRequestCount(), 1u) << address;
    }
}

TEST (AutoUpdateFeed, InstallerFileNames)
{
    // The name comes from the last part of the path, without the query. Escapes are decoded and
    // separators then dropped, so "set%2F..%2Fup" ends as "set..up". An unsuitable extension is
    // left out while the name is kept. For ".sh" the leading dot goes first, leaving "sh", and the
    // extension is then added to give "sh.sh".
    const struct
    {
        const char* url;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"https://h/d/setup", "", "setup"},
        {"https://h/d/setup/", ".run", "setup.run"},
        {"https://h/d\\win\\setup", ".AppImage", "setup.AppImage"},
        {"https://h/d/setup?x=/y", ".deb", "setup.deb"},
        {"https://h/d/setup", "../x", "setup"},
        {"https://h/d/setup", ".", "setup"},
        {"https://h/d/setup", ".toolong12", "setup"},
        {"https://h/d/setup", ".a/b", "setup"},
        {"https://h/d/set%2F..%2Fup", "", "set..up"},
        {"https://h/d/..", ".run", ""},
        {"https://h/d/./", "", ""},
        {"https://h/", "", "h"},
        {"", ".run", ""},
        // Never a hidden name: leading dots go.
        {"https://h/dl/.bashrc", "", "bashrc"},
        {"https://h/dl/..profile", ".sh", "profile.sh"},
        {"https://h/dl/...", "", ""},
        // The installer's own extension exactly once.
        {"https://h/dl/installer.sh", ".sh", "installer.sh"},
        {"https://h/dl/installer.sh.sh", ".sh", "installer.sh"},
        {"https://h/dl/installer.SH", ".sh", "installer.sh"},
        {"https://h/dl/.sh", ".sh", "sh.sh"},
        {"https://h/dl/zq3.tar.gz", ".run", "zq3.tar.gz.run"},
    };
    for (const auto& c : cases)
    {
        juce::String reason;
        const auto name = InstallerFile::fileNameFor (c.url, c.extension, reason);
        EXPECT_EQ (name, c.expected) << c.url << " " << c.extension;
        // The reason is filled exactly when there is no name, so a caller can go by either.
        EXPECT_EQ (reason.isEmpty(), name.isNotEmpty()) << c.url;
    }
}

TEST (AutoUpdateSettings, FolderAndSkipFlag)
{
    TempFolder folder;
    juce::PropertySet settings;
    {
        ORBAutoUpdate updater (2, &settings);
        // With no folder stored, the home directory is used and also written to the settings, so
        // later reads find it there.
        EXPECT_EQ (updater.getInstallerFolder(),
                   juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());
        EXPECT_EQ (settings.getValue (SettingKeys::autoUpdateDir), updater.getInstallerFolder());
        EXPECT_FALSE (updater.getSkipCheck());
        updater.storeSkipCheck (true);
    }
    settings.setValue (SettingKeys::autoUpdateDir, folder.get().getFullPathName());
    // A second object on the same settings must see the folder stored meanwhile and the skip flag
    // set by the first, which no longer exists.
    ORBAutoUpdate updater (2, &settings);
    EXPECT_EQ (updater.getInstallerFolder(), folder.get().getFullPathName());
    EXPECT_TRUE (updater.getSkipCheck());
}
} // namespace
