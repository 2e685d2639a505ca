/*
 * Builds the control strip from the skin and keeps it in step with the preset state, the CPU load
 * and the view on screen. The widgets are owned by one map and found by name at each use, so one
 * that the skin leaves out is skipped. The constructor reads the skin once; afterwards the update
 * methods copy stored values into the widgets. While stateValid is false, names are blank and no
 * scene is lit. The name tables decide who listens to a widget and when it is hidden or disabled.
 */
#include "ControlUnitContent.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/readouts/VekFxReadout.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/PresetLocations.h"
#include "model/texts/LocalisedTextStore.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/ORBLedComponent.h"
#include "skin/widgets/ORBMeter.h"
#include "skin/widgets/SkinWidgetFactories.h"

namespace
{
// Labels that only display: readWidget attaches no listener to them. As in the tables below, the
// names must equal the skin's name attributes.
const char* const plainLabels[] = {"labelMode",       "labelEdit",       "labelPresets",     "labelScenes", "labelCpu",
                                   "labelPresetName", "labelCpuWarning", "labelCpuOverload", "labelEdited"};

// These buttons report through a change listener and the ones in the next table through a button
// listener. A name in both tables would get only the change listener.
const char* const reportingButtons[] = {"btnTuner",       "btnTap",    "btnSnapshot",   "btnSave",
                                        "btnFxEditor",    "btnInGate", "btnOutEQ",      "btnMixSettings",
                                        "btnControllers", "btnMIDI",   "btnQuickBuild", "btnSetup"};

const char* const listenedButtons[] = {"btnModePresets", "btnModeScenes",    "btnModeEffects",  "btnModeTune",
                                       "btnModeAmp",     "btnPresetsManage", "btnScenesManage", "btnScene1",
                                       "btnScene2",      "btnScene3",        "btnScene4"};

// The effects page marker shows once a block's page does (updateEffectsPageMarker).
const char* const hiddenAtStart[] = {"labelCpuWarning", "labelCpuOverload", "btnCpuInfo", "labelEdited",
                                     "svgEffectsPage"};

// The index is the scene number in these three tables, so they must keep the same order.
const char* const sceneNameBoxes[] = {"editSceneName1", "editSceneName2", "editSceneName3", "editSceneName4"};
const char* const sceneButtons[] = {"btnScene1", "btnScene2", "btnScene3", "btnScene4"};
const char* const sceneFields[] = {"fieldScene1", "fieldScene2", "fieldScene3", "fieldScene4"};

// Switched as a group by setControlsEnabled. The five btnMode buttons are not among them;
// updateEditLocks does switch those.
const char* const enabledSet[] = {
    "btnTuner",         "btnTap",           "btnSave",        "btnSnapshot",      "btnFxEditor",
    "btnInGate",        "btnOutEQ",         "btnMixSettings", "btnControllers",   "btnMIDI",
    "btnScenesManage",  "btnQuickBuild",    "btnSetup",       "btnCpuInfo",       "btnScene1",
    "btnScene2",        "btnScene3",        "btnScene4",      "btnPresetsPicker", "btnPresetsRefresh",
    "btnPresetsManage", "editPresetNumber", "editPresetName", "editSceneName1",   "editSceneName2",
    "editSceneName3",   "editSceneName4",   "editTempo",      "btnPresetsPrev",   "btnPresetsNext"};

// Leaving the expert view makes each of these visible, so a widget that shows or hides for reasons
// of its own, such as labelEdited, must stay out of this table.
const char* const expertHidden[] = {
    "fieldPresetScrollBg", "fieldPreset",       "fieldScene1",      "fieldScene2",    "fieldScene3",
    "fieldScene4",         "labelPresetName",   "editPresetNumber", "editPresetName", "editSceneName1",
    "editSceneName2",      "editSceneName3",    "editSceneName4",   "labelPresets",   "presetTable",
    "btnPresetsPicker",    "btnPresetsRefresh", "btnPresetsManage", "labelScenes",    "btnScenesArrow",
    "btnScenesManage",     "btnScene1",         "btnScene2",        "btnScene3",      "btnScene4",
    "labelMode",           "btnModePresets",    "btnModeScenes",    "btnModeEffects", "btnModeTune",
    "btnModeAmp",          "btnFxEditor",       "btnInGate",        "btnOutEQ",       "btnMixSettings",
    "btnControllers",      "btnMIDI",           "btnPresetsPrev",   "btnPresetsNext"};

// Disabled while one of typedBoxes has its text editor open, and enabled again after that.
const char* const lockedButtons[] = {
    "btnTuner",       "btnTap",        "btnScene1",      "btnScene2",       "btnScene3",      "btnScene4",
    "btnSnapshot",    "btnSave",       "btnModePresets", "btnModeScenes",   "btnModeEffects", "btnModeTune",
    "btnModeAmp",     "btnCpuInfo",    "btnFxEditor",    "btnInGate",       "btnOutEQ",       "btnMixSettings",
    "btnControllers", "btnQuickBuild", "btnMIDI",        "btnScenesManage", "btnSetup"};

const char* const typedBoxes[] = {"editPresetNumber", "editPresetName", "editSceneName1", "editSceneName2",
                                  "editSceneName3",   "editSceneName4", "editTempo"};

// Shares its index with expertX and compactX: save, snapshot, edited label, arrow. A change in the
// order must be made in all three.
const char* const compactNames[] = {"btnSave", "btnSnapshot", "labelEdited", "btnSnapshotArrow"};
constexpr int expertX[] = {158, 116, 170, 122};

// The 95 printable ASCII characters, from space to tilde.
juce::String stripNameCharacters()
{
    juce::String s;
    for (char c = ' '; c <= '~'; ++c)
        s += c;
    return s;
}

/** A 32-byte text field of the state record with bytes of 0x80 and above as blanks. */
juce::String stateText (const PresetState& s, int offset)
{
    // The caller must keep offset + 32 within the record. Blanking the high bytes means the text
    // reader sees only 7-bit characters.
    juce::uint8 field[PresetState::nameSize];
    for (int i = 0; i < PresetState::nameSize; ++i)
    {
        const auto b = s.bytes[static_cast<size_t> (offset + i)];
        field[i] = b >= 0x80 ? juce::uint8 (' ') : b;
    }
    return readDeviceTextField (field, PresetState::nameSize);
}
} // namespace

