/*
 * Builds the main window (skinned title bar, screen content, size limits, saved bounds) and drives
 * its periodic work from one timer. Each tick delivers the device's notifications, compares the
 * link's state with `connected`, services the panels accordingly, then handles a requested pause
 * and the deferred actions. Pause requests and action codes are just noted when they arrive; a
 * later tick carries them out. Commands go through the context's command target when there is one.
 * canClose winds the link and panels down and stores the window state; the destructor then
 * detaches the window from the objects that point to it.
 */
#include "MainAppWindow.h"

#include "MainTimerSteps.h"
#include "PausedCommContent.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "app/menus/MenuBarHost.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/ZQ3DeviceEnumerator.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/picker/PickerWindow.h"
#include "editors/ScreenHost.h"
#include "editors/frame/UndoManagerClient.h"
#include "librarian/VekManageDialog.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "tools/preferences/PreferencesDialog.h"
#include "updates/ZQ3AutoUpdateThread.h"
#include "updates/windows/ORBAutoUpdateView.h"
#include "updates/windows/ORBFirmwareUpdateView.h"
#include "updates/windows/ServiceWaitWindow.h"

#include <cstdlib>

namespace
{
constexpr int textCloseManagerFirst = 99;
}

//==============================================================================
MainAppWindow::MainAppWindow (const juce::String& title, ApplicationContext& c)
    : juce::DocumentWindow (title, juce::Colour (backgroundColour), juce::DocumentWindow::allButtons, true)
    , context (c)
{
    // Plain pointers into the context, which keeps the objects and must outlive this window.
    // Several may be null, so the methods below test them before use.
    configuration = context.configuration.get();
    deviceManager = context.deviceManager.get();
    textStore = context.textStore.get();
    skinManager = context.skinManager.get();
    link = context.getLink();
    deviceLockHolder = context.deviceLockHolder.get();

    setUsingNativeTitleBar (false);
    buildTitleBar();

    setColour (juce::TabbedComponent::backgroundColourId, juce::Colours::black);
    setResizable (true, true); // a corner resizer: the border is 1

    const int b = getBorderThickness().getLeft();
    // The outer size at which the content has exactly its design size. With a border of 1 and a
    // title bar of 30 that is the design width plus 2 and the design height plus 32.
    defaultWidth = MainContentComponent::designWidth + 2 * b;
    defaultHeight = MainContentComponent::designHeight + getTitleBarHeight() + 2 * b;

    // The window's own ratio would cut the screen's bottom off when it shrinks (and leave a
    // strip when it grows): the title bar does not zoom with the screen.
    constrainer = std::make_unique<ORBAspectRatioConstrainer> (
        MainContentComponent::designWidth, MainContentComponent::designHeight,
        juce::BorderSize<int> (getTitleBarHeight() + b, b, b, b));
    // The amounts are for top, left, bottom and right. The top one exceeds any window height, so
    // the title bar cannot be dragged off the upper edge; at the other edges 16 or 24 pixels must
    // stay on screen.
    constrainer->setMinimumOnscreenAmounts (65536, 16, 24, 16);
    const auto quarter = [] (int v) { return v / 4 >= 1 ? v / 4 : 0; };
    constrainer->setMinimumSize (quarter (defaultWidth), quarter (defaultHeight));
    // Without a primary display the default size serves as the limit.
    const auto monitor = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr
                             ? juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea
                             : juce::Rectangle<int> (defaultWidth, defaultHeight);
    // jmax keeps the maximum from falling below the minimum on a very small monitor, where the two
    // limits would contradict each other.
    constrainer->setMaximumSize (juce::jmax (constrainer->getMinimumWidth(), monitor.getWidth()),
                                 juce::jmax (constrainer->getMinimumHeight(), monitor.getHeight()));
    setConstrainer (constrainer.get());

    // Every command of the target, with its default keys.
    auto* commands = context.commandManager.get();
    auto* target = context.commandTarget;
    if (commands != nullptr && target != nullptr)
    {
        // The commands are registered before the menu bar is built and before the key mappings are
        // reset: the reset takes its default keys from the registered commands.
        commands->setFirstCommandTarget (target);
        commands->registerAllCommandsForTarget (target);
    }

    // The window owns the content from here on; `content` is a second, typed pointer to it. The
    // false keeps the window from resizing itself to the content.
    content = new MainContentComponent (this, &context);
    setContentOwned (content, false);

    content->menuBar = std::make_unique<MenuBarHost> (ZQ3MenuBarModel::Sources::fromContext (&context));
    content->hostMenuBar();
    // Hosting the menu bar does not change the content's size, so the layout is run by hand.
    content->resized();

    if (target != nullptr)
    {
        // The target now holds pointers to this window and to a child of its content; the
        // destructor sets all three back to null.
        target->setPanels (this);
        target->setMainWindow (this);
        target->setDeviceFinder (content->getDeviceFinder());
    }
    if (commands != nullptr)
    {
        commands->getKeyMappings()->resetToDefaultMappings();
        addKeyListener (commands->getKeyMappings());
    }
    // Centred at the default size first, because restoreWindowState returns without touching the
    // bounds when the saved text is empty or unusable.
    centreWithSize (defaultWidth, defaultHeight);

    restoreWindowState();

    if (deviceManager != nullptr && configuration != nullptr)
    {
        // The list is emptied before the saved one is loaded; canClose writes it back to the same
        // setting.
        deviceManager->clearRecentPresets();
        deviceManager->loadRecentPresets (configuration->presetMru);
    }
    if (deviceManager != nullptr)
        deviceManager->addChangeListener (this);
    context.getDataHooks().setDeferredActionQueue (this);
    offerDeviceChoice();

    updateConnectionStatus();
    setVisible (true);
    // Started last, so the first tick finds the content, the command target and the restored
    // bounds in place.
    startTimer (timerIntervalMs);
}

