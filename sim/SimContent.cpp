#include "sim/SimContent.h"

#include "sim/SimWire.h"

#include <map>
#include <memory>
#include <optional>

namespace SimContent
{
namespace
{
struct TypeRow
{
    int type;
    const char* name;
    int instances, channels, parameterCount, typeParameterId;
};

// The effect types the device offers at least one block of.
constexpr TypeRow typeRows[] = {
    {1, "Global", 1, 1, 173, -1},
    {2, "Controllers", 1, 4, 99, -1},
    {3, "Modifier", 16, 1, 35, 10},
    {4, "Tuner", 1, 1, 7, -1},
    {5, "IR Capture", 1, 1, 13, -1},
    {6, "Shunt", 64, 0, 0, -1},
    {7, "Compressor", 1, 4, 42, 19},
    {8, "Graphic EQ", 1, 4, 23, 20},
    {9, "Parametric EQ", 1, 4, 37, -1},
    {10, "Amp", 1, 4, 152, 10},
    {11, "Cabinet", 1, 4, 78, 24},
    {12, "Reverb", 1, 4, 73, 10},
    {13, "Delay", 1, 4, 90, 10},
    {16, "Chorus", 1, 4, 35, 10},
    {17, "Flanger", 1, 4, 36, 10},
    {18, "Rotary", 1, 4, 24, -1},
    {19, "Phaser", 1, 4, 38, 10},
    {20, "Wahwah", 1, 4, 30, 10},
    {22, "Tremolo / Panner", 1, 4, 25, 10},
    {24, "Filter", 1, 4, 41, 10},
    {25, "Drive", 2, 4, 50, 10},
    {26, "Enhancer", 1, 4, 18, 14},
    {35, "Gate / Expander", 1, 4, 23, 19},
    {40, "Volume / Pan", 1, 4, 21, 15},
    {41, "Input 1", 1, 4, 18, -1},
    {42, "Input 2", 1, 4, 18, -1},
    {43, "Input 3", 1, 4, 18, -1},
    {44, "Input 4", 1, 4, 18, -1},
    {45, "Input USB", 1, 4, 18, -1},
    {46, "Output 1", 1, 4, 38, -1},
    {47, "Output 2", 1, 4, 38, -1},
    {48, "Output 3", 1, 4, 38, -1},
    {49, "Output 4", 1, 4, 38, -1},
    {56, "Foot Controller", 1, 1, 0, -1},
    {57, "Preset TK", 1, 1, 0, -1},
    {58, "Performance", 1, 1, 360, -1},
    {60, "Patch", 1, 1, 117, -1},
    {61, "Effect Ctrl", 1, 1, 0, -1},
    {62, "4CM", 1, 1, 0, -1},
};

struct BlockRange
{
    int firstId, type;
    const char* name;
    bool numbered;
};

// First block id of each offered type, with the block names the device shows.
constexpr BlockRange blockRanges[] = {
    {1, 1, "Global", false},
    {2, 2, "Control", false},
    {3, 3, "Modifier", true},
    {35, 4, "Tuner", false},
    {36, 5, "IR Capture", false},
    {37, 41, "Input 1", false},
    {38, 42, "Input 2", false},
    {39, 43, "Input 3", false},
    {40, 44, "Input 4", false},
    {41, 45, "Input USB", false},
    {42, 46, "Output 1", false},
    {43, 47, "Output 2", false},
    {44, 48, "Output 3", false},
    {45, 49, "Output 4", false},
    {46, 7, "Compressor", true},
    {50, 8, "Graphic EQ", true},
    {54, 9, "Parametric EQ", true},
    {58, 10, "Amp", true},
    {62, 11, "Cab", false},
    {66, 12, "Reverb", true},
    {70, 13, "Delay", true},
    {78, 16, "Chorus", true},
    {82, 17, "Flanger", true},
    {86, 18, "Rotary", true},
    {90, 19, "Phaser", true},
    {94, 20, "Wahwah", true},
    {102, 40, "Volume/Pan", true},
    {106, 22, "Tremolo/Panner", true},
    {114, 24, "Filter", true},
    {118, 25, "Drive", true},
    {122, 26, "Enhancer", true},
    {146, 35, "Gate/Expander", true},
    {199, 56, "Foot Controller", false},
    {200, 57, "Preset TK", false},
    {201, 58, "Performance", false},
    {206, 60, "Patch Control", false},
    {207, 61, "Ctrl", false},
    {208, 62, "4CM", false},
    {210, 6, "Shunt", false},
};

const TypeRow* findType (int type)
{
    for (auto& row : typeRows)
        if (row.type == type)
            return &row;
    return nullptr;
}

Parameter stepped (int type, float max, juce::StringArray strings = {})
{
    Parameter p;
    p.valueType = type;
    p.minimum = 0;
    p.maximum = max;
    p.valueStrings = std::move (strings);
    if (!p.valueStrings.isEmpty())
        p.flags = 4;
    return p;
}

juce::StringArray numbered (const juce::String& base, int count)
{
    juce::StringArray list;
    for (int i = 1; i <= count; ++i)
        list.add (base + " " + juce::String (i));
    return list;
}

// Patch control (206): the preset controller's own items.
Parameter patchParameter (int p)
{
    if (p == 10)
        return stepped (11, numPresets - 1);
    if (p == 13)
        return stepped (10, 3, numbered ("Scene", 4));
    if (p >= 15 && p <= 18)
        return stepped (11, 62);
    if (p >= 20 && p <= 22) // how slots 2 to 4 join the chain
        return stepped (10, 1, {"Series", "Parallel"});
    if (p == 19 || p == 3)
        return stepped (13, 1, {"Off", "On"});
    if (p >= 113 && p <= 116)
        return stepped (10, 3, {"A", "B", "C", "D"});
    return stepped (12, 127);
}

Parameter continuous (float minimum, float maximum, float position)
{
    Parameter c;
    c.valueType = 1;
    c.minimum = minimum;
    c.maximum = maximum;
    c.defaultValue = position;
    return c;
}

// Modifier blocks (3 to 18). A new modifier maps its source over the parameter's whole range,
// from the start to the end point, unbent, unscaled and without offset; automatic engaging
// and the reset on a preset change are off.
Parameter modifierParameter (int p)
{
    const juce::StringArray sources{"None",         "Pedal 1", "Pedal 2", "Pedal 3", "Pedal 4",   "Scene Ctrl 1",
                                    "Scene Ctrl 2", "LFO 1",   "LFO 2",   "ADSR 1",  "Sequencer", "Envelope"};
    switch (p)
    {
        case 10: // the controller source: 7 to 11 are the controllers block's own
        case 30: // the second source
            return stepped (10, static_cast<float> (sources.size() - 1), sources);
        case 11: // minimum, in percent of the modified parameter's range
        case 13: // start point
        case 22: // value while off
            return continuous (0, 100, 0.0f);
        case 12: // maximum
        case 15: // end point
            return continuous (0, 100, 1.0f);
        case 14: // mid point: no bend
            return continuous (0, 100, 0.5f);
        case 16: // slope
            return continuous (0, 4, 0.25f);
        case 17: // damping attack, ms
        case 25: // damping release, ms
        case 34: // damping, ms
            return continuous (0, 1000, 0.0f);
        case 18:
            return stepped (11, 273);
        case 19:
            return stepped (11, 359);
        case 20:
            return stepped (10, 6,
                            {"Off", "Fast Position", "Medium Position", "Slow Position", "Fast Movement",
                             "Medium Movement", "Slow Movement"});
        case 21: // reset on a preset change
            return stepped (13, 1, {"Off", "On"});
        case 23: // scale, percent
            return continuous (50, 150, 0.5f);
        case 24: // offset, percent
            return continuous (-50, 50, 0.5f);
        case 26: // update rate, ms
            return continuous (0, 100, 0.0f);
        case 27:
            return stepped (11, 4);
        case 28: // the input's position and the output's, 0..1
        case 29:
            return continuous (0, 1, 0.0f);
        case 31: // the two sources' shares
        case 32:
            return continuous (0, 100, 1.0f);
        case 33:
            return stepped (10, 4, {"None", "Add", "Multiply", "Minimum", "Maximum"});
        default:
            return continuous (0, 100, 0.5f);
    }
}

// Global (1): the MIDI remote assignments are lists of controller numbers, channels and
// values; the external controls' initial values are percentages.
std::optional<Parameter> globalParameter (int p)
{
    juce::StringArray controllers{"None"};
    for (int cc = 0; cc <= 127; ++cc)
        controllers.add ("CC #" + juce::String (cc));

    const int controllerRows[] = {70,  71,  72,  73,  74,  75,  76,  93,  94,  111, 112, 113, 114, 115,
                                  116, 117, 118, 119, 120, 121, 122, 131, 152, 153, 157, 159, 161, 166};
    for (auto row : controllerRows)
        if (p == row)
            return stepped (11, static_cast<float> (controllers.size() - 1), controllers);

    if (p == 156) // the channel scene changes are sent on
    {
        juce::StringArray channels{"Off"};
        for (int ch = 1; ch <= 16; ++ch)
            channels.add (juce::String (ch));
        return stepped (11, 16, channels);
    }
    if (p >= 167 && p <= 170) // the controller value that selects each mode
    {
        juce::StringArray values;
        for (int v = 0; v <= 127; ++v)
            values.add (juce::String (v));
        return stepped (11, 127, values);
    }
    if (p == 110 || p == 171) // shown as drop-downs: lists, not switches
        return stepped (10, 1, {"Off", "On"});
    if (p >= 123 && p <= 126)
    {
        Parameter percent;
        percent.valueType = 1;
        percent.minimum = 0;
        percent.maximum = 100;
        percent.defaultValue = 0.0f;
        return percent;
    }
    return std::nullopt;
}

// Parameters whose shape the editor relies on, where the generated one would not do: the
// Delay's second selector (the kind of delay line), the Amp's output boost switch, the
// Cabinet's two user cabinets (each a bank, user or scratchpad, and a number within it), the
// controllers block's tempo, which the control strip shows and sets in beats per minute, and
// the sequencer's 32 steps, which are all alike: a level shown in percent.
bool shapedParameter (int type, int p, Parameter& out)
{
    if (type == 2 && p >= 34 && p <= 65)
    {
        out = Parameter();
        out.valueType = 1;
        out.minimum = 0;
        out.maximum = 1;
        out.displayScale = 100;
        out.flags = 1;
        out.defaultValue = 0.5f;
        return true;
    }
    if (type == 11 && (p == 10 || p == 11))
    {
        out = stepped (10, 1, {"User", "Scratchpad"});
        return true;
    }
    if (type == 11 && (p == 12 || p == 13))
    {
        out = stepped (11, numUserCabinets - 1);
        return true;
    }
    if (type == 2 && p == 28)
    {
        out = stepped (11, 250);
        out.minimum = 24;
        out.defaultValue = 120;
        return true;
    }
    if (type == 13 && p == 11)
    {
        out = stepped (10, 10,
                       {"Mono", "Stereo", "Ping-Pong", "Dual", "Reverse", "Sweep", "Ducking", "Tape", "Lo-Fi",
                        "Diffused", "Vintage"});
        return true;
    }
    if (type == 10 && p == 150)
    {
        out = stepped (13, 1, {"Off", "On"});
        return true;
    }
    return false;
}

// The parameters every effect block has in the same place, which the mix page shows for
// whatever block a slot holds: level, mix, bypass mode and kill dry.
bool commonEffectParameter (int type, int p, Parameter& out)
{
    constexpr int firstEffectType = 7, lastEffectType = 40;
    if (type < firstEffectType || type > lastEffectType)
        return false;
    switch (p)
    {
        case 0: // level, in dB
            out = {};
            out.valueType = 2;
            out.minimum = -20;
            out.maximum = 20;
            out.flags = 1;
            out.defaultValue = 0.5f;
            return true;
        case 1: // mix, in percent
            out = {};
            out.valueType = 1;
            out.minimum = 0;
            out.maximum = 100;
            out.flags = 1;
            out.defaultValue = 1.0f;
            return true;
        case 4:
            out = stepped (10, 4, {"Thru", "Mute FX Out", "Mute Out", "Mute FX In", "Mute In"});
            return true;
        case 7:
            out = stepped (13, 1, {"Off", "On"});
            return true;
        default:
            return false;
    }
}

Parameter generatedParameter (const TypeRow& type, int p)
{
    if (type.type == 1)
        if (auto global = globalParameter (p))
            return *global;
    if (Parameter shaped; shapedParameter (type.type, p, shaped))
        return shaped;
    if (type.type == 60)
        return patchParameter (p);
    if (type.type == 3)
        return modifierParameter (p);
    if (p == 3) // every block's bypass switch
        return stepped (13, 1, {"Active", "Bypass"});
    if (Parameter common; commonEffectParameter (type.type, p, common))
        return common;
    if (type.type >= 46 && type.type <= 49 && p >= 24 && p <= 27)
    {
        Parameter level; // an output's level in each of the four scenes
        level.valueType = 5;
        level.defaultValue = 1.0f;
        return level;
    }
    if (p == type.typeParameterId)
        return stepped (10, 5 + (type.type % 4), numbered (juce::String (type.name) + " Model", 6 + (type.type % 4)));

    Parameter par;
    switch ((type.type * 131 + p * 17) % 10)
    {
        case 5:
            par.valueType = 2;
            par.minimum = -12;
            par.maximum = 12;
            par.flags = 1;
            par.defaultValue = 0.5f;
            break;
        case 6:
            par.valueType = 1;
            par.minimum = 0;
            par.maximum = 1;
            par.displayScale = 100; // shown in percent
            par.flags = 1;
            par.defaultValue = 0.25f;
            break;
        case 7:
            par = stepped (11, 2 + p % 5, numbered ("Mode", 3 + p % 5));
            break;
        case 8:
            par = stepped (13, 1, {"Off", "On"});
            break;
        case 9:
            par = stepped (12, 16);
            break;
        default:
            par.valueType = 1;
            par.minimum = 0;
            par.maximum = 10;
            par.flags = 1;
            par.defaultValue = 0.5f;
            break;
    }
    return par;
}

struct Catalogue
{
    std::vector<Block> blocks;
    std::vector<int> slotCandidates;
    std::map<int, std::vector<Parameter>> parametersByType;

