// The manager window's browser panel with the real mouse (run under Xvfb): the window on the
// desktop on the shipped skin, xdotool dragging browser cells onto the device-memory grid,
// JUCE's drag-and-drop running in process.

#include "browser/BrowserFixtures.h"
#include "device/manager/DeviceManagerModelFixture.h"
#include "librarian/VekManageDialog.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "model/texts/LocalisedTextTables.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/windows/WindowTestSupport.h"

namespace
{
using namespace devicetest;
using namespace browsertest;

// Stands in for a connected device by filling in the version and system info that the manager
// would otherwise get over its link. The inherited constructors take the link and the settings.
class DragTestDevice : public TestManager
{
public:
    using TestManager::TestManager;

    void setDevice (int presetCount)
    {
        versionValid = true;
        // The same model id as in the preset files built by showWindow(), so the dragged entries
        // belong to this device.
        versionInfo.modelId = 21;
        versionInfo.major = 3;
        systemInfoValid = true;
        systemInfo.presetCount = static_cast<juce::uint16> (presetCount);
    }
};

// Ignores both callbacks: the tests read their results from the window's slots and from the
// recorded ui calls.
struct DragTestOwner : public VekManageDialog::Listener
{
    void managerClosed() override {}
    void managerContentChanged (int) override {}
};

// Builds a manager with eight named presets; showWindow() then puts the window on the desktop and
// fills its browser. Each test must call showWindow() before it touches the window, which is null
// until then.
class ManagerBrowserDragWindow : public ::testing::Test
{
protected:
    ManagerBrowserDragWindow()
    {
        parts.skin = &shippedEditorSkin();
        parts.deviceManager = &device;
        parts.settings = &config;
        parts.ownTextStore.setTextTables (localisedTextKeys, localisedTextDefaults);
        // Keeps the introductory message from appearing at opening, so the ui calls hold only what
        // the drag itself causes.
        config.promptManagerLoad = false;
        config.browserSplitterPreset = 0.3;
        device.setEffectManager (&effects);
        device.startInitialization();
        device.setDevice (8);
        // One name per preset. With fewer names than presets the window asks its owner for them
        // and keeps its controls disabled, and this owner never answers.
        for (int i = 0; i < 8; ++i)
            effects.addValueString (1, EffectManager::presetNamesParameterId, "Slot " + juce::String (i));
    }

    void SetUp() override { prepareBareXDisplay(); }

    void TearDown() override
    {
        // A test that stops between press and release would leave the button down on the X
        // display, which outlives the test.
        runXdotool ({"mouseup", "1"});
        if (window != nullptr)
            window->removeFromDesktop();
        window.reset();
    }

    ::testing::AssertionResult showWindow()
    {
        window = std::make_unique<VekManageDialog> (parts.get(), host);
        window->openManager (&owner, VekManageDialog::presetsTab);
        window->addToDesktop (0);
        window->setTopLeftPosition (20, 20);
        window->setVisible (true);
        window->toFront (true);
        // The pointer acts on real screen positions, so the window must have its native peer and
        // be showing before cell centres are computed.
        if (!runMessageLoopUntil ([&] { return window->isShowing() && window->getPeer() != nullptr; }))
            return ::testing::AssertionFailure() << "the window does not show";

        auto& entries = *window->getBrowserPanel()->getListForMode (browserModePresets);
        for (const char* name : {"Dragged One", "Dragged Two", "Dragged Three"})
        {
            // Added before its fields are set, so size() already counts it: ids run 0, 1, 2 and
            // the number given to presetFile 1, 2, 3.
            auto* e = entries.add (new BrowserEntry());
            e->name = name;
            e->id = entries.size() - 1;
            e->path = juce::String ("/nowhere/") + name + ".syx";
            e->kind = browserEntryPreset;
            // The content is held in the entry itself, as its path is only a made-up one.
            e->data = blockOf (presetFile (21, name, entries.size()));
        }
        window->getBrowserPanel()->refreshList ({});
        return ::testing::AssertionSuccess();
    }

    static juce::Point<int> centreOf (juce::Component& c)
    {
        return c.localPointToGlobal (juce::Point<int> (c.getWidth() / 2, c.getHeight() / 2));
    }

