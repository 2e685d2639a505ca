#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CorvaneBotDialog;

/** The dialog window the backup tool runs in: titled "Corvane-Bot", the framework's title
    bar, not resizable, the dialog shown but not owned. Escape and the close button end its
    modal state with 0 only when the dialog allows it (not while a transfer runs). */
class CorvaneBotWindow : public juce::DialogWindow
{
public:
    static constexpr juce::uint32 backgroundArgb = 0xFFD3D3D3;

    explicit CorvaneBotWindow (CorvaneBotDialog& dialog);
    ~CorvaneBotWindow() override;

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;

    /** Ends the modal state with 0 when the dialog allows it; false when it refused. */
    bool requestClose();

private:
    juce::Component::SafePointer<CorvaneBotDialog> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneBotWindow)
};
