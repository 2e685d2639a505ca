// Page buttons and variants: alternatives chosen by a controlling value, labels by admitted
// position, the last page per effect type, index navigation and rebuilds on new values.

#include "ParameterEditorTestSupport.h"

using namespace editortest;

namespace
{
// Builds small layouts as text and checks which page buttons an editor shows, how they are
// labelled and which page it builds. The helpers here produce page elements and read the buttons
// back. A test loads a layout, sets cached values, makes the editor and calls setEffect; later
// values are delivered and then applied through selectVariant. The number of builds and the
// parameters of the controls show whether a page was really rebuilt.
juce::String page (const juce::String& attributes, const juce::String& parameter = "DISTORT_DRIVE")
{
    return "<Page layout=\"LAYOUT_MIXER2\" " + attributes + "><Parameters><Row>" + knob (parameter) +
           "</Row></Parameters></Page>";
}

// Gives unnamed pages numbered from 0 to count - 1, so that a page number equals its button index.
juce::String numberedPages (int count)
{
    juce::String pages;
    for (int i = 0; i < count; ++i)
        pages += page ("pageNum=\"" + juce::String (i) + "\"");
    return pages;
}

juce::String buttonText (const ParameterEditor& editor, int index)
{
    return editor.getPageButton (index).button->getButtonText();
}

// Lists the visible buttons as index and text, such as "2:Page 2", so a gap in the row stays
// noticeable. Every slot must still hold a button, because each one is dereferenced.
juce::StringArray visibleButtonTexts (const ParameterEditor& editor)
{
    juce::StringArray texts;
    for (int i = 0; i < ParameterEditor::numPageButtons; ++i)
        if (auto* b = editor.getPageButton (i).button.get(); b->isVisible())
            texts.add (juce::String (i) + ":" + b->getButtonText());
    return texts;
}
} // namespace

TEST (ParameterEditorPageButtons, AlternativesFollowTheCachedControllingValue)
{
    EditorFixture f;
    // Two pages share number 1 and so compete for one button. The value of DISTORT_BASS decides
    // between them, and a value attribute may list several values.
    f.loadLayouts (ampLayout ("<EffectVariant>" + page ("name=\"Main\" pageNum=\"0\"") +
                              page ("name=\"Alt A\" pageNum=\"1\" parameterName=\"DISTORT_BASS\" value=\"1\"") +
                              page ("name=\"Alt B\" pageNum=\"1\" parameterName=\"DISTORT_BASS\" value=\"0,2\"") +
                              "</EffectVariant>"));
    // Cached before setEffect, so the first choice of alternatives already finds the value 1 and
    // takes Alt A.
    f.cacheValue (amp1, 12, 1);
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);

    EXPECT_EQ (visibleButtonTexts (editor), juce::StringArray ({"0:Main", "1:Alt A"}));
    // A watched key has the block in its upper bits and the parameter in the lower 16.
    EXPECT_TRUE (editor.getWatchedKeys().contains ((amp1 << 16) | 12)) << "the controlling parameter is watched";
    ASSERT_TRUE (editor.selectPageByIndex (1));
    EXPECT_EQ (editor.getPage()->name, "Alt A");
    EXPECT_TRUE (editor.getPageButton (1).button->getToggleState());
    EXPECT_FALSE (editor.getPageButton (0).button->getToggleState());

    // The device reports another value: the second button now opens the other alternative,
    // and as it is the page shown, the page is built again.
    const auto builds = editor.builds;
    // Delivering only brings the value in; selectVariant is the step that compares it with the
    // lists. The value 2 is in "0,2", so Alt B wins.
    f.deliverValue (amp1, 12, 2);
    editor.selectVariant();
    EXPECT_EQ (buttonText (editor, 1), "Alt B");
    EXPECT_EQ (editor.getPage()->name, "Alt B");
    EXPECT_EQ (editor.builds, builds + 1);

    // A value neither alternative lists hides the button.
    f.deliverValue (amp1, 12, 5);
    editor.selectVariant();
    EXPECT_EQ (visibleButtonTexts (editor), juce::StringArray ({"0:Main"}));
}

TEST (ParameterEditorPageButtons, UnnamedPagesAreNumberedByAdmittedPosition)
{
    EditorFixture f;
    // Firmware 2.0 keeps out the page that asks for at least 9,00.
    f.setFirmware (2, 0);
    f.loadLayouts (ampLayout ("<EffectVariant>" + page ("pageNum=\"0\"") + page ("pageNum=\"2\"") +
                              page ("pageNum=\"3\" version_gtet=\"9,00\"") + page ("pageNum=\"5\"") +
                              page ("name=\"Named\" pageNum=\"6\"") + "</EffectVariant>"));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);

    // The label counts admitted pages while the index keeps the page number: pages 0, 2 and 5
    // become Page 1, 2 and 3 because page 3 is gated. A named page keeps its name.
    EXPECT_EQ (visibleButtonTexts (editor), juce::StringArray ({"0:Page 1", "2:Page 2", "5:Page 3", "6:Named"}));
    EXPECT_EQ (editor.countVisiblePageButtons(), 4);
    EXPECT_EQ (editor.findPageButtonByName ("Page 3"), 5);
    // The fourth admitted page has a name of its own, so no button is labelled "Page 4" and the
    // search gives -1.
    EXPECT_EQ (editor.findPageButtonByName ("Page 4"), -1);
    EXPECT_FALSE (editor.getPageButton (3).button->isEnabled()) << "a gated page leaves its button hidden";
    EXPECT_TRUE (editor.isPageButton (editor.getPageButton (2).button.get()));
    EXPECT_FALSE (editor.isPageButton (&editor));
}

