// What the tool window tells while and after it works: the progress bar and its line, the
// receive hint, the boxes it shows one at a time, and what Begin and Show say when they
// cannot act.
#include "ToolDialogTestSupport.h"

#include "skin/ORBProgressBar.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "updates/tool/backup/ZQ3BackupDialog.h"

using namespace tooldialog;

namespace
{
/** A preset request of the backup for this location (function 0x03, bank and slot bytes). */
bool isToolPresetRequestFor (const SimWire::Bytes& m, int bank, int slot)
{
    return m.size() > 8 && m[5] == 0x03 && m[6] == bank && m[7] == slot;
}
} // namespace

class ToolDialogStatusTest : public Fixture
{
protected:
    /** Accepts the backup panel with the 43rd preset (K3) unanswered the first time: the
        backup waits there, its line naming it. */
    ::testing::AssertionResult beginHeldAtK3 (ZQ3BackupDialog& panel)
    {
        const auto k3 = [] (const SimWire::Bytes& m) { return isToolPresetRequestFor (m, 10, 2); };
        sim->injectFault (0x03, {SimulatedZQ3::Fault::Kind::drop, 0, 1, k3});
        if (!panel.accept())
            return ::testing::AssertionFailure() << "the backup panel refused to begin";
        if (!tickUntil ([&] { return progressLine().contains ("(43 of 104)"); }))
            return ::testing::AssertionFailure() << "the backup never reached K3: " << progressLine();
        return ::testing::AssertionSuccess();
    }

    /** Switches to the other mode's tab and back, each followed by a tick. */
    void pressTabsInTurn (const char* away, const char* back)
    {
        for (auto* tab : {away, back})
        {
            press (tab);
            tick();
        }
    }

    /** Receive Mode with the options panel shown, set to back up all with only the given parts
        of it ticked. */
    ZQ3BackupDialog* openBackupPanelWith (std::initializer_list<const char*> toggles)
    {
        identify();
        dialog->setWorkFolder (false, folder);
        press ("btnTabRecv");
        tick();
        press ("btnBegin");
        auto* panel = dynamic_cast<ZQ3BackupDialog*> (device.getBackupPanel());
        if (panel == nullptr || panel->getParentComponent() != dialog.get())
            return nullptr;
        panel->setMode (true, false, false, false);
        panel->setAllChildren (0);
        for (auto* name : toggles)
            if (auto* t = dynamic_cast<juce::ToggleButton*> (panel->findWidget (name)))
                t->setToggleState (true, juce::dontSendNotification);
        return panel;
    }

    ORBProgressBar* bar() { return dynamic_cast<ORBProgressBar*> (dialog->findWidget ("progressBar")); }

    juce::String progressLine()
    {
        auto* label = dynamic_cast<ORBLabelComponent*> (dialog->findWidget ("labelProgress"));
        return label != nullptr && label->isVisible() ? label->getText() : juce::String ("(hidden)");
    }

    /** The painted bar's colour at a share of its width, halfway down. */
    juce::Colour barColourAt (float share)
    {
        auto* b = bar();
        const auto image = b->createComponentSnapshot (b->getLocalBounds());
        return image.getPixelAt (juce::roundToInt (share * (float)(image.getWidth() - 1)), image.getHeight() / 2);
    }
};

TEST_F (ToolDialogStatusTest, TheBarFollowsRequestsDoneOverPlannedAndStaysFullWhenTheBackupIsComplete)
{
    auto* panel = openBackupPanelWith ({"PresetBankAllToggle"});
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (bar(), nullptr);

    // The 43rd preset (K3) gets no answer the first time: the backup waits there.
    ASSERT_TRUE (beginHeldAtK3 (*panel));
    tick();

    // 42 of 104 requests answered.
    EXPECT_NEAR (bar()->progress, 42.0 / 104.0, 1e-9);
    EXPECT_EQ (progressLine(), "Now receiving: Bank K, patch 3 (43 of 104)");
    EXPECT_FALSE (shown ("btnRecvHelp"));
    // What is drawn is that value, not one still creeping up from 0.
    const auto background = barColourAt (0.95f);
    EXPECT_NE (barColourAt (0.3f), background);
    EXPECT_EQ (barColourAt (0.7f), background);

    // The dropped request is sent again after its time-out and the wait; then it runs to the end.
    ASSERT_TRUE (tickPastTimeoutsUntilIdle());
    tick();
    ASSERT_EQ (messages(), juce::StringArray ("Backup complete.")) << messages().joinIntoString ("|");
    EXPECT_DOUBLE_EQ (bar()->progress, 1.0);
    EXPECT_NE (barColourAt (0.95f), background);
    // The line under the bar says how it ended; the hint to press Begin is not shown over it.
    EXPECT_EQ (progressLine(), "Backup complete.");
    EXPECT_FALSE (shown ("btnRecvHelp"));

    // Send Mode and back: the tool is ready for the next one again.
    pressTabsInTurn ("btnTabSend", "btnTabRecv");
    EXPECT_EQ (progressLine(), "(hidden)");
    EXPECT_TRUE (shown ("btnRecvHelp"));
}

