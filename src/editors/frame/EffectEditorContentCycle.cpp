// The effect editor frame follows the device: the per-tick update cycle and its value
// polls, the edits of its own controls, the replies and the device manager's job notices.
#include "EffectEditorContent.h"
#include "device/jobs/DeviceJobs.h"

#include "controls/blocks/ZQ3BlockComponent.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "data/BlockLibraryManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/EditorValueScaling.h"
#include "editors/pages/EffectStandardEditor.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/LocalisedTextStore.h"
#include "model/texts/StringHelpers.h"
#include "platform/Clock.h"

//==============================================================================
void EffectEditorContent::updateFromDevice()
{
    // The order here matters: the preset state is compared with the last tick's copy, then stored,
    // and only then do the polls, the panel and the change tracking read it. Requests still
    // waiting to go out come last, through poll().
    JUCE_ASSERT_MESSAGE_THREAD
    const auto now = Clock::nowMs();
    // Measured once before this tick adds requests of its own; with no link the count is 0, so the
    // backlog test further down passes.
    const int waiting = link != nullptr ? link->getNumWaitingRequests() : 0;

    bool slotsChanged = false;
    PresetState state;
    if (deviceManager != nullptr && deviceManager->getPresetState (state))
    {
        // Without a valid previous state there is no number to compare, so the first good read
        // counts as a preset change. The library's block assignments belong to the old preset and
        // are cleared before the list is rebuilt.
        if (!presetStateValid || state.getPresetNumber() != presetState.getPresetNumber())
        {
            if (parts.blockLibrary != nullptr)
                parts.blockLibrary->clearAssignedBlockIds();
            refreshLibraryList();
        }
        else if (shownBlockId != previousBlockId || currentChannel != previousChannel)
        {
            // Same preset, but another block or channel than at the end of the last tick: the list
            // is rebuilt and the assignments are kept.
            refreshLibraryList();
        }

        // Each slot has four bytes from offset 176, so slot 2 covers 184 to 187 and the whole scan
        // 176 to 191. It has to run before presetState is overwritten below, or old and new would
        // always be equal.
        for (int slot = 0; slot < numSlots; ++slot)
            for (int b = 0; b < 4; ++b)
                if (state.bytes[(size_t)(176 + slot * 4 + b)] != presetState.bytes[(size_t)(176 + slot * 4 + b)])
                    slotsChanged = true;

        presetState = state;
        presetStateValid = true;
    }
    else if (presetStateValid)
    {
        // Losing the state also resets the copy, so the next good read takes the preset change
        // branch and its slots are compared with a default PresetState.
        presetStateValid = false;
        presetState = PresetState();
    }

    if (shownBlockId != 0 || isMixRoutingShown())
    {
        // An interval of 0, which a missing configuration also gives, switches the value polls
        // off.
        const auto interval = configuration != nullptr ? configuration->getPollingInterval (valuePollInterval) : 0;
        // The interval must be exceeded, not just reached: at 100, an elapsed 100 waits and 101
        // polls. The absolute value lets a negative difference count too. With 50 or more requests
        // waiting the poll is put off, and since lastPollTime then stays as it was, the next tick
        // tries again.
        if (interval != 0 && std::abs (Clock::elapsed (lastPollTime, now)) > interval && waiting < maxWaitingRequests)
        {
            lastPollTime = now;
            pollValues();
        }
    }

    // Stored whether or not the preset state was valid. A block change missed while it was invalid
    // does no harm, because the list is rebuilt when the state returns.
    previousChannel = currentChannel;
    previousBlockId = shownBlockId;

    // The icon has no block yet although one is shown, for instance because its record was not
    // available earlier. This is retried each tick until the device manager can supply the record.
    if (blockIcon != nullptr && blockIcon->getBlockId() == 0 && shownBlockId != 0)
    {
        BlockState record;
        if (deviceManager != nullptr && deviceManager->getBlockState (shownBlockId, record))
            blockIcon->setBlockInfo (record, false);
    }

    refreshLibraryColour();
    updateChannelButtons();
    updateAmpColourButtons();
    if (standardEditor != nullptr)
        standardEditor->updateFromDevice();
    // Validity travels with the state, as an invalid one is just a default PresetState here.
    if (mixRouting != nullptr)
        mixRouting->setPresetState (presetStateValid, presetState);
    // Waits until here because resetChangeTracking() reads the slot blocks from presetState, which
    // must already be the new one.
    if (slotsChanged)
    {
        resetChangeTracking();
        // The shown block may sit in another slot now (a move, another preset).
        updateBlockTitle (shownBlockId);
    }

    poll();
}

