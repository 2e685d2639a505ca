// The control strip's update cycle, the device's answers and the job notifications.

#include "ControlUnitContent.h"

#include "controls/readouts/VekFxReadout.h"
#include "device/jobs/DeviceJobs.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "platform/Clock.h"
#include "skin/widgets/ORBLedComponent.h"

#include <cstring>

namespace
{
// The polling interval the strip's requests follow (r x 100 ms).
constexpr int stripPollingInterval = 6;

// The four bytes are copied out rather than read through a cast pointer, since offset 12 of a byte
// array need not be aligned for a float. They are taken in the host's byte order. An infinity or
// NaN comes back as 0, so the load display never receives one.
float cpuLoadOf (const PresetState& s)
{
    float value = 0.0f;
    std::memcpy (&value, s.bytes.data() + 12, sizeof (value));
    return std::isfinite (value) ? value : 0.0f;
}

bool isOneOf (int code, std::initializer_list<int> codes)
{
    return std::find (codes.begin(), codes.end(), code) != codes.end();
}
} // namespace

// One pass runs in a fixed order: take the device's preset state, redraw the widgets from it, send
// due requests, then poll. The widget updates also run when no state could be read.
void ControlUnitContent::updateFromDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto now = Clock::nowMs();

    PresetState fresh;
    const bool valid = deviceManager != nullptr && deviceManager->getPresetState (fresh);
    if (valid)
    {
        // The comparisons need the old `state`, so they come before `fresh` is stored. With
        // `stateValid` false, the first readable state counts as a change whatever its numbers
        // are.
        if (!stateValid || fresh.getPresetNumber() != state.getPresetNumber() || fresh.getScene() != state.getScene())
        {
            // Another preset or scene: ask the device for its tempo on the next pass.
            setParameter ({ID_CONTROL, tempoParameter, 0, 0.0f}, false, nullptr);
            auto& counters = getChangeCounters();
            for (int i = 0; i < counters.getNumRecords(); ++i)
                if (auto* record = counters.getRecord (i); record != nullptr && record->id == ID_CONTROL)
                {
                    // Value and last are left unequal and the hold is dropped, for the first
                    // record with this id only.
                    record->value = 0;
                    record->last = -1;
                    record->hold.clear();
                    break;
                }
        }
        // The list shows the current preset's name from the edit buffer only while it is
        // edited: another preset, or an edit begun or ended, takes the list's names afresh.
        const bool listChanged = !stateValid || fresh.getPresetNumber() != state.getPresetNumber() ||
                                 (fresh.getEdited() != 0) != (state.getEdited() != 0);
        // `listChanged` must be computed before these two lines, which overwrite both things it
        // compares. The names are refreshed after them, so the refresh works from the new state.
        stateValid = true;
        state = fresh;
        if (listChanged)
            refreshPresetNames();

        if (state.getEdited() == 0 && deviceManager != nullptr)
        {
            // The mask keeps the number from being negative, so the size test below is the only
            // bound needed.
            const int number = state.getPresetNumber() & 0xFFFF;
            const auto name = state.getName();
            // Only a name the list holds is compared: before the names are read there is
            // nothing to follow, and the list shows blank names as "<EMPTY>".
            const bool listed = number < tableModel.names.size();
            // This may index past the end before `listed` is consulted. StringArray returns an
            // empty string for such an index, so the comparison is simply false.
            const bool blankMatches = name.trim().isEmpty() && tableModel.names[number] == "<EMPTY>";
            if (listed && !blankMatches && !tableModel.nameMatches (number, name))
            {
                // The name is stored in the device manager first and the list rebuilt after it.
                // `listed` has to be tested as well, because `nameMatches` also returns false for
                // a row without a stored name.
                deviceManager->setPresetName (number, name);
                refreshPresetNames();
            }
        }
    }
    else if (stateValid)
    {
        // Runs once, on the pass where the state is lost. Clearing the bytes keeps the old
        // preset's data from being read later, and the next valid state is treated as new.
        stateValid = false;
        state.bytes.fill (0);
    }

    updatePresetAndSceneNames();
    updateSceneButtons();
    updateViewButtons();
    setCpuLoad (stateValid ? cpuLoadOf (state) : 0.0f);
    updateBeatLed();
    updateEffectsPageMarker();
    updateEditLocks();

    // A modal panel holds back the timed requests, but `poll()` below still runs.
    if (stateValid && !screen.isModalPanelShowing())
        runThrottledRequests (now);

    poll();
}

// The LED is lit when a beat starts, goes out once `beatFlashMs` have passed and stays out until
// `beatPeriod` is reached. Each beat is timed from the pass that lit it, so its real length is
// rounded up to the update cycle.
void ControlUnitContent::updateBeatLed()
{
    auto* led = getWidget ("ledTempo");
    if (led == nullptr)
        return;
    const auto t = Clock::nowMs();
    const auto d = std::abs (Clock::elapsed (lastBeat, t));
    if (d >= beatPeriod)
    {
        led->setEnabled (true);
        lastBeat = t;
    }
    else if (d >= beatFlashMs)
    {
        led->setEnabled (false);
    }
}

