/*
 * Drives the sharing client against a loopback HTTP server and checks both sides of the exchange:
 * the exact requests sent, and the pages, bytes or failure reasons made from the replies. A test
 * sets the server's routes first, then makes a call through WorkerClient, which runs it on another
 * thread and waits, and finally reads the recorded requests. The rules that need no network, such
 * as form building, product codes, reply parsing and the service address, are called directly as
 * static functions. A failed call must leave a reason and no stale results, and where input is
 * refused the server must have received nothing.
 */
#include "model/settings/GlobalConfiguration.h"
#include "sharing/VekChangeClient.h"
#include "support/servers/LoopbackHttpServer.h"
#include "support/servers/OffMessageThread.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Route = LoopbackHttpServer::Route;

/** The client driven from a thread of its own, as the browser's worker drives it. */
class WorkerClient : public VekChangeClient
{
public:
    using VekChangeClient::VekChangeClient;

    // Hides the base method of the same name, so the call inside is qualified; without that it
    // would call itself for ever. The flag and the page are captured by reference, which works
    // because offMessageThread() returns only after the work is done.
    bool search (const VekChangeSearchForm& form, VekChangePage& page)
    {
        bool ok = false;
        offMessageThread ([&] { ok = VekChangeClient::search (form, page); });
        return ok;
    }
    bool fetchFile (int kind, const juce::String& filename, juce::MemoryBlock& data)
    {
        bool ok = false;
        offMessageThread ([&] { ok = VekChangeClient::fetchFile (kind, filename, data); });
        return ok;
    }
    bool download (int kind, const VekChangeResult& result, juce::MemoryBlock& data)
    {
        bool ok = false;
        offMessageThread ([&] { ok = VekChangeClient::download (kind, result, data); });
        return ok;
    }
    // There is no result to hand back: a failed count is not reported to the caller.
    void postDownloadCount (int kind, juce::int32 id)
    {
        offMessageThread ([&] { VekChangeClient::postDownloadCount (kind, id); });
    }
};

/** The value of `name` in a form body, decoded as the service decodes it. */
juce::String formValue (const std::string& body, const juce::String& name)
{
    // Splits the body at "&" and compares the text before the first "=", so a value may itself
    // contain "=".
    for (const auto& pair : juce::StringArray::fromTokens (juce::String (body), "&", ""))
    {
        if (pair.upToFirstOccurrenceOf ("=", false, false) != name)
            continue;
        // Plus signs become spaces before the escapes are decoded. In the other order an escaped
        // "%2B" would first turn into "+" and then wrongly into a space.
        const auto raw = pair.fromFirstOccurrenceOf ("=", false, false).replaceCharacter ('+', ' ');
        // Collected as bytes and decoded at the end, because one character may span several
        // escapes: "%C3%A9" is a single letter in UTF-8.
        juce::MemoryOutputStream bytes;
        for (int i = 0; i < raw.length(); ++i)
        {
            // Both hex digits must lie within the text. In "50%25" the "%" is at index 2 and 2 + 2
            // < 5, so "25" is read as the byte 0x25, which is "%" again. A "%" too close to the
            // end is copied as it stands.
            if (raw[i] == '%' && i + 2 < raw.length())
            {
                bytes.writeByte (static_cast<char> (raw.substring (i + 1, i + 3).getHexValue32()));
                i += 2;
            }
            else
            {
                bytes.writeByte (static_cast<char> (raw[i]));
            }
        }
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int)bytes.getDataSize());
    }
    // Tells a field that was not sent from one sent with an empty value.
    return "<missing>";
}

class VekChangeClientTest : public ::testing::Test
{
protected:
    VekChangeClientTest()
        : client (server.address ("/vek/"), shortTimeouts())
    {
    }

    // Static because it is called while the members are still being constructed. The time factor
    // stretches the limit for slow test runs.
    static WebRequest::Options shortTimeouts()
    {
        WebRequest::Options o;
        o.timeoutMs = 5000 * ZQ3_TEST_TIME_FACTOR;
        return o;
    }

