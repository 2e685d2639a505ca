// The send dialogs of cbDevice: built from the tool skin, run through runDialog.
#include "updates/tool/device/cbDevice.h"

#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/dropdowns/ORBPaintedDropDown.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "updates/panels/cbMultiFirmwarePanel.h"

namespace
{
const char* const warningTitle = "ZQ3-Edit";
// Serves both as the caption of the bank button before a choice and as the warning shown when Send
// is pressed without one.
const char* const chooseDestinationText = "Please select a destination.";

// May return null, which buildDialog accepts. The name is set through juce::Component explicitly,
// since that is the name findDialogWidget compares.
std::unique_ptr<ORBLabelComponent> makeLabel (const SkinManager* skin, const juce::XmlElement* widget,
                                              const juce::String& name)
{
    LabelProps props;
    readLabelProps (skin, widget, props);
    std::unique_ptr<ORBLabelComponent> label (createLabel (props));
    if (label != nullptr)
        label->juce::Component::setName (name);
    return label;
}

std::unique_ptr<ORBPaintedDropDown> makeDropDown (const SkinManager* skin, const juce::XmlElement* widget,
                                                  const juce::String& name)
{
    auto dd = std::make_unique<ORBPaintedDropDown>();
    dd->juce::Component::setName (name);
    // The bounds come first, because the field box and the value label below are both sized from
    // getLocalBounds. A drop-down placed at 120, 40 with size 80 by 20 gives them 0, 0, 80, 20.
    dd->setBounds (parseSkinRectangle (widget->getStringAttribute ("bounds")));
    FieldBoxProps box;
    readFieldBoxProps (widget, box);
    box.bounds = dd->getLocalBounds().toFloat();
    dd->setFieldBox (box, true);
    LabelProps value;
    readLabelProps (skin, widget, value);
    // Replaces whatever bounds readLabelProps took from the skin, so the value fills the drop-down
    // in its own coordinates.
    value.bounds = dd->getLocalBounds();
    dd->createValueLabel (value);
    return dd;
}

// Accepts null because a skin may leave out a label; the callers can then set their texts without
// checking each widget.
void setText (ORBLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}

// A button carries its text twice, as the button's own text and in an optional separate label.
// Both are set so that they cannot disagree.
void setButtonLabel (ORBDrawableButton* button, const juce::String& text)
{
    if (button == nullptr)
        return;
    button->setButtonText (text);
    if (auto* label = button->getLabel())
        label->setText (text, juce::dontSendNotification);
}

// Sets the entered value and the displayed text together. confirmCabDestination reads the
// displayed one, so the two must match.
void showSlotText (ORBPaintedDropDown* dd, const juce::String& text)
{
    if (dd == nullptr)
        return;
    dd->setEnteredValue (text, false);
    dd->setDisplayText (text);
}

/** The id of the item a drop-down shows, 0 when none. */
int selectedItemId (const ORBPaintedDropDown* dd)
{
    if (dd == nullptr)
        return 0;
    const auto* item = dd->getItem (dd->getSelectedIndex());
    // The result is the item's id and not its index. A negative id is raised to 0, so 0 can mean
    // no selection as well as an item with that id.
    return item != nullptr ? juce::jmax (0, item->id) : 0;
}

// A missing box counts as unticked, so a cab dialog without checkUser takes the scratchpad path.
bool isTicked (const ORBCheckBox* box) { return box != nullptr && box->getToggleState(); }
} // namespace

cbDevice::SendDialogWidgets::SendDialogWidgets() = default;
cbDevice::SendDialogWidgets::~SendDialogWidgets() { clear(); }

