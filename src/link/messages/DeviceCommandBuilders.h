#pragma once

#include "link/messages/DeviceCommand.h"

/** Builders of the device commands. Each fills the command's request, encodes it into the
    message and returns the encoder's result. Actions and fixed block or parameter ids are
    written only for models 20 and 21 (0 for any other model); ids given as arguments are
    always written. Builders without data send none. */

bool encodeCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId, int action, float value);
bool encodeGetValueCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId);
bool encodeGetParamCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId);
bool encodeGetKnobValueCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId);
bool encodeGetModifierCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId);
bool encodeConnectModifierCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId);
bool encodeDisconnectModifierCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId);
bool encodeResetEffectCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId);
bool encodeGetChannelCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId);
bool encodeSetChannelCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int channel);
bool encodeGetChannelDataCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int channel);
bool encodeGetChannelStatusCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int channel);
bool encodeGetChangeCounterCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId);
bool encodeGetParamInfoCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId, int parameterId);
bool encodeGet2013Command (DeviceCommand& c, juce::MidiMessage& m, int effectId);
bool encodeGet2027Command (DeviceCommand& c, juce::MidiMessage& m, int effectId, juce::int32 first, juce::int32 second);

/** The list query carries no data, whatever the record held before. */
bool encodeGetListCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId);

/** Meters are asked of model 21 only; other models get action, parameter and data 0. */
bool encodeGetMetersCommand (DeviceCommand& c, juce::MidiMessage& m, int effectId);

bool encodeGetParam3Command (DeviceCommand& c, juce::MidiMessage& m, int effectId);
bool encodeSetParam3Command (DeviceCommand& c, juce::MidiMessage& m, int effectId, float value);
bool encodeAmpSoftResetCommand (DeviceCommand& c, juce::MidiMessage& m, int channel);

/** Bank kind 0 (user cabinets) clamps the slot to 0..255; kind 1 (scratchpad) sends 257
    for slot 1 and 256 otherwise; other kinds send the slot unchanged. */
bool encodeGetCabNameCommand (DeviceCommand& c, juce::MidiMessage& m, int bankKind, int slot);

bool encodeChangePresetCommand (DeviceCommand& c, juce::MidiMessage& m, int preset);
bool encodeGetSceneCommand (DeviceCommand& c, juce::MidiMessage& m);
bool encodeChangeSceneCommand (DeviceCommand& c, juce::MidiMessage& m, int scene);
bool encodeGetPresetNameCommand (DeviceCommand& c, juce::MidiMessage& m, int preset);
bool encodeSetPresetNameCommand (DeviceCommand& c, juce::MidiMessage& m, int preset, const juce::String& name);
bool encodeSetSceneNameCommand (DeviceCommand& c, juce::MidiMessage& m, int scene, const juce::String& name);
bool encodeSetGlobal19Command (DeviceCommand& c, juce::MidiMessage& m, int n, int value);
bool encodeGetGlobal19Command (DeviceCommand& c, juce::MidiMessage& m, int n);
bool encodeSetGlobal15Command (DeviceCommand& c, juce::MidiMessage& m, int n, int value);
bool encodeGetPatchCommand (DeviceCommand& c, juce::MidiMessage& m);
bool encodeStorePresetCommand (DeviceCommand& c, juce::MidiMessage& m, int preset);

/** A number, then the block; false (nothing built) when the two do not fit the data area. */
bool encodeAction55Command (DeviceCommand& c, juce::MidiMessage& m, juce::int32 number, const void* block,
                            size_t blockSize);
bool encodeAction56Command (DeviceCommand& c, juce::MidiMessage& m, juce::int32 number);
