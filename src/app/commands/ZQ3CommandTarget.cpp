/*
 * Answers what each command looks like at the moment it is asked, carries the chosen command out,
 * and follows the device manager, the device finder and the preset list window through change
 * messages. Information takes one path: takeState gathers a CommandState from the live objects and
 * CommandInformation::describe turns it into texts, key, enabled and ticked flags. Execution takes
 * another: perform offers the id to the command groups in turn and then to its own switch. The two
 * meet in commandsEnabled, which device notifications set and clear and which takeState reports as
 * commandsLocked. Sources are fetched anew at each use, so the code tests them for null wherever
 * it needs one.
 */
#include "ZQ3CommandTarget.h"

#include "CommandTables.h"
#include "InterimCommands.h"
#include "app/content/MainContentComponent.h"
#include "app/startup/DeviceEnumerator.h"
#include "app/window/ReleaseNotesViewer.h"
#include "controls/picker/PickerWindow.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/transport/MidiProcessing.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/state/SnapshotList.h"
#include "platform/UiServices.h"
#include "tools/preferences/PreferencesDialog.h"

// The lambda keeps its own copy of the pointers, so a target built this way hands out the same
// pointers for its whole life and does not notice when one of the objects is replaced or deleted.
// The other constructor is the one for sources that come and go.
ZQ3CommandTarget::ZQ3CommandTarget (const Sources& s)
    : ZQ3CommandTarget (std::function<Sources()> ([s] { return s; }))
{
}

ZQ3CommandTarget::ZQ3CommandTarget (std::function<Sources()> sourceProvider)
    : provider (std::move (sourceProvider))
{
    // The manager is remembered because the provider may return another one, or null, later; the
    // destructor needs to know which object it registered with. A manager that appears after
    // construction is not listened to.
    listenedTo = getSources().deviceManager;
    if (listenedTo != nullptr)
    {
        listenedTo->addChangeListener (this);
        listenedTo->addPolledStateListener (this);
    }
}

// The remembered pointer is only compared with the provider's current one before it is used. If
// the provider now gives null or a different manager, nothing is called through the old pointer.
ZQ3CommandTarget::~ZQ3CommandTarget()
{
    // A device manager deleted before us has dropped its listeners already.
    if (listenedTo != nullptr && getSources().deviceManager == listenedTo)
    {
        listenedTo->removeChangeListener (this);
        listenedTo->removePolledStateListener (this);
    }
}

// Virtual, so a derived target can decide differently which commands show as active. It affects
// the active flag only; perform does not ask it.
bool ZQ3CommandTarget::hasReceiver (int commandId) const { return !InterimCommands::isAwaitingReceiver (commandId); }

//==============================================================================
void ZQ3CommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    CommandTables::appendAllCommandIds (commands);
}

