/*
 * Builds a modal-looking name dialog from a skin section and passes the user's decision to a
 * listener. The constructor makes the children once; setBlock then prepares them for each use, and
 * hideChannelOptions has to follow it, because setBlock shows the choices again and selects the
 * current channel. Buttons and keys meet in notifySave and notifyCancel, which only report: the
 * dialog stays open and its values stay readable until the owner calls closeDialog. Children may
 * be missing from the skin, so the code checks each pointer before using it.
 */
#include "BlockLibrarySaveDlg.h"

#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "data/BlockLibraryManager.h"
#include "model/texts/StringHelpers.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/SkinWidgetFactories.h"

namespace
{
/** Puts a newly made child in place of the one built before, moved from panel to dialog
    coordinates. */
template <typename ChildType, typename MadeType>
void replaceChild (juce::Component& parent, std::unique_ptr<ChildType>& slot, std::unique_ptr<MadeType> made,
                   juce::Point<int> panelCorner)
{
    // The old child leaves the parent while the slot still owns it; the assignment below then
    // deletes it. If nothing new was made, the slot ends up null and the old child is gone all the
    // same.
    if (slot != nullptr)
        parent.removeChildComponent (slot.get());
    slot = std::move (made);
    if (slot == nullptr)
        return;
    // Skin positions count from the panel's corner at 531, 342, so a widget at 10, 20 lands at
    // 541, 362 in the dialog.
    slot->setBounds (slot->getBounds() + panelCorner);
    parent.addAndMakeVisible (*slot);
}

/** Selects the whole text with the caret at its end (the framework leaves the caret where
    the selection started when it grows from the caret). */
void selectAll (juce::TextEditor& editor)
{
    editor.setCaretPosition (0);
    editor.setHighlightedRegion ({0, editor.getTotalNumChars()});
}

std::unique_ptr<ORBLabelComponent> makeLabel (const SkinManager* skin, const juce::XmlElement* widget)
{
    LabelProps props;
    readLabelProps (skin, widget, props);
    return createLabel (props);
}

std::unique_ptr<juce::Button> makeDeviceButton (const SkinManager* skin, const juce::XmlElement* widget)
{
    ZQ3RectTextBtnProps props;
    readZQ3RectTextBtnProps (skin, widget, props);
    return createZQ3RectTextBtn (props, true);
}
} // namespace

BlockLibrarySaveDlg::BlockLibrarySaveDlg (const SkinManager* skinToUse, const BlockLibraryManager* libraryToUse)
    : skin (skinToUse)
    , library (libraryToUse)
{
    setSize (dialogWidth, dialogHeight);
    setUnscaledBounds (0, 0, dialogWidth, dialogHeight);
    // Keeps Tab and Shift+Tab moving among the dialog's own children.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // Inside a constructor a virtual call runs this class's version, even while a derived dialog
    // is being built. A derived layout takes effect only when it is called later, and it then
    // replaces the children made here.
    layoutFromSkin();
}

// Defined here because the header only forward-declares the label and check box classes, and
// unique_ptr needs the full types to delete them.
BlockLibrarySaveDlg::~BlockLibrarySaveDlg() = default;

//==============================================================================
void BlockLibrarySaveDlg::layoutFromSkin() { readLayout (false); }

