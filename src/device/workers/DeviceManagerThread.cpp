/*
 * Runs one device task on its own thread and provides the request operations that tasks are built
 * from. startTask stores the task number and argument and starts the thread, and run hands them to
 * runTask, which picks the task. A request operation fills the shared command with setRequest, and
 * performCommand then encodes it, posts it and blocks in sendAndWait until it ends. The decoded
 * answer lands in command.reply, which the next decoded answer overwrites, so results must be
 * copied out before another command is sent. Longer transfers are built as blobs of messages and
 * go through sendMultiMessage instead.
 */
#include "device/workers/DeviceManagerThread.h"

#include "data/LibraryBlock.h"
#include "device/manager/SysExBlobHead.h"
#include "link/messages/BlockDataMessages.h"
#include "link/transport/SysExMultiMsgTimer.h"
#include "link/transport/SysExTransaction.h"
#include "model/catalogues/BlockCatalogue.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int pollWaitMs = 1;
constexpr int valueRecordSize = 40;
constexpr int maxValuesPerMessage = 256;
constexpr int modifierTargetIndex = 18;

// Reinterprets the bits without converting the number: 0x3F800000 becomes 1.0f. The memcpy avoids
// the undefined behaviour of reading through a cast pointer.
float bitsToFloat (juce::uint32 bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, 4);
    return f;
}

// Drops the fraction toward zero, so 3.9 gives 3 and -3.9 gives -3. NaN and infinities give 0, and
// values out of range are clamped, because casting any of these directly would be undefined.
juce::int32 truncateToInt (float value) noexcept
{
    if (!std::isfinite (value))
        return 0;
    // As a float this literal rounds up to 2147483648, the first value too large for the cast, so
    // the comparison has to include equality.
    if (value >= 2147483647.0f)
        return std::numeric_limits<juce::int32>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<juce::int32>::min();
    return static_cast<juce::int32> (value);
}

// Writes the low byte first whatever the host's byte order: 258 becomes 02 01 00 00.
void putInt (juce::uint8* dest, juce::int32 value) noexcept
{
    const auto u = static_cast<juce::uint32> (value);
    for (int i = 0; i < 4; ++i)
        dest[i] = static_cast<juce::uint8> (u >> (8 * i));
}

void putFloat (juce::uint8* dest, float value) noexcept { std::memcpy (dest, &value, 4); }
} // namespace

DeviceManagerThread::DeviceManagerThread (ManagerLink* l, const FirmwareVersionInfo& d, const juce::String& name)
    : juce::Thread (name)
    , link (l)
    , device (d)
{
    // setRequest touches only the request fields, so the model set here stays in force from one
    // command to the next.
    command.modelId = device.modelId;
}

DeviceManagerThread::~DeviceManagerThread()
{
    // The owner deletes a worker once its thread has ended; this only covers the owner's
    // own teardown, where the task ends at its current request.
    signalThreadShouldExit();
    // A negative time-out waits without limit, so the thread is never killed while the link may
    // still hold one of its requests.
    stopThread (-1);
}

bool DeviceManagerThread::startTask (juce::int32 newTask, juce::int32 newArgument)
{
    if (isThreadRunning())
        return false;
    // Both are stored before the thread starts, so run can read them without a lock; a running
    // worker has already been refused above.
    task = newTask;
    argument = newArgument;
    return startThread();
}

juce::String DeviceManagerThread::getProgressText() const
{
    const juce::ScopedLock sl (progressLock);
    return progressText;
}

// Reading and clearing share one lock, so a text published by the worker in between cannot be
// lost.
juce::String DeviceManagerThread::takeProgressText()
{
    const juce::ScopedLock sl (progressLock);
    auto text = progressText;
    progressText.clear();
    return text;
}

void DeviceManagerThread::publishProgress (const juce::String& text)
{
    const juce::ScopedLock sl (progressLock);
    progressText = text;
}

// Only effect type 1 is filtered; other types list every parameter. The bounds are inclusive: 153
// is listed, 154 and 155 fall between two ranges and are not, and 156 is listed again.
bool DeviceManagerThread::isListedParameter (int effectType, int parameterId) const
{
    if (effectType != 1)
        return true;

    static const std::pair<int, int> ranges[] = {
        {13, 22},  {45, 49},   {52, 53},   {56, 60},   {63, 63},   {70, 77},   {86, 86},   {88, 90},   {93, 94},
        {97, 101}, {103, 104}, {109, 126}, {129, 129}, {131, 135}, {137, 138}, {143, 143}, {145, 153}, {156, 172}};
    for (const auto& r : ranges)
        if (parameterId >= r.first && parameterId <= r.second)
            return true;
    return false;
}

