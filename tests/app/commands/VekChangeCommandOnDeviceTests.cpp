// Command 1310 "Vek-Change..." against the simulated device: the sharing window opens once
// every preset name is known, after a names refresh when some are missing, and not at all
// without a configured service.

#include "app/commands/CommandInformation.h"
#include "app/commands/CommandTables.h"
#include "app/commands/CommandTestSupport.h"
#include "device/jobs/JobsOnDeviceFixture.h"

using namespace devicetest;

namespace
{
// Follows the preset sharing command from the target to the window request that this stub of
// CommandPanels records. The fixture lets the names job really run against the simulated device,
// but passes its end to the target by hand, so a test decides when the target hears of it. The
// command can therefore be watched before, during and after a names refresh.
struct SharingPanels final : public CommandPanels
{
    bool openPresetSharingWindow (const FirmwareVersionInfo& version, const DeviceSystemInfo&, juce::uint16 offset,
                                  const juce::Array<int>& productIds) override
    {
        ++opened;
        lastModel = version.modelId;
        lastOffset = offset;
        lastProducts = productIds;
        return true;
    }

    int opened = 0;
    int lastModel = 0;
    int lastOffset = -1;
    juce::Array<int> lastProducts;
};

class VekChangeCommandTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);
        deliver (notifyQueryVersionEnded); // the target learns the device and its preset count
        target.setPanels (&panels);
        target.setMainWindow (&window);
        config.presetNumberOffset = 1;
        if (auto* file = config.getUserSettings())
            file->setValue (SettingKeys::sharingServiceUrl, "https://sharing.example/"); // never contacted here
    }

    // The synchronous message calls the listeners before it returns, so the target has already
    // reacted when the next line of a test runs.
    void deliver (int code)
    {
        manager.postNotification (code);
        ASSERT_TRUE (manager.takePendingNotification());
        manager.sendSynchronousChangeMessage();
    }

    /** Runs the names job and hands its end to the target, as the main window's tick does. */
    void readNames()
    {
        // The job must have ended before its notification goes out, since the target acts on the
        // names as soon as it hears of the end.
        ASSERT_TRUE (runToEnd (DeviceJob::refreshPresetNames));
        deliver (notifyPresetNamesEnded);
    }

    SharingPanels panels;
    commandtest::FakeWindow window;
    ZQ3CommandTarget target{{&manager, &config, link.get(), nullptr, nullptr}};
};

TEST_F (VekChangeCommandTest, WithEveryNameKnownItOpensTheWindowWithWN7Offered)
{
    // The refresh is started on the manager and not through the command, so no request to open the
    // window is waiting when it ends.
    ASSERT_TRUE (manager.refreshPresetNames());
    readNames();
    panels.opened = 0;

    target.invokeCommand (CommandIds::vekChange);
    EXPECT_EQ (panels.opened, 1);
    EXPECT_EQ (panels.lastModel, 21);
    EXPECT_EQ (panels.lastOffset, 1);
    // This array constructor takes a single element, not a size: the list holds just the product
    // id 20, while the connected device reports model 21.
    EXPECT_EQ (panels.lastProducts, juce::Array<int> (20));
    EXPECT_FALSE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (VekChangeCommandTest, MissingNamesAreReadFirstThenTheWindowOpens)
{
    target.invokeCommand (CommandIds::vekChange);
    EXPECT_EQ (panels.opened, 0);
    ASSERT_TRUE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());

    readNames();
    // The command is not invoked again: the target kept the request while the job ran and opened
    // the window when its end was delivered.
    EXPECT_EQ (panels.opened, 1);
    EXPECT_EQ (panels.lastProducts, juce::Array<int> (20));

    // A later end of the names job (the user's own refresh) opens nothing.
    deliver (notifyPresetNamesEnded);
    EXPECT_EQ (panels.opened, 1);
}

TEST_F (VekChangeCommandTest, WithoutAServiceOnlyOneBoxShows)
{
    // Plain http and ftp addresses count as no service, unlike the https one that SetUp stores.
    for (const auto* address : {"", "ftp://sharing.example/", "http://sharing.example/"})
    {
        SCOPED_TRACE (address);
        ui.clear();
        config.getUserSettings()->setValue (SettingKeys::sharingServiceUrl, address);
        target.invokeCommand (CommandIds::vekChange);
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_EQ (ui.getCalls()[0].title, "Vek-Change");
        EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
        EXPECT_TRUE (ui.getCalls()[0].text.contains ("SHARING_SERVICE_URL"));
        EXPECT_EQ (panels.opened, 0);
        // No names have been read in this test, so a refresh would be due. That none starts shows
        // the address is checked first.
        EXPECT_FALSE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
    }
}

TEST (VekChangeCommand, ToolsOffersItAfterManageCabsWhileConnected)
{
    const auto* tools = CommandTables::get (CommandTables::Table::tools);
    int manageCabs = -1, vekChange = -1;
    for (int i = 0; tools[i].commandId != menuTableEndId; ++i)
    {
        if (tools[i].commandId == CommandIds::manageCabs)
            manageCabs = i;
        if (tools[i].commandId == CommandIds::vekChange)
            vekChange = i;
    }
    // Without this check, a missing manageCabs (-1) and a vekChange at index 0 would satisfy the
    // next line, as -1 + 1 is 0.
    ASSERT_GE (manageCabs, 0);
    EXPECT_EQ (vekChange, manageCabs + 1);

    CommandState state;
    auto d = CommandInformation::describe (CommandIds::vekChange, state);
    EXPECT_EQ (d.shortName, "Vek-Change...");
    EXPECT_TRUE (d.enabled);
    EXPECT_FALSE (d.defaultKey.has_value());
    // Only this field changes between the two descriptions, so closed ports alone disable the
    // command.
    state.portsOpen = false;
    EXPECT_FALSE (CommandInformation::describe (CommandIds::vekChange, state).enabled);
}
} // namespace
