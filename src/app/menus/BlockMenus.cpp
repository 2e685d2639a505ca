/*
 * Builds the insert menu and the library menu from borrowed pointers collected in Sources. Both
 * follow the same path: gather names, sort them, find the entry behind each name again, then add
 * items whose ids pack an action with a block id or library id. Nothing is carried out here;
 * whoever receives the chosen id splits it and calls the command target. Enabled states are fixed
 * while building, so a menu kept for later can be out of date.
 */
#include "BlockMenus.h"

#include "app/commands/CommandTables.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "app/startup/ApplicationContext.h"
#include "data/BlockLibraryManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/catalogues/ImageDepot.h"

namespace
{
// Lower block ids are left out of the insert menu; ID_4CM is the last one offered.
constexpr int firstInsertableBlock = 46;

// For block 46 the upper part is 46 * 65536 = 3014656, and the action is added to it. The action
// must stay below 65536 or it would carry into the argument.
int dynamicItemId (int argument, int action) noexcept { return (argument << 16) + action; }

// A menu item owns its image, while the depot keeps its drawable for the next menu, so the item
// needs a copy.
std::unique_ptr<juce::Drawable> copyDrawable (const std::unique_ptr<juce::Drawable>& drawable)
{
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}
} // namespace

// The pointers are borrowed, so the context's objects must outlive the menus' builder. A null
// context gives empty sources, with which no block is offered and the library menu is null.
BlockMenus::Sources BlockMenus::Sources::fromContext (ApplicationContext* context)
{
    Sources s;
    if (context == nullptr)
        return s;
    s.deviceManager = context->deviceManager.get();
    s.commandManager = context->commandManager.get();
    s.commandTarget = context->commandTarget;
    s.imageDepot = context->imageDepot.get();
    s.blockLibrary = context->blockLibraryManager.get();
    // The selection is reached through the command target's panels; if either is missing it stays
    // 0, meaning none.
    if (s.commandTarget != nullptr)
        if (auto* panels = s.commandTarget->getPanels())
            s.selectedBlockId = panels->getSelectedBlockId();
    return s;
}

BlockMenus::BlockMenus (Sources newSources)
    : sources (newSources)
{
}

// An unregistered command counts as disabled. The info starts without flags, so a command is
// enabled unless the target sets the disabled flag.
bool BlockMenus::isCommandEnabled (int commandId) const
{
    if (sources.commandManager == nullptr || sources.commandTarget == nullptr ||
        sources.commandManager->getCommandForID (commandId) == nullptr)
        return false;
    juce::ApplicationCommandInfo info (commandId);
    sources.commandTarget->getCommandInfo (commandId, info);
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}

// An invalid image stands for no icon, whether the depot or the block's image set is missing;
// callers test isValid() before using it.
juce::Image BlockMenus::blockIcon (int blockId) const
{
    if (sources.imageDepot != nullptr)
        if (const auto* set = sources.imageDepot->findBlockImages (static_cast<juce::int16> (blockId)))
            return set->iconMenu;
    return {};
}

//==============================================================================
std::unique_ptr<juce::PopupMenu> BlockMenus::createInsertBlockMenu() const
{
    auto menu = std::make_unique<juce::PopupMenu>();
    addInsertBlockMenuItems (*menu);
    return menu;
}

juce::PopupMenu& BlockMenus::addInsertBlockMenuItems (juce::PopupMenu& menu) const
{
    const bool enabled = isCommandEnabled (CommandIds::insertBlock);

    juce::StringArray names;
    // The table ends at the row with id -1. Names that occur in several rows are kept once.
    for (const auto* row = getBlockNameTable(); row->id != -1; ++row)
        names.addIfNotAlreadyThere (row->text);
    // Sorting brings numbered instances of a kind next to each other, which the grouping below
    // relies on. The comparison is case-sensitive.
    names.sort (false);

    // The command manager decides this item's enabled state and carries it out, unlike the insert
    // items, which use `enabled` and a packed id.
    if (sources.commandManager != nullptr &&
        sources.commandManager->getCommandForID (CommandIds::deleteBlock) != nullptr)
        menu.addCommandItem (sources.commandManager, CommandIds::deleteBlock, "No Effect");
    menu.addSeparator();

    juce::String currentGroup;
    std::unique_ptr<juce::PopupMenu> open;
    // addSubMenu() takes its own copy, so the open submenu can be dropped straight after. With
    // none open this does nothing.
    const auto closeOpen = [&]
    {
        if (open != nullptr)
            menu.addSubMenu (currentGroup, *open);
        open.reset();
    };

    for (const auto& name : names)
    {
        // The sorted list has lost the ids, so the first table row with the same name supplies it.
        int blockId = -1;
        for (const auto* row = getBlockNameTable(); row->id != -1; ++row)
        {
            if (name == row->text)
            {
                blockId = row->id;
                break;
            }
        }
        if (blockId < firstInsertableBlock || blockId > ID_4CM || sources.deviceManager == nullptr ||
            !sources.deviceManager->isBlockAvailable (blockId))
            continue;

        const auto type = effectTypeForBlock (static_cast<juce::uint16> (blockId));
        const auto* record = findEffectTypeRecord (type);
        // Cabinets and types without a record count as 0 instances, which puts them straight into
        // the menu instead of a submenu.
        const int instances = type == EffectType::cabinet || record == nullptr ? 0 : record->instances;
        // A name such as "Delay 2" loses its last character and the space, giving "Delay" as the
        // submenu's title. Single-instance names are cut too, but their shortened form is never
        // shown.
        const auto group = name.dropLastCharacters (1).trim();

        if (group != currentGroup)
        {
            // The finished group goes in before the next item, which keeps the menu in sorted
            // order.
            closeOpen();
            if (instances < 2)
            {
                addInsertBlockItem (menu, blockId, enabled);
                continue;
            }
            open = std::make_unique<juce::PopupMenu>();
            currentGroup = group;
        }
        else if (open == nullptr)
        {
            // Reached when a name belongs to the current group although its submenu has been
            // closed, as a single-instance item in between does; the closed submenu's title is
            // used again.
            open = std::make_unique<juce::PopupMenu>();
        }
        addInsertBlockItem (*open, blockId, enabled);
    }
    // The loop closes a group only when another begins, so the last one is still open here.
    closeOpen();
    return menu;
}

