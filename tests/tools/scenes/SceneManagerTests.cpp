// The scene manager against the simulated device: where a cell's change goes, what the
// menus offer and do, scene names, and the one-request-per-value polling of block 206.

#include "tools/ToolPanelTestSupport.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/readouts/VekFxReadout.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/ORBLine.h"
#include "support/device/SimPresetState.h"
#include "support/fakes/MenuLines.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/PaintHelpers.h"

#include <set>

namespace scenetests
{
using namespace tooltest;

// Calls the panel's handlers directly and checks the result at both ends: the commands and state
// of the simulated device, and the text, toggle state and menus of the controls. The fixture puts
// the same slots and current scene into the device and into the device manager's copy, because the
// panel sends to one and takes its blocks and scene from the other. A change reaches the controls
// only by way of the device, so tests send, settle, and poll again before they look. Poll times
// come from a hand-moved clock. Rows, slots, scenes and channels count from zero in calls and from
// one or A in visible text.
constexpr int amp = 58, drive = 118, reverb = 66;
// The third argument of commands(), which picks logged requests by block, parameter and action; -1
// as the parameter matches every parameter.
constexpr int set = 1, getParam = 14, toggle = 7, setName = 12;

// Starts each test with the amp in slot 0, the drive in slot 1, slot 2 empty and the reverb in
// slot 3, on scene index 1, which the user sees as scene 2.
class SceneManagerOnDevice : public ToolPanelFixture
{
protected:
    // The context is filled before the panel is built from it, and the blocks are placed last. A
    // failed connect() ends SetUp here, and the test body is then not run.
    void SetUp() override
    {
        ASSERT_TRUE (connect());

        panels.skin = &shippedEditorSkin();
        panels.deviceManager = &manager;
        panels.settings = &config;
        panels.useComm (commServices());
        panel = std::make_unique<SceneManagerPanel> (panels.get(), host);
        panel->show();

        place ({amp, drive, 0, reverb}, 1);
    }

    // The panel goes first, while the manager, host and context it was built with still exist.
    void TearDown() override { panel.reset(); }

    /** The device's slots and scene, and the device manager's polled copy of them. */
    void place (std::array<int, 4> ids, int scene)
    {
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                // All four slots are emptied before any is filled, so no id of the former layout
                // still sits in another slot while the new ones go in.
                for (int n = 0; n < 4; ++n)
                    s.placeBlockIdInSlot (n, 0);
                for (int n = 0; n < 4; ++n)
                    s.placeBlockIdInSlot (n, ids[(size_t)n]);
                s.selectScene (scene);
            });
        // Nothing here polls the device for its preset, so the manager's copy is written by hand.
        // It must match the edit above, or the panel would address blocks that the device does not
        // have.
        manager.setPresetState (0, false, {ids[0], ids[1], ids[2], ids[3]});
        manager.setPolledScene (scene);
    }

    /** One update cycle, its answers handed on, then one more cycle to show them. */
    void cycle()
    {
        // The first poll sends the requests and settle() hands their answers to the panel. The
        // last poll falls within the same interval on the hand-moved clock, so it refreshes the
        // controls without starting another pass. To read the device again, a test must first
        // advance the clock past the interval, as the 101 ms steps do.
        panel->pollDevice();
        ASSERT_TRUE (settle (*panel));
        panel->pollDevice();
    }

    // Stands in for a mouse click by calling the panel's listener, so the button itself never
    // changes its toggle state. It returns once the resulting traffic has settled, and the request
    // log can be read straight away.
    void click (juce::Button* button)
    {
        ASSERT_NE (button, nullptr);
        panel->buttonClicked (button);
        ASSERT_TRUE (settle (*panel));
    }

    // Asks the simulated device itself, so a test can tell a change that was carried out from one
    // that was merely sent.
    int channelInScene (int block, int scene)
    {
        return device->inspect ([&] (SimDeviceState& s) { return s.getChannelInScene (block, scene); });
    }

    // The job's packed argument shows what a menu item started, without the job having to run.
    juce::int32 jobArgument (DeviceJob job) { return manager.getJob (job).argument; }

    /** A device manager whose polled scene names the test writes. */
    struct Manager : devicetest::OperationsManager
    {
        using OperationsManager::OperationsManager;
        // The names lie one after another from byte 48, 32 bytes each, so scene 1 starts at 48 +
        // 32 = 80. The count must stay within 32, or the bytes run into the next scene's name. The
        // lock is held because the state is shared with the manager's own methods.
        void setSceneNameBytes (int scene, const juce::uint8* bytes, size_t count)
        {
            const juce::ScopedLock sl (stateLock);
            std::copy (bytes, bytes + count, presetState.bytes.begin() + 48 + 32 * scene);
        }
    };

    // Declared ahead of the panel, as are the host and the context, so that they also outlive it
    // when the members are destroyed in reverse order.
    Manager manager{managerLink, config};
    TestScreenHost host;
    TestPanelContext panels;
    std::unique_ptr<SceneManagerPanel> panel;
};

