// The view commands: expert view, mix and routing, the editor's own blocks (Setup,
// Controllers, Scene MIDI), page steps and the quick-build palette.
#include "ZQ3CommandTarget.h"
#include "app/content/MainContentComponent.h"
#include "controls/blocks/ZQ3BlockComponent.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/frame/MixRoutingView.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/grid/QuickBuildPanel.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/strip/ControlUnitContent.h"
#include "model/catalogues/BlockCatalogue.h"

namespace
{
// Null stands for missing panels as well as for main content of another type, so callers need a
// single check.
MainContentComponent* mainContentOf (CommandPanels* panels)
{
    return panels != nullptr ? dynamic_cast<MainContentComponent*> (panels->getMainContent()) : nullptr;
}
} // namespace

// The argument is used only by editBlock, as the block id to show; the other commands carry their
// meaning in the id.
bool ZQ3CommandTarget::performViewCommand (int id, int argument)
{
    switch (id)
    {
        case CommandIds::expertViewOn:
        case CommandIds::expertViewOff:
            setExpertView (id == CommandIds::expertViewOn);
            return true;
        case CommandIds::showQuickBuildPalette:
        case CommandIds::showQuickBuild:
            showQuickBuild (id == CommandIds::showQuickBuildPalette ? 1 : 0);
            return true;
        case CommandIds::showMixRouting:
        case CommandIds::routingOptions:
            showMixRouting (id == CommandIds::routingOptions ? 1 : 0);
            return true;
        case CommandIds::editBlock:
            showEditorPanel (argument);
            return true;
        case CommandIds::showSetup:
            showEditorPanel (ID_GLOBAL);
            return true;
        case CommandIds::showControllers:
            showEditorPanel (ID_CONTROL);
            return true;
        case CommandIds::showSceneMidi:
            showEditorPanel (ID_PATCHCTRL);
            return true;
        case CommandIds::nextPage:
        case CommandIds::previousPage:
            stepEditorPage (id == CommandIds::nextPage);
            return true;
        default:
            return false;
    }
}

void ZQ3CommandTarget::setExpertView (bool on)
{
    auto* content = mainContentOf (panels);
    if (content == nullptr)
        return;

    // Each part is switched by itself and may be absent, so one missing view does not keep the
    // others in the old mode.
    if (auto* strip = content->getControlStrip())
        strip->setExpertMode (on);
    if (auto* grid = content->getGrid())
        grid->setExpertMode (on);
    if (auto* editor = content->getEffectEditor())
        editor->setExpertMode (on);
    if (auto* expert = content->getExpertEditor())
        expert->setVisible (on);
}

void ZQ3CommandTarget::showQuickBuild (int mode)
{
    auto* content = mainContentOf (panels);
    if (content == nullptr || content->getQuickBuild() == nullptr)
        return;

    if (auto* grid = content->getGrid())
    {
        // The palette drops into the selected cell: it stays lit while the editor empties.
        int slot = 0;
        // Slots -1 and -2 are the input and output buttons, which are not grid cells; other values
        // are looked up as cells.
        if (grid->getSelectedSlot (slot))
        {
            grid->clearSelection();
            juce::Button* button = grid->getCell (slot);
            if (slot == -1)
                button = grid->getInputButton();
            else if (slot == -2)
                button = grid->getOutputButton();
            if (button != nullptr)
            {
                // JUCE ignores a toggle to the state a button already has, so switching off first
                // makes the second call a real change. Neither call notifies listeners, so
                // relighting the cell does not act as a click.
                button->setToggleState (false, juce::dontSendNotification);
                button->setToggleState (true, juce::dontSendNotification);
            }
        }
    }

    // Effect 0 empties the editor. The panels are closed and hidden next, and quick build is shown
    // last so that the hiding does not affect it.
    if (auto* editor = content->getEffectEditor())
        editor->setEffect (0, false);
    content->closeModalPanels (true, true);
    content->hideQuickBuildAndScenePanels();
    content->getQuickBuild()->show (mode != 0);
}

void ZQ3CommandTarget::showMixRouting (int page)
{
    auto* content = mainContentOf (panels);
    if (content == nullptr)
        return;

    // Expert view is left and the selection dropped first, so that no block stays marked while the
    // editor shows mixing and routing.
    setExpertView (false);
    content->hideQuickBuildAndScenePanels();
    if (auto* grid = content->getGrid())
        grid->deselectAllCells();
    if (auto* editor = content->getEffectEditor())
    {
        editor->setEffect (0, false);
        if (auto* view = editor->getMixRoutingView())
        {
            view->getComponent().setVisible (true);
            // A negative page leaves the view on the page it had.
            if (page >= 0)
                view->showPage (page);
        }
        editor->resetChangeTracking();
    }
}

void ZQ3CommandTarget::showEditorPanel (int blockId)
{
    auto* content = mainContentOf (panels);
    // Ids from 0 to 0x7FFF pass, so the casts to 16-bit types further down cannot change the
    // value.
    if (content == nullptr || !juce::isPositiveAndBelow (blockId, 0x8000))
        return;

    auto* editor = content->getEffectEditor();
    // The shown block is read before anything is hidden or deselected, because those steps may
    // change what the editor shows. The Setup toggle below relies on it.
    const int shown = editor != nullptr ? editor->getShownBlockId() : 0;
    if (editor != nullptr)
        if (auto* view = editor->getMixRoutingView())
            view->getComponent().setVisible (false);
    content->hideQuickBuildAndScenePanels();
    auto* grid = content->getGrid();
    if (grid != nullptr)
        grid->deselectAllCells();

    if (blockId == ID_GLOBAL || blockId == ID_CONTROL || blockId == ID_PATCHCTRL)
    {
        setExpertView (false);
        int target = blockId;
        // Setup works as a toggle. If block 58 is shown, the first call stores 58 and opens Setup,
        // and the second finds Setup shown and returns to 58. If nothing was shown, 0 was stored
        // and the return goes to ID_INPUT1.
        if (blockId == ID_GLOBAL)
        {
            if (shown == ID_GLOBAL)
            {
                if (setupReturnBlock == 0)
                    setupReturnBlock = ID_INPUT1;
                target = setupReturnBlock;
            }
            else
            {
                setupReturnBlock = static_cast<juce::int16> (shown);
            }
        }
        if (editor != nullptr)
            editor->setEffect (static_cast<juce::uint16> (target), true);
        return;
    }

    // An ordinary block is reached by selecting it in the grid, so without a grid nothing is shown
    // for it.
    if (grid != nullptr)
        grid->selectBlock (static_cast<juce::uint16> (blockId));
}

void ZQ3CommandTarget::stepEditorPage (bool next)
{
    if (auto* content = mainContentOf (panels))
        if (auto* editor = content->getEffectEditor())
            editor->stepPage (next);
}
