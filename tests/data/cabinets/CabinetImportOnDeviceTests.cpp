// A WAV file converted to a high-resolution cabinet and imported into a user slot of the
// simulated device, with the cabinet dump built from the data layer's functions.

#include "data/CabinetData.h"
#include "data/cabinets/CabinetFixtures.h"
#include "data/cabinets/IrConverter.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "support/processes/TempFolder.h"

using namespace devicetest;

namespace
{
/** The manager's cab import hook served by the cabinet data functions. */
struct CabinetDataConverter : CabImageConverter
{
    juce::String unpackCabName (const juce::MemoryBlock& image) override
    {
        juce::String name;
        ::unpackCabName (image, name);
        return name;
    }

    bool buildCabDump7A (const juce::MemoryBlock& image, int destination, juce::uint16 slot,
                         const FirmwareVersionInfo& version, const DeviceSystemInfo* systemInfo,
                         juce::MemoryBlock& dump) override
    {
        dump.reset();
        return ::buildCabDump7A (image, destination, slot, version, systemInfo, dump);
    }
};
} // namespace

TEST_F (JobsOnDeviceTest, AWavFileReachesAUserSlotAsAHighResolutionCabinet)
{
    TempFolder temp;
    const auto file = temp.file ("Room 44k.wav");
    ASSERT_TRUE (cabtest::writeWav (file, 44100.0, 1, 9000,
                                    [] (int, int i) { return static_cast<float> (cabtest::response (i, 44100.0)); }));

    IrConverter converter;
    IrFileInfo info;
    converter.setFile (file.getFullPathName());
    ASSERT_TRUE (converter.loadNextFile (info));
    ASSERT_TRUE (info.ok);
    juce::MemoryBlock cab;
    ASSERT_TRUE (converter.convertToCab (info, IrConverter::minimumPhaseMode, IrConverter::highResolutionFormat, cab));
    ASSERT_EQ (cab.getSize(), 2048u * 4);

    // The user bank's name list, as the definitions would give it.
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_TRUE (effects.addValueString (62, EffectManager::cabinetNamesParameterId, "Cab " + juce::String (i)));
        ASSERT_TRUE (effects.addCabListCode (0));
    }

    CabinetDataConverter dumps;
    manager.setCabImageConverter (&dumps);
    ASSERT_TRUE (manager.importUserCab (0, 5, cab));
    ASSERT_TRUE (runTransfer (DeviceJob::importUserCab));
    EXPECT_EQ (manager.getJob (DeviceJob::importUserCab).getResult(), OrbStateMachine::resultCompleted);

    const auto stored = device->inspect ([] (SimDeviceState& s) { return s.getCabinet (5); });
    EXPECT_EQ (stored, cabtest::wordsOf (cab));

    juce::String name;
    juce::int32 kind = -1;
    ASSERT_TRUE (manager.getCabinetName (0, 5, name, kind));
    EXPECT_EQ (name, "Room 44k");
    EXPECT_EQ (kind, 1);
    EXPECT_TRUE (ui.getCalls().empty());
}