TEST_F (SceneManagerOnDevice, ParameterIdsPerCell)
{
    // Channels take 23 + 4 * scene + slot, so scene 2, slot 0 gives 23 + 8 = 31 and the last cell
    // gives 23 + 12 + 3 = 38. Bypass follows the same pattern from 39, up to 39 + 15 = 54.
    EXPECT_EQ (SceneManagerPanel::channelParameterId (0, 0), 23);
    EXPECT_EQ (SceneManagerPanel::channelParameterId (2, 0), 31);
    EXPECT_EQ (SceneManagerPanel::channelParameterId (3, 3), 38);
    EXPECT_EQ (SceneManagerPanel::bypassParameterId (0, 0), 39);
    EXPECT_EQ (SceneManagerPanel::bypassParameterId (3, 3), 54);
    // A scene or slot outside 0 to 3 has to give -1. Plain arithmetic would turn channel (4, 0)
    // into 39, which is the bypass of the first cell.
    EXPECT_EQ (SceneManagerPanel::channelParameterId (4, 0), -1);
    EXPECT_EQ (SceneManagerPanel::bypassParameterId (0, 4), -1);
    EXPECT_EQ (SceneManagerPanel::bypassParameterId (-1, 0), -1);
}

TEST (SceneParamTracker, RenewsByTheSignedDifferenceOfTheCounter)
{
    struct Case
    {
        bool outstanding;
        juce::uint32 sent, now;
        bool may;
    };
    // The age is now minus sent, read as a signed 32-bit number, and must exceed 3000. Across the
    // wrap, 0xFFFFF800 is 2048 before zero and 0x3B8 is 952 after it, which makes exactly 3000. In
    // the last row the difference is -4000; read as unsigned it would be huge and would allow a
    // request at once.
    const Case cases[] = {
        {false, 5000, 5000, true},               // nothing outstanding
        {true, 5000, 8000, false},               // exactly 3000 ms
        {true, 5000, 8001, true},                // more than 3000 ms
        {true, 0xFFFFF800u, 0x000003B8u, false}, // 3000 ms across the wrap
        {true, 0xFFFFF800u, 0x000003B9u, true},
        {true, 9000, 5000, false}, // sent "later" than now: not aged
    };
    for (const auto& c : cases)
    {
        SceneParamTracker t;
        t.outstanding = c.outstanding;
        t.sentMs = c.sent;
        EXPECT_EQ (t.mayRequest (c.now), c.may) << c.sent << " " << c.now;
    }
}

