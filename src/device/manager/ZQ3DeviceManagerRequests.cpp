/*
 * Sends the manager's SysEx requests and turns the finished ones into device state. A posted
 * transaction is kept in requests until it is released, while the link works with a plain pointer
 * to it. On each pass handleRequestReplies takes the oldest request not yet dealt with, lets a
 * handler store its replies, checks a step's result and only then marks it handled. For a job step
 * a ManagerRequest wraps the transaction, so the scheduler sees it pending until that mark is set.
 * Other requests are released as soon as they are handled.
 */
#include "device/manager/ZQ3DeviceManager.h"

#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceCommandDecoders.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/transport/SysExTransaction.h"

namespace
{
/** The request a step waits for, as the scheduler sees it: pending until the manager has
    read its replies, so that a step never moves on before the model holds them. */
class ManagerRequest final : public JobRequest
{
public:
    ManagerRequest (ZQ3DeviceManager& m, SysExTransaction& t)
        : manager (m)
        , transaction (t)
    {
    }

    // When the scheduler drops its request, the manager releases the transaction with it, also if
    // the job ends before a reply came.
    ~ManagerRequest() override { manager.releaseRequest (&transaction); }

    State getState() const override
    {
        // A transaction may be complete on the link and still count as pending here until its
        // replies have been read.
        if ((transaction.flags & SysExTransaction::handled) == 0)
            return pending;
        if (manager.wasRefused (&transaction))
            return refused;
        // The cast needs both State enums to use the same values, so a change to one has to be
        // made in the other.
        return static_cast<State> (transaction.getState());
    }

private:
    ZQ3DeviceManager& manager;
    SysExTransaction& transaction;
};

bool firstReply (const SysExTransaction& request, juce::MidiMessage& reply)
{
    return request.getNumReplies() > 0 && request.getReply (0, reply);
}

/** A sound dump replaces the kept one with the raw bytes of every reply, in order. */
void keepRawReplies (bool dumpIsSound, const SysExTransaction& request, juce::MemoryBlock& kept)
{
    if (!dumpIsSound)
        return;
    kept.reset();
    request.appendRepliesTo (kept);
}
} // namespace

SysExTransaction* ZQ3DeviceManager::postRequest (const juce::MidiMessage& message, juce::uint32 timeoutMs)
{
    auto transaction = std::make_unique<SysExTransaction> (timeoutMs);
    transaction->request = message;
    return postTransaction (std::move (transaction));
}

SysExTransaction* ZQ3DeviceManager::postTransaction (std::unique_ptr<SysExTransaction> transaction)
{
    if (transaction == nullptr)
        return nullptr;

    transaction->flags = SysExTransaction::ownedElsewhere;
    auto* t = transaction.get();
    ManagedRequest record;
    record.transaction = std::move (transaction);
    // Recorded before the link gets the pointer, so that an owner exists the moment the link can
    // work on it; if posting fails, pop_back removes this same last record.
    requests.push_back (std::move (record));

    if (!managerLink.postTransaction (t))
    {
        requests.pop_back();
        return nullptr;
    }
    return t;
}

bool ZQ3DeviceManager::postStepRequest (const juce::MidiMessage& message, juce::uint32 timeoutMs)
{
    auto transaction = std::make_unique<SysExTransaction> (timeoutMs);
    transaction->request = message;
    return postStepTransaction (std::move (transaction));
}

bool ZQ3DeviceManager::postStepTransaction (std::unique_ptr<SysExTransaction> transaction)
{
    auto* t = postTransaction (std::move (transaction));
    if (t == nullptr)
        return false;
    // The record was added just now, so it is found. The mark leaves the release to the
    // scheduler's ManagerRequest instead of handleRequestReplies.
    findRequest (t)->forStep = true;
    DeviceJobScheduler::postRequest (std::make_unique<ManagerRequest> (*this, *t));
    return true;
}

ZQ3DeviceManager::ManagedRequest* ZQ3DeviceManager::findRequest (const SysExTransaction* transaction)
{
    for (auto& r : requests)
        if (r.transaction.get() == transaction)
            return &r;
    return nullptr;
}

