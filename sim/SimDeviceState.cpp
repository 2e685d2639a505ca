/*
 * Keeps a simulated device's state in memory and turns it into the records and images the device
 * sends. Edits work on `current`, the edit buffer; storePreset() copies it into `stored`, and
 * selectPreset() replaces it with a stored copy. Block values are reached through valuesOf(),
 * which makes them from the defaults on first use, so even reading methods may change the maps.
 * Changes to values, slots and scenes bump per-block change counters, by which a client notices
 * them. presetImage() and applyPresetImage() are a matched pair: the order in which one writes its
 * words is the order in which the other reads them.
 */
#include "sim/SimDeviceState.h"

#include "model/catalogues/EffectCatalogue.h"
#include "sim/SimPresetImage.h"

#include <algorithm>
#include <cmath>

namespace
{
// The body of a preset image: a 324-byte preamble (a 32-bit value, then the four scene
// names of 32 bytes), one record per slot block (id, the channel and three header values,
// the channel count, the parameter count, the values channel by channel), the record of
// the preset's own block (206) with the slot ids in its words 22 to 25, and a 0 word.
constexpr size_t preambleBytes = 324, sceneNamesAt = 4, sceneNameBytes = 32;
constexpr int presetBlock = 206;
// Counted from the first value, not from the record's start: seven header words come first, so
// value 15 is record word 22. The 19 values just reach the last slot id, value 18.
constexpr size_t presetBlockValues = 19, slotIdsAt = 15; // record words 22 to 25

// Low byte first, the order BodyReader reads: 0x1234 is written as 34 12. Bits above the lower 16
// are dropped.
void putWord (SimWire::Bytes& body, int value)
{
    body.push_back (static_cast<std::uint8_t> (value & 0xFF));
    body.push_back (static_cast<std::uint8_t> ((value >> 8) & 0xFF));
}

/** Reads the body's words one after the other; reading past the end sets `past`. */
struct BodyReader
{
    // A reference, so the body must outlive the reader.
    const SimWire::Bytes& body;
    // Starts at the first block record. The caller must have checked that the body holds a whole
    // preamble.
    size_t at = preambleBytes;
    bool past = false;

    std::uint16_t next()
    {
        // A word needs both its bytes: a single byte left at the end counts as past the end, and
        // the position stays where it is.
        if (at + 2 > body.size())
        {
            past = true;
            // This 0 looks like the word that ends the records, so a caller must check `past` to
            // tell a cut-off body from a finished one.
            return 0;
        }
        const auto w = static_cast<std::uint16_t> (body[at] | (body[at + 1] << 8));
        at += 2;
        return w;
    }
};

// Turns a reported value into the 16-bit word used in images and block data; dequantise() is its
// inverse. Continuous positions are stored in ten-thousandths, so 0.5 becomes 5000 and steps finer
// than 0.0001 are lost.
std::uint16_t quantise (const SimContent::Parameter& p, float reported)
{
    if (p.isContinuous())
        return static_cast<std::uint16_t> (std::lround (juce::jlimit (0.0f, 1.0f, reported) * 10000.0f));
    // Negative values wrap into the upper half of the word: -3 becomes 0xFFFD, which dequantise()
    // reads back as -3.
    return static_cast<std::uint16_t> (static_cast<int> (reported) & 0xFFFF);
}

// Received words may hold anything, so the result is clamped to the parameter's range: a
// continuous word of 20000 gives 1.0, not 2.0.
float dequantise (const SimContent::Parameter& p, std::uint16_t word)
{
    if (p.isContinuous())
        return juce::jlimit (0.0f, 1.0f, static_cast<float> (word) / 10000.0f);
    // The cast to a signed 16-bit number must come before the one to float, or 0xFFFD would read
    // as 65533 and clamp to the maximum instead of giving -3.
    return juce::jlimit (p.minimum, p.maximum, static_cast<float> (static_cast<std::int16_t> (word)));
}

// Brings a value from setValue() into range before it is kept. Stepped values and switches are
// also rounded to whole numbers, so 0.6 on a 0 to 1 switch is kept as 1.
float clampReported (const SimContent::Parameter& p, float reported)
{
    if (p.isContinuous())
        return juce::jlimit (0.0f, 1.0f, reported);
    return juce::jlimit (p.minimum, p.maximum, std::round (reported));
}
} // namespace