TEST_F (SceneManagerOnDevice, SkinPlacesRepeatedControlsByThePitches)
{
    EXPECT_EQ (panel->getHorizontalSpacing(), 300);
    EXPECT_EQ (panel->getVerticalSpacing(), 50);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 507, 1538, 415));
    ASSERT_EQ (panel->getNumLines(), 8);
    EXPECT_EQ (panel->getLine (0)->getBounds(), juce::Rectangle<int> (642, 60, 2, 230));
    EXPECT_EQ (panel->getLine (2)->getBounds(), juce::Rectangle<int> (1242, 60, 2, 230));
    EXPECT_EQ (panel->getLine (7)->getBounds(), juce::Rectangle<int> (14, 290, 1510, 2));
    EXPECT_EQ (panel->getTitleLabel()->getText(), "Manage Scenes");
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_EQ (panel->getSceneButton (r)->getY(), 96 + 50 * r);
        EXPECT_EQ (panel->getSceneButton (r)->getButtonText(), "S" + juce::String (r + 1));
        EXPECT_EQ (panel->getSceneButton (r)->getTooltip(), "Select Scene " + juce::String (r + 1));
        EXPECT_EQ (panel->getNameField (r)->juce::Component::getName(),
                   "Scene " + juce::String (r + 1) + " name editbox");
        EXPECT_EQ (panel->getBlockMenuButton (r)->getX(), 351 + 300 * r);
    }
    // Fields step by the column pitch for the slot and by the row pitch for the scene: slot 3 adds
    // 3 * 300 and scene 2 adds 2 * 50.
    EXPECT_EQ (panel->getChannelField (2, 3)->getBounds(), juce::Rectangle<int> (356 + 900, 98 + 100, 180, 35));
    EXPECT_EQ (panel->getBypassButton (1, 2)->getBounds(), juce::Rectangle<int> (546 + 600, 102 + 50, 70, 26));
    auto* c = panel->getChannelButton (0, 0, 2);
    ASSERT_NE (c, nullptr);
    // Channel buttons are children of their field, so their bounds are relative to it and the
    // pitches do not show up in them. Channel C lies two button widths of 38 from the first one at
    // 14.
    EXPECT_EQ (c->getParentComponent(), panel->getChannelField (0, 0));
    EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (14 + 2 * 38, 0, 38, 35));
}

TEST_F (SceneManagerOnDevice, ChannelOfTheCurrentSceneGoesToTheBlockOthersToTheGlobalBlock)
{
    // Lets the panel learn the blocks, the scene and the device's values before anything is
    // clicked.
    cycle();
    click (panel->getChannelButton (1, 0, 2)); // row 2, the current scene: channel C of the amp
    // Parameter 2002 of the block itself carries the channel of the current scene. The value is
    // the channel index as a float, so C is 2.
    auto sent = commands (amp, 2002, set);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_FLOAT_EQ (SimWire::getFloat (sent[0].data, 0), 2.0f);
    EXPECT_EQ (channelInScene (amp, 1), 2);

    click (panel->getChannelButton (2, 0, 2)); // row 3
    // Scene 2, slot 0 of the global block: 23 + 4 * 2 + 0 = 31. This changes the channel of a
    // scene without selecting it.
    sent = commands (206, 31, set);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_FLOAT_EQ (SimWire::getFloat (sent[0].data, 0), 2.0f);
    EXPECT_EQ (channelInScene (amp, 2), 2);

    // The buttons follow what the next pass reads back.
    clock.advance (101);
    // With the interval over, this poll starts a new pass; the one after settle() shows its
    // answers.
    panel->pollDevice();
    ASSERT_TRUE (settle (*panel));
    panel->pollDevice();
    EXPECT_TRUE (panel->getChannelButton (2, 0, 2)->getToggleState());
    EXPECT_FALSE (panel->getChannelButton (2, 0, 0)->getToggleState());
}

