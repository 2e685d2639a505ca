/*
 * Tests the painted drop-down and DropDownCtrl with direct calls and scripted menu answers,
 * without a window. A choice made by arrow key or popup becomes a request: it changes
 * getRequestedIndex and getSelectedId and sends valueChanged, but leaves getSelectedIndex to the
 * owner. Owner and device set the selection through setItems, setSelectedId, setSelectedText and
 * updateFromDevice. Mouse presses are handed to the drop-down itself with the label they hit as
 * the event's component, and the popup opens later from a timer.
 */
#include "controls/ControlTestSupport.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/dropdowns/ORBPaintedDropDown.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// The skin's bank selector: a name label, a grey field box and a centred value label.
const char* const bankSelectorXml = R"(
<Widget name="dropdownBank" bounds="0,0,180,36" toolTip="Pick a bank" accessibilityLabel="Bank">
  <Widget name="label" bounds="0,0,40,36" text="Bank: " fontColor="ffffffff"/>
  <Widget name="field" bounds="42,0,103,36" radius="7" fillColor="ffadadad" stroke="2" strokeColor="ff737373"/>
  <Widget name="fieldDisabled" bounds="42,0,0,0" fillColor="ff0000ff"/>
  <Widget name="labelValue" bounds="42,1,103,36" textJustify="centred" fontColor="ff000000"/>
  <Widget name="other" bounds="1,1,1,1"/>
</Widget>)";

// A visible drop-down built from the XML above, with no items until a test sets them. The ui
// member answers popups: answerMenu takes the result the next menu returns, with entries counted
// from 1 and 0 for dismissal.
class PaintedDropDownTest : public ::testing::Test
{
protected:
    PaintedDropDownTest()
    {
        const auto e = widget (bankSelectorXml);
        readPaintedDropDownProps (&skin.skin, e.get(), props);
        dropDown = createPaintedDropDown (props);
        dropDown->setVisible (true);
        events = std::make_unique<EventRecorder> (*dropDown);
    }

    // Gives the items the ids 10, 20 and 30, so that an id differs from its index: index 1 has id
    // 20. A failed ASSERT in here leaves only this helper, not the calling test.
    void setThree (int select = -1)
    {
        ASSERT_TRUE (dropDown->setItems ({}, {"Clean", "Crunch", "Lead"}, {10, 20, 30}, {}, select));
    }

    TestSkin skin;
    PaintedDropDownProps props;
    std::unique_ptr<ORBPaintedDropDown> dropDown;
    std::unique_ptr<EventRecorder> events;
    ScriptedUiServices ui;
};

TEST_F (PaintedDropDownTest, ReaderAndFactoryBuildTheSkinRecord)
{
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 180, 36));
    EXPECT_EQ (props.toolTip, "Pick a bank");
    EXPECT_EQ (props.field.bounds, juce::Rectangle<float> (42, 0, 103, 36));
    EXPECT_EQ (props.field.fillColour, 0xFFADADADu);
    EXPECT_EQ (props.label.text, "Bank: ");
    EXPECT_EQ (props.valueLabel.bounds, juce::Rectangle<int> (42, 1, 103, 36));

    EXPECT_EQ (dropDown->getBounds(), props.bounds);
    EXPECT_EQ (dropDown->getTooltip(), "Pick a bank");
    // The tool tip is given before the value label exists.
    EXPECT_EQ (dropDown->getValueLabel()->getTooltip(), "");
    // The two getters differ: getTooltip returns the toolTip attribute and getTooltipText the
    // accessibilityLabel.
    EXPECT_EQ (dropDown->getTooltipText(), "Bank");
    ASSERT_NE (dropDown->getNameLabel(), nullptr);
    EXPECT_EQ (dropDown->getNameLabel()->getBounds(), juce::Rectangle<int> (0, 0, 40, 36));

    // Nothing is read without a skin or an element; a stale record is reset either way.
    readPaintedDropDownProps (nullptr, widget (bankSelectorXml).get(), props);
    EXPECT_TRUE (props.bounds.isEmpty());
    EXPECT_EQ (props.toolTip, "");
}

