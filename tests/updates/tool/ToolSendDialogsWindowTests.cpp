// The send dialogs run for real: a modal dialog window on the display, its buttons clicked
// while the modal loop runs.

#include "ToolTestSupport.h"

#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"
#include "updates/tool/look/CorvaneBotLookAndFeel.h"

#include <gtest/gtest.h>

using namespace ToolTest;
using Dialog = cbDevice::Dialog;

namespace
{
/** Steps through actions on the message loop while a modal dialog runs: each step waits
    until its condition holds, then acts. */
class ModalScript : private juce::Timer
{
public:
    struct Step
    {
        // Polled on every timer tick until it returns true, so it must tolerate being called
        // before its dialog exists.
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit ModalScript (std::vector<Step> stepsToRun)
        : steps (std::move (stepsToRun))
    {
        // The ask calls block in a modal loop, so the test body cannot click anything itself. That
        // loop still delivers timer callbacks, and the steps run from there.
        startTimer (20);
    }
    ~ModalScript() override { stopTimer(); }

    // Number of steps started. Tests compare it with the length of the script, which shows that no
    // step was left waiting.
    size_t done = 0;

private:
    void timerCallback() override
    {
        // At most one step runs per tick, so a click has time to take effect before the next
        // condition is tested. The count is raised before act runs, so a message loop nested in
        // act would go on to the next step and not repeat this one.
        if (done < steps.size() && steps[done].ready())
            steps[done++].act();
    }

    std::vector<Step> steps;
};

/** A ZQ3 description on the shipped tool skin whose dialogs run modally, as in the tool. */
class RealDialogDevice : public ZQ3Device
{
public:
    RealDialogDevice()
    {
        setConnectedDevice (21, zq3Version(), zq3SystemInfo());
        loadToolSkin (skin);
        buildSendDialogs (&skin);
        look.loadAllSkins();
        applyLookAndFeel (&look);
    }
    // The look is a member and is destroyed before the base class, so it is detached here while
    // the dialogs can still let go of it.
    ~RealDialogDevice() override { applyLookAndFeel (nullptr); }

    // Gives null when the dialog has no such widget or it is not a button; the scripts use the
    // result without a check, so names must match the skin.
    juce::Button* button (Dialog which, const char* name) const
    {
        return dynamic_cast<juce::Button*> (findDialogWidget (which, name));
    }

    bool showing (Dialog which) const { return getDialog (which) != nullptr && getDialog (which)->isShowing(); }

    SkinManager skin;
    CorvaneBotLookAndFeel look{&skin};
};
} // namespace

TEST (ToolSendDialogsWindow, TheBankDialogWarnsWithoutADestinationThenSendsToBankC)
{
    ScriptedUiServices ui;
    RealDialogDevice device;
    // Becomes 1 only if the dialog is still on the display once the warning has been recorded,
    // which shows that the refused Send did not close it.
    int warningsWhileShowing = 0;
    ModalScript script ({
        {[&] { return device.showing (Dialog::bank); },
         [&] { device.button (Dialog::bank, "btnSend")->triggerClick(); }},
        {[&] { return ui.getCalls().size() == 1; },
         [&]
         {
             warningsWhileShowing = device.showing (Dialog::bank) ? 1 : 0;
             ui.answerMenu (3);
             device.button (Dialog::bank, "btnBank")->triggerClick();
         }},
        {[&] { return ui.getCalls().size() == 2; }, [&] { device.button (Dialog::bank, "btnSend")->triggerClick(); }},
    });

    juce::int32 index = -1;
    // Blocks until the dialog closes. The script makes two recorded UI calls on the way, the
    // warning and then the bank menu, and its steps wait on that count. Menu item 3 comes back as
    // the zero-based index 2.
    const int code =
        device.askBankDestination (21, toolFilePresetBank, "bank.syx", "Warning!", device.getBankNames(), index);
    EXPECT_EQ (code, 1);
    EXPECT_EQ (index, 2);
    EXPECT_EQ (script.done, 3u);
    ASSERT_GE (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, "Please select a destination.");
    EXPECT_EQ (warningsWhileShowing, 1);
    EXPECT_FALSE (device.showing (Dialog::bank));
}

TEST (ToolSendDialogsWindow, TheCabDialogRefusesSlotsZeroAnd257AndTakes256)
{
    ScriptedUiServices ui;
    RealDialogDevice device;
    auto* slot = dynamic_cast<ORBPaintedDropDown*> (device.findDialogWidget (Dialog::cab, "ddSlot"));
    ASSERT_NE (slot, nullptr);
    // Sets the entered value and the shown text directly in place of key presses, then presses
    // Send.
    auto typeAndSend = [&] (const char* text)
    {
        slot->setEnteredValue (text, false);
        slot->setDisplayText (text);
        device.button (Dialog::cab, "btnSend")->triggerClick();
    };
    // Each refused slot adds one recorded message, and the next step waits for it. 0 and 257 lie
    // just outside the range; 256 is accepted without a message, so the count stays at 2.
    ModalScript script ({
        {[&] { return device.showing (Dialog::cab); }, [&] { typeAndSend ("0"); }},
        {[&] { return ui.getCalls().size() == 1; }, [&] { typeAndSend ("257"); }},
        {[&] { return ui.getCalls().size() == 2; }, [&] { typeAndSend ("256"); }},
    });

    CabDestination destination;
    destination.toUserLocation = true;
    destination.slot = 1;
    EXPECT_EQ (device.askCabDestination (21, "cab.syx", {"User"}, destination), 1);
    EXPECT_EQ (script.done, 3u);
    ASSERT_EQ (ui.getCalls().size(), 2u);
    for (const auto& call : ui.getCalls())
        EXPECT_EQ (call.text, "Please enter a slot between 1 and 256.");
    EXPECT_TRUE (destination.toUserLocation);
    EXPECT_EQ (destination.slot, 256);
    EXPECT_EQ (destination.bank, 0);
}

TEST (ToolSendDialogsWindow, ClosingTheDialogCancels)
{
    ScriptedUiServices ui;
    RealDialogDevice device;
    ModalScript script ({
        {[&] { return device.showing (Dialog::system); },
         [&] { device.button (Dialog::system, "btnCancel")->triggerClick(); }},
    });
    // Cancel gives 0, where a completed Send gives 1 in the tests above.
    EXPECT_EQ (device.askSystemRestore (21, "system.syx", "Warning!"), 0);
    EXPECT_EQ (script.done, 1u);
}
