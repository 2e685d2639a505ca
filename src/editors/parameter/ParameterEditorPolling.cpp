// The parameter editor's update cycle: at the configured intervals it asks the device for
// the values of controls whose block changed, for modifier states, meters and graph curves.
#include "editors/parameter/ParameterEditor.h"

#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"

namespace
{
// These are indices passed to getPollingInterval, not durations; the milliseconds come from the
// configuration.
constexpr int controlsInterval = 2, metersInterval = 3, modifiersInterval = 5;
// pollControls asks for this one parameter of a modifier block with requestParameter instead of
// requestParameterValue.
constexpr int modifierSourceParameter = 10;

/** Whether the device answers a GET of this parameter of a block of this effect type. */
bool isPollable (int type, int parameterId) noexcept
{
    // The limits are not all of one kind: 98 and 77 are themselves still polled, while 30, 32, 139
    // and 117 are the first ids left out.
    switch (type)
    {
        case EffectType::controllers:
            return parameterId <= 98;
        case EffectType::cabinet:
            return parameterId <= 77;
        case EffectType::input1:
        case EffectType::irPlayer:
            return parameterId < 30;
        case EffectType::timbreFit:
            return parameterId < 32;
        case EffectType::sceneMidi:
            return parameterId < 139;
        case EffectType::patch:
            return parameterId < 117;
        default:
            return true;
    }
}

/** True when more than `interval` ms passed since `stamp`, or the stamp was cleared: the
    stamp is then moved to now. A cleared stamp is due at once whatever the counter reads
    (read as a time, 0 would lie in the future for half of the counter's range). */
bool isDue (juce::uint32& stamp, juce::uint32 now, juce::int32 interval) noexcept
{
    // An interval of 0 or less switches the poll off, even with a cleared stamp. The comparison is
    // strict: with an interval of 100, 100 ms elapsed is not yet due and 101 is.
    if (interval <= 0 || (stamp != 0 && Clock::elapsed (stamp, now) <= interval))
        return false;

    // Moved to now rather than on by one interval, so a late call leads to one poll and not to a
    // burst catching up.
    stamp = now;
    return true;
}
} // namespace

int ParameterEditor::effectTypeOf (juce::uint16 forBlockId) const
{
    return static_cast<int> (effectTypeForBlock (forBlockId == 0 ? blockId : forBlockId));
}

int ParameterEditor::getWaitingRequestCount() const { return link != nullptr ? link->getNumWaitingRequests() : 0; }

//==============================================================================
void ParameterEditor::updateFromDevice()
{
    // One pass of the cycle. The time and the queue length are read once and serve all the polls
    // below, so requests queued by pollControls do not hold back pollModifiers in the same pass.
    JUCE_ASSERT_MESSAGE_THREAD
    const auto now = Clock::nowMs();
    const int waiting = getWaitingRequestCount();

    PresetState state;
    // On failure the bytes are zeroed so that no earlier preset's state lingers; presetStateValid
    // tells that case from a state that really is all zeros.
    presetStateValid = deviceManager != nullptr && deviceManager->getPresetState (state);
    if (presetStateValid)
        std::copy (state.bytes.begin(), state.bytes.end(), presetState.begin());
    else
        presetState.fill (0);

    // A hidden editor, or one without a block, sends none of these requests, but poll() at the end
    // still runs.
    if (isVisible() && blockId != 0)
    {
        // Without a configuration the interval is 0, which isDue treats as switched off.
        const auto interval = [this] (int index)
        { return configuration != nullptr ? configuration->getPollingInterval (index) : 0; };

        // The queue is tested before isDue because isDue moves the stamp. The other way round, a
        // full queue would use up the interval without anything being asked.
        if (waiting < maxWaitingRequests && isDue (pollTimes[0], now, interval (controlsInterval)))
            pollControls();

        if (waiting < maxWaitingRequests && isDue (pollTimes[2], now, interval (modifiersInterval)))
            pollModifiers();

        // Meters and graphs share one stamp and ignore the queue limit; for meters, each control's
        // editHold limits repeated requests instead.
        if (isDue (pollTimes[1], now, interval (metersInterval)))
        {
            pollMeters();
            pollGraphs();
        }

        BlockState block;
        // The four bytes are joined lowest first: 78 56 34 12 in hex gives 0x12345678. Each is
        // widened to unsigned before shifting, so the top byte cannot shift into a sign bit. If
        // the block state is not available the previous word stays.
        if (deviceManager != nullptr && deviceManager->getBlockState (blockId, block))
            blockStateWord = static_cast<juce::uint32> (block.bytes[50]) |
                             (static_cast<juce::uint32> (block.bytes[51]) << 8) |
                             (static_cast<juce::uint32> (block.bytes[52]) << 16) |
                             (static_cast<juce::uint32> (block.bytes[53]) << 24);
    }

    poll();
}

