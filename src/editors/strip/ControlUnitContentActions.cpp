// What the user's actions on the control strip do: commands, footswitch modes, preset and
// scene entry, tap tempo, arrow menus, file drops, and the snapshot and export files.

#include "ControlUnitContent.h"

#include "controls/menus/MenuItemDefinition.h"
#include "controls/readouts/VekFxReadout.h"
#include "device/jobs/DeviceJobs.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/messages/DeviceCommand.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/PresetLocations.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ParameterDefinition.h"
#include "model/state/SnapshotList.h"
#include "model/texts/LocalisedTextStore.h"
#include "model/texts/StringHelpers.h"
#include "platform/Clock.h"
#include "platform/ModalGuard.h"
#include "platform/UiServices.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Pairs a widget name with the command its click invokes. Both lookup tables use it, and names are
// matched exactly, so an entry here must be spelled like the widget's name in the skin.
struct NamedCommand
{
    const char* name;
    int command;
};

// Change-message buttons that perform a command.
constexpr NamedCommand clickCommands[] = {
    {"btnTuner", CommandIds::showTuner},       {"btnSave", CommandIds::savePreset},
    {"btnSnapshot", CommandIds::saveSnapshot}, {"btnControllers", CommandIds::showControllers},
    {"btnMIDI", CommandIds::showSceneMidi},    {"btnMixSettings", CommandIds::showMixRouting},
    {"btnSetup", CommandIds::showSetup}};

// Listened buttons that perform a command.
constexpr NamedCommand buttonCommands[] = {{"btnScene1", CommandIds::selectScene1},
                                           {"btnScene2", CommandIds::selectScene2},
                                           {"btnScene3", CommandIds::selectScene3},
                                           {"btnScene4", CommandIds::selectScene4},
                                           {"btnPresetsPicker", CommandIds::displayPresetList},
                                           {"btnPresetsRefresh", CommandIds::refreshPresetNames},
                                           {"btnPresetsManage", CommandIds::managePresets},
                                           {"btnScenesManage", CommandIds::manageScenes},
                                           {"btnPresetsPrev", CommandIds::previousPreset},
                                           {"btnPresetsNext", CommandIds::nextPreset}};

// Pairs a footswitch mode button with the byte that buttonClicked hands unchanged to
// sendModeSelect.
struct ModeButton
{
    const char* name;
    juce::uint8 mode;
};

// Searched only after buttonCommands has found no match, so a name listed in both tables would act
// as a command and never select a mode.
constexpr ModeButton modeButtons[] = {{"btnModePresets", 0x48},
                                      {"btnModeScenes", 0x49},
                                      {"btnModeEffects", 0x4A},
                                      {"btnModeTune", 0x18},
                                      {"btnModeAmp", 0x58}};

// The text boxes that setEditBoxesEnabled switches as one group while a file is dragged over the
// strip. A new edit box has to be added here to take part.
const char* const editBoxes[] = {"editPresetNumber", "editPresetName", "editSceneName1", "editSceneName2",
                                 "editSceneName3",   "editSceneName4", "editTempo"};

// Shared warning box for the file-writing actions below.
void warn (const juce::String& text)
{
    UiServices::get().showMessageAsync (UiServices::Icon::warning, "ZQ3-Edit", text);
}
} // namespace

