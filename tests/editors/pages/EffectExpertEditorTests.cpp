// The expert effect editor: its place over the main window, the page-button row, the
// parameter field that is also the scrolled view, the close button and zoom.

#include "editors/frame/EffectEditorTestSupport.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "model/catalogues/CommandIds.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/windows/PaintHelpers.h"

using namespace effecttest;

namespace
{
/** Clicks a button as the mouse would, and lets the click arrive. */
void click (juce::Button& button)
{
    // triggerClick() only posts the click, so without running the message loop afterwards the
    // button's handler would not have been called when the test goes on.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace

TEST_F (EffectEditorsOnDevice, TheExpertEditorLiesOverTheWindowWithARowOfPagesAndItsFieldAsTheView)
{
    auto& editor = makeExpert();
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (330, 62, 1190, 803));
    EXPECT_EQ (editor.getUnscaledBounds(), juce::Rectangle<int> (330, 62, 1190, 803));

    // "fieldParams" is "0,32,0,0": the field fills the editor below the button row.
    EXPECT_EQ (editor.getParameterField().bounds, juce::Rectangle<float> (0, 32, 1190, 771));
    // A width or height of 0 in the skin takes what is left of the editor: 1190 - 0 across and 803
    // - 32 = 771 down. The viewport must match the painted field.
    EXPECT_EQ (editor.getViewport().getBounds(), juce::Rectangle<int> (0, 32, 1190, 771));
    ASSERT_NE (editor.getParamView(), nullptr);
    EXPECT_EQ (editor.getParamView()->getBounds(), juce::Rectangle<int> (0, 0, 1190, 771));
    EXPECT_EQ (editor.getParamView()->getName(), "paramView");

    for (int i = 0; i < ParameterEditor::numPageButtons; ++i)
    {
        SCOPED_TRACE (i);
        auto* button = editor.getPageButton (i).button.get();
        ASSERT_NE (button, nullptr);
        // Buttons 100 wide at a step of 101: the first covers 8 to 108 and the second starts at
        // 109. The tenth ends at 8 + 9 * 101 + 100 = 1017, clear of the close button at 1164.
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (8 + i * 101, 4, 100, 26)) << "1-pixel gaps";
        EXPECT_EQ (buttonText (editor, i), juce::String::formatted ("Page %d", i + 1));
        EXPECT_FALSE (button->getWantsKeyboardFocus());
    }

    auto* close = editor.getCloseButton();
    ASSERT_NE (close, nullptr);
    EXPECT_TRUE (close->isVisible());
    EXPECT_TRUE (close->isAlwaysOnTop());
    // The right edge is at 1164 + 22 = 1186, 4 pixels short of the editor's width, the same
    // distance as from the top.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (1164, 4, 22, 22));

    // The expert page of a block fills the view from the expert layout file.
    editor.setEffect (ID_DISTORT1, false);
    ASSERT_NE (editor.getPage(), nullptr);
    ASSERT_FALSE (editor.getControls().isEmpty());
    for (auto* c : editor.getControls())
        if (auto* component = dynamic_cast<juce::Component*> (c))
        {
            // The controls must be children of the view, not of the editor, or they would stay put
            // when the viewport scrolls.
            EXPECT_EQ (component->getParentComponent(), editor.getParamView());
        }
    EXPECT_GE (editor.countVisiblePageButtons(), 1);

    // The painted field is the field's colour.
    const auto image =
        PaintHelpers::paintWith (editor.getWidth(), editor.getHeight(), [&] (juce::Graphics& g) { editor.paint (g); });
    // Calling paint() directly draws the editor without its child components. The point (600, 10)
    // lies where the sixth page button stands, yet it must stay transparent, because the field
    // starts at y = 32.
    EXPECT_EQ (image.getPixelAt (600, 400).getARGB(), 0xFF1A1C20u);
    EXPECT_EQ (image.getPixelAt (600, 10).getAlpha(), 0) << "nothing above the field";
}

