/*
 * Shows a preset's scenes and effect slots as a grid and sends the user's edits to the device. The
 * controls are built from a skin section, with one skin widget repeated by row and column offsets.
 * While the panel is visible, each pollDevice() call copies the preset state, requests per-scene
 * values when the polling interval has passed, and redraws the controls from what is stored.
 * Answers arrive in onParameterIntValue(), which fills the trackers that the next redraw reads.
 * Clicks and typed names send messages without changing the stored values, so the grid follows
 * what is read back.
 */
#include "SceneManagerPanel.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/readouts/VekFxReadout.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/strip/ChannelButtons.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/StringHelpers.h"
#include "platform/Clock.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/ORBLine.h"

namespace
{
constexpr const char* sceneManagerSection = "SceneManagerPanel";
constexpr float enabledOpacity = 1.0f;
constexpr float disabledOpacity = 0.3f;

} // namespace

// A request that is never answered would block its value for good without the time limit. At
// exactly 3000 ms the value is still held; from 3001 ms it may be asked for again. An answer frees
// it at once by clearing the outstanding flag.
bool SceneParamTracker::mayRequest (juce::uint32 nowMs) const noexcept
{
    // Signed difference: a request sent just before the counter wrapped still ages.
    return !outstanding || Clock::elapsed (sentMs, nowMs) > holdMs;
}

//==============================================================================
SceneManagerPanel::SceneManagerPanel (const PanelContext& context, ScreenHost& host)
    : ZQ3ComponentComm (context.comm)
    , screen (host)
    , skin (&context.skin)
    , deviceManager (&context.deviceManager)
{
    setName (sceneManagerSection);
    for (int s = 0; s < numScenes; ++s)
        for (int f = 0; f < numSlots; ++f)
        {
            // The ids rise in the same order as the cell index, and onParameterIntValue() relies
            // on that to get from an id back to its tracker. Scene 2, slot 1 (both from 0) is
            // index 9, with channel parameter 23 + 9 = 32 and bypass parameter 39 + 9 = 48.
            channelTrackers[cellIndex (s, f)].parameterId = static_cast<juce::uint16> (channelParameterId (s, f));
            bypassTrackers[cellIndex (s, f)].parameterId = static_cast<juce::uint16> (bypassParameterId (s, f));
        }

    setBounds (0, 507, 1538, 415);
    setUnscaledBounds (0, 507, 1538, 415);
    buildFromSkin();
    // The panel starts hidden, and pollDevice() reads no state and sends no requests until show()
    // makes it visible.
    setVisible (false);
}

SceneManagerPanel::~SceneManagerPanel()
{
    cancelPendingRequests();
    clearControls();
}

// Scene 3, slot 3 gives 23 + 12 + 3 = 38, the last id before the bypass range starts at 39. The -1
// has to be kept out of a message, since it would become 65535 as an unsigned 16-bit id;
// sendChange() checks its range first.
int SceneManagerPanel::channelParameterId (int scene, int slot) noexcept
{
    return juce::isPositiveAndBelow (scene, numScenes) && juce::isPositiveAndBelow (slot, numSlots)
               ? firstChannelParameter + 4 * scene + slot
               : -1;
}

// Scene 0, slot 0 gives 39, and scene 3, slot 3 gives 39 + 12 + 3 = 54.
int SceneManagerPanel::bypassParameterId (int scene, int slot) noexcept
{
    return juce::isPositiveAndBelow (scene, numScenes) && juce::isPositiveAndBelow (slot, numSlots)
               ? firstBypassParameter + 4 * scene + slot
               : -1;
}

//==============================================================================
void SceneManagerPanel::clearControls()
{
    // The panel unsubscribes while the fields still exist; they are released further down.
    for (auto& field : nameFields)
        if (field != nullptr)
            field->removeChangeListener (this);
    for (auto& cell : cells)
    {
        // The array owns the channel buttons, while the field is merely their parent component.
        // They go first, so they leave a parent that is still there.
        cell.channelButtons.clear();
        cell.bypassButton.reset();
        cell.field.reset();
    }
    // Assigning an empty array destroys the old components and leaves null pointers, which the
    // update methods and getters accept as "not built".
    blockLabels = {};
    blockMenuButtons = {};
    nameFields = {};
    sceneMenuButtons = {};
    sceneButtons = {};
    labelTitleScene.reset();
    btnSceneNameMenu.reset();
    labelTitleSceneNum.reset();
    lines.clear();
    labelTitle.reset();
}