void ControlUnitContent::runThrottledRequests (juce::uint32 now)
{
    // Without a configuration the interval is 0, which switches these requests off.
    const int interval = configuration != nullptr ? configuration->getPollingInterval (stripPollingInterval) : 0;
    if (interval == 0 || std::abs (Clock::elapsed (lastPoll, now)) <= interval)
        return;

    // The time is taken even if neither counter allows a request, so the next attempt waits a full
    // interval too.
    lastPoll = now;
    auto& counters = getChangeCounters();
    if (counters.canUpdateId (ID_CONTROL, &tempoThrottle))
    {
        // The throttle starts before the request goes out, so the `clear()` done for the answer
        // always follows it.
        tempoThrottle.start();
        requestParameterValue (ID_CONTROL, tempoParameter);
    }
    if (counters.canUpdateId (ID_GLOBAL, &cpuThrottle))
    {
        cpuThrottle.start();
        requestParameterValue (ID_GLOBAL, cpuParameter);
    }
    // Committed only after both tests above have looked at the counters, and before they are
    // polled again.
    counters.commitAll();
    pollChangeCounters();
}

// Tempo and CPU answers end their throttle and stay in the strip. Other global parameters are
// dropped, and everything else, including other parameters of the control block, goes to the
// effect manager.
void ControlUnitContent::onParameterValue (const ParameterValueInfo& answer)
{
    const auto block = static_cast<juce::uint16> (answer.effectId);
    const auto parameter = static_cast<juce::uint16> (answer.parameterId);
    const auto record = [&answer] (TimedFlag& throttle)
    {
        throttle.previousValue = throttle.currentValue;
        throttle.currentValue = answer.intValue;
        ++throttle.replyCount;
        throttle.clear();
    };

    if (block == ID_CONTROL && parameter == tempoParameter)
    {
        record (tempoThrottle);
        if (auto* box = getWidgetAs<VekFxReadout> ("editTempo"))
            box->setValueText (answer.text);
        // The new tempo is stored even when it is 0 or less, so a return to the earlier tempo
        // counts as a change and sets the period again. The division drops fractions: 120 gives
        // 500 ms, 130 gives 461 ms.
        if (answer.intValue != tempo)
        {
            tempo = answer.intValue;
            // A tempo of 0 or less keeps the beat it had.
            if (tempo > 0)
                beatPeriod = 60000 / tempo;
        }
    }
    else if (block == ID_GLOBAL && parameter == cpuParameter)
    {
        record (cpuThrottle);
        if (configuration != nullptr)
            configuration->currentCpu = static_cast<juce::uint16> (answer.intValue & 0xFFFF);
    }
    else if (block == ID_GLOBAL)
    {
    }
    else if (deviceManager != nullptr && effectManager != nullptr)
    {
        // Channel 0 is used unless the device manager fills in another.
        int channel = 0;
        deviceManager->getBlockChannel (block, channel);
        effectManager->setParameterValue (channel, answer);
    }
}

//==============================================================================
void ControlUnitContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    // The cast to the base class makes both sides the same pointer type. The message carries only
    // its source, so the notification code is read from the manager here.
    if (deviceManager != nullptr && source == static_cast<juce::ChangeBroadcaster*> (deviceManager))
    {
        handleDeviceNotification (deviceManager->getNotificationCode());
        return;
    }
    if (source == screen.getWindowBroadcaster())
    {
        // Other window notices end here and do not reach the widget handler.
        if (screen.getWindowNotificationCode() == ScreenHost::pauseChangedNotice)
            setControlsEnabled (!screen.isCommunicationPaused());
        return;
    }
    handleWidgetEvent (source);
}

// A started job locks the controls and its end unlocks them, with the follow-up work chosen by
// code. Codes not listed change nothing.
void ControlUnitContent::handleDeviceNotification (int code)
{
    if (isOneOf (code,
                 {notifyQueryVersionStarted, notifyInitializationStarted, notifyLibraryLoadStarted,
                  notifyAllDefinitionsStarted, notifyPresetNamesStarted, notifyCabinetNamesStarted,
                  notifySavePresetStarted, notifySnapshotStarted, notifyExportToSysexStarted, notifyPresetDataStarted,
                  notifyExportToTemplatesStarted, notifyPastePresetStarted, notifyChangeSceneStarted,
                  notifySwapScenesStarted, notifySetChannelStarted, notifyBatchSetStarted}))
    {
        setControlsEnabled (false);
    }
    else if (code == notifyQueryVersionEnded)
    {
        copyDeviceInfo();
        setControlsEnabled (true);
    }
    else if (isOneOf (code, {notifyInitializationEnded, notifyAllDefinitionsEnded, notifyPresetNamesEnded}))
    {
        refreshPresetNames();
        setControlsEnabled (true);
    }
    else if (isOneOf (code, {notifyLibraryLoadEnded, notifyCabinetNamesEnded, notifyPresetDataEnded,
                             notifyChangeSceneEnded, notifySetChannelEnded, notifyBatchSetEnded}))
    {
        setControlsEnabled (true);
    }
    else if (code == notifySavePresetEnded)
    {
        // Only a save that completed says so.
        if (deviceManager != nullptr &&
            deviceManager->getJob (DeviceJob::savePreset).getResult() == OrbStateMachine::resultCompleted)
            showBubble (text (39, "Preset saved."), getWidget ("btnSave"));
        // Done for a failed save as well, so the controls do not stay locked.
        refreshPresetNames();
        setControlsEnabled (true);
    }
    else if (code == notifySnapshotEnded)
    {
        setControlsEnabled (true);
        writeSnapshotFile();
    }
    else if (code == notifyExportToSysexEnded || code == notifyExportToTemplatesEnded)
    {
        setControlsEnabled (true);
        exportPresetFile (code == notifyExportToTemplatesEnded);
    }
    else if (code == notifyPastePresetEnded || code == notifySwapScenesEnded)
    {
        // Forces the next valid read to count as a change, although preset and scene numbers may
        // be the same. The tempo and the names are then fetched again.
        stateValid = false;
        setControlsEnabled (true);
    }
}
