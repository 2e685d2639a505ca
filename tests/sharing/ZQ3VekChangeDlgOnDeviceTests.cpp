// The ZQ3's sharing browser against the loopback catalogue and the simulated device, with
// the device manager's own jobs on the real link: what reaches the device, where it goes,
// and when the controls come back.

#include "SharingBrowserFixture.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/picker/PickerWindow.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "link/DumpFixtures.h"
#include "sharing/ZQ3VekChangeDlg.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"

using namespace devicetest;
using namespace sharingtest;

namespace
{
// Runs the sharing browser, the device manager and a simulated device together, so a preset
// travels the whole way from a local catalogue through a download and a paste job into the device.
// The fixture first takes a dump from the device itself and serves it as the catalogue's files,
// which gives a genuine preset under a name no slot holds. A test then selects a row, triggers
// audition or save, lets the download settle, runs the paste job and delivers the manager's
// notification. The browser stays waiting from an accepted paste until that notification or a
// reset.
std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

class VekChangeOnDeviceTest : public JobsOnDeviceTest
{
protected:
    // The order matters: the dump must be read before the catalogue that serves it is built, and
    // the browser is opened last, when the manager is connected and the names are known. The logs
    // are cleared at the end so that tests count only their own calls and requests.
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);

        // The served preset: the device's own preset under a name no slot holds.
        const int current = currentPreset();
        const auto oldName = device->inspect ([&] (SimDeviceState& s) { return s.getPresetName (current); });
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.renamePreset (current, "Served Tone"); });
        ASSERT_TRUE (manager.requestPresetDump (2));
        ASSERT_TRUE (runToEnd (DeviceJob::getPresetData));
        ASSERT_TRUE (manager.getPresetDump (served));
        ASSERT_FALSE (served.isEmpty());
        // The old name goes back on the device; from here on the served bytes carry the new one,
        // so finding it later proves a transfer.
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.renamePreset (current, oldName); });
        // The rename must not count as an unsaved edit, or a save would ask before doing anything.
        manager.setPresetState (current, false, {});
        // The picker lists every preset by name, as once command 1310 has read them.
        ASSERT_TRUE (manager.refreshPresetNames());
        ASSERT_TRUE (runToEnd (DeviceJob::refreshPresetNames));

        catalogue = std::make_unique<SharingCatalogue> (3, 0, bytesOf (served));
        panels.skin = &shippedEditorSkin();
        panels.deviceManager = &manager;
        if (auto* file = panels.ownSettings.getUserSettings())
            catalogue->configure (*file);
        browser = std::make_unique<ZQ3VekChangeDlg> (panels.get(), screen);

        version.modelId = 21;
        system.value3 = 4;
        browser->open (version, system, 0);
        settle();
        flushMessages();
        ui.clear();
        device->clearRequestLog();
        notifications.clear();
    }

    void TearDown() override
    {
        browser.reset();
        catalogue.reset();
    }

    void selectRow (int row)
    {
        browser->getTable (VekChange::tabPresets)->selectRow (row);
        settle();
    }

    /** Runs the message loop until the browser waits for no reply, then delivers what the
        replies posted. */
    void settle() { settleBrowser (*browser); }

    /** The manager's last report reaches the browser as the main window's tick delivers it. */
    void deliverNotification()
    {
        // The tick moves the manager's state on, the notification is noted for the test, and the
        // synchronous message makes listeners react before this returns, so checks may follow
        // directly.
        manager.tick (false);
        collectNotification();
        manager.sendSynchronousChangeMessage();
    }

    // Byte 5 of a message is its function number, and 0x77 is taken as the mark of a dump. Shorter
    // messages are skipped, so the index stays in range.
    bool deviceReceivedDump() const
    {
        for (const auto& r : device->getRequestLog())
            if (r.bytes.size() > 5 && r.bytes[5] == 0x77)
                return true;
        return false;
    }

    // Copies every stored image while inspect gives access to the device state, so a copy taken
    // before an action can be compared with one taken after.
    std::vector<std::vector<std::uint16_t>> storedPresets()
    {
        return device->inspect (
            [] (SimDeviceState& s)
            {
                std::vector<std::vector<std::uint16_t>> all;
                for (int i = 0; i < SimContent::numPresets; ++i)
                    all.push_back (s.presetImage (i));
                return all;
            });
    }

    juce::String editBufferName()
    {
        return device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().name; });
    }

    int warnings() const
    {
        int n = 0;
        for (const auto& c : ui.getCalls())
            if (c.kind == "message" && c.title == "Vek-Change")
                ++n;
        return n;
    }

    /** Chooses the cell of `id` in the open picker and presses Save. */
    void pickSlot (int id)
    {
        auto* picker = browser->getPicker();
        // The picker has a guard time after opening, so the test clock goes one millisecond past
        // it before anything is chosen.
        advance (PickerWindow::openingGuardMs + 1);
        auto* list = picker->getList();
        for (int i = 0; i < list->getNumCells(); ++i)
            list->setCellSelected (i, list->getCell (i)->getId() == id, false, false);
        picker->saveSelection();
        flushMessages();
    }

    juce::MemoryBlock served;
    std::unique_ptr<SharingCatalogue> catalogue;
    TestPanelContext panels;
    TestScreenHost screen;
    FirmwareVersionInfo version;
    DeviceSystemInfo system;
    // Declared last, so it is destroyed before the catalogue and the context it was given.
    std::unique_ptr<ZQ3VekChangeDlg> browser;
};