// Collects everything describe may need into one value. The panels are read before the device
// manager because the grid slot and shown block they report select which block's state is fetched
// afterwards. A source that is null leaves its fields at their defaults.
CommandState ZQ3CommandTarget::takeState (int commandId)
{
    CommandState s;
    // This call may also release a stale lock, so merely asking for a command's state can make the
    // commands available again.
    s.commandsLocked = !areCommandsEnabled();

    if (auto* link = getSources().link)
    {
        s.portsOpen = link->arePortsOpen();
        s.paused = link->isPaused();
    }

    if (panels != nullptr)
    {
        s.modal = panels->isModalPanelVisible();
        s.managerVisible = panels->isManagerVisible();
        // The slot comes back through the argument; it is put back to 0 when nothing is selected,
        // so the call's leftover value is not mistaken for a slot.
        s.gridSelected = panels->getSelectedGridSlot (s.gridSlot);
        if (!s.gridSelected)
            s.gridSlot = 0;
        s.hasEffectEditor = panels->hasEffectEditor();
        // 0 stands for no shown block. The library questions below are likewise asked only when
        // there is an effect editor to answer them.
        s.shownBlock = s.hasEffectEditor ? panels->getShownBlockId() : 0;
        s.hasLibrarySelection = s.hasEffectEditor && panels->hasLibrarySelection();
        s.libraryEntryReadOnly = s.hasEffectEditor && panels->isLibraryEntryReadOnly();
        if (auto* undo = panels->findFocusedUndoManager())
        {
            s.hasUndoClient = true;
            s.canUndo = undo->canUndo();
            s.canRedo = undo->canRedo();
        }
        s.selectedBrowserCells = panels->getNumSelectedBrowserCells();
        s.onlyFavourites = panels->isShowingOnlyFavourites();

        // Only the channel items show the names.
        const int id = commandId & 0xFFFF;
        // The upper 16 bits were masked off above, so a channel command that carries an argument
        // still matches. The names are added in channel order, 0 to 3 for A to D.
        if (id >= CommandIds::selectChannelA && id <= CommandIds::selectChannelD && s.shownBlock != 0)
            for (int channel = 0; channel < 4; ++channel)
                s.channelNames.add (panels->getChannelName (s.shownBlock, channel));
    }

    if (auto* dm = getSources().deviceManager)
    {
        s.hasDeviceManager = true;
        s.modelId = dm->getConnectedModel();
        // A failed read may have left values behind, so the preset is reset to its defaults below
        // and code that skips presetValid still sees an empty preset.
        s.presetValid = dm->getPresetState (s.preset);
        if (!s.presetValid)
            s.preset = PresetState();

        // A selected grid slot takes precedence over the block shown in the editor. Both calls
        // fill the same field, so s.block describes the slot's block or the shown block, not a
        // mixture.
        if (s.gridSelected && s.gridSlot >= 0)
            dm->getSlotBlockState (s.gridSlot, s.block);
        dm->getBlockState (s.shownBlock, s.block);

        // With Output 1 shown, the channel commands stand for the amp, so the amp's state is
        // needed as well. The search ends at the first slot holding ID_DISTORT1, even if its state
        // cannot be read; the field then keeps its default.
        if (s.shownBlock == ID_OUTPUT1 && s.presetValid)
        {
            for (int slot = 0; slot < PresetState::numSlots; ++slot)
            {
                if (s.preset.getBlockId (slot) == ID_DISTORT1)
                {
                    BlockState amp;
                    if (dm->getSlotBlockState (slot, amp))
                        s.ampBlockForOutput = amp;
                    break;
                }
            }
        }

        s.blockClipboardType = dm->getBlockClipboardType();
        s.channelClipboardType = dm->getChannelClipboardType();
        s.channelClipboardHasCab = dm->channelClipboardHasCab();
        // The device manager keeps no routing value per slot yet: "Series" shows ticked.
    }

    if (auto* settings = getSources().settings)
    {
        s.irProcessingMode = settings->irProcessingMode;
        s.irOutputFormat = settings->irOutputFormat;
        s.wavImportFormat = settings->wavImportFormat;
    }

    if (auto* snapshots = getSources().snapshots)
        s.snapshotCount = snapshots->size();

    return s;
}

// The whole id goes to both calls, with any argument in its upper 16 bits, so two entries of one
// command can differ in text or tick.
void ZQ3CommandTarget::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
    const auto d = CommandInformation::describe (commandId, takeState (commandId));

    // Without texts the caller's values in result stay as they were.
    if (d.hasTexts)
    {
        result.shortName = d.shortName;
        result.description = d.description;
        result.categoryName = d.category;
    }
    if (d.defaultKey.has_value())
        result.addDefaultKeypress (d.defaultKey->getKeyCode(), d.defaultKey->getModifiers());

    // Both conditions must hold: the live state allows the command and there is a receiver to
    // carry it out.
    result.setActive (d.enabled && hasReceiver (commandId));
    result.setTicked (d.ticked);
}

