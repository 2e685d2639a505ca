/*
 * Paints an ORBLabelComponent into an image and checks alpha and colour at chosen pixels, then
 * drives its mouse, editor, text and scale calls directly. The painting tests follow one path:
 * textLabel builds a borderless label with a transparent background and outline, the test switches
 * on one feature, and paintToImage yields the pixels to examine. The event tests attach an
 * EventRecorder before they provoke the label, so codes and names are captured at the moment of
 * notification. Disabled alpha and group lines run as tables, where each row names one
 * expectation.
 */
#include "model/texts/TextWidth.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

using namespace PaintHelpers;

namespace
{
// A label that paints nothing but its text (and what a test switches on).
std::unique_ptr<ORBLabelComponent> textLabel (const juce::String& text, int width, int height, int justification)
{
    auto label = std::make_unique<ORBLabelComponent>();
    label->setBounds (0, 0, width, height);
    label->setText (text, juce::dontSendNotification);
    label->setFont (juce::Font (20.0f));
    label->setJustificationType (juce::Justification (justification));
    // Without a border the text starts at x = 0, so a width from getTextWidth can serve directly
    // as a pixel column.
    label->setBorderSize (juce::BorderSize<int> (0));
    // Opaque white text makes the highest alpha in the image a direct reading of the opacity the
    // label applied.
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    return label;
}

// The column `to` is exclusive: columns (0, split, 24) ends just before the column `split`.
juce::Rectangle<int> columns (int from, int to, int height) { return {from, 0, to - from, height}; }

TEST (LabelPaint, CharMaskDrawsTheTailFaded)
{
    auto label = textLabel ("A1234", 200, 24, juce::Justification::centredLeft);
    label->setCharMask (true, 2, 0.4f);
    const auto image = paintToImage (*label);

    // Index 2 leaves "A1" unmasked, so its measured width is where the faded "234" begins.
    const int split = static_cast<int> (std::nearbyint (getTextWidth (label->getFont(), "A1")));
    EXPECT_GE (maxAlpha (image, columns (0, split, 24)), 250);
    // The faded alpha is 0.4 * 255 = 102. Measuring starts one column past the split to keep the
    // soft edge of the "1" out of the maximum.
    EXPECT_NEAR (maxAlpha (image, columns (split + 1, 200, 24)), 102, 2);
    EXPECT_GT (countPixels (image, columns (split + 1, 200, 24), [] (juce::Colour c) { return c.getAlpha() > 0; }), 20);
}

TEST (LabelPaint, CharMaskIsNotUsedOnALabelOfTwoLines)
{
    auto label = textLabel ("A1234", 200, 48, juce::Justification::centredLeft);
    // This is the same mask as in the test above, but 48 pixels hold two lines of the 20-pixel
    // font. The tail must then reach full alpha instead of 102.
    label->setCharMask (true, 2, 0.4f);
    const auto image = paintToImage (*label);
    const int split = static_cast<int> (std::nearbyint (getTextWidth (label->getFont(), "A1")));
    EXPECT_GE (maxAlpha (image, columns (split + 1, 200, 48)), 250);
}

struct AlphaCase
{
    const char* name;
    juce::String text;
    bool enabled;
    bool useAlpha; // as a record with "useAlpha" and "alpha" 1 would set
    // The highest alpha expected in the painted label, from 0 to 255, compared with a tolerance of
    // 2.
    int expectedAlpha;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AlphaCase. A failing row is then reported by its name.
void PrintTo (const AlphaCase& c, std::ostream* os) { *os << c.name; }

class LabelAlphaTest : public ::testing::TestWithParam<AlphaCase>
{
};

TEST_P (LabelAlphaTest, TextAlpha)
{
    const auto& c = GetParam();
    auto label = textLabel (c.text, 200, 24, juce::Justification::centredLeft);
    // The placeholder is set for each row, so the "Hello" rows also show that it stays out of
    // sight while there is text.
    label->setEmptyText ("Search", 0.5f);
    if (c.useAlpha)
        label->setDisabledAlpha (1.0f);
    label->setEnabled (c.enabled);
    EXPECT_NEAR (maxAlpha (paintToImage (*label), {0, 0, 200, 24}), c.expectedAlpha, 2);
}

// Half alpha is 0.5 * 255 = 127.5, hence 128. The last row sets the disabled alpha to 1, which
// leaves the placeholder's own 0.5 as the only fading.
INSTANTIATE_TEST_SUITE_P (Table, LabelAlphaTest,
                          ::testing::Values (AlphaCase{"enabled", "Hello", true, false, 255},
                                             AlphaCase{"disabledHalfByDefault", "Hello", false, false, 128},
                                             AlphaCase{"disabledWithAlphaOne", "Hello", false, true, 255},
                                             AlphaCase{"placeholder", "", true, false, 128},
                                             AlphaCase{"placeholderWhileDisabled", "", false, true, 128}));

TEST (LabelPaint, PlaceholderGoesOnceTheTextIsSet)
{
    auto label = textLabel ("", 200, 24, juce::Justification::centredLeft);
    label->setEmptyText ("Search", 0.5f);
    const auto placeholder = paintToImage (*label);
    label->setText ("I", juce::dontSendNotification);
    const auto text = paintToImage (*label);
    // "Search" is far wider than "I", so ink left over from the placeholder would keep the second
    // image wide and break the factor of 3.
    EXPECT_GT (inkColumns (placeholder).getLength(), inkColumns (text).getLength() * 3);
    // Full alpha shows that the real text does not take over the placeholder's 0.5.
    EXPECT_GE (maxAlpha (text, text.getBounds()), 250);
}

TEST (LabelPaint, BackgroundFieldFillsOnlyItsRectangle)
{
    auto label = textLabel ("", 40, 20, 0);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::red);
    auto image = paintToImage (*label);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::red);

