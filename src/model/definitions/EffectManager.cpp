/*
 * Keeps the current generation of definitions under definitionLock and the last known values under
 * a separate valueLock. A definition look-up turns a block id into its effect type, searches the
 * current generation and returns a handle that owns that whole generation. Changed numbers arrive
 * as a new object in the old one's slot, and the displaced object moves to the generation's
 * replaced list. Naming a parameter first reads a stored value to pick the layout variant, then
 * searches that variant's pages; modifier descriptions build on those names. Loading a cache fills
 * a generation on the side and swaps it in only when it is complete.
 */
#include "EffectManager.h"

#include "DefinitionCacheFile.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/layouts/EffectLayoutManager.h"
#include "model/texts/StringHelpers.h"

#include <cmath>

namespace
{
constexpr int delayEffectType = 13;
constexpr int delayTypeParameterId = 11;
constexpr int shuntEffectType = 6;
// Both ends belong to the range: ids 34 to 65 are the 32 sequencer parameters.
constexpr int firstSequencerParameterId = 34;
constexpr int lastSequencerParameterId = 65;
// A position in a record's entries, while the equal number below is a value found at that
// position; the two are independent.
constexpr int modifierSourceEntry = 10;
constexpr int unusedModifierSource = 10;
constexpr int betaBit = 0x40;

bool isShunt (juce::int16 blockId) { return blockId >= firstShuntBlockId && blockId <= lastShuntBlockId; }

// The first control that has a parameter with this id wins. The result points into the list and is
// valid only as long as the list keeps that control.
const EditorControl* findControlFor (const std::vector<std::unique_ptr<EditorControl>>& controls,
                                     juce::int16 parameterId)
{
    for (const auto& c : controls)
        if (c->hasParameter && c->parameterId == parameterId)
            return c.get();
    return nullptr;
}
} // namespace

EffectManager::EffectManager()
    : definitions (std::make_shared<DefinitionSet>())
{
    // The 16 records get the ids 3 to 18 in order.
    modifierRecords.resize (modifierCount);
    for (int i = 0; i < modifierCount; ++i)
        modifierRecords[(size_t)i].blockId = static_cast<juce::int16> (firstModifierId + i);
}

EffectManager::~EffectManager() = default;

// Going through uint16 keeps an id with its top bit set from being passed on as a negative number.
juce::int32 EffectManager::effectTypeOf (juce::int16 blockId)
{
    return effectTypeForBlock (static_cast<juce::uint16> (blockId));
}

//==============================================================================
EffectDefinition* EffectManager::findEffectDefinition (juce::int32 effectType) const
{
    for (auto* d : definitions->effectDefinitions)
        if (d->effectType == effectType)
            return d;
    return nullptr;
}

// Does not look for an existing entry, so callers search first; a second entry of the same type
// would never be found. The generation owns the new object.
EffectDefinition* EffectManager::addEffectDefinition (juce::int32 effectType)
{
    return definitions->effectDefinitions.add (new EffectDefinition (effectType));
}

// The result is never null, which appendToParameter relies on when it dereferences it.
ParameterDefinition* EffectManager::findOrAddParameter (juce::int32 effectType, juce::int16 parameterId)
{
    auto* effect = findEffectDefinition (effectType);
    if (effect == nullptr)
        effect = addEffectDefinition (effectType);

    if (auto* p = effect->findParameterDefinition (parameterId))
        return p;
    return effect->addParameterDefinition (parameterId);
}

// The handle points at the definition but counts references to the set it lives in. Null gives an
// empty handle, because a handle made from a null pointer would still keep the generation alive.
EffectManager::DefinitionHandle EffectManager::share (ParameterDefinition* definition) const
{
    if (definition == nullptr)
        return {};
    // Shares ownership of the whole generation, so the definition outlives a clear.
    return DefinitionHandle (definitions, definition);
}

