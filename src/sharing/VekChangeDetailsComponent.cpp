/*
 * Shows the details of one search result in a pane built from a skin section, and reports button
 * clicks to change listeners as event codes. The constructor creates the widgets the section
 * names; a widget the skin leaves out stays null, so later code tests each pointer before use.
 * Clicks on painted buttons arrive as change messages and clicks on the text button through
 * buttonClicked. Either route can open the scratchpad menu, which is handled here, while the other
 * actions store a code under a lock and then notify the listener, which reads it back with
 * getEventCode().
 */
#include "sharing/VekChangeDetailsComponent.h"

#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "platform/UiServices.h"
#include "sharing/VekChangeResult.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/SkinWidgetFactories.h"

namespace
{
constexpr const char* sectionName = "VekChangeDetailsComponent";

/** The drop-down mark the painted audition-target button shows after its text. */
constexpr juce::juce_wchar dropDownMark = 0x00D6;

// Accepts null so callers need not know which labels the skin defines.
void setLabelText (ORBLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}

juce::String flagText (bool flag) { return flag ? "Y" : "N"; }
} // namespace

VekChangeDetailsComponent::VekChangeDetailsComponent (const SkinManager& skinManager)
    : skin (skinManager)
{
    // Must run first: the margin below is measured from the rectangle and the editor that it
    // creates.
    applySkin();
    // The gap under the description, kept by setPaneBounds. A bottom rectangle 300 high with a
    // description at y 100 and 180 high gives 300 - 100 - 180 = 20.
    if (descriptionText != nullptr)
        descriptionMargin = bottomRect.getHeight() - descriptionText->getY() - descriptionText->getHeight();
}

// Defined where the widget headers are included, because deleting through a unique_ptr needs the
// complete type.
VekChangeDetailsComponent::~VekChangeDetailsComponent() = default;

//==============================================================================
std::unique_ptr<ORBPaintedButton> VekChangeDetailsComponent::makePaintedButton (const juce::XmlElement& widget)
{
    auto button = createPaintedButtonFromSkin (&skin, &widget, false);
    if (button != nullptr)
    {
        // Clicks on these buttons come back through changeListenerCallback, which tells them apart
        // by pointer.
        button->addChangeListener (this);
        addWidget (*button, widget.getStringAttribute ("name"));
    }
    return button;
}

std::unique_ptr<ORBLabelComponent> VekChangeDetailsComponent::makeLabel (const juce::XmlElement& widget)
{
    LabelProps props;
    readLabelProps (&skin, &widget, props);
    auto label = createLabel (props);
    if (label != nullptr)
    {
        // The bounds read from the skin are stored as the label's unscaled ones.
        label->setUnscaledBounds (props.bounds.getX(), props.bounds.getY(), props.bounds.getWidth(),
                                  props.bounds.getHeight());
        addWidget (*label, widget.getStringAttribute ("name"));
    }
    return label;
}

// The parent does not take ownership; the unique_ptr members keep the widgets alive.
void VekChangeDetailsComponent::addWidget (juce::Component& widget, const juce::String& name)
{
    // Some widgets rename themselves after their text; the id keeps the skin's name.
    widget.setComponentID (name);
    addAndMakeVisible (widget);
}

