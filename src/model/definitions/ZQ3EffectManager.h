#pragma once

#include "EffectManager.h"

/** The effect manager of the ZQ3: decodes the device's parameter-information replies and
    describes modifiers from their live values. */
class ZQ3EffectManager : public EffectManager
{
public:
    /** The parameter-information reply: exactly this many data bytes. */
    static constexpr int parameterInfoBytes = 40;

    /** What the last parameter-information reply held. */
    struct ParameterInfoReply
    {
        std::array<juce::uint8, parameterInfoBytes> bytes{};
        juce::int16 effectId = 0;
        juce::int16 parameterId = 0;
        juce::uint32 typeWord = 0;
        float minimum = 0.0f;
        float maximum = 0.0f;
        float displayScale = 0.0f;
        juce::uint32 extraValue = 0;
    };

    ZQ3EffectManager() = default;

    /** Stores the reply's type, range, scale, extra value and flags in the definition of
        the block's effect type; the value strings and codes stay. False, storing nothing,
        for data that are not 40 bytes, that hold a non-finite number, or that name a block
        of unknown type. */
    bool setDefinitionFromReply (juce::int16 blockId, juce::int16 parameterId, const juce::uint8* data,
                                 int numBytes) override;

    /** "01 : source : block (parameter)" for modifier block 3 and up, from the values the
        modifier block last reported. */
    bool getModifierDescription (int modifierBlockId, const EffectLayoutManager* layouts,
                                 juce::String& text) const override;

    /** Modifiers are not kept as records here: nothing is written. */
    bool exportModifierTable (const juce::File& file) const override;

    ParameterInfoReply getLastReply() const;

private:
    mutable juce::CriticalSection replyLock;
    ParameterInfoReply lastReply;
};
