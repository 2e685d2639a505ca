/*
 * Drives value readouts with keys, clicks, wheel moves and device text, and checks what they show,
 * store, paint and send. Most tests share a fixture that ties one readout to an event recorder.
 * Typing opens the label's editor, replaces its text and presses Return, then runs the message
 * loop until the editor has closed; only then are the events and the value checked. Taking the
 * recorded events also empties the recorder, so each check covers what happened since the one
 * before. The last tests start from skin elements, which are read into props and turned into
 * readouts.
 */
#include "controls/ControlTestSupport.h"
#include "controls/readouts/SkinReadoutFactory.h"
#include "controls/readouts/VekFxReadout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ControlTest;

namespace
{
/** Presses a key in a readout's open editor and runs the message loop until the editor has
    closed (Return and Escape arrive as posted messages) or 10 s have passed. */
bool pressInEditor (VekFxReadout& r, int keyCode)
{
    // Without an open editor there is nothing to press and the result is false. The pointer must
    // not be used after the key press, because the label deletes its editor on closing; the loop
    // below asks the readout instead.
    auto* ed = r.getLabel()->getCurrentTextEditor();
    if (ed == nullptr)
        return false;
    ed->keyPressed (juce::KeyPress (keyCode));
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (r.isTextEditorOpen() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    // False here means that the time ran out with the editor still open.
    return !r.isTextEditorOpen();
}

// A 60 x 20 readout with white text, its label editor opened and closed through the keys.
class ReadoutTest : public ::testing::Test
{
protected:
    ReadoutTest() { readout.setVisible (true); }

    // Asked for anew each time: it is null while no editor is open, and every opening creates
    // another one.
    juce::TextEditor* editor() { return readout.getLabel()->getCurrentTextEditor(); }

    /** Opens the editor, replaces its text and presses Return. */
    void type (const juce::String& text)
    {
        // The assertions in this helper return from the helper alone. A failure is recorded, but
        // the calling test carries on with its next line.
        readout.beginTextEntry();
        ASSERT_NE (editor(), nullptr);
        // The false suppresses the editor's change notification, so the text reaches the readout
        // only through Return.
        editor()->setText (text, false);
        ASSERT_TRUE (pressInEditor (readout, juce::KeyPress::returnKey));
    }

    VekFxReadout readout{
        0, 0, 60, 20, "value", {}, nullptr, 14.0f, juce::Colours::white, juce::Justification::centredLeft, {}};
    // Declared after the readout because it is built on it; it is also destroyed first.
    EventRecorder events{readout};
};

// One row of the unit table test: the unit and value text that go in, then the text shown and the
// unit code expected back.
struct UnitCase
{
    const char* unit;
    const char* text;
    const char* shown;
    int code;
};

TEST_F (ReadoutTest, UnitsAreAppendedOrRemovedByTheUnitTable)
{
    // "SAMPLES" is taken off the text, whereas other units are appended unless the text already
    // ends in them, so "12.5 dB" does not become "12.5 dB dB". An unknown unit such as "furlong"
    // is appended too, but has code 0. An empty text stays empty and gets no unit.
    const UnitCase cases[] = {
        {"SAMPLES", "128", "128", 14},    {"SAMPLES", "128 SAMPLES", "128", 14},
        {"dB", "12.5", "12.5 dB", 1},     {"dB", "12.5 dB", "12.5 dB", 1},
        {"Hz", "440", "440 Hz", 2},       {"", "7", "7", 0},
        {"furlong", "3", "3 furlong", 0}, {"ms", "", "", 4},
    };

    for (const auto& c : cases)
    {
        // A new readout for each row, so no unit or text carries over from the row before.
        VekFxReadout r{0, 0, 60, 20, "v", {}, nullptr, 14.0f, juce::Colours::white, juce::Justification::left, {}};
        r.setUnitsFromText (c.unit);
        r.setValueText (c.text);
        EXPECT_EQ (r.getDisplayedText(), juce::String (c.shown)) << c.unit << " / " << c.text;
        EXPECT_EQ (r.getUnitText(), juce::String (c.unit));
        EXPECT_EQ (r.getUnitCode(), c.code) << c.unit;
        // Numeric mode depends on whether there is a unit text, not on its code: "furlong" and the
        // empty unit both have code 0, yet only the first is numeric.
        EXPECT_EQ (r.isNumericMode(), juce::String (c.unit).isNotEmpty()) << c.unit;
    }
}

TEST_F (ReadoutTest, TypedTextUnderARangeIsCheckedBeforeItIsSent)
{
    // The first argument is false, so this range does not clamp; the next test passes true.
    readout.setNumericRange (false, 0.0f, 10.0f);

    // Letters, a second decimal point, no text at all and a minus sign after the digit: each must
    // close the editor without sending an event.
    for (const auto* bad : {"abc", "1.2.3", "", "4-"})
    {
        type (bad);
        EXPECT_TRUE (events.take().empty()) << bad;
    }

    // 100 nines pass the digit check but overflow a float: they must never reach the device.
    type (juce::String::repeatedString ("9", 100));
    EXPECT_TRUE (events.take().empty());
    // Dropping the event is not enough: the stored value must not have become infinite either.
    EXPECT_TRUE (std::isfinite (readout.getFloatValue()));

    // With these flags "-3" is dropped, while a fraction such as 7.5 still goes through.
    readout.setNumericRangeAllows (true, false);
    type ("-3");
    EXPECT_TRUE (events.take().empty());

    type ("7.5");
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    EXPECT_DOUBLE_EQ (readout.getFloatValue(), 7.5);
    EXPECT_EQ (readout.getText(), "7.5");
}

TEST_F (ReadoutTest, ClampedRangeShowsAndReportsTheBound)
{
    readout.setNumericRange (true, 0.0f, 10.0f);
    // With clamping on, an entry outside the range is not dropped. 25 becomes 10 and -4 becomes 0,
    // and each still sends one event, with the bound already stored as the value.
    type ("25");
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    EXPECT_EQ (readout.getDisplayedText(), "10");
    EXPECT_DOUBLE_EQ (readout.getFloatValue(), 10.0);

    type ("-4");
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    EXPECT_DOUBLE_EQ (readout.getFloatValue(), 0.0);
}

TEST_F (ReadoutTest, NumericModeWithoutRangeDropsANumberThatOverflowsAFloat)
{
    // Setting a unit is enough for numeric mode. No range is set here, so the overflow check has
    // to work without one.
    readout.setUnitsFromText ("dB");
    type (juce::String::repeatedString ("9", 100));
    EXPECT_TRUE (events.take().empty());

    type ("-6.5");
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    // The unit is added for display only; the number kept is -6.5.
    EXPECT_EQ (readout.getDisplayedText(), "-6.5 dB");
    EXPECT_DOUBLE_EQ (readout.getFloatValue(), -6.5);
}

TEST_F (ReadoutTest, ReturnOnAnUnchangedTextSendsTenAndEscapeSendsZero)
{
    readout.setValueText ("42");
    readout.beginTextEntry();
    ASSERT_NE (editor(), nullptr);
    EXPECT_EQ (editor()->getText(), "42");
    // Return counts as an entry even when the text was not touched, so the owner still gets an
    // event and the value stays "42".
    ASSERT_TRUE (pressInEditor (readout, juce::KeyPress::returnKey));
    EXPECT_FALSE (readout.getLabel()->isVisible());
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::valueTyped});
    EXPECT_EQ (readout.getText(), "42");

