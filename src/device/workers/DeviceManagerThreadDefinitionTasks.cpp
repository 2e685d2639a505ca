/*
 * Reads parameter definitions and their value strings from the device into the effect manager,
 * either for the whole range of effect types or for the entries of effectIdList. Each request is
 * prepared with setRequest and run by performCommand, and a store method decodes its reply into
 * context.effects. Parameter info has to be read before the strings, because the string requests
 * take their flags, value type and index range from the stored definition. The full read also
 * tracks whether each request was answered and publishes the outcome in everyDefinitionRead.
 */
#include "device/workers/DeviceManagerThread.h"

#include "link/messages/DeviceCommandDecoders.h"
#include "link/transport/SysExTransaction.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ParameterDefinition.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int firstEffectType = 1;
constexpr int lastEffectType = 62;
constexpr int footControllerBlock = 199;
constexpr juce::uint16 hasValueStringsFlag = 4;

// Only these types are chosen from a list; 5 and 13 have texts of their own.
const std::initializer_list<int> listedValueTypes = {1, 2, 10, 11, 12};

// Writes the low byte first: 300, which is 0x12C, becomes 2C 01 00 00. The unsigned cast gives
// negative numbers a defined pattern, so -1 becomes four FF bytes.
void putInt32 (juce::uint8* dest, juce::int32 value) noexcept
{
    const auto u = static_cast<juce::uint32> (value);
    for (int i = 0; i < 4; ++i)
        dest[i] = static_cast<juce::uint8> (u >> (8 * i));
}

// An unknown type or a negative count gives 0, so loops over the result simply do not run.
int catalogueParameterCount (int effectType)
{
    const auto* record = findEffectTypeRecord (effectType);
    return record != nullptr ? juce::jmax (0, record->parameterCount) : 0;
}

juce::String catalogueName (int effectType)
{
    const auto* record = findEffectTypeRecord (effectType);
    return record != nullptr && record->name != nullptr ? juce::String (record->name) : juce::String();
}
} // namespace

bool DeviceManagerThread::hasValueStrings (const ParameterDefinition& definition, std::initializer_list<int> valueTypes)
{
    // The flag alone is not enough: the value type must also be among those the caller passes.
    if ((definition.flags & hasValueStringsFlag) == 0)
        return false;
    for (auto type : valueTypes)
        if (definition.getValueType() == type)
            return true;
    return false;
}

bool DeviceManagerThread::getValueStringRequestRange (const ParameterDefinition& definition, juce::int32& first,
                                                      juce::int32& last)
{
    // The bounds come from the device: a NaN or a huge maximum must not turn into
    // millions of requests.
    if (!std::isfinite (definition.minimum) || !std::isfinite (definition.maximum))
        return false;

    // The bounds lose their fractions, so 0.0 to 9.7 gives indices 0 to 9. Doubles hold each 32
    // bit integer exactly, which keeps the comparisons below precise.
    const double low = std::trunc (static_cast<double> (definition.minimum));
    const double high = std::trunc (static_cast<double> (definition.maximum));
    constexpr double lowestIndex = std::numeric_limits<juce::int32>::min();
    constexpr double highestIndex = std::numeric_limits<juce::int32>::max();
    // Only low is checked against both ends of the integer range. high is at least low and is
    // capped below, so both casts stay in range.
    if (high < low || low < lowestIndex || low > highestIndex)
        return false;

    // The cap counts requests, not the highest index: with a limit of 100, a range from 20 to 5000
    // would end at 119. first and last are written only on success.
    const double cappedHigh = juce::jmin (high, low + (maxValueStringRequests - 1), highestIndex);
    first = static_cast<juce::int32> (low);
    last = static_cast<juce::int32> (cappedHigh);
    return true;
}

