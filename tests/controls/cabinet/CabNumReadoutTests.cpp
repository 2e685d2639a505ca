/*
 * Exercises the cabinet number readout, a label beside an editable number field, with no device
 * behind it: how its properties are read, how the shown text becomes a value, and which event
 * codes its owner hears for keys, clicks and the wheel. The fixture builds the readout from one
 * skin snippet and attaches a recorder, then the tests call the component's handlers directly and
 * take what was recorded. Taking the codes empties the record, so an expectation covers just the
 * input since the last one. Events that come through the inner readout are waited for first.
 */
#include "controls/ControlTestSupport.h"
#include "controls/cabinet/CabNumReadout.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// The child named other is neither of the two parts the tests look up, so the reader has to cope
// with an extra child.
const char* const cabNumberXml = R"(
<Widget name="readoutCabNumber" bounds="0,0,120,40">
  <Widget name="label" bounds="0,0,40,20" text="Cab"/>
  <Widget name="readout" bounds="40,0,60,20" fontColor="ffffffff"/>
  <Widget name="other" bounds="1,1,1,1"/>
</Widget>)";

class CabNumberTest : public ::testing::Test
{
protected:
    CabNumberTest()
    {
        readCabNumReadoutProps (&skin.skin, widget (cabNumberXml).get(), props);
        field = createCabNumReadout (props);
        field->setVisible (true);
        events = std::make_unique<EventRecorder> (*field);
    }

    /** Runs the message loop until the readout's editor has closed or 10 s have passed. */
    bool waitForEditorClosed()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // The loop runs in slices of 1 ms, so a closed editor is noticed soon after the message
        // that closes it.
        while (field->isTextEditorOpen() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        return !field->isTextEditorOpen();
    }

    TestSkin skin;
    CabNumReadoutProps props;
    std::unique_ptr<CabNumReadout> field;
    // Declared last, so it is destroyed before the readout it was built on.
    std::unique_ptr<EventRecorder> events;
};

TEST_F (CabNumberTest, ReaderAndFactory)
{
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 120, 40));
    EXPECT_EQ (props.label.text, "Cab");
    EXPECT_EQ (props.readout.bounds, juce::Rectangle<int> (40, 0, 60, 20));
    ASSERT_NE (field->getReadout(), nullptr);
    ASSERT_NE (field->getLabel(), nullptr);
    EXPECT_TRUE (field->getReadout()->isAlwaysOnTop());
    EXPECT_EQ (field->getNumberOffset(), 0); // the factory clears it

    // props still holds 0,0,120,40 from the fixture. Reading without a skin must leave empty
    // bounds, not those old values.
    readCabNumReadoutProps (nullptr, widget (cabNumberXml).get(), props);
    EXPECT_TRUE (props.bounds.isEmpty());
}

TEST_F (CabNumberTest, ValueIsTheShownNumberLessTheOffset)
{
    field->setValueText ("12");
    EXPECT_EQ (field->getValue(), 12);
    EXPECT_DOUBLE_EQ (field->getFloatValue(), 12.0);

    // Built without the factory, so the offset stays at 1 and there is no inner readout yet. The
    // value is then 0, not 0 - 1 = -1, and Return has no editor to open.
    CabNumReadout withOffset;
    EXPECT_EQ (withOffset.getNumberOffset(), 1);
    EXPECT_EQ (withOffset.getValue(), 0); // no readout
    EXPECT_EQ (withOffset.getFloatValue(), 0.0);
    EXPECT_FALSE (withOffset.isTextEditorOpen());
    EXPECT_FALSE (withOffset.keyPressed (key (juce::KeyPress::returnKey)));

    withOffset.setupReadout (props.readout);
    withOffset.setValueText ("12");
    EXPECT_EQ (withOffset.getValue(), 11);
    EXPECT_DOUBLE_EQ (withOffset.getFloatValue(), 11.0);
}

