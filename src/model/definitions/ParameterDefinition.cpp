/*
 * Holds one parameter's value texts and codes, each list behind its own lock, finds the text of an
 * integer value by its distance from the truncated minimum, and saves or restores the whole as a
 * cache record. Edits to either list raise the modified flag, and a complete read lowers it as its
 * last step. Writer and reader share one field order: numbers, strings, flags, codes. The numeric
 * fields have no lock here, so a read must finish before other threads use the definition.
 */
#include "ParameterDefinition.h"

#include "model/definitions/StreamReading.h"

#include <cmath>
#include <limits>

namespace
{
// A version-1 record without any value string: id, five numbers and the string count.
constexpr juce::int64 minRecordBytes = 2 + 4 * 6;

// A bound truncated toward zero, held within what an int can say.
juce::int64 truncatedBound (float bound)
{
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan (bound))
        return 0;
    const auto limit = static_cast<double> (std::numeric_limits<int>::max());
    // Clamping comes before the cast, so huge or infinite bounds stay convertible; -3.7 gives -3.
    // The 64-bit result lets callers subtract two bounds without overflow.
    return static_cast<juce::int64> (std::trunc (juce::jlimit (-limit, limit, static_cast<double> (bound))));
}
} // namespace

bool ParameterDefinition::getValueString (int index, juce::String& text) const
{
    const juce::ScopedLock sl (valueStringLock);
    if (!juce::isPositiveAndBelow (index, valueStrings.size()))
        return false;
    text = valueStrings[index];
    return true;
}

bool ParameterDefinition::getValueCode (int index, juce::int32& code) const
{
    const juce::ScopedLock sl (valueCodeLock);
    if (!juce::isPositiveAndBelow (index, valueCodes.size()))
        return false;
    // Unchecked access relies on the index test made under this same lock.
    code = valueCodes.getUnchecked (index);
    return true;
}

bool ParameterDefinition::setValueString (int index, const juce::String& text)
{
    const juce::ScopedLock sl (valueStringLock);
    if (!juce::isPositiveAndBelow (index, valueStrings.size()))
        return false;
    // StringArray::set appends when the index is past the end, so the test above is what keeps the
    // list's length fixed.
    valueStrings.set (index, text);
    setModified (true);
    return true;
}

bool ParameterDefinition::setValueCode (int index, juce::int32 code)
{
    const juce::ScopedLock sl (valueCodeLock);
    if (!juce::isPositiveAndBelow (index, valueCodes.size()))
        return false;
    valueCodes.set (index, code);
    setModified (true);
    return true;
}

bool ParameterDefinition::addValueString (const juce::String& text)
{
    const juce::ScopedLock sl (valueStringLock);
    // The same limit applies when a record is read, so a list filled here never has a count the
    // reader refuses.
    if (valueStrings.size() >= maxValueStrings)
        return false;
    valueStrings.add (text);
    setModified (true);
    return true;
}

bool ParameterDefinition::addValueCode (juce::int32 code)
{
    const juce::ScopedLock sl (valueCodeLock);
    if (valueCodes.size() >= maxValueCodes)
        return false;
    valueCodes.add (code);
    setModified (true);
    return true;
}

void ParameterDefinition::clearValueStrings()
{
    const juce::ScopedLock sl (valueStringLock);
    valueStrings.clear();
    setModified (true);
}

void ParameterDefinition::clearValueCodes()
{
    const juce::ScopedLock sl (valueCodeLock);
    valueCodes.clear();
    setModified (true);
}

int ParameterDefinition::getNumValueStrings() const
{
    const juce::ScopedLock sl (valueStringLock);
    return valueStrings.size();
}

int ParameterDefinition::getNumValueCodes() const
{
    const juce::ScopedLock sl (valueCodeLock);
    return valueCodes.size();
}

// Works through local copies and holds one lock at a time, so two definitions copying from each
// other cannot deadlock. The strings are replaced before the codes, in separate steps.
void ParameterDefinition::copyValueListsFrom (const ParameterDefinition& other)
{
    if (&other == this)
        return;

    juce::StringArray strings;
    juce::Array<juce::int32> codes;
    {
        const juce::ScopedLock sl (other.valueStringLock);
        strings = other.valueStrings;
    }
    {
        const juce::ScopedLock sl (other.valueCodeLock);
        codes = other.valueCodes;
    }
    {
        const juce::ScopedLock sl (valueStringLock);
        // The swap keeps the lock short: the old strings land in the local and are freed after it
        // is released.
        valueStrings.swapWith (strings);
    }
    {
        const juce::ScopedLock sl (valueCodeLock);
        valueCodes.swapWith (codes);
    }
    setModified (true);
}