    // Sets the answer for later searches. Another call replaces it, so one test can go through
    // several replies.
    void reply (const std::string& body, int status = 200)
    {
        Route r;
        r.status = status;
        r.body = body;
        r.contentType = "application/json";
        server.setRoute ("/vek/vek-edit/search2.php", r);
    }

    // Returns copies of the requests whose target matches exactly, query included. They stay valid
    // after the server's list is cleared.
    std::vector<LoopbackHttpServer::Request> requestsTo (const std::string& target) const
    {
        std::vector<LoopbackHttpServer::Request> found;
        for (const auto& r : server.getRequests())
            if (r.target == target)
                found.push_back (r);
        return found;
    }

    // Must be declared before the client, whose constructor asks it for its address. Members are
    // constructed in the order of declaration.
    LoopbackHttpServer server;
    WorkerClient client;
};

//==============================================================================
TEST_F (VekChangeClientTest, FirstSearchSendsTheServicesExampleByteForByte)
{
    // Only the terms and the model are set, so the rest of the expected body comes from the form's
    // defaults: presets, 15 per page, page 1. Model 21 is sent as product 0. With no sort column
    // and no filter, those fields are absent.
    reply (R"({"totalPages": 0, "totalResults": 0, "results": []})");
    VekChangeSearchForm form;
    form.terms = "clean";
    form.productModelId = 21;
    VekChangePage page;
    ASSERT_TRUE (client.search (form, page)) << client.getFailureReason();

    const auto sent = requestsTo ("/vek/vek-edit/search2.php");
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].method, "POST");
    EXPECT_EQ (sent[0].body, "terms=clean&field=0&setup=0&product=0&searchType=preset&itemsPerPage=15&pageNumber=1");
    EXPECT_EQ (sent[0].headers.find ("content-type")->second, "application/x-www-form-urlencoded");
    // The service is used without any login, so no request may carry credentials.
    EXPECT_FALSE (sent[0].hasHeader ("authorization"));
    EXPECT_FALSE (sent[0].hasHeader ("cookie"));
}

TEST_F (VekChangeClientTest, TypedTextReachesTheServiceUnchanged)
{
    reply (R"({"totalResults": 0})");
    // Each text holds something that form encoding must escape or convert: separators, the escape
    // sign itself, a plus sign, spaces or letters outside ASCII.
    const char* texts[] = {"rock&roll", "50%", "a+b=c", "\xc3\xa9t\xc3\xa9 ok", ""};
    for (auto* text : texts)
    {
        // Each pass expects exactly one request, so those of the pass before have to go.
        server.clearRequests();
        VekChangeSearchForm form;
        form.terms = juce::String::fromUTF8 (text);
        form.filterText = juce::String::fromUTF8 (text);
        form.sortColumn = "downloads";
        form.sortForwards = false;
        VekChangePage page;
        ASSERT_TRUE (client.search (form, page)) << client.getFailureReason();
        const auto sent = requestsTo ("/vek/vek-edit/search2.php");
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (formValue (sent[0].body, "terms"), juce::String::fromUTF8 (text));
        EXPECT_EQ (formValue (sent[0].body, "sortBy"), "downloads");
        EXPECT_EQ (formValue (sent[0].body, "isSortedForwards"), "0");
        // The filter goes only when it is set, and last.
        if (*text != 0)
            EXPECT_TRUE (
                juce::String (sent[0].body).fromLastOccurrenceOf ("&", false, false).startsWith ("filterText="));
        else
            EXPECT_EQ (formValue (sent[0].body, "filterText"), "<missing>");
    }
}

// Compared as whole strings because the order of the fields is part of what is checked. The sort
// column brings its direction with it, and both are left out when no column is set. A space in the
// filter is sent as "+".
TEST (VekChangeSearchForm, FieldsComeInTheServicesOrder)
{
    VekChangeSearchForm form;
    form.field = 3;
    form.setup = 7;
    form.productModelId = 20;
    form.kind = VekChangeClient::kindCabs;
    form.itemsPerPage = 0;
    form.pageNumber = 4;
    EXPECT_EQ (VekChangeClient::buildSearchForm (form),
               "terms=&field=3&setup=7&product=14&searchType=cab&itemsPerPage=0&pageNumber=4");
    form.sortColumn = "name";
    form.filterText = "x y";
    EXPECT_EQ (VekChangeClient::buildSearchForm (form),
               "terms=&field=3&setup=7&product=14&searchType=cab&itemsPerPage=0"
               "&pageNumber=4&sortBy=name&isSortedForwards=1&filterText=x+y");
}

