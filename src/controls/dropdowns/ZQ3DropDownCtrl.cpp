/*
 * Shows a list parameter as a box and turns each way of choosing from it into a request that
 * listeners pass on. A click, Return or an arrow key ends in setPendingValueAndNotify, which
 * stores the choice and sends an event but leaves the box alone. The box text changes when
 * setValue stores a new value and valueChanged looks up its label. Popup menu, shared picker and
 * edit box are alternative routes, and showList picks between them. pickerOpen, the picker pointer
 * and the watch together record whether the shared picker is showing this control's list. The skin
 * record must be in place before rebuildBox, which takes its geometry and font from it.
 */
#include "ZQ3DropDownCtrl.h"
#include "controls/ChildSlots.h"
#include "controls/DropDownDecorations.h"
#include "controls/factory/ControlInput.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/picker/PickerWindow.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/texts/StringHelpers.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/FieldBoxProps.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
RectTextButtonShape shape (int type, juce::Rectangle<float> bounds, juce::uint32 colour, float lineThickness = 0.0f)
{
    RectTextButtonShape s;
    s.type = type;
    s.bounds = bounds;
    s.colour = colour;
    s.lineThickness = lineThickness;
    return s;
}

juce::Rectangle<float> inset (float w, float h, float by)
{
    // The size is clamped at zero, so a tiny box gives an empty rectangle and not a negative one:
    // w = 4 with by = 3 would otherwise be -2 wide.
    return {by, by, juce::jmax (0.0f, w - 2.0f * by), juce::jmax (0.0f, h - 2.0f * by)};
}
} // namespace

ZQ3DropDownCtrl::ZQ3DropDownCtrl() { setWantsKeyboardFocus (true); }

ZQ3DropDownCtrl::~ZQ3DropDownCtrl()
{
    // The picker can outlive this control and holds plain pointers to it and to its watch, so both
    // are withdrawn before the members go.
    detachFromPicker();
    if (box != nullptr)
        box->removeListener (this);
    if (editBox != nullptr)
        editBox->removeListener (this);
}

//==============================================================================
void ZQ3DropDownCtrl::rebuildBox()
{
    juce::String text;
    if (box != nullptr)
    {
        // The text lives only in the button, so it is saved here and given to the new one. Without
        // this a resize would blank the box until the next value arrives.
        text = box->getLabelText();
        box->removeListener (this);
        removeChildComponent (box.get());
        box.reset();
    }

    const auto& d = props.dropdown;
    const float w = d.bounds.getWidth();
    const float h = d.bounds.getHeight();

    box = std::make_unique<RectTextButton>();
    box->setBounds (d.bounds.toNearestInt());
    // The box leaves the keyboard to the control itself, whose keyPressed handles the arrows,
    // Return and the menu key.
    box->setWantsKeyboardFocus (false);
    box->addListener (this);

    RectTextButtonLabel label;
    label.colour = 0xFFE8E8E8;
    label.justification = juce::Justification::centred;
    label.font = d.font;
    label.fontSize = d.fontSize;
    label.rectangle = inset (w, h, 3.0f);
    label.useDropShadow = 0;

    // The arrow sits inside the label's area: the text area (5 in from the label's sides)
    // ends where the arrow begins, so a value text is never drawn under it.
    const float t = juce::jmax (0.0f, (h - 6.0f) / 3.0f);
    // The arrow is 2t wide and t high, centred vertically, with a gap of 2t to the inner edge. For
    // a box of 120 by 30, t is 8, so the arrow starts at x = 85, y = 11 and is 16 by 8; it ends at
    // 101, 16 short of the inner edge at 117.
    const juce::Rectangle<float> arrow ((w - 6.0f) + 3.0f - 4.0f * t, ((h - 6.0f) - t) / 2.0f + 3.0f, 2.0f * t, t);
    // In the same example the label's right side moves to 90, so its text ends at 85. The lower
    // limit matters on a narrow box, where setRight would otherwise push the left side along too.
    if (d.drawArrow)
        label.rectangle.setRight (juce::jmax (label.rectangle.getX(), arrow.getX() + 5.0f));
    box->setButtonLabel (label);

    const auto outer = inset (w, h, 2.0f);
    const auto inner = inset (w, h, 3.0f);
    // The inner rectangle is one pixel smaller on each side than the outer, so the grey remains
    // visible as a thin frame around the black.
    box->addStateShape (RectTextButton::stateNormal, shape (RectTextButtonShape::rectFill, outer, 0xFF4D4D4D));
    box->addStateShape (RectTextButton::stateNormal, shape (RectTextButtonShape::rectFill, inner, 0xFF000000));
    for (int state : {RectTextButton::stateOver, RectTextButton::stateDown})
    {
        box->addStateShape (state, shape (RectTextButtonShape::rectFill, inner, 0xFF000000));
        box->addStateShape (state, shape (RectTextButtonShape::rectLine, outer, 0xFF00CCFF, 1.0f));
    }

    if (d.drawArrow)
    {
        box->addStateShape (RectTextButton::stateNormal, shape (RectTextButtonShape::downArrow, arrow, 0xFF666666));
        box->addStateShape (RectTextButton::stateOver, shape (RectTextButtonShape::downArrow, arrow, 0xFF00CCFF));
        box->addStateShape (RectTextButton::stateDown, shape (RectTextButtonShape::downArrow, arrow, 0xFF00CCFF));
    }

    box->setText (text);
    addAndMakeVisible (*box);
    // Adding the new box puts it in front of its ordinary siblings, so an edit box over the same
    // area is raised again, without taking the focus.
    if (editBox != nullptr)
        editBox->toFront (false);
}

