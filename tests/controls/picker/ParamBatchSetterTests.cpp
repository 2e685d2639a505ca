// The batch parameter setter against the simulated device: its check list of presets in the
// picker, the wait for the preset names, and SAVE setting one parameter in the chosen presets,
// also when the job is busy or refused.

#include "PickerTestSupport.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/picker/ZQ3ParamBatchSetter.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/windows/PaintHelpers.h"

#include <array>
#include <cstring>
#include <map>

using namespace devicetest;

namespace
{
constexpr int amp = SimDeviceState::ampBlock;

/** A value of one channel of a block in the device's edit buffer. */
float valueIn (SimDeviceState& s, int blockId, int channel, int parameter)
{
    // The block is looked up rather than indexed, because a block that the edit buffer does not
    // hold has no entry in the map.
    const auto& blocks = s.getEditBuffer().blocks;
    const auto it = blocks.find (blockId);
    // A block missing from the edit buffer reads as the parameter's default. The result of
    // findParameter is used without a check, so the block and parameter must be ones the simulated
    // content knows.
    if (it == blocks.end())
        return SimContent::findParameter (blockId, parameter)->defaultValue;
    return it->second.channels[(size_t)channel][(size_t)parameter];
}

// Puts a real picker and setter on top of the job fixture's manager, device, clock and user
// interface. Jobs started by a test stay running until the test runs them to their end, which is
// what lets the busy and waiting states be looked at.
class ParamBatchSetterTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the manager, the device and the configuration used
        // below belong to it. The depot gets its colour entries before the window is built on it.
        JobsOnDeviceTest::SetUp();
        manager.setConnected (true);
        manager.setPresetState (currentPreset(), false);
        PickerTest::fillColourEntries (depot, shippedEditorSkin());
        picker = std::make_unique<PickerWindow> (PickerTest::overlayWidth, PickerTest::overlayHeight, "PickerWindow",
                                                 &config, &shippedEditorSkin(), &depot);
        setter = std::make_unique<ZQ3ParamBatchSetter> (picker.get(), &manager, &config);
    }

    void TearDown() override
    {
        // The setter goes first: its destructor closes a list it still has open and stops
        // listening to the manager, so picker and manager are both still there at that point.
        setter.reset();
        picker.reset();
        JobsOnDeviceTest::TearDown();
    }

    /** The manager holds `count` preset names (the fixture starts it with ten). */
    void holdNames (int count, const std::map<int, juce::String>& special = {})
    {
        // The first ten names are already held, so only the rest are appended: holdNames (104)
        // adds "Preset 10" to "Preset 103". A count of ten or less adds nothing.
        for (int i = 10; i < count; ++i)
            effects.addValueString (1, EffectManager::presetNamesParameterId, "Preset " + juce::String (i));
        // Special names are written after the list has been filled, so that each index already
        // exists and is replaced.
        for (const auto& [index, name] : special)
            manager.setPresetName (index, name);
        juce::StringArray names;
        manager.getPresetNames (names, false);
        // With a count below ten the fixture's ten names remain, hence the jmax. A failing ASSERT
        // leaves this helper only, and the calling test goes on.
        ASSERT_EQ (names.size(), juce::jmax (10, count));
    }

    /** Tells the manager's listeners of a notification, as the main timer does. */
    void deliver (int code)
    {
        // The code has to be posted and then taken before the listeners are told. The sending is
        // synchronous, so the setter has already reacted when this returns and the test can check
        // it at once.
        manager.postNotification (code);
        ASSERT_TRUE (manager.takePendingNotification());
        manager.sendSynchronousChangeMessage();
    }

    /** Lets the running name refresh end and tells the listeners. */
    void finishNameRefresh()
    {
        // Running the job to its end does not by itself tell the setter anything here. The
        // notification that follows is what ends its waiting.
        ASSERT_TRUE (runToEnd (DeviceJob::refreshPresetNames));
        deliver (notifyPresetNamesEnded);
    }

    /** Ticks these presets in the open list and clicks SAVE; the setter hears of it. */
    void saveWith (const std::vector<int>& ids)
    {
        // The list must already be open. In tests that start without all the names, that means
        // calling finishNameRefresh first.
        ASSERT_TRUE (picker->isVisible());
        PickerTest::selectIds (*picker, ids);
        // Moves the clock one millisecond beyond the picker's opening guard, so that the guard
        // plays no part in what SAVE does.
        clock.advance (PickerWindow::openingGuardMs + 1);
        picker->saveSelection();
        // The picker hands its result over as a pending message. Until it is dispatched the setter
        // knows nothing of the click, and the checks after this call would come too early.
        picker->dispatchPendingMessages();
    }

    static juce::Array<int> selectedIds (const PickerWindow& p)
    {
        juce::Array<ScrollableListCell*> cells;
        p.getList()->getSelectedCells (cells);
        juce::Array<int> ids;
        for (auto* c : cells)
            ids.add (c->getId());
        return ids;
    }

    static ZQ3ParamBatchSetter::Target ampTarget (int parameter)
    {
        return {static_cast<juce::uint16> (amp), static_cast<juce::uint16> (parameter),
                ZQ3ParamBatchSetter::valueKindFloat};
    }

    float ampValueInPreset (int preset, int channel, int parameter)
    {
        // Reading a preset selects it on the device, so the device stays on that preset
        // afterwards. A test that depends on the current preset has to select it again after its
        // reads, or check it before them.
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.selectPreset (preset); });
        return device->inspect ([&] (SimDeviceState& s) { return valueIn (s, amp, channel, parameter); });
    }

    // The picker keeps a pointer to the depot and the setter one to the picker. Members are
    // destroyed in reverse order, so this order keeps each one alive longer than its user.
    ZQ3ImageDepot depot;
    std::unique_ptr<PickerWindow> picker;
    std::unique_ptr<ZQ3ParamBatchSetter> setter;
};
} // namespace