// The code can depend on the kind: model 3 is 3 for presets but 0 for cabinets. An unknown model,
// 99, also gives 0, so 0 does not identify model 21.
TEST (VekChangeSearchForm, ProductCodesPerModelAndKind)
{
    struct Case
    {
        int modelId, preset, cab;
    };
    const Case cases[] = {{21, 0, 0}, {20, 14, 14}, {5, 4, 4},  {3, 3, 0},   {99, 0, 0},  {6, 10, 0},
                          {7, 10, 0}, {8, 5, 0},    {10, 4, 4}, {16, 11, 0}, {17, 12, 0}, {18, 13, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ (VekChangeClient::productCode (c.modelId, VekChangeClient::kindPresets), c.preset) << c.modelId;
        EXPECT_EQ (VekChangeClient::productCode (c.modelId, VekChangeClient::kindCabs), c.cab) << c.modelId;
    }
}

//==============================================================================
TEST (VekChangeReplies, AValidPageFillsResultsAndRecords)
{
    // The first result carries the fields of both kinds, so that parsing it once as a preset and
    // once as a cabinet shows which of them each kind takes. The second has little more than an
    // id, to show the defaults.
    const juce::String text = R"({"totalPages": 3, "totalResults": 31, "results": [
        {"id": 12, "name": "Clean", "author": "Ann", "date": "2026-01-02", "downloads": 5, "description": "d",
         "filename": "clean.syx", "timbrefit": true, "fw": "4.1", "genre": "Jazz", "artist": "A", "song": "S",
         "instrument": "Gtr", "cabtype": "4x12", "lumora": true, "live": true},
        {"id": 13, "name": "Second"}]})";

    VekChangePage presets;
    ASSERT_TRUE (VekChangeClient::parseSearchResults (text, VekChangeClient::kindPresets, 15, presets));
    EXPECT_EQ (presets.totalPages, 3);
    EXPECT_EQ (presets.totalResults, 31);
    // The page holds the rows twice, as the raw parsed array and as typed records, and both must
    // have the same length.
    ASSERT_EQ (presets.results.size(), 2);
    EXPECT_EQ (presets.results[0]["name"].toString(), "Clean");
    ASSERT_EQ (presets.records.size(), 2u);
    const auto& r = presets.records[0];
    EXPECT_EQ (r.id, 12);
    EXPECT_EQ (r.name, "Clean");
    EXPECT_EQ (r.author, "Ann");
    EXPECT_EQ (r.date, "2026-01-02");
    EXPECT_EQ (r.downloads, 5);
    EXPECT_EQ (r.description, "d");
    EXPECT_EQ (r.filename, "clean.syx");
    EXPECT_TRUE (r.timbrefit);
    EXPECT_EQ (r.fw, "4.1");
    EXPECT_EQ (r.genre, "Jazz");
    EXPECT_EQ (r.artist, "A");
    EXPECT_EQ (r.song, "S");
    EXPECT_EQ (r.instrument, "Gtr");
    // Cabinet fields stay empty on a preset record.
    EXPECT_EQ (r.cabtype, "");
    EXPECT_FALSE (r.lumora);
    EXPECT_FALSE (r.live);
    // Missing keys read as 0, empty or false.
    EXPECT_EQ (presets.records[1].downloads, 0);
    EXPECT_EQ (presets.records[1].author, "");
    EXPECT_FALSE (presets.records[1].timbrefit);

    // The same text as before: now the cabinet fields are filled, and preset fields such as the
    // genre stay empty.
    VekChangePage cabs;
    ASSERT_TRUE (VekChangeClient::parseSearchResults (text, VekChangeClient::kindCabs, 15, cabs));
    EXPECT_EQ (cabs.records[0].cabtype, "4x12");
    EXPECT_TRUE (cabs.records[0].lumora);
    EXPECT_TRUE (cabs.records[0].live);
    EXPECT_EQ (cabs.records[0].fw, "");
    EXPECT_EQ (cabs.records[0].genre, "");
}

