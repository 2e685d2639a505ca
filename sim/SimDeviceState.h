#pragma once

#include "sim/SimContent.h"
#include "sim/SimWire.h"

#include <array>
#include <map>
#include <set>
#include <vector>

/** Everything the simulated ZQ3 remembers: 104 stored presets and the edit buffer of the
    current one, 256 user cabinets and two scratchpads, the global block, modifiers and
    the change counter of every block. Not thread-safe: its owner holds a lock. */
class SimDeviceState
{
public:
    struct BlockValues
    {
        int channel = 0;
        std::vector<std::vector<float>> channels; // [channel][parameter], as reported
        std::array<int, 4> sceneChannels{};       // the channel each scene selects
        std::array<float, 4> sceneBypass{};       // parameter 3 of effect blocks, per scene
    };

    struct Preset
    {
        juce::String name;
        std::array<juce::String, 4> sceneNames;
        std::array<int, 4> blockIds{};
        std::map<int, BlockValues> blocks; // made on first use from the defaults
        std::array<int, 4> slotSwitches{};
        std::array<std::array<std::uint8_t, 48>, 4> sceneData{}; // scene record after the name
    };

    SimDeviceState();

    // Presets and scenes.
    int getCurrentPreset() const noexcept { return currentPreset; }
    int getScene() const noexcept { return scene; }
    bool isEdited() const noexcept { return edited; }
    bool selectPreset (int number);
    bool selectScene (int newScene);
    bool storePreset (int number);
    bool renamePreset (int number, const juce::String& name);
    bool renameScene (int sceneIndex, const juce::String& name);
    bool placeBlockInSlot (int slot, int effectType);
    /** The name the preset shows: the edit buffer's for the current one. */
    juce::String getPresetName (int number) const;
    /** The name stored in the slot, whatever the edit buffer holds: what a name query answers. */
    juce::String getStoredPresetName (int number) const;
    const Preset& getEditBuffer() const noexcept { return current; }

    // Values; `reported` is what the device reports: a position 0..1 for continuous types, else the value.
    bool hasParameter (int blockId, int parameterId) const;
    float getValue (int blockId, int parameterId);
    bool setValue (int blockId, int parameterId, float reported);
    int getChannel (int blockId);
    bool setChannel (int blockId, int channel);
    bool resetBlock (int blockId);

    // Modifiers: which modifier block (3..18) drives a parameter; 0 none.
    int getModifier (int blockId, int parameterId) const;
    int connectModifier (int blockId, int parameterId);
    bool disconnectModifier (int blockOrModifierId);

    // Scenes and slots (SimScenes.cpp).
    static constexpr int sceneRecordSize = 80;
    static constexpr int ampBlock = 58, cabinetBlock = 62, tunerBlock = 35;
    /** The scene's 80-byte record: its name in 32 bytes, then what was last written. */
    SimWire::Bytes sceneRecord (int sceneIndex) const;
    bool writeSceneRecord (int sceneIndex, const SimWire::Bytes& record);
    /** Puts a block into an effect slot; see SimScenes.cpp for how the device rearranges. */
    bool placeBlockIdInSlot (int slot, int blockId);
    /** Bypass (parameter 3) of an effect block is kept per scene, as the channel is. */
    static bool isSceneBypass (int blockId, int parameterId);
    int getChannelInScene (int blockId, int sceneIndex);
    /** Parameters 23 to 54 of block 206: the channel (23 + 4s + f) and the bypass (39 + 4s + f)
        of the block in slot f for scene s; false for others. An empty slot reads 0 and
        refuses a change. */
    static bool isSceneSlotParameter (int blockId, int parameterId) noexcept;
    float getSceneSlotValue (int parameterId);
    bool setSceneSlotValue (int parameterId, float value);
    float getBypassInScene (int blockId, int sceneIndex);

    juce::uint32 getChangeCounter (int blockId) const;
    void bumpChangeCounter (int blockId);

    // Records the device sends.
    SimWire::Bytes presetStateRecord() const;
    SimWire::Bytes blockStateRecord (int blockId);
    /** Graph curve k (0..3) of a block: 32 little-endian floats, by default the values of
        parameters 32k to 32k + 31 on the current channel; empty for an unknown block or curve. */
    static constexpr int numCurves = 4, pointsPerCurve = 32;
    SimWire::Bytes curvePointsRecord (int blockId, int curve);
    /** A number that changes whenever the curve's points change (a hash of them, never 0);
        0 for an unknown block or curve. */
    std::int32_t curveStatus (int blockId, int curve);
    /** A modifier block's curve 0 is its mapping, from the values that shape it (minimum,
        maximum, start, mid and end points, scale and offset). */
    static bool isModifierBlock (int blockId);
    std::vector<float> modifierCurve (int blockId);

    // Images exchanged in dumps.
    static constexpr int editBuffer = -1;
    /** The image of a stored preset or of the edit buffer; empty for a number out of range. */
    std::vector<std::uint16_t> presetImage (int number);
    /** Replaces a stored preset (or the edit buffer) with a received image; false, changing
        nothing, when the image does not parse. The blank image (every word 0xFFFF) is an
        empty preset with a blank name. */
    bool applyPresetImage (int number, const std::vector<std::uint16_t>& words);
    std::vector<std::uint16_t> blockData (int blockId);
    bool applyBlockData (int blockId, const std::vector<std::uint16_t>& values);

