/*
 * Sends one parameter value to many device presets, with the shared picker window as the place to
 * tick them. A start stores the request, then opens the list at once when the names held match the
 * device's preset count, or else waits until the manager reports that a name refresh has ended.
 * The picker's result arrives through the same change callback as the manager's notices and
 * becomes a batch job. The flag pickerOpen marks the list on screen as this object's own, so
 * closing, detaching and the visibility watch all clear it.
 */
#include "ZQ3ParamBatchSetter.h"

#include "PickerWindow.h"
#include "model/catalogues/PresetLocations.h"
#include "platform/Folders.h"
#include "platform/UiServices.h"

#include <cstring>

namespace
{
constexpr const char* emptyName = "<EMPTY>";

// Writes the low bytes of v, least significant first, whatever the host's byte order: 0x1234 with
// bytes = 2 at offset 2 gives d[2] = 0x34 and d[3] = 0x12. Nothing is checked here, so offset +
// bytes must stay inside the description and bytes must not exceed 4.
void putLittleEndian (ZQ3DeviceManager::BatchDescription& d, size_t offset, juce::uint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        d[offset + (size_t)i] = static_cast<juce::uint8> (v >> (8 * i));
}
} // namespace

ZQ3ParamBatchSetter::ZQ3ParamBatchSetter (PickerWindow* pickerToUse, ZQ3DeviceManager* manager,
                                          ZQ3GlobalConfiguration* settingsToKeep)
    : deviceManager (manager)
    , settings (settingsToKeep)
    , picker (pickerToUse)
{
    if (deviceManager != nullptr)
        deviceManager->addChangeListener (this);
}

ZQ3ParamBatchSetter::~ZQ3ParamBatchSetter()
{
    // Both listeners must be gone before the members are, or a later notice would reach a
    // destroyed object.
    closeList();
    detachFromPicker();
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
}

//==============================================================================
void ZQ3ParamBatchSetter::start (const Target& newTarget, juce::uint32 newValue, juce::int32 newChannel)
{
    target = newTarget;
    value = newValue;
    channel = newChannel;
    // A wait for names from an earlier start must not reopen the list later.
    refreshPending = false;

    if (deviceManager == nullptr)
        return;

    readPresetNames();
    const int count = getDevicePresetCount();
    // Only an exact match opens the list now. With 512 presets, 511 names go on to the refresh,
    // and so does an unknown count of -1.
    if (count > 0 && presetNames.size() == count)
    {
        refreshPresetList (false);
        return;
    }

    // Set before the request, so that an end notice is recognised however soon it comes. If a
    // refresh already runs or no device is connected, nothing is requested and the flag waits for
    // the next end notice.
    refreshPending = true;
    auto& refresh = deviceManager->getJob (DeviceJob::refreshPresetNames);
    if (!refresh.isRunning() && deviceManager->isConnected())
        deviceManager->refreshPresetNames();
}

void ZQ3ParamBatchSetter::readPresetNames()
{
    presetNames.clear();
    if (deviceManager != nullptr)
        deviceManager->getPresetNames (presetNames, true);
}

int ZQ3ParamBatchSetter::getDevicePresetCount() const
{
    if (deviceManager == nullptr)
        return -1;
    FirmwareVersionInfo version;
    if (!deviceManager->getVersionInfo (version, false))
        return -1;
    // System info is optional: without it the count comes from the firmware version alone.
    DeviceSystemInfo info;
    const bool hasInfo = deviceManager->getSystemInfo (info);
    return version.getNumPresets (hasInfo ? &info : nullptr);
}

//==============================================================================
std::vector<ScrollableListItem> ZQ3ParamBatchSetter::makeListItems (const juce::StringArray& names)
{
    juce::StringArray labels;
    makePresetLocationNames (names.size(), " ", " ", labels);

    std::vector<ScrollableListItem> items (static_cast<size_t> (names.size()));
    for (int i = 0; i < names.size(); ++i)
    {
        auto& item = items[(size_t)i];
        // The id is the zero-based preset index, and handlePickerResult passes the chosen ids to
        // the job unchanged.
        item.id = i;
        item.numberText = labels[i];
        item.numberJustification = juce::Justification::centred;
        // Trimmed before the comparison below, so a name padded with spaces still counts as empty.
        item.nameText = names[i].trim();
        item.nameJustification = juce::Justification::centredLeft;
        // Integer division forms the groups: rows 0 to 3 are banded, 4 to 7 are not, 8 to 11 are
        // again.
        item.banded = (i / 4) % 2 == 0;
        item.bandColour = bandColour;
        if (item.nameText == emptyName)
        {
            item.hasNameColour = true;
            item.nameColour = emptyNameColour;
        }
    }
    return items;
}

