/*
 * Builds the popup menus of the scene manager and turns a chosen item into scene copies, swaps or
 * parameter changes. Each menu is handled in separate steps: a const builder fills it from the
 * last polled preset state, a show method runs it at its button, and the resulting id is then
 * acted on. Whole-scene copies and swaps go to the device manager, while bypass and channel
 * choices go through the panel's own set methods, which send one change per cell. The builders and
 * the perform methods share the id enums below, so an id has to change in both places.
 */
#include "SceneManagerPanel.h"

#include "controls/buttons/RectTextButton.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "platform/ModalGuard.h"
#include "platform/UiServices.h"

// The scene manager's three menus: per scene row, per slot column and the scene names.

namespace
{
// The Copy, Swap and All Blocks submenus return their choice as one number, so their id ranges
// must not overlap. Copy targets take 1 to 4, swap targets 101 to 104 and channels 203 to 206.
enum SceneMenuIds
{
    copyToAll = 5,
    copyToEnd = 6,
    firstSwap = 101,
    bypassAll = 201,
    engageAll = 202,
    firstSetChannel = 203
};

// The four channel items take ids 3 to 6, which puts 7 directly after them; a fifth channel would
// collide with it.
enum BlockMenuIds
{
    bypassInAllScenes = 1,
    engageInAllScenes = 2,
    firstChannelInAll = 3,
    channelsInSceneOrder = 7
};

constexpr int clearAllNamesId = 1;

/** Bits r + 1 to 4: the scenes after row r (bit n is scene n + 1). */
int scenesAfterMask (int row) noexcept
{
    // Row 1 gives 4 + 8 + 16 = 28. Row 3 still gives 16 rather than 0, so a caller has to check
    // for the last row itself.
    int mask = 0;
    for (int bit = row + 1; bit <= 4; ++bit)
        mask |= 1 << bit;
    return mask;
}
} // namespace

juce::PopupMenu SceneManagerPanel::buildSceneMenu (int row) const
{
    juce::PopupMenu copy, swap, all, menu;
    const auto current = state.getScene();

    for (int n = 1; n <= numScenes; ++n)
        copy.addItem (n, juce::String::formatted ("Copy to Scene %d", n), n - 1 != current);
    copy.addSeparator();
    copy.addItem (copyToAll, "Copy to ALL");
    // Offered exactly when a scene follows this row: from the last row it would copy nothing.
    copy.addItem (copyToEnd, "Copy to END", row + 1 < numScenes);

    for (int n = 1; n <= numScenes; ++n)
        swap.addItem (firstSwap + n - 1, juce::String::formatted ("Swap with Scene %d", n), n - 1 != current);

    all.addItem (bypassAll, "Bypass");
    all.addItem (engageAll, "Engage");
    all.addSeparator();
    for (int k = 0; k < numChannels; ++k)
        all.addItem (firstSetChannel + k, juce::String ("Set to Ch. ") + juce::String::charToString ('A' + k));

    menu.addSubMenu ("Copy", copy);
    menu.addSubMenu ("Swap", swap);
    menu.addSubMenu ("All Blocks", all);
    return menu;
}

void SceneManagerPanel::performSceneMenuItem (int row, int itemId)
{
    // A popup menu that is dismissed without a choice returns 0.
    if (!juce::isPositiveAndBelow (row, numScenes) || itemId == 0)
        return;
    auto* manager = deviceManager;

    if (itemId >= 1 && itemId <= numScenes)
    {
        if (manager != nullptr)
            manager->copyScene (row, 1 << (itemId - 1));
    }
    else if (itemId == copyToAll)
    {
        // 255 sets bits 0 to 7, which covers the four scenes, the bit of the source row included.
        if (manager != nullptr)
            manager->copyScene (row, 255);
    }
    else if (itemId == copyToEnd)
    {
        // The row is checked here as well as in the menu, because this public method can be called
        // with an id that no menu offered.
        if (manager != nullptr && row + 1 < numScenes)
            manager->copyScene (row, scenesAfterMask (row));
    }
    else if (itemId >= firstSwap && itemId < firstSwap + numScenes)
    {
        if (manager != nullptr)
            manager->swapScenes (row, itemId - firstSwap);
    }
    else if (itemId == bypassAll || itemId == engageAll)
        setBypassForScene (row, itemId == bypassAll ? 1 : 0);
    else if (itemId >= firstSetChannel && itemId < firstSetChannel + numChannels)
        setChannelForScene (row, itemId - firstSetChannel);
}

juce::PopupMenu SceneManagerPanel::buildBlockMenu (int slot) const
{
    const auto blockId = state.getBlockId (slot);
    const bool placed = blockId != 0;
    // An empty slot has block id 0 and is never looked up. The bypass items need a block that
    // supports scene bypass on this model; the channel items below need just a placed block.
    const bool sceneBypass = placed && supportsSceneBypass (static_cast<juce::uint16> (blockId), modelId);

    juce::PopupMenu menu;
    menu.addItem (bypassInAllScenes, "Bypass in All Scenes", sceneBypass);
    menu.addItem (engageInAllScenes, "Engage in All Scenes", sceneBypass);
    menu.addSeparator();
    for (int k = 0; k < numChannels; ++k)
        menu.addItem (firstChannelInAll + k,
                      juce::String ("Channel ") + juce::String::charToString ('A' + k) + " in All Scenes", placed);
    menu.addSeparator();
    menu.addItem (channelsInSceneOrder, "A-B-C-D", placed);
    return menu;
}

void SceneManagerPanel::performBlockMenuItem (int slot, int itemId)
{
    // A dismissed menu needs no test of its own here: 0 matches none of the ids below.
    if (!juce::isPositiveAndBelow (slot, numSlots))
        return;
    if (itemId == bypassInAllScenes || itemId == engageInAllScenes)
        setBypassInAllScenes (slot, itemId == bypassInAllScenes ? 1 : 0);
    else if (itemId >= firstChannelInAll && itemId < firstChannelInAll + numChannels)
        setChannelInAllScenes (slot, itemId - firstChannelInAll);
    else if (itemId == channelsInSceneOrder)
        setChannelsInSceneOrder (slot);
}

juce::PopupMenu SceneManagerPanel::buildSceneNameMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (clearAllNamesId, "Clear All Names");
    return menu;
}

void SceneManagerPanel::showSceneMenu (int row)
{
    auto* anchor = getSceneMenuButton (row);
    if (anchor == nullptr)
        return;
    // The panel can be destroyed while the menu is open. The guard is created before the menu runs
    // and asked afterwards, so that no member is touched once the panel is gone.
    const ModalGuard guard (*this);
    const int chosen = UiServices::get().showPopupMenu (buildSceneMenu (row), anchor);
    if (guard.survived())
        performSceneMenuItem (row, chosen);
}

void SceneManagerPanel::showBlockMenu (int slot)
{
    auto* anchor = getBlockMenuButton (slot);
    if (anchor == nullptr)
        return;
    const ModalGuard guard (*this);
    const int chosen = UiServices::get().showPopupMenu (buildBlockMenu (slot), anchor);
    if (guard.survived())
        performBlockMenuItem (slot, chosen);
}

void SceneManagerPanel::showSceneNameMenu()
{
    if (btnSceneNameMenu == nullptr)
        return;
    // The order in the condition matters: the menu runs first, and survived() then reports on the
    // time it was open.
    const ModalGuard guard (*this);
    if (UiServices::get().showPopupMenu (buildSceneNameMenu(), btnSceneNameMenu.get()) == clearAllNamesId &&
        guard.survived())
        clearAllNames();
}
