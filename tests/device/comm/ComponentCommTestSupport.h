/*
 * Gives tests a link that ends requests only on demand, builders for device replies, and a panel
 * that logs its hook calls as text. A test sends through a panel, ends a request by its posting
 * index with complete() or finish(), and then polls the panel so that it reacts. Posting adds to
 * two lists in step, so one index finds both the pointer still held and the copy of the message
 * sent. The services passed to a panel point into the fixture, which therefore has to outlive the
 * panel.
 */
#pragma once

#include "device/comm/ZQ3ComponentComm.h"
#include "link/messages/DeviceCommandDecoders.h"
#include "link/transport/SysExTransaction.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

#include <algorithm>
#include <cstring>
#include <vector>

/** A link that only queues: tests finish the requests themselves, as the link thread would. */
class QueueOnlyLink final : public ComponentLink
{
public:
    // Requests are not owned here, so any still held are timed out rather than left marked as
    // queued by a link that is gone.
    ~QueueOnlyLink() override { releaseAll(); }

    bool postTransaction (SysExTransaction* t) override
    {
        // Refusing null before either list grows keeps posted and sent the same length, which the
        // shared index depends on.
        if (t == nullptr)
            return false;
        t->setQueued (true);
        posted.push_back (t);
        // A copy of the message, so fieldsOf() can still decode it after the request has been
        // released.
        sent.push_back (t->request);
        return true;
    }

    // Only flags the requests; their state changes later, in honourCancels(). The request in
    // serving is passed over, as one whose exchange has already begun.
    void cancelTransactions (const std::vector<SysExTransaction*>& list) override
    {
        for (auto* t : list)
            if (t != serving)
                t->requestCancel();
        // Counts calls, not requests, so an empty list raises it too.
        ++cancelCalls;
    }

    /** A request the link still holds, by posting order; null once released. */
    SysExTransaction* at (size_t i) const { return posted.at (i); }
    // Includes finished requests, because their slots are nulled and not removed.
    size_t numPosted() const { return posted.size(); }

    /** A reply arrived for request i: the link completes it and lets go. */
    void complete (size_t i, const juce::MidiMessage& reply)
    {
        auto* t = posted.at (i);
        // The reply goes in before the state changes, so a request seen as complete already has
        // its reply.
        t->addReply (reply);
        finish (i, SysExTransaction::complete);
    }

    // Ends request i with any final state and lets go of it. The slot must still be held: a second
    // finish for the same index would find null.
    void finish (size_t i, int state)
    {
        auto* t = posted.at (i);
        t->setState (state);
        t->setQueued (false);
        // Nulling the slot instead of erasing it keeps the indices of later requests stable and
        // stops releaseAll() from ending this one twice.
        posted[i] = nullptr;
        // Otherwise serving would keep pointing at a request the link has let go, and its owner
        // may delete it.
        if (serving == t)
            serving = nullptr;
    }

    /** Requests asked to be cancelled are cancelled when their turn comes. */
    void honourCancels()
    {
        for (size_t i = 0; i < posted.size(); ++i)
            if (posted[i] != nullptr && posted[i]->isCancelRequested())
                finish (i, SysExTransaction::cancelled);
    }

    /** The link stops: whatever it still holds times out. */
    void releaseAll()
    {
        for (size_t i = 0; i < posted.size(); ++i)
            if (posted[i] != nullptr)
                finish (i, SysExTransaction::timedOut);
    }

    // Gives numPosted() for a pointer the link does not hold. Null matches the first finished
    // slot, if there is one.
    size_t indexOf (const SysExTransaction* t) const
    {
        return static_cast<size_t> (std::find (posted.begin(), posted.end(), t) - posted.begin());
    }

    /** The decoded function-1 fields of a sent request. */
    CommandFields fieldsOf (size_t i) const
    {
        CommandFields f;
        decodeDeviceCommand (sent.at (i), f);
        return f;
    }

    // Set by the test through waiting; it does not follow the number of requests in posted.
    int getNumWaitingRequests() const override { return waiting; }

    std::vector<juce::MidiMessage> sent; // every request as posted
    int waiting = 0;                     // what the link reports as waiting in its queue
    // Set by a test to mark the request being exchanged: cancelTransactions() skips it and
    // finish() clears it.
    SysExTransaction* serving = nullptr;
    int cancelCalls = 0;

private:
    std::vector<SysExTransaction*> posted; // not owned
};

/** A function-1 reply as the device sends it. */
inline juce::MidiMessage commandReply (int effectId, int parameterId, int action, const std::vector<juce::uint8>& data,
                                       int status = 0)
{
    DeviceCommand c;
    c.reply.effectId = effectId;
    c.reply.parameterId = parameterId;
    c.reply.action = action;
    c.reply.status = status;
    c.reply.dataLength = static_cast<int> (data.size());
    // Nothing limits the copy, so data must fit in the reply's own array. An empty vector copies
    // nothing and leaves dataLength at 0.
    std::copy (data.begin(), data.end(), c.reply.data.begin());
    juce::MidiMessage m;
    encodeDeviceCommand (c, m, c.reply);
    return m;
}