void ZQ3ParamBatchSetter::refreshPresetList (bool reRead)
{
    auto* p = picker.getComponent();
    if (p == nullptr)
        return;

    if (reRead)
        readPresetNames();

    // Names the manager holds beyond the device's presets name no preset that can be set.
    const int count = getDevicePresetCount();
    // An unknown count leaves the names as they are; 520 names for 512 presets lose the last 8.
    if (count > 0 && presetNames.size() > count)
        presetNames.removeRange (count, presetNames.size() - count);

    juce::int32 current = 0;
    // Set again on failure, so that nothing a failed call left in the variable is used.
    if (deviceManager == nullptr || !deviceManager->getCurrentPresetNumber (current))
        current = 0;

    p->setListLayout (2, rowsPerColumn);
    p->showList (this, makeListItems (presetNames), {}, current, {});
    p->setSaveMode (true);
    p->setManageVisible (false);
    p->setRefreshVisible (false);
    p->setTitle (true, titleText);
    p->enableMultiSelection();

    pickerOpen = true;
    // The watch removes itself when the picker is hidden, so each showing attaches it again. JUCE
    // ignores a listener that is already in the list.
    p->addComponentListener (&pickerWatch);
}

bool ZQ3ParamBatchSetter::isPickerOpen() const { return pickerOpen && picker != nullptr && picker->isVisible(); }

bool ZQ3ParamBatchSetter::closeList()
{
    // Read before the flag is cleared, because isPickerOpen depends on it. The watch is also
    // removed before closePicker, so hiding the window does not call back into it.
    const bool open = isPickerOpen();
    pickerOpen = false;
    if (auto* p = picker.getComponent())
        p->removeComponentListener (&pickerWatch);
    if (!open)
        return false;
    picker->closePicker();
    return true;
}

void ZQ3ParamBatchSetter::setPicker (PickerWindow* newPicker)
{
    if (picker.getComponent() == newPicker)
        return;
    // Both calls act on the old picker, so they must come before the assignment.
    closeList();
    detachFromPicker();
    picker = newPicker;
}

void ZQ3ParamBatchSetter::detachFromPicker()
{
    if (auto* p = picker.getComponent())
    {
        p->removeChangeListener (this);
        p->removeComponentListener (&pickerWatch);
    }
    pickerOpen = false;
}

//==============================================================================
void ZQ3ParamBatchSetter::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    if (deviceManager != nullptr && source == static_cast<juce::ChangeBroadcaster*> (deviceManager))
    {
        // Refreshes started elsewhere end with the same code; without the flag each of them would
        // pop up the list.
        if (deviceManager->getNotificationCode() == notifyPresetNamesEnded && refreshPending)
        {
            refreshPending = false;
            refreshPresetList (true);
        }
        return;
    }

    if (auto* p = picker.getComponent(); p != nullptr && source == static_cast<juce::ChangeBroadcaster*> (p))
        handlePickerResult (*p);
}

void ZQ3ParamBatchSetter::handlePickerResult (PickerWindow& p)
{
    juce::Array<int> chosen;
    const int code = p.getSelectedIds (chosen);

    if (code == PickerWindow::resultChosen && deviceManager != nullptr && isPickerOpen())
    {
        // The choice stays in the open picker until a job takes it, so that nothing the
        // user ticked is lost to a busy or refusing device manager.
        if (deviceManager->getJob (DeviceJob::batchSetParameter).isRunning())
        {
            UiServices::get().showMessageAsync (UiServices::Icon::warning, Folders::applicationName, jobRunningText,
                                                &p);
            return;
        }
        if (!deviceManager->batchSetParameter (chosen, channel, describe (target, value)))
        {
            // The manager may have asked a question meanwhile; the list may be gone.
            if (isPickerOpen())
                UiServices::get().showMessageAsync (UiServices::Icon::warning, Folders::applicationName, refusedText,
                                                    &p);
            return;
        }
    }

    // Reached once a job has taken the choice, and for results other than a choice. When the list
    // belongs to another caller the flag is false and the picker is left alone.
    if (pickerOpen)
        closeList();
}

//==============================================================================
ZQ3DeviceManager::BatchDescription ZQ3ParamBatchSetter::describe (const Target& t, juce::uint32 v)
{
    // Zeroed first, then filled as effect (bytes 0-1), parameter (2-3), value kind (4-7) and value
    // (8-11). Effect 58, parameter 10 and integer value 3 give 3A 00 0A 00 01 00 00 00 03 00 00
    // 00.
    ZQ3DeviceManager::BatchDescription d{};
    putLittleEndian (d, 0, t.effectId, 2);
    putLittleEndian (d, 2, t.parameterId, 2);
    putLittleEndian (d, 4, static_cast<juce::uint32> (t.valueKind), 4);
    putLittleEndian (d, 8, v, 4);
    return d;
}

juce::uint32 ZQ3ParamBatchSetter::floatBits (float f) noexcept
{
    juce::uint32 bits = 0;
    // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000, not 1.
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

//==============================================================================
void ZQ3ParamBatchSetter::PickerWatch::componentVisibilityChanged (juce::Component& component)
{
    if (!component.isVisible())
    {
        owner.pickerOpen = false;
        component.removeComponentListener (this);
    }
}

void ZQ3ParamBatchSetter::PickerWatch::componentBeingDeleted (juce::Component& component)
{
    // The SafePointer turns null by itself when the window goes, but the flag does not.
    owner.pickerOpen = false;
    component.removeComponentListener (this);
}