// Leaves each pointer null, so buildDialog can fill the same struct again and a section that is
// now absent leaves nothing behind.
void cbDevice::SendDialogWidgets::clear()
{
    // Children go before the dialog that holds them.
    labelFileName.reset();
    labelFileType.reset();
    labelInfo.reset();
    labelDirections.reset();
    labelWarning.reset();
    labelBackground.reset();
    btnSend.reset();
    btnCancel.reset();
    btnBank.reset();
    checkUser.reset();
    checkScratchpad.reset();
    ddBank.reset();
    ddSlot.reset();
    ddScratchpad.reset();
    dialog.reset();
}

// The four sections are independent: a missing one leaves only its own dialog absent. A second
// call destroys the earlier widgets, so pointers from getDialog and findDialogWidget do not
// survive it, and applyLookAndFeel has to be called again for the new dialogs.
void cbDevice::buildSendDialogs (const SkinManager* skin)
{
    multiFirmwarePanel->buildFromSkin (skin);
    buildDialog (skin, "SendFileSystem", "System Dialog", systemDialog);
    buildDialog (skin, "SendFileBank", "Bank Dialog", bankDialog);
    buildDialog (skin, "SendFileCab", "Cab File Dialog", cabDialog);
    buildDialog (skin, "InformationDlg", "Information Dialog", informationDialog);
}

void cbDevice::buildDialog (const SkinManager* skin, const char* sectionName, const char* componentName,
                            SendDialogWidgets& out)
{
    // Cleared before the section is looked up, so a null skin or a missing section ends with no
    // dialog instead of the previous one.
    out.clear();

    const auto* section = skin != nullptr ? skin->getSection (sectionName) : nullptr;
    if (section == nullptr)
        return;

    out.dialog = std::make_unique<juce::Component> (componentName);
    out.dialog->setSize (section->getIntAttribute ("width"), section->getIntAttribute ("height"));

    // Widgets are added in the order of the skin, and later ones lie in front of earlier ones.
    // Each lambda fills one slot and notes the result in made; a repeated name replaces the widget
    // made before it.
    for (auto* w : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        juce::Component* made = nullptr;
        auto label = [&] (std::unique_ptr<ORBLabelComponent>& slot)
        {
            slot = makeLabel (skin, w, name);
            made = slot.get();
        };
        auto button = [&] (std::unique_ptr<ORBDrawableButton>& slot)
        {
            slot = createDrawableButtonFromSkin (skin, w, name, this, false);
            // The attribute is tested first, so a button without labelText keeps the text its
            // factory gave it.
            if (slot != nullptr && w->hasAttribute ("labelText"))
                setButtonLabel (slot.get(), w->getStringAttribute ("labelText"));
            made = slot.get();
        };
        auto check = [&] (std::unique_ptr<ORBCheckBox>& slot, bool ticked)
        {
            slot = createCheckBoxFromSkin (skin, w);
            if (slot != nullptr)
            {
                slot->setName (name);
                // Both boxes share one radio group inside one parent, so ticking one unticks the
                // other. User starts ticked, and the listener is added last so that building the
                // dialog triggers no callback.
                slot->setRadioGroupId (userRadioGroup, juce::dontSendNotification);
                slot->setToggleState (ticked, juce::dontSendNotification);
                slot->addListener (this);
            }
            made = slot.get();
        };
        auto dropDown = [&] (std::unique_ptr<ORBPaintedDropDown>& slot)
        {
            slot = makeDropDown (skin, w, name);
            // No null check is needed here: makeDropDown always returns an object, unlike the
            // label and checkbox makers.
            slot->addChangeListener (this);
            made = slot.get();
        };

        // The skin name picks the slot. Names that belong to one dialog also compare the address
        // of out, so a ddBank in the system section is skipped: made stays null and nothing is
        // added.
        if (name == "labelFileName")
            label (out.labelFileName);
        else if (name == "labelFileType")
            label (out.labelFileType);
        else if (name == "labelInfo")
            label (out.labelInfo);
        else if (name == "labelDirections")
            label (out.labelDirections);
        else if (name == "labelWarning")
            label (out.labelWarning);
        else if (name == "labelBackground")
            label (out.labelBackground);
        else if (name == "btnSend")
            button (out.btnSend);
        else if (name == "btnCancel")
            button (out.btnCancel);
        else if (name == "btnBank" && &out == &bankDialog)
        {
            button (out.btnBank);
            // Runs after the lambda, so the prompt replaces any labelText from the skin.
            setButtonLabel (out.btnBank.get(), chooseDestinationText);
        }
        else if (name == "checkUser" && &out == &cabDialog)
            check (out.checkUser, true);
        else if (name == "checkScratchpad" && &out == &cabDialog)
            check (out.checkScratchpad, false);
        else if (name == "ddBank" && &out == &cabDialog)
            dropDown (out.ddBank);
        else if (name == "ddScratchpad" && &out == &cabDialog)
            dropDown (out.ddScratchpad);
        else if (name == "ddSlot" && &out == &cabDialog)
        {
            dropDown (out.ddSlot);
            out.ddSlot->enableFreeEntry();
            // The filter limits the characters but not the value: an empty field, 0 or 999 can
            // still be entered, which is why confirmCabDestination checks the range.
            out.ddSlot->setEntryRestrictions ("0123456789");
            showSlotText (out.ddSlot.get(), "1");
        }

        // Null when the name is unknown, does not belong to this dialog, or its factory produced
        // nothing. The dialog only refers to the child; the slot in out owns it.
        if (made != nullptr)
            out.dialog->addAndMakeVisible (*made);
    }
    // The grey strip lies behind the buttons.
    if (out.labelBackground != nullptr)
        out.labelBackground->toBack();
}