// The total decides before the rows do. If it is 0, negative or absent, any rows are dropped,
// though a negative total is still reported as it came. With 0 items per page the total serves as
// the page size, so a total of 2 keeps two rows.
TEST (VekChangeReplies, TotalsDecideWhetherTheTabIsCleared)
{
    struct Case
    {
        const char* text;
        int itemsPerPage;
        int total;
        int rows;
    };
    const Case cases[] = {
        // total 40 and no "results": the total stays, no rows
        {R"({"totalResults": 40})", 15, 40, 0},
        {R"({"totalResults": 40, "results": "none"})", 15, 40, 0},
        // a total of 0 clears the tab whatever the results say
        {R"({"totalResults": 0, "results": [{"id": 1}]})", 15, 0, 0},
        {R"({"totalResults": -5, "results": [{"id": 1}]})", 15, -5, 0},
        // "All" takes the total as the page size
        {R"({"totalResults": 2, "results": [{"id": 1}, {"id": 2}]})", 0, 2, 2},
        {R"({"totalResults": 0, "results": [{"id": 1}]})", 0, 0, 0},
        {R"({"results": [{"id": 1}]})", 15, 0, 0},
    };
    for (const auto& c : cases)
    {
        VekChangePage page;
        ASSERT_TRUE (VekChangeClient::parseSearchResults (c.text, VekChangeClient::kindPresets, c.itemsPerPage, page))
            << c.text;
        EXPECT_TRUE (page.ok);
        EXPECT_EQ (page.totalResults, c.total) << c.text;
        // Must hold for missing or unusable "results" too, so that code reading the page can ask
        // for its size without checking the type.
        EXPECT_TRUE (page.results.isArray()) << c.text;
        EXPECT_EQ (page.results.size(), c.rows) << c.text;
        EXPECT_EQ (static_cast<int> (page.records.size()), c.rows) << c.text;
    }
}

TEST (VekChangeReplies, OutOfRangeNumbersAreClampedAndBrokenTextIsReplaced)
{
    // 3000000000 is above the 32-bit limit of 2147483647 and is held there, as is 1e300; -1e300
    // stops at the lower limit. 1e999 is too large even for a double and reads as 0 instead of the
    // maximum. A plain cast of such values would be undefined behaviour.
    const char bytes[] = "{\"totalResults\": 1e300, \"results\": [{\"id\": 1e300, \"downloads\": 3000000000, "
                         "\"name\": \"ab\xff\xfe\"}, {\"id\": -1e300, \"downloads\": 1e999}]}";
    VekChangePage page;
    ASSERT_TRUE (
        VekChangeClient::parseSearchResults (juce::String::fromUTF8 (bytes), VekChangeClient::kindPresets, 15, page));
    EXPECT_EQ (page.totalResults, std::numeric_limits<juce::int32>::max());
    ASSERT_EQ (page.records.size(), 2u);
    EXPECT_EQ (page.records[0].id, std::numeric_limits<juce::int32>::max());
    EXPECT_EQ (page.records[0].downloads, std::numeric_limits<juce::int32>::max());
    EXPECT_EQ (page.records[1].id, std::numeric_limits<juce::int32>::min());
    EXPECT_EQ (page.records[1].downloads, 0);
}

TEST_F (VekChangeClientTest, BrokenUtf8InAReplyBecomesValidText)
{
    // The name holds one valid two-byte letter and then two bad bytes. The last one, C3, announces
    // a second byte, but the closing quote follows. If decoding swallowed that quote, the JSON
    // around it would no longer parse.
    reply ("{\"totalResults\": 1, \"results\": [{\"id\": 1, \"name\": \"Cr\xc3\xa8me \xff\xc3\"}]}");
    VekChangeSearchForm form;
    VekChangePage page;
    ASSERT_TRUE (client.search (form, page)) << client.getFailureReason();
    ASSERT_EQ (page.records.size(), 1u);
    const auto name = page.records[0].name;
    EXPECT_TRUE (name.startsWith (juce::String::fromUTF8 ("Cr\xc3\xa8me ")));
    EXPECT_TRUE (name.containsChar (0xFFFD));
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), (int)name.getNumBytesAsUTF8()));
}