EffectManager::DefinitionHandle EffectManager::findDefinitionOfType (juce::int32 effectType,
                                                                     juce::int16 parameterId) const
{
    // Covers both the search and the making of the handle, so that a clear cannot swap the
    // generation between the two.
    const juce::ScopedLock sl (definitionLock);
    auto* effect = findEffectDefinition (effectType);
    return effect != nullptr ? share (effect->findParameterDefinition (parameterId)) : DefinitionHandle();
}

EffectManager::DefinitionHandle EffectManager::findParameterDefinition (juce::int16 blockId,
                                                                        juce::int16 parameterId) const
{
    if (blockId == ID_NULL)
        return {};

    const auto type = effectTypeOf (blockId);
    // Unknown types and shunts are filtered here and not in findDefinitionOfType, which subclasses
    // can call for such types as well.
    if (type == 0 || type == shuntEffectType)
        return {};
    return findDefinitionOfType (type, parameterId);
}

// Takes ownership in every case: a definition that is refused is destroyed on return.
bool EffectManager::storeParameterDefinition (juce::int32 effectType, std::unique_ptr<ParameterDefinition> definition)
{
    if (effectType == 0 || definition == nullptr)
        return false;

    // Done before the lock, as no other thread can reach the definition until it is in the list.
    definition->setModified (true);

    const juce::ScopedLock sl (definitionLock);
    auto* effect = findEffectDefinition (effectType);
    if (effect == nullptr)
        effect = addEffectDefinition (effectType);

    auto& parameters = effect->parameters;
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* old = parameters.getUnchecked (i);
        if (old->parameterId != definition->parameterId)
            continue;

        // Its numbers may be read right now through a handle, so it is replaced, not changed.
        definition->copyValueListsFrom (*old);
        // removeAndReturn takes the old object out without deleting it, and the replaced list owns
        // it until the whole generation goes. The new one goes in at the same index, so the order
        // stays, and the lock hides the moment in which the id is missing.
        definitions->replaced.add (parameters.removeAndReturn (i));
        parameters.insert (i, definition.release());
        return true;
    }

    parameters.add (definition.release());
    return true;
}

bool EffectManager::setParameterMaximum (juce::int16 blockId, juce::int16 parameterId, float maximum)
{
    const auto type = effectTypeOf (blockId);
    // NaN must be stopped here: it never equals itself, so the test for an unchanged maximum below
    // would fail and each call would add another replaced object.
    if (type == 0 || !std::isfinite (maximum))
        return false;

    const juce::ScopedLock sl (definitionLock);
    auto* effect = findEffectDefinition (type);
    if (effect == nullptr)
        return false;

    auto& parameters = effect->parameters;
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* old = parameters.getUnchecked (i);
        if (old->parameterId != parameterId)
            continue;
        // An unchanged maximum counts as success without a copy, so repeated calls do not make the
        // replaced list grow.
        if (old->maximum == maximum)
            return true;

        // The numbers are carried over one by one. A field added to ParameterDefinition must be
        // copied here as well, unless copyValueListsFrom covers it, or it falls back to its
        // default after a change of maximum.
        auto copy = std::make_unique<ParameterDefinition>();
        copy->parameterId = old->parameterId;
        copy->typeWord = old->typeWord;
        copy->minimum = old->minimum;
        copy->maximum = maximum;
        copy->displayScale = old->displayScale;
        copy->extraValue = old->extraValue;
        copy->flags = old->flags;
        copy->copyValueListsFrom (*old);
        // The device did not change the definition: the cache need not be rewritten for it.
        copy->setModified (old->isModified());

        definitions->replaced.add (parameters.removeAndReturn (i));
        parameters.insert (i, copy.release());
        return true;
    }
    return false;
}

void EffectManager::clearEffectDefinitions()
{
    // Declared before the lock and therefore destroyed after it: when no handle holds the old
    // generation, its definitions are freed with the lock already released.
    auto fresh = std::make_shared<DefinitionSet>();
    const juce::ScopedLock sl (definitionLock);
    definitions.swap (fresh);
    // The old generation goes when its last handle does.
}

