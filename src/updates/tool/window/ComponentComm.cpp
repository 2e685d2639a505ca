/*
 * Queues requests to the device and dispatches their outcome in posting order. sendRequest appends
 * a request and posts it to the link; processReplies, called repeatedly by the owner, looks at the
 * head of the queue, takes it off once it is no longer pending and passes a complete one to the
 * decoder or handler for its function byte. Requests leave through release, which leaves the
 * freeing to RetiredTransactions, unless their flags say they are owned elsewhere.
 */
#include "updates/tool/window/ComponentComm.h"

#include "link/transport/SysExTransaction.h"
#include "platform/UiServices.h"

#include <memory>
#include <vector>

namespace
{
bool copyFirstReply (const SysExTransaction& request, juce::MidiMessage& out)
{
    return request.getNumReplies() > 0 && request.getReply (0, out);
}

// The sixth byte of a message starting with 0xF0, so at least six bytes are required; anything
// else gives 0, which processReplies passes to no handler.
int functionOf (const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    return message.getRawDataSize() > 5 && raw[0] == 0xF0 ? raw[5] : 0;
}
} // namespace

ComponentComm::ComponentComm (const ComponentCommServices& services)
    : link (services.link)
{
}

ComponentComm::~ComponentComm()
{
    if (link != nullptr && !pending.empty())
    {
        // Cancelling comes first, so the link is told to drop the requests before they are handed
        // to release below.
        link->cancelTransactions (std::vector<SysExTransaction*> (pending.begin(), pending.end()));
    }
    for (auto* r : pending)
        if ((r->flags & SysExTransaction::ownedElsewhere) == 0)
            release (r);
    pending.clear();
    purgeRetiredRequests();
}

void ComponentComm::release (SysExTransaction* request) { RetiredTransactions::release (request); }

void ComponentComm::purgeRetiredRequests() { RetiredTransactions::purge(); }

int ComponentComm::getNumRetiredRequests() { return RetiredTransactions::count(); }

//==============================================================================
SysExTransaction* ComponentComm::sendRequest (const juce::MidiMessage& message)
{
    if (link == nullptr)
        return nullptr;
    auto* request = new SysExTransaction (requestTimeoutMs);
    request->request = message;
    request->flags = 0;
    // Queue order is posting order, which processReplies relies on.
    pending.push_back (request);
    link->postTransaction (request);
    return request;
}

SysExTransaction* ComponentComm::sendVersionQuery()
{
    juce::MidiMessage m;
    buildVersionQuery (m);
    return sendRequest (m);
}

SysExTransaction* ComponentComm::sendSystemInfoQuery()
{
    juce::MidiMessage m;
    buildSystemInfoQuery (m);
    return sendRequest (m);
}

bool ComponentComm::handleVersionReply (SysExTransaction& request)
{
    FirmwareVersionInfo info;
    juce::MidiMessage reply;
    const bool ok = copyFirstReply (request, reply) && parseVersionReply (reply, info);
    // Whatever a failed parse left behind is replaced, so the handler sees default values together
    // with ok false.
    if (!ok)
        info = FirmwareVersionInfo();
    onVersionReply (info, ok);
    return ok;
}

bool ComponentComm::handleSystemInfoReply (SysExTransaction& request)
{
    DeviceSystemInfo info;
    SysExStatus status;
    juce::MidiMessage reply;
    const bool ok = copyFirstReply (request, reply) && parseSystemInfoReply (reply, info, status);
    if (!ok)
        info = DeviceSystemInfo();
    onSystemInfoReply (info, ok);
    return ok;
}

bool ComponentComm::isStatusReplyOk (const SysExTransaction& request)
{
    juce::MidiMessage reply;
    SysExStatus status;
    // The start byte is checked before parsing, so an empty or non-SysEx reply counts as not OK,
    // as does a missing one.
    return copyFirstReply (request, reply) && reply.getRawDataSize() > 0 && reply.getRawData()[0] == 0xF0 &&
           parseStatusReply (reply, status) && status.resultCode == 0;
}

//==============================================================================
void ComponentComm::processReplies()
{
    JUCE_ASSERT_MESSAGE_THREAD
    purgeRetiredRequests();

    while (!pending.empty())
    {
        auto* request = pending.front();
        const int state = request->getState();
        const int flags = request->flags;
        // State, flags and function are read once, so the whole pass judges the request by one
        // snapshot even if its state changes meanwhile.
        const int function = functionOf (request->request);

        if (state == SysExTransaction::pending)
            return;

        // Off the queue before any handler runs: a box's modal loop may tick the owner,
        // which processes the queue again.
        pending.pop_front();

        if (state == SysExTransaction::complete)
        {
            if (function == SysExFunction::version)
                handleVersionReply (*request);
            else if (function == SysExFunction::systemInfo)
                handleSystemInfoReply (*request);
            else if (function != 0)
                onReply (*request);
        }
        else if (state == SysExTransaction::timedOut)
        {
            const auto text = "ComponentComm: Message timed out for opCode: " + juce::String::toHexString (function) +
                              ". Recvd " + juce::String (request->getNumReplies()) + ", expected " +
                              juce::String (request->getExpectedReplyCount());
            if ((flags & SysExTransaction::reportTimeout) != 0)
                UiServices::get().showMessage (UiServices::Icon::info, "ZQ3-Edit", text);
        }
        // A request the link cancelled is dropped like a timed-out one, so the queue goes on.

        request->flags = flags | SysExTransaction::handled;
        // An ownedElsewhere request is left alive with the handled flag set; one the queue owns
        // must not be used after this.
        if ((flags & SysExTransaction::ownedElsewhere) == 0)
            release (request);
    }
}