TEST_F (VekChangeClientTest, FailedSearchesReportAReasonAndClearThePage)
{
    // Each pass wraps the text in one more object, up to 100 levels. The outermost one alone would
    // be a readable reply with a total of 0, so the refusal comes from the depth.
    std::string deep = "1";
    for (int i = 0; i < 100; ++i)
        deep = "{\"totalResults\": 0, \"a\": " + deep + "}";
    // Well-formed JSON with a usable total, so its size is the only ground for refusing it.
    const std::string nineMegabytes = "{\"totalResults\": 1, \"pad\": \"" + std::string (9 * 1024 * 1024, 'x') + "\"}";
    struct Case
    {
        const char* name;
        std::string body;
        int status;
        // The reason must contain the first text and must not contain reasonLacks. That default
        // occurs in no message, so cases that leave it alone pass the second check.
        const char* reasonHolds;
        int itemsPerPage = 15;
        const char* reasonLacks = "<never>";
    };
    // The status is judged before the body: the 500 case carries a readable page that must not be
    // used. For an oversized reply the advice depends on the page size. It appears at 30 and for
    // all results, but not at 15.
    const Case cases[] = {
        {"not JSON", "<html>oops</html>", 200, "could not be read"},
        {"500 with JSON", R"({"totalResults": 3, "results": [{"id": 1}]})", 500, "500"},
        {"404", "not found", 404, "404"},
        {"empty", "", 200, "could not be read"},
        {"an array", "[1, 2]", 200, "could not be read"},
        // Fewer results per page are offered only when fewer can be chosen.
        {"9 MB at 15 a page", nineMegabytes, 200, "too large to read", 15, "fewer"},
        {"9 MB at 30 a page", nineMegabytes, 200, "choose fewer results per page", 30},
        {"9 MB for all", nineMegabytes, 200, "choose fewer results per page", 0},
        {"100 deep", deep, 200, "could not be read"},
    };
    for (const auto& c : cases)
    {
        reply (c.body, c.status);
        VekChangePage page;
        // Filled beforehand, so that the check for empty records proves the failed search cleared
        // them.
        page.records.resize (3);
        VekChangeSearchForm form;
        form.itemsPerPage = c.itemsPerPage;
        EXPECT_FALSE (client.search (form, page)) << c.name;
        EXPECT_FALSE (page.failureReason.contains (c.reasonLacks)) << c.name << ": " << page.failureReason;
        EXPECT_FALSE (page.ok) << c.name;
        EXPECT_TRUE (page.failureReason.contains (c.reasonHolds)) << c.name << ": " << page.failureReason;
        EXPECT_EQ (client.getFailureReason(), page.failureReason) << c.name;
        EXPECT_EQ (page.totalResults, 0) << c.name;
        EXPECT_TRUE (page.results.isArray()) << c.name;
        EXPECT_EQ (page.results.size(), 0) << c.name;
        EXPECT_TRUE (page.records.empty()) << c.name;
    }

    // An empty page is a success without a reason.
    reply (R"({"totalResults": 0, "results": []})");
    // The client has just failed several times, so this also shows that an old reason is not
    // carried into a successful page.
    VekChangePage empty;
    EXPECT_TRUE (client.search (VekChangeSearchForm(), empty));
    EXPECT_TRUE (empty.ok);
    EXPECT_TRUE (empty.failureReason.isEmpty());
}