MainAppWindow::~MainAppWindow()
{
    // First of all, so that no tick runs on a half-dismantled window.
    stopTimer();
    // The quiet check may wait on a silent server: its request is ended first, so the
    // thread ends within a second rather than at the request's time-out.
    if (oneShotTask != nullptr)
        oneShotTask->cancel();
    // The key mappings belong to the command manager, which outlives this window, so the window
    // lets go of them here.
    if (auto* commands = context.commandManager.get())
        removeKeyListener (commands->getKeyMappings());
    if (auto* target = context.commandTarget)
    {
        target->setPanels (nullptr);
        target->setMainWindow (nullptr);
        target->setDeviceFinder (nullptr);
    }
    context.getDataHooks().setDeferredActionQueue (nullptr);
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
    // The title bar's parts leave the window before the lamps and the label are deleted. The
    // buttons belong to the look-and-feel and are merely detached.
    removeTitleBarChildren();
    statusLabel.reset();
    connectedLamp.reset();
    disconnectedLamp.reset();
    serviceWait.reset();
    firmwareCheck.reset();
    dropUpdateObject(); // cancels a download; nothing is written
    oneShotTask.reset();
    // Deletes the owned content now, while this class's members still exist; left to the base
    // class destructor, it would go after them.
    clearContentComponent();
}

//==============================================================================
void MainAppWindow::buildTitleBar()
{
    auto& skinLook = context.lookAndFeel;
    if (skinLook.titleBarHeight > 0)
        setTitleBarHeight (skinLook.titleBarHeight);

    // The skin may leave out a button, hence the null test. The two arrays are filled together and
    // share their index, which resized relies on.
    for (auto* button : {skinLook.viewSizeButton.get(), skinLook.settingsButton.get(), skinLook.pauseButton.get()})
    {
        if (button == nullptr)
            continue;
        button->addListener (this);
        titleButtons.add (button);
        titleButtonOffsets.add (button->getX()); // offsets from the title bar's right end
        // The call names Component because ResizableWindow's own version warns in debug builds
        // about children added beside the content component.
        Component::addAndMakeVisible (button);
    }

    auto* section = skinManager != nullptr ? skinManager->getSection ("TitlebarSkin") : nullptr;
    // A skin without this section gives no lamps and no status label; the code that uses them
    // tests for null.
    if (section == nullptr)
        return;

    // Makes a lamp from the widget's image path: the skin's drawable when it has one, otherwise
    // the image under that key wrapped in a DrawableImage. The caller owns the result. The lambda
    // captures `this` and is used only within this method.
    const auto lamp = [this] (const juce::XmlElement& widget) -> std::unique_ptr<juce::Drawable>
    {
        const auto path = widget.getStringAttribute ("image");
        std::unique_ptr<juce::Drawable> drawable (skinManager->getDrawable (path, true));
        if (drawable == nullptr && path.isNotEmpty())
        {
            auto image = std::make_unique<juce::DrawableImage>();
            image->setImage (skinManager->getImage (SkinManager::imageKey (path)));
            drawable = std::move (image);
        }
        if (drawable == nullptr)
            return drawable; // no art named: no indicator
        drawable->setTopLeftPosition (widget.getIntAttribute ("positionX"), widget.getIntAttribute ("positionY"));
        // Clicks pass through to the title bar, so the window can still be dragged by the spot
        // where a lamp lies.
        drawable->setInterceptsMouseClicks (false, false);
        return drawable;
    };

    readNamedWidgets (*section,
                      {
                          {"svgConnected",
                           [&] (const juce::XmlElement& w)
                           {
                               // A second widget of the same name replaces the first, which must
                               // leave the window before the assignment deletes it.
                               if (connectedLamp != nullptr)
                                   removeChildComponent (connectedLamp.get());
                               connectedLamp = lamp (w);
                               // Added hidden, while the other lamp is added visible: the title
                               // bar shows "not connected" until setConnected switches the pair.
                               if (connectedLamp != nullptr)
                                   Component::addChildComponent (connectedLamp.get());
                           }},
                          {"svgDisonnected",
                           [&] (const juce::XmlElement& w)
                           {
                               if (disconnectedLamp != nullptr)
                                   removeChildComponent (disconnectedLamp.get());
                               disconnectedLamp = lamp (w);
                               if (disconnectedLamp != nullptr)
                                   Component::addAndMakeVisible (disconnectedLamp.get());
                           }},
                          {"labelConnectedStatus",
                           [&] (const juce::XmlElement& w)
                           {
                               LabelProps props;
                               readLabelProps (skinManager, &w, props);
                               if (statusLabel != nullptr)
                                   removeChildComponent (statusLabel.get());
                               statusLabel = createLabel (props);
                               if (statusLabel != nullptr)
                               {
                                   // Like the lamps, the text must not catch the mouse in the
                                   // title bar.
                                   statusLabel->setInterceptsMouseClicks (false, false);
                                   Component::addAndMakeVisible (statusLabel.get());
                               }
                           }},
                      });
}

