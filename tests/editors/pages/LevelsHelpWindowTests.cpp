// The output page's levels help in a real window: shown in the main screen's help overlay,
// drawn over the dimmed screen, and gone after a click or Escape.

#include "editors/frame/ActionTestSupport.h"

#include "app/window/OverlayMessageBox.h"
#include "controls/ControlTestSupport.h"
#include "support/windows/WindowTestSupport.h"

using namespace editortest;

namespace
{
/** A main screen of the design size with the editor and the help overlay over it. */
class HelpScreen : public juce::Component, private OverlayMessageBox::Listener
{
public:
    HelpScreen (ActionFixture& f)
        : editor (*f.editor)
    {
        setSize (1538, 922);
        editor.setBounds (getLocalBounds());
        addAndMakeVisible (editor);
        overlay.setBounds (getLocalBounds());
        overlay.setWantsKeyboardFocus (true);
        addChildComponent (overlay);
        overlay.addListener (this);

        // The host shows the help as the main content does.
        f.host.onHelp = [this] (const FieldBoxProps& box, const juce::Array<ScreenHost::HelpText>& texts)
        {
            juce::Array<OverlayBalloon> balloons;
            for (const auto& t : texts)
                balloons.add ({t.text, t.area});
            overlay.setContent (box, balloons);
            overlay.setAlwaysOnTop (true);
            overlay.setVisible (true);
            overlay.grabKeyboardFocus();
        };
        EXPECT_TRUE (showFocusedTestWindow (*this));
    }

    ~HelpScreen() override
    {
        overlay.removeListener (this);
        removeChildComponent (&editor);
        removeFromDesktop();
    }

    void overlayClosed (OverlayMessageBox*) override { overlay.setVisible (false); }

    ActionEditor& editor;
    OverlayMessageBoxEx overlay;
};
} // namespace

TEST (LevelsHelpWindow, OpensOverTheDimmedScreenAndClosesOnAClickOrEscape)
{
    ActionFixture f;
    const auto output = blockOfType (46);
    f.editor->showBlock (output);
    auto& help = f.editor->adopt (std::make_unique<PlainControl>(), output, 0xFFF0);
    HelpScreen screen (f);

    f.editor->report (help, ORBEvent::clickOrToggle);
    ASSERT_TRUE (screen.overlay.isShowing());
    ASSERT_EQ (screen.overlay.getNumBalloons(), 2);
    const auto& title = screen.overlay.getBalloon (0)->balloonText.getAttribute (0);
    EXPECT_EQ (screen.overlay.getBalloon (0)->balloonText.getText().substring (0, 14), "Setting Levels");
    EXPECT_EQ (title.font.getHeight(), 36.0f);
    EXPECT_TRUE (title.font.isBold());

    // The box is drawn in its fill over the dimmed screen; outside it the screen is dimmed.
    const auto image = screen.overlay.createComponentSnapshot (screen.overlay.getLocalBounds(), false);
    EXPECT_EQ (image.getPixelAt (360, 700).withAlpha (1.0f), juce::Colour (0xFF212121));
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0x7F);

    screen.overlay.mouseDown (ControlTest::mouseAt (screen.overlay, {20.0f, 20.0f}));
    EXPECT_FALSE (screen.overlay.isVisible()) << "a click closes it";

    f.editor->report (help, ORBEvent::clickOrToggle);
    ASSERT_TRUE (screen.overlay.isVisible());
    EXPECT_TRUE (screen.overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (screen.overlay.isVisible()) << "so does Escape";
    EXPECT_EQ (f.host.helpShown, 2);
}
