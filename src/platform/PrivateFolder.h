#pragma once

#include <juce_core/juce_core.h>

/** Folders only this user can enter, for what another local user must neither read, replace
    nor hold: the single-instance lock and pipes, temporary files handed to other programs. */
namespace PrivateFolder
{
/** Makes `folder` (mode 0700) when it is missing, then checks it: a folder (not a link to
    one) owned by this user that nobody else may enter. Empty when it is fit; otherwise why not. */
juce::String ensure (const juce::File& folder);

/** `name` under `runtimeDirectory` when that is an absolute folder that passes the check,
    else "<name>-<user id>" under `fallbackParent`, each checked; an invalid File, with
    `reason`, when neither is fit. */
juce::File choose (const juce::String& runtimeDirectory, const juce::File& fallbackParent, const juce::String& name,
                   juce::String& reason);

/** choose() with $XDG_RUNTIME_DIR and the system's temporary folder. */
juce::File forRunTime (const juce::String& name, juce::String& reason);

/** Writes `data` to a new file "<prefix><suffix>" (or "<prefix>-2<suffix>" and so on) in
    `folder`, created exclusively with mode 0600: an existing file or link is never opened.
    The file, or an invalid File when it could not be written. */
juce::File writeNewFile (const juce::File& folder, const juce::String& prefix, const juce::String& suffix,
                         const juce::MemoryBlock& data);
} // namespace PrivateFolder
