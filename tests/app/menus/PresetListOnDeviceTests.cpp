// The preset list window through the command target, against the simulated device: the
// list opens in the picker once the names are read, a choice changes the device's preset,
// "Save a Copy..." asks and saves, and the other results close, keep or refresh the list.

#include "app/commands/SysExFileFixtures.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/picker/PickerTestSupport.h"
#include "controls/readouts/VekFxReadout.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "model/texts/LocalisedTextStore.h"
#include "model/texts/LocalisedTextTables.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/processes/TempFolder.h"

using namespace devicetest;

namespace
{
/** The main content's part that the preset list needs: the picker and its modal panels. */
struct PickerPanels final : public CommandPanels
{
    bool isModalPanelVisible() const override { return modal; }
    // Counts the calls and clears the flag, so a test can tell that a list command closed the
    // panels, and how often.
    bool closeModalPanels() override
    {
        ++modalCloses;
        modal = false;
        return true;
    }
    PickerWindow* getPicker() const override { return picker; }

    PickerWindow* picker = nullptr;
    bool modal = false;
    int modalCloses = 0;
};

// Joins a real picker and a real command target to the simulated device of the base fixture. A
// test invokes a command, runs the job it starts, hands the job's notification to the target and
// then looks at the picker, the device or the target's list mode. The panels hold only a raw
// pointer to the picker, which the fixture owns.
class PresetListOnDeviceTest : public JobsOnDeviceTest
{
protected:
    // The base fixture is set up first, as the manager is used right after it. The colour entries
    // are filled before the picker is built on the depot, and the panels know the picker before
    // the target gets them. The version notification comes last, when the target has all it needs
    // to react.
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);
        texts.setTextTables (localisedTextKeys, localisedTextDefaults);
        PickerTest::fillColourEntries (depot, shippedEditorSkin());
        picker = std::make_unique<PickerWindow> (PickerTest::overlayWidth, PickerTest::overlayHeight, "PickerWindow",
                                                 &config, &shippedEditorSkin(), &depot);
        panels.picker = picker.get();
        target.setPanels (&panels);
        deliverToTarget (notifyQueryVersionEnded); // the target learns the preset count
    }

    // Detaches the panels while they and the picker still exist, so the target keeps no pointer to
    // them during the rest of the teardown.
    void TearDown() override
    {
        target.setPanels (nullptr);
        JobsOnDeviceTest::TearDown();
    }

    // Posts the code, takes it off as the pending notification and then calls the listeners
    // directly. The target has therefore reacted by the time this returns, and no message loop has
    // to run.
    void deliverToTarget (int code)
    {
        manager.postNotification (code);
        ASSERT_TRUE (manager.takePendingNotification());
        manager.sendSynchronousChangeMessage();
    }

    /** Runs a list command; the names are incomplete, so it shows the list when their refresh ends. */
    void openList (int command)
    {
        manager.setPresetState (currentPreset(), false);
        target.invokeCommand (command);
        // Nothing may show before the names are read. This holds only while they are incomplete:
        // once a refresh has ended, the same command opens the list at once, so a test that
        // reopens the list invokes the command itself.
        ASSERT_FALSE (picker->isVisible());
        ASSERT_TRUE (runToEnd (DeviceJob::refreshPresetNames));
        deliverToTarget (notifyPresetNamesEnded);
        ASSERT_TRUE (picker->isVisible());
        // Moves the test clock one millisecond past the opening guard, so that a choice made next
        // does not fall inside it.
        clock.advance (PickerWindow::openingGuardMs + 1);
    }

    // Selects the filled cell with this preset id and deselects the others. It goes by id and not
    // by cell position, so it still works when a search or a bank file leaves fewer cells than
    // presets. Returns false when no filled cell has the id, for instance because the search hides
    // it.
    bool selectPreset (int index)
    {
        auto* list = picker->getList();
        bool found = false;
        for (int i = 0; i < list->getNumCells(); ++i)
        {
            const bool wanted = list->getCell (i)->isFilled() && list->getCell (i)->getId() == index;
            found = found || wanted;
            list->setCellSelected (i, wanted, false, false);
        }
        return found;
    }

    /** Chooses a preset as a click does (Save hidden) or as Save does, and delivers the result. */
    void choose (int index, int kind = PickerWindow::commitClick)
    {
        ASSERT_TRUE (selectPreset (index)) << index;
        picker->commitSelection (kind);
        // The picker's result travels as a message; until this runs, the target has not heard of
        // the choice.
        picker->dispatchPendingMessages();
    }

    // Trimmed, because the list shows the names without their outer spaces.
    juce::String deviceName (int preset)
    {
        return device->inspect ([=] (SimDeviceState& s) { return s.getPresetName (preset); }).trim();
    }

    LocalisedTextStore texts{juce::Array<juce::File>{}};
    ZQ3ImageDepot depot;
    std::unique_ptr<PickerWindow> picker;
    PickerPanels panels;
    PresetTranslatorGen3 translator{juce::File()};
    // Declared last because it is built from pointers to the members above and to those of the
    // base. They are read while the fixture is constructed, before any SetUp runs.
    ZQ3CommandTarget target{{&manager, &config, link.get(), nullptr, nullptr, &texts, nullptr, &translator}};
};
} // namespace

