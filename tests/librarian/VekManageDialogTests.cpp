// The manager window on the shipped skin with scripted questions: opening, search, the
// closing questions, the polling it suspends and the worker it waits for.

#include "controls/readouts/VekFxReadout.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "device/manager/DeviceManagerModelFixture.h"
#include "librarian/VekManageDialog.h"
#include "librarian/VekManageThread.h"
#include "link/transport/SysExTransaction.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/processes/WaitUntil.h"
#include "support/skin/ShippedEditorSkin.h"

namespace
{
using namespace devicetest;

/** A device manager holding a ZQ3's version, its preset count and a preset state. */
class ManagerWithDevice : public TestManager
{
public:
    using TestManager::TestManager;

    void setDevice (int presetCount)
    {
        versionValid = true;
        versionInfo.modelId = 21;
        versionInfo.major = 3;
        systemInfoValid = true;
        systemInfo.presetCount = static_cast<juce::uint16> (presetCount);
    }
};

/** The fake link, its request lists guarded: the worker posts from its own thread. Requests
    belong to the worker, which deletes them once they have ended, so the test only touches
    one it holds as sent (the worker waits for that one until the test ends it). */
struct GuardedLink : public FakeManagerLink
{
    bool postTransaction (SysExTransaction* t) override
    {
        const juce::ScopedLock sl (lock);
        return FakeManagerLink::postTransaction (t);
    }
    void cancelTransactions (const juce::Array<SysExTransaction*>& ts) override
    {
        const juce::ScopedLock sl (lock);
        FakeManagerLink::cancelTransactions (ts);
    }
    int numPosted() const
    {
        const juce::ScopedLock sl (lock);
        return static_cast<int> (posted.size());
    }
    /** The last request posted, now held as sent: it runs to the reply the test gives it. */
    SysExTransaction* holdLastAsSent()
    {
        const juce::ScopedLock sl (lock);
        if (posted.empty())
            return nullptr;
        sentOnes.add (posted.back());
        return posted.back();
    }
    void releaseSent()
    {
        const juce::ScopedLock sl (lock);
        sentOnes.clear();
    }

    juce::CriticalSection lock;
};

struct RecordingListener : public VekManageDialog::Listener
{
    void managerClosed() override { ++closed; }
    void managerContentChanged (int kind) override { kinds.add (kind); }
    int closed = 0;
    juce::Array<int> kinds;
};

class ManagerWindowTest : public ::testing::Test
{
protected:
    ManagerWindowTest()
    {
        parts.skin = &shippedEditorSkin();
        parts.deviceManager = &manager;
        parts.settings = &config;
        parts.ownTextStore.setTextTables (localisedTextKeys, localisedTextDefaults);
        manager.setEffectManager (&effects);
        manager.startInitialization();
        manager.setDevice (8);
    }

    ~ManagerWindowTest() override
    {
        // The window's worker, asked to exit, then cancels its queued request and ends.
        link.releaseSent();
        window.reset();
    }

    /** Runs the message loop until the window has deleted its worker. */
    bool workerEnded()
    {
        return waitUntil (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
                return window->getWorker() == nullptr;
            });
    }

    void setNames (const juce::StringArray& names)
    {
        for (auto& n : names)
            effects.addValueString (1, EffectManager::presetNamesParameterId, n);
    }

    void setCurrentPreset (int number)
    {
        auto& poller = *manager.lastPoller;
        poller.state.setPresetNumber (number);
        manager.copyPolledState();
    }

    VekManageDialog& open (int tab = VekManageDialog::presetsTab)
    {
        if (window == nullptr)
            window = std::make_unique<VekManageDialog> (parts.get(), host);
        window->openManager (&listener, tab);
        return *window;
    }

    juce::String numberText (int cell) const
    {
        juce::String number, name;
        window->getGrid()->getCell (cell)->getTexts (number, name);
        return number;
    }

    void search (const juce::String& text)
    {
        window->getSearchEntry()->setValueText (text);
        window->applySearch (text);
    }

    juce::String searchStatus() const { return window->getSearchStatusLabel()->getText(); }

    /** Renames a cell as the user's edit does and lets the window react. */
    void rename (int cell, const juce::String& name)
    {
        auto* grid = window->getGrid();
        grid->setCellSelected (cell, true, true, false);
        grid->getCell (cell)->setTexts (numberText (cell), name);
        window->finishRename();
    }

    ScriptedUiServices ui;
    ManualClock clock;
    ScopedClock scopedClock{clock};
    GuardedLink link;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    ManagerWithDevice manager{link, config};
    TestPanelContext parts;
    TestScreenHost host;
    RecordingListener listener;
    std::unique_ptr<VekManageDialog> window;
};

