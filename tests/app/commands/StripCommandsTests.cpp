// The rename and number-entry commands open the control strip's boxes, and saving waits
// while the preset name is being typed.

#include "CommandTestSupport.h"

#include "controls/readouts/VekFxReadout.h"
#include "editors/strip/ControlUnitContent.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/ShippedEditorSkin.h"

using namespace commandtest;

namespace
{
// Places a real ControlUnitContent behind the panels that the inherited command target works with,
// so a command travels from the target through the panels to the strip's own widgets. The tests
// then look up readouts by name to see whether their text editors are open, or check whether the
// save job has started.
class StripCommandsTest : public CommandTargetTest
{
protected:
    StripCommandsTest()
    {
        panelParts.deviceManager = &manager;
        panelParts.skin = &shippedEditorSkin();
        strip = std::make_unique<ControlUnitContent> (panelParts.get(), host, nullptr);
        strip->setControlsEnabled (true);
        panels.strip = strip.get();
    }

    // The panels outlive this class's members, so the pointer is cleared before the strip is
    // destroyed.
    ~StripCommandsTest() override { panels.strip = nullptr; }

    bool isOpen (const char* name) { return strip->getWidgetAs<VekFxReadout> (name)->isTextEditorOpen(); }

    // Cancels every box, whichever is open, so an open box seen later comes from the next command.
    void closeAll()
    {
        for (const char* name : {"editPresetName", "editPresetNumber", "editSceneName1", "editSceneName2",
                                 "editSceneName3", "editSceneName4"})
            strip->getWidgetAs<VekFxReadout> (name)->cancelTextEntry();
    }

    TestPanelContext panelParts;
    TestScreenHost host;
    std::unique_ptr<ControlUnitContent> strip;
};
} // namespace

TEST_F (StripCommandsTest, RenameAndNumberCommandsOpenTheirBoxesUnlessAModalPanelShows)
{
    const std::pair<int, const char*> rows[] = {
        {1108, "editPresetName"}, {1122, "editPresetNumber"}, {2401, "editSceneName1"}};
    for (const auto& [id, box] : rows)
    {
        EXPECT_TRUE (isEnabled (id)) << id;
        // The same command runs twice, first with the modal flag set and then without, so the flag
        // alone explains the difference.
        panels.modal = true;
        target.invokeCommand (id);
        EXPECT_FALSE (isOpen (box)) << id;
        panels.modal = false;
        target.invokeCommand (id);
        EXPECT_TRUE (isOpen (box)) << id;
        closeAll();
    }

    // The scene box is the current scene's.
    manager.setPresetState (5, false);
    manager.setPolledScene (2);
    // The strip has to read the new scene from the manager before the command runs. Scenes count
    // from 0, so polled scene 2 opens editSceneName3.
    strip->updateFromDevice();
    target.invokeCommand (2401);
    EXPECT_TRUE (isOpen ("editSceneName3"));
    EXPECT_FALSE (isOpen ("editSceneName1"));
    closeAll();
}

TEST_F (StripCommandsTest, SavingWaitsWhileThePresetNameIsTyped)
{
    manager.setPresetState (5, true);
    auto& save = manager.getJob (DeviceJob::savePreset);
    strip->beginPresetRename();
    ASSERT_TRUE (strip->isPresetNameBeingEdited());
    target.invokeCommand (1118);
    EXPECT_FALSE (save.isRunning());

    closeAll();
    ASSERT_FALSE (strip->isPresetNameBeingEdited());
    // The same command now starts the job, which shows that the open name box was what held it
    // back.
    target.invokeCommand (1118);
    EXPECT_TRUE (save.isRunning());
}
