// Filling a page on the shipped page geometry: placement rules the factory and the editor
// share, controlled controls, a page that does not exist, a fixed page's editor-side cabinet
// value and how a fixed page's values arrive.

#include "editors/parameter/ParameterEditorTestSupport.h"

using namespace editortest;

namespace
{
// Every layout these tests load has one variant, "Default", holding one page, "Main". Tests that
// call showLayoutPage rely on those two names, so renaming either here breaks them. The content
// goes in unescaped and must already be well-formed XML.
juce::String page (const juce::String& content, const juce::String& layout = "LAYOUT_MIXER2")
{
    return "<EffectVariant name=\"Default\"><Page name=\"Main\" layout=\"" + layout + "\">" + content +
           "</Page></EffectVariant>";
}

// Controls in this row sit on the page's parameter grid. The same controls wrapped by mixer() are
// placed by the mixer column's values instead, which is what the placement cases compare.
juce::String row (const juce::String& controls) { return "<Parameters><Row>" + controls + "</Row></Parameters>"; }

juce::String mixer (const juce::String& controls) { return "<Mixer><Row>" + controls + "</Row></Mixer>"; }
} // namespace

TEST (LayoutPageFilling, PlacementTakesTheExactPositionThenTheGridThenTheOffsets)
{
    struct Case
    {
        const char* what;
        juce::String content, layout;
        juce::Point<int> at;
    };
    // The grid case counts columns from zero: col 2 lies two steps of 110 right of 140, then the
    // offsets apply, giving x = 140 + 220 + 7 = 367 and y = 28 - 3 = 25. In the first case
    // offsetX="7" adds nothing, so x stays 300.
    const Case cases[] = {
        {"positionExact wins over the offsets",
         row (knob ("DISTORT_DRIVE", "positionExact=\"300,50\" offsetX=\"7\"")),
         "LAYOUT_MIXER2",
         {300, 50}},
        {"grid with offsets",
         row (knob ("DISTORT_DRIVE", "col=\"2\" offsetX=\"7\" offsetY=\"-3\"")),
         "LAYOUT_MIXER2",
         {140 + 2 * 110 + 7, 28 - 3}},
        {"a mixer row on a mixer column", mixer (knob ("DISTORT_DRIVE", "col=\"1\"")), "LAYOUT_MIXER2", {1059, 20}},
        {"a mixer row of a geometry without mixer values: its offsets",
         mixer (knob ("DISTORT_DRIVE", "col=\"1\" offsetX=\"15\" offsetY=\"25\"")),
         "LAYOUT_DIALOG",
         {15, 25}},
        {"a mixer row of a geometry without mixer values and offsets: the origin",
         mixer (knob ("DISTORT_DRIVE")),
         "LAYOUT_DIALOG",
         {0, 0}},
    };

    // A new fixture for each case keeps controls and layouts of the previous case out of the
    // lookup by parameter number.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorFixture f;
        f.loadLayouts (ampLayout (page (c.content, c.layout)));
        f.makeEditor().setEffect (amp1, false);
        // The next line dereferences this pointer, so a missing control has to end the test here.
        // That also skips the remaining cases; the trace names the one that stopped it.
        ASSERT_NE (f.controlFor (11), nullptr);
        EXPECT_EQ (f.controlFor (11)->getPosition(), c.at);
    }
}

TEST (LayoutPageFilling, TheViewWidensForAControlOutRightAndDownThenGrowsTallerForOneOutDownOnly)
{
    EditorFixture f;
    // The positions are chosen against the 1200 x 400 view, and a side that grows ends 10 beyond
    // the control's edge: 1250 + 10 = 1260 for the width, 470 + 10 = 480 for the height.
    f.loadLayouts (ampLayout (page (row (knob ("DISTORT_DRIVE", "positionExact=\"1150,380\"") +
                                         knob ("DISTORT_BASS", "positionExact=\"500,420\"")))));
    auto& editor = f.makeEditor(); // a view of 1200 x 400
    editor.setEffect (amp1, false);

    // Drive (1150..1250, 380..430) sticks out both ways: only the width follows (1260). Bass
    // (500..600, 420..470) then sticks out below only: the height follows (480).
    EXPECT_EQ (editor.getParamView()->getBounds(), juce::Rectangle<int> (0, 0, 1260, 480));
}

TEST (LayoutPageFilling, AControlledControlStartsHiddenEvenWhenItsValueMatches)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (
        page (row (knob ("DISTORT_DRIVE", "controllingParamName=\"DISTORT_TYPE\" controllingParamValue=\"3\"") +
                   knob ("DISTORT_BASS")))));
    // The matching value is stored before the editor exists, so the page is built with the match
    // already known. Without it, a hidden control would prove nothing about the rule.
    f.cacheValue (amp1, ampTypeParameter, 3);
    auto& editor = f.makeEditor();
    editor.setVisible (true);
    editor.setEffect (amp1, false);

    ASSERT_NE (f.controlFor (11), nullptr);
    EXPECT_FALSE (f.controlFor (11)->isVisible()) << "the matching value is cached, yet the control waits";
    // Bass names no controlling parameter. Its being visible shows that Drive is hidden because of
    // its own attributes and not because the whole page is.
    EXPECT_TRUE (f.controlFor (12)->isVisible());

    // The dependent-control update shows it.
    f.deliverValue (amp1, ampTypeParameter, 3);
    editor.updateControllingVisibility (f.controlFor (11));
    EXPECT_TRUE (f.controlFor (11)->isVisible());
}

