/*
 * Copies effect blocks and single channels between the device, temporary LibraryBlocks and the
 * clipboard, as tasks whose packed integer argument names the block and channels. A copy gathers a
 * block's data replies and the modifiers assigned to its parameters. A channel paste merges the
 * wanted channel into values freshly read from the target and sends the result, while a
 * whole-block paste sends the stored bytes as they are; both restore modifiers afterwards. The
 * clipboard and ampChannelValue carry state from a copy task to a later paste task, so the copy
 * has to come first. Loops poll threadShouldExit, and a task whose paste fails calls
 * failUnlessStopped.
 */
#include "data/LibraryBlock.h"
#include "device/workers/DeviceManagerThread.h"
#include "link/transport/SysExTransaction.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ParameterDefinition.h"

#include <cstring>

namespace
{
constexpr juce::uint32 blockDataTimeoutMs = 3000;
constexpr int blockDataAttempts = 3;
constexpr int shuntEffectType = 6;
constexpr int ampEffectType = 10;
constexpr int disableCabSyncParameter = 151; // DISTORT_DISABLECABSYNC
constexpr int firstAmpColourParameter = 113; // PATCH_AMP_CHA_COLOR .. PATCH_AMP_CHD_COLOR
// Channels 0 to 3 map to parameters 113 to 116. A channel of 4 or more has to be kept out of that
// sum, or it would address a parameter that is not an amp colour.
constexpr int numAmpColours = 4;
constexpr juce::uint16 acceptsModifierFlag = 1;

juce::int32 typeOfBlock (int blockId) { return effectTypeForBlock (static_cast<juce::uint16> (blockId)); }

juce::String nameOfBlock (int blockId)
{
    juce::String name;
    blockNameForId (static_cast<juce::uint16> (blockId), name, false);
    return name;
}

// sendParameter is handed its value as 32 raw bits, so the float is copied bit for bit rather than
// converted: 1.0f becomes 0x3F800000, not 1. memcpy does this without breaking the aliasing rules.
juce::uint32 floatBits (float value) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, 4);
    return bits;
}

/** Lays the source channel's run of `source` over one channel of `dest`, which holds the
    device's values with `parameterCount` values per channel. Nothing changes unless the
    whole run lies inside `source` and the whole write inside `dest`. */
void mergeChannel (const juce::Array<juce::int32>& source, int sourceChannel, juce::int64 perChannel,
                   juce::Array<juce::int32>& dest, int targetChannel, int parameterCount)
{
    // The offsets are 64 bit so that the products cannot overflow before the bounds test. With 10
    // values per channel on both sides, source channel 1 and target channel 3 give start 10 and at
    // 30, so values 10 to 19 land on 30 to 39.
    const juce::int64 start = static_cast<juce::int64> (sourceChannel) * perChannel;
    const juce::int64 at = static_cast<juce::int64> (parameterCount) * targetChannel;
    if (sourceChannel < 0 || targetChannel < 0 || perChannel <= 0 || start + perChannel > source.size() ||
        at + perChannel > dest.size())
        return;

    for (juce::int64 i = 0; i < perChannel; ++i)
        dest.set (static_cast<int> (at + i), source[static_cast<int> (start + i)]);
}

/** The merge of a paste: one channel, or with a negative target every channel the block
    reports. A block reporting no channels keeps its values, so it never receives an
    empty block. */
void mergeValues (const juce::Array<juce::int32>& source, int sourceChannel, juce::Array<juce::int32>& dest,
                  int targetChannel, const BlockState& state)
{
    const int channels = state.getChannelCount();
    const int parameters = state.getParameterCount();
    // The run length comes from the source's size and the target's channel count: 40 values over 4
    // channels are 10 each, and a remainder is ignored. Without channels the parameter count
    // stands in, which also avoids a division by zero.
    const juce::int64 perChannel = channels != 0 ? source.size() / channels : parameters;

    if (targetChannel >= 0)
    {
        mergeChannel (source, sourceChannel, perChannel, dest, targetChannel, parameters);
        return;
    }
    // The same source run goes to each channel, so afterwards all of them hold equal values
    // wherever the run fitted.
    for (int c = 0; c < channels; ++c)
        mergeChannel (source, sourceChannel, perChannel, dest, c, parameters);
}
} // namespace

