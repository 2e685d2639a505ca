/*
 * Each task here follows the same pattern: read what must be kept, send the changes one request at
 * a time, then put back what was moved on the way, such as the selected channel, preset or a
 * global setting. The stop flag is tested between steps, since one task can send many requests.
 * The small senders at the top turn an int or float into a four-byte request, and the tasks build
 * on them. Failures are reported through failUnlessStopped, because many helpers also return false
 * when the thread was merely told to stop.
 */
#include "data/LibraryBlock.h"
#include "device/workers/DeviceManagerThread.h"
#include "link/transport/SysExTransaction.h"
#include "model/catalogues/BlockCatalogue.h"

#include <cstring>

// Tasks that change the current preset with a series of requests: copying and swapping
// scenes, resetting channels, reverting, clearing, and setting one parameter in a list of
// stored presets.

namespace
{
constexpr int numScenes = 4;
constexpr int reloadSwitch = 60; // a global setting that must be off while a preset reloads
constexpr int presetNameParameter = 11;
constexpr int sceneParameter = 13;
constexpr int firstSlotParameter = 15;
constexpr int firstSceneOutput = 24;
// As the channel of an unpacked ChannelReset, this value asks for all channels instead of the
// current one.
constexpr int everyChannelChoice = 255;
constexpr int nameSize = 32;

bool isScene (int scene) noexcept { return juce::isPositiveAndBelow (scene, numScenes); }

// The three groups of four preset-controller values that belong to each scene.
int scenePatchParameter (int group, int scene, int k) noexcept { return 64 + 16 * group + 4 * scene + k; }

juce::String nameOfBlock (int blockId)
{
    juce::String name;
    blockNameForId (static_cast<juce::uint16> (blockId), name, false);
    return name;
}
} // namespace

//==============================================================================
bool DeviceManagerThread::sendIntCommand (int action, int block, int parameter, juce::int32 value, bool needStatus)
{
    // The value travels least significant byte first, so the result does not depend on the host's
    // byte order.
    juce::uint8 data[4];
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<juce::uint8> (static_cast<juce::uint32> (value) >> (8 * i));
    setRequest (action, block, parameter, data, 4);
    if (needStatus)
        return performWithStatus();
    // Without needStatus a completed transaction is enough; decoded is not looked at.
    bool decoded = false;
    return performCommand (decoded) == SysExTransaction::complete;
}

// Sends the float's bit pattern through the integer path: 1.0f is 0x3F800000 and goes out as 00 00
// 80 3F. The memcpy reads the bits without breaking the aliasing rules.
bool DeviceManagerThread::sendFloatCommand (int action, int block, int parameter, float value, bool needStatus)
{
    juce::int32 bits = 0;
    std::memcpy (&bits, &value, 4);
    return sendIntCommand (action, block, parameter, bits, needStatus);
}

// channel and channelCount are written only when true is returned, so callers must test the result
// before using them.
bool DeviceManagerThread::readChannelInfo (int block, int& channel, int& channelCount)
{
    BlockStateRecord record{};
    if (!readBlockState (block, record))
        return false;
    BlockState state;
    std::memcpy (state.bytes.data(), record.data(), BlockState::size);
    // A reply of the wrong size leaves the record empty: it tells nothing about the channels.
    if (state.getBlockId() == 0)
        return false;
    channel = state.getChannel();
    channelCount = state.getChannelCount();
    return true;
}

//==============================================================================
bool DeviceManagerThread::readSceneValues (int scene, SceneValues& values)
{
    // A stop also returns false, and values may then be partly filled. Callers must drop it whole.
    if (!isScene (scene) || threadShouldExit() || !readSceneRecord (scene, values.record))
        return false;

    juce::String text;
    if (threadShouldExit() || !readOutputValue (firstSceneOutput + scene, values.outputBits, text))
        return false;

    // The index leaves out the scene, so values read from one scene can be written to another.
    // Group 2, scene 1, k 3 reads parameter 64 + 32 + 4 + 3 = 103 and lands at index 4 * 2 + 3 =
    // 11.
    for (int k = 0; k < 4; ++k)
        for (int group = 0; group < 3; ++group)
            if (threadShouldExit() ||
                !readGlobalParam (scenePatchParameter (group, scene, k), values.patchValues[(size_t)(4 * group + k)]))
                return false;
    return true;
}

