#pragma once

#include "OptionItem.h"
#include "PreferencesCategory.h"

#include <memory>

class ORBDrawableButton;
class ORBLabelComponent;
class ORBPaintedButton;

/** The "General" preferences page: the MIDI input and output ports with a check mark while
    each is open, Reset Ports, and the knob, mouse-wheel and refresh-rate modes. Every choice
    is stored at once and takes effect at once: a port choice reopens that port through the
    command target, a mode choice reaches the editors through the dialog's listeners, a
    refresh rate recomputes the polling intervals. */
class PrefsGeneralContent : public PreferencesCategory, public juce::Button::Listener, public juce::ChangeListener
{
public:
    static constexpr const char* sectionName = "PreferencesGeneral";
    static constexpr const char* noPortText = "<< none >>";

    static const OptionItem knobTable[];
    static const OptionItem wheelTable[];
    static const OptionItem refreshTable[];

    PrefsGeneralContent (const juce::String& categoryName, PreferencesDialog& owner);
    ~PrefsGeneralContent() override;

    void refreshFromSettings() override;
    /** The five drop-downs; the check marks and Reset Ports stay as they are. */
    void setControlsEnabled (bool enabled) override;
    void rescale (bool apply) override;

    virtual void chooseMidiInput();
    virtual void chooseMidiOutput();
    void chooseKnobTracking();
    void chooseMouseScrolling();
    void chooseRefreshRate();
    void resetPorts();
    /** Each check mark shown exactly while the link reports its port open. */
    void updatePortChecks();

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // The widgets, for the dialog and tests; null when the skin lacks one.
    ORBDrawableButton* getMidiInButton() const noexcept { return btnMidiIn.get(); }
    ORBDrawableButton* getMidiOutButton() const noexcept { return btnMidiOut.get(); }
    ORBDrawableButton* getMidiInCheck() const noexcept { return midiInCheck.get(); }
    ORBDrawableButton* getMidiOutCheck() const noexcept { return midiOutCheck.get(); }
    ORBDrawableButton* getKnobButton() const noexcept { return btnKnobControl.get(); }
    ORBDrawableButton* getWheelButton() const noexcept { return btnMouseWheel.get(); }
    ORBDrawableButton* getRefreshButton() const noexcept { return btnParameterRefresh.get(); }
    ORBPaintedButton* getResetButton() const noexcept { return btnResetPort.get(); }
    ORBLabelComponent* getPortsNotes() const noexcept { return labelPortsNotes.get(); }

private:
    void buildFromSkin();
    void choosePort (bool input);
    void invokeCommand (int commandId);

    std::unique_ptr<ORBLabelComponent> labelPorts, labelMidiIn, labelMidiOut, labelPortsNotes, labelControls,
        labelKnobControl, labelKnobNotes, labelMouseWheel, labelParameterRefresh, labelParameterRefreshNotes;
    std::unique_ptr<ORBDrawableButton> btnMidiIn, midiInCheck, btnMidiOut, midiOutCheck, btnKnobControl, btnMouseWheel,
        btnParameterRefresh;
    std::unique_ptr<ORBPaintedButton> btnResetPort;

    JUCE_DECLARE_NON_COPYABLE (PrefsGeneralContent)
};
