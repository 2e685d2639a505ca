#pragma once

#include "link/messages/DeviceCommand.h"

/** The value record of a get reply (40 data bytes). */
struct ValueRecord
{
    juce::uint16 parameterId = 0;
    float value = 0.0f;
    juce::String text; // at most 32 characters; bytes with the top bit set read as blanks
};

/** Returned by the decoders for a message that is no function-1 reply: no device status,
    and nothing written. */
constexpr int commandDecodeFailed = -1;

/** Each decoder decodes the reply into the command's reply half and returns its status;
    outputs are written only when the status is 0 (exceptions noted). */

int decodeStatusOnlyReply (DeviceCommand& c, const juce::MidiMessage& reply);

/** Only a reply of exactly 40 data bytes with a finite value fills the record. */
int decodeValueRecord (DeviceCommand& c, const juce::MidiMessage& reply, ValueRecord& out);

/** The record's value truncated toward zero (limited to the int range). */
int decodeValueAsIntReply (DeviceCommand& c, const juce::MidiMessage& reply, int& value);
int decodeEffectAndValueReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, float& value);
int decodeChannelStatusReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& channel,
                              float& value);

/** With writeIdsOnError the ids are written whatever the status. */
int decodeIdsAndValueRecord (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                             ValueRecord& out, bool writeIdsOnError = false);

/** On a non-zero status the text is set empty. */
int decodeValueAndText (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                        juce::String& text);

int decodeEffectParamIntReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                               juce::int32& value);
int decodeEffectParamTextReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                                juce::String& text);
int decodeIntReply (DeviceCommand& c, const juce::MidiMessage& reply, juce::int32& value);

/** Four 32-bit numbers. */
int decodeMetersReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId,
                       std::array<juce::int32, 4>& levels);

/** Channel data: at most 128 bytes, the rest of the output zeroed. */
using ChannelData = std::array<juce::uint8, 128>;
int decodeChannelDataReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& channel,
                            ChannelData& data);

int decodeDataBlockReply (DeviceCommand& c, const juce::MidiMessage& reply, juce::MemoryBlock& data);

/** The parameter id is the one the request carried in its data. */
int decodeParamInfoReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                          juce::MemoryBlock& data);

/** At most 32 characters; empty when the first data byte has its top bit set. */
int decodeNameReply (DeviceCommand& c, const juce::MidiMessage& reply, juce::String& name);

/** A name of at most 31 characters and the byte after the 32-byte name; the empty text and
    0 unless the first byte has its top bit clear and 32 bytes arrived. */
int decodeNameAndNumberReply (DeviceCommand& c, const juce::MidiMessage& reply, juce::String& name, int& number);

/** Appends four names of at most 32 characters, unless the first byte has its top bit set. */
int decodeFourNamesReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, juce::StringArray& names);

/** A device text: stops at a zero byte, the data length or maxChars; top-bit bytes read as blanks. */
juce::String deviceText (const CommandFields& fields, int offset, int maxChars);
