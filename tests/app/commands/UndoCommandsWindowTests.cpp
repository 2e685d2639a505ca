// Undo and Redo in the real main window against the simulated device: they follow the undo
// history of the editor that holds the keyboard focus, Ctrl+Z gives the device its value
// back and Ctrl+Y sends the edit again (run under Xvfb).

#include "app/commands/ZQ3CommandTarget.h"
#include "app/content/MainContentTestSupport.h"
#include "app/menus/MenuBarHost.h"
#include "app/window/MainAppWindow.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/modifier/ModifierDialog.h"
#include "editors/pages/ControllerEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "sim/SimContent.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"

using namespace maincontent;

namespace
{
constexpr int undoCommand = 2542, redoCommand = 2543;

class UndoInTheMainWindow : public ::testing::Test
{
protected:
    UndoInTheMainWindow()
    {
        rig.context->lookAndFeel.loadSkin (*rig.context->skinManager);
        // As start-up does: the control templates and the layout files, so that pages fill.
        rig.context->controlManager->loadControlTemplates (rig.context->skinManager.get());
        const auto archive = shippedArchive();
        juce::MemoryInputStream stream (archive, false);
        juce::ZipFile zip (&stream, false);
        const auto* skinRoot = rig.context->skinManager->getSkinXml();
        rig.context->layoutManager->load (zip, ZQ3EffectLayoutManager::standardLayoutEntry, skinRoot);
        rig.context->expertLayoutManager->load (zip, ZQ3EffectLayoutManager::expertLayoutEntry, skinRoot);
        rig.context->configuration->midiIn = SimulatedZQ3::defaultPortName;
        rig.context->configuration->midiOut = SimulatedZQ3::defaultPortName;
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *rig.context);
    }

    ~UndoInTheMainWindow() override { window.reset(); }

    MainContentComponent& content() { return *window->getContent(); }

