// The menu bar of the real main window, connected to the simulated device in process,
// driven through the X server with xdotool as a user would.

#include "app/commands/ZQ3CommandTarget.h"
#include "app/menus/MenuBarHost.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/StartUpTestSupport.h"
#include "app/window/MainAppWindow.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"
#include "support/processes/LaunchedProgram.h"
#include "support/windows/WindowTestSupport.h"

using namespace apptest;

namespace
{
constexpr int pauseCommand = 1404, refreshNamesCommand = 2605, refreshFirmwareCommand = 1405;

/** The application on the editor's own embedded skin. */
class EmbeddedSkinApplication final : public ZQ3EditApplication
{
public:
    explicit EmbeddedSkinApplication (ApplicationContext& c)
        : ZQ3EditApplication (&c)
    {
    }

protected:
    void requestQuit() override {}
};

/** Lets the window system deliver what was sent (a fixed pause, not a wait for a result). */
void settle (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

void xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command{"xdotool"};
    command.addArray (arguments);
    LaunchedProgram::runAndRead (command);
}

/** Moves onto the point (the move itself highlights a popup item), then presses and releases. */
void clickAt (juce::Point<int> p)
{
    xdotool ({"mousemove", juce::String (p.x + 3), juce::String (p.y)});
    settle (100);
    xdotool ({"mousemove", juce::String (p.x), juce::String (p.y)});
    settle (150);
    xdotool ({"mousedown", "1"});
    settle (80);
    xdotool ({"mouseup", "1"});
}

/** A popup item with that text, outside the main window (whose menu bar names the same texts). */
juce::Component* findItem (const juce::String& text)
{
    return findShowingItem (text, [] (juce::Component& top) { return dynamic_cast<MainAppWindow*> (&top) == nullptr; });
}

const juce::PopupMenu::Item* findCommandItem (const juce::PopupMenu& menu, int commandId)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == commandId)
            return &it.getItem();
    return nullptr;
}

class MenuBarWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<EmbeddedSkinApplication> (*context);
        app->initialise ({});
        window = app->getMainWindow();
        ASSERT_NE (window, nullptr);
        ASSERT_NE (window->getContent(), nullptr);
        ASSERT_NE (window->getContent()->menuBar, nullptr);
        target = context->commandTarget;
        ASSERT_NE (target, nullptr);

        // Connected, with the start-up work done (the version, the initialisation, the reading
        // of the definitions a fresh settings folder lacks) and the commands free for a while.
        auto& manager = *context->deviceManager;
        juce::uint32 idleSince = 0;
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                FirmwareVersionInfo version;
                const auto& deferred = window->getDeferredActions();
                const bool idle = window->isConnected() && manager.getVersionInfo (version, false) &&
                                  manager.getNumQueuedJobs() == 0 && !manager.isNotificationPending() &&
                                  deferred.getCurrent() == 0 && deferred.getQueue().isEmpty() &&
                                  target->areCommandsEnabled();
                const auto now = juce::Time::getMillisecondCounter();
                if (!idle)
                    idleSince = 0;
                else if (idleSince == 0)
                    idleSince = now;
                return idle && now - idleSince >= 1000;
            },
            90000))
            << "not connected";
        xdotool ({"windowactivate", "--sync", windowId()});
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        settle (50);
        if (app != nullptr)
            app->shutdown();
        app.reset();
    }

    juce::String windowId() const
    {
        return juce::String (static_cast<juce::uint64> (reinterpret_cast<juce::pointer_sized_uint> (
            window->getPeer() != nullptr ? window->getPeer()->getNativeHandle() : nullptr)));
    }

    MenuBarHost& host() { return *window->getContent()->menuBar; }

    /** Clicks a top-level menu's name on the bar until its popup shows the item; the item,
        or nullptr when it never showed. A loaded machine may drop a click: it is repeated. */
    juce::Component* openMenu (int index, const juce::String& itemText)
    {
        auto& bar = host().getBar();
        auto& lf = bar.getLookAndFeel();
        const auto names = host().getModel().getMenuBarNames();
        int x = 0;
        for (int i = 0; i < index; ++i)
            x += lf.getMenuBarItemWidth (bar, i, names[i]);
        const int w = lf.getMenuBarItemWidth (bar, index, names[index]);

        for (int attempt = 0; attempt < 5; ++attempt)
        {
            juce::PopupMenu::dismissAllActiveMenus();
            runMessageLoopUntil (
                [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 2000);
            clickAt (bar.localPointToGlobal (juce::Point<int> (x + w / 2, bar.getHeight() / 2)));
            if (runMessageLoopUntil ([&] { return findItem (itemText) != nullptr; }, 3000))
            {
                settle (300); // the popup ignores a release right after it opened
                if (auto* item = findItem (itemText))
                    return item;
            }
        }
        return nullptr;
    }

    /** Opens the menu and clicks the item until the effect shows. */
    bool choose (int index, const juce::String& itemText, const std::function<bool()>& effect)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            auto* item = openMenu (index, itemText);
            if (item == nullptr)
                return false;
            clickAt (item->getScreenBounds().getCentre());
            if (runMessageLoopUntil (effect, 3000))
                return true;
        }
        return false;
    }

    bool isPaused() const { return context->midiProcessing->isPaused(); }

    ProgramMode programMode;
    ScriptedUiServices ui;
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> device = std::make_unique<SimulatedZQ3> (backend);
    ScopedMidiBackend installed{backend};
    std::unique_ptr<ApplicationContext> context = ApplicationContext::createStandalone();
    std::unique_ptr<EmbeddedSkinApplication> app;
    MainAppWindow* window = nullptr;
    ZQ3CommandTarget* target = nullptr;
};
} // namespace

