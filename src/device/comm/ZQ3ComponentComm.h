#pragma once

#include "device/comm/ComponentLink.h"
#include "device/comm/ParameterMessage.h"
#include "link/messages/BlockDataMessages.h"
#include "link/messages/DeviceCommand.h"
#include "link/messages/DeviceCommandDecoders.h"
#include "model/state/ObjectSetCnt.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <deque>
#include <memory>

class ParameterAction;

/** The request mix-in of every panel that talks to the device. It wraps what a panel asks
    into requests, follows them from the main timer and hands their answers to the panel's
    hooks in posting order; it runs the change-counter queries, the two coalescing lanes
    and the merge of undo steps. Message thread only. */
class ZQ3ComponentComm
{
public:
    static constexpr juce::uint32 requestTimeoutMs = 3000;
    static constexpr juce::uint32 undoMergeWindowMs = 100;
    static constexpr int channelDataSize = 128;
    static constexpr int presetStateSize = 192;

    using PresetStateRecord = std::array<juce::uint8, presetStateSize>;

    explicit ZQ3ComponentComm (const ComponentCommServices& services);

    /** Cancels what it still has queued and lowers the polling-suspend counter if a lane
        raised it: the link may still be serving one of the requests, so those are freed
        only once the link lets go of them. */
    virtual ~ZQ3ComponentComm();

    //==============================================================================
    /** Every main-timer tick: hands finished requests at the head of the pending list to
        the hooks, then sends what the lanes hold. A hook may delete this object: the poll
        then ends at once. */
    virtual void poll();

    /** Asks the link to cancel every pending request it has not started. */
    virtual void cancelPendingRequests();

    //==============================================================================
    // Hooks: a panel overrides the ones it needs.
    virtual void onParameterValue (const ParameterValueInfo&) {}
    virtual void onParameterIntValue (const ParameterValueInfo&) {}
    virtual void onChannelStatus (int /*effectId*/, int /*channel*/, juce::int32 /*status*/) {}
    virtual void onChannelData (int /*effectId*/, int /*channel*/, const juce::uint8* /*data*/, int /*size*/) {}
    virtual void onModifierValue (int /*effectId*/, int /*parameterId*/, juce::int32 /*value*/) {}
    virtual void onParameterInfo (int /*effectId*/, int /*parameterId*/) {}
    virtual void onFunction1FReply (int /*blockId*/, const BlockData&, const juce::MemoryBlock& /*rawReplies*/) {}
    virtual void onParameterString (int /*effectId*/, int /*parameterId*/, int /*zero*/, const juce::String&) {}
    virtual void onChangeCounter (int /*effectId*/, juce::int32 /*counter*/) {}
    virtual void onOtherReply (SysExTransaction&) {}
    virtual void onPresetStateReply (const PresetStateRecord&) {}
    virtual void onStatusReply (juce::uint8 /*functionId*/, juce::uint8 /*status*/) {}
    virtual void onListReply (int /*effectId*/, const juce::StringArray& /*names*/) {}
    virtual void onMeterValues (int /*effectId*/, float&, float&, float&, float&) {}
    virtual void onAction65Reply() {}

    /** A value the user set: with an undo manager it becomes an undoable change; without,
        it is sent on lane 0, held behind an equal request in flight when coalescing. */
    virtual void setParameter (const ParameterMessage& message, bool coalesce, juce::UndoManager* undoManager);

    /** Decodes the first reply of a finished function-1 request and dispatches it. */
    virtual void onParameterReply (SysExTransaction& request);

    //==============================================================================
    /** Queues a copy of the message as a new request with a 3000 ms time-out. The mix-in
        owns it (unless the caller sets ownedElsewhere) until the poll has handled it.
        Null without a link. */
    SysExTransaction* postRequest (const juce::MidiMessage& message);

    /** One change-counter query per tracked effect that has none outstanding; a query
        unanswered for 3000 ms is asked again. */
    void pollChangeCounters();

    void handleStatusReply (SysExTransaction& request);
    void handleFunction1FReply (SysExTransaction& request);

