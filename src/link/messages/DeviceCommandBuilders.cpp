/*
 * Each builder fills the request kept in a DeviceCommand and encodes it into the caller's message.
 * The data and its length are written first, then send stores the ids and the action and encodes
 * the result. Since the request is reused from one command to the next, each path must set
 * dataLength, either through a setter or through sendWithoutData. The reply half of the record is
 * not touched here.
 */
#include "link/messages/DeviceCommandBuilders.h"

#include <cstring>

namespace
{
// A closed gate does not stop the command: the message is still built, with 0 for the gated
// numbers, and the builder still reports success. Callers that must not send to other models have
// to test commandGateOpen themselves.
int gated (const DeviceCommand& c, int value) noexcept { return commandGateOpen (c) ? value : 0; }

// Leaves status and dataLength as they stand in the request, so the data must be in place before
// this call.
bool send (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId, int action)
{
    c.request.effectId = effectId;
    c.request.parameterId = parameterId;
    c.request.action = action;
    return encodeDeviceCommand (c, m, c.request);
}

// Setting the length to 0 is enough. Bytes of an earlier command stay in the data area, but the
// encoder packs only dataLength bytes.
bool sendWithoutData (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId, int action)
{
    c.request.dataLength = 0;
    return send (c, m, effectId, parameterId, action);
}

// A get of a fixed (pseudo) parameter of the given block.
bool sendGet (DeviceCommand& c, juce::MidiMessage& m, int effectId, int fixedParameter)
{
    return sendWithoutData (c, m, effectId, gated (c, fixedParameter), gated (c, DeviceAction::get));
}

// The device's 32-character name field: trailing white space removed, blank-padded,
// each character's code masked to 7 bits.
void writePaddedName (juce::uint8* out, const juce::String& name)
{
    // Filling with blanks first means a short name needs no later padding, and no terminating zero
    // is written. Masking changes characters outside ASCII: code 0xE9 is stored as 0x69.
    std::memset (out, 0x20, 32);
    // The trimmed string needs a name of its own, because the character pointer below points into
    // its storage.
    const auto trimmed = name.trimEnd();
    auto text = trimmed.getCharPointer();
    for (int i = 0; i < 32 && !text.isEmpty(); ++i)
        out[i] = static_cast<juce::uint8> (text.getAndAdvance() & 0x7F);
}

// The data is the number in bytes 0 to 3 and the name in bytes 4 to 35. The length must be set
// after setCommandInt, which leaves it at 4.
bool sendName (DeviceCommand& c, juce::MidiMessage& m, int parameterId, juce::int32 number, const juce::String& name)
{
    setCommandInt (c.request, number);
    writePaddedName (c.request.data.data() + 4, name);
    c.request.dataLength = 36;
    return send (c, m, gated (c, CommandBlock::presetController), gated (c, parameterId),
                 gated (c, DeviceAction::setName));
}

// The channel is part of the parameter id: base 2014 and channel 2 give 2016. A channel outside 0
// to 3 gives parameter 0, and the get is still built.
int channelParameter (int base, int channel) noexcept { return channel >= 0 && channel <= 3 ? base + channel : 0; }
} // namespace

// The caller's ids and action go out ungated on any model, and the value always travels as a
// float.
bool encodeCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId, int action, float value)
{
    setCommandFloat (c.request, value);
    return send (c, m, effectId, parameterId, action);
}

// Only the action is gated; the block and parameter ids are the caller's and are sent as given.
bool encodeGetValueCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId)
{
    return sendWithoutData (c, m, effectId, parameterId, gated (c, DeviceAction::get));
}

bool encodeGetParamCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId)
{
    return sendWithoutData (c, m, effectId, parameterId, gated (c, DeviceAction::getParam));
}

bool encodeGetKnobValueCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId)
{
    return sendWithoutData (c, m, effectId, parameterId, gated (c, DeviceAction::getKnobValue));
}

bool encodeGetModifierCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId)
{
    return sendWithoutData (c, m, effectId, parameterId, gated (c, DeviceAction::getModifier));
}

bool encodeConnectModifierCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId)
{
    return sendWithoutData (c, m, effectId, parameterId, gated (c, DeviceAction::connectModifier));
}

// Addresses the block alone, so the parameter field is 0.
bool encodeDisconnectModifierCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId)
{
    return sendWithoutData (c, m, effectId, 0, gated (c, DeviceAction::disconnectModifier));
}

bool encodeResetEffectCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId)
{
    return sendWithoutData (c, m, effectId, 0, gated (c, DeviceAction::resetEffect));
}