void VekChangeDetailsComponent::applySkin()
{
    // Without the section the pane has no widgets, and the other methods still run because they
    // check for null.
    const auto* section = skin.getSection (sectionName);
    if (section == nullptr)
        return;

    // Children are added in the order the skin lists them, so a later widget lies in front of an
    // earlier one. If a name occurs twice, the later widget replaces the earlier, whose destructor
    // takes it out of this component. Names not handled below are skipped.
    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        const auto& e = *widget;

        if (name == "btnPreviousPreset")
            btnPreviousPreset = makePaintedButton (e);
        else if (name == "btnNextPreset")
            btnNextPreset = makePaintedButton (e);
        else if (name == "btnAudition")
            btnAudition = makePaintedButton (e);
        else if (name == "btnSaveToDisk")
            btnSaveToDisk = makePaintedButton (e);
        else if (name == "btnSaveToDevice")
            btnSaveToDevice = makePaintedButton (e);
        else if (name == "btnAuditionTo")
        {
            btnAuditionTo = makePaintedButton (e);
            // Sets the first text only; scratchpadIndex is not touched. The same call follows for
            // ddAuditionTo, since a skin may define either button and in either order.
            if (btnAuditionTo != nullptr)
                setAuditionTarget (1);
        }
        else if (name == "ddAuditionTo")
        {
            ddAuditionTo = createRectTextButtonFromSkin (&skin, widget);
            if (ddAuditionTo != nullptr)
            {
                // This type reports through juce::Button::Listener, so its clicks go to
                // buttonClicked rather than changeListenerCallback.
                ddAuditionTo->addListener (this);
                addWidget (*ddAuditionTo, name);
                setAuditionTarget (1);
            }
        }
        else if (name == "autoAuditionCheckbox")
        {
            autoAuditionCheckbox = createCheckBoxFromSkin (&skin, widget);
            if (autoAuditionCheckbox != nullptr)
            {
                const auto bounds = autoAuditionCheckbox->getBounds();
                // Takes the bounds the factory gave the check box as its unscaled bounds. No
                // listener is added, because isAutoAudition() reads the state when asked.
                autoAuditionCheckbox->setUnscaledBounds (bounds.getX(), bounds.getY(), bounds.getWidth(),
                                                         bounds.getHeight());
                addWidget (*autoAuditionCheckbox, name);
            }
        }
        else if (name == "labelSelectedItemIndex")
            labelSelectedItemIndex = makeLabel (e);
        else if (name == "labelAuditionTo")
            labelAuditionTo = makeLabel (e);
        else if (name == "labelName")
            labelName = makeLabel (e);
        else if (name == "labelAuthor")
            labelAuthor = makeLabel (e);
        else if (name == "labelArtist")
            labelArtist = makeLabel (e);
        else if (name == "labelSong")
            labelSong = makeLabel (e);
        else if (name == "labelInstrument")
            labelInstrument = makeLabel (e);
        else if (name == "descriptionText")
        {
            descriptionText = createTextEditorFromSkin (&skin, widget, name);
            if (descriptionText != nullptr)
            {
                descriptionText->setReadOnly (true);
                // The second argument turns on word wrap, so long descriptions need no sideways
                // scrolling.
                descriptionText->setMultiLine (true, true);
                descriptionText->setCaretVisible (false);
                descriptionText->setScrollBarThickness (readSkinInt (e, "scrollbarThickness"));
                addWidget (*descriptionText, name);
            }
        }
        else if (name == "detailsDividerRect" || name == "detailsTopRect" || name == "detailsBottomRect")
        {
            // One branch serves three rectangles: the name picks the matching rectangle and
            // colour, with the bottom one as the remaining case.
            auto& rect = name == "detailsDividerRect" ? dividerRect : (name == "detailsTopRect" ? topRect : bottomRect);
            auto& colour =
                name == "detailsDividerRect" ? dividerColour : (name == "detailsTopRect" ? topColour : bottomColour);
            rect = parseSkinRectangle (e.getStringAttribute ("bounds"));
            // A widget without a colour keeps the member's current value.
            if (e.getStringAttribute ("color").isNotEmpty())
                colour = parseSkinColour (e.getStringAttribute ("color"));
            if (name == "detailsBottomRect")
            {
                // Only the bottom rectangle is drawn with rounded corners and an outline.
                cornerSize = readSkinFloat (e, "cornerSize");
                outlineThickness = readSkinFloat (e, "outlineThickness");
            }
        }
    }
}

