// The cabinet name label and number readout: names and the Lumora indicator as the
// simulated device reports them through the device manager, and their keys, clicks, wheel,
// focus and drop highlight.

#include "controls/ControlTestSupport.h"
#include "controls/cabinet/ZQ3CabNameLabel.h"
#include "controls/cabinet/ZQ3CabNumReadout.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/LinkFixture.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// Built through CharPointer_UTF8 because JUCE expects a plain char pointer to hold ASCII, and the
// trademark sign is outside it.
const juce::String lumora (juce::CharPointer_UTF8 ("Lumora\xe2\x84\xa2 IR"));

// The black background gives the drag test something dark to pick the orange outline out against.
const char* const nameLabelXml = R"(<Widget name="cabName" bounds="0,0,160,20" text="Cab Name"
    fontColor="ffffffff" backgroundColor="ff000000"/>)";

// The label's background drawing is the indicator itself: the tests read a cabinet's mark from
// whether that drawing is visible, so the label needs one here.
const char* const lumoraReadoutXml = R"(<Widget name="readoutCabNumber" bounds="0,0,120,40">
  <Widget name="label" bounds="0,0,40,20" text="Cab" backgroundSvg="svg/green.svg"
      backgroundSvgPlacement="30,0,10,10"/>
  <Widget name="readout" bounds="40,0,60,20" fontColor="ffffffff"/>
</Widget>)";

// Calling mouseDown through the base class works whatever access the label gives its override, and
// the virtual call still runs the label's own code.
juce::Component& asComponent (juce::Component& c) { return c; }

// Gives null when the factory refuses the properties, as it does for default-built ones.
std::unique_ptr<ZQ3CabNameLabel> makeNameLabel (const TestSkin& skin)
{
    LabelProps props;
    readLabelProps (&skin.skin, widget (nameLabelXml).get(), props);
    return std::unique_ptr<ZQ3CabNameLabel> (createZQ3CabNameLabel (props));
}

std::unique_ptr<ZQ3CabNumReadout> makeNumReadout (const TestSkin& skin)
{
    CabNumReadoutProps props;
    readCabNumReadoutProps (&skin.skin, widget (lumoraReadoutXml).get(), props);
    return std::unique_ptr<ZQ3CabNumReadout> (createZQ3CabNumReadout (props));
}

/** A device manager that has read the simulated device's cabinet names. */
class CabinetsOnDeviceTest : public LinkFixture
{
protected:
    // Gives the manager its effects and one model before SetUp connects. The record carries only
    // an id; its other fields keep their defaults.
    CabinetsOnDeviceTest()
    {
        manager->setEffectManager (&effects);
        manager->setModelList();
        DeviceModelRecord record;
        record.modelId = 21;
        manager->addModel (record);
    }

    ~CabinetsOnDeviceTest() override
    {
        // The manager hands its requests back to the link: it goes first.
        manager.reset();
        link.reset();
    }

    void SetUp() override
    {
        // The kinds are set before the names are read, so the first read already sees them. The
        // index runs through the user cabinets and on into the scratch ones: 2 is bank 0, slot 2,
        // while numUserCabinets is bank 1, slot 0 and the next index is bank 1, slot 1.
        device->frontPanelEdit (
            [] (SimDeviceState& s)
            {
                s.cabinetKindOverrides[2] = 1; // a Lumora cabinet
                s.cabinetKindOverrides[4] = 0;
                s.cabinetKindOverrides[SimContent::numUserCabinets] = 1;
                s.cabinetKindOverrides[SimContent::numUserCabinets + 1] = 0;
            });

        // The order matters: the version query must have finished before the names are asked for,
        // so the queue is drained after each request. A fatal failure here keeps the test body
        // from running.
        ASSERT_TRUE (connect());
        manager->setConnected (true);
        ASSERT_TRUE (manager->queryDeviceVersion());
        ASSERT_TRUE (allJobsDone());
        ASSERT_TRUE (manager->refreshCabinetNames());
        ASSERT_TRUE (allJobsDone());
    }