bool encodeGetChannelCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId)
{
    return sendGet (c, m, effectId, PseudoParameter::channel);
}

// The channel number travels as a float, while encodeChangeSceneCommand sends its scene as an
// integer.
bool encodeSetChannelCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int channel)
{
    setCommandFloat (c.request, static_cast<float> (channel));
    return send (c, m, effectId, gated (c, PseudoParameter::channel), gated (c, DeviceAction::set));
}

bool encodeGetChannelDataCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int channel)
{
    return sendGet (c, m, effectId, channelParameter (PseudoParameter::channelData0, channel));
}

bool encodeGetChannelStatusCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int channel)
{
    return sendGet (c, m, effectId, channelParameter (PseudoParameter::channelStatus0, channel));
}

bool encodeGetChangeCounterCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId)
{
    return sendGet (c, m, effectId, PseudoParameter::changeCounter);
}

// The parameter being asked about goes in the data, because the parameter field is taken by the
// pseudo parameter. sendGet would not do here, since it clears the data length.
bool encodeGetParamInfoCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId)
{
    setCommandInt (c.request, parameterId);
    return send (c, m, effectId, gated (c, PseudoParameter::parameterInfo), gated (c, DeviceAction::get));
}

bool encodeGet2013Command (DeviceCommand& c, juce::MidiMessage& m, int effectId)
{
    return sendGet (c, m, effectId, PseudoParameter::query2013);
}

bool encodeGet2027Command (DeviceCommand& c, juce::MidiMessage& m, int effectId, juce::int32 first, juce::int32 second)
{
    // Puts first in bytes 0 to 3 and second in bytes 4 to 7. Without the cast to unsigned, a
    // negative first would be sign-extended and overwrite all bits of second with ones.
    setCommandInt64 (c.request, static_cast<juce::int64> (static_cast<juce::uint32> (first)) |
                                    (static_cast<juce::int64> (static_cast<juce::uint32> (second)) << 32));
    return send (c, m, effectId, gated (c, PseudoParameter::query2027), gated (c, DeviceAction::get));
}

// Neither the parameter nor the action is gated, unlike in sendGet, so the same request goes to
// every model.
bool encodeGetListCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId)
{
    // Always written, and without data: the record may still hold a previous command's.
    return sendWithoutData (c, m, effectId, PseudoParameter::list, DeviceAction::get);
}

bool encodeGetMetersCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId)
{
    // Narrower than the usual gate: model 20 also gets zeros here. For model 21 the pseudo
    // parameter is sent twice, in the parameter field and as the data.
    const bool meters = c.modelId == 21;
    setCommandInt (c.request, meters ? PseudoParameter::meters : 0);
    return send (c, m, effectId, meters ? PseudoParameter::meters : 0, meters ? DeviceAction::get : 0);
}

bool encodeGetParam3Command (DeviceCommand& c, juce::MidiMessage& m, int effectId)
{
    return sendGet (c, m, effectId, 3);
}

bool encodeSetParam3Command (DeviceCommand& c, juce::MidiMessage& m, int effectId, float value)
{
    setCommandFloat (c.request, value);
    return send (c, m, effectId, gated (c, 3), gated (c, DeviceAction::set));
}

// The block id is sent on every model and only the action is gated. The channel is passed as a
// float in the data.
bool encodeAmpSoftResetCommand (DeviceCommand& c, juce::MidiMessage& m, int channel)
{
    setCommandFloat (c.request, static_cast<float> (channel));
    return send (c, m, CommandBlock::amp, 0, gated (c, DeviceAction::ampSoftReset));
}

// Maps the bank kind and slot to one number: kind 0 covers 0 to 255, kind 1 covers 256 and 257,
// and other kinds pass the slot unchanged. Slot 300 of kind 0 is sent as 255, and for kind 1 every
// slot but 1 gives 256. None of the fixed ids is gated.
bool encodeGetCabNameCommand (DeviceCommand& c, juce::MidiMessage& m, int bankKind, int slot)
{
    int sent = slot;
    if (bankKind == 0)
        sent = juce::jlimit (0, 255, slot);
    else if (bankKind == 1)
        sent = slot == 1 ? 257 : 256;

    setCommandInt (c.request, sent);
    return send (c, m, CommandBlock::cabinet, 12, DeviceAction::getString);
}

// The preset number goes out as a float here, but as an integer when presets are named or stored.
bool encodeChangePresetCommand (DeviceCommand& c, juce::MidiMessage& m, int preset)
{
    setCommandFloat (c.request, static_cast<float> (preset));
    return send (c, m, gated (c, CommandBlock::presetController), gated (c, 10), gated (c, DeviceAction::set));
}