    readout.beginTextEntry();
    ASSERT_NE (editor(), nullptr);
    // The edited text must differ from the value, or the check below could not tell that Escape
    // threw it away.
    editor()->setText ("17", false);
    ASSERT_TRUE (pressInEditor (readout, juce::KeyPress::escapeKey));
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::textEntryClosed});
    EXPECT_EQ (readout.getDisplayedText(), "42");

    // Cancelling from the owner sends nothing.
    readout.beginTextEntry();
    // Closes the editor at once, without a turn of the message loop, unlike the two keys above.
    readout.cancelTextEntry();
    EXPECT_FALSE (readout.isTextEditorOpen());
    EXPECT_TRUE (events.take().empty());
}

TEST_F (ReadoutTest, TheEditorOpensOnTheNumericPartWithTheReadoutsRestrictions)
{
    readout.setUnitsFromText ("ms");
    readout.setValueText ("250");
    readout.setInputRestrictions (3, "0123456789");
    readout.beginTextEntry();
    ASSERT_NE (editor(), nullptr);
    // The readout has the unit "ms", but the editor must offer the bare number: the digits-only
    // restriction has no room for a unit.
    EXPECT_EQ (editor()->getText(), "250");
    // The editor has its own colours. Taking over the readout's white text would make it invisible
    // on this white background.
    EXPECT_EQ (editor()->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (editor()->findColour (juce::TextEditor::textColourId), juce::Colour (0xff000000));

    // Clearing first leaves room for all three characters, because the limit counts the text
    // already there. Insertion at the caret passes through the input filter, which drops the
    // letter first and then cuts: "12a345" gives "12345" and then "123". Cutting first would have
    // left only "12".
    editor()->setText ({}, false);
    editor()->insertTextAtCaret ("12a345");
    EXPECT_EQ (editor()->getText(), "123");
    readout.cancelTextEntry();
}

TEST_F (ReadoutTest, DeviceTextIsIgnoredWhileEditing)
{
    readout.updateFromDevice (0, 0, "1.0");
    readout.beginTextEntry();
    // Arrives while the editor is open and must not change the text under the user's hands; the
    // same update is accepted once the editor has closed.
    readout.updateFromDevice (0, 0, "2.0");
    EXPECT_EQ (readout.getDisplayedText(), "1.0");
    readout.cancelTextEntry();
    readout.updateFromDevice (0, 0, "2.0");
    EXPECT_EQ (readout.getDisplayedText(), "2.0");
}

TEST_F (ReadoutTest, AClickOpensTheEditorAndSendsOneOnlyWhenEditable)
{
    click (readout, {10.0f, 10.0f});
    EXPECT_TRUE (readout.isTextEditorOpen());
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::focus});
    readout.cancelTextEntry();

    // Each of the three switches is turned off alone, with the one before turned on again, so each
    // must block the click by itself. One check at the end is enough because the recorder would
    // keep an event from any of the clicks.
    readout.setEditable (false);
    click (readout, {10.0f, 10.0f});
    readout.setEditable (true);
    readout.setTextEntryEnabled (false);
    click (readout, {10.0f, 10.0f});
    readout.setTextEntryEnabled (true);
    readout.setEnabled (false);
    click (readout, {10.0f, 10.0f});
    EXPECT_FALSE (readout.isTextEditorOpen());
    EXPECT_TRUE (events.take().empty());
}