SimDeviceState::SimDeviceState()
{
    // A block exists once in a preset: the third slot takes a block the others do not hold.
    constexpr int fixedBlocks[] = {ampBlock, cabinetBlock, 66};
    // Must not end up empty: its size is the divisor that picks each preset's third block below.
    std::vector<int> thirdSlot;
    for (auto id : SimContent::slotCandidates())
        if (std::find (std::begin (fixedBlocks), std::end (fixedBlocks), id) == std::end (fixedBlocks))
            thirdSlot.push_back (id);
    stored.resize (SimContent::numPresets);
    for (int i = 0; i < SimContent::numPresets; ++i)
    {
        auto& p = stored[static_cast<size_t> (i)];
        // Four presets share a letter: index 0 is "Preset A1", 5 is "Preset B2" and 103 is "Preset
        // Z4".
        p.name = "Preset " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + i / 4)) +
                 juce::String (1 + i % 4);
        for (int s = 0; s < 4; ++s)
            p.sceneNames[static_cast<size_t> (s)] = "Scene " + juce::String (s + 1);
        // Every third preset, starting with the first, leaves its last slot empty, so the content
        // has both full and partly filled presets. The values stay unset here and come from the
        // defaults on first use.
        p.blockIds = {ampBlock, cabinetBlock, thirdSlot[static_cast<size_t> (i) % thirdSlot.size()],
                      (i % 3 == 0) ? 0 : 66};
    }
    current = stored[0];

    // Resizing leaves all slots as empty word lists, which mean empty cabinets. Only twelve user
    // slots and the first scratchpad are then filled.
    cabinets.resize (numCabinets);
    for (int i = 0; i < 12; ++i)
        cabinets[static_cast<size_t> (i)] = makeCabinet ("User Cab " + juce::String (i + 1), 1000, i + 1);
    // Scratchpads follow the user cabinets, so index 256 is the first of them; 257 stays empty.
    cabinets[SimContent::numUserCabinets] = makeCabinet ("Scratch 1", 300, 99);
    systemData = makeSystemData();
}

// Builds a cabinet whose first eight words carry the name as 32 bytes and whose other words are
// pseudo-random. The same name, length and seed give the same words on every run, so images can be
// compared.
std::vector<juce::uint32> SimDeviceState::makeCabinet (const juce::String& name, int wordCount, int seed)
{
    // Never fewer than eight words, as the name fills that many whatever count was asked for.
    std::vector<juce::uint32> words (static_cast<size_t> (juce::jmax (8, wordCount)), 0);
    SimWire::Bytes bytes;
    SimWire::putText (bytes, name, 31, 0);
    bytes.push_back (0);
    // Packs the name low byte first: "User" becomes 0x72657355. getCabinetName() unpacks in the
    // same order.
    for (size_t i = 0; i < 8; ++i)
        words[i] = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) |
                   (static_cast<juce::uint32> (bytes[4 * i + 3]) << 24);
    // The added 1 keeps seed 0 from giving a state of 0, which the shifts and xors below could
    // never leave.
    juce::uint32 x = static_cast<juce::uint32> (seed) * 2654435761u + 1u;
    for (size_t i = 8; i < words.size(); ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        words[i] = x;
    }
    return words;
}

// Gives each channel of the block its own row of default values. An unknown block gets no channels
// at all, so callers that index the rows check the block or the parameter first.
SimDeviceState::BlockValues SimDeviceState::defaultValues (int blockId)
{
    BlockValues values;
    const auto* block = SimContent::findBlock (blockId);
    if (block == nullptr)
        return values;
    values.channels.assign (static_cast<size_t> (block->channels),
                            std::vector<float> (static_cast<size_t> (block->parameterCount)));
    // The definition is used without a null check: each index below the block's parameter count
    // must have one.
    for (int p = 0; p < block->parameterCount; ++p)
        for (auto& channel : values.channels)
            channel[static_cast<size_t> (p)] = SimContent::findParameter (blockId, p)->defaultValue;
    return values;
}

// The one way to reach a block's values. An entry is added to the preset's map only when first
// asked for. References stay valid while other blocks are added, as std::map does not move its
// entries, but not once the whole preset is replaced.
SimDeviceState::BlockValues& SimDeviceState::valuesOf (Preset& preset, int blockId)
{
    // Block 1 is the global block, shared by all presets: selecting or storing a preset leaves its
    // values alone.
    if (blockId == 1)
    {
        // An empty channel list marks the global block as not made yet.
        if (globals.channels.empty())
            globals = defaultValues (1);
        return globals;
    }
    auto it = preset.blocks.find (blockId);
    if (it == preset.blocks.end())
        it = preset.blocks.emplace (blockId, defaultValues (blockId)).first;
    return it->second;
}

SimDeviceState::BlockValues& SimDeviceState::valuesOf (int blockId) { return valuesOf (current, blockId); }

void SimDeviceState::markEdited (int blockId)
{
    // The global block is not part of a preset, so changing it leaves nothing to store; its
    // counter still moves.
    if (blockId != 1)
        edited = true;
    bumpChangeCounter (blockId);
}

// Loads a stored preset into the edit buffer. Changes not stored before are dropped, and the
// device goes back to the first scene.
bool SimDeviceState::selectPreset (int number)
{
    if (!juce::isPositiveAndBelow (number, SimContent::numPresets))
        return false;
    currentPreset = number;
    current = stored[static_cast<size_t> (number)];
    edited = false;
    scene = 0;
    // Runs after the new preset and scene 0 are in place, because it takes no arguments and works
    // on that state.
    applySceneChannels();
    // Any block may read differently in the new preset, so all counters move, not just that of
    // block 206.
    for (auto& block : SimContent::blocks())
        bumpChangeCounter (block.id);
    return true;
}