//==============================================================================
ControlUnitContent::ControlUnitContent (const PanelContext& context, ScreenHost& host, SnapshotList* snapshotList)
    : ZQ3ComponentComm (context.comm)
    , deviceManager (&context.deviceManager)
    , skin (&context.skin)
    , textStore (&context.textStore)
    , snapshots (snapshotList)
    , screen (host)
    , commandManager (&context.commandManager)
{
    // The strip's empty areas let clicks through to what lies behind; its children still receive
    // theirs.
    setInterceptsMouseClicks (false, true);
    // Comes before the calls below because they find the widgets by name and would otherwise have
    // nothing to set.
    readSkin();
    setSize (designWidth, designHeight);
    addChildComponent (bubble);
    setCpuLoad (0.0f);
    updateViewButtons();
    getChangeCounters().addId (ID_CONTROL);
    getChangeCounters().addId (ID_GLOBAL);
    // The strip starts disabled, and setConnected (true) does not change that: enabling takes a
    // separate call to setControlsEnabled.
    setControlsEnabled (false);
}

ControlUnitContent::~ControlUnitContent()
{
    // The menu bar is not owned here, so it is only detached.
    if (menuBar != nullptr)
        removeChildComponent (menuBar);
    if (auto* table = getPresetTable())
    {
        // The table refers to tableModel and to this object, so both links are cut while all three
        // still exist.
        table->removeMouseListener (this);
        table->setModel (nullptr);
    }
    // Listeners go first, then the widgets, so a widget being destroyed has no link back to the
    // strip.
    for (auto& [name, widget] : widgets)
        if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (widget.get()))
            broadcaster->removeChangeListener (this);
    widgets.clear();
}

//==============================================================================
juce::String ControlUnitContent::text (int id, const char* fallback) const
{
    // The fallback goes in first, so it is the answer when there is no text store.
    juce::String t (fallback);
    if (textStore != nullptr)
        textStore->getLocalisedText (id, t);
    return t;
}

juce::Component* ControlUnitContent::getWidget (juce::StringRef name) const
{
    // A lookup with find adds no entry for an unknown name, which operator[] would do.
    const auto it = widgets.find (name);
    return it != widgets.end() ? it->second.get() : nullptr;
}

PresetTable* ControlUnitContent::getPresetTable() const { return getWidgetAs<PresetTable> ("presetTable"); }

juce::String ControlUnitContent::widgetName (const juce::Component* c) const
{
    // Compares pointers across the whole map. A component that is not itself an entry, such as a
    // child inside a widget, gives an empty name.
    for (const auto& [name, widget] : widgets)
        if (widget.get() == c)
            return name;
    return {};
}

void ControlUnitContent::setWidgetEnabled (juce::StringRef name, bool enabled)
{
    if (auto* w = getWidget (name))
        w->setEnabled (enabled);
}