TEST_F (ReadoutTest, TheWheelStepsANumberInTheOpenEditorAndLeavesAnOverflowAlone)
{
    readout.setWheelEnabled (true);
    // The upper bound of 5 lies one step above the starting value, so the second turn of the wheel
    // runs into it.
    readout.setNumericRange (true, 0.0f, 5.0f);
    readout.setValueText ("4");
    readout.beginTextEntry();
    ASSERT_NE (editor(), nullptr);

    juce::MouseWheelDetails up{};
    // The step is a whole 1 although the delta is 0.5: 4 becomes 5. The next turn would give 6 and
    // is held at 5.
    up.deltaY = 0.5f;
    juce::MouseWheelDetails down{};
    down.deltaY = -0.5f;

    readout.mouseWheelMove (mouseAt (readout, {5.0f, 5.0f}), up);
    EXPECT_EQ (editor()->getText(), "5");
    readout.mouseWheelMove (mouseAt (readout, {5.0f, 5.0f}), up);
    EXPECT_EQ (editor()->getText(), "5");

    readout.setSecondDisplayFlag (true); // reversed
    // The same upward turn now steps down, from 5 to 4.
    readout.mouseWheelMove (mouseAt (readout, {5.0f, 5.0f}), up);
    EXPECT_EQ (editor()->getText(), "4");

    // A hundred nines do not fit in a float, so there is no number to step from. The text must
    // stay as typed instead of turning into infinity or the bound.
    const auto huge = juce::String::repeatedString ("9", 100);
    editor()->setText (huge, false);
    readout.mouseWheelMove (mouseAt (readout, {5.0f, 5.0f}), down);
    EXPECT_EQ (editor()->getText(), huge);

    readout.setFirstDisplayFlag (false); // the binding's wheel switch
    editor()->setText ("2", false);
    // The direction is still reversed, so a working wheel would make this 3.
    readout.mouseWheelMove (mouseAt (readout, {5.0f, 5.0f}), down);
    EXPECT_EQ (editor()->getText(), "2");
    readout.cancelTextEntry();
}