TEST_F (SceneManagerOnDevice, BypassTogglesAndTheButtonFollowsTheValueReadBack)
{
    cycle();
    auto* button = panel->getBypassButton (0, 3);
    EXPECT_FALSE (button->getToggleState());
    click (button); // scene 1 is not current: block 206, parameter 39 + 3
    // The toggle goes out with the value 0 although the device ends at 1. The command flips the
    // state that the device holds and does not carry the new one.
    auto sent = commands (206, 42, toggle);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_FLOAT_EQ (SimWire::getFloat (sent[0].data, 0), 0.0f);
    EXPECT_FALSE (button->getToggleState()) << "only the device's value turns it on";
    EXPECT_FLOAT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getBypassInScene (reverb, 0); }), 1.0f);

    clock.advance (101);
    cycle();
    EXPECT_TRUE (button->getToggleState());

    click (panel->getBypassButton (1, 3)); // the current scene: the block's own parameter 3
    EXPECT_EQ (commands (reverb, 3, toggle).size(), 1u);
}

// The buttons follow the device, not the click; they must still be drawn in their on state.
TEST_F (SceneManagerOnDevice, BypassedCellsAndTheCurrentSceneAreDrawnLit)
{
    // Bypasses the reverb in scene 0 at the device before the first pass, so no click is involved
    // in the lit state.
    device->frontPanelEdit ([] (SimDeviceState& s)
                            { s.setSceneSlotValue (SceneManagerPanel::bypassParameterId (0, 3), 1.0f); });
    cycle();
    ASSERT_TRUE (panel->getBypassButton (0, 3)->getToggleState());
    ASSERT_FALSE (panel->getBypassButton (1, 3)->getToggleState());
    ASSERT_TRUE (panel->getSceneButton (1)->getToggleState());

    // The face colour of an "on" button, as the skin gives it, beside its label.
    const auto litFace = [] (const char* widgetName)
    {
        const auto* section = shippedEditorSkin().getSection ("SceneManagerPanel");
        ZQ3RectTextBtnProps props;
        for (const auto* w : section->getChildWithTagNameIterator ("Widget"))
            if (w->getStringAttribute ("name") == widgetName)
                readZQ3RectTextBtnProps (&shippedEditorSkin(), w, props);
        return juce::Colour (props.clrBtnFaceDown);
    };
    // Samples one pixel near the left edge at half height, where the label does not cover the
    // face.
    const auto face = [] (juce::Button* button)
    { return PaintHelpers::paintToImage (*button).getPixelAt (5, button->getHeight() / 2); };

    // Each lit button is paired with an unlit one of the same kind, because a face that never
    // changed would pass the equality check alone.
    EXPECT_EQ (face (panel->getBypassButton (0, 3)), litFace ("btnBypass"));
    EXPECT_NE (face (panel->getBypassButton (1, 3)), litFace ("btnBypass"));
    EXPECT_EQ (face (panel->getSceneButton (1)), litFace ("btnScene")); // scene 2 is current
    EXPECT_NE (face (panel->getSceneButton (0)), litFace ("btnScene"));
}

TEST_F (SceneManagerOnDevice, SceneMenuOffersCopySwapAndAllBlocks)
{
    // Scene index 3 is current here, so the greyed item is the last scene in both submenus. One
    // poll is enough, as the menus need the manager's copy and no answers from the device.
    place ({amp, drive, 0, reverb}, 3);
    panel->pollDevice();

    for (int row = 0; row < 4; ++row)
    {
        const auto menu = panel->buildSceneMenu (row);
        // In these lines ">" marks a submenu, the number after "#" is the item's id and "---" is a
        // separator. The three submenus use separate id ranges, from 1, 101 and 201, so one
        // handler can tell them apart.
        EXPECT_EQ (menuLines (menu), juce::StringArray ({"Copy>", "Swap>", "All Blocks>"}));
        const auto copy = menuLines (*subMenuNamed (menu, "Copy"));
        // The current scene (4) is greyed in every row; "Copy to END" only where a scene follows.
        EXPECT_EQ (copy, juce::StringArray ({"Copy to Scene 1#1", "Copy to Scene 2#2", "Copy to Scene 3#3",
                                             "Copy to Scene 4#4(grey)", "---", "Copy to ALL#5",
                                             row < 3 ? "Copy to END#6" : "Copy to END#6(grey)"}))
            << row;
        EXPECT_EQ (menuLines (*subMenuNamed (menu, "Swap")),
                   juce::StringArray ({"Swap with Scene 1#101", "Swap with Scene 2#102", "Swap with Scene 3#103",
                                       "Swap with Scene 4#104(grey)"}));
        EXPECT_EQ (menuLines (*subMenuNamed (menu, "All Blocks")),
                   juce::StringArray ({"Bypass#201", "Engage#202", "---", "Set to Ch. A#203", "Set to Ch. B#204",
                                       "Set to Ch. C#205", "Set to Ch. D#206"}));
    }
}

