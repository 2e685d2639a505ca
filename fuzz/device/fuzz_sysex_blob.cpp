// Arbitrary bytes through the blob splitter, the blob reader with every filter kind, and the
// version, system-information, status and notification parsers.

#include "FuzzSupport.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/wire/SysExBlobReader.h"

// The splitter and the reader take the input as a stream that may hold many messages; the parsers
// after them take the same bytes as one message.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    const juce::MemoryBlock blob (data, size);

    // Both splits get the same vector, so the total may cover two passes over the blob: up to 200
    // bytes for a blob of 100.
    std::vector<std::unique_ptr<juce::MemoryBlock>> pieces;
    splitSysExBlob (blob, 255, 21, pieces);
    splitSysExBlob (blob, 0x78, 21, pieces);
    size_t total = 0;
    for (const auto& p : pieces)
        total += p->getSize();
    if (total > 2 * size)
        __builtin_trap(); // pieces never hold more than the blob twice over

    for (int filter : {255, 254, 21, 5})
    {
        SysExBlobReader reader;
        // An empty input may come with a null pointer; the empty literal gives the reader a valid
        // address to go with size 0.
        reader.setData (data != nullptr ? data : reinterpret_cast<const std::uint8_t*> (""), size, filter);
        juce::MemoryBlock message;
        juce::uint32 count = 0;
        while (reader.readNextMessage (message))
        {
            // Bounds the loop: 3 bytes allow at most 4 messages, and a fifth traps, so a reader
            // that stops advancing shows up as a crash and not a hang.
            if (++count > size + 1 || reader.getReadPosition() > reader.getDataSize())
                __builtin_trap(); // the reader always moves forward and stays inside the data
            message.reset();
        }
    }

    // Empty input has been through the splitter and the reader by now; it stops here because a
    // MidiMessage needs at least one byte.
    if (size == 0)
        return 0;
    const juce::MidiMessage message (data, static_cast<int> (size), 0.0);
    FirmwareVersionInfo version;
    DeviceSystemInfo system;
    SysExStatus status;
    juce::uint8 model = 0;
    juce::uint32 length = 0;
    (void)parseVersionReply (message, version);
    (void)parseSystemInfoReply (message, system, status);
    (void)parseStatusReply (message, status);
    (void)parseStatusReplyAt (message, status);
    (void)modelIdFromStatusReply (message, model);
    (void)parseTransferStart (message, length);

    std::array<juce::int32, 3> v3{};
    std::array<juce::int32, 2> v2{};
    std::array<juce::uint16, 2> w2{};
    std::array<juce::uint8, 3> b3{};
    Notification38 pairs;
    (void)parseNotification0D (message, v3);
    (void)parseNotification14 (message, w2);
    (void)parseNotification32 (message, v2);
    (void)parseNotification39 (message, b3);
    (void)parseNotification23 (message, w2);
    // An accepted message must not report more pairs than the structure's stated maximum, since
    // callers may loop up to count.
    if (parseNotification38 (message, pairs) && pairs.count > Notification38::maxPairs)
        __builtin_trap();
    return 0;
}
