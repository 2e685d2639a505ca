/*
 * Decodes a fixed-size binary reply into a parameter definition and builds a one-line text for a
 * modifier from stored values. setDefinitionFromReply reads the fields, keeps a copy for
 * getLastReply under replyLock, and then passes a new definition to the base class.
 * getModifierDescription follows a chain of stored values from source to target block to target
 * parameter, and each missing link shortens the text.
 */
#include "ZQ3EffectManager.h"

#include "model/catalogues/BlockCatalogue.h"

#include <cmath>

namespace
{
constexpr int modifierEffectType = 3;
constexpr juce::int16 modChannelParameterId = 27;     // MOD_CHANNEL
constexpr juce::int16 modSourceParameterId = 10;      // MOD_CTRLID
constexpr juce::int16 modTargetBlockParameterId = 18; // MOD_EFFECTID
constexpr juce::int16 modTargetParameterId = 19;      // MOD_PARAM
constexpr float modifierChannelMaximum = 4.0f;
constexpr juce::uint16 hasValueStringsFlag = 4;

juce::uint32 le32 (const juce::uint8* p)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    return static_cast<juce::uint32> (p[0]) | (static_cast<juce::uint32> (p[1]) << 8) |
           (static_cast<juce::uint32> (p[2]) << 16) | (static_cast<juce::uint32> (p[3]) << 24);
}

juce::uint16 le16 (const juce::uint8* p) { return static_cast<juce::uint16> (p[0] | (p[1] << 8)); }

float leFloat (const juce::uint8* p)
{
    const auto bits = le32 (p);
    float f;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules.
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}
} // namespace

bool ZQ3EffectManager::setDefinitionFromReply (juce::int16 blockId, juce::int16 parameterId, const juce::uint8* data,
                                               int numBytes)
{
    ParameterInfoReply reply;
    juce::uint16 flags = 0;
    const bool decoded = data != nullptr && numBytes == parameterInfoBytes;
    if (decoded)
    {
        std::memcpy (reply.bytes.data(), data, reply.bytes.size());
        const auto* b = reply.bytes.data();
        reply.effectId = blockId;
        reply.parameterId = parameterId;
        // The first half-word is shifted up four bits and the second is ORed in: 1 and 2 give
        // 0x12.
        reply.typeWord = (static_cast<juce::uint32> (le16 (b + 4)) << 4) | le16 (b + 6);
        reply.minimum = leFloat (b + 12);
        reply.maximum = leFloat (b + 16);
        reply.displayScale = leFloat (b + 24);
        reply.extraValue = le32 (b + 28);
        flags = le16 (b + 36);
        // A non-zero word here sets the flag in addition to those the reply carries.
        if (le32 (b + 32) != 0)
            flags |= hasValueStringsFlag;

        // This maximum replaces the decoded one both in the definition and in the last reply; the
        // raw bytes keep what was received.
        if (effectTypeOf (blockId) == modifierEffectType && parameterId == modChannelParameterId)
            reply.maximum = modifierChannelMaximum;
    }

    {
        // The reply is recorded before the checks below, so getLastReply also shows one that is
        // refused. Data of the wrong size leave a blank record with zero ids. The lock covers just
        // the copy, not the storing of the definition.
        const juce::ScopedLock sl (replyLock);
        lastReply = reply;
    }

    if (!decoded || !std::isfinite (reply.minimum) || !std::isfinite (reply.maximum) ||
        !std::isfinite (reply.displayScale))
        return false;

    auto definition = std::make_unique<ParameterDefinition>();
    definition->parameterId = reply.parameterId;
    definition->typeWord = reply.typeWord;
    definition->minimum = reply.minimum;
    definition->maximum = reply.maximum;
    definition->displayScale = reply.displayScale;
    definition->extraValue = reply.extraValue;
    definition->flags = flags;
    return storeParameterDefinition (effectTypeOf (reply.effectId), std::move (definition));
}

ZQ3EffectManager::ParameterInfoReply ZQ3EffectManager::getLastReply() const
{
    const juce::ScopedLock sl (replyLock);
    return lastReply;
}

bool ZQ3EffectManager::getModifierDescription (int modifierBlockId, const EffectLayoutManager* layouts,
                                               juce::String& text) const
{
    const auto block = static_cast<juce::int16> (modifierBlockId);
    // Block 3 gives "01" and block 12 gives "10".
    const auto number = juce::String::formatted ("%0.2d", modifierBlockId - 2);
    juce::String source ("Not Used"), blockName, parameterName;

    ParameterValueInfo value;
    // Without a stored source, or with source 0, the target is not looked up and the text ends in
    // "Not Used".
    if (findStoredValue (block, modSourceParameterId, 0, value) && value.intValue != 0)
    {
        if (auto definition = findParameterDefinition (block, modSourceParameterId))
            definition->getValueText (value.intValue, source);

        if (findStoredValue (block, modTargetBlockParameterId, 0, value))
        {
            // The target is copied out first because the next lookup reuses the same value record.
            const auto target = value.intValue;
            blockNameForId (static_cast<juce::uint16> (target), blockName, true);

            if (findStoredValue (block, modTargetParameterId, 0, value))
                getParameterName (static_cast<juce::int16> (target), static_cast<juce::int16> (value.intValue), layouts,
                                  parameterName);
        }
    }

    text = number + " : " + source;
    if (blockName.isNotEmpty())
        text << " : " << blockName;
    if (parameterName.isNotEmpty())
        text << " (" << parameterName << ")";
    return true;
}

bool ZQ3EffectManager::exportModifierTable (const juce::File&) const { return false; }
