// The device manager converts an imported cabinet with the cabinet data functions when no
// other converter was given.

#include "DeviceManagerModelFixture.h"
#include "data/CabinetData.h"
#include "link/messages/CabinetDumpMessages.h"

#include <random>

using namespace linktest;
using namespace devicetest;

namespace
{
class CabImportTest : public ModelTest
{
protected:
    CabImportTest()
    {
        // Four bank cabinets with a placeholder name, so that a different name read back from one
        // of them must have come from the import.
        for (int i = 0; i < 4; ++i)
        {
            effects.addValueString (62, EffectManager::cabinetNamesParameterId, "Old");
            effects.addCabListCode (0);
        }
        manager.setScratchCabinets (scratch ({{"S1", 0}, {"S2", 0}, {"S3", 0}, {"S4", 0}}));
        setVersion (manager, 21, 2, 5);
    }

    /** The device's system information as its reply gives it. */
    void setSystemInfo (int second, int third)
    {
        juce::MidiMessage query;
        ASSERT_TRUE (buildSystemInfoQuery (query, 21));
        // The reply repeats the query's byte 5 and carries each number as two 7-bit halves, low
        // half first, since SysEx data bytes cannot use the top bit. A value of 200 would be sent
        // as 0x48, 0x01.
        const auto reply =
            toMessage (frame (21, query.getRawData()[5],
                              {0, 0, static_cast<juce::uint8> (second & 0x7F), static_cast<juce::uint8> (second >> 7),
                               static_cast<juce::uint8> (third & 0x7F), static_cast<juce::uint8> (third >> 7), 0, 0}));
        // The request must be posted before it can be completed, and the manager takes in the
        // reply only in handleRequestReplies.
        auto* t = manager.postRequest (query, 3000);
        ASSERT_NE (t, nullptr);
        FakeManagerLink::complete (*t, {reply});
        manager.handleRequestReplies();
    }

    static juce::MemoryBlock image (const char* name, juce::uint8 resolution)
    {
        // The fixed seed gives the same 8192 bytes on every call, so a failed comparison can be
        // repeated.
        std::mt19937 random (3);
        std::vector<juce::uint32> words (2048);
        for (auto& w : words)
            w = random();
        juce::MemoryBlock bytes (words.data(), words.size() * 4);
        packCabName (bytes, name);
        // Set after the name is packed, so this value stands whatever packCabName writes.
        static_cast<juce::uint8*> (bytes.getData())[31] = resolution;
        return bytes;
    }

    /** The slot field of a converted dump's header. */
    static juce::uint32 slotField (const juce::MemoryBlock& dump)
    {
        const auto* b = static_cast<const juce::uint8*> (dump.getData());
        CabDumpHeader header;
        // The first 12 bytes of the dump are enough for the header parser.
        EXPECT_TRUE (parseCabDumpHeader (toMessage (Bytes (b, b + 12)), header));
        return header.number;
    }
};
} // namespace

TEST_F (CabImportTest, TheBuiltInConversionAddressesTheSlotAndReadsBackWhole)
{
    setSystemInfo (10, 20);
    // The blanks around the name are deliberate: the name read back below must come without them,
    // while the image itself must survive unchanged.
    const auto cab = image ("  Greenback 4x12 ", 0xA0);

    juce::MemoryBlock dump, back;
    ASSERT_TRUE (manager.prepareCabImport (0, 2, cab, dump));
    EXPECT_EQ (slotField (dump), 2u);
    ASSERT_TRUE (parseCabDump (dump, back));
    EXPECT_EQ (back, cab);

    juce::String name;
    juce::int32 kind = -1;
    ASSERT_TRUE (manager.getCabinetName (0, 2, name, kind));
    EXPECT_EQ (name, "Greenback 4x12");
    EXPECT_EQ (kind, 1);

    dump.reset();
    ASSERT_TRUE (manager.prepareCabImport (1, 1, cab, dump));
    // Bank 1 is the scratchpad. Its index 1 becomes 10 + 20 + 1 = 31, whereas index 2 of bank 0
    // above was used as it stands.
    EXPECT_EQ (slotField (dump), 31u); // after the device's 10 + 20 slots
}

TEST_F (CabImportTest, WithoutSystemInformationTheScratchpadIsNotTakenForTheUserBank)
{
    // A zero base would send a scratchpad cabinet over user cabinet 1.
    juce::MemoryBlock dump;
    ASSERT_TRUE (manager.prepareCabImport (1, 1, image ("Scratch", 0x80), dump));
    // With no system information set, the base is 4096, and index 1 makes it 4097.
    EXPECT_EQ (slotField (dump), 4097u);
}
