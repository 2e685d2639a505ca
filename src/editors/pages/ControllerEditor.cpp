/*
 * Shows one page of a controller source on a panel drawn over a dimmed background. The panel's
 * size follows the page: showPage records whether it is the sequencer page, and both the layout
 * and paint then read the matching set of rectangles. The title and close button are optional and
 * come from outside, so they should be set before showPage, which places them. Closing only hides
 * the component, and the embedded editor lives on for the next page.
 */
#include "ControllerEditor.h"

#include "controls/buttons/RectTextButton.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ORBEffectParam.h"
#include "platform/UiServices.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
constexpr int editorTitleHeight = 28;
constexpr float editorCornerSize = 6.0f;
constexpr juce::uint32 editorOverlayColour = 0x7F000000, editorOuterColour = 0xFF444444, editorInnerColour = 0xFF2D2D2D;
} // namespace

//==============================================================================
//==============================================================================
ControllerEditor::ControllerEditor (const PanelContext& context, ScreenHost& host)
    : pageRects{{{259, 266, 1020, 390}, {260, 293, 1018, 362}, {261, 294, 1016, 360}}}
    , sequencerRects{{{167, 224, 1204, 475}, {168, 251, 1202, 447}, {169, 252, 1200, 445}}}
{
    editor = std::make_unique<FixedBlockEditor> (context, host, FixedBlockEditor::controllerStyle());
    editor->createPageButtons();
    editor->setBounds (pageRects[2]);
    addAndMakeVisible (*editor);
}

ControllerEditor::~ControllerEditor()
{
    // The editor goes first, while the button and the label still exist.
    editor.reset();
    closeButton.reset();
    titleLabel.reset();
}

void ControllerEditor::setTitleLabel (const LabelProps& props)
{
    // The old label leaves the component before the assignment below destroys it. If no label can
    // be made the title stays null, which showPage allows for.
    if (titleLabel != nullptr)
        removeChildComponent (titleLabel.get());
    titleLabel = createLabel (props);
    if (titleLabel == nullptr)
        return;
    titleLabel->setWantsKeyboardFocus (false);
    addAndMakeVisible (*titleLabel);
}

void ControllerEditor::setCloseButton (const DrawableButtonProps& props)
{
    if (closeButton != nullptr)
        removeChildComponent (closeButton.get());
    closeButton = createDrawableButton (props);
    if (closeButton == nullptr)
        return;
    closeButton->addListener (this);
    closeButton->setAlwaysOnTop (true);
    closeButton->setWantsKeyboardFocus (false);
    addAndMakeVisible (*closeButton);
}

void ControllerEditor::showPage (const juce::String& variantName, const juce::String& pageName)
{
    // Must come before getCurrentRects, which picks the set by this flag; otherwise the previous
    // page's panel would be used.
    isSequencerPage = pageName == ParameterEditor::sequencerPageName;
    const auto& rects = getCurrentRects();
    const auto outer = rects[0];

    editor->setBounds (rects[2]);
    // Taken after setBounds, so the view covers the editor's new size.
    editor->setViewBounds (editor->getLocalBounds());
    editor->showLayoutPage (variantName, pageName);

    if (titleLabel != nullptr)
    {
        titleLabel->setBounds (outer.withHeight (editorTitleHeight));
        titleLabel->setText ("Controllers: " + pageName, juce::dontSendNotification);
    }

    // For an ordinary page the outer panel ends at x = 259 + 1020 = 1279, which puts the button at
    // (1249, 272).
    if (closeButton != nullptr)
        closeButton->setTopLeftPosition (outer.getRight() - 30, outer.getY() + 6);

    repaint();
}

void ControllerEditor::paint (juce::Graphics& g)
{
    if (!isVisible())
        return;

    // The same set as in showPage, so the painted panel fits the placed children.
    const auto& rects = getCurrentRects();
    g.fillAll (juce::Colour (editorOverlayColour));
    g.setColour (juce::Colour (editorOuterColour));
    g.fillRoundedRectangle (rects[0].toFloat(), editorCornerSize);
    g.setColour (juce::Colour (editorInnerColour));
    g.fillRoundedRectangle (rects[1].toFloat(), editorCornerSize);
    // The inner panel's top corners are square.
    g.fillRect (rects[1].withHeight (100));
}

void ControllerEditor::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == closeButton.get())
        setVisible (false);
}
