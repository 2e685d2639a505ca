/*
 * Passes the name and owning dialog on to the base page.
 */
#include "tools/PrefsCacheContent.h"

PrefsCacheContent::PrefsCacheContent (const juce::String& name, PreferencesDialog& ownerDialog)
    : PreferencesCategory (name, ownerDialog)
{
}
