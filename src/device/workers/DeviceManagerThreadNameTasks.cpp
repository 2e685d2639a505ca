/*
 * Reads names from the device one request at a time: preset names, cabinet names of the user and
 * scratchpad banks, and the scene names of each preset. The loops publish progress and test for a
 * stop before each entry. Preset and user cabinet names are passed on to the EffectManager's value
 * lists, where position stands for the preset or slot number, so a failed read still adds an
 * entry. The scene listing is different: it has to select the presets on the device one after
 * another, and collects its text in resultText.
 */
#include "device/workers/DeviceManagerThread.h"

#include "device/manager/ZQ3DeviceManager.h"
#include "link/messages/DeviceCommandBuilders.h"
#include "link/messages/DeviceCommandDecoders.h"
#include "link/transport/SysExTransaction.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/PresetLocations.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ParameterDefinition.h"

namespace
{
constexpr int presetNameParameter = 11;
constexpr int numUserCabinets = 256;
constexpr int numScratchpadCabinets = 2;
constexpr int numScenes = 4;

// Writes the least significant byte first whatever the host's byte order: 300 is 0x12C and becomes
// 2C 01 00 00.
void putInt32 (juce::uint8* dest, juce::int32 value) noexcept
{
    const auto u = static_cast<juce::uint32> (value);
    for (int i = 0; i < 4; ++i)
        dest[i] = static_cast<juce::uint8> (u >> (8 * i));
}
} // namespace

int DeviceManagerThread::getPresetCount() const
{
    // The copy is zeroed while the manager holds no system information: nothing is read then.
    return juce::jmax (0, device.getNumPresets (&context.systemInfo));
}

//==============================================================================
void DeviceManagerThread::readPresetNames()
{
    presetNames.clear();
    const int count = getPresetCount();

    for (int i = 0; i < count && !threadShouldExit(); ++i)
    {
        publishProgress (juce::String::formatted ("Reading preset name %d of %d...", i + 1, count));

        juce::uint8 data[4];
        putInt32 (data, i);
        setRequest (DeviceAction::getString, CommandBlock::presetController, presetNameParameter, data, 4);

        bool decoded = false;
        juce::MidiMessage reply;
        juce::String name;
        // The reply is decoded only after a completed transaction, and only a decoder result of 0
        // counts as a name.
        if (performCommand (decoded, &reply) == SysExTransaction::complete &&
            decodeNameReply (command, reply, name) == 0)
            presetNames.add (name);
        else
            presetNames.add ({}); // entry i stays preset i
    }

    // Also after a stop: the names read so far replace the list.
    auto* effects = context.effects;
    if (effects == nullptr)
        return;

    // The old strings must go before the loop below, because addValueString is called once per
    // name and the list is meant to start again at preset 0.
    if (auto list = effects->findParameterDefinition (ID_GLOBAL, EffectManager::presetNamesParameterId))
    {
        list->clearValueStrings();
        list->setModified (true);
    }
    for (const auto& name : presetNames)
        effects->addValueString (ID_GLOBAL, EffectManager::presetNamesParameterId, name);
}

// Appends to cabinetList without clearing it, so the caller decides what comes before. Bank 0
// gives up to 256 entries and bank 1 up to 2; a stop leaves fewer. Other banks add nothing.
void DeviceManagerThread::readCabinetNames (int bank)
{
    if (bank != 0 && bank != 1)
        return;

    const int count = bank == 0 ? numUserCabinets : numScratchpadCabinets;
    const juce::String label (bank == 0 ? "User" : "Scratchpad");

    for (int slot = 0; slot < count && !threadShouldExit(); ++slot)
    {
        publishProgress ("Reading cabinet names (" + label + ", slot " + juce::String (slot + 1) + ")...");

        // The builder fills the command's request, which performCommand then sends.
        juce::MidiMessage built, reply;
        bool decoded = false;
        juce::String name;
        int kind = 0;
        // The order matters: the request is built before it is sent, and the reply is decoded only
        // once the transaction is complete. After a failure at one of these steps, name and kind
        // are not used.
        const bool read = encodeGetCabNameCommand (command, built, bank, slot) &&
                          performCommand (decoded, &reply) == SysExTransaction::complete &&
                          decodeNameAndNumberReply (command, reply, name, kind) == 0;

        // A slot that cannot be read keeps its place, or every later name would move up
        // onto the wrong slot number.
        if (read)
            cabinetList.add ({name, ZQ3DeviceManager::normaliseCabinetKind (kind)});
        else
            cabinetList.add ({unreadableCabinetName, unreadableCabinetKind});
    }
}

// The argument picks what cabinetList holds at the end: -2 reads the scratchpad alone, and 0 or 1
// reads that bank alone. With -1 the user bank is read first and copied to the EffectManager, then
// the list is refilled with the scratchpad. Only -1 touches the EffectManager's lists.
void DeviceManagerThread::refreshCabinetList (juce::int32 bankArgument)
{
    cabinetList.clear();

    if (bankArgument == -2)
    {
        readCabinetNames (1);
        return;
    }
    if (bankArgument != -1)
    {
        readCabinetNames (bankArgument);
        return;
    }

    readCabinetNames (0);

    if (auto* effects = context.effects)
    {
        if (auto list = effects->findParameterDefinition (ID_CAB1, EffectManager::cabinetNamesParameterId))
        {
            // Names and codes are cleared together because the loop below adds one of each per
            // cabinet, and a leftover in either would put the pairs out of step.
            list->clearValueStrings();
            list->clearValueCodes();
            list->setModified (true);
        }
        for (const auto& entry : cabinetList)
        {
            effects->addValueString (ID_CAB1, EffectManager::cabinetNamesParameterId, entry.name);
            effects->addCabListCode (entry.kind);
        }
    }

    // The list ends holding the scratchpad, which the owner takes from it.
    cabinetList.clear();
    readCabinetNames (1);
}

void DeviceManagerThread::readPresetSceneNames()
{
    resultText.clear();

    // Everything sent below depends on ok. Without valid system information or a known current
    // preset there would be no preset number to come back to, so no preset is selected.
    bool ok = context.systemInfoValid;
    int startPreset = 0;
    if (ok && !threadShouldExit())
    {
        ok = context.presetStateValid;
        if (ok)
            startPreset = context.presetState.getPresetNumber();
    }

    const int count = getPresetCount();
    bool moved = false;

    // Once ok is false it is not set again, so the remaining passes publish progress but send
    // nothing.
    for (int i = 0; i < count && !threadShouldExit(); ++i)
    {
        publishProgress (juce::String::formatted ("Reading preset-scene names %d of %d...", i + 1, count));

        if (ok)
        {
            moved = true; // a select that timed out may still have switched the device
            ok = selectPreset (i);
        }
        // The forced read replaces the cached working state, which could otherwise still describe
        // the preset selected before this one.
        if (ok && !threadShouldExit())
            ok = readPresetState (true);

        PresetState state;
        if (ok && !threadShouldExit() && getWorkingPresetState (state))
        {
            juce::String location;
            formatPresetLocation (context.presetNumberOffset + state.getPresetNumber(), location);
            resultText << location << ": " << state.getName().trim() << "\n";
            for (int scene = 0; scene < numScenes; ++scene)
                resultText << "\t" << (scene + 1) << ": " << state.getSceneName (scene).trim() << "\n";
        }
    }

    // Back to where the user was, also when a later preset failed.
    if (moved && !threadShouldExit())
        selectPreset (startPreset);
}
