#pragma once

#include "model/catalogues/IdText.h"

#include <juce_core/juce_core.h>

/** The served device's effect types, numbered as the type records are; reach them as
    EffectType::amp. Plain (unscoped), so a name compares with the int32 types the device
    and the records carry. */
namespace EffectType
{
enum Type : juce::int32
{
    none = 0,
    global = 1,
    controllers = 2,
    modifier = 3,
    tuner = 4,
    irCapture = 5,
    shunt = 6,
    compressor = 7,
    graphicEq = 8,
    parametricEq = 9,
    amp = 10,
    cabinet = 11,
    reverb = 12,
    delay = 13,
    multitapDelay = 14,
    plexDelay = 15,
    chorus = 16,
    flanger = 17,
    rotary = 18,
    phaser = 19,
    wahwah = 20,
    formant = 21,
    tremoloPanner = 22,
    pitchShifter = 23,
    filter = 24,
    drive = 25,
    enhancer = 26,
    unused27 = 27,
    mixer = 28,
    feedbackSend = 29,
    feedbackReturn = 30,
    synth = 31,
    vocoder = 32,
    megatapDelay = 33,
    crossover = 34,
    gateExpander = 35,
    ringModulator = 36,
    multibandCompressor = 37,
    tenTapDelay = 38,
    resonator = 39,
    volumePan = 40,
    input1 = 41,
    input2 = 42,
    input3 = 43,
    input4 = 44,
    inputUsb = 45,
    output1 = 46,
    output2 = 47,
    output3 = 48,
    output4 = 49,
    looper = 50,
    timbreFit = 51,
    realtimeAnalyzer = 52,
    sceneMidi = 53,
    multiplexer = 54,
    irPlayer = 55,
    footController = 56,
    presetTk = 57,
    performance = 58,
    dynamicDistortion = 59,
    patch = 60,
    effectCtrl = 61,
    fourCableMixer = 62,
};
} // namespace EffectType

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