void ZQ3DropDownCtrl::showList()
{
    if (editMode != 0)
    {
        if (editBox == nullptr)
            return;
        // Editing starts from what the box shows, including a number prefix if there is one. No
        // notification is sent, because labelTextChanged would take it for typed input and hide
        // the edit box.
        editBox->setText (getDisplayedText(), juce::dontSendNotification);
        editBox->setVisible (true);
        editBox->showEditor();
        return;
    }

    juce::Array<ValueLabel> labels;
    getValueLabelList (labels);
    // This is the stored value, not the pending one, so an unconfirmed choice is not marked as
    // current in the list.
    const auto current = getValue();

    // With a picker set, 40 labels open it and 39 open the menu unless Shift is held. Without a
    // picker, or once it has been deleted, the menu takes lists of any length.
    if (picker != nullptr && (labels.size() >= pickerThreshold || juce::ModifierKeys::currentModifiers.isShiftDown()))
        showPicker (labels, current);
    else
        showPopup (labels, current);
}

std::vector<PickerCategoryItem> ZQ3DropDownCtrl::categoryJumps (int count)
{
    std::vector<int> starts;
    if (count <= 99)
        starts = {1, 25, 50, 75};
    else if (count <= 199)
        starts = {1, 50, 100, 150};
    else
        starts = {1, 128, 256, 384, 512};

    // The text counts from 1 and the index from 0: a count of 150 gives "1", "50", "100" and "150"
    // with indexes 0, 49, 99 and 149.
    std::vector<PickerCategoryItem> jumps;
    for (const int first : starts)
        jumps.push_back ({juce::String (first), first - 1});
    return jumps;
}

void ZQ3DropDownCtrl::showPicker (const juce::Array<ValueLabel>& labels, juce::int16 current)
{
    const int n = labels.size();

    juce::StringArray numbers;
    makeNumberedNames (n, "  ", "  ", numbers);

    std::vector<ScrollableListItem> items (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        auto& item = items[static_cast<size_t> (i)];
        // The id is the parameter value, not the row, so changeListenerCallback can use the
        // picker's result directly. The popup menu works with row numbers instead.
        item.id = labels[i].value;
        item.numberText = numbers[i];
        item.numberJustification = juce::Justification::centred;
        item.nameText = labels[i].label.trim();
        item.nameJustification = juce::Justification::centredLeft;
        if (auto* drawable = static_cast<const juce::Drawable*> (labels[i].data))
            item.image = drawable->createCopy();
    }

    picker->setCategoryItems (categoryJumps (n));
    picker->setListLayout (0, 1);
    picker->showList (this, items, {}, current, {});
    picker->setManageVisible (false);
    picker->setRefreshVisible (false);
    picker->setFilterMode (filterMode != 0, filterIndex);

    // The amp type list offers to keep the cabinet with the new amp.
    if (effectTypeForBlock (getBlockId()) == 10 && getParameterId() == 10)
        picker->setCabLockVisible (true);

    // The flag is set after showList returns and the watch is added last, so a visibility change
    // during opening cannot leave the flag cleared.
    pickerOpen = true;
    picker->addComponentListener (&pickerWatch);
}