    // The field covers x 10 to 29 and y 5 to 14, so the pixel at 1, 1 lies outside it and the one
    // at 15, 10 inside.
    label->setBackgroundField ({10, 5, 20, 10}, 0.0f);
    EXPECT_TRUE (label->isBackgroundFieldEnabled());
    image = paintToImage (*label);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (15, 10), juce::Colours::red);

    // A field of zero width switches the feature off again.
    label->setBackgroundField ({10, 5, 0, 10}, 0.0f);
    EXPECT_FALSE (label->isBackgroundFieldEnabled());
}

TEST (LabelPaint, BackgroundImageIsStretchedIntoItsPlacement)
{
    auto label = textLabel ("", 40, 20, 0);
    // The image is only 4 pixels wide. Placed at x = 10 without stretching it would end at x = 13,
    // so red at 20, 10 proves the scaling.
    juce::Image red (juce::Image::ARGB, 4, 4, true);
    red.clear (red.getBounds(), juce::Colours::red);
    label->setBackgroundImage (red, {10, 0, 20, 20});
    auto image = paintToImage (*label);
    EXPECT_EQ (image.getPixelAt (5, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 10), juce::Colours::red);

    // Hiding the background hides the image too, not just the fill colour.
    label->setBackgroundVisible (false);
    image = paintToImage (*label);
    EXPECT_EQ (image.getPixelAt (20, 10).getAlpha(), 0);
}

//==============================================================================
struct GroupLineCase
{
    const char* name;
    // JUCE justification flags: 36 is centred (4 + 32), 33 is centred left (1 + 32), 34 is centred
    // right (2 + 32), and 0 has no horizontal flag.
    int justification;
    int style;
    // Points that must have an alpha above 100, which tolerates a line that covers a pixel only
    // partly.
    std::vector<juce::Point<int>> inked;
    // Points that must stay fully transparent.
    std::vector<juce::Point<int>> clear;
};

void PrintTo (const GroupLineCase& c, std::ostream* os) { *os << c.name; }

class GroupLinesTest : public ::testing::TestWithParam<GroupLineCase>
{
};

TEST_P (GroupLinesTest, LinesAndTicks)
{
    const auto& c = GetParam();
    auto label = textLabel ("Ab", 200, 20, c.justification);
    // The text becomes invisible but still takes up its space, so the gap at 100, 10 can be
    // checked without hitting a glyph.
    label->setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    label->setGroupLines ({true, c.style, 0xFFFFFFFF, 2.0f});
    const auto image = paintToImage (*label);

    for (auto p : c.inked)
        EXPECT_GT (image.getPixelAt (p.x, p.y).getAlpha(), 100) << "at " << p.x << ", " << p.y;
    for (auto p : c.clear)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << "at " << p.x << ", " << p.y;
}

