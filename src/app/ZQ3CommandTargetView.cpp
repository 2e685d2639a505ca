// The view commands: expert view, mix and routing, the editor's own blocks (Setup,
// Controllers, Scene MIDI), page steps and the quick-build palette.
#include "app/MainContentComponent.h"
#include "app/ZQ3CommandTarget.h"
#include "controls/ZQ3BlockComponent.h"
#include "editors/ControlUnitContent.h"
#include "editors/EffectEditorContent.h"
#include "editors/EffectExpertEditor.h"
#include "editors/GridUnitContent.h"
#include "editors/MixRoutingView.h"
#include "editors/QuickBuildPanel.h"

namespace
{
constexpr juce::int16 setupBlock = 1, controllersBlock = 2, sceneMidiBlock = 206, firstInputBlock = 37;

// Gives null both when there are no panels and when their main content is of another type, so
// callers need a single check.
MainContentComponent* mainContentOf (CommandPanels* panels)
{
    return panels != nullptr ? dynamic_cast<MainContentComponent*> (panels->getMainContent()) : nullptr;
}
} // namespace

// True means that the id belongs to this group, even if the command found no content to act on.
// Only 2004 uses the argument, as the block to show.
bool ZQ3CommandTarget::performViewCommand (int id, int argument)
{
    switch (id)
    {
        case 2606:
        case 2607:
            setExpertView (id == 2606);
            return true;
        case 2405:
        case 2608:
            // 2405 passes mode 1 and 2608 passes mode 0.
            showQuickBuild (id == 2405 ? 1 : 0);
            return true;
        case 2602:
        case 2603:
            // The page is the distance from 2602, so 2602 opens page 0 and 2603 page 1.
            showMixRouting (id - 2602);
            return true;
        case 2004:
            showEditorPanel (argument);
            return true;
        case 2403:
            showEditorPanel (setupBlock);
            return true;
        case 2404:
            showEditorPanel (controllersBlock);
            return true;
        case 2604:
            showEditorPanel (sceneMidiBlock);
            return true;
        case 1218:
        case 1219:
            // 1218 steps forward and 1219 back.
            stepEditorPage (id == 1218);
            return true;
        default:
            return false;
    }
}

// Switches the strip, grid and editor to the same mode and shows the expert editor only in expert
// view. Each part is optional, and a missing one does not stop the others.
void ZQ3CommandTarget::setExpertView (bool on)
{
    auto* content = mainContentOf (panels);
    if (content == nullptr)
        return;

    if (auto* strip = content->getControlStrip())
        strip->setExpertMode (on);
    if (auto* grid = content->getGrid())
        grid->setExpertMode (on);
    if (auto* editor = content->getEffectEditor())
        editor->setExpertMode (on);
    if (auto* expert = content->getExpertEditor())
        expert->setVisible (on);
}

// Clears the grid selection, the editor and the other panels before the palette opens. The palette
// is shown last because hideQuickBuildAndScenePanels would hide it again.
void ZQ3CommandTarget::showQuickBuild (int mode)
{
    auto* content = mainContentOf (panels);
    if (content == nullptr || content->getQuickBuild() == nullptr)
        return;

    if (auto* grid = content->getGrid())
    {
        // The palette drops into the selected cell: it stays lit while the editor empties.
        int slot = 0;
        if (grid->getSelectedSlot (slot))
        {
            // The slot was read beforehand, as the selection is gone after this call. Slot -1
            // stands for the input button and -2 for the output button; other values keep the grid
            // cell.
            grid->clearSelection();
            juce::Button* button = grid->getCell (slot);
            if (slot == -1)
                button = grid->getInputButton();
            else if (slot == -2)
                button = grid->getOutputButton();
            if (button != nullptr)
            {
                // JUCE ignores a toggle state that equals the present one, so going off and then
                // on forces a real change even if the button was still lit. No notification is
                // sent, so the button's listeners do not take this for a click.
                button->setToggleState (false, juce::dontSendNotification);
                button->setToggleState (true, juce::dontSendNotification);
            }
        }
    }

    if (auto* editor = content->getEffectEditor())
        editor->setEffect (0, false);
    content->closeModalPanels (true, true);
    content->hideQuickBuildAndScenePanels();
    content->getQuickBuild()->show (mode != 0);
}

// Leaves the expert view and empties the editor before the routing view is made visible in it. A
// negative page keeps the page the view already has.
void ZQ3CommandTarget::showMixRouting (int page)
{
    auto* content = mainContentOf (panels);
    if (content == nullptr)
        return;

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
            if (page >= 0)
                view->showPage (page);
        }
        editor->resetChangeTracking();
    }
}

// Accepts ids from 0 to 32767, the range of a positive juce::int16. The setup, controllers and
// scene MIDI blocks are loaded straight into the editor, while other blocks are opened by
// selecting them in the grid.
void ZQ3CommandTarget::showEditorPanel (int blockId)
{
    auto* content = mainContentOf (panels);
    if (content == nullptr || !juce::isPositiveAndBelow (blockId, 0x8000))
        return;

    auto* editor = content->getEffectEditor();
    // Read before the panels and the grid change, since deselecting the cells could alter what the
    // editor shows.
    const int shown = editor != nullptr ? editor->getShownBlockId() : 0;
    if (editor != nullptr)
        if (auto* view = editor->getMixRoutingView())
            view->getComponent().setVisible (false);
    content->hideQuickBuildAndScenePanels();
    auto* grid = content->getGrid();
    if (grid != nullptr)
        grid->deselectAllCells();

    if (blockId == setupBlock || blockId == controllersBlock || blockId == sceneMidiBlock)
    {
        setExpertView (false);
        int target = blockId;
        if (blockId == setupBlock)
        {
            // The setup command works as a toggle. With block 58 shown, the first call stores 58
            // and opens block 1; the next finds block 1 shown and goes back to 58. If the editor
            // was empty, 0 was stored, and the way back leads to block 37 instead.
            if (shown == setupBlock)
            {
                if (setupReturnBlock == 0)
                    setupReturnBlock = firstInputBlock;
                target = setupReturnBlock;
            }
            else
            {
                setupReturnBlock = static_cast<juce::int16> (shown);
            }
        }
        if (editor != nullptr)
            editor->setEffect (static_cast<juce::uint16> (target), true);
        // These blocks must not reach the grid selection below.
        return;
    }

    // Without a grid an ordinary block is not opened.
    if (grid != nullptr)
        grid->selectBlock (static_cast<juce::uint16> (blockId));
}

// Does nothing unless both the main content and its effect editor exist.
void ZQ3CommandTarget::stepEditorPage (bool next)
{
    if (auto* content = mainContentOf (panels))
        if (auto* editor = content->getEffectEditor())
            editor->stepPage (next);
}