TEST_F (ReadoutTest, TheCharacterMaskPaintsTheTailAtTheMaskAlpha)
{
    readout.setValueText ("HHHHHH");
    // The mask starts at index 2: the first two letters keep full strength and the other four are
    // drawn at a quarter.
    readout.setCharMask (true, 2, 0.25f);

    const auto image = paintToImage (readout);
    // Measured with the readout's own font, so the border between head and tail fits whatever
    // width its letters have.
    const int headRight = juce::roundToInt (readout.getFont().getStringWidthFloat ("HH"));
    // The strongest alpha on each side is kept, because antialiased edges are weaker than the
    // letters' full strokes. A quarter of 255 is about 64, which the upper limit of 70 allows; the
    // lower limit of 20 shows that the tail is drawn at all.
    int headAlpha = 0, tailAlpha = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            (x < headRight ? headAlpha : tailAlpha) =
                juce::jmax (x < headRight ? headAlpha : tailAlpha, (int)image.getPixelAt (x, y).getAlpha());

    EXPECT_GT (headAlpha, 200);
    EXPECT_GT (tailAlpha, 20);
    EXPECT_LE (tailAlpha, 70);
    // The tail starts right after the head.
    EXPECT_LE (inkBounds (image).getRight(),
               headRight + 4 * juce::roundToInt (readout.getFont().getStringWidthFloat ("H")) + 2);
}

TEST_F (ReadoutTest, PaintingFollowsStateAndLook)
{
    readout.setValueText ("5");
    readout.setDisabledText ("--");
    readout.setBackgroundColour (juce::Colours::blue);
    readout.setStroke (2.0f, juce::Colours::red, juce::Colours::lime);
    readout.setUseAlpha (true);
    readout.setAlpha (0.5f);

    auto image = paintToImage (readout);
    // The stroke is 2 wide, so these points on the left, top and bottom edges lie inside it. They
    // must be pure red, which means the alpha of 0.5 set above does not weaken the stroke.
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (30, 1), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (30, 19), juce::Colours::red);
    EXPECT_TRUE (containsColour (image, juce::Colours::blue, 0));

    // The pointer entering switches to the second stroke colour.
    readout.mouseEnter (mouseAt (readout, {5.0f, 5.0f}));
    EXPECT_EQ (paintToImage (readout).getPixelAt (0, 10), juce::Colours::lime);
    readout.mouseExit (mouseAt (readout, {5.0f, 5.0f}));

    // Disabled: the disabled text at half opacity, the normal stroke.
    readout.setEnabled (false);
    // Stroke and background are removed so that the text is the only ink left, and the width and
    // alpha measured below are the text's own.
    readout.setStroke (0.0f, juce::Colours::red, juce::Colours::lime);
    readout.setBackgroundColour (juce::Colours::transparentBlack);
    const auto disabled = paintToImage (readout);
    const auto dashWidth = readout.getFont().getStringWidthFloat ("--");
    // Makes sure the width can tell the two texts apart; otherwise a painted "5" might pass for
    // the dashes.
    EXPECT_GT (dashWidth, readout.getFont().getStringWidthFloat ("5"));
    EXPECT_NEAR (inkBounds (disabled).getWidth(), dashWidth, 2.0f);
    int maxAlpha = 0;
    for (int y = 0; y < disabled.getHeight(); ++y)
        for (int x = 0; x < disabled.getWidth(); ++x)
            maxAlpha = juce::jmax (maxAlpha, (int)disabled.getPixelAt (x, y).getAlpha());
    // Half of 255 is 127.5. The readout's own alpha of 0.5 is still set, so the two halves must
    // not be multiplied, which would give about 64.
    EXPECT_NEAR (maxAlpha, 128, 2);
}

TEST_F (ReadoutTest, AccessibleTitleJoinsLabelTextAndModifierState)
{
    readout.setTooltipText ("Gain");
    // The outer spaces are trimmed, and the carriage return and line feed each become a space,
    // which leaves two spaces before "dB".
    readout.setValueText (" 3.0\r\ndB ");
    EXPECT_EQ (readout.getTitle(), "Gain: 3.0  dB");

    readout.setHasModifier (true);
    readout.setModifierEnabled (true);
    EXPECT_EQ (readout.getTitle(), "Gain: 3.0  dB, Modifier Enabled");

    auto handler = readout.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::editableText);
}