void ZQ3DropDownCtrl::showPopup (const juce::Array<ValueLabel>& labels, juce::int16 current)
{
    juce::PopupMenu menu;
    for (int i = 0; i < labels.size(); ++i)
    {
        juce::PopupMenu::Item item (labels[i].label);
        // Menu ids start at 1 because PopupMenu reports 0 when it is dismissed without a choice.
        item.itemID = i + 1;
        item.isEnabled = true;
        item.isTicked = labels[i].value == current;
        if (auto* drawable = static_cast<const juce::Drawable*> (labels[i].data))
            item.image = drawable->createCopy();
        menu.addItem (std::move (item));
    }

    // The control may be deleted while the menu is up, so nothing of it is touched afterwards
    // until this pointer has been checked. The labels belong to the caller's stack frame and stay
    // valid meanwhile.
    juce::Component::SafePointer<ZQ3DropDownCtrl> safeThis (this);
    const int result = UiServices::get().showPopupMenu (menu, box.get());
    if (safeThis == nullptr || result <= 0 || result > labels.size())
        return;

    // The result is turned back into a row and then a value: result 3 requests labels[2].value.
    setPendingValueAndNotify (labels[result - 1].value);
}

// Visibility alone is not enough, since the shared picker may be showing another control's list;
// the flag ties it to this one.
bool ZQ3DropDownCtrl::isPickerOpen() const
{
    // A picker closed by someone else clears pickerOpen through the watch.
    return pickerOpen && picker != nullptr && picker->isVisible();
}

void ZQ3DropDownCtrl::closePopup()
{
    if (isPickerOpen())
        closeList();
}

bool ZQ3DropDownCtrl::closeList()
{
    // This must be read before the flag is cleared, because isPickerOpen depends on it. The watch
    // is then removed, so the hiding below does not call back into it.
    const bool open = isPickerOpen();
    pickerOpen = false;
    if (picker != nullptr)
        picker->removeComponentListener (&pickerWatch);
    if (!open)
        return false;
    picker->closePicker();
    // JUCE expects a component to be showing when it grabs the focus, so a hidden control skips
    // this.
    if (isShowing())
        grabKeyboardFocus();
    return true;
}

void ZQ3DropDownCtrl::setPicker (PickerWindow* newPicker)
{
    // Setting the same picker again leaves an open list open. For a different one,
    // detachFromPicker must run before the pointer is replaced, as it works on the old picker.
    if (picker.getComponent() == newPicker)
        return;
    detachFromPicker();
    picker = newPicker;
}

PickerWindow* ZQ3DropDownCtrl::getPicker() const noexcept { return picker.getComponent(); }

// Unlike closeList this does not take the focus back, which suits the destructor. If the picker is
// already deleted, the pointer is null and only the flag is cleared.
void ZQ3DropDownCtrl::detachFromPicker()
{
    if (auto* p = picker.getComponent())
    {
        if (isPickerOpen())
            p->closePicker();
        p->removeChangeListener (this);
        p->removeComponentListener (&pickerWatch);
    }
    pickerOpen = false;
}

void ZQ3DropDownCtrl::PickerWatch::componentVisibilityChanged (juce::Component& component)
{
    // Becoming visible is ignored. Hiding ends the watch, which serves one opening and is added
    // again by showPicker.
    if (!component.isVisible())
    {
        owner.pickerOpen = false;
        component.removeComponentListener (this);
    }
}

void ZQ3DropDownCtrl::PickerWatch::componentBeingDeleted (juce::Component& component)
{
    owner.pickerOpen = false;
    component.removeComponentListener (this);
}