//==============================================================================
void ParameterEditor::pollControls()
{
    // Everything below is judged against the counters as they stood at the last commit, with block
    // 0 read as the editor's own block.
    auto& tracker = getChangeCounters();
    const auto changed = [this, &tracker] (juce::uint16 id)
    { return tracker.hasChanged (static_cast<juce::int16> (id == 0 ? blockId : id)); };

    // The type is asked for while the block's own counter is unchanged. The latch keeps passes
    // from piling up requests, and onParameterValue clears it when the answer arrives.
    if (typeParamId != -1 && !tracker.hasChanged (static_cast<juce::int16> (blockId)) && !typeParamLatch.isSet())
    {
        requestParameterValue (blockId, typeParamId);
        typeParamLatch.start();
    }

    for (auto* binding : watchedBindings)
    {
        // A binding under a modifier is asked for on each pass, without waiting for its block's
        // counter; the others only when that counter changed.
        if (binding->getParameterId() == -1 || !(binding->isModifierEnabled() || changed (binding->getBlockId())))
            continue;

        binding->editHold.start();
        requestParameterValue (binding->getBlockId() == 0 ? blockId : binding->getBlockId(),
                               binding->getParameterId() & 0xFFFF);
    }

    // hook receives a copy, so changes made to the list do not reach controls. Entries may be null
    // afterwards, hence the test in the loop.
    juce::Array<ORBEffectParam*> list;
    for (auto* control : controls)
        list.add (control);
    hook (list);

    juce::Array<juce::int32> definitionKeys;

    for (auto* control : list)
    {
        if (control == nullptr || control->getParameterId() == -1)
            continue;

        const auto block = static_cast<juce::uint16> (control->getBlockId() == 0 ? blockId : control->getBlockId());
        const int parameterId = control->getParameterId() & 0xFFFF;
        const int type = effectTypeOf (block);
        bool ask = control->isModifierEnabled();

        if (!ask && changed (block))
        {
            // A changed block makes any hold from an earlier request obsolete. It is started again
            // below only if the parameter is pollable.
            control->editHold.clear();
            ask = true;
        }

        if (ask && isPollable (type, parameterId))
        {
            control->editHold.start();

            if (type == EffectType::modifier && parameterId == modifierSourceParameter)
                requestParameter (block, parameterId);
            else
                requestParameterValue (block, parameterId);

            // Definitions are gathered into one query. thirdHold keeps a control from being added
            // again on later passes; refreshDynamicDropDowns clears it.
            if (control->showsDynamicInfo() && !control->thirdHold.isSet())
            {
                // The block is in the high half here, the reverse of the page table pairs: block
                // 58 with parameter 63 gives 0x003A003F.
                definitionKeys.add ((static_cast<juce::int32> (block) << 16) | parameterId);
                control->thirdHold.start();
            }
        }

        auto* secondary = control->getSecondaryParam();
        const auto secondaryId = control->getSecondaryParameterId();

        // The secondary parameter has its own test with the tracker, so it can be asked for when
        // the main one is not. It is requested from the main control's block.
        if (secondary != nullptr && secondaryId != -1 && tracker.canUpdateWidget (secondary))
        {
            secondary->editHold.start();
            requestParameterValue (block, secondaryId & 0xFFFF);
        }
    }

    if (!definitionKeys.isEmpty() && deviceManager != nullptr &&
        !deviceManager->getJob (DeviceJob::queryParamDefinition).isRunning())
        deviceManager->queryParamDefinitions (definitionKeys);

    // Has to follow all the tests above: committing earlier would make every block look unchanged
    // and its controls would not be asked for.
    tracker.commitAll();
    pollChangeCounters();
}

// secondHold marks a request under way. onModifierValue clears it, which lets the next pass ask
// again.
void ParameterEditor::pollModifiers()
{
    for (auto* control : controls)
    {
        if (!control->hasModifier() || control->getParameterId() == -1 || control->secondHold.isSet())
            continue;

        requestModifier (control->getBlockId() == 0 ? blockId : control->getBlockId(),
                         control->getParameterId() & 0xFFFF);
        control->secondHold.start();
    }
}

void ParameterEditor::pollMeters()
{
    for (auto* control : controls)
    {
        // A control still waiting for its last level is skipped, so a slow device does not collect
        // repeated requests for one meter.
        if (!control->pollsLevel() || control->editHold.isSet())
            continue;

        const auto block = static_cast<juce::uint16> (control->getBlockId() == 0 ? blockId : control->getBlockId());
        const auto parameterId = static_cast<juce::uint16> (control->getParameterId());

        // The input block's meter has its own request, answered in onMeterValues, which finds the
        // control again through meterParameter. Other levels are read as single knob values.
        if (block == ID_INPUT1 && parameterId == meterParameter)
            requestMeterValues (block);
        else
            requestKnobValue (block, parameterId);

        control->editHold.start();
    }
}

// First step of drawing a curve: only status and marker requests go out here. The status answer
// leads updateCurveStatus to request the points, which arrive in onChannelData.
void ParameterEditor::pollGraphs()
{
    CurveRequests requests;

    for (auto* control : controls)
    {
        // The asks are emptied for each control because they are sent to that control's block;
        // leftovers would go to the wrong one.
        requests.asks.clear();
        control->pollCurves (requests);

        if (requests.asks.empty())
            continue;

        const auto block = static_cast<juce::uint16> (control->getBlockId() == 0 ? blockId : control->getBlockId());

        for (const auto& ask : requests.asks)
        {
            if (ask.kind == CurveRequests::status)
                requestChannelStatus (block, ask.value);
            else if (ask.kind == CurveRequests::markerValue)
                requestKnobValue (block, ask.value);
        }
    }
}
