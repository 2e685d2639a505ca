/*
 * Follows a panel's requests from posting to answer. A post hands the request to the link and
 * appends it to the pending list; each poll takes finished requests off the head, routes complete
 * ones by function id to a handler, and frees those the panel owns. Function 1 replies are decoded
 * into the shared reply command, then sorted by action and, for reads, by pseudo parameter until
 * one hook gets the result. The helpers below that step read the shared command, so it must be
 * decoded before they run.
 */
#include "device/comm/ZQ3ComponentComm.h"

#include "link/messages/DeviceCommandBuilders.h"
#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExFraming.h"
#include "model/definitions/ParameterValueConversion.h"
#include "platform/UiServices.h"

#include <cmath>

namespace
{
constexpr juce::uint8 outgoingModelId = 21;
constexpr int minimumReplySize = 18;
constexpr int valueRecordBytes = 40;

bool firstReply (const SysExTransaction& request, juce::MidiMessage& out)
{
    return request.getNumReplies() > 0 && request.getReply (0, out);
}

/** A text field of the device: at most 32 bytes, zero-ended, top-bit bytes as blanks. */
juce::String textOfData (const CommandFields& fields, std::array<char, 32>& bytes)
{
    bytes.fill (0);
    // The clamp keeps both a negative and an oversized length inside the 32-byte buffer.
    const auto n = static_cast<size_t> (juce::jlimit (0, 32, fields.dataLength));

    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char> (fields.data[i] >= 0x80 ? ' ' : fields.data[i]);

    // A field that fills all 32 bytes gives up its last one here, so the String constructor finds
    // an end: at most 31 characters survive.
    bytes[31] = 0;
    return juce::String (bytes.data());
}
} // namespace

//==============================================================================
ZQ3ComponentComm::ZQ3ComponentComm (const ComponentCommServices& services)
    : link (services.link)
    , effectManager (services.effectManager)
    , configuration (services.configuration)
    , channelSource (services.channels)
{
    // Only a starting value: setRequestModelId and setCommandModel both overwrite this same byte.
    outgoing.modelId = outgoingModelId;
    clearHeldParameter (-1);
}

ZQ3ComponentComm::~ZQ3ComponentComm()
{
    // Lowers the polling-suspend counter if a lane held a value.
    clearHeldParameter (-1);
    // Inside a destructor this virtual call runs this class's version, not a derived panel's
    // override.
    cancelPendingRequests();

    for (auto* request : pending)
        if ((request->flags & SysExTransaction::ownedElsewhere) == 0)
            releaseOwnRequest (request);

    pending.clear();
    purgeRetiredRequests();
    // Turns weak references to this panel null, which is how a poll further up the stack and
    // stored undo actions notice that it has gone.
    masterReference.clear();
}

void ZQ3ComponentComm::purgeRetiredRequests() { RetiredTransactions::purge(); }

int ZQ3ComponentComm::getNumRetiredRequests() { return RetiredTransactions::count(); }

//==============================================================================
SysExTransaction* ZQ3ComponentComm::postRequest (const juce::MidiMessage& message)
{
    return postRequestWithReplies (message, 1);
}

// Returns the raw pointer only for a request the link accepted; null means nothing was queued and
// nothing has to be freed.
SysExTransaction* ZQ3ComponentComm::postRequestWithReplies (const juce::MidiMessage& message, int expectedReplies)
{
    if (link == nullptr)
        return nullptr;

    auto request = std::make_unique<SysExTransaction> (requestTimeoutMs);
    request->request = message;
    request->setExpectedReplyCount (expectedReplies);
    auto* raw = request.get();

    // When the link refuses, the unique_ptr still owns the request and deletes it on return.
    if (!link->postTransaction (raw))
        return nullptr;

    pending.push_back (request.release());
    return raw;
}

SysExTransaction* ZQ3ComponentComm::postCommand()
{
    if (link == nullptr)
        return nullptr;

    juce::MidiMessage message;

    // A command that cannot be encoded is never posted, so the caller gets the same null as
    // without a link.
    if (!encodeDeviceCommand (outgoing, message, outgoing.request))
        return nullptr;

    return postRequest (message);
}

void ZQ3ComponentComm::cancelPendingRequests()
{
    if (link == nullptr || pending.empty())
        return;

    // The requests stay in the pending list; a later poll removes each one once its state is no
    // longer pending.
    link->cancelTransactions (std::vector<SysExTransaction*> (pending.begin(), pending.end()));
}

