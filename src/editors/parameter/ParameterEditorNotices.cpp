// What the parameter editor does with the notices of the services it listens to: the device
// manager's job notices, the main window's pause notice and the picker's result.
#include "editors/parameter/ParameterEditor.h"

#include "editors/parameter/behaviours/CabinetBehaviour.h"

#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"

//==============================================================================
void ParameterEditor::handleServiceChange (juce::ChangeBroadcaster* source)
{
    // A null source must not reach the comparisons below, where it could equal a null broadcaster.
    if (source == nullptr)
        return;

    if (deviceManager != nullptr && source == deviceManager)
    {
        // The broadcast itself carries no details, so the code is read from the manager when the
        // notice is handled.
        handleDeviceNotice (deviceManager->getNotificationCode());
        return;
    }

    if (source == screen.getWindowBroadcaster())
    {
        handleWindowNotice();
        return;
    }

    // The picker is shared: its results are this editor's only while it opened it.
    if (cabinet->isPickerSource (source) && cabinet->isPickerOpen())
        handlePickerResult();
}

// Tells whether the editor and all its parents are visible. One hidden parent, such as an
// unselected tab, is enough for false. Unlike JUCE's isShowing, it does not ask whether there is a
// window on the desktop.
bool ParameterEditor::isOnView() const
{
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

// Sorts job notices into those that lock the page, those that unlock it and those that also reload
// it. Value requests after a preset or channel change depend on isOnView, so a hidden editor
// causes no device traffic for them.
void ParameterEditor::handleDeviceNotice (juce::int32 code)
{
    using namespace juce;

    switch (code)
    {
        case notifyQueryVersionEnded:
            // Comes first, so the controls are enabled with the new version already cached.
            cacheDeviceVersion();
            setControlsEnabled (true);
            break;

        case notifyParamDefinitionEnded:
            // New definitions can change what a drop-down offers, so each control with dynamic
            // info has its lists refreshed through its block and parameter.
            for (auto* control : controls)
                if (control->showsDynamicInfo())
                    refreshDynamicDropDowns (control->getBlockId(), static_cast<uint16> (control->getParameterId()));
            break;

        case notifyCabinetNamesEnded:
            // The names in an open picker may be out of date now; the cabinet behaviour handles
            // the reopening.
            cabinet->reopenPicker();
            setControlsEnabled (true);
            break;

        case notifyChangePresetStarted:
        case notifyRevertPresetStarted:
        case notifyClearPresetStarted:
            // Waiting requests belong to the preset being left. A preset paste, listed further
            // down, disables the controls without cancelling anything.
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
            // A hidden editor asks once it comes into view.
            if (isOnView())
                requestPageValues();
            // Enabled whether or not the editor is on view, because the start notice disabled the
            // controls in both cases.
            setControlsEnabled (true);
            break;

        case notifySetChannelEnded:
            // No values are requested for a channel switch here; only the change tracking starts
            // afresh.
            setControlsEnabled (true);
            resetChangeTracking();
            break;

        case notifyResetChannelEnded:
            // The tracking is reset even for a hidden editor, and before any request goes out. The
            // controls need no enabling, as the start of a channel reset does not disable them.
            resetChangeTracking();
            if (isOnView())
                requestPageValues();
            break;

        case notifyImportUserCabEnded:
            cabinet->reopenPicker();
            // An import can affect what a cabinet block shows, so its values are fetched again,
            // except while a modal panel is showing. Other effect types skip this.
            if (effectType == EffectType::cabinet && !screen.isModalPanelShowing())
                requestPageValues();
            setControlsEnabled (true);
            break;

        case notifyPresetSceneNamesSecondEnded:
            // Neither requests values nor changes whether the controls are enabled.
            resetChangeTracking();
            break;

        default:
            break; // scene names, copies and swaps, bypass, block copy and paste, cabinet export ...
    }
}

// Follows the pause state of the communication: paused disables the controls, resumed enables
// them. The state is read from the screen at this moment, not from the notice.
void ParameterEditor::handleWindowNotice()
{
    if (screen.getWindowNotificationCode() == ScreenHost::pauseChangedNotice)
        setControlsEnabled (!screen.isCommunicationPaused());
}

// The picker's state lives in the cabinet behaviour, which therefore handles the result. cabinet
// has to exist by the time a picker notice can arrive, as it is used without a null test.
void ParameterEditor::handlePickerResult() { cabinet->handlePickerResult(); }