// The cast to const selects the overload below; without it the method would call itself forever.
// Removing const from the result is valid because this object is not const here.
cbDevice::SendDialogWidgets& cbDevice::widgetsOf (Dialog which)
{
    return const_cast<SendDialogWidgets&> (static_cast<const cbDevice&> (*this).widgetsOf (which));
}

const cbDevice::SendDialogWidgets& cbDevice::widgetsOf (Dialog which) const
{
    switch (which)
    {
        case Dialog::system:
            return systemDialog;
        case Dialog::bank:
            return bankDialog;
        case Dialog::cab:
            return cabDialog;
        case Dialog::information:
        default:
            return informationDialog;
    }
}

juce::Component* cbDevice::getDialog (Dialog which) const { return widgetsOf (which).dialog.get(); }

// Looks at direct children only and returns the first match. The result still belongs to the
// device.
juce::Component* cbDevice::findDialogWidget (Dialog which, const juce::String& name) const
{
    if (auto* dialog = getDialog (which))
        for (auto* child : dialog->getChildren())
            if (child->getName() == name)
                return child;
    return nullptr;
}

// The dialogs keep a plain pointer, so the look and feel must outlive them or be replaced with
// null first. Children without one of their own take it from the dialog. Dialogs built after this
// call do not get it.
void cbDevice::applyLookAndFeel (juce::LookAndFeel* lookAndFeel)
{
    for (auto* d : {&systemDialog, &bankDialog, &cabDialog, &informationDialog})
        if (d->dialog != nullptr)
            d->dialog->setLookAndFeel (lookAndFeel);
}

//==============================================================================
int cbDevice::runDialog (juce::Component& dialog, const juce::String& title)
{
    launchOptions.dialogTitle = title;
    // Lent and not handed over: the widget struct owns the dialog and shows it again on the next
    // run, so the window must not delete it.
    launchOptions.content.setNonOwned (&dialog);
#if JUCE_MODAL_LOOPS_PERMITTED
    // Blocks until the window leaves its modal state; endDialog supplies the code returned here.
    // The button callbacks run inside this call.
    const int code = launchOptions.runModal();
#else
    // Without modal loops nothing is shown, and the answer is the same as Cancel, so nothing is
    // sent without consent.
    const int code = 0;
#endif
    // Takes the borrowed pointer back, so the options do not refer to a dialog that a later
    // rebuild destroys.
    launchOptions.content.setNonOwned (nullptr);
    return code;
}

