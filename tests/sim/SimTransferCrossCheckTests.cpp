// The editor's dump builders and readers against the simulated ZQ3: dumps asked of the
// device come back with the images it holds, and dumps sent to it are acknowledged message
// by message and applied.

#include "SimLinkHost.h"

#include "data/presets/PresetTranslatorGen3.h"
#include "link/messages/BlockDataMessages.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/messages/PresetDumpMessages.h"

#include <cstring>

namespace
{
constexpr int model = SimWire::modelZQ3;

// Copies any range element by element and converts each element to Word. Word has to be named by
// the caller, since it cannot be deduced from the argument.
template <typename Word, typename Source>
std::vector<Word> wordsOf (const Source& source)
{
    return std::vector<Word> (source.begin(), source.end());
}

// Overload for raw bytes, preferred over the general one for a MemoryBlock. The general one would
// walk the block byte by byte and make a word of each byte. Bytes left over after the last whole
// word are dropped, and an empty block gives an empty vector without calling memcpy.
template <typename Word>
std::vector<Word> wordsOf (const juce::MemoryBlock& block)
{
    std::vector<Word> out (block.getSize() / sizeof (Word));
    if (!out.empty())
        std::memcpy (out.data(), block.getData(), out.size() * sizeof (Word));
    return out;
}

// Cuts one message's share out of the words. The count is in words while the append takes bytes,
// hence the multiplication. The caller keeps start + count within the vector; nothing here checks
// it.
template <typename Word>
WordChunk chunkOf (const std::vector<Word>& words, size_t start, size_t count)
{
    WordChunk chunk;
    chunk.count = static_cast<juce::int32> (count);
    chunk.words.append (words.data() + start, count * sizeof (Word));
    return chunk;
}

class SimTransferCrossCheck : public SimLinkTest
{
protected:
    /** Sends one message of a dump as a request of its own and reads the acknowledgement. */
    SysExStatus sendAcknowledged (const juce::MidiMessage& message)
    {
        SysExTransaction t (message);
        const auto e = run (t);
        SysExStatus status;
        // Set to a failing code before anything is read, so that a missing or unreadable
        // acknowledgement cannot pass for result 0 in the callers' comparisons.
        status.resultCode = 0xFF;
        EXPECT_TRUE (e.completed);
        EXPECT_TRUE (e.refused.empty());
        EXPECT_EQ (e.accepted.size(), 1u);
        if (!e.accepted.empty())
        {
            EXPECT_TRUE (parseStatusReply (toMessage (e.accepted.front()), status));
        }
        // Byte 5 of a message is its function id. The acknowledgement must name the message just
        // sent, not an earlier one of the same dump.
        EXPECT_EQ (status.functionId, message.getRawData()[5]);
        return status;
    }

    /** Header, data messages of at most `perMessage` words, footer: all acknowledged with 0. */
    template <typename Word>
    void sendDump (const juce::MidiMessage& header, const std::vector<Word>& words, size_t perMessage,
                   const std::function<bool (juce::MidiMessage&, const WordChunk&)>& buildData,
                   const juce::MidiMessage& footer)
    {
        EXPECT_EQ (sendAcknowledged (header).resultCode, 0);
        // The last message carries what is left: 608 words at 256 a message go out as 256, 256 and
        // 96. An empty vector sends the header and the footer only.
        for (size_t start = 0; start < words.size(); start += perMessage)
        {
            juce::MidiMessage data;
            // ASSERT_TRUE returns from this helper, so after a message that cannot be built no
            // footer is sent, and the test itself continues.
            ASSERT_TRUE (buildData (data, chunkOf (words, start, juce::jmin (perMessage, words.size() - start))));
            EXPECT_EQ (sendAcknowledged (data).resultCode, 0) << start;
        }
        EXPECT_EQ (sendAcknowledged (footer).resultCode, 0);
    }

    /** Runs a dump request that must be answered whole, with nothing turned away. */
    void fetch (SysExTransaction& t)
    {
        const auto e = run (t);
        EXPECT_TRUE (e.completed);
        EXPECT_TRUE (e.refused.empty());
    }