const juce::StringArray eightNames{"Clean", "a1 Lead", "Crunch", "", "Big A1", "Solo", "Ambient", "Last"};

TEST_F (ManagerWindowTest, OpeningFillsTheGridWithNumbersStripesAndTheCurrentPresetSelected)
{
    setNames (eightNames);
    setCurrentPreset (5);
    auto& w = open();

    EXPECT_TRUE (w.isVisible());
    EXPECT_EQ (w.getTitle(), "Manage Presets");
    auto* grid = w.getGrid();
    ASSERT_NE (grid, nullptr);
    EXPECT_EQ (grid->getName(), "DeviceMemoryListCtrl");
    ASSERT_EQ (grid->getNumFilledCells(), 8);
    EXPECT_EQ (numberText (0), " A1  ");
    EXPECT_EQ (numberText (3), " A4  ");
    EXPECT_EQ (numberText (4), " B1  ");
    const auto& items = w.getMemory (VekManageDialog::presetsTab).displayItems;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (items[i]->banded, i < 4) << i;
    EXPECT_EQ (items[3]->nameText, "<EMPTY>");
    EXPECT_EQ (w.getMemory (VekManageDialog::presetsTab).slots.getCount(), 8);

    ASSERT_EQ (grid->getNumSelectedCells(), 1);
    EXPECT_EQ (grid->getFirstSelectedCell()->getId(), 5);
    EXPECT_TRUE (w.areControlsEnabled());
    EXPECT_TRUE (listener.kinds.isEmpty());
}

TEST_F (ManagerWindowTest, TheStatusBarCountsTheSelectionOfTheTabThatShows)
{
    setNames (eightNames);
    setCurrentPreset (5);
    auto& w = open();
    EXPECT_EQ (w.getStatusBar()->getText(), "1 item selected");

    // The cabinets tab opens with nothing selected: no count is left over from the presets.
    w.switchTab (VekManageDialog::cabinetsTab);
    ASSERT_EQ (w.getGrid()->getNumSelectedCells(), 0);
    EXPECT_EQ (w.getStatusBar()->getText(), "");
}

TEST_F (ManagerWindowTest, TheFirstOpeningWarnsOnceAndOnlyWithTheSettingOn)
{
    setNames (eightNames);
    open();
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "message");
    EXPECT_EQ (ui.getCalls()[0].title, "Manage Presets");
    EXPECT_TRUE (ui.getCalls()[0].text.startsWith ("This tool allows you to cut/copy/paste"));
    ASSERT_TRUE (window->closeManager());
    open();
    EXPECT_EQ (ui.getCalls().size(), 1u);

    // Off at the first opening: no later opening shows it either.
    window.reset();
    ui.clear();
    config.promptManagerLoad = false;
    open();
    window->closeManager();
    config.promptManagerLoad = true;
    open();
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (ManagerWindowTest, AShortNameListAsksTheOwnerForThePresetNames)
{
    setNames ({"One", "Two", "Three"});
    auto& w = open();
    EXPECT_EQ (listener.kinds, juce::Array<int> ({VekManageDialog::presetNames}));
    EXPECT_FALSE (w.areControlsEnabled());
    EXPECT_FALSE (w.getSaveButton()->isEnabled());
}

TEST_F (ManagerWindowTest, PollingOfPresetStateAndListsIsSuspendedWhileTheWindowShows)
{
    setNames (eightNames);
    auto& poller = *manager.lastPoller;
    EXPECT_FALSE (poller.presetSkipped);
    open();
    EXPECT_TRUE (poller.presetSkipped);
    EXPECT_TRUE (poller.blockSkipped);
    ASSERT_TRUE (window->closeManager());
    EXPECT_FALSE (poller.presetSkipped);
    EXPECT_FALSE (poller.blockSkipped);
    EXPECT_EQ (listener.closed, 1);
}

TEST_F (ManagerWindowTest, SearchMatchesNumbersOnlyWithTheSettingOnAndCountsItsMatches)
{
    setNames (eightNames);
    open();

    struct Case
    {
        bool numbers;
        juce::String text;
        juce::Array<int> matches;
        const char* status;
    };
    const Case cases[] = {
        {true, "a1", {0, 1, 4}, "3 matching items"},
        {false, "a1", {1, 4}, "2 matching items"},
        {true, "SOLO", {5}, "1 matching item"},
        {true, "zzz", {}, "0 matching items"},
        {true, "", {}, ""},
    };
    for (const auto& c : cases)
    {
        config.searchNumberAndName = c.numbers;
        search (c.text);
        EXPECT_EQ (window->getSearchMatches(), c.matches) << c.text << " numbers " << c.numbers;
        EXPECT_EQ (searchStatus(), c.status) << c.text;
        EXPECT_EQ (window->getNextButton()->isVisible(), c.text.isNotEmpty());
    }
}