// Writes in a fixed order: record, name, output value, then the twelve patch values. The results
// of the sends are not checked, so one failed request does not keep the later ones from being
// tried; only a stop ends the sequence early.
void DeviceManagerThread::writeSceneValues (int scene, const SceneValues& values)
{
    if (threadShouldExit())
        return;
    writeSceneRecord (scene, values.record);

    if (threadShouldExit())
        return;
    // The name is taken from the first 32 bytes of the source's record, so the target scene takes
    // over the name as well.
    writeSceneName (scene, readDeviceTextField (values.record.data(), nameSize));

    if (threadShouldExit())
        return;
    sendParameter (ID_OUTPUT1, firstSceneOutput + scene, DeviceAction::setNorm, values.outputBits);

    for (int k = 0; k < 4; ++k)
    {
        for (int group = 0; group < 3; ++group)
        {
            if (threadShouldExit())
                return;
            // The patch value is converted, not reinterpreted: a 3 is sent as 3.0f.
            sendFloatCommand (DeviceAction::set, CommandBlock::presetController, scenePatchParameter (group, scene, k),
                              static_cast<float> (values.patchValues[(size_t)(4 * group + k)]), false);
        }
    }
}

void DeviceManagerThread::copySceneTo (juce::int32 taskArgument)
{
    const auto [source, targets] = SceneCopy::unpack (taskArgument);
    if (!isScene (source) || threadShouldExit())
        return;

    readPresetState (false);

    // A value that could not be read would be copied as 0: nothing is written then.
    SceneValues values;
    if (!readSceneValues (source, values))
    {
        failUnlessStopped();
        return;
    }

    // targets is a bit mask with bit n for scene n: 10 is binary 1010 and writes scenes 1 and 3.
    // Bits above 3 are ignored.
    for (int scene = 0; scene < numScenes; ++scene)
        if ((targets & (1 << scene)) != 0)
            writeSceneValues (scene, values);
}

void DeviceManagerThread::exchangeScenes (juce::int32 taskArgument)
{
    const auto [a, b] = PackedPair::unpack (taskArgument);
    if (!isScene (a) || !isScene (b) || threadShouldExit())
        return;

    readPresetState (false);

    // Both scenes are read whole before either is written, so a failed read loses neither.
    SceneValues first, second;
    if (!readSceneValues (a, first) || !readSceneValues (b, second))
    {
        failUnlessStopped();
        return;
    }

    writeSceneValues (a, second);
    writeSceneValues (b, first);
}

//==============================================================================
void DeviceManagerThread::resetChannelsOf (int blockId, int channelBlock, bool everyChannel, int current,
                                           int channelCount)
{
    const auto name = nameOfBlock (blockId);

    // The device is already on the channel to reset, so nothing has to be selected before or
    // after.
    if (!everyChannel)
    {
        publishProgress ("Resetting current channel in " + name);
        if (!threadShouldExit())
            resetBlock (blockId);
        return;
    }

    publishProgress ("Resetting all channels in " + name);
    // A channel is reset only if selecting it succeeded. Otherwise the reset would hit whichever
    // channel was still selected.
    for (int c = 0; c < channelCount && !threadShouldExit(); ++c)
        if (selectChannel (channelBlock, c) && !threadShouldExit())
            resetBlock (blockId);

    // The channel the user had is selected again, also when a channel failed on the way.
    if (!threadShouldExit())
        selectChannel (channelBlock, current);
}

