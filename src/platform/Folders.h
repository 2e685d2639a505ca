#pragma once

#include <juce_core/juce_core.h>

/** The user's folders as the program sees them. On Linux the application data folder
    is ~/.config and documents follow the XDG settings (usually ~/Documents). */
namespace Folders
{
/** The maker's folder name, used under application data and documents. */
inline constexpr const char* makerName = "Corvane Audio";
inline constexpr const char* applicationName = "ZQ3-Edit";

juce::File userDocuments();
juce::File userApplicationData();
juce::File temporary();

/** The user's profile folder (the home folder on Linux). */
juce::File userHome();

/** Application data / "Corvane Audio" / "ZQ3-Edit": settings, language files, caches. */
juce::File applicationSettingsFolder();

/** Documents / "Corvane Audio" / "ZQ3-Edit": the default work folders lie below it. */
juce::File documentsWorkFolder();
} // namespace Folders
