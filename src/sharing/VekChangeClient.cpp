/*
 * Sends searches, file fetches and download counts to one base address, and turns the replies into
 * page records or file bytes. A search clears the page, posts the form body, then decodes the
 * reply and parses it into the page; a download fetches the file first and posts the count
 * afterwards. Calls without a WebRequest build one from the stored options and forward to the
 * overload that takes one. Searches and fetches share failureReason and clear it on entry, so it
 * describes the latest of them, while the count post leaves it alone.
 */
#include "sharing/VekChangeClient.h"

#include "model/settings/GlobalConfiguration.h"
#include "platform/parsing/SafeJson.h"
#include "platform/parsing/TextDecoding.h"
#include "platform/web/WebAddressRule.h"

namespace
{
const char* const notConfiguredText =
    "No preset-sharing service is set up: set SHARING_SERVICE_URL in the settings file to its https address.";

// A cabCode of 0 is also what an unlisted model gets, so a cab search for such a row sends the
// same product value as an unknown model.
struct ProductCodes
{
    int modelId;
    int presetCode;
    int cabCode;
};

// Model 10 gives 4 for either kind, while model 16 gives 11 for presets and 0 for cabs. Models 6
// and 7 share preset code 10, so a code cannot be mapped back to one model.
constexpr ProductCodes productCodes[] = {
    {3, 3, 0},  {5, 4, 4},   {6, 10, 0},  {7, 10, 0},  {8, 5, 0},
    {10, 4, 4}, {16, 11, 0}, {17, 12, 0}, {18, 13, 0}, {20, 14, 14},
};
} // namespace

VekChangeClient::VekChangeClient (const juce::String& address, const WebRequest::Options& options)
    : baseAddress (normaliseServiceAddress (address))
    , requestOptions (options)
{
}

juce::String VekChangeClient::normaliseServiceAddress (const juce::String& address)
{
    // An empty return is the refusal signal: it becomes baseAddress, and isConfigured() tests just
    // that.
    auto base = address.trim();
    // Paths are appended to the base, so it can hold no query or fragment.
    if (base.isEmpty() || base.containsAnyOf ("?#") || WebAddressRule::check (base).isNotEmpty())
        return {};
    // The paths and folders carry no leading slash, so without this one "app" and "presets/" would
    // join as "apppresets/".
    if (!base.endsWithChar ('/'))
        base << '/';
    return base;
}

juce::String VekChangeClient::serviceAddressFromSettings (juce::PropertySet& settings)
{
    return normaliseServiceAddress (settings.getValue (SettingKeys::sharingServiceUrl));
}

int VekChangeClient::productCode (int modelId, int kind)
{
    for (const auto& p : productCodes)
        if (p.modelId == modelId)
            return kind == kindCabs ? p.cabCode : p.presetCode;
    return 0;
}

// Any kind other than kindCabs counts as a preset, as in productCode and fileAddress, so the
// product code and the search type in one body agree.
juce::String VekChangeClient::kindWord (int kind) { return kind == kindCabs ? "cab" : "preset"; }

juce::String VekChangeClient::buildSearchForm (const VekChangeSearchForm& form)
{
    // Escaping keeps an "&" or "=" typed into the terms from starting another field; the numeric
    // fields need none.
    const auto value = [] (const juce::String& v) { return WebRequest::formEscape (v); };

    juce::String body;
    // With default fields, model 5 and kindCabs, this gives
    // "terms=&field=0&setup=0&product=4&searchType=cab&itemsPerPage=15&pageNumber=1".
    body << "terms=" << value (form.terms) << "&field=" << form.field << "&setup=" << form.setup
         << "&product=" << productCode (form.productModelId, form.kind) << "&searchType=" << kindWord (form.kind)
         << "&itemsPerPage=" << form.itemsPerPage << "&pageNumber=" << form.pageNumber;
    if (form.sortColumn.isNotEmpty())
        body << "&sortBy=" << value (form.sortColumn) << "&isSortedForwards=" << (form.sortForwards ? "1" : "0");
    if (form.filterText.isNotEmpty())
        body << "&filterText=" << value (form.filterText);
    return body;
}