TEST_F (CabNumberTest, TypingTakesFourDigitsAndIsForwarded)
{
    // Return opens the editor but reports the key as not consumed.
    EXPECT_FALSE (field->keyPressed (key (juce::KeyPress::returnKey)));
    ASSERT_TRUE (field->isTextEditorOpen());
    auto* editor = field->getReadout()->getLabel()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ({}, false);
    // The letter goes before the length limit is applied: 12345 is cut to 1234. Cutting first
    // would keep 12a3 and leave 123.
    editor->insertTextAtCaret ("12a345");
    EXPECT_EQ (editor->getText(), "1234");

    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (waitForEditorClosed());
    ASSERT_TRUE (events->waitForEvent());
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    EXPECT_EQ (field->getValue(), 1234);
}

TEST_F (CabNumberTest, ReadoutClickIsForwardedAndOtherCodesAreNot)
{
    auto& readout = *field->getReadout();
    readout.mouseDown (mouseAt (readout, {5.0f, 5.0f}));
    ASSERT_TRUE (events->waitForEvent());
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::focus});

    // Escape closes the editor with code 0, which stays with the readout.
    ASSERT_TRUE (field->isTextEditorOpen());
    readout.getLabel()->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (waitForEditorClosed());
    // Delivers any change still queued in the readout. Without this, the empty record below could
    // just mean that the message had not arrived yet.
    readout.dispatchPendingMessages();
    EXPECT_EQ (readout.getEventCode(), ORBEvent::textEntryClosed);
    EXPECT_TRUE (events->take().empty());
}

// One key press and the single code it must send: 5 and 6 step up, 7 and 8 step down, the higher
// of each pair with Ctrl.
struct StepCase
{
    int key;
    bool ctrl;
    int code;
};

TEST_F (CabNumberTest, ArrowsStepAndCtrlMakesThemCoarse)
{
    const StepCase cases[] = {
        {juce::KeyPress::upKey, false, 5},   {juce::KeyPress::upKey, true, 6},    {juce::KeyPress::rightKey, false, 5},
        {juce::KeyPress::rightKey, true, 6}, {juce::KeyPress::downKey, false, 7}, {juce::KeyPress::downKey, true, 8},
        {juce::KeyPress::leftKey, false, 7}, {juce::KeyPress::leftKey, true, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        EXPECT_TRUE (field->keyPressed (key (c.key, c.ctrl ? juce::ModifierKeys::ctrlModifier : 0)));
        EXPECT_EQ (events->takeCodes(), std::vector<int>{c.code});
    }
    EXPECT_FALSE (field->keyPressed (key ('a', {}, 'a')));

    field->setEnabled (false);
    EXPECT_FALSE (field->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_TRUE (events->take().empty());
}

TEST_F (CabNumberTest, RightClicksAndWheel)
{
    field->mouseDown (mouseAt (*field, {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::contextMenu});
    field->setHasModifier (true);
    // The event names the label as its component but goes to the field's handler, so a right click
    // on the label counts like one on the field.
    field->mouseDown (mouseAt (*field->getLabel(), {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    field->mouseDown (mouseAt (*field, {5.0f, 5.0f}));
    EXPECT_TRUE (events->take().empty());

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    field->mouseWheelMove (mouseAt (*field, {5.0f, 5.0f}, {}), wheel);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepUpFine});
    wheel.deltaY = -1.0f;
    field->mouseWheelMove (mouseAt (*field, {5.0f, 5.0f}, {}), wheel);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepDownFine});

    // The second display flag reverses the wheel, the first switches it off.
    field->setSecondDisplayFlag (true);
    // The wheel still turns by -1, which was a step down just before, so the step up comes from
    // the flag alone.
    field->mouseWheelMove (mouseAt (*field, {5.0f, 5.0f}, {}), wheel);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepUpFine});
    field->setFirstDisplayFlag (false);
    field->mouseWheelMove (mouseAt (*field, {5.0f, 5.0f}, {}), wheel);
    EXPECT_TRUE (events->take().empty());
}
} // namespace