using P = std::vector<juce::Point<int>>;

// The label is 200 x 20: lines at y = 10, ticks at x = 0 and x = 200.
INSTANTIATE_TEST_SUITE_P (
    Table, GroupLinesTest,
    ::testing::Values (
        GroupLineCase{"centredDown", 36, 0, P{{20, 10}, {180, 10}, {0, 16}, {199, 16}}, P{{100, 10}, {0, 3}, {199, 3}}},
        GroupLineCase{"centredUp", 36, 1, P{{20, 10}, {180, 10}, {0, 3}, {199, 3}}, P{{100, 10}, {0, 16}, {199, 16}}},
        GroupLineCase{"centredNone", 36, 2, P{{20, 10}, {180, 10}}, P{{0, 3}, {0, 16}, {199, 3}, {199, 16}}},
        GroupLineCase{"centredUnknownStyleIsDown", 36, 7, P{{0, 16}, {199, 16}}, P{{0, 3}, {199, 3}}},
        GroupLineCase{"leftHasOnlyTheRightLine", 33, 0, P{{180, 10}, {199, 16}}, P{{5, 10}, {0, 16}}},
        GroupLineCase{"rightHasOnlyTheLeftLine", 34, 0, P{{20, 10}, {0, 16}}, P{{195, 10}, {199, 16}}},
        GroupLineCase{"noHorizontalFlagNoLines", 0, 0, P{}, P{{20, 10}, {180, 10}, {0, 16}, {199, 16}}}));

//==============================================================================
juce::MouseEvent mouseEventOn (juce::Component& c)
{
    // The component is both target and originator of the event, and 5, 5 lies inside the 50 x 20
    // and 80 x 20 labels used below.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 0.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &c, &c, juce::Time(), {5.0f, 5.0f}, juce::Time(), 1, false);
}

// Records each event code with the binding's name as the listener saw them.
struct EventRecorder : public juce::ChangeListener
{
    explicit EventRecorder (ORBLabelComponent& l)
        : label (l)
    {
        // The recorder keeps a reference and unregisters in its destructor, so it must be declared
        // after the label and die before it.
        label.addChangeListener (this);
    }
    ~EventRecorder() override { label.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        codes.push_back (label.getEventCode());
        // The qualified call selects the binding's name, since juce::Component has a getName of
        // its own.
        names.add (label.ORBEffectParam::getName());
    }

    ORBLabelComponent& label;
    std::vector<int> codes;
    juce::StringArray names;
};

TEST (LabelEvents, MouseDownReportsFocusOnlyWhileEnabled)
{
    auto label = textLabel ("x", 50, 20, 0);
    label->setVisible (true);
    label->sendEvents = true;
    // Synchronous sending runs the listener inside mouseDown, so the codes can be checked straight
    // after the call.
    label->sendSynchronously = true;
    EventRecorder recorder (*label);
    // The handlers are called through the base class, where they are public, and still dispatch to
    // the label's overrides.
    auto& asComponent = static_cast<juce::Component&> (*label);

    label->setEnabled (false);
    asComponent.mouseDown (mouseEventOn (*label));
    EXPECT_TRUE (recorder.codes.empty());

    label->setEnabled (true);
    asComponent.mouseDown (mouseEventOn (*label));
    EXPECT_EQ (recorder.codes, std::vector<int> ({ORBEvent::focus}));
    EXPECT_EQ (label->getEventValue(), 0);

    label->sendEvents = false;
    asComponent.mouseDown (mouseEventOn (*label));
    EXPECT_EQ (recorder.codes.size(), 1u);
}