void DeviceManagerThread::resetAmpKeepingCab (bool everyChannel, int currentChannel, int channelCount)
{
    // Resetting the amp resets its cabinet too: the cabinet is read first and each reset
    // channel gets its own cabinet channel back. Without a copy of the cabinet the amp is
    // not reset, or the user's cabinet would be lost.
    LibraryBlock cabinet;
    readBlockToLibraryBlock (&cabinet, CommandBlock::cabinet, false);
    // A cabinet without data chunks counts as a failed read.
    if (cabinet.getNumDataChunks() == 0 || threadShouldExit())
    {
        failUnlessStopped();
        return;
    }

    // The one copy serves all channels, so it is marked for the wanted channel before each paste.
    auto restoreCabinet = [&] (int channel)
    {
        cabinet.setChannelOnly (true, channel);
        pasteLibraryBlock (&cabinet, CommandBlock::cabinet, channel);
    };

    const auto name = nameOfBlock (CommandBlock::amp);

    if (!everyChannel)
    {
        publishProgress ("Resetting current channel in " + name);
        resetBlock (CommandBlock::amp);
        restoreCabinet (currentChannel);
        return;
    }

    publishProgress ("Resetting all channels in " + name);
    for (int c = 0; c < channelCount && !threadShouldExit(); ++c)
    {
        if (selectChannel (CommandBlock::amp, c) && !threadShouldExit())
        {
            // The loop does not test for a stop between these two calls, so a reset amp channel is
            // not left without the attempt to restore its cabinet.
            resetBlock (CommandBlock::amp);
            restoreCabinet (c);
        }
    }

    // As for other blocks, the user's channel is selected again after a failed channel.
    if (!threadShouldExit())
        selectChannel (CommandBlock::amp, currentChannel);
}

void DeviceManagerThread::resetChannels (juce::int32 taskArgument)
{
    const auto reset = ChannelReset::unpack (taskArgument);
    const int blockId = reset.blockId;
    const bool everyChannel = reset.channel == everyChannelChoice;
    const bool keepCabinet = reset.part == AmpPart::ampOnly;

    // The cabinet follows the amp's channel.
    const int channelBlock = blockId == CommandBlock::cabinet ? CommandBlock::amp : blockId;
    int current = 0, count = 0;
    // current is the channel to return to and count bounds the loop over all channels, so nothing
    // is reset unless both are known.
    if (threadShouldExit() || !readChannelInfo (channelBlock, current, count))
    {
        failUnlessStopped();
        return;
    }

    if (blockId == CommandBlock::amp && keepCabinet)
        resetAmpKeepingCab (everyChannel, current, count);
    else
        resetChannelsOf (blockId, channelBlock, everyChannel, current, count);
}

//==============================================================================
void DeviceManagerThread::reloadPreset (juce::int32 presetNumber)
{
    // Selecting the preset again is what reloads it. The steps are: read the global switch, turn
    // it off if it is on, select the preset, and write the old switch value back.
    publishProgress ("Reverting preset...");
    if (threadShouldExit())
        return;

    setRequest (DeviceAction::getParam, ID_GLOBAL, reloadSwitch);
    // getCommandInt needs four bytes of data, so a shorter reply is treated as a failure before
    // anything is changed.
    if (!performWithStatus() || command.reply.dataLength < 4)
    {
        failUnlessStopped();
        return;
    }
    const juce::int32 value = getCommandInt (command.reply);

    bool switchedOff = false;
    bool ok = true;
    // If the switch is already off there is nothing to turn off, and nothing to put back at the
    // end.
    if (value != 0)
    {
        if (threadShouldExit())
            return;
        // Set before the request is sent, because a request that fails on the way back may still
        // have changed the setting.
        switchedOff = true;
        // An integer 0 and 0.0f have the same bits, so the integer sender serves here although the
        // restore below sends a float.
        ok = sendIntCommand (DeviceAction::set, ID_GLOBAL, reloadSwitch, 0, false);
    }

    if (ok && !threadShouldExit())
        ok = selectPreset (presetNumber);
    if (!ok)
        failUnlessStopped();

    // The setting is the user's: it goes back whatever became of the reload.
    if (switchedOff)
    {
        // The flag is raised for this block only and then gets its earlier value back, so the
        // restore is still sent after a stop.
        const juce::ScopedValueSetter<bool> keep (finishRequestsWhenStopped, true);
        sendFloatCommand (DeviceAction::set, ID_GLOBAL, reloadSwitch, static_cast<float> (value), false);
    }
}