void ZQ3DropDownCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* p = picker.getComponent();
    // Results from anything but the current picker are ignored, such as a late message from one
    // that has been replaced.
    if (p == nullptr || source != static_cast<juce::ChangeBroadcaster*> (p))
        return;

    int id = 0;
    const int code = p->getResult (id);
    if (code == PickerWindow::resultClosed)
    {
        closeList();
        notify (ORBEvent::focus, false, 0);
    }
    else if (code == PickerWindow::resultChosen)
    {
        setPendingValueAndNotify (static_cast<juce::int16> (id));
        // A pinned picker stays open after a choice, so several values can be requested in turn
        // from the same list.
        if (!p->isPinned())
            closeList();
    }
}

void ZQ3DropDownCtrl::makeEditable()
{
    // Editing is switched on once and for good; repeated calls keep the existing edit box and any
    // text being typed.
    if (editMode != 0)
        return;
    editMode = 1;

    if (editBox != nullptr)
    {
        editBox->hideEditor (true);
        editBox->removeListener (this);
        removeChildComponent (editBox.get());
    }

    const auto& d = props.dropdown;
    editBox = std::make_unique<ORBLabelComponent>();
    editBox->juce::Component::setName ("EditBox");
    editBox->setBounds (d.bounds.toNearestInt());
    editBox->setText ({}, juce::dontSendNotification);
    editBox->setFont (d.font.withHeight (limitFontHeight (d.fontSize)));
    editBox->setColour (juce::Label::textColourId, juce::Colours::black);
    editBox->setJustificationType (juce::Justification::centred);
    editBox->addListener (this);
    // A single click starts editing and a double click does not. The last argument means that
    // losing the focus keeps the typed text instead of discarding it.
    editBox->setEditable (true, false, false);
    editBox->setAlwaysOnTop (true);
    // The edit box is added hidden, and showList reveals it when needed.
    addChildComponent (*editBox);
    editBox->toFront (false);
}

void ZQ3DropDownCtrl::selectItemByText (const juce::String& text)
{
    juce::Array<ValueLabel> labels;
    getValueLabelList (labels);
    // The comparison is with the bare label, without the number prefix of a numbered control. With
    // duplicate labels the first wins, and with no match the value stays as it was.
    for (const auto& l : labels)
        if (l.label == text)
        {
            setValue (l.value);
            return;
        }
}

juce::String ZQ3DropDownCtrl::getDisplayedText() const { return box != nullptr ? box->getLabelText() : juce::String(); }

void ZQ3DropDownCtrl::setDisplayText (const juce::String& text)
{
    // This text is temporary: the next valueChanged replaces it with the label of the value.
    if (box != nullptr)
        box->setText (text);
}

void ZQ3DropDownCtrl::setTextColour (juce::Colour colour)
{
    if (box == nullptr)
        return;
    auto label = box->getButtonLabel();
    // Asked on every tick: an unchanged colour draws nothing anew.
    if (label.colour == colour.getARGB())
        return;
    // Only the colour of the copied label changes, so font and text area survive. A rebuild
    // returns to the default light grey until this is called again.
    label.colour = colour.getARGB();
    box->setButtonLabel (label); // repaints the box
}

void ZQ3DropDownCtrl::setPendingValueAndNotify (juce::int16 value)
{
    // The value is stored before the event goes out, so a listener that calls getPendingValue in
    // its callback gets the new choice.
    pendingValue = value;
    notify (ORBEvent::valueChanged, false, 0);
}

void ZQ3DropDownCtrl::setNumbered (bool shouldBeNumbered)
{
    if (numbered == shouldBeNumbered)
        return;
    numbered = shouldBeNumbered;
    valueChanged();
}

// The labels let clicks through to the drop-down.
void ZQ3DropDownCtrl::setLabelProps (const LabelProps& labelProps)
{
    replaceChildLabel (*this, nameLabel, labelProps, nullptr);
}

void ZQ3DropDownCtrl::setLabelImageProps (const LabelProps& labelProps)
{
    replaceChildLabel (*this, labelImageLabel, labelProps, nullptr);
}

