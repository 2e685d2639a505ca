/*
 * Answers one request at a time, choosing the handler by the function number in byte 5 of the
 * message. Function 0x01 is decoded into a command and split again by its action, with value
 * changes and reads in their own methods, while dump traffic goes to the transfers member. The
 * simulated device's data lives in the state passed to each call, which the handlers read and
 * change directly. Command replies share one builder that echoes the request's ids and action and
 * adds a status, where 0 means success.
 */
#include "sim/SimResponder.h"

#include <cmath>

namespace
{
using SimWire::Bytes;
using SimWire::Command;

// These numbers are compared directly with the action field of a decoded command, so they are wire
// values and must not be renumbered. All but updateUi are handled in command; that one needs
// several replies and is taken out earlier, in respond.
enum Action
{
    set = 1,
    setNorm = 2,
    incr = 3,
    incrCoarse = 4,
    decr = 5,
    decrCoarse = 6,
    toggle = 7,
    reset = 8,
    setName = 12,
    get = 13,
    getParam = 14,
    getKnobValue = 16,
    getString = 18,
    updateUi = 23,
    storePatch = 27,
    getPatch = 31,
    resetEffect = 35,
    getModifier = 38,
    connectModifier = 39,
    disconnectModifier = 40,
    writeScene = 55,
    readScene = 56,
};

Bytes valueRecord (int parameterId, float value, const juce::String& text)
{
    // The id goes low byte first and is padded to four bytes: 2002 is 0x07D2 and gives D2 07 00
    // 00.
    Bytes r{static_cast<std::uint8_t> (parameterId & 0xFF), static_cast<std::uint8_t> ((parameterId >> 8) & 0xFF), 0,
            0};
    SimWire::putFloat (r, value);
    SimWire::putText (r, text, 32, 0);
    return r;
}

// Records whose value field carries a plain 32-bit integer (channel, counter, status).
Bytes intRecord (int parameterId, std::int32_t value)
{
    Bytes r{static_cast<std::uint8_t> (parameterId & 0xFF), static_cast<std::uint8_t> ((parameterId >> 8) & 0xFF), 0,
            0};
    SimWire::putInt32 (r, value);
    SimWire::putText (r, juce::String (value), 32, 0);
    return r;
}

// Effect, parameter and action are copied from the request so that the sender can match the answer
// to it. Failures leave data empty and differ only in status.
Bytes reply (const Command& request, int status, Bytes data = {})
{
    Command c;
    c.effectId = request.effectId;
    c.parameterId = request.parameterId;
    c.action = request.action;
    c.status = status;
    c.data = std::move (data);
    return SimWire::encodeCommand (c);
}

// The device's step for increments: 1 % or 10 % of the travel, one or about a tenth of the steps.
float stepped (const SimContent::Parameter& p, float current, int action)
{
    const bool coarse = action == incrCoarse || action == decrCoarse;
    const float sign = (action == incr || action == incrCoarse) ? 1.0f : -1.0f;
    // A continuous value is a fraction of its travel, so a step is a plain 0.1 or 0.01. No limit
    // is applied here; the result goes on to setValue.
    if (p.isContinuous())
        return current + sign * (coarse ? 0.1f : 0.01f);
    const float range = p.maximum - p.minimum;
    // The coarse step is never below one: a range of 40 steps by 4, while a range of 3 rounds to 0
    // and is raised to 1.
    return current + sign * (coarse ? juce::jmax (1.0f, std::round (range / 10.0f)) : 1.0f);
}
} // namespace