bool ParameterDefinition::getValueStringRange (int& first, int& last) const
{
    const auto lo = truncatedBound (minimum);
    const auto hi = truncatedBound (maximum);
    // Both ends count, so a difference of 65535 is the longest range accepted: 0 to 65535 needs
    // 65536 strings, 0 to 65536 is refused.
    if (hi < lo || hi - lo >= maxValueStrings)
        return false;

    first = static_cast<int> (lo);
    last = static_cast<int> (hi);
    return true;
}

bool ParameterDefinition::getValueText (int value, juce::String& text) const
{
    // With a minimum of -2.5, truncated to -2, value 3 gives index 5. The subtraction is 64-bit
    // because a large value minus a very negative minimum can exceed an int.
    const auto index = static_cast<juce::int64> (value) - truncatedBound (minimum);
    if (index < 0 || index > std::numeric_limits<int>::max())
        return false;
    return getValueString (static_cast<int> (index), text);
}

bool ParameterDefinition::writeToStream (juce::OutputStream& out) const
{
    // The && chain stops at the first failed write, and ok carries that failure past the later
    // blocks.
    bool ok = out.writeShort (parameterId) && out.writeInt ((int)typeWord) && out.writeFloat (minimum) &&
              out.writeFloat (maximum) && out.writeFloat (displayScale) && out.writeInt ((int)extraValue);

    {
        // Count and strings are written under one lock, so the count cannot differ from the
        // entries that follow.
        const juce::ScopedLock sl (valueStringLock);
        ok = ok && out.writeInt (valueStrings.size());
        for (const auto& s : valueStrings)
        {
            // The length prefix counts UTF-8 bytes, not characters, and leaves out the terminator.
            const auto bytes = static_cast<int> (s.getNumBytesAsUTF8());
            ok = ok && out.writeInt (bytes) && out.write (s.toRawUTF8(), (size_t)bytes);
        }
    }

    ok = ok && out.writeShort ((short)flags);

    {
        const juce::ScopedLock sl (valueCodeLock);
        ok = ok && out.writeInt (valueCodes.size());
        for (auto code : valueCodes)
            ok = ok && out.writeInt (code);
    }

    return ok;
}

bool ParameterDefinition::readFromStream (juce::InputStream& in, int formatVersion)
{
    using namespace StreamReading;

    if (!canHold (in, 1, minRecordBytes))
        return false;

    // Fields are filled in place, so a failure from here on leaves the definition partly
    // overwritten.
    if (!(readLittleEndian (in, parameterId) && readLittleEndian (in, typeWord) && readFiniteFloat (in, minimum) &&
          readFiniteFloat (in, maximum) && readFiniteFloat (in, displayScale) && readLittleEndian (in, extraValue)))
        return false;

    juce::int32 count = 0;
    // Each string needs at least its 4-byte length prefix, which gives the smallest size for this
    // count.
    if (!readLittleEndian (in, count) || count < 0 || count > maxValueStrings || !canHold (in, count, 4))
        return false;

    clearValueStrings();
    // One buffer serves all strings; it is never terminated, so the length goes along with it in
    // each call.
    juce::HeapBlock<char> buffer (maxStringBytes);
    for (juce::int32 i = 0; i < count; ++i)
    {
        juce::int32 length = 0;
        if (!readLittleEndian (in, length) || length < 0 || length > maxStringBytes ||
            !readExact (in, buffer.get(), length))
            return false;

        // The device's texts are 7-bit; anything else is turned into blanks.
        if (!juce::CharPointer_UTF8::isValidString (buffer.get(), length))
        {
            // Reached only for bytes that are not valid UTF-8; valid multi-byte text is kept. One
            // blank replaces each high byte, so the length holds: 41 B0 43 becomes "A C".
            for (juce::int32 k = 0; k < length; ++k)
                if ((static_cast<juce::uint8> (buffer[k]) & 0x80) != 0)
                    buffer[k] = ' ';
        }
        addValueString (juce::String::fromUTF8 (buffer.get(), length));
    }

    // A version 1 record ends after its strings and leaves the flags as they were.
    if (formatVersion >= 2 && !readLittleEndian (in, flags))
        return false;

    // Older records carry no codes, and the existing list then stays untouched.
    if (formatVersion >= 3)
    {
        if (!readLittleEndian (in, count) || count < 0 || count > maxValueCodes || !canHold (in, count, 4))
            return false;

        clearValueCodes();
        for (juce::int32 i = 0; i < count; ++i)
        {
            juce::int32 code = 0;
            if (!readLittleEndian (in, code))
                return false;
            addValueCode (code);
        }
    }

    // Must come last, because the clear and add calls above set the flag.
    setModified (false);
    return true;
}
