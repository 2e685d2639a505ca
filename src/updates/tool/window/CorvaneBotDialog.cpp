/*
 * Runs the tool's window: it selects a device and its ports, identifies the device and sends or
 * receives through the link it is given. tick() drives the work on the message thread: it judges
 * from the open ports whether the link is usable, posts the version and system-information
 * queries, advances the transfer of the current mode and lastly handles replies, whose results the
 * next tick acts on. Choosing a device, changing a port or losing the connection goes through
 * resetDeviceState, which makes identification start over. Panels and message boxes report back
 * here and share the busy state with that loop.
 */
#include "updates/tool/window/CorvaneBotDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "link/transport/MidiProcessing.h"
#include "link/transport/SysExMultiMsgTimer.h"
#include "link/wire/SysExFraming.h"
#include "model/settings/GlobalConfiguration.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "platform/web/WebAddressRule.h"
#include "skin/ORBProgressBar.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "updates/panels/cbFirmwarePanel.h"
#include "updates/panels/cbFirmwarePanelLnF.h"
#include "updates/panels/cbMultiFirmwarePanel.h"
#include "updates/tool/backup/ToolBackupSession.h"
#include "updates/tool/backup/cbBackupPanel.h"
#include "updates/tool/device/cbDevice.h"

namespace cbDialogMain
{
constexpr const char* sendDirKey = "SEND_DIR";
constexpr const char* receiveDirKey = "RCV_DIR";
constexpr const char* windowStateKey = "MAIN_WINDOW_STATE3";
constexpr const char* hideLegacyKey = "HIDE_LEGACY";
constexpr const char* noPortName = "<< none >>";
constexpr const char* makerNotice = "(c) Corvane Audio";
constexpr int settingsSaveDelayMs = 3000;
constexpr int releaseNotesWidth = 800;
constexpr int releaseNotesHeight = 500;
constexpr juce::uint32 releaseNotesBackground = 0xFFD3D3D3;
// JUCE menus return 0 when dismissed, so an entry with this id could not be told from no choice;
// showDeviceMenu leaves it out.
constexpr juce::uint8 menuSkippedModel = 0;
constexpr juce::uint8 menuSendOnlyModel = 255;

/** The release notes in their read-only box. */
struct ReleaseNotesView : juce::Component
{
    explicit ReleaseNotesView (const juce::String& notes)
        : juce::Component ("Release Notes")
    {
        // The size must be set before getLocalBounds is read below: the text box gets its bounds
        // once, here, and does not follow later size changes.
        setSize (releaseNotesWidth, releaseNotesHeight);
        text.setMultiLine (true);
        text.setReadOnly (true);
        text.setScrollbarsShown (true);
        text.setText (notes, false);
        text.setBounds (getLocalBounds());
        addAndMakeVisible (text);
    }

    juce::TextEditor text;
};
} // namespace cbDialogMain

// Indexed by the same 0 to 3 as helpButtons, so the order here decides which address each button
// opens.
const char* const CorvaneBotDialog::helpLinkKeys[4] = {SettingKeys::toolManualUrl, SettingKeys::toolVideoUrl,
                                                       SettingKeys::forumUrl, SettingKeys::supportUrl};

// The editor's user settings are dereferenced in the initialiser list, so they must exist before
// this window is made. The widgets are built before the timer starts, because each tick works on
// them.
CorvaneBotDialog::CorvaneBotDialog (const PanelContext& contextToUse, ScreenHost& screenToUse,
                                    MidiProcessing& linkToUse, const SkinManager& toolSkin)
    : ComponentComm (contextToUse.comm)
    , context (contextToUse)
    , screen (screenToUse)
    , link (linkToUse)
    , skin (toolSkin)
    , editorSettings (*contextToUse.settings.getUserSettings())
{
    setName ("CorvaneBotDialog");
    openSettings();
    buildFromSkin();
    setSize (dialogWidth, dialogHeight);
    startTimer (tickMs);
    setShown (btnCheckUpdate, false);
    if (btnCheckUpdate != nullptr)
        btnCheckUpdate->setEnabled (false);
}