// The callback runs with definitionLock held and must not keep the reference beyond the call.
// Missing definitions are added before it runs, so they stay even when it returns false.
template <typename Append>
bool EffectManager::appendToParameter (juce::int16 blockId, juce::int16 parameterId, Append&& append)
{
    const auto type = effectTypeOf (blockId);
    if (type == 0)
        return false;

    const juce::ScopedLock sl (definitionLock);
    return append (*findOrAddParameter (type, parameterId));
}

bool EffectManager::addValueString (juce::int16 blockId, juce::int16 parameterId, const juce::String& text)
{
    return appendToParameter (blockId, parameterId,
                              [&text] (ParameterDefinition& p) { return p.addValueString (text); });
}

// The block id serves only to reach the cabinet's effect type, under which the name list is kept.
bool EffectManager::addCabListCode (juce::int32 code)
{
    return appendToParameter (ID_CAB1, cabinetNamesParameterId,
                              [code] (ParameterDefinition& p) { return p.addValueCode (code); });
}

int EffectManager::getNumEffectDefinitions() const
{
    const juce::ScopedLock sl (definitionLock);
    return definitions->effectDefinitions.size();
}

// Looks at the live lists only; objects moved to the replaced list do not count, even if they were
// marked as modified.
bool EffectManager::hasModifiedDefinitions() const
{
    const juce::ScopedLock sl (definitionLock);
    for (auto* effect : definitions->effectDefinitions)
        for (auto* p : effect->parameters)
            if (p->isModified())
                return true;
    return false;
}

//==============================================================================
bool EffectManager::findStoredValue (juce::int16 blockId, juce::int16 parameterId, int channel,
                                     ParameterValueInfo& out) const
{
    if (!juce::isPositiveAndBelow (channel, BlockValueSet::numChannels))
        return false;

    const juce::ScopedLock sl (valueLock);
    for (const auto& set : blockValueSets)
    {
        if (set.blockId != blockId)
            continue;

        for (const auto& info : set.channels[(size_t)channel])
        {
            if (info.parameterId == parameterId)
            {
                // Copied while the lock is held, because another thread may overwrite the entry or
                // make the vector move its contents right afterwards.
                out = info;
                return true;
            }
        }
        // setParameterValue keeps one set per block, so a miss in the matching set ends the
        // search.
        return false;
    }
    return false;
}

bool EffectManager::getParameterValue (juce::int16 blockId, juce::int16 parameterId, int channel,
                                       ParameterValueInfo& out) const
{
    // Works on a local copy, so the caller's record stays untouched on failure. Text filled in
    // below is not written back to the store, and each call takes it from the definitions of that
    // moment.
    ParameterValueInfo info;
    if (!findStoredValue (blockId, parameterId, channel, info))
        return false;

    if (info.text.isEmpty())
    {
        // The handle keeps the definition alive while its text is read. The value lock has already
        // been released here, so the two locks are not nested.
        if (auto definition = findDefinitionOfType (effectTypeOf (blockId), parameterId))
            definition->getValueText (info.intValue, info.text);
    }

    out = info;
    return true;
}

bool EffectManager::setParameterValue (int channel, const ParameterValueInfo& info)
{
    if (info.effectId == ID_NULL || isShunt (info.effectId))
        return false;
    // A negative channel would turn into a huge index in the cast to size_t below.
    if (!juce::isPositiveAndBelow (channel, BlockValueSet::numChannels))
        return false;

    const juce::ScopedLock sl (valueLock);
    BlockValueSet* set = nullptr;
    for (auto& s : blockValueSets)
    {
        if (s.blockId == info.effectId)
        {
            set = &s;
            break;
        }
    }
    if (set == nullptr)
    {
        // Growing the vector may move the other sets, so pointers into it are used only under the
        // lock and are not kept.
        set = &blockValueSets.emplace_back();
        set->blockId = info.effectId;
    }

    auto& list = set->channels[(size_t)channel];
    for (auto& entry : list)
    {
        if (entry.parameterId == info.parameterId)
        {
            // The whole record is replaced, text included, so an empty new text drops the old one.
            entry = info;
            return true;
        }
    }
    list.push_back (info);
    return true;
}

