#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Files named from outside (chosen, dropped, found in a scan) are opened here: only regular
    files (a link to one counts), checked without blocking, so a named pipe or a device node
    never hangs a reader, and never more than a cap. */
namespace RegularFile
{
enum class ReadResult
{
    ok,
    missing,    // nothing there
    notRegular, // a folder, named pipe, device or socket
    tooLarge,   // over the cap
    unreadable  // no permission or a read error
};

/** True when `file` is a regular file; nothing is opened. */
bool isRegular (const juce::File& file);

/** Reads the whole file when it is regular and at most `maxBytes` long. On anything but ok
    `data` is empty. */
ReadResult read (const juce::File& file, juce::MemoryBlock& data, juce::int64 maxBytes);

/** A stream over a regular file of at most `maxBytes` (for readers that take a stream), or
    null. The type and size are checked on the open file, so it cannot be swapped between
    the check and the open. */
std::unique_ptr<juce::InputStream> openStream (const juce::File& file, juce::int64 maxBytes);
} // namespace RegularFile
