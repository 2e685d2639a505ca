// The command target's browser commands: the "Browser" menus of the preset and cabinet
// manager, performed on the manager's browser panel. (The converter settings of the cabinet
// browser are in ZQ3CommandTargetWindow.cpp.)
#include "app/commands/ZQ3CommandTarget.h"

#include "librarian/browser/ZQ3BrowserList.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"

namespace
{
/** Every entry of the panel's current list loses its favourite mark, those a search hides
    included, and every row its mark; a favourites-only list shows everything again. */
void clearEveryFavourite (ZQ3BrowserList& panel)
{
    if (auto* entries = panel.getListForMode (panel.getMode()))
        for (auto* e : *entries)
            e->favorite = 0;
    if (auto* list = panel.getListControl())
        for (int i = 0; i < list->getNumCells(); ++i)
            list->getCell (i)->setFavorite (false);
    if (panel.getShowOnlyFavorites())
        panel.setShowOnlyFavorites (false);
}
} // namespace

bool ZQ3CommandTarget::performBrowserCommand (int id)
{
    const bool browserCommand = (id >= CommandIds::browserShowHide && id <= CommandIds::browserShowInFolder) ||
                                id == CommandIds::browserSortFileDate || id == CommandIds::browserSortFileName;
    if (!browserCommand)
        return false;

    auto* manager = panels != nullptr ? panels->getManager() : nullptr;
    auto* panel = manager != nullptr ? manager->getBrowserPanel() : nullptr;
    if (panel == nullptr)
        return true;
    // Most of them act only on a panel the user sees.
    const bool visible = manager->isVisible();

    switch (id)
    {
        case CommandIds::browserShowHide:
            if (visible)
                manager->toggleBrowserPanel();
            break;
        case CommandIds::browserOpenFolder:
            panel->openFolders ({}, false); // the scan dialog waits for a folder
            break;
        case CommandIds::browserOpenBankFile:
            panel->openBankFile();
            break;
        case CommandIds::browserSelectAll:
        case CommandIds::browserSelectNone:
        case CommandIds::browserSelectInverse:
            if (visible)
                manager->selectBrowserItems (id == CommandIds::browserSelectAll    ? 1
                                             : id == CommandIds::browserSelectNone ? 0
                                                                                   : -1);
            break;
        case CommandIds::browserMarkFavorites:
        case CommandIds::browserUnmarkFavorites:
        case CommandIds::browserToggleFavorites:
            if (visible)
                panel->markSelectedFavorites (id == CommandIds::browserMarkFavorites     ? 1
                                              : id == CommandIds::browserUnmarkFavorites ? 0
                                                                                         : 2);
            break;
        case CommandIds::browserClearFavorites:
            if (visible)
                clearEveryFavourite (*panel);
            break;
        case CommandIds::browserShowOnlyFavorites:
            if (visible)
                panel->setShowOnlyFavorites (!panel->getShowOnlyFavorites());
            break;
        case CommandIds::browserClearSelected:
            if (visible)
                panel->removeSelectedEntries();
            break;
        case CommandIds::browserClearAll:
            if (visible)
                panel->clearAll();
            break;
        case CommandIds::browserSortAlphabetically:
            panel->sortEntries (BrowserListComponent::sortByName);
            break;
        case CommandIds::browserSortOrderAdded:
            panel->sortEntries (BrowserListComponent::sortByOrderAdded);
            break;
        case CommandIds::browserSortFileDate:
            panel->sortEntries (BrowserListComponent::sortByFileDate);
            break;
        case CommandIds::browserSortFileName:
            panel->sortEntries (BrowserListComponent::sortByFileName);
            break;
        case CommandIds::browserShowInFolder:
            panel->showSelectedInFolder();
            break;
        default:
            break;
    }
    return true;
}
