#pragma once

#include "controls/MenuItemDefinition.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the control strip asks of the program around it: the command target's commands and
    file opening, the main content's panels, the block grid and the effect editor frame, and
    the main window's notifications. Every answer defaults to "absent", as when that part of
    the screen does not exist, and every action to nothing. Message thread. */
class ControlUnitHost
{
public:
    virtual ~ControlUnitHost() = default;

    // Commands
    /** Performs a command as a menu does. */
    virtual void invokeCommand (int /*commandId*/) {}
    /** Selects a block and shows its editor. */
    virtual void invokeEditBlock (int /*blockId*/) {}
    /** Opens a dropped file; the target decides by the file's type. */
    virtual bool openFile (const juce::String& /*path*/, bool /*rememberFolder*/) { return false; }
    virtual juce::String getCommandTooltip (int /*commandId*/) { return {}; }
    virtual juce::ApplicationCommandManager* getCommandManager() const { return nullptr; }
    /** The rows of the scenes (true) or snapshots (false) arrow menu; null for none. */
    virtual const MenuItemDefinition* getArrowMenuTable (bool /*scenes*/) const { return nullptr; }
    /** Rebuilds the menu bar's menus. */
    virtual void rebuildMenus() {}

    // Main window
    virtual juce::ChangeBroadcaster* getWindowBroadcaster() { return nullptr; }
    virtual int getWindowNotificationCode() const { return 0; }
    virtual bool isCommunicationPaused() const { return false; }

    // Main content panels
    virtual bool isModalPanelVisible() const { return false; }
    virtual bool isQuickBuildVisible() const { return false; }
    /** Hides the quick-build panel and clears its active flag. */
    virtual void hideQuickBuild() {}
    virtual bool isSceneManagerVisible() const { return false; }
    virtual bool isExpertEditorVisible() const { return false; }
    virtual void hideQuickBuildAndScenePanels() {}

    // Effect editor frame
    virtual bool isMixRoutingShown() const { return false; }
    /** While the mix/routing panel shows: 0 or 1 for its page button that is on, -1 for none. */
    virtual int getMixRoutingPage() const { return -1; }
    /** The block the editor shows; 0 for none. */
    virtual int getEditorBlockId() const { return 0; }
    /** The standard editor's current page while it is shown, else 0. */
    virtual int getEditorPageIndex() const { return 0; }

    // Block grid
    virtual bool hasGrid() const { return false; }
    /** The selected cell's column (0-3 a slot, -1 Input, -2 Output, -3 routing); false for none. */
    virtual bool getSelectedGridColumn (int& /*column*/) const { return false; }
    virtual void clearGridSelection() {}
    /** Selects a column with notification, so the grid shows its block in the editor. */
    virtual void selectGridColumn (int /*column*/) {}
    /** Moves and shrinks the grid for the expert editor (true) or restores it. */
    virtual void setGridExpertMode (bool /*expert*/) {}
};
