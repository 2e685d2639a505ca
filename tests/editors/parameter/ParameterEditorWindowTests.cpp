// The parameter editor in a real window: keyboard focus across rebuilds, the keyboard order
// of controls and page buttons, and the amp page built from the shipped skin's widgets.

#include "ParameterEditorTestSupport.h"

#include "controls/knobs/ORBRotaryKnob.h"
#include "controls/readouts/ParamValueBubble.h"
#include "controls/readouts/VekFxReadout.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "skin/SkinManager.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/windows/WindowTestSupport.h"

#include <algorithm>

using namespace editortest;

namespace
{
/** A desktop window holding the fixture's editor. */
struct EditorWindow
{
    // The fixture owns the editor and this host only borrows it, so a test declares the host after
    // making the editor. The window is shown with EXPECT_TRUE because the fatal ASSERT macros of
    // GoogleTest cannot be used in a constructor; a failure is recorded and the test body still
    // runs.
    explicit EditorWindow (ParameterEditor& e)
        : editor (e)
    {
        window.setSize (1400, 600);
        editor.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (editor);
        EXPECT_TRUE (showFocusedTestWindow (window));
    }

    // Takes the borrowed editor out first, so that the window goes away without a child it does
    // not own.
    ~EditorWindow()
    {
        window.removeChildComponent (&editor);
        window.removeFromDesktop();
    }

    ParameterEditor& editor;
    juce::Component window;
};

// Builds a layout of two pages. Main has a table that is built only while the cached DISTORT_TYPE
// is 1, holding the drive knob (parameter 11), and a plain row with the bass knob (12). Second has
// only the mid knob (13). The tests make a focused control disappear either by changing the type
// or by changing the page.
juce::String focusPage()
{
    return ampLayout ("<EffectVariant><Page name=\"Main\" layout=\"LAYOUT_MIXER2\"><Parameters>"
                      "<Table parameterName=\"DISTORT_TYPE\" value=\"1\">" +
                      knob ("DISTORT_DRIVE") + "</Table><Row>" + knob ("DISTORT_BASS") +
                      "</Row></Parameters></Page><Page name=\"Second\" layout=\"LAYOUT_MIXER2\">"
                      "<Parameters><Row>" +
                      knob ("DISTORT_MID") + "</Row></Parameters></Page></EffectVariant>");
}
} // namespace

// Goes through the three outcomes of a rebuild in turn: the focused parameter is still on the
// page, it has gone from the page, and no control had the focus to begin with. Each stage starts
// from the focus the stage before it left behind, so their order matters.
TEST (ParameterEditorWindow, TheFocusedParameterHasTheFocusAgainAfterARebuild)
{
    EditorFixture f;
    f.loadLayouts (focusPage());
    // The type has to be cached before the page is built, because the table is matched against the
    // cached value; without the 1 there would be no control for parameter 11.
    f.cacheValue (amp1, ampTypeParameter, 1);
    auto& editor = f.makeEditor();
    EditorWindow host (editor);
    editor.setEffect (amp1, false);

    auto* drive = f.controlFor (11);
    ASSERT_NE (drive, nullptr);
    drive->grabKeyboardFocus();
    // The window system may hand over the focus later than the call, so the message loop runs
    // until it arrives. Without real focus here the rebuild would have nothing to restore, hence
    // the ASSERT.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return drive->hasKeyboardFocus (false); }));

    editor.buildPage();
    // The rebuild replaces the controls, so the pointer from before must not be used again; the
    // control is looked up anew by its parameter.
    auto* rebuilt = f.controlFor (11);
    ASSERT_NE (rebuilt, nullptr);
    // Checked without running the message loop: the focus has to be back by the time buildPage
    // returns.
    EXPECT_TRUE (rebuilt->hasKeyboardFocus (false)) << "the new control of the same parameter";
    EXPECT_EQ (editor.getFocusBinding().parameterId, 11);

    // The table goes with another type: the editor itself takes the focus.
    f.cacheValue (amp1, ampTypeParameter, 2);
    editor.buildPage();
    EXPECT_EQ (f.controlFor (11), nullptr);
    EXPECT_TRUE (editor.hasKeyboardFocus (false));

    // Focus on something that is no control of the page leaves nothing to restore.
    editor.buildPage();
    // The editor held the focus when this rebuild began, so the binding names no parameter, and -1
    // stands for that.
    EXPECT_EQ (editor.getFocusBinding().parameterId, -1);
}

// The same promise as for buildPage, but on the other route: showLayoutPage with a page named by
// the caller.
TEST (ParameterEditorWindow, AFixedPageGivesTheFocusBackToTheSameParameter)
{
    EditorFixture f;
    f.loadLayouts (focusPage());
    f.cacheValue (amp1, ampTypeParameter, 1);
    auto& editor = f.makeEditor();
    EditorWindow host (editor);
    editor.setEffect (amp1, false);
    editor.showLayoutPage ("", "Second");

    auto* mid = f.controlFor (13);
    ASSERT_NE (mid, nullptr);
    mid->grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mid->hasKeyboardFocus (false); }));

    // Showing the page that is already up still creates its controls again, which is what puts the
    // focus at risk.
    editor.showLayoutPage ("", "Second");
    auto* rebuilt = f.controlFor (13);
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_TRUE (rebuilt->hasKeyboardFocus (false)) << "the new control of the same parameter";

    // A page without that parameter leaves the focus with the editor.
    editor.showLayoutPage ("", "Main");
    EXPECT_EQ (f.controlFor (13), nullptr);
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
}