TEST (ParameterEditorPageButtons, ABlockOfTheSameTypeReopensTheLastPageOrTheFirst)
{
    EditorFixture f;
    // The Clean variant applies to type value 1. Lead names no value and takes the other types.
    f.loadLayouts (ampLayout ("<EffectVariant name=\"Clean\" value=\"1\">" + page ("name=\"P0\" pageNum=\"0\"") +
                              page ("name=\"P1\" pageNum=\"1\"") + page ("name=\"P2\" pageNum=\"2\"") +
                              "</EffectVariant><EffectVariant name=\"Lead\">" + page ("name=\"L0\" pageNum=\"0\"") +
                              "</EffectVariant>"));
    f.cacheValue (amp1, ampTypeParameter, 1);
    f.cacheValue (amp2, ampTypeParameter, 1);
    auto& editor = f.makeEditor();

    editor.setEffect (amp1, false);
    EXPECT_EQ (editor.getPage()->name, "P0");
    ASSERT_TRUE (editor.selectPageByIndex (2));
    EXPECT_EQ (editor.getLastPageIndex(), 2);

    // The last page is remembered by effect type and not by block, so amp2 opens on index 2
    // although it was never shown before.
    editor.setEffect (amp2, false);
    EXPECT_EQ (editor.getPage()->name, "P2") << "the last page of the type";
    EXPECT_TRUE (editor.getPageButton (2).button->getToggleState());

    // The first amp now runs a type whose variant has one page: that index is gone.
    f.cacheValue (amp1, ampTypeParameter, 7);
    // Type 7 selects Lead, which has only index 0. The remembered 2 does not fit there, so the
    // first page opens and 0 replaces it.
    editor.setEffect (amp1, false);
    EXPECT_EQ (editor.getVariant()->name, "Lead");
    EXPECT_EQ (editor.getPage()->name, "L0");
    EXPECT_EQ (editor.getLastPageIndex(), 0);
}

TEST (ParameterEditorPageButtons, SelectPageByIndexWrapsAndIsRefusedUnderAModalPanel)
{
    struct Case
    {
        int pages, index, expected;
    };
    // An index of -1 leads to the last page and one past the end leads to 0, so 4 of 4 pages gives
    // 0 and -1 of 10 gives 9.
    const Case cases[] = {{4, -1, 3}, {4, 4, 0}, {4, 2, 2}, {10, 10, 0}, {10, -1, 9}, {1, 5, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pages) + " pages, index " + juce::String (c.index));
        // A new fixture for each case keeps the remembered page of one case out of the next.
        EditorFixture f;
        f.loadLayouts (ampLayout ("<EffectVariant>" + numberedPages (c.pages) + "</EffectVariant>"));
        auto& editor = f.makeEditor();
        editor.setEffect (amp1, false);

        ASSERT_TRUE (editor.selectPageByIndex (c.index));
        EXPECT_EQ (editor.getLastPageIndex(), c.expected);
        EXPECT_EQ (editor.getPage()->pageNum, c.expected);
        EXPECT_EQ (editor.getBuiltPage(), editor.getPage());
        EXPECT_EQ (f.host.libraryUpdates.getLast(), amp1) << "the frame updates its library controls";
    }

    EditorFixture f;
    f.loadLayouts (ampLayout ("<EffectVariant>" + numberedPages (3) + "</EffectVariant>"));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    editor.stepPage (false);
    EXPECT_EQ (editor.getLastPageIndex(), 2) << "stepping back from the first wraps to the last";
    editor.stepPage (true);
    EXPECT_EQ (editor.getLastPageIndex(), 0);

    // The refusal must also leave the current index alone, which the next check confirms.
    f.host.modal = true;
    EXPECT_FALSE (editor.selectPageByIndex (1));
    EXPECT_EQ (editor.getLastPageIndex(), 0);

    f.host.modal = false;
    // Without a block there are no visible buttons to wrap around, so even index 0 is refused.
    editor.setEffect (0, false);
    EXPECT_FALSE (editor.selectPageByIndex (0)) << "no visible button";
}

TEST (ParameterEditorPageButtons, ClickingAPageButtonBuildsItsPage)
{
    EditorFixture f;
    f.loadLayouts (ampLayout ("<EffectVariant>" + page ("name=\"One\" pageNum=\"0\"", "DISTORT_DRIVE") +
                              page ("name=\"Two\" pageNum=\"1\"", "DISTORT_BASS") + "</EffectVariant>"));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    // The parameters of the built controls tell the pages apart: DISTORT_DRIVE is 11 and
    // DISTORT_BASS is 12.
    EXPECT_EQ (f.controlParameters(), (std::vector<int>{11}));

    editor.buttonClicked (editor.getPageButton (1).button.get());
    EXPECT_EQ (f.controlParameters(), (std::vector<int>{12}));
    EXPECT_EQ (editor.getPage()->name, "Two");

    juce::TextButton other;
    editor.buttonClicked (&other);
    EXPECT_EQ (editor.getPage()->name, "Two") << "a button that is no page button is ignored";
}

