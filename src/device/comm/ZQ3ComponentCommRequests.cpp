// The request builders of ZQ3ComponentComm: each fills the outgoing command and posts it.
#include "device/comm/ZQ3ComponentComm.h"

#include "link/messages/DeviceCommandBuilders.h"
#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExFraming.h"

// Hands the encoder and its arguments to build() and returns the transaction, so that the caller
// can follow this particular request.
SysExTransaction* ZQ3ComponentComm::requestParameterValue (int effectId, int parameterId)
{
    return build (encodeGetValueCommand, effectId, parameterId);
}

// The transaction is dropped here, so the caller gets nothing to wait on.
void ZQ3ComponentComm::requestParameter (int effectId, int parameterId)
{
    build (encodeGetParamCommand, effectId, parameterId);
}

void ZQ3ComponentComm::requestKnobValue (int effectId, int parameterId)
{
    build (encodeGetKnobValueCommand, effectId, parameterId);
}

void ZQ3ComponentComm::requestModifier (int effectId, int parameterId)
{
    build (encodeGetModifierCommand, effectId, parameterId);
}

SysExTransaction* ZQ3ComponentComm::requestConnectModifier (int effectId, int parameterId)
{
    return build (encodeConnectModifierCommand, effectId, parameterId);
}

SysExTransaction* ZQ3ComponentComm::requestDisconnectModifier (int effectId)
{
    return build (encodeDisconnectModifierCommand, effectId);
}

void ZQ3ComponentComm::requestAllParameters (int effectId)
{
    // Asked of every model, so the action is written whatever the gate says.
    outgoing.request.effectId = effectId;
    // The pseudo parameter takes the place of a real parameter number, which makes one command
    // cover the whole effect.
    outgoing.request.parameterId = PseudoParameter::allValues;
    outgoing.request.action = DeviceAction::updateUi;
    outgoing.request.dataLength = 4;
    // The outgoing command is reused, so its value is set to zero here and not left over from the
    // command before.
    setCommandFloat (outgoing.request, 0.0f);
    postCommand();
}

// The second number given to the encoder is a channel here, where the parameter requests pass a
// parameter number.
SysExTransaction* ZQ3ComponentComm::requestChannelData (int effectId, int channel)
{
    return build (encodeGetChannelDataCommand, effectId, channel);
}

void ZQ3ComponentComm::requestChannelStatus (int effectId, int channel)
{
    build (encodeGetChannelStatusCommand, effectId, channel);
}

SysExTransaction* ZQ3ComponentComm::requestChangeCounter (int effectId)
{
    return build (encodeGetChangeCounterCommand, effectId);
}

void ZQ3ComponentComm::requestMeterValues (int effectId) { build (encodeGetMetersCommand, effectId); }

SysExTransaction* ZQ3ComponentComm::requestList (int effectId) { return build (encodeGetListCommand, effectId); }

void ZQ3ComponentComm::sendSetChannel (int effectId, int channel)
{
    build (encodeSetChannelCommand, effectId, channel);
}

void ZQ3ComponentComm::sendResetEffect (int effectId) { build (encodeResetEffectCommand, effectId); }

void ZQ3ComponentComm::sendAmpSoftReset (int channel) { build (encodeAmpSoftResetCommand, channel); }

void ZQ3ComponentComm::sendPlaceBlockInSlot (int slot, int blockType)
{
    build (encodeSetGlobal15Command, slot, blockType);
}

void ZQ3ComponentComm::sendGridSlotSwitch (int slot, int value) { build (encodeSetGlobal19Command, slot, value); }

SysExTransaction* ZQ3ComponentComm::sendSetSceneName (int scene, const juce::String& name)
{
    return build (encodeSetSceneNameCommand, scene, name);
}

SysExTransaction* ZQ3ComponentComm::sendSetPresetName (int preset, const juce::String& name)
{
    return build (encodeSetPresetNameCommand, preset, name);
}

// Goes through setParameter() without coalescing or undo, so the message is posted at once and is
// not held. It can still occupy lane 0 when that is free, and a later coalescing change of the
// same target then waits behind it. The effect and parameter numbers are narrowed to 16 bits, so
// callers must keep them in range.
void ZQ3ComponentComm::setParameterValue (int effectId, int parameterId, int action, float value)
{
    setParameter ({static_cast<juce::int16> (effectId), static_cast<juce::uint16> (parameterId), action, value}, false,
                  nullptr);
}

// Frames its own one-byte message and does not touch the outgoing command, apart from reading the
// model from it.
void ZQ3ComponentComm::sendModeSelect (juce::uint8 mode)
{
    juce::MidiMessage m;
    // Data bytes inside a SysEx message must have the top bit clear; 0x85 would become 0x05.
    const juce::uint8 payload = static_cast<juce::uint8> (mode & 0x7F);

    // Nothing is posted when the builder reports no bytes.
    if (buildSysExMessage (m, 0x12, &payload, 1, outgoing.modelId) > 0)
        postRequest (m);
}

void ZQ3ComponentComm::sendControlChange (int controller, int value)
{
    // 0 is the first channel, 1..16 channel n, anything larger the sixteenth.
    const int setting = configuration != nullptr ? configuration->midiChannel : 0;
    // A setting of 5 gives index 4 and status byte 0xB4, while 20 is capped to 16 and gives 0xBF.
    // Settings 0 and 1 both give index 0.
    const int midiChannelIndex = setting == 0 ? 0 : juce::jmin (setting, 16) - 1;
    // Both data bytes wrap at seven bits, so a value of 128 is sent as 0; callers that want the
    // maximum must pass 127.
    const juce::uint8 bytes[] = {static_cast<juce::uint8> (0xB0 + midiChannelIndex),
                                 static_cast<juce::uint8> (controller & 0x7F), static_cast<juce::uint8> (value & 0x7F)};

    // A control change has no answer in MIDI, so the request is posted with a reply count of 0.
    postRequestWithReplies (juce::MidiMessage (bytes, 3), 0);
}
