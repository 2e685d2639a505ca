#pragma once

#include "device/comm/ZQ3ComponentComm.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/state/TimedFlag.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/FieldBoxProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ORBDrawableButton;
class ORBLabelComponent;
class SkinManager;
class FixedBlockEditor;
class ZQ3DeviceManager;
class ZQ3RectTextBtn;

/** The tuner overlay of the main window: a dialog over the dimmed main content showing the
    note, string, frequency and cents the device's tuner detects, with flat and sharp arrows,
    a Mute button and a Settings toggle that swaps the display for the Tuner block's page.
    While it shows, the device is in tuner mode and the device manager's preset-state and
    block-state polling is off; the tuner asks for its eight values itself, one request per
    value at a time (renewed after 3000 ms without an answer). Message thread only. */
class TunerContent : public juce::Component,
                     public juce::Button::Listener,
                     public ORBResizableComponent,
                     public ZQ3ComponentComm
{
public:
    static constexpr int contentWidth = 1538;
    static constexpr int contentHeight = 922;
    static constexpr juce::uint8 enterMode = 0x18;
    static constexpr juce::uint8 exitMode = 0x08;
    static constexpr int useOffsetsParameter = 16; // GLOBAL_USETUNEOFFSETS
    static constexpr int notationParameter = 104;  // GLOBAL_TUNERACCIDENTALS
    static constexpr int muteTypeParameter = 14;   // GLOBAL_TUNERMUTE
    static constexpr int muteStateParameter = 136;
    static constexpr juce::int32 requestHoldMs = 3000;

    /** The request throttles, in the order their values are asked for. */
    enum Value
    {
        noteValue,
        frequencyValue,
        centsValue,
        stringValue,
        useOffsetsValue,
        notationValue,
        muteStateValue,
        muteTypeValue,
        numValues
    };

    static const juce::Rectangle<int> dialogBounds;
    static const juce::Rectangle<int> innerPanelBounds;
    static const juce::Rectangle<int> titleBounds;
    static const juce::Rectangle<int> settingsBounds;

    /** Three notations of twelve names from A; a natural note has a trailing blank. */
    static const std::array<const char*, 36> noteNameTable;

    /** A painted arrow: three points in content coordinates and its two colours. */
    struct Arrow
    {
        std::array<juce::Point<float>, 3> points;
        juce::uint32 colourOn = 0xFFFFFFFF;
        juce::uint32 colourOff = 0xFF444444;
    };

    TunerContent (const PanelContext& context, ScreenHost& host);
    ~TunerContent() override;

    /** Builds the dialog's widgets from the skin section "TunerDialog". */
    void buildFromSkin();

    /** Puts the device into tuner mode, stops the device manager's state polling and shows
        the overlay with the keyboard focus. The owner closes its other modal panels first. */
    void showTuner();
    /** Only while visible: unbinds the settings page, hides, leaves tuner mode and lets the
        device manager poll again. */
    void closeTuner();

    /** On each tick while connected: the value requests, the settings page, the Mute light,
        then the request polls. */
    void pollDevice();
    /** The settings page's request poll, then the tuner's own. */
    void poll() override;

    void showNote();

    /** The indicator's step: cents clamped to -50..50, then truncated. */
    static int indicatorStep (float cents) noexcept;
    /** Which arrows light for a cents value: both within -2..2, the flat one at -3 and
        below, the sharp one at 3 and above (cents clamped before truncation). */
    static void arrowStates (float cents, bool& flatOn, bool& sharpOn) noexcept;
    /** Where the indicator's centre is drawn. */
    float getIndicatorCentreX() const noexcept;

    // What the owner and tests read.
    int getNote() const noexcept { return note; }
    float getFrequency() const noexcept { return frequency; }
    int getStringNumber() const noexcept { return stringNumber; }
    float getCents() const noexcept { return cents; }
    int getNotation() const noexcept { return notation; }
    int getMuteState() const noexcept { return muteState; }
    int getMuteType() const noexcept { return muteType; }
    int getUseOffsets() const noexcept { return useOffsets; }
    /** Whether a value's request is outstanding (sent, unanswered and younger than 3000 ms). */
    bool isRequestOutstanding (Value value);
    /** When a value's request was last sent. */
    juce::uint32 getRequestTime (Value value) const { return requests[static_cast<size_t> (value)].startMs; }
    ORBLabelComponent* getNoteLabel() const noexcept { return labelNote.get(); }
    ORBLabelComponent* getStringLabel() const noexcept { return labelString.get(); }
    ORBLabelComponent* getFrequencyLabel() const noexcept { return labelFrequency.get(); }
    ORBLabelComponent* getCentsLabel() const noexcept { return labelCents.get(); }
    ORBLabelComponent* getOffsetsLabel() const noexcept { return labelOffsets.get(); }
    ORBLabelComponent* getTitleLabel() const noexcept { return labelTitle.get(); }
    ZQ3RectTextBtn* getSettingsButton() const noexcept { return btnSettings.get(); }
    ZQ3RectTextBtn* getMuteButton() const noexcept { return btnMute.get(); }
    ORBDrawableButton* getCloseButton() const noexcept { return btnClose.get(); }
    FixedBlockEditor* getSettingsEditor() const noexcept { return settingsEditor.get(); }
    const FieldBoxProps& getTunerField() const noexcept { return tunerField; }
    const Arrow& getFlatArrow() const noexcept { return arrowFlat; }
    const Arrow& getSharpArrow() const noexcept { return arrowSharp; }

    // juce::Component, juce::Button::Listener, ORBResizableComponent, ZQ3ComponentComm
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void rescale (bool apply) override;
    void onParameterValue (const ParameterValueInfo& info) override;
    void onParameterIntValue (const ParameterValueInfo& info) override;

private:
    void readWidgets (const juce::XmlElement& section);
    std::unique_ptr<ORBLabelComponent> makeLabel (const juce::XmlElement& widget, bool visible);
    void readArrow (const juce::XmlElement& widget, Arrow& arrow) const;
    void paintScale (juce::Graphics& g) const;
    void paintArrows (juce::Graphics& g) const;
    void setStatePolling (bool enable);
    void updateMuteButton();
    /** Starts a value's throttle when it is free; true when the request may go out. */
    bool claimRequest (Value value);
    void answered (Value value) { requests[static_cast<size_t> (value)].clear(); }
    /** Clears the label's text or sets it, without notification. */
    static void setLabelText (ORBLabelComponent* label, const juce::String& text);

    SkinManager& skin;
    ZQ3DeviceManager& deviceManager;
    juce::Point<int> dialogOrigin{397, 161};

    std::array<TimedFlag, numValues> requests;
    int note = 0;
    float frequency = 0.0f;
    int stringNumber = 0;
    float cents = 0.0f;
    int notation = 0;
    int muteState = 0;
    int muteType = 0;
    int useOffsets = 0;

    Arrow arrowFlat, arrowSharp;
    juce::uint32 centColour = 0xFFFFFFFF;
    double centWidth = 0.0;
    juce::uint32 indicatorColour = 0xFFFFFFFF;
    double indicatorWidth = 0.0;
    FieldBoxProps tunerField;

    std::unique_ptr<ORBLabelComponent> labelTitle;
    std::unique_ptr<ORBDrawableButton> btnClose;
    std::unique_ptr<ZQ3RectTextBtn> btnSettings;
    std::unique_ptr<ZQ3RectTextBtn> btnMute;
    std::unique_ptr<ORBLabelComponent> labelNote;
    std::unique_ptr<ORBLabelComponent> labelString;
    std::unique_ptr<ORBLabelComponent> labelFrequency;
    std::unique_ptr<ORBLabelComponent> labelOffsets;
    std::unique_ptr<ORBLabelComponent> labelCents;
    std::unique_ptr<FixedBlockEditor> settingsEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerContent)
};
