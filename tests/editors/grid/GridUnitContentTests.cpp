// The block grid against the simulated device through the real link and the device
// manager's own workers: deleting, moving and placing blocks, link types, the routing
// cell, the cells' menu, keys, double clicks and the job notices.

#include "GridOnDeviceFixture.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "controls/buttons/RectTextButton.h"
#include "device/jobs/DeviceJobs.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"

using namespace devicetest;

namespace
{
constexpr int presetControl = 206;

class GridOnDeviceTest : public GridOnDevice
{
protected:
    /** The screen's commands, block edits and insert menu, recorded. */
    struct GridHost : TestScreenHost
    {
        explicit GridHost (GridOnDeviceTest& t)
            : test (t)
        {
        }
        bool invokeCommand (int id) override
        {
            test.commands.add (id);
            return true;
        }
        bool invokeEditBlock (int id) override
        {
            test.edited.add (id);
            return test.target.invokeEditBlock (id);
        }
        bool showBlockInEditor (int id) override
        {
            test.shown.add (id);
            return true;
        }
        void invokeInsertBlock (int type) override { test.inserted.add (type); }
        void addInsertMenuItems (juce::PopupMenu& menu, int) override { menu.addItem (2000 | (58 << 16), "Amp 1"); }

        GridOnDeviceTest& test;
    };

    ScreenHost& screen() override { return gridHost; }

    /** The function-1 commands to the preset controller the device received. */
    std::vector<SimWire::Command> presetControlCommands()
    {
        std::vector<SimWire::Command> found;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (r.bytes, c) && c.effectId == presetControl && c.action == 1)
                found.push_back (c);
        }
        return found;
    }

    void paintGrid()
    {
        juce::Image image (juce::Image::ARGB, grid->getWidth(), grid->getHeight(), true);
        juce::Graphics g (image);
        grid->paintEntireComponent (g, false);
    }

    juce::MouseEvent doubleClickOn (juce::Component& c)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                 {5.0f, 5.0f}, now, 2, false);
    }

    ZQ3CommandTarget target{{&manager, &config, link.get(), nullptr, nullptr}};
    juce::Array<int> commands, edited, shown, inserted;
    GridHost gridHost{*this};
};
} // namespace

TEST_F (GridOnDeviceTest, CellsShowThePresetsSlotsInTheRowWithoutRouting)
{
    const int xs[] = {90, 187, 284, 381};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE (grid->getCell (i), nullptr);
        EXPECT_EQ (grid->getCell (i)->getBlockId(), ids[(size_t)i]) << i;
        EXPECT_EQ (grid->getCell (i)->getGridColumn(), i);
        EXPECT_EQ (grid->getCell (i)->getPosition(), juce::Point<int> (xs[i], 168));
        EXPECT_TRUE (grid->getCell (i)->isVisible());
    }
    EXPECT_FALSE (grid->getCell (4)->isVisible());
    ASSERT_NE (grid->getInputButton(), nullptr);
    ASSERT_NE (grid->getOutputButton(), nullptr);
    EXPECT_EQ (grid->getInputButton()->getPosition(), juce::Point<int> (46, 200));
    EXPECT_EQ (grid->getOutputButton()->getPosition(), juce::Point<int> (468, 200));
    EXPECT_TRUE (depot.cursors[0] != juce::MouseCursor()); // the skin's "Move" cursor
}

TEST_F (GridOnDeviceTest, DeleteEmptiesOnlyAnFxSlotAndKeepsItSelected)
{
    const auto before = slotsOnDevice();

    grid->selectColumn (GridUnitContent::inputColumn, false);
    EXPECT_FALSE (grid->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (grid->getNumPendingRequests(), 0);

    grid->selectColumn (2, false);
    EXPECT_TRUE (grid->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    ASSERT_TRUE (settleGrid());

    const auto sent = presetControlCommands();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].parameterId, 17);
    EXPECT_EQ (SimWire::getFloat (sent[0].data, 0), 0.0f);
    const auto after = slotsOnDevice();
    EXPECT_EQ (after[2], 0);
    EXPECT_EQ (after[0], before[0]);
    EXPECT_EQ (after[3], before[3]);

    // The slot is selected again at the next paint, whatever happened to the selection.
    grid->deselectAllCells();
    paintGrid();
    int column = -9;
    ASSERT_TRUE (grid->getSelectedSlot (column));
    EXPECT_EQ (column, 2);
}

