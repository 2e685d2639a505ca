/*
 * Builds the main screen and keeps its panels in step with the window, the skin and the keyboard
 * focus. The constructor borrows the services of the application context, reads the skin into its
 * own fields and the shared image depot, creates the panels and sets the size last, which scales
 * them through resized. The panels wait hidden as children; later methods show them, close them
 * together or find the one in use. The destructor unhooks listeners and borrowed pointers before
 * the objects behind them go.
 */
#include "MainContentComponent.h"

#include "app/startup/ApplicationContext.h"
#include "app/startup/ZQ3DeviceEnumerator.h"
#include "app/window/PausedCommContent.h"
#include "controls/picker/PickerWindow.h"
#include "controls/readouts/V3BubbleMessage.h"
#include "device/comm/MidiProcessingLink.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/grid/QuickBuildPanel.h"
#include "editors/library/ZQ3BlockLibrarySaveDlg.h"
#include "editors/modifier/ModifierDialog.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/pages/SequencerDialog.h"
#include "editors/strip/ControlUnitContent.h"
#include "librarian/VekManageDialog.h"
#include "librarian/browser/ZQ3BrowserChooserDlg.h"
#include "sharing/VekChangeWindow.h"
#include "skin/ORBProgressBar.h"
#include "skin/SkinParsers.h"
#include "tools/leveling/PresetLevelingWindow.h"
#include "tools/preferences/PreferencesDialog.h"
#include "tools/scenes/SceneManagerPanel.h"
#include "tools/tuner/TunerContent.h"

namespace
{
// Colours of the bubble style and of the colour-filter menu: plain hexadecimal ARGB.
juce::uint32 plainHex (const juce::XmlElement& e, juce::StringRef name)
{
    // The alpha digits must be written out: "FF202020" is an opaque dark grey, while "202020"
    // parses to 0x00202020 and is fully transparent. A missing attribute gives 0, also
    // transparent.
    return static_cast<juce::uint32> (e.getStringAttribute (name).getHexValue64());
}

std::unique_ptr<juce::Drawable> drawableCopy (const SkinManager& skin, const juce::String& entry)
{
    // The unique_ptr deletes what getDrawable returns, so the call must yield an object that the
    // caller may own; the depot icons depend on that.
    return std::unique_ptr<juce::Drawable> (skin.getDrawable (entry, true));
}

juce::String textOf (const LocalisedTextStore* store, int id)
{
    juce::String text;
    // Without a store the text stays empty, so panels can be built with blank labels.
    if (store != nullptr)
        store->getLocalisedText (id, text);
    return text;
}
} // namespace

MainContentComponent::MainContentComponent (MainAppWindow* window, ApplicationContext* context)
    : mainWindow (window)
    , appContext (context)
{
    if (context != nullptr)
    {
        // Plain pointers to objects the context owns. The destructor still uses some of them, so
        // the context must outlive this screen.
        blockLibraryManager = context->blockLibraryManager.get();
        deviceManager = context->deviceManager.get();
        configuration = context->configuration.get();
        imageDepot = context->imageDepot.get();
        commandTarget = context->commandTarget;
        textStore = context->textStore.get();
        skinManager = context->skinManager.get();
        commandManager = context->commandManager.get();
        link = context->getLink();
        panelContext = context->getPanelContext();
    }

    // The order matters: the skin fills the image depot before the picker and other panels are
    // created, and setSize comes last because resized scales just the children that exist by then.
    readSkin();
    createChildren (context);
    setSize (designWidth, designHeight);
}

MainContentComponent::~MainContentComponent()
{
    // The tool's window shows a dialog on the link and the skin this screen holds.
    backupTool = nullptr;
    // The plain pointer above refers to a dialog inside these parts, so it is cleared before they
    // are deleted.
    backupToolParts.reset();
    destroyControlStrip();
    destroyEditorPanels();
    // The device manager holds a plain pointer to the progress bar, which is deleted further down;
    // clearing it first keeps the manager from reaching a dead bar.
    if (deviceManager != nullptr)
        deviceManager->setProgressBar (nullptr);

    destroyModifierDialog();
    manager.reset();
    destroySharingWindow();
    if (helpOverlay != nullptr)
        helpOverlay->removeListener (this);
    helpOverlay.reset();
    destroyGrid();
    deleteBuildPanels();
    deviceFinder.reset();
    // Undoes the registration made in createChildren, while the preferences dialog still exists to
    // be named as the listener.
    if (deviceManager != nullptr && preferences != nullptr)
        deviceManager->removeChangeListener (preferences.get());
    preferences.reset();
    picker.reset();
    pausedPanel.reset();
    bubble.reset();
    progressBar.reset();
    background.reset();
    // A launch of the backup tool may still be waiting in the message queue. Cancelling it ensures
    // that handleAsyncUpdate is not called on a destroyed screen.
    cancelPendingUpdate();
}