//==============================================================================
void ControlUnitContent::handleWidgetEvent (juce::ChangeBroadcaster* source)
{
    // The source arrives as a plain broadcaster, so both casts go sideways to its other base
    // classes. Unless it is both an effect parameter widget and a component, the event is dropped.
    auto* param = dynamic_cast<ORBEffectParam*> (source);
    auto* component = dynamic_cast<juce::Component*> (source);
    if (param == nullptr || component == nullptr)
        return;
    const auto name = widgetName (component);
    if (name.isEmpty())
        return;
    const int code = param->getEventCode();

    // The logo answers the focus event instead of a click, and returns for every other code so
    // that nothing below sees it.
    if (name == "labelLogo")
    {
        if (code == ORBEvent::focus)
            screen.invokeCommand (CommandIds::showAbout);
        return;
    }

    // Readouts are finished within this branch whatever the event: only a typed value does
    // something, and their clicks never reach handleClick. The scene index comes from the digit
    // ending the widget name, made zero-based, so "editSceneName3" renames scene 2.
    if (auto* box = dynamic_cast<VekFxReadout*> (component))
    {
        if (code != ORBEvent::valueTyped)
            return;
        const auto typed = box->getText();
        if (name == "editPresetNumber")
            gotoTypedPreset (typed);
        else if (name == "editPresetName")
            renamePreset (typed);
        else if (name == "editTempo")
            setTypedTempo (typed);
        else if (name.startsWith ("editSceneName") && deviceManager != nullptr)
            deviceManager->setSceneName (name.getTrailingIntValue() - 1, typed);
        return;
    }

    // What remains are the custom buttons, whose toggles count as clicks too.
    if (code == ORBEvent::clickOrToggle)
        handleClick (name);
}

// Plain commands are looked up first. The chain after the table is for clicks that need an
// argument, a look at the screen's state or a method of this class.
void ControlUnitContent::handleClick (const juce::String& name)
{
    for (const auto& c : clickCommands)
        if (name == c.name)
        {
            screen.invokeCommand (c.command);
            return;
        }

    if (name == "btnInGate")
        screen.invokeEditBlock (ID_INPUT1);
    else if (name == "btnOutEQ")
        screen.invokeEditBlock (ID_OUTPUT1);
    else if (name == "btnQuickBuild")
        quickBuildClicked();
    else if (name == "btnFxEditor")
        fxEditorClicked();
    else if (name == "btnTap")
        tapTempo();
    else if (name == "btnCpuInfo")
        showCpuInfo();
}

// Serves the widgets that report through the button listener, while handleWidgetEvent serves those
// that send change messages. The two routes have separate tables, so a button must be listed in
// the one that matches how it reports.
void ControlUnitContent::buttonClicked (juce::Button* button)
{
    const auto name = widgetName (button);
    if (name.isEmpty())
        return;

    for (const auto& c : buttonCommands)
        if (name == c.name)
        {
            screen.invokeCommand (c.command);
            return;
        }
    for (const auto& m : modeButtons)
        if (name == m.name)
        {
            sendModeSelect (m.mode);
            return;
        }
    if (name == "btnScenesArrow" || name == "btnSnapshotArrow")
        showArrowMenu (button);
}

// Works as a toggle: the first click opens the palette by command, the next one closes it and
// restores the grid selection.
void ControlUnitContent::quickBuildClicked()
{
    if (!screen.isQuickBuildVisible())
    {
        screen.invokeCommand (CommandIds::showQuickBuildPalette);
        return;
    }

    // The selected column must be read before the selection is cleared, because it is needed
    // afterwards to select the same block again.
    int column = 0;
    const bool selected = screen.getSelectedGridColumn (column);
    screen.clearGridSelection();
    // Selected again, so the grid shows that block in the editor; the routing cell is not.
    if (selected && column != -3)
        screen.selectGridColumn (column);
    screen.hideQuickBuild();
}

// The panels are hidden even when there is no grid to select in.
void ControlUnitContent::fxEditorClicked()
{
    screen.hideQuickBuildAndScenePanels();
    if (!screen.hasGrid())
        return;
    // With nothing selected, or with a negative column such as the routing cell's -3, the editor
    // opens on column 0.
    int column = 0;
    if (!screen.getSelectedGridColumn (column) || column < 0)
        column = 0;
    screen.selectGridColumn (column);
}

// The 80% in the fallback text is fixed wording and is not computed from any threshold in the
// code.
void ControlUnitContent::showCpuInfo()
{
    UiServices::get().showMessageAsync (
        UiServices::Icon::info, text (112, "High CPU Level"),
        text (113, "CPU usage for this preset is approaching the limit of 80%. When CPU usage is high, your connected "
                   "unit or this editor may become sluggish or even unpredictable. The CPU% meter itself may be slow "
                   "to update until you reduce CPU levels.  See your owner's manual for more information on Preset "
                   "CPU Limits."),
        this);
}

