/*
 * Exercises the backup options panel off screen: its option states, its two spin boxes, the
 * selection buttons and the check made on OK. The fixture builds a panel from the tool's skin; a
 * test clicks its buttons through the message loop or sets the mode directly, then reads the
 * outcome from getOptionState and getOptions. The first gives the ticks and modes as they stand,
 * the second what a backup would hold, and the two differ outside back-up-all mode. Refusals show
 * up as warnings recorded by the scripted UI services. One test hands the choice to a ZQ3Device
 * and looks at the request it makes.
 */
#include "ToolTestSupport.h"

#include "support/fakes/ScriptedUiServices.h"
#include "updates/panels/FirmwarePanelTestSupport.h"
#include "updates/tool/backup/ZQ3BackupDialog.h"
#include "updates/tool/look/CorvaneBotLookAndFeel.h"

#include <gtest/gtest.h>

using namespace ToolTest;

namespace
{
class BackupOptionsTest : public ::testing::Test
{
protected:
    juce::Button& button (const char* name)
    {
        auto* b = dynamic_cast<juce::Button*> (panel->findWidget (name));
        EXPECT_NE (b, nullptr) << name;
        return *b;
    }

    /** A click as the mouse gives it, through the message loop. */
    void click (const char* name, const std::function<bool()>& done)
    {
        // A failed assertion returns from this helper only; the test that called it carries on.
        ASSERT_TRUE (clickAndWait (button (name), done)) << name;
    }

    // No text change message is sent, so the panel meets the new text when the spin is stepped or
    // the panel accepted.
    void type (ORBSpinControl* spin, const juce::String& text) { spin->getTextBox().setText (text, false); }

    int warnings() const
    {
        int n = 0;
        // Calls of another kind, and messages with another icon, add nothing to the count.
        for (const auto& c : ui.getCalls())
            n += c.kind == "message" && c.icon == UiServices::Icon::warning ? 1 : 0;
        return n;
    }

    ScriptedUiServices ui;
    // The skin stands before the panel because the panel's initializer loads it and keeps its
    // address; members are destroyed in reverse, so the panel goes first.
    SkinManager skin;
    std::unique_ptr<ZQ3BackupDialog> panel = [this]
    {
        loadToolSkin (skin);
        return std::make_unique<ZQ3BackupDialog> (&skin);
    }();
    RecordingPanelHost listener;
};
} // namespace

TEST_F (BackupOptionsTest, StartsWithEverythingOfAFullBackup)
{
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (250, 50, 550, 465));
    // Index 0 is back-up-all, with its parts at 1 (banks), 4 (user cab bank) and 5 (system).
    // Indexes 2, 3 and 6 are the modes for one preset, the current preset and one cab.
    for (int i : {0, 1, 4, 5})
        EXPECT_TRUE (panel->getOptionState (i)) << i;
    // An index outside the options, such as -1, reads as off.
    for (int i : {2, 3, 6, 7, -1})
        EXPECT_FALSE (panel->getOptionState (i)) << i;
    const auto options = panel->getOptions();
    EXPECT_TRUE (options.allBanks && options.system && options.userCabBank);
    EXPECT_FALSE (options.onePreset || options.currentPreset || options.oneCab);
    EXPECT_EQ (panel->getPresetSpin()->getText(), "A1");
    EXPECT_EQ (panel->getUserCabSlotSpin()->getText(), "1");
    EXPECT_FALSE (panel->getPresetSpin()->isActive());
    EXPECT_FALSE (panel->getUserCabSlotSpin()->isActive());
}

TEST_F (BackupOptionsTest, DeselectAllThenOkWarnsAndStays)
{
    panel->setListener (&listener);
    click ("deselectAllButton", [&] { return !panel->getOptionState (1); });
    EXPECT_FALSE (panel->getOptionState (4));
    EXPECT_FALSE (panel->getOptionState (5));
    EXPECT_TRUE (panel->getOptionState (0));

    // A refused OK changes no option, so there is no state to wait for as there is after the other
    // clicks.
    clickAndSettle (*panel->getOkButton());
    EXPECT_TRUE (listener.accepted.empty());
    // This must stop the test on failure, as back() below needs a recorded call.
    ASSERT_EQ (warnings(), 1);
    EXPECT_EQ (ui.getCalls().back().text, "Please choose one or more options under \"Back up the ZQ3.\"");
    EXPECT_EQ (ui.getCalls().back().title, "ZQ3-Edit");

    click ("selectAllButton", [&] { return panel->getOptionState (1); });
    clickAndSettle (*panel->getOkButton());
    EXPECT_EQ (listener.accepted.size(), 1u);
}

