#pragma once

#include "device/comm/ComponentLink.h"
#include "link/messages/DeviceInfoMessages.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <deque>

class SysExTransaction;

/** The backup tool's small request queue: posts SysEx requests through the panels' link
    adapter (`ComponentCommServices::link`; only the link is used) and hands the
    finished ones back in posting order on the message thread. Version and system-information
    replies are decoded here; any other reply goes to onReply. A request the link timed out or
    cancelled reaches no handler. Requests the link still holds when the queue goes are
    cancelled and freed only once the link has let go of them. */
class ComponentComm
{
public:
    /** On the services' link (may be null: nothing is ever posted). */
    explicit ComponentComm (const ComponentCommServices& services);
    virtual ~ComponentComm();

    /** Handles the finished requests at the head of the queue; a request still waiting holds
        back those behind it. Message thread. */
    virtual void processReplies();
    virtual void onVersionReply (const FirmwareVersionInfo&, const bool& /*ok*/) {}
    virtual void onSystemInfoReply (const DeviceSystemInfo&, const bool& /*ok*/) {}
    virtual void onReply (SysExTransaction&) {}

    /** Posts a copy of the message with a 3000 ms time-out; null without a link. The request
        stays valid until processReplies has handled it. */
    SysExTransaction* sendRequest (const juce::MidiMessage& message);
    SysExTransaction* sendVersionQuery();
    SysExTransaction* sendSystemInfoQuery();

    bool handleVersionReply (SysExTransaction& request);
    bool handleSystemInfoReply (SysExTransaction& request);

    /** A first reply that is a status reply with the result 0. */
    static bool isStatusReplyOk (const SysExTransaction& request);

    int getNumPendingRequests() const noexcept { return static_cast<int> (pending.size()); }

    /** Frees retired requests the link has let go of; how many are still held. */
    static void purgeRetiredRequests();
    static int getNumRetiredRequests();

    static constexpr juce::uint32 requestTimeoutMs = 3000;

private:
    /** Frees a request the queue owns, or keeps it until the link lets go. */
    static void release (SysExTransaction* request);

    ComponentLink* link = nullptr;
    std::deque<SysExTransaction*> pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentComm)
};