void DeviceManagerThread::run()
{
    if (link == nullptr)
        return;
    publishProgress ("Initializing...");
    runTask (task, argument);
}

void DeviceManagerThread::runTask (juce::int32 taskNumber, juce::int32 taskArgument)
{
    switch (taskNumber)
    {
        case WorkerTask::readAllDefinitions:
            readAllDefinitions();
            break;
        case WorkerTask::readListedDefinitions:
            readListedDefinitions();
            break;
        case WorkerTask::readPresetNames:
            readPresetNames();
            break;
        case WorkerTask::readCabinetNames:
            refreshCabinetList (taskArgument);
            break;
        case WorkerTask::channelInAllScenes:
            setChannelInAllScenes (taskArgument);
            break;
        case WorkerTask::bypassInAllScenes:
            setBypassInAllScenes (taskArgument);
            break;
        case WorkerTask::bypassAllBlocks:
            bypassAllBlocks (taskArgument);
            break;
        case WorkerTask::copyScene:
            copySceneTo (taskArgument);
            break;
        case WorkerTask::swapScenes:
            exchangeScenes (taskArgument);
            break;
        case WorkerTask::readBlockLibrary:
            readBlockLibrary();
            break;
        case WorkerTask::readBlocks:
            fillClipboard (taskArgument);
            break;
        case WorkerTask::pasteBlock:
            pasteClipboardBlock (taskArgument);
            break;
        case WorkerTask::moveBlock:
            moveBlock (taskArgument);
            break;
        case WorkerTask::pasteChannel:
            pasteClipboardChannel (taskArgument);
            break;
        case WorkerTask::copyChannelToAll:
            copyChannelToAll (taskArgument);
            break;
        case WorkerTask::copyChannelTo:
            copyChannelTo (taskArgument);
            break;
        case WorkerTask::swapChannels:
            swapChannels (taskArgument);
            break;
        case WorkerTask::resetChannel:
            resetChannels (taskArgument);
            break;
        case WorkerTask::revertPreset:
            reloadPreset (taskArgument);
            break;
        case WorkerTask::clearPreset:
            emptyPreset();
            break;
        case WorkerTask::listPresetSceneNames:
            readPresetSceneNames();
            break;
        case WorkerTask::batchSet:
            updatePresets();
            break;
        default:
            break;
    }
}

//==============================================================================
int DeviceManagerThread::sendAndWait (SysExTransaction& request)
{
    // Keeps the cancellation to a single call. After it the loop goes on until the request reports
    // a final state, because performCommand keeps the request on its stack and the link must be
    // done with it before this returns.
    bool cancelAsked = false;

    for (;;)
    {
        const int state = request.getState();

        if (state == SysExTransaction::complete || state == SysExTransaction::cancelled)
            return state;

        if (state == SysExTransaction::timedOut)
        {
            DBG ("DeviceManagerThread: Message timed out. Recvd " << request.getNumReplies() << ", expected "
                                                                  << request.getExpectedReplyCount());
            // With the ports closed every further request would time out as well.
            if (link != nullptr && !link->arePortsOpen())
                signalThreadShouldExit();
            return state;
        }

        // Wakes as soon as the link lets go; the short wait bounds a missed signal.
        request.waitUntilReleased (pollWaitMs);

        // The state is read afresh here, since the request may have been sent or answered during
        // the wait.
        if (!cancelAsked && !finishRequestsWhenStopped && threadShouldExit() &&
            request.getState() == SysExTransaction::pending)
        {
            cancelAsked = true;
            request.requestCancel();
            if (link != nullptr)
            {
                link->cancelTransactions ({&request});
                link->requestPurge();
            }
        }
    }
}

// Data longer than maxData is cut rather than refused. Bytes beyond dataLength may still be those
// of an earlier command, so only the first dataLength bytes count.
void DeviceManagerThread::setRequest (int action, int block, int parameter, const void* data, int size)
{
    auto& r = command.request;
    r.action = action;
    r.effectId = block;
    r.parameterId = parameter;
    r.dataLength = juce::jlimit (0, CommandFields::maxData, size);
    if (data != nullptr && r.dataLength > 0)
        std::memcpy (r.data.data(), data, static_cast<size_t> (r.dataLength));
}

