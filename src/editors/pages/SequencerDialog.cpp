/*
 * Shows a single block editor in a framed box over a dimmed background. The constructor builds the
 * frame's widgets and the inner editor once; show() then selects a page and remembers which editor
 * opened the dialog. The close button and the Escape key both lead to hide(), which tells that
 * opener when a visible dialog closes. Device updates and polls are passed on to the inner editor.
 */
#include "SequencerDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "model/catalogues/BlockCatalogue.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"

//==============================================================================
//==============================================================================
SequencerDialog::SequencerDialog (const PanelContext& context, ScreenHost& host)
{
    setSize (dialogWidth, dialogHeight);
    setUnscaledBounds (0, 0, dialogWidth, dialogHeight);
    // Makes the Tab key cycle through the dialog's own children instead of leaving it.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    buildFromSkin (&context.skin);

    editor = std::make_unique<FixedBlockEditor> (context, host, FixedBlockEditor::sequencerStyle());
    editor->createPageButtons();
    editor->setBounds (getEditorBounds());
    // setBounds() takes dialog coordinates, but the view lies inside the editor: a box at (40, 60)
    // keeps its size and starts at (0, 0) here.
    editor->setViewBounds (getEditorBounds().withZeroOrigin());
    addAndMakeVisible (*editor);
}

SequencerDialog::~SequencerDialog()
{
    // The editor was made last and goes first, while the rest of the dialog still exists.
    editor.reset();
    closeButton.reset();
    title.reset();
}

void SequencerDialog::buildFromSkin (SkinManager* skin)
{
    const auto* section = skin != nullptr ? skin->getSection ("SequencerDialog") : nullptr;
    // Such a dialog has no title and no close button, but Escape still closes it.
    if (section == nullptr)
        return;

    const auto frame = getFrameBox();
    readNamedWidgets (*section,
                      {
                          {"btnClose",
                           [&] (const juce::XmlElement& w)
                           {
                               // The skin places it relative to the box.
                               closeButton = createDrawableButtonFromSkin (skin, &w, "btnClose", this, false);
                               if (closeButton == nullptr)
                                   return;
                               // For example, a skin position of (10, 5) with the box at (100, 50)
                               // puts the button at (110, 55).
                               closeButton->setTopLeftPosition (closeButton->getPosition() + frame.getPosition());
                               closeButton->setWantsKeyboardFocus (false);
                               addAndMakeVisible (*closeButton);
                           }},
                          {"labelTitle",
                           [&] (const juce::XmlElement& w)
                           {
                               LabelProps props;
                               readLabelProps (skin, &w, props);
                               // Replaces the bounds read from the skin: the title spans the full
                               // width of the box and its top 28 pixels.
                               props.bounds = frame.withHeight (28);
                               title = std::make_unique<ORBLabelComponent>();
                               title->applyProps (props);
                               title->setWantsKeyboardFocus (false);
                               addAndMakeVisible (*title);
                           }},
                      });
}

juce::Button* SequencerDialog::getCloseButton() const noexcept { return closeButton.get(); }

//==============================================================================
void SequencerDialog::show (const juce::String& variantName, const juce::String& page, ParameterEditor* openedBy)
{
    opener = openedBy;
    setVisible (true);
    setWantsKeyboardFocus (true);
    // JUCE expects a component to be on screen when it takes the focus, so the grab is skipped
    // while a parent is hidden.
    if (isShowing())
        grabKeyboardFocus();
    editor->showLayoutPage (variantName, page);
}

void SequencerDialog::hide()
{
    // Read before the dialog is hidden, so that a second hide() does not notify the opener again.
    const bool wasVisible = isVisible();
    setVisible (false);
    setWantsKeyboardFocus (false);

    // The page behind the dialog must not stay empty.
    if (auto* editorBehind = opener.getComponent(); editorBehind != nullptr && wasVisible)
    {
        // Cleared before the call, so a hide() reached from within sequencerDialogClosed() finds
        // no opener and does not call it again.
        opener = nullptr;
        editorBehind->sequencerDialogClosed();
    }
}

void SequencerDialog::paint (juce::Graphics& g)
{
    if (!isVisible())
        return;

    // The leading 0x7F is the alpha, 127 of 255, so what lies behind shows through at about half
    // strength.
    g.fillAll (juce::Colour (0x7F000000));
    g.setColour (juce::Colour (0xFF444444));
    g.fillRoundedRectangle (getFrameBox().toFloat(), 6.0f);

    // Only the lower corners of the body are rounded.
    const auto inner = getInnerBox();
    g.setColour (juce::Colour (0xFF191919));
    g.fillRoundedRectangle (inner.toFloat(), 6.0f);
    // Covers the top 100 pixels in the same colour, which squares off the two upper corners just
    // drawn round.
    g.fillRect (inner.withHeight (100));
}

bool SequencerDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        hide();
        // Returning true marks the key as used; other keys return false, and JUCE offers them to
        // the parent.
        return true;
    }
    return false;
}

void SequencerDialog::buttonClicked (juce::Button* button)
{
    // The null test keeps a null argument from matching a close button that was not created.
    if (button != nullptr && button == closeButton.get())
        hide();
}

void SequencerDialog::rescale (bool apply) { applyScaleTo (*this, apply); }

// Visibility is not tested here, so the inner editor is updated while the dialog is hidden too.
void SequencerDialog::updateFromDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    editor->updateFromDevice();
}

// The dialog starts no timer of its own; the caller sets the pace of polling.
void SequencerDialog::pollDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    editor->poll();
}
