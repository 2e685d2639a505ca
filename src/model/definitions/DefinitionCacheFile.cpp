/*
 * Stores effect definitions in a binary cache file per model and, if given, firmware version, and
 * loads them back. Saving serialises to memory with write and then puts the block on disk; loading
 * reads the whole file into memory and parses it with read. Those two must agree field by field:
 * firmware numbers, format version, version text, definition count, then each definition with its
 * parameters. One helper builds the file names for saving, loading and looking for existing files.
 */
#include "DefinitionCacheFile.h"

#include "model/definitions/StreamReading.h"
#include "model/texts/StringHelpers.h"
#include "platform/RegularFile.h"
#include "platform/UiServices.h"

namespace
{
// Larger files than this are not caches this program wrote.
constexpr juce::int64 maxFileBytes = 256 * 1024 * 1024;

// On false the definition may already hold some parameters, so the caller has to discard it.
bool readEffectDefinition (juce::InputStream& in, int formatVersion, EffectDefinition& definition)
{
    using namespace StreamReading;

    juce::int32 count = 0;
    if (!readLittleEndian (in, definition.effectType) || !readLittleEndian (in, count))
        return false;
    if (count > DefinitionCacheFile::maxParameters || !canHold (in, count, 26))
        return false;

    for (juce::int32 i = 0; i < count; ++i)
    {
        auto parameter = std::make_unique<ParameterDefinition>();
        if (!parameter->readFromStream (in, formatVersion))
            return false;
        definition.parameters.add (parameter.release());
    }
    return true;
}

juce::String nameFor (int modelId, bool withVersion, int firmwareMajor, int firmwareMinor)
{
    // Only the low byte of the model id counts, written as two hex digits: model 20 with firmware
    // 3 and 2 gives "effectDefinitions_14_3p2.cache".
    auto name = "effectDefinitions" + juce::String::formatted ("_%.2x", modelId & 0xFF);
    if (withVersion)
        name << juce::String::formatted ("_%dp%d", firmwareMajor, firmwareMinor);
    return name + ".cache";
}

juce::File folderFromPath (const juce::String& folder)
{
    // A juce::File needs an absolute path, so a relative folder is resolved against the working
    // directory, which has to be the same when saving and loading.
    return juce::File::isAbsolutePath (folder) ? juce::File (folder)
                                               : juce::File::getCurrentWorkingDirectory().getChildFile (folder);
}
} // namespace

juce::String DefinitionCacheFile::makeFileName (int modelId, int firmwareMajor, int firmwareMinor)
{
    return nameFor (modelId, firmwareMajor != 0 || firmwareMinor != 0, firmwareMajor, firmwareMinor);
}

juce::File DefinitionCacheFile::getFile (const juce::String& folder, int modelId, int firmwareMajor, int firmwareMinor)
{
    if (folder.isEmpty())
        return {};
    return folderFromPath (folder).getChildFile (makeFileName (modelId, firmwareMajor, firmwareMinor));
}

bool DefinitionCacheFile::hasAnyFile (const juce::String& folder, int modelId)
{
    if (folder.isEmpty())
        return false;
    const auto unversioned = nameFor (modelId, false, 0, 0);
    // For model 20 this is "effectDefinitions_14_*.cache". The unversioned name lacks the second
    // underscore and does not match, which is why it is tested separately.
    const auto versioned = unversioned.upToLastOccurrenceOf (".", false, false) + "_*.cache";
    const auto dir = folderFromPath (folder);
    return dir.getChildFile (unversioned).existsAsFile() ||
           !dir.findChildFiles (juce::File::findFiles, false, versioned).isEmpty();
}