// A result of 0 means that nothing was posted: no link, a command that could not be encoded, or a
// post the link refused. A completed state alone does not make command.reply usable; callers must
// check `decoded` as well.
int DeviceManagerThread::performCommand (bool& decoded, juce::MidiMessage* firstReply, juce::uint32 timeoutMs)
{
    decoded = false;
    lastCommandState = 0;
    if (link == nullptr)
        return 0;

    juce::MidiMessage message;
    if (!encodeDeviceCommand (command, message, command.request))
        return 0;

    // The link gets a pointer to this local object, which is valid only because sendAndWait does
    // not return before the request has ended.
    SysExTransaction request (timeoutMs);
    request.request = message;
    if (!link->postTransaction (&request))
        return 0;

    const int state = sendAndWait (request);
    lastCommandState = state;

    if (state == SysExTransaction::complete && request.getNumReplies() > 0)
    {
        juce::MidiMessage reply;
        // The reply is decoded only if it is longer than 17 bytes, starts with the SysEx byte 0xF0
        // and carries function number 1 in byte 5. Otherwise command.reply keeps its earlier
        // contents.
        if (request.getReply (0, reply) && reply.getRawDataSize() > 17 && reply.getRawData()[0] == 0xF0 &&
            reply.getRawData()[5] == 1)
            decoded = decodeDeviceCommand (reply, command.reply);
        // Handed over even when decoding was skipped or failed, so the caller can inspect the raw
        // message.
        if (firstReply != nullptr)
            *firstReply = reply;
    }
    return state;
}

bool DeviceManagerThread::performWithStatus()
{
    // The order of the tests matters: the status is looked at only once this reply was decoded, as
    // it could otherwise belong to an earlier command.
    bool decoded = false;
    return performCommand (decoded) == SysExTransaction::complete && decoded && command.reply.status == 0;
}

//==============================================================================
bool DeviceManagerThread::resetBlock (int block)
{
    setRequest (DeviceAction::resetEffect, block, 0);
    return performWithStatus();
}

// A reply of status 0 still counts as a failure unless it holds exactly 80 bytes; the caller's
// record is then left unchanged.
bool DeviceManagerThread::readSceneRecord (int scene, SceneRecord& record)
{
    juce::uint8 data[4];
    putInt (data, scene);
    setRequest (DeviceAction::action56, 0, 0, data, 4);
    if (!performWithStatus() || command.reply.dataLength != sceneRecordSize)
        return false;
    std::memcpy (record.data(), command.reply.data.data(), sceneRecordSize);
    return true;
}

bool DeviceManagerThread::writeSceneRecord (int scene, const SceneRecord& record)
{
    // The scene number takes the first 4 bytes and the record the other 80, so 84 bytes go out.
    juce::uint8 data[4 + sceneRecordSize];
    putInt (data, scene);
    std::memcpy (data + 4, record.data(), sceneRecordSize);
    setRequest (DeviceAction::action55, 0, 0, data, static_cast<int> (sizeof (data)));
    return performWithStatus();
}

bool DeviceManagerThread::storePreset (int number)
{
    juce::uint8 data[4];
    putInt (data, number);
    setRequest (DeviceAction::storePatch, 0, 0, data, 4);
    return performWithStatus();
}

// The number travels as a float, unlike in storePreset, which sends an integer: preset 5 goes out
// as the bits 0x40A00000 here and as 5 there.
bool DeviceManagerThread::selectPreset (int number)
{
    juce::uint8 data[4];
    putFloat (data, static_cast<float> (number));
    setRequest (DeviceAction::set, CommandBlock::presetController, 10, data, 4);
    return performWithStatus();
}

