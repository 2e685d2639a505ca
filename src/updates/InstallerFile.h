#pragma once

#include <juce_core/juce_core.h>

/** Naming, checking and writing a downloaded installer. The file is written atomically,
    never made executable, and never started. */
namespace InstallerFile
{
/** The file name for an installer at `url` with the feed's `extension`: the URL's last
    segment ("/" and "\\" separate, trailing ones and any query are dropped) made legal.
    The extension is kept only as "." and 1 to 8 letters or digits. Empty, with `reason`
    set, when no usable name remains ("", "." or ".."). */
juce::String fileNameFor (const juce::String& url, const juce::String& extension, juce::String& reason);

/** `folder`'s child with `name`; an invalid file, with `reason` set, when the name would
    leave the folder. */
juce::File childOf (const juce::File& folder, const juce::String& name, juce::String& reason);

/** True when `expectedHex` is empty or the SHA-256 of `data` (case ignored). */
bool matchesSha256 (const juce::MemoryBlock& data, const juce::String& expectedHex);
} // namespace InstallerFile

/** Writes the installer through the atomic file writer; the written file is not
    executable. False, with `reason` set, when it cannot be written. */
bool writeInstallerFile (const juce::String& path, const juce::MemoryBlock& data, juce::String& reason);

/** Unwraps an installer the feed marks as encrypted: a tag 00 00 00 01, a head length N
    and a check value (both big-endian), then N head bytes that the key turns back into
    the installer's first bytes. False, leaving `data` as it was, when the tag, length
    (over 64 KB too), check value or key step fails. */
bool unwrapInstaller (const juce::String& key, juce::MemoryBlock& data);
