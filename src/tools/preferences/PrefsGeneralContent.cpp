/*
 * Shows and changes the MIDI ports, the knob and mouse-wheel modes and the parameter refresh rate.
 * A click on a drop-down goes through buttonClicked to a choose method, which opens a menu, stores
 * the result in the shared settings and then sets off what depends on it: a reopen command to the
 * screen, a notification through the dialog or new polling intervals. The reset button takes a
 * separate path through changeListenerCallback. Captions are derived from the settings, and the
 * port check marks from the link's actual state, so a chosen port can be shown without a check
 * mark.
 */
#include "PrefsGeneralContent.h"

#include "PreferencesDialog.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "link/transport/MidiProcessing.h"
#include "model/catalogues/CommandIds.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"

// The numbers are what the settings store, so they must keep their meaning. The row with -1 ends
// the table, and 0 is not available as an id because the choose methods read it as no choice.
const OptionItem PrefsGeneralContent::knobTable[] = {
    {1, "Linear Knob Mode"},
    {2, "Circular Knob Mode"},
    {-1, nullptr},
};

const OptionItem PrefsGeneralContent::wheelTable[] = {
    {1, "Default mouse wheel/scroll action "},
    {2, "Reverse mouse wheel/scroll action"},
    {3, "Disable mouse wheel/scroll action"},
    {-1, nullptr},
};

const OptionItem PrefsGeneralContent::refreshTable[] = {
    {1, "Fast (Default)"},
    {2, "Medium"},
    {3, "Slow"},
    {-1, nullptr},
};

namespace
{
// Does nothing for a button that was not built or a caption that is already right, so callers can
// pass either freely.
void setDropDownCaption (ORBDrawableButton* button, const juce::String& text)
{
    if (button != nullptr && text != button->ORBEffectParam::getName())
        button->ORBEffectParam::setName (text);
}
} // namespace

PrefsGeneralContent::PrefsGeneralContent (const juce::String& name, PreferencesDialog& ownerDialog)
    : PreferencesCategory (name, ownerDialog)
{
    buildFromSkin();
}

PrefsGeneralContent::~PrefsGeneralContent()
{
    // Only the reset button reports to this page as a change broadcaster; the drop-downs use the
    // button listener interface.
    if (btnResetPort != nullptr)
        btnResetPort->removeChangeListener (this);
}

void PrefsGeneralContent::buildFromSkin()
{
    // The two check marks are read in the same way as the drop-downs, but buttonClicked has no
    // branch for them, so clicking one changes nothing here.
    readSkinWidgets (sectionName, {
                                      {"labelPorts", labelReader (labelPorts)},
                                      {"labelMidiIn", labelReader (labelMidiIn)},
                                      {"btnMidiIn", dropDownReader (btnMidiIn, this)},
                                      {"MidiInCheck", dropDownReader (midiInCheck, this)},
                                      {"labelMidiOut", labelReader (labelMidiOut)},
                                      {"btnMidiOut", dropDownReader (btnMidiOut, this)},
                                      {"MidiOutCheck", dropDownReader (midiOutCheck, this)},
                                      {"labelPortsNotes", labelReader (labelPortsNotes)},
                                      {"btnResetPort", listenedButtonReader (btnResetPort, this)},
                                      {"labelControls", labelReader (labelControls)},
                                      {"labelKnobControl", labelReader (labelKnobControl)},
                                      {"btnKnobControl", dropDownReader (btnKnobControl, this)},
                                      {"labelKnobNotes", labelReader (labelKnobNotes)},
                                      {"labelMouseWheel", labelReader (labelMouseWheel)},
                                      {"btnMouseWheel", dropDownReader (btnMouseWheel, this)},
                                      {"labelParameterRefresh", labelReader (labelParameterRefresh)},
                                      {"btnParameterRefresh", dropDownReader (btnParameterRefresh, this)},
                                      {"labelParameterRefreshNotes", labelReader (labelParameterRefreshNotes)},
                                  });
}