//==============================================================================
void ControlUnitContent::presetRowChosen (int row, bool, const juce::MouseEvent*)
{
    // Choosing the row of the preset already loaded does nothing, so it neither reloads that
    // preset nor marks the list as waiting. Only the low 16 bits of the preset number are compared
    // with the row.
    if (stateValid && row == (state.getPresetNumber() & 0xFFFF))
        return;
    if (deviceManager != nullptr)
        deviceManager->changePreset (row, true);
    // The list keeps still while the change is pending.
    tableModel.chosenByUser = true;
}

// Locations run in banks of four, lettered from A, so an index is bank * 4 + slot. A lone letter
// keeps the current slot and a lone digit from 1 to 4 keeps the current bank. From index 5 (B2),
// "C" gives 2 * 4 + 1 = 9 (C2), and "3" gives 4 + 2 = 6 (B3).
int ControlUnitContent::findTypedPreset (const juce::String& typed, int current)
{
    const auto t = typed.trim();
    // A current preset outside the list counts as 0, so single characters are then taken relative
    // to A1.
    const int cur = juce::isPositiveAndBelow (current, presetLocationCount) ? current : 0;
    if (t.length() == 1)
    {
        const auto c = t[0];
        if (c >= 'A' && c <= 'Z')
            return (c - 'A') * 4 + cur % 4;
        if (c >= 'a' && c <= 'z')
            return (c - 'a') * 4 + cur % 4;
        if (c >= '1' && c <= '4')
            return (cur / 4) * 4 + (c - '1');
        return -1;
    }
    // Two characters must form a complete location within the list. Empty text, longer text and
    // any unparsable pair fall through to -1.
    juce::uint16 index = 0;
    if (t.length() == 2 && parsePresetLocation (t, index) && index < presetLocationCount)
        return index;
    return -1;
}

void ControlUnitContent::gotoTypedPreset (const juce::String& typed)
{
    // Before any preset state has arrived, a single character is resolved relative to index 0.
    const int preset = findTypedPreset (typed, stateValid ? (state.getPresetNumber() & 0xFFFF) : 0);
    if (preset >= 0 && deviceManager != nullptr)
        deviceManager->changePreset (preset, true);
    else if (preset < 0)
        // Refused: the box goes back to the current location instead of keeping the text.
        updatePresetAndSceneNames();
}

void ControlUnitContent::renamePreset (const juce::String& typed)
{
    // Only trailing spaces are dropped, so leading ones count as part of the name. An unchanged
    // name sends nothing, and without a valid state there is no preset number to address.
    const auto name = typed.trimEnd();
    if (name == presetName || !stateValid)
        return;
    // The device shows the new name in the next state; the strip's copy waits for it.
    sendSetPresetName (state.getPresetNumber() & 0xFFFF, name);
}

//==============================================================================
int ControlUnitContent::tempoForTapInterval (double intervalMs)
{
    // Two taps with the same timestamp give 0 instead of a division by zero. Otherwise 60000 ms is
    // divided by the interval and rounded: 500 ms gives 120, and 350 ms gives 171. The limit keeps
    // very short intervals within 16 bits before the conversion to int.
    if (intervalMs == 0.0)
        return 0;
    const double bpm = std::nearbyint (60000.0 / intervalMs);
    return static_cast<int> (juce::jlimit (0.0, 65535.0, bpm));
}

float ControlUnitContent::limitToTempoRange (float value) const
{
    if (effectManager == nullptr)
        return value;
    // The range is applied only when both ends are finite and in order, since jlimit needs a
    // minimum no greater than its maximum. In every other case the value passes through as it is.
    const auto definition = effectManager->findParameterDefinition (ID_CONTROL, tempoParameter);
    if (definition == nullptr || !std::isfinite (definition->minimum) || !std::isfinite (definition->maximum) ||
        definition->maximum < definition->minimum)
        return value;
    return juce::jlimit (definition->minimum, definition->maximum, value);
}

// Tapped and typed tempos both end here, so both are held to the parameter's range before they are
// sent.
void ControlUnitContent::sendTempo (float value)
{
    setParameter ({ID_CONTROL, tempoParameter, DeviceAction::set, limitToTempoRange (value)}, false, nullptr);
}

