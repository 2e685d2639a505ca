#pragma once

#include "GlobalConfiguration.h"

#include <array>

/** The settings of the ZQ3 editor: the device keys, the polling intervals read by the
    polling thread and the editing views, and the polling-suspend counter. */
class ZQ3GlobalConfiguration : public GlobalConfiguration
{
public:
    static constexpr int numPollingIntervals = 8;

    ZQ3GlobalConfiguration (const juce::String& defaultMidiIn, const juce::String& defaultMidiOut,
                            const juce::String& colorFileName);

    void loadSettings() override;
    void saveSettings() override;

    /** Fills the intervals from the refresh rate r: 400, 500, r*100, r*33, r*33, r*600,
        r*100 and r*500 ms. */
    void setPollingIntervals();
    /** Zeroes every interval: nothing is polled. */
    void clearPollingIntervals();
    /** The main window's choice on each tick: cleared while paused, in a modal state or
        suspended, otherwise filled. */
    void updatePollingIntervals (bool pausedOrModal);

    /** Milliseconds of interval `index` (0 to 7); 0 means do not poll. Any thread. */
    juce::int32 getPollingInterval (int index) const noexcept;

    /** false adds one suspension, true removes one (never below 0); returns the new count. */
    juce::int32 suspendPolling (bool resume) noexcept;
    bool isPollingSuspended() const noexcept { return pollingSuspendCount.load() > 0; }
    juce::int32 getPollingSuspendCount() const noexcept { return pollingSuspendCount.load(); }

    bool promptEdited = true;
    bool promptEditedDefault = true;
    bool readPresetsAtStartup = true;
    bool readPresetsAtStartupDefault = true;
    bool readCabsAtStartup = false;
    bool readCabsAtStartupDefault = false;
    juce::int32 globalRefreshRate = 1;
    juce::String levelingWindowState;
    juce::String presetMru;
    bool presetPickerSort = false;
    /** One-shot: set by the picker's cabinet-lock button, read and cleared by the effect editor. */
    bool cabLockPending = false;
    /** The device's CPU load as the control strip last read it (low 16 bits of the answer). */
    std::atomic<juce::uint16> currentCpu{0};

private:
    // Written on the message thread, read by the polling thread.
    std::array<std::atomic<juce::int32>, numPollingIntervals> pollingIntervals{};
    std::atomic<juce::int32> pollingSuspendCount{0};
};
