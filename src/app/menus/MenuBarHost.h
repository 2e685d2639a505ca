#pragma once

#include "ZQ3MenuBarModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu bar as a child component: its model, built once with every menu, watching the
    command manager, and the framework's menu-bar component on it, placed where the skin's
    "MenuBarSkin" says (design units of the main screen). When its menus close on a chosen
    command and nothing of the program holds the keyboard focus, the window's control that
    had it takes it back. Message thread. */
class MenuBarHost : public juce::Component, private juce::MenuBarModel::Listener
{
public:
    explicit MenuBarHost (ZQ3MenuBarModel::Sources sources);
    ~MenuBarHost() override;

    ZQ3MenuBarModel& getModel() noexcept { return model; }
    juce::MenuBarComponent& getBar() noexcept { return bar; }

    void resized() override { bar.setBounds (getLocalBounds()); }

private:
    void menuBarItemsChanged (juce::MenuBarModel*) override {}
    void menuCommandInvoked (juce::MenuBarModel*, const juce::ApplicationCommandTarget::InvocationInfo& info) override;
    void menuBarActivated (juce::MenuBarModel*, bool isActive) override;

    bool itemChosen = false; // a command was chosen from a menu since the menus opened

    juce::ApplicationCommandManager* commandManager = nullptr;
    ZQ3MenuBarModel model;
    juce::MenuBarComponent bar;

    JUCE_DECLARE_NON_COPYABLE (MenuBarHost)
};