//==============================================================================
void PrefsGeneralContent::refreshFromSettings()
{
    auto* settings = &owner.getContext().settings;
    if (settings == nullptr)
        return;

    // An empty name means that no choice is stored, and the caption then asks for one. A
    // deliberate choice of no port is stored as noPortText and shown as such.
    setDropDownCaption (btnMidiIn.get(),
                        settings->midiIn.isEmpty() ? juce::String ("Select an Input Port") : settings->midiIn);
    setDropDownCaption (btnMidiOut.get(),
                        settings->midiOut.isEmpty() ? juce::String ("Select an Output Port") : settings->midiOut);

    const struct
    {
        ORBDrawableButton* button;
        const OptionItem* table;
        juce::int32 value;
    } dropDowns[] = {{btnKnobControl.get(), knobTable, settings->knobTracking},
                     {btnMouseWheel.get(), wheelTable, settings->mouseScrolling},
                     {btnParameterRefresh.get(), refreshTable, settings->globalRefreshRate}};
    for (const auto& d : dropDowns)
    {
        // A knobTracking of 2 gives "Circular Knob Mode". A number without a text leaves the
        // caption as it was.
        const auto text = findOptionText (d.table, d.value);
        if (text.isNotEmpty())
            setDropDownCaption (d.button, text);
    }
}

void PrefsGeneralContent::setControlsEnabled (bool enabled)
{
    // The reset button is not in this list, so its state is unaffected by this call.
    for (auto* button :
         {btnMidiIn.get(), btnMidiOut.get(), btnKnobControl.get(), btnMouseWheel.get(), btnParameterRefresh.get()})
        if (button != nullptr)
            button->setEnabled (enabled);
}

void PrefsGeneralContent::updatePortChecks()
{
    // Without a link both ports count as closed and both marks are hidden.
    auto* link = owner.getLink();
    const bool inputOpen = link != nullptr && link->isInputOpen();
    const bool outputOpen = link != nullptr && link->isOutputOpen();
    if (midiInCheck != nullptr)
        midiInCheck->setVisible (inputOpen);
    if (midiOutCheck != nullptr)
        midiOutCheck->setVisible (outputOpen);
}

//==============================================================================
void PrefsGeneralContent::chooseMidiInput() { choosePort (true); }

void PrefsGeneralContent::chooseMidiOutput() { choosePort (false); }

// Shared by both directions: `input` selects the port list, the button, the settings field and the
// reopen command. Without a link or a button no menu opens.
void PrefsGeneralContent::choosePort (bool input)
{
    auto* link = owner.getLink();
    auto* button = input ? btnMidiIn.get() : btnMidiOut.get();
    if (link == nullptr || button == nullptr)
        return;

    // The choice is taken from this copy: the link refreshes its own lists meanwhile.
    juce::Array<MidiPortInfo> ports;
    if (input)
        link->getInputPorts (ports);
    else
        link->getOutputPorts (ports);

    juce::PopupMenu menu;
    // Menu ids must avoid 0, which means the menu was dismissed. The entry for no port therefore
    // takes -1, and the ports count from 1: the third port has id 3 and is found again at index 2.
    menu.addItem (-1, noPortText);
    menu.addSeparator();
    for (int i = 0; i < ports.size(); ++i)
        menu.addItem (i + 1, ports.getReference (i).name);

    const int chosen = UiServices::get().showPopupMenu (menu, button);
    if (chosen == 0)
        return;

    juce::String shown, stored;
    if (chosen == -1)
    {
        shown = stored = noPortText;
    }
    else if (juce::isPositiveAndBelow (chosen - 1, ports.size()))
    {
        shown = ports.getReference (chosen - 1).name;
        stored = ports.getReference (chosen - 1).name;
    }
    else
    {
        // An id outside the list changes neither the caption nor the settings, and no port is
        // reopened.
        return;
    }

    setDropDownCaption (button, shown);
    // The name is stored before the reopen command goes out, so that whatever handles the command
    // can find the new choice in the settings.
    if (auto* settings = &owner.getContext().settings)
    {
        (input ? settings->midiIn : settings->midiOut) = stored;
        settings->portsChosenByUser();
    }
    invokeCommand (input ? CommandIds::reopenMidiInput : CommandIds::reopenMidiOutput);
    updatePortChecks();
}