TEST_F (PresetListOnDeviceTest, TheListShowsTheDevicesNamesAndAChoiceChangesThePreset)
{
    // The padding spaces are part of the device's name; the list must show it without them.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (37, "  Chosen One "); });
    panels.modal = true;
    openList (1117);
    EXPECT_EQ (panels.modalCloses, 1);
    EXPECT_EQ (target.getPresetListMode(), PresetListItems::modeDisplay);

    const auto& items = picker->getItems();
    ASSERT_EQ (items.size(), 104u);
    // The first, one in the middle and the last row.
    for (int i : {0, 37, 103})
    {
        EXPECT_EQ (items[(size_t)i].id, i);
        EXPECT_EQ (items[(size_t)i].nameText, deviceName (i)) << i;
    }
    EXPECT_EQ (items[37].nameText, "Chosen One");
    EXPECT_TRUE (picker->isColourMode());
    EXPECT_EQ (picker->getListKind(), 0);
    EXPECT_EQ (picker->getCurrentItemId(), currentPreset());
    EXPECT_TRUE (picker->getManageButton()->isVisible());
    EXPECT_FALSE (picker->getSaveButton()->isVisible());

    // If the device were already on 37, the change below would prove nothing.
    ASSERT_NE (currentPreset(), 37);
    choose (37);
    ASSERT_TRUE (runToEnd (DeviceJob::changePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::changePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (currentPreset(), 37);
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (target.getPresetListMode(), PresetListItems::modeUnused);
}

TEST_F (PresetListOnDeviceTest, EachLetterLiesOnItsBandUnderTheColourTags)
{
    const auto named = [this] (int i) { return deviceName (i); };
    // The tag is stored under the preset's name, not its number. The cast is needed because a
    // colour with full alpha lies above the signed 32-bit range.
    config.colorAssignments.setColour (0, named (5), static_cast<juce::int32> (0xFFF29CC1));
    openList (1117);

    const auto& items = picker->getItems();
    ASSERT_EQ (items.size(), 104u);
    for (int i : {0, 3, 4, 5, 7, 8, 103})
    {
        // Groups of four alternate, starting with a banded one: 3 / 4 = 0 is banded, 4, 5 and 7
        // give 1 and are not, 8 / 4 = 2 is banded, and 103 / 4 = 25 is not.
        EXPECT_EQ (items[(size_t)i].banded, (i / 4) % 2 == 0) << i;
        EXPECT_EQ (items[(size_t)i].bandColour, 0xFF292929u) << i;
        // The tag is the colour assigned to the name; none leaves the band in sight.
        EXPECT_EQ (items[(size_t)i].backgroundColour, i == 5 ? 0xFFF29CC1u : 0u) << i;
    }
}

TEST_F (PresetListOnDeviceTest, APinnedListStaysOpenInDisplayMode)
{
    openList (1117);
    picker->setPinned (true);
    choose (12);
    ASSERT_TRUE (runToEnd (DeviceJob::changePreset));
    EXPECT_EQ (currentPreset(), 12);
    EXPECT_TRUE (picker->isVisible());
    EXPECT_EQ (target.getPresetListMode(), PresetListItems::modeDisplay);

    // A later name refresh refills the open list.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (50, "Renamed"); });
    ASSERT_TRUE (manager.refreshPresetNames());
    ASSERT_TRUE (runToEnd (DeviceJob::refreshPresetNames));
    deliverToTarget (notifyPresetNamesEnded);
    ASSERT_EQ (picker->getItems().size(), 104u);
    EXPECT_EQ (picker->getItems()[50].nameText, "Renamed");
}

TEST_F (PresetListOnDeviceTest, APinnedListMarksTheDevicesPresetAgainWhenTheUserKeepsTheEdit)
{
    openList (1117);
    const int current = currentPreset();
    // Marks the current preset as edited, so that choosing another one raises the discard
    // question.
    manager.setPresetState (current, true, {}, {}, deviceName (current));
    picker->setPinned (true);
    const auto search = deviceName (current).substring (0, 3);
    // The search text is the start of the current preset's name. Preset 12 must match it too, or
    // the filtered list would have no cell for it and the choice below could not be made.
    ASSERT_TRUE (deviceName (12).startsWith (search)) << deviceName (12);
    picker->getSearchField()->setValueText (search);

    // Forgets earlier calls, so that the count of one below covers just this question; the queued
    // false is its Cancel.
    ui.clear();
    ui.answerBool (false);
    choose (12);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
    EXPECT_FALSE (manager.getJob (DeviceJob::changePreset).isRunning());
    EXPECT_EQ (currentPreset(), current);

    // Still open and pinned, with the search kept; the preset marked current is the device's.
    EXPECT_TRUE (picker->isVisible());
    EXPECT_TRUE (picker->isPinned());
    EXPECT_EQ (picker->getSearchText(), search);
    EXPECT_EQ (picker->getCurrentItemId(), current);
    auto* selected = picker->getList()->getFirstSelectedCell();
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected->getId(), current);
    EXPECT_EQ (target.getPresetListMode(), PresetListItems::modeDisplay);
}

TEST_F (PresetListOnDeviceTest, WhileTheDiscardQuestionIsOpenTheListMarksTheDevicesPreset)
{
    struct Case
    {
        bool pinned;
        bool discard;
        bool changes; // the device changes to the clicked preset
    };
    // In each row the device changes exactly when the edit is discarded; the pin decides only
    // whether the list stays open.
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, false}, {true, true, true}};
    openList (1117);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("pinned ") + (c.pinned ? "yes" : "no") + ", " + (c.discard ? "OK" : "Cancel"));
        // The first pass uses the list opened above. Later passes find it closed and reopen it;
        // the names are complete by now, so the command shows it without another refresh.
        if (!picker->isVisible())
        {
            manager.setPresetState (currentPreset(), false);
            target.invokeCommand (1117);
            ASSERT_TRUE (picker->isVisible());
            clock.advance (PickerWindow::openingGuardMs + 1);
        }
        const int current = currentPreset();
        // The clicked preset must differ from the current one. Starting anywhere but on 12, the
        // rows click 12, 12, 20 and 20, because the second row has moved the device to 12.
        const int clicked = current == 12 ? 20 : 12;
        manager.setPresetState (current, true, {}, {}, deviceName (current));
        picker->setPinned (c.pinned);

        // Both start with values that fail the checks below, so the test cannot pass if the
        // question is never asked.
        int currentWhileAsked = -1;
        bool clickedMarkedWhileAsked = true;
        // Runs while the question is open and records what the picker marks at that moment. It
        // refers to locals of this pass, so it is removed again right after the choice.
        ui.whileAsking = [&]
        {
            currentWhileAsked = picker->getCurrentItemId();
            clickedMarkedWhileAsked = false;
            auto* list = picker->getList();
            for (int i = 0; i < list->getNumCells(); ++i)
                if (list->getCell (i)->getId() == clicked && list->getCell (i)->isCurrent())
                    clickedMarkedWhileAsked = true;
        };
        ui.clear();
        ui.answerBool (c.discard);
        choose (clicked);
        ui.whileAsking = nullptr;
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_EQ (currentWhileAsked, current);
        EXPECT_FALSE (clickedMarkedWhileAsked) << "the clicked preset read as current before the answer";

        // After the answer an open list marks what the device is on, or is about to be on.
        if (c.pinned)
        {
            ASSERT_TRUE (picker->isVisible());
            // Checked before the change job has been run to its end: after OK the list already
            // marks the clicked preset, ahead of the device.
            EXPECT_EQ (picker->getCurrentItemId(), c.changes ? clicked : current);
            auto* selected = picker->getList()->getFirstSelectedCell();
            ASSERT_NE (selected, nullptr);
            EXPECT_EQ (selected->getId(), c.changes ? clicked : current);
            EXPECT_TRUE (selected->isCurrent());
        }
        else
        {
            EXPECT_FALSE (picker->isVisible());
        }
        if (c.changes)
        {
            ASSERT_TRUE (runToEnd (DeviceJob::changePreset));
        }
        EXPECT_EQ (currentPreset(), c.changes ? clicked : current);
        // A pinned list would otherwise stay open into the next pass; closing it makes each later
        // pass start the same way.
        picker->closePicker();
    }
}

