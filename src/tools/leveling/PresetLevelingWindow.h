#pragma once

#include "LevelingPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZQ3GlobalConfiguration;

/** The small desktop window of the preset leveling panel: the framework's title bar with a
    close button only, not resizable, its position kept in LEVELING_WINDOW_STATE. Escape and
    Ctrl+L close it, Ctrl+1 to Ctrl+4 select scenes 1 to 4. Built hidden, once; command 2515
    shows and hides it. A top-level window of its own, on the desktop only while shown.
    Message thread only. */
class PresetLevelingWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* titlePrefix = "Preset Leveling - ";

    /** A plain component that holds the panel. */
    class PanelComponent : public juce::Component
    {
    };

    /** LEVELING_WINDOW_STATE lives in the context's settings. */
    PresetLevelingWindow (const PanelContext& context, ScreenHost& host);
    ~PresetLevelingWindow() override;

    /** Shows the panel with its page and the window; until it has a position of its own
        (stored or from an earlier showing) it opens centred on `centreOn`, when given. */
    void showWindow (juce::Component* centreOn = nullptr);

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;

    LevelingPanel& getPanel() noexcept { return panel; }

    /** A window whose bounds lie on no display (one since removed) is moved onto the main
        display, keeping its size; true when it was moved. */
    bool placeOnADisplay();

private:
    void invokeCommand (int commandId);

    ZQ3GlobalConfiguration* configuration = nullptr;
    ScreenHost& screen;
    bool placed = false;
    PanelComponent content;
    LevelingPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLevelingWindow)
};