//==============================================================================
bool DeviceManagerThread::readBlockData (int blockId, juce::MemoryBlock& bytes, BlockData& data)
{
    // Block ids are 16 bit. A larger one is refused here because the cast below would fold it onto
    // another block, 65537 onto 1 for instance.
    if (link == nullptr || !juce::isPositiveAndNotGreaterThan (blockId, 0xFFFF))
        return false;

    for (int attempt = 0; attempt < blockDataAttempts; ++attempt)
    {
        // The stop is tested only before a retry, so the first request goes out even when a stop
        // is already pending.
        if (attempt > 0 && threadShouldExit())
            break;

        // Each attempt has its own transaction and its own result, so replies of a failed attempt
        // cannot mix with those of the next. The caller's bytes and data are touched only on
        // success.
        SysExTransaction request (blockDataTimeoutMs);
        BlockData read;
        read.blockId = static_cast<juce::uint16> (blockId);
        // A request that cannot be built or posted ends the read at once; only missing or
        // unsuitable replies are worth another attempt.
        if (!buildBlockDataRequest (request, read, device.modelId) || !link->postTransaction (&request))
            return false;

        // No replies at all, or data of another block, is not this block's data.
        if (sendAndWait (request) == SysExTransaction::complete && request.getNumReplies() > 0 &&
            readBlockDataReplies (request, read) && read.blockId == blockId)
        {
            request.appendRepliesTo (bytes);
            data = read;
            return true;
        }
    }
    return false;
}

// With append false the library block takes its type and source id from this block. With append
// true it keeps them, and only the extra type and the further chunks are added, so the main block
// has to be read first. A shunt leaves the library block as it was.
void DeviceManagerThread::readBlockToLibraryBlock (LibraryBlock* block, int blockId, bool append)
{
    const auto type = typeOfBlock (blockId);
    if (block == nullptr || type == shuntEffectType)
        return;

    if (append)
    {
        block->extraEffectTypes.addIfNotAlreadyThere (type);
    }
    else
    {
        block->effectType = type;
        block->sourceEffectId = static_cast<juce::uint16> (blockId);
        publishProgress ("Copying block: " + nameOfBlock (blockId));
    }

    // The state supplies the parameter count for the modifier loop. If it cannot be read, the
    // library block keeps its type but gets no chunk from this call, which fillClipboard notices
    // by the chunk count.
    BlockState state;
    if (!readBlockState (blockId, state.bytes))
        return;

    juce::MemoryBlock bytes;
    BlockData data;
    if (readBlockData (blockId, bytes, data))
        block->addDataChunk (bytes, true);

    const int parameterCount = state.getParameterCount();
    for (int p = 0; p < parameterCount && !threadShouldExit(); ++p)
    {
        // The definition's flag decides whether the device is asked about a modifier at all, which
        // saves a request for each parameter that takes none. Without an effect manager the handle
        // is null and no modifiers are read.
        const auto definition = context.effects != nullptr
                                    ? context.effects->findParameterDefinition (static_cast<juce::int16> (blockId),
                                                                                static_cast<juce::int16> (p))
                                    : EffectManager::DefinitionHandle();
        if (definition == nullptr || (definition->flags & acceptsModifierFlag) == 0)
            continue;

        // Zero means that no modifier is assigned. Any other value is itself used as a block id,
        // with which the modifier's data is read like that of a block.
        juce::int32 modifier = 0;
        if (!getModifier (blockId, p, modifier) || modifier == 0)
            continue;

        juce::MemoryBlock modifierBytes;
        BlockData modifierData;
        // The tag keeps the block and parameter next to the modifier's bytes, as those two say
        // where the modifier was assigned.
        if (readBlockData (modifier, modifierBytes, modifierData))
            block->addTaggedChunk (static_cast<juce::uint16> (blockId), static_cast<juce::uint16> (p), modifierBytes);
    }
}