TEST_F (ToolDialogStatusTest, TheBarFollowsMessagesSentOverPlannedAndStaysFullWhenTheTransferIsComplete)
{
    identify();
    ASSERT_NE (bar(), nullptr);
    // The messages of the preset dumps (header, data, end) the device got so far.
    const auto presetMessagesLogged = [this] { return countLogged (0x77) + countLogged (0x78) + countLogged (0x79); };
    dialog->openFileToSend (writeFile ("six.syx", namedPresetFile (6)).getFullPathName());
    const auto background = barColourAt (0.95f);

    device.scripts.push_back (pickBankThenSend (ui, 3));
    press ("btnBegin");
    ASSERT_TRUE (dialog->isBusy());
    ASSERT_TRUE (tickUntil ([&] { return !dialog->isBusy(); }));
    tick();
    const int planned = presetMessagesLogged();
    ASSERT_GT (planned, 6);
    ASSERT_EQ (messages(), juce::StringArray ("Transfer complete!\nThe bank has been sent to the ZQ3."))
        << messages().joinIntoString ("|");
    // Full, with how it ended under it, and it stays so.
    tick();
    EXPECT_DOUBLE_EQ (bar()->progress, 1.0);
    EXPECT_NE (barColourAt (0.95f), background);
    EXPECT_EQ (progressLine(), "Transfer complete!");

    // The next Begin starts from nothing; the third preset's header gets no answer, so it waits there.
    sim->injectFault (0x77, {SimulatedZQ3::Fault::Kind::drop, 0, 1, atLocation (0, 10)});
    device.scripts.push_back (pickBankThenSend (ui, 3));
    press ("btnBegin");
    ASSERT_TRUE (tickUntil ([&] { return countLogged (0x77) == 6 + 3; }));
    tick();
    const int sent = presetMessagesLogged() - planned;
    ASSERT_GT (sent, 2);
    EXPECT_NEAR (bar()->progress, static_cast<double> (sent) / planned, 1e-9);
    EXPECT_EQ (progressLine(), "Transferring sysex...");
    EXPECT_NE (barColourAt (0.3f), background);
    EXPECT_EQ (barColourAt (0.7f), background);

    // It times out: the bar stays where it got, with the end under it.
    ASSERT_TRUE (tickPastTimeoutsUntilIdle());
    tick();
    EXPECT_EQ (messages().size(), 2);
    EXPECT_NEAR (bar()->progress, static_cast<double> (sent) / planned, 1e-9);
    EXPECT_EQ (progressLine(),
               juce::String (CorvaneBotDialog::noResponseText).upToFirstOccurrenceOf ("\n", false, false));

    // Receive Mode and back: ready for the next one again.
    pressTabsInTurn ("btnTabRecv", "btnTabSend");
    EXPECT_EQ (progressLine(), "(hidden)");
    EXPECT_DOUBLE_EQ (bar()->progress, 0.0);
}

TEST_F (ToolDialogStatusTest, AFullBackupCountsEveryRequestOfItsThreeParts)
{
    auto* panel = openBackupPanelWith ({"PresetBankAllToggle", "CabBank1Toggle", "SystemToggle"});
    ASSERT_NE (panel, nullptr);

    // System (1), then the presets: the 43rd is held as above.
    ASSERT_TRUE (beginHeldAtK3 (*panel));
    tick();
    EXPECT_NEAR (bar()->progress, 43.0 / (1 + 104 + 256), 1e-9);
}

TEST_F (ToolDialogStatusTest, TheEndOfABackupWaitsForTheClosingRefusalInsteadOfShowingOverIt)
{
    auto* panel = openBackupPanelWith ({"PresetBankAllToggle"});
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (beginHeldAtK3 (*panel));

    // While the refusal to close is up, the backup runs to its end.
    int depth = 0, deepest = 0;
    bool endedInside = false;
    ui.whileShowing = [&]
    {
        deepest = juce::jmax (deepest, ++depth);
        if (!endedInside)
        {
            endedInside = true;
            ASSERT_TRUE (tickPastTimeoutsUntilIdle());
            tick();
            tick();
        }
        --depth;
    };
    EXPECT_FALSE (dialog->mayClose());
    ASSERT_TRUE (endedInside);
    tick();

    // One box at a time: the end shows once the refusal has closed.
    EXPECT_EQ (deepest, 1);
    EXPECT_EQ (messages(), juce::StringArray (CorvaneBotDialog::busyClosingText, "Backup complete."));
}