TEST_F (VekChangeOnDeviceTest, AuditionPutsTheServedPresetInTheEditBufferAndStoresNothing)
{
    selectRow (1);
    const auto before = storedPresets();

    browser->performDetailsEvent (VekChangeDetailsComponent::audition);
    settle();
    // The download is done by now; what is still awaited is the paste job, which has not been run
    // yet.
    EXPECT_FALSE (browser->areControlsEnabled());
    EXPECT_TRUE (browser->isWaiting());
    EXPECT_FALSE (browser->getPicker()->isVisible());

    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::pastePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (editBufferName(), "Served Tone");
    EXPECT_EQ (storedPresets(), before);

    // The browser learns of the job's end through the report, so the checks on the controls must
    // come after it.
    deliverNotification();
    ASSERT_EQ (manager.getNotificationCode(), notifyPastePresetEnded);
    EXPECT_TRUE (browser->areControlsEnabled());
    EXPECT_FALSE (browser->isWaiting());
    EXPECT_EQ (warnings(), 0);
}

TEST_F (VekChangeOnDeviceTest, SaveToDeviceStoresThePresetInThePickedSlotAndChangesToIt)
{
    selectRow (0);
    browser->performDetailsEvent (VekChangeDetailsComponent::saveToDevice);
    settle();
    auto* picker = browser->getPicker();
    ASSERT_TRUE (picker->isVisible());
    ASSERT_EQ ((int)picker->getItems().size(), SimContent::numPresets);
    EXPECT_TRUE (picker->getSaveButton()->isVisible());
    // Items 0 and 8 are banded and 4 is not, which fits bands of four rows that alternate: 0 / 4
    // and 8 / 4 are even, 4 / 4 is odd.
    EXPECT_TRUE (picker->getItems()[0].banded);
    EXPECT_FALSE (picker->getItems()[4].banded);
    EXPECT_TRUE (picker->getItems()[8].banded);
    EXPECT_FALSE (deviceReceivedDump()); // nothing until a slot is chosen

    pickSlot (5);
    EXPECT_FALSE (picker->isVisible());
    EXPECT_TRUE (browser->isWaiting());
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    // The paste is followed by a change to the new slot and a fresh read of the names; the checks
    // below need both to be over.
    ASSERT_TRUE (tickUntil (
        manager,
        [&]
        {
            return !manager.getJob (DeviceJob::changePreset).isRunning() &&
                   !manager.getJob (DeviceJob::refreshPresetNames).isRunning();
        },
        &notifications));

    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getPresetName (5); }), "Served Tone");
    EXPECT_EQ (currentPreset(), 5);
    juce::StringArray names;
    manager.getPresetNames (names, false);
    ASSERT_GT (names.size(), 5);
    EXPECT_EQ (names[5], "Served Tone");
}

TEST_F (VekChangeOnDeviceTest, WithUnsavedEditsSaveToDeviceAsksBeforeAnythingIsFetchedCountedOrSent)
{
    manager.setPresetState (currentPreset(), true, {});
    selectRow (0);
    const auto filesBefore = catalogue->fileRequests().size();
    const auto countsBefore = catalogue->counts().size();

    // Cancel: nothing is downloaded, counted, offered or sent.
    ui.answerBool (false);
    browser->performDetailsEvent (VekChangeDetailsComponent::saveToDevice);
    settle();
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text,
               "Do you want to discard unsaved changes?\nIf you continue, unsaved changes will be lost.");
    EXPECT_EQ (catalogue->fileRequests().size(), filesBefore);
    EXPECT_EQ (catalogue->counts().size(), countsBefore);
    EXPECT_FALSE (browser->getPicker()->isVisible());
    EXPECT_FALSE (deviceReceivedDump());

    // OK: the file is fetched and counted, and the slot picked is not asked about again.
    ui.clear();
    ui.answerBool (true);
    browser->performDetailsEvent (VekChangeDetailsComponent::saveToDevice);
    settle();
    EXPECT_EQ (catalogue->fileRequests().size(), filesBefore + 1);
    EXPECT_EQ (catalogue->counts().size(), countsBefore + 1);
    ASSERT_TRUE (browser->getPicker()->isVisible());
    pickSlot (5);
    EXPECT_EQ (ui.getCalls().size(), 1u);
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    ASSERT_TRUE (tickUntil (
        manager, [&] { return !manager.getJob (DeviceJob::changePreset).isRunning(); }, &notifications));
    EXPECT_EQ (currentPreset(), 5);
}

