// The cabinet name label in a real window: files dragged through the window's peer light
// the label's dashed outline while one file is over it, and a drop clears it again.

#include "controls/ControlTestSupport.h"
#include "controls/cabinet/ZQ3CabNameLabel.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/PaintHelpers.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
class LabelWindow : public juce::Component
{
public:
    explicit LabelWindow (const TestSkin& skin)
    {
        LabelProps props;
        readLabelProps (&skin.skin,
                        widget (R"(<Widget name="cabName" bounds="20,20,160,24" text="User Cab 1"
            fontColor="ffffffff" backgroundColor="ff000000"/>)")
                            .get(),
                        props);
        label = createZQ3CabNameLabel (props);
        addAndMakeVisible (*label);
        setSize (220, 100);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~LabelWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    std::unique_ptr<ZQ3CabNameLabel> label;
};

juce::ComponentPeer::DragInfo drag (const juce::StringArray& files, juce::Point<int> at)
{
    juce::ComponentPeer::DragInfo info;
    info.files = files;
    info.position = at;
    return info;
}

TEST (CabNameLabelWindow, TheOutlineShowsWhileOneFileIsDraggedOverTheLabel)
{
    ScriptedUiServices ui;
    TestSkin skin;
    LabelWindow window (skin);
    ASSERT_NE (window.label, nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer() != nullptr && window.isShowing(); }));
    auto* peer = window.getPeer();
    auto& label = *window.label;

    // The thin dashed outline blends the highlight's orange into the black background.
    const auto orangeOnLabel = [&]
    {
        const auto image = window.createComponentSnapshot (window.getLocalBounds());
        return PaintHelpers::countPixels (image, label.getBounds(),
                                          [] (juce::Colour p)
                                          { return p.getRed() > 60 && p.getRed() > p.getGreen() && p.getBlue() < 30; });
    };
    const juce::StringArray one{"/tmp/cabinet.syx"};
    const juce::StringArray two{"/tmp/a.syx", "/tmp/b.syx"};
    const juce::Point<int> onLabel (60, 30), beside (10, 80);

    EXPECT_EQ (orangeOnLabel(), 0);
    EXPECT_FALSE (peer->handleDragMove (drag (one, beside)));
    EXPECT_FALSE (label.isDropHighlighted());

    EXPECT_TRUE (peer->handleDragMove (drag (one, onLabel)));
    EXPECT_TRUE (label.isDropHighlighted());
    EXPECT_GT (orangeOnLabel(), 0);

    peer->handleDragMove (drag (one, beside));
    EXPECT_FALSE (label.isDropHighlighted());
    EXPECT_EQ (orangeOnLabel(), 0);

    // Two files are not the label's: no highlight.
    EXPECT_FALSE (peer->handleDragMove (drag (two, onLabel)));
    EXPECT_FALSE (label.isDropHighlighted());
    EXPECT_EQ (orangeOnLabel(), 0);
    peer->handleDragExit (drag (two, onLabel));

    // Leaving the window clears it.
    peer->handleDragMove (drag (one, onLabel));
    EXPECT_TRUE (label.isDropHighlighted());
    peer->handleDragExit (drag (one, onLabel));
    EXPECT_FALSE (label.isDropHighlighted());

    // A drop reaches the label's import (refused here: no bank is shown) and clears it.
    peer->handleDragMove (drag (one, onLabel));
    EXPECT_TRUE (label.isDropHighlighted());
    EXPECT_TRUE (peer->handleDragDrop (drag (one, onLabel)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !ui.getCalls().empty(); }));
    EXPECT_EQ (ui.getTexts(), juce::StringArray (ZQ3CabNameLabel::selectBankText));
    EXPECT_FALSE (label.isDropHighlighted());
    EXPECT_EQ (orangeOnLabel(), 0);
}

/** The event codes the label's owner hears, one per delivered change message. */
struct LabelEvents : public juce::ChangeListener
{
    explicit LabelEvents (ZQ3CabNameLabel& l)
        : label (l)
    {
        label.addChangeListener (this);
    }
    ~LabelEvents() override { label.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.add (label.getEventCode()); }

    ZQ3CabNameLabel& label;
    juce::Array<int> codes;
};

// A right click is for the menu: the owner (who opens the picker on the label's select event)
// hears nothing while the menu is open, also not of the focus the click gave the label; the
// select event comes once the menu has closed.
TEST (CabNameLabelWindow, ARightClickShowsTheMenuAloneAndSelectsOnceItHasClosed)
{
    ScriptedUiServices ui;
    TestSkin skin;
    LabelWindow window (skin);
    ASSERT_NE (window.label, nullptr);
    auto& label = *window.label;
    label.setWantsKeyboardFocus (true);
    window.toFront (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); }));
    juce::TextButton elsewhere; // holds the focus before the click
    elsewhere.setBounds (190, 70, 20, 20);
    window.addAndMakeVisible (elsewhere);
    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return elsewhere.hasKeyboardFocus (false); }));
    static_cast<juce::ChangeBroadcaster&> (label).dispatchPendingMessages();

    LabelEvents events (label);
    juce::Array<int> heardWhileMenuShows;
    ui.whileMenuShows = [&]
    {
        // What a menu's modal loop would deliver meanwhile.
        static_cast<juce::ChangeBroadcaster&> (label).dispatchPendingMessages();
        heardWhileMenuShows = events.codes;
    };
    ui.answerMenu (0); // dismissed

    ASSERT_TRUE (runXdotool (pointerTo (label.getScreenBounds().getCentre())));
    ASSERT_TRUE (runXdotool ({"click", "3"}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !events.codes.isEmpty(); }));

    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "menu");
    EXPECT_TRUE (heardWhileMenuShows.isEmpty()) << "heard " << heardWhileMenuShows[0] << " while the menu showed";
    EXPECT_TRUE (label.hasKeyboardFocus (false));
    ASSERT_EQ (events.codes.size(), 1);
    EXPECT_EQ (events.codes[0], ORBEvent::focus);
}
} // namespace
