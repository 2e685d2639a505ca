/*
 * Forwards the page name and its dialog to the base constructor.
 */
#include "tools/PrefsWorkspaceContent.h"

PrefsWorkspaceContent::PrefsWorkspaceContent (const juce::String& name, PreferencesDialog& ownerDialog)
    : PreferencesCategory (name, ownerDialog)
{
}