// Builds the text from the same information the menus use, so both change together with the state.
// Without a command manager the text stays empty, as the key assignments could not be read.
void ZQ3CommandTarget::getCommandTooltip (int commandId, juce::String& text)
{
    text.clear();
    if (getSources().commandManager == nullptr)
        return;

    juce::ApplicationCommandInfo info (commandId);
    getCommandInfo (commandId, info);
    text = info.description.isNotEmpty() ? info.description : info.shortName;

    // These are the keys assigned now, not the default ones. A description "Undo" with the key
    // ctrl + Z gives "Undo [ctrl + Z]"; with no text at all, the trim below removes the leading
    // space.
    for (const auto& key : getSources().commandManager->getKeyMappings()->getKeyPressesAssignedToCommand (commandId))
        text << " [" << key.getTextDescription() << "]";

    text = text.trim();
}

//==============================================================================
bool ZQ3CommandTarget::perform (const InvocationInfo& info)
{
    // The command is the low half and the argument the high half: 0x00031234 is command 0x1234
    // with argument 3.
    const int id = info.commandID & 0xFFFF;
    // The menu that chose the command has closed: its area is drawn again before the command
    // opens anything over it.
    if (info.invocationMethod == InvocationInfo::fromMenu)
        UiServices::repaintWindowsNow();

    // The groups are asked in order and the first that handles the id ends the search, so an id
    // handled by two groups would reach only the earlier one. Only the block and view groups
    // receive the argument.
    if (performPresetCommand (id) || performBlockCommand (id, (info.commandID >> 16) & 0xFFFF) ||
        performWindowCommand (id) || performToolCommand (id) || performBrowserCommand (id) ||
        performViewCommand (id, (info.commandID >> 16) & 0xFFFF))
        return true;

    switch (id)
    {
        case CommandIds::clearPreset:
            clearPreset();
            break;
        case CommandIds::managePresets:
            managePresets();
            break;
        case CommandIds::manageCabs:
            manageCabs();
            break;
        case CommandIds::showPreferences:
            showPreferences();
            break;
        case CommandIds::fullScreen:
            setFullScreen();
            break;
        case CommandIds::normalSize:
            setNormalSize();
            break;
        case CommandIds::showAvailableDevices:
            showAvailableDevices();
            break;
        case CommandIds::pauseCommunications:
            requestPauseToggle();
            break;
        case CommandIds::refreshAfterNewFirmware:
            refreshAfterNewFirmware();
            break;
        case CommandIds::bypassAllBlocks:
            bypassAllBlocksInScene();
            break;
        case CommandIds::clearSnapshotList:
            clearSnapshotList();
            break;
        case CommandIds::importPreset:
            importPreset();
            break;
        case CommandIds::newFromTemplate:
            newFromTemplate();
            break;
        case CommandIds::sysExFileInformation:
            showSysExFileInformation();
            break;
        // Passes the complete id, not the masked one, because the entry's index is worked out from
        // it.
        case CommandIds::loadSnapshot:
            loadSnapshot (SnapshotList::entryIndexForCommand (info.commandID));
            break;
        case CommandIds::snapshotsShowFolder:
            showSnapshotsFolder();
            break;
        // Both open the same list in the same mode; searching differs only in asking for the focus
        // on the search field.
        case CommandIds::displayPresetList:
        case CommandIds::searchPresets:
            displayPresetList (PresetListItems::modeDisplay, id == CommandIds::searchPresets);
            break;
        case CommandIds::savePresetCopy:
            displayPresetList (PresetListItems::modeSaveCopy, false);
            break;
        case CommandIds::exportPresetList:
            createPresetList();
            break;
        case CommandIds::exportPresetAndScenesList:
            createPresetSceneList();
            break;
        case CommandIds::viewBlockLibraryLog:
        case CommandIds::viewPresetTranslationLog:
            if (auto* settings = getSources().settings)
            {
                if (id == CommandIds::viewPresetTranslationLog)
                    showLog (settings->editorDocumentsFolder, "preset_translator.log",
                             "The Preset Translator log has not been created.");
                else
                    showLog (settings->blocksDefsDir, "block_library.log",
                             "The Block Library log has not been created.");
            }
            break;
        case CommandIds::viewReleaseNotes:
            showReleaseNotes();
            break;
        case CommandIds::presetLeveling:
            showPresetLeveling();
            break;
        case CommandIds::refreshPresetNames:
            refreshPresetNames();
            break;
        case CommandIds::ampCopyChannelAToAll:
        case CommandIds::ampCopyChannelBToAll:
        case CommandIds::ampCopyChannelCToAll:
        case CommandIds::ampCopyChannelDToAll:
            // The ids are taken to lie four apart: an offset of 0, 4, 8 or 12 from the channel A
            // command gives channel 0, 1, 2 or 3. Renumbering them would make this pick the wrong
            // channel. The last argument, 1, limits the copy to the amp part.
            copyAmpOrCabChannelToAll (ID_DISTORT1, (id - CommandIds::ampCopyChannelAToAll) / 4, 1);
            break;
        case CommandIds::cabCopyChannelAToAll:
        case CommandIds::cabCopyChannelBToAll:
        case CommandIds::cabCopyChannelCToAll:
        case CommandIds::cabCopyChannelDToAll:
            // Uses the same spacing of four as the amp commands, but 0 as the last argument
            // selects AmpPart::withCabinet.
            copyAmpOrCabChannelToAll (ID_CAB1, (id - CommandIds::cabCopyChannelAToAll) / 4, 0);
            break;
        default:
            break; // focusGrid, moveBlock and changeScene have no action; the others wait for their receivers
    }
    return true;
}