TEST_F (ManagerWindowTest, NextAndPreviousDoNotWrapAround)
{
    setNames (eightNames);
    open();
    auto* grid = window->getGrid();
    for (int i = 0; i < 8; ++i)
        grid->setCellSelected (i, false, false, false);
    config.searchNumberAndName = true;
    search ("a1"); // 0, 1, 4

    window->findMatch (true);
    EXPECT_EQ (grid->getCellIndex (grid->getFirstSelectedCell()), 0);
    window->findMatch (true);
    window->findMatch (true);
    EXPECT_EQ (grid->getCellIndex (grid->getFirstSelectedCell()), 4);
    window->findMatch (true); // the last match: nothing happens
    EXPECT_EQ (grid->getCellIndex (grid->getFirstSelectedCell()), 4);
    EXPECT_EQ (grid->getNumSelectedCells(), 1);
    window->findMatch (false);
    EXPECT_EQ (grid->getCellIndex (grid->getFirstSelectedCell()), 1);
    window->findMatch (false);
    window->findMatch (false);
    EXPECT_EQ (grid->getCellIndex (grid->getFirstSelectedCell()), 0);
}

TEST_F (ManagerWindowTest, ClosingWithAChangedSlotAsksAndCancelKeepsEverything)
{
    setNames (eightNames);
    open();
    window->getMemory (VekManageDialog::presetsTab).slots.setSlotName (2, "Renamed", true);
    ui.clear();

    EXPECT_FALSE (window->closeManager()); // the scripted answer: Cancel
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
    EXPECT_EQ (ui.getCalls()[0].text, "Warning: your unsaved changes will be discarded.\n\nDo you want to close?");
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getMemory (VekManageDialog::presetsTab).slots.firstChangedSlot(), 2);

    ui.answerBool (true);
    EXPECT_TRUE (window->closeManager());
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (window->getMemory (VekManageDialog::presetsTab).slots.getCount(), 0);
    EXPECT_EQ (listener.closed, 1);
}

