/*
 * Packs bytes into a Huffman stream that begins with its own code tree, and unpacks such streams
 * again. Encoding counts the bytes, merges the two lightest nodes until one root remains, derives
 * a code per leaf, checks the total size and only then writes the tree followed by the codes.
 * Decoding rebuilds the tree, then follows bits from the root to a leaf for each symbol, unless
 * the root is itself a leaf. Two bit readers feed that shared path: one treats running out of data
 * as a failure, the other supplies zeros.
 */
#include "data/presets/HuffmanCodec.h"

namespace
{
// One more than the 511 nodes of a full tree (256 leaves and 255 inner nodes), so every node index
// fits the arrays.
constexpr int nodeStoreSize = 512;

/** Nodes of a decoded tree; a value of -1 marks an inner node. */
struct DecodeTree
{
    juce::int16 left[nodeStoreSize];
    juce::int16 right[nodeStoreSize];
    juce::int16 value[nodeStoreSize];
    int count = 0;
};

/** Bits of a byte stream, most significant first; reading past the end is reported. */
struct ByteBits
{
    const juce::uint8* data;
    juce::int64 totalBits;
    juce::int64 position = 0;
    bool overrun = false;

    int next() noexcept
    {
        if (position >= totalBits)
        {
            // Giving a 0 as well as raising the flag lets the caller finish its current walk and
            // test overrun once afterwards.
            overrun = true;
            return 0;
        }
        const auto bit = (data[position >> 3] >> (7 - (position & 7))) & 1;
        ++position;
        return bit;
    }
};

/** Bits of a stream held one byte per 32-bit entry; past the end every bit is zero. */
struct EntryBits
{
    const juce::uint32* data;
    juce::int64 totalBits;
    juce::int64 position = 0;
    bool overrun = false; // never set: the bits past the end are zeros

    int next() noexcept
    {
        if (position >= totalBits)
            return 0;
        const auto bit = static_cast<int> ((data[position >> 3] >> (7 - (position & 7))) & 1);
        ++position;
        return bit;
    }
};

/** Reads one subtree; the node count bounds the depth of the recursion. -1 on failure. */
template <typename Bits>
int readNode (Bits& bits, DecodeTree& tree)
{
    // A reader that yields zeros past the end could open inner nodes for ever; this limit stops it
    // once 511 nodes exist.
    if (tree.count >= huffmanMaxNodes)
        return -1;
    // The index is claimed before the children are read, so the root is node 0 and a child has a
    // higher index than its parent. That keeps the walk in decodeSymbols finite.
    const int index = tree.count++;
    if (bits.next() == 1)
    {
        int v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 1) | bits.next();
        tree.value[index] = static_cast<juce::int16> (v);
        tree.left[index] = tree.right[index] = -1;
        return bits.overrun ? -1 : index;
    }
    tree.value[index] = -1;
    const int l = readNode (bits, tree);
    if (l < 0)
        return -1;
    const int r = readNode (bits, tree);
    if (r < 0)
        return -1;
    tree.left[index] = static_cast<juce::int16> (l);
    tree.right[index] = static_cast<juce::int16> (r);
    return bits.overrun ? -1 : index;
}

/** Decodes `count` symbols through `emit`; false on a malformed tree or an overrun. */
template <typename Bits, typename Emit>
bool decodeSymbols (Bits& bits, int count, Emit&& emit)
{
    DecodeTree tree;
    if (readNode (bits, tree) != 0)
        return false;

    // When the root is a leaf there is no branch to choose, so its symbol is repeated without
    // consuming bits.
    if (tree.value[0] >= 0)
    {
        for (int i = 0; i < count; ++i)
            emit (i, tree.value[0]);
        return true;
    }

    for (int i = 0; i < count; ++i)
    {
        int node = 0;
        while (tree.value[node] < 0)
            node = bits.next() == 0 ? tree.left[node] : tree.right[node];
        // Past the end the reader gives 0, so the walk turns left until it meets a leaf; this test
        // keeps that invented symbol from being emitted.
        if (bits.overrun)
            return false;
        emit (i, tree.value[node]);
    }
    return true;
}

//==============================================================================
struct EncodeNode
{
    juce::int16 left = -1, right = -1;
    juce::int16 value = -1; // -1: an inner node
    // Occurrences of the bytes below this node; huffmanEncode sets it to 0 once the node has been
    // given a parent.
    juce::uint64 weight = 0;
};

struct Code
{
    // Right-aligned: the first bit to send is bit `length - 1`.
    juce::uint64 bits = 0;
    int length = 0;
};

/** Sets or clears each bit it writes, most significant first. */
struct BitWriter
{
    juce::uint8* data;
    juce::int64 position = 0;

    void put (int bit) noexcept
    {
        auto& byte = data[position >> 3];
        const auto mask = static_cast<juce::uint8> (0x80 >> (position & 7));
        byte = bit != 0 ? static_cast<juce::uint8> (byte | mask) : static_cast<juce::uint8> (byte & ~mask);
        ++position;
    }
};

/** Gives each leaf below `node` its code; false when a code would not fit in 64 bits. */
bool assignCodes (const EncodeNode* nodes, int node, juce::uint64 bits, int length, Code* codes)
{
    const auto& n = nodes[node];
    if (n.value >= 0)
    {
        codes[n.value] = {bits, length};
        return true;
    }
    // One more level would need a 65-bit code. A leaf at depth 64 still fits and has already
    // returned above.
    if (length >= 64)
        return false;
    return assignCodes (nodes, n.left, bits << 1, length + 1, codes) &&
           assignCodes (nodes, n.right, (bits << 1) | 1, length + 1, codes);
}

