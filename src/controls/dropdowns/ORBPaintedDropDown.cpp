/*
 * Runs a drop-down whose value changes in two stages. A menu choice, an arrow key or typed text is
 * first stored as a request, in requestedIndex or enteredValue, and then reported through notify;
 * selectedIndex moves only when setSelectedIndex runs, directly or through setSelectedId,
 * setSelectedText or updateFromDevice. Storing has to precede notifying, because the owner reads
 * the request back while handling the event. The value label can be rebuilt at any time, so
 * settings such as free entry and allowed characters are kept in the control and applied again to
 * the new label.
 */
#include "ORBPaintedDropDown.h"
#include "controls/factory/ControlInput.h"

#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

// Parsing stops at the first character that is not a digit: " -12ab" gives -12, "12.7" gives 12
// and "ms" gives 0.
int leadingDecimalNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    juce::int64 n = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        // Capping at every digit keeps the product far inside 64 bits however long the text is,
        // and the result fits an int with either sign: -99999999999 ends as -2147483647.
        n = juce::jmin<juce::int64> (n * 10 + (p.getAndAdvance() - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int> (negative ? -n : n);
}

// Without keyboard focus keyPressed would not receive the arrow keys or Return.
ORBPaintedDropDown::ORBPaintedDropDown() { setWantsKeyboardFocus (true); }

ORBPaintedDropDown::~ORBPaintedDropDown()
{
    // Drops a menu opening that mouseDown has scheduled but that has not fired yet.
    stopTimer();
    items.clear();
    if (valueLabel != nullptr)
        valueLabel->removeListener (this);
}

//==============================================================================
bool ORBPaintedDropDown::setItems (const juce::StringArray& prefixes, const juce::StringArray& texts,
                                   const juce::Array<int>& ids, const juce::Array<juce::uint8>& itemFlags,
                                   int indexToSelect)
{
    // Clearing comes before the size check, which is why a mismatch leaves an empty list rather
    // than the old one.
    clearItems();
    if (texts.size() != ids.size())
        return false;

    for (int i = 0; i < texts.size(); ++i)
    {
        auto* item = items.add (new PaintedDropDownItem());
        item->text = texts[i];
        item->id = ids[i];
        // Prefixes and flags may be shorter than the texts; the remaining items keep an empty
        // prefix and flag 0.
        if (i < prefixes.size())
            item->prefix = prefixes[i];
        if (i < itemFlags.size())
            item->flag = itemFlags[i];
    }

    // With three items, 7 becomes 0 while -1 stays and means no selection. In an empty list 0 is
    // out of range too, and setSelectedIndex turns it into -1.
    if (indexToSelect != -1 && !juce::isPositiveAndBelow (indexToSelect, items.size()))
        indexToSelect = 0;
    setSelectedIndex (indexToSelect);
    return true;
}

void ORBPaintedDropDown::setNumberedItems (const juce::StringArray& texts)
{
    const int n = texts.size();
    const int digits = juce::String (n).length();
    juce::StringArray prefixes;
    juce::Array<int> ids;
    for (int i = 0; i < n; ++i)
    {
        // Numbers start at 1 and ids at 0: with 12 texts the first item has prefix "01  " and id
        // 0, the last "12  " and id 11.
        prefixes.add (juce::String (i + 1).paddedLeft ('0', digits) + "  ");
        ids.add (i);
    }
    setItems (prefixes, texts, ids, {}, 0);
}

// Removes the entries only; both indices and the shown text stay until the next selection. An
// index left over from a longer list looks up null, because OwnedArray checks the range.
void ORBPaintedDropDown::clearItems() { items.clear(); }

bool ORBPaintedDropDown::setSelectedIndex (int index)
{
    const int previous = selectedIndex;
    bool found = false;
    juce::String text;

    if (juce::isPositiveAndBelow (index, items.size()))
    {
        selectedIndex = index;
        text = items[index]->text;
        found = true;
    }
    else
    {
        selectedIndex = -1;
    }

    // Subclasses see the new index here, but the display text is still the old one. The text below
    // is set even for an equal index, since that index may name another item after setItems.
    if (selectedIndex != previous)
        valueChanged();
    setDisplayText (text);
    return found;
}

bool ORBPaintedDropDown::setSelectedId (juce::uint16 id)
{
    if (freeEntry)
    {
        // In free entry there is no list to search: id 42 is shown as "42" and becomes the entered
        // value.
        const juce::String text (static_cast<int> (id));
        setDisplayText (text);
        enteredValue = id;
        return true;
    }

    for (int i = 0; i < items.size(); ++i)
        if (items[i]->id == static_cast<int> (id))
            return setSelectedIndex (i);

    setSelectedIndex (-1);
    return false;
}

void ORBPaintedDropDown::setSelectedText (const juce::String& text)
{
    if (freeEntry)
    {
        setDisplayText (text);
        // The whole text is shown but only its leading number counts: "12 ms" gives 12.
        enteredValue = leadingDecimalNumber (text);
        return;
    }

    for (int i = 0; i < items.size(); ++i)
        if (items[i]->text == text)
        {
            setSelectedIndex (i);
            return;
        }
    setSelectedIndex (-1);
}

int ORBPaintedDropDown::getSelectedId() const
{
    if (freeEntry)
        return enteredValue;
    // Reads the request, not the selection; a requestedIndex of -1 looks up null and ends in the 0
    // below.
    if (auto* item = items[requestedIndex])
        return item->id;
    return 0;
}

void ORBPaintedDropDown::setDisplayText (const juce::String& text)
{
    displayText = text;
    // Text the user is typing is not overwritten. The silent update also keeps labelTextChanged
    // from treating a confirmed value as a new request.
    if (valueLabel != nullptr && !valueLabel->isBeingEdited())
        valueLabel->setText (text, juce::dontSendNotification);

    if (text != getValueText())
    {
        setValueText (text);
        updateTooltip();
    }
}

void ORBPaintedDropDown::setEnteredValue (const juce::String& text, bool notifyOwner)
{
    // The label itself is left alone; only the stored text and number change.
    displayText = text;
    enteredValue = leadingDecimalNumber (text);
    if (notifyOwner)
        notify (ORBEvent::valueChanged, false, 0);
}

void ORBPaintedDropDown::requestIndex (int index)
{
    // selectedIndex stays as it is, so the field goes on showing the confirmed item until the
    // owner answers.
    requestedIndex = index;
    notify (ORBEvent::valueChanged, false, 0);
}

void ORBPaintedDropDown::stepToNextItem()
{
    // Counts from the confirmed item, so two quick presses before an answer request the same item.
    // The step after the last item, and the one from -1, goes to the first.
    int next = selectedIndex + 1;
    if (next >= items.size())
        next = 0;
    requestIndex (next);
}

void ORBPaintedDropDown::stepToPreviousItem()
{
    int previous = selectedIndex - 1;
    // In a list of three, both 0 and -1 lead to index 2.
    if (previous < 0)
        previous = items.size() - 1;
    requestIndex (previous);
}

void ORBPaintedDropDown::enableFreeEntry()
{
    if (freeEntry)
        return;
    freeEntry = true;
    // One click starts editing, and losing the focus keeps the typed text instead of discarding
    // it. Nothing in this class switches free entry off again.
    if (valueLabel != nullptr)
        valueLabel->setEditable (true, false, false);
}

void ORBPaintedDropDown::setEntryRestrictions (const juce::String& allowed)
{
    // Remembered as well as applied, so that createValueLabel can pass it on to a label made
    // later.
    entryRestricted = true;
    allowedEntryCharacters = allowed;
    if (valueLabel != nullptr)
        valueLabel->setInputRestrictions (allowed);
}

void ORBPaintedDropDown::setFieldBox (const FieldBoxProps& props, bool enabledState)
{
    (enabledState ? fieldBox : disabledFieldBox) = props;
    repaint();
}

//==============================================================================
void ORBPaintedDropDown::createValueLabel (const LabelProps& props)
{
    // The old label must be detached while it still exists, as replaceLabel puts a new one in its
    // slot.
    if (valueLabel != nullptr)
        valueLabel->removeListener (this);
    replaceLabel (valueLabel, props);

    valueLabel->addListener (this);
    auto& lf = getLookAndFeel();
    // The colours are copied now, so a later change of look and feel does not reach them. A
    // control without a parent takes them from the default look and feel.
    valueLabel->setColour (juce::Label::backgroundWhenEditingColourId,
                           lf.findColour (juce::TextEditor::backgroundColourId));
    valueLabel->setColour (juce::Label::textWhenEditingColourId, lf.findColour (juce::TextEditor::textColourId));
    valueLabel->setColour (juce::Label::outlineWhenEditingColourId,
                           lf.findColour (juce::TextEditor::highlightColourId));
    if (freeEntry)
        valueLabel->setEditable (true, false, false);
    if (entryRestricted)
        valueLabel->setInputRestrictions (allowedEntryCharacters);
}

void ORBPaintedDropDown::createNameLabel (const LabelProps& props) { replaceLabel (nameLabel, props); }

//==============================================================================
void ORBPaintedDropDown::showPopupOrEditor()
{
    if (!isEnabled() || !isTextEntryEnabled())
        return;

    if (!freeEntry)
        showPopup();
    else if (valueLabel != nullptr)
        valueLabel->showEditor();
}

void ORBPaintedDropDown::showPopup()
{
    juce::PopupMenu menu;
    for (int i = 0; i < items.size(); ++i)
    {
        juce::PopupMenu::Item entry (items[i]->text);
        // JUCE returns 0 for a dismissed menu, so ids start at 1; a result of 3 means index 2.
        entry.itemID = i + 1;
        entry.isEnabled = true;
        entry.isTicked = (i == selectedIndex);
        if (items[i]->image != nullptr)
            entry.image = items[i]->image->createCopy();
        menu.addItem (std::move (entry));
    }

    // The control may be deleted while the menu is open, so no member may be touched before this
    // pointer has been checked.
    juce::Component::SafePointer<ORBPaintedDropDown> safeThis (this);
    const int result = UiServices::get().showPopupMenu (menu, valueLabel.get());
    if (safeThis == nullptr)
        return;

    // Re-choosing the shown item is still a request: the owner decides what it means.
    if (result > 0)
        requestIndex (result - 1);
}

void ORBPaintedDropDown::setTooltip (const juce::String& text)
{
    juce::SettableTooltipClient::setTooltip (text);
    // The label covers part of the control, and JUCE asks the component directly under the mouse
    // for its tip.
    if (valueLabel != nullptr)
        valueLabel->setTooltip (text);
}

//==============================================================================
juce::String ORBPaintedDropDown::getSelectedItemText()
{
    if (auto* item = items[selectedIndex])
        return item->text;
    return {};
}

juce::int16 ORBPaintedDropDown::getValue()
{
    if (auto* item = items[selectedIndex])
        return static_cast<juce::int16> (item->id);
    return 0;
}

// The item the user asked for: the selection itself waits for the device's confirmation.
std::optional<SentValue> ORBPaintedDropDown::shownValueForDevice()
{
    return SentValue::plain (static_cast<juce::int16> (getSelectedId()));
}

void ORBPaintedDropDown::updateFromDevice (int value, int, const juce::String&)
{
    // The unsigned cast restores ids above 32767, -25536 becoming 40000 again. This path does not
    // call notify, unlike a user's choice; position and text are ignored.
    setSelectedId (static_cast<juce::uint16> (value));
}

juce::Component* ORBPaintedDropDown::getNameLabel() { return nameLabel.get(); }

void ORBPaintedDropDown::nameChanged()
{
    if (nameLabel != nullptr)
        nameLabel->setText (ORBEffectParam::getName(), juce::dontSendNotification);
}

void ORBPaintedDropDown::rescale (bool apply)
{
    applyScaleTo (*this, apply);
    // The labels are scaled here because resized() is empty and does not lay them out.
    if (nameLabel != nullptr)
        nameLabel->setScale (scale, apply);
    if (valueLabel != nullptr)
        valueLabel->setScale (scale, apply);
}

//==============================================================================
bool ORBPaintedDropDown::hasPositiveSize (const FieldBoxProps& box) noexcept
{
    return box.bounds.getWidth() > 0.0f && box.bounds.getHeight() > 0.0f;
}

bool ORBPaintedDropDown::isFrom (const juce::MouseEvent& e, const juce::Component* c) noexcept
{
    // A child counts as its label, so a press inside the label's open text editor is taken as one
    // on the label.
    return c != nullptr && (e.eventComponent == c || c->isParentOf (e.eventComponent));
}

const FieldBoxProps& ORBPaintedDropDown::currentFieldBox() const
{
    // A disabled box without width or height counts as absent, and the normal box is drawn in both
    // states.
    return !isEnabled() && hasPositiveSize (disabledFieldBox) ? disabledFieldBox : fieldBox;
}

void ORBPaintedDropDown::paint (juce::Graphics& g) { paintFieldBox (g, currentFieldBox()); }

void ORBPaintedDropDown::enablementChanged()
{
    if (hasPositiveSize (disabledFieldBox))
        repaint();
}

void ORBPaintedDropDown::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    // Tested before the position, so a right click reports the same event on a label as on the
    // bare field.
    if (e.mods.isRightButtonDown())
    {
        notify (getRightClickEvent(), false, 0);
        return;
    }

    if (isFrom (e, valueLabel.get()))
    {
        // Opened from the timer, so the press that opens the menu has finished first.
        startTimer (1);
        return;
    }

    if (isFrom (e, nameLabel.get()))
        notify (clickEvent (e), false, 0);
}

