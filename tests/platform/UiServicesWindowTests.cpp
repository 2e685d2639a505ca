// The production questions, menus and choosers on the display: what the user sees of them and
// of the windows beneath while they open and once they have gone. A timer inside their modal
// loops answers them.

#include "platform/UiServices.h"
#include "support/processes/TempFolder.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** A window of the program beneath the boxes, which notes every time it is painted and
    whether a box or a menu was on the screen then. */
class WindowBeneath : public juce::Component
{
public:
    WindowBeneath()
    {
        setSize (600, 400);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }
    ~WindowBeneath() override { removeFromDesktop(); }

    struct Paint
    {
        bool boxOrMenuShowing = false;
    };
    std::vector<Paint> paints;

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkslategrey);
        paints.push_back ({otherWindowShowing()});
    }

    /** Another window of the program (a box, a menu, a chooser) is on the screen. */
    bool otherWindowShowing() const
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != this && c != nullptr && c->isVisible())
                return true;
        return false;
    }

    /** Waits until nothing is left to paint, then forgets the paints so far. */
    bool settle()
    {
        const auto settled = runMessageLoopUntil ([this] { return isShowing() && !paints.empty(); });
        runMessageLoopUntil ([] { return false; }, 200);
        paints.clear();
        return settled;
    }

    /** Paints made while no box or menu showed. */
    int paintsWithNothingOver() const
    {
        return static_cast<int> (
            std::count_if (paints.begin(), paints.end(), [] (const Paint& p) { return !p.boxOrMenuShowing; }));
    }
};

/** Runs a step from a timer inside a modal loop until it answers that it is done. Past the
    deadline the modal component is ended with 0, so a failing test never hangs. */
class InsideTheLoop : private juce::Timer
{
public:
    explicit InsideTheLoop (std::function<bool (juce::Component& modal)> stepToRun)
        : step (std::move (stepToRun))
    {
        startTimer (20);
    }
    ~InsideTheLoop() override { stopTimer(); }

    bool done = false;

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (!done && modal != nullptr && modal->isShowing())
            done = step (*modal);
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            stopTimer();
            if (modal != nullptr)
                modal->exitModalState (0);
        }
    }

    std::function<bool (juce::Component&)> step;
    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (windowTimeoutMs);
};

/** The first button of the component's tree whose text is `text`. */
juce::Button* findButton (juce::Component& root, const juce::String& text)
{
    if (auto* b = dynamic_cast<juce::Button*> (&root); b != nullptr && b->getButtonText() == text)
        return b;
    for (auto* child : root.getChildren())
        if (auto* found = findButton (*child, text))
            return found;
    return nullptr;
}
} // namespace

TEST (UiServicesWindow, AQuestionOpensOverFreshlyPaintedWindowsAndLeavesTheScreenAtOnce)
{
    JuceUiServices ui;
    WindowBeneath beneath;
    ASSERT_TRUE (beneath.settle());
    // Whatever a closed menu left on the window is painted over before the question opens.
    beneath.repaint();

    int paintedBeforeTheBox = -1, paintsAtOk = -1;
    InsideTheLoop answer (
        [&] (juce::Component& box)
        {
            auto* ok = findButton (box, "OK");
            if (ok == nullptr)
                return false;
            paintedBeforeTheBox = beneath.paintsWithNothingOver();
            paintsAtOk = static_cast<int> (beneath.paints.size());
            ok->triggerClick();
            return true;
        });
    UiServices& services = ui;
    EXPECT_TRUE (
        services.askOkCancel (UiServices::Icon::warning, "ZQ3-Edit", "Do you want to discard unsaved changes?"));
    ASSERT_TRUE (answer.done);

    EXPECT_GE (paintedBeforeTheBox, 1) << "the window beneath was not painted before the question opened";
    // Right after OK: the box has gone and the window beneath is drawn without it.
    EXPECT_FALSE (beneath.otherWindowShowing());
    ASSERT_GE (paintsAtOk, 0);
    int paintedAfter = 0;
    for (size_t i = static_cast<size_t> (paintsAtOk); i < beneath.paints.size(); ++i)
        paintedAfter += beneath.paints[i].boxOrMenuShowing ? 0 : 1;
    EXPECT_GE (paintedAfter, 1) << "the question's area is not drawn again when it returns";
}

TEST (UiServicesWindow, AClosedMenuIsPaintedOverBeforeWhatItChoseRuns)
{
    JuceUiServices ui;
    WindowBeneath beneath;
    ASSERT_TRUE (beneath.settle());

    juce::PopupMenu menu;
    menu.addItem (1, "Check for Firmware Updates...");
    menu.addItem (2, "About");
    InsideTheLoop dismiss (
        [&] (juce::Component&)
        {
            beneath.paints.clear();
            juce::PopupMenu::dismissAllActiveMenus();
            return true;
        });
    ui.showPopupMenu (menu, &beneath);
    ASSERT_TRUE (dismiss.done);
    EXPECT_FALSE (beneath.otherWindowShowing()) << "the menu is still on the screen";
    EXPECT_GE (beneath.paintsWithNothingOver(), 1) << "the menu's area is not drawn again when it returns";
}

TEST (UiServicesWindow, TheFolderChooserSaysWhatItsButtonDoesAndChoosesTheFolder)
{
    JuceUiServices ui;
    TempFolder folder;
    juce::String buttonText;
    InsideTheLoop choose (
        [&] (juce::Component& chooser)
        {
            auto* button = findButton (chooser, UiServices::chooseFolderButtonText);
            if (button == nullptr)
            {
                // Record what it says instead, and close it.
                if (auto* open = findButton (chooser, "Open"))
                    buttonText = open->getButtonText();
                chooser.exitModalState (0);
                return true;
            }
            buttonText = button->getButtonText();
            button->triggerClick();
            return true;
        });
    const auto chosen = ui.chooseFolder ("Choose a folder to export to", folder.get());
    ASSERT_TRUE (choose.done);
    EXPECT_EQ (buttonText, "Choose Folder");
    EXPECT_EQ (chosen, folder.get());
}
