/*
 * Screens a downloaded preset before it goes to the device and works out the file a download is
 * saved under. checkPresetForDevice stops at the first failed test and returns its reason, so an
 * empty string means accepted. The other two functions handle the save path, before and after the
 * user's choice.
 */
#include "sharing/VekChangeFileRules.h"

#include "data/presets/PresetTranslator.h"
#include "link/messages/DeviceModels.h"
#include "model/settings/GlobalConfiguration.h"

namespace VekChangeFileRules
{
juce::String checkPresetForDevice (const juce::MemoryBlock& data, int modelId)
{
    if (data.isEmpty())
        return "The downloaded file is empty.";
    if (classifySysExFile (data) != SysExFileKind::preset)
        return "The downloaded file is not a single preset.";

    PresetTranslator translator;
    if (!translator.parsePresetDump (data, modelId))
    {
        const char* model = findDeviceModelName (modelId);
        return "The downloaded preset cannot be used on the connected " +
               juce::String (model != nullptr ? model : "device") + ".";
    }
    return {};
}

juce::File proposedSaveFile (const juce::String& folder, const juce::String& servedName)
{
    auto path = folder;
    defaultToDocumentsFolder (path);

    // Only the last segment: a served "../x" or "a\b" must not steer the chooser elsewhere.
    auto name = servedName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    // Trimming after the dots go catches blanks they hid: a served "../.. " shrinks to ".." and
    // then to nothing, which takes the fallback name.
    name = juce::File::createLegalFileName (name).trim().trimCharactersAtStart (".").trim();
    if (name.isEmpty())
        name = "preset.syx";

    // juce::File expects an absolute path, so a relative one gives way to the working directory.
    if (!juce::File::isAbsolutePath (path))
        return juce::File::getCurrentWorkingDirectory().getChildFile (name);
    return juce::File (path).getChildFile (name);
}

juce::File withSyxExtension (const juce::File& chosen)
{
    if (chosen.getFileName().endsWithIgnoreCase (".syx"))
        return chosen;
    return chosen.getSiblingFile (chosen.getFileName() + ".syx");
}
} // namespace VekChangeFileRules