//==============================================================================
void ZQ3ComponentComm::poll()
{
    purgeRetiredRequests();

    // A hook may delete this panel (closing its window, say): the request being handled is
    // taken off the list first, and nothing of this object is touched once it has gone.
    const juce::WeakReference<ZQ3ComponentComm> self (this);

    while (!pending.empty())
    {
        auto* head = pending.front();
        const int state = head->getState();

        // Stopping at the first unfinished request keeps the hooks in posting order. If the second
        // request is complete while the first still waits, both stay until the first one ends.
        if (state == SysExTransaction::pending)
            break;

        pending.pop_front();
        head->flags |= SysExTransaction::handled;
        // Read before the hooks run: the owner of a request owned elsewhere may free it there.
        const bool ownedHere = (head->flags & SysExTransaction::ownedElsewhere) == 0;

        // Only a complete request reaches a handler. Any other finished state skips the hooks and
        // goes straight on to the release below.
        if (state == SysExTransaction::complete)
        {
            switch (head->getFunctionId())
            {
                case 0x01:
                    onParameterReply (*head);
                    break;
                case BlockDataFunction::request:
                    handleFunction1FReply (*head);
                    break;
                case 0x64:
                    handleStatusReply (*head);
                    break;
                default:
                    onOtherReply (*head);
                    break;
            }
        }
        else if (state == SysExTransaction::timedOut)
        {
            const auto text = "ZQ3ComponentComm: Message timed out. Recvd " + juce::String (head->getNumReplies()) +
                              ", expected " + juce::String (head->getExpectedReplyCount());

            // A time-out is silent unless the request carries this flag. With no reply to a
            // single-reply request the text ends in "Recvd 0, expected 1".
            if ((head->flags & SysExTransaction::reportTimeout) != 0)
                UiServices::get().showMessageAsync (UiServices::Icon::warning, text, {});
        }

        const bool gone = self == nullptr;
        // Lanes recognise their request by address, so they are released before it is freed and
        // its address can be used again.
        if (!gone)
            releaseLanes (head);

        // This is allowed even when the panel has gone: the function is static, and both the
        // request and the ownership flag are held in locals.
        if (ownedHere)
            releaseOwnRequest (head);

        if (gone)
            return;
    }

    // Runs after the loop has released the lanes of finished requests, so a value waiting behind
    // one of them can go out in the same tick.
    sendHeldParameters();
}

void ZQ3ComponentComm::releaseOwnRequest (SysExTransaction* request) { RetiredTransactions::release (request); }

void ZQ3ComponentComm::handleStatusReply (SysExTransaction& request)
{
    juce::MidiMessage reply;

    if (!firstReply (request, reply))
        return;

    const auto* bytes = reply.getRawData();
    const int size = reply.getRawDataSize();

    // The size test comes first because index 7 is read below. The two bytes after the function id
    // are masked to their low seven bits, so each hook argument lies between 0 and 127.
    if (size > 7 && bytes[0] == 0xF0 && bytes[5] == 0x64)
        onStatusReply (static_cast<juce::uint8> (bytes[6] & 0x7F), static_cast<juce::uint8> (bytes[7] & 0x7F));
}

void ZQ3ComponentComm::handleFunction1FReply (SysExTransaction& request)
{
    BlockData block;

    // Replies that do not read as block data end here without a hook call.
    if (!readBlockDataReplies (request, block))
        return;

    juce::MemoryBlock raw;
    // The hook gets the raw replies beside the decoded block, for panels that need the bytes as
    // received.
    request.appendRepliesTo (raw);
    onFunction1FReply (block.blockId, block, raw);
}

//==============================================================================
juce::int32 ZQ3ComponentComm::replyValueBits() const noexcept
{
    // The value field of a 40-byte value record, read as the integer the device meant.
    return replyCommand.reply.dataLength == valueRecordBytes ? readCommandInt (replyCommand.reply, 4) : 0;
}

// Builds what the value hooks receive. The float and the text come straight from the record, while
// the integer needs the parameter's definition to be interpreted and stays 0 when there is no
// effect manager or no definition.
ParameterValueInfo ZQ3ComponentComm::makeValueInfo (int effectId, int parameterId, const ValueRecord& record) const
{
    ParameterValueInfo info;
    info.effectId = static_cast<juce::int16> (effectId);
    info.parameterId = static_cast<juce::int16> (parameterId);
    info.floatValue = record.value;
    info.text = record.text; // already ends at the first zero byte
    info.intValue = 0;

    if (effectManager != nullptr)
        if (auto definition = effectManager->findParameterDefinition (info.effectId, info.parameterId))
            info.intValue = ParameterValueConversion::intValueFromDeviceValue (definition.get(), record.value);

    return info;
}