void ZQ3DropDownCtrl::setLabelImageDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    if (labelImageLabel != nullptr)
        labelImageLabel->setBackgroundDrawable (drawable, placement);
}

void ZQ3DropDownCtrl::setModifierGlyph (const ModifierGlyph& glyph)
{
    // Placement uses the box bounds of the current record, so the record has to be set first.
    modifierGlyph = DropDownDecorations::placeGlyph (glyph, props.dropdown.bounds);
    repaint();
}

void ZQ3DropDownCtrl::setDropdownSize (int width, int height)
{
    setSize (width, height);
    // Only the size changes, the box keeps its position. This comes before rebuildBox, which reads
    // these bounds.
    props.dropdown.bounds.setSize (static_cast<float> (width), static_cast<float> (height));
    rebuildBox();
    if (editBox != nullptr)
        editBox->setBounds (props.dropdown.bounds.toNearestInt());
}

// The position follows the stored value, so repeated arrow presses start from the same item until
// setValue has stored a new one.
int ZQ3DropDownCtrl::currentPosition() { return indexOfValueLabel (getValue()); }

void ZQ3DropDownCtrl::selectNextItem()
{
    juce::Array<juce::int16> values;
    getValueLabelValues (values);
    int p = currentPosition() + 1;
    // Stepping past the end wraps to the start: with five values, position 4 gives 5 and then 0.
    // An empty list fails the range check below and requests 0.
    if (p >= values.size())
        p = 0;
    setPendingValueAndNotify (juce::isPositiveAndBelow (p, values.size()) ? values[p] : juce::int16 (0));
}

void ZQ3DropDownCtrl::selectPreviousItem()
{
    juce::Array<juce::int16> values;
    getValueLabelValues (values);
    int p = currentPosition() - 1;
    // The mirror case: from position 0 of five values, -1 becomes 4. With an empty list it stays
    // -1, and 0 is requested.
    if (p < 0)
        p = values.size() - 1;
    setPendingValueAndNotify (juce::isPositiveAndBelow (p, values.size()) ? values[p] : juce::int16 (0));
}

//==============================================================================
void ZQ3DropDownCtrl::setValue (juce::int16 value)
{
    // The value is stored first because valueChanged reads it back through getValue.
    ORBEffectParam_Impl::setValue (value);
    valueChanged();
}

void ZQ3DropDownCtrl::updateFromDevice (int value, int, const juce::String&)
{
    // The position and text are not used; the box text is looked up from the value.
    setValue (static_cast<juce::int16> (value));
}

juce::Component* ZQ3DropDownCtrl::getNameLabel() { return nameLabel.get(); }

void ZQ3DropDownCtrl::valueChanged()
{
    const int v = getValue();

    DropDownDecorations::showLabelImage (labelImageLabel.get(), props.labelImages, v, props.labelImage.bounds);

    auto text = getLabelForValue (static_cast<juce::int16> (v));
    if (numbered)
    {
        // Numbers are padded to the width of the label count so that they line up: with 128
        // labels, value 4 is shown as "005: " and its label. The number is the value plus one, not
        // the row.
        const int digits = juce::String (getValueLabelCount()).length();
        text = juce::String (v + 1).paddedLeft ('0', digits) + ": " + text;
    }

    // A value may arrive before rebuildBox has made the box. The box then stays without text until
    // the next valueChanged.
    if (box != nullptr)
    {
        box->setText (text);
        box->setValue (static_cast<juce::int16> (v));
    }
}

void ZQ3DropDownCtrl::nameChanged()
{
    if (nameLabel != nullptr)
        nameLabel->setText (ORBEffectParam::getName(), juce::dontSendNotification);
}

//==============================================================================
void ZQ3DropDownCtrl::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled())
        notifyPress (*this, e);
}

void ZQ3DropDownCtrl::paint (juce::Graphics& g)
{
    DropDownDecorations::paintGlyph (g, modifierGlyph, hasModifier(), isModifierEnabled());
}

