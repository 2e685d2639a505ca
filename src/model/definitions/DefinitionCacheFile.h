#pragma once

#include "EffectDefinition.h"

#include <array>

/** The effect-definition cache: one binary, little-endian file per device model and
    firmware version, so that a device seen before need not be asked for thousands of
    definitions again. Formats 1 to 4 are read; format 4 is written. */
class DefinitionCacheFile
{
public:
    /** What the file holds besides the definitions. */
    struct Header
    {
        juce::int32 firmwareMajor = 0;
        juce::int32 firmwareMinor = 0;
        std::array<juce::uint8, 32> versionText{};
    };

    static constexpr juce::uint16 currentFormatVersion = 4;
    static constexpr juce::int32 maxEffectDefinitions = 1024;
    static constexpr juce::int32 maxParameters = 65536;

    /** "effectDefinitions_15_2p5.cache" for model 21 and firmware 2.5; the version
        part is left out for firmware 0.0. */
    static juce::String makeFileName (int modelId, int firmwareMajor, int firmwareMinor);

    /** The file in `folder` for a model and firmware; juce::File() for an empty folder. */
    static juce::File getFile (const juce::String& folder, int modelId, int firmwareMajor, int firmwareMinor);

    /** True when `folder` holds a file of the model's definitions, for any firmware. */
    static bool hasAnyFile (const juce::String& folder, int modelId);

    /** Writes the whole file (format 4) to a stream; false when a write failed. */
    static bool write (juce::OutputStream& out, const Header& header,
                       const juce::OwnedArray<EffectDefinition>& definitions);

    /** Reads a whole file. Only when it is sound (every count and length in bounds,
        every record complete) are `header` and `definitions` replaced and the result
        true; otherwise both are left as they were. */
    static bool read (juce::InputStream& in, Header& header, juce::OwnedArray<EffectDefinition>& definitions);

    /** Saves the definitions into `folder` (created when missing; a failure to create
        it is shown to the user). The file is named for `firmwareMajor`.`firmwareMinor`
        of the header, or without a version when the given firmware is 0.0, and is
        replaced atomically, so a failed save leaves the previous file. */
    static bool save (const juce::String& folder, int modelId, int firmwareMajor, int firmwareMinor,
                      const Header& header, const juce::OwnedArray<EffectDefinition>& definitions);

    /** Loads the file for a model and firmware. A missing or damaged file gives false
        and changes nothing, so the definitions are read from the device and the next
        save replaces the file. */
    static bool load (const juce::String& folder, int modelId, int firmwareMajor, int firmwareMinor, Header& header,
                      juce::OwnedArray<EffectDefinition>& definitions);
};
