/*
 * A page that stores one enabled flag and leaves its scaling to the base class.
 */
#pragma once

#include "tools/PreferencesCategory.h"

/** The preferences page of category "Options": prompts and start-up options. */
class PrefsPromptsContent : public PreferencesCategory
{
public:
    PrefsPromptsContent (const juce::String& categoryName, PreferencesDialog& owner);

    void refreshFromSettings() override {}
    void setControlsEnabled (bool enabled) override { controlsEnabled = enabled; }
    bool areControlsEnabled() const noexcept { return controlsEnabled; }
    /* The empty list means that just the page's own bounds and transform are handled. */
    void rescale (bool apply) override { rescaleChildren (apply, {}); }

private:
    bool controlsEnabled = true;
};
