#pragma once

#include "app/menus/MenuBarHost.h"
#include "app/window/OverlayMessageBox.h"
#include "editors/ScreenHost.h"
#include "editors/frame/EffectEditorContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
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
class SceneManagerPanel;
class TunerContent;
class ControlUnitContent;
class GridUnitContent;
class ZQ3BlockLibrarySaveDlg;
class ZQ3BrowserChooserDlg;
class PresetLevelingWindow;
class QuickBuildPanel;
class SequencerDialog;
class EffectExpertEditor;
class ModifierDialog;
class VekManageDialog;
class UndoManagerClient;
class VekChangeWindow;
class CorvaneBotDialog;
struct FirmwareVersionInfo;
struct DeviceSystemInfo;

/** The one content component of the main window and the one `ScreenHost` of its panels:
    owns the panels, dialogs and overlays of the main screen, reads the skin sections of the main screen (some into the
   image depot), zooms its children with the window, shows the help overlay and the bubble message, and finds and closes
   its modal panels for the commands. Everything is designed at 1538 x 922. It paints nothing itself: the first child is
   the background image. Message thread only. */
class MainContentComponent : public juce::Component,
                             public juce::DragAndDropContainer,
                             public juce::AsyncUpdater,
                             public OverlayMessageBox::Listener,
                             public ScreenHost
{
public:
    static constexpr int designWidth = 1538;
    static constexpr int designHeight = 922;
    static constexpr float bubbleMaxTextWidth = 769.0f;

    /** Takes its managers from `context` and builds its panels on the context's panel
        context; without one (or without a device manager) it builds no panels. */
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
    bool isBackupToolOpen() const noexcept { return backupTool != nullptr; }
    /** Launched and about to open (it opens on the next turn of the message loop). */
    bool isBackupToolLaunchPending() const noexcept { return backupTool == nullptr && isUpdatePending(); }
    /** The tool shows its panel for firmware packages of several files. */
    bool isBackupToolInMultiFirmware() const noexcept;
    /** A send or a backup of the tool runs. */
    bool isBackupToolBusy() const noexcept;
    /** Ends the tool window's modal state with 0; the tool then goes. */
    void closeBackupToolWindow();
    CorvaneBotDialog* getBackupTool() const noexcept { return backupTool; }

    /** Runs the tool's dialog modally over the editor and calls `closed` once its window has
        gone. The default shows the tool's window; headless tests answer it without one. */
    using BackupToolRunner = std::function<void (CorvaneBotDialog& dialog, std::function<void()> closed)>;
    void setBackupToolRunner (BackupToolRunner runner) { backupToolRunner = std::move (runner); }

    /** The first visible modal panel, in the order the commands respect; null for none. */
    juce::Component* findVisibleModalPanel() const;
    bool isModalPanelVisible() const { return findVisibleModalPanel() != nullptr; }
    bool isModalPanelShowing() const override { return isModalPanelVisible(); }
    /** Closes every visible modal panel (the preferences and the finder only when asked)
        and the help overlay. False only when a panel refused to close. */
    bool closeModalPanels (bool closePreferences, bool closeDeviceFinder);
    /** Hides the quick-build and scene panels and the help overlay; true when one was open. */
    bool hideQuickBuildAndScenePanels() override;
    /** Presses the sharing window's close button when it shows (so its state is stored);
        true when it was open. */
    bool closePresetSharingWindow();
    bool isSceneManagerVisible() const override;
    /** The target of Undo and Redo: the first of the editing panels and dialogs, in the
        commands' order, that shows and holds the keyboard focus, when it keeps an undo
        history; null when none does. */
    UndoManagerClient* findFocusedUndoClient() const;

    void showHelpOverlay (const FieldBoxProps& style, const juce::Array<OverlayBalloon>& balloons);
    /** Shows `text` at the top centre for `ms`, or for the skin's time when `ms` is negative. */
    void showBubbleMessage (const juce::String& text, int ms) override;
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
    // Control strip: the lowest panel, hosting the menu bar, ticked by the main window.
    ControlUnitContent* getControlStrip() const noexcept { return controlStrip.get(); }
    /** Puts the menu bar on the control strip (on the content without one). */
    void hostMenuBar();
    /** Every tick: the strip follows the connection, then its update cycle or its poll. */
    void tickControlStrip (bool connected);

private:
    void createControlStrip (ApplicationContext& context);
    void destroyControlStrip();
    std::unique_ptr<ControlUnitContent> controlStrip;

public:
    // The block grid (MainContentGrid.cpp)
    GridUnitContent* getGrid() const noexcept { return grid.get(); }
    /** Every main timer tick: the grid's update cycle while connected, else its requests. */
    void serviceGrid (bool connected);
    void setGridConnected (bool connected);
    /** Remembers the block the editor shows, before the link is taken away for a while (the
        device finder): returnToKeptBlock shows it again once the device is back. */
    void keepShownBlock();
    bool hasKeptBlock() const noexcept { return keptBlockId != 0; }
    /** After the device's initialisation: selects the kept block again, as the user did, once
        the device has reported its preset. False while that report is still awaited; true
        when done (also when the block is no longer in the preset, or the user has chosen
        another block meanwhile). */
    bool returnToKeptBlock();

private:
    void createGrid();
    void destroyGrid();
    std::unique_ptr<GridUnitContent> grid;
    juce::uint16 keptBlockId = 0;
    std::unique_ptr<ZQ3BlockLibrarySaveDlg> librarySaveDialog;
    /** The browser's scan dialog: kept hidden for the whole run, handed to the manager. */
    std::unique_ptr<ZQ3BrowserChooserDlg> browserChooser;

public:
    ZQ3BlockLibrarySaveDlg* getLibrarySaveDialog() const noexcept { return librarySaveDialog.get(); }
    ZQ3BrowserChooserDlg* getBrowserChooser() const noexcept { return browserChooser.get(); }

public:
    // The modifier dialog (MainContentModifier.cpp).
    ModifierDialog* getModifierDialog() const noexcept { return modifierDialog.get(); }
    /** The preset and cabinet manager, built hidden with the content; null without a context. */
    VekManageDialog* getManager() const noexcept { return manager.get(); }
    /** Opens the modifier dialog for a parameter; the parameter editors ask for it. */
    bool showModifierDialog (int modelId, int blockId, int parameterId, const juce::String& title) override;
    /** The main timer's service: the dialog's update cycle while connected, else only its
        request poll. */
    void serviceModifierDialog (bool connected);

private:
    void createModifierDialog();
    void destroyModifierDialog();

    std::unique_ptr<ModifierDialog> modifierDialog;
    std::unique_ptr<VekManageDialog> manager;

private:
    void readSkin();
    void readBubbleStyle (const juce::XmlElement& section);
    void readColourFilterMenu (const juce::XmlElement& section);
    void readBlockLibraryMenu (const juce::XmlElement& section);
    void readBlockIcons (const juce::XmlElement& section);
    void readCabPickerIcons (const juce::XmlElement& section);
    void readBackground (const juce::XmlElement& section);
    void createChildren (ApplicationContext* context);
    juce::Font skinFont (const juce::String& entry) const;

    ZQ3BlockLibraryManager* blockLibraryManager = nullptr;
    ZQ3DeviceManager* deviceManager = nullptr;
    ZQ3GlobalConfiguration* configuration = nullptr;
    ZQ3ImageDepot* imageDepot = nullptr;
    ZQ3CommandTarget* commandTarget = nullptr;
    LocalisedTextStore* textStore = nullptr;
    SkinManager* skinManager = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
    MidiProcessing* link = nullptr;
    MainAppWindow* mainWindow = nullptr;
    ApplicationContext* appContext = nullptr;
    /** What every panel is built on; null without a context or a device manager. */
    const PanelContext* panelContext = nullptr;

    juce::Font bubbleFont;
    float bubbleFontSize = 12.0f;
    juce::uint32 bubbleTextColour = 0xFF000000;
    juce::uint32 bubbleBackgroundColour = 0xFFFFFFFF;
    juce::int32 bubblePopTimeMs = 2000;

    std::unique_ptr<juce::DrawableImage> background;
    juce::String pendingToolFile;

    // The backup and firmware tool while it runs (MainContentBackupTool.cpp).
    struct BackupToolParts;
    struct BackupToolPartsDeleter
    {
        void operator() (BackupToolParts* parts) const;
    };
    std::unique_ptr<BackupToolParts, BackupToolPartsDeleter> backupToolParts;
    CorvaneBotDialog* backupTool = nullptr;
    BackupToolRunner backupToolRunner;
    void runBackupToolWindow (CorvaneBotDialog& dialog, std::function<void()> closed);
    void finishBackupTool();

    // Children of the main screen that exist so far; the panels of the editors, tools,
    // librarian and sharing join them in their places as they are built.
    std::unique_ptr<ORBProgressBar> progressBar;
    std::unique_ptr<V3BubbleMessage> bubble;
    std::unique_ptr<PausedCommContent> pausedPanel;
    std::unique_ptr<ZQ3DeviceEnumerator> deviceFinder;
    std::unique_ptr<PreferencesDialog> preferences;
    std::unique_ptr<PickerWindow> picker;
    std::unique_ptr<OverlayMessageBoxEx> helpOverlay;

    //==============================================================================
    // The preset-sharing window (MainContentSharing.cpp).
public:
    VekChangeWindow* getSharingWindow() const noexcept { return sharingWindow.get(); }
    bool openPresetSharingWindow (const FirmwareVersionInfo& version, const DeviceSystemInfo& system,
                                  juce::uint16 presetNumberOffset, const juce::Array<int>& productIds);
    /** A lost device resets the browser and closes the window; the window keeps the state. */
    void setSharingConnected (bool connected);

private:
    void createSharingWindow();
    void destroySharingWindow();
    std::unique_ptr<VekChangeWindow> sharingWindow;

    //==============================================================================
    // The tuner overlay and the scene manager (MainContentTools.cpp).
public:
    TunerContent* getTuner() const noexcept { return tuner.get(); }
    SceneManagerPanel* getSceneManager() const noexcept { return sceneManager.get(); }
    /** Closes the visible modal panels first, then opens the tuner. */
    void showTuner();
    /** Closes the scene manager when it shows; otherwise closes the modal panels and hides
        the quick-build panel, then opens it. */
    void toggleSceneManager();
    /** Every main-timer tick: while connected the tools' update cycles, otherwise only
        their request polls. */
    void serviceToolPanels (bool connected);
    /** The scene manager has closed: the grid selects its selected block, else the first
        occupied cell's, else Input. */
    void reselectGridBlock() override;

private:
    void createToolPanels();
    void scaleToolPanels (double zoom);

    std::unique_ptr<TunerContent> tuner;
    std::unique_ptr<SceneManagerPanel> sceneManager;

    //==============================================================================
    // The effect editor frame, its editors and the amp channel colour palette
    // (MainContentEditors.cpp).
public:
    EffectEditorContent* getEffectEditor() const noexcept { return effectEditor.get(); }
    /** The expert view's editor, hidden until the expert view is switched on. */
    EffectExpertEditor* getExpertEditor() const noexcept { return expertEditor.get(); }
    bool setExpertEditorBlock (int blockId, bool requestValues) override;
    bool requestExpertPageValues() override;
    bool stepExpertPage (bool forward) override;
    AmpChannelColorPaletteEx* getColourPalette() const noexcept { return colourPalette.get(); }
    /** The frame's and then the expert editor's update cycle on every tick while connected,
        else only their request polls. */
    void updateEditorPanels (bool connected);

    void lendPicker (PickerUser& user) override;
    void updateLibraryControls (int blockId) override;
    void markLibraryEntryChanged() override;
    void showHelpTexts (const FieldBoxProps& box, const juce::Array<HelpText>& texts) override;
    void showAmpChannelColorPalette (int channel, int colourIndex, juce::Point<int> topLeft,
                                     AmpChannelColorPalette::Listener* listener) override;
    void hideAmpChannelColorPalette() override;

private:
    void createEditorPanels();
    void destroyEditorPanels();
    void rescaleEditorPanels (double zoom);
    void listenToPreferences (bool listen);

    std::unique_ptr<EffectEditorContent> effectEditor;
    std::unique_ptr<EffectExpertEditor> expertEditor;
    std::unique_ptr<AmpChannelColorPaletteEx> colourPalette;
    AmpChannelColorPalette::Listener* colourPaletteListener = nullptr;

    //==============================================================================
    // The quick-build palette, the sequencer dialog and the preset leveling window, with
    // what their editors take (MainContentBuildPanels.cpp).
public:
    QuickBuildPanel* getQuickBuild() const noexcept { return quickBuild.get(); }
    SequencerDialog* getSequencerDialog() const noexcept { return sequencerDialog.get(); }
    bool showSequencerDialog (const juce::String& variantName, const juce::String& pageName,
                              ParameterEditor& opener) override;
    PresetLevelingWindow* getLevelingWindow() const noexcept { return levelingWindow.get(); }
    /** Command 2515: shows the leveling window when hidden, closes it when visible. */
    void togglePresetLeveling();
    /** The main window's tick: the leveling panel always; while connected the palette and
        the sequencer's update cycle, while not the sequencer's request poll. */
    void serviceBuildPanels (bool connected);

private:
    void createBuildPanels();
    void deleteBuildPanels();

    std::unique_ptr<QuickBuildPanel> quickBuild;
    std::unique_ptr<SequencerDialog> sequencerDialog;
    std::unique_ptr<PresetLevelingWindow> levelingWindow;

    //==============================================================================
    // The rest of what the panels ask of the screen (MainContentHost.cpp).
public:
    bool isQuickBuildVisible() const override;
    bool isQuickBuildActive() const override;
    void hideQuickBuild() override;
    bool isExpertEditorVisible() const override;
    juce::ChangeBroadcaster* getWindowBroadcaster() override;
    int getWindowNotificationCode() const override;
    bool isCommunicationPaused() const override;
    bool invokeCommand (int commandId) override;
    bool invokeCommandIfEnabled (int commandId) override;
    juce::String getCommandTooltip (int commandId) override;
    bool openFile (const juce::String& path, bool rememberFolder) override;
    void rebuildMenus() override;
    const MenuItemDefinition* getMenuTable (Menu menu) const override;
    bool invokeEditBlock (int blockId) override;
    bool showBlockInEditor (int blockId) override;
    void invokeInsertBlock (int blockType) override;
    void invokeLibraryInsert (int entry) override;
    std::unique_ptr<juce::PopupMenu> createLibraryMenu (int selectedBlockId) override;
    void addInsertMenuItems (juce::PopupMenu& menu, int selectedBlockId) override;
    bool isMixRoutingShown() const override;
    int getMixRoutingPage() const override;
    int getEditorBlockId() const override;
    int getEditorPageIndex() const override;
    bool hasGrid() const override;
    bool getSelectedGridColumn (int& column) const override;
    void clearGridSelection() override;
    void selectGridColumn (int column) override;
    void setGridExpertMode (bool expert) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