// True means that the device answered with status 0, not that a value came with it. A reply of any
// length other than 40 bytes leaves `bits` at 0 and the text empty. On false neither output is
// touched.
bool DeviceManagerThread::readValueRecord (int block, int parameter, juce::uint32& bits, juce::String* text)
{
    setRequest (DeviceAction::get, block, parameter);
    if (!performWithStatus())
        return false;

    bits = 0;
    if (text != nullptr)
        text->clear();

    if (command.reply.dataLength == valueRecordSize)
    {
        bits = static_cast<juce::uint32> (readCommandInt (command.reply, 4));
        if (text != nullptr)
        {
            juce::String t;
            // The text fills bytes 8 to 39, so it has at most 32 characters and needs no
            // terminating zero when it uses them all.
            for (int i = 8; i < valueRecordSize; ++i)
            {
                const auto c = command.reply.data[static_cast<size_t> (i)];
                if (c == 0)
                    break;
                // Bytes outside ASCII become spaces, which keeps the characters after them in
                // position.
                t += (c >= 0x80) ? ' ' : static_cast<char> (c);
            }
            *text = t;
        }
    }
    return true;
}

// The index counts from parameter 19, so index 2 reads parameter 21. The record's bits hold a
// float, which is truncated to an integer.
bool DeviceManagerThread::readGlobalValue (int index, juce::int32& value)
{
    juce::uint32 bits = 0;
    if (!readValueRecord (CommandBlock::presetController, 19 + index, bits, nullptr))
        return false;
    value = truncateToInt (bitsToFloat (bits));
    return true;
}

bool DeviceManagerThread::readBypass (int block, juce::int32& value)
{
    juce::uint32 bits = 0;
    if (!readValueRecord (block, 3, bits, nullptr))
        return false;
    value = truncateToInt (bitsToFloat (bits));
    return true;
}

bool DeviceManagerThread::readChannel (int block, juce::int32& channel)
{
    juce::uint32 bits = 0;
    if (!readValueRecord (block, PseudoParameter::channel, bits, nullptr))
        return false;
    channel = static_cast<juce::int32> (bits);
    return true;
}

// The channel is sent as a float, so channel 1 goes out as 1.0f.
bool DeviceManagerThread::selectChannel (int block, int channel)
{
    juce::uint8 data[4];
    putFloat (data, static_cast<float> (channel));
    setRequest (DeviceAction::set, block, PseudoParameter::channel, data, 4);
    return performWithStatus();
}

// Sends 36 bytes: four zero bytes, then up to 32 bytes of UTF-8 padded with zeros. The limit
// counts bytes rather than characters, and a name that fills all 32 has no terminator. Scene 0 is
// parameter 55, scene 1 is 56. The request completing is enough; the reply's status is not looked
// at.
bool DeviceManagerThread::writeSceneName (int scene, const juce::String& name)
{
    juce::uint8 data[4 + 32] = {};
    const auto utf8 = name.toRawUTF8();
    const auto length = juce::jmin<size_t> (32, std::strlen (utf8));
    std::memcpy (data + 4, utf8, length);
    setRequest (DeviceAction::setName, CommandBlock::presetController, 55 + scene, data,
                static_cast<int> (sizeof (data)));
    bool decoded = false;
    return performCommand (decoded) == SysExTransaction::complete;
}

// True with an id of 0 is a valid outcome, which restoreModifiers takes as a parameter without a
// modifier.
bool DeviceManagerThread::getModifier (int block, int parameter, juce::int32& id)
{
    setRequest (DeviceAction::getModifier, block, parameter);
    if (!performWithStatus())
        return false;
    id = getCommandInt (command.reply);
    return true;
}

bool DeviceManagerThread::connectModifier (int block, int parameter, juce::int32& id)
{
    setRequest (DeviceAction::connectModifier, block, parameter);
    if (!performWithStatus())
        return false;
    id = getCommandInt (command.reply);
    return true;
}

// Only a request that fails is tried again. A reply with implausible counts is refused at once and
// leaves the record zeroed, while two failed requests leave the caller's record as it was.
bool DeviceManagerThread::readBlockState (int block, BlockStateRecord& record)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // The first attempt is made even after a stop request; only the retry is dropped.
        if (attempt > 0 && threadShouldExit())
            break;

        setRequest (DeviceAction::get, block, PseudoParameter::query2013);
        if (performWithStatus())
        {
            // A reply of another length leaves zeros here, and the plausibility check below then
            // judges those zeros.
            record.fill (0);
            if (command.reply.dataLength == blockStateSize)
                std::memcpy (record.data(), command.reply.data.data(), blockStateSize);

            BlockState state;
            std::memcpy (state.bytes.data(), record.data(), blockStateSize);
            if (!state.hasPlausibleCounts())
            {
                juce::Logger::writeToLog ("DeviceManagerThread: block " + juce::String (block) + " reports " +
                                          juce::String (state.getChannelCount()) + " channels and " +
                                          juce::String (state.getParameterCount()) + " parameters; refused");
                record.fill (0);
                return false;
            }
            return true;
        }
    }
    return false;
}