CorvaneBotDialog::~CorvaneBotDialog()
{
    // The timer goes first: no tick may run while the members it uses are taken apart.
    stopTimer();
    // A request the link still holds is left to it and freed once it lets go.
    backupSession.reset();
    cancelPendingUpdate();
    destroying = true;
    // Closing a panel brings the step controls back, so this happens while the widgets still
    // exist.
    closePanels();
    closeMultiFirmwarePanel();
    // The offer keeps SKIP_FW in the settings and its panel among the children: it goes first.
    if (firmwareOffer != nullptr)
        firmwareOffer->saveSkipList();
    firmwareOffer.reset();
    // Saving comes before the reset: getSettingsFile opens the file again when there is none, so a
    // later save would bring it back.
    saveSettings();
    settings.reset();
    // A component must let go of its look-and-feel before that object is destroyed.
    if (checkHideLegacyDevices != nullptr)
        checkHideLegacyDevices->setLookAndFeel (nullptr);
    // The sender belongs to the link: an own transfer still running ends now rather than
    // send on for a window that is gone.
    if (ownTransfer)
        link.getSender().cancel();
    // The notes window shows the view without owning it: it goes first.
    if (releaseNotesWindow != nullptr)
        delete releaseNotesWindow.getComponent();
    releaseNotesView.reset();
    widgets.clear();
}

// Accepts null, so callers need not check whether a widget exists, and skips setVisible when
// nothing changes.
void CorvaneBotDialog::setShown (juce::Component* c, bool shown)
{
    if (c != nullptr && c->isVisible() != shown)
        c->setVisible (shown);
}

//==============================================================================
void CorvaneBotDialog::openSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Corvane-Bot";
    options.filenameSuffix = ".settings";
    options.folderName = juce::String (Folders::makerName) + juce::File::getSeparatorString() + "Corvane-Bot";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = cbDialogMain::settingsSaveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The lock is held by pointer and taken around reads and writes of the file, so settingsLock
    // must outlive settings.
    options.processLock = &settingsLock;

    // Under the user's application data, as the editor's own settings.
    const auto file = Folders::userApplicationData()
                          .getChildFile (Folders::makerName)
                          .getChildFile ("Corvane-Bot")
                          .getChildFile ("Corvane-Bot.settings");
    // The path is given explicitly, so the folder and file names in the options do not decide
    // where the file goes.
    settings = std::make_unique<juce::PropertiesFile> (file, options);
    hideLegacy = settings->getBoolValue (cbDialogMain::hideLegacyKey, false);
    // Read and kept as it is: the window's place is the host's.
    juce::ignoreUnused (settings->getValue (cbDialogMain::windowStateKey));
}

juce::PropertiesFile* CorvaneBotDialog::getSettingsFile()
{
    if (settings == nullptr)
        openSettings();
    return settings.get();
}

// True also when there was nothing to write: saveIfNeeded touches the disk only after a value has
// changed.
bool CorvaneBotDialog::saveSettings()
{
    auto* file = getSettingsFile();
    if (file == nullptr)
        return false;
    file->setValue (cbDialogMain::hideLegacyKey, hideLegacy);
    return file->saveIfNeeded();
}

juce::File CorvaneBotDialog::getWorkFolder (bool forSendMode)
{
    auto* file = getSettingsFile();
    if (file == nullptr)
        return {};
    const auto path = file->getValue (forSendMode ? cbDialogMain::sendDirKey : cbDialogMain::receiveDirKey);
    // The absolute-path test comes before a juce::File is made from the text, because that class
    // expects a full path. The stored path may name a file, as filesDropped stores a dropped
    // file's whole path, and exists() accepts both.
    if (path.isEmpty() || !juce::File::isAbsolutePath (path) || !juce::File (path).exists())
        return Folders::userHome();
    return juce::File (path);
}

void CorvaneBotDialog::setWorkFolder (bool forSendMode, const juce::File& folder)
{
    if (auto* file = getSettingsFile())
        file->setValue (forSendMode ? cbDialogMain::sendDirKey : cbDialogMain::receiveDirKey, folder.getFullPathName());
}

//==============================================================================
void CorvaneBotDialog::addDevice (cbDevice* newDevice)
{
    if (newDevice == nullptr)
        return;
    deviceObjects.add (newDevice);
    // The object and its models are added together: selectDevice looks up the entry in deviceList,
    // and selectionTail then needs an object supporting that id.
    newDevice->appendSupportedModels (deviceList);
}

