#pragma once

#include "device/jobs/JobInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The application's look and feel. While its busy flag is set (a device job runs),
    every component shows the wait cursor. Message thread only. */
class ZQ3LookAndFeel : public juce::LookAndFeel_V4, public BusyFlag
{
public:
    ZQ3LookAndFeel() = default;

    void setBusy (bool isBusy) override { busy = isBusy; }
    bool isBusy() const noexcept { return busy; }

    juce::MouseCursor getMouseCursorFor (juce::Component& component) override;

private:
    bool busy = false;

    JUCE_DECLARE_NON_COPYABLE (ZQ3LookAndFeel)
};