// Switching scenes is not an edit, so `edited` keeps its value.
bool SimDeviceState::selectScene (int newScene)
{
    if (!juce::isPositiveAndBelow (newScene, 4))
        return false;
    scene = newScene;
    applySceneChannels();
    bumpChangeCounter (206);
    return true;
}

// Stores the edit buffer at any valid number and makes that number current. Storing to 7 while on
// 3 moves the device to 7 and leaves stored preset 3 as it was.
bool SimDeviceState::storePreset (int number)
{
    if (!juce::isPositiveAndBelow (number, SimContent::numPresets))
        return false;
    stored[static_cast<size_t> (number)] = current;
    currentPreset = number;
    edited = false;
    bumpChangeCounter (206);
    return true;
}

// Writes straight into the stored preset, unlike renameScene(). The edit buffer's name must follow
// for the current preset, or the next storePreset() would bring the old name back.
bool SimDeviceState::renamePreset (int number, const juce::String& name)
{
    if (!juce::isPositiveAndBelow (number, SimContent::numPresets))
        return false;
    stored[static_cast<size_t> (number)].name = name;
    if (number == currentPreset)
        current.name = name;
    bumpChangeCounter (206);
    return true;
}

// Changes the edit buffer only, so the new name is lost on selecting a preset unless it is stored
// first.
bool SimDeviceState::renameScene (int sceneIndex, const juce::String& name)
{
    if (!juce::isPositiveAndBelow (sceneIndex, 4))
        return false;
    current.sceneNames[static_cast<size_t> (sceneIndex)] = name;
    markEdited (206);
    return true;
}

// Takes either the id of a placeable block or an effect type; 0 empties the slot. Returns false,
// with the slots unchanged, for a bad slot or when no block of the type is free.
bool SimDeviceState::placeBlockInSlot (int slot, int effectType)
{
    if (!juce::isPositiveAndBelow (slot, 4))
        return false;
    // Effect types and the ids of placeable blocks do not overlap: an id places that block.
    const auto& placeable = SimContent::slotCandidates();
    if (std::find (placeable.begin(), placeable.end(), effectType) != placeable.end())
        return placeBlockIdInSlot (slot, effectType);
    // A type places its first block that no other slot holds: a preset never holds a block
    // twice. With every block of the type placed elsewhere nothing changes.
    int id = 0;
    if (effectType != 0)
    {
        const auto& ids = current.blockIds;
        for (auto candidate : SimContent::slotCandidates())
        {
            const auto at = std::find (ids.begin(), ids.end(), candidate);
            // A block already in this very slot counts as free, so asking again for the type the
            // slot holds does not fail. With two blocks of a type and the first in another slot,
            // the second is chosen.
            const bool placedElsewhere = at != ids.end() && at != ids.begin() + slot;
            if (SimContent::findBlock (candidate)->effectType == effectType && !placedElsewhere)
            {
                id = candidate;
                break;
            }
        }
        if (id == 0)
            return false;
    }
    // Only the slot id changes. The values of the block that leaves stay in the preset's map and
    // are there again if the block returns.
    current.blockIds[static_cast<size_t> (slot)] = id;
    markEdited (206);
    return true;
}

juce::String SimDeviceState::getPresetName (int number) const
{
    // The edit buffer may hold a received image whose name differs from the stored one, so the
    // current number is answered from it.
    if (number == currentPreset)
        return current.name;
    return juce::isPositiveAndBelow (number, SimContent::numPresets) ? stored[static_cast<size_t> (number)].name
                                                                     : juce::String();
}

juce::String SimDeviceState::getStoredPresetName (int number) const
{
    return juce::isPositiveAndBelow (number, SimContent::numPresets) ? stored[static_cast<size_t> (number)].name
                                                                     : juce::String();
}

bool SimDeviceState::hasParameter (int blockId, int parameterId) const
{
    return SimContent::findParameter (blockId, parameterId) != nullptr;
}

// Parameters that mirror other state are answered first: current preset, scene, slots and tuner
// readings. The rest come from the block's current channel, or for a bypass from the current
// scene.
float SimDeviceState::getValue (int blockId, int parameterId)
{
    // Besides giving 0 for an unknown parameter, this guards the indexing at the end, which does
    // no check of its own.
    if (!hasParameter (blockId, parameterId))
        return 0;
    if (blockId == 206 && parameterId == 10)
        return static_cast<float> (currentPreset);
    if (blockId == 206 && parameterId == 13)
        return static_cast<float> (scene);
    // Parameters 15 to 18 stand for slots 0 to 3 and report the effect type, not the block id.
    // After placing a block by its id, a read therefore gives that block's type.
    if (blockId == 206 && parameterId >= 15 && parameterId <= 18)
    {
        const auto id = current.blockIds[static_cast<size_t> (parameterId - 15)];
        const auto* block = SimContent::findBlock (id);
        return block != nullptr ? static_cast<float> (block->effectType) : 0.0f;
    }
    if (isSceneSlotParameter (blockId, parameterId))
        return getSceneSlotValue (parameterId);
    if (blockId == tunerBlock && parameterId >= 1 && parameterId <= 4)
        return tunerReadings[static_cast<size_t> (parameterId - 1)];
    auto& values = valuesOf (blockId);
    if (isSceneBypass (blockId, parameterId))
        return values.sceneBypass[static_cast<size_t> (scene)];
    return values.channels[static_cast<size_t> (values.channel)][static_cast<size_t> (parameterId)];
}