void CorvaneBotDialog::setToolVersion()
{
    toolVersionSet = true;
    toolMajor = 3;
    toolMinor = 0;
    toolRevision = 24;
    setButtonLabel (btnCopyright, buildAboutText());
}

juce::String CorvaneBotDialog::buildAboutText() const
{
    const int year = juce::Time::getCurrentTime().getYear();
    // With version 3, 0 and 24 the text ends in "Version 3.0.24."; the year is taken from the
    // clock on each call, not fixed.
    return juce::String (cbDialogMain::makerNotice) + " " + juce::String (year) + " Corvane-Bot Version" +
           juce::String::formatted (" %d.%d.%d.", toolMajor, toolMinor, toolRevision);
}

int CorvaneBotDialog::findDeviceListIndex (int modelId) const
{
    // Ids are compared as one byte, so 257 would find the entry with id 1; the first match wins.
    for (int i = 0; i < deviceList.size(); ++i)
        if (deviceList.getReference (i).modelId == static_cast<juce::uint8> (modelId))
            return i;
    return -1;
}

cbDevice* CorvaneBotDialog::findDeviceObject (int modelId) const
{
    for (auto* d : deviceObjects)
        if (d->isModelSupported (static_cast<juce::uint8> (modelId)))
            return d;
    return nullptr;
}

bool CorvaneBotDialog::selectDeviceAndPorts (const juce::String& inputIdentifier, const juce::String& outputIdentifier)
{
    // The old device is dropped before the lookup, so a failed lookup leaves the window with no
    // device selected.
    disconnect (true);
    const int index = findDeviceListIndex (zq3ModelId);
    if (index < 0)
        return false;
    selectedEntry = deviceList.getReference (index);
    setButtonLabel (ddDevice, selectedEntry.name);
    // The device is still null here, so openPorts asks for both ports. Its result is not used:
    // true from this method means the model was found, not that the ports opened.
    openPorts (inputIdentifier, outputIdentifier);
    selectionTail();
    return true;
}

bool CorvaneBotDialog::selectDevice (int modelId)
{
    disconnect (true);
    const int index = findDeviceListIndex (modelId);
    if (index < 0)
        return false;
    selectedEntry = deviceList.getReference (index);
    setButtonLabel (ddDevice, selectedEntry.name);
    // Where the user may choose ports, the model's default ports are opened by name; each
    // selection stops the link and starts it again if the port opens.
    if (portsSelectable)
    {
        selectInputPort (selectedEntry.defaultInputPort);
        selectOutputPort (selectedEntry.defaultOutputPort);
    }
    else
    {
        // The ports are the editor's: the device chosen again stays on them.
        juce::String in, out;
        link.getCurrentPortIdentifier (true, in);
        link.getCurrentPortIdentifier (false, out);
        openPorts (in, out);
    }
    selectionTail();
    return true;
}

void CorvaneBotDialog::selectionTail()
{
    currentModelId.store (selectedEntry.modelId);
    if (sliderBufDelay != nullptr)
        sliderBufDelay->setValue (selectedEntry.defaultBufferDelay, juce::dontSendNotification);
    // Set before setCommPortMode, which depends on it, and after the ports were opened, so from
    // here on only the ports this device needs count as required.
    device = findDeviceObject (selectedEntry.modelId);
    if (device != nullptr)
        link.setCommPortMode (device->usesCommPort());
    if (auto* offer = getFirmwareOffer())
    {
        offer->setDevice (device, selectedEntry.modelId, selectedEntry.name);
        // Ctrl held while choosing forces the firmware offer.
        if (device != nullptr && juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown())
            offer->forceFirmwareOffer (selectedEntry.modelId);
    }
}