void MainAppWindow::removeTitleBarChildren()
{
    // Runs from canClose and again from the destructor. The second run finds the arrays empty, and
    // removing a component that is no longer a child does nothing. The entries are safe pointers,
    // so a button deleted meanwhile is skipped.
    for (auto& button : titleButtons)
        if (auto* b = button.getComponent())
        {
            b->removeListener (this);
            // A button that has been given another parent stays there.
            if (b->getParentComponent() == this)
                removeChildComponent (b);
        }
    titleButtons.clear();
    titleButtonOffsets.clear();
    for (auto* child :
         std::initializer_list<juce::Component*>{connectedLamp.get(), disconnectedLamp.get(), statusLabel.get()})
        if (child != nullptr)
            removeChildComponent (child);
}

juce::Rectangle<int> MainAppWindow::placeRestoredBounds (juce::Rectangle<int> restored,
                                                         const juce::Array<juce::Rectangle<int>>& displayAreas,
                                                         juce::Rectangle<int> mainArea)
{
    // Touching one display is enough to keep the bounds as they are, even when most of the window
    // lies outside.
    for (const auto& area : displayAreas)
        if (area.intersects (restored))
            return restored;
    // Cut to the main area's size, then centred. With a main area of 1920 by 1080 at the origin, a
    // 1000 by 700 window saved at 2500, 100 for an unplugged display comes back at 460, 190 in its
    // old size.
    const auto size = restored.withZeroOrigin().getIntersection (mainArea.withZeroOrigin());
    return size.withCentre (mainArea.getCentre());
}

void MainAppWindow::restoreWindowState()
{
    if (configuration == nullptr || configuration->mainWindowState.isEmpty())
        return;

    // Outside input: text that does not parse keeps the design size; bounds that lie on
    // no display (one that was unplugged) are centred on the main display.
    juce::StringArray tokens;
    // The text reads "x y w h", with "fs" in front for full screen, split at white space. Tokens
    // after the fourth number are ignored.
    tokens.addTokens (configuration->mainWindowState, false);
    tokens.removeEmptyStrings();
    tokens.trim();
    // Indexing an empty StringArray gives an empty string, so text of nothing but spaces gets past
    // this line and fails the count below.
    const bool fullScreen = tokens[0].startsWithIgnoreCase ("fs");
    const int first = fullScreen ? 1 : 0;
    if (tokens.size() < first + 4)
        return;
    // getIntValue would turn a word into 0 without complaint, so the characters are checked first.
    for (int i = first; i < first + 4; ++i)
        if (!tokens[i].containsOnly ("-0123456789"))
            return;
    juce::Rectangle<int> restored (tokens[first].getIntValue(), tokens[first + 1].getIntValue(),
                                   tokens[first + 2].getIntValue(), tokens[first + 3].getIntValue());
    // A width or height of zero or less is refused here, before it can reach the window.
    if (restored.isEmpty())
        return;

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* primary = displays.getPrimaryDisplay();
    if (primary != nullptr)
    {
        juce::Array<juce::Rectangle<int>> areas;
        for (const auto& d : displays.displays)
            areas.add (d.userArea);
        restored = placeRestoredBounds (restored, areas, primary->userArea);
    }
    // The text is rebuilt from the checked numbers, not passed on as it was saved. The "fs" mark
    // survives even when the bounds were moved.
    if (!restoreWindowStateFromString ((fullScreen ? "fs " : "") + restored.toString()))
        return;

    const auto* display = displays.getDisplayForRect (getBounds());
    if (display == nullptr)
        return;
    // The window may still be larger than the display it landed on, for instance after a change of
    // resolution. It is then fitted to the monitor by command.
    if (getWidth() > display->userArea.getWidth() || getHeight() > display->userArea.getHeight())
    {
        // The call runs later from the message loop, after the constructor that leads here has
        // returned; the safe pointer covers a window deleted before then.
        juce::Component::SafePointer<MainAppWindow> safe (this);
        juce::MessageManager::callAsync (
            [safe]
            {
                if (safe != nullptr)
                    safe->performCommand (CommandIds::fullScreen);
            });
    }
}

//==============================================================================
void MainAppWindow::queueDeferredAction (int code) { deferred.queue (code); }

void MainAppWindow::requestPauseToggle()
{
    // Sets a flag for the next tick. Two requests before that tick make one toggle, not two, and
    // without a link the request is dropped.
    if (link != nullptr)
        pauseTogglePending = true;
}

