#pragma once

#include "skin/widgets/FieldBoxProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PickerWindow;
class SequencerDialog;

/** What a parameter editor asks of the window that owns it: the shared picker, whether a
    modal panel covers the main content, the block editor frame's library controls and the
    window's change broadcaster. The main window implements it; every answer may be empty. */
class ParameterEditorHost
{
public:
    virtual ~ParameterEditorHost() = default;

    /** The picker in which long lists open; null when the window has none. */
    virtual PickerWindow* getPickerWindow() { return nullptr; }

    /** True while the main content shows a modal panel (page keys are refused then). */
    virtual bool isModalPanelShowing() const { return false; }

    /** The block editor frame, when there is one, updates its block-library controls. */
    virtual void updateLibraryControls (int /*blockId*/) {}

    /** The main window's change broadcaster, which the editor listens to; may be null. */
    virtual juce::ChangeBroadcaster* getWindowBroadcaster() { return nullptr; }

    // What the editors that follow the device ask besides.
    /** The window's last notification code: 1 when the pause state changed. */
    virtual int getNotificationCode() const { return 0; }
    /** True while communication with the device is paused. */
    virtual bool isCommunicationPaused() const { return false; }
    /** Opens the modifier dialog for a parameter; false (nothing done) when the window has
        no modifier dialog. */
    virtual bool showModifierDialog (int /*modelId*/, int /*blockId*/, int /*parameterId*/,
                                     const juce::String& /*title*/)
    {
        return false;
    }

    /** The dialog that shows the Control block's "Sequencer" page; null when the window has
        none. */
    virtual SequencerDialog* getSequencerDialog() { return nullptr; }

    // What the control actions ask besides.
    /** One formatted text of a help overlay and its place, in the main content's design
        coordinates. */
    struct HelpText
    {
        juce::AttributedString text;
        juce::Rectangle<float> area;
    };
    /** Dims the main content and shows the box with its texts until a click or Escape. */
    virtual void showHelpTexts (const FieldBoxProps& /*box*/, const juce::Array<HelpText>& /*texts*/) {}
    /** A user action on a control of the block editor frame's page: the frame marks its
        library entry as changed. */
    virtual void markLibraryEntryChanged() {}
};
