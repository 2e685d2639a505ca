// The backup and firmware tool over the editor's main window (run under Xvfb): F10 opens it
// modally on the editor's link, the editor polls nothing while it is open and polls again
// once it has closed; a firmware file opened in the editor asks once and only OK starts the
// tool with it.

#include "app/commands/ZQ3CommandTarget.h"
#include "app/content/MainContentComponent.h"
#include "app/window/DeferredActions.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "support/fakes/RecordingShell.h"
#include "support/processes/TempFolder.h"
#include "support/windows/MainWindowOnSimulator.h"
#include "updates/tool/ToolTestSupport.h"
#include "updates/tool/window/CorvaneBotDialog.h"
#include "updates/tool/window/CorvaneBotWindow.h"

using namespace apptest;

// A named namespace: the runner is built as a unity build with the other main window tests.
namespace backuptoolwindow
{
constexpr int commandFunction = 0x01;
constexpr int versionFunction = 0x08;
constexpr int systemInfoFunction = 0x47;

class BackupToolOverTheEditor : public MainWindowOnSimulator
{
protected:
    BackupToolOverTheEditor()
        : MainWindowOnSimulator ("ZQ3 Tool", Definitions::seeded)
    {
        context->configuration->checkForUpdate = false;
    }

    // The shell and the folder outlive the window.
    ~BackupToolOverTheEditor() override { closeWindow(); }

    void openConnectedAndIdle()
    {
        open();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isConnected() && window->isDeviceVersionKnown(); }))
            << window->getStatusText();
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                auto& m = *context->deviceManager;
                const auto& d = window->getDeferredActions();
                return m.getActiveJob() == nullptr && m.getNumQueuedJobs() == 0 && d.getCurrent() == 0 &&
                       d.getQueue().isEmpty();
            }));
    }

    MainContentComponent& content() { return *window->getContent(); }

    /** The tool's window, once it is up and modal. */
    CorvaneBotWindow* toolWindow()
    {
        return dynamic_cast<CorvaneBotWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    int countSince (size_t mark, const std::function<bool (int)>& function)
    {
        int n = 0;
        const auto log = sim->getDevice().getRequestLog();
        for (size_t i = mark; i < log.size(); ++i)
            if (log[i].bytes.size() > 5 && function (log[i].bytes[5]))
                ++n;
        return n;
    }

    juce::File firmwareFile()
    {
        const auto bytes = ToolTest::transfer (0x7D, 0x7E, 0x7F, 4096);
        auto f = folder.file ("zq3-firmware.syx");
        f.replaceWithData (bytes.getData(), bytes.getSize());
        return f;
    }

    RecordingShell shell;
    TempFolder folder;
};

TEST_F (BackupToolOverTheEditor, F10OpensTheToolAndTheEditorPollsNothingUntilItCloses)
{
    openConnectedAndIdle();
    ASSERT_TRUE (showFocusedTestWindow (*window));

    ASSERT_TRUE (runXdotool ({"key", "F10"}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content().isBackupToolOpen() && toolWindow() != nullptr; }));
    auto* tool = content().getBackupTool();
    ASSERT_NE (tool, nullptr);
    EXPECT_TRUE (toolWindow()->isShowing());
    EXPECT_EQ (toolWindow()->getName(), "Corvane-Bot");

    // The tool identifies the device on the editor's ports; nothing else reaches the device.
    const auto mark = sim->getDevice().getRequestLog().size();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tool->isIdentified(); }));
    const auto openedAt = juce::Time::getMillisecondCounter();
    // Several polling periods of the editor (400 ms and less) pass with the tool open.
    runMessageLoopUntil ([&] { return juce::Time::getMillisecondCounter() - openedAt > 1500; });
    EXPECT_EQ (countSince (mark, [] (int f) { return f != versionFunction && f != systemInfoFunction; }), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (context->configuration->getPollingInterval (i), 0) << i;

    // Escape on the idle tool closes it; the editor polls again.
    toolWindow()->toFront (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return toolWindow()->getPeer()->isFocused(); }));
    ASSERT_TRUE (runXdotool ({"key", "Escape"}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !content().isBackupToolOpen(); }));
    // The names are read again first (polling waits for that job), then polling goes on.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return context->configuration->getPollingInterval (0) > 0; }));
    const auto closedMark = sim->getDevice().getRequestLog().size();
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return countSince (closedMark, [] (int f) { return f == commandFunction; }) >= 3; }));
}

TEST_F (BackupToolOverTheEditor, AFirmwareFileOpenedInTheEditorAsksOnceAndOnlyOkStartsTheToolWithIt)
{
    openConnectedAndIdle();
    const auto file = firmwareFile();

    ui.answerFile (file);
    ui.answerBool (false);
    ASSERT_TRUE (context->commandManager->invokeDirectly (CommandIds::importPreset, false));
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[1].kind, "okCancel");
    EXPECT_EQ (ui.getCalls()[1].text, "A firmware file was detected. Corvane-Bot will launch with this file pre-loaded "
                                      "and ready to send to your device.");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (content().isBackupToolOpen());
    EXPECT_TRUE (content().getPendingToolFile().isEmpty());

    ui.clear();
    ui.answerFile (file);
    ui.answerBool (true);
    ASSERT_TRUE (context->commandManager->invokeDirectly (CommandIds::importPreset, false));
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[1].kind, "okCancel");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content().isBackupToolOpen(); }));
    auto* tool = content().getBackupTool();
    EXPECT_EQ (tool->getLoadedPath(), file.getFullPathName());
    EXPECT_EQ (tool->getFileKind(), toolFileFirmware);
    EXPECT_EQ (ui.getCalls().size(), 2u) << "asked once, nothing refused";

    content().closeBackupToolWindow();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !content().isBackupToolOpen(); }));
}

TEST_F (BackupToolOverTheEditor, NoDeferredActionStartsWhileTheToolIsOpen)
{
    openConnectedAndIdle();
    content().launchBackupTool ({});
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content().isBackupToolOpen(); }));
    auto* tool = content().getBackupTool();

    // A definitions read asked for while the tool has the link waits for it.
    window->queueDeferredAction (DeferredActions::readAllDefinitions);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tool->isIdentified(); }));
    EXPECT_EQ (window->getDeferredActions().getCurrent(), 0);
    EXPECT_TRUE (window->getDeferredActions().getQueue().contains (DeferredActions::readAllDefinitions));
    EXPECT_FALSE (context->deviceManager->getJob (DeviceJob::queryAllParamDefinitions).isRunning());

    content().closeBackupToolWindow();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !content().isBackupToolOpen(); }));
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return window->getDeferredActions().getCurrent() == DeferredActions::readAllDefinitions; }));
}

TEST_F (BackupToolOverTheEditor, LosingTheDeviceClosesAnIdleTool)
{
    openConnectedAndIdle();
    content().launchBackupTool ({});
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content().isBackupToolOpen(); }));
    sim->getDevice().unplug();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !content().isBackupToolOpen(); }));
}
} // namespace backuptoolwindow