// Sends the read requests of one poll: the shown block's type, the channel names of the FX slots
// and the values of the routing panel. The replies come back later through onParameterValue() and
// onListReply().
void EffectEditorContent::pollValues()
{
    auto& tracker = getChangeCounters();

    // The cast lets an id of -1 match noParameter: as an unsigned 16-bit value it is 0xFFFF.
    if (typeDropDown != nullptr && static_cast<juce::uint16> (typeDropDown->getParameterId()) != noParameter &&
        tracker.canUpdateWidget (typeDropDown.get()))
    {
        typeDropDown->editHold.start();
        requestParameterValue (shownBlockId, typeParameterId);
    }

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Without a valid preset state every slot counts as empty, which also drops its names
        // below.
        const auto b = presetStateValid ? presetState.getBlockId (slot) : 0;
        auto& record = channelNames[(size_t)slot];

        if (b == 0)
        {
            record.names.clear();
            continue;
        }

        // The throttle belongs to the slot, not to the block, and is started before the list is
        // requested, so each slot paces its own name requests.
        if (blockHasChannels (static_cast<juce::uint16> (b), modelId) &&
            tracker.canUpdateId (static_cast<juce::int16> (b), &record.throttle))
        {
            record.throttle.start();
            requestList (b);
        }
    }

    if (isMixRoutingShown())
    {
        juce::Array<ORBEffectParam*> controls;
        mixRouting->getControls (controls);

        for (auto* control : controls)
        {
            // Such a control has no device value to ask for. Unlike the edit and reply paths, a
            // block id of 0 does not fall back to the shown block here.
            if (control->getBlockId() == 0 || static_cast<juce::uint16> (control->getParameterId()) == noParameter)
                continue;

            // A control with its modifier enabled skips both tests below and is requested on every
            // poll.
            if (!control->isModifierEnabled())
            {
                // Two ways to limit traffic: without value tracking, a control waits until the
                // hold started by its last request has run out; with tracking, it is requested
                // only when its block's counter has changed.
                if (!tracker.tracksValues())
                {
                    if (control->editHold.isSet()) // an expired hold clears itself
                        continue;
                }
                else if (!tracker.hasChanged (static_cast<juce::int16> (control->getBlockId())))
                {
                    continue;
                }
            }

            control->editHold.start();
            requestParameterValue (control->getBlockId(), control->getParameterId());
        }
    }

    // Has to follow the loops above, which still consult the tracker. Committing sooner would take
    // the changes as seen before the panel's controls had been checked against them.
    tracker.commitAll();
    pollChangeCounters();
}

// The override must call the base version itself, or the requests and replies handled there would
// stop. The panel's own requests go first.
void EffectEditorContent::poll()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (mixRouting != nullptr)
        mixRouting->pollRequests();
    ZQ3ComponentComm::poll();
}