TEST_F (PresetListOnDeviceTest, SaveACopyAsksAndSavesToTheChosenNumber)
{
    const int slot = 20;
    manager.setPresetState (currentPreset(), false);
    // Changes a value in the edit buffer, so that its image differs from the one in the target
    // slot. Without that difference a save that did nothing would pass unnoticed.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (58, 3, 1.0f); });
    const auto edited = device->inspect ([] (SimDeviceState& s) { return s.presetImage (SimDeviceState::editBuffer); });
    const auto before = device->inspect ([=] (SimDeviceState& s) { return s.presetImage (slot); });
    ASSERT_NE (edited, before);

    openList (1119);
    EXPECT_EQ (target.getPresetListMode(), PresetListItems::modeSaveCopy);
    EXPECT_TRUE (picker->getSaveButton()->isVisible());
    EXPECT_TRUE (picker->getCancelButton()->isVisible());
    EXPECT_FALSE (picker->getManageButton()->isVisible());
    EXPECT_TRUE (picker->getTitleLabel()->isVisible());
    EXPECT_EQ (picker->getTitleLabel()->getText(), "Save a Copy To");

    // Declined: nothing saved, the list stays.
    ui.clear();
    ui.answerBool (false);
    choose (slot, PickerWindow::commitActivation);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
    EXPECT_FALSE (manager.getJob (DeviceJob::savePreset).isRunning());
    EXPECT_TRUE (picker->isVisible());
    EXPECT_EQ (device->inspect ([=] (SimDeviceState& s) { return s.presetImage (slot); }), before);

    // Confirmed: saved there, the list closes and the names are read again.
    ui.answerBool (true);
    // The same open list takes the second try, which also shows that declining left it usable.
    choose (slot, PickerWindow::commitActivation);
    // The name refresh must already be running when the choice returns, before the save has been
    // run to its end.
    EXPECT_TRUE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (target.getPresetListMode(), PresetListItems::modeUnused);
    ASSERT_TRUE (runToEnd (DeviceJob::savePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::savePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([=] (SimDeviceState& s) { return s.presetImage (slot); }), edited);
}

TEST_F (PresetListOnDeviceTest, CloseEndsTheListAndChangesNothing)
{
    const int before = currentPreset();
    openList (2691);
    picker->cancel();
    picker->dispatchPendingMessages();
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (target.getPresetListMode(), PresetListItems::modeUnused);
    EXPECT_FALSE (manager.getJob (DeviceJob::changePreset).isRunning());
    EXPECT_EQ (currentPreset(), before);

    // A name refresh afterwards does not reopen it.
    ASSERT_TRUE (manager.refreshPresetNames());
    // This is the same notification that opens a list which is waiting for names. With the mode
    // unused, the target must ignore it.
    ASSERT_TRUE (runToEnd (DeviceJob::refreshPresetNames));
    deliverToTarget (notifyPresetNamesEnded);
    EXPECT_FALSE (picker->isVisible());
}

TEST_F (PresetListOnDeviceTest, RefreshReopensWithTheSamePinAndSearchText)
{
    openList (1117);
    picker->setPinned (true);
    picker->getSearchField()->setValueText ("preset 1");
    ASSERT_EQ (picker->getSearchText(), "preset 1");
    picker->buttonClicked (picker->getRefreshButton());
    picker->dispatchPendingMessages();
    ASSERT_TRUE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
    EXPECT_EQ (target.getPresetListMode(), PresetListItems::modeDisplay);

    // Unpins the picker while the names are being read. The pin found afterwards must therefore
    // come from what was kept when Refresh was pressed, not from the picker's state at the end.
    picker->setPinned (false);
    ASSERT_TRUE (runToEnd (DeviceJob::refreshPresetNames));
    deliverToTarget (notifyPresetNamesEnded);
    EXPECT_TRUE (picker->isVisible());
    EXPECT_TRUE (picker->isPinned());
    EXPECT_EQ (picker->getSearchText(), "preset 1");
}

TEST_F (PresetListOnDeviceTest, TheSortToggleIsRememberedWithEachResult)
{
    config.presetPickerSort = true;
    openList (1117);
    EXPECT_TRUE (picker->getSortButton()->getToggleState());
    // Set without a notification, so no click handler can store it; the setting may change only
    // through the result that the cancel below delivers.
    picker->getSortButton()->setToggleState (false, juce::dontSendNotification);
    picker->cancel();
    picker->dispatchPendingMessages();
    EXPECT_FALSE (config.presetPickerSort);
}

// A bank file offers the presets that parse, in the list's bank mode; a choice goes to the
// device's edit buffer.
TEST_F (PresetListOnDeviceTest, ABankFileListsItsParsablePresetsAndAChoiceReachesTheEditBuffer)
{
    const int numbers[] = {20, 21, 22};
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.renamePreset (20, "Bank First");
            s.renamePreset (21, "Bank Broken");
            s.renamePreset (22, "Bank Third");
        });
    filetest::Bytes bank;
    std::vector<std::vector<juce::uint16>> images;
    for (int n : numbers)
    {
        // Keeps each image as the device holds it, to compare with the edit buffer after the
        // import.
        images.push_back (device->inspect ([n] (SimDeviceState& s) { return s.presetImage (n); }));
        auto dump = linktest::joined (linktest::makePresetDump (images.back(), 21, 0, n));
        // Flipping only the lowest bit keeps the byte within the 7 bits a SysEx data byte may
        // have, so the dump stays well formed and only its check fails.
        if (n == 21)
            dump[dump.size() - 2] ^= 0x01; // the footer's checksum no longer matches
        bank.insert (bank.end(), dump.begin(), dump.end());
    }
    TempFolder temp;
    const auto file = filetest::writeFile (temp.file ("bank.syx"), bank);
    // With no unsaved edit there is nothing to ask about, and the test expects no question when
    // the file opens.
    manager.setPresetState (currentPreset(), false);

    ASSERT_TRUE (target.openFile (file.getFullPathName(), false));
    ASSERT_TRUE (picker->isVisible());
    EXPECT_EQ (target.getPresetListMode(), PresetListItems::modeBankFile);
    auto* list = picker->getList();
    // Three dumps went in and the broken middle one is left out. The third therefore sits in cell
    // 1 but keeps id 2.
    ASSERT_EQ (list->getNumFilledCells(), 2);
    juce::String number, name;
    list->getCell (0)->getTexts (number, name);
    EXPECT_EQ (name, "Bank First");
    list->getCell (1)->getTexts (number, name);
    EXPECT_EQ (name, "Bank Third");
    EXPECT_EQ (list->getCell (1)->getId(), 2) << "an item keeps its dump's place in the file";
    EXPECT_EQ (picker->getTitleLabel()->getText(), "Import : Select a Preset from the Bank file");
    // A button that does not exist counts as hidden too.
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{
             picker->getManageButton(), picker->getSaveButton(), picker->getCancelButton(), picker->getRefreshButton()})
        EXPECT_FALSE (hidden != nullptr && hidden->isVisible());
    EXPECT_TRUE (ui.getCalls().empty());

    clock.advance (PickerWindow::openingGuardMs + 1);
    // Chooses by dump index and not by row, so the edit buffer must end up with images[2], the
    // third preset.
    choose (2);
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.presetImage (SimDeviceState::editBuffer); }),
               images[2]);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().name; }), "Bank Third");
}