bool CorvaneBotDialog::openPorts (const juce::String& inputIdentifier, const juce::String& outputIdentifier)
{
    const bool needsIn = device == nullptr || device->needsInputPort();
    const bool needsOut = device == nullptr || device->needsOutputPort();
    // Done even when the ports stay as they are, so choosing the same device again starts a new
    // identification.
    resetDeviceState();

    // The editor's ports are open already: the link keeps running on them.
    juce::String openIn, openOut;
    const bool inOpen = link.getCurrentPortIdentifier (true, openIn) && openIn == inputIdentifier;
    const bool outOpen = link.getCurrentPortIdentifier (false, openOut) && openOut == outputIdentifier;
    // A port the device does not need may be closed or different: for an output-only device the
    // output alone decides.
    if (link.isProcessing() && (inOpen || !needsIn) && (outOpen || !needsOut))
        return true;

    if (link.isProcessing())
        link.stopProcessing();
    link.closeInputPort();
    link.closeOutputPort();
    bool opened = true;
    // Each open call stands before && so that the output is still tried when the input failed; one
    // failure is enough to keep the link from starting.
    if (needsIn)
        opened = link.openPortByIdentifier (true, inputIdentifier) && opened;
    if (needsOut)
        opened = link.openPortByIdentifier (false, outputIdentifier) && opened;
    return opened && link.startProcessing (needsIn, needsOut);
}

bool CorvaneBotDialog::selectInputPort (const juce::String& name)
{
    resetDeviceState();
    if (link.isProcessing())
        link.stopProcessing();
    link.closeInputPort();
    // The "none" name ends here with the port closed and the link stopped, which is how disconnect
    // uses it; false is then the normal result.
    if (name.isEmpty() || name == cbDialogMain::noPortName)
        return false;
    if (!link.openInputPortByName (name))
        return false;
    return link.startProcessing (device == nullptr || device->needsInputPort(),
                                 device == nullptr || device->needsOutputPort());
}

bool CorvaneBotDialog::selectOutputPort (const juce::String& name)
{
    // Mirrors the input side: both ports share one running link, so changing either stops it and
    // forgets the identification.
    resetDeviceState();
    if (link.isProcessing())
        link.stopProcessing();
    link.closeOutputPort();
    if (name.isEmpty() || name == cbDialogMain::noPortName)
        return false;
    if (!link.openOutputPortByName (name))
        return false;
    return link.startProcessing (device == nullptr || device->needsInputPort(),
                                 device == nullptr || device->needsOutputPort());
}

void CorvaneBotDialog::disconnect (bool forgetDevice)
{
    // Ports are the editor's while the host does not let the user choose them.
    if (portsSelectable)
    {
        selectInputPort (cbDialogMain::noPortName);
        selectOutputPort (cbDialogMain::noPortName);
    }
    resetDeviceState();
    if (forgetDevice)
    {
        device = nullptr;
        selectedEntry = DeviceModelInfo();
        if (firmwareOffer != nullptr)
            firmwareOffer->setDevice (nullptr, DeviceModelInfo::noModel, {});
    }
}

void CorvaneBotDialog::resetDeviceState()
{
    // Clearing the flags together with the query markers lets the next connected tick ask for the
    // version and system information again.
    versionKnown = false;
    versionInfo = FirmwareVersionInfo();
    firmwareVersionText.clear();
    systemInfoKnown = false;
    systemInfo = DeviceSystemInfo();
    identified = false;
    followUpHandled = false;
    firmwareWait = false;
    versionQuery.clear();
    systemInfoQuery.clear();
    loadedData.reset();
    loadedPath.clear();
    loadedName.clear();
    fileKind = toolFileNone;
    firmwareReady = false;
    if (firmwareOffer != nullptr)
        firmwareOffer->resetDeviceState();
    setLabelText (labelConnected, {});

    // Only a transfer of the tool's own that has ended is cleared: an editor job's is its own.
    if (ownTransfer)
    {
        auto& sender = link.getSender();
        // A transfer still running keeps ownTransfer and busy, so its end can still be followed
        // and reported.
        if (!SysExMultiMsgTimer::isBusy (sender.getState()))
        {
            sender.resetState();
            ownTransfer = false;
            busy = false;
        }
    }
}

//==============================================================================
void CorvaneBotDialog::timerCallback() { tick(); }