const ZQ3DeviceManager::ManagedRequest* ZQ3DeviceManager::findRequest (const SysExTransaction* transaction) const
{
    for (const auto& r : requests)
        if (r.transaction.get() == transaction)
            return &r;
    return nullptr;
}

ZQ3DeviceManager::ManagedRequest* ZQ3DeviceManager::nextRequestAwaitingReplies()
{
    // The first match is the oldest, so replies are handled in the order of posting, and a pending
    // request holds back the later ones.
    for (auto& r : requests)
        if (r.awaitingReplies)
            return &r;
    return nullptr;
}

int ZQ3DeviceManager::getNumQueuedRequests() const noexcept
{
    return static_cast<int> (
        std::count_if (requests.begin(), requests.end(), [] (const auto& r) { return r.awaitingReplies; }));
}

bool ZQ3DeviceManager::wasRefused (const SysExTransaction* transaction) const
{
    const auto* record = findRequest (transaction);
    return record != nullptr && record->refused;
}

void ZQ3DeviceManager::releaseRequest (SysExTransaction* transaction)
{
    const auto found = std::find_if (requests.begin(), requests.end(),
                                     [transaction] (const auto& r) { return r.transaction.get() == transaction; });
    if (found == requests.end() || found->released)
        return;

    if (found->transaction->isQueued())
    {
        managerLink.cancelTransactions ({transaction});
        // Asked again because the link may still hold the pointer after the cancel; destroying the
        // transaction now would leave it pointing at freed memory.
        if (found->transaction->isQueued())
        {
            // Kept, doing nothing more, until the link lets go of it.
            ManagedRequest kept;
            kept.transaction = std::move (found->transaction);
            // No longer awaiting replies, so it neither reaches a handler nor blocks the requests
            // behind it; deleteReleasedRequests removes it once it has left the queue.
            kept.awaitingReplies = false;
            kept.released = true;
            *found = std::move (kept);
            return;
        }
    }
    requests.erase (found);
}

void ZQ3DeviceManager::deleteReleasedRequests()
{
    requests.erase (std::remove_if (requests.begin(), requests.end(),
                                    [] (const auto& r) { return r.released && !r.transaction->isQueued(); }),
                    requests.end());
}

void ZQ3DeviceManager::handleRequestReplies()
{
    deleteReleasedRequests();
    deleteEndedPollingThreads();

    if (auto* next = nextRequestAwaitingReplies())
    {
        auto* request = next->transaction.get();
        const auto state = request->getState();

        // A request that ended without completing skips the handlers but is marked handled all the
        // same, so its step learns of the failure and the queue moves on.
        if (state != SysExTransaction::pending)
        {
            if (state == SysExTransaction::complete)
            {
                switch (request->getFunctionId())
                {
                    case SysExFunction::probe:
                        handleProbeReply (*request);
                        break;
                    case SysExFunction::deviceCommand:
                        handleCommandReply (*request);
                        break;
                    case PresetDumpFunction::request:
                        handlePresetDumpReplies (*request);
                        break;
                    case SysExFunction::version:
                        handleVersionReply (*request);
                        break;
                    case CabinetFunction::request:
                        handleCabDumpReplies (*request);
                        break;
                    case SysExFunction::systemInfo:
                        handleSystemInfoReply (*request);
                        break;
                    default:
                        break;
                }
            }

            // Checked before the handled flag is set, since from then on the scheduler may read
            // the result.
            checkStepReplies (*request);
            request->flags |= SysExTransaction::handled;

            // The handlers may not touch the list; look the record up again all the same.
            // A step's request is deleted by the scheduler once it has seen it handled.
            if (auto* record = findRequest (request))
            {
                record->awaitingReplies = false;
                // This may destroy the transaction, so request must not be used after it.
                if (!record->forStep)
                    releaseRequest (request);
            }
        }
    }

    // Runs last, so a request handled above can count for its step in this same pass.
    DeviceJobScheduler::handleRequestReplies();
}

