#pragma once

#include <juce_core/juce_core.h>

/** Naming and checking a downloaded installer (InstallerWriter writes it). The file is
    never made executable and never started. */
namespace InstallerFile
{
/** The file name for an installer at `url` with the feed's `extension`: the URL's last
    segment ("/" and "\\" separate, trailing ones and any query are dropped) made legal,
    never hidden (leading dots go). The extension is kept only as "." and 1 to 8 letters
    or digits, and ends the name exactly once ("setup.run.run" with ".run" is
    "setup.run"). Empty, with `reason` set, when no usable name remains. */
juce::String fileNameFor (const juce::String& url, const juce::String& extension, juce::String& reason);

/** `folder`'s child with `name`; an invalid file, with `reason` set, when the name would
    leave the folder. */
juce::File childOf (const juce::File& folder, const juce::String& name, juce::String& reason);

/** True when `expectedHex` is empty or names `actualHex` (case and blanks ignored). */
bool matchesSha256Hex (const juce::String& actualHex, const juce::String& expectedHex);
} // namespace InstallerFile

/** Unwraps an installer the feed marks as encrypted: a tag 00 00 00 01, a head length N
    and a check value (both big-endian), then N head bytes that the key turns back into
    the installer's first bytes. False, leaving `data` as it was, when the tag, length
    (over 64 KB too), check value or key step fails. */
bool unwrapInstaller (const juce::String& key, juce::MemoryBlock& data);
