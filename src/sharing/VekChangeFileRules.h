#pragma once

#include <juce_core/juce_core.h>

/** What the sharing browser checks before a downloaded file goes anywhere: whether a preset
    may reach the device, and the name under which a download is offered for saving. Both
    take outside input (the served bytes, the served file name). */
namespace VekChangeFileRules
{
/** Empty when `data` holds exactly one preset dump that parses for `modelId`; otherwise
    why it may not be sent (an HTML page, a cabinet, another model's preset). */
juce::String checkPresetForDevice (const juce::MemoryBlock& data, int modelId);

/** The file offered in the save chooser: the served name's last path segment made a legal
    file name ("preset.syx" when nothing is left), inside `folder` (MRU_DIRECTORY; the
    Documents folder when it is empty or names nothing that exists). */
juce::File proposedSaveFile (const juce::String& folder, const juce::String& servedName);

/** The chosen file with ".syx" appended unless its name already ends with it in any case. */
juce::File withSyxExtension (const juce::File& chosen);
} // namespace VekChangeFileRules