TEST_F (ReadoutTest, ZoomScalesTheReadoutAndKeepsTheLabelInItsDesignPlace)
{
    readout.setLabelBounds ({2, 1, 50, 18});
    readout.setScale (2.0, true);
    EXPECT_EQ (readout.getTransform(), juce::AffineTransform::scale (2.0f));
    // The zoom lives in the transform alone, so the unscaled bounds remain 60 x 20. Scaling the
    // label's bounds as well would zoom it twice: its width of 50 would appear as 200 instead of
    // 100.
    EXPECT_EQ (readout.getUnscaledBounds(), juce::Rectangle<int> (0, 0, 60, 20));
    // The readout's transform already zooms its children.
    EXPECT_EQ (readout.getLabel()->getBounds(), juce::Rectangle<int> (2, 1, 50, 18));
}

//==============================================================================
TEST (ReadoutProps, ReaderRestoresDefaultsAndReadsTheElement)
{
    TestSkin skin;
    VekFxReadoutProps props;
    // Changed from its default first, so that the true below can come only from the reader and not
    // from the constructor.
    props.editable = false;
    readVekFxReadoutProps (&skin.skin, nullptr, props);
    EXPECT_TRUE (props.editable);
    EXPECT_EQ (props.minHorzScaling, 0.0f);
    // The 95 printable ASCII characters, from the space to the tilde.
    EXPECT_EQ (props.allowedCharacters.length(), 95);
    EXPECT_EQ (props.allowedCharacters.substring (0, 11), " 0123456789");
    EXPECT_TRUE (props.allowedCharacters.endsWith ("~"));
    EXPECT_FLOAT_EQ (props.font.getHeight(), 14.0f);

    const auto e = widget (R"(<Widget name="r" bounds="5,6,70,22" backgroundColor="FF102030" strokeWidth="1.5"
        strokeColor="FFFF0000" textRect="2,0,60,22" font="Fonts/Roboto-Regular.ttf" fontSize="13"
        fontColor="white" textJustify="centred" toolTip="tip" accessibilityLabel="Level"
        useAlpha="true" alpha="0.3" useCharMask="true" charMaskIndex="2" charMaskAlpha="0.4"
        editable="false" input_restrictions_length="4"/>)");
    readVekFxReadoutProps (&skin.skin, e.get(), props);
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (5, 6, 70, 22));
    EXPECT_EQ (props.backgroundColour, 0xFF102030u);
    // The element gives no focus colour of its own.
    EXPECT_EQ (props.strokeColourFocus, 0xFFFF0000u); // follows the stroke colour
    EXPECT_EQ (props.textRect, juce::Rectangle<int> (2, 0, 60, 22));
    EXPECT_EQ (props.font.getTypefaceName(), "Roboto");
    EXPECT_FLOAT_EQ (props.fontSize, 13.0f);
    EXPECT_EQ (props.textJustify, juce::Justification::centred);
    // An element without this attribute gives 1, whereas reading no element at all gave 0 above.
    EXPECT_FLOAT_EQ (props.minHorzScaling, 1.0f);
    EXPECT_TRUE (props.useCharMask);
    EXPECT_EQ (props.charMaskIndex, 2);
    EXPECT_FALSE (props.editable);
    // Whether the skin sets a length is kept apart from the length itself.
    EXPECT_TRUE (props.hasInputLength);
    EXPECT_EQ (props.inputLength, 4);

    std::unique_ptr<VekFxReadout> r (createVekFxReadout (props));
    EXPECT_EQ (r->getBounds(), juce::Rectangle<int> (5, 6, 70, 22));
    // Two different texts: toolTip is the hint shown on hovering, while accessibilityLabel is the
    // text from which the accessible title is built.
    EXPECT_EQ (r->getTooltip(), "tip");
    EXPECT_EQ (r->getTooltipText(), "Level");
    EXPECT_FALSE (r->isEditable());
    EXPECT_FLOAT_EQ (r->getFont().getHeight(), 13.0f);

    // The skin's length limit with printable characters only.
    r->setEditable (true);
    r->beginTextEntry();
    auto* ed = r->getLabel()->getCurrentTextEditor();
    ASSERT_NE (ed, nullptr);
    ed->setText ({}, false);
    // The two escaped bytes are one accented letter in UTF-8. The literal is split after them
    // because "bcdef" are hex digits and would be taken into the escape. The accented letter is
    // not among the allowed characters, so "abcdef" remains, and the limit of 4 cuts it to "abcd".
    ed->insertTextAtCaret (juce::String::fromUTF8 ("a\xc3\xa9"
                                                   "bcdef"));
    EXPECT_EQ (ed->getText(), "abcd");
    r->cancelTextEntry();
}