bool DefinitionCacheFile::write (juce::OutputStream& out, const Header& header,
                                 const juce::OwnedArray<EffectDefinition>& definitions)
{
    bool ok = out.writeInt (header.firmwareMajor) && out.writeInt (header.firmwareMinor) &&
              out.writeShort ((short)currentFormatVersion) &&
              out.write (header.versionText.data(), header.versionText.size()) && out.writeInt (definitions.size());

    for (auto* definition : definitions)
    {
        ok = ok && out.writeInt (definition->effectType) && out.writeInt (definition->parameters.size());
        for (auto* parameter : definition->parameters)
            ok = ok && parameter->writeToStream (out);
        if (!ok)
            break;
    }
    return ok;
}

bool DefinitionCacheFile::read (juce::InputStream& in, Header& header, juce::OwnedArray<EffectDefinition>& definitions)
{
    using namespace StreamReading;

    Header h;
    juce::uint16 formatVersion = 0;
    if (!readLittleEndian (in, h.firmwareMajor) || !readLittleEndian (in, h.firmwareMinor) ||
        !readLittleEndian (in, formatVersion))
        return false;
    if (formatVersion < 1 || formatVersion > 4)
        return false;
    // Files of versions 1 to 3 carry no version text, so `h` keeps its default there; reading it
    // anyway would swallow the bytes of the definition count.
    if (formatVersion == 4 && !readExact (in, h.versionText.data(), (int)h.versionText.size()))
        return false;

    juce::OwnedArray<EffectDefinition> loaded;
    juce::int32 count = 0;

    // A file that ends after its header holds no definitions.
    if (readLittleEndian (in, count) && count > 0)
    {
        // A definition takes at least 8 bytes, its effect type and its parameter count.
        if (count > maxEffectDefinitions || !canHold (in, count, 8))
            return false;

        for (juce::int32 i = 0; i < count; ++i)
        {
            auto definition = std::make_unique<EffectDefinition>();
            if (!readEffectDefinition (in, formatVersion, *definition))
                return false;
            loaded.add (definition.release());
        }
    }

    // Reached only after everything was read, so a false result leaves the caller's header and
    // definitions as they were. The swap moves the former definitions into `loaded`, which deletes
    // them on return.
    header = h;
    definitions.swapWith (loaded);
    return true;
}

bool DefinitionCacheFile::save (const juce::String& folder, int modelId, int firmwareMajor, int firmwareMinor,
                                const Header& header, const juce::OwnedArray<EffectDefinition>& definitions)
{
    if (folder.isEmpty())
        return false;

    const auto dir = folderFromPath (folder);
    if (!dir.isDirectory())
    {
        const auto created = dir.createDirectory();
        if (created.failed())
        {
            UiServices::get().showMessageAsync (UiServices::Icon::warning, "Effect Definitions",
                                                "Unable to create default directory: " + folder + "\n" +
                                                    created.getErrorMessage());
            return false;
        }
    }

    // The version test uses the given numbers, the name those the definitions belong to.
    const bool versioned = firmwareMajor != 0 || firmwareMinor != 0;
    // With 3 and 2 given and a header of 3 and 1, the name ends in "_3p1.cache"; with 0 and 0
    // given it carries no version, whatever the header holds.
    const auto file = dir.getChildFile (nameFor (modelId, versioned, header.firmwareMajor, header.firmwareMinor));

    // Serialising to memory first means that a failure in write leaves a file already on disk
    // untouched.
    juce::MemoryOutputStream out;
    if (!write (out, header, definitions))
        return false;

    juce::String error;
    return writeMemoryBlockToFile (error, file.getFullPathName(), out.getMemoryBlock());
}

bool DefinitionCacheFile::load (const juce::String& folder, int modelId, int firmwareMajor, int firmwareMinor,
                                Header& header, juce::OwnedArray<EffectDefinition>& definitions)
{
    const auto file = getFile (folder, modelId, firmwareMajor, firmwareMinor);
    juce::MemoryBlock data;
    if (file == juce::File() || RegularFile::read (file, data, maxFileBytes) != RegularFile::ReadResult::ok)
        return false;

    // The stream reads `data` without copying it, so the block has to outlive the stream.
    juce::MemoryInputStream in (data, false);
    return read (in, header, definitions);
}
