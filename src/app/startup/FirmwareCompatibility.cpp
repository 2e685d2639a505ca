/*
 * Judges a device by the first table row for its model, comparing major and then minor version. A
 * failed version query, an unlisted model and a version below the minimum each get their own alert
 * text.
 */
#include "FirmwareCompatibility.h"

// New rows go before the -1 row, where the search stops.
const FirmwareCompatibility::Minimum FirmwareCompatibility::minimumFirmware[] = {
    {21, 0, 0, 0},
    {-1, 0, 0, 0},
};

juce::String FirmwareCompatibility::editorVersionText()
{
    return juce::String ("ZQ3-Edit") +
           juce::String::formatted (" version %d.%.2d.%.2d", editorMajor, editorMinor, editorRevision);
}

FirmwareCompatibility::Verdict FirmwareCompatibility::check (bool versionValid, const FirmwareVersionInfo& version,
                                                             const Minimum* table)
{
    Verdict v;
    const auto versionText = editorVersionText();
    if (!versionValid)
    {
        v.versionMissing = true;
        v.title = "Unknown device";
        v.text = "The version information could not be queried.";
        return v;
    }

    const Minimum* found = nullptr;
    // A null table matches nothing, so every model is then reported as incompatible.
    for (const auto* m = table; m != nullptr && m->modelId != -1; ++m)
        if (m->modelId == version.modelId)
        {
            found = m;
            break;
        }

    if (found == nullptr)
    {
        v.title = "Incompatible Firmware Version";
        v.text = "The connected device is not compatible with " + versionText;
        return v;
    }

    // Widened to 64 bits so the comparison with the signed table values cannot wrap. Against a
    // minimum of 2.5, 3.0 passes on major alone and 2.4 fails on minor.
    const auto major = static_cast<juce::int64> (version.major);
    const auto minor = static_cast<juce::int64> (version.minor);
    if (major > found->major || (major == found->major && minor >= found->minor))
    {
        v.compatible = true;
        return v;
    }

    // Copying the device's version keeps its model id, so the formatter names that model beside
    // the required numbers.
    auto minimum = version;
    minimum.major = static_cast<juce::uint32> (found->major);
    minimum.minor = static_cast<juce::uint32> (found->minor);
    juce::String modelText, minimumText;
    minimum.getModelAndVersionText (modelText, minimumText);
    v.title = "Incompatible Firmware Version";
    v.text = versionText + " requires " + modelText + " firmware version " + minimumText +
             " or later.\nPlease update the connected device.";
    return v;
}