void ORBPaintedDropDown::timerCallback()
{
    // JUCE timers repeat, so this one has to stop before a menu or editor opens. Nothing may
    // follow the next call, as the control may be gone when it returns.
    stopTimer();
    showPopupOrEditor();
}

bool ORBPaintedDropDown::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey)
    {
        // Free entry has no list to walk, so the step is left to the owner as an event.
        if (freeEntry)
            notify (getStepEventCode (true), false, 0);
        else
            stepToPreviousItem();
        return true;
    }
    if (code == juce::KeyPress::downKey)
    {
        if (freeEntry)
            notify (getStepEventCode (false), false, 0);
        else
            stepToNextItem();
        return true;
    }

    if (isModifierMenuKey (key))
        return requestModifierMenu (*this);

    if (code == juce::KeyPress::returnKey)
        showPopupOrEditor();
    // Return is reported as unused even after opening the menu, so JUCE offers it to the parents.
    // No member is used here, because the control may have been deleted meanwhile.
    return false;
}

void ORBPaintedDropDown::focusGained (FocusChangeType cause) { notifyFocusTaken (*this, cause); }

std::unique_ptr<juce::AccessibilityHandler> ORBPaintedDropDown::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::comboBox);
}

void ORBPaintedDropDown::labelTextChanged (juce::Label* label)
{
    // Reached when an edit is committed, since this class sets label text without notification.
    // Other labels are ignored.
    if (label == nullptr || label != valueLabel.get())
        return;

    const auto text = label->getText();
    displayText = text;
    enteredValue = leadingDecimalNumber (text);
    notify (ORBEvent::valueChanged, false, 0);
}

