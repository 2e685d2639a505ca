// The effect editor frame's channel menu against the simulated device, through the real
// command target and the device manager's own workers: a command chosen from the menu acts
// on the block and channel the menu opened on, or not at all.

#include "app/commands/CommandTables.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "device/jobs/DeviceJobs.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/parameter/ParameterEditorTestSupport.h"
#include "sim/SimContent.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/ShippedEditorSkin.h"

namespace
{
class FrameChannelMenuOnDevice : public devicetest::JobsOnDeviceTest
{
protected:
    /** The main screen's commands go to the real command target, as the main content's do. */
    struct CommandingHost : TestScreenHost
    {
        explicit CommandingHost (ZQ3CommandTarget& t)
            : target (t)
        {
            menus[Menu::blockChannel] = CommandTables::get (CommandTables::Table::blockChannelPopup);
            menus[Menu::ampChannel] = CommandTables::get (CommandTables::Table::ampAndCabPopup);
        }
        bool invokeCommand (int id) override { return target.invokeCommand (id); }
        bool invokeCommandIfEnabled (int id) override { return target.invokeDirectly (id, false); }

        ZQ3CommandTarget& target;
    };

    /** What the command target reads of the screen: the frame's shown block. */
    struct FramePanels : CommandPanels
    {
        explicit FramePanels (FrameChannelMenuOnDevice& t)
            : test (t)
        {
        }
        bool hasEffectEditor() const override { return test.frame != nullptr; }
        int getShownBlockId() const override { return test.frame != nullptr ? test.frame->getShownBlockId() : 0; }
        int getSelectedBlockId() const override { return getShownBlockId(); }

        FrameChannelMenuOnDevice& test;
    };

    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);

        // Two blocks with four channels, neither the amp nor its cabinet (whose channels go together).
        for (const int id : SimContent::slotCandidates())
        {
            const auto* block = SimContent::findBlock (id);
            if (block != nullptr && block->channels >= 4 && id != ID_DISTORT1 && id != ID_CAB1 && blocks.size() < 2)
                blocks.push_back (id);
        }
        ASSERT_EQ (blocks.size(), 2u);
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                s.placeBlockIdInSlot (0, blocks[0]);
                s.placeBlockIdInSlot (1, blocks[1]);
                s.setChannel (blocks[0], 0);
                s.setChannel (blocks[1], 0);
            });
        const auto slots = device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });
        ASSERT_EQ (slots[0], blocks[0]);
        ASSERT_EQ (slots[1], blocks[1]);
        manager.setPresetState (currentPreset(), false, {slots[0], slots[1], slots[2], slots[3]});
        manager.setPolledBlock (0, blocks[0], 0, 4);
        manager.setPolledBlock (1, blocks[1], 0, 4);

        target.setPanels (&panels);
        commandManager.registerAllCommandsForTarget (&target);
        commandManager.setFirstCommandTarget (&target);

        context.skin = &shippedEditorSkin();
        context.deviceManager = &manager;
        context.settings = &config;
        context.layouts = &layouts;
        context.controlFactory = &factory;
        context.commandManager = &commandManager;
        context.useComm ({&panelLink, &effects, &config, nullptr});
        frame = std::make_unique<EffectEditorContent> (context.get(), host, EffectEditorContent::Parts());
    }

    void TearDown() override
    {
        commandManager.setFirstCommandTarget (nullptr);
        target.setPanels (nullptr);
        frame.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    void show (int blockId)
    {
        frame->setEffect (static_cast<juce::uint16> (blockId), true);
        frame->updateChannelButtons();
    }

    /** Lets every message posted so far be delivered (a menu's command runs on one). */
    static bool deliverPostedMessages()
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        return waitUntil (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                return *delivered;
            });
    }

    int channelOnDevice (int blockId)
    {
        return device->inspect ([blockId] (SimDeviceState& s) { return s.getChannel (blockId); });
    }

    std::vector<int> blocks;
    MidiProcessingLink panelLink{*link};
    TestLayoutManager layouts;
    editortest::TestControlFactory factory;
    juce::ApplicationCommandManager commandManager;
    ZQ3CommandTarget target{{&manager, &config, link.get(), nullptr, &commandManager}};
    FramePanels panels{*this};
    CommandingHost host{target};
    TestPanelContext context;
    std::unique_ptr<EffectEditorContent> frame;
};

// The tick goes on inside the menu's modal loop: when it has shown another block (the device
// changed preset) or another channel, "Channel B" chosen from the menu must reach neither
// that block nor the one the menu opened on.
TEST_F (FrameChannelMenuOnDevice, ACommandChosenAfterTheShownBlockChangedUnderTheMenuIsDropped)
{
    struct Case
    {
        const char* what;
        std::function<void()> meanwhile;
        int expectedFirst, expectedSecond;
    };
    const Case cases[] = {
        {"nothing changes", [] {}, 1, 0},
        {"the frame shows the other block", [this] { show (blocks[1]); }, 0, 0},
        {"the shown block is on another channel",
         [this]
         {
             manager.setPolledBlock (0, blocks[0], 2, 4);
             frame->updateChannelButtons();
         },
         0, 0},
    };
    for (const auto& c : cases)
    {
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                s.setChannel (blocks[0], 0);
                s.setChannel (blocks[1], 0);
            });
        manager.setPolledBlock (0, blocks[0], 0, 4);
        show (blocks[0]);
        ASSERT_EQ (frame->getCurrentChannel(), 0) << c.what;

        ui.whileMenuShows = c.meanwhile;
        ui.answerMenu (CommandIds::selectChannelB);
        frame->showChannelMenu();
        ui.whileMenuShows = nullptr;
        ASSERT_TRUE (deliverPostedMessages()) << c.what;
        ASSERT_TRUE (runToEnd (DeviceJob::setChannel)) << c.what;

        EXPECT_EQ (channelOnDevice (blocks[0]), c.expectedFirst) << c.what;
        EXPECT_EQ (channelOnDevice (blocks[1]), c.expectedSecond) << c.what;
    }
}
} // namespace
