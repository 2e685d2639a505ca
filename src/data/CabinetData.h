#pragma once

#include <juce_core/juce_core.h>

struct FirmwareVersionInfo;
struct DeviceSystemInfo;

/** Cabinet data: 32-bit little-endian words, the first eight holding the name (bytes 0 to 30,
    blank-padded) and the resolution byte (byte 31), then the samples. These read and write
    the name and carry the data in the device's cab-dump messages. */

/** Where a cab dump is addressed. */
enum CabDestinationKind
{
    cabDestinationFile = 0,
    cabDestinationScratchpad = 1,
    cabDestinationUserBank = 2,
    cabDestinationSlot = 3
};

/** The name of bytes 0 to 30, up to the first zero byte, trimmed; empty when byte 0 is not
    a printable character. False for no data. */
bool unpackCabName (const juce::MemoryBlock& words, juce::String& name);

/** Rewrites the name bytes from a new name padded with blanks (the low 8 bits of each
    character), keeping the resolution byte. False when the data has no whole name. */
bool packCabName (juce::MemoryBlock& words, const juce::String& name);

/** The 16-bit slot field of a 0x7A header for the destination kind and slot. */
juce::uint16 cabSlotNumber (const FirmwareVersionInfo& version, const DeviceSystemInfo* systemInfo, int kind, int slot);

/** Appends the cab dump (0x7A header, 0x7B data, 0x7C footer) of the cabinet for the device
    of `version`. False, appending nothing, when the data cannot be carried: no whole words,
    more words or a slot field larger than the header holds. */
bool buildCabDump7A (const juce::MemoryBlock& words, int kind, int slot, const FirmwareVersionInfo& version,
                     const DeviceSystemInfo* systemInfo, juce::MemoryBlock& dump);

/** When the `size` bytes at `dump` are exactly what buildCabDump7A makes for the device of
    `version` (its model's messages, each whole, back to back, nothing else), appends the same
    dump addressed to the destination: the header is built anew, data and footer copied. False,
    appending nothing, for any other dump or destination buildCabDump7A refuses: parse that one
    and build it. */
bool readdressCabDump7A (const juce::uint8* dump, size_t size, int kind, int slot, const FirmwareVersionInfo& version,
                         const DeviceSystemInfo* systemInfo, juce::MemoryBlock& out);

/** Reads a cab dump of the 0x7A or the 0x5A family into `words` (cleared first). Header and
    footer are optional; a header's word count must be met and a footer's XOR of the words,
    and nothing may follow the footer. False on a bad checksum, an unknown function, a second header or footer, a failed
    footer check or no words. */
bool parseCabDump (const juce::MemoryBlock& blob, juce::MemoryBlock& words);