void CorvaneBotDialog::tick()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto now = Clock::nowMs();

    // A link paused with its ports closed counts as open, so the pause is not taken for a lost
    // connection, which would reset the device.
    const bool pausedClosed = link.isPausedAndClosed();
    const bool inputOpen = pausedClosed || link.isInputOpen();
    const bool outputOpen = pausedClosed || link.isOutputOpen();
    const bool threadRunning = link.isProcessing();
    // Without a device neither port is required here, so a running link alone counts as connected;
    // openPorts takes the opposite view and wants both.
    const bool needsIn = device != nullptr && device->needsInputPort();
    const bool needsOut = device != nullptr && device->needsOutputPort();

    updateControls (inputOpen, outputOpen, needsIn, needsOut);
    updateProgress();

    const bool connected = threadRunning && (inputOpen || !needsIn) && (outputOpen || !needsOut);
    if (connected)
    {
        if (device != nullptr)
        {
            // The marker set by start() keeps the following ticks from posting the same query
            // again while its answer is awaited.
            if (device->queriesVersion() && !versionKnown && !versionQuery.isSet())
            {
                sendVersionQuery();
                versionQuery.start();
            }
            if (device->queriesSystemInfo() && !systemInfoKnown && !systemInfoQuery.isSet())
            {
                sendSystemInfoQuery();
                systemInfoQuery.start();
            }
            // Once per identification, when the description checks for firmware.
            if (auto* offer = getFirmwareOffer())
                offer->tick (multiFirmwarePanel != nullptr);
            if (identified && !followUpHandled)
            {
                juce::MidiMessage followUp;
                device->getAfterIdentifyMessage (versionInfo, followUp);
                if (SendPlan::isRealMessage (followUp))
                    sendRequest (followUp);
                // Set even when the device has no follow-up, so the question is asked once per
                // identification.
                followUpHandled = true;
            }
        }
        if (sendMode)
            sendStatusStep (now);
        else
            receiveStep (now);
    }
    else
    {
        // The end of an own transfer or backup that the lost port stopped is still told once.
        if (ownTransfer)
            sendStatusStep (now);
        if (!sendMode && busy)
            receiveStep (now);
        closePanels();
        // The reset comes after the two steps above, as it clears ownTransfer and busy once the
        // sender has stopped, and their end would then go untold.
        if (selectedEntry.modelId != DeviceModelInfo::noModel)
            resetDeviceState();
    }

    if (multiFirmwarePanel != nullptr)
        multiFirmwarePanel->setTransferState (identified, busy, firmwareWait);

    keepBoxesOnTop();
    // Last, because a handler may open a box whose modal loop ticks this window again; everything
    // above has then finished for this tick.
    processReplies();
}

void CorvaneBotDialog::keepBoxesOnTop()
{
    // A box modal over the tool must stay over its window. On a bare X display the framework's
    // own restacking after a click elsewhere (bringing the modal windows to the front) leaves
    // the tool's window over the box, and raising a window there does nothing without a window
    // manager: the two are restacked directly, on every tick while a box is up.
    if (!isBoxShowing() || !isShowing())
        return;
    auto* top = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    auto* window = getTopLevelComponent();
    if (top == nullptr || window == nullptr || top == window)
        return;
    auto* boxPeer = top->getPeer();
    auto* windowPeer = window->getPeer();
    // Equal peers mean the box lies inside the tool's own native window, where there is nothing to
    // restack.
    if (boxPeer == nullptr || windowPeer == nullptr || boxPeer == windowPeer)
        return;
#if JUCE_LINUX && JUCE_VERSION <= 0x70005
    // This framework's X11 toBehind stacks the calling window directly over the other one.
    boxPeer->toBehind (windowPeer);
#else
    windowPeer->toBehind (boxPeer);
#endif
    top->repaint();
}

//==============================================================================
void CorvaneBotDialog::onVersionReply (const FirmwareVersionInfo& info, const bool& ok)
{
    versionInfo = info;
    versionKnown = ok;
    versionQuery.clear();
    // A readable reply of another model sets versionKnown without identified, so the version is
    // not asked for again and the device stays unidentified until the next reset. An unreadable
    // one leaves versionKnown false, and the next connected tick asks again.
    if (ok && info.modelId == selectedEntry.modelId)
    {
        identified = true;
        juce::String model;
        info.getModelAndVersionText (model, firmwareVersionText);
        setLabelText (labelConnected, "Connected (FW: " + firmwareVersionText + ")");
    }
    else
        setLabelText (labelConnected, {});
    if (auto* offer = getFirmwareOffer())
        offer->setDeviceInfo (identified, versionInfo, firmwareVersionText, systemInfo);
    if (multiFirmwarePanel != nullptr)
        multiFirmwarePanel->setDeviceInfo (versionInfo, systemInfo);
}