void DeviceManagerThread::copyBlockToLibraryBlock (LibraryBlock* block, int blockId, bool ampOnly)
{
    // This read sets the library block's own type, so it comes before the cab is appended. ampOnly
    // matters for ID_DISTORT1 alone; other blocks never bring a companion.
    readBlockToLibraryBlock (block, blockId, false);
    if (blockId == ID_DISTORT1 && !ampOnly)
        readBlockToLibraryBlock (block, ID_CAB1, true);
}

bool DeviceManagerThread::pasteLibraryBlock (const LibraryBlock* block, int targetBlockId, int targetChannel)
{
    // True is returned only if there is at least one chunk and each one was parsed, had its target
    // read and was sent. A chunk that fails does not keep the later ones from being tried. A
    // negative targetChannel means all channels.
    if (block == nullptr)
        return false;

    const auto targetType = typeOfBlock (targetBlockId);
    publishProgress ("Pasting block: " + nameOfBlock (targetBlockId));

    bool lastChunkSent = false;
    bool allSent = !block->dataChunks.isEmpty();
    for (const auto* chunk : block->dataChunks)
    {
        // Cleared for each chunk, so that after the loop it speaks for the last chunk alone;
        // allSent speaks for them all.
        lastChunkSent = false;
        allSent = allSent && !threadShouldExit();

        BlockData source;
        if (chunk == nullptr || !parseBlockDataBlob (*chunk, source) || threadShouldExit())
        {
            allSent = false;
            continue;
        }

        // The copied block's chunk goes to the target; a companion (Cab 1) keeps its own block.
        const int blockId = typeOfBlock (source.blockId) == targetType ? targetBlockId : source.blockId;

        juce::MemoryBlock currentBytes;
        BlockData current;
        BlockState state;
        // The target's present values are the base of the merge, so channels outside the paste
        // keep their settings. Sending without this read would overwrite them with unknown values,
        // hence the chunk is skipped when either read fails.
        if (!readBlockData (blockId, currentBytes, current) || threadShouldExit() ||
            !readBlockState (blockId, state.bytes) || threadShouldExit())
        {
            allSent = false;
            continue;
        }

        mergeValues (source.values, block->channel, current.values, targetChannel, state);

        // Sent ahead of the amp's own data and not for a companion chunk, whose blockId differs
        // from the target.
        if (targetType == ampEffectType && blockId == targetBlockId)
            sendParameter (targetBlockId, disableCabSyncParameter, DeviceAction::set, floatBits (1.0f));

        juce::MemoryBlock blob;
        lastChunkSent = buildBlockDataBlob (blockId, current.values, blob, device.modelId) && sendMultiMessage (blob);
        allSent = allSent && lastChunkSent;
    }

    // Modifiers follow only when the last chunk arrived, even if an earlier one failed.
    if (lastChunkSent && !threadShouldExit())
        restoreModifiers (*block, targetBlockId);
    return allSent;
}