struct KeyCase
{
    int selected; // index passed to setItems, -1 for none
    int key;
    int requested;
};

TEST_F (PaintedDropDownTest, UpAndDownRequestNeighboursWithWrapAndKeepTheSelection)
{
    // With nothing selected, up starts from the end (2) and down from the beginning (0). Past
    // either end the index wraps: 2 + 1 becomes 0 and 0 - 1 becomes 2.
    const KeyCase cases[] = {
        {-1, juce::KeyPress::upKey, 2}, {-1, juce::KeyPress::downKey, 0}, {2, juce::KeyPress::downKey, 0},
        {0, juce::KeyPress::upKey, 2},  {1, juce::KeyPress::upKey, 0},    {1, juce::KeyPress::downKey, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.selected) + " key " + juce::String (c.key));
        setThree (c.selected);
        // Drops whatever setItems may have sent, so the final check sees the key's event alone.
        events->take();

        EXPECT_TRUE (dropDown->keyPressed (key (c.key)));
        EXPECT_EQ (dropDown->getRequestedIndex(), c.requested);
        // getSelectedId already follows the request, for index 2 it is (2 + 1) x 10 = 30, while
        // getSelectedIndex does not.
        EXPECT_EQ (dropDown->getSelectedId(), (c.requested + 1) * 10);
        EXPECT_EQ (dropDown->getSelectedIndex(), c.selected); // only the owner confirms
        EXPECT_EQ (events->take(), (std::vector<EventRecorder::Event>{{ORBEvent::valueChanged, 0}}));
    }
}

