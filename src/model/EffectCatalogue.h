#pragma once

#include "model/IdText.h"

#include <juce_core/juce_core.h>

/** What the program knows of one effect type of the served device. */
struct EffectTypeRecord
{
    juce::int32 type;
    juce::int32 instances; // blocks of this type the device offers
    juce::int32 channels;  // channels per block
    juce::int32 parameterCount;
    juce::int32 typeParameterId; // the parameter naming the block's model, -1 for none
    juce::int32 furtherParameterIds[3];
    juce::int32 bypassParameterId;
    const char* name;
};

/** The 63 type records (types 0 to 62), ended by a record of type -1. */
const EffectTypeRecord* getEffectTypeRecords() noexcept;

/** The record of a type, or nullptr. */
const EffectTypeRecord* findEffectTypeRecord (juce::int32 type) noexcept;

/** The three-letter code of a type as block tiles show it ("AMP", "CMP"); empty for a type
    without one. */
juce::String effectTypeShortCode (juce::int32 type);

/** Per-type texts of the block library (ended by id -1). */
const IdText* getEffectTypeDisplayNames() noexcept;

/** One tempo-driven parameter. */
struct TempoParameter
{
    juce::int32 effectType;
    juce::uint16 parameterId;
};

/** The 43 tempo-driven parameters, ended by type -1. */
const TempoParameter* getTempoParameterTable() noexcept;

/** The note shown on controls of tempo-driven parameters. */
inline constexpr const char* tempoParameterNote = "Set Tempo to 'NONE' to adjust this setting.";

/** Units that parameter texts may end with (ended by id -1). */
const IdText* getUnitTable() noexcept;

/** The first unit of the table found in `text` (case-sensitive), or empty. */
juce::String findUnitInText (const juce::String& text);
