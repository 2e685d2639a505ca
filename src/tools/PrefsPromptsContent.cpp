/*
 * Hands the name and dialog to the base class unchanged.
 */
#include "tools/PrefsPromptsContent.h"

PrefsPromptsContent::PrefsPromptsContent (const juce::String& name, PreferencesDialog& ownerDialog)
    : PreferencesCategory (name, ownerDialog)
{
}