//==============================================================================
juce::Font MainContentComponent::skinFont (const juce::String& entry) const
{
    // Typeface::Ptr shares ownership through the typeface's reference count. An entry that yields
    // no typeface falls through to JUCE's default font, so callers get a usable font either way.
    if (skinManager != nullptr)
        if (auto* typeface = skinManager->getTypeface (entry))
            return juce::Font (juce::Typeface::Ptr (typeface));
    return {};
}

void MainContentComponent::readSkin()
{
    if (skinManager == nullptr)
        return;
    const auto* root = skinManager->getSkinXml();
    if (root == nullptr)
        return;

    // Each section is optional: one that is absent from the skin leaves its fields or icons as
    // they were.
    if (const auto* s = root->getChildByName ("PauseModeBubbleMsgSkin"))
        readBubbleStyle (*s);
    // These four sections write straight into the depot, and their readers use the pointer
    // unchecked, so they may run just with a depot.
    if (imageDepot != nullptr)
    {
        if (const auto* s = root->getChildByName ("ColorFilterMenu"))
            readColourFilterMenu (*s);
        if (const auto* s = root->getChildByName ("BlockLibraryMenu"))
            readBlockLibraryMenu (*s);
        if (const auto* s = root->getChildByName ("BlockIcons"))
            readBlockIcons (*s);
        if (const auto* s = root->getChildByName ("CabPickerIcons"))
            readCabPickerIcons (*s);
    }
    if (const auto* s = root->getChildByName ("MainContent"))
        readBackground (*s);
}

void MainContentComponent::readBubbleStyle (const juce::XmlElement& s)
{
    bubbleFont = skinFont (s.getStringAttribute ("font"));
    // Kept as the size at design scale; showBubbleMessage multiplies it by the zoom whenever it
    // shows a bubble.
    bubbleFontSize = static_cast<float> (s.getDoubleAttribute ("fontSize", 0.0));
    if (s.getIntAttribute ("fontBold") != 0)
        bubbleFont.setBold (true);
    bubbleTextColour = plainHex (s, "fontColor");
    bubbleBackgroundColour = plainHex (s, "backgroundColor");
    bubblePopTimeMs = s.getIntAttribute ("bubblePopTime");
}

void MainContentComponent::readColourFilterMenu (const juce::XmlElement& s)
{
    imageDepot->colorFilterMenuWidth = s.getIntAttribute ("width");
    imageDepot->colorFilterMenuHeight = s.getIntAttribute ("height");
    // A second main screen reads the same entries: they replace the first one's.
    imageDepot->clearColorFilterItems();
    for (const auto* w : s.getChildWithTagNameIterator ("Widget"))
    {
        auto entry = std::make_unique<ColourMenuEntry>();
        entry->name = w->getStringAttribute ("name");
        entry->colour = juce::Colour (plainHex (*w, "color"));
        // A missing size becomes 14, and the limits keep the height positive: a skin value of 0
        // turns into 0.1.
        entry->font = skinFont (w->getStringAttribute ("font"))
                          .withHeight (static_cast<float> (
                              juce::jlimit (0.1, 10000.0, w->getDoubleAttribute ("fontSize", 14.0))));
        entry->fontColour = juce::Colour (plainHex (*w, "fontColor"));
        imageDepot->addColorFilterItem (std::move (entry));
    }
}

void MainContentComponent::readBlockLibraryMenu (const juce::XmlElement& s)
{
    // Each widget name is paired with the handler for it. The handlers capture by reference, so
    // they are valid just during this call.
    readNamedWidgets (
        s,
        {
            {"menuBlock", [&] (const juce::XmlElement& widget)
             { imageDepot->menuBlockIcon = drawableCopy (*skinManager, widget.getStringAttribute ("image")); }},
            {"menuChannel", [&] (const juce::XmlElement& widget)
             { imageDepot->menuChannelIcon = drawableCopy (*skinManager, widget.getStringAttribute ("image")); }},
        });
}