TEST_F (VekChangeOnDeviceTest, CancelInThePickerSendsNothing)
{
    selectRow (0);
    browser->performDetailsEvent (VekChangeDetailsComponent::saveToDevice);
    settle();
    ASSERT_TRUE (browser->getPicker()->isVisible());
    // The file is already downloaded when the picker opens, so Cancel has to drop it without
    // starting a paste or leaving the browser waiting.
    browser->getPicker()->cancel();
    flushMessages();
    EXPECT_FALSE (browser->getPicker()->isVisible());
    EXPECT_FALSE (manager.getJob (DeviceJob::pastePreset).isRunning());
    EXPECT_FALSE (deviceReceivedDump());
    EXPECT_FALSE (browser->isWaiting());
}

TEST_F (VekChangeOnDeviceTest, APickedIndexBecomesBankAndNumber)
{
    struct Case
    {
        int index, bank, number;
    };
    // Banks hold 128 presets: 130 is 1 x 128 + 2, and 127 is the last of bank 0. A negative index
    // is taken as 0, so -3 gives bank 0, number 0.
    for (const auto& c : {Case{130, 1, 2}, Case{0, 0, 0}, Case{127, 0, 127}, Case{-3, 0, 0}})
    {
        int bank = -1, number = -1;
        ZQ3VekChangeDlg::slotToBankAndNumber (c.index, bank, number);
        EXPECT_EQ (bank, c.bank) << c.index;
        EXPECT_EQ (number, c.number) << c.index;
    }
}

TEST_F (VekChangeOnDeviceTest, DownloadsThatAreNotOnePresetOfThisModelNeverReachTheDevice)
{
    const juce::String html = "<html><body>Service maintenance</body></html>";
    const auto wn7 = linktest::joined (linktest::makePresetDump (std::vector<juce::uint16> (40, 0x1234), 20, 1, 2));
    const auto cab = linktest::joined (linktest::makeCabDump (std::vector<juce::uint32> (8, 0x11), 1, 21));
    struct Refused
    {
        const char* what;
        std::string bytes;
    };
    // Three different grounds for refusal: no dump at all, a preset dump of another model, and a
    // dump that holds no preset.
    const Refused refused[] = {
        {"an HTML page", html.toStdString()},
        {"a WN7 preset", std::string (wn7.begin(), wn7.end())},
        {"a cabinet", std::string (cab.begin(), cab.end())},
    };

    selectRow (1);
    for (const auto& r : refused)
    {
        SCOPED_TRACE (r.what);
        ui.clear();
        // Rows count from 0 and file names from 1, so row 1 is preset-2.syx. The file is replaced
        // on the service while the row stays selected.
        catalogue->setFile ("/presets/preset-2.syx", r.bytes);
        browser->performDetailsEvent (VekChangeDetailsComponent::audition);
        settle();
        flushMessages();
        EXPECT_EQ (warnings(), 1);
        EXPECT_TRUE (browser->areControlsEnabled());
        EXPECT_FALSE (manager.getJob (DeviceJob::pastePreset).isRunning());

        // The same body by the other way in: it is refused before a slot can be chosen.
        browser->performDetailsEvent (VekChangeDetailsComponent::saveToDevice);
        settle();
        EXPECT_FALSE (browser->getPicker()->isVisible());
    }
    EXPECT_FALSE (deviceReceivedDump());
}

TEST_F (VekChangeOnDeviceTest, ARefusedPasteLeavesTheControlsEnabled)
{
    selectRow (1);
    juce::MemoryBlock other (served);
    ASSERT_TRUE (manager.pastePreset (0, 30, &other)); // a paste of the user's own is running
    browser->performDetailsEvent (VekChangeDetailsComponent::audition);
    settle();
    // A paste is already running, so the browser's own is turned down. It then has no end to wait
    // for, and the controls must not stay disabled.
    EXPECT_TRUE (browser->areControlsEnabled());
    EXPECT_FALSE (browser->isWaiting());
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    deliverNotification(); // its end is not the browser's
    EXPECT_TRUE (browser->areControlsEnabled());
}

TEST_F (VekChangeOnDeviceTest, AResetEndsTheWaitOfAPasteThatWillNeverReport)
{
    selectRow (1);
    browser->performDetailsEvent (VekChangeDetailsComponent::audition);
    settle();
    ASSERT_FALSE (browser->areControlsEnabled());
    // No paste job is run to its end in this test, so no report could release the controls; the
    // reset has to do it.
    browser->resetSearch (true); // the device went away mid-audition
    EXPECT_TRUE (browser->areControlsEnabled());
    EXPECT_FALSE (browser->isWaiting());
}
} // namespace