    bool allJobsDone()
    {
        // The condition drives the manager as well as testing it: each pass takes the pending
        // notification, ticks once and then looks at the queue. The result is false if jobs are
        // still queued after 60 s.
        return waitUntil (
            [this]
            {
                manager->takePendingNotification();
                manager->tick (false);
                return manager->getNumQueuedJobs() == 0;
            },
            std::chrono::seconds (60));
    }

    TestSkin skin;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    MidiProcessingLink managerLink{*link};
    // Initialisers run in declaration order, so the manager has to stay below the link and the
    // configuration it is built from.
    std::unique_ptr<ZQ3DeviceManager> manager = std::make_unique<ZQ3DeviceManager> (managerLink, config);
};

TEST_F (CabinetsOnDeviceTest, NameLabelShowsTheDevicesNames)
{
    auto label = makeNameLabel (skin);
    ASSERT_NE (label, nullptr);
    // Until a device manager is set, the label shows the skin's text, and -1 stands for no bank
    // and no slot.
    EXPECT_EQ (label->getText(), "Cab Name");
    EXPECT_EQ (label->getBank(), -1);
    EXPECT_EQ (label->getSlot(), -1);

    label->setDeviceManager (manager.get());
    struct Case
    {
        int bank, slot;
        const char* shown;
    };
    // The rows build on each other. Slots count from 0, so slot 2 shows User Cab 3. The rows for
    // banks 5 and -1 expect Scratch 1 only because the row for bank 1, slot 0 came before them,
    // and the last row shows that the label still follows a known bank afterwards.
    const Case cases[] = {
        {0, 2, "User Cab 3"}, {0, 11, "User Cab 12"}, {0, 40, "<EMPTY>"}, // a slot the device holds nothing in
        {1, 0, "Scratch 1"},  {5, 0, "Scratch 1"}, // a bank the manager does not know keeps the last name
        {-1, 3, "Scratch 1"}, {1, 1, "<EMPTY>"},
    };
    for (const auto& c : cases)
    {
        label->setBank (c.bank);
        label->setSlot (c.slot);
        EXPECT_EQ (label->getText(), c.shown) << c.bank << "/" << c.slot;
    }

    // A name changed on the device shows once the names are read again.
    device->frontPanelEdit ([] (SimDeviceState& s)
                            { s.setCabinet (2, SimDeviceState::makeCabinet ("  Renamed Cab ", 1000, 7)); });
    // The manager answers from the names it has read, so the edit on the device stays unseen until
    // this second read is done.
    ASSERT_TRUE (manager->refreshCabinetNames());
    ASSERT_TRUE (allJobsDone());
    label->setBank (0);
    label->setSlot (2);
    // The device holds the name with spaces at both ends; the label shows it without them.
    EXPECT_EQ (label->getText(), "Renamed Cab");
}

TEST_F (CabinetsOnDeviceTest, NumberReadoutMarksLumoraCabinets)
{
    auto field = makeNumReadout (skin);
    auto* label = field->getLabel();
    ASSERT_NE (label, nullptr);
    // The loop below dereferences the drawing, so the test has to stop here if the skin gave none.
    ASSERT_NE (label->getBackgroundDrawable(), nullptr);

    field->setDeviceManager (manager.get());
    struct Case
    {
        int bank, slot;
        bool lumora;
    };
    // These match the kinds set in SetUp: 0/2 and 1/0 were set to 1, 0/4 and 1/1 to 0, and 0/39
    // was not set at all. The first four rows alternate, so a mark left over from the row before
    // would fail.
    const Case cases[] = {{0, 2, true}, {0, 4, false}, {1, 0, true}, {0, 39, false}, {1, 1, false}};
    for (const auto& c : cases)
    {
        field->setBank (c.bank);
        field->setSlot (c.slot);
        EXPECT_EQ (label->getTooltip(), c.lumora ? lumora : juce::String()) << c.bank << "/" << c.slot;
        EXPECT_EQ (label->getBackgroundDrawable()->isVisible(), c.lumora) << c.bank << "/" << c.slot;
    }

    // An unknown bank leaves the indicator as it was.
    field->setBank (0);
    field->setSlot (2);
    field->setBank (3);
    EXPECT_EQ (label->getTooltip(), lumora);
}