void ControlUnitContent::setWidgetVisible (juce::StringRef name, bool visible)
{
    if (auto* w = getWidget (name))
        w->setVisible (visible);
}

void ControlUnitContent::setToggle (juce::StringRef name, bool on)
{
    // No notification is sent, because this shows a state and must not act like a click.
    if (auto* b = getWidgetAs<juce::Button> (name))
        b->setToggleState (on, juce::dontSendNotification);
}

bool ControlUnitContent::isBoxBeingTyped (juce::StringRef name) const
{
    auto* box = getWidgetAs<VekFxReadout> (name);
    return box != nullptr && box->isTextEditorOpen();
}

//==============================================================================
void ControlUnitContent::readSkin()
{
    // Without the section no widget is made and the strip stays empty. Elements are read in the
    // skin's order, which also sets which widget lies in front.
    const auto* section = skin != nullptr ? skin->getSection ("ControlUnitSkin") : nullptr;
    if (section != nullptr)
        for (const auto* e : section->getChildWithTagNameIterator ("Widget"))
            readWidget (*e);

    // Each call puts its widget behind all others, so the last name ends up furthest back and
    // svgMenuBar lies in front of the fields.
    for (const auto* name : {"svgMenuBar", "fieldPreset", "fieldScene1", "fieldScene2", "fieldScene3", "fieldScene4"})
        if (auto* w = getWidget (name))
            w->toBack();
    createMenuBar();
}

void ControlUnitContent::placeWidget (const juce::String& name, std::unique_ptr<juce::Component> widget, bool visible)
{
    // A factory that returned null leaves no entry, so the map never holds a null widget.
    if (widget == nullptr)
        return;
    // A repeated name replaces the earlier widget. Its listener is removed before erase destroys
    // it.
    if (auto old = widgets.find (name); old != widgets.end())
    {
        if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (old->second.get()))
            broadcaster->removeChangeListener (this);
        widgets.erase (old);
    }
    if (visible)
        addAndMakeVisible (*widget);
    else
        addChildComponent (*widget);
    // The map is the owner; the parent component only refers to the widget. Moving the pointer
    // leaves the component where it is.
    widgets[name] = std::move (widget);
}