bool DeviceManagerThread::readOutputValue (int parameter, juce::uint32& bits, juce::String& text)
{
    return readValueRecord (42, parameter, bits, &text);
}

// Uses getParam, whose reply holds the integer directly, where readGlobalValue goes through a
// float in a value record.
bool DeviceManagerThread::readGlobalParam (int parameter, juce::int32& value)
{
    setRequest (DeviceAction::getParam, CommandBlock::presetController, parameter);
    if (!performWithStatus())
        return false;
    value = getCommandInt (command.reply);
    return true;
}

// The caller decides what the four bytes mean: the bits go out unchanged, so the float 1.0f must
// be passed as 0x3F800000. True means the request completed, whatever status the reply carries.
bool DeviceManagerThread::sendParameter (int block, int parameter, int action, juce::uint32 valueBits)
{
    juce::uint8 data[4];
    putInt (data, static_cast<juce::int32> (valueBits));
    setRequest (action, block, parameter, data, 4);
    bool decoded = false;
    return performCommand (decoded) == SysExTransaction::complete;
}

//==============================================================================
bool DeviceManagerThread::sendMultiMessage (const juce::MemoryBlock& blob)
{
    if (link == nullptr)
        return false;

    // Loading and starting is one step that the sender refuses while another transfer runs:
    // wait for that one to end, then try again. A refusal while it is idle is a failure.
    for (int idleRefusals = 0;;)
    {
        // Checked on every pass, so a stop request also ends the wait for another transfer.
        if (threadShouldExit())
            return false;
        if (!SysExMultiMsgTimer::isBusy (link->getSenderState()))
        {
            if (link->startSender (blob, device.modelId, 1))
                break;
            // The state is read again because another transfer may have started after the check
            // above, and a refusal for that reason is not counted. A first refusal while idle is
            // forgiven, since the other transfer may just have ended; the second raises the count
            // to 2 and gives up.
            if (!SysExMultiMsgTimer::isBusy (link->getSenderState()) && ++idleRefusals > 1)
                return false;
        }
        wait (pollWaitMs);
    }

    // A stop request ends only the waiting here. The false that follows then means that the
    // outcome is unknown, not that the transfer failed.
    while (!threadShouldExit())
    {
        const int state = link->getSenderState();
        if (state == SysExMultiMsgTimer::done)
            return true;
        // Every other state a transfer can end in is a failure, including one the filter let
        // nothing of through.
        if (!SysExMultiMsgTimer::isBusy (state))
            return false;
        wait (pollWaitMs);
    }
    return false;
}

// Appends to `blob` without clearing it, so after a failure it may hold the first messages of an
// unfinished set. For 600 values the header announces 600, value messages of 256, 256 and 88
// follow, and the end message closes the set. An empty list gives just the header and the end.
bool DeviceManagerThread::buildBlockDataBlob (int blockId, const juce::Array<juce::int32>& values,
                                              juce::MemoryBlock& blob, int modelId)
{
    // The header's count has 16 bits; 65536 values would wrap to a count of 0.
    if (values.size() > 0xFFFF)
        return false;

    BlockDataHeader header;
    header.blockId = static_cast<juce::uint16> (blockId);
    header.valueCount = static_cast<juce::uint16> (values.size());

    juce::MidiMessage message;
    if (!buildBlockDataHeader (message, header, modelId))
        return false;
    blob.append (message.getRawData(), static_cast<size_t> (message.getRawDataSize()));

    for (int start = 0; start < values.size(); start += maxValuesPerMessage)
    {
        BlockDataValues chunk;
        chunk.count = juce::jmin (maxValuesPerMessage, values.size() - start);
        // Only the low 16 bits of a value are sent: -1 goes out as 0xFFFF.
        for (int i = 0; i < chunk.count; ++i)
            chunk.values.add (static_cast<juce::uint16> (values[start + i]));
        juce::MidiMessage part;
        if (!buildBlockDataValues (part, chunk, modelId))
            return false;
        blob.append (part.getRawData(), static_cast<size_t> (part.getRawDataSize()));
    }

    juce::MidiMessage end;
    // Framed like the rest of the blob: the sender passes only messages of one model.
    if (!buildBlockDataEnd (end, modelId))
        return false;
    blob.append (end.getRawData(), static_cast<size_t> (end.getRawDataSize()));
    return true;
}