//==============================================================================
class CabinetInputTest : public ::testing::Test
{
protected:
    TestSkin skin;
    ScriptedUiServices ui; // the name label's menu and messages
};

TEST_F (CabinetInputTest, NameLabelKeysWheelAndClicks)
{
    auto label = makeNameLabel (skin);
    label->setVisible (true);
    // In a window, key presses go to the component with the focus, so the label must accept it for
    // the arrow keys to work.
    EXPECT_TRUE (label->getWantsKeyboardFocus());
    EventRecorder events (*label);

    struct KeyCase
    {
        int keyCode;
        juce::ModifierKeys mods;
        bool consumed;
        std::vector<int> codes;
    };
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    // Up and Right step up, Down and Left step down, and Ctrl turns 5 into 6 and 7 into 8. Return
    // is not consumed and sends nothing.
    const KeyCase keys[] = {
        {juce::KeyPress::upKey, {}, true, {5}},     {juce::KeyPress::rightKey, ctrl, true, {6}},
        {juce::KeyPress::downKey, {}, true, {7}},   {juce::KeyPress::leftKey, ctrl, true, {8}},
        {juce::KeyPress::returnKey, {}, false, {}}, {'a', {}, false, {}},
    };
    for (const auto& k : keys)
    {
        EXPECT_EQ (label->keyPressed (key (k.keyCode, k.mods)), k.consumed) << k.keyCode;
        EXPECT_EQ (events.takeCodes(), k.codes) << k.keyCode;
    }

    juce::MouseWheelDetails wheel{};
    // The delta stays at 0.5 for all three turns, so the change from 5 to 7 and then to silence
    // comes from the flags alone. Half a unit already gives one full step.
    wheel.deltaY = 0.5f;
    label->mouseWheelMove (mouseAt (*label, {5, 5}, {}), wheel);
    EXPECT_EQ (events.takeCodes(), (std::vector<int>{5}));
    label->setSecondDisplayFlag (true); // reversed
    label->mouseWheelMove (mouseAt (*label, {5, 5}, {}), wheel);
    EXPECT_EQ (events.takeCodes(), (std::vector<int>{7}));
    label->setFirstDisplayFlag (false); // wheel off
    label->mouseWheelMove (mouseAt (*label, {5, 5}, {}), wheel);
    EXPECT_TRUE (events.takeCodes().empty());

    // Both buttons send code 1, so only the number of menu calls tells them apart: one after the
    // right click, and still one after the left click.
    asComponent (*label).mouseDown (mouseAt (*label, {5, 5}, rightButton));
    EXPECT_EQ (events.takeCodes(), (std::vector<int>{1}));
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "menu") << "a right click opens the cabinet menu first";
    asComponent (*label).mouseDown (mouseAt (*label, {5, 5}));
    EXPECT_EQ (events.takeCodes(), (std::vector<int>{1}));
    EXPECT_EQ (ui.getCalls().size(), 1u) << "a left click opens no menu";

    // Disabled, it neither steps nor reports clicks.
    label->setEnabled (false);
    EXPECT_FALSE (label->keyPressed (key (juce::KeyPress::upKey)));
    asComponent (*label).mouseDown (mouseAt (*label, {5, 5}));
    EXPECT_TRUE (events.takeCodes().empty());
}

