#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** A parameter's definition as the device reports it, with the texts of its values.
    The value lists have their own locks: a worker fills them while the message thread
    reads them. The numbers are set before an effect manager takes the definition in and
    are not changed afterwards, so other threads may read them without a lock. */
class ParameterDefinition
{
public:
    ParameterDefinition() = default;

    /** Value strings and codes by position; false, leaving the output alone, outside the list. */
    bool getValueString (int index, juce::String& text) const;
    bool getValueCode (int index, juce::int32& code) const;
    bool setValueString (int index, const juce::String& text);
    bool setValueCode (int index, juce::int32 code);
    /** Appends; false once the list holds as many entries as a cache record may. */
    bool addValueString (const juce::String& text);
    bool addValueCode (juce::int32 code);
    void clearValueStrings();
    void clearValueCodes();
    int getNumValueStrings() const;
    int getNumValueCodes() const;

    /** Copies the other definition's value strings and codes over this one's. */
    void copyValueListsFrom (const ParameterDefinition& other);

    /** Bits 4-7 of the type word: 1, 2 continuous, 5 on a 0 to 10 scale, 10 to 12
        stepped, 13 on or off. */
    int getValueType() const noexcept { return static_cast<int> ((typeWord >> 4) & 0xF); }

    /** The value strings belong to the integers from the truncated minimum up to the
        truncated maximum: false, leaving `first` and `last` alone, when that range is
        empty or longer than a definition may hold. */
    bool getValueStringRange (int& first, int& last) const;

    /** The text of integer value `value`: the value string at `value` minus the
        truncated minimum. False, leaving `text` alone, when there is none. */
    bool getValueText (int value, juce::String& text) const;

    bool isModified() const noexcept { return modified.load(); }
    void setModified (bool m) noexcept { modified.store (m); }

    /** Writes the cache record of the current format; false when a write failed. */
    bool writeToStream (juce::OutputStream& out) const;

    /** Reads a cache record of format `formatVersion` (1 to 4). False at the first
        short read or at a count, length or number the record cannot hold; clears the
        modified flag when the whole record was read. */
    bool readFromStream (juce::InputStream& in, int formatVersion);

    /** Upper bounds for what a cache record may hold. */
    static constexpr juce::int32 maxValueStrings = 65536;
    static constexpr juce::int32 maxValueCodes = 65536;
    static constexpr juce::int32 maxStringBytes = 1024;

    juce::int16 parameterId = 0;
    juce::uint32 typeWord = 0; // value type in bits 4-7, subtype in bits 0-3
    float minimum = 0.0f;
    float maximum = 0.0f;
    float displayScale = 0.0f;
    juce::uint32 extraValue = 0;
    juce::uint16 flags = 0; // bit 0: accepts a modifier; bit 2: has value strings

private:
    juce::CriticalSection valueStringLock;
    juce::StringArray valueStrings;
    juce::CriticalSection valueCodeLock;
    juce::Array<juce::int32> valueCodes;
    std::atomic<bool> modified{false};

    JUCE_DECLARE_NON_COPYABLE (ParameterDefinition)
};