//==============================================================================
// The list

TEST_F (ParamBatchSetterTest, EveryPresetIsListedByLocationWithTheBanksBandedInTurn)
{
    holdNames (104, {{5, "<EMPTY>"}, {7, "  Spaced Name  "}});
    // Preset 12 is made current without edits, so that the list can be checked for opening on it.
    manager.setPresetState (12, false);
    setter->start ({}, 0, -1);

    // All 104 names are held already, so the list opens straight away and no refresh is started.
    EXPECT_FALSE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
    ASSERT_TRUE (setter->isPickerOpen());
    const auto& items = picker->getItems();
    ASSERT_EQ (items.size(), 104u);

    struct LabelCase
    {
        int index;
        const char* label;
        bool banded;
    };
    // Four presets share a letter: index / 4 gives the letter and index % 4 + 1 the number. Index
    // 100 gives 25 and 0, so Z1. Even letters counted from A = 0 are banded, so C (2) is and Z
    // (25) is not.
    const LabelCase cases[] = {{0, " A1 ", true},   {3, " A4 ", true},    {4, " B1 ", false},
                               {7, " B4 ", false},  {8, " C1 ", true},    {11, " C4 ", true},
                               {12, " D1 ", false}, {100, " Z1 ", false}, {103, " Z4 ", false}};
    for (const auto& c : cases)
    {
        const auto& item = items[(size_t)c.index];
        EXPECT_EQ (item.id, c.index);
        EXPECT_EQ (item.numberText, c.label) << c.index;
        EXPECT_EQ (item.banded, c.banded) << c.index;
        EXPECT_EQ (item.bandColour, 0xFF292929u) << c.index;
        EXPECT_FALSE (item.hasBackground) << c.index;
        EXPECT_EQ (item.numberJustification, juce::Justification::centred);
        EXPECT_EQ (item.nameJustification, juce::Justification::centredLeft);
    }

    // An empty preset keeps its marker text but gets a grey name colour of its own. Index 7 shows
    // that other names lose the spaces around them and keep the default colour.
    EXPECT_EQ (items[5].nameText, "<EMPTY>");
    EXPECT_TRUE (items[5].hasNameColour);
    EXPECT_EQ (items[5].nameColour, 0xFF666666u);
    EXPECT_EQ (items[7].nameText, "Spaced Name");
    EXPECT_FALSE (items[7].hasNameColour);
    EXPECT_EQ (items[30].nameText, "Preset 30");
    EXPECT_EQ (picker->getCurrentItemId(), 12);

    // The list paints the bands: A1 on one, B1 on none.
    auto* list = picker->getList();
    // The pixel checks below rely on cell index and preset number being the same, so that is made
    // certain first. Neither cell is the current preset 12, whose selection could change what is
    // painted.
    ASSERT_EQ (list->getCell (0)->getId(), 0);
    ASSERT_EQ (list->getCell (4)->getId(), 4);
    EXPECT_EQ (PaintHelpers::paintToImage (*list->getCell (0)).getPixelAt (3, 2).getARGB(), 0xFF292929u);
    EXPECT_EQ (PaintHelpers::paintToImage (*list->getCell (4)).getPixelAt (3, 2).getAlpha(), 0);
}