// The counterpart of getValue(), with the same special parameters in the same order. Those are
// handed to the methods that own the state, which do their own range checks and counter bumps.
bool SimDeviceState::setValue (int blockId, int parameterId, float reported)
{
    const auto* def = SimContent::findParameter (blockId, parameterId);
    // NaN and infinity must be refused here, as the conversions to int below are undefined for
    // them.
    if (def == nullptr || !std::isfinite (reported))
        return false;
    if (blockId == 206 && parameterId == 10)
        return selectPreset (static_cast<int> (reported));
    if (blockId == 206 && parameterId == 13)
        return selectScene (static_cast<int> (reported));
    if (blockId == 206 && parameterId >= 15 && parameterId <= 18)
        return placeBlockInSlot (parameterId - 15, static_cast<int> (reported));
    if (isSceneSlotParameter (blockId, parameterId))
        return setSceneSlotValue (parameterId, reported);

    auto& values = valuesOf (blockId);
    // The bypass goes to the current scene, so it stays the same when the channel changes; other
    // values belong to the current channel.
    if (isSceneBypass (blockId, parameterId))
        values.sceneBypass[static_cast<size_t> (scene)] = clampReported (*def, reported);
    else
        values.channels[static_cast<size_t> (values.channel)][static_cast<size_t> (parameterId)] =
            clampReported (*def, reported);
    markEdited (blockId);
    return true;
}

int SimDeviceState::getChannel (int blockId)
{
    // The block is checked first so that asking about an unknown id adds no entry to the preset's
    // map.
    return SimContent::findBlock (blockId) != nullptr ? valuesOf (blockId).channel : 0;
}

bool SimDeviceState::setChannel (int blockId, int channel)
{
    const auto* block = SimContent::findBlock (blockId);
    if (block == nullptr || !juce::isPositiveAndBelow (channel, block->channels))
        return false;
    auto& values = valuesOf (blockId);
    values.channel = channel;
    // Also remembered for the current scene, so that each scene can have its own channel for the
    // block.
    values.sceneChannels[static_cast<size_t> (scene)] = channel;
    markEdited (blockId);
    if (blockId == ampBlock) // the cabinet follows the amp's channel
    {
        auto& cabinet = valuesOf (cabinetBlock);
        cabinet.channel = channel;
        cabinet.sceneChannels[static_cast<size_t> (scene)] = channel;
        // A client watching only the cabinet's counter must see this change too. `edited` was
        // already set by markEdited() above.
        bumpChangeCounter (cabinetBlock);
    }
    return true;
}

// Resets only the channel in use: the other channels, the channel choice and the per-scene bypass
// are kept.
bool SimDeviceState::resetBlock (int blockId)
{
    const auto* block = SimContent::findBlock (blockId);
    if (block == nullptr)
        return false;
    auto& values = valuesOf (blockId);
    for (int p = 0; p < block->parameterCount; ++p)
        values.channels[static_cast<size_t> (values.channel)][static_cast<size_t> (p)] =
            SimContent::findParameter (blockId, p)->defaultValue;
    markEdited (blockId);

    // The cabinet follows the amp: resetting the amp's channel resets the cabinet's too.
    if (blockId == ampBlock)
    {
        const auto* cabinet = SimContent::findBlock (cabinetBlock);
        auto& cabinetValues = valuesOf (cabinetBlock);
        // Uses the amp's channel, not the cabinet's own, which setChannel() can set apart from it.
        for (int p = 0; cabinet != nullptr && p < cabinet->parameterCount; ++p)
            cabinetValues.channels[static_cast<size_t> (values.channel)][static_cast<size_t> (p)] =
                SimContent::findParameter (cabinetBlock, p)->defaultValue;
        markEdited (cabinetBlock);
    }
    return true;
}

int SimDeviceState::getModifier (int blockId, int parameterId) const
{
    const auto it = modifiers.find ({blockId, parameterId});
    return it != modifiers.end() ? it->second : 0;
}

// Returns the modifier block that now drives the parameter, or 0 if the parameter takes none or
// all sixteen are in use. A second call for the same parameter gives back the same modifier
// without resetting it.
int SimDeviceState::connectModifier (int blockId, int parameterId)
{
    const auto* def = SimContent::findParameter (blockId, parameterId);
    if (def == nullptr || (def->flags & 1) == 0)
        return 0;
    if (auto existing = getModifier (blockId, parameterId))
        return existing;
    // Takes the lowest free id: with 3 and 5 in use the next is 4.
    for (int m = 3; m <= 18; ++m)
    {
        bool used = false;
        for (auto& entry : modifiers)
            used = used || entry.second == m;
        if (!used)
        {
            // A new modifier starts from its definitions' defaults, whatever it served before.
            valuesOf (m) = defaultValues (m);
            modifiers[{blockId, parameterId}] = m;
            markEdited (blockId);
            bumpChangeCounter (m);
            return m;
        }
    }
    return 0;
}