//==============================================================================
bool EffectManager::getParameterName (juce::int16 blockId, juce::int16 parameterId, const EffectLayoutManager* layouts,
                                      juce::String& name) const
{
    juce::String variantText;
    const auto type = effectTypeOf (blockId);
    if (blockId != ID_NULL && type != 0 && type != shuntEffectType)
    {
        // Delay blocks use a fixed parameter for their type; for the others the catalogue is
        // asked, and a negative answer means there is none to look up.
        const auto typeParameter = type == delayEffectType
                                       ? delayTypeParameterId
                                       : typeParameterIdForBlock (static_cast<juce::uint16> (blockId));
        ParameterValueInfo stored;
        // The variant is chosen by channel 0 whatever channel is in use. Without a stored value
        // the variant text stays empty.
        if (typeParameter >= 0 && findStoredValue (blockId, static_cast<juce::int16> (typeParameter), 0, stored))
            variantText = stored.text;
    }

    if (blockId == ID_CONTROL && parameterId >= firstSequencerParameterId && parameterId <= lastSequencerParameterId)
    {
        // Parameter 34 gives 34 - 33 = 1 and parameter 65 gives 32. This comes before the check
        // for layouts, so these names are available without any.
        name = "Sequencer " + juce::String (parameterId - (firstSequencerParameterId - 1));
        return false;
    }

    if (layouts == nullptr)
        return false;

    const auto* variant = layouts->findVariantByName (blockId, variantText);
    if (variant == nullptr)
        return false;

    int major = 0, minor = 0;
    getFirmwareVersion (major, minor);
    // Clears 0x40 so that pages are tested against the plain major number: 0x42 becomes 2.
    major &= ~betaBit;
    for (const auto& page : variant->pages)
    {
        if (!page->isValidFor (major, minor))
            continue;

        // Within a page the controls come before the parameter rows and those before the mixer
        // rows; the first page with a match decides the name.
        const EditorControl* control = findControlFor (page->controls, parameterId);
        if (control == nullptr)
            control = findControlFor (page->parameterRows, parameterId);
        if (control == nullptr)
            control = findControlFor (page->mixerRows, parameterId);

        if (control != nullptr)
        {
            // Layout names may contain line breaks, which would split text that is built on one
            // line, such as a modifier description.
            name = control->name.replaceCharacter ('\n', ' ');
            return true;
        }
    }
    return false;
}

//==============================================================================
bool EffectManager::getModifierDescription (int modifierBlockId, const EffectLayoutManager* layouts,
                                            juce::String& text) const
{
    if (modifierBlockId < firstModifierId || modifierBlockId >= firstModifierId + modifierCount)
        return false;

    for (const auto& record : modifierRecords)
    {
        if (record.blockId != modifierBlockId)
            continue;

        // Numbers start at 1 and have two digits: block 3 gives "01" and block 18 gives "16".
        const auto number = juce::String::formatted ("%0.2d", modifierBlockId - firstModifierId + 1);
        const auto source = record.entries[(size_t)modifierSourceEntry].value;
        if (source == unusedModifierSource)
        {
            text = number + " : Not Used";
            return true;
        }

        // Stays empty when no source name has this id; the description is still built.
        juce::String sourceName;
        for (const auto& [id, sourceText] : modifierSourceNames)
        {
            if (id == source)
            {
                sourceName = sourceText;
                break;
            }
        }

        juce::String blockName, parameterName;
        blockNameForId (static_cast<juce::uint16> (record.targetBlockId), blockName, false);
        // The result is ignored on purpose: sequencer parameters set a name yet return false, and
        // when no name is found the parentheses are simply left empty.
        getParameterName (record.targetBlockId, record.targetParameterId, layouts, parameterName);
        text = number + " : " + sourceName + " : " + blockName + " (" + parameterName + ")";
        return true;
    }
    return false;
}