//==============================================================================
void VekChangeDetailsComponent::showDetails (const VekChangeResult* result, int kind)
{
    // Null leaves the previous details showing; clearDetails() is the call that empties the pane.
    if (result == nullptr)
        return;

    if (kind == presetDetails)
    {
        setLabelText (labelName.get(), result->name);
        setLabelText (labelAuthor.get(), "Author: " + result->author);
        setLabelText (labelArtist.get(), "Band/Artist/Player: " + result->artist);
        setLabelText (labelSong.get(), "Song: " + result->song);
        setLabelText (labelInstrument.get(), "Instrument: " + result->instrument);
    }
    else if (kind == cabDetails)
    {
        // Cabs reuse the preset labels: the artist label shows the type, the song label the Lumora
        // flag and the instrument label the live flag. A new field for one kind therefore needs a
        // label the other kind also sets, or old text stays behind.
        setLabelText (labelName.get(), result->name);
        setLabelText (labelAuthor.get(), "Author: " + result->author);
        setLabelText (labelArtist.get(), "Type: " + result->cabtype);
        setLabelText (labelSong.get(), "Lumora: " + flagText (result->lumora));
        setLabelText (labelInstrument.get(), "Timbrefit of a live amp/cab: " + flagText (result->live));
    }
    else
    {
        // An unknown kind changes nothing, the description included.
        return;
    }

    // Passing false keeps the editor from sending a text-change message.
    if (descriptionText != nullptr)
        descriptionText->setText ("Description: " + result->description, false);
}

void VekChangeDetailsComponent::clearDetails()
{
    // Removes the prefixes such as "Author: " as well as the values. The item index label is left
    // for setItemIndexText().
    for (auto* label : {labelName.get(), labelAuthor.get(), labelArtist.get(), labelSong.get(), labelInstrument.get()})
        setLabelText (label, {});
    if (descriptionText != nullptr)
        descriptionText->setText ({}, false);
}

void VekChangeDetailsComponent::setItemIndexText (const juce::String& text)
{
    setLabelText (labelSelectedItemIndex.get(), text);
}

juce::int32 VekChangeDetailsComponent::getEventCode() const
{
    // Pairs with the lock in postEvent, so the code may be read from another thread.
    const juce::ScopedLock lock (eventLock);
    return eventCode;
}

bool VekChangeDetailsComponent::isAutoAudition() const
{
    // A skin without the check box means auto-audition is off.
    return autoAuditionCheckbox != nullptr && autoAuditionCheckbox->getToggleState();
}

void VekChangeDetailsComponent::setAuditionTargetVisible (bool visible)
{
    // The list is typed as juce::Component because the three widgets have different classes.
    for (auto* c :
         std::initializer_list<juce::Component*>{labelAuditionTo.get(), btnAuditionTo.get(), ddAuditionTo.get()})
        if (c != nullptr)
            c->setVisible (visible);
}

// Disables the controls one by one, not the pane, so isEnabled() on the pane is unaffected. The
// labels and the description are left out and keep their look.
void VekChangeDetailsComponent::setControlsEnabled (bool enabled)
{
    for (auto* c : std::initializer_list<juce::Component*>{
             btnPreviousPreset.get(), btnNextPreset.get(), btnAuditionTo.get(), ddAuditionTo.get(), btnAudition.get(),
             btnSaveToDisk.get(), btnSaveToDevice.get(), autoAuditionCheckbox.get()})
        if (c != nullptr)
            c->setEnabled (enabled);
}

void VekChangeDetailsComponent::setPaneBounds (int x, int y, int width, int height)
{
    // Only the height follows the pane; the rectangle's position and width stay as the skin set
    // them.
    bottomRect.setHeight (height);
    if (descriptionText != nullptr)
    {
        // A pane squeezed below the description's top leaves it empty rather than inverted.
        const int descriptionHeight = juce::jmax (0, height - descriptionMargin - descriptionText->getY());
        // With a margin of 20 and a description at y 100, a pane height of 400 gives 280, and a
        // height of 110 gives -10, raised to 0.
        descriptionText->setSize (descriptionText->getWidth(), descriptionHeight);
    }
    setBounds (x, y, width, height);
}

// Takes the number as shown, counting from 1, and changes only the button texts.
void VekChangeDetailsComponent::setAuditionTarget (int n)
{
    const auto text = "Scratchpad " + juce::String (n);
    if (btnAuditionTo != nullptr)
    {
        const auto withMark = text + " " + juce::String::charToString (dropDownMark);
        // The painted button shows its parameter name as text, so the name is what is set, and
        // only when it differs. The call is qualified because juce::Component has a getName of its
        // own.
        if (btnAuditionTo->ORBEffectParam::getName() != withMark)
            btnAuditionTo->ORBEffectParam::setName (withMark);
    }
    if (ddAuditionTo != nullptr)
        ddAuditionTo->setText (text);
}