int MainAppWindow::getNotificationCode() const
{
    const juce::ScopedLock sl (notificationLock);
    return notificationCode;
}

void MainAppWindow::notifyListeners()
{
    {
        // The lock covers the store alone and is released before the message goes out. The code is
        // set first, so a listener that asks getNotificationCode in its callback finds it.
        const juce::ScopedLock sl (notificationLock);
        notificationCode = ScreenHost::pauseChangedNotice;
    }
    sendChangeMessage();
}

//==============================================================================
void MainAppWindow::timerCallback()
{
    // A modal box inside a tick (a message of the notifications, a firmware alert, a
    // question) runs a nested loop in which this timer fires again: that tick does nothing,
    // so nothing is handled twice or out of order.
    if (inTick)
        return;
    // The setter puts the flag back on leaving the scope, however runTick ends; a flag left set
    // would silence every later tick.
    const juce::ScopedValueSetter<bool> guard (inTick, true);
    runTick();
}

void MainAppWindow::runTick()
{
    JUCE_ASSERT_MESSAGE_THREAD
    collectOneShotTask();
    // Read once, so the polling intervals and the deferred actions at the end of the tick go by
    // the same answer. A tool closed during the tick counts from the next one.
    const bool toolOpen = isBackupToolOpen();

    // Stays false when there is no link or communications are suspended, as checkConnection then
    // returns before asking the link.
    bool linkPaused = false;
    if (link != nullptr && deviceManager != nullptr)
    {
        MainTimerSteps::deliverNotifications (*deviceManager, *deviceManager);
        checkVersionQueryEnd();
        // Comes before servicePanels, which passes the `connected` that this call may have changed
        // on to the panels.
        checkConnection (linkPaused);
        servicePanels();
        // Stays set until the content reports success, so the return is tried again on each
        // connected tick.
        if (returnToKeptBlock && connected && content != nullptr)
            returnToKeptBlock = !content->returnToKeptBlock();
        if (pauseTogglePending)
            handlePauseToggle();
    }

    updatePollingIntervals (linkPaused, toolOpen);
    runDeferredActions (toolOpen);
}

// Takes effect at the next tick, where checkConnection reports a suspended link as disconnected
// and leaves its ports alone. The shown block has to be kept here, before that tick closes panels.
// Repeating a call with the same value does nothing further.
void MainAppWindow::setCommSuspended (bool suspended)
{
    // Whoever suspends takes the link from a window that may be showing the user's work:
    // the block it shows is kept for when the device is back.
    if (suspended && !commSuspended && connected && content != nullptr)
        content->keepShownBlock();
    // The suspension ends with ports chosen or kept: the timer may try them again.
    if (!suspended && commSuspended)
        reopeningStopped = false;
    commSuspended = suspended;
}

void MainAppWindow::checkConnection (bool& linkPaused)
{
    if (commSuspended)
    {
        setConnected (false);
        return;
    }

    linkPaused = link->isPaused();
    // Both ports open and the link processing means there is nothing to reopen, but it counts as
    // connected only if arePortsOpen agrees.
    if (link->isInputOpen() && link->isOutputOpen() && link->isProcessing())
    {
        setConnected (link->arePortsOpen());
        return;
    }

    setConnected (false);
    // Two separate tests, not an else: watchForReplug may clear the flag, and the ports are then
    // reopened in this same tick.
    if (reopeningStopped)
        watchForReplug();
    if (!reopeningStopped)
        reopenPorts();
}

void MainAppWindow::watchForReplug()
{
    if (configuration == nullptr || configuration->midiIn.isEmpty())
        return;
    const auto now = Clock::nowMs();
    // Limits the search to once per second: after a check at 5000, a tick at 5999 returns and one
    // at 6000 goes on. The absolute value lets a clock that was set back far enough count as time
    // passed.
    if (std::llabs (static_cast<long long> (Clock::elapsed (lastReplugCheck, now))) < 1000)
        return;
    lastReplugCheck = now;
    // The lists are refreshed before the lookup, which would otherwise go by the ports known
    // earlier. A port found missing is remembered in `savedPortGone`; when it is found again,
    // reopening resumes.
    link->refreshPortLists();
    // Looked for as reopening looks for it: a saved name may be part of the port's name.
    if (!link->getPortManager().isInputPortFound (configuration->midiIn, false))
        savedPortGone = true;
    else if (savedPortGone)
        reopeningStopped = false;
}

void MainAppWindow::reopenPorts()
{
    if (link == nullptr || configuration == nullptr || deviceLockHolder == nullptr)
        return;

    // Built afresh from the settings for each attempt, so a port the user has just chosen is used
    // without a restart.
    SavedPortChoice choice;
    choice.inputName = configuration->midiIn;
    choice.outputName = configuration->midiOut;
    choice.inputIndex = configuration->inputPortIndex;
    choice.outputIndex = configuration->outputPortIndex;
    choice.openByIndex = configuration->openPortsByIndex != 0;
    // The reopener keeps to one attempt per 1000 ms itself.
    reopener.tick (*link, *deviceLockHolder, choice);
    // The choice is read again after the attempt: if it no longer asks for opening by index,
    // neither does the setting, and the next attempt goes by name.
    if (!choice.openByIndex)
        configuration->openPortsByIndex = 0;
}

