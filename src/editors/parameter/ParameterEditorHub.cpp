// The parameter editor's event hub for the services it listens to (the device manager's
// job notices, the main window's pause notice, the picker's result), the typed-value
// path, the cabinet picker and the modifier editor.
#include "editors/parameter/ParameterEditor.h"
#include "editors/pages/EditorValueScaling.h"

#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/texts/StringHelpers.h"

namespace
{
// Reacts to broadcasts from the device manager, the main window and the shared picker, and runs
// the cabinet picker from opening to result. Job notices disable the controls while a job runs and
// enable them or refresh values when it ends. openCabPicker records in cabPicker which parameters
// a choice will set, and handlePickerResult later reads them back from there. A refresh of the
// cabinet names spans several calls: the picker state is saved, the names are fetched, and the end
// notice reopens the picker with that state.
constexpr int cabinetListKind = 11;
constexpr int userCabinetCount = 256;

/** Bank and number parameters of the cabinet a picker request chooses; false for none. */
bool cabinetParameters (int type, int pseudoParameter, juce::int16& bank, juce::int16& number)
{
    // Both stay 0 when the request matches no cabinet, which is how readCabNumber later recognises
    // the case.
    bank = 0;
    number = 0;

    if (type == EffectType::cabinet)
    {
        // Two pseudo parameters lead to each pair: 0xFF00 and 0xFF04 to bank 10 and number 12,
        // 0xFF01 and 0xFF05 to 11 and 13.
        if (pseudoParameter == 0xFF00 || pseudoParameter == 0xFF04)
        {
            bank = 10;
            number = 12;
        }
        else if (pseudoParameter == 0xFF01 || pseudoParameter == 0xFF05)
        {
            bank = 11;
            number = 13;
        }
    }
    else if (type == EffectType::irPlayer)
    {
        // Here the pseudo parameter plays no part, as there is a single pair.
        bank = 10;
        number = 11;
    }

    return bank != 0 || number != 0;
}
} // namespace

//==============================================================================
void ParameterEditor::handleServiceChange (juce::ChangeBroadcaster* source)
{
    // Without this test a null source would match a window broadcaster that is null too.
    if (source == nullptr)
        return;

    if (deviceManager != nullptr && source == deviceManager)
    {
        handleDeviceNotice (deviceManager->getNotificationCode());
        return;
    }

    if (source == screen.getWindowBroadcaster())
    {
        handleWindowNotice();
        return;
    }

    // The picker is shared: its results are this editor's only while it opened it.
    auto* picker = screen.getPickerWindow();

    if (picker != nullptr && source == picker && isCabPickerOpen())
        handlePickerResult();
}