void VekChangeDetailsComponent::showAuditionMenu()
{
    juce::PopupMenu menu;
    // Item ids start at 1 because JUCE's popup menu returns 0 when it is dismissed.
    for (int k = 1; k <= numScratchpads; ++k)
        menu.addItem (k, juce::String::formatted ("Scratchpad %d", k));

    // The painted button wins when the skin defines both.
    juce::Component* target = btnAuditionTo != nullptr ? static_cast<juce::Component*> (btnAuditionTo.get())
                                                       : static_cast<juce::Component*> (ddAuditionTo.get());
    // The pane may be deleted while the menu is open. The safe pointer then turns null, and the
    // check after the call returns before any member is touched.
    const juce::Component::SafePointer<VekChangeDetailsComponent> self (this);
    const int chosen = UiServices::get().showPopupMenu (menu, target);
    if (self == nullptr || chosen <= 0)
        return;

    setAuditionTarget (chosen);
    // The index counts from 0, so choosing "Scratchpad 3" stores 2. No event is posted, so
    // listeners are not told of the new target.
    scratchpadIndex = static_cast<juce::uint16> (chosen - 1);
}

//==============================================================================
void VekChangeDetailsComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (topColour));
    g.fillRect (topRect);

    g.setColour (juce::Colour (bottomColour));
    // The outline is centred on the edge, so half its thickness falls outside the rectangle; the
    // fill in the same colour covers the inner half.
    g.drawRoundedRectangle (bottomRect.toFloat(), cornerSize, outlineThickness);
    g.fillRoundedRectangle (bottomRect.toFloat(), cornerSize);

    g.setColour (juce::Colour (dividerColour));
    // Painted last, so the divider stays visible where it overlaps the other two.
    g.fillRect (dividerRect);
}

void VekChangeDetailsComponent::rescale (bool apply) { applyScaleTo (*this, apply); }

//==============================================================================
void VekChangeDetailsComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Tests the pane itself, or a disabled parent, not the single buttons that setControlsEnabled
    // switches.
    if (!isEnabled())
        return;

    // The message carries only the ChangeBroadcaster base of its sender, so the comparison is made
    // on that type.
    const auto isSource = [source] (const std::unique_ptr<ORBPaintedButton>& button)
    { return button != nullptr && source == static_cast<juce::ChangeBroadcaster*> (button.get()); };

    ORBPaintedButton* button = nullptr;
    for (auto* candidate :
         {&btnPreviousPreset, &btnNextPreset, &btnAudition, &btnSaveToDisk, &btnSaveToDevice, &btnAuditionTo})
        if (isSource (*candidate))
            button = candidate->get();
    // Buttons also broadcast for other event codes; acting on those would run an action without a
    // click.
    if (button == nullptr || button->getEventCode() != ORBEvent::clickOrToggle)
        return;

    if (button == btnPreviousPreset.get())
        postEvent (previousResult);
    else if (button == btnNextPreset.get())
        postEvent (nextResult);
    else if (button == btnAudition.get())
        postEvent (audition);
    else if (button == btnSaveToDisk.get())
        postEvent (saveToDisk);
    else if (button == btnSaveToDevice.get())
        postEvent (saveToDevice);
    else if (button == btnAuditionTo.get())
        showAuditionMenu();
}

void VekChangeDetailsComponent::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == ddAuditionTo.get())
        showAuditionMenu();
}

// The code is stored before the message goes out, so a listener that reads it in its callback
// finds this event or a newer one.
void VekChangeDetailsComponent::postEvent (juce::int32 code)
{
    {
        const juce::ScopedLock lock (eventLock);
        eventCode = code;
    }
    // Sent after the lock is released. JUCE delivers it later on the message thread and merges
    // messages still pending, so eventCode holds the latest event rather than a queue.
    sendChangeMessage();
}