// Rebuilds the set of tracked blocks from scratch: the shown block, the blocks in the FX slots and
// those behind the panel's controls. An id can be added more than once, as when the shown block
// also sits in a slot. It must be called again whenever one of these sources changes.
void EffectEditorContent::resetChangeTracking()
{
    auto& tracker = getChangeCounters();
    tracker.clear();

    if (shownBlockId != 0)
        tracker.addId (static_cast<juce::int16> (shownBlockId));
    if (presetStateValid)
        for (int slot = 0; slot < numSlots; ++slot)
            if (const auto b = presetState.getBlockId (slot); b != 0)
                tracker.addId (static_cast<juce::int16> (b));

    juce::Array<ORBEffectParam*> controls;
    if (mixRouting != nullptr)
        mixRouting->getControls (controls);
    for (auto* control : controls)
        if (control->getBlockId() != 0)
            tracker.addId (static_cast<juce::int16> (control->getBlockId()));

    tracker.resetAll();
}

// The listeners come off before the layout and go back on after it, so routingControls keeps no
// raw pointer from before the layout.
void EffectEditorContent::rebuildRoutingPanel()
{
    if (mixRouting == nullptr)
        return;

    listenToFrameControls (false);
    mixRouting->layoutFromSkin();
    listenToFrameControls (true);
}

void EffectEditorContent::listenToFrameControls (bool listen)
{
    if (!listen)
    {
        // Uses the stored list rather than asking the panel again, so the listener is removed from
        // exactly the widgets it was added to. They must still exist at this point.
        for (auto* control : routingControls)
            control->removeChangeListener (this);
        routingControls.clear();
        return;
    }

    if (mixRouting != nullptr)
        mixRouting->getControls (routingControls);
    for (auto* control : routingControls)
        control->addChangeListener (this);
}

// Finds the slot through the current preset state and reads the names kept from its last list
// reply. Before a reply has arrived the list is empty and the caller's text stays.
void EffectEditorContent::getChannelName (juce::uint16 forBlockId, int channel, juce::String& name) const
{
    if (!presetStateValid || forBlockId == 0)
        return;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (presetState.getBlockId (slot) != forBlockId)
            continue;
        const auto& names = channelNames[(size_t)slot].names;
        if (juce::isPositiveAndBelow (channel, names.size()))
            name = names[channel].trim();
        // The first slot holding the block decides, even when it has no name for this channel.
        return;
    }
}

//==============================================================================
ORBEffectParam* EffectEditorContent::findFrameControl (const juce::ChangeBroadcaster* source) const
{
    if (source == nullptr)
        return nullptr;
    // Both sides are compared as ChangeBroadcaster pointers, since a widget with several bases can
    // have a different address for each of them.
    if (typeDropDown != nullptr && source == static_cast<juce::ChangeBroadcaster*> (typeDropDown.get()))
        return typeDropDown.get();
    for (auto* control : routingControls)
        if (source == static_cast<const juce::ChangeBroadcaster*> (control))
            return control;
    return nullptr;
}

void EffectEditorContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Also protects the comparisons below: a null source would equal a null window broadcaster.
    if (source == nullptr)
        return;

    // The source decides the path: device manager, window, library list, and last the controls
    // whose edits go to the device.
    if (deviceManager != nullptr && source == deviceManager)
        return handleDeviceNotification (deviceManager->getNotificationCode());

    if (source == host.getWindowBroadcaster())
    {
        if (host.getWindowNotificationCode() == ScreenHost::pauseChangedNotice)
            setControlsEnabled (!host.isCommunicationPaused());
        return;
    }

    // Choosing a library entry is not a parameter edit, so it is handled before the search for a
    // frame control and does not mark the entry as changed.
    if (libraryDropDown != nullptr && source == static_cast<juce::ChangeBroadcaster*> (libraryDropDown.get()))
    {
        if (libraryDropDown->getEventCode() == ORBEvent::valueChanged)
            chooseLibraryEntry();
        return;
    }

    if (auto* control = findFrameControl (source))
        handleControlEvent (*control);
}