TEST_F (MenuBarWindow, PauseFromTheSettingsMenuIsTickedAndF8Resumes)
{
    ASSERT_TRUE (choose (3, "Pause Communications", [&] { return isPaused(); })) << "not paused";

    // The next opening shows the tick. (The pause panel now covers the control strip and the
    // menu bar on it, and a click on it resumes: the menu is built as an opening builds it.)
    ASSERT_TRUE (runMessageLoopUntil ([] { return findItem ("Pause Communications") == nullptr; }));
    const auto names = host().getModel().getMenuBarNames();
    const auto settings = host().getModel().getMenuForIndex (3, names[3]);
    const auto* pause = findCommandItem (settings, pauseCommand);
    ASSERT_NE (pause, nullptr);
    EXPECT_TRUE (pause->isTicked);
    EXPECT_TRUE (pause->isEnabled);

    // F8, the default key of "Pause Communications", resumes.
    bool resumed = false;
    for (int attempt = 0; attempt < 5 && !resumed; ++attempt)
    {
        xdotool ({"key", "--window", windowId(), "F8"});
        resumed = runMessageLoopUntil ([&] { return !isPaused(); }, 3000);
    }
    EXPECT_TRUE (resumed) << "F8 did not resume";
}

TEST_F (MenuBarWindow, RefreshPresetNamesLocksTheMenusWhileItRuns)
{
    // Every answer a little late, as over USB, so that reading all the names takes seconds
    // (longer in sanitized builds, where opening and clicking the menus takes longer too).
    device->setLatencyMs (60 * ZQ3_TEST_TIME_FACTOR);

    auto& job = context->deviceManager->getJob (DeviceJob::refreshPresetNames);
    ASSERT_TRUE (choose (0, "Refresh Preset Names", [&] { return job.isRunning() && !target->areCommandsEnabled(); }))
        << "the refresh did not start; last result " << job.getResult() << ", commands enabled "
        << target->areCommandsEnabled() << ", menu item " << (findItem ("Refresh Preset Names") != nullptr);

    // Meanwhile every command but the pause is greyed, and a greyed item does nothing.
    const auto preset = host().getModel().getMenuForIndex (0, "Preset");
    EXPECT_FALSE (findCommandItem (preset, refreshNamesCommand)->isEnabled);

    auto* greyed = openMenu (3, "Refresh After New Firmware");
    ASSERT_NE (greyed, nullptr);
    const auto* settings = host().getModel().getMenu (3);
    ASSERT_NE (settings, nullptr);
    EXPECT_FALSE (findCommandItem (*settings, refreshFirmwareCommand)->isEnabled);
    EXPECT_TRUE (findCommandItem (*settings, pauseCommand)->isEnabled);
    clickAt (greyed->getScreenBounds().getCentre());
    settle (300);
    EXPECT_FALSE (context->deviceManager->getJob (DeviceJob::queryAllParamDefinitions).isRunning());
    EXPECT_TRUE (job.isRunning());
    juce::PopupMenu::dismissAllActiveMenus();

    // Once the names are read the commands are free again.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !job.isRunning() && target->areCommandsEnabled(); },
                                      30000 * ZQ3_TEST_TIME_FACTOR));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    const auto after = host().getModel().getMenuForIndex (0, "Preset");
    EXPECT_TRUE (findCommandItem (after, refreshNamesCommand)->isEnabled);
}
