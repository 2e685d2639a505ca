// Walking a large backup blob message by message, and the SysEx checksum.

#include "link/wire/SysExBlobReader.h"
#include "link/wire/SysExFraming.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// About 8 MB of 3082-byte messages with a few junk bytes between them.
juce::MemoryBlock makeSyntheticBackup()
{
    // A fixed seed gives the same blob on every run, so timings can be compared.
    std::mt19937 rng (42);
    std::vector<juce::uint8> payload (3074);
    juce::MemoryBlock blob;
    juce::MidiMessage message;
    // The size is tested before a message is added, so the blob ends past 8 MB by less than one
    // message and its junk.
    while (blob.getSize() < 8u * 1024u * 1024u)
    {
        // SysEx data bytes must stay below 0x80; a larger one would read as a status byte and
        // could end the message early.
        for (auto& b : payload)
            b = static_cast<juce::uint8> (rng() & 0x7F);
        buildSysExMessage (message, 0x78, payload.data(), static_cast<juce::uint32> (payload.size()), 21);
        blob.append (message.getRawData(), static_cast<size_t> (message.getRawDataSize()));
        const juce::uint8 junk[] = {0x01, 0x7F, 0x22};
        // Appends one to three junk bytes, all below 0x80, so none can pass for the start of a
        // message.
        blob.append (junk, 1 + rng() % 3);
    }
    return blob;
}
} // namespace

static void BM_SysExBlobReader (benchmark::State& state)
{
    const auto blob = makeSyntheticBackup();
    SysExBlobReader reader;
    reader.setData (blob.getData(), blob.getSize(), 21);
    juce::MemoryBlock message;
    std::int64_t messages = 0;

    for (auto _ : state)
    {
        reader.rewind();
        for (;;)
        {
            message.setSize (0);
            if (!reader.readNextMessage (message))
                break;
            benchmark::DoNotOptimize (message.getData());
            ++messages;
        }
    }

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) *
                             static_cast<std::int64_t> (blob.getSize()));
    // The count already covers all iterations, so unlike the bytes it is not multiplied by them.
    state.SetItemsProcessed (messages);
}
BENCHMARK (BM_SysExBlobReader)->Unit (benchmark::kMillisecond);

static void BM_SysExChecksum (benchmark::State& state)
{
    std::vector<juce::uint8> data (static_cast<size_t> (state.range (0)));
    std::mt19937 rng (3);
    // Bytes take the full 0 to 255 range here, as they are only summed up and never framed.
    for (auto& b : data)
        b = static_cast<juce::uint8> (rng());

    for (auto _ : state)
        benchmark::DoNotOptimize (computeSysExChecksum (data.data(), data.size()));

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * state.range (0));
}
BENCHMARK (BM_SysExChecksum)->Arg (3082)->Arg (1 << 20);
