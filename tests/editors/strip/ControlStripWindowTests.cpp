// The control strip in a window (run under Xvfb): typing in its boxes locks its buttons, and a
// file dragged over it outlines the preset field.

#include "controls/readouts/VekFxReadout.h"
#include "editors/strip/ControlUnitContent.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The window is on the desktop before a test body starts, because typing and snapshots need a
// showing, focused component. The strip is built on panels and host, so it is declared after them
// and goes first when the members are destroyed.
class StripWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windowTestDisplayPrepared);
        panels.skin = &shippedEditorSkin();
        strip = std::make_unique<ControlUnitContent> (panels.get(), host, nullptr);
        strip->setControlsEnabled (true);
        strip->setConnected (true);
        // The window has exactly the strip's design size, so the strip fits without scaling.
        window.setSize (ControlUnitContent::designWidth, ControlUnitContent::designHeight);
        window.setOpaque (true);
        window.addAndMakeVisible (*strip);
        ASSERT_TRUE (showFocusedTestWindow (window));
    }

    void TearDown() override
    {
        // The window leaves the desktop before the strip is destroyed, so no paint or focus change
        // reaches a strip that is half gone.
        window.removeFromDesktop();
        strip.reset();
    }

    VekFxReadout& box (const char* name) { return *strip->getWidgetAs<VekFxReadout> (name); }
    bool enabled (const char* name) { return strip->getWidget (name)->isEnabled(); }

    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    } window;
    TestPanelContext panels;
    TestScreenHost host;
    std::unique_ptr<ControlUnitContent> strip;
};
} // namespace

TEST_F (StripWindow, TypingInABoxLocksTheButtonsUntilItsEditorCloses)
{
    for (const char* name : {"editPresetName", "editPresetNumber", "editSceneName1", "editSceneName4", "editTempo"})
    {
        SCOPED_TRACE (name);
        auto& b = box (name);
        b.beginTextEntry();
        ASSERT_TRUE (b.isTextEditorOpen());
        auto* editor = b.getLabel()->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->insertTextAtCaret ("4");
        // The locks are brought up to date by this explicit call, here and after closing, so the
        // checks need not wait for the strip to do it.
        strip->updateEditLocks();
        for (const char* button : {"btnTuner", "btnTap", "btnSave", "btnScene2", "btnModeAmp", "btnSetup"})
            EXPECT_FALSE (enabled (button)) << button;
        EXPECT_TRUE (enabled ("btnPresetsPicker")) << "not one of the locked buttons";

        editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // The text editor answers Escape through a posted message, so the loop has to run before
        // the box closes. The editor pointer must not be used after this.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !b.isTextEditorOpen(); }, 5000));
        strip->updateEditLocks();
        for (const char* button : {"btnTuner", "btnTap", "btnSave", "btnScene2", "btnModeAmp", "btnSetup"})
            EXPECT_TRUE (enabled (button)) << button;
    }

    // While the controls are off the locks leave the buttons alone.
    strip->setControlsEnabled (false);
    strip->updateEditLocks();
    // No box is open now, so an update that looked only at the open editors would switch btnTuner
    // back on.
    EXPECT_FALSE (enabled ("btnTuner"));
}

TEST_F (StripWindow, AFileDraggedOverTheStripOutlinesThePresetField)
{
    const juce::StringArray files{"/tmp/a.syx"};
    const auto outline = strip->getDropRectangle();
    EXPECT_TRUE (outline.isEmpty());

    const auto countDropPixels = [this]
    {
        // The outline is expected 2 pixels outside the field, and the snapshot reaches 2 pixels
        // further. Its top and bottom edges therefore fall on image rows 2 and height - 3: a field
        // 20 high gives an image 28 high and rows 2 and 25. The scale of 1 keeps one pixel per
        // unit.
        const auto r = strip->getWidget ("fieldPreset")->getBounds().expanded (2);
        const auto image = strip->createComponentSnapshot (r.expanded (2), true, 1.0f);
        int n = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y : {2, image.getHeight() - 3})
                n += image.getPixelAt (x, y).getARGB() == strip->getDropColour() ? 1 : 0;
        return n;
    };
    EXPECT_EQ (countDropPixels(), 0);

    strip->fileDragEnter (files, 500, 70);
    ASSERT_TRUE (strip->isDropHighlighted());
    const int lit = countDropPixels();
    const int width = strip->getDropRectangle().getWidth();
    // Dashed: about half of both edges, never all of them.
    EXPECT_GT (lit, width / 2);
    // With a width of 100 the two edges hold 200 pixels, so the count must lie between 51 and 189.
    // A solid outline would reach 200 and fail.
    EXPECT_LT (lit, 2 * width - 10);
    EXPECT_FALSE (box ("editPresetName").isEnabled());

    strip->fileDragExit (files);
    EXPECT_EQ (countDropPixels(), 0);
    EXPECT_TRUE (box ("editPresetName").isEnabled());
}