TEST_F (ParamBatchSetterTest, ThePickerShowsACheckListWithSaveAndCancelInColumnsOf24)
{
    holdNames (104);
    setter->start ({}, 0, -1);
    ASSERT_TRUE (picker->isVisible());

    EXPECT_TRUE (picker->getSaveButton()->isVisible());
    EXPECT_TRUE (picker->getCancelButton()->isVisible());
    EXPECT_FALSE (picker->getManageButton()->isVisible());
    EXPECT_FALSE (picker->getRefreshButton()->isVisible());
    EXPECT_TRUE (picker->getTitleLabel()->isVisible());
    EXPECT_EQ (picker->getTitleLabel()->getText(),
               "Set in Mulitiple Presets: Select one or more presets below and then click SAVE");

    auto* list = picker->getList();
    EXPECT_TRUE (list->isMultiSelection());
    EXPECT_EQ (list->getRows(), 24);
    // 104 entries in columns of 24 fill four columns and leave 8 for a fifth.
    EXPECT_EQ (list->getColumns(), 5);
    int index = -1;
    // Row 0 of column 1 is entry 24, which shows that the list runs down each column before it
    // moves to the next one.
    ASSERT_TRUE (list->getIndexAt (0, 1, index));
    EXPECT_EQ (index, 24);

    // Closing gives the picker back as it was for the next caller.
    EXPECT_TRUE (setter->closeList());
    EXPECT_FALSE (picker->isVisible());
    EXPECT_FALSE (picker->getSaveButton()->isVisible());
    EXPECT_TRUE (picker->getManageButton()->isVisible());
    // The return value tells whether there was a list of the setter's to close, so a second call
    // gives false.
    EXPECT_FALSE (setter->closeList());
}

TEST_F (ParamBatchSetterTest, TheEditedNameOfTheCurrentPresetStandsInTheList)
{
    holdNames (104);
    // Preset 20 is current and edited under a new name, while the held list still says "Preset
    // 20". Only this one entry takes the edited name, and its neighbour keeps the held one.
    manager.setPresetState (20, true, {}, {}, "Edited Here");
    setter->start ({}, 0, -1);
    ASSERT_TRUE (picker->isVisible());
    EXPECT_EQ (picker->getItems()[20].nameText, "Edited Here");
    EXPECT_EQ (picker->getItems()[21].nameText, "Preset 21");
}

//==============================================================================
// Waiting for the names

TEST_F (ParamBatchSetterTest, WithNamesMissingTheListShowsOnlyOnceTheirRefreshHasEnded)
{
    // With real workers the refresh truly reads the names from the simulated device. Only ten of
    // the 104 are held at this point, so start cannot show the list yet.
    manager.realWorkers = true;
    // The name is changed on the device alone, so it can reach the list only through the refresh.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (60, "From The Device"); });
    setter->start ({}, 0, -1);

    EXPECT_FALSE (picker->isVisible());
    EXPECT_TRUE (setter->isRefreshPending());
    EXPECT_TRUE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());

    // Other notifications are not the names' end.
    deliver (notifyBatchSetEnded);
    EXPECT_FALSE (picker->isVisible());

    finishNameRefresh();
    EXPECT_FALSE (setter->isRefreshPending());
    ASSERT_TRUE (picker->isVisible());
    ASSERT_EQ (picker->getItems().size(), 104u);
    EXPECT_EQ (picker->getItems()[60].nameText, "From The Device");

    // A second end of the refresh does not open the list again once it was closed.
    setter->closeList();
    deliver (notifyPresetNamesEnded);
    EXPECT_FALSE (picker->isVisible());
}