//==============================================================================
TEST_F (VekChangeClientTest, DownloadReturnsTheBytesAndThenPostsTheCount)
{
    // Runs through all 256 byte values eight times. Zero bytes and invalid UTF-8 are among them,
    // so treating the file as text anywhere on the way would shorten or change it.
    std::string file;
    for (int i = 0; i < 2048; ++i)
        file.push_back (static_cast<char> (i & 0xFF));
    Route r;
    r.body = file;
    server.setRoute ("/vek/presets/clean.syx", r);
    server.setRoute ("/vek/cabs/cab.syx", r);
    // The count has a route of its own, and the same route serves both kinds; the kind travels in
    // the form.
    server.setBody ("/vek/vek-edit/dl-count.php", R"({"success": true, "message": "ok"})", "application/json");

    VekChangeResult result;
    result.id = 7;
    result.filename = "clean.syx";
    juce::MemoryBlock data;
    ASSERT_TRUE (client.download (VekChangeClient::kindPresets, result, data)) << client.getFailureReason();
    EXPECT_EQ (std::string (static_cast<const char*> (data.getData()), data.getSize()), file);

    result.filename = "cab.syx";
    result.id = 8;
    ASSERT_TRUE (client.download (VekChangeClient::kindCabs, result, data)) << client.getFailureReason();

    // Two downloads make four requests, each file followed by its count. The count comes second
    // because it may be posted only once the file has arrived.
    const auto all = server.getRequests();
    ASSERT_EQ (all.size(), 4u);
    EXPECT_EQ (all[0].method, "GET");
    EXPECT_EQ (all[1].target, "/vek/vek-edit/dl-count.php");
    EXPECT_EQ (all[1].method, "POST");
    EXPECT_EQ (all[1].body, "id=7&searchType=preset");
    EXPECT_EQ (all[2].target, "/vek/cabs/cab.syx");
    EXPECT_EQ (all[3].body, "id=8&searchType=cab");
    for (const auto& q : all)
    {
        EXPECT_FALSE (q.hasHeader ("authorization"));
        EXPECT_FALSE (q.hasHeader ("cookie"));
    }
}

// A file that did not arrive must not be counted. The total of one request shows that nothing
// followed the failed one, and the block stays empty instead of holding the error page.
TEST_F (VekChangeClientTest, AFailedDownloadPostsNoCount)
{
    Route missing;
    missing.status = 404;
    missing.body = "<html>Not Found</html>";
    server.setRoute ("/vek/presets/gone.syx", missing);
    VekChangeResult result;
    result.id = 9;
    result.filename = "gone.syx";
    juce::MemoryBlock data;
    EXPECT_FALSE (client.download (VekChangeClient::kindPresets, result, data));
    EXPECT_EQ (data.getSize(), 0u);
    EXPECT_TRUE (client.getFailureReason().contains ("404")) << client.getFailureReason();
    EXPECT_EQ (server.getRequestCount(), 1u);
    EXPECT_TRUE (requestsTo ("/vek/vek-edit/dl-count.php").empty());
}

TEST_F (VekChangeClientTest, TheCountStaysSilentWhateverItsReply)
{
    server.setBody ("/vek/presets/a.syx", "bytes");
    // The count fails in both status and body. The download still succeeds, because the file is
    // already there and the count is a side matter.
    Route broken;
    broken.status = 500;
    broken.body = "not json";
    server.setRoute ("/vek/vek-edit/dl-count.php", broken);
    VekChangeResult result;
    result.id = 1;
    result.filename = "a.syx";
    juce::MemoryBlock data;
    EXPECT_TRUE (client.download (VekChangeClient::kindPresets, result, data));
    EXPECT_EQ (requestsTo ("/vek/vek-edit/dl-count.php").size(), 1u);

    // No id, no count.
    server.clearRequests();
    // A negative id means the result has none, so the call returns without sending anything.
    client.postDownloadCount (VekChangeClient::kindPresets, -1);
    EXPECT_EQ (server.getRequestCount(), 0u);
}

// In a path a space is "%20", unlike the "+" used in form bodies, and a plus sign must be "%2B".
// The routes are registered in their escaped form, because the server compares the target as it
// was sent.
TEST_F (VekChangeClientTest, AFileNameIsOneEscapedPathSegment)
{
    server.setBody ("/vek/presets/a%20b.syx", "spaced");
    server.setBody ("/vek/cabs/%C3%A9%2B%25.syx", "escaped");
    juce::MemoryBlock data;
    ASSERT_TRUE (client.fetchFile (VekChangeClient::kindPresets, "a b.syx", data)) << client.getFailureReason();
    EXPECT_EQ (data.toString(), "spaced");
    ASSERT_TRUE (client.fetchFile (VekChangeClient::kindCabs, juce::String::fromUTF8 ("\xc3\xa9+%.syx"), data))
        << client.getFailureReason();
    EXPECT_EQ (data.toString(), "escaped");
    EXPECT_EQ (server.getRequests()[0].target, "/vek/presets/a%20b.syx");
}