SimResponder::Replies SimResponder::respond (SimDeviceState& state, const Bytes& m)
{
    // Byte 5 is read without a length test, so the caller must pass a message that is at least six
    // bytes long.
    switch (m[5])
    {
        case 0x00: // probe: any model may ask, the device names itself in its status reply
            return {SimTransfers::status (0x00, 0)};
        case 0x08:
        {
            // The mask keeps each version byte within seven bits. The text below uses the full
            // numbers and pads the minor one, so 3 and 5 read as 3.05.
            const auto major = static_cast<std::uint8_t> (state.firmwareMajor & 0x7F);
            const auto minor = static_cast<std::uint8_t> (state.firmwareMinor & 0x7F);
            Bytes payload{major, minor, 0, 1, 2, 3, 4};
            SimWire::putText (payload,
                              "ZQ3 Simulator " + juce::String (state.firmwareMajor) + "." +
                                  juce::String (state.firmwareMinor).paddedLeft ('0', 2),
                              32, 0);
            return {SimWire::frame (0x08, payload)};
        }
        case 0x47:
        {
            Bytes payload;
            for (int i = 0; i < 4; ++i)
                SimWire::putSeptets (payload, state.systemValues[static_cast<size_t> (i)], 2);
            // This count is a field of the state, separate from SimContent::numPresets, which
            // bounds the slot numbers in getString.
            SimWire::putSeptets (payload, state.reportedPresetCount, 2);
            return {SimWire::frame (0x47, payload)};
        }
        case 0x01:
        {
            Command request;
            // A message that cannot be decoded gets no answer at all, not even an error status.
            if (!SimWire::decodeCommand (m, request))
                return {};
            // Handled before command, which returns exactly one message, because this action
            // yields one per parameter.
            if (request.action == updateUi)
                return allValues (state, request);
            return {command (state, request)};
        }
        case 0x12:
            // Nine bytes leave room for the mode at index 6 and two more bytes after it.
            if (m.size() < 9)
                return {SimTransfers::status (0x12, statusBadRequest)};
            state.mode = m[6];
            return {SimTransfers::status (0x12, 0)};
        case 0x03:
        case 0x43:
        case 0x19:
        case 0x1A:
        case 0x1B:
        case 0x1F:
            // Requests for data go to answerRequest and incoming data to receive below. A function
            // number listed in neither group falls to the default and is met with silence.
            return transfers.answerRequest (state, m);
        case 0x51:
        case 0x52:
        case 0x53:
        case 0x5A:
        case 0x5B:
        case 0x5C:
        case 0x5D:
        case 0x5E:
        case 0x5F:
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x71:
        case 0x72:
        case 0x73:
        case 0x7D:
        case 0x7E:
        case 0x7F:
        case 0x74:
        case 0x75:
        case 0x76:
        case 0x77:
        case 0x78:
        case 0x79:
        case 0x7A:
        case 0x7B:
        case 0x7C:
            return transfers.receive (state, m);
        default:
            return {};
    }
}

SimResponder::Replies SimResponder::allValues (SimDeviceState& state, const Command& r)
{
    // The whole block at once: one value message per parameter, in id order.
    const auto* block = SimContent::findBlock (r.effectId);
    if (r.parameterId != 16001 || block == nullptr)
        return {reply (r, statusUnknownTarget)};

    Replies out;
    for (int p = 0; p < block->parameterCount; ++p)
    {
        // Ids without a definition are skipped, so there can be fewer messages than
        // parameterCount.
        if (const auto* def = SimContent::findParameter (r.effectId, p))
        {
            // The copy carries its own parameter id because reply echoes the id it is given; with
            // r itself, each message would be labelled 16001.
            Command each = r;
            each.parameterId = p;
            const auto value = state.getValue (r.effectId, p);
            out.push_back (reply (each, 0, valueRecord (p, value, SimContent::displayText (*def, value))));
        }
    }
    return out;
}