TEST_F (PaintedDropDownTest, EmptyListStillRequestsOnDown)
{
    dropDown->setItems ({}, {}, {}, {}, -1);
    // From -1, down gives index 0 although the list has no such item, so the id reads 0. The owner
    // still gets its event.
    EXPECT_TRUE (dropDown->keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (dropDown->getRequestedIndex(), 0);
    EXPECT_EQ (dropDown->getSelectedId(), 0);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
}

TEST_F (PaintedDropDownTest, SetItemsChecksCountsAndIndex)
{
    // Two texts against one id: the call is refused and the list stays empty.
    EXPECT_FALSE (dropDown->setItems ({}, {"a", "b"}, {1}, {}, 0));
    EXPECT_EQ (dropDown->getNumItems(), 0);
    EXPECT_EQ (dropDown->getValue(), 0);

    // An index past the end selects the first item instead, whereas -1 further down means no
    // selection and empties the label.
    setThree (7);
    EXPECT_EQ (dropDown->getSelectedIndex(), 0);
    EXPECT_EQ (dropDown->getValueLabel()->getText(), "Clean");
    EXPECT_EQ (dropDown->getValue(), 10);
    EXPECT_EQ (dropDown->getValueText(), "Clean");

    setThree (-1);
    EXPECT_EQ (dropDown->getSelectedIndex(), -1);
    EXPECT_EQ (dropDown->getValueLabel()->getText(), "");
    EXPECT_EQ (dropDown->getSelectedItemText(), "");

    // A device value selects by id; an unknown one selects nothing.
    dropDown->updateFromDevice (30, 127, "Lead");
    EXPECT_EQ (dropDown->getSelectedItemText(), "Lead");
    // The old selection is not kept: after this the index is -1, although 30 was selected before.
    EXPECT_FALSE (dropDown->setSelectedId (31));
    EXPECT_EQ (dropDown->getSelectedIndex(), -1);
    dropDown->setSelectedText ("Crunch");
    EXPECT_EQ (dropDown->getValue(), 20);
}

TEST_F (PaintedDropDownTest, NumberedItemsArePaddedToTheCount)
{
    juce::StringArray texts;
    for (int i = 0; i < 12; ++i)
        texts.add ("T" + juce::String (i));
    // Numbers start at 1 and are padded to the width of the count, so 12 items give "01" to "12".
    // Ids start at 0, so the item shown as 12 has id 11.
    dropDown->setNumberedItems (texts);
    ASSERT_EQ (dropDown->getNumItems(), 12);
    EXPECT_EQ (dropDown->getItem (0)->prefix, "01  ");
    EXPECT_EQ (dropDown->getItem (11)->prefix, "12  ");
    EXPECT_EQ (dropDown->getItem (11)->id, 11);
    EXPECT_EQ (dropDown->getSelectedIndex(), 0);
}

TEST_F (PaintedDropDownTest, PopupRequestsTheChoiceEvenWhenAlreadySelectedAndNothingWhenDismissed)
{
    setThree (1);
    events->take();

    ui.answerMenu (2); // the selected item again
    dropDown->showPopup();
    EXPECT_EQ (ui.lastMenuTarget, dropDown->getValueLabel());
    juce::StringArray shown;
    int ticked = 0;
    // Walks the menu that was shown. Its item ids are list positions counted from 1, not the
    // drop-down's own ids, so the tick is expected at 2 and not at 20.
    for (juce::PopupMenu::MenuItemIterator it (ui.lastMenu); it.next();)
    {
        shown.add (it.getItem().text);
        if (it.getItem().isTicked)
            ticked = it.getItem().itemID;
    }
    EXPECT_EQ (shown, juce::StringArray ({"Clean", "Crunch", "Lead"}));
    EXPECT_EQ (ticked, 2);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
    EXPECT_EQ (dropDown->getSelectedId(), 20);

    // 0 is the result of a dismissed menu; no request is made and the selection stays.
    ui.answerMenu (0);
    dropDown->showPopup();
    EXPECT_TRUE (events->take().empty());
    EXPECT_EQ (dropDown->getSelectedIndex(), 1);
}

TEST_F (PaintedDropDownTest, ClicksOpenThePopupOnlyFromTheValueLabel)
{
    setThree (0);
    events->take();

    // Outside both labels: no timer, so nothing can open.
    dropDown->mouseDown (mouseAt (*dropDown, {170.0f, 10.0f}));
    EXPECT_FALSE (dropDown->isTimerRunning());

    // The name label: 1 for a click, 9 for a double click.
    auto* name = dropDown->getNameLabel();
    dropDown->mouseDown (mouseAt (*name, {5.0f, 5.0f}));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::focus});
    dropDown->mouseDown (mouseAt (*name, {5.0f, 5.0f}, leftButton, 2));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::doubleClick});
    EXPECT_FALSE (dropDown->isTimerRunning());

    // The value label opens the popup from the timer.
    ui.answerMenu (3);
    dropDown->mouseDown (mouseAt (*dropDown->getValueLabel(), {5.0f, 5.0f}));
    EXPECT_TRUE (dropDown->isTimerRunning());
    // Timers fire only while the message loop runs, so it is pumped in 5 ms slices, and for about
    // 10 seconds at most so that a failure ends the test instead of hanging it.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (ui.getCalls().empty() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
    EXPECT_EQ (dropDown->getSelectedId(), 30);

    // Without text entry the popup stays shut.
    dropDown->setTextEntryEnabled (false);
    dropDown->showPopupOrEditor();
    EXPECT_EQ (ui.getCalls().size(), 1u);
}