void PrefsGeneralContent::chooseKnobTracking()
{
    auto* settings = &owner.getContext().settings;
    const int id = showOptionMenu (btnKnobControl.get(), knobTable, settings);
    if (id == 0 || settings == nullptr)
        return;
    // Stored before the notification, because listeners answer by having the mode applied to their
    // controls and must meet the new value.
    settings->knobTracking = id;
    owner.notifyKnobTrackingChanged();
}

void PrefsGeneralContent::chooseMouseScrolling()
{
    auto* settings = &owner.getContext().settings;
    const int id = showOptionMenu (btnMouseWheel.get(), wheelTable, settings);
    if (id == 0 || settings == nullptr)
        return;
    // As with the knob mode, the value has to be in place before the listeners hear of it.
    settings->mouseScrolling = id;
    owner.notifyMouseScrollingChanged();
}

void PrefsGeneralContent::chooseRefreshRate()
{
    auto* settings = &owner.getContext().settings;
    const int id = showOptionMenu (btnParameterRefresh.get(), refreshTable, settings);
    if (id == 0 || settings == nullptr)
        return;
    settings->globalRefreshRate = id;
    // Takes no argument, so the new rate must already be stored when it is called.
    settings->setPollingIntervals();
}

// The settings are reset first, so the reopen commands and the captions both work from the reset
// values. Each command is sent only if its drop-down exists. The final refresh rewrites the
// captions, which still show the old ports until then.
void PrefsGeneralContent::resetPorts()
{
    if (auto* settings = &owner.getContext().settings)
        settings->resetMidiPorts();
    if (btnMidiIn != nullptr)
        invokeCommand (CommandIds::reopenMidiInput);
    if (btnMidiOut != nullptr)
        invokeCommand (CommandIds::reopenMidiOutput);
    updatePortChecks();
    refreshFromSettings();
}

void PrefsGeneralContent::invokeCommand (int commandId) { owner.getScreen().invokeCommand (commandId); }

//==============================================================================
void PrefsGeneralContent::buttonClicked (juce::Button* button)
{
    // Drop-downs that were not built are null as well, so a null argument could match one of them
    // and open its menu.
    if (button == nullptr)
        return;
    if (button == btnMidiIn.get())
        chooseMidiInput();
    else if (button == btnMidiOut.get())
        chooseMidiOutput();
    else if (button == btnKnobControl.get())
        chooseKnobTracking();
    else if (button == btnMouseWheel.get())
        chooseMouseScrolling();
    else if (button == btnParameterRefresh.get())
        chooseRefreshRate();
}

void PrefsGeneralContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Other events from the reset button are ignored; only a click resets the ports.
    if (btnResetPort != nullptr && source == static_cast<juce::ChangeBroadcaster*> (btnResetPort.get()) &&
        btnResetPort->getEventCode() == ORBEvent::clickOrToggle)
        resetPorts();
}

void PrefsGeneralContent::rescale (bool apply)
{
    rescaleChildren (apply, {labelPorts.get(), labelMidiIn.get(), btnMidiIn.get(), midiInCheck.get(),
                             labelMidiOut.get(), btnMidiOut.get(), midiOutCheck.get(), labelPortsNotes.get(),
                             labelControls.get(), labelKnobControl.get(), btnKnobControl.get(), labelKnobNotes.get(),
                             labelMouseWheel.get(), btnMouseWheel.get(), labelParameterRefresh.get(),
                             btnParameterRefresh.get(), labelParameterRefreshNotes.get()});
}
