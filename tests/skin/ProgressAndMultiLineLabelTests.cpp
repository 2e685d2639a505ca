/*
 * Checks that a progress bar hands the right value, text and colours to the framework's drawing
 * hook, and that a multi-line label behaves as fixed text. The bar tests share a fixture whose
 * look and feel records what it is asked to draw, so they compare numbers and strings instead of
 * pixels. A test sets a value or a text, then paints off-screen and pumps the message loop until
 * the value arrives. The label tests need no fixture: they build the component directly, with or
 * without a skin.
 */
#include "skin/ORBMultiLineLabelComponent.h"
#include "skin/ORBProgressBar.h"
#include "skin/SkinManager.h"
#include "support/processes/WaitUntil.h"
#include "support/skin/SkinFixtures.h"

#include <gtest/gtest.h>

using namespace SkinFixtures;

namespace
{
// Records what the framework bar hands to its look and feel when it paints.
struct RecordingLookAndFeel : public juce::LookAndFeel_V4
{
    // Nothing is drawn here; the arguments are only kept, and each paint overwrites those of the
    // last.
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int, int, double progress,
                          const juce::String& text) override
    {
        drawnProgress = progress;
        drawnText = text;
    }

    // Also negative, so the indeterminate test's p < 0.0 would accept it unpainted; the text below
    // is what tells the two apart.
    double drawnProgress = -2.0;
    // Not empty on purpose: a check for empty text can only pass once a paint has replaced this.
    juce::String drawnText{"<not drawn>"};
};

class ProgressBarTest : public ::testing::Test
{
protected:
    ProgressBarTest()
    {
        bar.setLookAndFeel (&look);
        bar.setBounds (0, 0, 200, 20);
    }

    // The bar only refers to the look and does not own it, so it lets go before the members are
    // destroyed.
    ~ProgressBarTest() override { bar.setLookAndFeel (nullptr); }

    void paint()
    {
        // Same size as the bar's bounds in the constructor, so nothing is clipped away and no
        // window is needed.
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (image);
        bar.paintEntireComponent (g, false);
    }

    // Paints until the bar's own timer has picked up a value that `shown` accepts.
    template <typename Predicate>
    bool showUntil (Predicate shown)
    {
        // The framework bar runs its timer only while it is visible; hidden, it would never pick
        // up a new value.
        bar.setVisible (true);
        return waitUntil (
            [&]
            {
                // Painting before the check means the predicate sees the bar's present value. The
                // 1 ms dispatch then lets a timer callback through, since those arrive by the
                // message loop.
                paint();
                if (shown (look.drawnProgress))
                    return true;
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                return false;
            });
    }

    RecordingLookAndFeel look;
    ORBProgressBar bar;
};

TEST_F (ProgressBarTest, ShowsTheOwnersValueAsAPercentage)
{
    EXPECT_EQ (bar.progress, 0.0);
    EXPECT_EQ (bar.getScale(), 1.0);
    EXPECT_TRUE (bar.getStatusText().isEmpty());

    bar.progress = 1.0;
    ASSERT_TRUE (showUntil ([] (double p) { return p == 1.0; }));
    EXPECT_EQ (look.drawnText, "100%");
}

TEST_F (ProgressBarTest, NegativeValueIsIndeterminate)
{
    // A value below zero is outside 0 to 1, so it reaches the look as it is and no percentage is
    // made from it.
    bar.progress = -1.0;
    ASSERT_TRUE (showUntil ([] (double p) { return p < 0.0; }));
    EXPECT_TRUE (look.drawnText.isEmpty());
}

TEST_F (ProgressBarTest, StatusTextReplacesThePercentage)
{
    bar.progress = 0.5;
    bar.setStatusText ("Reading preset names");
    // The framework bar climbs towards values below 1.0 in steps and stops exactly on the target,
    // which is why waiting for equality works.
    ASSERT_TRUE (showUntil ([] (double p) { return p == 0.5; }));
    EXPECT_EQ (look.drawnText, "Reading preset names");
    EXPECT_EQ (bar.getStatusText(), "Reading preset names");

    // An empty status does not bring "50%" back. One paint is enough, because the text, unlike the
    // value, does not wait for the timer.
    bar.setStatusText ({});
    paint();
    EXPECT_TRUE (look.drawnText.isEmpty());
}

TEST_F (ProgressBarTest, DeviceJobsDriveItThroughTheirDisplayInterface)
{
    // Going through the interface shows that device code needs no knowledge of the bar's class.
    // Value and visibility change at once; the drawn value follows with the timer.
    JobProgressDisplay& display = bar;
    display.setJobProgress (0.75);
    display.setJobStatusText ("Please wait... Communicating");
    display.setJobProgressVisible (true);
    EXPECT_EQ (bar.progress, 0.75);
    EXPECT_TRUE (bar.isVisible());
    ASSERT_TRUE (showUntil ([] (double p) { return p == 0.75; }));
    EXPECT_EQ (look.drawnText, "Please wait... Communicating");
    display.setJobProgressVisible (false);
    EXPECT_FALSE (bar.isVisible());
}