TEST_F (EffectEditorsOnDevice, TheCloseButtonLeavesTheExpertViewAndThePageButtonsStillWork)
{
    auto& editor = makeExpert();
    editor.setEffect (ID_DISTORT1, false);
    ASSERT_GE (editor.countVisiblePageButtons(), 2);

    click (*editor.getCloseButton());
    EXPECT_EQ (host.buttonCommands, juce::Array<int> ({CommandIds::expertViewOff}));
    EXPECT_EQ (editor.getLastPageIndex(), 0) << "the close button is no page";

    click (*editor.getPageButton (1).button);
    EXPECT_EQ (editor.getLastPageIndex(), 1);
    EXPECT_EQ (editor.getPage(), editor.getPageButton (1).page);
    // The one command is still that of the close button clicked above.
    EXPECT_EQ (host.buttonCommands.size(), 1) << "a page button sends no command";
}

TEST_F (EffectEditorsOnDevice, ZoomScalesTheExpertEditorAboutItsDesignBounds)
{
    auto& editor = makeExpert();
    editor.setScale (1.5, true);
    EXPECT_EQ (editor.getTransform().mat00, 1.5f);
    EXPECT_EQ (editor.getTransform().mat11, 1.5f);
    EXPECT_EQ (editor.getUnscaledBounds(), juce::Rectangle<int> (330, 62, 1190, 803));
    // The zoom is held in the component's transform, which getBounds() leaves out: the width stays
    // 1190 although the editor appears 1785 wide at a scale of 1.5.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (330, 62, 1190, 803)) << "layout stays that of the design";

    editor.setScale (1.0, true);
    EXPECT_TRUE (editor.getTransform().isIdentity());
}

TEST (EffectExpertEditorField, TheParameterFieldDecidesTheView)
{
    struct Case
    {
        const char* bounds;
        juce::Rectangle<int> field; // empty: no view
    };
    // Sizes of 0 reach to the editor's edge, each on its own: "0,32,500,0" keeps its 500 across
    // and takes 771 down. A top of 802 leaves one row of pixels, which is still a view; 803 leaves
    // none, and 900 would be negative, so neither makes a view.
    const Case cases[] = {
        {"0,32,0,0", {0, 32, 1190, 771}},
        {"20,40,600,300", {20, 40, 600, 300}},
        {"0,32,500,0", {0, 32, 500, 771}},
        {"0,802,0,0", {0, 802, 1190, 1}},
        {"0,803,0,0", {}},
        {"0,900,0,0", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bounds);
        // A fresh skin for each case keeps the bounds changed below from reaching the next one.
        // The change has to be made before the editor is built from this skin.
        SkinManager skin;
        ASSERT_EQ (loadEmbeddedEditorSkin (skin), "");
        auto* field = SkinManager::findWidget (skin.getSection ("EffectExpertEditor"), "fieldParams");
        ASSERT_NE (field, nullptr);
        field->setAttribute ("bounds", c.bounds);

        EditorFixture f;
        f.loadLayouts (ampLayout ("<EffectVariant><Page name=\"Main\" layout=\"LAYOUT_EXPERT\"><Parameters><Row>" +
                                  knob ("DISTORT_DRIVE") + "</Row></Parameters></Page></EffectVariant>"));
        auto& parts = f.panelParts();
        // The parts hold plain pointers to the skin and the layouts. Both are declared before the
        // editor and so outlive it.
        parts.skin = &skin;
        parts.expertLayouts = &f.layouts;
        EffectExpertEditor editor (parts.get(), f.host);
        editor.setEffect (amp1, false);
        ASSERT_EQ (editor.getControls().size(), 1);
        // The page has a single knob, whose parent therefore shows where the editor puts a page's
        // controls.
        auto* control = dynamic_cast<juce::Component*> (editor.getControls()[0]);

        if (c.field.isEmpty())
        {
            EXPECT_EQ (editor.getParamView(), nullptr);
            EXPECT_FALSE (editor.getViewport().isVisible());
            EXPECT_EQ (control->getParentComponent(), &editor) << "controls go on the editor itself";
        }
        else
        {
            EXPECT_EQ (editor.getViewport().getBounds(), c.field);
            ASSERT_NE (editor.getParamView(), nullptr);
            EXPECT_EQ (editor.getParamView()->getPosition(), juce::Point<int> (0, 0));
            EXPECT_EQ (control->getParentComponent(), editor.getParamView());
        }
    }
}