void ZQ3CommandTarget::clearPreset()
{
    auto* dm = getSources().deviceManager;
    if (dm == nullptr)
        return;

    // The window the question appears over; null when there are no panels.
    auto* over = panels != nullptr ? panels->getMainContent() : nullptr;
    if (UiServices::get().askOkCancel (UiServices::Icon::warning, "ZQ3-Edit",
                                       "Are you sure you want to clear the current preset?", {}, {}, over))
        dm->clearPreset();
}

void ZQ3CommandTarget::showPresetLeveling()
{
    // getMainContent returns a plain component, so the cast doubles as the check that the main
    // screen exists and is of the expected type.
    if (auto* content = dynamic_cast<MainContentComponent*> (getMainContent()))
        content->togglePresetLeveling();
}

void ZQ3CommandTarget::requestPauseToggle()
{
    // The window carries out the toggle, but it is asked only when there is a link to pause.
    if (window != nullptr && getSources().link != nullptr)
        window->requestPauseToggle();
}

void ZQ3CommandTarget::setFullScreen()
{
    if (window != nullptr)
        window->fitToMonitorArea();
}

void ZQ3CommandTarget::setNormalSize()
{
    if (window != nullptr)
        window->restoreNormalSize();
}

void ZQ3CommandTarget::refreshAfterNewFirmware()
{
    if (auto* dm = getSources().deviceManager)
        dm->queryAllParamDefinitions (true);
}

void ZQ3CommandTarget::bypassAllBlocksInScene()
{
    if (auto* dm = getSources().deviceManager)
        dm->setBlockBypass (-1, 1, false);
}

void ZQ3CommandTarget::clearSnapshotList()
{
    if (auto* snapshots = getSources().snapshots)
        snapshots->clear();
}

void ZQ3CommandTarget::refreshPresetNames()
{
    if (auto* dm = getSources().deviceManager; dm != nullptr && dm->isConnected())
        dm->refreshPresetNames();
}

void ZQ3CommandTarget::copyAmpOrCabChannelToAll (int blockId, int channel, int flags)
{
    if (auto* dm = getSources().deviceManager)
        dm->copyChannelToAll (blockId, channel, flags != 0 ? AmpPart::ampOnly : AmpPart::withCabinet);
}

//==============================================================================
bool ZQ3CommandTarget::invokeCommand (int commandId)
{
    // Calls perform directly instead of going through the command manager, so the active flag, and
    // with it the command lock, is not consulted here. Marking the call as coming from a menu
    // makes perform redraw the windows first.
    InvocationInfo info (commandId);
    info.invocationMethod = InvocationInfo::fromMenu;
    return perform (info);
}

