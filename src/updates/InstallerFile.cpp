/*
 * Derives a local file name from an installer's address, checks that the name stays inside its
 * folder, compares hashes, and undoes the wrapping of an encrypted installer. The naming functions
 * refuse with an empty result and a text in `reason`; unwrapInstaller answers only true or false
 * and replaces the caller's block as its last step. No state is kept between calls.
 */
#include "updates/InstallerFile.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
constexpr size_t wrapHeaderBytes = 12;
constexpr juce::uint64 maxWrappedHeadBytes = 64 * 1024;
constexpr int maxExtensionCharacters = 8;

bool isPlainExtension (const juce::String& extension)
{
    // The body is what follows the dot: ".run" gives "run". A lone "." leaves it empty and
    // ".tar.gz" leaves a second dot in it, so both are refused.
    const auto body = extension.substring (1);
    return extension.startsWithChar ('.') && body.isNotEmpty() && body.length() <= maxExtensionCharacters &&
           body.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

juce::uint32 readBigEndian32 (const juce::uint8* p)
{
    return (juce::uint32 (p[0]) << 24) | (juce::uint32 (p[1]) << 16) | (juce::uint32 (p[2]) << 8) | juce::uint32 (p[3]);
}
} // namespace

namespace InstallerFile
{
juce::String fileNameFor (const juce::String& url, const juce::String& extension, juce::String& reason)
{
    // The query goes before the search for separators: "a/setup.run?from=b/c" must give
    // "setup.run", not "c".
    auto path = url.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    while (path.endsWithChar ('/') || path.endsWithChar ('\\'))
        path = path.dropLastCharacters (1);
    const int cut = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    // Escapes are decoded only after the cut, so a "%2F" cannot move it; the decoded slash is then
    // removed by createLegalFileName.
    const auto segment = juce::URL::removeEscapeChars (path.substring (cut + 1));

    auto name = juce::File::createLegalFileName (segment).trim();
    // A feed must not name a hidden file such as ".bashrc" in the user's home.
    while (name.startsWithChar ('.'))
        name = name.substring (1).trimStart();
    if (isPlainExtension (extension))
    {
        // "setup.run" with ".run" stays "setup.run", never "setup.run.run".
        while (name.endsWithIgnoreCase (extension) && name.length() > extension.length())
            name = name.dropLastCharacters (extension.length()).trimEnd();
        // An extension alone would make a hidden file, so an empty name stays empty and is refused
        // below.
        if (name.isNotEmpty())
            name << extension;
    }
    if (name.isEmpty())
    {
        reason = "The installer's address gives no usable file name.";
        return {};
    }
    return name;
}

juce::File childOf (const juce::File& folder, const juce::String& name, juce::String& reason)
{
    const auto file = folder.getChildFile (name);
    // ".." holds no separator but resolves to another folder, which the parent comparison catches.
    if (name.containsAnyOf ("/\\") || file.getParentDirectory() != folder)
    {
        reason = "The installer's file name would leave the chosen folder.";
        return {};
    }
    return file;
}

bool matchesSha256Hex (const juce::String& actualHex, const juce::String& expectedHex)
{
    return expectedHex.isEmpty() || actualHex.equalsIgnoreCase (expectedHex.trim());
}
} // namespace InstallerFile

bool unwrapInstaller (const juce::String& key, juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = static_cast<juce::uint64> (data.getSize());
    // The size is tested first, so the tag is read only from a block that holds the whole header.
    if (size < wrapHeaderBytes || readBigEndian32 (bytes) != 1)
        return false;

    const juce::uint64 headBytes = readBigEndian32 (bytes + 4);
    const juce::uint32 check = readBigEndian32 (bytes + 8);
    // The sum is 64-bit, so a head length near the 32-bit limit cannot wrap round and pass.
    if (headBytes > maxWrappedHeadBytes || wrapHeaderBytes + headBytes > size)
        return false;

    // XOR of the head's little-endian 16-bit words: 01 02 03 04 gives 0x0201 ^ 0x0403 = 0x0602.
    // With an odd length the last byte takes no part.
    juce::uint32 sum = 0;
    for (juce::uint64 i = 0; i + 1 < headBytes; i += 2)
        sum ^= juce::uint32 (bytes[wrapHeaderBytes + i]) | (juce::uint32 (bytes[wrapHeaderBytes + i + 1]) << 8);
    if (sum != check)
        return false;

    // The key is two hex numbers, "exponent,modulus". An empty half passes here, parses as zero
    // and is refused further down.
    if (!key.containsChar (',') ||
        !key.upToFirstOccurrenceOf (",", false, false).trim().containsOnly ("0123456789abcdefABCDEF") ||
        !key.fromFirstOccurrenceOf (",", false, false).trim().containsOnly ("0123456789abcdefABCDEF"))
        return false;
    const juce::RSAKey rsa (key);
    if (!rsa.isValid())
        return false;

    juce::BigInteger value;
    value.loadFromMemoryBlock (juce::MemoryBlock (bytes + wrapHeaderBytes, (size_t)headBytes));
    // A zero value or an unusable key part; applyToValue would assert on either.
    juce::BigInteger exponent, modulus;
    exponent.parseString (key.upToFirstOccurrenceOf (",", false, false).trim(), 16);
    modulus.parseString (key.fromFirstOccurrenceOf (",", false, false).trim(), 16);
    if (value.isZero() || exponent.isZero() || modulus.isZero() || modulus == 1)
        return false;
    if (!rsa.applyToValue (value))
        return false;

    juce::MemoryBlock unwrapped;
    if (!value.isZero())
        unwrapped = value.toMemoryBlock();
    // The rest follows unchanged: of 1000 bytes with a 128-byte head, the last 860 are appended.
    unwrapped.append (bytes + wrapHeaderBytes + headBytes, (size_t)(size - wrapHeaderBytes - headBytes));
    // `bytes` points into `data`, so the block may be replaced only after the last read from it.
    data = std::move (unwrapped);
    return true;
}