void MainAppWindow::setConnected (bool isNowConnected)
{
    // Every tick: the preferences' port marks follow the ports continuously.
    if (auto* preferences = getPreferencesDialog())
        preferences->updateMidiPortStatus();

    // This block is for changes; the code after it runs on every call. `connected` is assigned
    // further down and only while no update window shows, so until then the block is entered again
    // on each tick.
    if (isNowConnected != connected)
    {
        if (deviceManager != nullptr)
            deviceManager->setConnected (isNowConnected);

        // The lamps switch only as a pair; the status text follows whatever lamps the skin has.
        if (connectedLamp != nullptr && disconnectedLamp != nullptr)
        {
            connectedLamp->setVisible (isNowConnected);
            disconnectedLamp->setVisible (!isNowConnected);
        }
        if (!isNowConnected)
        {
            // The version known so far belonged to the device that went, and the status text is
            // renewed without it. On a new connection the version is asked for below.
            deviceVersionKnown = false;
            updateConnectionStatus();
        }

        // While the update window shows, the change waits: the next tick tries again.
        if (!isUpdateWindowShowing())
        {
            // The query stands first so that it is always sent; with the operands swapped, a wait
            // already under way would skip it. A query that returns false does not cancel an
            // earlier wait.
            if (isNowConnected && deviceManager != nullptr)
                awaitingVersion = deviceManager->queryDeviceVersion() || awaitingVersion;
            connected = isNowConnected;
            if (content != nullptr)
                content->setGridConnected (isNowConnected);

            if (!isNowConnected)
            {
                // Queued actions belong to the device that went: a definitions read would wait
                // for an end that never comes.
                deferred.clear();
                awaitingVersion = false;
                if (content != nullptr)
                {
                    content->closeModalPanels (false, false);
                    content->hideQuickBuildAndScenePanels();
                }
            }
        }
    }

    // The sharing window: a lost device resets its browser and closes it.
    if (content != nullptr)
        content->setSharingConnected (isNowConnected);

    // The panels follow the connection state here as they are built. A lost connection ends
    // the pause: the pause command is performed whatever its state in the menus.
    if (!isNowConnected && content != nullptr)
        if (auto* panel = content->getPausedPanel(); panel != nullptr && panel->isVisible())
            performCommand (CommandIds::pauseCommunications);

    // A lost device ends an idle backup tool; a running transfer first tells its own end.
    if (!isNowConnected && content != nullptr && content->isBackupToolOpen() && !content->isBackupToolBusy())
    {
        content->closeBackupToolWindow();
        performCommand (CommandIds::expertViewOff);
    }
}

bool MainAppWindow::openPresetSharingWindow (const FirmwareVersionInfo& version, const DeviceSystemInfo& system,
                                             juce::uint16 presetNumberOffset, const juce::Array<int>& productIds)
{
    return content != nullptr && content->openPresetSharingWindow (version, system, presetNumberOffset, productIds);
}

ControlUnitContent* MainAppWindow::getControlStrip() const
{
    return content != nullptr ? content->getControlStrip() : nullptr;
}

void MainAppWindow::servicePanels()
{
    // The panels are given the member `connected`, not the link's momentary state. While an update
    // window holds a change back, they go on with the old state.
    JUCE_ASSERT_MESSAGE_THREAD
    if (deviceManager != nullptr)
        deviceManager->tick (!connected);
    if (content != nullptr)
        if (auto* picker = content->getPicker())
            picker->syncCabLockWithShift();
    if (content != nullptr)
    {
        content->tickControlStrip (connected);
        content->updateEditorPanels (connected);
        content->serviceGrid (connected);
        content->serviceToolPanels (connected);
        content->serviceBuildPanels (connected);
        content->serviceModifierDialog (connected);
    }
    // The other panels' update cycles (connected) or request polls (not) follow here.
}

void MainAppWindow::handlePauseToggle()
{
    // The verdict depends on an open modal panel and on the job at the head of the device
    // manager's queue. "Wait" leaves the request pending, so the next tick decides again.
    const auto verdict = MainTimerSteps::decidePause (findVisibleModalPanel() != nullptr,
                                                      deviceManager != nullptr ? deviceManager->getHeadJob() : nullptr);
    if (verdict == MainTimerSteps::PauseVerdict::wait)
        return;

    // Cleared for a refusal as well, or the message would come back on every tick.
    pauseTogglePending = false;
    if (verdict == MainTimerSteps::PauseVerdict::refuse)
    {
        // The English text stays when there is no text store; otherwise the store may replace it
        // with the text of id 98.
        juce::String text ("Communications can only be paused from the ZQ3-Edit home screen.");
        if (textStore != nullptr)
            textStore->getLocalisedText (98, text);
        showBubbleMessage (text);
        return;
    }

    // The new state is the opposite of the link's own, not of the button's, which is merely set to
    // match below.
    const bool pause = !link->isPaused();
    // On resuming, a device lock that cannot be had again leaves everything as it was: the link
    // stays paused, the panel stays up and the button keeps its state.
    if (!updateDeviceLockForPause (pause))
        return;

    link->setPaused (pause);
    showPausePanel (pause);
    // With a notification JUCE would send a click, and buttonClicked would ask for the next
    // toggle.
    if (auto* button = context.lookAndFeel.pauseButton.get())
        button->setToggleState (pause, juce::dontSendNotification);
    notifyListeners();
}