// A dialog the skin lacks answers 0, which callers see as a cancel. Any nonzero code becomes 1, so
// the ask methods have just two results.
int cbDevice::run (SendDialogWidgets& widgets, const juce::String& title)
{
    if (widgets.dialog == nullptr)
        return 0;
    // Emptied before the run, so afterwards a value means one of the dialog's own buttons closed
    // it, and none means it went away otherwise.
    closedCode.reset();
    return runDialog (*widgets.dialog, title) != 0 ? 1 : 0;
}

void cbDevice::endDialog (juce::Component* dialog, int code)
{
    // Recorded before the window is looked for, so the code is kept even when the dialog sits in
    // no DialogWindow, as when an overridden runDialog opens none.
    closedCode = code;
    if (dialog == nullptr)
        return;
    if (auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (code);
}

int cbDevice::askSystemRestore (juce::uint8 modelId, const juce::String& fileName, const juce::String& warning)
{
    setText (systemDialog.labelFileName.get(), fileName);
    setText (systemDialog.labelFileType.get(), "You have selected an " + modelName (modelId) + " System Backup file.");
    setText (systemDialog.labelInfo.get(), warning);
    return run (systemDialog, "Transmit System File");
}

int cbDevice::askBankDestination (juce::uint8 modelId, ToolFileKind kind, const juce::String& fileName,
                                  const juce::String& warning, const juce::StringArray& destinations,
                                  juce::int32& destinationIndex)
{
    // Kept in a member because showBankDestinationMenu needs the list while the modal run below is
    // in progress.
    bankDestinations = destinations;
    // -1 means nothing chosen yet, and confirmBankDestination refuses to close with it.
    selectedBankIndex = -1;

    juce::String title = "Transmit Bank File", typeText = "unknown bank file type";
    bool offerChoice = false;
    switch (kind)
    {
        case toolFilePresetBank:
            typeText = "Bank file";
            // A choice is offered from two destinations up. With one or none the button is hidden
            // and index 0 is used.
            offerChoice = destinations.size() >= 2;
            break;
        case toolFileAllPresetBanks:
            title = "Transmit All Banks File";
            typeText = "'All Preset Banks' file";
            break;
        case toolFileFactoryBanks:
            title = "Transmit Factory Banks File";
            typeText = "'Factory Preset Banks' file";
            break;
        case toolFileCabBank:
            title = "Transmit Cab Bank File";
            typeText = "Cab Bank file";
            offerChoice = destinations.size() >= 2;
            break;
        case toolFileAllCabBanks:
            title = "Transmit All Cab Banks File";
            typeText = "'All Cab Banks' file";
            break;
        default:
            break;
    }
    // Without a choice to make, index 0 lets Send pass at once. This also covers the kinds that
    // fill all banks and a kind the switch does not know.
    if (!offerChoice)
        selectedBankIndex = 0;

    setText (bankDialog.labelFileName.get(), fileName);
    setText (bankDialog.labelFileType.get(), modelName (modelId) + " " + typeText);
    setText (bankDialog.labelInfo.get(), warning);
    // The button still shows the destination picked in the previous run, so its caption is put
    // back to match the index of -1.
    setButtonLabel (bankDialog.btnBank.get(), chooseDestinationText);
    if (bankDialog.btnBank != nullptr)
        bankDialog.btnBank->setVisible (offerChoice);

    const int code = run (bankDialog, title);
    // Written on Send only; after a cancel the caller's index is unchanged.
    if (code != 0)
        destinationIndex = selectedBankIndex;
    return code;
}

// The destination works both ways: its values prefill the controls, and on Send it is replaced by
// the user's choice.
int cbDevice::askCabDestination (juce::uint8 modelId, const juce::String& fileName, const juce::StringArray& cabBanks,
                                 CabDestination& destination)
{
    setText (cabDialog.labelFileName.get(), fileName);
    setText (cabDialog.labelFileType.get(), modelName (modelId) + " Cab File");
    highestSlot = highestCabSlot;

    if (cabDialog.ddBank != nullptr)
        cabDialog.ddBank->setNumberedItems (cabBanks);
    if (cabDialog.ddScratchpad != nullptr)
    {
        cabDialog.ddScratchpad->setNumberedItems ({"1", "2"});
        cabDialog.ddScratchpad->setVisible (true);
    }
    if (cabDialog.checkScratchpad != nullptr)
        cabDialog.checkScratchpad->setVisible (true);

    if (destination.toUserLocation)
    {
        // The bank is used as an index into the list just filled, so a value outside it is
        // skipped. With three banks, 0 to 2 are selected and 3 is not.
        if (cabDialog.ddBank != nullptr && destination.bank >= 0 && destination.bank < cabDialog.ddBank->getNumItems())
            cabDialog.ddBank->setSelectedIndex (destination.bank);
        showSlotText (cabDialog.ddSlot.get(), juce::String (destination.slot));
    }
    else if (destination.bank < 2 && cabDialog.ddScratchpad != nullptr)
    {
        cabDialog.ddScratchpad->setSelectedIndex (destination.slot);
    }

    if (cabDialog.checkUser != nullptr)
        cabDialog.checkUser->setEnabled (true);
    // The ticks may date from the previous run, so the enabled states are worked out again before
    // the dialog appears.
    updateCabDestinationControls();

    const int code = run (cabDialog, "Transmit One Cab");
    // confirmedCab is filled by confirmCabDestination just before it closes the dialog with 1.
    // After a cancel the caller's destination stays as it was.
    if (code != 0)
        destination = confirmedCab;
    return code;
}

//==============================================================================
void cbDevice::buttonClicked (juce::Button* button)
{
    // Needed for more than dereferencing: widgets missing from the skin are null pointers, and a
    // null button would match the first of them.
    if (button == nullptr)
        return;
    // These two dialogs have nothing to choose, so Send closes them directly. In the bank and cab
    // dialogs Send goes through a confirm method that can keep the dialog open.
    for (auto* d : {&systemDialog, &informationDialog})
    {
        if (button == d->btnSend.get())
            return endDialog (d->dialog.get(), 1);
        if (button == d->btnCancel.get())
            return endDialog (d->dialog.get(), 0);
    }
    if (button == bankDialog.btnBank.get())
        return showBankDestinationMenu();
    if (button == bankDialog.btnSend.get())
        return confirmBankDestination();
    if (button == bankDialog.btnCancel.get())
        return endDialog (bankDialog.dialog.get(), 0);
    if (button == cabDialog.btnSend.get())
        return confirmCabDestination();
    if (button == cabDialog.btnCancel.get())
        return endDialog (cabDialog.dialog.get(), 0);
    // Both boxes take the same path, because the update reads the current tick and does not depend
    // on which one was clicked.
    if (button == cabDialog.checkUser.get() || button == cabDialog.checkScratchpad.get())
        return updateCabDestinationControls();
}

void cbDevice::showBankDestinationMenu()
{
    juce::PopupMenu menu;
    // Menu ids start at 1, since a popup menu reports 0 when dismissed. Picking the second entry
    // returns 2, which becomes index 1 below.
    for (int i = 0; i < bankDestinations.size(); ++i)
        menu.addItem (i + 1, bankDestinations[i]);
    const int id = UiServices::get().showPopupMenu (menu, bankDialog.btnBank.get());
    // A dismissed menu leaves an earlier choice and its caption in place.
    if (id < 1 || id > bankDestinations.size())
        return;
    selectedBankIndex = id - 1;
    setButtonLabel (bankDialog.btnBank.get(), bankDestinations[selectedBankIndex]);
}

void cbDevice::confirmBankDestination()
{
    // Reached with -1 when several destinations were offered and none was picked. Returning
    // without endDialog keeps the dialog open for another try.
    if (selectedBankIndex < 0)
    {
        UiServices::get().showMessage (UiServices::Icon::warning, warningTitle, chooseDestinationText,
                                       bankDialog.dialog.get());
        return;
    }
    endDialog (bankDialog.dialog.get(), 1);
}

void cbDevice::confirmCabDestination()
{
    // Collected in a local first, so a rejected slot leaves confirmedCab untouched.
    CabDestination chosen;
    chosen.toUserLocation = isTicked (cabDialog.checkUser.get());
    if (chosen.toUserLocation)
    {
        chosen.bank = selectedItemId (cabDialog.ddBank.get());
        const auto typed = cabDialog.ddSlot != nullptr ? cabDialog.ddSlot->getDisplayText().trim() : juce::String();
        // Up to four digits are accepted, which keeps the conversion far from overflow. "0012"
        // gives 12; an empty text, "12a" and "00012" give 0 and fail the range check below, as
        // does "300" when highestSlot is 256.
        const bool digitsOnly = typed.isNotEmpty() && typed.length() <= 4 && typed.containsOnly ("0123456789");
        chosen.slot = digitsOnly ? typed.getIntValue() : 0;
        if (chosen.slot < 1 || chosen.slot > highestSlot)
        {
            UiServices::get().showMessage (
                UiServices::Icon::warning, warningTitle,
                juce::String::formatted ("Please enter a slot between 1 and %d.", highestSlot), cabDialog.dialog.get());
            // Focus can only go to a component that is on screen, so this is skipped when the
            // field is not showing.
            if (cabDialog.ddSlot != nullptr && cabDialog.ddSlot->isShowing())
                cabDialog.ddSlot->grabKeyboardFocus();
            return;
        }
    }
    else
    {
        // The scratchpad has no bank to choose, so the bank is fixed at 0 and the slot is the id
        // of the selected item.
        chosen.bank = 0;
        chosen.slot = selectedItemId (cabDialog.ddScratchpad.get());
    }
    // Stored before the dialog ends, because askCabDestination copies it once the run returns 1.
    confirmedCab = chosen;
    endDialog (cabDialog.dialog.get(), 1);
}

void cbDevice::updateCabDestinationControls()
{
    // The tick on checkUser alone decides: bank, slot and the warning belong to the user location,
    // the scratchpad list to the other, and just one side is enabled at a time.
    const bool toUser = isTicked (cabDialog.checkUser.get());
    if (cabDialog.labelWarning != nullptr)
        cabDialog.labelWarning->setVisible (toUser);
    if (cabDialog.ddBank != nullptr)
        cabDialog.ddBank->setEnabled (toUser);
    if (cabDialog.ddSlot != nullptr)
        cabDialog.ddSlot->setEnabled (toUser);
    if (cabDialog.ddScratchpad != nullptr)
        cabDialog.ddScratchpad->setEnabled (!toUser);
}

void cbDevice::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto* dd : {cabDialog.ddBank.get(), cabDialog.ddScratchpad.get(), cabDialog.ddSlot.get()})
    {
        // The null test comes first, so a drop-down missing from the skin cannot match a null
        // source.
        if (dd == nullptr || source != static_cast<juce::ChangeBroadcaster*> (dd))
            continue;
        // Other events from a matching drop-down end here without changing a value.
        if (dd->getEventCode() != ORBEvent::valueChanged)
            return;
        // The slot field takes free text, so its shown text is written back as the entered value.
        // The two lists select the requested item by its id, and a request that matches no item
        // changes nothing.
        if (dd == cabDialog.ddSlot.get())
            showSlotText (dd, dd->getDisplayText());
        else if (const auto* item = dd->getItem (dd->getRequestedIndex()))
            dd->setSelectedId (static_cast<juce::uint16> (item->id));
        return;
    }
}