// Checks run from cheap to costly: size and header bytes, then the ids and action range, then the
// full decode. A reply that fails one of them is dropped without a hook call.
void ZQ3ComponentComm::onParameterReply (SysExTransaction& request)
{
    juce::MidiMessage reply;

    if (!firstReply (request, reply))
        return;

    const auto* bytes = reply.getRawData();

    // The size is tested before the bytes are indexed, so a reply shorter than 18 bytes is never
    // read.
    if (reply.getRawDataSize() < minimumReplySize || bytes[0] != 0xF0 || bytes[5] != 0x01)
        return;

    int effectId = 0, parameterId = 0, action = 0;

    if (!peekCommandIds (reply, effectId, parameterId, action) || action < 1 || action > 65)
        return;

    if (!decodeDeviceCommand (reply, replyCommand.reply))
        return;

    auto& fields = replyCommand.reply;

    // Handled ahead of the status test, so a panel that asked for a string is called even when
    // decoding fails; it then gets parameter 0 and an empty text.
    if (action == DeviceAction::getString)
    {
        int valueEffect = 0, valueParameter = 0;
        juce::String text;

        if (decodeValueAndText (replyCommand, reply, valueEffect, valueParameter, text) != 0)
            onParameterString (effectId, 0, 0, {});
        else
            onParameterString (effectId, valueParameter, 0, text);
        return;
    }

    // From here on, a reply with a nonzero status reaches no hook.
    if (fields.status != 0)
        return;

    // A parameter-information query names its parameter in its data.
    int answeredParameter = 0;

    if (parameterId == PseudoParameter::parameterInfo)
    {
        CommandFields asked;

        // The parameter number is taken from the request that was sent; it stays 0 if that request
        // does not decode.
        if (decodeDeviceCommand (request.request, asked))
            answeredParameter = getCommandInt (asked);
    }

    // Set-type actions and execute are answered like a read, but only the channel and parameter
    // information ids take the special routes; every other id is read as a plain value record.
    if ((action >= DeviceAction::set && action <= DeviceAction::setDefault) || action == DeviceAction::execute)
    {
        if (parameterId == PseudoParameter::channel || parameterId == PseudoParameter::parameterInfo)
            dispatchGet (reply, effectId, parameterId, answeredParameter);
        else
            handleValuePath (reply, effectId, parameterId);
        return;
    }

    switch (action)
    {
        case DeviceAction::get:
            dispatchGet (reply, effectId, parameterId, answeredParameter);
            break;

        case DeviceAction::getParam:
        {
            ParameterValueInfo info;
            info.effectId = static_cast<juce::int16> (effectId);
            info.parameterId = static_cast<juce::int16> (parameterId);
            info.intValue = getCommandInt (fields);
            onParameterIntValue (info);
            break;
        }

        case DeviceAction::getKnobValue:
        case 25:
        {
            // These actions carry a bare float instead of a 40-byte record, so a record is filled
            // by hand to reuse makeValueInfo. An infinity or NaN becomes 0 and the hook is still
            // called.
            ValueRecord record;
            const float value = getCommandFloat (fields);
            record.value = std::isfinite (value) ? value : 0.0f;
            onParameterValue (makeValueInfo (effectId, parameterId, record));
            break;
        }

        case 17:
        case 26:
        {
            // Text-only answer: the float and integer fields keep their defaults.
            std::array<char, 32> nameBytes{};
            ParameterValueInfo info;
            info.effectId = static_cast<juce::int16> (effectId);
            info.parameterId = static_cast<juce::int16> (parameterId);
            info.text = textOfData (fields, nameBytes);
            onParameterValue (info);
            break;
        }

        case DeviceAction::getPatch:
            // Only an exact 192-byte payload is accepted, since the copy below always reads that
            // many bytes.
            if (fields.dataLength == presetStateSize)
            {
                PresetStateRecord state{};
                std::copy_n (fields.data.begin(), presetStateSize, state.begin());
                onPresetStateReply (state);
            }
            break;

        case DeviceAction::getModifier:
        case DeviceAction::connectModifier:
            onModifierValue (effectId, parameterId, getCommandInt (fields));
            break;

        case DeviceAction::ampSoftReset:
            onAction65Reply();
            break;

        default:
            break; // 12 and 40 are decoded only; the rest answer nothing here.
    }
}

// Calls the value hook for each reply it is given, well formed or not, so a panel waiting for an
// answer always hears back.
void ZQ3ComponentComm::handleValuePath (const juce::MidiMessage& reply, int effectId, int parameterId)
{
    ValueRecord record;

    // Anything but a well-formed 40-byte record reads as the zero record.
    if (decodeValueRecord (replyCommand, reply, record) != 0 || replyCommand.reply.dataLength != valueRecordBytes)
        record = {};

    onParameterValue (makeValueInfo (effectId, parameterId, record));
}