// Taps work in separate pairs: the first one arms, the second sends the tempo and disarms, and a
// third begins a new pair without averaging over earlier taps.
void ControlUnitContent::tapTempo()
{
    const double t = Clock::nowMsHiRes();
    if (!tapArmed)
    {
        tapArmed = true;
        lastTap = t;
        return;
    }

    const double d = t - lastTap;
    // A second tap must come in under 2000 ms, so the slowest tempo that can be tapped is about
    // 30, before the parameter's range applies.
    if (d < tapWindowMs)
    {
        tapArmed = false;
        sendTempo (static_cast<float> (tempoForTapInterval (d)));
    }
    else
    {
        lastTap = t; // the first of a new pair
    }
}

void ControlUnitContent::setTypedTempo (const juce::String& typed)
{
    // Parsing stops at the first character that is not part of a whole number: "98.6" becomes 98,
    // and text without a leading number becomes 0, which the range may then raise.
    sendTempo (static_cast<float> (std::atoi (typed.toRawUTF8())));
}

//==============================================================================
void ControlUnitContent::showArrowMenu (juce::Button* arrow)
{
    // Anything but the scenes arrow, a null button included, gets the snapshots menu.
    const bool scenes = arrow != nullptr && arrow == getWidget ("btnScenesArrow");
    auto* commands = commandManager;
    auto menu = createPopupMenuFromTable (
        screen.getMenuTable (scenes ? ScreenHost::Menu::scenes : ScreenHost::Menu::snapshots), commands);
    // An empty menu stands in when the table yields none, so the snapshot entries still have
    // something to be added to.
    if (menu == nullptr)
        menu = std::make_unique<juce::PopupMenu>();
    if (!scenes && snapshots != nullptr)
        snapshots->addLoadSnapshotMenu (menu.get(), commands);

    // This component may be deleted while the menu is open. The guard is therefore tested before
    // the member `screen` is used again.
    const ModalGuard guard (*this);
    // The low 16 bits identify the command, but the whole result is passed on, so what the higher
    // bits carry reaches the command handler.
    const int result = UiServices::get().showPopupMenu (*menu, arrow);
    if (guard.survived() && (result & 0xFFFF) == CommandIds::loadSnapshot)
        screen.invokeCommand (result);
}

//==============================================================================
bool ControlUnitContent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return connected && files.size() == 1;
}

void ControlUnitContent::setEditBoxesEnabled (bool enabled)
{
    for (const auto* name : editBoxes)
        setWidgetEnabled (name, enabled);
}

void ControlUnitContent::fileDragEnter (const juce::StringArray&, int, int)
{
    if (!connected)
        return;
    dropHighlight = true;
    // The highlight frame extends 2 pixels beyond the preset field on each side. If the skin has
    // no such field, the previous rectangle stays.
    if (auto* field = getWidget ("fieldPreset"))
        dropRectangle = field->getBounds().expanded (2);
    setEditBoxesEnabled (false);
    repaint();
}

void ControlUnitContent::fileDragExit (const juce::StringArray&)
{
    dropHighlight = false;
    setEditBoxesEnabled (true);
    repaint();
}

void ControlUnitContent::filesDropped (const juce::StringArray& files, int, int)
{
    if (!connected || files.size() != 1)
        return;
    // Only a single file is opened, the same condition isInterestedInFileDrag applies. The lines
    // after it undo what fileDragEnter set up.
    screen.openFile (files[0], true);
    dropHighlight = false;
    setEditBoxesEnabled (true);
    repaint();
}

//==============================================================================
void ControlUnitContent::showBubble (const juce::String& message, juce::Component* target)
{
    // Recorded before the target is checked, so getLastBubbleText reports the message even when no
    // bubble can be shown.
    lastBubbleText = message;
    if (target == nullptr)
        return;
    juce::AttributedString s;
    s.append (message, bubbleFont, juce::Colour (bubbleTextColour));
    s.setJustification (juce::Justification::centred);
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (bubbleBackground));
    // A click or the timeout removes the bubble. The last argument must stay false: the bubble is
    // a member and must not delete itself.
    bubble.showAt (target, s, bubblePopTime, true, false);
}