void BlockLibrarySaveDlg::readLayout (bool deviceButtons)
{
    const auto* section = skin != nullptr ? skin->getSection (sectionName) : nullptr;
    if (section == nullptr)
        return;

    const auto corner = getPanelBounds().getPosition();
    // These three helpers return handlers that hold references to locals such as corner and
    // deviceButtons, so the handlers must not be kept beyond this call.
    const auto buttonSlot = [&] (CircleProps& slot)
    {
        return [&] (const juce::XmlElement& w)
        {
            if (deviceButtons)
                return;
            // Reset first, so that attributes from an earlier read cannot linger, and then shifted
            // by the corner exactly once.
            slot = CircleProps();
            readCircleProps (&w, slot);
            slot.bounds += corner.toFloat();
        };
    };
    const auto footerButton = [&] (std::unique_ptr<juce::Button>& slot)
    {
        return [&] (const juce::XmlElement& w)
        {
            std::unique_ptr<juce::Button> made;
            if (deviceButtons)
                made = makeDeviceButton (skin, &w);
            else
                made = createPaintedButtonFromSkin (skin, &w, true);
            replaceChild (*this, slot, std::move (made), corner);
            // A replaced button is a new object, so the listener has to be added after every
            // replacement.
            if (slot != nullptr)
                slot->addListener (this);
        };
    };
    const auto scopeToggle = [&] (std::unique_ptr<ORBCheckBox>& slot, bool onAtStart)
    {
        // The flag is copied because it is a parameter of the outer lambda and is gone when that
        // returns; slot refers to a member and stays valid.
        return [&, onAtStart] (const juce::XmlElement& w)
        {
            replaceChild (*this, slot, createCheckBoxFromSkin (skin, &w), corner);
            if (slot != nullptr)
            {
                // A radio group works among children of one parent, so the toggle is added first,
                // joins the group next and is switched on last. Switching one on then switches the
                // other off.
                slot->setRadioGroupId (radioGroupId, juce::dontSendNotification);
                if (onAtStart)
                    slot->setToggleState (true, juce::dontSendNotification);
            }
        };
    };
    readNamedWidgets (
        *section,
        {
            {"btnClose",
             [&] (const juce::XmlElement& w)
             {
                 replaceChild (*this, closeButton, createDrawableButtonFromSkin (skin, &w, "btnClose", this, false),
                               corner);
                 // A click on the close button thus does not take the focus from the name editor,
                 // and Tab passes it by.
                 if (closeButton != nullptr)
                     closeButton->setWantsKeyboardFocus (false);
             }},
            {"labelTitle",
             [&] (const juce::XmlElement& w)
             {
                 // The title ignores the bounds from the skin: it spans the panel's full width of
                 // 477 at a height of 28.
                 replaceChild (*this, titleLabel, makeLabel (skin, &w), corner);
                 if (titleLabel != nullptr)
                     titleLabel->setBounds (getPanelBounds().withHeight (titleHeight));
             }},
            {"labelDescription",
             [&] (const juce::XmlElement& w) { replaceChild (*this, descriptionLabel, makeLabel (skin, &w), corner); }},
            {"slotSaveButton", buttonSlot (saveSlot)},
            {"slotCancelButton", buttonSlot (cancelSlot)},
            {"btnSave", footerButton (saveButton)},
            {"btnCancel", footerButton (cancelButton)},
            {"editBox",
             [&] (const juce::XmlElement& w)
             {
                 // The editor takes ownership of the filter through the final true, so it must not
                 // be deleted here.
                 replaceChild (*this, nameEditor, createTextEditorFromSkin (skin, &w, "editBox"), corner);
                 if (nameEditor != nullptr)
                     nameEditor->setInputFilter (
                         new juce::TextEditor::LengthAndCharacterRestriction (maxNameLength, printableAscii()), true);
             }},
            {"checkEntireBlock", scopeToggle (entireBlockToggle, false)},
            {"checkCurrentChannel", scopeToggle (currentChannelToggle, true)},
            {"labelChannelSvg", [&] (const juce::XmlElement& w)
             { replaceChild (*this, channelImageLabel, makeLabel (skin, &w), corner); }},
            {"labelBlockSvg",
             [&] (const juce::XmlElement& w) { replaceChild (*this, blockImageLabel, makeLabel (skin, &w), corner); }},
        });
}

//==============================================================================
juce::String BlockLibrarySaveDlg::modeText (int m)
{
    switch (m)
    {
        case modeSave:
            return "Save";
        case modeSaveAs:
            return "Save As";
        case modeRename:
            return "Rename";
        default:
            return {};
    }
}

void BlockLibrarySaveDlg::setBlock (Listener* newListener, int newMode, const juce::Uuid& entryUuid,
                                    const juce::String& name)
{
    // Stored as a weak reference, so the caller keeps ownership and a deleted listener reads as
    // null.
    listener = newListener;
    uuid = entryUuid;
    mode = newMode;

    // modeRename gives "Library: Rename"; a mode without a text leaves just the prefix.
    if (titleLabel != nullptr)
        titleLabel->setText ("Library: " + modeText (mode), juce::dontSendNotification);

    // A name from the caller wins. The library is asked only when the name is empty and the uuid
    // is set; if it has no such entry, the editor starts empty.
    auto text = name;
    if (!uuid.isNull() && text.isEmpty() && library != nullptr)
        if (const auto entry = library->findBlockByUuid (uuid))
            text = entry->name;

    if (nameEditor != nullptr)
    {
        // The false suppresses the text change message, as this is setup and not typing.
        nameEditor->setText (text, false);
        selectAll (*nameEditor);
    }

    // Undoes what an earlier hideChannelOptions left behind. Renaming hides the toggles but leaves
    // this one on, so isCurrentChannelSelected says nothing useful in that mode.
    if (currentChannelToggle != nullptr)
        currentChannelToggle->setToggleState (true, juce::dontSendNotification);
    setChannelOptionsVisible (mode != modeRename);

    // Made visible before the focus is requested, since a hidden component cannot take it.
    setVisible (true);
    setWantsKeyboardFocus (true);
    if (nameEditor != nullptr)
        nameEditor->grabKeyboardFocus();
}