bool VekChangeClient::search (const VekChangeSearchForm& form, VekChangePage& page)
{
    WebRequest request (requestOptions);
    return search (form, page, request);
}

bool VekChangeClient::search (const VekChangeSearchForm& form, VekChangePage& page, WebRequest& request)
{
    // Cleared before any check, so a failed search leaves no rows from an earlier one.
    page = {};
    // A default var is void and its getArray() returns null; an empty array can be walked without
    // a check.
    page.results = juce::Array<juce::var>();
    failureReason.clear();

    if (!isConfigured())
    {
        failureReason = page.failureReason = notConfiguredText;
        return false;
    }

    // The cap is set on each call because one request may serve several: download() needs 16 MB
    // for the file, then 64 KB for the count.
    request.setMaxBytes (maxSearchReplyBytes);
    juce::MemoryBlock reply;
    if (!request.postForm (baseAddress + searchPath, buildSearchForm (form), reply))
    {
        // An oversized reply gets its own wording, since a smaller page may cure it; other
        // failures keep the request's reason.
        failureReason = request.getFailure() == WebRequest::Failure::tooLarge ? tooLargeReason (form.itemsPerPage)
                                                                              : request.getFailureReason();
        page.failureReason = failureReason;
        return false;
    }

    if (!parseSearchResults (TextDecoding::fromUtf8Lossy (reply), form.kind, form.itemsPerPage, page))
    {
        // The parser is static and can report only through the page, so its reason is copied here
        // for getFailureReason().
        failureReason = page.failureReason;
        return false;
    }
    return true;
}

juce::String VekChangeClient::tooLargeReason (int itemsPerPage)
{
    // The smallest page size leaves nothing fewer to choose.
    if (itemsPerPage == 0 || itemsPerPage > smallestPageSize)
        return "The search found more than fits in one reply: choose fewer results per page.";
    return "The search's reply is too large to read: it is larger than the " +
           juce::String (maxSearchReplyBytes / (1024 * 1024)) + " MB this editor accepts.";
}

bool VekChangeClient::parseSearchResults (const juce::String& replyText, int kind, int itemsPerPage,
                                          VekChangePage& page)
{
    page = {};
    page.results = juce::Array<juce::var>();

    const auto reply = SafeJson::parse (replyText);
    // (JUCE counts an array as an object too.)
    if (reply.getDynamicObject() == nullptr)
    {
        page.failureReason = "The sharing service's reply could not be read.";
        return false;
    }

    // Set before the rows are read, so a zero total or a missing list still counts as success.
    page.ok = true;
    page.totalPages = SafeJson::getInt32 (reply, "totalPages");
    page.totalResults = SafeJson::getInt32 (reply, "totalResults");

    // A negative total (outside input) clears the tab as a total of 0 does.
    const int pageSize = itemsPerPage == 0 ? page.totalResults : itemsPerPage;
    // With 40 results and a page size of 15 the minimum is 15 and rows are read. For "all" the
    // page size is the total itself, so the total alone decides.
    if (juce::jmin (page.totalResults, pageSize) <= 0)
        return true;

    const auto& results = reply.getDynamicObject()->getProperty ("results");
    // Anything but an array here leaves the empty array set at the top in place.
    if (auto* array = results.getArray())
        page.results = *array;

    // Not null, because page.results holds an array on either path above.
    const auto* copied = page.results.getArray();
    page.records.reserve (static_cast<size_t> (copied->size()));
    // Record i comes from element i, so both lists share one index. The row count is the array's
    // own length, not the totals.
    for (const auto& element : *copied)
        page.records.push_back (makeResult (element, kind));
    return true;
}