TEST_F (VekChangeClientTest, RefusedFileNamesSendNothing)
{
    // Covers both kinds of slash, the parent folder, an empty name, the characters that begin a
    // query or fragment, control characters and excessive length. The literal with \x01 is split
    // in two because the following "b" is a hex digit and would otherwise join the escape.
    const juce::String names[] = {"../x",
                                  "x/y",
                                  "a\\b",
                                  "",
                                  "..",
                                  "x?y",
                                  "x#y",
                                  "a\x01"
                                  "b",
                                  "a\nb",
                                  juce::String::repeatedString ("n", 256)};
    for (const auto& name : names)
    {
        VekChangeResult result;
        result.id = 3;
        result.filename = name;
        juce::MemoryBlock data;
        EXPECT_FALSE (client.download (VekChangeClient::kindPresets, result, data)) << name;
        EXPECT_TRUE (client.getFailureReason().isNotEmpty()) << name;
    }
    // Checked after the loop, so it covers every name: each was refused before a connection was
    // made.
    EXPECT_EQ (server.getRequestCount(), 0u);
    // The boundary is inclusive: 255 characters pass and the 256 above do not. checkFileName()
    // returns the reason for a refusal, so an empty string means accepted.
    EXPECT_TRUE (VekChangeClient::checkFileName (juce::String::repeatedString ("n", 255)).isEmpty());
}

//==============================================================================
TEST (VekChangeService, TheAddressComesFromTheSettingAndObeysTheAddressRule)
{
    juce::PropertySet settings;
    EXPECT_EQ (VekChangeClient::serviceAddressFromSettings (settings), "");

    struct Case
    {
        const char* setting;
        const char* address;
    };
    // An accepted address is trimmed and ends in a slash, so that paths can be appended to it.
    // Plain http passes for the loopback host but not for svc.example. Other schemes, a user name
    // or a query make the result empty, which counts as no service.
    const Case cases[] = {
        {"", ""},
        {"https://svc.example/vek", "https://svc.example/vek/"},
        {"  https://svc.example/  ", "https://svc.example/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"http://svc.example/", ""},
        {"ftp://svc.example/", ""},
        {"https://u:p@svc.example/", ""},
        {"https://svc.example/?x=1", ""},
        {"file:///tmp/", ""},
    };
    for (const auto& c : cases)
    {
        settings.setValue (SettingKeys::sharingServiceUrl, c.setting);
        EXPECT_EQ (VekChangeClient::serviceAddressFromSettings (settings), juce::String (c.address)) << c.setting;
    }
}

TEST (VekChangeService, WithoutAServiceNothingIsSentAndTheReasonNamesTheSetting)
{
    // The server's own address, refused for its user name: were anything sent, it would arrive.
    LoopbackHttpServer server;
    // The user name is inserted by replacing the scheme's prefix, so host and port still point at
    // the running server.
    WorkerClient client (server.address ("/").replace ("http://", "http://user@"));
    EXPECT_FALSE (client.isConfigured());
    VekChangePage page;
    EXPECT_FALSE (client.search (VekChangeSearchForm(), page));
    EXPECT_TRUE (page.failureReason.contains ("SHARING_SERVICE_URL"));
    juce::MemoryBlock data;
    EXPECT_FALSE (client.fetchFile (VekChangeClient::kindPresets, "a.syx", data));
    EXPECT_TRUE (client.getFailureReason().contains ("SHARING_SERVICE_URL"));
    // Returns nothing and reports nothing, so the request count below is the only way to see that
    // it was held back.
    client.postDownloadCount (VekChangeClient::kindPresets, 1);
    EXPECT_EQ (server.getRequestCount(), 0u);
}
} // namespace