void BlockMenus::addInsertBlockItem (juce::PopupMenu& menu, int blockId, bool enabled) const
{
    juce::String text;
    blockNameForId (static_cast<juce::uint16> (blockId), text, true);
    // A slot number of 0 or more means the block is in the preset already, and its item is greyed.
    // Without a device manager the block counts as not placed.
    const bool placed = sources.deviceManager != nullptr && sources.deviceManager->findBlockSlot (blockId) >= 0;

    juce::PopupMenu::Item item (text);
    item.itemID = dynamicItemId (blockId, CommandIds::insertBlock);
    item.isEnabled = enabled && !placed;
    if (const auto icon = blockIcon (blockId); icon.isValid())
        item.image = std::make_unique<juce::DrawableImage> (icon);
    menu.addItem (std::move (item));
}

//==============================================================================
juce::Array<BlockMenus::LibraryMenuGroup> BlockMenus::collectLibraryGroups() const
{
    juce::Array<LibraryMenuGroup> groups;
    juce::Array<int> types;
    if (sources.blockLibrary == nullptr || !sources.blockLibrary->collectEffectTypes (types))
        return groups;

    for (const int type : types)
    {
        // Types up to and including the shunt get no group.
        if (type <= EffectType::shunt)
            continue;
        LibraryMenuGroup group;
        group.effectType = type;
        // The display name is preferred; the type record's name steps in when the table has none.
        textForId (group.name, getEffectTypeDisplayNames(), type);
        if (group.name.isEmpty())
            if (const auto* record = findEffectTypeRecord (type))
                group.name = record->name;
        // The type's first block lends its icon to the whole group.
        group.icon = blockIcon (firstBlockIdOfType (type));
        sources.blockLibrary->getBlockUuidsForEffectType (type, group.uuids);
        groups.add (group);
    }
    return groups;
}

std::unique_ptr<juce::PopupMenu> BlockMenus::createLibraryRecallMenu() const
{
    if (sources.blockLibrary == nullptr)
        return nullptr;

    // Without a selection the type is -1, which equals no group's type, so each group then depends
    // on a free instance.
    const int selectedType =
        sources.selectedBlockId != 0 ? effectTypeForBlock (static_cast<juce::uint16> (sources.selectedBlockId)) : -1;
    const bool enabled = isCommandEnabled (CommandIds::libraryInsert);

    auto menu =
        createPopupMenuFromTable (CommandTables::get (CommandTables::Table::blockLibraryPopup), sources.commandManager);
    // A table that yields no menu is replaced by an empty one, so "Recall" still has a place to
    // go.
    if (menu == nullptr)
        menu = std::make_unique<juce::PopupMenu>();
    menu->addSeparator();

    const auto groups = collectLibraryGroups();
    juce::StringArray names;
    for (const auto& g : groups)
        names.addIfNotAlreadyThere (g.name);
    names.sort (false);

    juce::PopupMenu recall;
    for (const auto& name : names)
    {
        // Points into `groups`, which is not changed during the loop, so the pointer stays valid.
        const LibraryMenuGroup* group = nullptr;
        for (const auto& g : groups)
        {
            if (g.name == name)
            {
                group = &g;
                break;
            }
        }
        if (group == nullptr)
            continue;

        // The selected block's own type can always be recalled into it; another type
        // needs a free instance on the device.
        juce::int32 unused = 0;
        const bool typeUsable =
            group->effectType == selectedType ||
            (sources.deviceManager != nullptr && sources.deviceManager->findUnusedBlockId (group->effectType, unused));

        juce::PopupMenu sub;
        for (const auto& uuid : group->uuids)
        {
            // Groups hold only uuids, so an entry that the library no longer finds is skipped.
            const auto block = sources.blockLibrary->findBlockByUuid (uuid);
            if (block == nullptr)
                continue;
            juce::PopupMenu::Item item (block->readOnly ? block->name + " (Factory)" : block->name);
            item.itemID = dynamicItemId (block->libraryId, CommandIds::libraryInsert);
            item.isEnabled = enabled && typeUsable;
            if (sources.imageDepot != nullptr)
                item.image = copyDrawable (block->channelOnly ? sources.imageDepot->menuChannelIcon
                                                              : sources.imageDepot->menuBlockIcon);
            sub.addItem (std::move (item));
        }

        juce::PopupMenu::Item groupItem (name);
        // The item owns its submenu through a pointer, so the local menu is copied to the heap.
        groupItem.subMenu = std::make_unique<juce::PopupMenu> (sub);
        if (group->icon.isValid())
            groupItem.image = std::make_unique<juce::DrawableImage> (group->icon);
        recall.addItem (std::move (groupItem));
    }

    // With no groups the entry still appears, but JUCE disables a submenu entry that has no items.
    menu->addSubMenu ("Recall", recall);
    return menu;
}
