#pragma once

#include "app/MenuBarHost.h"
#include "app/OverlayMessageBox.h"
#include "editors/ParameterEditorHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ApplicationContext;
class MainAppWindow;
class SkinManager;
class MidiProcessing;
class ZQ3BlockLibraryManager;
class ZQ3DeviceManager;
class ZQ3GlobalConfiguration;
class ZQ3ImageDepot;
class ZQ3CommandTarget;
class LocalisedTextStore;
class ORBProgressBar;
class V3BubbleMessage;
class PausedCommContent;
class PickerWindow;
class ZQ3DeviceEnumerator;
class PreferencesDialog;
class ModifierDialog;
class MidiProcessingLink;
class ZQ3ControlFactory;

/** The one content component of the main window: owns the panels, dialogs and overlays of
    the main screen, reads the skin sections of the main screen (some into the image depot),
    zooms its children with the window, shows the help overlay and the bubble message, and
    finds and closes its modal panels for the commands. Everything is designed at 1538 x 922.
    It paints nothing itself: the first child is the background image. Message thread only. */
class MainContentComponent : public juce::Component,
                             public juce::DragAndDropContainer,
                             public juce::AsyncUpdater,
                             public OverlayMessageBox::Listener,
                             public ParameterEditorHost
{
public:
    static constexpr int designWidth = 1538;
    static constexpr int designHeight = 922;
    static constexpr float bubbleMaxTextWidth = 769.0f;

    /** Takes its managers from `context`; without one every manager stays null. */
    MainContentComponent (MainAppWindow* window, ApplicationContext* context);
    ~MainContentComponent() override;

    void resized() override;
    void handleAsyncUpdate() override;
    void overlayClosed (OverlayMessageBox* overlay) override;

    /** Zoom of the main screen: the content's width over the design width. */
    double getZoom() const;

    //==============================================================================
    /** Starts the backup and firmware tool with `file` (empty for none) once the current
        command has returned; ignored while the tool is open. */
    void launchBackupTool (const juce::String& file);
    const juce::String& getPendingToolFile() const noexcept { return pendingToolFile; }
    bool isBackupToolOpen() const noexcept { return false; }

    /** The first visible modal panel, in the order the commands respect; null for none. */
    juce::Component* findVisibleModalPanel() const;
    bool isModalPanelVisible() const { return findVisibleModalPanel() != nullptr; }
    /** Closes every visible modal panel (the preferences and the finder only when asked)
        and the help overlay. False only when a panel refused to close. */
    bool closeModalPanels (bool closePreferences, bool closeDeviceFinder);
    /** Hides the quick-build and scene panels and the help overlay; true when one was open. */
    bool hideQuickBuildAndScenePanels();
    bool closePresetSharingWindow();
    bool isSceneManagerVisible() const { return false; }

    void showHelpOverlay (const FieldBoxProps& style, const juce::Array<OverlayBalloon>& balloons);
    /** Shows `text` at the top centre for `ms`, or for the skin's time when `ms` is negative. */
    void showBubbleMessage (const juce::String& text, int ms);
    /** Text 98: pausing is refused while a panel is open. */
    void showPauseRefusedBubble();

    ORBProgressBar* getProgressBar() const noexcept { return progressBar.get(); }
    V3BubbleMessage* getBubble() const noexcept { return bubble.get(); }
    PausedCommContent* getPausedPanel() const noexcept { return pausedPanel.get(); }
    ZQ3DeviceEnumerator* getDeviceFinder() const noexcept { return deviceFinder.get(); }
    PickerWindow* getPicker() const noexcept { return picker.get(); }
    PreferencesDialog* getPreferencesDialog() const noexcept { return preferences.get(); }
    OverlayMessageBoxEx* getHelpOverlay() const noexcept { return helpOverlay.get(); }
    juce::DrawableImage* getBackground() const noexcept { return background.get(); }

    const juce::Font& getBubbleFont() const noexcept { return bubbleFont; }
    float getBubbleFontSize() const noexcept { return bubbleFontSize; }
    juce::uint32 getBubbleTextColour() const noexcept { return bubbleTextColour; }
    juce::uint32 getBubbleBackgroundColour() const noexcept { return bubbleBackgroundColour; }
    juce::int32 getBubblePopTimeMs() const noexcept { return bubblePopTimeMs; }

    /** The menu bar, given by the main window, until the control strip hosts it; zoomed
        with the screen. */
    std::unique_ptr<MenuBarHost> menuBar;

    //==============================================================================
    // The modifier dialog (MainContentModifier.cpp).
    ModifierDialog* getModifierDialog() const noexcept { return modifierDialog.get(); }
    /** Opens the modifier dialog for a parameter; the parameter editors ask for it. */
    bool showModifierDialog (int modelId, int blockId, int parameterId, const juce::String& title) override;
    PickerWindow* getPickerWindow() override { return picker.get(); }
    /** The main timer's service: the dialog's update cycle while connected, else only its
        request poll. */
    void serviceModifierDialog (bool connected);

private:
    void createModifierDialog (ApplicationContext* context, MidiProcessing* link);
    void destroyModifierDialog();

    std::unique_ptr<MidiProcessingLink> modifierLink;
    std::unique_ptr<ZQ3ControlFactory> modifierControlFactory;
    std::unique_ptr<ModifierDialog> modifierDialog;

public:
private:
    void readSkin();
    void readBubbleStyle (const juce::XmlElement& section);
    void readColourFilterMenu (const juce::XmlElement& section);
    void readBlockLibraryMenu (const juce::XmlElement& section);
    void readBlockIcons (const juce::XmlElement& section);
    void readCabPickerIcons (const juce::XmlElement& section);
    void readBackground (const juce::XmlElement& section);
    void createChildren (ApplicationContext* context, MidiProcessing* link);
    juce::Font skinFont (const juce::String& entry) const;

    ZQ3BlockLibraryManager* blockLibraryManager = nullptr;
    ZQ3DeviceManager* deviceManager = nullptr;
    ZQ3GlobalConfiguration* configuration = nullptr;
    ZQ3ImageDepot* imageDepot = nullptr;
    ZQ3CommandTarget* commandTarget = nullptr;
    LocalisedTextStore* textStore = nullptr;
    SkinManager* skinManager = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
    MainAppWindow* mainWindow = nullptr;

    juce::Font bubbleFont;
    float bubbleFontSize = 12.0f;
    juce::uint32 bubbleTextColour = 0xFF000000;
    juce::uint32 bubbleBackgroundColour = 0xFFFFFFFF;
    juce::int32 bubblePopTimeMs = 2000;

    std::unique_ptr<juce::DrawableImage> background;
    juce::String pendingToolFile;

    // Children of the main screen that exist so far; the panels of the editors, tools,
    // librarian and sharing join them in their places as they are built.
    std::unique_ptr<ORBProgressBar> progressBar;
    std::unique_ptr<V3BubbleMessage> bubble;
    std::unique_ptr<PausedCommContent> pausedPanel;
    std::unique_ptr<ZQ3DeviceEnumerator> deviceFinder;
    std::unique_ptr<PreferencesDialog> preferences;
    std::unique_ptr<PickerWindow> picker;
    std::unique_ptr<OverlayMessageBoxEx> helpOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
