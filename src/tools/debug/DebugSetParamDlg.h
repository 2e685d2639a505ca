#pragma once

#include "device/comm/ZQ3ComponentComm.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** A developer tool: sends one function-1 parameter message of any kind, with the effect id,
    parameter id, action and value the user typed, and prints the device's reply. The action
    box lists the message-kind table (item ids are action codes) and also takes a typed code.
    Replies are printed from what actually arrived: a short or truncated reply never makes the
    printer read past its data. Message thread only. */
class DebugSetParamDlg : public juce::Component,
                         public juce::Button::Listener,
                         public juce::Timer,
                         public ZQ3ComponentComm
{
public:
    /** Item ids of the value-type box. */
    enum ValueType
    {
        floatValue = 1,
        intValue = 2,
        int64Value = 3
    };

    static constexpr int timerIntervalMs = 50;
    static constexpr int stringBufferSize = 32;
    static constexpr int recordSize = 40;

    /** Fonts come from the skin when one is given. The services must outlive the dialog. */
    explicit DebugSetParamDlg (const ComponentCommServices& services, const SkinManager* skin = nullptr);
    ~DebugSetParamDlg() override;

    /** The row index of an action code in the message-kind table, -1 when absent. */
    static int findMessageKind (int actionCode) noexcept;

    /** Builds the message from the fields, posts it and clears the reply box. */
    void send();

    /** The text printed for a function-1 reply; empty for anything else. */
    static juce::String describeReply (const juce::MidiMessage& reply);

    /** The text printed for a status reply. */
    static juce::String describeStatus (int opcode, int status);

    /** The leading integer of a text (blanks skipped, optional sign), held at the int64 range;
        0 when the text does not start with a number. */
    static juce::int64 leadingInteger (const juce::String& text) noexcept;

    /** The leading decimal number of a text as a float, held at the float range (a number
        too small for it gives 0); 0 when there is none. */
    static float decimalValue (const juce::String& text) noexcept;

    /** The message as last built by a send. */
    const DeviceCommand& getMessage() const noexcept { return command; }

    juce::TextEditor& getEffectIdField() noexcept { return effectIdField; }
    juce::TextEditor& getParameterIdField() noexcept { return parameterIdField; }
    juce::ComboBox& getActionBox() noexcept { return actionBox; }
    juce::TextEditor& getValueField() noexcept { return valueField; }
    juce::ComboBox& getValueTypeBox() noexcept { return valueTypeBox; }
    juce::TextButton& getSendButton() noexcept { return sendButton; }
    juce::TextEditor& getReplyBox() noexcept { return replyBox; }

    // juce::Button::Listener
    void buttonClicked (juce::Button* button) override;

    // juce::Timer
    void timerCallback() override;

    // ZQ3ComponentComm
    void onParameterReply (SysExTransaction& request) override;
    void onStatusReply (juce::uint8 opcode, juce::uint8 status) override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void fillActionBox();
    void styleChildren (const SkinManager* skin);

    DeviceCommand command;

    juce::TextEditor effectIdField;
    juce::TextEditor parameterIdField;
    juce::ComboBox actionBox;
    juce::TextEditor valueField;
    juce::ComboBox valueTypeBox;
    juce::TextButton sendButton{"Send"};
    juce::TextEditor replyBox;
    juce::Label effectIdLabel{{}, "Effect ID"};
    juce::Label parameterIdLabel{{}, "Param ID"};
    juce::Label actionLabel{{}, "Message"};
    juce::Label valueLabel{{}, "Value"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugSetParamDlg)
};