TEST_F (GridOnDeviceTest, DroppingACellOnAnotherRunsBlockMoveAndTheDeviceFollows)
{
    const auto before = slotsOnDevice();

    grid->blockMoved (0, 2, false);
    auto& job = manager.getJob (DeviceJob::blockMove);
    ASSERT_TRUE (job.isRunning());
    const auto packed = (2 << 8) | (0 << 4) | 0;
    EXPECT_EQ (job.argument, packed);

    // A drop while the job runs is ignored.
    grid->blockMoved (1, 3, true);
    EXPECT_EQ (job.argument, packed);

    ASSERT_TRUE (runTransfer (DeviceJob::blockMove));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    const std::array<int, 4> swapped{before[2], before[1], before[0], before[3]};
    EXPECT_EQ (slotsOnDevice(), swapped);

    // With the replace flag the block passes the slots between, which move up one.
    grid->blockMoved (0, 2, true);
    ASSERT_TRUE (runTransfer (DeviceJob::blockMove));
    const std::array<int, 4> moved{swapped[1], swapped[2], swapped[0], swapped[3]};
    EXPECT_EQ (slotsOnDevice(), moved);

    publishSlots();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (grid->getCell (i)->getBlockId(), moved[(size_t)i]) << i;
}

TEST_F (GridOnDeviceTest, PlacingABlockGoesToTheSelectedSlotOnly)
{
    const auto& candidates = SimContent::slotCandidates();
    ASSERT_GE (candidates.size(), 5u);
    const int fresh = candidates[4];

    EXPECT_FALSE (grid->placeBlockInSelectedSlot (fresh)); // nothing selected
    grid->selectColumn (GridUnitContent::outputColumn, false);
    EXPECT_FALSE (grid->placeBlockInSelectedSlot (fresh));

    grid->blockDropped (0, 1, static_cast<juce::uint16> (fresh), true);
    ASSERT_TRUE (settleGrid());
    EXPECT_EQ (slotsOnDevice()[1], fresh);
    EXPECT_EQ (presetControlCommands().size(), 1u);
}

TEST_F (GridOnDeviceTest, AParallelSlotShowsStackedAfterTheNextListPoll)
{
    EXPECT_FALSE (grid->setLinkType (0, 1));
    EXPECT_FALSE (grid->setLinkType (4, 1));
    EXPECT_TRUE (grid->setLinkType (1, 1));
    ASSERT_TRUE (settleGrid());
    const auto sent = presetControlCommands();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].parameterId, 20);
    const auto onDevice =
        device->inspect ([] (SimDeviceState& s) { return static_cast<int> (s.getValue (presetControl, 20)); });
    EXPECT_EQ (onDevice, 1);

    // The list poll reads the flags back from the device.
    juce::Array<juce::int32> flags;
    for (int k = 0; k < 4; ++k)
        flags.add (device->inspect ([k] (SimDeviceState& s)
                                    { return static_cast<juce::int32> (s.getValue (presetControl, 19 + k)); }));
    manager.setPolledPatchValues (flags);
    grid->updateFromDevice();
    paintGrid();

    EXPECT_EQ (grid->getCell (0)->getPosition(), juce::Point<int> (138, 117));
    EXPECT_EQ (grid->getCell (1)->getPosition(), juce::Point<int> (138, 219));
    EXPECT_EQ (grid->getCell (2)->getPosition(), juce::Point<int> (235, 168));
    EXPECT_EQ (grid->getCell (3)->getPosition(), juce::Point<int> (332, 168));
}

