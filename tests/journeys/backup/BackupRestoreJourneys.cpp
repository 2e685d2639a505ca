// A full backup made through the tool over the editor, then restored through its Send Mode into
// the changed device: the device holds again, byte for byte, what it held before the changes.

#include "journeys/JourneyFixture.h"

#include "app/content/MainContentComponent.h"
#include "sim/SimDeviceState.h"
#include "support/processes/TempFolder.h"
#include "updates/tool/backup/ZQ3BackupDialog.h"
#include "updates/tool/device/cbDevice.h"
#include "updates/tool/window/CorvaneBotDialog.h"

#include <algorithm>

namespace journey
{
namespace
{
constexpr int restoreDeviceCommandFunction = 0x01;
constexpr int restoreClickCheckMs = 100;
/** Checks between two clicks on the same dialog: a click is given time to close it. */
constexpr int restoreClickRetryChecks = 15;

/** The send dialogs run a modal loop of their own inside Begin's click: while one shows, this
    clicks its Send button with the real mouse, again if the click was lost before the window
    was mapped. */
class RestoreSendDialogClicker : private juce::Timer
{
public:
    RestoreSendDialogClicker (RealInput& inputToUse, cbDevice& deviceToUse)
        : input (inputToUse)
        , toolDevice (deviceToUse)
    {
        startTimer (restoreClickCheckMs);
    }

    ~RestoreSendDialogClicker() override { stopTimer(); }

    int getClicks() const noexcept { return clicks; }

private:
    void timerCallback() override
    {
        if (checksSinceClick++ < restoreClickRetryChecks && clicks > 0)
            return;
        for (auto which : {cbDevice::Dialog::system, cbDevice::Dialog::bank, cbDevice::Dialog::cab})
        {
            auto* send = toolDevice.findDialogWidget (which, "btnSend");
            auto* window = send != nullptr ? send->findParentComponentOfClass<juce::DialogWindow>() : nullptr;
            if (window == nullptr || !window->isCurrentlyModal() || !send->isShowing())
                continue;
            ++clicks;
            checksSinceClick = 0;
            reportIfFailed (input.clickUnconfirmed (send->getScreenBounds().getCentre()));
            return;
        }
    }

    static void reportIfFailed (const ::testing::AssertionResult& r)
    {
        if (!r)
            ADD_FAILURE() << r.message();
    }

    RealInput& input;
    cbDevice& toolDevice;
    int clicks = 0;
    int checksSinceClick = 0;
};

juce::File backupFileEndingWith (const juce::File& folder, const juce::String& suffix)
{
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "ZQ3-*.syx"))
        if (f.getFileName().endsWith (suffix))
            return f;
    return {};
}
} // namespace