TEST_F (PaintedDropDownTest, RightClickAndModifierKeys)
{
    auto* value = dropDown->getValueLabel();
    // Events are delivered asynchronously and coalesce, so each is taken on its own.
    dropDown->mouseDown (mouseAt (*value, {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::contextMenu});
    // With a modifier attached the same right click asks for the modifier menu instead.
    dropDown->setHasModifier (true);
    dropDown->mouseDown (mouseAt (*value, {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    // Affects the mouse only: right clicks go back to the context menu, while the M key below
    // still asks for the modifier menu.
    dropDown->clearRightClickModifierMenu();
    dropDown->mouseDown (mouseAt (*dropDown, {170.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::contextMenu});
    EXPECT_FALSE (dropDown->isTimerRunning());

    // M is not taken together with Ctrl. False tells the caller that the key was not used, so it
    // can go on to other handlers.
    EXPECT_FALSE (dropDown->keyPressed (key ('M', juce::ModifierKeys::ctrlModifier, 'm')));
    EXPECT_TRUE (events->take().empty());
    EXPECT_TRUE (dropDown->keyPressed (key ('M', {}, 'm')));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});

    dropDown->setHasModifier (false);
    EXPECT_FALSE (dropDown->keyPressed (key ('M', {}, 'M')));
    EXPECT_FALSE (dropDown->keyPressed (key (juce::KeyPress::returnKey)));

    // Disabled: no key and no click does anything.
    setThree (0);
    events->take();
    dropDown->setEnabled (false);
    EXPECT_FALSE (dropDown->keyPressed (key (juce::KeyPress::downKey)));
    dropDown->mouseDown (mouseAt (*value, {5.0f, 5.0f}, rightButton));
    dropDown->mouseDown (mouseAt (*value, {5.0f, 5.0f}));
    EXPECT_FALSE (dropDown->isTimerRunning());
    EXPECT_TRUE (events->take().empty());
}

TEST_F (PaintedDropDownTest, FreeEntryShowsAndTakesNumbers)
{
    // Free entry accepts a number without a matching item, so 42 is selected although the list is
    // empty.
    dropDown->enableFreeEntry();
    EXPECT_TRUE (dropDown->setSelectedId (42));
    EXPECT_EQ (dropDown->getValueLabel()->getText(), "42");
    EXPECT_EQ (dropDown->getSelectedId(), 42);

    auto* label = dropDown->getValueLabel();
    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("12ab", false);
    // False keeps the typed text, which commits it. The leading digits give the value 12, while
    // the display keeps all of "12ab".
    label->hideEditor (false);
    EXPECT_EQ (dropDown->getEnteredValue(), 12);
    EXPECT_EQ (dropDown->getSelectedId(), 12);
    EXPECT_EQ (dropDown->getDisplayText(), "12ab");
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});

    // The arrows step instead of walking a list.
    EXPECT_TRUE (dropDown->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepUpFine});
    EXPECT_TRUE (dropDown->keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::stepDownFine});

    // Only four characters of the allowed set reach the field.
    dropDown->setEntryRestrictions ("0123456789");
    label->showEditor();
    editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ({}, false);
    // insertTextAtCaret passes through the editor's input filter, as typing does. The x is dropped
    // and the rest is cut after four characters: "1x23456" becomes "1234".
    editor->insertTextAtCaret ("1x23456");
    EXPECT_EQ (editor->getText(), "1234");
    label->hideEditor (true);

    // Leading spaces and a sign are accepted, text before the number gives 0, and a number too
    // large for int stops at its maximum instead of overflowing.
    EXPECT_EQ (leadingDecimalNumber ("  -7 dB"), -7);
    EXPECT_EQ (leadingDecimalNumber ("dB 7"), 0);
    EXPECT_EQ (leadingDecimalNumber ("99999999999999"), std::numeric_limits<int>::max());
}

TEST_F (PaintedDropDownTest, DisabledLookNeedsAPositiveSize)
{
    dropDown->setEnabled (false);
    const auto grey = paintToImage (*dropDown);
    // The skin's disabled box is blue but has zero width and height, so the normal grey box is
    // painted even while disabled.
    EXPECT_TRUE (containsColour (grey, juce::Colour (0xFFADADAD)));

    FieldBoxProps blue;
    blue.bounds = {42, 0, 103, 36};
    blue.fillColour = 0xFF0000FF;
    // False picks the disabled look. With a real size, 103 by 36, the box now replaces the grey
    // one.
    dropDown->setFieldBox (blue, false);
    const auto image = paintToImage (*dropDown);
    EXPECT_TRUE (containsColour (image, juce::Colour (0xFF0000FF)));
    EXPECT_FALSE (containsColour (image, juce::Colour (0xFFADADAD)));
}

//==============================================================================
// A DropDownCtrl with a glyph to place and three label images: empty, sin, tri.
const char* const dropDownCtrlXml = R"(
<Widget name="dropdown1" bounds="0,0,150,60" accessibilityLabel="Wave">
  <Widget name="field" bounds="42,0,103,36" fillColor="ff333333"/>
  <Widget name="labelValue" bounds="42,0,103,36"/>
  <Widget name="labelImage" bounds="0,40,0,0"/>
  <Widget name="modifier" bounds="0,0,6,6" onFill="true" onColor="ffff0000" offColor="ff00ff00" offLineThickness="1"/>
  <LabelImage image=""/>
  <LabelImage image="svg/green.svg"/>
  <LabelImage image="svg/white.svg"/>
