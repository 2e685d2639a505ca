/*
 * Builds the program's paths from the system's special folders. The settings and work folders
 * share two levels, maker then application, under different roots. Nothing here creates a folder,
 * so callers must expect a missing one.
 */
#include "platform/Folders.h"

namespace Folders
{
juce::File userDocuments() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }

juce::File userApplicationData() { return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory); }

juce::File temporary() { return juce::File::getSpecialLocation (juce::File::tempDirectory); }

juce::File applicationSettingsFolder()
{
    return userApplicationData().getChildFile (makerName).getChildFile (applicationName);
}

juce::File documentsWorkFolder() { return userDocuments().getChildFile (makerName).getChildFile (applicationName); }
juce::File userHome() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
} // namespace Folders
