// The main content's block grid: built in its place among the main screen's panels; what it
// asks of the screen is answered in MainContentHost.cpp.

#include "MainContentComponent.h"
#include "app/window/MainAppWindow.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/library/ZQ3BlockLibrarySaveDlg.h"
#include "model/catalogues/BlockCatalogue.h"

void MainContentComponent::createGrid()
{
    grid = std::make_unique<GridUnitContent> (*panelContext, *this);
    addAndMakeVisible (*grid);

    // The library's name dialog covers the screen while it asks; the frame's library
    // workflows use it.
    librarySaveDialog = std::make_unique<ZQ3BlockLibrarySaveDlg> (skinManager, blockLibraryManager);
    librarySaveDialog->setBounds (0, 0, designWidth, designHeight);
    addChildComponent (*librarySaveDialog);
    if (effectEditor != nullptr)
        effectEditor->setLibrarySaveDialog (librarySaveDialog.get());
    if (deviceManager != nullptr)
        deviceManager->addChangeListener (grid.get());
    if (mainWindow != nullptr)
        mainWindow->addChangeListener (grid.get());
}

void MainContentComponent::destroyGrid()
{
    if (grid == nullptr)
        return;
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (grid.get());
    if (mainWindow != nullptr)
        mainWindow->removeChangeListener (grid.get());
    if (effectEditor != nullptr)
        effectEditor->setLibrarySaveDialog (nullptr);
    librarySaveDialog.reset();
    grid.reset();
}

void MainContentComponent::reselectGridBlock()
{
    // A closing scene manager leaves the grid with a block selected: its selected block, else
    // the first occupied cell's, else Input.
    if (grid == nullptr)
        return;
    auto blockId = grid->getSelectedBlockId();
    for (int column = 0; blockId == 0 && column < GridUnitContent::numSlots; ++column)
        blockId = grid->getBlockIdAtColumn (column);
    grid->selectBlock (blockId != 0 ? blockId : ID_INPUT1);
}

void MainContentComponent::serviceGrid (bool connected)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (grid == nullptr)
        return;
    if (connected)
        grid->updateFromDevice();
    else
        grid->poll();
}

void MainContentComponent::setGridConnected (bool connected)
{
    if (grid != nullptr)
        grid->setConnected (connected);
}

void MainContentComponent::keepShownBlock()
{
    keptBlockId = effectEditor != nullptr ? effectEditor->getShownBlockId() : 0;
}

bool MainContentComponent::returnToKeptBlock()
{
    const auto blockId = keptBlockId;
    if (blockId == 0 || grid == nullptr || effectEditor == nullptr)
        return true;

    // The initialisation shows the Input block; anything else was the user's own choice.
    if (effectEditor->getShownBlockId() != ID_INPUT1)
    {
        keptBlockId = 0;
        return true;
    }
    PresetState state;
    if (deviceManager == nullptr || !deviceManager->getPresetState (state))
        return false;

    keptBlockId = 0;
    // A block of the grid is selected there, as a click does; the blocks that the strip's
    // buttons open (Global, Control, Scene MIDI) have no cell and are shown directly.
    const bool stripBlock = blockId == ID_GLOBAL || blockId == ID_CONTROL || blockId == ID_PATCHCTRL;
    if (!grid->selectBlock (blockId) && stripBlock)
        effectEditor->setEffect (blockId, true);
    return true;
}

//==============================================================================
// What the command target asks of the grid, through the main window.
bool MainAppWindow::getSelectedGridSlot (int& slot) const
{
    auto* grid = content != nullptr ? content->getGrid() : nullptr;
    return grid != nullptr && grid->getSelectedSlot (slot);
}

int MainAppWindow::getSelectedBlockId() const
{
    auto* grid = content != nullptr ? content->getGrid() : nullptr;
    return grid != nullptr ? grid->getSelectedBlockId() : 0;
}

bool MainAppWindow::placeBlockInSelectedSlot (int blockType)
{
    auto* grid = content != nullptr ? content->getGrid() : nullptr;
    return grid != nullptr && grid->placeBlockInSelectedSlot (blockType);
}

bool MainAppWindow::setGridLinkType (int slot, int mode)
{
    auto* grid = content != nullptr ? content->getGrid() : nullptr;
    return grid != nullptr && grid->setLinkType (slot, mode);
}

void MainAppWindow::setPendingGridSelection (int blockId)
{
    if (auto* grid = content != nullptr ? content->getGrid() : nullptr)
        grid->setPendingBlockSelection (static_cast<juce::uint16> (blockId));
}

ZQ3ComponentComm* MainAppWindow::getEditorRequests()
{
    return content != nullptr ? content->getEffectEditor() : nullptr;
}

//==============================================================================
// What the command target asks of the effect editor, through the main window.
bool MainAppWindow::hasEffectEditor() const { return content != nullptr && content->getEffectEditor() != nullptr; }

int MainAppWindow::getShownBlockId() const
{
    auto* editor = content != nullptr ? content->getEffectEditor() : nullptr;
    return editor != nullptr ? editor->getShownBlockId() : 0;
}

bool MainAppWindow::hasLibrarySelection() const
{
    auto* editor = content != nullptr ? content->getEffectEditor() : nullptr;
    return editor != nullptr && editor->hasLibrarySelection();
}

bool MainAppWindow::isLibraryEntryReadOnly() const
{
    auto* editor = content != nullptr ? content->getEffectEditor() : nullptr;
    return editor != nullptr && editor->isLibraryEntryReadOnly();
}

bool MainAppWindow::runParamImportScript (const juce::File& script)
{
    auto* editor = content != nullptr ? content->getEffectEditor() : nullptr;
    return editor != nullptr && editor->runParamImportScript (script);
}

bool MainAppWindow::startLibrarySave (int mode)
{
    auto* editor = content != nullptr ? content->getEffectEditor() : nullptr;
    return editor != nullptr && editor->startLibrarySave (mode);
}

void MainAppWindow::renameLibraryBlock()
{
    if (auto* editor = content != nullptr ? content->getEffectEditor() : nullptr)
        editor->renameLibraryBlock();
}

void MainAppWindow::deleteLibraryBlock()
{
    if (auto* editor = content != nullptr ? content->getEffectEditor() : nullptr)
        editor->deleteLibraryBlock();
}

void MainAppWindow::showLibraryFolder()
{
    if (auto* editor = content != nullptr ? content->getEffectEditor() : nullptr)
        editor->showLibraryFolder();
}
