/*
 * Supplies the menu bar with five menus made from the command tables, plus submenus built from
 * current state. JUCE asks for a menu when it opens; it is rebuilt then, stored, and handed out as
 * a copy. Items added at run time pack an action and an argument into their id, which is split
 * after the choice and passed to the device manager or command target. The position of a menu ties
 * its name, its table and its special handling together.
 */
#include "ZQ3MenuBarModel.h"

#include "RecentPresetsMenu.h"
#include "app/commands/CommandTables.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/ZQ3EditApplication.h"
#include "app/window/ZQ3LookAndFeel.h"
#include "platform/UiServices.h"

namespace
{
struct MenuName
{
    int index;
    const char* name;
};

// The index column must agree with the order of menuTables and with the fixed tests for 0 and 1
// below, which attach the extra submenus and handle their items. The row with -1 ends the list.
constexpr MenuName menuNames[] = {
    {0, "Preset"}, {1, "Block"}, {2, "Tools"}, {3, "Settings"}, {4, "Help"}, {-1, ""},
};

constexpr CommandTables::Table menuTables[ZQ3MenuBarModel::numMenus] = {
    CommandTables::Table::preset, CommandTables::Table::block, CommandTables::Table::tools,
    CommandTables::Table::settings, CommandTables::Table::help};
} // namespace

// A null context leaves the pointers null, but both menu makers are set all the same, since they
// do not use the context.
ZQ3MenuBarModel::Sources ZQ3MenuBarModel::Sources::fromContext (ApplicationContext* context)
{
    Sources s;
    if (context != nullptr)
    {
        s.commandManager = context->commandManager.get();
        s.deviceManager = context->deviceManager.get();
        s.commandTarget = context->commandTarget;
        // Points at a member of the context, which therefore has to outlive the model.
        s.lookAndFeel = &context->lookAndFeel;
        if (context->configuration != nullptr)
            s.presetNumberOffset = context->configuration->presetNumberOffset;
    }
    // "Insert" and "Library" come from the running application, asked at each opening.
    const auto runningApplication = []
    { return dynamic_cast<ZQ3EditApplication*> (juce::JUCEApplicationBase::getInstance()); };
    // The helper is captured by value because the local one is gone once this function returns. If
    // the running application is of another type, the cast gives null and the submenu is left out.
    s.createInsertBlockMenu = [runningApplication]() -> std::unique_ptr<juce::PopupMenu>
    {
        auto* app = runningApplication();
        return app != nullptr ? app->createInsertBlockMenu() : nullptr;
    };
    s.createLibraryRecallMenu = [runningApplication]() -> std::unique_ptr<juce::PopupMenu>
    {
        auto* app = runningApplication();
        return app != nullptr ? app->createLibraryRecallMenu() : nullptr;
    };
    return s;
}

ZQ3MenuBarModel::ZQ3MenuBarModel (Sources newSources)
    : sources (std::move (newSources))
{
}

ZQ3MenuBarModel::~ZQ3MenuBarModel() = default;

juce::StringArray ZQ3MenuBarModel::getMenuBarNames()
{
    juce::StringArray names;
    for (const auto& m : menuNames)
    {
        if (m.index == -1)
            break;
        names.add (m.name);
    }
    return names;
}

// The menu is returned by value, so a later rebuild cannot change one that is already open. An
// empty name gets the empty menu without a rebuild.
juce::PopupMenu ZQ3MenuBarModel::getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName)
{
    if (menuName.isEmpty())
        return emptyMenu;

    rebuildMenu (topLevelMenuIndex);
    if (const auto* menu = getMenu (topLevelMenuIndex))
        return *menu;
    return emptyMenu;
}

// Null for an index outside 0 to 4 and for a menu not built yet. The pointer lasts only until that
// menu is next rebuilt.
const juce::PopupMenu* ZQ3MenuBarModel::getMenu (int index) const
{
    return juce::isPositiveAndBelow (index, numMenus) ? menus[(size_t)index].get() : nullptr;
}

void ZQ3MenuBarModel::rebuildMenus()
{
    for (int i = 0; i < numMenus; ++i)
        rebuildMenu (i);
}

void ZQ3MenuBarModel::rebuildMenu (int index)
{
    if (!juce::isPositiveAndBelow (index, numMenus))
        return;

    auto menu = createPopupMenuFromTable (CommandTables::get (menuTables[index]), sources.commandManager);

    if (menu != nullptr && index == 0 && sources.deviceManager != nullptr)
    {
        juce::PopupMenu recent;
        // The returned count is at least 1, so "Recent Presets" appears even with no entries and
        // then holds the disabled placeholder.
        if (RecentPresetsMenu::createPopupMenuItems (sources.deviceManager->getRecentPresets(), recent,
                                                     sources.deviceManager, sources.presetNumberOffset) > 0)
        {
            menu->addSeparator();
            menu->addSubMenu ("Recent Presets", recent);
        }
    }

    if (menu != nullptr && index == 1)
    {
        // Two absences are allowed for: a maker that was not set, and one that returns null.
        // Either way the separator is left out along with the submenu.
        const auto appendFrom = [&menu] (const auto& make, const char* name)
        {
            if (!make)
                return;
            if (auto made = make())
            {
                menu->addSeparator();
                menu->addSubMenu (name, *made);
            }
        };
        appendFrom (sources.createInsertBlockMenu, "Insert");
        appendFrom (sources.createLibraryRecallMenu, "Library");
    }

    // Storing comes last and destroys the previous menu. A null result is stored too, and
    // getMenuForIndex() then answers with the empty menu.
    menus[(size_t)index] = std::move (menu);
}

// For example, id 199153 is 3 * 65536 + 2545: action 2545, a recent preset, with preset number 3
// as argument. Ids with other actions match no branch and are ignored here.
void ZQ3MenuBarModel::menuItemSelected (int menuItemId, int topLevelMenuIndex)
{
    juce::uint16 action = 0, argument = 0;
    splitMenuCommandId (menuItemId, action, argument);
    // As for the menus' commands: the closed menu is not seen behind what the item opens.
    UiServices::repaintWindowsNow();

    // The menu's position is tested along with the action, so an action takes effect only from the
    // menu that offers it.
    if (topLevelMenuIndex == 0 && sources.deviceManager != nullptr)
    {
        if (action == RecentPresetsMenu::recentPresetItem)
            sources.deviceManager->changePreset (argument, true);
        else if (action == RecentPresetsMenu::clearItem)
            sources.deviceManager->clearRecentPresets();
    }
    else if (topLevelMenuIndex == 1 && sources.commandTarget != nullptr)
    {
        if (action == CommandIds::insertBlock)
            sources.commandTarget->invokeInsertBlock (argument);
        else if (action == CommandIds::libraryInsert)
            sources.commandTarget->invokeLibraryInsert (argument);
    }
}

// Without a look-and-feel `bounds` is left untouched, so the caller's starting value stands;
// MenuBarHost passes an empty rectangle.
void ZQ3MenuBarModel::getMenuBarBounds (juce::Rectangle<int>& bounds) const
{
    if (sources.lookAndFeel != nullptr)
        bounds = sources.lookAndFeel->menuBar.bounds;
}
