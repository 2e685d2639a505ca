#pragma once

#include "app/MenuBarHost.h"
#include "skin/ORBResizableComponent.h"
#include "skin/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The main screen at design size (1538 x 922), zoomed as a whole to the window. */
class MainContentComponent : public juce::Component, public ORBResizableComponent
{
public:
    static constexpr int designWidth = 1538;
    static constexpr int designHeight = 922;

    explicit MainContentComponent (SkinManager& skin);

    void paint (juce::Graphics& g) override;
    void rescale (bool apply) override { applyScaleTo (*this, apply); }

    bool hasBackgroundImage() const noexcept { return background.isValid(); }

    /** The menu bar, placed by the main window, until the control strip hosts it. */
    std::unique_ptr<MenuBarHost> menuBar;

private:
    juce::Image background;
};
