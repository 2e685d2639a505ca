#pragma once

#include "data/CabinetData.h"
#include "data/cabinets/CabinetCipher.h"

/** The 0x5A image dump, the read-only 0x67 image, rebuilding a dump for another
    destination and the small readers used by listings. */

/** Reads a 0x67 cab image (0x67 header, 0x68 data, 0x69 footer, header and footer optional,
    the footer checking count and XOR) into `words` (cleared first) and deciphers its first
    8192 words, or all of them when there are fewer. False on any fault or no words. */
bool parseFn67Dump (const juce::MemoryBlock& blob, juce::MemoryBlock& words,
                    const CabinetCipher::Key& key = CabinetCipher::getBuiltInKey());

/** Appends a 0x5A header (bank, slot, word count), 0x5B messages of up to 256 words and a 0x5C
    footer, framed with `modelId`. False, appending nothing, for no whole words, a bank above
    127, a slot above 16383 or more words than 21 bits count. */
bool buildCabDump5A (const juce::MemoryBlock& words, int modelId, int bank, int slot, juce::MemoryBlock& dump);

/** Rebuilds a 0x7A or 0x5A dump for another destination (appended to `dump`). */
bool retargetCabDump (const juce::MemoryBlock& blob, int kind, int slot, const FirmwareVersionInfo& version,
                      const DeviceSystemInfo* systemInfo, juce::MemoryBlock& dump);

/** The name of a cab dump; false when it does not parse. */
bool cabNameFromDump (const juce::MemoryBlock& blob, juce::String& name);

/** Sets `empty` when the dump's first 16-bit value is 0xFFFF; the result is the parse's. */
bool isEmptyCab (const juce::MemoryBlock& blob, bool& empty);

/** A SysEx blob: `omnira` set for function 0x5A and cleared for 0x7A; false, leaving it
    untouched, for any other function. An ".ir" image: false when it has no sample count, else `omnira` tells
    whether it holds 65536 samples. */
bool isOmniraCab (const juce::MemoryBlock& blob, bool& omnira);