void ZQ3CommandTarget::invokeInsertBlock (int blockType)
{
    // The block type travels in the upper half of the id, where perform takes it out again, so it
    // has to fit in 16 bits.
    InvocationInfo info (makeMenuCommandId (CommandIds::insertBlock, blockType));
    info.invocationMethod = InvocationInfo::fromMenu;
    perform (info);
}

void ZQ3CommandTarget::invokeLibraryInsert (int entry)
{
    InvocationInfo info (makeMenuCommandId (CommandIds::libraryInsert, entry));
    info.invocationMethod = InvocationInfo::fromMenu;
    perform (info);
}

bool ZQ3CommandTarget::invokeEditBlock (int blockId)
{
    // These four can be edited without being found on the grid. Any other block needs a slot of 0
    // or higher, so without a device manager only these four pass.
    const bool alwaysEditable =
        blockId == ID_GLOBAL || blockId == ID_CONTROL || blockId == ID_INPUT1 || blockId == ID_OUTPUT1;
    const bool placed =
        getSources().deviceManager != nullptr && getSources().deviceManager->findBlockSlot (blockId) >= 0;
    if (!alwaysEditable && !placed)
        return false;

    InvocationInfo info (makeMenuCommandId (CommandIds::editBlock, blockId));
    info.invocationMethod = InvocationInfo::fromMenu;
    perform (info);
    return true;
}

//==============================================================================
void ZQ3CommandTarget::setDeviceFinder (DeviceEnumerator* finder)
{
    // The old finder is let go before the new one is taken, so setting the same finder twice
    // leaves one registration. The safe pointer gives null if the old finder has been deleted
    // meanwhile; passing null just ends the following.
    if (auto* old = deviceFinder.getComponent())
        old->removeChangeListener (this);
    deviceFinder = finder;
    if (finder != nullptr)
        finder->addChangeListener (this);
}

void ZQ3CommandTarget::showPreferences()
{
    if (panels == nullptr)
        return;
    // Open modal panels are closed first, so that the preferences do not open underneath or beside
    // one.
    if (panels->isModalPanelVisible())
        panels->closeModalPanels();
    if (auto* preferences = panels->getPreferencesDialog())
        preferences->open();
}

void ZQ3CommandTarget::showAvailableDevices()
{
    auto* finder = deviceFinder.getComponent();
    if (finder == nullptr)
        return;
    // The scan's filters are the default names: a saved name may be empty or belong to a
    // port that is gone, and would hide the device sought.
    juce::String inputName ("ZQ3"), outputName ("ZQ3");
    // The fixed names above remain in use only when there are no settings to give the defaults.
    if (auto* settings = getSources().settings)
    {
        inputName = settings->defaultMidiIn;
        outputName = settings->defaultMidiOut;
    }
    finder->disallowTestButton();
    // The finder stops the link at once: from now on the window must leave the ports to it,
    // not only once the finder's "shown" message arrives.
    if (window != nullptr)
        window->setCommSuspended (true);
    finder->showForPorts (inputName, outputName);
}

// Every path that closes the finder, connecting or cancelling, has to lift the suspension set when
// it was shown; otherwise the window would go on leaving the ports alone.
void ZQ3CommandTarget::deviceFinderChanged (DeviceEnumerator& finder)
{
    switch (finder.getResult())
    {
        case DeviceEnumerator::resultShown:
            // The finder drives the link while it is open.
            if (window != nullptr)
                window->setCommSuspended (true);
            break;
        case DeviceEnumerator::resultConnect:
            if (auto* settings = getSources().settings)
            {
                // The chosen ports and their flags are stored before the suspension is lifted
                // below, so they are in place when the window takes the link back. Cancelling
                // leaves the settings untouched.
                finder.getChosenPorts (settings->midiIn, settings->inputPortIndex, settings->midiOut,
                                       settings->outputPortIndex);
                settings->openPortsByIndex = 1;
                settings->portsChanged = 1;
                settings->portsChosenByUser();
            }
            if (window != nullptr)
                window->setCommSuspended (false);
            break;
        case DeviceEnumerator::resultCancelled:
            if (window != nullptr)
                window->setCommSuspended (false);
            break;
        default:
            break;
    }
}