// The id may name a modifier or the block it drives. A modifier's id frees the parameter it
// drives; a driven block's id drops all the modifiers on its parameters.
bool SimDeviceState::disconnectModifier (int id)
{
    bool any = false;
    for (auto it = modifiers.begin(); it != modifiers.end();)
    {
        if (it->second == id || it->first.first == id)
        {
            // Both counters are bumped before the erase, which invalidates the iterator; erase()
            // returns the next entry to go on from.
            bumpChangeCounter (it->first.first);
            bumpChangeCounter (it->second);
            it = modifiers.erase (it);
            any = true;
        }
        else
            ++it;
    }
    if (any)
        edited = true;
    return any;
}

// Levels set by a test are returned as they are and do not advance the query count. The others
// depend only on that count and the block id, so the same order of queries gives the same levels.
std::array<float, 4> SimDeviceState::readMeterLevels (int blockId)
{
    if (const auto set = meterLevels.find (blockId); set != meterLevels.end())
        return set->second;

    // A signal that swells and fades: each query moves it on, each block on its own phase,
    // the right side a little below the left and the output below the input.
    const auto phase = static_cast<double> (++meterQueries) * 0.35 + blockId * 0.9;
    // The sine keeps the swell between 0.05 and 0.85. A swell of 0.5 reports 0.5 and 0.45 for the
    // input, 0.4 and 0.35 for the output.
    const auto swell = static_cast<float> (0.45 + 0.4 * std::sin (phase));
    return {swell, swell * 0.9f, swell * 0.8f, swell * 0.7f};
}

juce::uint32 SimDeviceState::getChangeCounter (int blockId) const
{
    const auto it = changeCounters.find (blockId);
    // A block that never changed reads 1, the value bumpChangeCounter() also starts from, so the
    // first bump shows as 2.
    return it != changeCounters.end() ? it->second : 1;
}

void SimDeviceState::bumpChangeCounter (int blockId)
{
    auto& counter = changeCounters.try_emplace (blockId, 1).first->second;
    if (++counter == 0) // 0 would always read as a change
        counter = 1;
}

SimWire::Bytes SimDeviceState::presetStateRecord() const
{
    SimWire::Bytes r;
    SimWire::putInt32 (r, currentPreset);
    SimWire::putInt32 (r, edited ? 1 : 0);
    SimWire::putInt32 (r, scene);
    SimWire::putFloat (r, processorLoad);
    SimWire::putText (r, current.name, 32);
    for (auto& sceneName : current.sceneNames)
        SimWire::putText (r, sceneName, 32);
    // A slot's word carries its block's current channel in the upper 16 bits.
    for (auto id : current.blockIds)
    {
        // Looks the block up without making it, as this method is const. A block not used yet
        // reports channel 0, which is also its default.
        const auto values = current.blocks.find (id);
        const int channel = id != 0 && values != current.blocks.end() ? values->second.channel : 0;
        // Block 62 on channel 2 gives 0x0002003E; an empty slot gives 0.
        SimWire::putInt32 (r, static_cast<std::int32_t> ((static_cast<std::uint32_t> (channel) << 16) |
                                                         (static_cast<std::uint32_t> (id) & 0xFFFFu)));
    }
    return r;
}

SimWire::Bytes SimDeviceState::blockStateRecord (int blockId)
{
    const auto* block = SimContent::findBlock (blockId);
    SimWire::Bytes r;
    if (block == nullptr)
        return r;
    r.push_back (static_cast<std::uint8_t> (blockId & 0xFF));
    r.push_back (static_cast<std::uint8_t> (blockId >> 8));
    // A test may make the device report a false parameter count. Only this record is affected; the
    // values keep their real number.
    const auto reportedParameters = reportedParameterCounts.find (blockId);
    const int parameterCount =
        reportedParameters != reportedParameterCounts.end() ? reportedParameters->second : block->parameterCount;
    r.push_back (static_cast<std::uint8_t> (parameterCount & 0xFF));
    r.push_back (static_cast<std::uint8_t> ((parameterCount >> 8) & 0xFF));
    SimWire::putText (r, block->name, 32);
    // The icon text is a few capitals, as on the device's screen: the type's short code
    // ("CMP"), else the name's first three letters.
    auto icon = effectTypeShortCode (block->effectType);
    if (icon.isEmpty())
        icon = block->name.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
                   .substring (0, 3)
                   .toUpperCase();
    SimWire::putText (r, icon, 14, 0);
    // May create the block's values on first use, which is why this method is not const.
    const auto channel = getChannel (blockId);
    r.push_back (static_cast<std::uint8_t> (channel));
    r.push_back (0);
    const auto reported = reportedChannelCounts.find (blockId);
    const int channelCount = reported != reportedChannelCounts.end() ? reported->second : block->channels;
    r.push_back (static_cast<std::uint8_t> (channelCount & 0xFF));
    r.push_back (static_cast<std::uint8_t> ((channelCount >> 8) & 0xFF));
    return r;
}

