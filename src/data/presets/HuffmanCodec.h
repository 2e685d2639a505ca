#pragma once

#include <juce_core/juce_core.h>

/** The static byte-oriented Huffman code that compressed preset bodies use. A stream is
    the code tree in pre-order (0: inner node, then its left and right subtrees; 1: a leaf,
    then its byte value in 8 bits), followed directly by the codes of the symbols; bits are
    packed most significant first. A tree of one leaf codes its symbol as the bit 0.

    Every operation works on fixed tables on the stack and allocates nothing. The decoders
    never read past the length they are given, and a tree of more than 511 nodes fails. */

/** Most nodes a tree over 256 byte values can have. */
constexpr int huffmanMaxNodes = 511;

/** Symbols that a model-3 stream always expands to. */
constexpr int model3SymbolCount = 8124;

/** Writes the tree and the codes of `inputLength` bytes into `output`. Returns the number
    of bytes written, a last partial byte included (its unused low bits keep what the buffer
    held); 0 for an empty input; -1, writing nothing, when the stream would not fit in
    `outputCapacity` bytes or an argument is absent. */
int huffmanEncode (const juce::uint8* input, juce::uint8* output, int inputLength, int outputCapacity);

/** Decodes exactly `count` bytes from a stream of `streamLength` bytes. A flag of 0 does
    nothing and succeeds (an image holding no compressed bytes). False when the tree is
    malformed or the codes run past `streamLength`; the output may then hold part of the
    result. */
bool huffmanDecode (const juce::uint8* stream, int streamLength, juce::uint8* output, int flag, int count);

/** Decodes `model3SymbolCount` symbols from a stream held one byte per entry (the low 8 bits
    count). Bits past `streamLength` entries read as zero, so decoding always ends. A flag of
    0 does nothing and succeeds; false only for a malformed tree. */
bool decodeModel3Stream (const juce::uint32* stream, int streamLength, juce::uint32* symbols, int flag);
