/*
 * Joins the menu model to the menu-bar component and sizes itself from the model's bounds. The
 * destructor detaches the bar and the command manager from the model while all of them still
 * exist.
 */
#include "app/MenuBarHost.h"

// The command manager is read before the sources are moved into the model; this relies on it being
// declared ahead of the model.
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
    addAndMakeVisible (bar);
    setBounds (bounds);
}

MenuBarHost::~MenuBarHost()
{
    bar.setModel (nullptr);
    model.setApplicationCommandManagerToWatch (nullptr);
}
