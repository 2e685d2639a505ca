// What the panels ask of the main screen, beyond what the main content's other files
// answer: the main window's notices, the command target's commands and menus, and the
// block editing the grid and the strip start.

#include "MainContentComponent.h"

#include "app/commands/CommandTables.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "app/menus/BlockMenus.h"
#include "app/startup/ApplicationContext.h"
#include "app/window/MainAppWindow.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/frame/MixRoutingView.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/grid/QuickBuildPanel.h"
#include "editors/pages/EffectExpertEditor.h"
#include "link/transport/MidiProcessing.h"

// The palette, the expert editor, the frame and the grid as the control strip and the grid
// read them.
bool MainContentComponent::isQuickBuildVisible() const { return quickBuild != nullptr && quickBuild->isVisible(); }
// Visibility is tested first, so getOpenMode() is reached only with a palette that exists and
// shows; an open mode left set on a hidden palette does not count as active.
bool MainContentComponent::isQuickBuildActive() const { return isQuickBuildVisible() && quickBuild->getOpenMode(); }

void MainContentComponent::hideQuickBuild()
{
    if (quickBuild != nullptr)
        quickBuild->hide();
}

bool MainContentComponent::isExpertEditorVisible() const
{
    return expertEditor != nullptr && expertEditor->isVisible();
}
bool MainContentComponent::isMixRoutingShown() const
{
    return effectEditor != nullptr && effectEditor->isMixRoutingShown();
}

// The answer is -1 without an editor, without a routing view, and also while the view exists but
// is not the one shown, so a page kept by a hidden view is not reported.
int MainContentComponent::getMixRoutingPage() const
{
    auto* view = effectEditor != nullptr ? effectEditor->getMixRoutingView() : nullptr;
    return view != nullptr && isMixRoutingShown() ? view->getCurrentPage() : -1;
}

// Without an editor the answer is 0, the value that BlockMenus also reads as no selected block.
int MainContentComponent::getEditorBlockId() const
{
    return effectEditor != nullptr ? effectEditor->getShownBlockId() : 0;
}
// Without an editor the index is 0 as well, so this value alone does not tell a missing editor
// from page index 0.
int MainContentComponent::getEditorPageIndex() const
{
    return effectEditor != nullptr ? effectEditor->getCurrentPageIndex() : 0;
}
bool MainContentComponent::hasGrid() const { return grid != nullptr; }
// Without a grid this returns false and leaves `column` as the caller set it, so the result has to
// be tested before `column` is read.
bool MainContentComponent::getSelectedGridColumn (int& column) const
{
    return grid != nullptr && grid->getSelectedSlot (column);
}

void MainContentComponent::clearGridSelection()
{
    if (grid != nullptr)
        grid->clearSelection();
}

void MainContentComponent::selectGridColumn (int column)
{
    if (grid != nullptr)
        grid->selectColumn (column, true);
}

void MainContentComponent::setGridExpertMode (bool expert)
{
    if (grid != nullptr)
        grid->setExpertMode (expert);
}

//==============================================================================
juce::ChangeBroadcaster* MainContentComponent::getWindowBroadcaster() { return mainWindow; }

// A JUCE change message carries only its broadcaster, so a listener registered through
// getWindowBroadcaster() asks here for the code. Change messages are delivered later and may be
// merged, so what is read is the code held at the time of asking. Without a window it is 0.
int MainContentComponent::getWindowNotificationCode() const
{
    return mainWindow != nullptr ? mainWindow->getNotificationCode() : 0;
}

// False also covers the case without a link object, so it must not be read as proof of a running
// connection.
bool MainContentComponent::isCommunicationPaused() const { return link != nullptr && link->isPaused(); }

//==============================================================================
bool MainContentComponent::invokeCommand (int commandId)
{
    return commandTarget != nullptr && commandTarget->invokeCommand (commandId);
}

// The false asks JUCE's invokeDirectly() for a synchronous call: the command has run by the time
// this returns. A command that the target reports as disabled is not performed.
bool MainContentComponent::invokeCommandIfEnabled (int commandId)
{
    return commandTarget != nullptr && commandTarget->invokeDirectly (commandId, false);
}