TEST (ParameterEditorPageButtons, TheLastPageTableIgnoresEffectTypesOutsideIt)
{
    EditorFixture f;
    f.loadLayouts (ampLayout ("<EffectVariant>" + numberedPages (4) + "</EffectVariant>"));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    ASSERT_TRUE (editor.selectPageByIndex (2));

    // The table ends at type 63, so 64 is the first type beyond it; -1 tests the lower side.
    for (int type : {64, 65, 1000, -1})
    {
        // Only the type changes; the block and its layout stay, so the page buttons can still be
        // used.
        editor.setEffectTypeForTest (type);
        editor.checkPageButton (editor.getPageButton (3).button.get());
        // Page 3 was just chosen, yet 0 is read back, since nothing is stored for a type outside
        // the table.
        EXPECT_EQ (editor.getLastPageIndex(), 0) << type;
        EXPECT_EQ (editor.getLastPageIndexForType (type), 0) << type;
        EXPECT_EQ (editor.getPage()->pageNum, 3) << "the page is still chosen";
        EXPECT_TRUE (editor.selectPageByIndex (1));
        editor.updatePageButtons();
    }

    // Still 2 from the selection made before the loop, so no write for an outside type landed in
    // this entry.
    EXPECT_EQ (editor.getLastPageIndexForType (ampType), 2) << "the amp's entry was not touched";
    EXPECT_EQ (editor.getLastPageIndexForType (63), 0);
}

TEST (ParameterEditorPageButtons, AControllingValueArrivingFirstForcesOneRebuild)
{
    EditorFixture f;
    // The knob sits in a table that exists only while DISTORT_BASS is 1, so the value decides
    // whether the page has a control at all.
    f.loadLayouts (ampLayout ("<EffectVariant><Page name=\"Main\" layout=\"LAYOUT_MIXER2\"><Parameters>"
                              "<Table parameterName=\"DISTORT_BASS\" value=\"1\">" +
                                  knob ("DISTORT_MID") + "</Table></Parameters></Page></EffectVariant>",
                              "parameters=\"DISTORT_BASS\""));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    // No value is cached yet, so the page is built without the table and has no controls.
    EXPECT_EQ (editor.builds, 1);
    EXPECT_TRUE (f.controlParameters().empty());
    // Parameter 12 counts as used though no control shows it, because it controls the table.
    // Parameter 13 does not count, as its table is not built.
    EXPECT_TRUE (editor.pageUsesParameter (amp1, 12));
    EXPECT_TRUE (editor.pageUsesParameter (0, 12)) << "block 0 is the editor's block";
    EXPECT_FALSE (editor.pageUsesParameter (amp1, 13));
    EXPECT_FALSE (editor.pageUsesParameter (amp2, 12));

    f.deliverValue (amp1, 12, 1);
    editor.selectVariant();
    EXPECT_EQ (editor.builds, 2) << "the first value forces a rebuild";
    EXPECT_EQ (f.controlParameters(), (std::vector<int>{13}));

    f.deliverValue (amp1, 12, 1);
    editor.selectVariant();
    editor.selectVariant();
    EXPECT_EQ (editor.builds, 2) << "a repeated value does not";

    // A changed value takes the table away again, which costs a third build and leaves no
    // controls.
    f.deliverValue (amp1, 12, 0);
    editor.selectVariant();
    EXPECT_EQ (editor.builds, 3);
    EXPECT_TRUE (f.controlParameters().empty());
}

TEST (ParameterEditorPageButtons, HiddenAndDisabledWithTheBlock)
{
    EditorFixture f;
    f.loadLayouts (ampLayout ("<EffectVariant>" + numberedPages (3) + "</EffectVariant>"));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    ASSERT_EQ (editor.countVisiblePageButtons(), 3);

    editor.setControlsEnabled (false);
    // Disabling has to reach the page buttons as well as the page's controls, so both are checked.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (editor.getPageButton (i).button->isEnabled());
    for (auto* c : editor.getControls())
        EXPECT_FALSE (dynamic_cast<juce::Component*> (c)->isEnabled());
    editor.setControlsEnabled (true);
    EXPECT_TRUE (editor.getPageButton (0).button->isEnabled());

    editor.setEffect (ID_GLOBAL, false); // no layout for the global block here
    EXPECT_EQ (editor.countVisiblePageButtons(), 0);
    EXPECT_EQ (editor.getPage(), nullptr);

    // Deleting leaves the slots with null pointers, and selecting a page must then return false
    // and not touch a button.
    editor.deletePageButtons();
    EXPECT_EQ (editor.getPageButton (0).button, nullptr);
    EXPECT_FALSE (editor.selectPageByIndex (0));
}