TEST_F (SceneManagerOnDevice, CopyAndSwapStartTheirJobs)
{
    ScriptedUiServices ui;
    // The scripted answer is given to the next menu the panel shows, so it has to be set before
    // showSceneMenu().
    ui.answerMenu (6); // "Copy to END" from row 1: scenes 2 to 4 take it
    panel->showSceneMenu (0);
    EXPECT_EQ (ui.lastMenuTarget, panel->getSceneMenuButton (0));
    // The lower half of a copy argument is the source scene, and the upper half is a bit mask of
    // the scenes to copy to.
    EXPECT_EQ (jobArgument (DeviceJob::copyScene), (0x1E << 16) | 0);

    manager.getJob (DeviceJob::copyScene).reset();
    // Target scene 3 is index 2, which is bit 2 of the mask, 0x04. The source, row 2, is index 1.
    panel->performSceneMenuItem (1, 3); // "Copy to Scene 3" from row 2
    EXPECT_EQ (jobArgument (DeviceJob::copyScene), (0x04 << 16) | 1);

    panel->performSceneMenuItem (2, 104); // "Swap with Scene 4" from row 3
    // A swap has a single partner, so its upper half is a plain scene index and not a mask: item
    // 104 gives 104 - 101 = 3.
    EXPECT_EQ (jobArgument (DeviceJob::swapScenes), (3 << 16) | 2);
}

TEST_F (SceneManagerOnDevice, AllBlocksOfASceneAndChannelsInSceneOrder)
{
    cycle();
    // Items from 203 set channels, so 205 is channel index 2. The row is not the current scene,
    // and its three filled slots are written through block 206 as parameters 31, 32 and 34; slot 2
    // is empty.
    panel->performSceneMenuItem (2, 205); // row 3: every slot to channel C
    ASSERT_TRUE (settle (*panel));
    for (int slot : {0, 1, 3})
        EXPECT_EQ (commands (206, 23 + 8 + slot, set).size(), 1u) << slot;
    EXPECT_EQ (channelInScene (amp, 2), 2);
    EXPECT_EQ (channelInScene (drive, 2), 2);

    // The drive's channel in scene 2 was just written as parameter 32, and the next part writes 32
    // again. Without clearing the log, that count would be 2.
    device->clearRequestLog();
    ScriptedUiServices ui;
    ui.answerMenu (7); // "A-B-C-D" on FX2
    panel->showBlockMenu (1);
    ASSERT_TRUE (settle (*panel));
    // Scene 2 is current: its change goes to the drive itself.
    EXPECT_EQ (commands (drive, 2002, set).size(), 1u);
    // The drive is in slot 1, so scenes 0, 2 and 3 use parameters 24, 32 and 36. Scene 2 is
    // written even though the device already has channel C there.
    for (int s : {0, 2, 3})
        EXPECT_EQ (commands (206, 23 + 4 * s + 1, set).size(), 1u) << s;
    // Each scene gets the channel with its own index: A in the first scene up to D in the fourth.
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (channelInScene (drive, s), s) << s;
}