/** The 40-byte value record: parameter id, the value's 32 bits, the text. */
inline std::vector<juce::uint8> valueRecordBytes (int parameterId, juce::uint32 valueBits,
                                                  const juce::String& text = {})
{
    // Zero filling covers bytes 2 and 3 as well as whatever the text does not reach.
    std::vector<juce::uint8> b (40, 0);
    b[0] = static_cast<juce::uint8> (parameterId & 0xFF);
    b[1] = static_cast<juce::uint8> ((parameterId >> 8) & 0xFF);
    // Low byte first: 0.5f has the bits 0x3F000000, so bytes 4 to 7 become 00 00 00 3F.
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t> (4 + i)] = static_cast<juce::uint8> (valueBits >> (8 * i));
    const auto utf8 = text.toStdString();
    // The text starts at byte 8 and is cut at 32 bytes, ending at byte 39. A text that long leaves
    // no terminating zero.
    std::memcpy (b.data() + 8, utf8.data(), juce::jmin<size_t> (utf8.size(), 32));
    return b;
}

// Copies the representation instead of converting the number: 1.0f gives 0x3F800000, not 1.
inline juce::uint32 bitsOf (float f)
{
    juce::uint32 u;
    std::memcpy (&u, &f, 4);
    return u;
}

inline juce::MidiMessage valueReply (int effectId, int parameterId, float value, const juce::String& text = {},
                                     int action = DeviceAction::get)
{
    return commandReply (effectId, parameterId, action, valueRecordBytes (parameterId, bitsOf (value), text));
}

// The cast keeps the bit pattern, so a counter of -1 travels as 0xFFFFFFFF.
inline juce::MidiMessage counterReply (int effectId, juce::int32 counter)
{
    return commandReply (effectId, PseudoParameter::changeCounter, DeviceAction::get,
                         valueRecordBytes (PseudoParameter::changeCounter, static_cast<juce::uint32> (counter)));
}

/** A panel that writes down every hook call as one line. */
class RecordingComm : public ZQ3ComponentComm
{
public:
    using ZQ3ComponentComm::ZQ3ComponentComm;

    void onParameterValue (const ParameterValueInfo& i) override
    {
        log.add ("value " + juce::String (i.effectId) + "/" + juce::String (i.parameterId) +
                 " f=" + juce::String (i.floatValue) + " i=" + juce::String (i.intValue) + " t=" + i.text);
    }
    void onParameterIntValue (const ParameterValueInfo& i) override
    {
        log.add ("int " + juce::String (i.effectId) + "/" + juce::String (i.parameterId) + " " +
                 juce::String (i.intValue));
    }
    void onChannelStatus (int e, int ch, juce::int32 s) override
    {
        log.add ("chstatus " + juce::String (e) + " " + juce::String (ch) + " " + juce::String (s));
    }
    void onChannelData (int e, int ch, const juce::uint8* d, int n) override
    {
        // Reads the first and last byte, so n must be at least 1.
        log.add ("chdata " + juce::String (e) + " " + juce::String (ch) + " " + juce::String (n) +
                 " first=" + juce::String (d[0]) + " last=" + juce::String (d[n - 1]));
    }
    void onModifierValue (int e, int p, juce::int32 v) override
    {
        log.add ("modifier " + juce::String (e) + "/" + juce::String (p) + " " + juce::String (v));
    }
    void onParameterInfo (int e, int p) override { log.add ("info " + juce::String (e) + "/" + juce::String (p)); }
    void onParameterString (int e, int p, int z, const juce::String& t) override
    {
        log.add ("string " + juce::String (e) + "/" + juce::String (p) + " " + juce::String (z) + " " + t);
    }
    void onChangeCounter (int e, juce::int32 c) override
    {
        log.add ("counter " + juce::String (e) + " " + juce::String (c));
    }
    void onOtherReply (SysExTransaction& t) override { log.add ("other " + juce::String (t.getFunctionId())); }
    void onPresetStateReply (const PresetStateRecord& r) override { log.add ("patch " + juce::String (r[0])); }
    void onStatusReply (juce::uint8 f, juce::uint8 s) override
    {
        log.add ("status " + juce::String (f) + " " + juce::String (s));
    }
    void onListReply (int e, const juce::StringArray& names) override
    {
        log.add ("list " + juce::String (e) + " " + names.joinIntoString (","));
    }
    // The four values arrive by reference, but the recorder only reads them, so the caller's
    // numbers stay unchanged.
    void onMeterValues (int e, float& a, float& b, float& c, float& d) override
    {
        log.add ("meters " + juce::String (e) + " " + juce::String (a) + " " + juce::String (b) + " " +
                 juce::String (c) + " " + juce::String (d));
    }
    void onAction65Reply() override { log.add ("action65"); }
    void onFunction1FReply (int blockId, const BlockData& block, const juce::MemoryBlock& raw) override
    {
        juce::StringArray values;
        for (auto v : block.values)
            values.add (juce::String (v));
        log.add ("blockdata " + juce::String (blockId) + " " + values.joinIntoString (",") +
                 " bytes=" + juce::String ((int)raw.getSize()));
    }

    juce::StringArray log;
};

/** A panel wired to a queue-only link, an effect manager and the settings. */
struct CommFixture
{
    // Declared first and so destroyed last: the link times out its leftovers after the settings
    // and effects are gone.
    QueueOnlyLink link;
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};

    // Pointers to this fixture's own members. The last service is null; a test that needs block
    // channels sets services.channels on the returned copy.
    ComponentCommServices services() { return {&link, &effects, &configuration, nullptr}; }
};
