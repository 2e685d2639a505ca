/*
 * Passes the control strip's requests on to the command target, main content, window and link, and
 * answers for them when they are absent. The content is a reference and must exist; the target,
 * window and link may be null, in which case commands do nothing and queries give false, 0, null
 * or empty text. The host owns none of these objects, so they must outlive its use of them.
 */
#include "app/ControlStripHost.h"

#include "app/CommandTables.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/MenuBarHost.h"
#include "app/ZQ3CommandTarget.h"
#include "link/transport/MidiProcessing.h"

ControlStripHost::ControlStripHost (MainContentComponent& c, MainAppWindow* w, ZQ3CommandTarget* t,
                                    juce::ApplicationCommandManager* commands, MidiProcessing* l)
    : content (c)
    , window (w)
    , target (t)
    , commandManager (commands)
    , link (l)
{
}

void ControlStripHost::invokeCommand (int commandId)
{
    if (target != nullptr)
        target->invokeCommand (commandId);
}

void ControlStripHost::invokeEditBlock (int blockId)
{
    if (target != nullptr)
        target->invokeEditBlock (blockId);
}

bool ControlStripHost::openFile (const juce::String& path, bool rememberFolder)
{
    return target != nullptr && target->openFile (path, rememberFolder);
}

juce::String ControlStripHost::getCommandTooltip (int commandId)
{
    juce::String text;
    if (target != nullptr)
        target->getCommandTooltip (commandId, text);
    return text;
}

const MenuItemDefinition* ControlStripHost::getArrowMenuTable (bool scenes) const
{
    return CommandTables::get (scenes ? CommandTables::Table::scenePopup : CommandTables::Table::snapshotPopup);
}

void ControlStripHost::rebuildMenus()
{
    // Without a menu bar the request is dropped and not kept for later.
    if (content.menuBar != nullptr)
        content.menuBar->getModel().rebuildMenus();
}

// Null when there is no window, so a caller must check before registering a listener.
juce::ChangeBroadcaster* ControlStripHost::getWindowBroadcaster() { return window; }

// 0 is also the answer when there is no window.
int ControlStripHost::getWindowNotificationCode() const
{
    return window != nullptr ? window->getNotificationCode() : 0;
}

bool ControlStripHost::isCommunicationPaused() const { return link != nullptr && link->isPaused(); }

bool ControlStripHost::isModalPanelVisible() const { return content.isModalPanelVisible(); }

bool ControlStripHost::isSceneManagerVisible() const { return content.isSceneManagerVisible(); }

void ControlStripHost::hideQuickBuildAndScenePanels() { content.hideQuickBuildAndScenePanels(); }
