#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ApplicationContext;
class BlockLibraryManager;
class ImageDepot;
class ZQ3CommandTarget;
class ZQ3DeviceManager;

/** The two block menus that the menu bar and the grid share: the blocks that can be
    inserted into the preset (grouped by kind where the device offers several), and the
    block library's menu with its "Recall" submenu of saved blocks by effect type. The
    low 16 bits of an item id name the action (CommandIds::insertBlock, CommandIds::libraryInsert), the high 16 bits
    the block id or library entry. Built afresh on each call. Message thread. */
class BlockMenus
{
public:
    /** What the menus read; any may be null. */
    struct Sources
    {
        ZQ3DeviceManager* deviceManager = nullptr;
        juce::ApplicationCommandManager* commandManager = nullptr;
        ZQ3CommandTarget* commandTarget = nullptr;
        const ImageDepot* imageDepot = nullptr;
        const BlockLibraryManager* blockLibrary = nullptr;
        /** The grid's selected block; 0 for none. */
        int selectedBlockId = 0;

        static Sources fromContext (ApplicationContext* context);
    };

    /** The saved blocks of one effect type, as "Recall" lists them. */
    struct LibraryMenuGroup
    {
        juce::int32 effectType = 0;
        juce::String name;
        juce::Image icon;
        juce::Array<juce::Uuid> uuids; // sorted by block name
    };

    explicit BlockMenus (Sources sources);

    /** Adds "No Effect", a separator and the insertable blocks to `menu`; returns it. */
    juce::PopupMenu& addInsertBlockMenuItems (juce::PopupMenu& menu) const;
    std::unique_ptr<juce::PopupMenu> createInsertBlockMenu() const;

    /** One insert item: the block's name and icon, enabled when `enabled` and the block is
        not in the preset already. */
    void addInsertBlockItem (juce::PopupMenu& menu, int blockId, bool enabled) const;

    /** The library menu with "Recall" at its end; null without a block library. */
    std::unique_ptr<juce::PopupMenu> createLibraryRecallMenu() const;

    /** The groups of the library, one per effect type above 6 that has blocks, in
        library order. */
    juce::Array<LibraryMenuGroup> collectLibraryGroups() const;

private:
    /** Registered with the command manager and not disabled by the target's information. */
    bool isCommandEnabled (int commandId) const;
    juce::Image blockIcon (int blockId) const;

    Sources sources;
};
