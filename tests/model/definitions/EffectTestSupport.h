/*
 * Builds parameter-information replies byte by byte and feeds them to an effect manager, so tests
 * can set up definitions without a device. A test fills in a reply, stores it under a block and
 * parameter id, and can then add value strings to that parameter. The other helpers make a stored
 * value in one expression and read a definition's strings and codes back into arrays.
 */
#pragma once

#include "model/definitions/ZQ3EffectManager.h"

#include <cstring>
#include <vector>

/** A parameter-information reply as the device sends it: 40 bytes, little-endian. */
struct InfoReply
{
    juce::uint16 valueType = 1;
    juce::uint16 subtype = 0;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float displayScale = 1.0f;
    juce::uint32 extraValue = 0;
    juce::int32 stringsWord = 0; // not 0: the parameter has value strings
    juce::uint16 flags = 0;

    std::vector<juce::uint8> bytes() const
    {
        std::vector<juce::uint8> b (ZQ3EffectManager::parameterInfoBytes, 0xEE); // unread bytes hold noise
        // Writes the low n bytes of v, lowest first: put (4, 10, 2) leaves 0A 00 at offsets 4 and
        // 5.
        const auto put = [&b] (size_t at, juce::uint32 v, int n)
        {
            for (int i = 0; i < n; ++i)
                b[at + (size_t)i] = static_cast<juce::uint8> (v >> (8 * i));
        };
        // Copies the bit pattern, since a cast would convert the number: 1.0f becomes 0x3F800000.
        const auto bits = [] (float f)
        {
            juce::uint32 u;
            std::memcpy (&u, &f, sizeof (u));
            return u;
        };
        put (4, valueType, 2);
        put (6, subtype, 2);
        put (12, bits (minimum), 4);
        put (16, bits (maximum), 4);
        put (24, bits (displayScale), 4);
        put (28, extraValue, 4);
        put (32, static_cast<juce::uint32> (stringsWord), 4);
        put (36, flags, 2);
        return b;
    }
};

inline bool storeReply (EffectManager& manager, juce::int16 blockId, juce::int16 parameterId, const InfoReply& reply)
{
    // The bytes are a local vector, so the pointer passed on is valid only during the call.
    const auto b = reply.bytes();
    return manager.setDefinitionFromReply (blockId, parameterId, b.data(), (int)b.size());
}

/** A stored value of channel 0 unless told otherwise. */
inline ParameterValueInfo valueInfo (juce::int16 blockId, juce::int16 parameterId, juce::int32 intValue,
                                     const juce::String& text = {}, float floatValue = 0.0f)
{
    ParameterValueInfo info;
    info.effectId = blockId;
    info.parameterId = parameterId;
    info.intValue = intValue;
    info.text = text;
    info.floatValue = floatValue;
    return info;
}

inline juce::StringArray valueStringsOf (const ParameterDefinition& d)
{
    juce::StringArray out;
    for (int i = 0; i < d.getNumValueStrings(); ++i)
    {
        juce::String s;
        d.getValueString (i, s);
        out.add (s);
    }
    return out;
}

inline juce::Array<juce::int32> valueCodesOf (const ParameterDefinition& d)
{
    juce::Array<juce::int32> out;
    for (int i = 0; i < d.getNumValueCodes(); ++i)
    {
        juce::int32 c = 0;
        d.getValueCode (i, c);
        out.add (c);
    }
    return out;
}