//==============================================================================
void DeviceManagerThread::fillClipboard (juce::int32 taskArgument)
{
    // Cleared before anything is read, so a failed copy cannot leave the previous contents to be
    // pasted by mistake.
    clipboard.clear();

    const auto read = BlockRead::unpack (taskArgument);
    const int blockId = read.blockId;
    // Block id 0 stands for the whole preset.
    if (blockId == 0)
    {
        copyPresetBlocks();
        return;
    }

    // The entry joins the clipboard before it is filled and stays there if the read fails. It then
    // has no chunks, and both paste tasks treat such an entry as a failure.
    auto* copy = clipboard.add (new LibraryBlock());
    copyBlockToLibraryBlock (copy, blockId, read.part == AmpPart::ampOnly);
    if (copy->getNumDataChunks() == 0)
        failUnlessStopped();

    // The value -1 tells pasteClipboardChannel that there is no amp colour to send along.
    if (blockId != ID_DISTORT1)
    {
        ampChannelValue.store (-1);
        return;
    }

    // A channel copy takes the value of the channel it copies, which need not be the
    // channel the amp is on.
    juce::int32 channel = copiedChannel;
    // A negative copiedChannel means that no particular channel was chosen, so the amp's current
    // one is asked for, with channel 0 as the fallback.
    if (channel < 0 && !readChannel (ID_DISTORT1, channel))
        channel = 0;
    juce::int32 value = 0;
    if (channel >= numAmpColours)
        ampChannelValue.store (-1);
    else if (readGlobalParam (firstAmpColourParameter + channel, value))
        ampChannelValue.store (value);
}

void DeviceManagerThread::copyPresetBlocks()
{
    publishProgress ({});
    if (!readPresetState (false))
        return;

    // The working state is fetched only after readPresetState has succeeded, so the slots walked
    // below belong to the preset just read.
    PresetState state;
    getWorkingPresetState (state);

    for (int slot = 0; slot < PresetState::numSlots && !threadShouldExit(); ++slot)
    {
        const auto id = state.getBlockId (slot);
        if (id > 0)
            copyBlockToLibraryBlock (clipboard.add (new LibraryBlock()), id, false);
    }

    // The control block is copied in addition to the slots and goes in last.
    if (!threadShouldExit())
        readBlockToLibraryBlock (clipboard.add (new LibraryBlock()), ID_CONTROL, false);
}

void DeviceManagerThread::pasteClipboardBlock (juce::int32 taskArgument)
{
    // The low 16 bits are the target block. Unlike pasteLibraryBlock, this task merges nothing:
    // all channels of the target are replaced by the stored ones.
    const int target = taskArgument & 0xFFFF;
    const auto targetType = typeOfBlock (target);

    for (const auto* block : clipboard)
    {
        if (threadShouldExit())
            break;

        publishProgress ("Pasting block: " + nameOfBlock (target));

        bool lastSent = false;
        bool allSent = !block->dataChunks.isEmpty();
        for (const auto* chunk : block->dataChunks)
        {
            lastSent = false;
            if (threadShouldExit())
                break;

            // Bytes that do not read as block data are not sent to the device at all.
            BlockData parsed;
            // This is a copy because retargeting rewrites the block id inside the bytes. The
            // clipboard's chunk stays as it was and can be pasted again onto another block. A
            // chunk of another type, such as the cab that came with an amp, keeps its own id.
            auto bytes = chunk != nullptr ? *chunk : juce::MemoryBlock();
            if (chunk == nullptr || !parseBlockDataBlob (*chunk, parsed) ||
                (typeOfBlock (parsed.blockId) == targetType && parsed.blockId != target &&
                 !retargetBlockDataBlob (target, bytes)))
            {
                allSent = false;
                continue;
            }

            lastSent = sendMultiMessage (bytes);
            allSent = allSent && lastSent;
        }
        if (!allSent)
            failUnlessStopped();

        publishProgress ("Assigning modifiers...");
        if (lastSent)
            restoreModifiers (*block, target);

        if (!threadShouldExit())
        {
            BlockState state;
            readBlockState (target, state.bytes);
        }
    }
}

void DeviceManagerThread::pasteClipboardChannel (juce::int32 taskArgument)
{
    const auto [blockId, channel] = BlockAndValue::unpack (taskArgument);

    // Only the first clipboard entry is used, and an empty clipboard counts as a failed paste.
    if (clipboard.isEmpty() || !pasteLibraryBlock (clipboard.getFirst(), blockId, channel))
    {
        failUnlessStopped();
        return;
    }

    // Only the four amp channels have a value to restore.
    const auto value = ampChannelValue.load();
    if (value >= 0 && channel < numAmpColours && !threadShouldExit())
        sendParameter (ID_PATCHCTRL, firstAmpColourParameter + channel, DeviceAction::set,
                       floatBits (static_cast<float> (value)));
}