void MainContentComponent::readBlockIcons (const juce::XmlElement& s)
{
    // A second main screen reads the same sets: they replace the first one's.
    imageDepot->clearImageSets();
    for (const auto* icon : s.getChildWithTagNameIterator ("BlockIcon"))
    {
        auto set = std::make_unique<ZQ3BlockImages>();
        set->name = icon->getStringAttribute ("name");
        set->font = juce::Font (14.0f);

        // Reports false for a missing or empty attribute, so each optional field below keeps the
        // default its set started with.
        const auto given = [icon] (const char* attribute, juce::String& value)
        {
            value = icon->getStringAttribute (attribute);
            return value.isNotEmpty();
        };
        const auto overlay = [this] (const juce::String& entry)
        {
            auto drawable = drawableCopy (*skinManager, entry);
            // A composite gets its bounding box set to the bounds of its actual drawing. Other
            // drawable types pass through unchanged, and a null drawable fails the cast and is
            // returned as null.
            if (auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get()))
                composite->setBoundingBox (composite->getDrawableBounds());
            return drawable;
        };

        juce::String value;
        if (given ("iconMenu", value))
            set->iconMenu = skinManager->getImage (SkinManager::imageKey (value));
        if (given ("svgNormal", value))
            set->svgNormal = overlay (value);
        if (given ("svgBypassed", value))
            set->svgBypassed = overlay (value);
        if (given ("clrGradiant1", value))
            set->clrGradiant1 = juce::Colour (parseSkinColour (value));
        if (given ("clrGradiant2", value))
            set->clrGradiant2 = juce::Colour (parseSkinColour (value));
        // The skin supplies the typeface alone; the height stays at the 14 set when the image set
        // was created.
        if (given ("font", value))
            set->font = skinFont (value).withHeight (set->font.getHeight());

        imageDepot->addImageSet (std::move (set));
    }
    // Once for all sets: the depot appends ids, so a pass per set would repeat them.
    imageDepot->assignBlockIds();
}

void MainContentComponent::readCabPickerIcons (const juce::XmlElement& s)
{
    imageDepot->iconWidth = s.getIntAttribute ("iconWidth");
    // An empty attribute leaves the depot's present icon in place. Unlike the colour items and
    // block sets, these icons are not cleared first, so a second main screen may keep the first
    // one's.
    const auto icon = [&] (const char* attribute, std::unique_ptr<juce::Drawable>& target)
    {
        const auto entry = s.getStringAttribute (attribute);
        if (entry.isNotEmpty())
            target = drawableCopy (*skinManager, entry);
    };
    icon ("iconStandard", imageDepot->iconStandard);
    icon ("iconLumora", imageDepot->iconLumora);
    icon ("iconOmnira", imageDepot->iconOmnira);
}

void MainContentComponent::readBackground (const juce::XmlElement& s)
{
    const auto* widget = SkinManager::findWidget (&s, "background");
    if (widget == nullptr)
        return;

    const auto image = skinManager->getImage (SkinManager::imageKey (widget->getStringAttribute ("image")));
    // An unusable image returns before the old background is touched, so the screen keeps the one
    // it has.
    if (!image.isValid())
        return;

    if (background != nullptr)
        removeChildComponent (background.get());
    // The image is brought to the design size once here; resized then stretches the drawable to
    // the actual screen through its transform.
    background = std::make_unique<juce::DrawableImage> (image.rescaled (designWidth, designHeight));
    background->setTopLeftPosition (widget->getIntAttribute ("positionX"), widget->getIntAttribute ("positionY"));
    // Index 0 puts the picture behind the other children, even if they were added earlier.
    addAndMakeVisible (*background, 0);
}

