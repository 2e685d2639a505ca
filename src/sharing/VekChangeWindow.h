#pragma once

#include "sharing/ZQ3VekChangeDlg.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The top-level window "Vek-Change" hosting the sharing browser: fixed at the browser's
    size, only a close button in its own title bar (the browser's small close button is
    hidden), its position kept in VEKCHANGE_WINDOW_STATE. Built hidden with the main
    content; the Tools command opens it, the close button or Escape hides it, a lost device
    resets and closes it. Message thread only. */
class VekChangeWindow : public juce::DocumentWindow
{
public:
    VekChangeWindow (const PanelContext& context, ScreenHost& screen);
    ~VekChangeWindow() override;

    /** Replaces the product list when one is given, opens the browser, shows the window. */
    void open (const FirmwareVersionInfo& version, const DeviceSystemInfo& system, juce::uint16 value,
               const juce::Array<int>* productIds = nullptr);
    /** Stores the window state, closes the browser, hides the window. */
    void closeButtonPressed() override;

    /** Set by the main window with its connection state. */
    bool isConnected() const noexcept { return connected; }
    void setConnectedFlag (bool isConnected) noexcept { connected = isConnected; }

    ZQ3VekChangeDlg& getBrowser() noexcept { return content; }

private:
    ZQ3GlobalConfiguration& settings;
    ZQ3VekChangeDlg content;
    juce::ComponentBoundsConstrainer constrainer;
    bool connected = false;
    bool placed = false; // restored from the settings or centred once

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekChangeWindow)
};