//==============================================================================
bool DeviceManagerThread::readParameterInfo (int block, int parameter)
{
    // The payload is the parameter number alone; the block travels in the request itself. True
    // means answered and stored, so a caller that only wants to know whether the device replied
    // asks lastCommandAnswered instead.
    juce::uint8 data[4];
    putInt32 (data, parameter);
    setRequest (gated (DeviceAction::get), block, gated (PseudoParameter::parameterInfo), data, 4);

    bool decoded = false;
    juce::MidiMessage reply;
    return performCommand (decoded, &reply) == SysExTransaction::complete && storeParameterInfo (reply);
}

bool DeviceManagerThread::storeParameterInfo (const juce::MidiMessage& reply)
{
    int effectId = 0, parameterId = 0;
    juce::MemoryBlock data;
    // A nonzero decoder result is a failure. The ids used for storing come from the reply, not
    // from the request.
    if (decodeParamInfoReply (command, reply, effectId, parameterId, data) != 0 || context.effects == nullptr)
        return false;

    return context.effects->setDefinitionFromReply (
        static_cast<juce::int16> (effectId), static_cast<juce::int16> (parameterId),
        static_cast<const juce::uint8*> (data.getData()), static_cast<int> (data.getSize()));
}

bool DeviceManagerThread::readValueString (int block, int parameter, int index)
{
    // Bytes 0 to 3 hold the parameter and bytes 4 to 7 the index of the wanted string.
    juce::uint8 data[8];
    putInt32 (data, parameter);
    putInt32 (data + 4, index);
    setRequest (gated (DeviceAction::get), block, gated (PseudoParameter::query2027), data, 8);

    bool decoded = false;
    juce::MidiMessage reply;
    return performCommand (decoded, &reply) == SysExTransaction::complete && storeValueString (reply);
}

bool DeviceManagerThread::storeValueString (const juce::MidiMessage& reply)
{
    // The record names the parameter the string belongs to; without a readable record
    // there is nothing to add it to.
    constexpr int noRecord = -1;
    int effectId = 0, parameterId = noRecord;
    juce::String text;
    if (decodeValueAndText (command, reply, effectId, parameterId, text) != 0 || parameterId == noRecord ||
        context.effects == nullptr)
        return false;

    return context.effects->addValueString (static_cast<juce::int16> (effectId), static_cast<juce::int16> (parameterId),
                                            text);
}

bool DeviceManagerThread::lastCommandAnswered() const noexcept
{
    // This speaks of the latest command only, so it has to be asked before another one is run. It
    // says nothing about whether the reply could be decoded or stored.
    return lastCommandState == SysExTransaction::complete;
}

bool DeviceManagerThread::readValueStrings (int block, int parameter, int* answered)
{
    // True here means that nothing went unanswered. Having no manager, no definition or no listed
    // strings asks nothing of the device, so it does not count as a gap.
    if (context.effects == nullptr)
        return true;

    const auto definition = context.effects->findParameterDefinition (static_cast<juce::int16> (block),
                                                                      static_cast<juce::int16> (parameter));
    juce::int32 first = 0, last = -1;
    if (definition == nullptr || !hasValueStrings (*definition, listedValueTypes) ||
        !getValueStringRequestRange (*definition, first, last))
        return true;

    bool everyOne = true;
    // The index is 64 bit because last may be the largest 32 bit integer, and a 32 bit counter
    // could not step past it to end the loop.
    for (juce::int64 index = first; index <= last && !threadShouldExit(); ++index)
    {
        // The result is ignored on purpose: a reply that cannot be stored still shows that the
        // device is answering. The counter is added to, never reset, so a caller can total it over
        // many parameters.
        readValueString (block, parameter, static_cast<int> (index));
        if (!lastCommandAnswered())
            everyOne = false;
        else if (answered != nullptr)
            ++*answered;
    }
    return everyOne;
}

