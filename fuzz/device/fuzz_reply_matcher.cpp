// A fixed set of outstanding requests against arbitrary incoming messages.

#include "FuzzSupport.h"
#include "link/transport/ReplyMatching.h"

namespace
{
// Builds a request through the program's own message builder. An empty payload is passed as a null
// pointer with length 0.
juce::MidiMessage request (int model, int function, std::initializer_list<juce::uint8> payload)
{
    const std::vector<juce::uint8> bytes (payload);
    juce::MidiMessage m;
    buildSysExMessage (m, function, bytes.empty() ? nullptr : bytes.data(), static_cast<juce::uint32> (bytes.size()),
                       model);
    return m;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    if (size == 0)
        return 0;
    const juce::MidiMessage incoming (data, static_cast<int> (size), 0.0);

    // Built once per process and only read afterwards, so every input meets the same requests.
    static const juce::MidiMessage requests[] = {
        request (21, 0x01, {58, 0, 4, 0, 13, 0, 0, 0, 0, 0}),
        request (21, 0x03, {0, 0, 0}),
        request (21, 0x43, {}),
        request (21, 0x1F, {58, 0}),
        request (21, 0x19, {1, 0}),
        request (21, 0x1A, {0, 0, 0}),
        request (6, 0x46, {0x7F, 0x7F}),
        request (6, 0x12, {}),
        request (5, 0x43, {}),
        request (6, 0x1F, {1, 0}),
    };

    for (const auto& r : requests)
    {
        // A new transaction for each request, so a match made by an earlier input cannot alter the
        // count tested below.
        SysExTransaction t (r);
        // Byte 4 of the request is passed as the model number, the place that 21 takes in the call
        // without a transaction.
        const bool accepted = matchReply (&t, incoming, r.getRawData()[4]);
        const int expected = t.getExpectedReplyCount();
        // A message that is not the request's reply never changes what the request waits for.
        if (!accepted && expected != 1)
            __builtin_trap();
    }
    (void)matchReply (nullptr, incoming, 21);
    return 0;
}