// Maps job notices to the state of the page. Starts disable the controls, ends enable them, and
// some ends also reload values or reset the change tracking. Codes not listed leave the editor as
// it is.
void ParameterEditor::handleDeviceNotice (juce::int32 code)
{
    using namespace juce;

    switch (code)
    {
        case notifyQueryVersionEnded:
            // The version is cached before the controls become usable again.
            cacheDeviceVersion();
            setControlsEnabled (true);
            break;

        case notifyParamDefinitionEnded:
            // Only controls that show dynamic info have their drop-downs refreshed.
            for (auto* control : controls)
                if (control->showsDynamicInfo())
                    refreshDynamicDropDowns (control->getBlockId(), static_cast<uint16> (control->getParameterId()));
            break;

        case notifyCabinetNamesEnded:
            if (isCabPickerOpen())
            {
                // The request is copied before the popups close, so reopening does not depend on
                // what closing leaves in cabPicker. Pin state and search text are put back because
                // openCabPicker passes them to the picker.
                const auto request = cabPicker;
                dismissPopups();
                cabPicker.pinned = request.pinned;
                cabPicker.searchText = request.searchText;
                openCabPicker (request.requestBlock, request.requestParameter);
            }
            setControlsEnabled (true);
            break;

        case notifyChangePresetStarted:
        case notifyRevertPresetStarted:
        case notifyClearPresetStarted:
            // Requests still waiting were made for the preset that is about to be replaced.
            cancelPendingRequests();
            setControlsEnabled (false);
            break;

        case notifyQueryVersionStarted:
        case notifyInitializationStarted:
        case notifyLibraryLoadStarted:
        case notifyLibraryQueryOneStarted:
        case notifyLibraryQueryAllStarted:
        case notifyAllDefinitionsStarted:
        case notifyPresetNamesStarted:
        case notifyCabinetNamesStarted:
        case notifyReserved29Started:
        case notifySavePresetStarted:
        case notifySnapshotStarted:
        case notifyExportToSysexStarted:
        case notifyPresetDataStarted:
        case notifyExportToTemplatesStarted:
        case notifyPastePresetStarted:
        case notifyChangeSceneStarted:
        case notifyReserved55Started:
        case notifyReserved57Started:
        case notifyReserved59Started:
        case notifySetChannelStarted:
        case notifySwapChannelsStarted:
        case notifyBlockMoveStarted:
        case notifyImportUserCabStarted:
        case notifyChannelCopyStarted:
        case notifyChannelPasteStarted:
        case notifyBatchSetStarted:
            setControlsEnabled (false);
            break;

        case notifyInitializationEnded:
        case notifyLibraryLoadEnded:
        case notifyLibraryQueryOneEnded:
        case notifyLibraryQueryAllEnded:
        case notifyAllDefinitionsEnded:
        case notifyPresetNamesEnded:
        case notifyReserved29Ended:
        case notifySavePresetEnded:
        case notifySnapshotEnded:
        case notifyExportToSysexEnded:
        case notifyPresetDataEnded:
        case notifyExportToTemplatesEnded:
        case notifyChangeSceneEnded:
        case notifyReserved55Ended:
        case notifyReserved57Ended:
        case notifyReserved59Ended:
        case notifySwapChannelsEnded:
        case notifyBlockMoveEnded:
        case notifyChannelCopyEnded:
        case notifyChannelPasteEnded:
        case notifyBatchSetEnded:
            setControlsEnabled (true);
            break;

        case notifyChangePresetEnded:
        case notifyRevertPresetEnded:
        case notifyClearPresetEnded:
        case notifyPastePresetEnded:
            // The preset's contents have changed, so the values shown must be fetched again.
            requestPageValues();
            setControlsEnabled (true);
            break;

        case notifySetChannelEnded:
            setControlsEnabled (true);
            resetChangeTracking();
            break;

        case notifyResetChannelEnded:
            // The start of a channel reset is not among the cases that disable the controls, so
            // nothing is enabled here. Tracking is reset before the new values are requested.
            resetChangeTracking();
            requestPageValues();
            break;

        case notifyImportUserCabEnded:
            if (isCabPickerOpen())
            {
                // Unlike after a names refresh, pin state and search text are not carried over
                // explicitly.
                const auto request = cabPicker;
                dismissPopups();
                openCabPicker (request.requestBlock, request.requestParameter);
            }
            // Skipped while a modal panel is showing.
            if (effectType == EffectType::cabinet && !screen.isModalPanelShowing())
                requestPageValues();
            setControlsEnabled (true);
            break;

        case notifyPresetSceneNamesSecondEnded:
            resetChangeTracking();
            break;

        default:
            break; // scene names, copies and swaps, bypass, block copy and paste, cabinet export ...
    }
}

void ParameterEditor::handleWindowNotice()
{
    // Other window notices are ignored. A pause disables the controls and its end enables them.
    if (screen.getWindowNotificationCode() == ScreenHost::pauseChangedNotice)
        setControlsEnabled (!screen.isCommunicationPaused());
}

