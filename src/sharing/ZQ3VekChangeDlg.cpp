/*
 * Carries a downloaded preset from the sharing browser to the device. sendPresetToDevice keeps the
 * data in pendingPreset and checks it; an audition is pasted at once, while a save opens the slot
 * picker and is pasted later, in pickerResult. Both paths set waiting, which
 * changeListenerCallback clears when the device manager reports the end of a paste. That report
 * arrives only while the browser is shown, because setShown adds and removes the listener.
 */
#include "sharing/ZQ3VekChangeDlg.h"

#include "controls/picker/PickerWindow.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/PanelContext.h"
#include "model/catalogues/PresetLocations.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "platform/UiServices.h"
#include "sharing/VekChangeFileRules.h"

ZQ3VekChangeDlg::ZQ3VekChangeDlg (const PanelContext& panelContext, ScreenHost& screenHost)
    : VekChange (panelContext, screenHost)
    , deviceManager (panelContext.deviceManager)
{
    picker = std::make_unique<PickerWindow> (getWidth(), getHeight(), "PickerWindowVekChange", &panelContext.settings,
                                             &panelContext.skin, &panelContext.imageDepot);
    addChildComponent (*picker);
}

ZQ3VekChangeDlg::~ZQ3VekChangeDlg()
{
    // If destroyed while shown, the browser must leave the manager's listener list, or the manager
    // would call a deleted object.
    if (listening)
        deviceManager.removeChangeListener (this);
}

void ZQ3VekChangeDlg::close()
{
    // From here the end of a running paste goes unheard: setShown removes the listener and
    // resetSearch clears waiting.
    setShown (false);
    resetSearch (false);
    setProductIds ({});
}

void ZQ3VekChangeDlg::resetSearch (bool reset)
{
    waiting = false;
    VekChange::resetSearch (reset);
}

void ZQ3VekChangeDlg::setShown (bool shown)
{
    // The listening flag keeps adding and removing in pairs when the same state is set twice.
    if (shown && !listening)
        deviceManager.addChangeListener (this);
    else if (!shown && listening)
        deviceManager.removeChangeListener (this);
    listening = shown;
    VekChange::setShown (shown);
    if (!shown && picker != nullptr)
        picker->closePicker();
}

void ZQ3VekChangeDlg::slotToBankAndNumber (int index, int& bank, int& number) noexcept
{
    // Slot 130 gives bank 1, number 2, and -5 gives 0/0. Index 16383 would give 127/127, the edit
    // buffer's own address, so slot indices have to stay below it.
    const int n = juce::jmax (0, index);
    bank = n / 128;
    number = n % 128;
}

bool ZQ3VekChangeDlg::sendPresetToDevice (const juce::MemoryBlock& data, bool audition)
{
    // A copy is kept because a save outlasts this call: the data is pasted only once the user has
    // picked a slot.
    pendingPreset = data;

    // A served file is outside input: an error page or another model's preset must not
    // reach the device.
    if (const auto refusal = VekChangeFileRules::checkPresetForDevice (data, versionInfo.modelId); refusal.isNotEmpty())
    {
        reportFailure (refusal);
        return false;
    }

    if (!audition)
    {
        showPresetSlotPicker();
        // False means that no paste has started yet, not that the preset was refused.
        return false;
    }

    if (!deviceManager.pastePreset (editBufferBank, editBufferNumber, &pendingPreset))
        return false;
    waiting = true;
    return true;
}

bool ZQ3VekChangeDlg::confirmSaveToDevice()
{
    if (getCurrentTab() != tabPresets)
        return true;
    PresetState state;
    // A state that cannot be read counts as unedited, so no question is asked then.
    const bool edited = deviceManager.getPresetState (state) && state.getEdited() != 0;
    if (!edited || !context.settings.promptEdited)
        return true;
    // The device manager's own question before a preset change.
    return UiServices::get().askOkCancel (UiServices::Icon::warning, "ZQ3-Edit",
                                          "Do you want to discard unsaved changes?\n"
                                          "If you continue, unsaved changes will be lost.");
}

void ZQ3VekChangeDlg::showPresetSlotPicker()
{
    if (picker == nullptr)
        return;

    juce::int32 current = 0;
    // If the current preset number cannot be read, the list opens with slot 0 as the current one.
    if (!deviceManager.getCurrentPresetNumber (current))
        current = 0;

    // Each slot as the device stores it: a preset in the edit buffer is not in its slot.
    juce::StringArray names;
    deviceManager.getPresetNames (names, false);
    juce::StringArray locations;
    makePresetLocationNames (names.size(), " ", " ", locations);

    std::vector<ScrollableListItem> items;
    items.reserve ((size_t)names.size());
    for (int i = 0; i < names.size(); ++i)
    {
        ScrollableListItem item;
        item.id = i;
        item.numberText = i < locations.size() ? locations[i] : juce::String (i);
        item.numberJustification = juce::Justification::centred;
        item.nameText = names[i].trim();
        item.nameJustification = juce::Justification::centredLeft;
        // Bands alternate in groups of four: slots 0 to 3 are banded, 4 to 7 are not, 8 to 11 are
        // again.
        item.banded = ((i / 4) % 2) == 0;
        item.bandColour = pickerBandColour;
        items.push_back (item);
    }

    picker->setListLayout (2, pickerRowsPerColumn);
    picker->showList (this, items, {}, current, {});
    picker->setSaveMode (true);
}

void ZQ3VekChangeDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    VekChange::changeListenerCallback (source);

    if (source == &deviceManager)
    {
        // The notification does not say who started the paste; waiting limits the reaction to one
        // begun here.
        if (deviceManager.getNotificationCode() == notifyPastePresetEnded && waiting)
        {
            waiting = false;
            setControlsEnabled (true);
        }
    }
    else if (picker != nullptr && source == picker.get())
    {
        pickerResult();
    }
}

void ZQ3VekChangeDlg::pickerResult()
{
    int index = 0;
    const int result = picker->getResult (index);
    if (result == PickerWindow::resultClosed)
    {
        picker->closePicker();
        return;
    }
    // Any other result leaves the picker open and pendingPreset untouched.
    if (result != PickerWindow::resultChosen)
        return;

    picker->closePicker();
    // The answer comes some time after the request, so the tab is checked again before anything is
    // written.
    if (getCurrentTab() != tabPresets)
        return;

    int bank = 0, number = 0;
    slotToBankAndNumber (index, bank, number);
    // The paste is requested before the change to the slot, and the names are refreshed last so
    // that the new one is asked for. If the paste is refused, the device stays on its preset and
    // waiting stays false. The paste takes bank and number, the change the flat index: 1/2 and 130
    // are the same slot.
    if (!deviceManager.pastePreset (bank, number, &pendingPreset))
        return;
    // Asked already, before the download.
    deviceManager.changePreset (index, false);
    deviceManager.refreshPresetNames();
    waiting = true;
}
