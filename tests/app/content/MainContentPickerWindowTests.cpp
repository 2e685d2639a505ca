// The main screen's picker in a real window: it lies hidden over the whole content, opens
// with the simulated device's preset names over everything else, returns a choice and a
// cancel to its caller, long drop-down lists open in it, and the main timer lets Cab Lock
// follow Shift (run under Xvfb).

#include "MainContentTestSupport.h"
#include "app/startup/ZQ3DeviceEnumerator.h"
#include "app/window/MainAppWindow.h"
#include "app/window/PausedCommContent.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/picker/PickerWindow.h"
#include "model/texts/StringHelpers.h"
#include "platform/Clock.h"
#include "sim/SimContent.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"

using namespace maincontent;

namespace
{
/** Counts the picker's change messages. */
class PickerCaller : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    int messages = 0;
};

class MainContentPicker : public ::testing::Test
{
protected:
    MainContentPicker()
    {
        content = &rig.makeContent();
        host.addAndMakeVisible (*content);
        host.setSize (MainContentComponent::designWidth, MainContentComponent::designHeight);
        host.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        host.setVisible (true);
        host.toFront (true);
    }

    ~MainContentPicker() override
    {
        host.removeFromDesktop();
        host.removeAllChildren();
    }

    /** The device's preset names as numbered list entries, ids 0 to n - 1. */
    std::vector<ScrollableListItem> presetItems()
    {
        juce::StringArray numbers;
        makeNumberedNames (SimContent::numPresets, "", "", numbers);
        std::vector<ScrollableListItem> items (static_cast<size_t> (SimContent::numPresets));
        for (int i = 0; i < SimContent::numPresets; ++i)
        {
            auto& item = items[static_cast<size_t> (i)];
            item.id = i;
            item.numberText = numbers[i];
            item.nameText = rig.device.inspect ([i] (SimDeviceState& s) { return s.getPresetName (i); });
        }
        return items;
    }

    ManualClock clock{100000};
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    Rig rig{shippedArchive()};
    juce::Component host;
    MainContentComponent* content = nullptr;
};

TEST_F (MainContentPicker, OpensOverTheScreenWithThePresetNamesAndReturnsAChoice)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing(); }));
    auto* picker = content->getPicker();
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getParentComponent(), content);
    EXPECT_EQ (picker->getBounds(), content->getLocalBounds());
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (content->findVisibleModalPanel(), nullptr);

    const auto items = presetItems();
    ASSERT_EQ (items[3].nameText.trim(),
               rig.device.inspect ([] (SimDeviceState& s) { return s.getPresetName (3); }).trim());
    PickerCaller caller;
    picker->showList (&caller, items, {}, 3, {});

    EXPECT_TRUE (picker->isShowing());
    EXPECT_EQ (content->findVisibleModalPanel(), picker);
    // Above every panel but the progress bar and the help overlay, which come later.
    EXPECT_GT (content->getIndexOfChildComponent (picker),
               content->getIndexOfChildComponent (content->getPausedPanel()));
    EXPECT_GT (content->getIndexOfChildComponent (picker),
               content->getIndexOfChildComponent (content->getDeviceFinder()));

    auto* list = picker->getList();
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->getNumFilledCells(), SimContent::numPresets);
    juce::Array<ScrollableListCell*> selected;
    list->getSelectedCells (selected);
    ASSERT_EQ (selected.size(), 1);
    EXPECT_EQ (selected[0]->getItem().nameText, items[3].nameText);

    // The dimmed screen shows through the overlay outside the dialog.
    const auto shot = content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
    const auto dialog = picker->getDialogBounds();
    ASSERT_GT (dialog.getX(), 2);
    EXPECT_NE (shot.getPixelAt (1, 1), shot.getPixelAt (dialog.getX() + 4, dialog.getY() + 4));

    // A click on preset 7 after the guard time is the caller's choice.
    clock.advance (PickerWindow::openingGuardMs + 1);
    ASSERT_TRUE (list->selectCellById (7));
    list->sendClickEvent (false);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return caller.messages > 0; }, 10000));
    int id = -1;
    EXPECT_EQ (picker->getResult (id), PickerWindow::resultChosen);
    EXPECT_EQ (id, 7);

    // The main screen closes it for the commands.
    EXPECT_TRUE (content->closeModalPanels (false, false));
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (content->findVisibleModalPanel(), nullptr);
}

TEST_F (MainContentPicker, ZoomsWithTheScreen)
{
    auto* picker = content->getPicker();
    ASSERT_NE (picker, nullptr);
    content->setSize (MainContentComponent::designWidth * 2, MainContentComponent::designHeight * 2);
    EXPECT_EQ (picker->getBoundsInParent(), content->getLocalBounds());
}

TEST_F (MainContentPicker, ALongDropDownListOpensInTheScreensPickerAndEscapeClosesIt)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing() && host.getPeer()->isFocused(); }));
    auto* picker = content->getPicker();
    ASSERT_NE (picker, nullptr);

    ZQ3DropDownCtrlProps props;
    props.bounds = {20, 20, 200, 40};
    props.dropdown.bounds = {0.0f, 0.0f, 200.0f, 40.0f};
    std::unique_ptr<ZQ3DropDownCtrl> control (createZQ3DropDownCtrl (props));
    content->addAndMakeVisible (*control, 0);
    control->setPicker (picker);
    const auto items = presetItems();
    juce::StringArray texts;
    juce::Array<juce::int16> values;
    for (const auto& item : items)
    {
        texts.add (item.nameText);
        values.add (static_cast<juce::int16> (item.id));
    }
    control->setValueLabels (texts, values);

    control->showList();
    EXPECT_TRUE (picker->isShowing());
    EXPECT_TRUE (control->isPickerOpen());
    EXPECT_EQ (static_cast<int> (picker->getItems().size()), SimContent::numPresets);

    EXPECT_TRUE (picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !picker->isVisible(); }, 10000));
    EXPECT_FALSE (control->isPickerOpen());
    EXPECT_TRUE (control->hasKeyboardFocus (false)); // back to the control
}
} // namespace

namespace
{
TEST (MainWindowPicker, TheMainTimerLetsCabLockFollowShift)
{
    ScriptedUiServices ui;
    Rig rig (shippedArchive(), false);
    rig.context->lookAndFeel.loadSkin (*rig.context->skinManager);
    auto window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *rig.context);
    auto* picker = window->getContent()->getPicker();
    ASSERT_NE (picker, nullptr);
    ASSERT_NE (picker->getCabLockButton(), nullptr);
    auto& cabLock = *picker->getCabLockButton();

    picker->showList (nullptr, {}, {}, 0, {});
    picker->setCabLockVisible (true);

    // On X11 the framework's real-time modifiers take the keys from its own record of the
    // key events (only the mouse buttons are asked of the display): hold Shift there.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    window->servicePanels();
    EXPECT_TRUE (cabLock.getToggleState()) << "engaged while Shift is held";

    juce::ModifierKeys::currentModifiers = {};
    window->servicePanels();
    EXPECT_FALSE (cabLock.getToggleState()) << "released with Shift";

    // Clicked on, it stays engaged whatever Shift does.
    cabLock.setToggleState (true, juce::sendNotificationSync);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    window->servicePanels();
    juce::ModifierKeys::currentModifiers = {};
    window->servicePanels();
    EXPECT_TRUE (cabLock.getToggleState());
    window.reset();
}
} // namespace
