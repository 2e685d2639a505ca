#include "MenuBarHost.h"

#include "app/window/ZQ3LookAndFeel.h"

#include <utility>

MenuBarHost::MenuBarHost (ZQ3MenuBarModel::Sources sources)
    : commandManager (sources.commandManager)
    , model (std::move (sources))
{
    model.rebuildMenus();
    juce::Rectangle<int> bounds;
    model.getMenuBarBounds (bounds);
    if (commandManager != nullptr)
        model.setApplicationCommandManagerToWatch (commandManager);

    bar.setModel (&model);
    model.addListener (this);
    addAndMakeVisible (bar);
    setBounds (bounds);
}

MenuBarHost::~MenuBarHost()
{
    model.removeListener (this);
    bar.setModel (nullptr);
    model.setApplicationCommandManagerToWatch (nullptr);
}

void MenuBarHost::menuCommandInvoked (juce::MenuBarModel*, const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    if (info.invocationMethod == juce::ApplicationCommandTarget::InvocationInfo::fromMenu)
        itemChosen = true;
}

void MenuBarHost::menuBarActivated (juce::MenuBarModel*, bool isActive)
{
    bar.getProperties().set (ZQ3LookAndFeel::menuOpenProperty, isActive);
    bar.repaint();

    // A click on a menu item gives the system's focus to the menu's own window, which then
    // closes; the editor's window takes the focus back for the control the user worked in,
    // so that keys and the next menu reach it as before. Menus closed by a click elsewhere
    // leave the focus where the user put it.
    const bool chosen = std::exchange (itemChosen, false);
    if (isActive || !chosen || juce::Component::getCurrentlyFocusedComponent() != nullptr)
        return;
    if (auto* peer = getPeer())
        if (auto* remembered = peer->getLastFocusedSubcomponent(); remembered != nullptr && remembered->isShowing())
            remembered->grabKeyboardFocus();
}
