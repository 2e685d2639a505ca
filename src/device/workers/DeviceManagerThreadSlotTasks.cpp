#include "device/workers/DeviceManagerThread.h"
#include "model/catalogues/BlockCatalogue.h"

// Tasks that change several places of the current preset one command at a time: a block's
// channel or bypass in every scene, the bypass of every placed block, and moving a block
// between the effect slots. Models without these commands get them with the fixed action
// and ids zeroed.

namespace
{
constexpr int numScenes = 4;
constexpr int sceneParameter = 13;
constexpr int bypassParameter = 3;
constexpr int firstSlotParameter = 15;
} // namespace

bool DeviceManagerThread::readCurrentScene (juce::int32& scene)
{
    setRequest (gated (DeviceAction::getParam), CommandBlock::presetController, sceneParameter);
    if (!performWithStatus() || command.reply.dataLength < 4)
        return false;
    scene = getCommandInt (command.reply);
    return true;
}

bool DeviceManagerThread::selectScene (int scene)
{
    return sendIntCommand (gated (DeviceAction::set), gated (CommandBlock::presetController), gated (sceneParameter),
                           scene, true);
}

void DeviceManagerThread::forEveryScene (const std::function<bool()>& sceneAction)
{
    if (threadShouldExit())
        return;

    juce::int32 saved = 0;
    bool ok = readCurrentScene (saved);
    bool moved = false;

    // The first failed command ends the walk.
    for (int scene = 0; scene < numScenes && ok && !threadShouldExit(); ++scene)
    {
        moved = true;
        ok = selectScene (scene);
        if (ok && !threadShouldExit())
            ok = sceneAction();
    }

    if (!ok)
        failUnlessStopped();

    // Back to the scene the user was on, also after a failed command.
    if (moved && !threadShouldExit())
        selectScene (saved);
}

void DeviceManagerThread::setChannelInAllScenes (juce::int32 taskArgument)
{
    const auto a = BlockAndValue::unpack (taskArgument);
    forEveryScene ([&] { return selectChannel (a.blockId, a.value); });
}

void DeviceManagerThread::setBypassInAllScenes (juce::int32 taskArgument)
{
    const auto a = BlockAndValue::unpack (taskArgument);
    const auto value = static_cast<float> (a.value);
    forEveryScene (
        [&] { return sendFloatCommand (gated (DeviceAction::set), a.blockId, gated (bypassParameter), value, true); });
}

void DeviceManagerThread::bypassAllBlocks (juce::int32 taskArgument)
{
    readPresetState (false);
    PresetState state;
    if (!getWorkingPresetState (state))
    {
        failUnlessStopped();
        return;
    }

    const auto value = static_cast<float> (taskArgument);
    bool ok = true;
    for (int slot = 0; slot < PresetState::numSlots && ok && !threadShouldExit(); ++slot)
    {
        const auto id = state.getBlockId (slot);
        if (id >= ID_INPUT1 && id <= ID_4CM)
            ok = sendFloatCommand (gated (DeviceAction::set), id, gated (bypassParameter), value, true);
    }
    if (!ok)
        failUnlessStopped();
}

void DeviceManagerThread::moveBlock (juce::int32 taskArgument)
{
    const auto [mode, from, to] = BlockMove::unpack (taskArgument);

    readPresetState (false);
    PresetState state;
    // Without the slots as they are, or from an empty slot, the commands would empty the
    // slots they pass: nothing is sent then.
    if (!getWorkingPresetState (state) || from >= PresetState::numSlots || to >= PresetState::numSlots)
        return;
    const auto block = state.getBlockId (from);
    if (block <= 0)
        return;

    auto place = [&] (int slot)
    {
        sendFloatCommand (gated (DeviceAction::set), gated (CommandBlock::presetController),
                          gated (firstSlotParameter + slot), static_cast<float> (block), false);
    };

    if (mode == BlockMoveMode::placeOnce)
    {
        if (!threadShouldExit())
            place (to);
        return;
    }

    // The device rearranges the others as the block passes them one slot at a time.
    const int step = to > from ? 1 : -1;
    for (int slot = from + step; from != to && !threadShouldExit(); slot += step)
    {
        place (slot);
        if (slot == to)
            break;
    }
}