    // Asks for a preset over the link and returns the words the editor's reader makes of the
    // replies. The reply must name the bank and slot that were asked for. Bank 0x7F stands for the
    // edit buffer.
    std::vector<std::uint16_t> readPreset (int bank, int slot)
    {
        SysExTransaction t (3000);
        EXPECT_TRUE (buildPresetRequest (t, {bank, slot, 0}, model));
        fetch (t);
        PresetDumpData dump;
        EXPECT_TRUE (readPresetDumpReplies (t, dump));
        EXPECT_EQ (dump.bank, bank);
        EXPECT_EQ (dump.slot, slot);
        return wordsOf<std::uint16_t> (dump.words);
    }

    // Takes the image straight from the device's state, without any message, which gives the tests
    // something independent to compare the transferred words with.
    std::vector<std::uint16_t> heldPreset (int number)
    {
        return inspect ([=] (SimDeviceState& s) { return s.presetImage (number); });
    }

    // As heldPreset, for a cabinet; an empty slot gives an empty vector.
    std::vector<juce::uint32> heldCabinet (int number)
    {
        return inspect ([=] (SimDeviceState& s) { return s.getCabinet (number); });
    }
};
} // namespace

TEST_F (SimTransferCrossCheck, PresetDumpsAreReadAsTheDeviceHoldsThem)
{
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            // These edits are not stored, so the edit buffer's image holds something that the
            // stored presets do not.
            s.setValue (58, 12, 0.9f);
            s.renameScene (2, "Edited");
        });
    struct Case
    {
        int bank, slot, number;
    };
    // In bank 0 the slot is the preset number, and 103 is the last one. The edit buffer has its
    // own bank on the wire and its own number in the device's state.
    for (const auto& c : {Case{0, 5, 5}, Case{0, 103, 103}, Case{0x7F, 0, SimDeviceState::editBuffer}})
    {
        SCOPED_TRACE (c.number);
        const auto words = readPreset (c.bank, c.slot);
        EXPECT_FALSE (words.empty());
        EXPECT_EQ (words, heldPreset (c.number));
    }
}

TEST_F (SimTransferCrossCheck, ADevicePresetReadsAsAValidThirdGenerationImage)
{
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            // The order matters: the rename comes first so that selecting preset 12 loads it under
            // the new name, and the slot is emptied last because selecting a preset replaces the
            // slots of the edit buffer.
            s.renamePreset (12, "Edge of Breakup");
            s.selectPreset (12);
            s.placeBlockIdInSlot (3, 0); // an empty slot
        });

    SysExTransaction t (3000);
    ASSERT_TRUE (buildPresetRequest (t, {0x7F, 0, 0}, model)); // the edit buffer
    fetch (t);
    juce::MemoryBlock blob;
    // Joins the raw replies in the order they came, framing included. The translator reads the
    // dump from one block, and the rebuilt dump is compared with the same bytes at the end.
    for (int i = 0; i < t.getNumReplies(); ++i)
    {
        juce::MidiMessage m;
        ASSERT_TRUE (t.getReply (i, m));
        blob.append (m.getRawData(), static_cast<size_t> (m.getRawDataSize()));
    }

    PresetTranslatorGen3 translator ({});
    ASSERT_TRUE (translator.parsePresetDump (blob, model)) << translator.getErrorKind();
    EXPECT_EQ (translator.getSourceModel(), 21);
    EXPECT_EQ (translator.getPresetName(), "Edge of Breakup");
    EXPECT_TRUE (PresetTranslatorGen3::checkImageCrc (translator.getSourceImage(), model));

    std::vector<juce::uint32> ids;
    ASSERT_TRUE (translator.getPresetBlockIds (ids));
    const auto slots = inspect ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });
    ASSERT_EQ (ids.size(), 4u);
    // Only the low 16 bits of each id word are compared with the block id in the slot. For the
    // emptied slot 3 the whole word has to be 0.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (ids[i] & 0xFFFF, static_cast<juce::uint32> (slots[i])) << i;
    EXPECT_EQ (ids[3], 0u);

    // The editor's rebuilt dump goes back to the device as it came.
    ASSERT_TRUE (translator.translatePreset (21));
    juce::MemoryBlock dump;
    ASSERT_TRUE (translator.buildPresetDump (dump));
    // A comparison of bytes, not of words, so headers, checksums and the split into messages must
    // come out the same too.
    EXPECT_EQ (dump, blob);
}