TEST (LabelStates, MouseEnterAndExitSwitchTheStateColoursSelectedWins)
{
    auto label = textLabel ("x", 50, 20, 0);
    label->setVisible (true);
    // The colours come as text and background pairs in the order normal, selected, mouse over.
    label->setStateColours (0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006);
    auto& asComponent = static_cast<juce::Component&> (*label);
    const auto colours = [&label]
    {
        return std::make_pair (label->findColour (juce::Label::textColourId).getARGB(),
                               label->findColour (juce::Label::backgroundColourId).getARGB());
    };

    EXPECT_EQ (colours(), std::make_pair (0xFF000001u, 0xFF000002u));
    asComponent.mouseEnter (mouseEventOn (*label));
    EXPECT_TRUE (label->isMouseOverState());
    EXPECT_EQ (colours(), std::make_pair (0xFF000005u, 0xFF000006u));
    // The mouse is still over the label here, so this shows the selected pair taking precedence.
    label->setSelected (true);
    EXPECT_EQ (colours(), std::make_pair (0xFF000003u, 0xFF000004u));
    label->setSelected (false);
    asComponent.mouseExit (mouseEventOn (*label));
    EXPECT_FALSE (label->isMouseOverState());
    EXPECT_EQ (colours(), std::make_pair (0xFF000001u, 0xFF000002u));

    // Without state colours the label's own colours stay as set.
    ORBLabelComponent plain;
    plain.setVisible (true);
    plain.setColour (juce::Label::textColourId, juce::Colour (0xFF0000AA));
    static_cast<juce::Component&> (plain).mouseEnter (mouseEventOn (plain));
    EXPECT_EQ (plain.findColour (juce::Label::textColourId), juce::Colour (0xFF0000AA));
}

TEST (LabelEvents, AnEditSetsTheNameBeforeReportingIt)
{
    auto label = textLabel ("old", 80, 20, 0);
    label->setVisible (true);
    label->sendEvents = true;
    label->sendSynchronously = true;
    EventRecorder recorder (*label);

    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("new", false);
    // Passing false keeps the typed text and commits it; the edit is reported once, and by then
    // the name is already "new".
    label->hideEditor (false);

    EXPECT_EQ (recorder.codes, std::vector<int> ({ORBEvent::valueTyped}));
    EXPECT_EQ (recorder.names, juce::StringArray ("new"));
    EXPECT_EQ (label->getText(), "new");
}

TEST (LabelEvents, AsynchronousEventsArriveThroughTheMessageLoop)
{
    auto label = textLabel ("old", 80, 20, 0);
    label->setVisible (true);
    label->enableEvents();
    EventRecorder recorder (*label);

    static_cast<juce::Component&> (*label).mouseDown (mouseEventOn (*label));
    // Nothing may arrive inside mouseDown itself, because synchronous sending was not switched on.
    EXPECT_TRUE (recorder.codes.empty());

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    // The loop runs in slices of 10 ms for up to 10 seconds: a slow machine gets time, and an
    // event that never comes still ends the test.
    while (recorder.codes.empty() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (recorder.codes, std::vector<int> ({ORBEvent::focus}));
}

TEST (LabelEvents, RestrictedEditorTakesFourAllowedCharacters)
{
    auto label = textLabel ("", 80, 20, 0);
    label->setVisible (true);
    label->setInputRestrictions ("0123456789");
    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The "a" is dropped and the remaining "123456" is cut to four characters, giving "1234".
    editor->insertTextAtCaret ("12a3456");
    EXPECT_EQ (editor->getText(), "1234");
    label->hideEditor (true);
}

TEST (LabelEvents, ProgrammaticTextBecomesTheBindingsName)
{
    auto label = textLabel ("", 80, 20, 0);
    label->setText ("Drive", juce::sendNotificationSync);
    EXPECT_EQ (label->ORBEffectParam::getName(), "Drive");
}

TEST (LabelZoom, RescaleRemembersDesignBoundsAndScales)
{
    auto label = textLabel ("x", 80, 20, 0);
    label->setTopLeftPosition (10, 10);
    // The scale goes into the transform, so the unscaled bounds remain 80 x 20 rather than 120 x
    // 30.
    label->setScale (1.5, true);
    EXPECT_EQ (label->getUnscaledBounds(), juce::Rectangle<int> (10, 10, 80, 20));
    EXPECT_FLOAT_EQ (label->getTransform().mat00, 1.5f);
}
} // namespace