    Catalogue()
    {
        for (auto& range : blockRanges)
        {
            const auto* type = findType (range.type);
            for (int i = 0; i < type->instances; ++i)
            {
                Block b;
                b.id = range.firstId + i;
                b.effectType = range.type;
                b.name =
                    range.numbered ? juce::String (range.name) + " " + juce::String (i + 1) : juce::String (range.name);
                if (range.type == 11 && i > 0)
                    b.name = "Cab " + juce::String (i + 1);
                b.channels = juce::jmax (1, type->channels);
                b.parameterCount = type->parameterCount;
                blocks.push_back (b);
            }
            if (parametersByType.count (range.type) == 0)
            {
                auto& list = parametersByType[range.type];
                for (int p = 0; p < type->parameterCount; ++p)
                    list.push_back (generatedParameter (*type, p));
            }
        }
        for (auto& b : blocks)
            if (b.id >= 46 && b.id <= 198 && b.channels > 1)
                slotCandidates.push_back (b.id);
    }
};

const Catalogue& catalogue()
{
    static const Catalogue instance;
    return instance;
}
} // namespace

const std::vector<Block>& blocks() { return catalogue().blocks; }

const Block* findBlock (int blockId)
{
    for (auto& b : catalogue().blocks)
        if (b.id == blockId)
            return &b;
    return nullptr;
}

const Parameter* findParameter (int blockId, int parameterId)
{
    const auto* block = findBlock (blockId);
    if (block == nullptr || parameterId < 0 || parameterId >= block->parameterCount)
        return nullptr;
    const auto& list = catalogue().parametersByType.at (block->effectType);
    return &list[static_cast<size_t> (parameterId)];
}

const std::vector<int>& slotCandidates() { return catalogue().slotCandidates; }

std::vector<std::uint8_t> definitionRecord (int parameterId, const Parameter& p)
{
    SimWire::Bytes r;
    SimWire::putInt32 (r, parameterId);
    r.push_back (static_cast<std::uint8_t> (p.valueType));
    r.push_back (0);
    r.push_back (static_cast<std::uint8_t> (p.subtype));
    r.push_back (0);
    SimWire::putInt32 (r, 0);
    SimWire::putFloat (r, p.minimum);
    SimWire::putFloat (r, p.maximum);
    SimWire::putInt32 (r, 0);
    SimWire::putFloat (r, p.displayScale);
    SimWire::putInt32 (r, 0); // extra value
    SimWire::putInt32 (r, p.valueStrings.size());
    r.push_back (static_cast<std::uint8_t> (p.flags & 0xFF));
    r.push_back (static_cast<std::uint8_t> (p.flags >> 8));
    r.push_back (0);
    r.push_back (0);
    return r;
}

juce::String displayText (const Parameter& p, float reported)
{
    if (p.isContinuous())
    {
        const auto value = (p.minimum + (p.maximum - p.minimum) * reported) * p.displayScale;
        return juce::String (value, 2);
    }
    const auto index = static_cast<int> (reported - p.minimum);
    if (juce::isPositiveAndBelow (index, p.valueStrings.size()))
        return p.valueStrings[index];
    return juce::String (static_cast<int> (reported));
}
} // namespace SimContent
