// Encode, frame and decode typical device commands.

#include "link/messages/DeviceCommandBuilders.h"
#include "link/messages/DeviceCommandDecoders.h"

#include <benchmark/benchmark.h>

// Prepares two replies once, then in each timed iteration encodes one command into a MIDI message
// and decodes that same message. The argument selects the pair: 0 encodes from single values and
// decodes a status-only reply, 1 uses the value record, anything else the full payload. The
// command, message and result objects are declared outside the loop and reused.
static void BM_DeviceCommandRoundTrip (benchmark::State& state)
{
    DeviceCommand command;
    juce::MidiMessage message;
    ValueRecord record;
    juce::MemoryBlock block;
    const int kind = static_cast<int> (state.range (0));

    // A 40-byte value record and a full 1024-byte payload, as replies.
    CommandFields recordReply;
    recordReply.effectId = 58;
    recordReply.parameterId = 4;
    recordReply.action = 13;
    recordReply.dataLength = 40;
    CommandFields bigReply = recordReply;
    bigReply.dataLength = CommandFields::maxData;
    // The cast keeps the low eight bits: i = 37 gives 259, stored as 3.
    for (int i = 0; i < CommandFields::maxData; ++i)
        bigReply.data[static_cast<size_t> (i)] = static_cast<juce::uint8> (i * 7);

    std::int64_t bytes = 0;
    for (auto _ : state)
    {
        switch (kind)
        {
            case 0:
                encodeCommand (command, message, 58, 4, 1, 0.25f);
                benchmark::DoNotOptimize (decodeStatusOnlyReply (command, message));
                break;
            case 1:
                encodeDeviceCommand (command, message, recordReply);
                benchmark::DoNotOptimize (decodeValueRecord (command, message, record));
                break;
            default:
                encodeDeviceCommand (command, message, bigReply);
                benchmark::DoNotOptimize (decodeDataBlockReply (command, message, block));
                break;
        }
        // Read after the switch, when message holds this iteration's encoded command; the decoded
        // size is not counted.
        bytes += message.getRawDataSize();
    }

    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));
    state.SetBytesProcessed (bytes);
}
BENCHMARK (BM_DeviceCommandRoundTrip)->ArgName ("set0_record1_payload2")->Arg (0)->Arg (1)->Arg (2);
