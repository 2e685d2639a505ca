/*
 * Adds the device's own keys to the base class's settings pass and turns the refresh rate into
 * eight polling intervals. Loading reads the keys, runs the base load and then fills the
 * intervals, which getPollingInterval hands to readers by index. updatePollingIntervals switches
 * them between filled and zero. suspendPolling changes only the count, so a suspension reaches the
 * intervals at the next updatePollingIntervals call.
 */
#include "ZQ3GlobalConfiguration.h"

ZQ3GlobalConfiguration::ZQ3GlobalConfiguration (const juce::String& defaultIn, const juce::String& defaultOut,
                                                const juce::String& colourFile)
    : GlobalConfiguration (defaultIn, defaultOut, colourFile)
{
}

void ZQ3GlobalConfiguration::loadSettings()
{
    if (auto* s = getUserSettings())
    {
        promptEdited = s->getBoolValue (SettingKeys::promptEdited, promptEditedDefault);
        readPresetsAtStartup = s->getBoolValue (SettingKeys::readPresetsAtStartup, readPresetsAtStartupDefault);
        readCabsAtStartup = s->getBoolValue (SettingKeys::readCabsAtStartup, readCabsAtStartupDefault);
        presetPickerSort = s->getBoolValue (SettingKeys::presetPickerSort, presetPickerSort);

        globalRefreshRate = s->getIntValue (SettingKeys::globalRefreshRate, 1);
        // Keeps the rate within 1 to 3, so a stored 7 becomes 3. A stored 0 would otherwise zero
        // six of the intervals, which readers take as do not poll.
        globalRefreshRate = juce::jlimit (1, 3, globalRefreshRate);

        levelingWindowState = s->getValue (SettingKeys::levelingWindowState, levelingWindowState);
        presetMru = s->getValue (SettingKeys::presetMru, {});
    }

    GlobalConfiguration::loadSettings();
    // Runs even when the settings file could not be opened; the intervals then come from the rate
    // already in the member.
    setPollingIntervals();
}

void ZQ3GlobalConfiguration::saveSettings()
{
    if (auto* s = getUserSettings())
    {
        s->setValue (SettingKeys::promptEdited, promptEdited);
        s->setValue (SettingKeys::readPresetsAtStartup, readPresetsAtStartup);
        s->setValue (SettingKeys::readCabsAtStartup, readCabsAtStartup);
        s->setValue (SettingKeys::globalRefreshRate, globalRefreshRate);
        s->setValue (SettingKeys::levelingWindowState, levelingWindowState);
        s->setValue (SettingKeys::presetMru, presetMru);
        s->setValue (SettingKeys::presetPickerSort, presetPickerSort);
    }

    GlobalConfiguration::saveSettings();
}

void ZQ3GlobalConfiguration::setPollingIntervals()
{
    // A rate of 2 gives 400, 500, 200, 66, 66, 1200, 200 and 1000 ms; the first two ignore the
    // rate.
    const juce::int32 r = globalRefreshRate;
    const std::array<juce::int32, numPollingIntervals> values{400,    500,     r * 100, r * 33,
                                                              r * 33, r * 600, r * 100, r * 500};

    for (size_t i = 0; i < values.size(); ++i)
        pollingIntervals[i].store (values[i]);
}

void ZQ3GlobalConfiguration::clearPollingIntervals()
{
    for (auto& interval : pollingIntervals)
        interval.store (0);
}

void ZQ3GlobalConfiguration::updatePollingIntervals (bool pausedOrModal)
{
    if (pausedOrModal || isPollingSuspended())
        clearPollingIntervals();
    else
        setPollingIntervals();
}

juce::int32 ZQ3GlobalConfiguration::getPollingInterval (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numPollingIntervals) ? pollingIntervals[static_cast<size_t> (index)].load()
                                                                 : 0;
}

juce::int32 ZQ3GlobalConfiguration::suspendPolling (bool resume) noexcept
{
    if (!resume)
        return pollingSuspendCount.fetch_add (1) + 1;

    auto current = pollingSuspendCount.load();

    // A failed exchange reloads current, so the test against 0 is repeated with the fresh count
    // and a surplus resume cannot push it below 0.
    while (current > 0 && !pollingSuspendCount.compare_exchange_weak (current, current - 1))
    {
    }

    // After a successful exchange current still holds the old count, so going from 2 to 1 returns
    // 1.
    return current > 0 ? current - 1 : 0;
}
