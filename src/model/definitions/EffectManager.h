#pragma once

#include "EffectDefinition.h"
#include "ParameterValueInfo.h"

#include <array>
#include <atomic>
#include <memory>

class EffectLayoutManager;

/** One entry of a modifier record. */
struct ModifierEntry
{
    juce::int16 blockId = 0;
    juce::int16 parameterId = 0;
    juce::int16 modifierParameter = 0;
    juce::int16 value = 0;
    juce::String text;
};

/** What the base class keeps per modifier block; nothing here fills it. */
struct ModifierRecord
{
    static constexpr int numEntries = 35;

    juce::int16 blockId = 0;
    juce::int16 targetBlockId = 0;
    juce::int16 targetParameterId = 0;
    juce::uint8 byte = 0;
    std::array<ModifierEntry, numEntries> entries;
};

/** What the editor knows of the device's effects: the parameter definitions per effect
    type (with the preset and user cabinet names as two pseudo parameters), the last
    value of every parameter per block and channel, parameter names from the layouts
    and the text that describes a modifier.

    Definitions are written by worker threads while the message thread looks them up.
    The lists are guarded by one lock, and a look-up hands out a shared handle that keeps
    what it points to alive through a clear or a rebuild. A definition's numbers do not
    change once it is in the lists: new numbers come in a new definition that takes the
    old one's place, so a handle always reads one consistent set. */
class EffectManager
{
public:
    using DefinitionHandle = std::shared_ptr<ParameterDefinition>;
    using VersionText = std::array<juce::uint8, 32>;

    /** Pseudo parameters holding name lists: the preset names of the global block and
        the user cabinet names (with their numbers as value codes) of the cabinet. */
    static constexpr juce::int16 presetNamesParameterId = -1;   // 0xFFFF
    static constexpr juce::int16 cabinetNamesParameterId = -16; // 0xFFF0

    static constexpr int firstModifierId = 3;
    static constexpr int modifierCount = 16;

    EffectManager();
    virtual ~EffectManager();

    /** Decodes the device's parameter-information reply into the definition of the
        block's effect type; false when nothing was stored. */
    virtual bool setDefinitionFromReply (juce::int16 blockId, juce::int16 parameterId, const juce::uint8* data,
                                         int numBytes) = 0;

    /** The definition of a parameter of the block's effect type. Block 0, unknown blocks
        and shunts have none. Look it up again after a full read: the handle then holds
        a definition the manager no longer has. */
    virtual DefinitionHandle findParameterDefinition (juce::int16 blockId, juce::int16 parameterId) const;

    /** The text that describes modifier block `modifierBlockId`. */
    virtual bool getModifierDescription (int modifierBlockId, const EffectLayoutManager* layouts,
                                         juce::String& text) const;

    /** Writes the modifier records as CSV (replacing the file atomically). */
    virtual bool exportModifierTable (const juce::File& file) const;

    /** Gives a parameter of the block's effect type a new maximum: the definition is
        replaced by a copy, so readers holding the old one are untouched. False when the
        type has no such definition or the maximum is not a finite number. */
    bool setParameterMaximum (juce::int16 blockId, juce::int16 parameterId, float maximum);

    /** Destroys every definition, the pseudo parameters included. */
    void clearEffectDefinitions();

    /** Appends a value string to a parameter of the block's type, adding the type's and
        the parameter's definitions when missing. False for a block of unknown type and
        for a parameter that already holds as many strings as a definition may. */
    bool addValueString (juce::int16 blockId, juce::int16 parameterId, const juce::String& text);

    /** Appends a number to the user cabinet names' value codes (same bounds). */
    bool addCabListCode (juce::int32 code);

    int getNumEffectDefinitions() const;

    /** True when any definition differs from the cache. */
    bool hasModifiedDefinitions() const;

    /** Copies the last value of a parameter of a block in channel 0 to 3. An empty text
        is filled from the definition's value strings. False, leaving `out` alone, when
        nothing is stored. */
    bool getParameterValue (juce::int16 blockId, juce::int16 parameterId, int channel, ParameterValueInfo& out) const;

    /** Stores a value for the record's block in channel 0 to 3, replacing the one of the
        same parameter. Block 0 and shunts are refused. */
    bool setParameterValue (int channel, const ParameterValueInfo& info);

    /** The name the layout gives the parameter on a page the firmware shows. Block 2's
        sequencer parameters are named "Sequencer n" and give false. `name` is changed
        only when a name was found. */
    bool getParameterName (juce::int16 blockId, juce::int16 parameterId, const EffectLayoutManager* layouts,
                           juce::String& name) const;

    /** The cache file of a model and firmware in `folder`. */
    bool saveDefinitionCache (const juce::String& folder, int modelId, int firmwareMajor, int firmwareMinor) const;

    /** Replaces the definitions, firmware version and version text with those of the
        cache file; a missing or damaged file changes nothing and gives false. */
    bool loadDefinitionCache (const juce::String& folder, int modelId, int firmwareMajor, int firmwareMinor);

    /** The firmware the definitions belong to (0.0 at first). */
    void getFirmwareVersion (int& major, int& minor) const noexcept;
    int getFirmwareMajor() const noexcept;
    int getFirmwareMinor() const noexcept;
    void setFirmwareVersion (int major, int minor) noexcept;
    VersionText getVersionText() const;
    void setVersionText (const VersionText& text);

protected:
    /** Stores a definition's numbers for an effect type. An existing definition of the
        same id hands its value strings and codes to the new one, which then takes its
        place. False for type 0. */
    bool storeParameterDefinition (juce::int32 effectType, std::unique_ptr<ParameterDefinition> definition);

    /** The definition of a parameter of an effect type, shunts and type 0 included. */
    DefinitionHandle findDefinitionOfType (juce::int32 effectType, juce::int16 parameterId) const;

    /** A copy of the stored value, without filling its text. */
    bool findStoredValue (juce::int16 blockId, juce::int16 parameterId, int channel, ParameterValueInfo& out) const;

    static juce::int32 effectTypeOf (juce::int16 blockId);

private:
    /** One generation of definitions: a clear starts a new one, and handles keep theirs. */
    struct DefinitionSet
    {
        juce::OwnedArray<EffectDefinition> effectDefinitions;
        juce::OwnedArray<ParameterDefinition> replaced; // kept for handles still held
    };

    // Callers hold definitionLock.
    EffectDefinition* findEffectDefinition (juce::int32 effectType) const;
    EffectDefinition* addEffectDefinition (juce::int32 effectType);
    ParameterDefinition* findOrAddParameter (juce::int32 effectType, juce::int16 parameterId);
    DefinitionHandle share (ParameterDefinition* definition) const;

    /** Finds or adds the parameter of the block's type and hands it to `append`. */
    template <typename Append>
    bool appendToParameter (juce::int16 blockId, juce::int16 parameterId, Append&& append);

    std::atomic<juce::uint64> firmwareVersion{0}; // major in the upper half, so both read as one

    mutable juce::CriticalSection definitionLock;
    VersionText versionText{};
    std::shared_ptr<DefinitionSet> definitions;

    mutable juce::CriticalSection valueLock;
    std::vector<BlockValueSet> blockValueSets;

    // Fixed after construction.
    std::vector<ModifierRecord> modifierRecords;
    std::vector<std::pair<juce::int16, juce::String>> modifierSourceNames;

    JUCE_DECLARE_NON_COPYABLE (EffectManager)
};