//==============================================================================
void readPaintedDropDownProps (const SkinManager* skin, const juce::XmlElement* element, PaintedDropDownProps& props)
{
    props = PaintedDropDownProps();
    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = readSkinRectangle (*element, "bounds", props.bounds);
    props.toolTip = element->getStringAttribute ("toolTip");
    props.accessibilityLabel = element->getStringAttribute ("accessibilityLabel");

    readNamedWidgets (
        *element,
        {
            {"label", [&] (const juce::XmlElement& w) { readLabelProps (skin, &w, props.label); }},
            {"labelValue", [&] (const juce::XmlElement& w) { readLabelProps (skin, &w, props.valueLabel); }},
            {"field", [&] (const juce::XmlElement& w) { readFieldBoxProps (&w, props.field); }},
            {"fieldDisabled", [&] (const juce::XmlElement& w) { readFieldBoxProps (&w, props.fieldDisabled); }},
        });
}

std::unique_ptr<ORBPaintedDropDown> createPaintedDropDown (const PaintedDropDownProps& props)
{
    auto control = std::make_unique<ORBPaintedDropDown>();
    control->setBounds (props.bounds);
    // Set before the value label exists, so the value label keeps none of its own.
    control->setTooltip (props.toolTip);
    control->setFieldBox (props.field, true);
    control->setFieldBox (props.fieldDisabled, false);
    control->createNameLabel (props.label);
    control->createValueLabel (props.valueLabel);
    // The new control has no items and no selection; the owner still has to call setItems or
    // enableFreeEntry.
    control->setTooltipText (props.accessibilityLabel);
    return control;
}