TEST_F (BackupOptionsTest, InvertFlipsTheThreePartsAndKeepsBackUpAll)
{
    click ("invertSelectionButton", [&] { return !panel->getOptionState (1); });
    EXPECT_FALSE (panel->getOptionState (4) || panel->getOptionState (5));
    EXPECT_TRUE (panel->getOptionState (0));
    // A mixed start shows a true inversion: with only the system part on, options 1, 4, 5 go from
    // off, off, on to on, on, off. The toggle is set without notification, so the click is the one
    // event the panel handles.
    panel->setAllChildren (0);
    dynamic_cast<juce::ToggleButton*> (panel->findWidget ("SystemToggle"))
        ->setToggleState (true, juce::dontSendNotification);
    click ("invertSelectionButton", [&] { return panel->getOptionState (1); });
    EXPECT_TRUE (panel->getOptionState (4));
    EXPECT_FALSE (panel->getOptionState (5));
}

TEST_F (BackupOptionsTest, PresetSpinStepsWithinItsLocations)
{
    // The arguments of setMode are, in order, everything, one preset, current preset and one cab.
    panel->setMode (false, true, false, false);
    auto* spin = panel->getPresetSpin();
    struct Row
    {
        const char* text;
        bool up;
        const char* shown;
    };
    // A bank has four locations, so B4 steps up to C1 and C1 down to B4. The ends A1 and Z4 hold
    // instead of wrapping. An empty box becomes A1 in both directions, so stepping up from it does
    // not give A2.
    const Row rows[] = {{"Z4", true, "Z4"}, {"A1", false, "A1"}, {"", true, "A1"},
                        {"", false, "A1"},  {"B4", true, "C1"},  {"C1", false, "B4"}};
    for (const auto& r : rows)
    {
        type (spin, r.text);
        r.up ? spin->increment() : spin->decrement();
        EXPECT_EQ (spin->getText(), juce::String (r.shown)) << r.text << (r.up ? " up" : " down");
    }
}

TEST_F (BackupOptionsTest, APresetLocationIsReadOrRefusedOnOk)
{
    panel->setMode (false, true, false, false);
    auto* spin = panel->getPresetSpin();
    // A small letter is accepted. The index counts four locations to a bank from zero: E is bank
    // 4, so e3 gives 4 * 4 + 2 = 18.
    type (spin, "e3");
    EXPECT_TRUE (panel->onAccept());
    auto options = panel->getOptions();
    EXPECT_TRUE (options.onePreset);
    EXPECT_EQ (options.presetIndex, 18);

    // In turn: a fifth location in a bank of four, a letter where the digit belongs, no digit, and
    // no text. Clearing the recorded calls for each row keeps the count of one warning its own.
    for (const char* refused : {"E5", "AA", "A", ""})
    {
        ui.clear();
        type (spin, refused);
        EXPECT_FALSE (panel->onAccept()) << refused;
        ASSERT_EQ (warnings(), 1) << refused;
        EXPECT_EQ (ui.getCalls().back().text, "Please enter a valid preset number between 0 and 103") << refused;
    }
}

TEST_F (BackupOptionsTest, AUserCabSlotIsReadOrRefusedOnOk)
{
    panel->setMode (false, false, false, true);
    auto* spin = panel->getUserCabSlotSpin();
    // 0 and 257 lie just outside the range of 1 to 256, and an empty box is refused too.
    for (const char* refused : {"0", "257", ""})
    {
        ui.clear();
        type (spin, refused);
        EXPECT_FALSE (panel->onAccept()) << refused;
        ASSERT_EQ (warnings(), 1) << refused;
        EXPECT_EQ (ui.getCalls().back().text, "Please enter a valid user cab number between 1 and 256") << refused;
    }
    type (spin, "256");
    EXPECT_TRUE (panel->onAccept());
    // The slot is kept as the user typed it, counted from one.
    EXPECT_EQ (panel->getOptions().cabNumber, 256);
    EXPECT_TRUE (panel->getOptions().oneCab);

    // The spin box itself runs up to 999, well past the last slot, so stepping does not enforce
    // the slot range; onAccept does.
    type (spin, "999");
    spin->decrement();
    EXPECT_EQ (spin->getText(), "998");
    type (spin, "999");
    spin->increment();
    EXPECT_EQ (spin->getText(), "999");
}

TEST_F (BackupOptionsTest, ReturnOrEscapeInASpinBoxChangesNoMode)
{
    auto* spin = panel->getPresetSpin();
    spin->textEditorReturnKeyPressed (spin->getTextBox());
    // Delivers the pending change at once. Without it the panel might not have heard of the key
    // yet, and the mode checks would prove nothing.
    spin->dispatchPendingMessages();
    EXPECT_EQ (spin->getChangeReason(), ORBSpinControl::returnOrEscape);
    EXPECT_TRUE (panel->getOptionState (0));
    EXPECT_FALSE (panel->getOptionState (2));

    auto* cab = panel->getUserCabSlotSpin();
    cab->textEditorEscapeKeyPressed (cab->getTextBox());
    cab->dispatchPendingMessages();
    EXPECT_TRUE (panel->getOptionState (0));
    EXPECT_FALSE (panel->getOptionState (6));
}