TEST_F (GridOnDeviceTest, TheRoutingCellTakesItsPlaceAndHasNoMenu)
{
    ParameterValueInfo answer;
    answer.effectId = presetControl;
    answer.parameterId = GridUnitContent::routingParameterId;
    answer.intValue = 3;
    grid->onParameterValue (answer);

    ASSERT_EQ (grid->getRoutingPosition(), 3);
    auto* routing = grid->getCell (2);
    EXPECT_EQ (routing->getBlockId(), ID_4CM);
    EXPECT_EQ (routing->getGridColumn(), GridUnitContent::routingColumn);
    EXPECT_FALSE (routing->isDragAndDropEnabled());
    EXPECT_TRUE (grid->getCell (4)->isVisible());
    EXPECT_EQ (grid->getCell (3)->getGridColumn(), 2);
    EXPECT_EQ (grid->getCell (0)->getPosition(), juce::Point<int> (44, 168));
    EXPECT_EQ (grid->getInputButton()->getPosition(), juce::Point<int> (6, 200));

    grid->cellContextMenu (routing);
    EXPECT_TRUE (ui.getCalls().empty());

    // An FX cell's menu opens, and an insert item places through the command target.
    ui.answerMenu (2000 | (58 << 16));
    grid->cellContextMenu (grid->getCell (0));
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "menu");
    EXPECT_EQ (inserted, juce::Array<int> ({58}));

    // Selecting the routing cell asks for the routing options instead of an editor.
    routing->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (commands.contains (CommandIds::routingOptions));
    EXPECT_FALSE (grid->placeBlockInSelectedSlot (0));
}

TEST_F (GridOnDeviceTest, AnInsertChosenAfterTheSelectionChangedUnderTheMenuIsDropped)
{
    struct Case
    {
        const char* what;
        std::function<void (GridUnitContent&)> meanwhile;
        bool inserts;
    };
    const Case cases[] = {
        {"nothing changes", [] (GridUnitContent&) {}, true},
        {"another slot is selected", [] (GridUnitContent& g) { g.selectColumn (2, false); }, false},
        {"a definitions read clears the selection",
         [] (GridUnitContent& g) { g.handleDeviceNotification (notifyAllDefinitionsStarted); }, false},
    };
    for (const auto& c : cases)
    {
        grid->handleDeviceNotification (notifyAllDefinitionsEnded);
        grid->selectColumn (1, false);
        inserted.clear();
        ui.whileMenuShows = [this, &c] { c.meanwhile (*grid); };
        ui.answerMenu (2000 | (58 << 16));
        grid->cellContextMenu (grid->getCell (1));
        ui.whileMenuShows = nullptr;
        EXPECT_EQ (inserted, c.inserts ? juce::Array<int> ({58}) : juce::Array<int>()) << c.what;
    }
}

TEST_F (GridOnDeviceTest, DoubleClickOnACellBypassesAndOnInputDoesNothing)
{
    grid->mouseDoubleClick (doubleClickOn (*grid->getInputButton()));
    EXPECT_TRUE (commands.isEmpty());
    grid->mouseDoubleClick (doubleClickOn (*grid->getCell (1)));
    EXPECT_EQ (commands, juce::Array<int> ({CommandIds::bypassEngage}));
}

TEST_F (GridOnDeviceTest, JobsDisableTheCellsAndTheEndOfAMoveEditsTheHoveredBlock)
{
    grid->selectColumn (1, false);
    grid->handleDeviceNotification (69); // "Block Move" starts
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (grid->getCell (i)->isEnabled()) << i;

    grid->setHoverBlockId (0);
    grid->handleDeviceNotification (70);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (grid->getCell (i)->isEnabled()) << i;
    EXPECT_EQ (edited, juce::Array<int> ({0})); // refused by the command target

    grid->handleDeviceNotification (15); // reading every definition clears the selection
    int column = 0;
    EXPECT_FALSE (grid->getSelectedSlot (column));
    EXPECT_FALSE (grid->getCell (0)->isEnabled());
    grid->handleDeviceNotification (16);
    EXPECT_TRUE (grid->getCell (0)->isEnabled());
    // Its end selects Input again, so that the editor shows a page; a selection made in
    // between stays.
    ASSERT_TRUE (grid->getSelectedSlot (column));
    EXPECT_EQ (column, GridUnitContent::inputColumn);
    grid->selectColumn (2, false);
    grid->handleDeviceNotification (16);
    ASSERT_TRUE (grid->getSelectedSlot (column));
    EXPECT_EQ (column, 2);

    grid->setConnected (false);
    EXPECT_FALSE (grid->getCell (0)->isEnabled());
    EXPECT_EQ (grid->getCell (0)->getBlockId(), 0);
}