    bool isEnabled (int commandId)
    {
        juce::ApplicationCommandInfo info (commandId);
        rig.context->commandTarget->getCommandInfo (commandId, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    /** A key as the window receives it: to the focused component, then up to the window's
        key mappings. */
    bool press (const juce::KeyPress& key) { return window->getPeer()->handleKeyPress (key); }

    /** The shown page's first knob of a continuous parameter, once it shows the device's value. */
    ORBRotaryKnob* waitForKnob()
    {
        ORBRotaryKnob* found = nullptr;
        runMessageLoopUntil (
            [&]
            {
                auto* standard = content().getEffectEditor()->getStandardEditor();
                if (standard == nullptr || !window->isConnected())
                    return false;
                for (auto* control : standard->getControls())
                    if (auto* knob = dynamic_cast<ORBRotaryKnob*> (control))
                    {
                        // Block 0 is the block the page shows.
                        const int block = knob->getBlockId() != 0 ? knob->getBlockId() : standard->getBlockId();
                        if (const auto* def = SimContent::findParameter (block, knob->getParameterId());
                            def != nullptr && def->isContinuous() && knob->editHold.replyCount > 0 && knob->isShowing())
                        {
                            found = knob;
                            knobBlock = block;
                            return true;
                        }
                    }
                return false;
            },
            3 * windowTimeoutMs);
        return found;
    }

    float deviceValue (int block, int parameter)
    {
        return rig.device.inspect ([&] (SimDeviceState& s) { return s.getValue (block, parameter); });
    }

    bool deviceReaches (int block, int parameter, float value)
    {
        return runMessageLoopUntil ([&] { return std::abs (deviceValue (block, parameter) - value) < 1.0e-4f; });
    }

    int knobBlock = 0;
    ScriptedUiServices ui;
    Rig rig{shippedArchive(), false};
    std::unique_ptr<MainAppWindow> window;
};
} // namespace

TEST_F (UndoInTheMainWindow, UndoAndRedoFollowTheFocusedEditorAndGiveTheDeviceItsValueBack)
{
    ASSERT_TRUE (showFocusedTestWindow (*window));
    auto* knob = waitForKnob();
    ASSERT_NE (knob, nullptr);
    const int block = knobBlock, parameter = knob->getParameterId();
    const float original = deviceValue (block, parameter);

    knob->grabKeyboardFocus();
    ASSERT_TRUE (knob->hasKeyboardFocus (true));
    EXPECT_FALSE (isEnabled (undoCommand)) << "nothing to undo yet";
    EXPECT_FALSE (isEnabled (redoCommand));

    const float turned = original > 0.5f ? 0.2f : 0.8f;
    knob->setNormalisedValue (turned);
    knob->notify (ORBEvent::valueChanged, true, 0);
    ASSERT_TRUE (deviceReaches (block, parameter, turned));
    EXPECT_TRUE (isEnabled (undoCommand));
    EXPECT_FALSE (isEnabled (redoCommand));

    // With the focus outside the editors (on the grid) there is nothing to undo.
    content().getGrid()->grabKeyboardFocus();
    ASSERT_FALSE (knob->hasKeyboardFocus (true));
    EXPECT_FALSE (isEnabled (undoCommand));
    press (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_NEAR (deviceValue (block, parameter), turned, 1.0e-4f) << "Ctrl+Z reached no editor";

    knob->grabKeyboardFocus();
    ASSERT_TRUE (press (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (deviceReaches (block, parameter, original));
    EXPECT_FALSE (isEnabled (undoCommand));
    EXPECT_TRUE (isEnabled (redoCommand));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return std::abs (knob->getNormalisedValue() - original) < 1.0e-3f; }))
        << "the knob follows the device";

    ASSERT_TRUE (press (juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (deviceReaches (block, parameter, turned));
    EXPECT_TRUE (isEnabled (undoCommand));

    // A menu closed by a click elsewhere (another program's window takes the system's
    // focus) leaves the focus there.
    auto& menus = content().menuBar->getModel();
    menus.handleMenuBarActivate (true);
    window->getPeer()->handleFocusLoss();
    menus.handleMenuBarActivate (false);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    // A chosen menu item takes the system's focus from the window and may leave it
    // elsewhere: the Block menu's Undo still reaches the editor the user worked in.
    menus.handleMenuBarActivate (true);
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_TRUE (isEnabled (undoCommand));
    juce::ApplicationCommandTarget::InvocationInfo fromMenu (undoCommand);
    fromMenu.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    ASSERT_TRUE (rig.context->commandManager->invoke (fromMenu, true));
    EXPECT_TRUE (deviceReaches (block, parameter, original));
    EXPECT_TRUE (isEnabled (redoCommand));

    // As the menus close, the knob takes the focus back: the next key reaches it.
    menus.handleMenuBarActivate (false);
    EXPECT_TRUE (knob->hasKeyboardFocus (true));
    ASSERT_TRUE (press (juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (deviceReaches (block, parameter, turned));
}

// The modifier dialog's page editor edits the Control block, which has channels of its own:
// its undo gives back the value of the channel the block is on, not channel A's.
TEST_F (UndoInTheMainWindow, AModifierPageEditOnChannelBUndoesToChannelBsValue)
{
    constexpr int controlBlock = 2;
    int parameter = -1;
    for (int p = 0; p < 256 && parameter < 0; ++p)
        if (const auto* def = SimContent::findParameter (controlBlock, p); def != nullptr && def->isContinuous())
            parameter = p;
    ASSERT_GE (parameter, 0);

    ASSERT_TRUE (rig.device.inspect ([] (SimDeviceState& s) { return s.setChannel (controlBlock, 1); }));
    ASSERT_TRUE (showFocusedTestWindow (*window));
    auto& manager = *rig.context->deviceManager;
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            int channel = -1;
            return window->isConnected() && manager.getBlockChannel (controlBlock, channel) && channel == 1;
        },
        3 * windowTimeoutMs));

    // What the editor last heard of the parameter, per channel: channel B's is the one to undo to.
    const auto cache = [&] (int channel, float value)
    {
        ParameterValueInfo info;
        info.effectId = controlBlock;
        info.parameterId = static_cast<juce::int16> (parameter);
        info.floatValue = value;
        rig.context->effectManager->setParameterValue (channel, info);
    };
    cache (0, 0.25f);
    cache (1, 0.75f);

    auto& editor = content().getModifierDialog()->getControllerEditor().getEditor();
    auto& undo = editor.getUndoManager();
    const ParameterMessage edit{controlBlock, static_cast<juce::uint16> (parameter), 2, 0.5f}; // set, normalised
    editor.setParameter (edit, false, &undo);
    ASSERT_TRUE (deviceReaches (controlBlock, parameter, 0.5f));

    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (deviceReaches (controlBlock, parameter, 0.75f));
}