    // Cabinets: 0..255 user, 256 and 257 the scratchpads; an empty image is an empty slot.
    static constexpr int numCabinets = SimContent::numUserCabinets + SimContent::numScratchpads;
    const std::vector<juce::uint32>& getCabinet (int number) const { return cabinets[static_cast<size_t> (number)]; }
    void setCabinet (int number, std::vector<juce::uint32> words);
    juce::String getCabinetName (int number) const;
    static std::vector<juce::uint32> makeCabinet (const juce::String& name, int wordCount, int seed);

    /** The kind byte a cabinet name reply carries after the name. */
    int getCabinetKind (int number) const;

    // System data and the state a backup covers (SimBackupState.cpp).
    /** The system data it sends for a system request and takes from a system restore:
        global settings as 7-bit values, generated, as long as three data messages need. */
    static constexpr int systemDataSize = 2600;
    SimWire::Bytes systemData;
    /** Empties every preset (blank names, no blocks), the edit buffer and every cabinet, and
        zeroes the system data: a device that was never set up. */
    void makeBlank();

    /** What a backup holds, for byte-for-byte comparisons: the images of the 104 stored
        presets, the 256 user cabinets and the system data. */
    struct Snapshot
    {
        std::vector<std::vector<std::uint16_t>> presets;
        std::vector<std::vector<juce::uint32>> userCabinets;
        SimWire::Bytes systemData;
        bool operator== (const Snapshot& other) const
        {
            return presets == other.presets && userCabinets == other.userCabinets && systemData == other.systemData;
        }
        bool operator!= (const Snapshot& other) const { return !(*this == other); }
    };
    Snapshot snapshot();

    /** A transfer it took and acknowledged without applying it (firmware, FlexiCab data):
        the function of its start message and every message as received, back to back. */
    struct ReceivedTransfer
    {
        std::uint8_t startFunction = 0;
        SimWire::Bytes bytes;
        bool ended = false; // its end message arrived
    };
    std::vector<ReceivedTransfer> receivedTransfers;

    /** The definition a parameter-information or value-string query reports: an override
        when a test set one, else the generated one; null for none. */
    const SimContent::Parameter* reportedDefinition (int blockId, int parameterId) const;

    // Test support: a device whose answers differ from its generated content.
    std::map<std::pair<int, int>, SimContent::Parameter> definitionOverrides; // (block id, parameter id)
    std::set<int> unreadableCabinetNames;                                     // cabinet numbers
    std::map<int, int> cabinetKindOverrides;                                  // cabinet number -> kind byte
    /** Curve points sent as they are (any count, any float) instead of the block's values. */
    std::map<std::pair<int, int>, std::vector<float>> curveOverrides; // (block id, curve)

    /** The firmware version its version reply reports: major (bit 0x40 marks a beta) and
        minor in hundredths. */
    static constexpr int defaultFirmwareMajor = 3, defaultFirmwareMinor = 4;
    int firmwareMajor = defaultFirmwareMajor, firmwareMinor = defaultFirmwareMinor;

    int mode = 0; // the last mode select byte
    /** What the tuner block (35) reports as knob values of its parameters 1 to 4: the note
        (0 = A), the frequency in Hz, the cents and the string (0-based). */
    std::array<float, 4> tunerReadings{};
    float processorLoad = 12.5f; // percent, reported in the preset state
    /** The first four values of its system information. The second and third add up to the
        number of its first scratchpad cabinet, where a cabinet dump addresses the scratchpads;
        the fourth is its count of scratchpads. */
    std::array<std::uint16_t, 4> systemValues{21, 0, SimContent::numUserCabinets, SimContent::numScratchpads};
    /** The preset count its system information reports, which a firmware may give as 0. */
    int reportedPresetCount = SimContent::numPresets;
    /** Channel counts that block states report instead of the block's own, as a faulty
        firmware might. */
    std::map<int, int> reportedChannelCounts;
    /** Parameter counts that block states report instead of the block's own. */
    std::map<int, int> reportedParameterCounts;

    /** The four levels (input left and right, output left and right) a meter query of the
        block reports: those a test set, else levels that move on with every query. */
    std::array<float, 4> readMeterLevels (int blockId);
    std::map<int, std::array<float, 4>> meterLevels; // block id -> levels set by a test

private:
    static SimWire::Bytes makeSystemData();
    static BlockValues defaultValues (int blockId);
    Preset* presetAt (int number);
    /** Puts a received preset at a stored number or into the edit buffer. */
    bool takePreset (int number, Preset preset);
    BlockValues& valuesOf (Preset& preset, int blockId);
    BlockValues& valuesOf (int blockId);
    void markEdited (int blockId);
    void applySceneChannels();

    std::vector<Preset> stored;
    Preset current;
    BlockValues globals; // the Global block lives outside the presets
    int currentPreset = 0, scene = 0;
    bool edited = false;
    std::map<std::pair<int, int>, int> modifiers; // (block, parameter) -> modifier block
    std::map<int, juce::uint32> changeCounters;
    juce::uint32 meterQueries = 0;
    std::vector<std::vector<juce::uint32>> cabinets;
};