TEST_F (ToolDialogStatusTest, WithNoFileChosenTheToolSaysWhatBeginWaitsForAndBeginLooksOff)
{
    identify();
    tick();
    auto* begin = button ("btnBegin");
    ASSERT_NE (begin, nullptr);
    EXPECT_FALSE (begin->isEnabled());
    EXPECT_LT (begin->getAlpha(), 1.0f);
    EXPECT_EQ (progressLine(), CorvaneBotDialog::noFileText);

    // Reached all the same (a key, a host): it says so rather than nothing.
    dialog->beginTransfer();
    EXPECT_EQ (messages(), juce::StringArray (CorvaneBotDialog::noFileText));

    // A chosen file: Begin is on and the line goes.
    dialog->openFileToSend (writeFile ("one.syx", namedPresetFile (1)).getFullPathName());
    tick();
    EXPECT_TRUE (begin->isEnabled());
    EXPECT_FLOAT_EQ (begin->getAlpha(), 1.0f);
    EXPECT_EQ (progressLine(), "(hidden)");
}

TEST_F (ToolDialogStatusTest, ShowNamesTheFolderWhenNothingCouldShowIt)
{
    identify();
    dialog->setWorkFolder (false, folder);
    press ("btnTabRecv");
    tick();

    shell.result = false;
    press ("btnShowFile");
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (messages(), juce::StringArray (juce::String (CorvaneBotDialog::noFileManagerText) + "\n" +
                                              folder.getFullPathName()));

    // Shown: nothing more to say.
    shell.result = true;
    press ("btnShowFile");
    EXPECT_EQ (shell.calls.size(), 2u);
    EXPECT_EQ (messages().size(), 1);

    // Send Mode: the loaded file's folder is named.
    press ("btnTabSend");
    tick();
    const auto file = writeFile ("one.syx", namedPresetFile (1));
    dialog->openFileToSend (file.getFullPathName());
    shell.result = false;
    press ("btnShowFile");
    ASSERT_EQ (messages().size(), 2);
    EXPECT_TRUE (messages()[1].endsWith ("\n" + folder.getFullPathName())) << messages()[1];
}

TEST_F (ToolDialogStatusTest, TheChosenModesTabWearsTheSkinsDownLookFromTheStartAndThePortsAreTitledInAndOut)
{
    openTool(); // not ticked yet: as the window first shows
    const auto tabFill = [&] (const char* name)
    {
        auto* b = button (name);
        const auto image = b->createComponentSnapshot (b->getLocalBounds());
        return image.getPixelAt (4, image.getHeight() / 2);
    };
    const juce::Colour chosen (0xFFE0A030), other (0xFF2B3440);
    EXPECT_EQ (tabFill ("btnTabSend"), chosen);
    EXPECT_EQ (tabFill ("btnTabRecv"), other);

    // The titles before the two port buttons, level with them.
    const auto title = [&] (const char* name) { return dynamic_cast<ORBLabelComponent*> (dialog->findWidget (name)); };
    ASSERT_NE (title ("labelInput"), nullptr);
    ASSERT_NE (title ("labelOutput"), nullptr);
    for (auto [label, port, text] :
         {std::tuple{"labelInput", "ddInput", "In"}, std::tuple{"labelOutput", "ddOutput", "Out"}})
    {
        SCOPED_TRACE (text);
        auto* t = title (label);
        auto* p = dialog->findWidget (port);
        EXPECT_EQ (t->getText(), text);
        EXPECT_TRUE (t->isVisible());
        EXPECT_LE (t->getRight(), p->getX());
        EXPECT_EQ (t->getY(), p->getY());
        EXPECT_FALSE (t->getBounds().intersects (p->getBounds()));
    }

    press ("btnTabRecv");
    tick();
    EXPECT_EQ (tabFill ("btnTabSend"), other);
    EXPECT_EQ (tabFill ("btnTabRecv"), chosen);

    // A panel in the field hides them with the other step controls.
    press ("btnBegin");
    ASSERT_NE (device.getBackupPanel()->getParentComponent(), nullptr);
    EXPECT_FALSE (title ("labelInput")->isVisible());
    EXPECT_FALSE (title ("labelOutput")->isVisible());
}

TEST_F (ToolDialogStatusTest, TheHelpBalloonSaysWhatTheLinksUnderItAreFor)
{
    openTool();
    auto* balloon = dialog->findWidget ("svgHelpBalloon");
    ASSERT_NE (balloon, nullptr);
    ASSERT_TRUE (balloon->isVisible());
    // The links it points at sit below it.
    auto* manual = dialog->findWidget ("btnManual");
    ASSERT_NE (manual, nullptr);
    EXPECT_GE (manual->getY(), balloon->getBottom());

    // Its body, right of the sign: light writing on the dark fill.
    const auto image = dialog->createComponentSnapshot (balloon->getBounds());
    int light = 0;
    for (int y = 8; y < 28; ++y)
        for (int x = 40; x < image.getWidth() - 12; ++x)
            light += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
    EXPECT_GT (light, 60);
}