// Carries out what the user did in the picker: close, choose, refresh or manage. The target block
// and parameters come from cabPicker, filled when the picker was opened.
void ParameterEditor::handlePickerResult()
{
    auto* picker = screen.getPickerWindow();

    if (picker == nullptr)
        return;

    int value = 0;
    const int result = picker->getResult (value);

    const auto closeAndRefocus = [this]
    {
        // Copied before dismissPopups, for the same reason as the request above.
        const auto focus = Binding{cabPicker.focusBlock, cabPicker.focusParameter};
        dismissPopups();

        // The control is looked up by its ids, since the page may have been rebuilt while the
        // picker was open. It must be showing, as a component that is not on screen cannot take
        // the focus.
        if (auto* control =
                findControl (static_cast<juce::uint16> (focus.blockId), static_cast<juce::uint16> (focus.parameterId)))
            if (auto* component = dynamic_cast<juce::Component*> (control);
                component != nullptr && component->isShowing())
                component->grabKeyboardFocus();

        // Block 0 and parameter -1 mean that no control is waiting for the focus.
        cabPicker.focusBlock = 0;
        cabPicker.focusParameter = -1;
    };

    switch (result)
    {
        case PickerWindow::resultClosed:
            closeAndRefocus();
            break;

        case PickerWindow::resultChosen:
        {
            // A cabinet choice is not undoable.
            const auto block = cabPicker.pickerBlock;
            // The chosen value packs the bank in the high byte and the number in the low byte: 517
            // is sent as bank 2, then number 5.
            setParameter ({block, static_cast<juce::uint16> (cabPicker.bankParameter), EditorValueScaling::messageSet,
                           static_cast<float> ((value >> 8) & 0xFF)},
                          false, nullptr);
            setParameter ({block, static_cast<juce::uint16> (cabPicker.numberParameter), EditorValueScaling::messageSet,
                           static_cast<float> (value & 0xFF)},
                          false, nullptr);

            // A pinned picker stays open for further choices.
            if (!picker->isPinned())
                closeAndRefocus();
            break;
        }

        case PickerWindow::resultRefresh:
            // Saved for the notice that ends the names query, which reopens the picker with them.
            cabPicker.pinned = picker->isPinned();
            cabPicker.searchText = picker->getSearchText();
            if (deviceManager != nullptr)
                deviceManager->refreshCabinetNames();
            break;

        case PickerWindow::resultManage:
            // Closes without giving the focus back, because a command follows.
            dismissPopups();
            screen.invokeCommandIfEnabled (CommandIds::manageCabs);
            break;

        default:
            break;
    }
}

//==============================================================================
void ParameterEditor::sendTypedValue (juce::uint16 forBlockId, juce::uint16 parameterId, float typed)
{
    // Stays empty without an effect manager or a known definition; the message is then built with
    // a null definition. The handle lives until the message has been built, as only its raw
    // pointer is passed on.
    EffectManager::DefinitionHandle definition;

    if (effectManager != nullptr)
        definition = effectManager->findParameterDefinition (static_cast<juce::int16> (forBlockId),
                                                             static_cast<juce::int16> (parameterId));

    setParameter (EditorValueScaling::typedValueMessage (forBlockId, parameterId, typed, definition.get()), false,
                  &undoManager);
}

//==============================================================================
void ParameterEditor::openCabPicker (juce::int16 forBlockId, juce::int16 pseudoParameterId)
{
    auto* picker = screen.getPickerWindow();

    // Leaves before cabPicker is touched, so a missing picker changes no state.
    if (picker == nullptr)
        return;

    // Block 0 stands for the editor's own block.
    const auto block = static_cast<juce::uint16> (forBlockId == 0 ? static_cast<juce::int16> (blockId) : forBlockId);
    const int type = effectTypeOf (block);
    juce::int16 bank = 0, number = 0;
    // The mask undoes sign extension: 0xFF00 held in an int16 is -256, and masking gives 0xFF00
    // again for the comparison.
    cabinetParameters (type, pseudoParameterId & 0xFFFF, bank, number);

    // These three must be set before readCabNumber, which reads them to find the current cabinet.
    cabPicker.pickerBlock = static_cast<juce::int16> (block);
    cabPicker.bankParameter = bank;
    cabPicker.numberParameter = number;

    int current = 0;
    if (!readCabNumber (current))
        current = 0;

    fillCabPickerList (current);

    picker->showList (this, cabPickerItems, cabPickerBanks, current, cabPicker.searchText);
    // Managing cabinets is offered for cabinet blocks, not for the IR player.
    picker->setManageVisible (type == EffectType::cabinet);
    picker->setFilterMode (true, cabinetListKind);
    picker->enablePushpin();
    picker->setPinned (cabPicker.pinned);

    // Kept as passed in, a block of 0 included, so that the same request can be repeated when the
    // picker is reopened.
    cabPicker.requestBlock = forBlockId;
    cabPicker.requestParameter = pseudoParameterId;
    // Handed over to the picker.
    cabPicker.pinned = false;
    cabPicker.searchText = {};
}