// Expects the given job to have run already. It fills `dump` and returns true only for a usable
// preset; otherwise it warns the user itself, so callers simply return.
bool ControlUnitContent::takePresetDump (juce::MemoryBlock& dump, int job)
{
    // A job that did not complete, or a block that holds no preset, leaves no file behind.
    const bool completed =
        deviceManager != nullptr &&
        deviceManager->getJob (static_cast<DeviceJob> (job)).getResult() == OrbStateMachine::resultCompleted;
    const auto* bytes = static_cast<const juce::uint8*> (dump.getData());
    if (completed && deviceManager->getPresetDump (dump))
    {
        // The pointer is fetched again because filling the block may have moved its storage. The
        // size is tested before the last byte is read, and 0xF7 is the MIDI end marker of a system
        // exclusive message.
        bytes = static_cast<const juce::uint8*> (dump.getData());
        if (dump.getSize() > 6 && bytes[dump.getSize() - 1] == 0xF7 && deviceManager->isCompatibleSysEx (dump))
            return true;
    }
    warn ("The preset could not be read from the device. No file was written.");
    return false;
}

void ControlUnitContent::writeSnapshotFile()
{
    juce::MemoryBlock dump;
    if (!takePresetDump (dump, static_cast<int> (DeviceJob::fileSnapshot)))
        return;

    const auto folder = configuration != nullptr ? configuration->snapshotsDir : juce::String();
    // Characters not allowed in file names are removed, which can leave nothing of the preset
    // name.
    auto base = juce::File::createLegalFileName (presetName.trim());
    if (base.isEmpty())
        base = "unnamed";

    juce::String path;
    if (!makeUniqueFileName (folder, base, ".syx", true, path))
    {
        warn ("Unable to generate unique name for snapshot.  Please try again.");
        return;
    }
    juce::String error;
    if (!writeMemoryBlockToFile (error, path, dump))
    {
        warn (error);
        return;
    }
    // The confirmation and the new list entry come only after a successful write, so the snapshot
    // list gains no entry for a file that failed.
    showBubble (text (38, "Snapshot saved."), getWidget ("btnSnapshot"));
    if (snapshots != nullptr)
        snapshots->insertFirst (juce::File (path).getFileNameWithoutExtension(), path);
}

void ControlUnitContent::exportPresetFile (bool asTemplate)
{
    // The dump is taken before the file dialog opens, so the file holds the preset as it was then,
    // however long the user takes to choose.
    const auto title = asTemplate ? text (35, "Save as Template") : text (34, "Export Preset");
    juce::MemoryBlock dump;
    const auto job = asTemplate ? DeviceJob::fileExportToTemplates : DeviceJob::fileExportToSysex;
    if (!takePresetDump (dump, static_cast<int> (job)))
        return;

    const auto base = juce::File::createLegalFileName (presetName.trim());
    juce::String folder;
    if (configuration != nullptr)
        folder = asTemplate ? configuration->templatesDir : configuration->mruDirectory;
    defaultToDocumentsFolder (folder);
    // Only an absolute folder can be turned into a File directly; anything else falls back to the
    // user's documents directory.
    const auto suggested =
        juce::File::isAbsolutePath (folder)
            ? juce::File (folder).getChildFile (base)
            : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (base);

    const auto chosen = UiServices::get().chooseFileToSave (title, suggested, "*.syx");
    // An empty file means the dialog was cancelled, which ends the export without a message.
    if (chosen == juce::File())
        return;

    auto path = chosen.getFullPathName();
    // The extension is added only when missing, ignoring case: "Lead" becomes "Lead.syx", while
    // "Lead.SYX" is kept.
    if (!path.endsWithIgnoreCase (".syx"))
        path += ".syx";
    juce::String error;
    if (!writeMemoryBlockToFile (error, path, dump))
    {
        warn (error);
        return;
    }
    // Remembers the folder with its trailing separator, and only after a successful write.
    // Template exports update it too, although their dialog starts from the templates folder.
    if (configuration != nullptr)
        configuration->mruDirectory = path.upToLastOccurrenceOf (juce::File::getSeparatorString(), true, false);
}