void CorvaneBotDialog::onSystemInfoReply (const DeviceSystemInfo& info, const bool& ok)
{
    systemInfo = info;
    systemInfoKnown = ok;
    // Cleared on failure too, so with systemInfoKnown still false a connected tick repeats the
    // query.
    systemInfoQuery.clear();
    if (auto* offer = getFirmwareOffer())
        offer->setDeviceInfo (identified, versionInfo, firmwareVersionText, systemInfo);
}

void CorvaneBotDialog::onReply (SysExTransaction& request)
{
    if (device != nullptr)
        device->handleReply (request);
}

//==============================================================================
void CorvaneBotDialog::showMessage (const juce::String& text)
{
    // Only the latest text of a tick is shown.
    pendingMessage = text;
    messagePending = true;
    triggerAsyncUpdate();
}

void CorvaneBotDialog::handleAsyncUpdate()
{
    // A box is up: this text waits for it to close rather than be drawn over it.
    if (!messagePending || isBoxShowing())
        return;
    // Text and flag are cleared before the box opens: its modal loop can take in a new message,
    // which must not be wiped afterwards.
    messagePending = false;
    const auto text = pendingMessage;
    pendingMessage.clear();
    showBox (false, text);
}

void CorvaneBotDialog::showBox (bool warning, const juce::String& text)
{
    // The box may run a modal loop in which this window is deleted; the safe pointer tells, and no
    // member is touched after that.
    const juce::Component::SafePointer<CorvaneBotDialog> safeThis (this);
    ++boxDepth;
    UiServices::get().showMessage (warning ? UiServices::Icon::warning : UiServices::Icon::info, messageTitle, text,
                                   this);
    if (safeThis == nullptr)
        return;
    --boxDepth;
    // A message held back by handleAsyncUpdate has used up its trigger, so the last box to close
    // triggers it anew. Nested boxes count: with depth 2, closing one leaves 1 and the message
    // waits on.
    if (boxDepth == 0 && messagePending)
        triggerAsyncUpdate();
}

bool CorvaneBotDialog::isBoxShowing() const
{
    if (boxDepth > 0)
        return true;
    // Another part's box (a send dialog, the firmware offer's) over the window counts too.
    auto* top = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    // A modal component inside the tool, the tool itself and its top-level window do not count as
    // boxes.
    return top != nullptr && top != getTopLevelComponent() && !isParentOf (top) && top != this;
}

bool CorvaneBotDialog::mayClose()
{
    if (!busy)
        return true;
    // No member is read after the box, as the window may be gone by then.
    showBox (true, busyClosingText);
    return false;
}

//==============================================================================
bool CorvaneBotDialog::anyPanelShown() const noexcept
{
    return backupPanel != nullptr || shownFirmwarePanel() != nullptr || multiFirmwarePanel != nullptr;
}

cbFirmwarePanel* CorvaneBotDialog::shownFirmwarePanel() const noexcept
{
    return firmwareOffer != nullptr ? firmwareOffer->getFirmwarePanel() : nullptr;
}

void CorvaneBotDialog::showPanel (cbPanel& panel)
{
    // The offer shows the device's package panel here: its rows send through this window.
    if (auto* multi = dynamic_cast<cbMultiFirmwarePanel*> (&panel))
    {
        if (multiFirmwarePanel != nullptr && multiFirmwarePanel != multi)
            closeMultiFirmwarePanel();
        // Kept so that tick and onVersionReply can pass the panel the current state.
        multiFirmwarePanel = multi;
    }
    panel.setListener (this);
    addAndMakeVisible (panel);
    setStepControlsVisible (false);
    // JUCE can give keyboard focus only to a component that is on screen.
    if (&panel == shownFirmwarePanel() && isShowing())
        panel.grabKeyboardFocus();
}

