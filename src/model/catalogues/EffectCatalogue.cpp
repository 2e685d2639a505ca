/*
 * Serves effect types, tempo-driven parameters and units from constant tables that last as long as
 * the program, so callers may keep the pointers but must not free them. The effect type number
 * joins all but the unit table: it leads to a record, a library text, a short code and the tempo
 * rows. Records are searched by that number while short codes are indexed by it, so a new type
 * needs a record before the end row and a code at its exact position. Whoever walks a table stops
 * at the row numbered -1.
 */
#include "EffectCatalogue.h"

#include <iterator>

namespace
{
// clang-format off
// {type, instances, channels, parameters, type parameter, further ids, bypass id, name}
const EffectTypeRecord effectTypes[] = {
    { 0, 1, 1, 0, -1, { -1, -1, -1 }, -1, "NULL" },
    { 1, 1, 1, 173, -1, { -1, -1, -1 }, -1, "Global" },
    { 2, 1, 4, 99, -1, { -1, -1, -1 }, -1, "Controllers" },
    { 3, 16, 1, 35, 10, { -1, -1, -1 }, -1, "Modifier" },
    { 4, 1, 1, 7, -1, { -1, -1, -1 }, -1, "Tuner" },
    { 5, 1, 1, 13, -1, { -1, -1, -1 }, -1, "IR Capture" },
    { 6, 64, 0, 0, -1, { -1, -1, -1 }, -1, "Shunt" },
    { 7, 1, 4, 42, 19, { -1, -1, -1 }, -1, "Compressor" },
    { 8, 1, 4, 23, 20, { -1, -1, -1 }, -1, "Graphic EQ" },
    { 9, 1, 4, 37, -1, { -1, -1, -1 }, -1, "Parametric EQ" },
    { 10, 1, 4, 152, 10, { -1, -1, -1 }, -1, "Amp" },
    { 11, 1, 4, 78, 24, { -1, -1, -1 }, -1, "Cabinet" },
    { 12, 1, 4, 73, 10, { -1, -1, -1 }, -1, "Reverb" },
    { 13, 1, 4, 90, 10, { -1, -1, -1 }, -1, "Delay" },
    { 14, 0, 4, 123, 118, { -1, -1, -1 }, -1, "Multitap Delay" },
    { 15, 0, 4, 98, 94, { -1, -1, -1 }, -1, "Plex Delay" },
    { 16, 1, 4, 35, 10, { -1, -1, -1 }, -1, "Chorus" },
    { 17, 1, 4, 36, 10, { -1, -1, -1 }, -1, "Flanger" },
    { 18, 1, 4, 24, -1, { -1, -1, -1 }, -1, "Rotary" },
    { 19, 1, 4, 38, 10, { -1, -1, -1 }, -1, "Phaser" },
    { 20, 1, 4, 30, 10, { -1, -1, -1 }, -1, "Wahwah" },
    { 21, 0, 4, 15, -1, { -1, -1, -1 }, -1, "Formant" },
    { 22, 1, 4, 25, 10, { -1, -1, -1 }, -1, "Tremolo / Panner" },
    { 23, 0, 4, 140, 10, { -1, -1, -1 }, -1, "Pitch Shifter" },
    { 24, 1, 4, 41, 10, { -1, -1, -1 }, -1, "Filter" },
    { 25, 2, 4, 50, 10, { -1, -1, -1 }, -1, "Drive" },
    { 26, 1, 4, 18, 14, { -1, -1, -1 }, -1, "Enhancer" },
    { 27, 0, 0, 0, -1, { -1, -1, -1 }, -1, "" },
    { 28, 0, 4, 27, -1, { -1, -1, -1 }, -1, "Mixer" },
    { 29, 0, 1, 12, -1, { -1, -1, -1 }, -1, "Feedback Send" },
    { 30, 0, 1, 16, -1, { -1, -1, -1 }, -1, "Feedback Return" },
    { 31, 0, 4, 45, -1, { -1, -1, -1 }, -1, "Synth" },
    { 32, 0, 1, 77, -1, { -1, -1, -1 }, -1, "Vocoder" },
    { 33, 0, 2, 37, 32, { -1, -1, -1 }, -1, "Megatap Delay" },
    { 34, 0, 2, 25, -1, { -1, -1, -1 }, -1, "Crossover" },
    { 35, 1, 4, 23, 19, { -1, -1, -1 }, -1, "Gate / Expander" },
    { 36, 0, 2, 16, 14, { -1, -1, -1 }, -1, "Ring Modulator" },
    { 37, 0, 4, 41, -1, { -1, -1, -1 }, -1, "Multiband Compressor" },
    { 38, 0, 4, 58, 10, { -1, -1, -1 }, -1, "Ten-Tap Delay" },
    { 39, 0, 2, 44, 10, { -1, -1, -1 }, -1, "Resonator" },
    { 40, 1, 4, 21, 15, { -1, -1, -1 }, -1, "Volume / Pan" },
    { 41, 1, 4, 18, -1, { -1, -1, -1 }, -1, "Input 1" },
    { 42, 1, 4, 18, -1, { -1, -1, -1 }, -1, "Input 2" },
    { 43, 1, 4, 18, -1, { -1, -1, -1 }, -1, "Input 3" },
    { 44, 1, 4, 18, -1, { -1, -1, -1 }, -1, "Input 4" },
    { 45, 1, 4, 18, -1, { -1, -1, -1 }, -1, "Input USB" },
    { 46, 1, 4, 38, -1, { -1, -1, -1 }, -1, "Output 1" },
    { 47, 1, 4, 38, -1, { -1, -1, -1 }, -1, "Output 2" },
    { 48, 1, 4, 38, -1, { -1, -1, -1 }, -1, "Output 3" },
    { 49, 1, 4, 38, -1, { -1, -1, -1 }, -1, "Output 4" },
    { 50, 0, 1, 34, -1, { -1, -1, -1 }, -1, "Looper" },
    { 51, 0, 1, 32, -1, { -1, -1, -1 }, -1, "Timbre Fit" },
    { 52, 0, 1, 16, -1, { -1, -1, -1 }, -1, "Realtime Analyzer" },
    { 53, 0, 1, 139, -1, { -1, -1, -1 }, -1, "Scene MIDI" },
    { 54, 0, 6, 17, -1, { -1, -1, -1 }, -1, "Multiplexer" },
    { 55, 0, 4, 30, -1, { -1, -1, -1 }, -1, "IR Player" },
    { 56, 1, 1, 0, -1, { -1, -1, -1 }, -1, "Foot Controller" },
    { 57, 1, 1, 0, -1, { -1, -1, -1 }, -1, "Preset TK" },
    { 58, 1, 1, 360, -1, { -1, -1, -1 }, -1, "Performance" },
    { 59, 0, 4, 24, 23, { -1, -1, -1 }, -1, "Dynamic Distortion" },
    { 60, 1, 1, 117, -1, { -1, -1, -1 }, -1, "Patch" },
    { 61, 1, 1, 0, -1, { -1, -1, -1 }, -1, "Effect Ctrl" },
    { 62, 1, 1, 0, -1, { -1, -1, -1 }, -1, "4CM" },
    { -1, 0, 0, 0, -1, { -1, -1, -1 }, -1, nullptr },
};

// Types 60 and 62 have no entry; the empty texts are types without a library text.
const IdText effectTypeDisplayNames[] = {
    { 0, "" }, { 1, "" }, { 2, "Controllers" }, { 3, "" },
    { 4, "" }, { 5, "" }, { 6, "" }, { 7, "Compressor" },
    { 8, "Graphic EQ" }, { 9, "Parametric EQ" }, { 10, "Amplifier" }, { 11, "Cabinet" },
    { 12, "Reverb" }, { 13, "Delay" }, { 14, "Multi Delay" }, { 15, "Plex Delay" },
    { 16, "Chorus" }, { 17, "Flanger" }, { 18, "Rotary" }, { 19, "Phaser" },
    { 20, "Wahwah" }, { 21, "Formant" }, { 22, "Tremolo-Panner" }, { 23, "Pitch Shifter" },
    { 24, "Filter" }, { 25, "Drive" }, { 26, "Enhancer" }, { 27, "" },
    { 28, "Mixer" }, { 29, "Feedback Send" }, { 30, "Feedback Return" }, { 31, "Synth" },
    { 32, "Vocoder" }, { 33, "Megatap Delay" }, { 34, "Crossover" }, { 35, "Gate-Expander" },
    { 36, "Ring Modulator" }, { 37, "Multiband Compressor" }, { 38, "Ten-Tap Delay" }, { 39, "Resonator" },
    { 40, "Volume-Pan" }, { 41, "Input 1" }, { 42, "Input 2" }, { 43, "Input 3" },
    { 44, "Input 4" }, { 45, "Input USB" }, { 46, "Output 1" }, { 47, "Output 2" },
    { 48, "Output 3" }, { 49, "Output 4" }, { 50, "Looper" }, { 51, "Timbre Fit" },
    { 52, "Realtime Analyzer" }, { 53, "Scene MIDI" }, { 54, "Multiplexer" }, { 55, "IR Player" },
    { 56, "Foot Controller" }, { 57, "Preset TK" }, { 58, "Performance" }, { 59, "Dynamic Distortion" },
    { 61, "Ctrl" }, { -1, nullptr },
};

// A parameter is identified by the pair, not by its id alone: id 15 appears under types 2, 14 and
// 22. Rows of one type stand together, but their ids need not ascend. Being unsigned, parameterId
// cannot hold -1, so the end shows in effectType alone.
const TempoParameter tempoParameters[] = {
    { 2, 15 }, { 2, 83 }, { 2, 31 },
    { 12, 64 },
    { 13, 19 }, { 13, 33 }, { 13, 54 }, { 13, 55 }, { 13, 59 },
    { 14, 15 }, { 14, 16 }, { 14, 17 }, { 14, 18 }, { 14, 37 }, { 14, 38 }, { 14, 73 },
    { 15, 36 }, { 15, 37 }, { 15, 38 }, { 15, 39 }, { 15, 40 }, { 15, 41 }, { 15, 42 }, { 15, 43 }, { 15, 79 },
    { 16, 13 }, { 16, 31 },
    { 17, 12 },
    { 18, 14 },
    { 19, 14 },
    { 22, 15 },
    { 23, 53 }, { 23, 54 }, { 23, 55 }, { 23, 56 }, { 23, 57 }, { 23, 58 }, { 23, 109 },
    { 24, 40 },
    { 38, 14 }, { 38, 19 }, { 38, 47 }, { 38, 48 },
    { -1, 0 },
};

// The order matters to findUnitInText, which takes the first row that occurs in a text: "5 msec"
// contains both "sec" and "ms" and yields "sec", because that row comes first. A unit that
// contains another has to stand before the shorter one to be found.
const IdText units[] = {
    { 0, "" },    { 1, "dB" }, { 2, "Hz" }, { 3, "sec" }, { 4, "ms" },   { 5, "%" },
    { 6, "deg" }, { 7, "ct" }, { 8, "pF" }, { 9, "mm" },  { 10, "BPM" }, { 11, "meters" },
    { -1, nullptr },
};
// clang-format on
} // namespace

