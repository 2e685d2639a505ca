// Window, port, tooltip and About commands on the real main window (run under Xvfb).

#include "app/startup/StartUpTestSupport.h"
#include "app/window/MainAppWindow.h"
#include "sim/SimulatorSession.h"
#include "support/windows/WindowTestSupport.h"

#include <unistd.h>

using namespace apptest;

namespace
{
/** Ends the modal loop itself if a test's own step never comes, so a fault fails the test
    instead of hanging it. */
class ModalDeadline final : private juce::Timer
{
public:
    explicit ModalDeadline (int ms)
        : deadline (juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms))
    {
        startTimer (50);
    }

    bool expired = false;

private:
    void timerCallback() override
    {
        if (juce::Time::getMillisecondCounter() < deadline)
            return;
        expired = true;
        stopTimer();
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
    }

    juce::uint32 deadline;
};

class WindowCommands : public StartUpTest
{
protected:
    MainAppWindow& openWindow()
    {
        auto& application = start ({});
        EXPECT_NE (application.getMainWindow(), nullptr);
        return *application.getMainWindow();
    }

    void invoke (int id) { context->commandTarget->invokeCommand (id); }
};
} // namespace

TEST_F (WindowCommands, FullScreenTakesTheMonitorsUserAreaAndNormalSizeTheDesignSize)
{
    auto& window = openWindow();
    const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (main, nullptr);

    invoke (1401);
    EXPECT_EQ (window.getBounds(), main->userArea);

    invoke (1402);
    EXPECT_EQ (window.getWidth(), window.getDefaultWidth());
    EXPECT_EQ (window.getHeight(), window.getDefaultHeight());

    // A window that no monitor shows takes the main monitor's area.
    window.setBounds (main->totalArea.getRight() + 4000, main->totalArea.getBottom() + 4000, 700, 430);
    invoke (1401);
    EXPECT_EQ (window.getBounds(), main->userArea);
}

TEST_F (WindowCommands, TooltipStatusFollowsTheSetting)
{
    auto& application = start ({});
    ASSERT_NE (application.getMainWindow(), nullptr);

    context->configuration->showTooltips = false;
    invoke (1408);
    EXPECT_EQ (application.getTooltipWindow(), nullptr);

    context->configuration->showTooltips = true;
    invoke (1408);
    EXPECT_NE (application.getTooltipWindow(), nullptr);
}

TEST_F (WindowCommands, AboutOpensAndEscapeClosesIt)
{
    openWindow();
    juce::String title;
    bool closedByEscape = false;
    juce::MessageManager::callAsync (
        [&]
        {
            auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
            if (dialog == nullptr)
                return;
            title = dialog->getName();
            // As the key reaches the focused dialog.
            auto& asComponent = static_cast<juce::Component&> (*dialog);
            closedByEscape = asComponent.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        });
    ModalDeadline deadline (10000);
    invoke (2301); // returns once the box has closed

    EXPECT_FALSE (deadline.expired);
    EXPECT_EQ (title, "About ZQ3-Edit");
    EXPECT_TRUE (closedByEscape);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// 1406 and 1407 each close and reopen one port, by the name the settings hold.
TEST_F (WindowCommands, ReopeningAPortLeavesTheOtherOne)
{
    const auto portName = "ZQ3 Commands " + juce::String (static_cast<int> (::getpid()));
    SimulatorSession sim (portName);
    context = ApplicationContext::createStandalone(); // its link on the simulator's back end
    context->configuration->midiIn = portName;
    context->configuration->midiOut = portName;
    context->configuration->openPortsByIndex = 0;
    openWindow();
    auto& link = *context->getLink();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return link.isInputOpen() && link.isOutputOpen(); }));

    const auto inputOpen = [&]
    {
        juce::String name;
        return link.getInputPortName (true, name) && name == portName;
    };
    const auto outputOpen = [&]
    {
        juce::String name;
        return link.getOutputPortName (true, name) && name == portName;
    };

    context->configuration->midiIn = "<< none >>";
    invoke (1406);
    EXPECT_FALSE (inputOpen());
    EXPECT_TRUE (outputOpen());

    context->configuration->midiIn = portName;
    invoke (1406);
    EXPECT_TRUE (inputOpen());
    EXPECT_TRUE (outputOpen());
    EXPECT_TRUE (link.arePortsOpen()); // the link runs again on both

    context->configuration->midiOut = "<< none >>";
    invoke (1407);
    EXPECT_TRUE (inputOpen());
    EXPECT_FALSE (outputOpen());

    app->shutdown();
    app.reset();
    link.stopAndClosePorts();
}