Bytes SimResponder::command (SimDeviceState& state, const Command& r)
{
    switch (r.action)
    {
        case set:
        case setNorm:
        case incr:
        case incrCoarse:
        case decr:
        case decrCoarse:
        case toggle:
        case reset:
            return valueAction (state, r);
        case get:
            return getAction (state, r);
        case getParam:
        {
            const auto* def = SimContent::findParameter (r.effectId, r.parameterId);
            if (def == nullptr)
                return reply (r, statusUnknownTarget);
            const auto value = state.getValue (r.effectId, r.parameterId);
            // Continuous values are scaled to the parameter's own units first: 0.25 in a range of
            // 0 to 10 is 2.5, which lround takes to 3, as halves go away from zero. Other values
            // are already in those units.
            const auto integer = def->isContinuous()
                                     ? std::lround (def->minimum + (def->maximum - def->minimum) * value)
                                     : std::lround (value);
            Bytes data;
            SimWire::putInt32 (data, static_cast<std::int32_t> (integer));
            return reply (r, 0, data);
        }
        case getKnobValue:
        {
            if (!state.hasParameter (r.effectId, r.parameterId))
                return reply (r, statusUnknownTarget);
            Bytes data;
            // The value goes out as the state holds it, so a continuous 0.25 stays 0.25 here where
            // getParam would scale it.
            SimWire::putFloat (data, state.getValue (r.effectId, r.parameterId));
            return reply (r, 0, data);
        }
        case getString:
        {
            const auto index = SimWire::getInt32 (r.data, 0);
            Bytes data;
            if (r.effectId == 206 && r.parameterId == 11 && juce::isPositiveAndBelow (index, SimContent::numPresets))
            {
                // The slot's stored name: a preset loaded into the edit buffer renames no slot.
                SimWire::putText (data, state.getStoredPresetName (index), 32);
                return reply (r, 0, data);
            }
            // Cabinet numbers listed in unreadableCabinetNames fail this test and end in the
            // unknown-target reply below, as out-of-range ones do.
            if (r.effectId == 62 && r.parameterId == 12 &&
                juce::isPositiveAndBelow (index, SimDeviceState::numCabinets) &&
                state.unreadableCabinetNames.count (index) == 0)
            {
                SimWire::putText (data, state.getCabinetName (index), 32);
                // The kind follows the name as one extra byte, which preset name replies do not
                // have.
                data.push_back (static_cast<std::uint8_t> (state.getCabinetKind (index)));
                return reply (r, 0, data);
            }
            return reply (r, statusUnknownTarget);
        }
        case setName:
        {
            // 36 bytes are a 4-byte slot number and a 32-byte name.
            if (r.effectId != 206 || r.data.size() < 36)
                return reply (r, statusBadRequest);
            const auto name = SimWire::getText (r.data, 4, 32);
            // Id 11 renames the preset slot given in the data. Other ids are taken as scenes
            // counted from 55, so 56 passes 1 to renameScene and the slot number is ignored;
            // renameScene's result decides whether the id was valid.
            const bool ok = r.parameterId == 11 ? state.renamePreset (SimWire::getInt32 (r.data, 0), name)
                                                : state.renameScene (r.parameterId - 55, name);
            return reply (r, ok ? 0 : statusUnknownTarget);
        }
        case storePatch:
            if (r.data.size() < 4)
                return reply (r, statusBadRequest);
            return reply (r, state.storePreset (SimWire::getInt32 (r.data, 0)) ? 0 : statusUnknownTarget);
        case getPatch:
            if (r.effectId != 206)
                return reply (r, statusUnknownTarget);
            return reply (r, 0, state.presetStateRecord());
        case resetEffect:
            return reply (r, state.resetBlock (r.effectId) ? 0 : statusUnknownTarget);
        case getModifier:
        case connectModifier:
        {
            if (!state.hasParameter (r.effectId, r.parameterId))
                return reply (r, statusUnknownTarget);
            const auto id = r.action == getModifier ? state.getModifier (r.effectId, r.parameterId)
                                                    : state.connectModifier (r.effectId, r.parameterId);
            // An id of 0 means failure only when connecting. For getModifier it is a normal answer
            // and is sent with status 0.
            if (r.action == connectModifier && id == 0)
                return reply (r, statusBadRequest);
            Bytes data;
            SimWire::putInt32 (data, id);
            return reply (r, 0, data);
        }
        case disconnectModifier:
            return reply (r, state.disconnectModifier (r.effectId) ? 0 : statusUnknownTarget);
        case readScene:
        {
            // A request too short to hold a scene number is given an empty record, so it shares
            // the unknown-target reply with a scene that yields none.
            auto record = r.data.size() >= 4 ? state.sceneRecord (SimWire::getInt32 (r.data, 0)) : SimWire::Bytes();
            return record.empty() ? reply (r, statusUnknownTarget) : reply (r, 0, record);
        }
        case writeScene:
        {
            // The size must match exactly, being the 4-byte scene number plus one whole record; a
            // longer message is refused too.
            if (r.data.size() != 4 + (size_t)SimDeviceState::sceneRecordSize)
                return reply (r, statusBadRequest);
            const SimWire::Bytes record (r.data.begin() + 4, r.data.end());
            return reply (r, state.writeSceneRecord (SimWire::getInt32 (r.data, 0), record) ? 0 : statusUnknownTarget);
        }
        default:
            return reply (r, statusBadRequest);
    }
}