void CorvaneBotDialog::closePanels()
{
    // Read before the pointers are cleared. multiFirmwarePanel is not closed here, and while it is
    // set the step controls are not brought back.
    const bool hadPanel = backupPanel != nullptr || shownFirmwarePanel() != nullptr;
    if (backupPanel != nullptr)
    {
        removeChildComponent (backupPanel);
        // Removing a child does not delete it: this window just lets go of the panel, which no
        // longer reports back here.
        backupPanel->clearListener();
        backupPanel = nullptr;
    }
    if (firmwareOffer != nullptr)
        firmwareOffer->closeFirmwarePanel();
    if (hadPanel && multiFirmwarePanel == nullptr)
        setStepControlsVisible (true);
}

void CorvaneBotDialog::closeMultiFirmwarePanel()
{
    if (multiFirmwarePanel == nullptr)
        return;
    removeChildComponent (multiFirmwarePanel);
    multiFirmwarePanel->clearListener();
    multiFirmwarePanel = nullptr;
    setStepControlsVisible (true);
}

void CorvaneBotDialog::panelAccepted (cbPanel* panel)
{
    // The offer's panels (offer and package) are its own to answer.
    if (firmwareOffer != nullptr && firmwareOffer->panelAccepted (panel))
        return;
    if (panel != nullptr && panel == backupPanel && device != nullptr)
    {
        // The description reads the chosen items from its panel before it goes.
        if (auto* session = getBackupSession())
        {
            session->setReceiveFolder (getWorkFolder (false).getFullPathName());
            session->begin();
            // busy follows the session, so a backup that did not start does not keep the window
            // from closing.
            busy = session->isBusy();
        }
        closePanels();
        return;
    }
    // The package panel is closed here only when it is the sole panel; with a backup or offer
    // panel up as well, closePanels takes those and leaves it.
    if (multiFirmwarePanel != nullptr && backupPanel == nullptr && shownFirmwarePanel() == nullptr)
        closeMultiFirmwarePanel();
    else
        closePanels();
}

void CorvaneBotDialog::panelDismissed (cbPanel* panel)
{
    if (firmwareOffer != nullptr && firmwareOffer->panelDismissed (panel))
        return;
    if (multiFirmwarePanel != nullptr && backupPanel == nullptr && shownFirmwarePanel() == nullptr)
        closeMultiFirmwarePanel();
    else
        closePanels();
}

//==============================================================================
void CorvaneBotDialog::buttonClicked (juce::Button* button)
{
    // With null ruled out, a widget that does not exist cannot match any comparison below.
    if (button == nullptr)
        return;
    for (int i = 0; i < 4; ++i)
        if (button == helpButtons[i])
            return openHelpLink (i);

    if (button == ddDevice)
        showDeviceMenu();
    else if (button == btnTabRecv)
        switchToReceiveMode();
    else if (button == btnTabSend)
        switchToSendMode();
    else if (button == btnCopyright)
        showReleaseNotes();
    else if (button == btnBrowse)
        browse();
    else if (button == btnBegin)
        beginTransfer();
    else if (button == btnShowFile)
        showFileOrFolder();
    else if (button == btnCancel)
        cancelCurrentTransfer();
    else if (button == btnFirmwareAvailable)
    {
        if (auto* offer = getFirmwareOffer())
            offer->showFirmwarePanel();
    }
    else if (button == btnFirmwareReady)
    {
        // The click's own modifiers: Ctrl-click saves the firmware.
        if (auto* offer = getFirmwareOffer())
            offer->saveFirmwareToFile (juce::ModifierKeys::currentModifiers.isCtrlDown());
    }
}

void CorvaneBotDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Clicks of the painted buttons come through buttonClicked; the updater reports to the offer.
    juce::ignoreUnused (source);
}

void CorvaneBotDialog::switchToReceiveMode()
{
    if (!sendMode)
        return;
    // A device without an input cannot serve Receive Mode, so it is forgotten along with its
    // selection.
    if (device != nullptr && !device->needsInputPort())
        disconnect (true);
    // The last transfer's end has been seen: Send Mode starts afresh next time.
    sendRun.clear();
    sendMode = false;
    repaint();
}

void CorvaneBotDialog::switchToSendMode()
{
    if (sendMode)
        return;
    closePanels();
    closeMultiFirmwarePanel();
    // The last backup's end has been seen: Receive Mode starts afresh next time.
    if (backupSession != nullptr)
        backupSession->clearOutcome();
    sendMode = true;
    repaint();
}

