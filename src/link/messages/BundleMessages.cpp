/*
 * Splits a bundle into separate dumps, each holding the raw messages of one preset or cabinet.
 * readBundleReplies does the splitting on a completed transaction. parseBundleBlob packs the
 * messages of a file image into a transaction of its own so that the same code can read them.
 */
#include "link/messages/BundleMessages.h"

#include "link/messages/CabinetDumpMessages.h"
#include "link/wire/SysExBlobReader.h"

#include <limits>

bool readBundleReplies (const SysExTransaction& transaction, std::array<juce::uint8, 2>& header, DumpList& dumps)
{
    if (transaction.getFunctionId() != PresetDumpFunction::bundle ||
        transaction.getNumReplies() < transaction.getExpectedReplyCount())
        return false;

    // This points at the block itself, which stays put when the vector grows, because the vector
    // holds only owning pointers.
    juce::MemoryBlock* current = nullptr;
    const int replies = transaction.getNumReplies();
    for (int i = 0; i < replies; ++i)
    {
        juce::MidiMessage reply;
        if (!transaction.getReply (i, reply))
            return false;

        PresetDumpHeader presetHeader;
        CabDumpHeader cabHeader;
        WordChunk chunk;
        juce::uint16 footer16 = 0;
        juce::uint32 footer32 = 0;

        // The bundle header belongs to no dump, so its bytes are not stored.
        if (parseBundleHeader (reply, header))
            continue;

        if (parsePresetDumpHeader (reply, presetHeader) || parseCabDumpHeader (reply, cabHeader))
        {
            dumps.push_back (std::make_unique<juce::MemoryBlock>());
            current = dumps.back().get();
        }
        else if (!(parsePresetDumpData (reply, chunk) || parsePresetDumpFooter (reply, footer16) ||
                   parseCabDumpData (reply, chunk) || parseCabDumpFooter (reply, footer32)) ||
                 current == nullptr)
        {
            // Reached by an unknown message, or by data or a footer that comes before any preset
            // or cabinet header. Dumps already started stay in the list.
            return false;
        }
        // Headers, data and footers all get here. A preset header, data and footer followed by the
        // same three for a cabinet give two dumps of three messages each.
        current->append (reply.getRawData(), static_cast<size_t> (reply.getRawDataSize()));
    }
    return true;
}

bool parseBundleBlob (const juce::MemoryBlock& blob, int modelId, std::array<juce::uint8, 2>& header, DumpList& dumps)
{
    SysExBlobReader reader;
    if (!reader.setData (blob.getData() != nullptr ? blob.getData() : "", blob.getSize(), modelId & 0x7F))
        return false;

    // This transaction only collects messages; the request built into it provides the function id
    // that readBundleReplies checks.
    SysExTransaction transaction (3000u);
    buildBundleRequest (transaction, modelId);
    // Every message is a reply; the count is set to what arrived once all are in.
    transaction.setExpectedReplyCount (std::numeric_limits<int>::max());

    juce::MemoryBlock message;
    while (reader.readNextMessage (message))
    {
        transaction.addReply (juce::MidiMessage (message.getData(), static_cast<int> (message.getSize()), 0.0));
        message.reset();
    }
    // Left at the maximum, the expected count would make readBundleReplies treat the transaction
    // as incomplete.
    transaction.setExpectedReplyCount (transaction.getNumReplies());

    // A blob with only a bundle header reads without error but gives no dumps, hence the second
    // test.
    if (readBundleReplies (transaction, header, dumps) && !dumps.empty())
        return true;
    // This empties the whole list, including dumps the caller had in it before the call.
    dumps.clear();
    return false;
}