// Combines the cached bank and number into one cabinet number. It returns false and leaves number
// alone if the request has no cabinet parameters or either value is not cached.
bool ParameterEditor::readCabNumber (int& number) const
{
    if (cabPicker.bankParameter == 0 && cabPicker.numberParameter == 0)
        return false;

    const auto block = static_cast<juce::uint16> (cabPicker.pickerBlock);
    juce::int32 bank = 0, slot = 0;

    if (!getCachedInt (block, static_cast<juce::uint16> (cabPicker.bankParameter), bank) ||
        !getCachedInt (block, static_cast<juce::uint16> (cabPicker.numberParameter), slot))
        return false;

    // The reverse of the split made for a chosen cabinet: bank 2 and slot 5 give 517.
    number = bank * 256 + slot;
    return true;
}

// Fills the picker's lists with one bank and an item for each cabinet name.
void ParameterEditor::fillCabPickerList (int current)
{
    // Items are appended below, so a second call would otherwise double the list.
    clearCabPickerLists();
    cabPickerBanks.push_back ({"User", userCabinetCount});

    juce::StringArray names;
    juce::Array<juce::int32> kinds, numbers;

    // Without a device manager the names stay empty and the list has a bank but no items.
    if (deviceManager != nullptr)
        deviceManager->getCabinetNames (0, names, kinds, numbers);

    juce::StringArray numberTexts;
    makeNumberedNames (names.size(), " ", "  ", numberTexts);

    auto* picker = screen.getPickerWindow();
    const auto* depot = static_cast<const ImageDepot*> (imageDepot);

    for (int i = 0; i < names.size(); ++i)
    {
        ScrollableListItem item;
        item.id = i;
        item.numberText = numberTexts[i];
        item.nameText = names[i].isEmpty() ? juce::String ("<EMPTY>") : names[i];

        if (item.nameText != "<EMPTY>")
        {
            if (depot != nullptr)
            {
                const juce::Drawable* icon = nullptr;

                // kinds runs parallel to names. A kind outside 0 to 2 gets no icon.
                switch (kinds[i])
                {
                    case 0:
                        icon = depot->iconStandard.get();
                        break;
                    case 1:
                        icon = depot->iconLumora.get();
                        break;
                    case 2:
                        icon = depot->iconOmnira.get();
                        break;
                    default:
                        break;
                }

                // Each item gets its own copy, and the depot keeps the original drawable.
                if (icon != nullptr)
                    item.image = icon->createCopy();
            }
        }
        else if (i != current && picker != nullptr)
        {
            // Empty slots take the colour of the numbers, except the current one, which keeps the
            // default name colour.
            item.hasNameColour = true;
            item.nameColour = picker->getNumbersColour();
        }

        cabPickerItems.push_back (std::move (item));
    }
}

void ParameterEditor::clearCabPickerLists()
{
    cabPickerItems.clear();
    cabPickerBanks.clear();
}

//==============================================================================
void ParameterEditor::openModifierEditor (juce::uint16 forBlockId, juce::uint16 parameterId, const juce::String& name)
{
    juce::String title ("Edit Modifier");
    juce::String blockName;

    // The title grows by the parts that are known, for example "Edit Modifier: Amp - Gain"; an
    // unknown part is left out along with its separator.
    if (blockNameForId (forBlockId, blockName, false) && blockName.isNotEmpty())
        title << ": " << blockName;

    auto parameterName = name;

    // The effect manager is asked only when the caller gave no name.
    if (parameterName.isEmpty() && effectManager != nullptr)
        effectManager->getParameterName (static_cast<juce::int16> (forBlockId), static_cast<juce::int16> (parameterId),
                                         layoutManager, parameterName);

    if (parameterName.isNotEmpty())
        title << " - " << parameterName;

    screen.showModifierDialog (modelByte, forBlockId, parameterId, title);
}
