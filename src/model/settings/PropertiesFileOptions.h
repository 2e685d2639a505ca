#pragma once

#include "platform/Folders.h"

#include <juce_data_structures/juce_data_structures.h>

/** The options of the program's properties files (settings and language files): XML,
    case-sensitive keys, per user, no process lock. The files are placed explicitly, and
    JUCE's own save timer is off: the owners decide when to write. */
inline juce::PropertiesFile::Options makePropertiesFileOptions (const juce::String& suffix, bool writable)
{
    juce::PropertiesFile::Options options;
    options.applicationName = Folders::applicationName;
    options.filenameSuffix = suffix;
    options.folderName = juce::File::addTrailingSeparator (Folders::makerName) + Folders::applicationName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = !writable;
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
