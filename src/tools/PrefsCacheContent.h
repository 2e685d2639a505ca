#pragma once

#include "tools/PreferencesCategory.h"

/** The preferences page of category "Refresh": refreshes of names and definitions from the device. */
class PrefsCacheContent : public PreferencesCategory
{
public:
    PrefsCacheContent (const juce::String& categoryName, PreferencesDialog& owner);

    void refreshFromSettings() override {}
    void setControlsEnabled (bool enabled) override { controlsEnabled = enabled; }
    bool areControlsEnabled() const noexcept { return controlsEnabled; }
    void rescale (bool apply) override { rescaleChildren (apply, {}); }

private:
    bool controlsEnabled = true;
};
