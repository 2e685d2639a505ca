#pragma once

#include "data/presets/Gen3TranslationData.h"

#include <juce_core/juce_core.h>

#include <memory>

/** The block and parameter mapping between the third-generation models (16, 17, 18, 20 and
    the served model 21), over one `Gen3TranslationData`. A lookup that needs a row the data
    lacks sets `isMissing()` (with a description) and answers as if refused; callers check
    the flag and refuse the whole translation rather than use a guess. */
class Gen3BlockMapping
{
public:
    explicit Gen3BlockMapping (std::shared_ptr<const Gen3TranslationData> data = Gen3TranslationData::current());

    /** The effect type of a block id in a model's own block table; 0 for none. */
    static int effectTypeOnModel (int model, int blockId);
    /** The effect type a block id of a source preset stands for (model 16's table for models
        16 to 18, the model's own table for 20 and 21). */
    static int effectTypeOfBlock (int model, int blockId);
    /** A model's name for log lines: the model table's, or "model" and its number. */
    static juce::String modelName (int model);

    bool isBlockCompatibleWith (int model, int blockId);
    int blockChannelCount (int model, int blockId);
    int blockParameterCount (int model, int blockId);
    /** Channels x parameters per channel on the model. */
    int blockSize (int model, int blockId);

    /** The target layout's index of a source parameter, or -1. */
    int mapParameterIndex (int targetModel, int sourceModel, int targetFormatWord, int sourceFormatWord, int effectType,
                           int sourceIndex);

    /** Translates one channel: `target` holds `targetCount` words (set to 0 by the caller);
        `presentBlocks`, when given, lists the block ids the result holds. */
    void translateBlockParameters (int targetModel, int sourceModel, int targetFormatWord, int sourceFormatWord,
                                   int blockId, int sourceCount, const juce::uint16* source, juce::uint16* target,
                                   int targetCount, const std::vector<juce::uint16>* presentBlocks);

    bool isMissing() const noexcept { return missing; }
    const juce::String& getMissingText() const noexcept { return missingText; }

    /** Rescales a normalised value on a logarithmic range of `from` decades to `to` decades
        reaching one decade lower. */
    static juce::uint16 rescaleDecades (int value, int from, int to) noexcept;

private:
    void markMissing (int model, int effectType, const juce::String& what);
    const Gen3TranslationData::CatalogueRow* row (int model, int effectType);
    int firstIdOfType (int model, int effectType, int limit) const;
    /** Looks a value up in a named value table; false (value to be set 0) without a row. */
    bool lookUpValue (const char* table, int effectType, bool twoColumns, int sourceModel, int targetModel, int& value);
    void applyValueRules (int effectType, int targetModel, int sourceModel, int targetFormatWord, int sourceFormatWord,
                          int sourceCount, juce::uint16* target, int targetCount,
                          const std::vector<juce::uint16>* presentBlocks);
    void applyModifierRules (int targetModel, int sourceModel, int targetFormatWord, int sourceFormatWord,
                             juce::uint16* target, int targetCount, const std::vector<juce::uint16>* presentBlocks);
    void applyCabinetRules (int targetModel, int sourceModel, int targetFormatWord, int sourceFormatWord,
                            juce::uint16* target, int targetCount);
    void applyFootControllerRules (int targetModel, int sourceModel, int targetFormatWord, int sourceFormatWord,
                                   juce::uint16* target, int targetCount);

    std::shared_ptr<const Gen3TranslationData> data;
    bool missing = false;
    juce::String missingText;
};