// Picks the points from the first source that applies: a test's override, then a modifier's
// mapping for curve 0, then the block's own parameter values. An override is still ignored for an
// unknown block or curve.
SimWire::Bytes SimDeviceState::curvePointsRecord (int blockId, int curve)
{
    SimWire::Bytes r;
    if (SimContent::findBlock (blockId) == nullptr || !juce::isPositiveAndBelow (curve, numCurves))
        return r;
    const auto overridden = curveOverrides.find ({blockId, curve});
    if (overridden != curveOverrides.end())
    {
        for (auto point : overridden->second)
            SimWire::putFloat (r, point);
        return r;
    }
    if (curve == 0 && isModifierBlock (blockId))
    {
        for (auto point : modifierCurve (blockId))
            SimWire::putFloat (r, point);
        return r;
    }
    const auto& values = valuesOf (blockId);
    const auto channel = static_cast<size_t> (values.channel);
    for (int i = 0; i < pointsPerCurve; ++i)
    {
        // Curve 1, point 5 is parameter 37. Points beyond the block's last parameter are sent as
        // 0, so the record keeps its 32 floats.
        const auto p = static_cast<size_t> (curve * pointsPerCurve + i);
        const bool held = channel < values.channels.size() && p < values.channels[channel].size();
        SimWire::putFloat (r, held ? values.channels[channel][p] : 0.0f);
    }
    return r;
}

// The same range of ids that connectModifier() hands out.
bool SimDeviceState::isModifierBlock (int blockId) { return blockId >= 3 && blockId <= 18; }

std::vector<float> SimDeviceState::modifierCurve (int blockId)
{
    // The modifier's mapping from its input (0..1 across the points) to its output: flat
    // below the start point and above the end point, bent through the mid point, between
    // the minimum and the maximum, then scaled and offset. XMARK and the source move no point.
    const auto position = [this, blockId] (int p)
    {
        const auto* def = SimContent::findParameter (blockId, p);
        const auto v = getValue (blockId, p);
        if (def == nullptr || !std::isfinite (v))
            return 0.0f;
        if (def->isContinuous())
            return juce::jlimit (0.0f, 1.0f, v);
        // Stepped values are scaled by their range: 5 in a range of -10 to 10 gives 0.75. A range
        // without width gives 0 rather than a division by zero.
        return def->maximum > def->minimum
                   ? juce::jlimit (0.0f, 1.0f, (v - def->minimum) / (def->maximum - def->minimum))
                   : 0.0f;
    };
    const float low = position (11), high = position (12), start = position (13), end = position (15);
    // Kept away from 0 and 1, where the logarithm below would be infinite or zero and the curve
    // would lose its shape.
    const float mid = juce::jlimit (0.05f, 0.95f, position (14));
    // The exponent that sends 0.5 to `mid`: a mid point of 0.25 gives 2, since 0.5 squared is
    // 0.25. A mid point of 0.5 gives 1, a straight line.
    const float bend = std::log (mid) / std::log (0.5f);
    // Scale runs from 0.5 to 1.5 and offset from -0.5 to 0.5, so positions of 0.5 leave the curve
    // as it is.
    const float scale = 0.5f + position (23), offset = position (24) - 0.5f;

    std::vector<float> points;
    for (int i = 0; i < pointsPerCurve; ++i)
    {
        const float x = static_cast<float> (i) / static_cast<float> (pointsPerCurve - 1);
        // With the end at or before the start there is no slope to divide by, and the curve
        // becomes a step at the start point.
        float t = end > start ? juce::jlimit (0.0f, 1.0f, (x - start) / (end - start)) : (x >= start ? 1.0f : 0.0f);
        t = std::pow (t, bend);
        // A minimum above the maximum is allowed and gives a falling curve. With 0.2, 0.8 and t at
        // 0.5, the neutral scale and offset give 0.5.
        points.push_back (juce::jlimit (0.0f, 1.0f, (low + (high - low) * t) * scale + offset));
    }
    return points;
}

// Hashes the very bytes that curvePointsRecord() sends, so overrides and modifier mappings count
// too. An override without points gives 0, like an unknown curve.
std::int32_t SimDeviceState::curveStatus (int blockId, int curve)
{
    const auto points = curvePointsRecord (blockId, curve);
    if (points.empty())
        return 0;
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (auto byte : points)
        hash = (hash ^ byte) * 16777619u;
    // Clearing the top bit keeps the result positive as a signed number. A hash of 0 is then moved
    // to 1, because 0 means there is no curve.
    hash &= 0x7FFFFFFFu;
    return static_cast<std::int32_t> (hash == 0 ? 1 : hash);
}

