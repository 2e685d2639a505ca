/*
 * Turns an import script into typed parameter values. The bytes are read and parsed under a size
 * limit, collectEntries() resolves the names to block and parameter IDs, and runParsed() hands the
 * entries to a Target. A wrong root stops the whole import, while an unusable element is skipped
 * and the others still go out. runThroughEditor() supplies a Target made from the device manager,
 * the layouts and the editor.
 */
#include "ParamImportScript.h"

#include "EditorValueScaling.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/layouts/EffectLayoutManager.h"
#include "model/layouts/LayoutVocabulary.h"
#include "platform/RegularFile.h"
#include "platform/parsing/SafeXml.h"

#include <cmath>
#include <limits>

std::unique_ptr<juce::XmlElement> ParamImportScript::readFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // The limit is passed to the reader, and each result other than ok ends as the same nullptr,
    // so callers cannot tell the causes apart.
    if (RegularFile::read (file, bytes, maxFileSize) != RegularFile::ReadResult::ok)
        return nullptr;
    return parse (bytes);
}

std::unique_ptr<juce::XmlElement> ParamImportScript::parse (const juce::MemoryBlock& bytes)
{
    // Checked here as well because run() can pass bytes that did not come through readFile().
    // Exactly 1048576 bytes still pass.
    if (static_cast<juce::int64> (bytes.getSize()) > maxFileSize)
        return nullptr;
    return SafeXml::parse (bytes);
}

bool ParamImportScript::parseValue (const juce::String& text, float& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
    {
        // Blank text counts as absent, so an element without a "value" attribute sets its
        // parameter to 0.
        value = 0.0f;
        return true;
    }
    const double parsed = trimmed.getDoubleValue();
    // The range is tested as a double, before narrowing: 1e39 is a finite double but exceeds the
    // largest float, about 3.4e38. On failure value is left unchanged.
    if (!std::isfinite (parsed) || std::abs (parsed) > static_cast<double> (std::numeric_limits<float>::max()))
        return false;
    value = static_cast<float> (parsed);
    return true;
}

bool ParamImportScript::collectEntries (const juce::XmlElement& root, const Target& target, std::vector<Entry>& entries)
{
    // The root tag must match exactly, while the element tags below are compared without regard to
    // case.
    if (root.getTagName() != rootTag)
        return false;

    for (auto* element : root.getChildIterator())
    {
        if (!element->getTagName().equalsIgnoreCase (elementTag))
            continue;

        const auto blockId =
            LayoutVocabulary::findId (LayoutVocabulary::blockIdNames(), element->getStringAttribute ("effect"))
                .value_or (-1);
        // The range test comes first, so the target is asked only about IDs from ID_INPUT1 to
        // ID_4CM.
        if (blockId < ID_INPUT1 || blockId > ID_4CM || !target.isBlockAvailable (blockId))
            continue;

        const auto parameterId =
            target.getParameterId (target.getEffectType (blockId), element->getStringAttribute ("param"));
        // runParsed() narrows the ID to 16 bits; without this limit 65536 would turn into
        // parameter 0.
        if (parameterId < 0 || parameterId > 0xFFFF)
            continue;

        float value = 0.0f;
        if (!parseValue (element->getStringAttribute ("value"), value))
            continue;

        entries.push_back ({blockId, parameterId, value});
    }
    return true;
}

namespace
{
bool runParsed (const std::unique_ptr<juce::XmlElement>& root, ParamImportScript::Target& target)
{
    using Entry = ParamImportScript::Entry;
    std::vector<Entry> entries;
    // Collecting ends before the first value is sent. Names are therefore resolved against the
    // effect types in place before the script, even if one of its values changes a type.
    if (root == nullptr || !ParamImportScript::collectEntries (*root, target, entries))
        return false;

    for (const auto& entry : entries)
        target.sendTypedValue (static_cast<juce::uint16> (entry.blockId), static_cast<juce::uint16> (entry.parameterId),
                               entry.value);
    return true;
}
} // namespace

bool ParamImportScript::run (const juce::File& file, Target& target) { return runParsed (readFile (file), target); }

bool ParamImportScript::run (const juce::MemoryBlock& bytes, Target& target)
{
    return runParsed (parse (bytes), target);
}

bool ParamImportScript::runThroughEditor (const juce::File& file, ParameterEditor& editor,
                                          const ZQ3DeviceManager* device, const EffectLayoutManager* layouts,
                                          const EffectManager* definitions)
{
    // Lives for this one call and owns none of what it points to. Without a device no block is
    // available, and without layouts no name resolves, so nothing is sent; without definitions
    // only the scaling check is dropped.
    struct EditorTarget : Target
    {
        EditorTarget (ParameterEditor& e, const ZQ3DeviceManager* d, const EffectLayoutManager* l,
                      const EffectManager* m)
            : editor (e)
            , device (d)
            , layouts (l)
            , definitions (m)
        {
        }

        bool isBlockAvailable (int blockId) const override
        {
            return device != nullptr && device->isBlockAvailable (blockId);
        }
        int getEffectType (int blockId) const override
        {
            return layouts != nullptr ? layouts->getEffectType (blockId) : 0;
        }
        int getParameterId (int effectType, const juce::String& name) const override
        {
            return layouts != nullptr ? layouts->getParameterId (effectType, name) : -1;
        }
        void sendTypedValue (juce::uint16 blockId, juce::uint16 parameterId, float value) override
        {
            if (definitions != nullptr)
            {
                const auto definition = definitions->findParameterDefinition (static_cast<juce::int16> (blockId),
                                                                              static_cast<juce::int16> (parameterId));
                // Built just to test whether the scaled value is finite, then discarded; the
                // editor is given the value as typed.
                const auto message =
                    EditorValueScaling::typedValueMessage (blockId, parameterId, value, definition.get());
                if (!std::isfinite (message.value))
                    return;
            }
            editor.sendTypedValue (blockId, parameterId, value);
        }

        ParameterEditor& editor;
        const ZQ3DeviceManager* device;
        const EffectLayoutManager* layouts;
        const EffectManager* definitions;
    };

    EditorTarget target (editor, device, layouts, definitions);
    return run (file, target);
}
