// Cabinets imported into and exported from the scratchpad of the simulated device through
// the device manager, with its own cabinet dumps: each lands in its scratchpad and nowhere else.

#include "data/CabinetData.h"
#include "data/cabinets/CabinetDumps.h"
#include "data/cabinets/CabinetFixtures.h"
#include "device/jobs/JobsOnDeviceFixture.h"

using namespace devicetest;

namespace
{
// Sends cabinets through the manager's import and export jobs and compares them with what the
// simulated device holds. The device numbers its scratchpads straight after the user cabinets, so
// scratchpad slot 1 is cabinet firstScratchpad + 1, while the manager is given group 1 and a slot
// from 0. Each transfer must run to its end before its result, the device state or the dump is
// read.
constexpr int firstScratchpad = SimContent::numUserCabinets;

class ScratchpadCabinetOnDeviceTest : public JobsOnDeviceTest
{
protected:
    std::vector<std::vector<juce::uint32>> allDeviceCabinets()
    {
        return device->inspect (
            [] (SimDeviceState& s)
            {
                std::vector<std::vector<juce::uint32>> all;
                // Stores copies, so a snapshot taken before an import stays as it was when the
                // device changes.
                for (int n = 0; n < SimDeviceState::numCabinets; ++n)
                    all.push_back (s.getCabinet (n));
                return all;
            });
    }

    /** The slot fields of the cabinet dump headers the device received. */
    std::vector<juce::uint32> receivedDumpSlots()
    {
        std::vector<juce::uint32> slots;
        for (const auto& r : device->getRequestLog())
            if (r.bytes.size() > 9 && r.bytes[5] == 0x7A)
                slots.push_back (SimWire::getSeptets (r.bytes, 6, 2));
        return slots;
    }
};
} // namespace

TEST_F (ScratchpadCabinetOnDeviceTest, TheManagerAddressesTheScratchpadAtTheBaseTheDeviceReports)
{
    DeviceSystemInfo info;
    ASSERT_TRUE (manager.getSystemInfo (info));
    FirmwareVersionInfo version;
    ASSERT_TRUE (manager.getVersionInfo (version, false));
    // This count is the base to which a scratchpad slot is added; if it were off by one, an import
    // would land in a neighbouring cabinet.
    EXPECT_EQ (version.getTotalSecondaryCount (&info), firstScratchpad);
}

TEST_F (ScratchpadCabinetOnDeviceTest, ImportedCabinetsLandInTheirScratchpadsOnly)
{
    const auto before = allDeviceCabinets();
    ASSERT_EQ (before.size(), static_cast<size_t> (SimContent::numUserCabinets + SimContent::numScratchpads));

    // Different names and contents, so two images stored in each other's slots would be noticed.
    const juce::MemoryBlock images[] = {cabtest::makeCabWords ("Scratch Green", 0x80, 2048),
                                        cabtest::makeCabWords ("Scratch Room", 0xA0, 2048)};
    for (int slot = 0; slot < 2; ++slot)
    {
        SCOPED_TRACE (slot);
        device->clearRequestLog();
        // The slot must not hold the image yet, or the comparison after the import would pass
        // without a transfer.
        ASSERT_NE (before[static_cast<size_t> (firstScratchpad + slot)], cabtest::wordsOf (images[slot]));
        ASSERT_TRUE (manager.importUserCab (1, slot, images[slot]));
        ASSERT_TRUE (runTransfer (DeviceJob::importUserCab));
        EXPECT_EQ (manager.getJob (DeviceJob::importUserCab).getResult(), OrbStateMachine::resultCompleted);
        // The log was cleared for this slot, so a single entry means one dump header, addressed to
        // this cabinet: for slot 1, firstScratchpad + 1.
        EXPECT_EQ (receivedDumpSlots(),
                   (std::vector<juce::uint32>{static_cast<juce::uint32> (firstScratchpad + slot)}));
    }

    const auto after = allDeviceCabinets();
    for (int n = 0; n < SimContent::numUserCabinets; ++n)
        ASSERT_EQ (after[static_cast<size_t> (n)], before[static_cast<size_t> (n)]) << "user cabinet " << n;
    EXPECT_EQ (after[firstScratchpad], cabtest::wordsOf (images[0]));
    EXPECT_EQ (after[firstScratchpad + 1], cabtest::wordsOf (images[1]));
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (ScratchpadCabinetOnDeviceTest, AnImportedScratchpadCabinetExportsAsImported)
{
    const auto image = cabtest::makeCabWords ("Scratch Back", 0xB0, 2048);
    ASSERT_TRUE (manager.importUserCab (1, 1, image));
    ASSERT_TRUE (runTransfer (DeviceJob::importUserCab));
    ASSERT_EQ (manager.getJob (DeviceJob::importUserCab).getResult(), OrbStateMachine::resultCompleted);

    // Read straight from the device, so the expected value for slot 0 does not depend on the
    // export being tested.
    const auto untouched = device->inspect ([] (SimDeviceState& s) { return s.getCabinet (firstScratchpad); });
    const struct
    {
        int slot;
        std::vector<juce::uint32> expected;
    } cases[] = {{1, cabtest::wordsOf (image)}, {0, untouched}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slot);
        ASSERT_TRUE (manager.exportUserCab (1, c.slot));
        ASSERT_TRUE (runTransfer (DeviceJob::exportUserCab));
        ASSERT_EQ (manager.getJob (DeviceJob::exportUserCab).getResult(), OrbStateMachine::resultCompleted);

        juce::MemoryBlock dump, words;
        ASSERT_TRUE (manager.getCabDump (dump));
        ASSERT_TRUE (parseCabDump (dump, words));
        EXPECT_EQ (cabtest::wordsOf (words), c.expected);
        juce::String name;
        ASSERT_TRUE (cabNameFromDump (dump, name));
        EXPECT_EQ (name, c.slot == 1 ? "Scratch Back" : "Scratch 1");
    }
}