// Lets the image methods treat stored presets and the edit buffer alike: -1 is the edit buffer,
// and other numbers out of range give null.
SimDeviceState::Preset* SimDeviceState::presetAt (int number)
{
    if (number == editBuffer)
        return &current;
    return juce::isPositiveAndBelow (number, SimContent::numPresets) ? &stored[static_cast<size_t> (number)] : nullptr;
}

// Writes the preset as a body and wraps it with its name. Blocks not used yet get their default
// values on the way. Of the scenes only the names are carried, not their channels or bypasses.
std::vector<std::uint16_t> SimDeviceState::presetImage (int number)
{
    auto* target = presetAt (number);
    if (target == nullptr)
        return {};
    auto& preset = *target;

    SimWire::Bytes body (sceneNamesAt, 0);
    for (auto& sceneName : preset.sceneNames)
        SimWire::putText (body, sceneName, sceneNameBytes, 0);
    // Four bytes and four names of 32 make 132; the rest of the 324-byte preamble is filled with
    // zeros.
    body.resize (preambleBytes, 0);

    for (auto id : preset.blockIds)
    {
        if (id == 0)
            continue;
        auto& values = valuesOf (preset, id);
        const auto* block = SimContent::findBlock (id);
        putWord (body, id);
        // The channel and the three header words, which applyPresetImage() reads and skips.
        for (const int header : {values.channel, 0, 0, 0})
            putWord (body, header);
        putWord (body, block->channels);
        putWord (body, block->parameterCount);
        for (size_t c = 0; c < values.channels.size(); ++c)
            for (size_t p = 0; p < values.channels[c].size(); ++p)
                putWord (body, quantise (*SimContent::findParameter (id, (int)p), values.channels[c][p]));
    }

    // The preset's own record is laid out as one channel of 19 values, all 0 but the four slot
    // ids. Without it applyPresetImage() refuses the image.
    putWord (body, presetBlock);
    for (int i = 0; i < 4; ++i)
        putWord (body, 0);
    putWord (body, 1);
    putWord (body, (int)presetBlockValues);
    for (size_t i = 0; i < presetBlockValues; ++i)
        putWord (body, i >= slotIdsAt && i < slotIdsAt + 4 ? preset.blockIds[i - slotIdsAt] : 0);
    // Read as a block id of 0, this ends the records.
    putWord (body, 0);

    return SimPresetImage::wrap (preset.name, body);
}

// Everything is parsed into a separate preset and handed over only at the end, so a refusal at any
// step leaves the target as it was.
bool SimDeviceState::applyPresetImage (int number, const std::vector<std::uint16_t>& words)
{
    auto* target = presetAt (number);
    if (target != nullptr && SimPresetImage::isBlank (words))
        return takePreset (number, Preset{}); // an empty preset with a blank name

    juce::String name;
    SimWire::Bytes body;
    // The length check covers the scene names and the reader's starting point, both of which lie
    // within or just after the preamble.
    if (target == nullptr || !SimPresetImage::unwrap (words, name, body) || body.size() < preambleBytes)
        return false;

    Preset parsed;
    parsed.name = name;
    for (size_t s = 0; s < parsed.sceneNames.size(); ++s)
        parsed.sceneNames[s] = SimWire::getText (body, sceneNamesAt + s * sceneNameBytes, sceneNameBytes);

    // Records, up to the 0 word; the preset's own block names the slots.
    struct Record
    {
        int channel = 0, channels = 0, count = 0;
        std::vector<std::uint16_t> values;
    };
    std::map<int, Record> records;
    bool slotsSeen = false;
    BodyReader reader{body};
    for (auto id = reader.next(); id != 0 && !reader.past; id = reader.next())
    {
        Record r;
        r.channel = reader.next();
        for (int i = 0; i < 3; ++i)
            reader.next();
        r.channels = reader.next();
        r.count = reader.next();
        const auto total = static_cast<size_t> (r.channels) * static_cast<size_t> (r.count);
        // Checked before the values are read, so a false count is refused at once instead of
        // filling the list with zeros. Each value takes two bytes: 4 channels of 100 values need
        // 800.
        if (reader.past || reader.at + 2 * total > body.size())
            return false;
        for (size_t i = 0; i < total; ++i)
            r.values.push_back (reader.next());
        if (id == presetBlock)
        {
            // The slot ids are values 15 to 18, so fewer than 19 values cannot hold them.
            if (total < slotIdsAt + 4)
                return false;
            for (size_t s = 0; s < 4; ++s)
                parsed.blockIds[s] = r.values[slotIdsAt + s];
            slotsSeen = true;
        }
        else
        {
            // A later record for the same block replaces an earlier one. Records of blocks that
            // sit in no slot are read but not used.
            records[id] = std::move (r);
        }
    }
    // A body that ran out before its 0 word, or that never named the slots, is refused.
    if (reader.past || !slotsSeen)
        return false;

    const auto& candidates = SimContent::slotCandidates();
    for (auto id : parsed.blockIds)
    {
        if (id == 0)
            continue;
        if (std::count (parsed.blockIds.begin(), parsed.blockIds.end(), id) > 1)
            return false; // a block exists once in a preset
        const auto* block = SimContent::findBlock (id);
        const auto found = records.find (id);
        // Being a slot candidate is checked before `block` is used below, so an unknown id is
        // refused before its null pointer could be read.
        if (std::find (candidates.begin(), candidates.end(), id) == candidates.end() || found == records.end())
            return false;
        const auto& r = found->second;
        // The record must have exactly the block's shape. This is what keeps `at` within the
        // values read, and the channel within the rows made below.
        if (r.channels != block->channels || r.count != block->parameterCount || r.channel >= block->channels)
            return false;
        auto& values = parsed.blocks[id];
        values.channel = r.channel;
        // The image holds a single channel per block, so all four scenes start on it.
        values.sceneChannels.fill (values.channel);
        values.channels.assign (static_cast<size_t> (block->channels), {});
        size_t at = 0;
        for (auto& channel : values.channels)
            for (int p = 0; p < block->parameterCount; ++p)
                channel.push_back (dequantise (*SimContent::findParameter (id, p), r.values[at++]));
    }
    return takePreset (number, std::move (parsed));
}