// Returns null when the skin properties yield no label. Otherwise the caller owns the label and
// the panel just displays it, so the result must be stored or the label disappears again.
std::unique_ptr<ORBLabelComponent> SceneManagerPanel::makeLabel (const juce::XmlElement& widget,
                                                                 juce::Point<int> offset)
{
    LabelProps props;
    readLabelProps (skin, &widget, props);
    auto label = createLabel (props);
    if (label != nullptr)
    {
        label->setBounds (label->getBounds() + offset);
        addAndMakeVisible (*label);
    }
    return label;
}

// Clicks on the new button reach buttonClicked(), which recognises it by its address. The caller
// therefore has to keep it in one of the members compared there.
std::unique_ptr<RectTextButton> SceneManagerPanel::makeMenuButton (const juce::XmlElement& widget,
                                                                   juce::Point<int> offset)
{
    auto button = createRectTextButtonFromSkin (skin, &widget);
    if (button == nullptr)
        return nullptr;
    button->setTopLeftPosition (button->getPosition() + offset);
    button->setWantsKeyboardFocus (true);
    button->addListener (this);
    addAndMakeVisible (*button);
    return button;
}

void SceneManagerPanel::buildFromSkin()
{
    // Clearing first makes the method repeatable: lines are appended to their array, so a second
    // build would otherwise double them. If the section is missing, the panel stays without
    // controls.
    clearControls();

    const auto* section = skin != nullptr ? skin->getSection (sceneManagerSection) : nullptr;
    if (section == nullptr)
        return;

    // Both spacings must be read before any widget, because the row and column offsets are
    // calculated from them.
    spacingHorz = section->getIntAttribute ("spacingHorz");
    spacingVert = section->getIntAttribute ("spacingVert");

    // These pointers refer to elements inside the section and are used during this call alone. A
    // widget the skin lacks stays null, and buildCells() then leaves out that part of every cell.
    const juce::XmlElement* fieldWidget = nullptr;
    const juce::XmlElement* channelWidget = nullptr;
    const juce::XmlElement* bypassWidget = nullptr;
    // The cells are built once all their widgets are known.
    readNamedWidgets (*section,
                      {
                          {"fieldChannels", [&] (const juce::XmlElement& widget) { fieldWidget = &widget; }},
                          {"btnChannel", [&] (const juce::XmlElement& widget) { channelWidget = &widget; }},
                          {"btnBypass", [&] (const juce::XmlElement& widget) { bypassWidget = &widget; }},
                      });
    readWidgets (*section);
    buildCells (fieldWidget, channelWidget, bypassWidget);
}