bool MainAppWindow::updateDeviceLockForPause (bool pause)
{
    if (deviceLockHolder == nullptr || link == nullptr)
        return false;
    if (pause)
    {
        // A pause gives the lock up, so another holder can take the device meanwhile; resuming has
        // to acquire it anew and can fail.
        releaseDeviceLock (*deviceLockHolder);
        return true;
    }

    juce::String inputName, outputName;
    link->getPausedPortName (true, inputName);
    link->getPausedPortName (false, outputName);
    // The name kept for the pause comes first, and the link's current port name is asked for only
    // when that is empty. A failed lookup clears the text, so nothing half-filled reaches the
    // lock.
    if (inputName.isEmpty() && !link->getInputPortName (true, inputName))
        inputName.clear();
    if (outputName.isEmpty() && !link->getOutputPortName (true, outputName))
        outputName.clear();
    // Model 0 is passed when there is no device manager.
    const auto model = deviceManager != nullptr ? deviceManager->getConnectedModel() : juce::uint8 (0);
    return acquireDeviceLock (*deviceLockHolder, model, inputName, outputName, true);
}

void MainAppWindow::updatePollingIntervals (bool linkPaused, bool toolOpen)
{
    // Written on every tick from the two current states, so nothing has to be undone when the
    // pause or the tool ends.
    if (configuration != nullptr)
        MainTimerSteps::writePollingIntervals (*configuration, linkPaused, toolOpen);
}

void MainAppWindow::runDeferredActions (bool toolOpen)
{
    // carryOutAction sets this mark when a software check finds the update window open. The check
    // stays current and is made here once the window is gone. If the queue was cleared meanwhile,
    // by a lost connection for example, the mark is dropped with it.
    if (deferred.getCurrent() != DeferredActions::checkSoftwareUpdate)
        softwareCheckWaiting = false;
    else if (softwareCheckWaiting && !isUpdateWindowShowing())
    {
        softwareCheckWaiting = false;
        checkSoftwareUpdate();
    }

    const bool definitionsRunning =
        deviceManager != nullptr && deviceManager->getJob (DeviceJob::queryAllParamDefinitions).isRunning();
    // Comes before startNext, so an action whose end is noticed now makes room for the next one in
    // the same tick. It also runs while the tool is open.
    deferred.checkCompletion (definitionsRunning, toolLaunchedForFirmware, toolOpen);

    // The tool has the link to itself: a definitions read or a check waits until it closes.
    if (toolOpen)
        return;
    // Code 0 means that an action is still current or that none is queued.
    if (const int code = deferred.startNext(); code != 0)
        carryOutAction (code);
}

void MainAppWindow::carryOutAction (int code)
{
    // A known code is started here, not completed: it stays current, and blocks the queue, until
    // complete or checkCompletion ends it.
    switch (code)
    {
        case DeferredActions::readAllDefinitions:
            // Without a device manager the action still ends: the next tick sees no definitions
            // job running and checkCompletion releases it.
            if (deviceManager != nullptr)
                deviceManager->queryAllParamDefinitions();
            break;
        case DeferredActions::checkSoftwareUpdate:
            // A new check would replace the object that the update window shows.
            if (isUpdateWindowShowing())
                softwareCheckWaiting = true;
            else
                checkSoftwareUpdate();
            break;
        case DeferredActions::backgroundUpdateCheck:
            startBackgroundUpdateCheck();
            break;
        case DeferredActions::checkFirmwareUpdate:
            checkFirmwareUpdate();
            break;
        default:
            // An unknown code is completed at once. Nothing else would end it, and the queue would
            // stand still.
            deferred.complete (code);
            break;
    }
}

//==============================================================================
bool MainAppWindow::canClose()
{
    // The one refusal, made before anything is changed. Past this point the link is paused, panels
    // close and the timer stops, so this is no mere question: call it only when the program is
    // about to quit.
    if (isManagerVisible())
    {
        juce::String text ("Please close Manage Presets/Cabs before exiting the application.");
        if (textStore != nullptr)
            textStore->getLocalisedText (textCloseManagerFirst, text);
        UiServices::get().showMessage (UiServices::Icon::warning, "ZQ3-Edit", text, this);
        return false;
    }
    if (configuration != nullptr)
        configuration->clearPollingIntervals();
    if (link != nullptr)
    {
        // Paused before the purge is requested, so the link is already at rest when its queue is
        // to be emptied.
        link->setPaused (true);
        link->requestPurge();
    }
    if (content != nullptr)
    {
        content->closeModalPanels (true, true);
        content->closePresetSharingWindow(); // stores its window state
    }

    // The timer stops and one last tick is made by hand, which still delivers waiting
    // notifications. When canClose itself runs in a message loop nested in a tick, `inTick` turns
    // this call into nothing.
    stopTimer();
    timerCallback();

    removeTitleBarChildren();

    if (configuration != nullptr)
    {
        // Put into the configuration now, while the window still has its bounds; the application's
        // shutdown saves the settings afterwards. restoreWindowState reads this text at the next
        // start.
        configuration->mainWindowState = getWindowStateAsString();
        if (deviceManager != nullptr)
            deviceManager->saveRecentPresets (configuration->presetMru);
    }
    if (deviceManager != nullptr)
        deviceManager->saveEffectDefinitionsIfChanged();
    return true;
}