// Asks JUCE's own focus traverser for the order and then takes one real step with it, so both the
// computed order and the actual movement are covered.
TEST (ParameterEditorWindow, KeyboardOrderIsTheControlsThenThePageButtons)
{
    EditorFixture f;
    f.loadLayouts (focusPage());
    f.cacheValue (amp1, ampTypeParameter, 1);
    auto& editor = f.makeEditor();
    EditorWindow host (editor);
    editor.setEffect (amp1, false);
    ASSERT_EQ (editor.countVisiblePageButtons(), 2);

    const auto order = editor.createKeyboardFocusTraverser()->getAllComponents (&editor);
    // A component that is not in the list gets the index order.size(), which is larger than that
    // of any component found.
    auto indexOf = [&] (const juce::Component* c)
    { return static_cast<int> (std::find (order.begin(), order.end(), c) - order.begin()); };

    // Rows are created before tables: the bass knob comes first.
    ASSERT_EQ (f.controlParameters(), (std::vector<int>{12, 11}));
    const int bass = indexOf (f.controlFor (12));
    const int drive = indexOf (f.controlFor (11));
    const int first = indexOf (editor.getPageButton (0).button.get());
    const int second = indexOf (editor.getPageButton (1).button.get());
    // This bound has to come first: a missing button would have the index order.size() and still
    // pass the "less than" checks below. With bass < drive < first < second, bounding the last one
    // bounds them all.
    ASSERT_LT (second, static_cast<int> (order.size())) << "the page buttons take the focus";
    EXPECT_LT (bass, drive) << "controls in creation order";
    EXPECT_LT (drive, first) << "then the page buttons";
    EXPECT_LT (first, second);

    // Moving on from the last control reaches the first page button.
    f.controlFor (11)->grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.controlFor (11)->hasKeyboardFocus (false); }));
    // The argument true means forwards; the drive knob was created last, so the next stop lies
    // outside the controls.
    f.controlFor (11)->moveKeyboardFocusToSibling (true);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor.getPageButton (0).button->hasKeyboardFocus (false); }));
}

TEST (ParameterEditorWindow, TheShippedSkinsWidgetsFillTheAmpPage)
{
    SkinManager skin;
    // The loader returns an error text, and an empty one means success; comparing with "" makes a
    // failure print its reason.
    ASSERT_EQ (loadEmbeddedEditorSkin (skin), "");

    EditorFixture f;
    ZQ3ControlManager manager;
    manager.setServices (&f.comm.effects, &f.manager, &f.config);
    manager.loadControlTemplates (&skin);
    ZQ3ControlFactory realFactory (manager);

    f.loadLayouts (ampLayout ("<EffectVariant><Page name=\"Main\" layout=\"LAYOUT_MIXER2\"><Parameters><Row>" +
                              knob ("DISTORT_DRIVE") + knob ("DISTORT_BASS") + "</Row></Parameters><Mixer><Row>" +
                              knob ("DISTORT_MASTER") + "</Row></Mixer></Page></EffectVariant>"));
    auto& parts = f.panelParts();
    // The factory and the skin are put into the parts before parts.get() is handed to the editor's
    // constructor, as the editor is made from what the parts hold then.
    parts.controlFactory = &realFactory;
    parts.skin = &skin;
    f.editor = std::make_unique<TestParameterEditor> (parts.get(), f.host);
    auto& editor = *f.editor;
    editor.createPageButtons();
    editor.buildFromSkin();
    editor.setViewBounds ({0, 40, 1400, 500});
    EditorWindow host (editor);
    editor.setEffect (amp1, false);

    // The controls of the Parameters section come first, then the one of the Mixer section.
    ASSERT_EQ (f.controlParameters(), (std::vector<int>{11, 12, 15}));
    for (auto* c : editor.getControls())
    {
        // A control is reached through its parameter interface, so a cast across to
        // juce::Component is needed before its place on screen can be checked.
        auto* component = dynamic_cast<juce::Component*> (c);
        ASSERT_NE (component, nullptr);
        EXPECT_TRUE (component->isShowing()) << c->getParameterId();
        EXPECT_EQ (c->getBlockId(), amp1);
        EXPECT_TRUE (editor.getParamView()->getLocalBounds().contains (component->getBounds()));
    }
    EXPECT_EQ (dynamic_cast<juce::Component*> (editor.getControls()[0])->getPosition(), juce::Point<int> (140, 28));
    auto* bubble = editor.getValueBubble();
    ASSERT_NE (bubble, nullptr) << "the bubble comes from the skin";
    EXPECT_FALSE (bubble->isVisible());

    // Over a knob the bubble sits centred on its top edge, with the knob's readout text.
    auto* knob = dynamic_cast<ORBRotaryKnob*> (editor.getControls()[0]);
    ASSERT_NE (knob, nullptr);
    knob->setValueText ("4.2");
    editor.showValueBubble (true, knob);
    // The knob's bounds are converted to the editor's coordinates, since the bubble's own bounds
    // are compared with them directly.
    const auto knobArea = editor.getLocalArea (knob, knob->getLocalBounds());
    EXPECT_EQ (bubble->getBottom(), knobArea.getY());
    // One pixel of tolerance covers the rounding when a width is halved in whole pixels.
    EXPECT_NEAR (bubble->getBounds().getCentreX(), knobArea.getCentreX(), 1);
    EXPECT_EQ (bubble->getValueText(), "4.2");
    EXPECT_EQ (bubble->getParameterText(), "");
    EXPECT_EQ (bubble->shownParameterId, 11);
    EXPECT_TRUE (bubble->isAlwaysOnTop());
    // The bubble fades, so its visibility changes only while the message loop runs; the same holds
    // for hiding it.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return bubble->isVisible(); })) << "it fades in";
    editor.showValueBubble (false, knob);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !bubble->isVisible(); }));

    f.editor.reset(); // before the factory and the skin go
}
