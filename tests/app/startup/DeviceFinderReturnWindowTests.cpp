// The device finder takes the link from the main window while it is open; when it closes
// the window gets the link back at once and the user finds the editor as it was: connected,
// with the preset, the selected block and its page (run under Xvfb, with the shipped skin and
// layouts, against the simulated device).

#include "app/commands/ZQ3CommandTarget.h"
#include "app/content/MainContentTestSupport.h"
#include "app/startup/DeviceEnumerator.h"
#include "app/startup/ZQ3DeviceEnumerator.h"
#include "app/window/MainAppWindow.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/pages/EffectStandardEditor.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"

using namespace maincontent;

namespace
{
constexpr int showAvailableDevices = 1312;

class FinderReturn : public ::testing::Test
{
protected:
    explicit FinderReturn (bool withSilentPair = false)
        : rig (shippedArchive(), withSilentPair)
    {
        rig.context->lookAndFeel.loadSkin (*rig.context->skinManager);
        loadLayouts();
        rig.context->configuration->midiIn = SimulatedZQ3::defaultPortName;
        rig.context->configuration->midiOut = SimulatedZQ3::defaultPortName;
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *rig.context);
    }

    ~FinderReturn() override { window.reset(); }

    void loadLayouts()
    {
        const auto archive = shippedArchive();
        juce::MemoryInputStream stream (archive, false);
        juce::ZipFile zip (&stream, false);
        const auto* skinRoot = rig.context->skinManager->getSkinXml();
        rig.context->layoutManager->load (zip, ZQ3EffectLayoutManager::standardLayoutEntry, skinRoot);
        rig.context->expertLayoutManager->load (zip, ZQ3EffectLayoutManager::expertLayoutEntry, skinRoot);
    }

    MainContentComponent& content() { return *window->getContent(); }
    DeviceEnumerator& finder() { return *content().getDeviceFinder(); }
    EffectEditorContent& frame() { return *content().getEffectEditor(); }
    ZQ3DeviceManager& device() { return *rig.context->deviceManager; }

    /** Connected, initialised, the preset read and done with the start-up reads: nothing
        more will change the selection on its own. */
    bool settled()
    {
        const auto& deferred = window->getDeferredActions();
        PresetState preset;
        return window->isConnected() && frame().getShownBlockId() != 0 && device().getPresetState (preset) &&
               deferred.getCurrent() == 0 && deferred.getQueue().isEmpty() &&
               !device().getJob (DeviceJob::initialization).isRunning() &&
               !device().getJob (DeviceJob::queryAllParamDefinitions).isRunning();
    }

    /** The amp in the editor on its third page, as the user left it. */
    void showTheAmpOnItsThirdPage()
    {
        ASSERT_TRUE (runMessageLoopUntil ([&] { return settled() && device().findBlockSlot (ID_DISTORT1) >= 0; }));
        ASSERT_TRUE (rig.context->commandTarget->invokeEditBlock (ID_DISTORT1));
        auto* standard = frame().getStandardEditor();
        ASSERT_NE (standard, nullptr);
        ASSERT_TRUE (runMessageLoopUntil (
            [&] { return frame().getShownBlockId() == ID_DISTORT1 && standard->countVisiblePageButtons() > 2; }));
        ASSERT_TRUE (standard->selectPageByIndex (2));
        ASSERT_FALSE (standard->getControls().isEmpty());
    }

    ScriptedUiServices ui;
    Rig rig;
    std::unique_ptr<MainAppWindow> window;
};

/** A second pair whose name holds "ZQ3" but that never answers: each probe of it waits. */
class FinderReturnWithSilentPair : public FinderReturn
{
protected:
    FinderReturnWithSilentPair()
        : FinderReturn (true)
    {
    }
};
} // namespace

TEST_F (FinderReturn, AfterCancelTheEditorShowsThePresetBlockAndPageAsBefore)
{
    showTheAmpOnItsThirdPage();
    auto* standard = frame().getStandardEditor();
    const auto* page = standard->getPage();
    PresetState before;
    ASSERT_TRUE (device().getPresetState (before));

    ASSERT_TRUE (rig.context->commandTarget->invokeCommand (showAvailableDevices));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !finder().isSearching() && !finder().isTimerRunning(); }));
    ASSERT_EQ (finder().getRows().size(), 1u);
    ASSERT_FALSE (window->isConnected()) << "the finder holds the link";
    finder().getCancelButton()->triggerClick();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return settled(); }));
    EXPECT_EQ (frame().getShownBlockId(), ID_DISTORT1);
    EXPECT_EQ (content().getGrid()->getSelectedBlockId(), ID_DISTORT1) << "the amp's cell is selected again";
    EXPECT_EQ (standard->getPage(), page);
    EXPECT_EQ (standard->getLastPageIndex(), 2);
    EXPECT_FALSE (standard->getControls().isEmpty());
    PresetState after;
    ASSERT_TRUE (device().getPresetState (after));
    EXPECT_EQ (after.getPresetNumber(), before.getPresetNumber());
}

// From the moment the finder opens, the window leaves the link to it: no tick may reopen
// the saved ports under the scan.
TEST_F (FinderReturn, TheWindowLeavesTheLinkAloneFromTheMomentTheFinderOpens)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return settled(); }));
    ASSERT_TRUE (rig.context->commandTarget->invokeCommand (showAvailableDevices));
    EXPECT_TRUE (window->isCommSuspended()) << "before any message is delivered";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !finder().isSearching() && !finder().isTimerRunning(); }));
    finder().getCancelButton()->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return settled(); }));
}

// Cancel while the scan still waits on the silent pair: the scan stops, so it cannot close
// the ports again under the window that has just reopened them.
TEST_F (FinderReturnWithSilentPair, CancelDuringTheScanStopsItAndTheEditorReconnects)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder().isVisible() || settled(); }));
    // The window offers the finder itself when two ports carry the name.
    if (!finder().isVisible())
    {
        ASSERT_TRUE (rig.context->commandTarget->invokeCommand (showAvailableDevices));
    }
    ASSERT_TRUE (finder().isSearching());

    EXPECT_TRUE (finder().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder().getResult() == DeviceEnumerator::resultCancelled; }));
    EXPECT_FALSE (finder().isSearching()) << "the scan ended with the Cancel";

    ASSERT_TRUE (runMessageLoopUntil ([&] { return settled(); }));
}