TEST_F (SceneManagerOnDevice, AnEmptySlotReadsEmptyAndDisablesItsCellsAndItems)
{
    // Covers three kinds of column at once: an ordinary block, a block without per-scene bypass in
    // slot 1, and an empty slot 2.
    place ({amp, 126, 0, reverb}, 1); // block 126 has no per-scene bypass
    cycle();

    EXPECT_EQ (panel->getBlockLabel (2)->getText(), "FX3: EMPTY");
    EXPECT_FALSE (panel->getBlockLabel (2)->isEnabled());
    EXPECT_TRUE (panel->getBlockLabel (0)->getText().startsWith ("FX1: "));
    EXPECT_NE (panel->getBlockLabel (0)->getText(), "FX1: EMPTY");
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_FALSE (panel->getChannelField (s, 2)->isEnabled());
        EXPECT_FALSE (panel->getBypassButton (s, 2)->isEnabled());
        EXPECT_FALSE (panel->getChannelButton (s, 2, 0)->getToggleState());
        EXPECT_TRUE (panel->getChannelField (s, 0)->isEnabled());
    }

    EXPECT_EQ (menuLines (panel->buildBlockMenu (2)),
               juce::StringArray ({"Bypass in All Scenes#1(grey)", "Engage in All Scenes#2(grey)", "---",
                                   "Channel A in All Scenes#3(grey)", "Channel B in All Scenes#4(grey)",
                                   "Channel C in All Scenes#5(grey)", "Channel D in All Scenes#6(grey)", "---",
                                   "A-B-C-D#7(grey)"}));
    const auto noSceneBypass = menuLines (panel->buildBlockMenu (1));
    EXPECT_EQ (noSceneBypass[0], "Bypass in All Scenes#1(grey)");
    EXPECT_EQ (noSceneBypass[3], "Channel A in All Scenes#3");
    EXPECT_EQ (menuLines (panel->buildBlockMenu (3))[0], "Bypass in All Scenes#1");

    // Without a preset state every column reads empty.
    manager.invalidatePresetState();
    // One poll is enough, since the panel sees from the manager alone that the state is invalid.
    // The slots it showed before must not linger.
    panel->pollDevice();
    EXPECT_FALSE (panel->isStateValid());
    EXPECT_EQ (panel->getBlockLabel (0)->getText(), "FX1: EMPTY");
    for (int r = 0; r < 4; ++r)
        EXPECT_FALSE (panel->getSceneButton (r)->getToggleState());
}

// The device keeps a placed block's channel in the upper half of its slot's word: a column
// whose block is on channel B or D reads and sends as one on A.
TEST_F (SceneManagerOnDevice, BlocksOnOtherChannelsThanAKeepTheirColumnsAndTheirChanges)
{
    // Channel indexes 1 and 3 are B and D. They are set in the current scene, which is why row 1
    // shows them below.
    ASSERT_TRUE (
        device->inspect ([] (SimDeviceState& s) { return s.setChannel (amp, 1) && s.setChannel (reverb, 3); }));
    // This state is taken from the device and so has the channel in each slot's word, unlike the
    // bare ids that place() passes. The two checks make sure of that, since the test would prove
    // nothing with all blocks on A.
    const auto state = presetStateOnDevice (*device);
    ASSERT_EQ (state.getSlotChannel (0), 1);
    ASSERT_EQ (state.getSlotChannel (3), 3);
    manager.setPresetState (state);
    cycle();

    EXPECT_EQ (panel->getBlockLabel (0)->getText(), "FX1: Amp");
    EXPECT_EQ (panel->getBlockLabel (3)->getText(), "FX4: Reverb");
    EXPECT_EQ (menuLines (panel->buildBlockMenu (0))[3], "Channel A in All Scenes#3");
    EXPECT_EQ (menuLines (panel->buildBlockMenu (3))[0], "Bypass in All Scenes#1");
    EXPECT_TRUE (panel->getChannelButton (1, 0, 1)->getToggleState()) << "the amp's channel in scene 2";
    EXPECT_TRUE (panel->getChannelButton (1, 3, 3)->getToggleState()) << "the reverb's channel in scene 2";

    // Scene 2 is current: its changes go to the blocks themselves.
    click (panel->getChannelButton (1, 0, 2));
    EXPECT_EQ (commands (amp, 2002, set).size(), 1u);
    EXPECT_EQ (channelInScene (amp, 1), 2);
    click (panel->getBypassButton (1, 3));
    EXPECT_EQ (commands (reverb, 3, toggle).size(), 1u);
    EXPECT_FLOAT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getBypassInScene (reverb, 1); }), 1.0f);
}

