#pragma once

#include "device/manager/MostRecentPresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZQ3DeviceManager;

/** The "Recent Presets" submenu of the recent-preset list. Item ids carry the action in the
    low 16 bits and the preset number in the high 16 bits. */
namespace RecentPresetsMenu
{
constexpr int recentPresetItem = 2545;
constexpr int clearItem = 2546;

/** Fills the menu: with a device manager and entries, one item per entry (location and
    name) then a separator and "Clear"; otherwise the disabled "<Empty>". Entries that are no
    16-bit preset number get no item. Returns the number of entries plus 1. */
int createPopupMenuItems (const MostRecentPresetList& list, juce::PopupMenu& menu,
                          const ZQ3DeviceManager* deviceManager, int presetNumberOffset);
} // namespace RecentPresetsMenu