//==============================================================================
void MainAppWindow::performCommand (int commandId)
{
    // With a target, every command takes the same path as the menus and keys. The switch below
    // serves a window without one and covers only what the window can do itself.
    if (auto* target = context.commandTarget)
    {
        target->invokeCommand (commandId);
        return;
    }

    switch (commandId)
    {
        case CommandIds::pauseCommunications:
            requestPauseToggle();
            break;
        case CommandIds::normalSize:
            restoreNormalSize();
            break;
        case CommandIds::fullScreen:
            fitToMonitorArea();
            break;
        default:
            break; // the preferences need the command target
    }
}

void MainAppWindow::buttonClicked (juce::Button* button)
{
    auto& skinLook = context.lookAndFeel;
    // The buttons belong to the look-and-feel and are told apart by address. Each click becomes a
    // command, so a button does the same as its menu item.
    if (button == skinLook.settingsButton.get())
        performCommand (CommandIds::showPreferences);
    else if (button == skinLook.viewSizeButton.get())
        performCommand (CommandIds::normalSize);
    else if (button == skinLook.pauseButton.get())
        performCommand (CommandIds::pauseCommunications);
}

void MainAppWindow::closeButtonPressed()
{
    // The window does not close itself; the application decides whether to quit.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

// Replaces DocumentWindow's own full-screen toggle with the program's command.
void MainAppWindow::maximiseButtonPressed() { performCommand (CommandIds::fullScreen); }

void MainAppWindow::resized()
{
    const auto border = getBorderThickness();
    // The buttons' skin positions count from the title bar's right end. In a window 1002 wide with
    // borders of 1 the base is 1000, so an offset of -120 puts a button at 880. Kiosk mode has no
    // border, and the buttons then count from 0.
    const int base = isKioskMode() ? 0 : getWidth() - border.getLeftAndRight();
    for (int i = 0; i < titleButtons.size(); ++i)
        if (auto* b = titleButtons.getReference (i).getComponent())
            b->setTopLeftPosition (base + titleButtonOffsets[i], b->getY());
    // The base class gives the content the whole inner area; the step after it shrinks that to the
    // screen's proportions, so it has to come second.
    juce::DocumentWindow::resized();

    // The corner keeps the screen's proportions, but a size set from outside (the window
    // manager, full screen on a monitor of other proportions) need not: the screen then fits
    // both ways, centred, rather than zooming to the width and losing its bottom.
    if (auto* shown = getContentComponent())
        shown->setBounds (fitScreenInto (shown->getBounds()));
}

juce::Rectangle<int> MainAppWindow::fitScreenInto (juce::Rectangle<int> area)
{
    constexpr auto w = MainContentComponent::designWidth;
    constexpr auto h = MainContentComponent::designHeight;
    // An empty area, which a very small window can give, is returned as it is.
    if (area.isEmpty())
        return area;
    // The width rounded down; the height up (within the area), so the zoomed screen's last
    // row still lies inside the content.
    const int width = juce::jmin (area.getWidth(), static_cast<int> ((juce::int64)area.getHeight() * w / h));
    const int height = juce::jmin (area.getHeight(), static_cast<int> (((juce::int64)width * h + w - 1) / w));
    return juce::Rectangle<int> (width, height).withCentre (area.getCentre());
}

juce::Rectangle<int> MainAppWindow::findMonitorUserArea (juce::Rectangle<int> windowBounds,
                                                         const juce::Array<MonitorArea>& monitors,
                                                         juce::Rectangle<int> mainUserArea)
{
    // The monitor that shows most of the window; a window on none takes the main one.
    juce::Rectangle<int> best = mainUserArea;
    // Starts at 0 and is beaten only by a larger overlap, so monitors that do not touch the window
    // never win, and of two equal ones the first listed is taken.
    int bestArea = 0;
    for (const auto& m : monitors)
    {
        // Measured on the monitor's total area, while the user area, without task bars, is what is
        // returned. A window 800 high with 300 columns on one monitor and 700 on the next compares
        // 240000 with 560000 and takes the second.
        const auto overlap = m.totalArea.getIntersection (windowBounds);
        const int area = overlap.getWidth() * overlap.getHeight();
        if (area > bestArea)
        {
            bestArea = area;
            best = m.userArea;
        }
    }
    return best;
}

juce::Rectangle<int> MainAppWindow::getMonitorUserArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    juce::Array<MonitorArea> monitors;
    for (const auto& d : displays.displays)
        monitors.add ({d.totalArea, d.userArea});
    const auto* main = displays.getPrimaryDisplay();
    // Without a primary display the fallback is an empty rectangle, which limitSizeToMonitor and
    // fitToMonitorArea both take as "do nothing".
    return findMonitorUserArea (getBounds(), monitors, main != nullptr ? main->userArea : juce::Rectangle<int>());
}