TEST_F (ProgressBarTest, TakesItsLookFromASkinWidget)
{
    auto widget = juce::parseXML (R"(<Widget name="Progress" bounds="153,882,1230,24"
                                      foregroundColor="22909090" backgroundColor="FF222222"/>)");
    ASSERT_NE (widget, nullptr);
    bar.applySkinWidget (*widget);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (153, 882, 1230, 24));
    EXPECT_EQ (bar.getUnscaledBounds(), juce::Rectangle<int> (153, 882, 1230, 24));
    // Alpha comes first in the eight digits: 22909090 is alpha 0x22 over grey 0x90.
    EXPECT_EQ (bar.findColour (juce::ProgressBar::foregroundColourId).getARGB(), 0x22909090u);
    EXPECT_EQ (bar.findColour (juce::ProgressBar::backgroundColourId).getARGB(), 0xFF222222u);

    // Missing attributes keep what the owner set.
    bar.setColour (juce::ProgressBar::foregroundColourId, juce::Colours::red);
    auto bare = juce::parseXML ("<Widget name=\"Progress\"/>");
    bar.applySkinWidget (*bare);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (153, 882, 1230, 24));
    EXPECT_EQ (bar.findColour (juce::ProgressBar::foregroundColourId), juce::Colours::red);
}

TEST_F (ProgressBarTest, ZoomScalesFromTheDesignBounds)
{
    bar.setBounds (10, 20, 100, 10);
    bar.setScale (1.5, true);
    // The zoom goes into the component's transform, so the design bounds stay 10,20,100,10 however
    // often the scale changes.
    EXPECT_EQ (bar.getUnscaledBounds(), juce::Rectangle<int> (10, 20, 100, 10));
    EXPECT_FLOAT_EQ (bar.getTransform().mat00, 1.5f);
}

TEST (MultiLineLabel, IsAReadOnlyWrappedTextWithoutCaretOrVisibleSelection)
{
    ORBMultiLineLabelComponent label (nullptr, 5, 6, 300, 120, "notes", "First line\nSecond line", 0xFF101010u,
                                      0xFFE0E0E0u, {});
    EXPECT_EQ (label.getName(), "notes");
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 6, 300, 120));
    EXPECT_EQ (label.initialWidth, 300);
    EXPECT_EQ (label.initialHeight, 120);
    EXPECT_EQ (label.getText(), "First line\nSecond line");
    EXPECT_TRUE (label.isMultiLine());
    EXPECT_TRUE (label.isReadOnly());
    EXPECT_FALSE (label.isCaretVisible());
    EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // A selection is filled with the first colour argument and its text drawn in the second, the
    // label's own pair, so it does not stand out.
    EXPECT_EQ (label.findColour (juce::TextEditor::highlightColourId).getARGB(), 0xFF101010u);
    EXPECT_EQ (label.findColour (juce::TextEditor::highlightedTextColourId).getARGB(), 0xFFE0E0E0u);

    // Typing changes nothing.
    EXPECT_FALSE (label.keyPressed (juce::KeyPress ('t', 0, 't')));
    // False means the key was not consumed, so JUCE can still offer it to the parent components.
    EXPECT_FALSE (label.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (label.getText(), "First line\nSecond line");
}

TEST (MultiLineLabel, FontComesFromTheSkinOrTheDefault)
{
    const auto fontBytes = embeddedSkinEntry ("Fonts/Roboto-Regular.ttf");
    ASSERT_GT (fontBytes.getSize(), 1000u);
    auto zipBytes = makeZip ({{"Fonts/Body.ttf", fontBytes}});
    juce::MemoryInputStream zipStream (zipBytes, false);
    juce::ZipFile zip (&zipStream, false);
    SkinManager skin;
    ASSERT_EQ (skin.loadResources (zip), "");

    ORBMultiLineLabelComponent skinned (&skin, 0, 0, 100, 50, "a", "x", 0xFF000000u, 0xFFFFFFFFu, "Fonts/Body.ttf");
    // Comparing pointers proves that the skin's own typeface is used, not an installed font of the
    // same name.
    EXPECT_EQ (skinned.getFont().getTypefacePtr().get(), skin.getTypeface ("Fonts/Body.ttf"));
    EXPECT_FLOAT_EQ (skinned.getFont().getHeight(), 14.0f);

    ORBMultiLineLabelComponent noSkin (nullptr, 0, 0, 100, 50, "b", "x", 0xFF000000u, 0xFFFFFFFFu, "Fonts/Body.ttf");
    EXPECT_EQ (noSkin.getFont().getTypefaceName(), juce::Font (14.0f).getTypefaceName());
    EXPECT_FLOAT_EQ (noSkin.getFont().getHeight(), 14.0f);

    ORBMultiLineLabelComponent noPath (&skin, 0, 0, 100, 50, "c", "x", 0xFF000000u, 0xFFFFFFFFu, {});
    // With no path the label keeps the text editor's standard font, so the height is compared with
    // a fresh editor and not with 14.
    EXPECT_FLOAT_EQ (noPath.getFont().getHeight(), juce::TextEditor().getFont().getHeight());
}
} // namespace
