// Arbitrary file images through classification, description, the transfer readers and the blob parsers.

#include "FuzzSupport.h"
#include "link/messages/BlockDataMessages.h"
#include "link/messages/BundleMessages.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceModels.h"
#include "link/wire/SysExBlobReader.h"

#include <functional>

namespace
{
// Every message of the blob as a reply to the request that the builder makes.
void readAsReplies (const juce::MemoryBlock& blob, const std::function<void (SysExTransaction&)>& build,
                    const std::function<void (const SysExTransaction&)>& read)
{
    SysExTransaction transaction (3000u);
    build (transaction);
    // How many messages the blob holds is unknown until it has been split, so the expected count
    // starts at 2^30, far above the 4096 replies the loop will store.
    transaction.setExpectedReplyCount (1 << 30);
    SysExBlobReader reader;
    // An empty MemoryBlock can have a null data pointer; the empty literal gives the reader a
    // valid address to go with the zero size.
    reader.setData (blob.getData() != nullptr ? blob.getData() : "", blob.getSize(), 254);
    juce::MemoryBlock message;
    // The cap bounds memory and time on large inputs. The read comes first in the condition, so
    // with 4096 replies stored one more message is still taken from the reader and then dropped.
    while (reader.readNextMessage (message) && transaction.getNumReplies() < 4096)
    {
        // MidiMessage copies the bytes, so message can be cleared for the next round.
        transaction.addReply (juce::MidiMessage (message.getData(), static_cast<int> (message.getSize()), 0.0));
        message.reset();
    }
    // This has to come before read: with three messages split out, the expected count becomes 3
    // and the reply reader sees a list of exactly the expected length.
    transaction.setExpectedReplyCount (transaction.getNumReplies());
    read (transaction);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    const juce::MemoryBlock blob (data, size);

    const auto kind = classifySysExFile (blob);
    if (static_cast<int> (kind) < 0 || static_cast<int> (kind) > 8)
        __builtin_trap();
    juce::String text;
    describeSysExFile (blob, text);

    BlockData block;
    (void)parseBlockDataBlob (blob, block);
    std::array<juce::uint8, 2> header{};
    DumpList dumps;
    // The list is tested only when the parse fails; a successful parse may return any number of
    // dumps.
    if (!parseBundleBlob (blob, 21, header, dumps) && !dumps.empty())
        __builtin_trap(); // a failed bundle leaves nothing behind

    for (int model : {21, 6})
    {
        // The request is built for the loop's model while the blob stays the same, so replies that
        // do not fit the request reach the reader too. Its result is dropped because refusing is a
        // valid outcome.
        readAsReplies (
            blob, [model] (SysExTransaction& t) { buildPresetRequest (t, {}, model); },
            [] (const SysExTransaction& t)
            {
                PresetDumpData dump;
                (void)readPresetDumpReplies (t, dump);
            });
        readAsReplies (
            blob, [model] (SysExTransaction& t) { buildCabRequest (t, 1, model); },
            [] (const SysExTransaction& t)
            {
                CabDumpData cab;
                (void)readCabDumpReplies (t, cab);
            });
    }
    readAsReplies (
        blob, [] (SysExTransaction& t) { buildCabImageRequest (t, 0, 0, 21); },
        [] (const SysExTransaction& t)
        {
            CabImageData image;
            (void)readCabImageReplies (t, image);
        });
    readAsReplies (
        blob, [] (SysExTransaction& t) { buildBlockDataRequest (t, BlockData(), 21); },
        [] (const SysExTransaction& t)
        {
            BlockData b;
            (void)readBlockDataReplies (t, b);
        });
    readAsReplies (
        blob, [] (SysExTransaction& t) { buildBundleRequest (t, 21); },
        [] (const SysExTransaction& t)
        {
            std::array<juce::uint8, 2> h{};
            DumpList d;
            (void)readBundleReplies (t, h, d);
        });

    // Building a MidiMessage looks at the first byte, so an empty input must stay out.
    if (size > 0)
    {
        // Here the whole input is one message, not split at SysEx boundaries as in readAsReplies.
        const juce::MidiMessage m (data, static_cast<int> (size), 0.0);
        CabImageHeader imageHeader;
        WordChunk chunk;
        juce::uint32 value = 0;
        (void)parseImageHeader67 (m, imageHeader);
        (void)parseImageData68 (m, chunk);
        (void)parseCabImageData (m, chunk);
        (void)parseCabImageHeader (m, imageHeader);
        // The header call edits its block in place, and the fuzzer's input must not be modified,
        // so it gets its own copy. Whether or not the call succeeds, the length must stay the
        // same.
        juce::MemoryBlock copy (data, size);
        (void)setPresetDumpHeaderBank (copy);
        if (copy.getSize() != size)
            __builtin_trap();
        (void)value;
    }
    return 0;
}