void SceneManagerPanel::readWidgets (const juce::XmlElement& section)
{
    // Offsets count from 0, so the first copy stays where the skin places it and row 2 moves down
    // by twice spacingVert.
    const auto row = [this] (int r) { return juce::Point<int> (0, r * spacingVert); };
    const auto column = [this] (int c) { return juce::Point<int> (c * spacingHorz, 0); };
    const auto gridLines = [this] (int count, std::function<juce::Point<int> (int)> step)
    {
        // The returned function runs after gridLines() has ended, so it holds count and step by
        // value; references to them would dangle.
        return [this, count, step] (const juce::XmlElement& widget)
        {
            for (int n = 0; n < count; ++n)
            {
                LineProps props;
                // The properties are read again for each line, so every offset is added to the
                // skin's own position and not to that of the previous line.
                readLineProps (skin, &widget, props);
                props.bounds += step (n);
                // The array takes ownership of the new line, and the panel adds it as a child.
                addAndMakeVisible (lines.add (new ORBLine (props)));
            }
        };
    };

    readNamedWidgets (
        section,
        {
            {"labelTitle", [this] (const juce::XmlElement& widget) { labelTitle = makeLabel (widget, {}); }},
            {"labelTitleSceneNum",
             [this] (const juce::XmlElement& widget) { labelTitleSceneNum = makeLabel (widget, {}); }},
            {"labelTitleScene", [this] (const juce::XmlElement& widget) { labelTitleScene = makeLabel (widget, {}); }},
            {"lineVert", gridLines (3, column)},
            {"lineHorz", gridLines (5, row)},
            {"btnSceneNameMenu",
             [this] (const juce::XmlElement& widget) { btnSceneNameMenu = makeMenuButton (widget, {}); }},
            {"btnSceneMenu",
             [&] (const juce::XmlElement& widget)
             {
                 for (int r = 0; r < numScenes; ++r)
                     sceneMenuButtons[static_cast<size_t> (r)] = makeMenuButton (widget, row (r));
             }},
            {"btnBlockMenu",
             [&] (const juce::XmlElement& widget)
             {
                 for (int c = 0; c < numSlots; ++c)
                     blockMenuButtons[static_cast<size_t> (c)] = makeMenuButton (widget, column (c));
             }},
            {"labelBlockName",
             [&] (const juce::XmlElement& widget)
             {
                 for (int c = 0; c < numSlots; ++c)
                     blockLabels[static_cast<size_t> (c)] = makeLabel (widget, column (c));
             }},
            {"btnScene",
             [&] (const juce::XmlElement& widget)
             {
                 for (int r = 0; r < numScenes; ++r)
                 {
                     ZQ3RectTextBtnProps props;
                     readZQ3RectTextBtnProps (skin, &widget, props);
                     props.bounds += row (r);
                     props.text = juce::String::formatted ("S%d", r + 1);
                     props.toolTip = juce::String::formatted ("Select Scene %d", r + 1);
                     auto& button = sceneButtons[static_cast<size_t> (r)];
                     button = createZQ3RectTextBtn (props, true);
                     // A button that cannot be created leaves a null entry, and the remaining rows
                     // are still built.
                     if (button == nullptr)
                         continue;
                     // The device's current scene lights it, not the click; it still draws as a
                     // toggle, which a button that no longer toggles on a click does not by itself.
                     button->setClickingTogglesState (false);
                     button->setToggleable (true);
                     button->addListener (this);
                     addAndMakeVisible (*button);
                 }
             }},
            {"editSceneName",
             [&] (const juce::XmlElement& widget)
             {
                 for (int r = 0; r < numScenes; ++r)
                 {
                     VekFxReadoutProps props;
                     readVekFxReadoutProps (skin, &widget, props);
                     props.bounds += row (r);
                     auto& field = nameFields[static_cast<size_t> (r)];
                     field = createVekFxReadout (props);
                     if (field == nullptr)
                         continue;
                     field->juce::Component::setName (juce::String::formatted ("Scene %d name editbox", r + 1));
                     // Typed names are limited to 31 characters from the printable ASCII set.
                     field->setInputRestrictions (maxNameLength, printableAscii());
                     field->setEditable (true);
                     field->addChangeListener (this);
                     addAndMakeVisible (*field);
                 }
             }},
        });
}