// Empties the slots, resets the channels of the control and perform blocks, renames the preset and
// blanks its scene names. Failed requests are not reported, and the later steps are still tried; a
// stop ends the work where it is.
void DeviceManagerThread::emptyPreset()
{
    // Without a known preset number the rename would land on some other preset.
    if (!context.presetStateValid)
    {
        failUnlessStopped();
        return;
    }
    const int number = context.presetState.getPresetNumber();

    publishProgress ("Clearing preset...");

    for (int slot = 0; slot < PresetState::numSlots; ++slot)
    {
        if (threadShouldExit())
            return;
        // Block id 0 marks an empty slot.
        sendIntCommand (DeviceAction::set, CommandBlock::presetController, firstSlotParameter + slot, 0, false);
    }

    for (const int block : {ID_CONTROL, ID_PERFORM})
    {
        int current = 0, count = 0;
        if (threadShouldExit())
            return;
        // A block whose channels cannot be read is skipped, and the clearing goes on with the
        // next.
        if (!readChannelInfo (block, current, count))
            continue;
        for (int c = 0; c < count && !threadShouldExit(); ++c)
        {
            selectChannel (block, c);
            if (!threadShouldExit())
                resetBlock (block);
        }
    }

    if (threadShouldExit())
        return;
    // The payload is the preset number in four bytes, least significant first, then a name field
    // of 32 characters without a terminator: the seven of "<EMPTY>" and 25 spaces.
    juce::uint8 data[4 + nameSize];
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<juce::uint8> (static_cast<juce::uint32> (number) >> (8 * i));
    const juce::String name ("<EMPTY>");
    for (int i = 0; i < nameSize; ++i)
        data[4 + i] = i < name.length() ? static_cast<juce::uint8> (name[i] & 0x7F) : ' ';
    setRequest (DeviceAction::setName, CommandBlock::presetController, presetNameParameter, data,
                static_cast<int> (sizeof (data)));
    bool decoded = false;
    performCommand (decoded);

    for (int scene = 0; scene < numScenes && !threadShouldExit(); ++scene)
        writeSceneName (scene, {});
}

//==============================================================================
bool DeviceManagerThread::updateSelectedPreset (int preset, int channelCount)
{
    const int block = batchTarget.blockId;
    auto go = [this] { return !threadShouldExit(); };

    // The block's own channel is remembered because the loop below switches channels, and the
    // preset must not be stored with a different one selected.
    juce::int32 saved = 0;
    if (!go() || !readChannel (block, saved))
        return false;

    // A batchChannel of 2 changes channel 2 alone; a negative one with four channels runs from 0
    // to 3.
    const int first = batchChannel >= 0 ? batchChannel : 0;
    const int last = batchChannel >= 0 ? batchChannel : channelCount - 1;
    for (int c = first; c <= last; ++c)
    {
        // Each change must be taken, or the preset is not stored.
        if (!go() || !selectChannel (block, c) || !go() ||
            !sendIntCommand (batchTarget.action, block, batchTarget.parameterId, static_cast<juce::int32> (batchValue),
                             true))
            return false;
    }

    // The store comes last, and only after the original channel is selected again. A stop before
    // it returns false and leaves the preset unstored.
    return go() && selectChannel (block, saved) && go() && storePreset (preset);
}

// Works on the list that setBatch left: each preset is selected, changed and stored before the
// next one, and the first failure ends the batch. Presets already stored keep their change.
void DeviceManagerThread::updatePresets()
{
    const int n = batchPresets.size();
    if (n == 0 || threadShouldExit())
        return;

    PresetState start;
    // start keeps the preset number and scene to return to, so no preset is selected unless it
    // could be read.
    bool ok = readPresetState (false) && getWorkingPresetState (start);
    int current = 0, count = 0;
    // The channel count is read once, from the block as it is now, and used for each preset in the
    // batch.
    ok = ok && !threadShouldExit() && readChannelInfo (batchTarget.blockId, current, count);

    bool left = false;
    for (int i = 0; i < n && ok && !threadShouldExit(); ++i)
    {
        const int preset = batchPresets[i];
        publishProgress ("Updating preset " + juce::String (preset + context.presetNumberOffset).paddedLeft ('0', 3) +
                         " (" + juce::String (i + 1) + " of " + juce::String (n) + ")...");
        // Set before the select, since a failed one may still have moved the device.
        left = true;
        ok = selectPreset (preset) && updateSelectedPreset (preset, count);
    }
    if (!ok)
        failUnlessStopped();

    // Back where the user was, also after a failure or a stop.
    if (left)
    {
        const juce::ScopedValueSetter<bool> keep (finishRequestsWhenStopped, true);
        // The scene is set only after the preset is back, as it would otherwise apply to whichever
        // preset was still selected.
        if (selectPreset (start.getPresetNumber()))
            sendIntCommand (DeviceAction::set, CommandBlock::presetController, sceneParameter, start.getScene(), false);
    }
}
