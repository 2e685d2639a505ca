// Arbitrary SysEx through the device-command decoder and every reply decoder.

#include "FuzzSupport.h"
#include "link/messages/DeviceCommandDecoders.h"

// Gives one message to each decoder in turn. Most results are ignored: the decoders only have to
// return without a crash, and the explicit traps cover the lengths they report.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    // A MidiMessage needs at least one byte.
    if (size == 0)
        return 0;
    const juce::MidiMessage reply (data, static_cast<int> (size), 0.0);

    DeviceCommand c;
    CommandFields fields;
    // 18 bytes of the message are not data, and each of the others carries 7 bits. A 26-byte
    // message leaves 8 * 7 = 56 bits, so a dataLength of 7 passes and 8 traps.
    if (decodeDeviceCommand (reply, fields) && (fields.dataLength < 0 || fields.dataLength > CommandFields::maxData ||
                                                static_cast<std::size_t> (fields.dataLength) * 8 > (size - 18) * 7))
        __builtin_trap(); // the length never exceeds the area or the septets received

    // These outputs are shared by the calls below and not cleared between them, so a decoder may
    // be handed what an earlier one left.
    int effect = 0, parameter = 0, channel = 0, asInt = 0, number = 0, action = 0;
    float value = 0;
    juce::int32 word = 0;
    ValueRecord record;
    juce::String text;
    juce::MemoryBlock block;
    ChannelData channelData;
    std::array<juce::int32, 4> levels{};
    juce::StringArray names;

    (void)decodeStatusOnlyReply (c, reply);
    (void)decodeValueRecord (c, reply, record);
    (void)decodeValueAsIntReply (c, reply, asInt);
    (void)decodeEffectAndValueReply (c, reply, effect, value);
    (void)decodeChannelStatusReply (c, reply, effect, channel, value);
    (void)decodeIdsAndValueRecord (c, reply, effect, parameter, record, true);
    (void)decodeValueAndText (c, reply, effect, parameter, text);
    (void)decodeEffectParamIntReply (c, reply, effect, parameter, word);
    (void)decodeEffectParamTextReply (c, reply, effect, parameter, text);
    (void)decodeIntReply (c, reply, word);
    (void)decodeMetersReply (c, reply, effect, levels);
    (void)decodeChannelDataReply (c, reply, effect, channel, channelData);
    (void)decodeDataBlockReply (c, reply, block);
    (void)decodeParamInfoReply (c, reply, effect, parameter, block);
    (void)decodeNameReply (c, reply, text);
    // The text was also passed to the earlier text decoders, so the limit of 32 covers their
    // result too if decodeNameReply leaves it alone.
    if (text.length() > 32)
        __builtin_trap();
    (void)decodeNameAndNumberReply (c, reply, text, number);
    (void)decodeFourNamesReply (c, reply, effect, names);
    // Each name has the same limit; how many names come back is not checked.
    for (const auto& n : names)
        if (n.length() > 32)
            __builtin_trap();
    (void)peekCommandIds (reply, effect, parameter, action);
    (void)peekCommandEffectId (reply, effect);
    return 0;
}