const EffectTypeRecord* getEffectTypeRecords() noexcept { return effectTypes; }

// Walks the rows until the type matches, so a record's place in the table does not matter. A
// result does not mean that the device offers such a block: type 14 has a record with 0 instances.
const EffectTypeRecord* findEffectTypeRecord (juce::int32 type) noexcept
{
    // The end row is tested before its type is compared, so asking for -1 gives nullptr and not
    // the row whose name is null.
    for (auto* r = effectTypes; r->type != -1; ++r)
    {
        if (r->type == type)
            return r;
    }

    return nullptr;
}

// These texts differ in places from the record names, as "Amplifier" here and "Amp" there for type
// 10. Types 60 and 62 have no row, so textForId leaves its output empty for them, just as for a
// type with an empty text.
const IdText* getEffectTypeDisplayNames() noexcept { return effectTypeDisplayNames; }

juce::String effectTypeShortCode (juce::int32 type)
{
    // Types 0 to 62; the blocks that are not placed in the grid have none.
    static const char* const codes[] = {
        "",    "",    "",    "",    "",    "",    "",    "CMP", "GEQ", "PEQ", "AMP", "CAB", "REV", "DLY", "MTD", "PLX",
        "CHO", "FLG", "ROT", "PHA", "WAH", "FRM", "TRM", "PIT", "FIL", "DRV", "ENH", "",    "MIX", "SND", "RTN", "SYN",
        "VOC", "MGD", "XVR", "GTE", "RNG", "MBC", "TTD", "RES", "VOL", "IN1", "IN2", "IN3", "IN4", "USB", "OU1", "OU2",
        "OU3", "OU4", "LPR", "TMB", "RTA", "SCM", "MUX", "IRP", "FC",  "PTK", "PRF", "DYN", "PAT", "ECT", "4CM"};
    // The bounds check below follows the array's size, so a forgotten or doubled entry would shift
    // later codes onto the wrong types unnoticed. This stops the build unless there are 63
    // entries, one for each type from 0 to 62; two swapped entries still pass.
    static_assert (std::size (codes) == 63);
    return juce::isPositiveAndBelow (type, static_cast<juce::int32> (std::size (codes))) ? juce::String (codes[type])
                                                                                         : juce::String();
}

const TempoParameter* getTempoParameterTable() noexcept { return tempoParameters; }

const IdText* getUnitTable() noexcept { return units; }

// Finds a unit anywhere in the text, not just at its end: "350 ms" passes "dB", "Hz" and "sec" and
// returns "ms", and "2 kHz" returns "Hz".
juce::String findUnitInText (const juce::String& text)
{
    for (auto* u = units; u->id != -1; ++u)
    {
        const juce::String unit (u->text);
        // Every text contains the empty string, so without the first test the blank row 0 would
        // match at once and no real unit would be reached.
        if (unit.isNotEmpty() && text.contains (unit))
            return unit;
    }

    return {};
}
