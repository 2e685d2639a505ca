#pragma once

#include "editors/ControlUnitHost.h"

class MainContentComponent;
class MainAppWindow;
class MidiProcessing;
class ZQ3CommandTarget;

/** The control strip's view of the program: the command target's commands, the main
    content's panels and the main window's notifications. The grid and the effect editor
    frame answer here once they are on the main screen. Message thread. */
class ControlStripHost : public ControlUnitHost
{
public:
    ControlStripHost (MainContentComponent& content, MainAppWindow* window, ZQ3CommandTarget* target,
                      juce::ApplicationCommandManager* commands, MidiProcessing* link);

    void invokeCommand (int commandId) override;
    void invokeEditBlock (int blockId) override;
    bool openFile (const juce::String& path, bool rememberFolder) override;
    juce::String getCommandTooltip (int commandId) override;
    juce::ApplicationCommandManager* getCommandManager() const override { return commandManager; }
    const MenuItemDefinition* getArrowMenuTable (bool scenes) const override;
    void rebuildMenus() override;

    juce::ChangeBroadcaster* getWindowBroadcaster() override;
    int getWindowNotificationCode() const override;
    bool isCommunicationPaused() const override;

    bool isModalPanelVisible() const override;
    bool isSceneManagerVisible() const override;
    void hideQuickBuildAndScenePanels() override;

private:
    MainContentComponent& content;
    MainAppWindow* window = nullptr;
    ZQ3CommandTarget* target = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
    MidiProcessing* link = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ControlStripHost)
};
