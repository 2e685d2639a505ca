/*
 * Runs tables of SysEx blobs, built in memory, through the device's two questions about a file:
 * what kind it is, and whether it may be sent as a given kind. Each row carries a function that
 * builds its blob, and a fresh device answers it, so nothing carries over from row to row. Most
 * damaged files start as whole ones that are then changed, cut or added to, which leaves a single
 * reason for the refusal.
 */
#include "ToolTestSupport.h"

#include "link/wire/SysExFraming.h"

#include <gtest/gtest.h>

using namespace ToolTest;

namespace
{
// One file and what detection must say about it. The error text is compared whole, and an empty
// one means that no text may be given.
struct DetectCase
{
    const char* name;
    std::function<juce::MemoryBlock()> blob;
    ToolFileKind kind;
    const char* errorText;
};

// Takes ints so that a row can list plain hex values; each is narrowed to one byte.
juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock b;
    for (auto v : values)
    {
        const auto c = (juce::uint8)v;
        b.append (&c, 1);
    }
    return b;
}

// Numbers the cabs from 0, so 257 of them end with number 256, one past what a bank of 256 can
// hold.
juce::MemoryBlock emptyCabs (int n, int model)
{
    juce::MemoryBlock out;
    for (int i = 0; i < n; ++i)
        out = concat (out, emptyCabDump (i, model));
    return out;
}
} // namespace

