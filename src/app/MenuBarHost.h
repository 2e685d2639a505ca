#pragma once

#include "app/ZQ3MenuBarModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu bar as a child component: its model, built once with every menu, watching the
    command manager, and the framework's menu-bar component on it, placed where the skin's
    "MenuBarSkin" says (design units of the main screen). Message thread. */
class MenuBarHost : public juce::Component
{
public:
    explicit MenuBarHost (ZQ3MenuBarModel::Sources sources);
    ~MenuBarHost() override;

    ZQ3MenuBarModel& getModel() noexcept { return model; }
    juce::MenuBarComponent& getBar() noexcept { return bar; }

    void resized() override { bar.setBounds (getLocalBounds()); }

private:
    juce::ApplicationCommandManager* commandManager = nullptr;
    ZQ3MenuBarModel model;
    juce::MenuBarComponent bar;

    JUCE_DECLARE_NON_COPYABLE (MenuBarHost)
};