// Works out the new value in the form the state stores, sets it, and answers with the value read
// back. Continuous parameters are mostly stored as 0 to 1 and the others in their own units, so
// each action below has to treat the two kinds differently.
Bytes SimResponder::valueAction (SimDeviceState& state, const Command& r)
{
    const float sent = SimWire::getFloat (r.data, 0);

    // The channel has no parameter definition, so it must be dealt with before the lookup. Only
    // set is accepted; stepping, toggling or resetting it gives unknown target.
    if (r.parameterId == 2002)
    {
        if (r.action != set || r.data.size() < 4 || !std::isfinite (sent) || !state.setChannel (r.effectId, (int)sent))
            return reply (r, statusUnknownTarget);
        return reply (r, 0, intRecord (2002, state.getChannel (r.effectId)));
    }

    const auto* def = SimContent::findParameter (r.effectId, r.parameterId);
    if (def == nullptr)
        return reply (r, statusUnknownTarget);
    // Only these two actions use the sent number. The others work from the current or default
    // value and need no data.
    if ((r.action == set || r.action == setNorm) && (r.data.size() < 4 || !std::isfinite (sent)))
        return reply (r, statusBadRequest);

    const auto current = state.getValue (r.effectId, r.parameterId);
    float next = current;
    switch (r.action)
    {
        case set:
            if (r.effectId == 206 && r.parameterId == 13)
            {
                // The scene is sent as a 32-bit integer; a float still selects a scene.
                const auto asInt = SimWire::getInt32 (r.data, 0);
                // An integer 2 is below 4 and is used directly. A float 2.0 has the bits
                // 0x40000000, far above 4 as an integer, so the float reading is taken instead.
                next = juce::isPositiveAndBelow (asInt, 4) ? (float)asInt : sent;
            }
            else if (def->isContinuous() && def->valueType != 5)
                next = def->maximum > def->minimum ? (sent - def->minimum) / (def->maximum - def->minimum) : 0.0f;
            else
                next = sent;
            break;
        case setNorm:
            // Stepped parameters map the fraction onto their range and round to a whole step: 0.6
            // on 1 to 5 is 1 + round (2.4) = 3. The limit to 0 to 1 applies to them alone; a
            // continuous value passes unchanged.
            next = def->isContinuous()
                       ? sent
                       : def->minimum + std::round (juce::jlimit (0.0f, 1.0f, sent) * (def->maximum - def->minimum));
            break;
        case toggle:
            // A continuous value flips at the middle, so 0.5 counts as on and goes to 0. A stepped
            // one goes to its maximum only from its minimum: in a range of 0 to 3, a 2 goes to 0.
            next = def->isContinuous() ? (current < 0.5f ? 1.0f : 0.0f)
                                       : (current == def->minimum ? def->maximum : def->minimum);
            break;
        case reset:
            // Taken without scaling, so defaultValue has to be in the stored form already.
            next = def->defaultValue;
            break;
        default:
            // Only the four increment and decrement actions arrive here, since command passes on
            // no others.
            next = stepped (*def, current, r.action);
            break;
    }

    if (!state.setValue (r.effectId, r.parameterId, next))
        return reply (r, statusUnknownTarget);
    // Read back rather than taken from next, so the reply shows what the state holds after the
    // change.
    const auto now = state.getValue (r.effectId, r.parameterId);
    return reply (r, 0, valueRecord (r.parameterId, now, SimContent::displayText (*def, now)));
}

