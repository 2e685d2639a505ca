/*
 * Turns raw bytes into a valid JUCE string by decoding UTF-8 by hand into an array of code points,
 * then converting that array. The file reader fetches the bytes under a size limit and passes them
 * through the same decoder.
 */
#include "TextDecoding.h"

#include "platform/RegularFile.h"

namespace TextDecoding
{
juce::String fromUtf8Lossy (const void* data, size_t numBytes)
{
    constexpr juce::juce_wchar replacement = 0xFFFD;
    const auto* p = static_cast<const juce::uint8*> (data);
    // Null data gives an empty range, hence an empty string.
    const auto* end = p + (p != nullptr ? numBytes : 0);

    if (end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;

    juce::Array<juce::juce_wchar> out;
    // The cap limits just the initial reservation; the array grows beyond it if needed.
    out.ensureStorageAllocated (static_cast<int> (juce::jmin<size_t> (numBytes, 1u << 24)) + 1);

    while (p < end)
    {
        const juce::uint8 b = *p;
        int extra = 0;
        juce::juce_wchar c = 0, min = 0;

        if (b < 0x80)
        {
            c = b;
        }
        else if (b >= 0xC2 && b < 0xE0)
        {
            // C0 and C1 are excluded as lead bytes because they could start only overlong forms.
            extra = 1;
            c = b & 0x1F;
            min = 0x80;
        }
        else if (b >= 0xE0 && b < 0xF0)
        {
            extra = 2;
            c = b & 0x0F;
            min = 0x800;
        }
        else if (b >= 0xF0 && b < 0xF5)
        {
            extra = 3;
            c = b & 0x07;
            min = 0x10000;
        }
        else
        {
            out.add (replacement);
            ++p;
            continue;
        }

        int taken = 1;
        bool ok = true;
        for (; taken <= extra; ++taken)
        {
            if (p + taken >= end || (p[taken] & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            // E2 82 AC builds 2, then 130, then 8364, which is U+20AC.
            c = (c << 6) | (p[taken] & 0x3F);
        }

        // The minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800.
        if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0)
        {
            out.add (replacement);
            // Skips the lead byte and the continuations accepted so far, so in E2 82 41 the 'A' is
            // still decoded.
            p += juce::jmax (1, taken);
            continue;
        }

        out.add (c);
        p += taken;
    }

    // The UTF-32 pointer carries no length and reads up to this zero.
    out.add (0);
    return juce::String (
        juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (out.getRawDataPointer())));
}

bool readTextFile (const juce::File& file, juce::String& text)
{
    juce::MemoryBlock bytes;
    // On failure the caller's text is left unchanged.
    if (RegularFile::read (file, bytes, maxTextFileBytes) != RegularFile::ReadResult::ok)
        return false;
    text = fromUtf8Lossy (bytes);
    return true;
}
} // namespace TextDecoding