// Turns a widget's event into a device message. Events other than focus then mark the library
// entry as changed, as the shown values may no longer match it.
void EffectEditorContent::handleControlEvent (ORBEffectParam& control)
{
    const int event = control.getEventCode();
    const auto parameterId = static_cast<juce::uint16> (control.getParameterId());
    if (parameterId == noParameter)
        return;

    // A control without a block of its own, id 0, edits the block being shown.
    const auto blockOf = [this, &control]
    { return static_cast<juce::int16> (control.getBlockId() != 0 ? control.getBlockId() : shownBlockId); };

    switch (event)
    {
        case ORBEvent::focus:
            return;
        case ORBEvent::clickOrToggle:
        case ORBEvent::valueChanged:
            sendControlValue (control);
            break;
        case ORBEvent::stepUpFine:
        case ORBEvent::stepUpCoarse:
        case ORBEvent::stepDownFine:
        case ORBEvent::stepDownCoarse:
            // The action carries the step's direction and size, so the value is just 0 and the new
            // value comes from the device.
            setParameter ({blockOf(), parameterId, ORBEvent::stepAction (static_cast<ORBEvent::Code> (event)), 0.0f},
                          true, &undoManager);
            break;
        case ORBEvent::doubleClick:
            // The default is not looked up here; the action asks the device to apply it, and the 0
            // is only a filler.
            setParameter ({blockOf(), parameterId, DeviceAction::setDefault, 0.0f}, false, &undoManager);
            break;
        case ORBEvent::valueTyped:
            sendTypedValue (control);
            break;
        default:
            break;
    }

    markLibraryEntryChanged();
}

void EffectEditorContent::sendControlValue (ORBEffectParam& control)
{
    const auto block = static_cast<juce::int16> (control.getBlockId() != 0 ? control.getBlockId() : shownBlockId);
    const auto parameterId = static_cast<juce::uint16> (control.getParameterId());

    const auto sent = control.valueForDevice();
    // A control with nothing to send ends here, before the cab lock is looked at, so a pending
    // lock stays pending.
    if (!sent.has_value())
        return;

    // Changing the amp's type with Shift held, or with the picker's Cab Lock, first keeps
    // the cabinet from following it.
    if (effectTypeForBlock (static_cast<juce::uint16> (block)) == EffectType::amp && parameterId == ampTypeParameter)
    {
        const bool cabLock = configuration != nullptr && configuration->cabLockPending;
        if (cabLock || juce::ModifierKeys::currentModifiers.isShiftDown())
        {
            // The lock serves one type change. It is cleared here even if Shift was held as well,
            // but edits of other parameters or blocks leave it pending.
            if (configuration != nullptr)
                configuration->cabLockPending = false;
            // Must go out before the type itself: parameter 151 is set to 1, then parameter 10
            // gets the new type. No undo manager is passed, so only the type change is offered for
            // undo.
            setParameter ({block, static_cast<juce::uint16> (cabSyncDisableParameter), DeviceAction::set, 1.0f}, false,
                          nullptr);
        }
    }

    setParameter ({block, parameterId, sent->action, sent->value}, true, &undoManager);
}

// The typed number is turned into a message with the help of the parameter's definition. The
// handle is held in a local until the message is built, and stays empty without an effect manager,
// which passes a null definition on.
void EffectEditorContent::sendTypedValue (ORBEffectParam& control)
{
    const auto block = static_cast<juce::uint16> (control.getBlockId() != 0 ? control.getBlockId() : shownBlockId);
    const auto parameterId = static_cast<juce::uint16> (control.getParameterId());
    EffectManager::DefinitionHandle definition;
    if (effectManager != nullptr)
        definition = effectManager->findParameterDefinition (static_cast<juce::int16> (block),
                                                             static_cast<juce::int16> (parameterId));
    setParameter (EditorValueScaling::typedValueMessage (
                      block, parameterId, static_cast<float> (control.getFloatValue()), definition.get()),
                  false, &undoManager);
}