// The counts sit on the borders: 104 presets are all banks and 103 a bank, 256 cabs are a bank and
// 257 too many. Other rows fix which rule wins: too many cabs goes before the wrong model, system
// data before presets, and FlexiCab before system data.
TEST (ToolFileKindTest, DetectsEachKindByItsCountedFunctions)
{
    const DetectCase cases[] = {
        {"104 presets", [] { return presetFile (104); }, toolFileAllPresetBanks, ""},
        {"103 presets", [] { return presetFile (103); }, toolFilePresetBank, ""},
        {"1 preset", [] { return presetFile (1); }, toolFilePreset, ""},
        {"256 cabs", [] { return cabFile (256); }, toolFileCabBank, ""},
        {"1 cab", [] { return cabFile (1); }, toolFileCab, ""},
        {"257 cabs of another model", [] { return emptyCabs (257, 20); }, toolFileCabBankTooLarge,
         "The ZQ3 does not support Cab bank files with more than 256 cabs."},
        {"model 20, nothing counted",
         []
         {
             return concat ({},
                            []
                            {
                                juce::MemoryBlock b;
                                // The last argument is the model. The same 0x08 message without
                                // it, in the last row, gives toolFileNone and no text, so here the
                                // model alone decides.
                                append (b, framed (0x08, {}, 20));
                                return b;
                            }());
         },
         toolFileOtherModel, "The selected file is for the WN7 and is not valid for the ZQ3."},
        {"model 20 presets", [] { return presetFile (2, 20); }, toolFileOtherModel,
         "The selected file is for the WN7 and is not valid for the ZQ3."},
        {"system with presets", [] { return concat (systemFile(), presetFile (3)); }, toolFileSystem, ""},
        {"FlexiCab with system", [] { return concat (systemFile(), transfer (0x5D, 0x5E, 0x5F, 2048)); },
         toolFileFlexiCab, ""},
        {"firmware 7D", [] { return transfer (0x7D, 0x7E, 0x7F, 4096); }, toolFileFirmware, ""},
        {"firmware 60", [] { return transfer (0x60, 0x61, 0x62, 4096); }, toolFileFirmware60, ""},
        {"firmware 71", [] { return transfer (0x71, 0x72, 0x73, 4096); }, toolFileFirmware71, ""},
        {"no header",
         [] {
             return bytesOf ({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
         },
         toolFileNone, ""},
        {"too short",
         [] {
             // Five bytes fill index 0 to 4 and end before index 5, where the function of a
             // message stands.
             return bytesOf ({0xF0, 0x00, 0x5E, 0x21, 0x15});
         },
         toolFileNone, ""},
        {"a ZQ3 message of no counted function",
         []
         {
             juce::MemoryBlock b;
             append (b, framed (0x08, {}));
             return b;
         },
         toolFileNone, ""},
    };

    for (const auto& c : cases)
    {
        ScriptedZQ3Device device;
        // The old text must be overwritten in every row, also where the expected text is empty.
        juce::String error = "stale";
        EXPECT_EQ (device.detectFileKind (c.blob(), error), c.kind) << c.name;
        // Detection also stores its answer in the device, and both must agree.
        EXPECT_EQ (device.getFileKind(), c.kind) << c.name;
        EXPECT_EQ (error, juce::String (c.errorText)) << c.name;
    }
}

//==============================================================================
namespace
{
// The kind is what the caller claims, not what detection found, so a row can pair a blob with a
// kind that contradicts it.
struct CheckCase
{
    const char* name;
    std::function<juce::MemoryBlock()> blob;
    ToolFileKind kind;
    bool passes;
};

/** A bank whose footers are wrong by one in the second preset. */
juce::MemoryBlock bankWithFooterOffByOne()
{
    auto blob = presetFile (4);
    const auto starts = messageStarts (blob);
    // Each dump is header, one data message, footer: the second footer is message 5.
    const auto footer = starts[5];
    auto* b = static_cast<juce::uint8*> (blob.getData());
    // Flipping the lowest bit is sure to change the value and keeps it below 0x80, as SysEx data
    // must be. Offset 6 is the first byte after the function.
    poke (blob, footer + 6, (juce::uint8) (b[footer + 6] ^ 0x01));
    return blob;
}

/** A preset whose data message announces 40 words but holds 20; the footer matches the 20. */
juce::MemoryBlock presetAnnouncingMoreThanItHolds()
{
    juce::MemoryBlock out;
    juce::MidiMessage m;
    buildPresetDumpHeader (m, {0, 0, 40}, 21);
    append (out, m);
    // The count goes out in two 7-bit parts, low part first: 40 and 0.
    std::vector<juce::uint8> payload{40 & 0x7F, 0};
    juce::uint16 check = 0;
    for (int k = 0; k < 20; ++k)
    {
        const auto w = (juce::uint16) (1000 + k * 77);
        // Collected over the 20 words really held, so the footer agrees with them and only the
        // announced count is wrong.
        check ^= w;
        // A 16-bit word takes three bytes of 7, 7 and 2 bits, low bits first. For k = 1 the word
        // is 1077, sent as 53, 8 and 0, since 8 * 128 + 53 = 1077.
        payload.push_back ((juce::uint8) (w & 0x7F));
        payload.push_back ((juce::uint8) ((w >> 7) & 0x7F));
        payload.push_back ((juce::uint8) (w >> 14));
    }
    append (out, framed (0x78, payload));
    buildPresetDumpFooter (m, check, 21);
    append (out, m);
    return out;
}

juce::MemoryBlock bankWithBadLastChecksum()
{
    auto blob = presetFile (6);
    auto* b = static_cast<juce::uint8*> (blob.getData());
    // The last byte ends the message and the one before it is the checksum. With the damage in the
    // last message, a check that stopped early would miss it.
    b[blob.getSize() - 2] ^= 0x01;
    return blob;
}

juce::MemoryBlock bankWithBytesBetweenMessages()
{
    const auto a = presetFile (2);
    auto blob = a;
    const juce::uint8 stray = 0x00;
    // The byte lies outside the messages on both sides, which stay whole in themselves.
    blob.append (&stray, 1);
    return concat (blob, presetDump (21, 0, 2, 40, 9));
}

juce::MemoryBlock cabBankWithBrokenCab()
{
    auto blob = cabFile (5);
    const auto starts = messageStarts (blob);
    // Cab 3's footer: each cab is header, one data message, footer.
    const auto footer = starts[3 * 2 + 2];
    auto* b = static_cast<juce::uint8*> (blob.getData());
    poke (blob, footer + 7, (juce::uint8) (b[footer + 7] ^ 0x04));
    return blob;
}
} // namespace

// Besides damaged bytes, the table tries whole files under a kind that does not fit them, an empty
// file, and a block one byte above maxFileBytes.
TEST (ToolFileCheckTest, PassesWholeFilesAndRefusesDamagedOnesWithAText)
{
    const CheckCase cases[] = {
        {"one preset", [] { return presetFile (1); }, toolFilePreset, true},
        {"six presets", [] { return presetFile (6); }, toolFilePresetBank, true},
        {"all banks", [] { return presetFile (104); }, toolFileAllPresetBanks, true},
        {"a preset of 2500 words", [] { return presetDump (21, 0, 0, 2500); }, toolFilePreset, true},
        {"one cab", [] { return cabFile (1); }, toolFileCab, true},
        {"a cab bank with an empty slot", [] { return cabFile (5, 2); }, toolFileCabBank, true},
        {"system", [] { return systemFile(); }, toolFileSystem, true},
        {"firmware 7D", [] { return transfer (0x7D, 0x7E, 0x7F, 4096); }, toolFileFirmware, true},
        {"FlexiCab", [] { return transfer (0x5D, 0x5E, 0x5F, 4096); }, toolFileFlexiCab, true},
        {"firmware 60", [] { return transfer (0x60, 0x61, 0x62, 4096); }, toolFileFirmware60, true},
        {"firmware 71", [] { return transfer (0x71, 0x72, 0x73, 4096); }, toolFileFirmware71, true},

        {"a bad checksum in the last message", bankWithBadLastChecksum, toolFilePresetBank, false},
        {"a model-20 message in a bank",
         [] { return concat (concat (presetFile (2), presetDump (20, 0, 2)), presetDump (21, 0, 3)); },
         toolFilePresetBank, false},
        {"bytes between messages", bankWithBytesBetweenMessages, toolFilePresetBank, false},
        {"a footer XOR off by one", bankWithFooterOffByOne, toolFilePresetBank, false},
        {"a 0x78 announcing more words than it holds", presetAnnouncingMoreThanItHolds, toolFilePreset, false},
        {"a system file with presets", [] { return concat (systemFile(), presetFile (2)); }, toolFileSystem, false},
        {"a system transfer one 0x52 short", [] { return systemFile (3000, 2); }, toolFileSystem, false},
        {"a system transfer without its end",
         []
         {
             auto b = systemFile (3000);
             // Eight bytes are one whole message without payload, so the file still ends on a
             // message border and lacks only its end message.
             b.setSize (b.getSize() - 8);
             return b;
         },
         toolFileSystem, false},
        {"a cab bank with a broken cab", cabBankWithBrokenCab, toolFileCabBank, false},
        {"a preset cut short",
         []
         {
             auto b = presetFile (1);
             // Takes the closing byte, so the last message never ends.
             b.setSize (b.getSize() - 1);
             return b;
         },
         toolFilePreset, false},
        {"presets sent as a cab", [] { return presetFile (1); }, toolFileCab, false},
        {"a kind that is never sent", [] { return presetFile (1); }, toolFileOtherModel, false},
        {"an empty file", [] { return juce::MemoryBlock(); }, toolFilePreset, false},
        {"a file over 64 MB", [] { return juce::MemoryBlock (ZQ3Device::maxFileBytes + 1, true); }, toolFileFirmware,
         false},
    };

    for (const auto& c : cases)
    {
        ScriptedZQ3Device device;
        juce::String whyNot = "stale";
        EXPECT_EQ (device.checkFileForSending (c.blob(), c.kind, whyNot), c.passes) << c.name << ": " << whyNot;
        // The reason is empty exactly when the file passes, so the old text must be cleared on
        // success and replaced on refusal.
        EXPECT_EQ (whyNot.isEmpty(), c.passes) << c.name;
    }
}

// With a model 20 device connected the answers turn round: a preset for model 21 is refused with a
// text that names the ZQ3, and the same preset built for model 20 passes.
TEST (ToolFileCheckTest, FollowsTheConnectedModel)
{
    ScriptedZQ3Device device;
    FirmwareVersionInfo wn7;
    wn7.modelId = 20;
    device.setConnectedDevice (20, wn7, zq3SystemInfo());
    juce::String whyNot;
    EXPECT_FALSE (device.checkFileForSending (presetFile (1, 21), toolFilePreset, whyNot));
    EXPECT_TRUE (whyNot.contains ("ZQ3")) << whyNot;
    EXPECT_TRUE (device.checkFileForSending (presetFile (1, 20), toolFilePreset, whyNot)) << whyNot;
}
