/*
 * Turns the list of recent presets into menu items whose ids carry the preset number, leaving the
 * choice itself to the menu bar model.
 */
#include "RecentPresetsMenu.h"

#include "controls/menus/MenuItemDefinition.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/PresetLocations.h"

namespace RecentPresetsMenu
{
int createPopupMenuItems (const MostRecentPresetList& list, juce::PopupMenu& menu,
                          const ZQ3DeviceManager* deviceManager, int presetNumberOffset)
{
    const auto& presets = list.getPresets();

    if (deviceManager != nullptr && !presets.isEmpty())
    {
        for (auto number : presets)
        {
            // The number travels in the item id's upper 16 bits.
            if (!juce::isPositiveAndBelow (number, 0x10000))
                continue;

            // The offset changes only the location shown: preset 5 with offset 1 is formatted as
            // 6, while the item's id still carries 5.
            juce::String location, name;
            formatPresetLocation (number + (presetNumberOffset & 0xFFFF), location);
            deviceManager->getPresetName (number, name);
            menu.addItem (makeMenuCommandId (recentPresetItem, number), (location + ": " + name).trim(), true, false);
        }
        menu.addSeparator();
        menu.addItem (clearItem, "Clear", true, false);
    }
    else
    {
        // The placeholder shares the id of "Clear" but is disabled, so it cannot be chosen.
        menu.addItem (clearItem, "<Empty>", false, false);
    }

    // Entries skipped above are counted too, and the result is at least 1 even for an empty list.
    return presets.size() + 1;
}
} // namespace RecentPresetsMenu