//==============================================================================
juce::String EffectEditorContent::definitionsReadText (ZQ3DeviceManager::DefinitionsRead reason)
{
    // Why the definitions are read is said only when the editor found saved ones outdated:
    // on a first start there is nothing to mismatch, and a refresh is the user's own.
    if (reason == ZQ3DeviceManager::DefinitionsRead::outdated)
        return juce::String (readingDefinitionsText) + "\n" + definitionsMismatchText;
    return readingDefinitionsText;
}

// Works in two stages: the switch does what is particular to a job, then the tables below decide
// whether the controls are enabled or disabled.
void EffectEditorContent::handleDeviceNotification (int code)
{
    const auto clearAssignments = [this]
    {
        if (parts.blockLibrary != nullptr)
            parts.blockLibrary->clearAssignedBlockIds();
    };

    switch (code)
    {
        case notifyInitializationEnded:
            if (deviceManager != nullptr)
            {
                // Firmware and model are read first, because the calls after them may depend on
                // them; pollValues() also uses modelId to tell which blocks have channels.
                deviceManager->getVersionInfo (firmware, false);
                modelId = deviceManager->getConnectedModel();
            }
            host.showBlockInEditor (ID_INPUT1);
            rebuildRoutingPanel();
            break;
        case notifyLibraryLoadEnded:
            // Errors while loading only add a message; the list is refreshed either way.
            if (parts.blockLibrary != nullptr && parts.blockLibrary->hasLoggedErrors())
            {
                juce::String text;
                context.textStore.getLocalisedText (16, text);
                host.showBubbleMessage (text, 5000);
            }
            refreshLibraryList();
            break;
        case notifyLibraryQueryOneEnded:
            onLibraryQueryDone();
            break;
        case notifyLibraryQueryAllEnded:
            onSaveAllBlocksDone();
            break;
        case notifyAllDefinitionsStarted:
            host.showBubbleMessage (definitionsReadText (deviceManager != nullptr
                                                             ? deviceManager->getDefinitionsReadReason()
                                                             : ZQ3DeviceManager::DefinitionsRead::outdated),
                                    10000);
            break;
        case notifyAllDefinitionsEnded:
            rebuildRoutingPanel();
            break;
        case notifyChangePresetStarted:
        case notifyRevertPresetStarted:
        case notifyClearPresetStarted:
            // Requests made for the preset being left would bring values that no longer apply.
            cancelPendingRequests();
            break;
        case notifyChangePresetEnded:
        case notifyRevertPresetEnded:
        case notifyClearPresetEnded:
            // Done here as well as in updateFromDevice(), which looks only at the preset number: a
            // revert can keep the number and would go unnoticed there. The assignments are cleared
            // before the list is refreshed.
            clearAssignments();
            if (code == notifyClearPresetEnded)
                performCommand (CommandIds::expertViewOff);
            refreshLibraryList();
            break;
        case notifyPastePresetEnded:
            clearAssignments();
            break;
        case notifySetChannelEnded:
            // Another channel brings other values for the same blocks, so the counters start
            // afresh.
            resetChangeTracking();
            break;
        case notifyCopyChannelToEnded:
            markLibraryEntryChanged();
            // Leaves before the tables below. Neither this code nor the channel reset's is listed
            // there, so the controls stay as they are.
            return;
        case notifyResetChannelEnded:
            resetChangeTracking();
            markLibraryEntryChanged();
            return;
        default:
            break;
    }

    // The jobs whose run the frame's controls sit out.
    static constexpr DeviceNotification endCodes[] = {
        notifyQueryVersionEnded,    notifyInitializationEnded, notifyLibraryLoadEnded,  notifyLibraryQueryOneEnded,
        notifyLibraryQueryAllEnded, notifyAllDefinitionsEnded, notifyPresetNamesEnded,  notifyChangePresetEnded,
        notifyRevertPresetEnded,    notifyClearPresetEnded,    notifyReserved29Ended,   notifySavePresetEnded,
        notifySnapshotEnded,        notifyExportToSysexEnded,  notifyPresetDataEnded,   notifyExportToTemplatesEnded,
        notifyPastePresetEnded,     notifyChangeSceneEnded,    notifyReserved55Ended,   notifyReserved57Ended,
        notifyReserved59Ended,      notifySetChannelEnded,     notifySwapChannelsEnded, notifyBlockMoveEnded,
        notifyChannelCopyEnded,     notifyChannelPasteEnded,   notifyBatchSetEnded};
    static constexpr DeviceNotification startCodes[] = {
        notifyQueryVersionStarted,    notifyInitializationStarted,    notifyLibraryLoadStarted,
        notifyLibraryQueryOneStarted, notifyLibraryQueryAllStarted,   notifyAllDefinitionsStarted,
        notifyPresetNamesStarted,     notifyCabinetNamesStarted,      notifyChangePresetStarted,
        notifyRevertPresetStarted,    notifyClearPresetStarted,       notifyReserved29Started,
        notifySavePresetStarted,      notifySnapshotStarted,          notifyExportToSysexStarted,
        notifyPresetDataStarted,      notifyExportToTemplatesStarted, notifyPastePresetStarted,
        notifyChangeSceneStarted,     notifyReserved55Started,        notifyReserved57Started,
        notifyReserved59Started,      notifySetChannelStarted,        notifySwapChannelsStarted,
        notifyBlockMoveStarted,       notifyImportUserCabStarted,     notifyChannelCopyStarted,
        notifyChannelPasteStarted,    notifyBatchSetStarted};

    // A code in neither table leaves the controls alone. Running jobs are not counted, so a single
    // listed end code enables the controls again, however many start codes came before it.
    if (std::find (std::begin (endCodes), std::end (endCodes), code) != std::end (endCodes))
        setControlsEnabled (true);
    else if (std::find (std::begin (startCodes), std::end (startCodes), code) != std::end (startCodes))
        setControlsEnabled (false);
}

