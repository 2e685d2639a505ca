/*
 * Builds a drop-down control from small skin XML documents and checks its layout, painting, list
 * popup, keyboard and mouse handling, edit mode and label pictures. The XML goes through the
 * reader into a property record, and the factory turns that record into the control. User input
 * produces a pending value and an event code; the displayed value follows when updateFromDevice
 * delivers the answer. A recorder collects the event codes and is emptied by each take, so a check
 * sees just what happened since the one before it. Popup menus are answered by a scripted service
 * whose answer has to be set before the list is opened.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// The second LabelImage has an empty image name on purpose: it has to become a null entry and not
// be skipped, because a picture is found by the value's position. The widget named "ignored" is
// one that the checks expect nothing from.
const char* const deviceDropDownXml = R"(
<Widget name="dropdown1" bounds="10,20,120,60">
  <Widget name="dropdown" bounds="0,20,120,30" drawArrow="true"/>
  <Widget name="label" bounds="0,0,120,18" text="Type"/>
  <Widget name="labelImage" bounds="0,52,0,0"/>
  <Widget name="modifier" bounds="0,0,6,6"/>
  <Widget name="ignored" bounds="1,2,3,4"/>
  <LabelImage image="svg/green.svg"/>
  <LabelImage image=""/>
</Widget>)";

// Each test gets a fresh control built from deviceDropDownXml. Members are destroyed in reverse
// order, so the recorder, which is constructed on the control, goes before the control does; keep
// events declared after control.
class ZQ3DropDownTest : public ::testing::Test
{
protected:
    ZQ3DropDownTest()
    {
        // The parsed XML is a temporary that ends with this statement, so everything needed later
        // has to be in props by then.
        readZQ3DropDownCtrlProps (&skin.skin, widget (deviceDropDownXml).get(), props);
        control = createZQ3DropDownCtrl (props);
        events = std::make_unique<EventRecorder> (*control);
    }

    // Gives entry i the text "Item i" and the value i, so in this fixture a value equals its
    // zero-based position in the list.
    void setLabels (int count)
    {
        juce::StringArray texts;
        juce::Array<juce::int16> values;
        for (int i = 0; i < count; ++i)
        {
            texts.add ("Item " + juce::String (i));
            values.add (static_cast<juce::int16> (i));
        }
        control->setValueLabels (texts, values);
    }

    TestSkin skin;
    ZQ3DropDownCtrlProps props;
    std::unique_ptr<ZQ3DropDownCtrl> control;
    std::unique_ptr<EventRecorder> events;
    ScriptedUiServices ui;
};

// Compares the record with the XML and then the built shapes with the record. The modifier glyph
// at the end is 6 x 6 around the middle of the box's bottom edge: x = 120 / 2 - 3 = 57 and y = 20
// + 30 - 3 = 47.
TEST_F (ZQ3DropDownTest, ReaderFillsTheRecordAndTheFactoryBuildsTheBox)
{
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (10, 20, 120, 60));
    EXPECT_EQ (props.dropdown.bounds, juce::Rectangle<float> (0, 20, 120, 30));
    EXPECT_TRUE (props.dropdown.drawArrow);
    EXPECT_EQ (props.dropdown.fontSize, 18.0f); // absent: the default
    EXPECT_EQ (props.label.text, "Type");
    // The size has to be asserted before the two entries are indexed. It is 2 even though the
    // second one holds no picture.
    ASSERT_EQ (props.labelImages.size(), 2u);
    EXPECT_NE (props.labelImages[0], nullptr);
    EXPECT_EQ (props.labelImages[1], nullptr);

    auto* box = control->getBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (0, 20, 120, 30));
    EXPECT_FALSE (box->getWantsKeyboardFocus());
    EXPECT_EQ (box->getButtonLabel().colour, 0xFFE8E8E8u);
    // The text area (5 in from the label's sides) ends where the arrow at x = 85 begins.
    EXPECT_EQ (box->getButtonLabel().rectangle, juce::Rectangle<float> (3, 3, 87, 24));

    // Shape bounds are relative to the box, not to the control. The 120 x 30 box inset by 2 on
    // every side gives 116 x 26, and inset by 3 gives 114 x 24, so shape 1 lies one pixel inside
    // shape 0.
    const auto& normal = box->getRecord (RectTextButton::normalRecord).shapes;
    ASSERT_EQ (normal.size(), 3);
    EXPECT_EQ (normal[0].bounds, juce::Rectangle<float> (2, 2, 116, 26));
    EXPECT_EQ (normal[0].colour, 0xFF4D4D4Du);
    EXPECT_EQ (normal[1].bounds, juce::Rectangle<float> (3, 3, 114, 24));
    EXPECT_EQ (normal[1].colour, 0xFF000000u);
    // The arrow: t = (30 - 6) / 3 = 8, 16 x 8 at x = 114 + 3 - 32, y = (24 - 8) / 2 + 3.
    EXPECT_EQ (normal[2].type, RectTextButtonShape::downArrow);
    EXPECT_EQ (normal[2].bounds, juce::Rectangle<float> (85, 11, 16, 8));
    EXPECT_EQ (normal[2].colour, 0xFF666666u);

    // The over record also has three shapes, but its second one is an outline, and the outline and
    // the arrow share the highlight colour.
    const auto& over = box->getRecord (RectTextButton::overRecord).shapes;
    ASSERT_EQ (over.size(), 3);
    EXPECT_EQ (over[1].type, RectTextButtonShape::rectLine);
    EXPECT_EQ (over[1].colour, 0xFF00CCFFu);
    EXPECT_EQ (over[2].colour, 0xFF00CCFFu);
    EXPECT_EQ (box->getRecord (RectTextButton::downRecord).shapes.size(), 3);

    // Centred on the box's bottom edge.
    EXPECT_EQ (control->getModifierGlyph().bounds, juce::Rectangle<float> (57, 47, 6, 6));

    // A size too small for the insets still builds (every inset clamped at 0).
    control->setDropdownSize (4, 4);
    EXPECT_EQ (control->getBounds().getWidth(), 4);
    EXPECT_EQ (control->getBox()->getWidth(), 4);
    // Shape 1 is inset by 3 on each side, so a width of 4 would come out as 4 - 6 = -2; the
    // expected width is the clamped 0.
    EXPECT_EQ (control->getBox()->getRecord (RectTextButton::normalRecord).shapes[1].bounds.getWidth(), 0.0f);
}

// A value text as wide as the skin's 100-pixel boxes take ("Mode 1", "LFO 1") stays left of
// the arrow; without an arrow the text keeps the whole box.
TEST_F (ZQ3DropDownTest, ValueTextStaysLeftOfTheArrow)
{
    // The same box is painted with and without the arrow, so the second pass shows that the
    // narrower text area comes from the arrow alone.
    for (const bool arrow : {true, false})
    {
        // The flag is written as 1 or 0 here, while the fixture's document writes true. The box is
        // 100 wide and 38 high, and both numbers return in the arrow calculation below.
        auto e = widget (juce::String (R"(<Widget name="dropdown1" bounds="0,0,100,60">
          <Widget name="dropdown" bounds="0,22,100,38" drawArrow=")") +
                         (arrow ? "1" : "0") +
                         R"(" master_label_font="Fonts/Roboto-Regular.ttf" master_label_font_size="15"/>
        </Widget>)");
        ZQ3DropDownCtrlProps p;
        readZQ3DropDownCtrlProps (&skin.skin, e.get(), p);
        std::unique_ptr<ZQ3DropDownCtrl> c (createZQ3DropDownCtrl (p));
        c->setDisplayText ("Mode 1");
        auto* box = c->getBox();
        ASSERT_NE (box, nullptr);

        const auto image = paintToImage (*box);
        // The label's text is 0xFFE8E8E8; the arrow is 0xFF666666 and the box black.
        const auto bright = [] (juce::Colour px) { return px.getBrightness() > 0.6f; };
        // Scans the image column by column: firstText keeps the first column with a bright pixel,
        // lastText is overwritten by each later one, and -1 means none was found. The 0.6
        // threshold separates text from arrow, since 0xE8 is about 0.91 of full brightness and
        // 0x66 is 0.4.
        int firstText = -1, lastText = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            if (PaintHelpers::countPixels (image, {x, 0, 1, image.getHeight()}, bright) > 0)
            {
                firstText = firstText < 0 ? x : firstText;
                lastText = x;
            }
        // Without this check an image with no text would pass the arrow case, because lastText
        // would still be -1 and so left of any arrow.
        ASSERT_GE (firstText, 0) << "arrow " << arrow;

        // The same formula as for the shape bounds in the first test, now for a height of 38: t =
        // 32 / 3, about 10.67, and the arrow's left edge is 94 + 3 - 42.67, about 54.3.
        const float t = (38.0f - 6.0f) / 3.0f;
        const float arrowLeft = (100.0f - 6.0f) + 3.0f - 4.0f * t;
        if (arrow)
            EXPECT_LT (static_cast<float> (lastText), arrowLeft);
        else // centred in the whole box
            EXPECT_NEAR ((firstText + lastText) / 2.0, 50.0, 3.0);
    }
}

// One record is read into three times, so the order matters: the empty attribute has to bring back
// the default 18 over the 11 left by the first read.
TEST_F (ZQ3DropDownTest, FontSizeIsReadOnlyWhenGiven)
{
    ZQ3DropDownCtrlProps p;
    readZQ3DropDownCtrlProps (
        &skin.skin, widget (R"(<Widget><Widget name="dropdown" master_label_font_size="11"/></Widget>)").get(), p);
    EXPECT_EQ (p.dropdown.fontSize, 11.0f);
    readZQ3DropDownCtrlProps (
        &skin.skin, widget (R"(<Widget><Widget name="dropdown" master_label_font_size=""/></Widget>)").get(), p);
    EXPECT_EQ (p.dropdown.fontSize, 18.0f);
    // Without a skin there is nothing to load pictures from, and the list ends up empty and not
    // filled with two null entries.
    readZQ3DropDownCtrlProps (nullptr, widget (deviceDropDownXml).get(), p);
    EXPECT_TRUE (p.labelImages.empty());
}

// The fixture never sets a picker, so neither a long list (40) nor Shift may lead anywhere but to
// the popup menu.
TEST_F (ZQ3DropDownTest, EveryListOpensAsPopupWithoutAPicker)
{
    for (const int count : {3, 40})
    {
        for (const bool shift : {false, true})
        {
            SCOPED_TRACE (juce::String (count) + (shift ? " with Shift" : ""));
            setLabels (count);
            // Value 1 is the second entry and therefore menu item 2. Item ids start at 1 because a
            // popup menu returns 0 when it is dismissed.
            control->updateFromDevice (1, 0, {});
            juce::ModifierKeys::currentModifiers =
                shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();

            ui.clear();
            ui.answerMenu (2); // the current value again
            control->showList();
            // The modifier state is global to the process, so it is reset before the first ASSERT,
            // which could leave the test early and carry Shift into later tests.
            juce::ModifierKeys::currentModifiers = {};

            ASSERT_EQ (ui.getCalls().size(), 1u);
            EXPECT_EQ (ui.lastMenuTarget, control->getBox());
            EXPECT_EQ (ui.lastMenu.getNumItems(), count);
            // Keeps the id of the last ticked item; 0 would mean that no item is ticked.
            int ticked = 0;
            for (juce::PopupMenu::MenuItemIterator it (ui.lastMenu); it.next();)
                if (it.getItem().isTicked)
                    ticked = it.getItem().itemID;
            EXPECT_EQ (ticked, 2);
            // Choosing the value that is already current still counts as a choice and is reported.
            EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
            EXPECT_EQ (control->getPendingValue(), 1);

            // Answer 0 stands for a dismissed menu, which must not report anything.
            ui.answerMenu (0);
            control->showList();
            EXPECT_TRUE (events->take().empty());
        }
    }
}

TEST_F (ZQ3DropDownTest, UpAndDownWrapAndWaitForTheDevice)
{
    setLabels (4);
    control->updateFromDevice (0, 0, {});
    ASSERT_EQ (control->getDisplayedText(), "Item 0");

    // Up from the first of four entries wraps to value 3. That is only requested: the shown text
    // stays "Item 0" until the device reports the new value.
    EXPECT_TRUE (control->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_EQ (control->getPendingValue(), 3);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
    EXPECT_EQ (control->getDisplayedText(), "Item 0");

    // This stands for the device's answer. It moves the text and the box's value, and the next
    // step then wraps from 3 down to 0.
    control->updateFromDevice (3, 0, {});
    EXPECT_EQ (control->getDisplayedText(), "Item 3");
    EXPECT_EQ (control->getBox()->getValue(), 3);
    EXPECT_TRUE (control->keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (control->getPendingValue(), 0);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});

    // A value not in the list: Up gives the last entry, Down the first.
    control->updateFromDevice (9, 0, {});
    control->selectPreviousItem();
    EXPECT_EQ (control->getPendingValue(), 3);
    control->selectNextItem();
    EXPECT_EQ (control->getPendingValue(), 0);
    events->take();

    // No labels at all.
    control->setValueLabels ({}, {});
    // The pending value is already 0 from the step before, so it is moved to 7 first; otherwise
    // the check for 0 would pass even if the key did nothing. The event this causes is taken out
    // so that the key's own event is counted alone.
    control->setPendingValueAndNotify (7);
    events->take();
    EXPECT_TRUE (control->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_EQ (control->getPendingValue(), 0);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
    control->setPendingValueAndNotify (7);
    events->take();
    EXPECT_TRUE (control->keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (control->getPendingValue(), 0);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
}

// Calls the handlers directly, so the control's own decisions are tested and not the dispatching
// of the window system.
TEST_F (ZQ3DropDownTest, MouseAndKeysReportTheirCodes)
{
    control->mouseDown (mouseAt (*control, {5.0f, 5.0f}));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::focus});
    control->mouseDown (mouseAt (*control, {5.0f, 5.0f}, leftButton, 2));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::doubleClick});
    control->mouseDown (mouseAt (*control, {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::contextMenu});
    // With a modifier assigned, the same right click asks for the modifier menu in place of the
    // context menu.
    control->setHasModifier (true);
    control->mouseDown (mouseAt (*control, {5.0f, 5.0f}, rightButton));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});

    EXPECT_TRUE (control->keyPressed (key ('M', {}, 'm')));
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::modifierMenu});
    // M is a shortcut only without Ctrl and only while a modifier is assigned. In the other cases
    // false lets the key travel on to the parent.
    EXPECT_FALSE (control->keyPressed (key ('M', juce::ModifierKeys::ctrlModifier, 'm')));
    control->setHasModifier (false);
    EXPECT_FALSE (control->keyPressed (key ('M', {}, 'm')));

    // Return opens the list and is passed on.
    EXPECT_FALSE (control->keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_EQ (ui.getCalls().size(), 1u);
    EXPECT_TRUE (events->take().empty());

    // The handlers are called directly here, so a disabled control has to ignore the click and the
    // key by itself.
    control->setEnabled (false);
    control->mouseDown (mouseAt (*control, {5.0f, 5.0f}));
    EXPECT_FALSE (control->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_TRUE (events->take().empty());
}

// In edit mode showList opens a text editor on the box in place of the list. Closing the editor
// with its contents kept reports the text once; discarding them reports nothing.
TEST_F (ZQ3DropDownTest, EditModeShowsTheBoxTextAndReportsTheTypedText)
{
    setLabels (3);
    control->updateFromDevice (2, 0, {});
    control->makeEditable();
    auto* editBox = control->getEditBox();
    ASSERT_NE (editBox, nullptr);
    EXPECT_EQ (editBox->juce::Component::getName(), "EditBox");
    EXPECT_FALSE (editBox->isVisible());

    control->showList();
    EXPECT_TRUE (ui.getCalls().empty()); // no list in edit mode
    EXPECT_TRUE (editBox->isVisible());
    // A label has a current text editor only while it is being edited, so a non-null pointer shows
    // that editing has really begun.
    auto* editor = editBox->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "Item 2");

    editor->setText ("440.5", false);
    // False means that the editor's contents are kept, which commits "440.5"; the true further
    // down discards them.
    editBox->hideEditor (false);
    EXPECT_FALSE (editBox->isVisible());
    // The cast selects getText of the ORBEffectParam base. The typed text is available there as a
    // string and through getFloatValue as the number 440.5.
    EXPECT_EQ (static_cast<ORBEffectParam&> (*control).getText(), "440.5");
    EXPECT_DOUBLE_EQ (control->getFloatValue(), 440.5);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueTyped});

    // Closed any other way: hidden, nothing reported.
    control->showList();
    editBox->hideEditor (true);
    EXPECT_FALSE (editBox->isVisible());
    EXPECT_TRUE (events->take().empty());
}

// One expectation for numbered text: labels is the entry count, which decides the number of
// digits, and value is the zero-based entry to show.
struct NumberedCase
{
    int labels;
    int value;
    const char* text;
};

// The number is the position counted from 1, padded with zeros to as many digits as the entry
// count has: value 4 of 120 becomes "005".
TEST_F (ZQ3DropDownTest, NumberedTextIsPaddedToTheLabelCount)
{
    control->setNumbered (true);
    const NumberedCase cases[] = {{9, 0, "1: Item 0"}, {10, 0, "01: Item 0"}, {120, 4, "005: Item 4"}};
    for (const auto& c : cases)
    {
        setLabels (c.labels);
        control->updateFromDevice (c.value, 0, {});
        EXPECT_EQ (control->getDisplayedText(), c.text);
    }
    // Turning numbering off has to rebuild the text at once, with no new value from the device;
    // value 4 is left from the last case.
    control->setNumbered (false);
    EXPECT_EQ (control->getDisplayedText(), "Item 4");
}

// Three labels stand against two pictures, the second of them null. The order of the steps
// matters: value 0 sets the picture, the next two updates must leave it alone, and the null entry
// comes last because it clears it.
TEST_F (ZQ3DropDownTest, LabelImagesOnlyForValuesInsideTheList)
{
    setLabels (3);
    auto* imageLabel = control->getLabelImageLabel();
    ASSERT_NE (imageLabel, nullptr);

    control->updateFromDevice (0, 0, {});
    ASSERT_NE (imageLabel->getBackgroundDrawable(), nullptr);
    EXPECT_EQ (imageLabel->getBackgroundPlacement(), juce::Rectangle<int> (0, 0, 10, 10));

    // A negative value from the device and a value beyond the list keep the picture.
    control->updateFromDevice (-1, 0, {});
    EXPECT_NE (imageLabel->getBackgroundDrawable(), nullptr);
    // Value 2 has a label but lies past the end of the two-entry picture list, so the picture of
    // value 0 stays.
    control->updateFromDevice (2, 0, {});
    EXPECT_NE (imageLabel->getBackgroundDrawable(), nullptr);

    control->updateFromDevice (1, 0, {}); // the empty entry
    EXPECT_EQ (imageLabel->getBackgroundDrawable(), nullptr);
}

// The text must match in case too, so "item 1" leaves the value at 0. Selecting by text changes
// the value directly, without a pending request or an event.
TEST_F (ZQ3DropDownTest, SelectItemByTextIsExactAndSilent)
{
    setLabels (3);
    control->selectItemByText ("item 1");
    EXPECT_EQ (control->getValue(), 0);
    control->selectItemByText ("Item 1");
    EXPECT_EQ (control->getValue(), 1);
    EXPECT_EQ (control->getDisplayedText(), "Item 1");
    EXPECT_TRUE (events->take().empty());

    control->setTextColour (juce::Colours::red);
    EXPECT_EQ (control->getBox()->getButtonLabel().colour, 0xFFFF0000u);
    EXPECT_EQ (control->getBox()->getLabelText(), "Item 1");
}

// The effect editor sets the library list's colour on every tick: only a change draws.
TEST_F (ZQ3DropDownTest, TextColourRepaintsTheBoxOnlyWhenItChanges)
{
    setLabels (2);
    control->setTextColour (juce::Colours::green);
    // The counter is installed after the first change to green, so that change is not counted and
    // the count starts at 0.
    auto& repaints = PaintHelpers::RepaintCounter::install (*control->getBox());

    control->setTextColour (juce::Colours::green);
    control->setTextColour (juce::Colours::green);
    EXPECT_EQ (repaints.count, 0);

    control->setTextColour (juce::Colours::red);
    EXPECT_EQ (repaints.count, 1);
    EXPECT_EQ (control->getBox()->getButtonLabel().colour, 0xFFFF0000u);
}
} // namespace