TEST (LayoutPageFilling, AFixedPageThatDoesNotExistLeavesTheEditorEmptyAndStillAsksForTheValues)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (page (row (knob ("DISTORT_DRIVE")))));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    // The editor must hold controls at this point, otherwise finding it empty after showLayoutPage
    // would say nothing.
    ASSERT_FALSE (editor.getControls().isEmpty());
    f.comm.link.sent.clear();

    // The first pair has a known variant with an unknown page, the second an unknown variant with
    // a known page name. The editor is filled only before the first pass; the second starts from
    // the empty editor the first one left.
    for (const auto& [variantName, pageName] : {std::pair<const char*, const char*> ("Default", "Nope"),
                                                std::pair<const char*, const char*> ("Nope", "Main")})
    {
        SCOPED_TRACE (juce::String (variantName) + "/" + pageName);
        // Clearing in each pass lets the count of one below cover just the request made by this
        // call.
        f.comm.link.sent.clear();
        editor.showLayoutPage (variantName, pageName);
        EXPECT_TRUE (editor.getControls().isEmpty());
        EXPECT_EQ (editor.getPage(), nullptr);

        const auto sent = f.sentCommands();
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].effectId, amp1);
        EXPECT_EQ (sent[0].action, DeviceAction::updateUi);
        EXPECT_EQ (sent[0].parameterId, PseudoParameter::allValues);

        auto& tracker = editor.getChangeCounters();
        // The cabinet's record has to count as changed too, although setEffect was given only the
        // amp block.
        EXPECT_TRUE (tracker.hasChanged (static_cast<juce::int16> (ID_DISTORT1)));
        EXPECT_TRUE (tracker.hasChanged (static_cast<juce::int16> (ID_CAB1)));
    }
}

TEST (LayoutPageFilling, AFixedPagesValuesArriveThroughTheChangeCounterPolls)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (page (row (knob ("DISTORT_DRIVE") + knob ("DISTORT_BASS")))));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    editor.showLayoutPage ("Default", "Main");
    ASSERT_EQ (f.controlParameters(), (std::vector<int>{11, 12}));

    // The page's block is a new record of the tracker, so it counts as changed: the first
    // poll asks for every control's value.
    f.comm.link.sent.clear();
    editor.pollControls();
    std::vector<int> asked;
    for (const auto& c : f.sentCommands())
        if (c.effectId == amp1 && c.action == DeviceAction::get)
            asked.push_back (c.parameterId);
    // The order of these steps matters: std::unique drops only neighbouring duplicates and
    // std::includes needs sorted ranges. Requests for 12, 11, 12 become 11, 12, 12 and then 11,
    // 12.
    std::sort (asked.begin(), asked.end());
    asked.erase (std::unique (asked.begin(), asked.end()), asked.end());
    const std::vector<int> pageParameters{11, 12};
    // This is a subset check, so the poll may ask for further parameters of the block without
    // failing the test.
    EXPECT_TRUE (std::includes (asked.begin(), asked.end(), pageParameters.begin(), pageParameters.end()))
        << "asked for " << asked.size() << " parameters";
}

TEST (LayoutPageFilling, AFixedPageTakesTheStoredEditorSideCabinetValue)
{
    EditorFixture f;
    // The effectName attribute ties this control to the cabinet block although the page belongs to
    // the amp, which is why the value below is cached under ID_CAB1.
    f.loadLayouts (ampLayout (page (row (control ("btnRectangle", "CABINET_ALIGN_BTN", "effectName=\"ID_CAB1\"")))));
    f.cacheValue (ID_CAB1, ParameterEditor::cabAlignParameter, 1);
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);

    // Both passes use the same editor: the first looks at what setEffect built, the second at what
    // showLayoutPage built in its place. The expectations are the same for both.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE (pass == 0 ? "built by the page" : "built as a fixed page");
        if (pass == 1)
            editor.showLayoutPage ("Default", "Main");
        ASSERT_EQ (editor.getControls().size(), 1);
        auto& hold = editor.getControls()[0]->editHold;
        // Parameter ids are signed 16-bit here, so 0xFF0C reads as -244. Compared without the
        // cast, the literal would be 65292 and never match.
        EXPECT_EQ (editor.getControls()[0]->getParameterId(), static_cast<juce::int16> (0xFF0C));
        EXPECT_EQ (hold.currentValue, 1);
        // The previous value equals the current one, so the stored 1 arrives as a settled state
        // and not as a change from 0 to 1.
        EXPECT_EQ (hold.previousValue, 1);
        EXPECT_EQ (hold.replyCount, 0);
        EXPECT_FALSE (hold.isSet());
    }
}
