#include "sim/SimDeviceState.h"

#include <algorithm>
#include <cmath>

// The scene side of the edit buffer: scene records, the channel and bypass every scene
// selects, and how the device rearranges its effect slots.

namespace
{
constexpr size_t sceneNameSize = 32;
} // namespace

SimWire::Bytes SimDeviceState::sceneRecord (int sceneIndex) const
{
    SimWire::Bytes r;
    if (!juce::isPositiveAndBelow (sceneIndex, 4))
        return r;
    const auto s = static_cast<size_t> (sceneIndex);
    SimWire::putText (r, current.sceneNames[s], sceneNameSize, 0);
    r.insert (r.end(), current.sceneData[s].begin(), current.sceneData[s].end());
    return r;
}

bool SimDeviceState::writeSceneRecord (int sceneIndex, const SimWire::Bytes& record)
{
    if (!juce::isPositiveAndBelow (sceneIndex, 4) || record.size() != (size_t)sceneRecordSize)
        return false;
    const auto s = static_cast<size_t> (sceneIndex);
    current.sceneNames[s] = SimWire::getText (record, 0, sceneNameSize);
    std::copy (record.begin() + (long)sceneNameSize, record.end(), current.sceneData[s].begin());
    markEdited (206);
    return true;
}

// A block placed into a slot while it sits in another one trades places with the block of
// the target slot, so that moving a block step by step shifts its neighbours and never
// loses one. A block from outside the preset replaces the one in the slot; 0 empties it.
// Shunts (placeholders) are placed like blocks.
bool SimDeviceState::placeBlockIdInSlot (int slot, int blockId)
{
    if (!juce::isPositiveAndBelow (slot, 4))
        return false;
    const auto& placeable = SimContent::slotCandidates();
    const auto* block = SimContent::findBlock (blockId);
    const bool shunt = block != nullptr && block->effectType == 6;
    if (blockId != 0 && !shunt && std::find (placeable.begin(), placeable.end(), blockId) == placeable.end())
        return false;

    auto& ids = current.blockIds;
    const auto target = static_cast<size_t> (slot);
    const auto from = std::find (ids.begin(), ids.end(), blockId);
    if (blockId != 0 && from != ids.end())
        *from = ids[target];
    ids[target] = blockId;
    markEdited (206);
    return true;
}

bool SimDeviceState::isSceneBypass (int blockId, int parameterId)
{
    if (parameterId != 3)
        return false;
    const auto* block = SimContent::findBlock (blockId);
    // The global block, the modifiers and the preset controller use parameter 3 otherwise.
    return block != nullptr && block->parameterCount > 3 && block->effectType != 1 && block->effectType != 3 &&
           block->effectType != 60;
}

int SimDeviceState::getChannelInScene (int blockId, int sceneIndex)
{
    if (SimContent::findBlock (blockId) == nullptr || !juce::isPositiveAndBelow (sceneIndex, 4))
        return 0;
    return valuesOf (blockId).sceneChannels[static_cast<size_t> (sceneIndex)];
}

float SimDeviceState::getBypassInScene (int blockId, int sceneIndex)
{
    if (!isSceneBypass (blockId, 3) || !juce::isPositiveAndBelow (sceneIndex, 4))
        return 0;
    return valuesOf (blockId).sceneBypass[static_cast<size_t> (sceneIndex)];
}

void SimDeviceState::applySceneChannels()
{
    for (auto& entry : current.blocks)
        entry.second.channel = entry.second.sceneChannels[static_cast<size_t> (scene)];
}

bool SimDeviceState::isSceneSlotParameter (int blockId, int parameterId) noexcept
{
    return blockId == 206 && parameterId >= 23 && parameterId <= 54;
}

float SimDeviceState::getSceneSlotValue (int parameterId)
{
    const bool bypass = parameterId >= 39;
    const int index = parameterId - (bypass ? 39 : 23);
    const auto blockId = current.blockIds[static_cast<size_t> (index % 4)];
    if (blockId == 0)
        return 0;
    return bypass ? getBypassInScene (blockId, index / 4) : static_cast<float> (getChannelInScene (blockId, index / 4));
}

bool SimDeviceState::setSceneSlotValue (int parameterId, float value)
{
    const bool bypass = parameterId >= 39;
    const int index = parameterId - (bypass ? 39 : 23);
    const int sceneIndex = index / 4;
    const auto blockId = current.blockIds[static_cast<size_t> (index % 4)];
    const auto* block = SimContent::findBlock (blockId);
    if (block == nullptr || !std::isfinite (value))
        return false;

    if (bypass)
    {
        if (!isSceneBypass (blockId, 3))
            return false;
        valuesOf (blockId).sceneBypass[static_cast<size_t> (sceneIndex)] = value != 0.0f ? 1.0f : 0.0f;
        markEdited (blockId);
        return true;
    }

    const auto channel = static_cast<int> (value);
    if (!juce::isPositiveAndBelow (channel, block->channels))
        return false;
    if (sceneIndex == scene)
        return setChannel (blockId, channel);
    valuesOf (blockId).sceneChannels[static_cast<size_t> (sceneIndex)] = channel;
    markEdited (blockId);
    return true;
}