// Picks the hook by parameter id. Ids that match none of the pseudo parameters fall through to the
// plain value path at the end.
void ZQ3ComponentComm::dispatchGet (const juce::MidiMessage& reply, int effectId, int parameterId,
                                    int answeredParameter)
{
    auto& fields = replyCommand.reply;

    if (parameterId == PseudoParameter::channel)
    {
        ParameterValueInfo info;
        info.effectId = static_cast<juce::int16> (effectId);
        info.parameterId = static_cast<juce::int16> (parameterId);
        // Reads the record's value field as integer bits; converting its float reading would give
        // a different number.
        info.intValue = replyValueBits();
        onParameterValue (info);
    }
    else if (parameterId == PseudoParameter::parameterInfo)
    {
        const auto answered = static_cast<juce::int16> (answeredParameter);

        // The definition is stored before the hook runs, so a panel can look it up from inside
        // onParameterInfo.
        if (effectManager != nullptr)
            effectManager->setDefinitionFromReply (static_cast<juce::int16> (effectId), answered, fields.data.data(),
                                                   fields.dataLength);

        onParameterInfo (effectId, answered);
    }
    else if (parameterId >= PseudoParameter::channelData0 && parameterId < PseudoParameter::channelData0 + 4)
    {
        // Zeroing first stops bytes of an earlier, longer reply from showing through. After a
        // 40-byte payload, bytes 40 to 127 are 0, and the hook is still told 128.
        channelData.fill (0);
        const auto n = static_cast<size_t> (juce::jlimit (0, channelDataSize, fields.dataLength));
        std::copy_n (fields.data.begin(), n, channelData.begin());
        // The id's distance from the base is the channel: base plus 2 gives channel 2, and the
        // range test above keeps the result within 0 to 3.
        channelIndex = parameterId - PseudoParameter::channelData0;
        // The pointer leads into a member buffer that the next channel data reply overwrites, so a
        // hook must copy what it wants to keep.
        onChannelData (effectId, channelIndex, channelData.data(), channelDataSize);
    }
    else if (parameterId >= PseudoParameter::channelStatus0 && parameterId < PseudoParameter::channelStatus0 + 4)
    {
        channelIndex = parameterId - PseudoParameter::channelStatus0;
        onChannelStatus (effectId, channelIndex, replyValueBits());
    }
    else if (parameterId == PseudoParameter::changeCounter)
    {
        handleChangeCounter (effectId);
    }
    else if (parameterId == PseudoParameter::meters)
    {
        // Levels from outside must be numbers; a short or broken reply reaches no hook.
        if (fields.dataLength < 16)
            return;

        std::array<float, 4> levels{};

        for (size_t i = 0; i < 4; ++i)
        {
            // Copies four consecutive 4-byte floats at offsets 0, 4, 8 and 12, which is why 16
            // bytes are required above. memcpy avoids reading a float through a byte pointer.
            std::memcpy (&levels[i], fields.data.data() + 4 * i, 4);

            if (!std::isfinite (levels[i]))
                return;
        }

        onMeterValues (effectId, levels[0], levels[1], levels[2], levels[3]);
    }
    else if (parameterId == PseudoParameter::list)
    {
        // Starts as the reply's effect id and is passed to the decoder together with the name
        // list; the hook gets whatever it holds afterwards.
        int listEffect = effectId;
        juce::StringArray names;
        decodeFourNamesReply (replyCommand, reply, listEffect, names);
        onListReply (listEffect, names);
    }
    else
    {
        handleValuePath (reply, effectId, parameterId);
    }
}

//==============================================================================
void ZQ3ComponentComm::handleChangeCounter (int effectId)
{
    const auto counter = replyValueBits();
    // The counter is stored before the hook runs, so the hook sees the tracked record already
    // updated. A reply without a 40-byte record counts as 0.
    changeCounters.setCounter (static_cast<juce::int16> (effectId), counter);
    onChangeCounter (effectId, counter);
}

// Meant to be called repeatedly: each call sends a query for every tracked effect whose hold is
// not set, and skips the others.
void ZQ3ComponentComm::pollChangeCounters()
{
    if (!changeCounters.tracksValues())
        return;

    for (int i = 0; i < changeCounters.getNumRecords(); ++i)
    {
        auto* record = changeCounters.getRecord (i);

        // isSet clears a hold that has lasted longer than its 3000 ms: the query was lost.
        if (record->hold.isSet())
            continue;

        requestChangeCounter (record->id);
        // Starting the hold makes the following calls skip this effect. A query sent at 0 ms and
        // never answered blocks a new one until more than 3000 ms have passed.
        record->hold.start();
    }
}