//==============================================================================
void DeviceManagerThread::readAllDefinitions()
{
    // Lowered before the old definitions are cleared, so the flag stays false during the whole
    // read and after any early return.
    everyDefinitionRead.store (false);
    if (context.effects == nullptr)
        return;

    // The preset and cabinet name lists go too; the job's following steps read them again.
    context.effects->clearEffectDefinitions();

    // A type whose requests went unanswered (the ports closed, the device went quiet)
    // leaves the set incomplete: it must not become the cache. A refusal is an answer.
    bool everyOne = true;
    int answered = 0;

    for (int type = firstEffectType; type <= lastEffectType && !threadShouldExit(); ++type)
    {
        const int block = firstBlockIdOfType (type);
        if (block < 0)
            continue;

        publishProgress ("Reading Block Definition for " + catalogueName (type));

        int count = 0;
        // For these two blocks the parameter count comes from the catalogue; the others are asked
        // for their state.
        if (block == footControllerBlock || block == ID_PATCHCTRL)
        {
            count = catalogueParameterCount (effectTypeForBlock (static_cast<juce::uint16> (block)));
        }
        else
        {
            BlockStateRecord record{};
            // The count is stored low byte first in bytes 2 and 3: 0x2C and 0x01 give 44 + 256 =
            // 300. If the read fails, count stays 0 and no parameter of this type is requested.
            if (readBlockState (block, record))
                count = record[2] | (record[3] << 8);
            if (lastCommandAnswered())
                ++answered;
            else
                everyOne = false;
        }

        for (int parameter = 0; parameter < count && !threadShouldExit(); ++parameter)
        {
            if (!isListedParameter (type, parameter))
                continue;
            readParameterInfo (block, parameter);
            if (lastCommandAnswered())
                ++answered;
            else
                everyOne = false;
        }
    }

    // The strings need a second pass over the types, as they rely on the definitions stored by the
    // first. This pass starts at type 0 and takes its counts from the catalogue. A parameter
    // without a definition passes through without a request.
    for (int type = 0; type <= lastEffectType && !threadShouldExit(); ++type)
    {
        const int block = firstBlockIdOfType (type);
        if (block < 0)
            continue;

        publishProgress ("Reading Block Definition Strings for " + catalogueName (type));

        const int count = catalogueParameterCount (effectTypeForBlock (static_cast<juce::uint16> (block)));
        for (int parameter = 0; parameter < count && !threadShouldExit(); ++parameter)
            if (isListedParameter (type, parameter) && !readValueStrings (block, parameter, &answered))
                everyOne = false;
    }

    // Complete silence fails the task. A partial answer does not, but it leaves
    // everyDefinitionRead false.
    if (answered == 0)
    {
        failUnlessStopped();
        return;
    }
    // The stop is tested again because a stopped loop ends early without clearing everyOne.
    everyDefinitionRead.store (everyOne && !threadShouldExit());
}

void DeviceManagerThread::readListedDefinitions()
{
    for (const auto entry : effectIdList)
    {
        // Each entry packs the block into the high 16 bits and the parameter into the low ones:
        // 0x003A000B is block 58, parameter 11.
        const auto block = static_cast<juce::int16> (static_cast<juce::uint32> (entry) >> 16);
        const auto parameter = static_cast<juce::int16> (entry & 0xFFFF);

        // Also after a stop every entry loses its old lists, so none keeps strings that
        // may no longer match its definition.
        if (context.effects != nullptr)
        {
            if (auto definition = context.effects->findParameterDefinition (block, parameter))
            {
                definition->clearValueCodes();
                definition->clearValueStrings();
            }
        }

        publishProgress ({});

        // The lookup takes signed 16 bit ids, the requests take plain ints. Going through uint16
        // undoes the sign, so 0x8001 is sent as 32769 and not as -32767.
        const int blockId = static_cast<juce::uint16> (block);
        const int parameterId = static_cast<juce::uint16> (parameter);
        // The info comes first, as readValueStrings works from the definition it stores. The stop
        // is tested before each of the two, so a stop between them skips the strings.
        if (!threadShouldExit())
            readParameterInfo (blockId, parameterId);
        if (!threadShouldExit())
            readValueStrings (blockId, parameterId);
    }
}