TEST_F (SceneManagerOnDevice, SceneButtonsSelectScenesAndShowTheCurrentOne)
{
    cycle();
    EXPECT_TRUE (panel->getSceneButton (1)->getToggleState());
    EXPECT_FALSE (panel->getSceneButton (0)->getToggleState());
    click (panel->getSceneButton (2));
    // Selecting a scene goes through the host as a command, so the panel sends nothing of its own
    // that could be looked up in the log.
    EXPECT_EQ (host.commands, juce::Array<int> ({1111}));
}

TEST_F (SceneManagerOnDevice, NamesGoOutPaddedAndClearAllNamesSendsFour)
{
    const juce::String name31 ("Thirty-one characters long name");
    ASSERT_EQ (name31.length(), 31);
    auto* field = panel->getNameField (2);
    // The text is set as if the user had entered it. The field reports the change by a message,
    // which is dispatched by hand because no message loop runs here.
    field->getLabel()->setText (name31, juce::sendNotificationSync);
    field->dispatchPendingMessages();
    ASSERT_TRUE (settle (*panel));
    // Names use parameter 55 + scene, so the third scene is 57. The data is a four-byte zero
    // followed by exactly 32 characters, 36 bytes in all.
    auto sent = commands (206, 57, setName);
    ASSERT_EQ (sent.size(), 1u);
    ASSERT_EQ (sent[0].data.size(), 36u);
    EXPECT_EQ (SimWire::getInt32 (sent[0].data, 0), 0);
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (sent[0].data.data() + 4), 32), name31 + " ");
    // The padding belongs to the transfer only: the device stores the name without the trailing
    // space.
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().sceneNames[2]; }), name31);

    field->getLabel()->setText ({}, juce::sendNotificationSync);
    field->dispatchPendingMessages();
    ASSERT_TRUE (settle (*panel));
    // The log still holds the first name, so the new one is the second entry. Clearing a name is a
    // send of 32 spaces and not of an empty text.
    sent = commands (206, 57, setName);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (sent[1].data.data() + 4), 32),
               juce::String::repeatedString (" ", 32));

    device->clearRequestLog();
    ScriptedUiServices ui;
    ui.answerMenu (1);
    panel->showSceneNameMenu();
    EXPECT_EQ (menuLines (ui.lastMenu), juce::StringArray ({"Clear All Names#1"}));
    ASSERT_TRUE (settle (*panel));
    for (int s = 0; s < 4; ++s)
    {
        sent = commands (206, 55 + s, setName);
        ASSERT_EQ (sent.size(), 1u) << s;
        EXPECT_EQ (juce::String (reinterpret_cast<const char*> (sent[0].data.data() + 4), 32),
                   juce::String::repeatedString (" ", 32));
    }
}

TEST_F (SceneManagerOnDevice, NamesComeFromThePresetStateAndWaitWhileItIsInvalid)
{
    // The byte 0xE9 is outside printable ASCII and is shown as a space; the zero ends the name.
    const juce::uint8 name[] = {'C', 'l', 'e', 'a', 'n', 0xE9, 'X', 0};
    manager.setSceneNameBytes (1, name, sizeof (name));
    panel->pollDevice();
    EXPECT_EQ (panel->getNameField (1)->getDisplayedText(), "Clean X");
    EXPECT_EQ (panel->getNameField (0)->getDisplayedText(), "");

    // An invalid state says nothing about the names, so the field keeps its last text and does not
    // go blank.
    manager.invalidatePresetState();
    panel->pollDevice();
    EXPECT_EQ (panel->getNameField (1)->getDisplayedText(), "Clean X");
}