void DeviceManagerThread::copyChannelToAll (juce::int32 taskArgument)
{
    const auto a = ChannelTransfer::unpack (taskArgument);
    const bool ampOnly = a.part == AmpPart::ampOnly;
    // The block is local, so this transfer leaves the clipboard alone. The target -1 below spreads
    // channel a.first over all channels.
    LibraryBlock block;
    block.setChannelOnly (true, a.first);
    copyBlockToLibraryBlock (&block, a.blockId, ampOnly);
    if (!pasteLibraryBlock (&block, a.blockId, -1))
        failUnlessStopped();
}

void DeviceManagerThread::copyChannelTo (juce::int32 taskArgument)
{
    const auto a = ChannelTransfer::unpack (taskArgument);
    const bool ampOnly = a.part == AmpPart::ampOnly;
    LibraryBlock block;
    block.setChannelOnly (true, a.first);
    copyBlockToLibraryBlock (&block, a.blockId, ampOnly);
    if (!pasteLibraryBlock (&block, a.blockId, a.second))
    {
        failUnlessStopped();
        return;
    }

    // Colours exist only for the amp block's first four channels, so both ends of the copy have to
    // lie below 4.
    if (a.blockId != ID_DISTORT1 || a.first >= numAmpColours || a.second >= numAmpColours || threadShouldExit())
        return;

    juce::int32 colour = 0;
    if (!readGlobalParam (firstAmpColourParameter + a.first, colour))
        colour = 0;
    // The colour is read as an integer but sent as float bits, so 2 goes out as the pattern of
    // 2.0f.
    sendParameter (ID_PATCHCTRL, firstAmpColourParameter + a.second, DeviceAction::set,
                   floatBits (static_cast<float> (colour)));
}

void DeviceManagerThread::swapChannels (juce::int32 taskArgument)
{
    const auto a = ChannelTransfer::unpack (taskArgument);
    const bool ampOnly = a.part == AmpPart::ampOnly;

    // Both halves come from one read, made before anything changes.
    LibraryBlock first;
    copyBlockToLibraryBlock (&first, a.blockId, ampOnly);
    LibraryBlock second;
    // The two copies hold the same data and differ only in the channel marked below. To swap
    // channels 0 and 2, the first carries 0 into 2 and the second carries 2 into 0. By then
    // channel 2 on the device is already overwritten, so its old values exist only in this copy.
    second = first;

    first.setChannelOnly (true, a.first);
    second.setChannelOnly (true, a.second);
    // Both halves are tried: after a failed first half the second still puts one back.
    const bool firstDone = pasteLibraryBlock (&first, a.blockId, a.second);
    const bool secondDone = pasteLibraryBlock (&second, a.blockId, a.first);
    if (!firstDone || !secondDone)
    {
        failUnlessStopped();
        return;
    }

    if (a.blockId != ID_DISTORT1 || a.first >= numAmpColours || a.second >= numAmpColours || threadShouldExit())
        return;

    // Both colours are read before either is written; otherwise the second read would return the
    // colour just set.
    juce::int32 colourFirst = 0, colourSecond = 0;
    if (!readGlobalParam (firstAmpColourParameter + a.first, colourFirst))
        colourFirst = 0;
    if (!readGlobalParam (firstAmpColourParameter + a.second, colourSecond))
        colourSecond = 0;
    sendParameter (ID_PATCHCTRL, firstAmpColourParameter + a.first, DeviceAction::set,
                   floatBits (static_cast<float> (colourSecond)));
    sendParameter (ID_PATCHCTRL, firstAmpColourParameter + a.second, DeviceAction::set,
                   floatBits (static_cast<float> (colourFirst)));
}
