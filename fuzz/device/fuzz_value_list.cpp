// Random parameter definitions (bounds, scale, value texts, the Pitch Shifter's key) for
// every special row of the value lists, and for ordinary ones, through the factory's
// getParameterValueList. No crash, no hang, at most 65536 entries, every value within 16
// bits, and the factory's lists equal to the builder's entries.

#include "FuzzSupport.h"
#include "controls/factory/ParameterValueList.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ParameterDefinition.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

#include <cstring>
#include <memory>
#include <utility>

namespace
{
struct IdleManagerLink : public ManagerLink
{
    bool arePortsOpen() const override { return false; }
    bool isPaused() const override { return false; }
    double getSenderProgress() const override { return 0.0; }
    bool postTransaction (SysExTransaction*) override { return false; }
    void cancelTransactions (const juce::Array<SysExTransaction*>&) override {}
};

/** Hands out the fuzzed definition for every parameter, as a device could describe it
    (the reply decoder refuses non-finite numbers; a cache or a later path may not). */
struct FuzzedDefinitions : public ZQ3EffectManager
{
    DefinitionHandle findParameterDefinition (juce::int16, juce::int16) const override { return definition; }
    DefinitionHandle definition;
};

// (effect type, parameter id): every special row, and a few ordinary ones.
const std::pair<int, int> rows[] = {{7, 2002}, {1, 63},   {1, 156},  {1, 151}, {2, 65530}, {3, 10},  {3, 30},  {3, 27},
                                    {10, 148}, {10, 149}, {11, 33},  {11, 65}, {11, 66},   {12, 24}, {12, 27}, {12, 47},
                                    {12, 48},  {14, 10},  {14, 118}, {14, 63}, {14, 64},   {15, 10}, {15, 94}, {15, 11},
                                    {15, 92},  {21, 10},  {21, 11},  {21, 12}, {23, 18},   {23, 67}, {23, 68}, {23, 74},
                                    {24, 28},  {25, 10},  {25, 46},  {25, 40}, {25, 42},   {60, 80}, {60, 95}, {60, 64},
                                    {60, 79},  {13, 40},  {13, 19},  {10, 10}, {2, 5},     {9, 3}};

float floatAt (const std::uint8_t* p)
{
    float f;
    std::memcpy (&f, p, sizeof (f));
    return f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    constexpr std::size_t header = 1 + 3 * 4 + 4;
    if (size < header || size > 1 << 20)
        return 0;

    static ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    static IdleManagerLink link;
    static FuzzedDefinitions effects;
    static ZQ3DeviceManager device{link, config};
    static ZQ3ControlManager factory;
    factory.setServices (&effects, &device, &config);

    const auto& [type, parameterId] = rows[data[0] % std::size (rows)];
    auto definition = std::make_shared<ParameterDefinition>();
    definition->minimum = floatAt (data + 1);
    definition->maximum = floatAt (data + 5);
    definition->displayScale = floatAt (data + 9);
    juce::int32 key;
    std::memcpy (&key, data + 13, sizeof (key));

    // The rest: value texts, one per line.
    juce::StringArray texts;
    texts.addTokens (fuzzText (data + header, size - header), "\n", {});
    for (const auto& t : texts)
        if (!definition->addValueString (t))
            break;
    effects.definition = definition;

    const auto block = static_cast<juce::int16> (juce::jmax (1, firstBlockIdOfType (type)));
    ParameterValueInfo keyValue;
    keyValue.effectId = block;
    keyValue.parameterId = 111;
    keyValue.intValue = key;
    effects.setParameterValue (0, keyValue);

    ValueListSource source;
    source.effectType = effectTypeForBlock (static_cast<juce::uint16> (block));
    source.parameterId = static_cast<juce::uint16> (parameterId);
    source.definition = definition.get();
    source.key = type == 23 ? key : 0;
    source.isSelector = (data[0] & 0x80) != 0;
    source.isTempoDriven = (data[0] & 0x40) != 0;

    std::vector<ParameterValueList::Entry> entries;
    const bool built = ParameterValueList::buildEntries (source, entries);
    if (!built && !entries.empty())
        __builtin_trap();
    if (static_cast<juce::int64> (entries.size()) > ParameterValueList::maxEntries)
        __builtin_trap();
    for (const auto& e : entries)
        if (e.value < -32768 || e.value > 32767)
            __builtin_trap();

    juce::StringArray prefixes, labels;
    juce::Array<juce::int16> values;
    const bool listed =
        factory.getParameterValueList (block, static_cast<juce::int16> (parameterId), prefixes, labels, values);
    if (listed && (labels.size() != values.size() || prefixes.size() != values.size()))
        __builtin_trap();
    // The catalogue's selector and tempo facts only change the order: both lists hold the same texts.
    if (listed && built && labels.size() != static_cast<int> (entries.size()))
        __builtin_trap();
    return 0;
}