void SceneManagerPanel::buildCells (const juce::XmlElement* fieldWidget, const juce::XmlElement* channelWidget,
                                    const juce::XmlElement* bypassWidget)
{
    for (int s = 0; s < numScenes; ++s)
    {
        for (int f = 0; f < numSlots; ++f)
        {
            // The reference stays valid throughout because the cells live in a fixed array; the
            // parts are filled in place.
            auto& cell = cells[cellIndex (s, f)];
            const juce::Point<int> offset (f * spacingHorz, s * spacingVert);

            if (fieldWidget != nullptr)
            {
                ControlFieldProps props;
                readControlFieldProps (skin, fieldWidget, props);
                props.bounds += offset;
                cell.field = createControlField (props);
                if (cell.field != nullptr)
                    addAndMakeVisible (*cell.field);
            }
            // Channel buttons are children of the field, so without a field there are none. Their
            // positions are relative to it, which is why the cell offset is not added to them.
            if (channelWidget != nullptr && cell.field != nullptr)
            {
                createChannelButtons (skin, channelWidget, this, cell.channelButtons);
                for (auto* button : cell.channelButtons)
                {
                    button->setDisplayFactors (enabledOpacity, disabledOpacity);
                    cell.field->addAndMakeVisible (button);
                }
            }
            // The bypass button is a child of the panel, so it needs the cell offset itself and
            // exists even where the field does not.
            if (bypassWidget != nullptr)
            {
                ZQ3RectTextBtnProps props;
                readZQ3RectTextBtnProps (skin, bypassWidget, props);
                props.bounds += offset;
                cell.bypassButton = createZQ3RectTextBtn (props, true);
                if (cell.bypassButton != nullptr)
                {
                    cell.bypassButton->setDisplayFactors (enabledOpacity, disabledOpacity);
                    cell.bypassButton->setClickingTogglesState (false); // follows the value read back
                    cell.bypassButton->setToggleable (true);
                    cell.bypassButton->addListener (this);
                    addAndMakeVisible (*cell.bypassButton);
                }
            }
        }
    }
}

//==============================================================================
void SceneManagerPanel::show()
{
    // With no manager, or a connected model of 0, the panel keeps the model id it had before.
    if (auto* manager = deviceManager; manager != nullptr && manager->getConnectedModel() != 0)
        modelId = manager->getConnectedModel();
    setCommandModel (static_cast<juce::uint8> (modelId));

    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);
    // A JUCE component can take the keyboard focus only while it is actually on screen, and a
    // hidden parent would prevent that even after setVisible (true).
    if (isShowing())
        grabKeyboardFocus();
}

void SceneManagerPanel::close()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
    // The trackers are not reset here. A value whose request was cancelled stays marked as
    // outstanding, and after reopening it is asked for again once its hold time has run out.
    cancelPendingRequests();
    screen.reselectGridBlock();
}

//==============================================================================
void SceneManagerPanel::pollDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (isVisible())
    {
        // The state is fetched into a local copy, so a failed fetch cannot leave the member half
        // filled.
        PresetState copy;
        if (deviceManager != nullptr && deviceManager->getPresetState (copy))
        {
            stateValid = true;
            state = copy;
        }
        else if (stateValid)
        {
            // The reset happens once, on the change from valid to invalid. Later failed fetches
            // find the flag already cleared and do nothing.
            stateValid = false;
            state = PresetState();
        }

        // An interval of 0, which is also used when there is no configuration, stops the requests;
        // the controls are still refreshed from what is stored.
        const auto interval = configuration != nullptr ? configuration->getPollingInterval (pollingIntervalIndex) : 0;
        const auto now = Clock::nowMs();
        // passDone lets the first pass run at once, whatever the clock shows. After that, more
        // than the interval must have elapsed since the start of the last pass.
        if (interval != 0 && (!passDone || Clock::elapsed (lastPassMs, now) > interval))
        {
            passDone = true;
            lastPassMs = now;
            runPollingPass();
        }

        // The controls are refreshed on every tick and not just after a pass, so an answer shows
        // up without waiting for the next interval.
        updateScenes();
        for (int f = 0; f < numSlots; ++f)
            updateBlockColumn (f);
    }

    // This call stands outside the visibility test and so runs for a hidden panel too. For a
    // visible one it comes after the pass, when new requests have already been made.
    poll();
}

// A pass asks for up to 32 values, cell by cell with bypass before channel: the first pass starts
// with parameters 39, 23, 40 and 24. Values still waiting for an answer are skipped, so slow
// replies do not pile up requests.
void SceneManagerPanel::runPollingPass()
{
    const auto now = Clock::nowMs();
    for (int s = 0; s < numScenes; ++s)
        for (int f = 0; f < numSlots; ++f)
            for (auto* tracker : {&bypassTrackers[cellIndex (s, f)], &channelTrackers[cellIndex (s, f)]})
                if (tracker->mayRequest (now))
                {
                    // The tracker is marked before the request is made. Marking it afterwards
                    // would wrongly set the flag again if the answer arrived during the call.
                    tracker->outstanding = true;
                    tracker->sentMs = now;
                    requestParameter (ID_PATCHCTRL, tracker->parameterId);
                }
}

