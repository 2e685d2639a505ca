/*
 * Holds two lists of entries in memory and answers searches and download counts from them through
 * handlers on the loopback server. A search passes an optional stall, then filters, sorts and cuts
 * out one page of a copy of the list; a count changes the stored entries, so later searches see
 * it. Handlers run on the server's threads, so one lock guards the entries and another guards the
 * stall. Tests point the settings at the server before the client reads them, and afterwards read
 * back the recorded requests.
 */
#pragma once

// A sharing service of the tests' own on the loopback server: a catalogue of presets and
// cabinets searched with paging, sort, filter and terms at the server, files served from
// "presets/" and "cabs/", download counts that raise a result's "downloads". Every search
// and file request is recorded by the server.

#include "model/settings/GlobalConfiguration.h"
#include "support/servers/LoopbackHttpServer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sharingtest
{
/** The value of `name` in a form body, decoded as a service decodes it; "<missing>" without. */
inline juce::String formValue (const std::string& body, const juce::String& name)
{
    // The first pair with the name wins. Names are compared without decoding, so an escaped name
    // in the body is not found.
    for (const auto& pair : juce::StringArray::fromTokens (juce::String (body), "&", ""))
    {
        if (pair.upToFirstOccurrenceOf ("=", false, false) != name)
            continue;
        // Plus signs turn into spaces before the escapes are decoded; the other way round, a real
        // plus sent as %2B would be lost. "a%2Bb+c" gives "a+b c".
        const auto raw = pair.fromFirstOccurrenceOf ("=", false, false).replaceCharacter ('+', ' ');
        // Bytes are collected first and read as UTF-8 at the end, because one letter may span
        // several escapes, as in %C3%A9.
        juce::MemoryOutputStream bytes;
        for (int i = 0; i < raw.length(); ++i)
        {
            // A percent sign without two characters after it is kept as it stands, so "50%" stays
            // "50%".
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
    // Differs from a field that was sent empty, which gives an empty string.
    return "<missing>";
}

struct CatalogueEntry
{
    int id = 0;
    juce::String name;
    juce::String filename;
    int downloads = 0;
};

class SharingCatalogue
{
public:
    static constexpr const char* searchPath = "/vek-edit/search2.php";
    static constexpr const char* countPath = "/vek-edit/dl-count.php";

    /** `presets` results named "Preset 1" ... with files "preset-N.syx", all serving
        `fileBytes`; `cabs` likewise. */
    SharingCatalogue (int presets, int cabs, const std::string& fileBytes = "F0 file F7")
    {
        // Downloads start equal to the number, so sorting by downloads has a known order from the
        // start.
        for (int i = 1; i <= presets; ++i)
            presetEntries.push_back ({i, "Preset " + juce::String (i), "preset-" + juce::String (i) + ".syx", i});
        // Cabinet ids start at 1001 because a count looks an id up in both lists. More than 1000
        // presets would make the ids overlap.
        for (int i = 1; i <= cabs; ++i)
            cabEntries.push_back ({1000 + i, "Cab " + juce::String (i), "cab-" + juce::String (i) + ".syx", 0});
        for (const auto& e : presetEntries)
            setFile ("/presets/" + e.filename.toStdString(), fileBytes);
        for (const auto& e : cabEntries)
            setFile ("/cabs/" + e.filename.toStdString(), fileBytes);

        // Registered after the lists are filled, since a handler may run on another thread as soon
        // as a request arrives.
        server.setHandler (searchPath, [this] (const LoopbackHttpServer::Request& r) { return search (r); });
        server.setHandler (countPath, [this] (const LoopbackHttpServer::Request& r) { return count (r); });
    }

    /** The service's base address for SHARING_SERVICE_URL. */
    juce::String baseAddress() const { return server.address ("/"); }

    void configure (juce::PropertySet& settings) const
    {
        settings.setValue (SettingKeys::sharingServiceUrl, baseAddress());
    }

    // Lets held searches go before the server member is destroyed; otherwise its shutdown could
    // have to wait for them.
    ~SharingCatalogue() { stallSearches (false); }

    /** While on, every search holds its reply (at most the server's own bound); turned off,
        the held replies answer. */
    void stallSearches (bool on)
    {
        {
            // The flag changes under the lock so that a search about to wait cannot miss the
            // wake-up.
            const std::lock_guard<std::mutex> lock (stallMutex);
            stalling = on;
        }
        stallWake.notify_all();
    }

    void setFile (const std::string& path, const std::string& bytes)
    {
        server.setBody (path, bytes, "application/octet-stream");
    }

    /** The search requests' bodies, oldest first. */
    std::vector<std::string> searches() const { return bodiesOf (searchPath); }
    std::vector<std::string> counts() const { return bodiesOf (countPath); }
    /** Targets of the file requests. */
    std::vector<std::string> fileRequests() const
    {
        std::vector<std::string> out;
        for (const auto& r : server.getRequests())
            if (r.target.rfind ("/presets/", 0) == 0 || r.target.rfind ("/cabs/", 0) == 0)
                out.push_back (r.target);
        return out;
    }

private:
    // The target must match exactly, so a request with a query string is left out.
    std::vector<std::string> bodiesOf (const std::string& path) const
    {
        std::vector<std::string> out;
        for (const auto& r : server.getRequests())
            if (r.target == path)
                out.push_back (r.body);
        return out;
    }

    LoopbackHttpServer::Route search (const LoopbackHttpServer::Request& r)
    {
        {
            // The stall has its own lock and scope. Waiting while holding the entries' lock would
            // block download counts too.
            std::unique_lock<std::mutex> lock (stallMutex);
            stallWake.wait_for (lock, std::chrono::milliseconds (LoopbackHttpServer::maxWaitMs),
                                [this] { return !stalling; });
        }
        const std::lock_guard<std::mutex> lock (mutex);
        const bool cabs = formValue (r.body, "searchType") == "cab";
        // A copy, so filtering and sorting do not disturb the stored order.
        auto entries = cabs ? cabEntries : presetEntries;

        // A search has to send this field, even if empty. Without it the value is "<missing>",
        // which is then searched for and matches no generated name; a missing filter is skipped
        // instead.
        const auto terms = formValue (r.body, "terms");
        const auto filter = formValue (r.body, "filterText");
        entries.erase (std::remove_if (entries.begin(), entries.end(),
                                       [&] (const CatalogueEntry& e)
                                       {
                                           return (terms.isNotEmpty() && !e.name.containsIgnoreCase (terms)) ||
                                                  (filter != "<missing>" && !e.name.containsIgnoreCase (filter));
                                       }),
                       entries.end());

        const auto sortBy = formValue (r.body, "sortBy");
        if (sortBy == "id" || sortBy == "downloads" || sortBy == "name")
        {
            // Anything but "1", including a missing field, sorts backwards.
            const bool forwards = formValue (r.body, "isSortedForwards") == "1";
            // Stable, so ties keep the catalogue's order, as with cabinets that all start at 0
            // downloads.
            std::stable_sort (entries.begin(), entries.end(),
                              [&] (const CatalogueEntry& a, const CatalogueEntry& b)
                              {
                                  // Natural order puts "Preset 2" before "Preset 10".
                                  const int c = sortBy == "name" ? a.name.compareNatural (b.name)
                                                : sortBy == "id" ? a.id - b.id
                                                                 : a.downloads - b.downloads;
                                  return forwards ? c < 0 : c > 0;
                              });
        }

        const int total = (int)entries.size();
        // A missing or zero size puts all results on one page. The minimum of 1 avoids a division
        // by zero when nothing matched.
        int perPage = formValue (r.body, "itemsPerPage").getIntValue();
        if (perPage <= 0)
            perPage = juce::jmax (1, total);
        const int page = juce::jmax (1, formValue (r.body, "pageNumber").getIntValue());

        juce::Array<juce::var> results;
        // With 40 results at 15 per page, page 3 covers indexes 30 to 39. Page 4 would start at
        // 45, so it comes back empty.
        for (int i = (page - 1) * perPage; i < juce::jmin (total, page * perPage); ++i)
        {
            auto* o = new juce::DynamicObject();
            const auto& e = entries[(size_t)i];
            o->setProperty ("id", e.id);
            o->setProperty ("name", e.name);
            o->setProperty ("author", "tester");
            o->setProperty ("downloads", e.downloads);
            o->setProperty ("filename", e.filename);
            o->setProperty ("description", "About " + e.name);
            results.add (juce::var (o));
        }
        auto* reply = new juce::DynamicObject();
        // Rounds up: 40 results at 15 per page give (40 + 14) / 15 = 3 pages, and no results give
        // 0.
        reply->setProperty ("totalPages", (total + perPage - 1) / perPage);
        reply->setProperty ("totalResults", total);
        reply->setProperty ("results", results);

        LoopbackHttpServer::Route route;
        route.body = juce::JSON::toString (juce::var (reply), true).toStdString();
        route.contentType = "application/json";
        return route;
    }

    LoopbackHttpServer::Route count (const LoopbackHttpServer::Request& r)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const int id = formValue (r.body, "id").getIntValue();
        // Goes through pointers so that the stored entries are raised, not copies. An unknown id
        // changes nothing and still gets the success reply.
        for (auto* list : {&presetEntries, &cabEntries})
            for (auto& e : *list)
                if (e.id == id)
                    ++e.downloads;
        LoopbackHttpServer::Route route;
        route.body = R"({"success":true,"message":"counted"})";
        route.contentType = "application/json";
        return route;
    }

    // Guards both lists once the handlers are registered. It is never held together with the
    // stall's lock, so the two cannot deadlock.
    std::mutex mutex;
    std::vector<CatalogueEntry> presetEntries, cabEntries;
    std::mutex stallMutex;
    std::condition_variable stallWake;
    bool stalling = false;

public:
    // Last, so its threads stop before the catalogue they read goes.
    LoopbackHttpServer server;
};
} // namespace sharingtest