TEST (ReadoutProps, NoSkinOrNoElementReadsNothing)
{
    VekFxReadoutProps props;
    const auto e = widget (R"(<Widget fontSize="30" editable="false"/>)");
    readVekFxReadoutProps (nullptr, e.get(), props);
    // The element asks for 30 and for a read-only readout, but without a skin neither is read and
    // the defaults stand.
    EXPECT_EQ (props.fontSize, 0.0f);
    EXPECT_TRUE (props.editable);
}

TEST (ImageReadoutFromSkin, BuildsTheReadoutWithOverlayAndListener)
{
    TestSkin skin;
    const auto e = widget (R"(<Widget name="num" bounds="0,0,40,20" background="img/blue.png" overlay="img/red.png"
        overlayBounds="10,2,4,4" font="Fonts/Roboto-Regular.ttf" fontColor="white" textRect="0,0,40,20"
        fontSize="12" minHorzScaling="0.5" toolTip="Number"/>)");

    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            // The broadcaster is the readout itself, so the event code is read from it during the
            // callback.
            codes.push_back (dynamic_cast<ORBEffectParam*> (source)->getEventCode());
        }
        std::vector<int> codes;
    } listener;

    // The caller owns the result. The listener is declared earlier and therefore outlives the
    // readout that holds a pointer to it.
    std::unique_ptr<VekFxReadout> r (createImageReadoutFromSkin (&skin.skin, e.get(), "preset number", &listener));
    ASSERT_NE (r, nullptr);
    // Calls the Component's own getName explicitly. The name passed to the factory is used, not
    // the element's "num".
    EXPECT_EQ (r->juce::Component::getName(), "preset number");
    EXPECT_EQ (r->getOverlayBounds(), juce::Rectangle<int> (10, 2, 4, 4));
    EXPECT_FLOAT_EQ (r->getMinimumHorizontalScale(), 0.5f);
    EXPECT_EQ (r->getTooltip(), "Number");
    EXPECT_FLOAT_EQ (r->getFont().getHeight(), 12.0f);

    const auto image = paintToImage (*r);
    // The overlay covers x 10 to 13 and y 2 to 5, so the first point lies on it and the second on
    // the background alone.
    EXPECT_EQ (image.getPixelAt (11, 3), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (30, 15), juce::Colours::blue);

    r->setVisible (true);
    r->beginTextEntry();
    auto* ed = r->getLabel()->getCurrentTextEditor();
    ASSERT_NE (ed, nullptr);
    ed->setText ("12", false);
    ASSERT_TRUE (pressInEditor (*r, juce::KeyPress::returnKey));
    // Change messages are delivered asynchronously, so they are flushed here before the listener
    // is checked.
    r->dispatchPendingMessages();
    EXPECT_EQ (listener.codes, std::vector<int>{ORBEvent::valueTyped});
    r->removeChangeListener (&listener);

    // Unlike the props reader, which falls back to defaults, this factory builds nothing when the
    // skin or the element is null.
    EXPECT_EQ (createImageReadoutFromSkin (nullptr, e.get(), "x", nullptr), nullptr);
    EXPECT_EQ (createImageReadoutFromSkin (&skin.skin, nullptr, "x", nullptr), nullptr);

    // Without "minHorzScaling" the scale is 1; without an overlay none is drawn.
    const auto plain = widget (R"(<Widget bounds="0,0,40,20" background="img/blue.png"/>)");
    std::unique_ptr<VekFxReadout> p (createImageReadoutFromSkin (&skin.skin, plain.get(), "p", nullptr));
    EXPECT_FLOAT_EQ (p->getMinimumHorizontalScale(), 1.0f);
    EXPECT_FALSE (p->getOverlayImage().isValid());
    // The point that was red under the overlay above now shows the background.
    EXPECT_EQ (paintToImage (*p).getPixelAt (11, 3), juce::Colours::blue);
}
} // namespace