TEST_F (CabinetInputTest, NameLabelHighlightsOneDraggedFile)
{
    auto label = makeNameLabel (skin);
    EXPECT_TRUE (label->isInterestedInFileDrag ({"/tmp/one.syx"}));
    EXPECT_FALSE (label->isInterestedInFileDrag ({"/tmp/one.syx", "/tmp/two.syx"}));
    // An empty list is refused too: the label takes exactly one file.
    EXPECT_FALSE (label->isInterestedInFileDrag ({}));

    // The thin dashed outline blends the highlight's orange into the black background.
    const auto highlighted = [] (const juce::Image& image)
    {
        // One matching pixel is enough, since the outline is thin and has gaps. White or grey text
        // never matches, because its red is not above its green.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto p = image.getPixelAt (x, y);
                    p.getRed() > 60 && p.getRed() > p.getGreen() && p.getBlue() < 30)
                    return true;
        return false;
    };
    // A first picture without a drag shows that the text and background alone do not pass the
    // colour test.
    EXPECT_FALSE (highlighted (paintToImage (*label)));
    label->fileDragEnter ({"/tmp/one.syx"}, 3, 3);
    EXPECT_TRUE (label->isDropHighlighted());
    EXPECT_TRUE (highlighted (paintToImage (*label)));
    label->fileDragExit ({"/tmp/one.syx"});
    EXPECT_FALSE (label->isDropHighlighted());
    EXPECT_FALSE (highlighted (paintToImage (*label)));

    // A drop imports the file and clears the highlight; without a bank it is refused.
    label->fileDragEnter ({"/tmp/one.syx"}, 3, 3);
    label->filesDropped ({"/tmp/one.syx"}, 3, 3);
    // No message loop runs in between, so filesDropped must have cleared the highlight and shown
    // its message by the time it returns.
    EXPECT_FALSE (label->isDropHighlighted());
    EXPECT_EQ (ui.getTexts(), juce::StringArray (ZQ3CabNameLabel::selectBankText));

    LabelProps invalid;
    // Default-built properties make the factory return null, so a caller has to check the result
    // before using it.
    EXPECT_EQ (createZQ3CabNameLabel (invalid), nullptr);
}

TEST_F (CabinetInputTest, NumberReadoutReportsTwoForClicksOffTheFieldAndShiftReturn)
{
    auto field = makeNumReadout (skin);
    field->setVisible (true);
    EXPECT_EQ (field->getNumberOffset(), 0);
    EventRecorder events (*field);

    // A right click sends 2, not the modifier or context menu.
    field->setHasModifier (true);
    // The point 110,30 lies in the 120 by 40 control but outside both children: the label covers x
    // 0 to 40 and the number field x 40 to 100, both only down to y 20.
    field->mouseDown (mouseAt (*field, {110, 30}, rightButton));
    EXPECT_EQ (events.takeCodes(), (std::vector<int>{2}));
    field->mouseDown (mouseAt (*field->getLabel(), {5, 5}));
    EXPECT_EQ (events.takeCodes(), (std::vector<int>{2}));
    // Same handler, but the event now names the number field as its component, and that alone
    // keeps code 2 from being sent.
    field->mouseDown (mouseAt (*field->getReadout(), {5, 5}));
    EXPECT_TRUE (events.takeCodes().empty()) << "a click on the number field itself";

    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (field->keyPressed (key (juce::KeyPress::returnKey, shift)));
    EXPECT_EQ (events.takeCodes(), (std::vector<int>{2}));
    field->setEnabled (false);
    // The test for Shift and Return must come before the enabled check; the arrow keys, by
    // contrast, do nothing on a disabled readout.
    EXPECT_TRUE (field->keyPressed (key (juce::KeyPress::returnKey, shift)));
    EXPECT_EQ (events.takeCodes(), (std::vector<int>{2})) << "even while disabled";

    field->setEnabled (true);
    // Keys other than Shift and Return still reach the ordinary stepping, so Down gives 7 here as
    // well.
    EXPECT_TRUE (field->keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (events.takeCodes(), (std::vector<int>{7}));
}
} // namespace