//==============================================================================
void MainContentComponent::createChildren (ApplicationContext* context)
{
    // addChildComponent does not make a child visible, so the panels start hidden. Unless an index
    // or the always-on-top flag says otherwise, a panel added later lies above the earlier ones,
    // which makes the order in this method the stacking order.
    bubble = std::make_unique<V3BubbleMessage>();
    bubble->setMaxTextWidth (bubbleMaxTextWidth);
    addChildComponent (*bubble);

    colourPalette = std::make_unique<AmpChannelColorPaletteEx> (skinManager);
    addChildComponent (*colourPalette);

    // The strip, the editors and the grid need both contexts; without them the screen still gets
    // its bubble, paused panel, picker and overlay.
    if (context != nullptr && panelContext != nullptr)
    {
        createControlStrip (*context);
        createEditorPanels();
        createGrid();
    }
    // The expert editor and quick build come here with their panels.

    pausedPanel = std::make_unique<PausedCommContent> (skinManager, textOf (textStore, 96), textOf (textStore, 97));
    pausedPanel->setBounds (pausedPanel->getBackgroundBounds());
    pausedPanel->setCommandManager (commandManager);
    addChildComponent (*pausedPanel);

    // The sequencer dialog here (the leveling window is a desktop window of its own), then
    // the library save dialog.
    if (panelContext != nullptr)
        createBuildPanels();

    deviceFinder = std::make_unique<ZQ3DeviceEnumerator> (skinManager, link);
    addChildComponent (*deviceFinder);

    if (panelContext != nullptr)
    {
        createToolPanels();
        createModifierDialog();
        createSharingWindow();

        manager = std::make_unique<VekManageDialog> (*panelContext, *this);
        addChildComponent (*manager);
        // The scan dialog shows over the manager, which uses it.
        browserChooser = std::make_unique<ZQ3BrowserChooserDlg> (textStore, configuration, skinManager);
        addChildComponent (*browserChooser);
        // The manager is given a plain pointer; this screen keeps ownership of the chooser.
        manager->setBrowserChooser (browserChooser.get());

        preferences = std::make_unique<PreferencesDialog> (*panelContext, *this, link);
        addChildComponent (*preferences);
        deviceManager->addChangeListener (preferences.get());
    }
    // The effect editor frame and its standard editor hear the preferences; the expert
    // editor joins them when it is built here.
    listenToPreferences (true);

    // Added after the manager and the preferences, so the picker opens above them.
    picker = std::make_unique<PickerWindow> (designWidth, designHeight, "PickerWindow", configuration, skinManager,
                                             imageDepot);
    addChildComponent (*picker);

    progressBar = std::make_unique<ORBProgressBar>();
    // Colours are ARGB: the alpha 0x22 is 34 of 255, so the foreground is about 13 percent opaque
    // and the dark background shows through.
    progressBar->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0x22909090));
    progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xFF222222));
    progressBar->setBounds (153, 882, 1230, 24);
    // The same design rectangle is also recorded as the unscaled bounds, the base from which
    // setScale in resized can work.
    progressBar->setUnscaledBounds (153, 882, 1230, 24);
    addChildComponent (*progressBar);
    if (deviceManager != nullptr)
        deviceManager->setProgressBar (progressBar.get());

    helpOverlay = std::make_unique<OverlayMessageBoxEx>();
    helpOverlay->setBounds (0, 0, designWidth, designHeight);
    helpOverlay->setWantsKeyboardFocus (true);
    // The overlay reports its closing to overlayClosed, which hides it and gives the focus back.
    // The destructor removes this listener before deleting the overlay.
    helpOverlay->addListener (this);
    addChildComponent (*helpOverlay);

    // The amp channel colour palette, the preset-sharing and leveling windows come with
    // their panels.
}

//==============================================================================
double MainContentComponent::getZoom() const
{
    // The design width, not the window's: the window's border is not part of the screen.
    return getWidth() > 0 ? getWidth() / static_cast<double> (designWidth) : 1.0;
}