// One callback serves three senders, told apart by address. The finder and the preset list are
// handled and left at once; what remains must come from the current device manager, and anything
// else is ignored.
void ZQ3CommandTarget::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* finder = deviceFinder.getComponent(); finder != nullptr && source == finder)
    {
        deviceFinderChanged (*finder);
        return;
    }

    if (auto* picker = getPicker(); picker != nullptr && source == picker)
    {
        presetListResult (*picker);
        return;
    }

    auto* dm = getSources().deviceManager;
    if (dm == nullptr || source != dm)
        return;

    // Read once, so that all the steps below act on the same notification.
    const int code = dm->getNotificationCode();

    // The list cannot be used while names are being read, as its entries may be about to change;
    // each of the three end codes frees it again.
    if (auto* picker = getPicker())
    {
        if (code == notifyPresetNamesStarted || code == notifyCabinetNamesStarted)
            picker->setControlsEnabled (false);
        else if (code == notifyAllDefinitionsEnded || code == notifyCabinetNamesEnded || code == notifyPresetNamesEnded)
            picker->setControlsEnabled (true);
    }

    if (code == notifyQueryVersionEnded)
    {
        // The identity is a snapshot refreshed by this code alone. Its connected flag tells how
        // things stood at the version query, so it can differ from the manager's isConnected
        // later.
        deviceIdentity.valid = dm->getVersionInfo (deviceIdentity.version, false);
        deviceIdentity.hasSystemInfo = dm->getSystemInfo (deviceIdentity.systemInfo);
        deviceIdentity.connected = dm->isConnected();
    }
    else if (code == notifyAllDefinitionsEnded || code == notifyCabinetNamesEnded || code == notifyPresetNamesEnded)
    {
        dm->saveEffectDefinitionsIfChanged();
    }

    // The lock is updated last: the two calls before it start with commandsEnabled as it was
    // before this notification.
    followFileJobs (code);
    followManagerRefresh (code);
    applyCommandLock (code);
}

// The code sets the lock and the stale check then tests it against the real state. A start code
// therefore locks lastingly only if the device is connected and the job already reports itself as
// running; otherwise the lock is lifted again in the same call.
void ZQ3CommandTarget::applyCommandLock (int code)
{
    if (isLockingStartCode (code))
        commandsEnabled = false;
    else if (isUnlockingCode (code))
        commandsEnabled = true;

    releaseStaleCommandLock();
}

// Only ever lifts the lock, never sets it, so it can be called at any time. It covers a job that
// stopped without sending its unlocking code, which would otherwise leave the commands greyed.
void ZQ3CommandTarget::releaseStaleCommandLock()
{
    if (commandsEnabled)
        return;

    const auto* dm = getSources().deviceManager;
    if (dm == nullptr || !dm->isConnected() || !isLockingJobRunning())
        commandsEnabled = true;
}

// Goes through all device jobs but counts only those whose start code is a locking one, so a
// running job of another kind does not hold the lock.
bool ZQ3CommandTarget::isLockingJobRunning() const
{
    auto* dm = getSources().deviceManager;
    for (int i = 0; i < numDeviceJobs; ++i)
    {
        const auto job = static_cast<DeviceJob> (i);
        if (isLockingStartCode (getDeviceJobInfo (job).startCode) && dm->getJob (job).isRunning())
            return true;
    }
    return false;
}

// Checks for a stale lock before answering, so the answer does not depend on another notification
// arriving. That is why this question is not const.
bool ZQ3CommandTarget::areCommandsEnabled()
{
    releaseStaleCommandLock();
    return commandsEnabled;
}