juce::String CorvaneBotDialog::noHelpAddressMessage (int index)
{
    return juce::String (noHelpAddressText) + "\nSet " + helpLinkKeys[index] +
           " in the editor's settings file (ZQ3-Edit.settings).";
}

void CorvaneBotDialog::openHelpLink (int index)
{
    // Trimmed first, so an address of blanks counts as not set and gets the hint on where to set
    // it, not the rule's reason.
    const auto address = editorSettings.getValue (helpLinkKeys[index]).trim();
    if (address.isEmpty())
    {
        showBox (false, noHelpAddressMessage (index));
        return;
    }
    // The settings file is outside input: its addresses pass the same rule as the support one.
    if (const auto reason = WebAddressRule::check (address); reason.isNotEmpty())
    {
        showBox (false, reason);
        return;
    }
    Shell::get().openUrl (juce::URL (address));
}

void CorvaneBotDialog::showDeviceMenu()
{
    juce::PopupMenu menu;
    const DeviceModelInfo* sendOnly = nullptr;
    for (const auto& entry : deviceList)
    {
        if (entry.modelId == cbDialogMain::menuSkippedModel)
            continue;
        if (entry.modelId == cbDialogMain::menuSendOnlyModel)
        {
            sendOnly = &entry;
            continue;
        }
        // The model id doubles as the menu item's id, so the choice goes straight to selectDevice.
        menu.addItem (entry.modelId, entry.name);
    }
    if (sendOnly != nullptr && sendMode)
    {
        menu.addSeparator();
        menu.addItem (sendOnly->modelId, sendOnly->name);
    }
    const int chosen = UiServices::get().showPopupMenu (menu, ddDevice);
    if (chosen != 0)
        selectDevice (chosen);
}

juce::String CorvaneBotDialog::readReleaseNotes (juce::ZipFile& archive)
{
    const int index = archive.getIndexOfFileName (releaseNotesEntry);
    if (index < 0)
        return {};
    std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (index));
    return in != nullptr ? in->readEntireStreamAsString() : juce::String();
}

void CorvaneBotDialog::showReleaseNotes()
{
    // The window deletes itself when closed and this pointer then turns null; while it is open it
    // is raised, not made twice.
    if (releaseNotesWindow != nullptr)
    {
        releaseNotesWindow->toFront (true);
        return;
    }
    // Built once and kept for later openings; the window does not own it, so closing leaves it
    // intact.
    if (releaseNotesView == nullptr)
        releaseNotesView = std::make_unique<cbDialogMain::ReleaseNotesView> (releaseNotes);
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Release Notes";
    options.dialogBackgroundColour = juce::Colour (cbDialogMain::releaseNotesBackground);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.content.setNonOwned (releaseNotesView.get());
    options.componentToCentreAround = this;
    releaseNotesWindow = options.launchAsync();
}

//==============================================================================
bool CorvaneBotDialog::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The open output is required in Receive Mode too, although a drop there just sets a folder;
    // two or more items are refused as a whole.
    return files.size() == 1 && link.isOutputOpen() && !busy && !firmwareWait && !anyPanelShown();
}

void CorvaneBotDialog::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHighlight = true;
    repaint();
}

void CorvaneBotDialog::fileDragMove (const juce::StringArray&, int, int) {}

void CorvaneBotDialog::fileDragExit (const juce::StringArray&)
{
    dropHighlight = false;
    repaint();
}

void CorvaneBotDialog::filesDropped (const juce::StringArray& files, int, int)
{
    dropHighlight = false;
    repaint();
    // The framework asks first, but a drop can also come straight from a test or a host.
    if (!isInterestedInFileDrag (files))
        return;
    const juce::File dropped (files[0]);
    if (!sendMode)
    {
        // In Receive Mode a folder becomes the place for backups; a file is ignored.
        if (dropped.isDirectory())
            setWorkFolder (false, dropped);
    }
    else if (dropped.existsAsFile())
    {
        // In Send Mode a file is loaded and its path remembered; a folder is ignored.
        openFileToSend (dropped.getFullPathName());
        setWorkFolder (true, dropped);
    }
}