// Replaces only the leading header message and leaves the value and end messages as they are. The
// blob changes in the last step alone, so a false result leaves it untouched.
bool DeviceManagerThread::retargetBlockDataBlob (int blockId, juce::MemoryBlock& blob)
{
    juce::MidiMessage first;
    if (!readLeadingSysEx (blob, BlockDataFunction::header, first))
        return false;

    BlockDataHeader header;
    if (!parseBlockDataHeader (first, header))
        return false;
    header.blockId = static_cast<juce::uint16> (blockId);

    juce::MidiMessage rebuilt;
    // Byte 4 of the old message carries its model; reusing it keeps the header framed like the
    // messages behind it.
    if (!buildBlockDataHeader (rebuilt, header, first.getRawData()[4]))
        return false;

    // Taking the shorter of the two lengths keeps the copy from running into the message after the
    // header.
    const auto count = static_cast<size_t> (juce::jmin (rebuilt.getRawDataSize(), first.getRawDataSize()));
    blob.copyFrom (rebuilt.getRawData(), 0, count);
    return true;
}

// Each tagged chunk holds the settings of one modifier. The modifier already attached to the
// parameter is reused, or a new one is connected, and the chunk's values are then sent to that
// modifier's own block id. A chunk that fails makes the result false, but the ones after it are
// still tried.
bool DeviceManagerThread::restoreModifiers (const LibraryBlock& block, int blockId)
{
    bool allRestored = true;

    for (int n = 0; n < block.getNumTaggedChunks() && !threadShouldExit(); ++n)
    {
        const auto* chunk = block.getTaggedChunk (n);
        if (chunk == nullptr)
            continue;

        // A chunk of the same effect type as `blockId` follows the paste to that block, as does
        // one with an effect id of 0. A chunk of another type belongs to a companion and keeps its
        // own block: when Amp 1 was saved with Cab 1 and goes to Amp 2, the cab's modifiers return
        // to Cab 1.
        int target = blockId;
        if (chunk->effectId != 0 &&
            effectTypeForBlock (chunk->effectId) != effectTypeForBlock (static_cast<juce::uint16> (blockId)))
            target = chunk->effectId;

        // In a tagged chunk this field holds the parameter the modifier is attached to.
        const int parameter = chunk->channel;
        juce::int32 modifier = 0;
        bool ok = getModifier (target, parameter, modifier);
        // An id of 0 means nothing is attached yet. If it is still 0 after connecting, no modifier
        // was obtained and the chunk is given up below.
        if (!ok || modifier == 0)
            ok = connectModifier (target, parameter, modifier);

        // Data too short to name its target is not modifier data: nothing is sent.
        BlockData data;
        // The value at index 18 is replaced below, so at least 19 values are needed.
        if (!ok || modifier == 0 || !parseBlockDataBlob (chunk->data, data) ||
            data.values.size() <= modifierTargetIndex)
        {
            allRestored = false;
            continue;
        }
        // The saved values still name the block they were read from; without this change the
        // modifier would act on that one instead of the target.
        data.values.set (modifierTargetIndex, target);

        BlockDataHeader header;
        // The message is addressed to the modifier itself; the block it acts on is named only
        // among the values.
        header.blockId = static_cast<juce::uint16> (modifier);
        header.valueCount = static_cast<juce::uint16> (data.values.size());
        BlockDataValues values;
        values.count = data.values.size();
        for (auto v : data.values)
            values.values.add (static_cast<juce::uint16> (v));

        juce::MidiMessage headerMessage, valuesMessage, endMessage;
        const int model = device.modelId;
        juce::MemoryBlock blob;
        if (!buildBlockDataHeader (headerMessage, header, model) ||
            !buildBlockDataValues (valuesMessage, values, model) || !buildBlockDataEnd (endMessage, model))
        {
            allRestored = false;
            continue;
        }
        for (const auto* m : {&headerMessage, &valuesMessage, &endMessage})
            blob.append (m->getRawData(), static_cast<size_t> (m->getRawDataSize()));

        // The send stands first so that it runs even after an earlier failure; with the operands
        // swapped, the short circuit would skip all later chunks.
        allRestored = sendMultiMessage (blob) && allRestored;
    }
    return allRestored;
}