TEST_F (SimTransferCrossCheck, CabinetDumpsInBothFormatsAreReadAsTheDeviceHoldsThem)
{
    // 0 and 1 hold images, 200 is an empty slot, 256 and 257 the scratchpads.
    for (const int number : {0, 1, 200, 256, 257})
    {
        SCOPED_TRACE (number);
        SysExTransaction t (3000);
        ASSERT_TRUE (buildCabRequest (t, (juce::uint32)number, model));
        fetch (t);
        CabDumpData cab;
        ASSERT_TRUE (readCabDumpReplies (t, cab));
        EXPECT_EQ (cab.number, number);
        // For slot 200 both sides are empty: reading an empty cabinet has to succeed and give no
        // words, not fail.
        EXPECT_EQ (wordsOf<juce::uint32> (cab.words), heldCabinet (number));
    }

    struct Place
    {
        int bank, slot, number;
    };
    // The image format addresses cabinets by bank and slot. In bank 0 the slot is the cabinet
    // number; bank 1 holds the scratchpads, so its slot 1 is number 257.
    for (const auto& p : {Place{0, 1, 1}, Place{0, 200, 200}, Place{1, 0, 256}, Place{1, 1, 257}})
    {
        SCOPED_TRACE (p.number);
        SysExTransaction t (3000);
        ASSERT_TRUE (buildCabImageRequest (t, p.bank, p.slot, model));
        fetch (t);
        CabImageData image;
        ASSERT_TRUE (readCabImageReplies (t, image));
        EXPECT_EQ (image.bank, p.bank);
        EXPECT_EQ (image.slot, p.slot);
        EXPECT_EQ (wordsOf<juce::uint32> (image.words), heldCabinet (p.number));
    }
}

TEST_F (SimTransferCrossCheck, ClearingACabinetEmptiesItsSlot)
{
    // Cabinet 3 has to hold an image beforehand, or finding it empty at the end would prove
    // nothing.
    ASSERT_FALSE (heldCabinet (3).empty());
    juce::MidiMessage m;
    ASSERT_TRUE (buildClearCabRequest (m, 0, 3, model));
    SysExTransaction t (m);
    auto e = run (t);
    ASSERT_EQ (e.accepted.size(), 1u);
    SysExStatus status;
    ASSERT_TRUE (parseStatusReply (toMessage (e.accepted[0]), status));
    EXPECT_EQ (status.functionId, CabinetFunction::clear);
    EXPECT_EQ (status.resultCode, 0);
    EXPECT_TRUE (heldCabinet (3).empty());

    ASSERT_TRUE (buildClearCabRequest (m, 1, 5, model)); // there are two scratchpads
    SysExTransaction refused (m);
    e = run (refused);
    // A refusal is still one reply that the transaction accepts; only the result code inside it
    // tells that the device turned the request down.
    ASSERT_EQ (e.accepted.size(), 1u);
    ASSERT_TRUE (parseStatusReply (toMessage (e.accepted[0]), status));
    EXPECT_NE (status.resultCode, 0);
}

TEST_F (SimTransferCrossCheck, BlockDataIsReadAsTheDeviceHoldsIt)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (58, 12, 0.25f); });
    for (const int block : {58, 62, 66})
    {
        SCOPED_TRACE (block);
        SysExTransaction t (3000);
        BlockData data;
        // The same structure serves both ways: its block id tells the builder which block to ask
        // for, and the reader then fills it from the replies.
        data.blockId = (juce::uint16)block;
        ASSERT_TRUE (buildBlockDataRequest (t, data, model));
        fetch (t);
        ASSERT_TRUE (readBlockDataReplies (t, data));
        EXPECT_EQ (data.blockId, block);
        const auto held = inspect ([=] (SimDeviceState& s) { return s.blockData (block); });
        EXPECT_FALSE (held.empty());
        EXPECT_EQ (wordsOf<std::uint16_t> (data.values), held);
    }
}

