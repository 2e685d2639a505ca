// Arbitrary bytes as a sharing service's search reply: the safe parse, the page and its
// records for both kinds and page sizes, every cell as the result table's model writes it, and the
// file-name rule with the escaped path segment of every name it lets through.

#include "FuzzSupport.h"
#include "platform/web/WebRequest.h"
#include "sharing/VekChangeClient.h"
#include "sharing/VekChangeTableListBox.h"
#include "sharing/VekChangeTableListBoxModel.h"
#include "skin/SkinManager.h"

#include <algorithm>

namespace
{
// A column's identifier doubles as its header text when resultTable() builds the header element.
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

/** One table with every column of both shipped tables, made once after JUCE. */
VekChangeTableListBox& resultTable()
{
    // Declared before the table, which is handed its address: statics are destroyed in reverse
    // order, so the skin outlives the table.
    static SkinManager skin;
    static VekChangeTableListBox table (
        []
        {
            // Static because the lambda returns its address; a local element would be gone before
            // the table's constructor could read it.
            static juce::XmlElement element ("Widget");
            auto* header = element.createNewChildElement ("Widget");
            header->setAttribute ("name", "tableHeader");
            header->setAttribute ("headerHeight", 21);
            for (const auto& column : columns)
            {
                auto* c = header->createNewChildElement ("Column");
                c->setAttribute ("text", column.identifier);
                c->setAttribute ("width", 50);
                c->setAttribute ("identifier", column.identifier);
                c->setAttribute ("identifierType", column.type);
                c->setAttribute ("columnProperties", 31);
            }
            element.createNewChildElement ("Widget")->setAttribute ("name", "tableModel");
            return &element;
        }(),
        &skin);
    return table;
}

// The percent sign is allowed for escapes. A slash fails, while dots pass, so ".." needs its own
// test. Empty text passes.
bool isPlainSegment (const juce::String& escaped)
{
    return escaped.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~%");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The shift binds tighter than the comparison: exactly 1048576 bytes still run, one more is
    // skipped.
    if (size > 1 << 20)
        return 0;
    // Must come before the first resultTable() call, which constructs a JUCE component.
    ensureJuceForFuzzing();
    const auto text = fuzzText (data, size);

    for (int kind : {VekChangeClient::kindPresets, VekChangeClient::kindCabs})
        for (int perPage : {0, 15})
        {
            VekChangePage page;
            const bool ok = VekChangeClient::parseSearchResults (text, kind, perPage, page);
            // The result and the reason must agree: true with a reason, or false without one,
            // traps. Even a failed parse must leave an array, with one record per result.
            if (ok != page.failureReason.isEmpty() || !page.results.isArray() ||
                page.records.size() != static_cast<size_t> (page.results.size()))
                __builtin_trap();

            // The same table serves all four passes and later inputs, so the counts checked below
            // also show that old results were replaced.
            auto& table = resultTable();
            table.setResults (page.results, false);
            auto* model = table.getResultsModel();
            // Rows are padded to at least 15: 3 results give 15 rows, 40 give 40.
            if (model == nullptr || model->getNumResults() != page.results.size() ||
                model->getNumRows() != std::max (15, model->getNumResults()))
                __builtin_trap();
            std::size_t characters = 0;
            // Runs over the padding too, so with 3 results the model is also asked for rows 3 to
            // 14, which have no result behind them.
            for (int row = 0; row < model->getNumRows(); ++row)
                for (int column = 0; column < model->getNumColumns(); ++column)
                    characters += static_cast<std::size_t> (model->getCellText (row, column).length());
            // The volatile store keeps the sum in use, so the compiler cannot drop it as dead.
            static volatile std::size_t sink;
            sink = characters;

            for (const auto& record : page.records)
            {
                // A non-empty answer is a refusal; only accepted names must escape to a plain
                // segment.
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