// Must emit nodes in the order readNode consumes them, since the stream stores no indices. A leaf
// for value 65 goes out as 1 followed by 01000001.
void writeTree (const EncodeNode* nodes, int node, BitWriter& out)
{
    const auto& n = nodes[node];
    if (n.value >= 0)
    {
        out.put (1);
        for (int i = 7; i >= 0; --i)
            out.put ((n.value >> i) & 1);
        return;
    }
    out.put (0);
    writeTree (nodes, n.left, out);
    writeTree (nodes, n.right, out);
}
} // namespace

//==============================================================================
int huffmanEncode (const juce::uint8* input, juce::uint8* output, int inputLength, int outputCapacity)
{
    if (inputLength == 0)
        return 0;
    if (input == nullptr || output == nullptr || inputLength < 0 || outputCapacity < 0)
        return -1;

    juce::uint64 counts[256] = {};
    for (int i = 0; i < inputLength; ++i)
        ++counts[input[i]];

    EncodeNode nodes[nodeStoreSize];
    int made = 0;
    // Only byte values that occur become leaves, so a weight of 0 can later mean nothing but a
    // node already merged.
    for (int v = 0; v < 256; ++v)
        if (counts[v] != 0)
        {
            nodes[made].value = static_cast<juce::int16> (v);
            nodes[made].weight = counts[v];
            ++made;
        }

    const int leaves = made;
    Code codes[256];
    int root = 0;
    if (leaves == 1)
    {
        // assignCodes would give a lone leaf a code of length 0, so it gets the one-bit code 0
        // here. Five equal bytes then take 9 + 5 = 14 bits, or 2 bytes.
        codes[nodes[0].value] = {0, 1};
    }
    else
    {
        // Each pass joins two nodes, so n leaves need n - 1 passes and the last node made is the
        // root. With counts A=1, B=1, C=2, the first pass joins B (left) and A (right) into a node
        // of weight 2; the second puts that node left of C, as it wins the tie. The codes are
        // B=00, A=01, C=1.
        for (int merge = 0; merge < leaves - 1; ++merge)
        {
            // Later nodes win ties: "<=" moves the former smallest down to second.
            int smallest = -1, second = -1;
            for (int i = 0; i < made; ++i)
            {
                const auto w = nodes[i].weight;
                if (w == 0)
                    continue;
                if (smallest < 0 || w <= nodes[smallest].weight)
                {
                    second = smallest;
                    smallest = i;
                }
                else if (second < 0 || w <= nodes[second].weight)
                {
                    second = i;
                }
            }
            auto& inner = nodes[made];
            inner.left = static_cast<juce::int16> (smallest);
            inner.right = static_cast<juce::int16> (second);
            inner.weight = nodes[smallest].weight + nodes[second].weight;
            nodes[smallest].weight = 0;
            nodes[second].weight = 0;
            root = made++;
        }
        if (!assignCodes (nodes, root, 0, 0, codes))
            return -1;
    }

    // Nine bits per leaf, for the marker and the value, and one per inner node. For A=1, B=1, C=2
    // that is 29 tree bits plus 6 code bits, 35 in all, which round up to 5 bytes.
    juce::uint64 totalBits = static_cast<juce::uint64> (9 * leaves + (leaves - 1));
    for (int v = 0; v < 256; ++v)
        if (counts[v] != 0)
            totalBits += counts[v] * static_cast<juce::uint64> (codes[v].length);
    const auto totalBytes = (totalBits + 7) / 8;
    if (totalBytes > static_cast<juce::uint64> (outputCapacity))
        return -1;

    // BitWriter has no bounds test of its own and relies on the capacity check just made.
    BitWriter out{output};
    writeTree (nodes, root, out);
    for (int i = 0; i < inputLength; ++i)
    {
        const auto& code = codes[input[i]];
        for (int b = code.length - 1; b >= 0; --b)
            out.put (static_cast<int> ((code.bits >> b) & 1));
    }
    return static_cast<int> (totalBytes);
}

bool huffmanDecode (const juce::uint8* stream, int streamLength, juce::uint8* output, int flag, int count)
{
    if (flag == 0)
        return true;
    if (stream == nullptr || streamLength <= 0 || count < 0 || (output == nullptr && count > 0))
        return false;

    ByteBits bits{stream, static_cast<juce::int64> (streamLength) * 8};
    return decodeSymbols (bits, count, [output] (int i, juce::int16 v) { output[i] = static_cast<juce::uint8> (v); });
}

bool decodeModel3Stream (const juce::uint32* stream, int streamLength, juce::uint32* symbols, int flag)
{
    if (flag == 0)
        return true;
    if (symbols == nullptr || streamLength < 0 || (stream == nullptr && streamLength > 0))
        return false;

    // Gives EntryBits a valid pointer when the stream is absent. With a length of 0 it is never
    // read, and the resulting run of inner nodes fails at the node limit.
    static const juce::uint32 none = 0;
    EntryBits bits{stream != nullptr ? stream : &none, static_cast<juce::int64> (streamLength) * 8};
    return decodeSymbols (bits, model3SymbolCount,
                          [symbols] (int i, juce::int16 v) { symbols[i] = static_cast<juce::uint32> (v); });
}