TEST_F (BackupOptionsTest, ModeTogglesChooseWhatIsQueued)
{
    // The modes exclude each other: choosing the current preset switches option 0 off.
    click ("PresetCurrentToggle", [&] { return panel->getOptionState (3); });
    EXPECT_FALSE (panel->getOptionState (0));
    EXPECT_TRUE (panel->getOptions().currentPreset);

    // The user cab bank toggle stays clickable, but counts only in back-up-all mode.
    EXPECT_TRUE (button ("CabBank1Toggle").isEnabled());
    EXPECT_FALSE (button ("SystemToggle").isEnabled());
    EXPECT_FALSE (panel->getOptions().userCabBank);

    click ("UserCabToggle", [&] { return panel->getOptionState (6); });
    EXPECT_TRUE (panel->getUserCabSlotSpin()->isActive());
    EXPECT_FALSE (panel->getPresetSpin()->isActive());
}

TEST_F (BackupOptionsTest, TheDescriptionQueuesThePanelsChoice)
{
    currentModelId.store (21);
    ZQ3Device device;
    device.buildSendDialogs (&skin);
    // The device builds a panel of its own, so the fixture's panel plays no part here.
    auto* devicePanel = dynamic_cast<ZQ3BackupDialog*> (device.getBackupPanel());
    ASSERT_NE (devicePanel, nullptr);
    devicePanel->setMode (false, false, false, true);
    devicePanel->getUserCabSlotSpin()->getTextBox().setText ("12", false);
    // The mode and slot are set before this call, which turns the panel's choice into queued
    // items.
    device.queueBackupItems();
    juce::String prefix, name, description;
    double progress = 0;
    bool done = false;
    auto request = device.nextBackupRequest (prefix, name, description, progress, done);
    ASSERT_NE (request, nullptr);
    EXPECT_EQ (description, "User Cab");
    // The function number is byte 5 of a message, so byte 6 is the first data byte. Slots count
    // from zero there: 12 is sent as 11.
    EXPECT_EQ (request->request.getRawData()[6], 11);
    // One cab makes one request; a null request marks the end of the queue.
    EXPECT_EQ (device.nextBackupRequest (prefix, name, description, progress, done), nullptr);
}

TEST_F (BackupOptionsTest, OutsideBackUpAllTheCabBankRowIsDrawnFaintYetKeepsItsTickAndItsClick)
{
    auto* cabBank = panel->findWidget ("CabBank1Toggle");
    ASSERT_NE (cabBank, nullptr);
    // Drawn as the tool draws it.
    CorvaneBotLookAndFeel look (&skin);
    look.loadAllSkins();
    panel->setLookAndFeel (&look);
    // The look is a local and would be gone before the fixture's panel. Declared after it, the
    // guard runs first and detaches it, also when an assertion ends the test early.
    const juce::ScopeGuard lookGoes{[this] { panel->setLookAndFeel (nullptr); }};
    // The darkest pixel stands for the row's ink: near 0 for full black text, higher when the row
    // is drawn faint.
    const auto darkestOfRow = [&]
    {
        const auto image = panel->createComponentSnapshot (cabBank->getBounds());
        float darkest = 1.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                darkest = juce::jmin (darkest, image.getPixelAt (x, y).getBrightness());
        return darkest;
    };
    const float inBackUpAll = darkestOfRow();
    EXPECT_LT (inBackUpAll, 0.2f);

    for (const auto& [onePreset, currentPreset, oneCab] :
         {std::tuple{true, false, false}, std::tuple{false, true, false}, std::tuple{false, false, true}})
    {
        SCOPED_TRACE (juce::String (onePreset ? "one preset" : currentPreset ? "current preset" : "one cab"));
        panel->setMode (false, onePreset, currentPreset, oneCab);
        // Drawn like the rows that are off: no cab file is part of this backup.
        EXPECT_GT (darkestOfRow(), inBackUpAll + 0.2f);
        EXPECT_FALSE (panel->getOptions().userCabBank);
        // Still its own tick, and still clickable.
        EXPECT_TRUE (cabBank->isEnabled());
        // The tick survives the mode change; getOptions is what leaves it out.
        EXPECT_TRUE (panel->getOptionState (4));
    }

    panel->setMode (true, false, false, false);
    // The same darkness as at the start shows that the faint drawing follows the mode and leaves
    // nothing behind.
    EXPECT_FLOAT_EQ (darkestOfRow(), inBackUpAll);
    EXPECT_TRUE (panel->getOptions().userCabBank);
}
