#include "ZQ3ImageDepot.h"

#include <initializer_list>

namespace
{
struct KindIds
{
    const char* name;
    std::initializer_list<juce::int16> ids;
};

// Only the first instance of each block kind has a set, except Drive and the shunts.
// Kinds the ZQ3 does not offer ("Crossover", "Looper", ...) get no ids, like unknown names.
const KindIds kindIds[] = {
    {"Amp", {58}},         {"Cab", {62}},       {"Chorus", {78}},     {"Compressor", {46}},   {"Delay", {70}},
    {"Drive", {118, 119}}, {"Enhancer", {122}}, {"Filter", {114}},    {"Flanger", {82}},      {"GateExpander", {146}},
    {"Global", {1}},       {"GraphicEQ", {50}}, {"MidiBlock", {190}}, {"ParametricEQ", {54}}, {"Perform", {201}},
    {"Phaser", {90}},      {"Reverb", {66}},    {"Rotary", {86}},     {"VolPan", {102}},      {"PanTrem", {106}},
    {"Wah", {94}},         {"Input1", {37}},    {"Input2", {38}},     {"Input3", {39}},       {"Input4", {40}},
    {"InputUSB", {41}},    {"Output1", {42}},   {"Output2", {43}},    {"Output3", {44}},      {"Output4", {45}},
    {"Controllers", {2}},  {"4CM", {208}},
};

constexpr juce::int16 firstShuntId = 210;
constexpr juce::int16 lastShuntId = 273;
} // namespace

void ZQ3ImageDepot::assignBlockIds()
{
    for (auto* set : imageSets)
    {
        if (set->name == "shunt")
        {
            for (auto id = firstShuntId; id <= lastShuntId; ++id)
                set->blockIds.add (id);

            continue;
        }

        for (const auto& kind : kindIds)
        {
            if (set->name == kind.name)
            {
                for (auto id : kind.ids)
                    set->blockIds.add (id);

                break;
            }
        }
    }
}