TEST_F (ManagerWindowTest, WithThePortsClosedTheWindowClosesWithoutAsking)
{
    setNames (eightNames);
    open();
    window->getMemory (VekManageDialog::presetsTab).slots.setSlotName (2, "Renamed", true);
    ui.clear();
    link.portsOpen = false;
    EXPECT_TRUE (window->closeManager());
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (ManagerWindowTest, RenamingMarksTheSlotAndReadsItsContentThroughAWorker)
{
    setNames (eightNames);
    open();
    rename (1, "New Name");

    juce::uint32 flags = 0;
    auto& slots = window->getMemory (VekManageDialog::presetsTab).slots;
    ASSERT_TRUE (slots.getSlotFlags (1, flags));
    EXPECT_EQ (flags, static_cast<juce::uint32> (SLOT_NAME_CHANGED));
    juce::String name;
    slots.getSlotName (1, name);
    EXPECT_EQ (name, "New Name");
    ASSERT_NE (window->getWorker(), nullptr);
    EXPECT_EQ (window->getWorkerTask(), VekManageThread::readPresets);
    EXPECT_TRUE (waitUntil ([&] { return link.numPosted() > 0; }));
}

// Each worker task gets its own question; while it is open the worker is held, and Cancel
// lets it go on.
TEST_F (ManagerWindowTest, ClosingWhileAWorkerRunsAsksByItsTaskAndHoldsIt)
{
    struct Case
    {
        bool saving;
        int task;
        const char* question;
    };
    const Case cases[] = {
        {false, VekManageThread::readPresets, "Manage is querying the data necessary to complete the operation."},
        {true, VekManageThread::writePresets, "Manage save operation in progress."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.task);
        setNames (eightNames);
        open();
        if (c.saving)
        {
            // Content already read: Save writes it at once.
            window->getCurrentMemory().slots.setSlotData (1, juce::MemoryBlock (16, true), false);
            window->getCurrentMemory().slots.setSlotName (1, "New Name", true);
            ui.answerBool (true);
            window->confirmSave();
        }
        else
        {
            rename (1, "New Name");
        }
        ASSERT_NE (window->getWorker(), nullptr);
        EXPECT_EQ (window->getWorkerTask(), c.task);
        ui.clear();

        bool heldWhileAsking = false;
        ui.whileAsking = [&] { heldWhileAsking = window->getWorker()->isPaused(); };
        EXPECT_FALSE (window->closeManager());
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_TRUE (ui.getCalls()[0].text.startsWith (c.question)) << ui.getCalls()[0].text;
        EXPECT_TRUE (heldWhileAsking);
        EXPECT_FALSE (window->getWorker()->isPaused());
        EXPECT_TRUE (window->isVisible());
        EXPECT_FALSE (window->isWorkerDraining());

        // Closing with OK stops it; it ends at its queued request.
        ui.whileAsking = nullptr;
        ui.answerBool (true);
        ASSERT_TRUE (window->closeManager());
        ASSERT_TRUE (workerEnded());
        window.reset();
        manager.clearPresetNames();
    }
}

// A worker stopped by closing belongs to that opening: a quick reopening waits for it with
// its controls off and never takes its results.
TEST_F (ManagerWindowTest, AReopeningWaitsForADrainingWorkerAndTakesNoneOfItsResults)
{
    setNames (eightNames);
    open();
    rename (1, "New Name");
    ASSERT_TRUE (waitUntil ([&] { return link.numPosted() > 0; }));
    auto* request = link.holdLastAsSent(); // on its way to the device: it runs to its reply
    ASSERT_NE (request, nullptr);

    ui.answerBool (true);
    ASSERT_TRUE (window->closeManager());
    EXPECT_TRUE (window->isWorkerDraining());
    ASSERT_NE (window->getWorker(), nullptr);

    open();
    EXPECT_FALSE (window->areControlsEnabled());
    auto& slots = window->getMemory (VekManageDialog::presetsTab).slots;
    EXPECT_EQ (slots.firstChangedSlot(), -1);
    EXPECT_FALSE (slots.hasSlotData (1));

    // Its reply arrives: the worker ends, the window deletes it and comes back to life. The
    // request is ended while still held as sent: once the hold is gone, the stopping worker
    // may cancel it (the link lets go of a cancelled request) and delete it at any moment.
    FakeManagerLink::finish (*request, SysExTransaction::timedOut);
    link.releaseSent();
    EXPECT_TRUE (workerEnded());
    EXPECT_TRUE (window->areControlsEnabled());
    EXPECT_FALSE (slots.hasSlotData (1));
    EXPECT_EQ (slots.firstChangedSlot(), -1);
}

// The window never kills its worker: going away, it asks it to exit and waits; the worker
// cancels its queued request, so the link holds nothing of it afterwards.
TEST_F (ManagerWindowTest, DestroyingTheWindowEndsItsWorkerAtItsQueuedRequest)
{
    setNames (eightNames);
    open();
    rename (1, "New Name");
    ASSERT_TRUE (waitUntil ([&] { return link.numPosted() > 0; }));
    auto* worker = window->getWorker();
    ASSERT_NE (worker, nullptr);
    ASSERT_TRUE (worker->isThreadRunning());

    window.reset();
    EXPECT_GE (link.cancelled, 1);
}

TEST_F (ManagerWindowTest, SaveWithNothingChangedSaysSoAndStartsNothing)
{
    setNames (eightNames);
    open();
    ui.clear();
    window->confirmSave();
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, "Nothing to save.");
    EXPECT_EQ (window->getWorker(), nullptr);
}

TEST_F (ManagerWindowTest, TheBlankImagesAreTheEmptyPresetAndTheNamedBlankCabinet)
{
    PresetTranslatorGen3 translator ({});
    parts.presetTranslator = &translator;
    setNames (eightNames);
    open();
    juce::MemoryBlock blank;
    window->getBlankImage (blank);
    ASSERT_GT (blank.getSize(), 5u);
    EXPECT_EQ (static_cast<const juce::uint8*> (blank.getData())[4], 21);

    const auto& cab = window->getBlankCab();
    ASSERT_EQ (cab.getSize(), 8192u);
    EXPECT_EQ (juce::String (static_cast<const char*> (cab.getData()), 7), "<EMPTY>");
    EXPECT_EQ (static_cast<const juce::uint8*> (cab.getData())[31], 0xFF);
    EXPECT_EQ (static_cast<const juce::uint8*> (cab.getData())[30], ' ');
}

TEST_F (ManagerWindowTest, HelpShowsTheTabsTextInTheOverlay)
{
    setNames (eightNames);
    open();
    FieldBoxProps box;
    juce::Array<ScreenHost::HelpText> texts;
    host.onHelp = [&] (const FieldBoxProps& b, const juce::Array<ScreenHost::HelpText>& t)
    {
        box = b;
        texts = t;
    };
    window->showHelpOverlay();
    ASSERT_EQ (texts.size(), 2);
    EXPECT_TRUE (texts[0].text.getText().startsWith ("Use Manage Presets to view"));
    EXPECT_EQ (texts[1].text.getText(), "(Click or ESC to close)");
    EXPECT_EQ (box.bounds, juce::Rectangle<float> (346.0f, 208.0f, 846.0f, 506.0f));
}
} // namespace