void MainAppWindow::limitSizeToMonitor (juce::Rectangle<int> userArea)
{
    if (userArea.isEmpty())
        return;
    // Set anew for each command, because the window may have moved since the constructor took the
    // limits from the primary display. As there, the maximum never goes below the minimum.
    constrainer->setMaximumSize (juce::jmax (constrainer->getMinimumWidth(), userArea.getWidth()),
                                 juce::jmax (constrainer->getMinimumHeight(), userArea.getHeight()));
}

void MainAppWindow::restoreNormalSize()
{
    // The limit is updated first; otherwise the size would be held to that of a monitor the window
    // has left.
    limitSizeToMonitor (getMonitorUserArea());
    // The top left corner stays where it is. The constrainer then applies its limits, so a monitor
    // smaller than the default size gets a smaller window.
    const juce::Rectangle<int> target (getX(), getY(), defaultWidth, defaultHeight);
    constrainer->setBoundsForComponent (this, target, false, false, false, false);
}

void MainAppWindow::fitToMonitorArea()
{
    const auto area = getMonitorUserArea();
    if (area.isEmpty())
        return;
    // The limits follow the monitor, so that later resizing by the corner starts from a size they
    // allow.
    limitSizeToMonitor (area);
    // Exactly the monitor's area: the constrainer's aspect ratio would leave a margin.
    setBounds (area);
}

double MainAppWindow::getContentScale() const
{
    auto* shown = getContentComponent();
    return shown != nullptr && defaultWidth > 0 ? static_cast<double> (shown->getWidth()) / defaultWidth : 1.0;
}

void MainAppWindow::showBubbleMessage (const juce::String& text)
{
    // Logged even when there is no content to show the bubble.
    juce::Logger::writeToLog ("Bubble: " + text);
    if (content != nullptr)
        content->showBubbleMessage (text, -1);
}

void MainAppWindow::showPausePanel (bool pause)
{
    if (content != nullptr)
        if (auto* panel = content->getPausedPanel())
            panel->showPanel (pause);
}

void MainAppWindow::offerDeviceChoice()
{
    if (content == nullptr || content->getDeviceFinder() == nullptr || link == nullptr || configuration == nullptr)
        return;

    // The device's ports contain the default input's name (a simulated device's, its own).
    const auto deviceName = configuration->defaultMidiIn;
    juce::Array<MidiPortInfo> inputs;
    link->getInputPorts (inputs);
    // Counts the inputs whose names contain the configured one: with "Unit" configured, "Unit 1"
    // and "Unit 2" make two, and the choice is offered. An empty name is contained in any text and
    // would count every port, so it counts none.
    int ports = 0;
    for (const auto& port : inputs)
        if (deviceName.isNotEmpty() && port.name.contains (deviceName))
            ++ports;

    // More than one port of the device: let the user choose the one to use.
    if (ports >= 2 && !content->getDeviceFinder()->isVisible())
        if (auto* target = context.commandTarget)
            target->invokeCommand (CommandIds::showAvailableDevices);
}

//==============================================================================
bool MainAppWindow::closeModalPanels() { return content == nullptr || content->closeModalPanels (true, true); }

VekManageDialog* MainAppWindow::getManager() const { return content != nullptr ? content->getManager() : nullptr; }

bool MainAppWindow::isManagerVisible() const
{
    // The manager may exist while hidden, so both conditions are needed; canClose refuses on this
    // result.
    const auto* manager = getManager();
    return manager != nullptr && manager->isVisible();
}

int MainAppWindow::getNumSelectedBrowserCells() const
{
    // The manager and its browser panel may each be absent; the count is then 0.
    const auto* manager = getManager();
    const auto* panel = manager != nullptr ? manager->getBrowserPanel() : nullptr;
    return panel != nullptr ? panel->getNumCells (true) : 0;
}

bool MainAppWindow::isShowingOnlyFavourites() const
{
    const auto* manager = getManager();
    const auto* panel = manager != nullptr ? manager->getBrowserPanel() : nullptr;
    return panel != nullptr && panel->getShowOnlyFavorites();
}

PreferencesDialog* MainAppWindow::getPreferencesDialog() const
{
    return content != nullptr ? content->getPreferencesDialog() : nullptr;
}

PickerWindow* MainAppWindow::getPicker() const { return content != nullptr ? content->getPicker() : nullptr; }

juce::UndoManager* MainAppWindow::findFocusedUndoManager() const
{
    // The answer follows the keyboard focus and is null when no client has it, so ask again for
    // each use instead of keeping the pointer.
    auto* client = content != nullptr ? content->findFocusedUndoClient() : nullptr;
    return client != nullptr ? &client->getUndoManager() : nullptr;
}