TEST_F (GridOnDeviceTest, EscapeClearsTheSelectionOutsideExpertModeOnly)
{
    grid->selectColumn (1, false);
    EXPECT_TRUE (grid->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    int column = 0;
    EXPECT_FALSE (grid->getSelectedSlot (column));
    EXPECT_TRUE (shown.contains (0)); // the editor shows nothing

    grid->setExpertMode (true);
    EXPECT_EQ (grid->getPosition(), juce::Point<int> (14, 250));
    grid->selectColumn (1, false);
    EXPECT_FALSE (grid->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (grid->getSelectedSlot (column));
    EXPECT_EQ (column, 1);
    EXPECT_FALSE (grid->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier, 0)));
}

TEST_F (GridOnDeviceTest, ABlockRecordThatArrivesAfterItsSlotReachesTheCell)
{
    // The slots were published before any block record: the cells know only their blocks.
    ASSERT_EQ (grid->getCell (1)->getBlockId(), ids[1]);
    EXPECT_EQ (grid->getCell (1)->getBlockInfo().getBlockId(), 0);

    // The poller publishes the second slot's record, four channels on C, nothing else changes.
    manager.setPolledBlock (1, ids[1], 2, 4);
    grid->updateFromDevice();
    EXPECT_EQ (grid->getCell (1)->getBlockInfo().getBlockId(), ids[1]);
    EXPECT_EQ (grid->getCell (1)->getBlockInfo().getChannelCount(), 4);
    EXPECT_EQ (grid->getCell (1)->getChannel(), 2);

    // A later channel change on the device reaches the cell too.
    manager.setPolledBlock (1, ids[1], 3, 4);
    grid->updateFromDevice();
    EXPECT_EQ (grid->getCell (1)->getChannel(), 3);
}

// A cut empties a slot; the same block back in that slot (another preset holding it there, or
// the device's rearranging) comes with the record the cell had: the cell shows it again.
TEST_F (GridOnDeviceTest, ABlockBackInAnEmptiedSlotShowsAgain)
{
    manager.setPolledBlock (1, ids[1], 0, 4);
    grid->updateFromDevice();
    ASSERT_EQ (grid->getCell (1)->getBlockInfo().getBlockId(), ids[1]);

    grid->selectColumn (1, false);
    ASSERT_TRUE (grid->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    ASSERT_TRUE (settleGrid());
    ASSERT_EQ (slotsOnDevice()[1], 0);
    manager.setPolledBlock (1, 0, 0, 0);
    publishSlots();
    EXPECT_EQ (grid->getCell (1)->getBlockId(), 0);

    device->frontPanelEdit ([&] (SimDeviceState& s) { s.placeBlockIdInSlot (1, ids[1]); });
    manager.setPolledBlock (1, ids[1], 0, 4);
    publishSlots();
    EXPECT_EQ (slotsOnDevice()[1], ids[1]);
    EXPECT_EQ (grid->getCell (1)->getBlockId(), ids[1]);
    EXPECT_TRUE (grid->getCell (1)->isActive());
}

// Another preset (or scene) brings another block into the selected slot: the editor shows that
// block, not the one the old preset held there, and is not told again while nothing changes.
TEST_F (GridOnDeviceTest, AChangedPresetShowsTheSelectedSlotsNewBlockInTheEditor)
{
    const auto& candidates = SimContent::slotCandidates();
    ASSERT_GE (candidates.size(), 5u);
    const int other = candidates[4];
    grid->selectColumn (2, false);
    shown.clear();

    manager.setPresetState (currentPreset() + 1, false, {ids[0], ids[1], other, ids[3]});
    grid->updateFromDevice();
    ASSERT_EQ (grid->getSelectedBlockId(), other);
    ASSERT_FALSE (shown.isEmpty()) << "the editor still shows block " << ids[2];
    EXPECT_EQ (shown.getLast(), other);

    shown.clear();
    grid->updateFromDevice();
    EXPECT_TRUE (shown.isEmpty());
}