// Reads with getParam, whose reply the action table lists as an integer, in line with the integer
// that encodeChangeSceneCommand writes to the same parameter.
bool encodeGetSceneCommand (DeviceCommand& c, juce::MidiMessage& m)
{
    return sendWithoutData (c, m, gated (c, CommandBlock::presetController), gated (c, 13),
                            gated (c, DeviceAction::getParam));
}

bool encodeChangeSceneCommand (DeviceCommand& c, juce::MidiMessage& m, int scene)
{
    setCommandInt (c.request, scene);
    return send (c, m, gated (c, CommandBlock::presetController), gated (c, 13), gated (c, DeviceAction::set));
}

// Uses the same parameter 11 as encodeSetPresetNameCommand; the data picks the preset and the
// action decides between reading and writing.
bool encodeGetPresetNameCommand (DeviceCommand& c, juce::MidiMessage& m, int preset)
{
    setCommandInt (c.request, preset);
    return send (c, m, gated (c, CommandBlock::presetController), gated (c, 11), gated (c, DeviceAction::getString));
}

bool encodeSetPresetNameCommand (DeviceCommand& c, juce::MidiMessage& m, int preset, const juce::String& name)
{
    return sendName (c, m, 11, preset, name);
}

// The scene selects the parameter, so scene 2 is written to parameter 57 and the number in the
// data is always 0. For a preset name it is the other way round: a fixed parameter, with the
// number in the data.
bool encodeSetSceneNameCommand (DeviceCommand& c, juce::MidiMessage& m, int scene, const juce::String& name)
{
    return sendName (c, m, 55 + scene, 0, name);
}

// The index is added to the parameter id without a range check, so n = 3 addresses parameter 22.
// encodeGetGlobal19Command reads the same ids back.
bool encodeSetGlobal19Command (DeviceCommand& c, juce::MidiMessage& m, int n, int value)
{
    setCommandFloat (c.request, static_cast<float> (value));
    return send (c, m, gated (c, CommandBlock::presetController), gated (c, 19 + n), gated (c, DeviceAction::set));
}

bool encodeGetGlobal19Command (DeviceCommand& c, juce::MidiMessage& m, int n)
{
    return sendWithoutData (c, m, gated (c, CommandBlock::presetController), gated (c, 19 + n),
                            gated (c, DeviceAction::get));
}

// Parameters 15 to 18 belong to n = 0 to 3; from n = 4 on, the ids are the ones that
// encodeSetGlobal19Command addresses.
bool encodeSetGlobal15Command (DeviceCommand& c, juce::MidiMessage& m, int n, int value)
{
    setCommandFloat (c.request, static_cast<float> (value));
    return send (c, m, gated (c, CommandBlock::presetController), gated (c, 15 + n), gated (c, DeviceAction::set));
}

bool encodeGetPatchCommand (DeviceCommand& c, juce::MidiMessage& m)
{
    return sendWithoutData (c, m, gated (c, CommandBlock::presetController), 0, gated (c, DeviceAction::getPatch));
}

// Block and parameter stay 0, and the target preset is given only in the data.
bool encodeStorePresetCommand (DeviceCommand& c, juce::MidiMessage& m, int preset)
{
    setCommandInt (c.request, preset);
    return send (c, m, 0, 0, gated (c, DeviceAction::storePatch));
}

bool encodeAction55Command (DeviceCommand& c, juce::MidiMessage& m, juce::int32 number, const void* block,
                            size_t blockSize)
{
    // Tested before anything is written, so a refused block leaves both the request and the
    // message as they were. The number takes four bytes of the data area, which leaves 1020 for
    // the block.
    if (blockSize > static_cast<size_t> (CommandFields::maxData - 4) || (block == nullptr && blockSize > 0))
        return false;

    setCommandInt (c.request, number);
    // An empty block may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (blockSize > 0)
        std::memcpy (c.request.data.data() + 4, block, blockSize);
    // Replaces the length of 4 that setCommandInt left, so a 16-byte block gives 20.
    c.request.dataLength = 4 + static_cast<int> (blockSize);
    return send (c, m, 0, 0, gated (c, DeviceAction::action55));
}

// Sends the number alone, as four data bytes, with block and parameter 0 as in
// encodeAction55Command.
bool encodeAction56Command (DeviceCommand& c, juce::MidiMessage& m, juce::int32 number)
{
    setCommandInt (c.request, number);
    return send (c, m, 0, 0, gated (c, DeviceAction::action56));
}