// The target writes into `text`; without a target the caller gets an empty string.
juce::String MainContentComponent::getCommandTooltip (int commandId)
{
    juce::String text;
    if (commandTarget != nullptr)
        commandTarget->getCommandTooltip (commandId, text);
    return text;
}

bool MainContentComponent::openFile (const juce::String& path, bool rememberFolder)
{
    return commandTarget != nullptr && commandTarget->openFile (path, rememberFolder);
}

// Replaces every menu that the model keeps for getMenu(). A menu opened from the bar is rebuilt at
// that moment anyway, so this matters to readers of the stored menus.
void MainContentComponent::rebuildMenus()
{
    if (menuBar != nullptr)
        menuBar->getModel().rebuildMenus();
}

// The switch has no default, which lets a compiler warn about an enumerator without a table. The
// return after it answers values outside the enumeration with null, so callers have to allow for
// null.
const MenuItemDefinition* MainContentComponent::getMenuTable (Menu menu) const
{
    using Table = CommandTables::Table;
    switch (menu)
    {
        case Menu::blockContext:
            return CommandTables::get (Table::blockContextPopup);
        case Menu::blockChannel:
            return CommandTables::get (Table::blockChannelPopup);
        case Menu::ampChannel:
            return CommandTables::get (Table::ampAndCabPopup);
        case Menu::blockLibrary:
            return CommandTables::get (Table::blockLibraryPopup);
        case Menu::scenes:
            return CommandTables::get (Table::scenePopup);
        case Menu::snapshots:
            return CommandTables::get (Table::snapshotPopup);
        case Menu::browser:
            return CommandTables::get (Table::browserPopup);
        case Menu::cabBrowser:
            return CommandTables::get (Table::cabBrowserPopup);
    }
    return nullptr;
}

//==============================================================================
bool MainContentComponent::invokeEditBlock (int blockId)
{
    return commandTarget != nullptr && commandTarget->invokeEditBlock (blockId);
}

// The range test comes before the narrowing cast: 0x10001 would otherwise become block 1, and -1
// would become 0xFFFF. True means that the request was handed to the frame, since setEffect()
// gives nothing back that is looked at here.
bool MainContentComponent::showBlockInEditor (int blockId)
{
    // Until the command target selects blocks itself, the frame shows the block at once.
    if (effectEditor == nullptr || !juce::isPositiveAndBelow (blockId, 0x10000))
        return false;
    effectEditor->setEffect (static_cast<juce::uint16> (blockId), true);
    return true;
}

void MainContentComponent::invokeInsertBlock (int blockType)
{
    if (commandTarget != nullptr)
        commandTarget->invokeInsertBlock (blockType);
}

// `entry` is the library id that BlockMenus packs into the upper 16 bits of a "Recall" item, not a
// position in the menu.
void MainContentComponent::invokeLibraryInsert (int entry)
{
    if (commandTarget != nullptr)
        commandTarget->invokeLibraryInsert (entry);
}

// The result is null without a block library. Its block items only carry packed ids, so whoever
// shows the menu must split the chosen id and call invokeLibraryInsert() with the upper half.
std::unique_ptr<juce::PopupMenu> MainContentComponent::createLibraryMenu (int selectedBlockId)
{
    auto sources = BlockMenus::Sources::fromContext (appContext);
    // fromContext() has already filled in the panels' own selection; the caller's block replaces
    // it. That block decides which effect type stays usable when the device has no free instance
    // left.
    sources.selectedBlockId = selectedBlockId;
    return BlockMenus (sources).createLibraryRecallMenu();
}

// Appends to the caller's menu and leaves its existing items alone. The selection is set as for
// the library menu, though the insert items depend on which blocks are placed and not on which one
// is selected.
void MainContentComponent::addInsertMenuItems (juce::PopupMenu& menu, int selectedBlockId)
{
    auto sources = BlockMenus::Sources::fromContext (appContext);
    sources.selectedBlockId = selectedBlockId;
    BlockMenus (sources).addInsertBlockMenuItems (menu);
}
