// Arbitrary bytes as a sharing service's search reply: the safe parse, the page and its
// records for both kinds and page sizes, every cell as the result tables read it, and the
// file-name rule with the escaped path segment of every name it lets through.

#include "FuzzSupport.h"
#include "platform/SafeJson.h"
#include "platform/WebRequest.h"
#include "sharing/VekChangeClient.h"

namespace
{
struct Column
{
    const char* identifier;
    const char* type;
};

// The columns of both shipped result tables.
constexpr Column columns[] = {
    {"id", "int"},
    {"name", "string"},
    {"genre", "string"},
    {"artist", "string"},
    {"fw", "string"},
    {"date", "string"},
    {"author", "string"},
    {"timbrefit", "bool"},
    {"downloads", "int"},
    {"song", "string"},
    {"instrument", "string"},
    {"live", "bool"},
    {"description", "string"},
    {"filename", "string"},
    {"cabtype", "string"},
    {"lumora", "bool"},
};

bool isPlainSegment (const juce::String& escaped)
{
    return escaped.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~%");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    ensureJuceForFuzzing();
    const auto text = fuzzText (data, size);

    for (int kind : {VekChangeClient::kindPresets, VekChangeClient::kindCabs})
        for (int perPage : {0, 15})
        {
            VekChangePage page;
            const bool ok = VekChangeClient::parseSearchResults (text, kind, perPage, page);
            if (ok != page.failureReason.isEmpty() || !page.results.isArray() ||
                page.records.size() != static_cast<size_t> (page.results.size()))
                __builtin_trap();

            for (const auto& element : *page.results.getArray())
                for (const auto& column : columns)
                {
                    const juce::String type (column.type);
                    if (type == "int")
                        juce::String (SafeJson::getInt32 (element, column.identifier));
                    else if (type == "bool")
                        juce::String (SafeJson::getBool (element, column.identifier) ? "Y" : "N");
                    else
                        SafeJson::getString (element, column.identifier).length();
                }

            for (const auto& record : page.records)
            {
                if (VekChangeClient::checkFileName (record.filename).isNotEmpty())
                    continue;
                const auto segment = WebRequest::pathSegmentEscape (record.filename);
                if (!isPlainSegment (segment) || segment.contains ("/") || segment.contains (".."))
                    __builtin_trap();
            }
        }

    // The whole input as a file name too.
    if (VekChangeClient::checkFileName (text).isEmpty() && !isPlainSegment (WebRequest::pathSegmentEscape (text)))
        __builtin_trap();
    return 0;
}
