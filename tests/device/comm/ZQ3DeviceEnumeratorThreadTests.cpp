// The finder's thread for the ZQ3: finds the simulated device through the link.

#include "device/comm/ZQ3DeviceEnumeratorThread.h"
#include "link/LinkFixture.h"

namespace
{
class ZQ3Finder : public LinkFixture
{
protected:
    ZQ3Finder()
    {
        backend->addDecoyPair ("Silent Synth");
        link->refreshPortLists();
    }

    ~ZQ3Finder() override
    {
        finder.reset();
        link.reset();
    }

    bool runToEnd()
    {
        // Time moves on only once the device has answered what it was sent, so a request
        // it answers never times out however slowly its thread is scheduled.
        return waitUntil (
            [&]
            {
                if (!finder->isThreadRunning())
                    return true;
                device->waitUntilIdle (10000);
                advance (20);
                return !finder->isThreadRunning();
            },
            std::chrono::seconds (60));
    }

    std::unique_ptr<ZQ3DeviceEnumeratorThread> finder =
        std::make_unique<ZQ3DeviceEnumeratorThread> (link.get(), ComponentCommServices{});
};

TEST_F (ZQ3Finder, ScanFindsTheDeviceWithoutAName)
{
    ASSERT_TRUE (finder->startSearch (DeviceEnumeratorThread::scan, "", ""));
    ASSERT_TRUE (runToEnd());

    std::vector<FoundDevice> found;
    ASSERT_TRUE (finder->copyFoundDevices (found));
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].inputPortName, SimulatedZQ3::defaultPortName);
    EXPECT_EQ (found[0].version.modelId, 21);
    EXPECT_TRUE (found[0].name.isEmpty());
    EXPECT_FALSE (found[0].getDisplayText().contains (" - "));
}

TEST_F (ZQ3Finder, DestroyedWhileScanningLeavesTheLinkUsable)
{
    ASSERT_TRUE (finder->startSearch (DeviceEnumeratorThread::scan, "", ""));
    clock.advance (20);
    finder.reset(); // stops the search before the mix-in part goes

    ASSERT_TRUE (connect());
    auto version = request (0x08);
    ASSERT_TRUE (link->postTransaction (version.get()));
    ASSERT_TRUE (waitForState (*version));
    EXPECT_EQ (version->getState(), SysExTransaction::complete);
}
} // namespace