// The ids from 2002 to 2028 tested below ask about the block or describe its parameters, so they
// are tried before the ordinary lookup. An unknown block is refused first, which also lets the
// channel names use block without another check.
Bytes SimResponder::getAction (SimDeviceState& state, const Command& r)
{
    const auto block = SimContent::findBlock (r.effectId);
    if (block == nullptr)
        return reply (r, statusUnknownTarget);

    const auto p = r.parameterId;
    if (p == 2002)
        return reply (r, 0, intRecord (p, state.getChannel (r.effectId)));
    if (p == 2012)
    {
        const auto parameterId = SimWire::getInt32 (r.data, 0);
        // The id asked about comes in the data, not in the request's own parameter field. Data
        // under four bytes gives a null definition and so the same refusal as an unknown id.
        const auto* def = r.data.size() >= 4 ? state.reportedDefinition (r.effectId, parameterId) : nullptr;
        if (def == nullptr)
            return reply (r, statusUnknownTarget);
        return reply (r, 0, SimContent::definitionRecord (parameterId, *def));
    }
    if (p == 2013)
        return reply (r, 0, state.blockStateRecord (r.effectId));
    // Four consecutive ids select curves 0 to 3, so 2016 is curve 2. The status ids that follow
    // use the same scheme from 2018.
    if (p >= 2014 && p <= 2017)
    {
        auto data = state.curvePointsRecord (r.effectId, p - 2014);
        return data.empty() ? reply (r, statusUnknownTarget) : reply (r, 0, data);
    }
    if (p >= 2018 && p <= 2021)
        return reply (r, 0, intRecord (p, state.curveStatus (r.effectId, p - 2018)));
    if (p == 2022)
        return reply (r, 0, intRecord (p, static_cast<std::int32_t> (state.getChangeCounter (r.effectId))));
    if (p == 2025)
    {
        Bytes data;
        for (auto level : state.readMeterLevels (r.effectId))
            SimWire::putFloat (data, level);
        return reply (r, 0, data);
    }
    if (p == 2027)
    {
        const auto parameterId = SimWire::getInt32 (r.data, 0);
        const auto index = SimWire::getInt32 (r.data, 4);
        const auto* def = r.data.size() >= 8 ? state.reportedDefinition (r.effectId, parameterId) : nullptr;
        // Value names are listed from the parameter's minimum, so with a minimum of 1, index 5 is
        // position 4. The bound on the minimum keeps its conversion within the int range; beyond
        // it, or without a definition, -1 makes the test below refuse the request.
        const auto position =
            def != nullptr && std::abs (def->minimum) < 1.0e9f ? index - static_cast<int> (def->minimum) : -1;
        if (def == nullptr || !juce::isPositiveAndBelow (position, def->valueStrings.size()))
            return reply (r, statusUnknownTarget);
        // The record carries the id of the parameter asked about and the index as sent, while the
        // reply around it still carries 2027.
        return reply (r, 0, valueRecord (parameterId, (float)index, def->valueStrings[position]));
    }
    if (p == 2028)
    {
        Bytes data;
        // Four names are always written so that the reply keeps its layout; a block with two
        // channels gives A, B and two empty texts.
        for (int c = 0; c < 4; ++c)
            SimWire::putText (
                data, c < block->channels ? juce::String::charToString ((juce::juce_wchar) ('A' + c)) : juce::String(),
                32);
        return reply (r, 0, data);
    }

    const auto* def = SimContent::findParameter (r.effectId, p);
    if (def == nullptr)
        return reply (r, statusUnknownTarget);
    const auto value = state.getValue (r.effectId, p);
    return reply (r, 0, valueRecord (p, value, SimContent::displayText (*def, value)));
}