    // Leaves the button down on success, so the caller decides when to drop. The pointer travels
    // in small steps because JUCE starts and tracks a drag from mouse movement.
    static bool pressAndDrag (juce::Point<int> from, juce::Point<int> to)
    {
        if (!runXdotool (pointerTo (from)) || !runXdotool ({"mousedown", "1"}))
            return false;
        // Multiplying before dividing keeps the integer steps even: over 105 pixels step 1 gives
        // 105 * 1 / 10 = 10 and step 10 exactly 105.
        for (int step = 1; step <= 10; ++step)
            if (!runXdotool (pointerTo (from + (to - from) * step / 10)))
                return false;
        return runXdotool (pointerTo (to));
    }

    juce::String slotName (int index) const
    {
        juce::String name;
        window->getCurrentMemory().slots.getSlotName (index, name);
        return name;
    }

    // Members are destroyed in reverse order, so the window, declared last, goes before the
    // device, skin context and host it uses. The link and config precede the device because its
    // constructor takes them.
    ScriptedUiServices ui;
    FakeManagerLink link;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    DragTestDevice device{link, config};
    TestPanelContext parts;
    TestScreenHost host;
    DragTestOwner owner;
    std::unique_ptr<VekManageDialog> window;
};
} // namespace

TEST_F (ManagerBrowserDragWindow, BrowserCellsDraggedOntoAGridCellFillConsecutiveSlots)
{
    ASSERT_TRUE (showWindow());
    auto& browserList = *window->getBrowserPanel()->getListControl();
    auto& grid = *window->getGrid();
    ASSERT_TRUE (browserList.isShowing());
    // Selects cell 0 alone, then adds cell 2, leaving a gap at cell 1. The drag starts on a
    // selected cell and carries both.
    browserList.setCellSelected (0, true, true, false);
    browserList.setCellSelected (2, true, false, false);

    ASSERT_TRUE (pressAndDrag (centreOf (*browserList.getCell (2)), centreOf (*grid.getCell (4))));
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));

    // The drop is handled in the message loop, so wait for it; -1 means that no slot has changed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window->getCurrentMemory().slots.firstChangedSlot() != -1; }))
        << "nothing was placed";
    EXPECT_TRUE (ui.getCalls().empty());
    // The gap in the selection is not kept: browser cells 0 and 2 land in slots 4 and 5, in list
    // order, and neighbours 3 and 6 keep their names.
    EXPECT_EQ (slotName (4), "Dragged One");
    EXPECT_EQ (slotName (5), "Dragged Three");
    EXPECT_EQ (slotName (3), "Slot 3");
    EXPECT_EQ (slotName (6), "Slot 6");
    juce::Array<int> changed;
    window->getCurrentMemory().slots.getChangedSlots (changed);
    EXPECT_EQ (changed, (juce::Array<int>{4, 5}));
    // The selection moves to the filled slots, replacing whatever was selected at opening.
    for (int i = 0; i < grid.getNumCells(); ++i)
        EXPECT_EQ (grid.getCell (i)->isSelected(), i == 4 || i == 5) << i;
}

TEST_F (ManagerBrowserDragWindow, AGridCellDraggedOntoTheBrowserIsRefused)
{
    ASSERT_TRUE (showWindow());
    auto& browserList = *window->getBrowserPanel()->getListControl();
    auto& grid = *window->getGrid();
    grid.setCellSelected (1, true, true, false);

    ASSERT_TRUE (pressAndDrag (centreOf (*grid.getCell (1)), centreOf (*browserList.getCell (1))));
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));

    // The refusal is the first ui call and marks the end of the drop, so the unchanged browser
    // list and slots can be checked after it.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !ui.getCalls().empty(); }));
    EXPECT_EQ (ui.getCalls()[0].text, BrowserListComponent::gridDragRefusal);
    EXPECT_EQ (window->getBrowserPanel()->getListForMode (browserModePresets)->size(), 3);
    EXPECT_EQ (window->getCurrentMemory().slots.firstChangedSlot(), -1);
}
