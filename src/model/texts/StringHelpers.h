#pragma once

#include "model/catalogues/IdText.h"

#include <juce_core/juce_core.h>

/** Texts that title casing leaves exactly as they are (110 entries, ended by nullptr). */
const char* const* getTitleCaseAcronyms() noexcept;

/** Turns the device's upper-case value labels into title case in place, keeping
    acronyms, ordinals ("1st") and dimensions ("4x12") readable. */
void toTitleCase (juce::String& text);

/** Every printable 7-bit character, space to '~': what name and search fields accept. */
juce::String printableAscii();

/** True for a non-empty text of digits, optionally with a leading sign and one point. */
bool isNumericText (const juce::String& text, bool allowSign, bool allowDecimalPoint);

/** Writes a name into the device's 32-character name field: blank padded, 7-bit
    characters, trailing white space dropped. False when `field` is null. */
bool toPaddedName32 (const juce::String& text, juce::uint8* field);

/** Appends prefix + i + suffix for i = 1..count, i zero-padded to the digits of count. */
void makeNumberedNames (juce::int32 count, const juce::String& prefix, const juce::String& suffix,
                        juce::StringArray& names);

/** The full path of a file in `folder` named from `baseName` (made legal, optionally
    stamped with the local time) and `suffix` that does not exist yet: "name(2).syx"
    and up when "name.syx" is taken. False, leaving `path` alone, when both the base
    name and the suffix are empty. */
bool makeUniqueFileName (const juce::String& folder, const juce::String& baseName, const juce::String& suffix,
                         bool addTimeStamp, juce::String& path);

/** Appends every block name of the served device in natural order ("Modifier 2"
    before "Modifier 10"). */
void getSortedBlockNames (juce::StringArray& names);

/** Replaces `file` with the block's bytes through a temporary file beside it, so a
    failed write leaves the old file as it was. `error` becomes empty on success and
    says what failed otherwise; the result is true on success. */
bool writeMemoryBlockToFile (juce::String& error, const juce::String& filePath, const juce::MemoryBlock& block);