// However the manager came to hold more names than the device has presets when their refresh
// ends (here the refresh's worker leaves the list as it was), no entry names a preset that
// the device does not have.
TEST_F (ParamBatchSetterTest, NamesBeyondTheDevicesPresetsAreNotListed)
{
    // 110 names are six more than the device has presets. A surplus makes start wait for a refresh
    // just as missing names do, and "Preset 104" to "Preset 109" are the entries that must not
    // appear.
    holdNames (110);
    setter->start ({}, 0, -1);
    EXPECT_FALSE (picker->isVisible());
    finishNameRefresh();

    ASSERT_TRUE (picker->isVisible());
    EXPECT_EQ (picker->getItems().size(), 104u);
    EXPECT_EQ (picker->getItems().back().numberText, " Z4 ");
    EXPECT_EQ (setter->getPresetNames().size(), 104);
}

TEST_F (ParamBatchSetterTest, ARefreshAlreadyRunningIsWaitedForNotStartedAgain)
{
    manager.realWorkers = true;
    ASSERT_TRUE (manager.refreshPresetNames());
    // The count is taken after the first refresh was requested, so an unchanged count later shows
    // that start queued no second one.
    const auto queued = manager.getNumQueuedJobs();
    setter->start ({}, 0, -1);
    EXPECT_TRUE (setter->isRefreshPending());
    EXPECT_EQ (manager.getNumQueuedJobs(), queued);
    finishNameRefresh();
    EXPECT_TRUE (picker->isVisible());
}

//==============================================================================
// SAVE

struct ChannelCase
{
    // -1 stands for all four channels; otherwise this is the zero-based channel to set. The array
    // below tells for each channel whether its value must change.
    juce::int32 channel;
    std::array<bool, 4> changed;
};

class ParamBatchSetterSaveTest : public ParamBatchSetterTest, public ::testing::WithParamInterface<ChannelCase>
{
};