// Stores an answer without drawing it; updateBlockColumn() shows it on a later tick. A value is
// accepted whether or not its tracker has a request outstanding.
void SceneManagerPanel::onParameterIntValue (const ParameterValueInfo& info)
{
    if (info.effectId != ID_PATCHCTRL)
        return;
    const int p = info.parameterId;
    // The two ranges adjoin, 23 to 38 and 39 to 54, and subtracting the first id gives the tracker
    // index. Parameter 45 becomes bypass index 6, which is scene 1, slot 2, both counted from 0.
    // Other ids are ignored, which keeps the index within the 16 trackers.
    if (p >= firstChannelParameter && p < firstBypassParameter)
    {
        auto& tracker = channelTrackers[static_cast<size_t> (p - firstChannelParameter)];
        tracker.value = info.intValue;
        tracker.outstanding = false;
    }
    else if (p >= firstBypassParameter && p < firstBypassParameter + numScenes * numSlots)
    {
        auto& tracker = bypassTrackers[static_cast<size_t> (p - firstBypassParameter)];
        tracker.value = info.intValue;
        tracker.outstanding = false;
    }
}

void SceneManagerPanel::updateScenes()
{
    // Every scene button is switched off first, so an invalid state or a scene number outside 0 to
    // 3 leaves none lit. No notifications are sent, because this is a display update and not a
    // user's choice.
    for (auto& button : sceneButtons)
        if (button != nullptr)
            button->setToggleState (false, juce::dontSendNotification);

    // Without a valid state the name fields keep the text they last showed.
    if (!stateValid)
        return;

    const auto current = state.getScene();
    if (juce::isPositiveAndBelow (current, numScenes))
        if (auto& button = sceneButtons[static_cast<size_t> (current)]; button != nullptr)
            button->setToggleState (true, juce::dontSendNotification);

    for (int s = 0; s < numScenes; ++s)
        if (auto& field = nameFields[static_cast<size_t> (s)]; field != nullptr)
            field->setValueText (state.getSceneName (s));
}

void SceneManagerPanel::updateBlockColumn (int slot)
{
    if (!juce::isPositiveAndBelow (slot, numSlots))
        return;

    // Block id 0 means that the slot is empty. Its column is then labelled EMPTY, disabled and
    // shown with no channel or bypass lit, whatever the trackers still hold.
    const auto blockId = state.getBlockId (slot);
    const bool placed = blockId != 0;

    if (auto& label = blockLabels[static_cast<size_t> (slot)]; label != nullptr)
    {
        juce::String name;
        if (placed)
            blockNameForId (static_cast<juce::uint16> (blockId), name, true);
        label->setText (juce::String::formatted ("FX%d", slot + 1) + ": " + (placed ? name : juce::String ("EMPTY")),
                        juce::dontSendNotification);
        label->setEnabled (placed);
    }

    for (int s = 0; s < numScenes; ++s)
    {
        auto& cell = cells[cellIndex (s, slot)];
        if (cell.field != nullptr)
            cell.field->setEnabled (placed);
        // A tracker starts at 0, so a placed block shows channel A and no bypass until the first
        // answers arrive. A value outside the button range lights no channel.
        const auto channel = channelTrackers[cellIndex (s, slot)].value;
        for (int k = 0; k < cell.channelButtons.size(); ++k)
            cell.channelButtons[k]->setToggleState (placed && k == channel, juce::dontSendNotification);
        if (cell.bypassButton != nullptr)
        {
            cell.bypassButton->setEnabled (placed);
            cell.bypassButton->setToggleState (placed && bypassTrackers[cellIndex (s, slot)].value != 0,
                                               juce::dontSendNotification);
        }
    }
}

