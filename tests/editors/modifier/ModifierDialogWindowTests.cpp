// The modifier dialog in a real window, driven through the X server with xdotool as a user
// would: opened from a knob's context menu, a source chosen in its drop-down, closed with
// Escape, against the simulated device.

#include "ModifierDialogTestSupport.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "platform/UiServices.h"
#include "support/processes/LaunchedProgram.h"
#include "support/windows/WindowTestSupport.h"

using namespace modifiertest;

namespace
{
constexpr int editModifierItem = 1;

void xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command{"xdotool"};
    command.addArray (arguments);
    LaunchedProgram::runAndRead (command);
}

void moveMouseTo (juce::Point<int> screen)
{
    xdotool ({"mousemove", juce::String (screen.x), juce::String (screen.y)});
}

/** Clicks the popup item with that text with the mouse once the menu shows: menus run their
    own loop, so the clicks come from a timer inside it. A click the menu did not take (a menu
    ignores one that comes too soon after it opened) is repeated until the menu closes; after
    15 s every menu is dismissed. */
class MenuItemClicker : private juce::Timer
{
public:
    explicit MenuItemClicker (juce::String itemText)
        : text (std::move (itemText))
    {
        startTimer (100);
    }

    bool clicked = false;

private:
    void timerCallback() override
    {
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            juce::PopupMenu::dismissAllActiveMenus();
            stopTimer();
            return;
        }
        auto* item = findShowingItem (text);
        if (item == nullptr)
        {
            if (clicked)
                stopTimer(); // the menu took the click and closed
            return;
        }
        const auto centre = item->getScreenBounds().getCentre();
        if (++ticks % 4 != 0)
        {
            // Moves highlight the item; the press follows a few ticks later.
            moveMouseTo (centre + juce::Point<int> (ticks % 2 == 0 ? 2 : -2, 0));
            moveMouseTo (centre);
            return;
        }
        xdotool ({"click", "1"});
        clicked = true;
    }

    const juce::String text;
    int ticks = 0;
    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + 15000;
};

/** A parameter page whose controls' menus offer "Edit Modifier...", as the editors' control
    actions do. */
class MenuEditor final : public editortest::TestParameterEditor
{
public:
    using editortest::TestParameterEditor::TestParameterEditor;

    void handleControlEvent (ORBEffectParam& source) override
    {
        const auto code = source.getEventCode();
        if (code != ORBEvent::contextMenu && code != ORBEvent::modifierMenu)
            return;
        juce::PopupMenu menu;
        menu.addItem (editModifierItem, "Edit Modifier...");
        if (UiServices::get().showPopupMenu (menu, dynamic_cast<juce::Component*> (&source)) == editModifierItem)
            openModifierEditor (source.getBlockId(), static_cast<juce::uint16> (source.getParameterId()),
                                source.getName());
    }
};

/** The main screen's part: a page, the modifier dialog over it and the picker. */
class Screen final : public juce::Component, public TestScreenHost
{
public:
    bool showModifierDialog (int modelId, int blockId, int parameterId, const juce::String& title) override
    {
        dialog->showForParameter (modelId, blockId, parameterId, title);
        return true;
    }

    ModifierDialog* dialog = nullptr;
};

class ModifierDialogWindow : public ModifierDialogOnDevice
{
protected:
    void TearDown() override
    {
        editor.reset();
        screen.removeFromDesktop();
        UiServices::install (&ui);
        ModifierDialogOnDevice::TearDown();
    }

    JuceUiServices realUi;
    Screen screen;
    std::unique_ptr<MenuEditor> editor;
};
} // namespace

TEST_F (ModifierDialogWindow, OpenedFromAKnobsMenuASourceIsChosenAndEscapeCloses)
{
    UiServices::install (&realUi);
    auto& d = makeDialog();
    screen.dialog = &d;
    screen.picker = host.picker.get();

    editor = std::make_unique<MenuEditor> (context(), screen);
    editor->createPageButtons();
    editor->setBounds (0, 0, 1400, 500);
    editor->setViewBounds ({0, 40, 1400, 460});
    editor->setEffect (amp, true);
    ASSERT_TRUE (waitFor (
        [&]
        {
            editor->poll();
            return editor->getNumPendingRequests() == 0;
        }));

    screen.setSize (ModifierDialog::dialogWidth, ModifierDialog::dialogHeight);
    screen.addAndMakeVisible (*editor);
    screen.addChildComponent (d);
    ASSERT_TRUE (showFocusedTestWindow (screen));

    ORBRotaryKnob* knob = nullptr;
    for (auto* control : editor->getControls())
        if (auto* k = dynamic_cast<ORBRotaryKnob*> (control); k != nullptr && k->hasModifier() && knob == nullptr)
            knob = k;
    ASSERT_NE (knob, nullptr) << "the amp page has a knob that takes a modifier";
    const int parameter = knob->getParameterId();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return knob->isShowing(); }));

    // A right click on the knob, then "Edit Modifier..." in its menu.
    {
        MenuItemClicker clicker ("Edit Modifier...");
        moveMouseTo (knob->getScreenBounds().getCentre());
        xdotool ({"click", "3"});
        ASSERT_TRUE (runMessageLoopUntil ([&] { return d.isVisible(); }));
        EXPECT_TRUE (clicker.clicked);
    }
    EXPECT_EQ (d.getTargetEffect(), amp);
    EXPECT_EQ (d.getTargetParameter(), parameter);
    EXPECT_TRUE (d.getTitleLabel()->getText().startsWith ("Edit Modifier: ")) << d.getTitleLabel()->getText();

    const auto tick = [&]
    {
        advance (40);
        d.updateFromDevice();
    };
    ASSERT_TRUE (runMessageLoopUntil ([&] { return d.getNumPendingRequests() == 0; }, windowTimeoutMs, tick));
    ASSERT_EQ (d.getModifierId(), 0);

    // The source drop-down's list, and "LFO 1" in it.
    auto* source = sourceControl();
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (source->isEnabled());
    {
        MenuItemClicker clicker ("LFO 1");
        moveMouseTo (source->getBox()->getScreenBounds().getCentre());
        xdotool ({"click", "1"});
        ASSERT_TRUE (runMessageLoopUntil ([&] { return d.getModifierId() != 0 && source->getValue() == 7; },
                                          windowTimeoutMs, tick));
        EXPECT_TRUE (clicker.clicked);
    }
    const int id = d.getModifierId();
    EXPECT_EQ (device->inspect ([parameter] (SimDeviceState& s) { return s.getModifier (amp, parameter); }), id);
    EXPECT_FLOAT_EQ (device->inspect ([id] (SimDeviceState& s) { return s.getValue (id, 10); }), 7.0f);
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return d.findControl (ModifierDialog::maximumParameter) != nullptr && componentFor (12)->isEnabled(); },
        windowTimeoutMs, tick));

    // Escape, from wherever the focus is inside the dialog, closes it.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return screen.getPeer()->isFocused(); }));
    EXPECT_TRUE (d.hasKeyboardFocus (true)) << "the dialog keeps the focus it took";
    xdotool ({"key", "Escape"});
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !d.isVisible(); }));
    EXPECT_EQ (d.getResult(), ModifierDialog::resultClosed);
    EXPECT_EQ (device->inspect ([parameter] (SimDeviceState& s) { return s.getModifier (amp, parameter); }), id)
        << "closing keeps the modifier";
}