// A step must not pass on a reply that says the device did not do what was asked: a
// command answered with a non-zero status, or a dump that did not arrive whole.
void ZQ3DeviceManager::checkStepReplies (SysExTransaction& request)
{
    auto* record = findRequest (&request);
    if (record == nullptr || !record->checked)
        return;
    record->checked = false;
    // Both marks are cleared as they are read, so the check runs and the name is entered once at
    // most.
    const bool savesName = std::exchange (record->savesName, false);
    // A transaction that did not complete is not marked refused; ManagerRequest passes its own
    // state on.
    if (request.getState() != SysExTransaction::complete)
        return;

    bool carriedOut = true;
    switch (request.getFunctionId())
    {
        case SysExFunction::deviceCommand:
        {
            juce::MidiMessage reply;
            // A decoder of its own, so commandRecord keeps the reply it holds.
            DeviceCommand decoder;
            decoder.modelId = commandRecord.modelId;
            carriedOut = firstReply (request, reply) && decodeStatusOnlyReply (decoder, reply) == 0;
            break;
        }
        case PresetDumpFunction::request:
        {
            PresetDumpData dump;
            carriedOut = readPresetDumpReplies (request, dump);
            break;
        }
        case CabinetFunction::request:
        {
            CabDumpData cab;
            carriedOut = readCabDumpReplies (request, cab);
            break;
        }
        // Other functions are not checked and count as carried out.
        default:
            break;
    }

    record->refused = !carriedOut;
    if (carriedOut && savesName && savedName.number >= 0)
        setPresetName (savedName.number, savedName.name);
}

void ZQ3DeviceManager::handleProbeReply (const SysExTransaction& request)
{
    juce::MidiMessage reply;
    juce::uint8 model = 0;
    if (firstReply (request, reply) && modelIdFromStatusReply (reply, model))
    {
        answeredModel = model;
        modelKnown = true;
    }
}

void ZQ3DeviceManager::handleCommandReply (const SysExTransaction& request)
{
    juce::MidiMessage reply;
    if (!firstReply (request, reply) || reply.getRawDataSize() <= 17 ||
        !isSysExFunction (reply, SysExFunction::deviceCommand))
        return;

    int action = 0;
    if (!peekCommandAction (reply, action) || action != DeviceAction::get)
        return;

    ValueRecord record;
    // Decoding also fills commandRecord.reply, whose ids the test below compares, so it has to
    // come first.
    const int status = decodeValueRecord (commandRecord, reply, record);

    // A reply without a sound value record counts as 0.
    if (status == 0 && commandRecord.reply.effectId == 1 && commandRecord.reply.parameterId == 154)
    {
        const juce::ScopedLock sl (editorRefreshLock);
        editorRefresh = record.value != 0.0f;
    }
}

void ZQ3DeviceManager::handlePresetDumpReplies (const SysExTransaction& request)
{
    PresetDumpData dump;
    // The decoded dump serves only as the test of soundness; what is kept are the raw bytes.
    keepRawReplies (readPresetDumpReplies (request, dump), request, presetDump);
}

void ZQ3DeviceManager::handleVersionReply (const SysExTransaction& request)
{
    juce::MidiMessage reply;
    // A missing or unreadable reply leaves versionValid as it was.
    if (firstReply (request, reply) && parseVersionReply (reply, versionInfo))
        versionValid = true;
}

void ZQ3DeviceManager::handleCabDumpReplies (const SysExTransaction& request)
{
    CabDumpData cab;
    keepRawReplies (readCabDumpReplies (request, cab), request, cabDump);
}

void ZQ3DeviceManager::handleSystemInfoReply (const SysExTransaction& request)
{
    juce::MidiMessage reply;
    if (!firstReply (request, reply))
        return;

    SysExStatus status;
    if (parseSystemInfoReply (reply, systemInfo, status))
    {
        systemInfoValid = true;
    }
    else
    {
        // Unlike with the version, an unreadable reply discards what was known, so flag and data
        // are reset together; a missing reply changes nothing.
        systemInfoValid = false;
        systemInfo = DeviceSystemInfo();
    }
}