bool ZQ3DropDownCtrl::keyPressed (const juce::KeyPress& key)
{
    // Answering false lets the key travel on to the parent component.
    if (!isEnabled())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey)
    {
        selectPreviousItem();
        return true;
    }
    if (code == juce::KeyPress::downKey)
    {
        selectNextItem();
        return true;
    }

    if (isModifierMenuKey (key))
        return requestModifierMenu (*this);

    if (code == juce::KeyPress::returnKey)
        showList();
    // Return also ends here after opening the list, so the parent still gets that key.
    return false;
}

void ZQ3DropDownCtrl::focusGained (FocusChangeType cause) { notifyFocusTaken (*this, cause); }

void ZQ3DropDownCtrl::buttonClicked (juce::Button* button)
{
    if (button == box.get() && isEnabled())
        showList();
}

void ZQ3DropDownCtrl::labelTextChanged (juce::Label* label)
{
    if (label == nullptr || label != editBox.get())
        return;
    editBox->setVisible (false);
    // The text is stored before the event because getText and getFloatValue answer from it. The
    // box itself does not change here.
    editedText = label->getText();
    notify (ORBEvent::valueTyped, false, 0);
}

void ZQ3DropDownCtrl::editorHidden (juce::Label* label, juce::TextEditor&)
{
    // This also covers an edit that ends without a change, such as with Escape, when
    // labelTextChanged is not called.
    if (label != nullptr && label == editBox.get())
        editBox->setVisible (false);
}

//==============================================================================
void readZQ3DropDownCtrlProps (const SkinManager* skin, const juce::XmlElement* element, ZQ3DropDownCtrlProps& props)
{
    props = ZQ3DropDownCtrlProps();
    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = readSkinRectangle (*element, "bounds", props.bounds);

    // Every child is offered to the reader in document order, because valueChanged later picks a
    // picture from this list using the value.
    for (auto* child : element->getChildIterator())
        DropDownDecorations::readLabelImage (skin, *child, props.labelImages);

    const auto readDropdown = [&] (const juce::XmlElement& w)
    {
        auto& d = props.dropdown;
        d = DropDownWidgetProps();
        d.bounds = parseSkinRectangleF (w.getStringAttribute ("bounds"));
        d.drawArrow = readSkinFlag (w, "drawArrow");
        if (w.hasAttribute ("master_label_font"))
            d.font = skin->getFont (w.getStringAttribute ("master_label_font"), d.font.getHeight());
        const auto size = w.getStringAttribute ("master_label_font_size");
        // An absent or empty size keeps the default of 18.
        if (size.isNotEmpty())
            d.fontSize = readSkinFloat (w, "master_label_font_size", d.fontSize);
    };

    readNamedWidgets (*element,
                      {
                          {"dropdown", readDropdown},
                          {"label", [&] (const auto& w) { readLabelProps (skin, &w, props.label); }},
                          {"labelImage", [&] (const auto& w) { readLabelProps (skin, &w, props.labelImage); }},
                          {"modifier", [&] (const auto& w) { props.modifier = DropDownDecorations::readGlyph (&w); }},
                      });
}

std::unique_ptr<ZQ3DropDownCtrl> createZQ3DropDownCtrl (const ZQ3DropDownCtrlProps& props)
{
    auto control = std::make_unique<ZQ3DropDownCtrl>();
    // The record goes in first, since the box and the glyph placement below both read it. No value
    // is set here, so the box has no text until one arrives.
    control->setProps (props);
    control->setBounds (props.bounds);
    control->rebuildBox();
    control->setLabelProps (props.label);
    control->setLabelImageProps (props.labelImage);
    control->setModifierGlyph (props.modifier);
    control->repaint();
    return control;
}

//==============================================================================
void ZQ3DropDownCtrl::applyDeviceValue (const ParameterValueInfo& info)
{
    ORBEffectParam::applyDeviceValue (info);
    // Going through setValue refreshes the text and picture along with the stored value.
    setValue (static_cast<juce::int16> (info.intValue));
}

// The item chosen in the picker, before the device has confirmed it.
std::optional<SentValue> ZQ3DropDownCtrl::shownValueForDevice() { return SentValue::plain (getPendingValue()); }