TEST_P (ParamBatchSetterSaveTest, SaveSetsTheParameterInEveryTickedPresetOnTheDevice)
{
    manager.realWorkers = true;
    const int p = continuousAmpParameter();
    ASSERT_GE (p, 0);
    const float before = ampValueInPreset (9, 0, p);
    // The new value must be clearly different from the old one. Below 0.5 it becomes 0.8 and
    // otherwise 0.2, a distance of at least 0.3 for a value between 0 and 1, far above the
    // tolerance of 0.001.
    const float x = before < 0.5f ? 0.8f : 0.2f;
    // One starting value serves for all the later comparisons, so the three presets must agree on
    // it in all four channels.
    for (int preset : {6, 7, 9})
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR (ampValueInPreset (preset, c, p), before, 1e-3f) << preset << ", channel " << c;

    // The reads above have left the device on preset 9. It goes back to 3, and the manager is told
    // the same, so that the job starts from a preset that is not ticked.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.selectPreset (3); });
    manager.setPresetState (3, false);
    holdNames (104);
    const auto channel = GetParam().channel;
    setter->start (ampTarget (p), ZQ3ParamBatchSetter::floatBits (x), channel);
    saveWith ({6, 9});

    EXPECT_FALSE (picker->isVisible());
    EXPECT_FALSE (setter->isPickerOpen());
    ASSERT_TRUE (runTransfer (DeviceJob::batchSetParameter));
    EXPECT_EQ (manager.getJob (DeviceJob::batchSetParameter).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_TRUE (ui.getCalls().empty());
    // This has to be checked before the loops below, because reading the values selects other
    // presets.
    EXPECT_EQ (currentPreset(), 3);

    // Each preset is selected afresh for the read, so the change has to be in the preset itself
    // and not just in an edit buffer left over from the job.
    for (int preset : {6, 9})
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR (ampValueInPreset (preset, c, p), GetParam().changed[(size_t)c] ? x : before, 1e-3f)
                << "preset " << preset << ", channel " << c;
    // Preset 7 lies between the ticked 6 and 9, so setting a whole range instead of the ticked
    // presets would show here.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR (ampValueInPreset (7, c, p), before, 1e-3f) << "unticked preset, channel " << c;
}

INSTANTIATE_TEST_SUITE_P (Channels, ParamBatchSetterSaveTest,
                          ::testing::Values (ChannelCase{-1, {true, true, true, true}},
                                             ChannelCase{2, {false, false, true, false}}));

TEST_F (ParamBatchSetterTest, TheJobGetsTheTickedPresetsTheTargetTheValueAndTheChannel)
{
    holdNames (104);
    // The numbers are mere patterns: their bytes all differ, so a swapped byte or field shows in
    // the comparison below.
    const ZQ3ParamBatchSetter::Target target{0x1234, 0x0567, ZQ3ParamBatchSetter::valueKindInteger};
    setter->start (target, 0xA1B2C3D4u, 3);
    saveWith ({40, 2, 77});

    auto& job = manager.getJob (DeviceJob::batchSetParameter);
    ASSERT_TRUE (job.isRunning());
    // The presets were ticked as 40, 2, 77 but reach the job in list order.
    EXPECT_EQ (job.idList, (juce::Array<juce::int32>{2, 40, 77}));
    EXPECT_EQ (job.value, 3);
    // The target travels as eight bytes, low byte first: 0x1234 becomes 34 12 and 0x0567 becomes
    // 67 05, followed by 1 for the integer kind and three zeros. The value is laid out the same
    // way, so 0xA1B2C3D4 starts with D4.
    const juce::uint8 expectedTarget[] = {0x34, 0x12, 0x67, 0x05, 1, 0, 0, 0};
    const juce::uint8 expectedValue[] = {0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_EQ (std::memcmp (job.batchTarget, expectedTarget, sizeof (expectedTarget)), 0);
    EXPECT_EQ (std::memcmp (job.batchValue, expectedValue, sizeof (expectedValue)), 0);
}

TEST_F (ParamBatchSetterTest, SaveWhileTheJobRunsKeepsThePickerOpenWithTheSelectionAndSaysWhy)
{
    holdNames (104);
    // Starts the job directly for preset 1, so that it is already busy when SAVE asks for it.
    ASSERT_TRUE (manager.batchSetParameter ({1}, -1, {}));
    auto& job = manager.getJob (DeviceJob::batchSetParameter);

    setter->start (ampTarget (12), ZQ3ParamBatchSetter::floatBits (0.5f), -1);
    saveWith ({6, 9});

    EXPECT_TRUE (picker->isVisible());
    EXPECT_TRUE (setter->isPickerOpen());
    EXPECT_EQ (selectedIds (*picker), (juce::Array<int>{6, 9}));
    // The running job must keep its own list. Were it overwritten with 6 and 9, the job would go
    // on with presets it was not started for.
    EXPECT_EQ (job.idList, (juce::Array<juce::int32>{1}));
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (ui.getCalls()[0].text, ZQ3ParamBatchSetter::jobRunningText);

    // Once the earlier job has ended, the same choice goes through.
    ASSERT_TRUE (runToEnd (DeviceJob::batchSetParameter));
    // The picker has stayed open since saveWith moved the clock, so the opening guard is over and
    // the ticks are still set. Nothing has to be chosen again.
    picker->saveSelection();
    picker->dispatchPendingMessages();
    EXPECT_FALSE (picker->isVisible());
    EXPECT_TRUE (job.isRunning());
    EXPECT_EQ (job.idList, (juce::Array<juce::int32>{6, 9}));
}

TEST_F (ParamBatchSetterTest, ARefusedSaveKeepsThePickerOpenAndSaysSo)
{
    holdNames (104);
    // The edited preset would be left: the user answers Cancel to discarding it.
    manager.setPresetState (currentPreset(), true);
    config.promptEdited = true;
    ui.answerBool (false);

    setter->start (ampTarget (12), ZQ3ParamBatchSetter::floatBits (0.5f), -1);
    saveWith ({4, 5});

    EXPECT_FALSE (manager.getJob (DeviceJob::batchSetParameter).isRunning());
    EXPECT_TRUE (picker->isVisible());
    EXPECT_EQ (selectedIds (*picker), (juce::Array<int>{4, 5}));
    // The order matters: first the question about the edited preset, then, after the answer
    // Cancel, the message that nothing was set.
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
    EXPECT_EQ (ui.getCalls()[1].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[1].text, ZQ3ParamBatchSetter::refusedText);
}

TEST_F (ParamBatchSetterTest, CancelAndCloseEndTheListWithoutAJob)
{
    holdNames (104);
    // The casts give both buttons one type, without which the braced list has none to deduce. The
    // second round also shows that the setter can be started again after a cancelled list.
    for (auto* button : {static_cast<juce::Button*> (picker->getCancelButton()),
                         static_cast<juce::Button*> (picker->getCloseButton())})
    {
        setter->start (ampTarget (12), 0, -1);
        ASSERT_TRUE (picker->isVisible());
        PickerTest::selectIds (*picker, {3});
        picker->buttonClicked (button);
        picker->dispatchPendingMessages();
        EXPECT_FALSE (picker->isVisible());
        EXPECT_FALSE (setter->isPickerOpen());
        EXPECT_FALSE (manager.getJob (DeviceJob::batchSetParameter).isRunning());
    }
    EXPECT_TRUE (ui.getCalls().empty());
}

//==============================================================================
// Lifetime and sharing the picker

TEST_F (ParamBatchSetterTest, AListOfAnotherCallerIsNeitherTakenForOursNorClosed)
{
    holdNames (104);
    setter->start ({}, 0, -1);
    ASSERT_TRUE (setter->isPickerOpen());

    // Someone closes the picker and opens it with a list of their own.
    picker->closePicker();
    PickerTest::ResultListener other (*picker);
    picker->showList (&other, PickerTest::numberedItems ({"One", "Two"}), {}, 1, {});
    // The picker is visible, yet the list in it belongs to another listener. The setter therefore
    // cannot go by visibility alone when it says whether its own list is open.
    EXPECT_FALSE (setter->isPickerOpen());
    EXPECT_FALSE (setter->closeList());
    EXPECT_TRUE (picker->isVisible());

    // Deleting the setter leaves the other list alone.
    setter.reset();
    EXPECT_TRUE (picker->isVisible());
}

TEST_F (ParamBatchSetterTest, DeletingTheSetterClosesItsListAndStopsListening)
{
    holdNames (104);
    setter->start ({}, 0, -1);
    ASSERT_TRUE (picker->isVisible());
    PickerTest::selectIds (*picker, {2});
    clock.advance (PickerWindow::openingGuardMs + 1);
    picker->saveSelection(); // a result on its way while the setter goes
    setter.reset();
    EXPECT_FALSE (picker->isVisible());
    // The result saved above is still pending here. It must neither reach the deleted setter nor
    // start a job, and the same goes for the manager's notification sent next.
    picker->dispatchPendingMessages();
    deliver (notifyPresetNamesEnded);
    EXPECT_FALSE (manager.getJob (DeviceJob::batchSetParameter).isRunning());
}

TEST_F (ParamBatchSetterTest, APickerDeletedFirstIsNotTouched)
{
    holdNames (104);
    setter->start ({}, 0, -1);
    picker.reset();
    // The picker went away with the setter's list still open. The setter has to notice this
    // itself, since a plain pointer to the window would now dangle.
    EXPECT_FALSE (setter->isPickerOpen());
    EXPECT_FALSE (setter->closeList());
    setter->start ({}, 0, -1); // nothing to show it in
    EXPECT_FALSE (setter->isPickerOpen());
}

TEST_F (ParamBatchSetterTest, WithoutADeviceManagerStartOnlyStoresItsArguments)
{
    // A second setter on the same picker, with no manager to ask for names or to start a job with.
    ZQ3ParamBatchSetter alone (picker.get(), nullptr, &config);
    const ZQ3ParamBatchSetter::Target target{66, 14, ZQ3ParamBatchSetter::valueKindFloat};
    alone.start (target, ZQ3ParamBatchSetter::floatBits (0.25f), 1);

    EXPECT_FALSE (picker->isVisible());
    EXPECT_FALSE (alone.isRefreshPending());
    EXPECT_EQ (alone.getTarget().effectId, 66);
    EXPECT_EQ (alone.getTarget().parameterId, 14);
    EXPECT_EQ (alone.getValue(), ZQ3ParamBatchSetter::floatBits (0.25f));
    EXPECT_EQ (alone.getChannel(), 1);
    // The fixture's manager holds only ten names, so a start that reached it would have begun a
    // refresh.
    EXPECT_FALSE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
}