//==============================================================================
void SceneManagerPanel::sendChange (int scene, int slot, bool channel, int action, int value)
{
    // This check also guarantees that the id functions below cannot return their -1.
    if (!juce::isPositiveAndBelow (scene, numScenes) || !juce::isPositiveAndBelow (slot, numSlots))
        return;

    const auto blockId = state.getBlockId (slot);
    ParameterMessage message;
    // The slot's own block is addressed just for the current scene. With scene 2 current, a
    // channel change for scene 2, slot 1 goes to that block as parameter 2002, while the same
    // change for scene 0 goes to the global block as parameter 23 + 0 + 1 = 24. An empty slot has
    // no block to address, so it takes the global route in the current scene too.
    if (scene == state.getScene() && blockId != 0)
    {
        message.effectId = static_cast<juce::int16> (blockId);
        message.parameterId = static_cast<juce::uint16> (channel ? channelPseudoParameter : bypassParameter);
    }
    else
    {
        message.effectId = ID_PATCHCTRL;
        message.parameterId =
            static_cast<juce::uint16> (channel ? channelParameterId (scene, slot) : bypassParameterId (scene, slot));
    }
    message.action = action;
    message.value = static_cast<float> (value);
    // The tracker is left alone here, so the cell changes its look when the new value has been
    // read back.
    setParameter (message, false, nullptr);
}

void SceneManagerPanel::sendChannelChange (int scene, int slot, int channel)
{
    sendChange (scene, slot, true, DeviceAction::set, channel);
}

void SceneManagerPanel::sendBypassChange (int scene, int slot, int action, int value)
{
    sendChange (scene, slot, false, action, value);
}

void SceneManagerPanel::setChannelForScene (int scene, int channel)
{
    // One message is sent per slot, empty slots included. Each is routed separately by
    // sendChange(), so a row for the current scene can mix both kinds of address.
    for (int f = 0; f < numSlots; ++f)
        sendChannelChange (scene, f, channel);
}

void SceneManagerPanel::setBypassForScene (int scene, int value)
{
    for (int f = 0; f < numSlots; ++f)
        sendBypassChange (scene, f, DeviceAction::set, value);
}

void SceneManagerPanel::setChannelInAllScenes (int slot, int channel)
{
    // The scene loop crosses the current scene, so for a placed block one of the four messages
    // goes to the block itself and the others to the global block.
    for (int s = 0; s < numScenes; ++s)
        sendChannelChange (s, slot, channel);
}

void SceneManagerPanel::setChannelsInSceneOrder (int slot)
{
    // The scene index doubles as the channel number, which works as long as there are no more
    // scenes than channels.
    for (int s = 0; s < numScenes; ++s)
        sendChannelChange (s, slot, s);
}

void SceneManagerPanel::setBypassInAllScenes (int slot, int value)
{
    for (int s = 0; s < numScenes; ++s)
        sendBypassChange (s, slot, DeviceAction::set, value);
}

void SceneManagerPanel::sendSceneName (int scene, const juce::String& name)
{
    // Nothing is stored locally; the name field is filled again from the polled preset state.
    if (juce::isPositiveAndBelow (scene, numScenes))
        sendSetSceneName (scene, name);
}

void SceneManagerPanel::clearAllNames()
{
    for (int s = 0; s < numScenes; ++s)
        sendSceneName (s, juce::String::repeatedString (" ", 32));
}

//==============================================================================
void SceneManagerPanel::buttonClicked (juce::Button* button)
{
    // Later comparisons rely on this test: with a null button, the first control that was not
    // built would count as a match.
    if (button == nullptr)
        return;

    if (button == btnSceneNameMenu.get())
    {
        // The return has to follow directly, here and after the other menus, because the panel may
        // have been destroyed while the menu was open.
        showSceneNameMenu();
        return;
    }

    // One index serves the scene buttons, the scene menus and the slot menus, which is possible
    // because numScenes and numSlots are both 4.
    for (int i = 0; i < numScenes; ++i)
    {
        if (button == sceneButtons[static_cast<size_t> (i)].get())
        {
            // Selecting a scene is left to the host's command. The button lights up later, when
            // updateScenes() finds the new scene in the polled state.
            screen.invokeCommand (CommandIds::selectScene1 + i);
            return;
        }
        if (button == sceneMenuButtons[static_cast<size_t> (i)].get())
        {
            showSceneMenu (i);
            return;
        }
        if (button == blockMenuButtons[static_cast<size_t> (i)].get())
        {
            showBlockMenu (i);
            return;
        }
    }

    for (int s = 0; s < numScenes; ++s)
        for (int f = 0; f < numSlots; ++f)
        {
            auto& cell = cells[cellIndex (s, f)];
            if (button == cell.bypassButton.get())
            {
                // A toggle is sent instead of a value calculated from the tracker, which may be
                // older than the device's present setting.
                sendBypassChange (s, f, DeviceAction::toggle, 0);
                return;
            }
            // The cast gives null for a button of another type. The array holds no null entries,
            // so indexOf() then returns -1 and the search moves on to the next cell.
            const int k = cell.channelButtons.indexOf (dynamic_cast<RectTextButton*> (button));
            if (k >= 0)
            {
                sendChannelChange (s, f, k);
                return;
            }
        }
}

void SceneManagerPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int s = 0; s < numScenes; ++s)
    {
        auto* field = nameFields[static_cast<size_t> (s)].get();
        // Converting the field to its broadcaster base makes both pointers refer to the same part
        // of the object, since a class with several bases can hold them at different addresses.
        if (field == nullptr || source != static_cast<juce::ChangeBroadcaster*> (field))
            continue;
        // Other events from a name field are ignored; just a typed value is sent to the device.
        if (field->getEventCode() == ORBEvent::valueTyped)
            sendSceneName (s, field->getText());
        return;
    }
}

void SceneManagerPanel::rescale (bool apply) { applyScaleTo (*this, apply); }

void SceneManagerPanel::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xFF26292E)); }

//==============================================================================
ORBLabelComponent* SceneManagerPanel::getBlockLabel (int slot) const
{
    // This getter and the four after it return null both for an index out of range and for a
    // control the skin did not provide.
    return juce::isPositiveAndBelow (slot, numSlots) ? blockLabels[static_cast<size_t> (slot)].get() : nullptr;
}

ZQ3RectTextBtn* SceneManagerPanel::getSceneButton (int row) const
{
    return juce::isPositiveAndBelow (row, numScenes) ? sceneButtons[static_cast<size_t> (row)].get() : nullptr;
}

RectTextButton* SceneManagerPanel::getSceneMenuButton (int row) const
{
    return juce::isPositiveAndBelow (row, numScenes) ? sceneMenuButtons[static_cast<size_t> (row)].get() : nullptr;
}

RectTextButton* SceneManagerPanel::getBlockMenuButton (int slot) const
{
    return juce::isPositiveAndBelow (slot, numSlots) ? blockMenuButtons[static_cast<size_t> (slot)].get() : nullptr;
}

VekFxReadout* SceneManagerPanel::getNameField (int row) const
{
    return juce::isPositiveAndBelow (row, numScenes) ? nameFields[static_cast<size_t> (row)].get() : nullptr;
}

ORBControlField* SceneManagerPanel::getChannelField (int scene, int slot) const
{
    // cellIndex() limits both numbers to 0 to 3, so a scene of 7 reads the cell of scene 3 instead
    // of giving null. A null result here means that the cell has no field.
    return cells[cellIndex (scene, slot)].field.get();
}

RectTextButton* SceneManagerPanel::getChannelButton (int scene, int slot, int channel) const
{
    // Scene and slot are limited to the grid, but the channel is not: a JUCE OwnedArray returns
    // null for an index outside its range.
    return cells[cellIndex (scene, slot)].channelButtons[channel];
}

ZQ3RectTextBtn* SceneManagerPanel::getBypassButton (int scene, int slot) const
{
    return cells[cellIndex (scene, slot)].bypassButton.get();
}

const SceneParamTracker& SceneManagerPanel::getChannelTracker (int scene, int slot) const
{
    // The reference points into a member array, so it stays valid as long as the panel and shows
    // later answers as they come in.
    return channelTrackers[cellIndex (scene, slot)];
}

const SceneParamTracker& SceneManagerPanel::getBypassTracker (int scene, int slot) const
{
    return bypassTrackers[cellIndex (scene, slot)];
}