void ControlUnitContent::setUpReadout (VekFxReadout& box, const juce::String& name)
{
    box.addChangeListener (this);
    if (name == "editPresetNumber")
    {
        box.juce::Component::setName ("Preset number editbox");
        box.setTooltip (screen.getCommandTooltip (CommandIds::changePreset));
        // Every digit gets in, so that "Z9" reaches the parser and is refused there instead
        // of losing its 9 and becoming "Z", a bank of its own.
        box.setInputRestrictions (2, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        box.setWheelEnabled (true);
    }
    else if (name == "editPresetName")
    {
        box.juce::Component::setName ("Preset name editbox");
        box.setTooltip (screen.getCommandTooltip (CommandIds::renamePreset));
        // One character less than the 32-byte name fields that stateText reads.
        box.setInputRestrictions (31, stripNameCharacters());
    }
    else if (name == "editTempo")
    {
        // Three digits at most, so an entry cannot exceed 999.
        box.setInputRestrictions (3, "0123456789");
        box.setNumericMode (true);
    }
    else
    {
        // The scene number is the last character of the name: "editSceneName3" becomes "Scene 3
        // name editbox".
        box.juce::Component::setName ("Scene " + name.getLastCharacters (1) + " name editbox");
        box.setInputRestrictions (31, stripNameCharacters());
    }
}

// Turns one skin element into one widget, picked by its name; an unknown name does nothing. The
// last two names create no widget but store colours, a font and a time for later use. Where a
// factory gives null the widget is left out, and the rest of the skin is still read.
void ControlUnitContent::readWidget (const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    const bool visible =
        std::find (std::begin (hiddenAtStart), std::end (hiddenAtStart), name) == std::end (hiddenAtStart);

    if (name == "svgMenuBar" || name == "svgEffectsBg" || name == "svgEffectsPage")
    {
        if (name == "svgEffectsPage")
        {
            // This is the marker's place for page 0. Despite its name, hOffset is added to y for
            // each further page.
            pagePosition = {e.getIntAttribute ("positionX"), e.getIntAttribute ("positionY")};
            pageOffset = e.getIntAttribute ("hOffset", 0);
        }
        placeWidget (name, createImageDrawableFromSkin (skin, &e), visible);
    }
    else if (name == "labelLogo")
    {
        LabelProps props;
        readLabelProps (skin, &e, props);
        auto label = std::make_unique<ORBLabelComponent>();
        label->applyProps (props);
        // Unlike the plain labels, the logo has its events enabled and reports to the strip.
        label->enableEvents();
        label->addChangeListener (this);
        placeWidget (name, std::move (label), visible);
    }
    else if (std::find (std::begin (plainLabels), std::end (plainLabels), name) != std::end (plainLabels))
    {
        LabelProps props;
        readLabelProps (skin, &e, props);
        placeWidget (name, createLabel (props), visible);
        // Keeps the skin's x, so that setExpertMode can put the label back. The save and snapshot
        // buttons and the arrow do the same in their branches.
        if (name == "labelEdited")
            if (auto* w = getWidget (name))
                compactX[2] = w->getX();
    }
    else if (std::find (std::begin (reportingButtons), std::end (reportingButtons), name) !=
                 std::end (reportingButtons) ||
             std::find (std::begin (listenedButtons), std::end (listenedButtons), name) != std::end (listenedButtons))
    {
        ZQ3RectTextBtnProps props;
        readZQ3RectTextBtnProps (skin, &e, props);
        auto button = createZQ3RectTextBtn (props, false);
        if (button == nullptr)
            return;
        const bool reports =
            std::find (std::begin (reportingButtons), std::end (reportingButtons), name) != std::end (reportingButtons);
        if (reports)
            button->addChangeListener (this);
        else
            button->addListener (this);
        if (name == "btnTuner")
            button->setTooltip (screen.getCommandTooltip (CommandIds::showTuner));
        else if (name == "btnSnapshot")
        {
            button->juce::Component::setName ("Snapshot");
            button->setTooltip (screen.getCommandTooltip (CommandIds::saveSnapshot));
            compactX[1] = button->getX();
        }
        else if (name == "btnSave")
        {
            button->setTooltip (screen.getCommandTooltip (CommandIds::savePreset));
            compactX[0] = button->getX();
            // The LED read before the button becomes its child.
            if (auto led = widgets.find ("ledSave"); led != widgets.end())
                button->addAndMakeVisible (*led->second);
        }
        placeWidget (name, std::move (button), visible);
    }
    else if (name == "btnCpuInfo")
    {
        // Starts hidden, as hiddenAtStart lists it; setCpuLoad shows it once the load reaches the
        // warning level.
        std::unique_ptr<ORBPaintedButton> button (createPaintedButtonFromSkin (skin, &e, false));
        if (button != nullptr)
            button->addChangeListener (this);
        placeWidget (name, std::move (button), visible);
    }
    else if (name == "btnPresetsPicker" || name == "btnPresetsRefresh")
    {
        std::unique_ptr<ORBDrawableButton> button (createDrawableButtonFromSkin (skin, &e, name, this, false));
        if (button == nullptr)
            return;
        // A click on this button does not take the keyboard focus.
        button->setWantsKeyboardFocus (false);
        button->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
        button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
        placeWidget (name, std::move (button), visible);
    }
    else if (name == "btnPresetsPrev" || name == "btnPresetsNext")
    {
        std::unique_ptr<RectTextButton> button (createRectTextButtonFromSkin (skin, &e));
        if (button == nullptr)
            return;
        button->addListener (this);
        button->setTooltip (
            screen.getCommandTooltip (name == "btnPresetsPrev" ? CommandIds::previousPreset : CommandIds::nextPreset));
        button->setWantsKeyboardFocus (false);
        // Keeps the button in front of widgets that are read after it.
        button->setAlwaysOnTop (true);
        placeWidget (name, std::move (button), visible);
    }
    else if (name == "btnScenesArrow" || name == "btnSnapshotArrow")
    {
        auto arrow = createDropDownArrowButton();
        if (arrow == nullptr)
            return;
        arrow->setTopLeftPosition (e.getIntAttribute ("positionX"), e.getIntAttribute ("positionY"));
        arrow->juce::Component::setName (name == "btnScenesArrow" ? "Scenes Context Menu" : "Snapshot Context Menu");
        arrow->addListener (this);
        auto* snapshot = name == "btnSnapshotArrow" ? getWidget ("btnSnapshot") : nullptr;
        if (name == "btnSnapshotArrow")
        {
            // compactX takes the skin's x before the arrow is moved to 2 pixels right of the
            // snapshot button. The move needs btnSnapshot to come earlier in the skin; otherwise
            // the arrow stays at its skin position.
            compactX[3] = arrow->getX();
            if (snapshot != nullptr)
                arrow->setTopLeftPosition (snapshot->getRight() + 2, arrow->getY());
        }
        // The unique_ptr is empty after the move below, so the arrow is reached through this
        // pointer.
        auto* placed = arrow.get();
        placeWidget (name, std::move (arrow), visible);
        // Just behind the snapshot button: the expert view tucks the arrow away under it.
        if (snapshot != nullptr)
        {
            placed->setAlwaysOnTop (false);
            placed->toBehind (snapshot);
        }
    }
    else if (name.startsWith ("field"))
    {
        ControlFieldProps props;
        readControlFieldProps (skin, &e, props);
        placeWidget (name, createControlField (props), visible);
    }
    else if (name == "editPresetNumber" || name == "editPresetName" || name == "editTempo" ||
             std::find (std::begin (sceneNameBoxes), std::end (sceneNameBoxes), name) != std::end (sceneNameBoxes))
    {
        VekFxReadoutProps props;
        readVekFxReadoutProps (skin, &e, props);
        auto box = createVekFxReadout (props);
        if (box == nullptr)
            return;
        // The name decides the input rules, so they are set before the box goes on the strip.
        setUpReadout (*box, name);
        placeWidget (name, std::move (box), visible);
    }
    else if (name == "ledSave" || name == "ledTempo")
    {
        std::unique_ptr<ORBLedComponent> led (createLedFromSkin (skin, &e, name));
        if (led == nullptr)
            return;
        // Disabled means unlit; updatePresetAndSceneNames enables ledSave while the preset is
        // edited.
        led->setEnabled (false);
        // The save LED lies on the save button, so clicks on it must reach the button.
        if (name == "ledSave")
            led->setInterceptsMouseClicks (false, false);
        placeWidget (name, std::move (led), visible);
        // The other half of the pairing in the btnSave branch, for a skin that lists the button
        // first. The LED moves from the strip to the button, and its position then counts from the
        // button's corner.
        if (name == "ledSave")
            if (auto* save = getWidget ("btnSave"))
                save->addAndMakeVisible (*getWidget ("ledSave"));
    }
    else if (name == "meterCpu")
    {
        MeterProps props;
        readMeterProps (&e, props);
        placeWidget (name, createMeter (props), visible);
    }
    else if (name == "presetTable")
    {
        // The table works on tableModel, a member of the strip, which is why the destructor takes
        // the model away before the table goes.
        auto table = std::make_unique<PresetTable>();
        table->setName ("Preset List");
        table->setUpFromSkin (skin, e, tableModel, this, this);
        placeWidget (name, std::move (table), visible);
    }
    else if (name == "snapshotBubble")
    {
        const auto typefaceName = e.getStringAttribute ("font");
        // With no font name, or one the skin cannot supply, bubbleFont keeps its typeface and only
        // its height and weight are set.
        if (skin != nullptr && typefaceName.isNotEmpty())
            if (auto* typeface = skin->getTypeface (typefaceName))
                bubbleFont = juce::Font (juce::Typeface::Ptr (typeface));
        bubbleFont.setHeight (limitFontHeight (static_cast<float> (e.getDoubleAttribute ("fontSize", 15.0))));
        bubbleFont.setBold (e.getIntAttribute ("fontBold") != 0);
        bubbleTextColour = parseSkinColour (e.getStringAttribute ("fontColor", "FF000000"));
        bubbleBackground = parseSkinColour (e.getStringAttribute ("backgroundColor", "FFFFFFFF"));
        bubblePopTime = e.getIntAttribute ("bubblePopTime", 2000);
    }
    else if (name == "fileDropTarget")
    {
        dropColour = parseSkinColour (e.getStringAttribute ("color", "FFFFFF00"));
    }
}

void ControlUnitContent::createMenuBar()
{
    // The menu bar itself belongs to the program; the strip only hosts it (setMenuBar).
}

// The caller keeps ownership and must pass null, or another bar, before deleting this one.
void ControlUnitContent::setMenuBar (juce::Component* bar)
{
    if (menuBar != nullptr)
        removeChildComponent (menuBar);
    menuBar = bar;
    if (menuBar != nullptr)
        addAndMakeVisible (*menuBar);
}

void ControlUnitContent::rescale (bool apply)
{
    // Widgets keep their design coordinates at any size, because scaling is a transform on the
    // whole strip. Fixed positions such as expertX therefore need no conversion.
    rememberUnscaledBounds ({0, 0, designWidth, designHeight});
    if (apply)
        setTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
}

//==============================================================================
void ControlUnitContent::setConnected (bool isNowConnected)
{
    // A repeated call does nothing, and connecting only sets the flag. The rest of the method is
    // for a lost connection.
    if (isNowConnected == connected)
        return;
    connected = isNowConnected;
    if (connected)
        return;

    // All stored values are reset before the update calls below, since those read them and would
    // otherwise show the old preset again.
    deviceInfoValid = false;
    deviceInfo = {};
    stateValid = false;
    state.bytes.fill (0);
    presetName.clear();
    setCpuLoad (0.0f);
    updatePresetAndSceneNames();
    updateSceneButtons();
    updateViewButtons();
    setControlsEnabled (false);
}

void ControlUnitContent::setControlsEnabled (bool enabled)
{
    // Names missing from the skin are passed over. The flag stored at the end also stops
    // updateEditLocks from enabling buttons while the strip is disabled.
    for (const auto* name : enabledSet)
        setWidgetEnabled (name, enabled);
    // No menu is rebuilt here: the menu bar builds each menu as it opens, with the commands'
    // state of that moment. Rebuilding all five at every start and end of a job held the
    // window's tick for milliseconds each time.
    controlsEnabled = enabled;
}

void ControlUnitContent::setExpertMode (bool expert)
{
    for (const auto* name : expertHidden)
        setWidgetVisible (name, !expert);
    expertMode = expert;
    // Only x changes between the two layouts. The arrow's expert x of 122 lies just right of the
    // snapshot button's 116, so the button covers it.
    for (int i = 0; i < 4; ++i)
        if (auto* w = getWidget (compactNames[i]))
            w->setTopLeftPosition (expert ? expertX[i] : compactX[i], w->getY());
}

void ControlUnitContent::refreshPresetNames()
{
    if (deviceManager != nullptr)
    {
        // The names have to be refilled before updateContent, which asks the model how many rows
        // there are. The repaint shows changed names when that number is the same.
        tableModel.names.clear();
        deviceManager->getPresetNames (tableModel.names, true);
    }
    if (auto* table = getPresetTable())
    {
        table->updateContent();
        table->repaint();
    }
}

void ControlUnitContent::copyDeviceInfo()
{
    // The test for a manager comes first, so a missing one gives false without a call.
    deviceInfoValid = deviceManager != nullptr && deviceManager->getVersionInfo (deviceInfo, false);
}

//==============================================================================
void ControlUnitContent::updatePresetAndSceneNames()
{
    int number = -1;
    bool edited = false;
    juce::String sceneNames[4];
    if (stateValid)
    {
        // The mask keeps the number between 0 and 65535, so -1 is left to mean that there is no
        // valid state.
        number = state.getPresetNumber() & 0xFFFF;
        edited = state.getEdited() != 0;
        // The texts are decoded again only when the record's bytes differ from those last decoded.
        // Without a valid state namesRead is cleared, so the next valid state is decoded even if
        // it is identical.
        if (!namesRead || namesReadFrom.bytes != state.bytes)
        {
            namesRead = true;
            namesReadFrom = state;
            // The preset name fills bytes 16 to 47, and the scene names start at 48, 80, 112 and
            // 144. Only the preset name loses its trailing blanks.
            presetName = stateText (state, 16).trimEnd();
            for (int k = 0; k < 4; ++k)
                sceneNameTexts[k] = stateText (state, 48 + 32 * k);
        }
        for (int k = 0; k < 4; ++k)
            sceneNames[k] = sceneNameTexts[k];
    }
    else
    {
        namesRead = false;
        presetName.clear();
    }

    if (auto* box = getWidgetAs<VekFxReadout> ("editPresetNumber"))
    {
        juce::String location;
        // The box is blank when there is no preset or the number has no location; otherwise the
        // location is followed by a colon and a space.
        box->setValueText (number >= 0 && formatPresetLocation (number, location) ? location + ": " : juce::String());
    }
    selectTableRow (number);

    if (auto* box = getWidgetAs<VekFxReadout> ("editPresetName"))
        box->setValueText (presetName);
    for (int k = 0; k < 4; ++k)
        if (auto* box = getWidgetAs<VekFxReadout> (sceneNameBoxes[k]))
            box->setValueText (sceneNames[k]);

    // The label and the save LED follow the same flag, so they appear and go out together.
    setWidgetVisible ("labelEdited", edited);
    setWidgetEnabled ("ledSave", edited);
}

void ControlUnitContent::selectTableRow (int number)
{
    auto* table = getPresetTable();
    // No preset: the recorded row is cleared too, so the next valid number counts as new and is
    // scrolled into view.
    if (number < 0)
    {
        tableModel.selectedRow = -1;
        if (table != nullptr)
            table->deselectAllRows();
        return;
    }
    // The number is unchanged, so the table is touched only if it has lost that selection. This
    // keeps repeated updates from moving a list the user is scrolling.
    if (number == tableModel.selectedRow)
    {
        if (table != nullptr && !table->isRowSelected (number))
        {
            if (tableModel.chosenByUser)
            {
                // A change the user chose is pending: mark the row without moving the list.
                table->deselectAllRows();
                table->selectRangeOfRows (number, number, true);
            }
            else
            {
                table->selectRow (number, true, true);
            }
        }
        return;
    }
    // A new number does scroll the list to its row. It also ends a pending choice by the user, so
    // chosenByUser is cleared.
    if (table != nullptr)
        table->selectRow (number, false, true);
    tableModel.selectedRow = number;
    tableModel.chosenByUser = false;
}

void ControlUnitContent::updateSceneButtons()
{
    // The -1 matches none of the four scenes. A scene number above 3 in the record lights none
    // either.
    const int scene = stateValid ? state.getScene() : -1;
    for (int k = 0; k < 4; ++k)
    {
        setToggle (sceneButtons[k], stateValid && k == scene);
        if (auto* box = getWidgetAs<VekFxReadout> (sceneNameBoxes[k]))
        {
            const auto colour = juce::Colour (stateValid && k == scene ? currentSceneNameColour : sceneNameColour);
            box->setTextColours (colour, colour); // repaints only on a change
        }
        // The current scene's field is shown by being the only enabled one.
        setWidgetEnabled (sceneFields[k], stateValid && k == scene);
    }
}

void ControlUnitContent::setCpuLoad (float percent)
{
    // NaN or infinity counts as no load, so neither reaches the meter or the text.
    if (!std::isfinite (percent))
        percent = 0.0f;
    // A negative load is the sign for overload: -1 shows "CPU 100%" and the overload label. 85
    // gives 0.85, which passes the 0.84 limit and shows the warning label; 50 shows only the
    // meter.
    const bool overload = isCpuOverload (percent);
    const bool warning = overload || isCpuWarningLevel (percent / 100.0f);

    // The text is formatted again only for a new value; the empty check covers the first call,
    // when cpuTextPercent means nothing yet.
    if (cpuText.isEmpty() || percent != cpuTextPercent)
    {
        cpuTextPercent = percent;
        cpuText = overload ? juce::String ("CPU 100%") : juce::String::formatted ("CPU %5.0f%%", (double)percent);
    }
    if (auto* label = getWidgetAs<juce::Label> ("labelCpu"))
        label->setText (cpuText, juce::dontSendNotification);
    if (auto* meter = getWidgetAs<ORBMeter> ("meterCpu"))
    {
        meter->setLevel (percent / 100.0f);
        // The meter and btnCpuInfo take turns: one is hidden whenever the other is shown.
        meter->setVisible (!warning);
    }
    setWidgetVisible ("btnCpuInfo", warning);
    setWidgetVisible ("labelCpuWarning", warning && !overload);
    setWidgetVisible ("labelCpuOverload", overload);
}

bool ControlUnitContent::isCpuWarningLevel (float fraction) { return fraction >= 0.84f; }

bool ControlUnitContent::isCpuOverload (float value) { return value < 0.0f; }

void ControlUnitContent::updateViewButtons()
{
    // Set ahead of the early return below, so this button follows the mix view even when quick
    // build or the scene manager is open.
    setToggle ("btnMixSettings", screen.isMixRoutingShown());

    const bool quickBuild = screen.isQuickBuildVisible();
    const bool sceneManager = screen.isSceneManagerVisible();
    // These two views take precedence: while either is open, the editor buttons go dark whatever
    // block the editor holds.
    if (quickBuild || sceneManager)
    {
        setToggle ("btnQuickBuild", quickBuild);
        setToggle ("btnScenesManage", sceneManager);
        for (const auto* name : {"btnFxEditor", "btnControllers", "btnSetup", "btnInGate", "btnOutEQ", "btnMIDI"})
            setToggle (name, false);
        return;
    }

    // At most one of the five buttons below lights up, since each compares the same id with a
    // different block.
    const int id = screen.getEditorBlockId();
    setToggle ("btnSetup", id == ID_GLOBAL);
    setToggle ("btnControllers", id == ID_CONTROL);
    setToggle ("btnInGate", id == ID_INPUT1);
    setToggle ("btnOutEQ", id == ID_OUTPUT1);
    setToggle ("btnMIDI", id == ID_PATCHCTRL);
    int column = 0;
    // The call fills column, and && makes sure it has run before column is read. Columns -1 and -2
    // do not light the button.
    setToggle ("btnFxEditor", screen.getSelectedGridColumn (column) && column != -1 && column != -2);
    setToggle ("btnQuickBuild", false);
    setToggle ("btnScenesManage", false);
}

void ControlUnitContent::updateEffectsPageMarker()
{
    // Either of these views hides both the effects background and the marker.
    const bool covered = screen.isExpertEditorVisible() || screen.isSceneManagerVisible();
    setWidgetVisible ("svgEffectsBg", !covered);

    const bool mixShown = screen.isMixRoutingShown();
    // The page number comes from whichever view is shown. With a base y of 100 and an offset of
    // 30, page 2 puts the marker at 160.
    const int page = mixShown ? screen.getMixRoutingPage() : screen.getEditorPageIndex();
    if (auto* marker = getWidget ("svgEffectsPage"))
    {
        marker->setTopLeftPosition (pagePosition.x, pagePosition.y + page * pageOffset);
        // Apart from the mix view, the marker needs a block in the editor; id 0 means there is
        // none. The expert view hides it in any case.
        marker->setVisible (!covered && (mixShown || screen.getEditorBlockId() != 0) && !expertMode);
    }
}

void ControlUnitContent::updateEditLocks()
{
    // With the strip disabled this must do nothing, because the last loop would enable buttons
    // that setControlsEnabled has switched off.
    if (!controlsEnabled)
        return;
    bool typing = false;
    for (const auto* name : typedBoxes)
        typing = typing || isBoxBeingTyped (name);
    // Runs in both directions: one open box disables them all, and the first call after the last
    // box closes enables them again.
    for (const auto* name : lockedButtons)
        setWidgetEnabled (name, !typing);
}

//==============================================================================
void ControlUnitContent::beginSceneRename()
{
    // The limit keeps the index inside the four boxes whatever the record holds. Without a valid
    // state the first scene's box opens.
    const int scene = stateValid ? juce::jlimit (0, 3, (int)state.getScene()) : 0;
    if (auto* box = getWidgetAs<VekFxReadout> (sceneNameBoxes[scene]))
        box->beginTextEntry();
}

void ControlUnitContent::beginPresetNumberEntry()
{
    if (auto* box = getWidgetAs<VekFxReadout> ("editPresetNumber"))
        box->beginTextEntry();
}

void ControlUnitContent::beginPresetRename()
{
    if (auto* box = getWidgetAs<VekFxReadout> ("editPresetName"))
        box->beginTextEntry();
}

bool ControlUnitContent::isPresetNameBeingEdited() { return isBoxBeingTyped ("editPresetName"); }

//==============================================================================
void ControlUnitContent::paint (juce::Graphics& g)
{
    // The strip draws nothing of its own apart from the drop frame; all else is painted by its
    // widgets.
    if (!dropHighlight)
        return;
    juce::Path path;
    // Half a pixel in, so each dash covers whole pixels.
    path.addRectangle (dropRectangle.toFloat().reduced (0.5f));
    const float dashes[] = {3.0f, 3.0f};
    juce::Path dashed;
    // Dashes and gaps are 3 pixels each. The result is an outline of the dashes, which is why it
    // is filled and not stroked.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, path, dashes, 2);
    g.setColour (juce::Colour (dropColour));
    g.fillPath (dashed);
}

void ControlUnitContent::mouseMove (const juce::MouseEvent& e)
{
    auto* table = getPresetTable();
    // Only moves over the table or something inside it matter; other events leave the hover row as
    // it is.
    if (table == nullptr || (e.eventComponent != table && !table->isParentOf (e.eventComponent)))
        return;

    // The event may come from a row inside the table, so its position is converted to the table's
    // own coordinates first.
    const auto at = e.getEventRelativeTo (table).getPosition();
    const int rowHeight = table->getRowHeight();
    int row = -1;
    // The height test also guards the division below. A pointer right of the table leaves row at
    // -1.
    if (rowHeight >= 1 && at.x < table->getWidth())
    {
        // Adding the scroll position turns a place on screen into a place in the list: y 45 with
        // the list scrolled by 100 and rows of 20 gives 145 / 20 = row 7. Past the last row there
        // is no hover.
        const int offset = table->getViewport() != nullptr ? table->getViewport()->getViewPositionY() : 0;
        row = (at.y + offset) / rowHeight;
        if (row < 0 || row >= tableModel.getNumRows())
            row = -1;
    }
    // Repaints only when the pointer reaches another row, since moves within one row arrive in
    // great numbers.
    if (row != tableModel.hoverRow)
    {
        tableModel.hoverRow = row;
        table->repaint();
    }
}
