/*
 * Tests the panel base class through a small subclass whose accept and dismiss answers the test
 * sets. accept() and dismiss() first ask the panel itself, and only a true answer is passed on to
 * the listener. The two helpers count both ends of that path, so a test can tell a refused request
 * from one that was never asked.
 */
#include "updates/cbPanel.h"

#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

namespace
{
struct CountingListener : cbPanel::Listener
{
    void panelAccepted (cbPanel* p) override { accepted.push_back (p); }
    void panelDismissed (cbPanel* p) override { dismissed.push_back (p); }
    std::vector<cbPanel*> accepted, dismissed;
};

struct AnswerPanel : cbPanel
{
    bool onAccept() override
    {
        ++acceptAsked;
        return acceptAnswer;
    }
    bool onDismiss() override
    {
        ++dismissAsked;
        return dismissAnswer;
    }
    bool acceptAnswer = true, dismissAnswer = true;
    int acceptAsked = 0, dismissAsked = 0;
};

TEST (cbPanelBase, FillsThePanelAreaInItsGrey)
{
    juce::Component parent;
    parent.setSize (800, 600);
    AnswerPanel panel;
    parent.addAndMakeVisible (panel);
    // The test sets no bounds, so the panel brings its own place along: 250 + 550 reaches the
    // parent's right edge at 800.
    EXPECT_EQ (panel.getBoundsInParent(), juce::Rectangle<int> (250, 50, 550, 465));

    const auto image = PaintHelpers::paintToImage (panel);
    const auto grey = juce::Colour (0xFFD2D2D2);
    EXPECT_EQ (PaintHelpers::countPixels (image, [grey] (juce::Colour c) { return c != grey; }), 0);
}

TEST (cbPanelBase, AnswersDecideWhetherTheListenerHears)
{
    const struct
    {
        bool acceptAnswer, dismissAnswer;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases)
    {
        AnswerPanel panel;
        panel.acceptAnswer = c.acceptAnswer;
        panel.dismissAnswer = c.dismissAnswer;
        CountingListener listener;
        panel.setListener (&listener);

        EXPECT_EQ (panel.accept(), c.acceptAnswer);
        EXPECT_EQ (panel.dismiss(), c.dismissAnswer);
        // Asked exactly once, also when the answer is no: with {false, true} the accepted list
        // stays empty and dismissed holds this one panel.
        EXPECT_EQ (panel.acceptAsked, 1);
        EXPECT_EQ (panel.dismissAsked, 1);
        EXPECT_EQ (listener.accepted, c.acceptAnswer ? std::vector<cbPanel*>{&panel} : std::vector<cbPanel*>{});
        EXPECT_EQ (listener.dismissed, c.dismissAnswer ? std::vector<cbPanel*>{&panel} : std::vector<cbPanel*>{});
    }
}

TEST (cbPanelBase, WithoutListenerOnlyAsksItself)
{
    AnswerPanel panel;
    CountingListener listener;
    panel.setListener (&listener);
    panel.clearListener();
    EXPECT_EQ (panel.getListener(), nullptr);
    EXPECT_TRUE (panel.accept());
    EXPECT_TRUE (panel.dismiss());
    EXPECT_EQ (panel.acceptAsked, 1);
    EXPECT_EQ (panel.dismissAsked, 1);
    EXPECT_TRUE (listener.accepted.empty());
    EXPECT_TRUE (listener.dismissed.empty());
}
} // namespace