VekChangeResult VekChangeClient::makeResult (const juce::var& element, int kind)
{
    // Fields belonging to the other kind keep their defaults.
    VekChangeResult r;
    r.id = SafeJson::getInt32 (element, "id");
    r.author = SafeJson::getString (element, "author");
    r.name = SafeJson::getString (element, "name");
    r.date = SafeJson::getString (element, "date");
    r.downloads = SafeJson::getInt32 (element, "downloads");
    r.description = SafeJson::getString (element, "description");
    r.filename = SafeJson::getString (element, "filename");
    r.timbrefit = SafeJson::getBool (element, "timbrefit");

    if (kind == kindCabs)
    {
        r.cabtype = SafeJson::getString (element, "cabtype");
        r.lumora = SafeJson::getBool (element, "lumora");
        r.live = SafeJson::getBool (element, "live");
    }
    else
    {
        r.fw = SafeJson::getString (element, "fw");
        r.genre = SafeJson::getString (element, "genre");
        r.artist = SafeJson::getString (element, "artist");
        r.song = SafeJson::getString (element, "song");
        r.instrument = SafeJson::getString (element, "instrument");
    }
    return r;
}

juce::String VekChangeClient::checkFileName (const juce::String& filename)
{
    if (filename.isEmpty())
        return "This result names no file to download.";
    // The limit counts UTF-8 bytes, not characters: 200 two-byte characters make 400 bytes and are
    // refused.
    if (static_cast<int> (filename.getNumBytesAsUTF8()) > maxFileNameBytes)
        return "This result's file name is too long to download.";
    // The name must stay one path segment, with no query or fragment. Two dots are refused
    // anywhere, so "a..b" fails too.
    if (filename.containsAnyOf ("/\\?#") || filename.contains (".."))
        return "This result's file name is not a plain file name.";
    for (auto p = filename.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7F)
            return "This result's file name holds control characters.";
    return {};
}

juce::String VekChangeClient::fileAddress (int kind, const juce::String& filename) const
{
    return baseAddress + (kind == kindCabs ? cabFolder : presetFolder) + WebRequest::pathSegmentEscape (filename);
}

bool VekChangeClient::fetchFile (int kind, const juce::String& filename, juce::MemoryBlock& data)
{
    WebRequest request (requestOptions);
    return fetchFile (kind, filename, data, request);
}

bool VekChangeClient::fetchFile (int kind, const juce::String& filename, juce::MemoryBlock& data, WebRequest& request)
{
    // Emptied first, so an early return leaves no bytes of a previous file.
    data.reset();
    failureReason.clear();
    if (!isConfigured())
    {
        failureReason = notConfiguredText;
        return false;
    }
    if (auto reason = checkFileName (filename); reason.isNotEmpty())
    {
        failureReason = reason;
        return false;
    }

    request.setMaxBytes (maxDownloadBytes);
    if (!request.get (fileAddress (kind, filename), data))
    {
        failureReason = request.getFailureReason();
        return false;
    }
    return true;
}

bool VekChangeClient::download (int kind, const VekChangeResult& result, juce::MemoryBlock& data)
{
    WebRequest request (requestOptions);
    return download (kind, result, data, request);
}

bool VekChangeClient::download (int kind, const VekChangeResult& result, juce::MemoryBlock& data, WebRequest& request)
{
    if (!fetchFile (kind, result.filename, data, request))
        return false;
    // A failed count does not change the result, because the caller already has the file. Using
    // the same request lets a cancel reach this step too.
    postDownloadCount (kind, result.id, request);
    return true;
}

void VekChangeClient::postDownloadCount (int kind, juce::int32 id)
{
    WebRequest request (requestOptions);
    postDownloadCount (kind, id, request);
}

void VekChangeClient::postDownloadCount (int kind, juce::int32 id, WebRequest& request)
{
    // An id of 0 is still sent.
    if (id < 0 || !isConfigured())
        return;

    request.setMaxBytes (maxCountReplyBytes);
    juce::MemoryBlock reply;
    const auto body = "id=" + juce::String (id) + "&searchType=" + kindWord (kind);
    if (!request.postForm (baseAddress + countPath, body, reply))
        return;

    // Read as the service sends it; nothing depends on what it says.
    const auto answer = SafeJson::parse (reply);
    juce::ignoreUnused (SafeJson::getBool (answer, "success"), SafeJson::getString (answer, "message"));
}
