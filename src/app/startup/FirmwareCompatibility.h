#pragma once

#include "link/messages/DeviceInfoMessages.h"

#include <juce_core/juce_core.h>

/** Whether the connected device's firmware works with this editor: a table of minimum
    versions per model, and the alert to show when it does not. A pure verdict. */
class FirmwareCompatibility
{
public:
    /** {model id, minimum major, minimum minor, 0}; the table ends with model id -1. */
    struct Minimum
    {
        juce::int32 modelId, major, minor, reserved;
    };
    static const Minimum minimumFirmware[];

    static constexpr int editorMajor = 1, editorMinor = 0, editorRevision = 9;

    struct Verdict
    {
        bool compatible = false;
        bool versionMissing = false; // the version could not be read
        juce::String title, text;    // the alert for an incompatible device
    };

    /** "ZQ3-Edit version 1.00.09". */
    static juce::String editorVersionText();

    static Verdict check (bool versionValid, const FirmwareVersionInfo& version,
                          const Minimum* table = minimumFirmware);
};
