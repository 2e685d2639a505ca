#pragma once

#include "platform/web/WebRequest.h"
#include "sharing/VekChangeResult.h"

#include <juce_data_structures/juce_data_structures.h>

/** What one search asks the service for: the search state of a tab at the moment of the
    search. The sort fields are sent only once a sort column has been chosen (a non-empty
    identifier), the filter only when it is not empty. */
struct VekChangeSearchForm
{
    juce::String terms;
    int field = 0;          // search-field code 0-5
    int setup = 0;          // setup code 0-7
    int productModelId = 0; // SysEx model id of the chosen product
    int kind = 1;           // VekChangeClient::kindPresets or kindCabs
    int itemsPerPage = 15;  // 15, 30, 50, 100, 200; 0 for all on one page
    int pageNumber = 1;
    juce::String sortColumn;
    bool sortForwards = true;
    juce::String filterText;
};

/** The wire side of the preset-sharing service "Vek-Change": the search post, the reply's
    parsing into a page, file downloads and the download count. Every request goes through
    WebRequest, so only status 200 with a whole body within the call's cap counts, and a
    failure carries its reason. The service's base address is the setting
    SHARING_SERVICE_URL; without one (or with one the address rule refuses) every request
    fails with a reason and nothing is sent. Runs on the caller's thread, blocking it, so
    windows call it from a worker (AsyncWebRequest) and pass the worker's request, whose
    cancel then ends whichever request is running. */
class VekChangeClient
{
public:
    static constexpr int kindPresets = 1;
    static constexpr int kindCabs = 2;

    static constexpr juce::int64 maxSearchReplyBytes = 8 * 1024 * 1024;
    static constexpr juce::int64 maxDownloadBytes = 16 * 1024 * 1024;
    static constexpr juce::int64 maxCountReplyBytes = 64 * 1024;
    static constexpr int maxFileNameBytes = 255;
    /** The fewest results per page the browser offers. */
    static constexpr int smallestPageSize = 15;

    static constexpr const char* searchPath = "vek-edit/search2.php";
    static constexpr const char* countPath = "vek-edit/dl-count.php";
    static constexpr const char* presetFolder = "presets/";
    static constexpr const char* cabFolder = "cabs/";

    /** `baseAddress` ends with "/" (one is added when missing); an empty or refused address
        leaves the client unconfigured. */
    explicit VekChangeClient (const juce::String& baseAddress,
                              const WebRequest::Options& requestOptions = WebRequest::Options());

    /** The base address from the settings, or empty when none is set or it is refused. */
    static juce::String serviceAddressFromSettings (juce::PropertySet& settings);

    /** A base address as the client uses it (ending with "/"), or empty when refused. */
    static juce::String normaliseServiceAddress (const juce::String& address);

    bool isConfigured() const { return baseAddress.isNotEmpty(); }
    const juce::String& getBaseAddress() const { return baseAddress; }

    /** The product code sent for a model id and a result kind; 0 for every other model. */
    static int productCode (int modelId, int kind);
    /** "preset" or "cab". */
    static juce::String kindWord (int kind);

    /** The search body, fields in the service's order, every value form-escaped. */
    static juce::String buildSearchForm (const VekChangeSearchForm& form);

    /** Posts the search and parses the reply into `page`. False (page cleared, reason set)
        when the request or the reply failed; an empty result is a success. */
    bool search (const VekChangeSearchForm& form, VekChangePage& page);
    bool search (const VekChangeSearchForm& form, VekChangePage& page, WebRequest& request);

    /** Why a search reply over the cap was refused; it suggests fewer results per page only
        when `itemsPerPage` (0 for all) leaves fewer to choose. */
    static juce::String tooLargeReason (int itemsPerPage);

    /** Parses a search reply for a tab of `kind` with `itemsPerPage` (0 for all). A reply
        that is not a JSON object fails; a total or page size of 0 gives an empty page; a
        missing "results" keeps the total with no rows. */
    static bool parseSearchResults (const juce::String& replyText, int kind, int itemsPerPage, VekChangePage& page);

    /** Fills a record from one element of the results array. */
    static VekChangeResult makeResult (const juce::var& element, int kind);

    /** Empty when `filename` may be fetched; otherwise why not. */
    static juce::String checkFileName (const juce::String& filename);

    /** The address of a result's file: base + folder + the name as one escaped segment. */
    juce::String fileAddress (int kind, const juce::String& filename) const;

    /** Fetches a result's file. A refused name sends nothing. */
    bool fetchFile (int kind, const juce::String& filename, juce::MemoryBlock& data);
    bool fetchFile (int kind, const juce::String& filename, juce::MemoryBlock& data, WebRequest& request);

    /** Fetches the file of `result` and, on success only, sends its download count. */
    bool download (int kind, const VekChangeResult& result, juce::MemoryBlock& data);
    bool download (int kind, const VekChangeResult& result, juce::MemoryBlock& data, WebRequest& request);

    /** Sends the download count for `id` (nothing for a negative id). Its reply is read and
        nothing depends on it. */
    void postDownloadCount (int kind, juce::int32 id);
    void postDownloadCount (int kind, juce::int32 id, WebRequest& request);

    /** Why the last search or download failed. */
    juce::String getFailureReason() const { return failureReason; }

private:
    const juce::String baseAddress;
    const WebRequest::Options requestOptions;
    juce::String failureReason;
};