TEST_F (SceneManagerOnDevice, APassAsksEachValueOnceAndRenewsUnansweredOnesAfter3000Ms)
{
    SimulatedZQ3::Fault drop;
    drop.kind = SimulatedZQ3::Fault::Kind::drop;
    // Parameter 38 is the channel of the last cell (3, 3), whose tracker is read below. Its
    // request is never answered and so stays outstanding.
    drop.only = SimulatedZQ3::commandMatching (206, 38, getParam); // the last of a pass
    device->injectFault (0x01, drop);

    // The clock stands still until it is advanced, so this is also the send time recorded for the
    // first pass.
    const auto t0 = Clock::nowMs();
    panel->pollDevice(); // answers may already be handed on here: the device is quick
    EXPECT_LE (panel->getNumPendingRequests(), 32);
    ASSERT_TRUE (waitFor (
        [&]
        {
            device->waitUntilIdle (0);
            panel->poll();
            // The dropped request may still be on its way when the others are answered.
            return panel->getNumPendingRequests() == 1 && commands (206, -1, getParam).size() >= 32u;
        }));
    // There are 16 cells with a channel and a bypass each, hence 32 values. Thirty-two distinct
    // ids between 23 and 54 mean that each value was asked for exactly once.
    std::set<int> asked;
    const auto firstPass = commands (206, -1, getParam);
    EXPECT_EQ (firstPass.size(), 32u);
    for (const auto& c : firstPass)
        asked.insert (c.parameterId);
    EXPECT_EQ (asked.size(), 32u);
    EXPECT_EQ (*asked.begin(), 23);
    EXPECT_EQ (*asked.rbegin(), 54);

    panel->pollDevice(); // within the interval: no pass
    EXPECT_EQ (panel->getNumPendingRequests(), 1);

    clock.advance (101);
    panel->pollDevice(); // a pass: the 31 answered values, not the outstanding one, which
                         // holds the link until it times out
    EXPECT_EQ (panel->getNumPendingRequests(), 32);
    // The unchanged send time proves that the outstanding value was left out of this pass.
    EXPECT_EQ (panel->getChannelTracker (3, 3).sentMs, t0);

    // 101 + 2899 = 3000 ms, and a request is renewed only when it is older than that, so this pass
    // still leaves it out.
    clock.advance (2899); // 3000 ms since it was sent
    panel->pollDevice();
    EXPECT_EQ (panel->getChannelTracker (3, 3).sentMs, t0);
    // One more millisecond would make the request old enough, but a new pass also needs the
    // polling interval to go by. The renewal therefore carries t0 + 3000 + 101.
    clock.advance (101);
    panel->pollDevice();
    EXPECT_EQ (panel->getChannelTracker (3, 3).sentMs, t0 + 3101);
    EXPECT_TRUE (panel->getChannelTracker (3, 3).outstanding);
}

TEST_F (SceneManagerOnDevice, ClosingCancelsQueuedRequestsAndReselectsAGridBlock)
{
    device->setLatencyMs (5); // on the manual clock: the first request waits for it
    panel->pollDevice();
    // No answer can arrive while the clock stands still, so all 32 requests are pending when the
    // panel closes.
    ASSERT_EQ (panel->getNumPendingRequests(), 32);
    panel->close();
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (host.gridReselects, 1);

    // Whatever left before the cancel is answered once the device's time has passed; the
    // clock moves on while waiting, since the device may take the request only later.
    ASSERT_TRUE (waitFor (
        [&]
        {
            clock.advance (5);
            device->waitUntilIdle (10000);
            panel->poll();
            return panel->getNumPendingRequests() == 0;
        }));
    // Far fewer than 32 requests reached the device, so the queue was really cancelled and not
    // just worked off.
    EXPECT_LE (commands (206, -1, getParam).size(), 2u);

    // Hidden, it asks for nothing.
    clock.advance (500);
    // The 500 ms are well past the interval, so only being hidden keeps the panel from starting a
    // pass.
    panel->pollDevice();
    EXPECT_EQ (panel->getNumPendingRequests(), 0);
}
} // namespace scenetests