TEST_F (SimTransferCrossCheck, PresetDumpSentByTheEditorIsAcknowledgedAndStored)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (5, "Sent Back"); });
    const auto words = readPreset (0, 5);
    ASSERT_FALSE (words.empty());

    // To a stored place, and to the edit buffer by rewriting the header's bank.
    for (const bool toEditBuffer : {false, true})
    {
        SCOPED_TRACE (toEditBuffer ? "edit buffer" : "stored preset");
        const int target = toEditBuffer ? SimDeviceState::editBuffer : 9;
        // The target must differ before the transfer, so that equality afterwards can only come
        // from the dump. This holds for the second pass too, as the first one writes preset 9 and
        // not the edit buffer.
        ASSERT_NE (heldPreset (target), words);

        juce::MidiMessage header, footer;
        // Both passes start from a header for bank 0, slot 9; the second pass changes its bank
        // afterwards.
        ASSERT_TRUE (buildPresetDumpHeader (header, {0, 9, (juce::uint16)words.size()}, model));
        if (toEditBuffer)
        {
            // The bank is rewritten in a copy of the header's bytes, and a new message is made
            // from the result.
            juce::MemoryBlock block (header.getRawData(), (size_t)header.getRawDataSize());
            ASSERT_TRUE (setPresetDumpHeaderBank (block));
            const juce::MidiMessage rewritten (block.getData(), (int)block.getSize());
            header = rewritten;
        }
        // The check is the XOR of the image words alone. It does not cover the header, so
        // rewriting the bank leaves it valid.
        ASSERT_TRUE (buildPresetDumpFooter (footer, xorWords16 (words.data(), words.size()), model));
        sendDump<std::uint16_t> (
            header, words, 1024,
            [] (juce::MidiMessage& m, const WordChunk& c) { return buildPresetDumpData (m, c, model); }, footer);

        EXPECT_EQ (heldPreset (target), words);
        EXPECT_EQ (
            inspect ([=] (SimDeviceState& s) { return target == 9 ? s.getPresetName (9) : s.getEditBuffer().name; }),
            "Sent Back");
    }
}

TEST_F (SimTransferCrossCheck, CabinetSentByTheEditorIsAcknowledgedAndStored)
{
    // The words are made by the simulator's own generator, which puts the name into the image; the
    // name query at the end reads it back from there.
    const auto words = SimDeviceState::makeCabinet ("Cross Check", 700, 11);
    juce::MidiMessage header, footer;
    ASSERT_TRUE (buildCabDumpHeader (header, {10, (juce::uint32)words.size()}, model));
    ASSERT_TRUE (buildCabDumpFooter (footer, xorWords32 (words.data(), words.size()), model));
    sendDump<juce::uint32> (
        header, words, 256, [] (juce::MidiMessage& m, const WordChunk& c) { return buildCabDumpData (m, c, model); },
        footer);

    EXPECT_EQ (heldCabinet (10), words);
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getCabinetName (10); }), "Cross Check");
}

TEST_F (SimTransferCrossCheck, BlockDataSentByTheEditorIsAcknowledgedAndApplied)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (58, 12, 0.8f); });
    const auto values = inspect ([] (SimDeviceState& s) { return s.blockData (58); });
    // The block is reset after its data was taken, and the next check makes sure that the reset
    // changed something. Without it the device would already hold the values that are sent.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.resetBlock (58); });
    ASSERT_NE (inspect ([] (SimDeviceState& s) { return s.blockData (58); }), values);

    juce::MidiMessage header, end;
    ASSERT_TRUE (buildBlockDataHeader (header, {58, (juce::uint16)values.size()}, model));
    // The closing message takes no check value, unlike the footers of presets and cabinets.
    ASSERT_TRUE (buildBlockDataEnd (end, model));
    // The builder for block data wants a list of values and not a chunk of raw bytes, so each
    // chunk is unpacked into words again. This lets sendDump serve all three kinds of dump.
    const auto buildValues = [] (juce::MidiMessage& m, const WordChunk& c)
    {
        BlockDataValues v;
        v.count = c.count;
        for (auto w : wordsOf<std::uint16_t> (c.words))
            v.values.add (w);
        return buildBlockDataValues (m, v, model);
    };
    sendDump<std::uint16_t> (header, values, 256, buildValues, end);

    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.blockData (58); }), values);
    // Each value travels as a 16-bit word, so 0.8 comes back only nearly equal.
    EXPECT_NEAR (inspect ([] (SimDeviceState& s) { return s.getValue (58, 12); }), 0.8f, 1e-3);
}