TEST_F (Journey, AFullBackupRestoredThroughTheToolMakesTheChangedDeviceEqualByteForByte)
{
    TempFolder folder;
    const auto original = device().snapshot();

    ASSERT_TRUE (pressKeys ("F10"));
    ASSERT_TRUE (waitFor ([&] { return mainScreen().isBackupToolOpen() && find ("RECEIVE MODE") != nullptr; },
                          "the tool opens over the editor"));
    auto* tool = mainScreen().getBackupTool();
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([&] { return tool->isIdentified(); }, "the tool has found the ZQ3 on the editor's ports"));
    ASSERT_NE (tool->getDevice(), nullptr);

    // The tool greys its controls while it works: the user waits until they are live again.
    // Receive Mode, the backup folder chosen with Browse, then Begin shows the options.
    ASSERT_TRUE (canBeUsed ("RECEIVE MODE"));
    ASSERT_TRUE (click ("RECEIVE MODE"));
    ASSERT_TRUE (waitFor ([&] { return !tool->isSendMode(); }, "the tool is in Receive Mode"));
    ui.chooseNextFile (folder.get());
    ASSERT_TRUE (canBeUsed ("Browse"));
    ASSERT_TRUE (click ("Browse"));
    EXPECT_EQ (tool->getWorkFolder (false), folder.get());
    ASSERT_TRUE (canBeUsed ("Begin"));
    ASSERT_TRUE (click ("Begin"));
    auto* options = dynamic_cast<ZQ3BackupDialog*> (tool->getDevice()->getBackupPanel());
    ASSERT_NE (options, nullptr);
    ASSERT_TRUE (
        waitFor ([&] { return options->isShowing() && options->getOkButton() != nullptr; }, "the backup options show"));
    EXPECT_TRUE (options->getOptionState (0)) << "back up all is the default";
    ASSERT_TRUE (click (*options->getOkButton()));
    ASSERT_TRUE (
        waitFor ([&] { return ui.last ("message").text == "Backup complete."; }, "the backup completes", 60000));
    ASSERT_TRUE (waitFor ([&] { return !tool->isBusy(); }, "the tool is idle again"));

    const juce::StringArray suffixes{"-system.syx", "-allBanks.syx", "-user-cab-bank-1.syx"};
    for (const auto& suffix : suffixes)
        ASSERT_TRUE (backupFileEndingWith (folder.get(), suffix).existsAsFile()) << suffix;
    EXPECT_EQ (folder.get().findChildFiles (juce::File::findFiles, false, "*").size(), 3);

    // The device changes: presets renamed, a cabinet replaced, one emptied, a system value. A
    // cabinet loaded into a slot the backup holds empty stays after the restore: the tool
    // sends nothing for an empty slot of a cab bank file.
    ASSERT_FALSE (original.userCabinets[7].empty());
    ASSERT_FALSE (original.userCabinets[3].empty());
    onDevice (
        [] (SimDeviceState& d)
        {
            d.renamePreset (5, "Changed Five");
            d.renamePreset (103, "Changed Last");
            d.setCabinet (7, SimDeviceState::makeCabinet ("Changed IR", 700, 40));
            d.setCabinet (3, {});
            d.systemData[7] = static_cast<juce::uint8> (d.systemData[7] + 1);
            return 0;
        });
    ASSERT_NE (device().snapshot(), original);
    const auto messagesShown = [&]
    {
        return std::count_if (ui.getShown().begin(), ui.getShown().end(),
                              [] (const auto& s) { return s.kind == "message"; });
    };

    // Send Mode: each file chosen with Browse, Begin, its send dialog's Send, the end waited for.
    ASSERT_TRUE (canBeUsed ("SEND MODE"));
    ASSERT_TRUE (click ("SEND MODE"));
    ASSERT_TRUE (waitFor ([&] { return tool->isSendMode(); }, "the tool is in Send Mode"));
    for (const auto& suffix : suffixes)
    {
        SCOPED_TRACE (suffix.toStdString());
        const auto file = backupFileEndingWith (folder.get(), suffix);
        ui.chooseNextFile (file);
        ASSERT_TRUE (canBeUsed ("Browse"));
        ASSERT_TRUE (click ("Browse"));
        ASSERT_TRUE (waitFor ([&] { return tool->getLoadedPath() == file.getFullPathName(); },
                              "the tool shows the chosen file"));
        const auto messagesBefore = messagesShown();
        ASSERT_TRUE (canBeUsed ("Begin"));
        RestoreSendDialogClicker sendClicker (input, *tool->getDevice());
        ASSERT_TRUE (click ("Begin"));
        EXPECT_GE (sendClicker.getClicks(), 1) << "the send dialog showed";
        ASSERT_TRUE (waitFor ([&] { return !tool->isBusy() && messagesShown() > messagesBefore; },
                              "the file has gone to the device", 60000));
        EXPECT_FALSE (ui.last ("message").text.containsIgnoreCase ("error")) << ui.last ("message").text;
        EXPECT_FALSE (ui.last ("message").text.containsIgnoreCase ("no response")) << ui.last ("message").text;

        // The slots the backup holds empty are not sent: the user reads which ones keep their cab.
        juce::StringArray warnings;
        for (size_t i = static_cast<size_t> (messagesBefore); i < ui.getShown().size(); ++i)
            if (ui.getShown()[i].text.contains ("will not be sent"))
                warnings.add (ui.getShown()[i].text);
        if (suffix == "-user-cab-bank-1.syx")
        {
            ASSERT_EQ (warnings.size(), 1);
            const auto slots = warnings[0].fromFirstOccurrenceOf ("in user slot", false, false);
            juce::Array<int> named;
            for (const auto& run : juce::StringArray::fromTokens (
                     slots.upToLastOccurrenceOf (".", false, false).trimCharactersAtStart ("s").trim(), ",", {}))
            {
                const auto first = run.upToFirstOccurrenceOf ("-", false, false).trim().getIntValue();
                const auto last =
                    run.containsChar ('-') ? run.fromFirstOccurrenceOf ("-", false, false).getIntValue() : first;
                for (int n = first; n <= last; ++n)
                    named.add (n);
            }
            juce::Array<int> empty;
            for (size_t i = 0; i < original.userCabinets.size(); ++i)
                if (original.userCabinets[i].empty())
                    empty.add (static_cast<int> (i) + 1);
            ASSERT_FALSE (empty.isEmpty()) << "the device backed up holds empty user cab slots";
            EXPECT_EQ (named, empty) << warnings[0];
        }
        else
        {
            EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
        }
    }

    const auto restored = device().snapshot();
    EXPECT_EQ (restored.systemData, original.systemData);
    for (size_t i = 0; i < original.presets.size(); ++i)
        EXPECT_EQ (restored.presets[i], original.presets[i]) << "preset " << i;
    for (size_t i = 0; i < original.userCabinets.size(); ++i)
        EXPECT_EQ (restored.userCabinets[i], original.userCabinets[i]) << "cab " << i;
    EXPECT_TRUE (restored == original);

    ASSERT_TRUE (pressKeys ("Escape"));
    ASSERT_TRUE (waitFor ([&] { return !mainScreen().isBackupToolOpen(); }, "Escape closes the idle tool"));
    const auto closedMark = requestMark();
    EXPECT_TRUE (waitFor ([&] { return countRequests (restoreDeviceCommandFunction, closedMark) >= 3; },
                          "the editor polls the device again"));
}
} // namespace journey
