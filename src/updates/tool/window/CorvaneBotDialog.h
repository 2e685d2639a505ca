#pragma once

#include "editors/PanelContext.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/state/TimedFlag.h"
#include "skin/widgets/FieldBoxProps.h"
#include "updates/cbPanel.h"
#include "updates/tool/backup/ToolRunProgress.h"
#include "updates/tool/device/cbDeviceRecords.h"
#include "updates/tool/firmware/ToolFirmwareOffer.h"
#include "updates/tool/window/ComponentComm.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class MidiProcessing;
class ScreenHost;
class SkinManager;
class cbDevice;
class ToolBackupSession;
class cbMultiFirmwarePanel;
class cbFirmwarePanel;
class cbFirmwarePanelLnF;
class ORBLabelComponent;
class ORBPaintedButton;
class ORBDrawableButton;
class ToolProgressBar;

/** The backup and firmware tool's window content: which device is connected on which
    ports, Send Mode (a .syx file, downloaded firmware or a package file sent through the
    link's multi-message sender) and Receive Mode (a backup into files), the tool's panels,
    help links, about line and release notes. Everything periodic runs from its 100 ms tick
    on the message thread. It works on the editor's link and ports; the host runs it modally
    and asks mayClose before the window goes. */
class CorvaneBotDialog : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ChangeListener,
                         public juce::Timer,
                         public juce::FileDragAndDropTarget,
                         public juce::AsyncUpdater,
                         public ComponentComm,
                         public cbPanel::Listener,
                         private ToolFirmwareOffer::Host
{
public:
    static constexpr int dialogWidth = 850;
    static constexpr int dialogHeight = 538;
    static constexpr int tickMs = 100;
    static constexpr juce::uint8 zq3ModelId = 21;
    /** The largest file the tool reads for sending. */
    static constexpr juce::int64 maxSendFileBytes = 64 * 1024 * 1024;
    static constexpr const char* messageTitle = "ZQ3-Edit";
    static constexpr const char* windowTitle = "Corvane-Bot";
    static constexpr const char* releaseNotesEntry = "Corvane-Bot-Release-Notes.txt";
    static constexpr const char* busyClosingText =
        "A transfer is running.\nPlease wait until it has ended, or cancel it, before closing Corvane-Bot.";

    /** A panel on the editor's context (its settings keep the help links' addresses; its
        requests go through the context's link adapter) and screen, with its own extras: the
        link the editor lends it while the tool runs (the ports and the sender) and the
        tool's own skin. Everything outlives the dialog. */
    CorvaneBotDialog (const PanelContext& context, ScreenHost& screen, MidiProcessing& link,
                      const SkinManager& toolSkin);
    ~CorvaneBotDialog() override;

    //==============================================================================
    // The host
    void addDevice (cbDevice* device);
    void setPortsSelectable (bool selectable) noexcept { portsSelectable = selectable; }
    void setToolVersion();
    bool selectDeviceAndPorts (const juce::String& inputIdentifier, const juce::String& outputIdentifier);
    bool selectDevice (int modelId);
    /** The release notes the about line opens, read from the tool's skin archive. */
    void setReleaseNotes (const juce::String& text) { releaseNotes = text; }
    static juce::String readReleaseNotes (juce::ZipFile& toolSkinArchive);

    /** Whether the window may close now; while a send or a backup runs it says why not. */
    bool mayClose();
    /** A send or a backup is running. */
    bool isBusy() const noexcept { return busy; }
    bool isShowingMultiFirmwarePanel() const noexcept { return multiFirmwarePanel != nullptr; }
    /** The offer of newer firmware for the selected device, made when first needed. */
    ToolFirmwareOffer* getFirmwareOffer();
    const PanelContext& getContext() const noexcept { return context; }
    ScreenHost& getScreen() const noexcept { return screen; }

    //==============================================================================
    // Send Mode
    void openFileToSend (const juce::String& path);
    void loadDataToSend (const juce::MemoryBlock& bytes, const juce::String& path, bool firmware);
    void beginTransfer();
    void cancelCurrentTransfer();
    void browse();
    void showFileOrFolder();

    //==============================================================================
    // State, for the host and the tests
    bool isSendMode() const noexcept { return sendMode; }
    bool isIdentified() const noexcept { return identified; }
    bool isVersionKnown() const noexcept { return versionKnown; }
    bool isFirmwareWaiting() const noexcept { return firmwareWait; }
    /** The loaded data is downloaded firmware. */
    bool isFirmwareReady() const noexcept { return firmwareReady; }
    cbDevice* getDevice() const noexcept { return device; }
    const DeviceModelInfo& getSelectedEntry() const noexcept { return selectedEntry; }
    const juce::MemoryBlock& getLoadedData() const noexcept { return loadedData; }
    const juce::String& getLoadedName() const noexcept { return loadedName; }
    const juce::String& getLoadedPath() const noexcept { return loadedPath; }
    ToolFileKind getFileKind() const noexcept { return fileKind; }
    juce::String buildAboutText() const;
    /** A widget by its skin name; null when the skin has none. */
    juce::Component* findWidget (const juce::String& name) const;
    juce::File getWorkFolder (bool forSendMode);
    void setWorkFolder (bool forSendMode, const juce::File& folder);
    juce::PropertiesFile* getSettingsFile();

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void handleAsyncUpdate() override;

    void onVersionReply (const FirmwareVersionInfo& info, const bool& ok) override;
    void onSystemInfoReply (const DeviceSystemInfo& info, const bool& ok) override;
    void onReply (SysExTransaction& request) override;

    void panelAccepted (cbPanel* panel) override;
    void panelDismissed (cbPanel* panel) override;
    void sendFirmwareData (juce::MemoryBlock& fileBytes) override;
    void cancelTransfer (int row) override;

    static const char* const senderBusyText;
    /** Send Mode with nothing loaded: what Begin waits for. */
    static const char* const noFileText;
    /** Show found nothing to show the folder with; the folder follows on the next line. */
    static const char* const noFileManagerText;
    static const char* const noResponseText;

    /** The help links' settings keys, in button order: manual, video, forum, support. */
    static const char* const helpLinkKeys[4];
    static constexpr const char* noHelpAddressText = "No address is configured for this link.";
    /** What a help button without an address says: the text above and the setting to set. */
    static juce::String noHelpAddressMessage (int index);

protected:
    /** The window's firmware offer, on the tool's settings and the editor's (the update
        service); tests make one without windows. */
    virtual std::unique_ptr<ToolFirmwareOffer> createFirmwareOffer (ToolFirmwareOffer::Host& host,
                                                                    juce::PropertySet* toolSettings);

private:
    //==============================================================================
    // Construction and skin (CorvaneBotDialogSkin.cpp)
    void buildFromSkin();
    void buildWidget (const juce::XmlElement& widget);
    std::unique_ptr<juce::Drawable> createSkinDrawable (const juce::XmlElement& widget);
    void updateControls (bool inputOpen, bool outputOpen, bool needsIn, bool needsOut);
    void updateEyeLights();
    void updateProgress();
    void setStepControlsVisible (bool visible);
    void paintDropTarget (juce::Graphics& g);

    //==============================================================================
    // Device, ports and settings (CorvaneBotDialog.cpp)
    void openSettings();
    bool saveSettings();
    bool openPorts (const juce::String& inputIdentifier, const juce::String& outputIdentifier);
    bool selectInputPort (const juce::String& name);
    bool selectOutputPort (const juce::String& name);
    void disconnect (bool forgetDevice);
    void resetDeviceState();
    void selectionTail();
    int findDeviceListIndex (int modelId) const;
    cbDevice* findDeviceObject (int modelId) const;
    void showDeviceMenu();
    void showMessage (const juce::String& text);
    /** Every box of the window goes through here: one at a time, a text the tick left
        waiting is shown once the box has closed. */
    void showBox (bool warning, const juce::String& text);
    /** A box of this window, or any modal box over it, is up. */
    bool isBoxShowing() const;
    /** Raises a box that is modal over the window above it again (every tick while one is up). */
    void keepBoxesOnTop();
    void showReleaseNotes();
    void openHelpLink (int index);
    void tick();
    void switchToSendMode();
    void switchToReceiveMode();
    bool anyPanelShown() const noexcept;
    static void setShown (juce::Component* c, bool shown);
    static void setLabelText (ORBLabelComponent* label, const juce::String& text);
    /** A painted button's label is its binding's name. */
    static void setButtonLabel (ORBPaintedButton* button, const juce::String& text);

    //==============================================================================
    // Send Mode (CorvaneBotDialogSend.cpp)
    void sendStatusStep (juce::uint32 now);
    /** Ends the tool's own transfer that has stopped: its text, the sender made idle. */
    juce::String endOwnTransfer (int state);
    void receiveStep (juce::uint32 now);
    void receiveProgress (juce::String& text, double& value) const;
    void sendProgress (juce::String& text, double& value, bool& showPercent);
    /** How the last run of the shown mode ended; empty while one runs or once it was seen. */
    juce::String shownOutcome() const;
    /** Receive Mode: the backup of the selected device, made when it is first begun. */
    ToolBackupSession* getBackupSession();
    void beginBackup();

    //==============================================================================
    // The firmware offer's host (CorvaneBotDialogFirmware.cpp; panel hosting in CorvaneBotDialog.cpp)
    void loadFirmwareForSending (const juce::MemoryBlock& firmware) override;
    void showPanel (cbPanel& panel) override;
    void closePanels() override;
    void closeMultiFirmwarePanel() override;
    juce::File getReceiveFolder() override;
    void setReceiveFolder (const juce::File& folder) override;
    /** The offer panel while shown. */
    cbFirmwarePanel* shownFirmwarePanel() const noexcept;
    void updateFirmwareButtons();

    //==============================================================================
    PanelContext context;
    ScreenHost& screen;
    MidiProcessing& link;
    const SkinManager& skin;
    /** The editor's settings file, from the context. */
    juce::PropertySet& editorSettings;
    juce::InterProcessLock settingsLock{"Prefs Lock"};
    std::unique_ptr<juce::PropertiesFile> settings;
    bool settingsOpenFailed = false;
    bool hideLegacy = false;
    bool portsSelectable = true;
    bool sendMode = true;

    cbDevice* device = nullptr;
    DeviceModelInfo selectedEntry;
    juce::MemoryBlock loadedData;
    bool firmwareReady = false;
    juce::String loadedPath, loadedName;
    ToolFileKind fileKind = toolFileNone;

    bool versionKnown = false;
    bool identified = false;
    bool followUpHandled = false;
    bool busy = false;
    /** The link's sender runs a transfer this dialog started; an editor job's is not ours. */
    bool ownTransfer = false;
    bool firmwareWait = false;
    juce::uint32 firmwareWaitStart = 0;
    /** Send Mode's messages sent over planned and how the last transfer ended. */
    ToolRunProgress sendRun;
    TimedFlag versionQuery;
    TimedFlag systemInfoQuery;
    bool outputOpenInTick = false;
    bool messagePending = false;
    juce::String pendingMessage;
    int boxDepth = 0;
    FirmwareVersionInfo versionInfo;
    juce::String firmwareVersionText;
    bool systemInfoKnown = false;
    DeviceSystemInfo systemInfo;
    juce::uint32 eyesOnAt = 0, eyesOffAt = 0;

    bool dropHighlight = false;
    juce::Rectangle<int> dropTargetBounds;
    juce::Colour dropTargetColour{0xFFFFFF00};
    bool toolVersionSet = false;
    int toolMajor = 1, toolMinor = 0, toolRevision = 9;
    juce::String releaseNotes;
    std::unique_ptr<juce::Component> releaseNotesView;
    juce::Component::SafePointer<juce::DialogWindow> releaseNotesWindow;

    juce::Colour backgroundColour{0xFFD3D3D3};
    juce::Rectangle<int> gradientBounds;
    juce::Colour gradientColour1, gradientColour2;
    bool hasGradient = false;
    FieldBoxProps fieldBox;
    bool hasFieldBox = false;
    struct Circle
    {
        juce::Rectangle<float> bounds;
        juce::Colour colour;
    };
    std::map<int, Circle> circles;

    /** Every widget the skin defines, by its name; the typed pointers below point into it. */
    std::map<juce::String, std::unique_ptr<juce::Component>> widgets;
    juce::Drawable *svgBot = nullptr, *svgBotEyes = nullptr, *svgBotEyeLids = nullptr;
    juce::Drawable *checkConnected = nullptr, *checkInput = nullptr, *checkOutput = nullptr, *checkTransmit = nullptr;
    ORBLabelComponent *labelConnected = nullptr, *labelBufDelay = nullptr, *labelProgress = nullptr;
    ORBLabelComponent* labelStep[4] = {};
    ORBLabelComponent* labelDescription[4] = {};
    /** "In" and "Out" before the two port buttons. */
    ORBLabelComponent* portLabels[2] = {};
    ORBDrawableButton* helpButtons[4] = {};
    ORBPaintedButton *btnTabSend = nullptr, *btnTabRecv = nullptr;
    ORBPaintedButton *ddDevice = nullptr, *ddInput = nullptr, *ddOutput = nullptr;
    ORBPaintedButton *btnFirmwareAvailable = nullptr, *btnFirmwareReady = nullptr, *btnRecvHelp = nullptr;
    ORBPaintedButton *btnBrowse = nullptr, *btnShowFile = nullptr, *btnBegin = nullptr, *btnCancel = nullptr;
    ORBPaintedButton *btnCopyright = nullptr, *btnCheckUpdate = nullptr;
    juce::Slider* sliderBufDelay = nullptr;
    juce::TextEditor* editorDirectory = nullptr;
    ToolProgressBar* progressBar = nullptr;
    juce::ToggleButton* checkHideLegacyDevices = nullptr;
    std::unique_ptr<cbFirmwarePanelLnF> hideLegacyLook;

    std::unique_ptr<ToolBackupSession> backupSession;
    cbDevice* backupSessionDevice = nullptr;
    cbPanel* backupPanel = nullptr;
    cbMultiFirmwarePanel* multiFirmwarePanel = nullptr;
    std::unique_ptr<ToolFirmwareOffer> firmwareOffer;
    bool destroying = false;
    juce::Array<cbDevice*> deviceObjects;
    juce::Array<DeviceModelInfo> deviceList;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CorvaneBotDialog)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneBotDialog)
};