void MainContentComponent::resized()
{
    // The zoom follows the width alone: a screen at half the design width gives 0.5, whatever its
    // height. A width of 0 gives 1.0, so no panel is scaled to nothing.
    const double zoom = getZoom();

    // Panels that were not built are null here and skipped. A new scalable panel must join this
    // list or one of the calls below, or it keeps its old size when the window changes.
    for (ORBResizableComponent* child : std::initializer_list<ORBResizableComponent*>{
             pausedPanel.get(), preferences.get(), sequencerDialog.get(), picker.get(), deviceFinder.get(),
             progressBar.get(), quickBuild.get(), helpOverlay.get(), grid.get(), browserChooser.get()})
        if (child != nullptr)
            child->setScale (zoom, true);

    scaleToolPanels (zoom);
    rescaleEditorPanels (zoom);
    if (modifierDialog != nullptr)
        modifierDialog->setScale (zoom, true);
    if (manager != nullptr)
        manager->setScale (zoom, true);

    if (controlStrip != nullptr)
        controlStrip->setScale (zoom, true);
    // On the strip the menu bar zooms with it.
    if (menuBar != nullptr && menuBar->getParentComponent() == this)
        menuBar->setTransform (juce::AffineTransform::scale (static_cast<float> (zoom)));

    if (background != nullptr)
    {
        // The drawable's bounds follow its transform: fitting it to the screen stretches it.
        background->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
}

// The tool opens later, in handleAsyncUpdate, which takes the file and clears it. Triggers that
// arrive before then merge into one, so of two quick calls the last file wins. While a tool is
// open the request is ignored and its file is not stored.
void MainContentComponent::launchBackupTool (const juce::String& file)
{
    if (isBackupToolOpen())
        return;
    pendingToolFile = file;
    triggerAsyncUpdate();
}

//==============================================================================
juce::Component* MainContentComponent::findVisibleModalPanel() const
{
    // The order is a priority: with the picker open over the preferences, the picker is returned.
    // The test is the panel's own visible flag, which does not depend on whether the window is on
    // screen.
    for (juce::Component* panel : std::initializer_list<juce::Component*>{
             picker.get(), tuner.get(), preferences.get(), modifierDialog.get(), sequencerDialog.get(),
             librarySaveDialog.get(), browserChooser.get(), deviceFinder.get(), manager.get(), helpOverlay.get()})
        if (panel != nullptr && panel->isVisible())
            return panel;
    return nullptr;
}

UndoManagerClient* MainContentComponent::findFocusedUndoClient() const
{
    struct Candidate
    {
        juce::Component* panel;
        UndoManagerClient* client; // null: a panel without undo history of its own
    };

    auto* standard = effectEditor != nullptr ? effectEditor->getStandardEditor() : nullptr;
    // The search takes the first match, so the standard editor stands before the frame it comes
    // from: focus inside it selects its own undo history instead of the frame's.
    const Candidate candidates[] = {
        {standard, standard},
        {effectEditor.get(), effectEditor.get()},
        {expertEditor.get(), expertEditor.get()},
        {sequencerDialog.get(), nullptr},
        {modifierDialog.get(), nullptr},
        {picker.get(), nullptr},
        {preferences.get(), nullptr},
        {tuner.get(), nullptr},
        {librarySaveDialog.get(), nullptr},
    };

    // While a menu or another program holds the system's focus, the window's own focus
    // still names the panel the user was working in.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        if (auto* peer = getPeer())
            focused = peer->getLastFocusedSubcomponent();
    if (focused == nullptr)
        return nullptr;

    for (const auto& candidate : candidates)
    {
        auto* panel = candidate.panel;
        // isShowing also demands that the parents are visible, so a panel left visible inside a
        // hidden parent does not count.
        if (panel == nullptr || !panel->isVisible() || !panel->isShowing())
            continue;
        // Focus on the panel itself or on a descendant counts. A matching panel without a client
        // does not end the loop; if no later candidate matches, the result is null and the caller
        // has no history to act on.
        if ((panel == focused || panel->isParentOf (focused)) && candidate.client != nullptr)
            return candidate.client;
    }
    return nullptr;
}

// The result speaks for the manager alone: true when it is absent, hidden or agreed to close. The
// two flags let a caller leave the preferences or the device finder open.
bool MainContentComponent::closeModalPanels (bool closePreferences, bool closeDeviceFinder)
{
    // The manager asks first; the other panels close whatever the answer.
    const bool managerClosed = manager == nullptr || !manager->isVisible() || manager->closeManager();
    if (closePreferences && preferences != nullptr)
        preferences->close();
    if (picker != nullptr && picker->isVisible())
        picker->closePicker();
    if (tuner != nullptr)
        tuner->closeTuner();
    if (sequencerDialog != nullptr && sequencerDialog->isVisible())
        sequencerDialog->hide();
    if (modifierDialog != nullptr && modifierDialog->isVisible())
        modifierDialog->closeDialog();
    if (librarySaveDialog != nullptr && librarySaveDialog->isVisible())
    {
        // As its Cancel does: the library workflow closes it and drops the block it read,
        // which a unit connected later would otherwise stamp with its own model.
        librarySaveDialog->notifyCancel();
        librarySaveDialog->closeDialog();
    }
    // Closed as cancelled: a running scan is asked to stop, and what it still finds is dropped.
    if (browserChooser != nullptr && browserChooser->isVisible())
        browserChooser->closeDialog (true);
    if (closeDeviceFinder && deviceFinder != nullptr && deviceFinder->isVisible())
        deviceFinder->closeWithResult (true);
    // Called directly, not through the overlay's listener, to take the help away too; it returns
    // at once if the overlay is hidden.
    overlayClosed (helpOverlay.get());
    return managerClosed;
}

// The result tells whether the scene manager or the palette was open. The help overlay is closed
// as well but does not count.
bool MainContentComponent::hideQuickBuildAndScenePanels()
{
    bool wasOpen = false;
    if (isSceneManagerVisible())
    {
        sceneManager->close();
        wasOpen = true;
    }
    if (quickBuild != nullptr && quickBuild->isVisible())
    {
        quickBuild->hide();
        wasOpen = true;
    }
    overlayClosed (helpOverlay.get());
    return wasOpen;
}

//==============================================================================
void MainContentComponent::showHelpOverlay (const FieldBoxProps& style, const juce::Array<OverlayBalloon>& balloons)
{
    if (helpOverlay != nullptr)
    {
        // Remembered before the overlay takes the focus; read after grabKeyboardFocus, it would
        // name the overlay itself and the user's place would be lost.
        helpOverlay->setFocusToRestore (juce::Component::getCurrentlyFocusedComponent());
        helpOverlay->setAlwaysOnTop (true);
        helpOverlay->setVisible (true);
        // A component can take the keyboard focus just while it is showing, which the visible flag
        // alone does not ensure.
        if (helpOverlay->isShowing())
            helpOverlay->grabKeyboardFocus();
        helpOverlay->setContent (style, balloons);
    }
    repaint();
}

// Serves both as the overlay's callback and as a direct call from the closing methods. The
// argument is ignored, and the early return keeps a call on a hidden overlay from moving the
// focus.
void MainContentComponent::overlayClosed (OverlayMessageBox*)
{
    if (helpOverlay == nullptr || !helpOverlay->isVisible())
        return;
    helpOverlay->setAlwaysOnTop (false);
    helpOverlay->setVisible (false);
    // The focus goes back just to a component that is still on screen and accepts it; the panel it
    // belonged to may have been closed while the help was up.
    if (auto* focus = helpOverlay->getFocusToRestore();
        focus != nullptr && focus->isShowing() && focus->getWantsKeyboardFocus())
        focus->grabKeyboardFocus();
}

void MainContentComponent::showBubbleMessage (const juce::String& text, int ms)
{
    // A negative time selects the skin's bubblePopTime; zero and above are passed on as given.
    const int time = ms < 0 ? bubblePopTimeMs : ms;
    // Worked out from the stored design size and not from the font's present height, so zooms do
    // not pile up: size 20 at zoom 1.5 gives 30, and back at zoom 1 it gives 20 again.
    bubbleFont.setHeight (static_cast<float> (bubbleFontSize * getZoom()));

    juce::AttributedString string;
    string.append (text, bubbleFont, juce::Colour (bubbleTextColour));

    if (bubble == nullptr)
        return;
    bubble->setAlwaysOnTop (true);
    bubble->setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (bubbleBackgroundColour));
    bubble->createBalancedLayout (string, bubble->getMaxTextWidth());
    // The anchor is a single pixel in the middle of the top edge: on a screen 1500 wide it lies at
    // x 750, y 0.
    bubble->setPosition (juce::Rectangle<int> (getWidth() / 2, 0, 1, 1));
    bubble->showFor (time);
}

// Passing -1 asks showBubbleMessage for the skin's own display time.
void MainContentComponent::showPauseRefusedBubble() { showBubbleMessage (textOf (textStore, 98), -1); }