</Widget>)";

TEST (DropDownCtrl, GlyphSitsOnTheFieldBoxBottomEdge)
{
    TestSkin skin;
    DropDownCtrlProps props;
    readDropDownCtrlProps (&skin.skin, widget (dropDownCtrlXml).get(), props);
    std::unique_ptr<DropDownCtrl> control (createDropDownCtrl (props));

    // The 6-pixel glyph came with position (0, 0) and is centred on the middle of the box's bottom
    // edge: x = 42 + 103 / 2 - 3 = 90.5, y = 36 - 3 = 33.
    EXPECT_EQ (control->getModifierGlyph().bounds, juce::Rectangle<float> (90.5f, 33.0f, 6.0f, 6.0f));
    EXPECT_EQ (control->getTooltipText(), "Wave");

    // A glyph with a position of its own stays there.
    ModifierGlyph placed;
    // One non-zero coordinate is enough to count as a position, so y = 0 is kept.
    placed.bounds = {1.0f, 0.0f, 6.0f, 6.0f};
    control->setModifierGlyph (placed);
    EXPECT_EQ (control->getModifierGlyph().bounds.getPosition(), juce::Point<float> (1.0f, 0.0f));

    // The glyph is painted only while a modifier is attached.
    control->setModifierGlyph (props.modifier);
    EXPECT_FALSE (containsColour (paintToImage (*control), juce::Colour (0xFF00FF00), 40));
    // Attached but not enabled uses the off colour, green; enabled uses the on colour, red.
    control->setHasModifier (true);
    EXPECT_TRUE (containsColour (paintToImage (*control), juce::Colour (0xFF00FF00), 40));
    control->setModifierEnabled (true);
    EXPECT_TRUE (containsColour (paintToImage (*control), juce::Colour (0xFFFF0000), 40));
}

TEST (DropDownCtrl, LabelImageFollowsTheSelectedIdWithinTheList)
{
    TestSkin skin;
    DropDownCtrlProps props;
    readDropDownCtrlProps (&skin.skin, widget (dropDownCtrlXml).get(), props);
    ASSERT_EQ (props.labelImages.size(), 3u);
    // An empty image name still takes a slot as null, so that a picture's position in the list
    // equals the id it belongs to.
    EXPECT_EQ (props.labelImages[0], nullptr);
    std::unique_ptr<DropDownCtrl> control (createDropDownCtrl (props));
    auto* imageLabel = control->getImageLabel();
    ASSERT_NE (imageLabel, nullptr);

    // The ids differ from the indexes, so a lookup by index would show up as a wrong picture:
    // index 1 has id 2, and entry 2 of the images is the 12 by 8 one.
    control->setItems ({}, {"Sine", "Triangle", "Off", "Minus"}, {1, 2, 0, -1}, {}, -1);
    control->setSelectedIndex (1); // id 2: tri
    ASSERT_NE (imageLabel->getBackgroundDrawable(), nullptr);
    EXPECT_EQ (imageLabel->getBackgroundPlacement(), juce::Rectangle<int> (0, 0, 12, 8));

    control->setSelectedIndex (2); // id 0: the empty entry removes the picture
    EXPECT_EQ (imageLabel->getBackgroundDrawable(), nullptr);

    control->setSelectedIndex (0); // id 1: sin
    ASSERT_NE (imageLabel->getBackgroundDrawable(), nullptr);
    EXPECT_EQ (imageLabel->getBackgroundPlacement(), juce::Rectangle<int> (0, 0, 10, 10));

    // A negative id would index before the list: the picture stays.
    control->setSelectedIndex (3);
    ASSERT_NE (imageLabel->getBackgroundDrawable(), nullptr);
    EXPECT_EQ (imageLabel->getBackgroundPlacement(), juce::Rectangle<int> (0, 0, 10, 10));

    // Nothing selected counts as id 0.
    control->setSelectedIndex (-1);
    EXPECT_EQ (imageLabel->getBackgroundDrawable(), nullptr);
}
} // namespace