// Puts a whole preset in place. A new image for the current number also replaces the edit buffer,
// dropping its unstored changes; for other stored numbers nothing audible or counted changes.
bool SimDeviceState::takePreset (int number, Preset preset)
{
    auto* target = presetAt (number);
    if (target == nullptr)
        return false;
    *target = std::move (preset);
    if (number == editBuffer || number == currentPreset)
    {
        // For the edit buffer `target` is `current` itself and this copies it onto itself.
        current = *target;
        // A preset received into the edit buffer is not stored yet and counts as edited; one
        // received at the current number matches its stored copy.
        edited = number == editBuffer;
        for (auto& block : SimContent::blocks())
            bumpChangeCounter (block.id);
    }
    return true;
}

// Gives the values channel by channel, the order applyBlockData() expects: two channels of three
// parameters give six words, with the second channel starting at word 3.
std::vector<std::uint16_t> SimDeviceState::blockData (int blockId)
{
    std::vector<std::uint16_t> out;
    if (SimContent::findBlock (blockId) == nullptr)
        return out;
    for (auto& channel : valuesOf (blockId).channels)
        for (size_t p = 0; p < channel.size(); ++p)
            out.push_back (quantise (*SimContent::findParameter (blockId, (int)p), channel[p]));
    return out;
}

bool SimDeviceState::applyBlockData (int blockId, const std::vector<std::uint16_t>& values)
{
    const auto* block = SimContent::findBlock (blockId);
    if (block == nullptr)
        return false;
    auto& target = valuesOf (blockId);
    const auto expected = static_cast<size_t> (block->channels) * static_cast<size_t> (block->parameterCount);
    // Requires the exact count before anything is written, so a wrong length changes no value and
    // the index below stays in range.
    if (values.size() != expected)
        return false;
    size_t i = 0;
    for (auto& channel : target.channels)
        for (size_t p = 0; p < channel.size(); ++p)
            channel[p] = dequantise (*SimContent::findParameter (blockId, (int)p), values[i++]);
    markEdited (blockId);
    return true;
}

// A number out of range is ignored without a report. An empty word list empties the slot.
void SimDeviceState::setCabinet (int number, std::vector<juce::uint32> words)
{
    if (juce::isPositiveAndBelow (number, numCabinets))
        cabinets[static_cast<size_t> (number)] = std::move (words);
}

juce::String SimDeviceState::getCabinetName (int number) const
{
    if (!juce::isPositiveAndBelow (number, numCabinets))
        return {};
    const auto& words = cabinets[static_cast<size_t> (number)];
    if (words.empty())
        return "<EMPTY>";
    SimWire::Bytes bytes;
    // Undoes the packing in makeCabinet(): 0x72657355 gives the bytes of "User". Images shorter
    // than eight words give only the bytes they have.
    for (size_t i = 0; i < 8 && i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes.push_back (static_cast<std::uint8_t> (words[i] >> (8 * b)));
    return SimWire::getText (bytes, 0, 32);
}

int SimDeviceState::getCabinetKind (int number) const
{
    if (const auto it = cabinetKindOverrides.find (number); it != cabinetKindOverrides.end())
        return it->second;
    // User cabinets cycle through kinds 0, 1 and 2, so number 7 is kind 1; the scratchpads report
    // 1.
    return number < SimContent::numUserCabinets ? number % 3 : 1;
}

// Overrides change only what is reported: getValue() and setValue() keep using the generated
// definition. A returned override points into the map and is valid only while its entry exists.
const SimContent::Parameter* SimDeviceState::reportedDefinition (int blockId, int parameterId) const
{
    if (const auto it = definitionOverrides.find ({blockId, parameterId}); it != definitionOverrides.end())
        return &it->second;
    return SimContent::findParameter (blockId, parameterId);
}