void BlockLibrarySaveDlg::setChannelOptionsVisible (bool visible)
{
    // The casts give the different child types one pointer type, which the braced list needs.
    // Children the skin lacks come through as null.
    for (auto* child : {static_cast<juce::Component*> (entireBlockToggle.get()),
                        static_cast<juce::Component*> (currentChannelToggle.get()),
                        static_cast<juce::Component*> (channelImageLabel.get()),
                        static_cast<juce::Component*> (blockImageLabel.get())})
        if (child != nullptr)
            child->setVisible (visible);
}

void BlockLibrarySaveDlg::hideChannelOptions()
{
    setChannelOptionsVisible (false);
    // Through the radio group this also switches the current channel off, so
    // isCurrentChannelSelected turns false although the toggles are hidden.
    if (entireBlockToggle != nullptr)
        entireBlockToggle->setToggleState (true, juce::dontSendNotification);
}

void BlockLibrarySaveDlg::closeDialog()
{
    // Mode, uuid and name are kept and can still be read. With the listener cleared, a later Save
    // or Cancel reaches nobody until the next setBlock.
    setVisible (false);
    setWantsKeyboardFocus (false);
    listener = nullptr;
}

void BlockLibrarySaveDlg::selectNameText()
{
    if (nameEditor == nullptr)
        return;
    selectAll (*nameEditor);
    nameEditor->grabKeyboardFocus();
}

juce::String BlockLibrarySaveDlg::getBlockName() const
{
    // The text is returned as typed, without trimming; it is empty when there is no editor.
    return nameEditor != nullptr ? nameEditor->getText() : juce::String();
}

bool BlockLibrarySaveDlg::isCurrentChannelSelected() const
{
    // Without the toggle the answer is false, the same as for a choice of the entire block.
    return currentChannelToggle != nullptr && currentChannelToggle->getToggleState();
}

void BlockLibrarySaveDlg::notifySave()
{
    // The pointer is fetched once for the call, so the listener may call closeDialog from inside
    // it, which clears the member. Nothing is touched after the call returns.
    if (auto* l = listener.get())
        l->saveRequested();
}

void BlockLibrarySaveDlg::notifyCancel()
{
    if (auto* l = listener.get())
        l->cancelRequested();
}

//==============================================================================
void BlockLibrarySaveDlg::buttonClicked (juce::Button* button)
{
    // Needed for more than form: a missing Save button is null too, so a null argument would match
    // it and count as Save.
    if (button == nullptr)
        return;
    if (button == saveButton.get())
        notifySave();
    else if (button == cancelButton.get() || button == closeButton.get())
        notifyCancel();
}

// Gets the keys that the focused child leaves unhandled. Returning true ends the key's journey;
// false lets it go on to the parent.
bool BlockLibrarySaveDlg::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        notifySave();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        notifyCancel();
        return true;
    }
    return false;
}

// The base class demands this override; no change message has any effect here.
void BlockLibrarySaveDlg::changeListenerCallback (juce::ChangeBroadcaster*) {}

void BlockLibrarySaveDlg::rescale (bool apply) { applyScaleTo (*this, apply); }

//==============================================================================
void BlockLibrarySaveDlg::paint (juce::Graphics& g)
{
    if (!isVisible())
        return;

    // Black at alpha 127 of 255 dims the content behind the dialog to about half.
    g.fillAll (juce::Colour (0x7F000000));

    g.setColour (juce::Colour (0xFF444444));
    g.fillRoundedRectangle (getPanelBounds().toFloat(), 6.0f);

    const auto inner = getInnerBounds().toFloat();
    g.setColour (juce::Colour (0xFF2D2D2D));
    g.fillRoundedRectangle (inner, 6.0f);
    // Squares off the upper corners that the rounded fill has just drawn: the plain rectangle
    // covers the top 100 pixels, y 369 to 469, and the lower corners stay round.
    g.fillRect (inner.withHeight (100.0f));

    // Drawn last so the slots lie on the panel; child components are painted after this method, so
    // the buttons appear above them.
    paintCircle (g, saveSlot);
    paintCircle (g, cancelSlot);
}