//==============================================================================
void EffectEditorContent::onParameterValue (const ParameterValueInfo& info)
{
    if (effectManager != nullptr)
    {
        // Channel 0 stands in when the block's channel cannot be read. The index is then held
        // within 0 to 3, so a 5 would be stored under channel 3.
        int channel = 0;
        if (deviceManager != nullptr)
            deviceManager->getBlockChannel (info.effectId, channel);
        effectManager->setParameterValue (juce::jlimit (0, numChannels - 1, channel), info);
    }

    juce::Array<ORBEffectParam*> controls;
    getFrameControls (controls);

    // The loop does not stop at a match, as several controls may show the same parameter.
    for (auto* control : controls)
    {
        const auto block = control->getBlockId() != 0 ? control->getBlockId() : shownBlockId;
        if (block != static_cast<juce::uint16> (info.effectId))
            continue;

        // The secondary parameter is tried only if the primary id differs, so a control takes a
        // reply in one role at most.
        if (control->getParameterId() == info.parameterId)
            control->applyDeviceValue (info);
        else if (control->getSecondaryParameterId() == info.parameterId)
            if (auto* secondary = control->getSecondaryParam())
                secondary->applyDeviceValue (info);
    }
}

// Stores the names that pollValues() asked for. The slot is looked up again on arrival, so a late
// reply for a block that has left the slots is dropped.
void EffectEditorContent::onListReply (int effectId, const juce::StringArray& names)
{
    // An empty slot has block id 0, so a reply with id 0 would otherwise land in the first empty
    // slot.
    if (!presetStateValid || effectId == 0)
        return;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (presetState.getBlockId (slot) != effectId)
            continue;

        // A channel list holds one name per channel: more are not the device's channels.
        auto& list = channelNames[(size_t)slot].names;
        // The new list replaces the old one: six names received keep the first four, and two
        // received leave just two.
        list.clear();
        for (int i = 0; i < juce::jmin (names.size(), numChannels); ++i)
            list.add (names[i].trim());
        return;
    }
}