    //==============================================================================
    // Builders. Those returning a request hand it to the caller (null without a link).
    SysExTransaction* requestParameterValue (int effectId, int parameterId);
    void requestParameter (int effectId, int parameterId);
    void requestKnobValue (int effectId, int parameterId);
    void requestModifier (int effectId, int parameterId);
    SysExTransaction* requestConnectModifier (int effectId, int parameterId);
    SysExTransaction* requestDisconnectModifier (int effectId);
    void requestAllParameters (int effectId);
    SysExTransaction* requestChannelData (int effectId, int channel);
    void requestChannelStatus (int effectId, int channel);
    SysExTransaction* requestChangeCounter (int effectId);
    void requestMeterValues (int effectId);
    SysExTransaction* requestList (int effectId);
    void sendSetChannel (int effectId, int channel);
    void sendResetEffect (int effectId);
    void sendAmpSoftReset (int channel);
    void sendPlaceBlockInSlot (int slot, int blockType);
    void sendGridSlotSwitch (int slot, int value);
    SysExTransaction* sendSetSceneName (int scene, const juce::String& name);
    SysExTransaction* sendSetPresetName (int preset, const juce::String& name);
    void setParameterValue (int effectId, int parameterId, int action, float value);
    void sendModeSelect (juce::uint8 mode);
    void sendControlChange (int controller, int value);

    //==============================================================================
    // Coalescing lanes and undo.
    static constexpr int numLanes = 2;

    /** Sends or holds on lane 0 or 1, always coalescing; other lanes are refused. */
    bool setParameterOnLane (const ParameterMessage& message, int lane);

    /** A negative lane empties both. */
    void clearHeldParameter (int lane);
    void sendHeldParameters();

    /** Records the change with its old value and performs it through the undo manager;
        changes of one parameter less than 100 ms apart form one undo step. */
    void setParameterWithUndo (juce::UndoManager* undoManager, const ParameterMessage& message, bool coalesce);

    //==============================================================================
    /** The model byte written into this panel's requests (21 unless a panel is told
        otherwise). */
    void setRequestModelId (juce::uint8 modelId) noexcept { outgoing.modelId = modelId; }
    juce::uint8 getRequestModelId() const noexcept { return outgoing.modelId; }

    ObjectSetCnt& getChangeCounters() noexcept { return changeCounters; }
    int getNumPendingRequests() const noexcept { return static_cast<int> (pending.size()); }
    const ParameterLane& getLane (int lane) const { return lanes[static_cast<size_t> (juce::jlimit (0, 1, lane))]; }
    const DeviceCommand& getReplyCommand() const noexcept { return replyCommand; }
    /** The model byte of what this component sends: the connected device's model id. */
    void setCommandModel (juce::uint8 model) noexcept { outgoing.modelId = model; }
    juce::uint8 getCommandModel() const noexcept { return static_cast<juce::uint8> (outgoing.modelId); }

    /** The current value's integer reading, by the parameter's value type. */
    ParameterValueInfo makeValueInfo (int effectId, int parameterId, const ValueRecord& record) const;

    /** Frees requests of destroyed panels once the link has let go of them; called by every
        poll, and by tests that want to see them gone. */
    static void purgeRetiredRequests();
    static int getNumRetiredRequests();

protected:
    ComponentLink* link = nullptr;
    EffectManager* effectManager = nullptr;
    ZQ3GlobalConfiguration* configuration = nullptr;
    BlockChannelSource* channelSource = nullptr;

private:
    SysExTransaction* postRequestWithReplies (const juce::MidiMessage& message, int expectedReplies);
    /** Deletes an own request, or retires it while the link still holds it. */
    static void releaseOwnRequest (SysExTransaction* request);

    /** Runs a codec builder on the outgoing command and posts what it built. */
    template <typename Encoder, typename... Args>
    SysExTransaction* build (Encoder&& encode, Args&&... args)
    {
        juce::MidiMessage message;
        return encode (outgoing, message, std::forward<Args> (args)...) ? postRequest (message) : nullptr;
    }

    /** Encodes the outgoing command's request half and posts it. */
    SysExTransaction* postCommand();
    SysExTransaction* postParameterMessage (const ParameterMessage& message);
    bool sendOrHold (const ParameterMessage& message, int lane, bool mayHold);
    void releaseLanes (const SysExTransaction* finished);
    void dispatchGet (const juce::MidiMessage& reply, int effectId, int parameterId, int answeredParameter);
    void handleValuePath (const juce::MidiMessage& reply, int effectId, int parameterId);
    void handleChangeCounter (int effectId);
    juce::int32 replyValueBits() const noexcept;

    std::deque<SysExTransaction*> pending;
    DeviceCommand outgoing;
    DeviceCommand replyCommand;
    std::array<ParameterLane, numLanes> lanes;
    std::array<juce::uint8, channelDataSize> channelData{};
    juce::int32 channelIndex = 0;
    ObjectSetCnt changeCounters;

    /** The last change performed with an undo manager; empty until the first. */
    struct LastChange
    {
        bool valid = false;
        ParameterMessage message;
        juce::uint32 timeStamp = 0;
    } lastUndoableChange;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZQ3ComponentComm)
    JUCE_DECLARE_NON_COPYABLE (ZQ3ComponentComm)
};