bool EffectManager::exportModifierTable (const juce::File& file) const
{
    juce::String csv ("Modifier Id, Effect Id, Parameter Id, Modifier Param, Modifier Value, Modifier String\n");
    for (const auto& record : modifierRecords)
    {
        // Every entry gives a row, so 16 records of 35 entries make 560 rows below the heading.
        // Values are written in hex from their 16-bit pattern: -1 becomes ffff, not ffffffff.
        for (const auto& entry : record.entries)
        {
            juce::String blockName;
            blockNameForId (static_cast<juce::uint16> (entry.blockId), blockName, false);
            // The table of modifier parameter names is empty, so that column is too.
            csv << juce::String (record.blockId - firstModifierId + 1) << "," << blockName << ","
                << juce::String (entry.parameterId) << ",,"
                << juce::String::toHexString (static_cast<int> (static_cast<juce::uint16> (entry.value))) << ","
                << entry.text << "\n";
        }
    }

    // The byte count leaves out the terminating zero, so none ends up in the file.
    juce::MemoryBlock bytes (csv.toRawUTF8(), csv.getNumBytesAsUTF8());
    juce::String error;
    return writeMemoryBlockToFile (error, file.getFullPathName(), bytes);
}

//==============================================================================
bool EffectManager::saveDefinitionCache (const juce::String& folder, int modelId, int major, int minor) const
{
    // Held until the file is written, so that the lists cannot change halfway; other calls that
    // need the definitions wait that long. The arguments only choose the file name, while the
    // header carries the manager's own firmware version.
    const juce::ScopedLock sl (definitionLock);
    DefinitionCacheFile::Header header;
    getFirmwareVersion (header.firmwareMajor, header.firmwareMinor);
    header.versionText = versionText;
    return DefinitionCacheFile::save (folder, modelId, major, minor, header, definitions->effectDefinitions);
}

bool EffectManager::loadDefinitionCache (const juce::String& folder, int modelId, int major, int minor)
{
    DefinitionCacheFile::Header header;
    // The file is read into a set no other thread knows, without the lock, and a failed load
    // simply drops it. After the swap it holds the old generation, which is released once the lock
    // is gone.
    auto loaded = std::make_shared<DefinitionSet>();
    if (!DefinitionCacheFile::load (folder, modelId, major, minor, header, loaded->effectDefinitions))
        return false;

    const juce::ScopedLock sl (definitionLock);
    definitions.swap (loaded);
    versionText = header.versionText;
    setFirmwareVersion (header.firmwareMajor, header.firmwareMinor);
    return true;
}

void EffectManager::setFirmwareVersion (int major, int minor) noexcept
{
    // Firmware 2.5 is stored as 0x0000000200000005. The minor number goes through uint32 first,
    // because a negative int would otherwise be sign-extended over the major half.
    firmwareVersion.store ((static_cast<juce::uint64> (static_cast<juce::uint32> (major)) << 32) |
                           static_cast<juce::uint32> (minor));
}

void EffectManager::getFirmwareVersion (int& major, int& minor) const noexcept
{
    // One load for both halves, so a major is never paired with the minor of another version.
    const auto version = firmwareVersion.load();
    major = static_cast<int> (static_cast<juce::uint32> (version >> 32));
    minor = static_cast<int> (static_cast<juce::uint32> (version));
}

// A caller that needs both numbers should use getFirmwareVersion, since the version may change
// between two separate calls.
int EffectManager::getFirmwareMajor() const noexcept
{
    int major = 0, minor = 0;
    getFirmwareVersion (major, minor);
    return major;
}

int EffectManager::getFirmwareMinor() const noexcept
{
    int major = 0, minor = 0;
    getFirmwareVersion (major, minor);
    return minor;
}

EffectManager::VersionText EffectManager::getVersionText() const
{
    // Shares the definitions' lock because loading a cache replaces both together.
    const juce::ScopedLock sl (definitionLock);
    return versionText;
}

void EffectManager::setVersionText (const VersionText& text)
{
    const juce::ScopedLock sl (definitionLock);
    versionText = text;
}
