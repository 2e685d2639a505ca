#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class EffectLayoutManager;
class EffectManager;
class ParameterEditor;
class ZQ3DeviceManager;

/** Parameter import scripts: XML files whose "PARAM_IMPORT_SCRIPT" root holds "PARAMETER"
    elements that set a block's parameter by name ("effect", "param", "value"). The script
    is the user's file: it is read without expanding entities, refused above 1 MiB, and a
    value that is not a finite number within float range is skipped, never sent. */
class ParamImportScript
{
public:
    static constexpr juce::int64 maxFileSize = 1024 * 1024;
    static constexpr const char* rootTag = "PARAM_IMPORT_SCRIPT";
    static constexpr const char* elementTag = "PARAMETER";

    /** Where a script's values go, and the device and layout facts it is checked against. */
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual bool isBlockAvailable (int blockId) const = 0;
        virtual int getEffectType (int blockId) const = 0;
        /** The parameter of the effect type with this layout name, or -1. */
        virtual int getParameterId (int effectType, const juce::String& name) const = 0;
        /** Sends a value as the user would type it. */
        virtual void sendTypedValue (juce::uint16 blockId, juce::uint16 parameterId, float value) = 0;
    };

    /** One value a script sets. */
    struct Entry
    {
        int blockId = 0;
        int parameterId = -1;
        float value = 0.0f;
    };

    /** Reads the file and sends its entries in document order. False, sending nothing,
        when the file is missing, too large or not well-formed, or its root is not
        "PARAM_IMPORT_SCRIPT"; true otherwise, whatever its elements held. */
    static bool run (const juce::File& file, Target& target);
    /** The same for a script's bytes as read from its file. */
    static bool run (const juce::MemoryBlock& bytes, Target& target);

    /** The parsed document, or nullptr when the file is missing (or no regular file), too
        large or malformed. */
    static std::unique_ptr<juce::XmlElement> readFile (const juce::File& file);
    /** The parsed document of a script's bytes, or nullptr when too large or malformed. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& bytes);

    /** The entries of a parsed script that the target accepts; false when the root is
        not a script's. */
    static bool collectEntries (const juce::XmlElement& root, const Target& target, std::vector<Entry>& entries);

    /** The "value" text as a float: 0 when absent; false when it is not a finite number
        within float range. */
    static bool parseValue (const juce::String& text, float& value);

    /** Sends a script through a parameter editor's typed-value path, with the block
        availability of the device manager and the parameter names of the layout manager.
        A value whose scaling by its definition would not be finite is skipped. */
    static bool runThroughEditor (const juce::File& file, ParameterEditor& editor, const ZQ3DeviceManager* device,
                                  const EffectLayoutManager* layouts, const EffectManager* definitions);
};
