#pragma once

#include "DeferredActions.h"
#include "app/commands/CommandPanels.h"
#include "app/content/MainContentComponent.h"
#include "app/startup/ContextDataHooks.h"
#include "app/startup/SavedPortReopener.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/catalogues/CommandIds.h"
#include "platform/web/WebRequest.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ApplicationContext;
class LocalisedTextStore;
class ORBAutoUpdateView;
class ORBFirmwareUpdateView;
class ServiceWaitWindow;
class ORBLabelComponent;
class ZQ3AutoUpdate;
class ZQ3AutoUpdateThread;
class ZQ3DeviceManager;
class ZQ3GlobalConfiguration;

/** The editor's top-level window: the skinned title bar with the connection lamp and
    status, the main content at design size, and the one 33 ms timer that drives the
    program: the device manager's notifications, the connection state, reopening the
    saved ports, the device manager's tick and the panels' updates, pausing and resuming
    communication, the polling intervals and the deferred actions. It decides whether the
    program may close and stores its state when it does. Message thread. */
class MainAppWindow : public juce::DocumentWindow,
                      public juce::Button::Listener,
                      public juce::Timer,
                      public juce::ChangeBroadcaster,
                      public juce::ChangeListener,
                      public CommandWindow,
                      public CommandPanels
{
public:
    static constexpr int timerIntervalMs = 33;
    static constexpr int reopenIntervalMs = 1000;
    static constexpr juce::uint32 backgroundColour = 0xFFD3D3D3;

    /** Builds the window on the context (its skin loaded, its look and feel read from it),
        shows it and starts the timer. The context must outlive the window. */
    MainAppWindow (const juce::String& title, ApplicationContext& context);
    ~MainAppWindow() override;

    //==============================================================================
    // Services for the commands and panels
    /** Queues a deferred action (1 definitions, 2 and 3 update checks, 5 background check)
        unless it is queued already. */
    void queueDeferredAction (int code) override;
    /** Asks the next tick to pause or resume communication (when there is a link). */
    void requestPauseToggle() override;
    bool isPauseTogglePending() const noexcept { return pauseTogglePending; }
    /** While set, the link counts as disconnected and no port is reopened (device search). */
    void setCommSuspended (bool suspended) override;
    bool isCommSuspended() const noexcept { return commSuspended; }
    /** True while one of the content's modal panels shows: what the panels read of their host. */
    bool isModalPanelVisible() const override { return content != nullptr && content->isModalPanelShowing(); }
    /** A short message over the main screen (the content's bubble). */
    void showBubbleMessage (const juce::String& text);
    /** Code of the window's last change message: 1, communication paused or resumed. */
    int getNotificationCode() const;
    void notifyListeners();

    /** May the program quit? When yes, communication is paused and the window's state
        and the recent presets are stored. */
    bool canClose();

    //==============================================================================
    // Steps of the tick
    void setConnected (bool isNowConnected);
    bool isConnected() const noexcept { return connected; }
    void reopenPorts();
    void servicePanels();
    bool updateDeviceLockForPause (bool pause);
    void updatePollingIntervals (bool linkPaused, bool toolOpen);

    //==============================================================================
    // Connection state and firmware
    bool checkFirmwareVersion();
    void updateConnectionStatus();
    void disconnectAndForgetPorts();
    /** Close the port and open the saved one (the preferences' port choice); they also
        let the timer reopen ports again after a device whose version could not be read. */
    void reopenInputPort() override;
    void reopenOutputPort() override;
    /** True after a device whose version could not be read: its ports are closed and not
        reopened for the rest of this run, unless the user chooses ports again. */
    bool isPortReopeningStopped() const noexcept { return reopeningStopped; }

    //==============================================================================
    // Update checks (deferred actions 5, 2 and 3)
    /** Starts the quiet check of the editor's feed on its own thread, unless one runs; when
        none starts (no update service configured), action 5 ends at once. */
    void startBackgroundUpdateCheck();
    /** The interactive check of the editor's feed, its dialog and the installer download. */
    void checkSoftwareUpdate();
    /** The check of the device's firmware feed and its prompt. */
    void checkFirmwareUpdate();
    /** True while the editor's update dialog or its "ZQ3-Edit Update" window shows. */
    bool isUpdateWindowShowing() const;
    bool isToolLaunchedForFirmware() const noexcept { return toolLaunchedForFirmware; }
    bool hasOneShotTask() const noexcept { return oneShotTask != nullptr; }
    ZQ3AutoUpdate* getUpdater() const noexcept { return updater.get(); }
    /** The update dialog and the installer's progress view of the last software check. */
    ORBAutoUpdateView* getUpdateView() const noexcept { return updateView.get(); }
    /** The request options of every update check from now on (tests shorten time-outs). */
    void setUpdateRequestOptions (const WebRequest::Options& options) { updateRequestOptions = options; }

    void showAboutBox() override;
    void applyTooltips (bool on) override;
    /** The About box's dialog: the skin's logo above the message, the link below it, and
        the Close button; modal, centred on the window. */
    void showInfoDialog (const juce::String& title, const juce::String& message, const juce::String& linkText,
                         const juce::String& linkUrl);

    //==============================================================================
    // Window size
    void restoreNormalSize() override;
    void fitToMonitorArea() override;

    /** A monitor's whole area and the part of it that windows may use. */
    struct MonitorArea
    {
        juce::Rectangle<int> totalArea, userArea;
    };
    /** The user area of the monitor that shows most of the window; the main monitor's
        user area for a window that no monitor shows. */
    static juce::Rectangle<int> findMonitorUserArea (juce::Rectangle<int> windowBounds,
                                                     const juce::Array<MonitorArea>& monitors,
                                                     juce::Rectangle<int> mainUserArea);
    double getContentScale() const;
    /** The largest rectangle of the screen's proportions inside `area`, centred in it. */
    static juce::Rectangle<int> fitScreenInto (juce::Rectangle<int> area);
    int getDefaultWidth() const noexcept { return defaultWidth; }
    int getDefaultHeight() const noexcept { return defaultHeight; }

    /** Where restored bounds go: kept when they overlap a display's area, otherwise
        centred (and fitted) on the main display. */
    static juce::Rectangle<int> placeRestoredBounds (juce::Rectangle<int> restored,
                                                     const juce::Array<juce::Rectangle<int>>& displayAreas,
                                                     juce::Rectangle<int> mainArea);

    //==============================================================================
    // For the tests and the panels
    MainContentComponent* getContent() const noexcept { return content; }
    juce::Component* getMainContent() override { return getContent(); }
    bool closeModalPanels() override;
    bool isManagerVisible() const override;
    VekManageDialog* getManager() const override;
    int getNumSelectedBrowserCells() const override;
    bool isShowingOnlyFavourites() const override;
    bool getSelectedGridSlot (int& slot) const override;
    int getSelectedBlockId() const override;
    bool placeBlockInSelectedSlot (int blockType) override;
    bool setGridLinkType (int slot, int mode) override;
    void setPendingGridSelection (int blockId) override;
    ZQ3ComponentComm* getEditorRequests() override;
    bool hasEffectEditor() const override;
    int getShownBlockId() const override;
    bool hasLibrarySelection() const override;
    bool isLibraryEntryReadOnly() const override;
    bool startLibrarySave (int mode) override;
    bool runParamImportScript (const juce::File& script) override;
    void renameLibraryBlock() override;
    void deleteLibraryBlock() override;
    void showLibraryFolder() override;
    PreferencesDialog* getPreferencesDialog() const override;
    PickerWindow* getPicker() const override;
    ControlUnitContent* getControlStrip() const override;
    juce::UndoManager* findFocusedUndoManager() const override;
    bool openPresetSharingWindow (const FirmwareVersionInfo& version, const DeviceSystemInfo& system,
                                  juce::uint16 presetNumberOffset, const juce::Array<int>& productIds) override;
    const DeferredActions& getDeferredActions() const noexcept { return deferred; }
    juce::String getStatusText() const;
    bool isConnectedLampShown() const;
    bool isDisconnectedLampShown() const;
    bool isDeviceVersionKnown() const noexcept { return deviceVersionKnown; }

    //==============================================================================
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void closeButtonPressed() override;
    void maximiseButtonPressed() override;
    void resized() override;

private:
    juce::Rectangle<int> getMonitorUserArea() const;
    void limitSizeToMonitor (juce::Rectangle<int> userArea);
    void buildTitleBar();
    void removeTitleBarChildren();
    void restoreWindowState();
    void runTick();
    void checkConnection (bool& linkPaused);
    void handlePauseToggle();
    void runDeferredActions (bool toolOpen);
    void carryOutAction (int code);
    void collectOneShotTask();
    void handleDownloadResult (int result);
    void answerSoftwareCheck (int answer);
    void answerFirmwareCheck (int answer);
    void finishSoftwareCheck();
    void finishFirmwareCheck();
    void showServiceWait (const juce::String& title, std::function<void()> onCancel);
    void closeServiceWait();
    void dropUpdateObject();
    juce::PropertiesFile* getUpdateSettings() const;
    void handleDeviceNotification (int code);
    void checkVersionQueryEnd();
    void startInitialization();
    void stopReopeningPorts();
    /** While reopening is stopped: the saved input port vanishing and coming back (the
        cable plugged in again) allows another try. */
    void watchForReplug();
    void showStatus (const juce::String& text);

    /** The title-bar buttons' commands, performed on the command target; without one the
        window's own operations. */
    void performCommand (int commandId);

    juce::Component* findVisibleModalPanel() const
    {
        return content != nullptr ? content->findVisibleModalPanel() : nullptr;
    }
    /** Open, or asked to open: the tool takes the link from the moment it is launched. */
    bool isBackupToolOpen() const
    {
        return content != nullptr && (content->isBackupToolOpen() || content->isBackupToolLaunchPending());
    }
    /** Shows the pause panel (pausing) or hides it (resuming). */
    void showPausePanel (bool pause);
    /** Offers the device finder when more than one port of the device is found. */
    void offerDeviceChoice();

    DeferredActions deferred;
    bool toolLaunchedForFirmware = false;
    MainContentComponent* content = nullptr; // owned as the window's content

    ApplicationContext& context;
    ZQ3GlobalConfiguration* configuration = nullptr;
    ZQ3DeviceManager* deviceManager = nullptr;
    LocalisedTextStore* textStore = nullptr;
    SkinManager* skinManager = nullptr;
    MidiProcessing* link = nullptr;
    DeviceLockHolder* deviceLockHolder = nullptr;

    int defaultWidth = 0, defaultHeight = 0;
    /** Keeps the main screen's proportions; the title bar and the border keep their size. */
    std::unique_ptr<ORBAspectRatioConstrainer> constrainer;
    bool connected = false;
    SavedPortReopener reopener;
    bool reopeningStopped = false;
    bool savedPortGone = false;       // seen missing since reopening stopped
    juce::uint32 lastReplugCheck = 0; // Clock time of the last look at the port list
    bool deviceVersionKnown = false;
    bool awaitingVersion = false; // "Query device version" started for this connection, not yet checked
    FirmwareVersionInfo deviceVersion;
    bool pauseTogglePending = false;
    bool commSuspended = false;
    bool returnToKeptBlock = false; // the device is back after a suspension: show the user's block again
    bool inTick = false;            // a modal box inside a tick runs a nested loop in which the timer fires again

    // Update checks: the quiet check's thread, the editor's update object (its download),
    // the last firmware check and the new firmware's version.
    std::unique_ptr<ZQ3AutoUpdateThread> oneShotTask;
    std::unique_ptr<ZQ3AutoUpdate> updater;
    std::unique_ptr<ORBAutoUpdateView> updateView; // shows `updater`: goes first
    std::unique_ptr<ORBFirmwareUpdateView> firmwareCheck;
    std::unique_ptr<ServiceWaitWindow> serviceWait; // while a check the user asked for waits
    juce::String newFirmwareText;
    int newFirmwareMajor = 0, newFirmwareRevision = 0;
    WebRequest::Options updateRequestOptions;
    bool softwareCheckWaiting = false; // action 2 waits for the update window to close

    int notificationCode = 0;
    juce::CriticalSection notificationLock;

    // Title bar: the look and feel's buttons (not owned) and this window's own children.
    juce::Array<juce::Component::SafePointer<juce::Button>> titleButtons;
    juce::Array<int> titleButtonOffsets;
    std::unique_ptr<juce::Drawable> connectedLamp, disconnectedLamp;
    std::unique_ptr<ORBLabelComponent> statusLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
